// The 4-FSS file of the 2015 form (version 0.7): the 2014 file renumbered. The title
// names the insurer by the additional code when there is one and always counts the
// workers; table 2 has the 2015 lines; table 3 names lines 5 to 8 S6 to S9; the
// former tables 4.2 to 4.4 are tables 4 to 4.2 and the 2014 tables 4 and 4.1 are
// gone; table 3.1 lists foreign citizens; table 5 has lines 7 and 8, table 7 the
// 2015 lines 11 to 20, table 8 line 11.
#include "fss4/fss_xml.h"

namespace fss::xml {

namespace {

Layout make2015()
{
    Layout l = Layout2014();
    Find(l.title, QStringLiteral("REG_NUM")).rule = Rule::RegNum;
    Remove(l.title, {QStringLiteral("DOP_NUM")});
    Attr &workers = Find(l.title, QStringLiteral("T1R1C2"));
    workers.rule = Rule::Plain;
    workers.required = true;

    Find(l.inf1Attrs, QStringLiteral("OKVED")).marks = QStringList{QStringLiteral("T41_P"), QStringLiteral("T42_P")};
    ReplaceRange(l.inf1Attrs, QStringLiteral("S3QCase"), QStringLiteral("S3R8C3"), Parse(
        "S3QCase=T20P01A:c S3R1C1=T20P01B:c S3R1C2=T20P01C:s S3R1C3=T20P01D:s S3QCase2=T20P02A:c "
        "S3R2C1=T20P02B:c S3R2C2=T20P02C:s S3R2C3=T20P02D:s S3QCase5=T20P03A:c S3R9C1=T20P03B:c "
        "S3R9C2=T20P03C:s S3QCase6=T20P04A:c S3R10C1=T20P04B:c S3R10C2=T20P04C:s S3QCase4=T20P05A:c "
        "S3R4C1=T20P05B:c S3R4C2=T20P05C:s S3R4C3=T20P05D:s S3QCase3=T20P06A:c S3R41C1=T20P06B:c "
        "S3R41C2=T20P06C:s S3R41C3=T20P06D:s S3R5C1=T20P07B:c S3R5C2=T20P07C:s S3R6C1=T20P08B:c "
        "S3R6C2=T20P08C:s S3RCP7=T20P09A:c S3R7C1=T20P09B:c S3R7C2=T20P09C:s S3R7C3=T20P09D:s "
        "S3RCP71=T20P10A:c S3R71C1=T20P10B:c S3R71C2=T20P10C:s S3R71C3=T20P10D:s S3RCP72=T20P11A:c "
        "S3R72C1=T20P11B:c S3R72C2=T20P11C:s S3R72C3=T20P11D:s S3R3C1=T20P12B:c S3R3C2=T20P12C:s "
        "S3R3C3=T20P12D:s S3R11C2=T20P13C:s S3R11C3=T20P13D:s S3R8C1=T20P14B:c S3R8C2=T20P14C:s "
        "S3R8C3=T20P14D:s S3R12C2=T20P16C:s S3R12C3=T20P16D:s"));
    ReplaceRange(l.inf1Attrs, QStringLiteral("S1"), QStringLiteral("S8_3"),
                 Table3({"S1", "S2", "S4", "S6", "S7", "S8", "S9"}, true));
    Attrs renumbered = l.inf1Attrs.mid(IndexOf(l.inf1Attrs, QStringLiteral("IT_WRK_CNT")));
    renumbered = Renumbered(renumbered, {{QStringLiteral("T42"), QStringLiteral("T40")},
                                         {QStringLiteral("T43"), QStringLiteral("T41")},
                                         {QStringLiteral("T44"), QStringLiteral("T42")}});
    ReplaceRange(l.inf1Attrs, QStringLiteral("IOO_C"), QStringLiteral("CUL_S4"), renumbered);

    InsertAfter(l.infoAttrs, QStringLiteral("T5R4C9"),
                Parse("T5R5C=T50P703:s T5R5C1=T50P704:s T5R5C2=T50P705:s T5R6C2=T50P805:s"));
    ReplaceRange(l.infoAttrs, QStringLiteral("T7R19C1"), QStringLiteral("T7R35C1"), Parse(
        "T7R39C1=T70P11:s T7R19C1=T70P12:s T7R40C1=T70P14:s T7R21C1=T70P15N:s T7R23C1=T70P15M1:s "
        "T7R24C1=T70P15M2:s T7R25C1=T70P15M3:s T7R27C1=T70P16N:s T7R29C1=T70P16M1:s T7R30C1=T70P16M2:s "
        "T7R31C1=T70P16M3:s T7R38C1=T70P17:s T7R34C1=T70P19:s T7R35C1=T70P20:s"));
    InsertAfter(l.infoAttrs, QStringLiteral("T6R10C2"), Parse("T6R11C2=T80P11B:s"));

    l.personTag = QStringLiteral("F4INOST");
    l.person = Parse("LNAME=FM:t! FNAME=IM:t! MNAME=OT:t INN=INN:t SNILS=NST:t@snils GR=GRA:t");
    return l;
}

}

const Layout &Layout2015()
{
    static const Layout l = make2015();
    return l;
}

}

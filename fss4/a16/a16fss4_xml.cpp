// The 4-FSS files of the 2016 form (versions 0.8 and 0.9) and of 2017 (0.92, 0.93).
// 2016 is the 2015 file with the INN, OGRN and patent numbers padded with zeros, the
// headcounts of disabled and hazardous work moved to table 6, table 6 from its totals,
// the rate always written, table 9 as counts and, from the nine months, the table 6.1
// rows. 2017 keeps only the accident-insurance tables (renumbered 1 to 5), without
// F4INF1, with the OKVED code and headcounts in the title and the budget mark.
#include "fss4/fss_xml.h"

namespace fss::xml {

namespace {

QStringList names(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

Layout make2016()
{
    Layout l = Layout2015();
    Find(l.title, QStringLiteral("INN")).rule = Rule::Pad12;
    Find(l.title, QStringLiteral("OGRN")).rule = Rule::Pad15;
    Remove(l.title, names("T1R4C2 T1R6C2"));

    Remove(l.inf1Attrs, names("S3R8C3"));
    ReplaceRange(l.inf1Attrs, QStringLiteral("S1"), QStringLiteral("S9_3"),
                 Table3({"S1", "S2", "S4", "S6", "S7", "S8", "S9"}, false));

    Remove(l.infoAttrs, names("T5R4C4 T5R4C14 T5R4C3 T5R4C6 T5R4C16 T5R4C5 T5R4C10 T5R4C20 T5R4C9"));
    Find(l.infoAttrs, QStringLiteral("T5R5C")).kind = Kind::Count;
    Find(l.infoAttrs, QStringLiteral("T5R5C1")).kind = Kind::Count;
    ReplaceRange(l.infoAttrs, QStringLiteral("OKVED"), QStringLiteral("RATE_INC"), Parse(
        "OKVED=OKVED_X:t T1R4C2=KL3:t@nz T1R6C2=KL4:t@nz NC=T60P05G:s NC1=T60P05M1:s NC2=T60P05M2:s "
        "NC3=T60P05M3:s T1R3C2=T60ITGG:s C1=T60ITGM1:s C2=T60ITGM2:s C3=T60ITGM3:s T1R5C2=T60P04G:s "
        "I1=T60P04M1:s I2=T60P04M2:s I3=T60P04M3:s RATE_MIS=T60P06:r! RATE_DEC=T60P07:c RATE_INC=T60P09:c "
        "INC_DATE=T60P08:d"));
    for (const QString &m : names("M1 M2 M3 M5"))
        Find(l.infoAttrs, m).kind = Kind::Count;

    Find(l.patent, QStringLiteral("NUM")).rule = Rule::Pad13;
    l.leased = Parse("REG_NUM_P=RFSS:t! INN_P=INN:t! OKVED_P=OKVED_X:t! WRK_P=T61P05:c! FOT_P=T61P06:s "
                     "FOTINV_P=T61P07:s C1=T61P08:s I1=T61P09:s C2=T61P10:s I2=T61P11:s C3=T61P12:s "
                     "I3=T61P13:s RATE_MIS_P=T61P14:r! MIS_ALL_P=T61P15:s!");
    l.leasedTable = QStringLiteral("6.1");
    return l;
}

Layout make2017()
{
    Layout l = Layout2016();
    l.inf1 = false;
    l.inf1Attrs.clear();
    Remove(l.title, names("TaxType TaxType2 TaxType3 T1R2C2"));
    InsertAfter(l.title, QStringLiteral("CADDR"), Parse("OKVED=OKVED_X:t"));
    InsertAfter(l.title, QStringLiteral("T1R1C2"), Parse("T1R4C2=KL3:t@nz T1R6C2=KL4:t@nz"));
    l.title += Parse("BO_IF=BUDJ:t");

    // Tables 1 to 5 of 2017 are the 2016 tables 6 to 10; 2016's table 5 is gone.
    l.infoAttrs.remove(0, IndexOf(l.infoAttrs, QStringLiteral("NC")));
    InsertAfter(l.infoAttrs, QStringLiteral("T7R1C1"), Parse("T7R41C1=T70P011:s"));
    InsertAfter(l.infoAttrs, QStringLiteral("T7R40C1"), Parse("T7R42C1=T70P141:s"));
    l.leasedTable = QStringLiteral("1.1");
    return l;
}

}

const Layout &Layout2016()
{
    static const Layout l = make2016();
    return l;
}

const Layout &Layout2017()
{
    static const Layout l = make2017();
    return l;
}

}

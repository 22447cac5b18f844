// The 4-FSS file of the 2014 form (version 0.6): the neighbour every other form's
// file is told against. Kinds: t text, s sum, r one decimal, c count, d date; "!"
// required; "@rule" how a text is made; "?MARK" written only when a table is marked.
#include "fss4/fss_xml.h"

namespace fss::xml {

namespace {

// Table 5: lines 1 to 6 are the rows 1, 2, 3, 31, 32 and 4; each cell code (06 to 20)
// gives the attribute's column and kind.
Attrs table5()
{
    // One cell of table 5: code is the two-digit column part of the source name, column the number
    // after C in the attribute, and kind how the value is written. The two numberings differ, so
    // this table is the one place that ties them together.
    struct Cell { int code; int column; Kind kind; };
    // The codes run in threes, two counts and then a sum, and each group moves all three attribute
    // columns on by 2: codes 6, 7, 8 go to columns 4, 14, 3 and codes 9, 10, 11 to 6, 16, 5.
    static const Cell cells[] = {{6, 4, Kind::Count},   {7, 14, Kind::Count}, {8, 3, Kind::Sum},
                                 {9, 6, Kind::Count},   {10, 16, Kind::Count}, {11, 5, Kind::Sum},
                                 {12, 8, Kind::Count},  {13, 18, Kind::Count}, {14, 7, Kind::Sum},
                                 {15, 10, Kind::Count}, {16, 20, Kind::Count}, {17, 9, Kind::Sum},
                                 {18, 12, Kind::Count}, {19, 22, Kind::Count}, {20, 11, Kind::Sum}};
    struct Line { int line; const char *row; QList<int> codes; };
    const QList<int> all{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const QList<int> row2{6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20};
    const QList<int> short_{6, 7, 8, 9, 10, 11, 15, 16, 17};
    const Line lines[] = {{1, "1", all}, {2, "2", row2}, {3, "3", {6, 9, 15}},
                          {4, "31", short_}, {5, "32", short_}, {6, "4", short_}};
    Attrs out;
    for (const Line &l : lines)
        for (int code : l.codes)
            for (const Cell &c : cells)
                if (c.code == code)
                    out.append({QStringLiteral("T5R%1C%2").arg(QLatin1String(l.row)).arg(c.column),
                                QStringLiteral("T50P%1%2").arg(l.line).arg(code, 2, 10, QLatin1Char('0')), c.kind});
    return out;
}

// Builds the layout in two attribute groups: inf1Attrs takes tables 1 to 4.4 and infoAttrs tables
// 5 to 10. OKVED stands in both, but in the first group it depends on the marks T43_P and T44_P,
// while in the second it has no condition.
Layout make2014()
{
    Layout l;
    // Each entry is attribute=source:kind. ORG_P, TLF_P and OTV_P are not stored columns of the
    // 2014 year row, which has ORG, TLF and OTV, so these texts must be made before the title is
    // written.
    l.title = Parse(
        "REG_NUM=RFSS:t! DOP_NUM=RFSSDK:t! KPS_NUM=RFSSKP:t! YEAR_NUM=@GOD:t! QUART_NUM=@PER:t! "
        "NumCorr=@KOR:t@nz NumDot=@DOT:t@nz LIKV=LIKV:t@likv NAME=ORG_P:t!@name INN=INN:t! KPP=KPP:t "
        "OGRN=OGRN:t PHONE=TLF_P:t CADDR=ADR:t!@addr TaxType=SH1:t! TaxType2=SH2:t TaxType3=SH3:t "
        "T1R1C2=KL1:t@nz T1R2C2=KL2:t@nz T1R4C2=KL3:t@nz T1R6C2=KL4:t@nz Upoln=OTV:t CEO=FMO:t!@head "
        "CRE_DATE=@DAT:d UpolnDoc=OTV_P:t");
    // Table 1.
    l.inf1Attrs = Parse(
        "OKVED=OKVED_X:t?T43_P|T44_P S2R1=T10P01:s S2R3=T10P02N:s Ch1=T10P02M1:s Ch2=T10P02M2:s "
        "Ch3=T10P02M3:s N0=T10P03N:s N1=T10P03M1:s N2=T10P03M2:s N3=T10P03M3:s S2R2=T10P04:s "
        "NRe0=T10P05N:s NRe1=T10P05M1:s NRe2=T10P05M2:s S2R13=T10P05M3:s S2F0=T10P06N:s S2F1=T10P06M1:s "
        "S2F2=T10P06M2:s S2R16=T10P06M3:s S2N=T10P07:s FssDebt=T10P09:s S2R18=T10P11:s S2R19=T10P12:s "
        "S2R20=T10P14:s S2R21=T10P15N:s Re1=T10P15M1:s Re2=T10P15M2:s Re3=T10P15M3:s S2R27=T10P16N:s "
        "S2R29=T10P16M1:s S2R30=T10P16M2:s S2R26=T10P16M3:s S2R32=T10P17:s InsDebt=T10P19:s "
        "InsDelDebt=T10P20:s");
    // Table 2.
    l.inf1Attrs += Parse(
        "S3QCase=T20P01A:c S3R1C1=T20P01B:c S3R1C2=T20P01C:s S3R1C3=T20P01D:s S3QCase2=T20P02A:c "
        "S3R2C1=T20P02B:c S3R2C2=T20P02C:s S3R2C3=T20P02D:s S3QCase4=T20P03A:c S3R4C1=T20P03B:c "
        "S3R4C2=T20P03C:s S3R4C3=T20P03D:s S3QCase3=T20P04A:c S3R41C1=T20P04B:c S3R41C2=T20P04C:s "
        "S3R41C3=T20P04D:s S3R5C1=T20P05B:c S3R5C2=T20P05C:s S3R6C1=T20P06B:c S3R6C2=T20P06C:s "
        "S3RCP7=T20P07A:c S3RCP71=T20P08A:c S3R71C1=T20P08B:c S3R71C2=T20P08C:s S3R71C3=T20P08D:s "
        "S3RCP72=T20P09A:c S3R72C1=T20P09B:c S3R72C2=T20P09C:s S3R72C3=T20P09D:s S3R3C1=T20P10B:c "
        "S3R3C2=T20P10C:s S3R3C3=T20P10D:s S3R8C1=T20P11B:c S3R8C2=T20P11C:s S3R8C3=T20P11D:s");
    // Table 3 (no line 4).
    l.inf1Attrs += Table3({"S1", "S2", "S4", "S3", "S6", "S7", "S8"}, true);
    // Tables 4, 4.1, 4.2, 4.3 and 4.4; the whole-number cells of 4.1 to 4.4 as sums.
    l.inf1Attrs += Parse(
        "IOO_C=T40P01G:c IOO_C1=T40P01M1:c IOO_C2=T40P01M2:c IOO_C3=T40P01M3:c IOO_CI=T40P02G:c "
        "IOO_CI1=T40P02M1:c IOO_CI2=T40P02M2:c IOO_CI3=T40P02M3:c "
        "IUK_C=T41P01G:c IUK_C1=T41P01M1:c IUK_C2=T41P01M2:c IUK_C3=T41P01M3:c IUK_CI=T41P02G:c "
        "IUK_CI1=T41P02M1:c IUK_CI2=T41P02M2:c IUK_CI3=T41P02M3:c IUK_S=T41P04G:s IUK_S1=T41P04M1:s "
        "IUK_S2=T41P04M2:s IUK_S3=T41P04M3:s IUK_SI=T41P05G:s IUK_SI1=T41P05M1:s IUK_SI2=T41P05M2:s "
        "IUK_SI3=T41P05M3:s "
        "IT_WRK_CNT=T42P01A:c IT2WRK_CNT=T42P01B:c IT_PRF_ALL=T42P02A:s IT2PRF_ALL=T42P02B:s "
        "IT_PRF_SPC=T42P03A:s IT2PRF_SPC=T42P03B:s IT_ACC_DT=T42P05A:d IT_ACC_NM=T42P05B:t "
        "OKV_S1=T43P01:s OKV_S2=T43P02:s "
        "CUL_SP1=T44P01A:s CUL_S1=T44P01B:s CUL_SP2=T44P02A:s CUL_S2=T44P02B:s CUL_SP3=T44P03A:s "
        "CUL_S3=T44P03B:s CUL_SP4=T44P04A:s CUL_S4=T44P04B:s");
    // This is an assignment, so it has to stay ahead of the += below; after it, it would wipe out
    // tables 6 to 10.
    l.infoAttrs = table5();
    // Tables 6 to 10.
    l.infoAttrs += Parse(
        "OKVED=OKVED_X:t T1R3C2=T60P03G:s T1R5C2=T60P04G:s NC=T60P05G:s C1=T60P03M1:s I1=T60P04M1:s "
        "NC1=T60P05M1:s C2=T60P03M2:s I2=T60P04M2:s NC2=T60P05M2:s C3=T60P03M3:s I3=T60P04M3:s "
        "NC3=T60P05M3:s RATE_MIS=T60P06:r RATE_DEC=T60P07:c INC_DATE=T60P08:d RATE_INC=T60P09:c "
        "T7R1C1=T70P01:s T7R3C1=T70P02N:s T7R5C1=T70P02M1:s T7R6C1=T70P02M2:s T7R7C1=T70P02M3:s "
        "T7R9C1=T70P03:s T7R13C1=T70P04:s T7R11C1=T70P05:s T7R16C1=T70P06:s T7R17C61=T70P07:s "
        "T7R18C1=T70P09:s T7R19C1=T70P10:s T7R21C1=T70P11N:s T7R23C1=T70P11M1:s T7R24C1=T70P11M2:s "
        "T7R25C1=T70P11M3:s T7R27C1=T70P12N:s T7R29C1=T70P12M1:s T7R30C1=T70P12M2:s T7R31C1=T70P12M3:s "
        "T7R38C1=T70P13:s T7R34C1=T70P15:s T7R35C1=T70P16:s "
        "T6R3C1=T80P01A:c T6R3C2=T80P01B:s T6R13C1=T80P02A:c T6R13C2=T80P02B:s T6R4C1=T80P03A:c "
        "T6R4C2=T80P03B:s T6R8C1=T80P04A:c T6R8C2=T80P04B:s T6R14C1=T80P05A:c T6R14C2=T80P05B:s "
        "T6R9C1=T80P06A:c T6R9C2=T80P06B:s T6R5C1=T80P07A:c T6R5C2=T80P07B:s T6R6C1=T80P08A:c "
        "T6R6C2=T80P08B:s T6R10C2=T80P09B:s "
        "M1=T90P01:s M2=T90P02:s M3=T90P03:s M5=T90P05:s "
        "ATT_C1=TA0P13:c ATT_C2=TA0P14:c ATT_CL3=TA0P15:c ATT_CL4=TA0P16:c MED_C1=TA0P27:c MED_C2=TA0P28:c");
    // Number, date and sum are all required, so an order row with one of them empty does not meet
    // the layout.
    l.order = Parse("NUM=DOK:t! DT=DAT:d! SUM=SMM:s!");
    l.personTag = QStringLiteral("F4INVAL");
    // SUMG is not a column of the child table, which stores SUMN and SUM1 to SUM3, so it has to be
    // worked out before the file is written. The second date may be missing here.
    l.person = Parse("LNAME=FM:t! FNAME=IM:t! MNAME=OT:t MSEDATE=DAT1:d! MSEDATEF=DAT2:d S=SUMG:s S1=SUM1:s "
                     "S2=SUM2:s S3=SUM3:s");
    // Unlike a person, a patent must have both dates.
    l.patent = Parse("NUM=DOK:t! ID_WPAT=PAT:t! PATDATE=DAT1:d! PATDATEF=DAT2:d! S=SUMG:s S1=SUM1:s S2=SUM2:s "
                     "S3=SUM3:s");
    return l;
}

}

// The layout is built on the first call and then shared by later ones. The reference stays good
// until the program ends, so callers may keep it.
const Layout &Layout2014()
{
    static const Layout l = make2014();
    return l;
}

}

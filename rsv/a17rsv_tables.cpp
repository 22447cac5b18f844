// The stored columns of the report's tables, declared once: the data module's
// statements are made from them. Generated from the schema's column lists
// (db/schema/0510_a17rsv.sql); keep the two in step.
#include "rsv/a17rsv_tables.h"

namespace rsvtables {

// NMR is the key here and an ordinary column in A17RSVA, A17RSVB, A17RSVC, A17RSVD, A17RSVR2 and
// A17RSVR3, where it ties a row to its report. The other tables hang one level lower, on NMA or
// NM3. A call builds the whole list anew, so keep the result rather than call this inside a loop.
TableColumns A17RSV()
{
    // The parts are the table name, its key column and the remaining stored columns; the key stays
    // out of the last list. The numbering has gaps, so the names cannot be produced by counting:
    // P3P0402 and P3P0403 exist without a P3P0401, and P5P0303 is followed by P5P0502.
    return {QStringLiteral("A17RSV"), {QStringLiteral("NMR")}, QStringList{
        "IFNS1", "IFNS2", "MESTO", "LIKV", "INNL", "KPPL", "ST1", "ST2", "LIC", "ORG",
        "FML", "IML", "OTL", "INN", "KPP", "OKVED2", "TLF", "OTV", "FMO", "IMO", "OTO",
        "ORGO", "UNAM", "URIM", "URUS", "UDOK", "UDAT", "UKEM", "P2P001", "P2P010G",
        "P2P010K", "P2P0101", "P2P0102", "P2P0103", "P2P020N", "P2P0201", "P2P0202",
        "P2P0203", "P2P030N", "P2P0301", "P2P0302", "P2P0303", "P2P040N", "P2P0401",
        "P2P0402", "P2P0403", "P2P051N", "P2P0511", "P2P0512", "P2P0513", "P2P052N",
        "P2P0521", "P2P0522", "P2P0523", "P2P053N", "P2P0531", "P2P0532", "P2P0533",
        "P2P054N", "P2P0541", "P2P0542", "P2P0543", "P2P060N", "P2P0601", "P2P0602",
        "P2P0603", "P2P070N", "P2P0701", "P2P0702", "P2P0703", "P2P080N", "P2P0801",
        "P2P0802", "P2P0803", "P3P0101", "P3P0102", "P3P0103", "P3P0104", "P3P0111",
        "P3P0112", "P3P0113", "P3P0114", "P3P0201", "P3P0202", "P3P0203", "P3P0211",
        "P3P0212", "P3P0213", "P3P0301", "P3P0302", "P3P0303", "P3P0304", "P3P0311",
        "P3P0312", "P3P0313", "P3P0314", "P3P0402", "P3P0403", "P3P0502", "P3P0503",
        "P3P0601", "P3P0602", "P3P0603", "P3P0604", "P3P0611", "P3P0612", "P3P0613",
        "P3P0614", "P3P0621", "P3P0622", "P3P0623", "P3P0624", "P3P0702", "P3P0703",
        "P3P0704", "P3P0803", "P3P0804", "P3P0901", "P3P0902", "P3P0903", "P3P1103",
        "P3P1104", "P4P0102", "P4P0103", "P4P0104", "P4P0202", "P4P0203", "P4P0204",
        "P4P0302", "P4P0303", "P4P0304", "P4P0402", "P4P0403", "P4P0404", "P4P0502",
        "P4P0503", "P4P0504", "P4P0602", "P4P0603", "P4P0604", "P4P0702", "P4P0703",
        "P4P0704", "P4P0802", "P4P0803", "P4P0804", "P4P0902", "P4P0903", "P4P0904",
        "P4P1002", "P4P1003", "P4P1004", "P4P1102", "P4P1103", "P4P1104", "P4P1202",
        "P4P1203", "P4P1204", "P4P1302", "P4P1303", "P4P1304", "P4P1402", "P4P1403",
        "P4P1404", "P4P1502", "P4P1503", "P4P1504", "P4P1602", "P4P1603", "P4P1604",
        "P4P1702", "P4P1703", "P4P1704", "P4P1802", "P4P1803", "P4P1804", "P4P1902",
        "P4P1903", "P4P1904", "P4P2002", "P4P2003", "P4P2004", "P4P2102", "P4P2103",
        "P4P2104", "P4P2202", "P4P2203", "P4P2204", "P4P2302", "P4P2303", "P4P2304",
        "P4P2402", "P4P2403", "P4P2404", "P4P2502", "P4P2503", "P4P2504", "P4P2602",
        "P4P2603", "P4P2604", "P4P2702", "P4P2703", "P4P2704", "P4P2802", "P4P2803",
        "P4P2804", "P4P2902", "P4P2903", "P4P2904", "P4P3002", "P4P3003", "P4P3104",
        "P5P0102", "P5P0103", "P5P0202", "P5P0203", "P5P0302", "P5P0303", "P5P0502",
        "P5P0503", "P6P0602", "P6P0702", "P7P0101", "P7P0102", "P7P0201", "P7P0202", "P7P0301",
        "P7P0302", "P7P0401", "P7P0402"}};
}

// NMR is a plain column here, so the key does not limit a report to one row; rows of the same
// report differ by NMA and carry their own TAR.
TableColumns A17RSVA()
{
    // Two group shapes are mixed: P1010 has G and K before its 1, 2 and 3, while P1030 has a
    // single N. Code that builds names from a stem must know which shape it has, since there is no
    // P1010N.
    return {QStringLiteral("A17RSVA"), {QStringLiteral("NMA")}, QStringList{
        "NMR", "TAR", "P1010G", "P1010K", "P10101", "P10102", "P10103", "P1020G", "P1020K",
        "P10201", "P10202", "P10203", "P1021G", "P1021K", "P10211", "P10212", "P10213",
        "P1030N", "P10301", "P10302", "P10303", "P1040N", "P10401", "P10402", "P10403",
        "P1051N", "P10511", "P10512", "P10513", "P2010G", "P2010K", "P20101", "P20102",
        "P20103", "P2020G", "P2020K", "P20201", "P20202", "P20203", "P2030N", "P20301",
        "P20302", "P20303", "P2040N", "P20401", "P20402", "P20403"}};
}

// Rows belong to an A17RSVA row through NMA and hold no NMR, so the report of a row is found only
// by way of its A17RSVA row.
TableColumns A17RSVA1()
{
    return {QStringLiteral("A17RSVA1"), {QStringLiteral("NM1")}, QStringList{
        "NMA", "OSN", "P0101", "P0102", "P0103", "P0104", "P0105", "P020N", "P0201",
        "P0202", "P0203", "P030N", "P0301", "P0302", "P0303", "P040N", "P0401", "P0402",
        "P0403", "P050N", "P0501", "P0502", "P0503"}};
}

// Three columns, OSN1 to OSN3, stand where A17RSVA1 and A17RSVA3 have one OSN, so a statement
// written for those two does not fit this table.
TableColumns A17RSVA2()
{
    return {QStringLiteral("A17RSVA2"), {QStringLiteral("NM2")}, QStringList{
        "NMA", "OSN1", "OSN2", "OSN3", "P0101", "P0102", "P0103", "P0104", "P0105",
        "P020N", "P0201", "P0202", "P0203", "P030N", "P0301", "P0302", "P0303", "P040N",
        "P0401", "P0402", "P0403", "P050N", "P0501", "P0502", "P0503"}};
}

// The columns equal those of A17RSVA1 and only the table and key names differ. The lists are
// separate, so a column added to one has to be added to the other by hand.
TableColumns A17RSVA3()
{
    return {QStringLiteral("A17RSVA3"), {QStringLiteral("NM3")}, QStringList{
        "NMA", "OSN", "P0101", "P0102", "P0103", "P0104", "P0105", "P020N", "P0201",
        "P0202", "P0203", "P030N", "P0301", "P0302", "P0303", "P040N", "P0401", "P0402",
        "P0403", "P050N", "P0501", "P0502", "P0503"}};
}

TableColumns A17RSVB()
{
    return {QStringLiteral("A17RSVB"), {QStringLiteral("NMB")}, QStringList{
        "NMR", "PAT", "VID", "DT1", "DT2", "SUMN", "SUM1", "SUM2", "SUM3"}};
}

// Shares SUMN and SUM1 to SUM3 with A17RSVB and A17RSVD, but has INN and NST, which A17RSVD lacks.
TableColumns A17RSVC()
{
    return {QStringLiteral("A17RSVC"), {QStringLiteral("NMC")}, QStringList{
        "NMR", "INS", "INN", "NST", "FM", "IM", "OT", "GRA", "SUMN", "SUM1", "SUM2",
        "SUM3"}};
}

TableColumns A17RSVD()
{
    return {QStringLiteral("A17RSVD"), {QStringLiteral("NMD")}, QStringList{
        "NMR", "INS", "FM", "IM", "OT", "DAT1", "DOK1", "DAT2", "DOK2", "SUMN", "SUM1",
        "SUM2", "SUM3", "MDO", "DATR", "DOKR", "NPP"}};
}

// The key is called NM2 as in A17RSVA2, yet it numbers rows of a different table; a bare NM2 says
// nothing without its table.
TableColumns A17RSVR2()
{
    return {QStringLiteral("A17RSVR2"), {QStringLiteral("NM2")}, QStringList{
        "NMR", "INS", "INN", "NST", "FM", "IM", "OT", "GR", "DT1", "DT2", "OPS", "OMS"}};
}

TableColumns A17RSVR3()
{
    // The identity columns (FM ... NST) are written by forming alone, from the employee book.
    return {QStringLiteral("A17RSVR3"), {QStringLiteral("NM3")}, QStringList{
        "NMR", "INS", "OPS", "OMS", "OSS", "NPP"}};
}

// NM3 is the key of the person row in A17RSVR3, not of A17RSVA3, which uses the same name;
// likewise this table's own NMA is not the NMA of A17RSVA.
TableColumns A17RSVR3A()
{
    // After NM3 and KAT come three groups of four (N, 1, 2, 3), then AVT, then the SV group.
    // Walking the list in steps of four therefore goes wrong at AVT.
    return {QStringLiteral("A17RSVR3A"), {QStringLiteral("NMA")}, QStringList{
        "NM3", "KAT", "VPN", "VP1", "VP2", "VP3", "OPN", "OP1", "OP2", "OP3", "GPN", "GP1",
        "GP2", "GP3", "AVT", "SVN", "SV1", "SV2", "SV3"}};
}

// Hangs on A17RSVR3 through NM3 beside A17RSVR3A, with TAR in place of KAT and two groups of four,
// one on each side of AVT.
TableColumns A17RSVR3B()
{
    return {QStringLiteral("A17RSVR3B"), {QStringLiteral("NMB")}, QStringList{
        "NM3", "TAR", "DPN", "DP1", "DP2", "DP3", "AVT", "DVN", "DV1", "DV2", "DV3"}};
}

}

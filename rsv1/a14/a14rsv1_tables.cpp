/*
 * Builds the column name lists of the calculation's tables from form line numbers and suffixes.
 * Names turns literals into strings, LineColumns adds the four amount suffixes to one line, and
 * the local helper lines repeats that for several lines. The list functions join these pieces,
 * keep the result in a function-local static and return a reference to it, so a list is built once
 * and its order stays fixed for the statements made from it.
 */
#include "rsv1/a14/a14rsv1_tables.h"

namespace rsv1 {

QStringList Names(std::initializer_list<const char *> ls)
{
    QStringList out;
    // Decoded as UTF-8, while Expand and lines take their line names as Latin-1 and so expect
    // plain ASCII.
    for (const char *l : ls)
        out << QString::fromUtf8(l);
    return out;
}

QStringList Expand(std::initializer_list<const char *> lines, const QStringList &suffixes)
{
    QStringList out;
    for (const char *l : lines)
        for (const QString &s : suffixes)
            out << QLatin1String(l) + s;
    return out;
}

QStringList LineColumns(const QString &line, QChar first)
{
    return {line + first, line + QStringLiteral("M1"), line + QStringLiteral("M2"), line + QStringLiteral("M3")};
}

namespace {

QStringList lines(std::initializer_list<const char *> ls, QChar first)
{
    QStringList out;
    for (const char *l : ls)
        out += LineColumns(QLatin1String(l), first);
    return out;
}

}

const QStringList &Section1Columns()
{
    static const QStringList c = Names({"PS", "ST", "NK", "D1", "D2", "MS"});
    return c;
}

const QStringList &HeaderColumns()
{
    // Line P100 crossed with the six section 1 columns gives P100PS, P100ST and so on to P100MS.
    // Further down the first amount of a line is stored under N or under G, and the choice must
    // match the table. The XML row writers read the G name, so for a line stored with N, such as
    // P220, the export map needs a P220G value as well.
    static const QStringList c = [] {
        QStringList h = Names({"NMR", "KORT", "LIKV", "KL1", "KL2", "ST1", "ST2", "LIC", "ORG", "FML", "IML", "OTL",
                               "INN", "KPP", "RPFR", "OKVED", "OKPO", "TLF", "OTV", "FMO", "IMO", "OTO", "ORGO",
                               "UNAM", "URIM", "URUS", "UDOK", "UDAT", "UKEM", "DATP"});
        for (const char *l : {"P100", "P14N", "P141", "P142", "P143", "P145"})
            for (const QString &col : Section1Columns())
                h << QLatin1String(l) + col;
        h += lines({"P220", "P221"}, QLatin1Char('N'));
        h += LineColumns(QStringLiteral("P225"), QLatin1Char('G'));
        h += lines({"P230", "P231"}, QLatin1Char('N'));
        h += LineColumns(QStringLiteral("P235"), QLatin1Char('G'));
        h += lines({"P321", "P322", "P331", "P332", "P334", "P335"}, QLatin1Char('G'));
        h += Names({"P341A", "P341B", "P342A", "P342B", "P344A", "P344B", "P345A", "P345B", "P351A", "P351B",
                    "P361", "P362", "P371A", "P371B", "P372A", "P372B", "P373A", "P373B", "P374A", "P374B"});
        return h;
    }();
    return c;
}

const QStringList &Columns21()
{
    // Lines that the XML writes but this list lacks, P204 to P206, P214 and P215, are not stored
    // columns; the export rows have to bring their values under those names.
    static const QStringList c = Names({"NMA", "NMR", "TAR"}) + lines({"P200", "P201", "P202", "P203"}, QLatin1Char('N')) +
                                 lines({"P207", "P208"}, QLatin1Char('G')) +
                                 lines({"P210", "P211", "P212", "P213"}, QLatin1Char('N')) +
                                 LineColumns(QStringLiteral("P216"), QLatin1Char('G'));
    return c;
}

const QStringList &Columns24()
{
    static const QStringList c = [] {
        QStringList b = Names({"NMB", "NMR", "OSN", "SAT"});
        // Five blocks, six line numbers apart: two amount lines starting with N, then a line
        // starting with G five numbers after the first, as in P240, P241 and P245. The XML writer
        // finds the same blocks as 240 + 6 * c, so the spacing must stay equal.
        for (const auto &[p, q, n] : {std::tuple{"P240", "P241", "P245"}, std::tuple{"P246", "P247", "P251"},
                                      std::tuple{"P252", "P253", "P257"}, std::tuple{"P258", "P259", "P263"},
                                      std::tuple{"P264", "P265", "P269"}})
            b += lines({p, q}, QLatin1Char('N')) + LineColumns(QLatin1String(n), QLatin1Char('G'));
        return b;
    }();
    return c;
}

const QStringList &Columns34()
{
    static const QStringList c = Names({"NMC", "NMR", "OKVED", "NAM", "DXD", "PRC"});
    return c;
}

const QStringList &Columns4()
{
    static const QStringList c = Names({"NMD", "NMR", "GOD", "MES", "OSN", "DOP", "OPS", "PMX", "STR", "SMX", "NAK",
                                        "D10", "D20", "D21", "OMS"});
    return c;
}

const QStringList &Columns5()
{
    static const QStringList c = Names({"NME", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DOK1", "DAT2", "DOK2", "SUMN",
                                        "SUM1", "SUM2", "SUM3"});
    return c;
}

const QStringList &Columns5Register()
{
    static const QStringList c = Names({"NMF", "NMR", "DAT", "DOK"});
    return c;
}

const QStringList &PersonColumns()
{
    // NMB is this table's key and comes back as the second column of the category, tariff and work
    // lists. Key names are unique within one table only: Columns24 starts with NMB too.
    static const QStringList c = Names({"NMB", "NMR", "NMP", "INS", "SVE", "DAT", "NMF", "NZL", "NST", "FM", "IM", "OT",
                                        "STR", "STS", "EXT"});
    return c;
}

const QStringList &CategoryColumns()
{
    static const QStringList c = Names({"NMC", "NMB", "KAT"}) + lines({"VP", "OP", "GP", "MX"}, QLatin1Char('N')) +
                                 Names({"AVT", "SVN", "SVD", "SMN", "SMD"});
    return c;
}

const QStringList &TariffColumns()
{
    static const QStringList c = Names({"NMD", "NMB", "KUT"}) + lines({"DA", "DB"}, QLatin1Char('N')) +
                                 Names({"AVT", "D1N", "D1D", "D2N", "D2D"});
    return c;
}

const QStringList &WorkColumns()
{
    static const QStringList c = Names({"NME", "NMB", "NEE", "DAT1", "DAT2", "P10", "N11", "P11", "P11A", "P12",
                                        "P12V", "P12A", "P12B", "P13", "P13V", "P13A", "P13B", "P13C", "N14", "P14",
                                        "P14A"});
    return c;
}

const QStringList &OrganisationFields()
{
    static const QStringList c = Names({"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OKVED", "OKPO", "TLF",
                                        "OTV", "FMO", "IMO", "OTO"});
    return c;
}

}

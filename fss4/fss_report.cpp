/*
 * Holds what differs between the 4-FSS editions and periods, and writes whole reports by those
 * rules. One group of functions turns an edition or a period number into names: template, export
 * dialog, table editor, file and insurer codes. Another declares which organisation and person
 * fields a report copies. The last group writes: CarryOver starts a new report from the previous
 * one's calculated figures, CopyReport makes a correction, FormReport and UnformReport set and
 * clear the formed state. CarryOver opens no WriteScope of its own, unlike the other three, so its
 * deletion and insertions belong in a scope of the caller's.
 */
#include "fss4/fss_report.h"

#include "core/dbrefusal.h"
#include "core/report_rows.h"
#include "core/requisites.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QRegularExpression>

namespace fss {

using reportrows::Overrides;

namespace {

// Splits on any run of white space. Adjacent literals are glued together by the compiler, so each
// line of a long list must end with a space; without it the last name of one line and the first of
// the next become a single name that matches no column.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

int yearOf(int nmp)
{
    return 2000 + nmp / 1000;
}

// The months of a line: "T10P02" -> T10P02M1 T10P02M2 T10P02M3.
QStringList months(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        for (const char *m : {"M1", "M2", "M3"})
            out << l + QLatin1String(m);
    return out;
}

// Pairs of the new report's cell and the previous report's cell it starts from. CarryOver looks
// the second up in the calculated figures, so it may be a cell that is worked out and not stored.
QList<QPair<QString, QString>> carried(bool from2015)
{
    QList<QPair<QString, QString>> c;
    for (const char *l : {"T10P02", "T10P03", "T10P05", "T10P06", "T10P15", "T10P16"})
        c.append({QLatin1String(l) + QLatin1Char('N'), QLatin1String(l)});
    // In these lines the source is the cell ending in G: T30P01N starts from T30P01G, where
    // T10P02N above starts from T10P02 itself.
    for (const char *l : {"T30P01", "T30P02", "T30P03", "T30P05", "T30P06", "T30P07", "T30P08", "T60P03", "T60P04", "T60P05"})
        c.append({QLatin1String(l) + QLatin1Char('N'), QLatin1String(l) + QLatin1Char('G')});
    c.append({QStringLiteral("T70P02N"), QStringLiteral("T70P02")});
    // The line numbers of table 7 differ between the forms, so the same carry sits at T70P11 and
    // T70P12 to 2014 and at T70P15 and T70P16 from 2015.
    for (const QString &l : from2015 ? words("T70P15 T70P16") : words("T70P11 T70P12"))
        c.append({l + QLatin1Char('N'), l});
    return c;
}

// The cells that start from 0 in both sets of rules. A year column named neither here, nor among
// the carried ones, nor overridden by CarryOver itself keeps the previous report's value, so a new
// amount column must be entered in one of the lists or the old amount passes into the new report.
QStringList zeroedEveryEdition()
{
    QStringList z = months(words("T10P02 T10P03"));
    z += words("T10P04 T10P07 T10P11 T10P17 T10P20");
    z += months(words("T10P05 T10P06 T10P15 T30P01 T30P02 T30P03 T30P05 T30P06 T30P07 T30P08 T60P03 T60P04 T60P05 T70P02"));
    z += words("T70P03 T70P04 T70P05 T70P06 T70P07 "
               "T80P01A T80P01B T80P02A T80P02B T80P03A T80P03B T80P04A T80P04B T80P05A T80P05B T80P06A T80P06B "
               "T80P07A T80P07B T80P08A T80P08B T80P09B T90P01 T90P02 T90P03 T90P05 "
               "T50P106 T50P107 T50P108 T50P206 T50P207 T50P208 T50P306 T50P406 T50P407 T50P408 T50P506 T50P507 "
               "T50P508 T50P606 T50P607 T50P608 T50P109 T50P110 T50P111 T50P209 T50P210 T50P211 T50P309 T50P409 "
               "T50P410 T50P411 T50P509 T50P510 T50P511 T50P609 T50P610 T50P611 T50P112 T50P113 T50P114 T50P115 "
               "T50P116 T50P117 T50P215 T50P216 T50P217 T50P315 T50P415 T50P416 T50P417 T50P515 T50P516 T50P517 "
               "T50P615 T50P616 T50P617 T50P118 T50P119 T50P120 T50P218 T50P219 T50P220");
    return z;
}

// CarryOver does not read this list: these columns keep their values because no other rule names
// them. It records that this is meant, and a column added here must not stand among the zeroed or
// carried ones.
const QStringList kUntouched = words("LIKV SH1 SH2 SH3 UNAM URIM URUS UDOK UDAT UKEM T10P01 T10P13 T10P14 T60P06 "
                                     "T60P07 T60P08 T60P09 T70P01 TA0P13 TA0P14 TA0P15 TA0P16 TA0P27 TA0P28");

CarryRules rules2014()
{
    CarryRules r{carried(false), zeroedEveryEdition(), kUntouched};
    // Only the three month cells of T70P11 are zeroed. T70P11 itself is the source of T70P11N.
    r.zeroed += months(words("T70P11"));
    r.zeroed += words("T70P13 T70P16 "
                      "T20P01A T20P01B T20P01C T20P01D T20P02A T20P02B T20P02C T20P02D T20P03A T20P03B T20P03C "
                      "T20P03D T20P04A T20P04B T20P04C T20P04D T20P05B T20P05C T20P06B T20P06C T20P07A T20P08A "
                      "T20P08B T20P08C T20P08D T20P09A T20P09B T20P09C T20P09D T20P10B T20P10C T20P10D T20P11B "
                      "T20P11C T20P11D "
                      "T40P01G T40P01M1 T40P01M2 T40P01M3 T40P02G T40P02M1 T40P02M2 T40P02M3 T41P01G T41P01M1 "
                      "T41P01M2 T41P01M3 T41P02G T41P02M1 T41P02M2 T41P02M3 T41P04G T41P04M1 T41P04M2 T41P04M3 "
                      "T41P05G T41P05M1 T41P05M2 T41P05M3 T42P01A T42P02A T42P03A T42P01B T42P02B T42P03B T43P01 "
                      "T43P02 T44P01A T44P02A T44P03A T44P04A T44P01B T44P02B T44P03B T44P04B");
    r.untouched += words("T42P05A T42P05B T70P10");
    return r;
}

CarryRules rules2015()
{
    // The lists of the two forms cannot be merged, since one name plays different parts: T70P11 is
    // a plain zeroed cell here but a carried line with months in the 2014 rules.
    CarryRules r{carried(true), zeroedEveryEdition(), kUntouched};
    r.zeroed += months(words("T70P15"));
    r.zeroed += words("T70P11 T70P17 T70P20 T50P703 T50P704 T50P705 T50P805 "
                      "T20P01A T20P01B T20P01C T20P01D T20P02A T20P02B T20P02C T20P02D T20P03A T20P03B T20P03C "
                      "T20P04A T20P04B T20P04C T20P05A T20P05B T20P05C T20P05D T20P06A T20P06B T20P06C T20P06D "
                      "T20P07B T20P07C T20P08B T20P08C T20P09A T20P09B T20P09C T20P09D T20P10A T20P10B T20P10C "
                      "T20P10D T20P11A T20P11B T20P11C T20P11D T20P12B T20P12C T20P12D T20P13C T20P13D T20P14B "
                      "T20P14C T20P14D T20P16C T20P16D "
                      "T40P01A T40P02A T40P03A T40P01B T40P02B T40P03B T41P01 T41P02 T42P01A T42P02A T42P03A "
                      "T42P04A T42P01B T42P02B T42P03B T42P04B");
    r.untouched += words("BUDJ T40P05A T40P05B T70P011 T70P13 T70P14 T70P141 T80P11B");
    return r;
}

// Gives an SQL expression, not a value: for INN it is coalesce((select first 1 INN from S_OFF),
// ''). The coalesce stands outside the subselect, so it covers an empty table as well as a null
// column. The name is written into the statement, so pass only column names from the code's own
// lists.
QString orgValue(const QString &column)
{
    return QStringLiteral("coalesce((select first 1 %1 from S_OFF), '')").arg(column);
}

bool hasColumn(const Child &c, const char *name)
{
    for (const Column &col : c.columns)
        if (col.name == QLatin1String(name))
            return true;
    return false;
}

// A list with sums starts from each row's year total: SUMN the four added, the months 0.
Overrides rolledSums()
{
    // The expressions are evaluated on the old row, so zeroing SUM1 does not disturb the total:
    // SUMN 100 with 10, 20 and 30 becomes SUMN 160 and three zeros. In SQL one null among the four
    // makes the whole sum null, so the rolling relies on the amounts being stored as numbers.
    return {{QStringLiteral("SUMN"), QStringLiteral("SUMN + SUM1 + SUM2 + SUM3")},
            {QStringLiteral("SUM1"), QStringLiteral("0")},
            {QStringLiteral("SUM2"), QStringLiteral("0")},
            {QStringLiteral("SUM3"), QStringLiteral("0")}};
}

}

// A period number is the two digits of the year times 1000 plus the period within it: 13202 lies
// in 2013. The form may change within an edition, so the edition alone does not settle the
// template: 13201 still prints on p_a12fss4 and 13202 on p_a13fss4.
QString PrintTemplate(int nmp)
{
    switch (FssEditionForPeriod(nmp)) {
    case FssEdition::A12: return nmp < 13202 ? QStringLiteral("p_a12fss4") : QStringLiteral("p_a13fss4");
    case FssEdition::A14: return QStringLiteral("p_a14fss4");
    case FssEdition::A15: return QStringLiteral("p_a15fss4");
    case FssEdition::A16:
        // Tested from the latest period down, so the first match wins: 17203 gives p_a17fss4_3,
        // 17202 gives p_a17fss4, 16203 gives p_a16fss4_3 and 16202 gives p_a16fss4.
        if (nmp >= 17203)
            return QStringLiteral("p_a17fss4_3");
        if (nmp >= 17201)
            return QStringLiteral("p_a17fss4");
        return nmp >= 16203 ? QStringLiteral("p_a16fss4_3") : QStringLiteral("p_a16fss4");
    case FssEdition::None: break;
    }
    return {};
}

QString ExportDialogName(int nmp)
{
    const FssEdition e = FssEditionForPeriod(nmp);
    if (e == FssEdition::None)
        return {};
    // The last edition has two export dialogs: from 17201 on the 2017 one, before that the one
    // named after the edition.
    if (e == FssEdition::A16 && nmp >= 17201)
        return QStringLiteral("TA17FSS4_exp");
    return QStringLiteral("T") + FssEditionName(e) + QStringLiteral("FSS4_exp");
}

const requisites::CopiedFields &CopiedFields(FssEdition edition)
{
    // The column names are the same for each edition but for OKATO, which only the 2012-2013 table
    // takes. The set must agree with OrganisationColumns, which CarryOver and CopyReport use to
    // refill the same columns.
    const auto copies = [](const QString &table, bool okato) {
        requisites::CopiedFields c{.table = table};
        for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "OGRN", "RFSS", "RFSSDK", "RFSSKP",
                              "OKATO", "OKVED", "ADR", "TLF", "OTV", "FMO", "IMO", "OTO"})
            if (okato || qstrcmp(f, "OKATO") != 0)
                c.fields.append({.column = QLatin1String(f)});
        return c;
    };
    static const requisites::CopiedFields a12 = copies(QStringLiteral("A12FSS4"), true);
    static const requisites::CopiedFields a14 = copies(QStringLiteral("A14FSS4"), false);
    static const requisites::CopiedFields a15 = copies(QStringLiteral("A15FSS4"), false);
    // The editions from 2015 on share the table A15FSS4, so the default serves both.
    switch (edition) {
    case FssEdition::A12: return a12;
    case FssEdition::A14: return a14;
    default: return a15;
    }
}

requisites::Declaration Copies(FssEdition edition)
{
    // A copy of the shared list: the required marks set below stay in this declaration and do not
    // reach those who call CopiedFields.
    requisites::Declaration d{.organisation = CopiedFields(edition)};
    // The file's title cannot go without the insurer's name (a legal entity's; an
    // entrepreneur's is made of the three names), OGRN, address and head.
    for (requisites::Copy &c : d.organisation.fields) {
        if (c.column == QLatin1String("ORG")) {
            c.required = true;
            // This condition and the one for FML are exact opposites, so one name is required in
            // any report. An empty LIC is not "ul" and so asks for the surname.
            c.requiredWhen = [](const QVariantHash &report) { return report.value(QStringLiteral("LIC")).toString() == QLatin1String("ul"); };
        }
        if (c.column == QLatin1String("FML")) {
            c.required = true;
            c.requiredWhen = [](const QVariantHash &report) { return report.value(QStringLiteral("LIC")).toString() != QLatin1String("ul"); };
        }
        if (c.column == QLatin1String("OGRN") || c.column == QLatin1String("FMO"))
            c.required = true;
        if (c.column == QLatin1String("ADR")) {
            c.required = true;
            c.shown = requisites::Copy::Shown::Address;
        }
    }
    // Table 3.1 (to 2014) and 4.3 (from 2015) list persons under the names, and from
    // 2015 the INN, SNILS and citizenship, their employee cards had.
    requisites::CopiedPersons persons{.table = d.organisation.table + QLatin1Char('B')};
    QStringList columns = {QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")};
    // Both editions are named although they share a table, because the test is on the edition and
    // not on the table's name.
    if (edition == FssEdition::A15 || edition == FssEdition::A16)
        columns << QStringLiteral("INN") << QStringLiteral("NST") << QStringLiteral("GRA");
    // The file writes each person under a surname and a first name it cannot go without.
    for (const QString &column : columns)
        persons.fields.append({.column = column,
                               .required = column == QLatin1String("FM") || column == QLatin1String("IM")});
    d.persons = {persons};
    // The editions from 2015 differ here only in the name shown; their fields and persons are the
    // same.
    switch (edition) {
    case FssEdition::A12: d.name = QStringLiteral("4-ФСС 2012–2013"); break;
    case FssEdition::A14: d.name = QStringLiteral("4-ФСС 2014"); break;
    case FssEdition::A15: d.name = QStringLiteral("4-ФСС 2015"); break;
    default: d.name = QStringLiteral("4-ФСС 2016–2017"); break;
    }
    return d;
}

namespace {
// Built when the program starts. Each takes a function and not a finished Declaration, and Copies
// leans only on statics inside functions, so it gives the right result whenever it is called.
const requisites::Declared fssDeclared12([] { return Copies(FssEdition::A12); });
const requisites::Declared fssDeclared14([] { return Copies(FssEdition::A14); });
const requisites::Declared fssDeclared15([] { return Copies(FssEdition::A15); });
const requisites::Declared fssDeclared16([] { return Copies(FssEdition::A16); });
}

QString ExportFileName(FssEdition edition, const QString &rfss, const QString &rfssdk, const QString &god,
                       const QString &per)
{
    // The subdivision's number is used only from 2016 and only when it is not blank: RFSS 7701 and
    // RFSSDK 7712 with year 2016 and period 09 give 7712_2016_09, while for 2015 the name starts
    // with 7701. Each piece is trimmed, so padding from the database does not reach the file name.
    const QString number = edition == FssEdition::A16 && !rfssdk.trimmed().isEmpty() ? rfssdk : rfss;
    return number.trimmed() + QLatin1Char('_') + god.trimmed() + QLatin1Char('_') + per.trimmed();
}

// Gives the name of a list window (_fm), of a card (_bk), or an empty string for a code the
// edition does not have.
QString TableEditorName(FssEdition edition, const QString &code, int nmp)
{
    static const QStringList cards = words("10 20 30 40 41 42 50 60 70 80 90 A0");
    QStringList lists{QStringLiteral("31")};
    QStringList more;
    // Code 43 changes its kind: to 2014 it is a card and goes into `more`, from 2015 it is a list
    // and goes into `lists`.
    switch (edition) {
    case FssEdition::A12: more = words("43 44"); break;
    case FssEdition::A14: more = words("43 44"); lists << QStringLiteral("45"); break;
    case FssEdition::A15: lists << QStringLiteral("43"); break;
    case FssEdition::A16: lists << QStringLiteral("43") << QStringLiteral("61"); break;
    case FssEdition::None: return {};
    }
    const QString prefix = QStringLiteral("T") + FssEditionName(edition) + QStringLiteral("FSS4_");
    if (lists.contains(code))
        return prefix + code + QStringLiteral("_fm");
    if (!cards.contains(code) && !more.contains(code))
        return {};
    // Tested after the membership check and for table 7 alone: 17202 still opens the edition's own
    // card, 17203 the 2017 one.
    if (edition == FssEdition::A16 && code == QLatin1String("70") && nmp >= 17203)
        return QStringLiteral("TA17FSS4_70_bk");
    return prefix + code + QStringLiteral("_bk");
}

QStringList InsurerCodes(FssEdition edition, int nmp)
{
    switch (edition) {
    case FssEdition::A12:
    case FssEdition::A14: {
        QStringList codes = words("071 032 041 042 043 061 051 081 091 101 121 131 141 151 161 171");
        // Code 171 came in with 13202, the same period in which PrintTemplate changes to
        // p_a13fss4.
        if (nmp < 13202)
            codes.removeAll(QStringLiteral("171"));
        return codes;
    }
    case FssEdition::A15: return words("071 051 081 091 101 121 131 141 151 161 171 181 191");
    case FssEdition::A16:
        // Every period of 2017 is above 17000, so that year has no codes even though it belongs to
        // the same edition as 2016. The result is then the same empty list as for no edition.
        if (nmp > 17000)
            return {};
        return words("071 051 081 091 101 121 131 141 151 161 171 181 191 201");
    case FssEdition::None: break;
    }
    return {};
}

const CarryRules &CarryRulesOf(FssEdition edition)
{
    // Built once, on the first call. The 2012-2013 edition gets the empty rules, with which
    // CarryOver would replace only the report number, the title counts, DATP and the
    // organisation's columns.
    static const CarryRules r2014 = rules2014();
    static const CarryRules r2015 = rules2015();
    static const CarryRules none;
    switch (edition) {
    case FssEdition::A14: return r2014;
    case FssEdition::A15:
    case FssEdition::A16: return r2015;
    default: return none;
    }
}

QStringList OrganisationColumns(FssEdition edition)
{
    QStringList cols = words("LIC ORG FML IML OTL INN KPP OGRN RFSS RFSSDK RFSSKP OKVED ADR TLF OTV FMO IMO OTO");
    // Keeps OKATO in the place it has in CopiedFields, before OKVED.
    if (edition == FssEdition::A12)
        cols.insert(cols.indexOf(QStringLiteral("OKVED")), QStringLiteral("OKATO"));
    return cols;
}

QStringList TitleCounts()
{
    return words("KL1 KL2 KL3 KL4 ST1 ST2");
}

QVariant PreviousReport(Database &db, int nmp, const QString &order)
{
    return reportrows::PreviousAccepted(db, QStringLiteral("AFSS4"), nmp, order);
}

// Reads the stored columns of one report and runs the year calculation over them, so the result
// also holds cells that are not stored.
Values Figures(Database &db, const Year &year, const QVariant &nmr)
{
    Query q(db, QStringLiteral("select * from %1_REF(:NMR)").arg(year.table));
    q.setParam(QStringLiteral("NMR"), nmr);
    q.open();
    // A report without a year row gives an empty result, not zeros.
    if (!q.next())
        return {};
    Values stored;
    for (const Column &c : year.columns)
        stored.insert(c.name, q.value(c.name));
    // The reading is finished before LoadContext goes to the same database for the rest.
    q.close();
    return CalcYearRow(year, stored, LoadContext(db, year, nmr));
}

void CarryOver(Database &db, FssEdition edition, qint64 old, qint64 nmr)
{
    const Year &year = FssYearOf(edition);
    const CarryRules &rules = CarryRulesOf(edition);
    // The previous report's year to date, as its window showed it (its payment orders
    // in lines 16 of tables 1 and 7).
    const Values prev = Figures(db, year, old);
    // Maps a column to the SQL expression that replaces it in the insert-select below. A column
    // without an entry is selected as it is from the old row.
    Overrides o;
    QVariantMap params;
    o.insert(QStringLiteral("NMR"), QStringLiteral(":NEW"));
    for (const QString &c : TitleCounts())
        o.insert(c, QStringLiteral("0"));
    o.insert(QStringLiteral("DATP"), QStringLiteral("1"));
    for (const QString &c : OrganisationColumns(edition))
        o.insert(c, orgValue(c));
    int i = 0;
    // The carried figures are bound, not written into the statement: the first pair makes T10P02N
    // the expression :C0 and binds C0 to the calculated T10P02 of the previous report.
    for (const auto &[cell, from] : rules.carried) {
        const QString p = QStringLiteral("C%1").arg(i++);
        o.insert(cell, QLatin1Char(':') + p);
        params.insert(p, prev.value(from));
    }
    for (const QString &c : rules.zeroed)
        o.insert(c, QStringLiteral("0"));
    // `cols` and `exprs` run in parallel, so the second must be built by walking the first: the
    // insert matches columns and expressions by place alone.
    const QStringList cols = Names(year.columns);
    QStringList exprs;
    for (const QString &c : cols)
        exprs << o.value(c, c);
    params.insert(QStringLiteral("NEW"), nmr);
    params.insert(QStringLiteral("OLD"), old);
    // The empty year row the new report was written with gives way to the carried one.
    db.execute(QStringLiteral("delete from %1 where NMR = :NEW").arg(year.table), {{QStringLiteral("NEW"), nmr}});
    // Takes its row from the old report, so without a year row there nothing is inserted.
    db.execute(QStringLiteral("insert into %1 (%2) select %3 from %1 where NMR = :OLD")
                   .arg(year.table, cols.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", "))),
               params);
    // Rows of the roles A and D are not taken into a new period; CopyReport, which repeats the
    // same period, takes them all.
    for (const Child &c : year.children) {
        if (c.role == QLatin1String("A") || c.role == QLatin1String("D"))
            continue;
        // Rows of role C roll their sums in every edition, the others only in 2014. Where there is
        // no SUMN, or for the employees from 2015 on, the rows are copied as they stand.
        const bool sums = hasColumn(c, "SUMN") && (c.role == QLatin1String("C") || edition == FssEdition::A14);
        reportrows::CopyRows(db, c.table, Names(c.columns), sums ? rolledSums() : Overrides{}, old, nmr);
    }
}

// Makes a correction of the same period and returns its number. The figures are the source's own,
// and only the organisation's columns are read afresh. Nothing is deleted first, so `target` must
// be a number with no rows yet.
int CopyReport(Database &db, qint64 source, qint64 target, const QDate &date)
{
    const QVariant nmp = db.selectValue(QStringLiteral("select NMP from AFSS4 where NMR = :N"), {{QStringLiteral("N"), source}});
    const FssEdition edition = FssEditionForPeriod(nmp);
    const Year &year = FssYearOf(edition);
    WriteScope w(db);
    // One above the highest number of the period: with 0 and 1 present the copy gets 2. Read
    // inside the write scope, together with the insert that uses it.
    const int kor = db.selectValue(QStringLiteral("select coalesce(max(KOR) + 1, 0) from AFSS4 where NMP = :P"),
                                   {{QStringLiteral("P"), nmp}}).toInt();
    // The copy starts unformed and with no application number, whatever the source was; the period
    // and FNM are taken over.
    db.execute(QStringLiteral("insert into AFSS4 (NMR, DAT, NMP, KOR, DOT, STS, STR, PRM, FNM) "
                              "select :NEW, :DAT, NMP, :KOR, 0, '', '', '', FNM from AFSS4 where NMR = :OLD"),
               {{QStringLiteral("NEW"), target}, {QStringLiteral("DAT"), date}, {QStringLiteral("KOR"), kor},
                {QStringLiteral("OLD"), source}});
    Overrides o;
    o.insert(QStringLiteral("NMR"), QStringLiteral(":NEW"));
    for (const QString &c : OrganisationColumns(edition))
        o.insert(c, orgValue(c));
    const QStringList cols = Names(year.columns);
    QStringList exprs;
    for (const QString &c : cols)
        exprs << o.value(c, c);
    db.execute(QStringLiteral("insert into %1 (%2) select %3 from %1 where NMR = :OLD")
                   .arg(year.table, cols.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", "))),
               {{QStringLiteral("NEW"), target}, {QStringLiteral("OLD"), source}});
    for (const Child &c : year.children)
        reportrows::CopyRows(db, c.table, Names(c.columns), {}, source, target);
    // Register row, year row and child rows are committed together, so a copy is not left with
    // only some of its parts.
    w.commit();
    return kor;
}

// The page count goes to the year row and the mark to the register. One scope holds both, so a
// report is not marked formed without its page count. PrintFss4 reads the same "*" to learn
// whether a report is formed.
void FormReport(Database &db, FssEdition edition, qint64 nmr, int pages, const QString &fileName)
{
    WriteScope w(db);
    db.execute(QStringLiteral("update %1 set ST1 = :P where NMR = :N").arg(FssYearOf(edition).table),
               {{QStringLiteral("P"), pages}, {QStringLiteral("N"), nmr}});
    db.execute(QStringLiteral("update AFSS4 set STS = '*', FNM = :F where NMR = :N"),
               {{QStringLiteral("F"), fileName}, {QStringLiteral("N"), nmr}});
    w.commit();
}

// Takes back the mark and the page count together. FNM stays, so the last file name is still
// known.
void UnformReport(Database &db, FssEdition edition, qint64 nmr)
{
    WriteScope w(db);
    db.execute(QStringLiteral("update %1 set ST1 = 0 where NMR = :N").arg(FssYearOf(edition).table),
               {{QStringLiteral("N"), nmr}});
    db.execute(QStringLiteral("update AFSS4 set STS = '' where NMR = :N"), {{QStringLiteral("N"), nmr}});
    w.commit();
}

// Tells which of the two unique constraints refused the write, the register's first and then the
// year table's, named after the table as in UNQ$A14FSS4. Any other failure gives an empty string,
// and SayWriteRefusal hands the answer on as it is.
QString RepeatedReportKey(const std::exception &e, FssEdition edition)
{
    const QString yearKey = edition == FssEdition::None ? QString() : QStringLiteral("UNQ$") + FssYearOf(edition).table;
    for (const QString &key : {QStringLiteral("UNQ$AFSS4"), yearKey})
        if (IsDuplicateRefusal(e, key))
            return key;
    return {};
}

void SayWriteRefusal(const std::exception &e, FssEdition edition)
{
    SaySaveRefusal(e, RepeatedReportKey(e, edition));
}

}

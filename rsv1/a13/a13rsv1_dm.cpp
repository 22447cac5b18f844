/*
 * Sets up the datasets of one report form from its FormYear and fills their calculated fields. The
 * constructor derives the table, procedure and dataset names from the year's prefix, so one body
 * of code serves every form described that way. The report row is calculated by Evaluate, which
 * takes tariff rows, section 4 sums and row counts from a cache by NMR; the section list takes its
 * marks from ReportValues, which caches the finished result. ForgetReportRows drops both caches
 * and is hooked to opening or posting the report row and to changes of the child rows, so rows
 * written by other means need that call made explicitly.
 */
#include "rsv1/a13/a13rsv1_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/rsv1_dataset.h"

#include <QHash>

TA13RSV1_dm *A13RSV1_dm = nullptr;

using rsv1::ActivityTexts;
using rsv1::AddAmountFields;
using rsv1::AddTextFields;
using rsv1::Calc5;
using rsv1::EntryTexts;
using rsv1::NewDataSet;
using rsv1::ReadReportRows;
using rsv1::Section4Texts;
using rsv1::StoreCalculated;
using rsv1::StudentTexts;

namespace {

// A 3.1 person (also of the print list): FIO_G, the certificate's dates, SUMG.
void personTexts(DataSet &ds, const rsv1::a13::FormYear &y)
{
    auto s = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString().trimmed(); };
    ds.setValue(QStringLiteral("FIO_G"), s("FM") + QLatin1Char(' ') + s("IM") + QLatin1Char(' ') + s("OT"));
    const QString d1 = DateVarText(ds.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yy"), true);
    const QString d2 = DateVarText(ds.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yy"), true);
    ds.setValue(y.personDate1, d1);
    ds.setValue(y.personDate2, d2);
    // PER_G is added to the persons only in a form without certificates, so the field itself is
    // asked for rather than the year. It holds both dates in one text, joined by a hyphen.
    if (ds.findField(QStringLiteral("PER_G")))
        ds.setValue(QStringLiteral("PER_G"), d1 + QLatin1Char('-') + d2);
    // The stored columns go in and the results come back in a separate map, so nothing is written
    // to the row until the whole calculation is done.
    QVariantMap out;
    Calc5(TA14RSV1_dm::RowValues(ds), out);
    StoreCalculated(ds, out);
}

void personSumTexts(DataSet &ds, const rsv1::a13::FormYear &y)
{
    // Has to run first: it puts SUMG into the row, and the loop below formats SUMG together with
    // the three stored sums.
    personTexts(ds, y);
    for (const char *f : {"SUMG", "SUM1", "SUM2", "SUM3"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"),
                    FormatNumberDash(ds.value(QLatin1String(f)), 2, QStringLiteral(" ")));
}

// Suffixes for Expand: Z for a line that has a G value and the three M values, so P323 stands for
// P323G, P323M1, P323M2 and P323M3. G below is for a line with the G value alone.
const QStringList Z = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList G = {QStringLiteral("G")};

} // namespace

const QStringList &rsv1::a13::Columns(const QString &table)
{
    // Static because the function returns a reference: an unknown table name gets this empty list,
    // which outlives the call.
    static const QStringList none;
    // Only the 2013 form is searched, so a table of another form gives the empty list. Another
    // year is added to the braces; the first one holding the name wins.
    for (const FormYear *y : {&Year2013()}) {
        auto it = y->columns.constFind(table);
        if (it != y->columns.constEnd())
            return *it;
    }
    return none;
}

TA13RSV1_dm::TA13RSV1_dm(QObject *owner) : TA13RSV1_dm(rsv1::a13::Year2013(), owner) {}

// The year is kept by reference, here and in the handlers set below, so the FormYear has to
// outlive the module.
TA13RSV1_dm::TA13RSV1_dm(const rsv1::a13::FormYear &year, QObject *owner) : TBase_dm(owner), Year(year)
{
    using rsv1::a13::Expand;
    using rsv1::a13::Names;
    const QString P = year.prefix;
    // Dataset "q" + table + letter over the procedures <table>_SEL and _REF.
    auto table = [this, &year, &P](const QString &letter, const QString &select, const QString &refresh) {
        // With the prefix A13RSV1 the letter B gives A13RSV1B: dataset qA13RSV1B, opened from
        // A13RSV1B_SEL and refreshed from A13RSV1B_REF, its stored columns looked up under the
        // same name. The report row passes an empty letter.
        const QString tab = P + letter;
        return NewDataSet(this, QByteArray("q" + tab.toLatin1()).constData(), select.arg(tab), refresh.arg(tab),
                          tab, year.columns.value(tab));
    };
    const QString sel = QStringLiteral("select * from %1_SEL(:NMR_)");

    // The report row has no _SEL: the same procedure opens it by the parameter NMR_ and refreshes
    // it by the row's own NMR.
    qA13RSV1 = table(QString(), QStringLiteral("select * from %1_REF(:NMR_)"), QStringLiteral("select * from %1_REF(:NMR)"));
    AddTextFields(*qA13RSV1, {QStringLiteral("LIKV_P")}, 1);
    AddTextFields(*qA13RSV1, {QStringLiteral("ORG_P"), QStringLiteral("ORGO_P")}, 120);
    AddTextFields(*qA13RSV1, {QStringLiteral("TLF_P")}, 15);
    AddTextFields(*qA13RSV1, {QStringLiteral("KL1_P"), QStringLiteral("KL2_P")}, 6);
    AddTextFields(*qA13RSV1, {QStringLiteral("ST1_P"), QStringLiteral("ST2_P")}, 3);
    AddTextFields(*qA13RSV1, {QStringLiteral("OTV_P")}, 240);
    QStringList marks;
    // A section without a mark shows its TAR in the list and one marked "*" shows just that, so
    // neither needs a field here. Only the names left are calculated by HeaderTexts and become
    // one-character fields.
    for (const rsv1::a13::Section &s : year.sections)
        if (s.mark && QLatin1String(s.mark) != QLatin1String("*"))
            marks << QLatin1String(s.mark);
    AddTextFields(*qA13RSV1, marks, 1);
    AddAmountFields(*qA13RSV1, Expand({"P110", "P111", "P112", "P113", "P114", "P120", "P130", "P140", "P144", "P150"},
                                      year.section1));
    if (!year.section4AboveLimit.isEmpty())
        AddAmountFields(*qA13RSV1, {QStringLiteral("P121") + year.section1.first()});
    // These lines belong only to a form with extraTariffs; the fields have to exist before the
    // calculated values are stored in them.
    if (year.extraTariffs)
        AddAmountFields(*qA13RSV1, Expand({"P280", "P281", "P282", "P290", "P291", "P292"}, G) +
                                  Expand({"P283", "P284", "P293", "P294"}, Z));
    AddAmountFields(*qA13RSV1, Expand({"P323", "P333", "P336"}, Z) +
                              Names({"P343A", "P343B", "P363", "P375A", "P375B", "P383A", "P383B"}), 5);
    qA13RSV1->onCalcFields = [this](DataSet &ds) { qA13RSV1CalcFields(ds); };
    // Opening the report row starts from fresh child rows. The hook after posting is needed as
    // well, because ReportValues calculates from the saved row and would go on giving the marks of
    // the old one.
    qA13RSV1->beforeOpen = [this](DataSet &) { ForgetReportRows(); };
    qA13RSV1->afterPost = [this](DataSet &) { ForgetReportRows(); };
    RegisterReportDataSet(QStringLiteral("frx") + P, qA13RSV1);

    qA13RSV1A = table(QStringLiteral("A"), sel, QStringLiteral("select * from %1_REF(:NMA)"));
    AddTextFields(*qA13RSV1A, {QStringLiteral("KAT_G")}, 100);
    AddAmountFields(*qA13RSV1A, Expand({"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231",
                                   "P232", "P233", "P271", "P272", "P273", "P274"}, G) +
                               Expand({"P240", "P241", "P250", "P251", "P252", "P275", "P276"}, Z));
    qA13RSV1A->onCalcFields = [this](DataSet &ds) { qA13RSV1ACalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frx") + P + QStringLiteral("A"), qA13RSV1A);

    qA13RSV1B = table(QStringLiteral("B"), sel, QStringLiteral("select * from %1_REF(:NMB)"));
    if (year.certificates)
        qA13RSV1BA_P = NewDataSet(this, "qA13RSV1BA_P", QStringLiteral("select * from A13RSV1BA_P(:NMR_)"));
    // The print list qA13RSV1BA_P is null without certificates. Otherwise both sets need the same
    // fields, since personTexts fills either of them.
    for (DataSet *ds : {qA13RSV1B, qA13RSV1BA_P}) {
        if (!ds)
            continue;
        AddTextFields(*ds, {QStringLiteral("FIO_G")}, 80);
        AddTextFields(*ds, {year.personDate1, year.personDate2}, 10);
        AddAmountFields(*ds, {QStringLiteral("SUMG")});
    }
    if (!year.certificates)
        AddTextFields(*qA13RSV1B, {QStringLiteral("PER_G")}, 20);
    AddTextFields(*qA13RSV1B, {QStringLiteral("SUMG_G"), QStringLiteral("SUM1_G"), QStringLiteral("SUM2_G"),
                          QStringLiteral("SUM3_G")}, 18);
    qA13RSV1B->onCalcFields = [&year](DataSet &ds) { personSumTexts(ds, year); };
    RegisterReportDataSet(QStringLiteral("frx") + P + QStringLiteral("B"), qA13RSV1B);

    if (year.certificates) {
        qA13RSV1BA_P->onCalcFields = [&year](DataSet &ds) { personTexts(ds, year); };
        RegisterReportDataSet(QStringLiteral("frxA13RSV1BA_P"), qA13RSV1BA_P);
        // The certificates follow the current person through this source: MAS_NMB belongs to the
        // master row, which is why the window opens that set without giving it NMR_.
        dsRSV1B = new DataSource(qA13RSV1B, this);
        dsRSV1B->setObjectName(QStringLiteral("dsRSV1B"));
        qA13RSV1BA = table(QStringLiteral("BA"), QStringLiteral("select * from %1_SEL(:MAS_NMB)"),
                           QStringLiteral("select * from %1_REF(:NBA)"));
        qA13RSV1BA->setMasterSource(dsRSV1B);
        AddTextFields(*qA13RSV1BA, {QStringLiteral("DT1_G"), QStringLiteral("DT2_G")}, 10);
        qA13RSV1BA->onCalcFields = [](DataSet &ds) {
            ds.setValue(QStringLiteral("DT1_G"), DateVarText(ds.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yy"), true));
            ds.setValue(QStringLiteral("DT2_G"), DateVarText(ds.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yy"), true));
        };
        RegisterReportDataSet(QStringLiteral("frxA13RSV1BA"), qA13RSV1BA);
    }

    qA13RSV1C = table(QStringLiteral("C"), sel, QStringLiteral("select * from %1_REF(:NMC)"));
    AddTextFields(*qA13RSV1C, {QStringLiteral("NAM_G")}, 280);
    AddTextFields(*qA13RSV1C, {QStringLiteral("DXD_G"), QStringLiteral("PRC_G")}, 18);
    qA13RSV1C->onCalcFields = ActivityTexts;
    RegisterReportDataSet(QStringLiteral("frx") + P + QStringLiteral("C"), qA13RSV1C);

    qA13RSV1D = table(QStringLiteral("D"), sel, QStringLiteral("select * from %1_REF(:NMD)"));
    // Copied so that the handler keeps its own list: the fields added and the amounts put into
    // text are then the same.
    const QStringList amounts4 = year.section4;
    rsv1::AddSection4Fields(*qA13RSV1D, amounts4);
    qA13RSV1D->onCalcFields = [amounts4](DataSet &ds) { Section4Texts(ds, amounts4); };
    RegisterReportDataSet(QStringLiteral("frx") + P + QStringLiteral("D"), qA13RSV1D);

    qA13RSV1E = table(QStringLiteral("E"), sel, QStringLiteral("select * from %1_REF(:NME)"));
    AddAmountFields(*qA13RSV1E, {QStringLiteral("SUMG")});
    AddTextFields(*qA13RSV1E, {QStringLiteral("FIOS_G")}, 30);
    AddTextFields(*qA13RSV1E, {QStringLiteral("FIO_G")}, 80);
    AddTextFields(*qA13RSV1E, Names({"DOK1_G", "DOK2_G", "DOK1_P", "DOK2_P"}), 26);
    AddTextFields(*qA13RSV1E, Names({"SUMG_G", "SUM1_G", "SUM2_G", "SUM3_G"}), 18);
    qA13RSV1E->onCalcFields = StudentTexts;
    RegisterReportDataSet(QStringLiteral("frx") + P + QStringLiteral("E"), qA13RSV1E);

    qA13RSV1F = table(QStringLiteral("F"), QStringLiteral("select * from %1_SEL(:NMR_, :REP_)"),
                      QStringLiteral("select * from %1_REF(:NMF)"));
    // The procedure takes two parameters, so REP_ is given a value here and the set can be opened
    // by setting NMR_ alone.
    qA13RSV1F->setParam(QStringLiteral("REP_"), QString());
    AddTextFields(*qA13RSV1F, {QStringLiteral("DOK_G")}, 26);
    qA13RSV1F->onCalcFields = EntryTexts;
    RegisterReportDataSet(QStringLiteral("frx") + P + QStringLiteral("F"), qA13RSV1F);

    // A posted or deleted row can change the tariff rows, the section 4 sums or a count, so what
    // was read is dropped for all reports, not just for the one touched. qA13RSV1BA is null
    // without certificates.
    for (DataSet *ds : {qA13RSV1A, qA13RSV1B, qA13RSV1BA, qA13RSV1C, qA13RSV1D, qA13RSV1E, qA13RSV1F}) {
        if (!ds)
            continue;
        ds->afterPost = [this](DataSet &) { ForgetReportRows(); };
        ds->afterDelete = [this](DataSet &) { ForgetReportRows(); };
    }

    // The section list: deleting a 2.1 line deletes that tariff row.
    qA13RSV1_DOC = NewDataSet(this, QByteArray("q" + P.toLatin1() + "_DOC").constData(),
                              QStringLiteral("select * from %1_DOC(:NMR_)").arg(P));
    AddTextFields(*qA13RSV1_DOC, {QStringLiteral("RAZ_G")}, 150);
    AddTextFields(*qA13RSV1_DOC, {QStringLiteral("TAR_G")}, 2);
    qA13RSV1_DOC->onCalcFields = [this](DataSet &ds) { qA13RSV1_DOCCalcFields(ds); };
    // Borrowed from the tariff dataset, so this has to stay after qA13RSV1A is built.
    qA13RSV1_DOC->setDeleteSql(qA13RSV1A->deleteSql());
    qA13RSV1_DOC->afterDelete = [this](DataSet &) { ForgetReportRows(); };
}

TA13RSV1_dm::~TA13RSV1_dm()
{
    // The global may point to another module, for instance when one of another form is destroyed,
    // and is then left alone.
    if (A13RSV1_dm == this)
        A13RSV1_dm = nullptr;
}

// Only the child sets that exist: the report row and the section list are opened and closed by the
// window itself. The certificates stand before the persons they depend on.
QList<DataSet *> TA13RSV1_dm::ChildDataSets() const
{
    QList<DataSet *> out;
    for (DataSet *ds : {qA13RSV1F, qA13RSV1E, qA13RSV1D, qA13RSV1C, qA13RSV1BA_P, qA13RSV1BA, qA13RSV1B, qA13RSV1A})
        if (ds)
            out << ds;
    return out;
}

void TA13RSV1_dm::ForgetReportRows()
{
    // Both go together: m_values is calculated from m_rows, so clearing one alone would leave old
    // marks beside new rows. References returned by Rows end here.
    m_rows.clear();
    m_values.clear();
}

// Returns a reference into the hash, good only until the next insertion or ForgetReportRows. Use
// it at once, as Evaluate does, and do not keep it.
const TA13RSV1_dm::ReportRows &TA13RSV1_dm::Rows(qint64 nmr)
{
    auto it = m_rows.find(nmr);
    if (it != m_rows.end())
        return *it;
    ReportRows r;
    const QString P = Year.prefix;
    r.rows21 = ReadReportRows(QStringLiteral("select * from %1A_SEL(:NMR_)").arg(P), nmr);
    // Section 4 adds only its sums to section 1 and its count to the marks: summed
    // by the database (exact, as the columns are), with the counts of the other
    // lists, in one statement; a report of thousands of rows is not fetched row by row.
    // The amounts summed are the form's own columns (its table), never user input.
    QStringList sums;
    // Without coalesce a report with no section 4 rows would give a null sum, and a sum with a
    // null is null, which would blank the section 1 totals. The alias keeps the column's name, so
    // CalcHeader reads the result like a stored row.
    for (const QString &a : Year.section4)
        sums << QStringLiteral("coalesce(sum(%1), 0) as %1").arg(a);
    // There is no grouping, so one row comes back even when section 4 is empty, and the counts of
    // the other lists still arrive. Both texts are put in by a single arg call, which fills %1
    // wherever it occurs.
    const QList<QVariantMap> agg = ReadReportRows(
        QStringLiteral("select count(*) as N4, %2, "
                       "(select count(*) from %1B where NMR = :NMR_) as N31, "
                       "(select count(*) from %1C where NMR = :NMR_) as N35, "
                       "(select count(*) from %1E where NMR = :NMR_) as N5E, "
                       "(select count(*) from %1F where NMR = :NMR_) as N5F "
                       "from %1D where NMR = :NMR_")
            .arg(P, sums.join(QStringLiteral(", "))),
        nmr);
    if (!agg.isEmpty()) {
        const QVariantMap &a = agg.first();
        // One row of sums stands for the whole section, so the size of this list is not the number
        // of rows; that is kept in section4.
        r.sums4 = {a};
        r.section4 = a.value(QStringLiteral("N4")).toInt();
        r.persons31 = a.value(QStringLiteral("N31")).toInt();
        r.activities35 = a.value(QStringLiteral("N35")).toInt();
        r.students = a.value(QStringLiteral("N5E")).toInt();
        r.entries = a.value(QStringLiteral("N5F")).toInt();
    }
    return *m_rows.insert(nmr, r);
}

void TA13RSV1_dm::Evaluate(const QVariantMap &row, QVariantMap &out)
{
    // The row must carry its NMR. While the report row is being edited its own values come from
    // the dataset, but the child rows are the saved ones from the database.
    const ReportRows &r = Rows(row.value(QStringLiteral("NMR")).toLongLong());
    rsv1::a13::CalcHeader(Year, row, r.rows21, r.sums4, out);
    rsv1::a13::Counts c;
    c.persons31 = r.persons31;
    c.activities35 = r.activities35;
    c.section4 = r.section4;
    c.students = r.students;
    c.entries = r.entries;
    rsv1::a13::HeaderTexts(Year, row, c, out);
}

QVariantMap TA13RSV1_dm::ReportValues(qint64 nmr)
{
    // An empty result is a valid entry too: a report that is not found is looked up once and then
    // gives blank marks.
    if (auto it = m_values.constFind(nmr); it != m_values.constEnd())
        return *it;
    const QList<QVariantMap> h = ReadReportRows(QStringLiteral("select * from %1_REF(:NMR_)").arg(Year.prefix), nmr);
    QVariantMap out;
    if (!h.isEmpty())
        Evaluate(h.first(), out);
    m_values.insert(nmr, out);
    return out;
}

void TA13RSV1_dm::qA13RSV1CalcFields(DataSet &ds)
{
    // A row being inserted may have no NMR yet. A null would be read as 0, and an empty report
    // would be cached under that number.
    if (ds.state() == DataSet::Insert)
        return;
    QVariantMap out;
    Evaluate(TA14RSV1_dm::RowValues(ds), out);
    StoreCalculated(ds, out);
}

void TA13RSV1_dm::qA13RSV1ACalcFields(DataSet &ds)
{
    if (ds.state() == DataSet::Insert)
        return;
    const QVariantMap row = TA14RSV1_dm::RowValues(ds);
    QVariantMap out;
    rsv1::a13::Calc21(row, out);
    // Only a TAR that is empty but not null blanks the rates text; a null TAR still shows the
    // rates of the row.
    out.insert(QStringLiteral("KAT_G"), ds.fieldByName(QStringLiteral("TAR"))->asString().isEmpty() &&
                                                !ds.value(QStringLiteral("TAR")).isNull()
                                            ? QString()
                                            : rsv1::a13::TariffRatesText(row));
    StoreCalculated(ds, out);
}

void TA13RSV1_dm::qA13RSV1_DOCCalcFields(DataSet &ds)
{
    const QString raz = ds.fieldByName(QStringLiteral("RAZ"))->asString();
    QString razG, tarG;
    // The first section with this RAZ decides both texts. A RAZ the form does not list leaves them
    // blank.
    for (const rsv1::a13::Section &s : Year.sections) {
        if (raz != QLatin1String(s.raz))
            continue;
        razG = QString::fromUtf8(s.caption);
        if (!s.mark)
            tarG = ds.fieldByName(QStringLiteral("TAR"))->asString();
        else if (QLatin1String(s.mark) == QLatin1String("*"))
            tarG = QStringLiteral("*");
        else
            tarG = ReportValues(ds.value(QStringLiteral("NMR")).toLongLong()).value(QLatin1String(s.mark)).toString();
        break;
    }
    ds.setValue(QStringLiteral("RAZ_G"), razG);
    ds.setValue(QStringLiteral("TAR_G"), tarG);
}

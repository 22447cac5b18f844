/*
 * Holds the datasets of the RSV-1 report and fills their calculated fields. Each dataset hands its
 * row as a map to the calculation functions, and store() copies the results into the fields of the
 * same name. The header also needs its report's detail rows, which are read straight from the
 * database and cached per report; posting the header or a detail row, deleting a detail row or
 * opening the header empties that cache. The section lists get their marks from the same
 * evaluation through a second cache, so both have to be emptied together. The functions at the end
 * take a dataset as a parameter and touch no module state.
 */
#include "rsv1/a14/a14rsv1_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/rsv1_dataset.h"
#include "rsv1/a14/a14rsv1_year.h"

#include <stdexcept>

// The constructor doesn't set this pointer; the destructor clears it.
TA14RSV1_dm *A14RSV1_dm = nullptr;

using rsv1::ActivityTexts;
using rsv1::AddAmountFields;
using rsv1::AddTextFields;
using rsv1::Basis24Text;
using rsv1::Calc21;
using rsv1::Calc24;
using rsv1::CalcHeader;
using rsv1::Class24;
using rsv1::Classes24;
using rsv1::Columns21;
using rsv1::Columns24;
using rsv1::Columns34;
using rsv1::Columns4;
using rsv1::Columns5;
using rsv1::Columns5Register;
using rsv1::CountReportRows;
using rsv1::EntryTexts;
using rsv1::Expand;
using rsv1::HeaderColumns;
using rsv1::NewDataSet;
using rsv1::ReadReportRows;
using rsv1::Section1Columns;
using rsv1::AddSection4Fields;
using rsv1::Section4Texts;
using rsv1::SectionCaption;
using rsv1::StudentTexts;
using rsv1::TariffRatesText;
using rsv1::Texts24;
using rsv1::YearOfForm;

namespace {

// Suffixes for Expand, which joins them with line names into field names. A line whose months are
// stored gets only "G" as a calculated field; a computed line gets all four.
const QStringList YearAndMonths = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList YearOnly = {QStringLiteral("G")};

// The amounts of a section 4 line.
QStringList Section4Amounts()
{
    // The same list creates the "_G" text fields and fills them, so an amount added here gets
    // both.
    return {QStringLiteral("OPS"), QStringLiteral("PMX"), QStringLiteral("STR"), QStringLiteral("SMX"), QStringLiteral("NAK"),
            QStringLiteral("D10"), QStringLiteral("D20"), QStringLiteral("D21"), QStringLiteral("OMS")};
}
const QStringList C4 = {QStringLiteral("PS"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("MS")};

// Writes the values of `out` into the calculated fields of the same name.
void store(DataSet &ds, const QVariantMap &out)
{
    // Names in `out` without a field in this dataset are passed over silently, so a new result
    // shows up only after its field is added in the constructor. The isCalculated test keeps a
    // result from overwriting a stored column of the same name.
    for (auto it = out.constBegin(); it != out.constEnd(); ++it)
        if (Field *f = ds.findField(it.key()); f && f->isCalculated())
            f->setValue(it.value());
}

// Index 0 is January, so Section4Texts subtracts 1 from the month number.
const char *const MonthNames[] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль",
                                  "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

} // namespace

// Every dataset is built the same way: select and refresh statements, table and columns, then
// calculated fields, then the handler that fills them, then its name for the print forms. The
// section lists come at the end, and the two named pointers to them can be set only after that.
TA14RSV1_dm::TA14RSV1_dm(QObject *owner) : TBase_dm(owner)
{
    // The header.
    qA14RSV1 = NewDataSet(this, "qA14RSV1", QStringLiteral("select * from A14RSV1_REF(:NMR_)"),
                           QStringLiteral("select * from A14RSV1_REF(:NMR)"), QStringLiteral("A14RSV1"), HeaderColumns());
    AddAmountFields(*qA14RSV1, Expand({"P110", "P111", "P112", "P113", "P114"}, C4));
    AddAmountFields(*qA14RSV1, {QStringLiteral("P120PS"), QStringLiteral("P120ST"), QStringLiteral("P120NK"),
                           QStringLiteral("P120D1"), QStringLiteral("P120D2"), QStringLiteral("P120MS"),
                           QStringLiteral("P121PS"), QStringLiteral("P121ST")});
    // These four lines exist in all six section 1 columns, while the accrual lines above have only
    // the four of C4.
    AddAmountFields(*qA14RSV1, Expand({"P130", "P140", "P144", "P150"}, Section1Columns()));
    AddAmountFields(*qA14RSV1, Expand({"P220", "P221", "P230", "P231"}, YearOnly) + Expand({"P223", "P224", "P233", "P234"}, YearAndMonths));
    // Five decimals here, as Share rounds to five; fewer would cut the percentages.
    AddAmountFields(*qA14RSV1, Expand({"P323", "P333", "P336"}, YearAndMonths) +
                              QStringList{QStringLiteral("P343A"), QStringLiteral("P343B"), QStringLiteral("P363"),
                                          QStringLiteral("P375A"), QStringLiteral("P375B")}, 5);
    AddTextFields(*qA14RSV1, {QStringLiteral("LIKV_P")}, 1);
    AddTextFields(*qA14RSV1, {QStringLiteral("ORG_P"), QStringLiteral("ORGO_P")}, 120);
    AddTextFields(*qA14RSV1, {QStringLiteral("TLF_P")}, 15);
    // Six characters here and three for ST2_P match the widths HeaderTexts passes to
    // BoxNumberText, so the two have to change together.
    AddTextFields(*qA14RSV1, {QStringLiteral("KL1_P"), QStringLiteral("KL2_P"), QStringLiteral("ST1_P")}, 6);
    AddTextFields(*qA14RSV1, {QStringLiteral("ST2_P")}, 3);
    AddTextFields(*qA14RSV1, {QStringLiteral("OTV_P")}, 240);
    AddTextFields(*qA14RSV1, {QStringLiteral("DAT_P_D1"), QStringLiteral("DAT_P_D2"), QStringLiteral("DAT_P_M1"),
                         QStringLiteral("DAT_P_M2"), QStringLiteral("DAT_P_Y1"), QStringLiteral("DAT_P_Y2"),
                         QStringLiteral("DAT_P_Y3"), QStringLiteral("DAT_P_Y4")}, 1);
    AddTextFields(*qA14RSV1, {QStringLiteral("DAT_P_G")}, 10);
    AddTextFields(*qA14RSV1, {QStringLiteral("PP1_G"), QStringLiteral("PP2_G")}, 18);
    // HeaderTexts writes no R10_P, so section 1 is added alone and the other sections as _S and _P
    // pairs.
    QStringList flags{QStringLiteral("R10_S")};
    for (const char *s : {"22", "23", "25", "31", "32", "33", "34", "35", "36", "40", "50", "60"})
        flags << QStringLiteral("R%1_S").arg(QLatin1String(s)) << QStringLiteral("R%1_P").arg(QLatin1String(s));
    AddTextFields(*qA14RSV1, flags, 1);
    qA14RSV1->onCalcFields = [this](DataSet &ds) { qA14RSV1CalcFields(ds); };
    // What the header computes from its report's rows is read again once it is
    // opened or refreshed.
    qA14RSV1->beforeOpen = [this](DataSet &) { ForgetReportRows(); };
    // The marks and totals of this report are also kept for the section lists, so a saved header
    // has to drop them as well.
    qA14RSV1->afterPost = [this](DataSet &) { ForgetReportRows(); };
    RegisterReportDataSet(QStringLiteral("frxA14RSV1"), qA14RSV1);

    // 2.1.
    qA14RSV1A = NewDataSet(this, "qA14RSV1A", QStringLiteral("select * from A14RSV1A_SEL(:NMR_)"),
                            QStringLiteral("select * from A14RSV1A_REF(:NMA)"), QStringLiteral("A14RSV1A"), Columns21());
    AddAmountFields(*qA14RSV1A, Expand({"P200", "P201", "P202", "P203", "P210", "P211", "P212", "P213"}, YearOnly) +
                               Expand({"P204", "P205", "P206", "P214", "P215"}, YearAndMonths));
    AddTextFields(*qA14RSV1A, {QStringLiteral("KAT_G")}, 100);
    qA14RSV1A->onCalcFields = [this](DataSet &ds) { qA14RSV1ACalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA14RSV1A"), qA14RSV1A);

    // 2.4 and its print dataset.
    qA14RSV1B = NewDataSet(this, "qA14RSV1B", QStringLiteral("select * from A14RSV1B_SEL(:NMR_)"),
                            QStringLiteral("select * from A14RSV1B_REF(:NMB)"), QStringLiteral("A14RSV1B"), Columns24());
    // Has no refresh statement, table or columns: it is only read, for printing.
    qP_A14RSV1B = NewDataSet(this, "qP_A14RSV1B", QStringLiteral("select * from P_A14RSV1B(:NMR_)"), QString(),
                              QString(), {});
    // Both datasets get identical calculated fields, so one handler, qA14RSV1BCalcFields, can
    // serve them.
    for (DataSet *ds : {qA14RSV1B, qP_A14RSV1B}) {
        QStringList amounts;
        for (const Class24 &c : Classes24()) {
            amounts << QLatin1String(c.pay) + QLatin1Char('G') << QLatin1String(c.free) + QLatin1Char('G');
            for (const QString &s : YearAndMonths)
                amounts << QLatin1String(c.base) + s << QLatin1String(c.contrib) + s;
        }
        AddAmountFields(*ds, amounts);
        AddTextFields(*ds, {QStringLiteral("O40_G"), QStringLiteral("V34_G"), QStringLiteral("V33_G"),
                       QStringLiteral("V32_G"), QStringLiteral("V31_G")}, 18);
        AddTextFields(*ds, {QStringLiteral("OSN_P"), QStringLiteral("S_P"), QStringLiteral("A_P"), QStringLiteral("SA_P")}, 1);
        AddTextFields(*ds, {QStringLiteral("SAT_G")}, 100);
        ds->onCalcFields = [this](DataSet &d) { qA14RSV1BCalcFields(d); };
    }
    // The print name goes to qP_A14RSV1B and not to qA14RSV1B, so the two can be opened and
    // positioned independently.
    RegisterReportDataSet(QStringLiteral("frxA14RSV1B"), qP_A14RSV1B);

    qA14RSV1C = NewDataSet(this, "qA14RSV1C", QStringLiteral("select * from A14RSV1C_SEL(:NMR_)"),
                            QStringLiteral("select * from A14RSV1C_REF(:NMC)"), QStringLiteral("A14RSV1C"), Columns34());
    AddTextFields(*qA14RSV1C, {QStringLiteral("NAM_G")}, 280);
    AddTextFields(*qA14RSV1C, {QStringLiteral("DXD_G"), QStringLiteral("PRC_G")}, 18);
    qA14RSV1C->onCalcFields = [this](DataSet &ds) { qA14RSV1CCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA14RSV1C"), qA14RSV1C);

    qA14RSV1D = NewDataSet(this, "qA14RSV1D", QStringLiteral("select * from A14RSV1D_SEL(:NMR_)"),
                            QStringLiteral("select * from A14RSV1D_REF(:NMD)"), QStringLiteral("A14RSV1D"), Columns4());
    AddSection4Fields(*qA14RSV1D, Section4Amounts());
    qA14RSV1D->onCalcFields = [this](DataSet &ds) { qA14RSV1DCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA14RSV1D"), qA14RSV1D);

    qA14RSV1E = NewDataSet(this, "qA14RSV1E", QStringLiteral("select * from A14RSV1E_SEL(:NMR_)"),
                            QStringLiteral("select * from A14RSV1E_REF(:NME)"), QStringLiteral("A14RSV1E"), Columns5());
    AddAmountFields(*qA14RSV1E, {QStringLiteral("SUMG")});
    AddTextFields(*qA14RSV1E, {QStringLiteral("FIOS_G")}, 30);
    AddTextFields(*qA14RSV1E, {QStringLiteral("FIO_G")}, 80);
    AddTextFields(*qA14RSV1E, {QStringLiteral("DOK1_G"), QStringLiteral("DOK2_G"), QStringLiteral("DOK1_P"), QStringLiteral("DOK2_P")}, 26);
    AddTextFields(*qA14RSV1E, {QStringLiteral("SUMG_G"), QStringLiteral("SUM1_G"), QStringLiteral("SUM2_G"), QStringLiteral("SUM3_G")}, 18);
    qA14RSV1E->onCalcFields = [this](DataSet &ds) { qA14RSV1ECalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA14RSV1E"), qA14RSV1E);

    qA14RSV1F = NewDataSet(this, "qA14RSV1F", QStringLiteral("select * from A14RSV1F_SEL(:NMR_, :REP_)"),
                            QStringLiteral("select * from A14RSV1F_REF(:NMF)"), QStringLiteral("A14RSV1F"),
                            Columns5Register());
    // This select is the only one here with a second parameter, so REP_ gets a value at once and
    // the dataset can be opened with just NMR_ set.
    qA14RSV1F->setParam(QStringLiteral("REP_"), QString());
    AddTextFields(*qA14RSV1F, {QStringLiteral("DOK_G")}, 26);
    qA14RSV1F->onCalcFields = [this](DataSet &ds) { qA14RSV1FCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA14RSV1F"), qA14RSV1F);

    // A child row written here changes what its report's header computes.
    for (DataSet *ds : {qA14RSV1A, qA14RSV1B, qA14RSV1C, qA14RSV1D, qA14RSV1E, qA14RSV1F}) {
        // Deleting counts as much as posting: section 4 sums, contributions and the presence marks
        // all depend on which rows exist. The print dataset and the section lists are left out
        // because they have no table to write to.
        ds->afterPost = [this](DataSet &) { ForgetReportRows(); };
        ds->afterDelete = [this](DataSet &) { ForgetReportRows(); };
    }

    // One section list per form, read through the form's own procedure (a name of
    // the program's, not an input).
    for (const rsv1::Rsv1Year *year : rsv1::Rsv1Years()) {
        const QByteArray name = QByteArray("q") + year->listProcedure;
        DataSet *ds = NewDataSet(this, name.constData(),
                                 QStringLiteral("select * from %1(:NMR_)").arg(QLatin1String(year->listProcedure)),
                                 QString(), QString(), {});
        AddTextFields(*ds, {QStringLiteral("RAZ_G")}, 150);
        AddTextFields(*ds, {QStringLiteral("TAR_G")}, 4);
        AddTextFields(*ds, {QStringLiteral("TAR_S")}, 1);
        // A copy of the form number goes into the handler, so each list keeps its own form after
        // the loop has moved on.
        const int form = year->form;
        ds->onCalcFields = [this, form](DataSet &d) { SectionListCalcFields(d, form); };
        m_lists.insert(form, ds);
    }
    // These fail with an exception if the year table has no 2014 or 2015 form, so the module can't
    // be created with a null list.
    qA14RSV1_DOC = SectionList(2014);
    qA15RSV1_DOC = SectionList(2015);
}

// Throws for an unknown form instead of returning null, so callers can use the result without a
// check.
DataSet *TA14RSV1_dm::SectionList(int form) const
{
    if (DataSet *ds = m_lists.value(form))
        return ds;
    throw std::logic_error("RSV-1 form " + std::to_string(form) + " has no section list");
}

TA14RSV1_dm::~TA14RSV1_dm()
{
    // Destroying another instance must not clear a pointer that refers to this one's living
    // sibling, so it is reset only if it points here.
    if (A14RSV1_dm == this)
        A14RSV1_dm = nullptr;
}

// Takes every field, calculated ones included, so the map may carry results of an earlier
// calculation. Evaluate lays the new results over them before it makes the texts.
QVariantMap TA14RSV1_dm::RowValues(const DataSet &ds)
{
    QVariantMap m;
    for (int i = 0; i < ds.fieldCount(); ++i)
        m.insert(ds.field(i)->name(), ds.field(i)->value());
    return m;
}

// Drops the rows and values of all reports, not just the current one. m_values is derived from
// m_rows, so clearing only one of them would leave old marks beside new rows.
void TA14RSV1_dm::ForgetReportRows()
{
    m_rows.clear();
    m_values.clear();
}

// Reads a report's rows once and keeps them, so recalculating the header field by field doesn't
// query the database each time. The rows come from the database and not from the open datasets, so
// edits not yet posted don't count. The returned reference points into the cache and must not be
// kept past a call that clears or extends it.
const TA14RSV1_dm::ReportRows &TA14RSV1_dm::Rows(qint64 nmr)
{
    auto it = m_rows.find(nmr);
    if (it != m_rows.end())
        return *it;
    ReportRows r;
    // The _SEL procedures are used instead of the bare tables because the calculation needs the
    // rates they return with the rows.
    r.rows21 = ReadReportRows(QStringLiteral("select * from A14RSV1A_SEL(:NMR_)"), nmr);
    r.rows24 = ReadReportRows(QStringLiteral("select * from A14RSV1B_SEL(:NMR_)"), nmr);
    r.rows4 = ReadReportRows(QStringLiteral("select * from A14RSV1D_SEL(:NMR_)"), nmr);
    r.counts.periods6 = CountReportRows(QStringLiteral("select count(*) from A10ADV62A where NMR = :NMR_"), nmr);
    r.counts.packs = CountReportRows(QStringLiteral("select count(*) from A10ADV62D where NMR = :NMR_"), nmr);
    r.counts.students = CountReportRows(QStringLiteral("select count(*) from A14RSV1E where NMR = :NMR_"), nmr);
    r.counts.entries = CountReportRows(QStringLiteral("select count(*) from A14RSV1F where NMR = :NMR_"), nmr);
    // Section 4 rows are already in memory for the sums, so their number needs no query of its
    // own.
    r.counts.section4 = r.rows4.size();
    r.counts.section34 = CountReportRows(QStringLiteral("select count(*) from A14RSV1C where NMR = :NMR_"), nmr);
    r.registerDate = zr_dm->db.selectValue(QStringLiteral("select DAT from ARSV1 where NMR = :NMR_"),
                                           {{QStringLiteral("NMR_"), nmr}});
    return *m_rows.insert(nmr, r);
}

// Does the work in two passes. CalcHeader fills `out` from the header and the cached rows; then
// the results are laid over the header's values, replacing old ones of the same name, and
// HeaderTexts works on the merged map. Running HeaderTexts on `header` alone would base the
// section 1 mark on missing or outdated amounts.
void TA14RSV1_dm::Evaluate(const QVariantMap &header, QVariantMap &out)
{
    const ReportRows &r = Rows(header.value(QStringLiteral("NMR")).toLongLong());
    CalcHeader(header, r.rows21, r.rows24, r.rows4, out);
    QVariantMap all = header;
    for (auto it = out.constBegin(); it != out.constEnd(); ++it)
        all.insert(it.key(), it.value());
    HeaderTexts(all, r.counts, r.registerDate, out);
}

// Gives the header's results for a report whose header dataset may not be open, reading the saved
// row. Each line of a section list asks for the same report, so the result is kept. A report
// without a header row gives an empty map, and that is kept too until ForgetReportRows.
QVariantMap TA14RSV1_dm::ReportValues(qint64 nmr)
{
    if (auto it = m_values.constFind(nmr); it != m_values.constEnd())
        return *it;
    const QList<QVariantMap> h = ReadReportRows(QStringLiteral("select * from A14RSV1_REF(:NMR_)"), nmr);
    QVariantMap out;
    if (!h.isEmpty())
        Evaluate(h.first(), out);
    m_values.insert(nmr, out);
    return out;
}

void TA14RSV1_dm::qA14RSV1CalcFields(DataSet &ds)
{
    // While a row is being inserted nothing is evaluated and no detail rows are read; the fields
    // are filled on a later calculation, in another state.
    if (ds.state() == DataSet::Insert)
        return;
    QVariantMap out;
    Evaluate(RowValues(ds), out);
    store(ds, out);
}

// Calculated fields of a 2.1 row depend on that row alone, so the cache is not involved. Like the
// header, it does nothing during an insert.
void TA14RSV1_dm::qA14RSV1ACalcFields(DataSet &ds)
{
    if (ds.state() == DataSet::Insert)
        return;
    const QVariantMap row = RowValues(ds);
    QVariantMap out;
    Calc21(row, out);
    // Without a tariff code the rates text stays blank, even though the contributions are still
    // calculated.
    out.insert(QStringLiteral("KAT_G"),
               ds.fieldByName(QStringLiteral("TAR"))->asString().isEmpty()
                   ? QString()
                   : TariffRatesText(row.value(QStringLiteral("OPS")), row.value(QStringLiteral("PMX")),
                                     row.value(QStringLiteral("OMS"))));
    store(ds, out);
}

// Serves the edit and the print dataset alike, which is why it works on `ds` and not on a member.
// The two calls write different names and neither reads the other's results. Unlike 2.1, it also
// runs during an insert.
void TA14RSV1_dm::qA14RSV1BCalcFields(DataSet &ds)
{
    const QVariantMap row = RowValues(ds);
    QVariantMap out;
    Texts24(row, out);
    Calc24(row, out);
    store(ds, out);
}

void TA14RSV1_dm::qA14RSV1CCalcFields(DataSet &ds)
{
    ActivityTexts(ds);
}

void TA14RSV1_dm::qA14RSV1DCalcFields(DataSet &ds)
{
    Section4Texts(ds, Section4Amounts());
}

void TA14RSV1_dm::qA14RSV1ECalcFields(DataSet &ds)
{
    StudentTexts(ds);
}

void TA14RSV1_dm::qA14RSV1FCalcFields(DataSet &ds)
{
    EntryTexts(ds);
}

// Finds the line's section in the captions of its form and fills the caption, the mark and the
// tariff column. 2.1 and 2.4 have a line per row and take both from the line itself; the other
// sections take theirs from the report's evaluated header. A RAZ the form doesn't know leaves all
// three texts empty.
void TA14RSV1_dm::SectionListCalcFields(DataSet &ds, int form)
{
    const QString raz = ds.fieldByName(QStringLiteral("RAZ"))->asString();
    const QString tar = ds.fieldByName(QStringLiteral("TAR"))->asString();
    const QString ras = ds.fieldByName(QStringLiteral("RAS"))->asString();
    QString razG, tarG, tarS;
    for (const SectionCaption &c : YearOfForm(form).sections) {
        if (raz != QLatin1String(c.raz))
            continue;
        razG = QString::fromUtf8(c.caption);
        // For 2.1 TAR is shown as it is; for 2.4 it is a code that Basis24Text turns into text, so
        // "1s" is shown as "1,с" when RAS is "*".
        if (raz == QLatin1String("21")) {
            tarS = ras;
            tarG = tar;
        } else if (raz == QLatin1String("24")) {
            tarS = ras;
            tarG = Basis24Text(tar, ras);
        } else {
            const QVariantMap h = ReportValues(ds.value(QStringLiteral("NMR")).toLongLong());
            tarS = h.value(QLatin1String(c.flag)).toString();
            // A mark of "*" is shown literally; otherwise it is the name of a header field whose
            // value is shown. A name missing from the evaluated values gives an empty text.
            tarG = QLatin1String(c.mark) == QLatin1String("*") ? QStringLiteral("*") : h.value(QLatin1String(c.mark)).toString();
        }
        break;
    }
    ds.setValue(QStringLiteral("RAZ_G"), razG);
    ds.setValue(QStringLiteral("TAR_G"), tarG);
    ds.setValue(QStringLiteral("TAR_S"), tarS);
}

// Gives code outside this file the same rule as store(): only calculated fields are written.
void rsv1::StoreCalculated(DataSet &ds, const QVariantMap &out)
{
    store(ds, out);
}

void rsv1::ActivityTexts(DataSet &ds)
{
    QString code = ds.fieldByName(QStringLiteral("OKVED"))->asString().trimmed();
    // Removes a single trailing dot, so "52.11." prints as "52.11" inside the brackets.
    if (code.endsWith(QLatin1Char('.')))
        code.chop(1);
    ds.setValue(QStringLiteral("NAM_G"), ds.fieldByName(QStringLiteral("NAM"))->asString() +
                                             QStringLiteral(" (код ОКВЭД ") + code + QLatin1Char(')'));
    ds.setValue(QStringLiteral("DXD_G"), FormatNumberDash(ds.value(QStringLiteral("DXD")), 0, QStringLiteral(" ")));
    ds.setValue(QStringLiteral("PRC_G"), FormatNumberDot(ds.value(QStringLiteral("PRC")), 5, QLatin1Char(' ')));
}

// GOD 2013 with MES "03" gives PER_G "2013-03" and MES_G "Март". `amounts` must be the list given
// to AddSection4Fields, as each name needs its "_G" field.
void rsv1::Section4Texts(DataSet &ds, const QStringList &amounts)
{
    const QString mes = ds.fieldByName(QStringLiteral("MES"))->asString();
    ds.setValue(QStringLiteral("PER_G"), ds.fieldByName(QStringLiteral("GOD"))->asString() + QLatin1Char('-') + mes);
    bool ok = false;
    const int m = mes.toInt(&ok);
    // The range test guards the array index. MES must also have two characters, so "3" or "13"
    // leaves the month's name blank while PER_G is still built.
    ds.setValue(QStringLiteral("MES_G"), ok && mes.size() == 2 && m >= 1 && m <= 12
                                             ? QString::fromUtf8(MonthNames[m - 1]) : QString());
    for (const QString &f : amounts)
        ds.setValue(f + QStringLiteral("_G"), FormatNumberDash(ds.value(f), 2, QStringLiteral(" ")));
}

// Fills the texts first and the sums last. Besides the fields of the student it needs SUMG
// calculated before it can be formatted.
void rsv1::StudentTexts(DataSet &ds)
{
    auto s = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    ds.setValue(QStringLiteral("FIOS_G"), s("FM").trimmed() + QLatin1Char(' ') + s("IM").left(1) + QLatin1Char('.') +
                                              s("OT").left(1) + QLatin1Char('.'));
    ds.setValue(QStringLiteral("FIO_G"), s("FM").trimmed() + QLatin1Char(' ') + s("IM").trimmed() + QLatin1Char(' ') +
                                             s("OT").trimmed());
    for (const char *n : {"1", "2"}) {
        // The same pair is written in two orders: DOK1_G passes the date before the number and
        // DOK1_P the number before the date.
        const QVariant dat = ds.value(QStringLiteral("DAT") + QLatin1String(n));
        const QVariant dok = ds.value(QStringLiteral("DOK") + QLatin1String(n));
        ds.setValue(QStringLiteral("DOK%1_G").arg(QLatin1String(n)), DateNumberText(dat, dok, 8, QStringLiteral("dd.mm.yy")));
        ds.setValue(QStringLiteral("DOK%1_P").arg(QLatin1String(n)), NumberDateText(dok, dat, 8, QStringLiteral("dd.mm.yy")));
    }
    // store() has to run before the loop below, which reads SUMG back from the dataset to make
    // SUMG_G.
    QVariantMap out;
    Calc5(TA14RSV1_dm::RowValues(ds), out);
    store(ds, out);
    for (const char *f : {"SUMG", "SUM1", "SUM2", "SUM3"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"),
                    FormatNumberDash(ds.value(QLatin1String(f)), 2, QStringLiteral(" ")));
}

void rsv1::EntryTexts(DataSet &ds)
{
    ds.setValue(QStringLiteral("DOK_G"),
                DateNumberText(ds.value(QStringLiteral("DAT")), ds.value(QStringLiteral("DOK")), 8, QStringLiteral("dd.mm.yy")));
}

// The names must match the keys that the calculation functions write, because store() pairs them
// by name only.
void rsv1::AddAmountFields(DataSet &ds, const QStringList &names, int decimals)
{
    for (const QString &n : names)
        TBase_dm::AddCalcField(ds, n, TBase_dm::ftBCD, decimals);
}

void rsv1::AddTextFields(DataSet &ds, const QStringList &names, int size)
{
    for (const QString &n : names)
        TBase_dm::AddCalcField(ds, n, TBase_dm::ftString, size);
}

// Adds the period texts and a formatted "_G" text for each amount, and tells each of these fields
// the widest text it may have to show.
void rsv1::AddSection4Fields(DataSet &ds, const QStringList &amounts)
{
    AddTextFields(ds, {QStringLiteral("PER_G"), QStringLiteral("MES_G")}, 10);
    // Three places go to the point and kopecks and the rest are nines: a length of 10 would give
    // 9999999.99. Formatting it the way Section4Texts does counts the separators in too, so the
    // two calls have to keep the same arguments.
    const std::optional<Decimal> largest =
        Decimal::parse(QString(Section4AmountLength - 3, QLatin1Char('9')) + QStringLiteral(".99"));
    const QString widest = FormatNumberDash(QVariant::fromValue(*largest), 2, QStringLiteral(" "));
    for (const QString &a : amounts) {
        AddTextFields(ds, {a + QStringLiteral("_G")}, 18);
        ds.findField(a + QStringLiteral("_G"))->widestText = widest;
    }
}

// The statement must have a :NMR_ parameter. Each row becomes a map under the column names the
// query returns, the form the calculation functions expect. No rows gives an empty list, which
// CalcHeader treats as zero accruals and recalculations.
QList<QVariantMap> rsv1::ReadReportRows(const QString &sql, qint64 nmr)
{
    Query q(zr_dm->db, sql);
    q.setParam(QStringLiteral("NMR_"), nmr);
    q.open();
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.columnCount(); ++i)
            m.insert(q.columns()[size_t(i)].name, q.value(i));
        rows.append(m);
    }
    return rows;
}

// Expects a "select count(*)" with :NMR_, which returns one row even when nothing matches, so the
// result is then 0.
int rsv1::CountReportRows(const QString &sql, qint64 nmr)
{
    return zr_dm->db.selectValue(sql, {{QStringLiteral("NMR_"), nmr}}).toInt();
}

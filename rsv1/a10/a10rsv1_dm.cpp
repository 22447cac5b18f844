/*
 * Connects the 2010 report's tables to datasets and carries out the database work of creating,
 * copying, forming and unforming a report. The constructor sets up the datasets and their
 * handlers; when a row needs its calculated fields, a handler passes its values to the calculation
 * functions and stores the result back. Section 1 of the report row depends on tariff rows held in
 * other lists, so those are read by report number and cached. Posting or deleting a tariff row,
 * posting the report row or reopening it empties the cache. The free functions use the shared
 * database directly and do not touch that cache.
 */
#include "rsv1/a10/a10rsv1_dm.h"

#include "core/packnumbers.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/a10/a10rsv1_calc.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/rsv1_dataset.h"
#include "rsv1/rsv1_new.h"

#include <stdexcept>

// Null while no module exists; the destructor resets it, so code that can run after the module is
// gone has to test it.
TA10RSV1_dm *A10RSV1_dm = nullptr;

using rsv1::AddAmountFields;
using rsv1::AddTextFields;
using rsv1::NewDataSet;
using rsv1::ReadReportRows;
using rsv1::StoreCalculated;

namespace {

// Suffixes of a tariff line's stored columns; its year total is calculated and therefore uses GM.
const QStringList NM = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList GM = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};

QStringList a10Names(std::initializer_list<const char *> ls)
{
    QStringList out;
    for (const char *l : ls)
        out << QLatin1String(l);
    return out;
}

// The line varies slowest: P201 and P202 with N and M1 give P201N, P201M1, P202N, P202M1.
QStringList a10Expand(const QStringList &lines, const QStringList &suffixes)
{
    QStringList out;
    for (const QString &l : lines)
        for (const QString &s : suffixes)
            out << l + s;
    return out;
}

// Only stored columns belong here, since these lists go to NewDataSet with the table name and to
// the row copying. Calculated fields such as P110ST or P201G are added to the datasets in the
// constructor instead. A new stored column has to be entered here to take part in either.
QHash<QString, QStringList> a10BuildColumns()
{
    QHash<QString, QStringList> t;
    t.insert(QStringLiteral("A10RSV1"),
             a10Names({"NMR", "TAR", "KL1", "KL2", "ST1", "ST2", "LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN",
                       "KPP", "RPFR", "RFMS", "OKATO", "OKVED", "OKPO", "OKOPF", "OKFS", "ADR", "TLF", "OTV", "FMO",
                       "IMO", "OTO", "UNAM", "URIM", "URUS", "UDOK", "UDAT", "UKEM"}) +
                 a10Expand(a10Names({"P100", "P120", "P14N", "P141", "P142", "P143"}), rsv1::a10::Funds()) +
                 a10Expand(a10Names({"P421", "P422", "P424", "P425", "P427", "P428"}), GM) +
                 a10Names({"P430", "P431", "P433", "P43D", "P43N", "P435", "P436", "P510ST", "P510NK", "P520ST",
                           "P520NK"}));
    t.insert(QStringLiteral("A10RSV1A"), a10Names({"NMA", "NMR", "RAZ", "TAR"}) + a10Expand(rsv1::a10::TariffLines(), NM));
    t.insert(QStringLiteral("A10RSV1B"),
             a10Names({"NMB", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DAT2", "SUMN", "SUM1", "SUM2", "SUM3"}));
    return t;
}

// Dereferences zr_dm without a test, so the shared module must exist before any function here
// runs.
Database &a10Db()
{
    return zr_dm->db;
}

} // namespace

const QStringList &rsv1::a10::Columns(const QString &table)
{
    // Built on first use and unchanged afterwards, so the returned references stay valid. An
    // unknown table name yields the shared empty list.
    static const QHash<QString, QStringList> all = a10BuildColumns();
    static const QStringList none;
    auto it = all.constFind(table);
    return it == all.constEnd() ? none : *it;
}

void rsv1::a10::AddDefaultRows(qint64 nmr)
{
    // The section 3 rows start without a tariff, which leaves their rates text blank and their
    // lines grey in the report window. Each row takes its own key from NextId.
    for (const auto &[raz, tar] : {std::pair{"2", "01"}, std::pair{"31", ""}, std::pair{"32", ""}})
        a10Db().execute(QStringLiteral("insert into A10RSV1A (NMA, NMR, RAZ, TAR) values (:NMA, :NMR, :RAZ, :TAR)"),
                        {{QStringLiteral("NMA"), zr_dm->NextId()},
                         {QStringLiteral("NMR"), nmr},
                         {QStringLiteral("RAZ"), QLatin1String(raz)},
                         {QStringLiteral("TAR"), QLatin1String(tar)}});
}

void rsv1::a10::CopyReportRows(qint64 source, qint64 target)
{
    // Covers the child tables only; the report row itself is not copied here.
    for (const char *t : {"A10RSV1A", "A10RSV1B"})
        rsv1::CopyChildRows(QLatin1String(t), Columns(QLatin1String(t)), source, target);
}

void rsv1::a10::FormReport(qint64 nmr, int pch1, int pages)
{
    // Checked before the transaction opens, so a refusal has nothing to undo.
    if (pages <= 0)
        throw std::runtime_error("no pages");
    WriteScope scope(a10Db());
    QStringList tariffs;
    {
        // The inner block ends the query before the updates start. Every section 2 row adds an
        // entry, so two rows of one tariff count as several and the report gets "00".
        Query q(a10Db(), QStringLiteral("select TAR from A10RSV1A where NMR = :NMR and RAZ = '2' order by TAR, NMA"));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        while (q.next())
            tariffs << q.value(0).toString();
    }
    // The two counts go to different places: pages into ST1 of the report row, pch1 into PCH of
    // the register row.
    a10Db().execute(QStringLiteral("update A10RSV1 set TAR = :TAR, ST1 = :ST1 where NMR = :NMR"),
                    {{QStringLiteral("TAR"), ReportTariff(tariffs)},
                     {QStringLiteral("ST1"), pages},
                     {QStringLiteral("NMR"), nmr}});
    // The register row last: a report is marked formed only with its page count.
    a10Db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = :PCH where NMR = :NMR"),
                    {{QStringLiteral("PCH"), pch1}, {QStringLiteral("NMR"), nmr}});
    // The pack number is claimed before the commit, so it belongs to the same transaction as the
    // formed mark. An exception in any step leaves the function before commit is reached.
    packnumbers::Claim(a10Db(), nmr, QStringLiteral("Пачка №"));
    scope.commit();
}

void rsv1::a10::UnformReport(qint64 nmr)
{
    // Both updates share one transaction, so the report row cannot lose its tariff and pages while
    // the register still shows the report as formed.
    WriteScope scope(a10Db());
    a10Db().execute(QStringLiteral("update A10RSV1 set TAR = '00', ST1 = 0 where NMR = :NMR"),
                    {{QStringLiteral("NMR"), nmr}});
    a10Db().execute(QStringLiteral("update ARSV1 set STS = '' where NMR = :NMR"),
                    {{QStringLiteral("NMR"), nmr}});
    scope.commit();
}

TA10RSV1_dm::TA10RSV1_dm(QObject *owner) : TBase_dm(owner)
{
    using rsv1::a10::Columns;
    const QStringList &funds = rsv1::a10::Funds();

    // The first select is driven by the parameter NMR_, which the window sets; the second finds a
    // single row by its key.
    qA10RSV1 = NewDataSet(this, "qA10RSV1", QStringLiteral("select * from A10RSV1_REF(:NMR_)"),
                          QStringLiteral("select * from A10RSV1_REF(:NMR)"), QStringLiteral("A10RSV1"),
                          Columns(QStringLiteral("A10RSV1")));
    AddTextFields(*qA10RSV1, {QStringLiteral("ORG_P")}, 120);
    AddTextFields(*qA10RSV1, {QStringLiteral("OTV_P")}, 240);
    // None of these names appears in Columns(): they are filled by CalcHeader through
    // StoreCalculated. A result added there needs a field here as well.
    AddAmountFields(*qA10RSV1, a10Expand(a10Names({"P110", "P111", "P112", "P113", "P114", "P130", "P140", "P144",
                                                   "P150"}), funds) +
                                   a10Names({"P530ST", "P530NK"}), 0);
    AddAmountFields(*qA10RSV1, a10Expand(a10Names({"P423", "P426", "P429"}), GM) + a10Names({"P432", "P437"}), 5);
    qA10RSV1->onCalcFields = [this](DataSet &ds) { qA10RSV1CalcFields(ds); };
    // Reopening may show another report or rows changed elsewhere, so cached rows are dropped
    // before the report row is calculated.
    qA10RSV1->beforeOpen = [this](DataSet &) { ForgetReportRows(); };
    qA10RSV1->afterPost = [this](DataSet &) { ForgetReportRows(); };
    RegisterReportDataSet(QStringLiteral("frxARSV_11"), qA10RSV1);

    // One table, three lists: they share the write statements, so a row keeps the
    // group it was inserted with.
    auto tariffList = [this](const char *name, const char *raz, const char *print) {
        DataSet *ds = NewDataSet(this, name, QStringLiteral("select * from A10RSV1A_SEL(:NMR_, :RAZ_)"),
                                 QStringLiteral("select * from A10RSV1A_REF(:NMA)"), QStringLiteral("A10RSV1A"),
                                 rsv1::a10::Columns(QStringLiteral("A10RSV1A")));
        // Set once here; the window later changes only NMR_, so each list keeps its section.
        ds->setParam(QStringLiteral("RAZ_"), QLatin1String(raz));
        AddTextFields(*ds, {QStringLiteral("KAT_G")}, 100);
        AddAmountFields(*ds, a10Expand(a10Names({"P201", "P202", "P211", "P212", "P214", "P215", "P217", "P218"}),
                                       {QStringLiteral("G")}) +
                                 a10Expand(a10Names({"P200", "P210", "P216", "P220", "P221", "P230", "P241", "P242",
                                                     "P243", "P244"}), GM), 0);
        // One handler serves all three lists, because a tariff row is calculated alike in every
        // group.
        ds->onCalcFields = [this](DataSet &d) { qA10RSV1A2CalcFields(d); };
        // Section 1 sums these rows, so a post or delete makes the cached rows and values stale.
        ds->afterPost = [this](DataSet &) { ForgetReportRows(); };
        ds->afterDelete = [this](DataSet &) { ForgetReportRows(); };
        RegisterReportDataSet(QLatin1String(print), ds);
        return ds;
    };
    qA10RSV1A2 = tariffList("qA10RSV1A2", "", "frxARSV_12");
    qA10RSV1A3I = tariffList("qA10RSV1A3I", "31", "frxARSV_13I");
    qA10RSV1A3E = tariffList("qA10RSV1A3E", "32", "frxARSV_13E");

    qA10RSV1B = NewDataSet(this, "qA10RSV1B", QStringLiteral("select * from A10RSV1B_SEL(:NMR_)"),
                           QStringLiteral("select * from A10RSV1B_REF(:NMB)"), QStringLiteral("A10RSV1B"),
                           Columns(QStringLiteral("A10RSV1B")));
    AddTextFields(*qA10RSV1B, {QStringLiteral("FIO_G")}, 80);
    AddTextFields(*qA10RSV1B, {QStringLiteral("PER_G")}, 20);
    AddAmountFields(*qA10RSV1B, {QStringLiteral("SMG")}, 0);
    // Needs no other rows, so unlike the report and tariff handlers it also runs while a person is
    // being inserted.
    qA10RSV1B->onCalcFields = [](DataSet &ds) {
        QVariantMap out;
        rsv1::a10::PersonTexts(TA14RSV1_dm::RowValues(ds), out);
        StoreCalculated(ds, out);
    };
    RegisterReportDataSet(QStringLiteral("frxARSV_1M"), qA10RSV1B);

    // The section list: deleting a section 2 or 3 line deletes that tariff row.
    qA10RSV1_DOC = NewDataSet(this, "qA10RSV1_DOC", QStringLiteral("select * from A10RSV1_DOC(:NMR_)"));
    AddTextFields(*qA10RSV1_DOC, {QStringLiteral("RAZ_G")}, 150);
    qA10RSV1_DOC->onCalcFields = [](DataSet &ds) {
        ds.setValue(QStringLiteral("RAZ_G"), rsv1::a10::SectionTitle(ds.fieldByName(QStringLiteral("RAZ"))->asString()));
    };
    // The statement is borrowed from the section 2 list, which therefore has to be created first.
    qA10RSV1_DOC->setDeleteSql(qA10RSV1A2->deleteSql());
    qA10RSV1_DOC->afterDelete = [this](DataSet &) { ForgetReportRows(); };
}

TA10RSV1_dm::~TA10RSV1_dm()
{
    // The test keeps a module that is not the current one from clearing the pointer to another.
    if (A10RSV1_dm == this)
        A10RSV1_dm = nullptr;
}

DataSet *TA10RSV1_dm::TariffList(const QString &raz) const
{
    if (raz == QLatin1String("2"))
        return qA10RSV1A2;
    if (raz == QLatin1String("31"))
        return qA10RSV1A3I;
    if (raz == QLatin1String("32"))
        return qA10RSV1A3E;
    // Sections without tariff rows, such as "41" or "5", end here, so callers must expect null.
    return nullptr;
}

QList<DataSet *> TA10RSV1_dm::ChildDataSets() const
{
    // Holds the persons and the three tariff lists; the report row and the section list are not
    // included, and callers handle them separately.
    return {qA10RSV1B, qA10RSV1A3E, qA10RSV1A3I, qA10RSV1A2};
}

void TA10RSV1_dm::ForgetReportRows()
{
    // Both caches go together, because m_values is calculated from m_rows.
    m_rows.clear();
    m_values.clear();
}

const QList<QVariantMap> &TA10RSV1_dm::TariffRows(qint64 nmr)
{
    // The result refers into the cache, so it should be used at once and not kept across
    // ForgetReportRows or a call for another report. A report without rows is cached too, as an
    // empty list.
    auto it = m_rows.find(nmr);
    if (it != m_rows.end())
        return *it;
    QList<QVariantMap> rows;
    // Section 2, then both section 3 tables: each feeds section 1 alike.
    for (const QString &sql : {QStringLiteral("select * from A10RSV1A_SEL(:NMR_, '')"),
                               QStringLiteral("select * from A10RSV1A_SEL(:NMR_, '31')"),
                               QStringLiteral("select * from A10RSV1A_SEL(:NMR_, '32')")})
        rows += ReadReportRows(sql, nmr);
    return *m_rows.insert(nmr, rows);
}

QVariantMap TA10RSV1_dm::ReportValues(qint64 nmr)
{
    // Reads the posted report row, not edits still open in a dataset. A report that is not found
    // gives an empty map, which is cached as well.
    if (auto it = m_values.constFind(nmr); it != m_values.constEnd())
        return *it;
    const QList<QVariantMap> h = ReadReportRows(QStringLiteral("select * from A10RSV1_REF(:NMR_)"), nmr);
    QVariantMap out;
    if (!h.isEmpty())
        rsv1::a10::CalcHeader(h.first(), TariffRows(nmr), out);
    m_values.insert(nmr, out);
    return out;
}

void TA10RSV1_dm::qA10RSV1CalcFields(DataSet &ds)
{
    // A report still being inserted is left uncalculated, and no tariff rows are looked up for it.
    if (ds.state() == DataSet::Insert)
        return;
    // The row's own values come from the dataset, while the tariff rows come from the database by
    // its NMR, so the position of the tariff lists does not matter.
    const QVariantMap row = TA14RSV1_dm::RowValues(ds);
    QVariantMap out;
    rsv1::a10::CalcHeader(row, TariffRows(row.value(QStringLiteral("NMR")).toLongLong()), out);
    StoreCalculated(ds, out);
}

void TA10RSV1_dm::qA10RSV1A2CalcFields(DataSet &ds)
{
    if (ds.state() == DataSet::Insert)
        return;
    const QVariantMap row = TA14RSV1_dm::RowValues(ds);
    QVariantMap out;
    rsv1::a10::CalcTariffRow(row, out);
    // A row without a tariff shows no rates text, though its amounts are still calculated.
    out.insert(QStringLiteral("KAT_G"), row.value(QStringLiteral("TAR")).toString().isEmpty() ? QString()
                                                                                             : rsv1::a10::RatesText(row));
    StoreCalculated(ds, out);
}

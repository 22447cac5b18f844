/*
 * Builds the datasets of one report from the description of its edition and fills their calculated
 * fields. The constructor turns the described tables and columns into select, refresh and write
 * settings and hooks the callbacks; OpenReport then puts one key into the datasets and opens them.
 * Inside the callbacks stored values are gathered, handed to the fss calculation functions, and
 * the results written back by field name. The payment orders behind the year row come from the
 * database or, during RecalcYearFromLists, from the two order lists in memory. The list of tables
 * takes its marks from the year row, which is why the year row is opened before it.
 */
#include "fss4/fss_dm.h"

#include "core/zr_dm.h"
#include "fss4/fss_report.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"

#include <algorithm>
#include <vector>

namespace {

void addFields(DataSet &ds, const QList<fss::CalcField> &fields)
{
    for (const fss::CalcField &f : fields)
        ds.addCalcField(f.name, f.type, f.size);
    // RecalcYearFromLists reads this field to make the year row calculate at once.
    ds.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
}

// A new row starts with the columns' defaults of the schema: texts empty, numbers 0,
// dates empty.
void startWithDefaults(DataSet &ds, const QList<fss::Column> &cols)
{
    // The columns are captured by value, because the callback runs long after this function has
    // returned.
    ds.onNewRecord = [cols](DataSet &d) {
        for (const fss::Column &c : cols) {
            if (c.kind == fss::Kind::Text)
                d.setValue(c.name, QString());
            else if (c.kind != fss::Kind::Date)
                d.setValue(c.name, 0);
        }
    };
}

// The key identifies the row to be written, so it is taken out of the columns that are written.
QStringList written(const QList<fss::Column> &cols, const QString &key)
{
    QStringList names = fss::Names(cols);
    names.removeAll(key);
    return names;
}

}

TFss4_dm::TFss4_dm(const fss::Year &year, QObject *owner) : TBase_dm(owner), m_year(year)
{
    Database &db = zr_dm->db;
    const QString &name = year.name, &table = year.table;

    qDOC = new DataSet(db, this);
    qDOC->setObjectName(QStringLiteral("q%1_DOC").arg(name));
    qDOC->setSelectSql(QStringLiteral("select * from %1_DOC(:NMR_)").arg(table));
    addFields(*qDOC, {{QStringLiteral("RAZ_G"), FieldType::String, 150}, {QStringLiteral("TAR_G"), FieldType::String, 2}});
    // The period code is read once per opening and kept in m_listNmp, since calcList needs it for
    // each row of the list.
    qDOC->beforeOpen = [this](DataSet &ds) {
        m_listNmp = zr_dm->db.selectValue(QStringLiteral("select NMP from AFSS4 where NMR = :NMR"),
                                          {{QStringLiteral("NMR"), ds.param(QStringLiteral("NMR_"))}}).toInt();
    };
    qDOC->onCalcFields = [this](DataSet &ds) { calcList(ds); };

    qYear = new DataSet(db, this);
    qYear->setObjectName(QStringLiteral("q") + name);
    qYear->setSelectSql(QStringLiteral("select * from %1_REF(:NMR_)").arg(table));
    qYear->setRefreshSql(QStringLiteral("select * from %1_REF(:NMR)").arg(table));
    qYear->setTable({table, {QStringLiteral("NMR")}, written(year.columns, QStringLiteral("NMR"))});
    addFields(*qYear, fss::YearCalcFields(year));
    qYear->onCalcFields = [this](DataSet &ds) { calcYear(ds); };
    startWithDefaults(*qYear, year.columns);
    RegisterReportDataSet(QStringLiteral("frx") + name, qYear);

    for (const fss::Child &c : year.children) {
        // Role A gives two datasets over one table, told apart by TBL_: "1" for qA1 and "7" for
        // qA7. Another role gives one dataset, and a role that is neither B nor C lands in qD.
        if (c.role == QLatin1String("A")) {
            qA1 = makeChild(c, QStringLiteral("A1"), QStringLiteral("1"));
            qA7 = makeChild(c, QStringLiteral("A7"), QStringLiteral("7"));
        } else {
            DataSet *ds = makeChild(c, c.role, QString());
            (c.role == QLatin1String("B") ? qB : c.role == QLatin1String("C") ? qC : qD) = ds;
            RegisterReportDataSet(QStringLiteral("frx") + name + c.role, ds);
        }
    }
}

TFss4_dm::~TFss4_dm() = default;

// An empty tbl means the select procedure takes the report key alone; otherwise tbl becomes its
// second argument.
DataSet *TFss4_dm::makeChild(const fss::Child &child, const QString &suffix, const QString &tbl)
{
    auto *ds = new DataSet(zr_dm->db, this);
    ds->setObjectName(QStringLiteral("q") + m_year.name + suffix);
    ds->setSelectSql(tbl.isEmpty() ? QStringLiteral("select * from %1_SEL(:NMR_)").arg(child.table)
                                   : QStringLiteral("select * from %1_SEL(:NMR_, :TBL_)").arg(child.table));
    // Set once here: OpenReport changes only NMR_, so each order list stays on its own table from
    // report to report.
    if (!tbl.isEmpty())
        ds->setParam(QStringLiteral("TBL_"), tbl);
    ds->setRefreshSql(QStringLiteral("select * from %1_REF(:%2)").arg(child.table, child.key));
    ds->setTable({child.table, {child.key}, written(child.columns, child.key)});
    addFields(*ds, fss::ChildCalcFields(child.calc));
    startWithDefaults(*ds, child.columns);
    // The callback outlives this call, so it holds its own copies; the column names are also
    // worked out once instead of for each row.
    const fss::ChildCalc calc = child.calc;
    const QStringList names = fss::Names(child.columns);
    ds->onCalcFields = [this, calc, names](DataSet &d) {
        fss::Values row;
        for (const QString &n : names)
            row.insert(n, d.value(n));
        setCalculated(d, fss::CalcChildRow(calc, row));
    };
    return ds;
}

// A value without a field of its name in the dataset is skipped, so a calculation may return more
// than the dataset declares.
void TFss4_dm::setCalculated(DataSet &ds, const fss::Values &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        Field *f = ds.findField(it.key());
        if (!f)
            continue;
        // A text longer than its field is cut at the field's size.
        if (f->type() == FieldType::String && it->toString().size() > f->size())
            f->setValue(it->toString().left(f->size()));
        else
            f->setValue(*it);
    }
}

void TFss4_dm::calcYear(DataSet &ds)
{
    // A row being inserted shows nothing until it is written and read again.
    if (ds.state() == DataSet::Insert)
        return;
    fss::Values stored;
    for (const fss::Column &c : m_year.columns)
        stored.insert(c.name, ds.value(c.name));
    const QVariant nmr = ds.value(QStringLiteral("NMR"));
    QList<fss::Order> held;
    // The lists are tried only while RecalcYearFromLists has the flag set. If listOrders declines,
    // fromLists is false and LoadContext is told to fetch the orders itself, so the row is still
    // calculated.
    const bool fromLists = m_ordersFromLists && listOrders(nmr, held);
    fss::Context ctx = fss::LoadContext(zr_dm->db, m_year, nmr, !fromLists);
    if (fromLists)
        ctx.orders = std::move(held);
    setCalculated(ds, fss::CalcYearRow(m_year, stored, ctx));
}

// Collects the orders of both lists into out and returns true. If either list is absent, closed,
// being edited or open on another report, it returns false with out untouched: half of the orders
// would give wrong totals.
bool TFss4_dm::listOrders(const QVariant &nmr, QList<fss::Order> &out) const
{
    struct Held {
        fss::Order order;
        qint64 nma;
    };
    // The key nma is carried beside the order only to settle the sort; it is dropped when the
    // orders are moved to out.
    std::vector<Held> held;
    for (const DataSet *ds : {qA1, qA7}) {
        if (!ds || !ds->isActive() || ds->isEditing() || ds->param(QStringLiteral("NMR_")).toLongLong() != nmr.toLongLong())
            return false;
        const auto at = [ds](const char *name) { return ds->fieldByName(QLatin1String(name))->index(); };
        const int tbl = at("TBL"), mes = at("MES"), dat = at("DAT"), dok = at("DOK"), smm = at("SMM"), nma = at("NMA");
        for (int r = 0; r < ds->recordCount(); ++r)
            held.push_back({{ds->valueAt(r, tbl).toString(), ds->valueAt(r, mes).toString(), ds->valueAt(r, dok).toString(),
                             ds->valueAt(r, dat), ds->valueAt(r, smm)},
                            ds->valueAt(r, nma).toLongLong()});
    }
    // As the database sorts them: table, month, date (an empty date first), key.
    std::sort(held.begin(), held.end(), [](const Held &a, const Held &b) {
        if (a.order.tbl != b.order.tbl)
            return a.order.tbl < b.order.tbl;
        if (a.order.mes != b.order.mes)
            return a.order.mes < b.order.mes;
        const QDate da = a.order.dat.toDate(), db = b.order.dat.toDate();
        // An empty date against 5 March gives true, the reverse gives false, so empty dates come
        // first. Two empty dates compare equal and go on to the key.
        if (da != db)
            return !da.isValid() || (db.isValid() && da < db);
        return a.nma < b.nma;
    });
    out.clear();
    out.reserve(qsizetype(held.size()));
    for (Held &h : held)
        out.append(std::move(h.order));
    return true;
}

// The flag holds only for this call. Later calculations of the year row read the orders from the
// database again, also when the recalculation throws.
void TFss4_dm::RecalcYearFromLists()
{
    m_ordersFromLists = true;
    try {
        qYear->recalcAll();
        // A fetched row is calculated when first read: read it while the lists count.
        if (!qYear->isEmpty())
            qYear->value(QStringLiteral("_data_"));
    } catch (...) {
        m_ordersFromLists = false;
        throw;
    }
    m_ordersFromLists = false;
}

void TFss4_dm::calcList(DataSet &ds)
{
    const fss::ListRow line = fss::ListLine(m_year, ds.value(QStringLiteral("RAZ")).toString(), m_listNmp);
    // A code without a title leaves both RAZ_G and TAR_G unset.
    if (line.title.isEmpty())
        return;
    ds.setValue(QStringLiteral("RAZ_G"), line.title);
    const QVariant nmr = ds.value(QStringLiteral("NMR"));
    QVariant mark;
    // The open year row is used when it stands on the same report, which spares a calculation and
    // shows figures just recalculated from the lists. Otherwise the figures are calculated from
    // the database for this row's key.
    if (qYear->isActive() && !qYear->isEmpty() && qYear->value(QStringLiteral("NMR")) == nmr)
        mark = qYear->value(line.mark);
    else
        mark = Figures(nmr).value(line.mark);
    ds.setValue(QStringLiteral("TAR_G"), mark);
}

void TFss4_dm::OpenReport(const QVariant &nmr)
{
    // The list comes last because calcList reads its marks from qYear. Each dataset is closed
    // before its key changes, so that open selects the new report. Child tables the edition lacks
    // are null and skipped.
    for (DataSet *ds : {qD, qC, qB, qA7, qA1, qYear, qDOC}) {
        if (!ds)
            continue;
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
    }
}

void TFss4_dm::CloseReport()
{
    // The list goes first, so it is never left open over a closed year row.
    for (DataSet *ds : {qDOC, qYear, qA1, qA7, qB, qC, qD})
        if (ds)
            ds->close();
}

fss::Values TFss4_dm::Figures(const QVariant &nmr)
{
    return fss::Figures(zr_dm->db, m_year, nmr);
}

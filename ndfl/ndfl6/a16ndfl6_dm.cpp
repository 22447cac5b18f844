/*
 * Supplies the data access for one report: the column lists shared by the datasets, the checks and
 * the XML writer, two datasets over the report row and its section 2 rows, and two write commands.
 * The constructor ties the datasets to the database of zr_dm, so zr_dm must exist first. CopyRows
 * works inside a transaction the caller already holds, while FormReport opens its own and, when it
 * fails, brings both rows back to what is stored.
 */
#include "ndfl/ndfl6/a16ndfl6_dm.h"

#include "core/taxxml.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

TA16NDFL6_dm *A16NDFL6_dm = nullptr;

const QStringList &TA16NDFL6_dm::Rates()
{
    static const QStringList r = {QStringLiteral("13"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("35")};
    return r;
}

const QStringList &TA16NDFL6_dm::RateColumns()
{
    static const QStringList c = {QStringLiteral("DOH"), QStringLiteral("DIV"), QStringLiteral("VIC"),
                                  QStringLiteral("NAL"), QStringLiteral("NAD"), QStringLiteral("AVA")};
    return c;
}

const QStringList &TA16NDFL6_dm::BodyColumns()
{
    // Built once, on first use: 22 fixed columns, then six for each of the four rates, 46 in all.
    // The rate is the outer loop, so DOH13 to AVA13 come before DOH15.
    static const QStringList cols = [] {
        QStringList c = {"LIKV", "IFNS1", "IFNS2", "MESTO", "LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP",
                         "TLF", "OTV", "FMO", "IMO", "OTO", "ORGO", "UNAM", "KLIC", "UDN", "NUN", "VOZV"};
        for (const QString &r : Rates())
            for (const QString &p : RateColumns())
                c << p + r;
        return c;
    }();
    return cols;
}

TA16NDFL6_dm::TA16NDFL6_dm(QObject *owner) : TBase_dm(owner)
{
    Database &db = zr_dm->db;

    qA16NDFL6 = new DataSet(db, this);
    qA16NDFL6->setObjectName(QStringLiteral("qA16NDFL6"));
    qA16NDFL6->setSelectSql(QStringLiteral("select * from A16NDFL6_REF(:NMR_)"));
    qA16NDFL6->setRefreshSql(QStringLiteral("select * from A16NDFL6_REF(:NMR)"));
    qA16NDFL6->setTable({"A16NDFL6", {"NMR"}, BodyColumns()});

    qA16NDFL6A = new DataSet(db, this);
    qA16NDFL6A->setObjectName(QStringLiteral("qA16NDFL6A"));
    qA16NDFL6A->setSelectSql(QStringLiteral("select * from A16NDFL6A_SEL(:NMR_)"));
    qA16NDFL6A->setRefreshSql(QStringLiteral("select * from A16NDFL6A_REF(:NMA)"));
    qA16NDFL6A->setTable({"A16NDFL6A", {"NMA"}, {"NMR", "DDOH", "DUDN", "DUPN", "DOH", "NAL"}});
    // Display texts beside the stored columns; being calculated, they stay out of the column list
    // given to setTable.
    for (const char *f : {"DDOH_G", "DUDN_G", "DUPN_G", "DOH_G", "NAL_G"})
        AddCalcField(*qA16NDFL6A, QLatin1String(f), ftString, 18);
    qA16NDFL6A->onCalcFields = [this](DataSet &ds) { qA16NDFL6ACalcFields(ds); };
}

TA16NDFL6_dm::~TA16NDFL6_dm() = default;

void TA16NDFL6_dm::qA16NDFL6ACalcFields(DataSet &ds)
{
    for (const char *f : {"DDOH", "DUDN", "DUPN"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"),
                    DateVarText(ds.value(QLatin1String(f)), QStringLiteral("dd.mm.yy"), true));
    ds.setValue(QStringLiteral("DOH_G"), FormatNumberDash(ds.value(QStringLiteral("DOH")), 2, QStringLiteral(" ")));
    ds.setValue(QStringLiteral("NAL_G"), FormatNumberDash(ds.value(QStringLiteral("NAL")), 0, QStringLiteral(" ")));
}

void TA16NDFL6_dm::CopyRows(qint64 source, qint64 target)
{
    // One statement copies all the rows on the server, each with a fresh NMA from the generator. A
    // source without rows inserts nothing.
    Query q(zr_dm->db, QStringLiteral(
        "insert into A16NDFL6A (NMA, NMR, DDOH, DUDN, DUPN, DOH, NAL) "
        "select gen_id(NMR_ID, 1), :DST_, DDOH, DUDN, DUPN, DOH, NAL "
        "from A16NDFL6A_SEL(:SRC_)"));
    q.setParam(QStringLiteral("DST_"), target);
    q.setParam(QStringLiteral("SRC_"), source);
    q.execute();
}

void TA16NDFL6_dm::FormReport(DataSet &reg, DataSet &body)
{
    Database &db = zr_dm->db;
    auto text = [](DataSet &ds, const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    try {
        WriteScope scope(db);
        // The section 1 figures on screen are the ones the formed report carries.
        if (body.isEditing())
            body.post();
        reg.edit();
        reg.setValue(QStringLiteral("FNM1"), QStringLiteral("NO_NDFL6"));
        // Read after the body was posted, so the name is built from the saved offices, INN and
        // KPP.
        reg.setValue(QStringLiteral("FNM2"),
                     TaxFileMiddle(text(body, "IFNS1"), text(body, "IFNS2"), text(body, "INN"), text(body, "KPP"),
                                   text(body, "LIC") == QLatin1String("ul"), reg.value(QStringLiteral("DAT")).toDate()));
        reg.setValue(QStringLiteral("FNM3"), NewTaxFileGuid());
        reg.setValue(QStringLiteral("STS"), QStringLiteral("*"));
        reg.post();
        scope.commit();
    } catch (...) {
        // Unwinding has already destroyed the scope here. A row still in edit is cancelled; one
        // already posted is read again, because its buffer holds values the transaction did not
        // keep.
        if (reg.isEditing())
            reg.cancel();
        else
            reg.refresh();
        if (body.isEditing())
            body.cancel();
        else if (body.isActive() && !body.isEmpty())
            body.refresh();
        throw;
    }
}

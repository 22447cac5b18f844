/*
 * Builds the data sets behind the SZV-6-3 windows and printed forms, and computes the texts and
 * yearly sums they show. The constructor gives each set its SQL and calculated fields, then a
 * handler that fills those fields from the row's own codes and months. The windows reach the sets
 * through the global A11SZV63_dm, set the parameters and open them, so two windows that use one
 * set share its current row and its parameters. CopyReportRows works past the sets, with queries
 * of its own on the same database.
 */
#include "personified/szv63/a11szv63_dm.h"
#include "personified/field_values.h"

#include "core/copy_source.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/person_copies.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"

// Set by the constructor and cleared by the destructor. Code that may run while the module is
// being torn down, such as a window's hide event, tests it first.
TA11SZV63_dm *A11SZV63_dm = nullptr;

namespace {

using fieldvalues::str;
using fieldvalues::set;

// Gives the 24 month columns in pairs: V01, S01, V02, S02 and so on to V12, S12. The record
// select, its list of table columns and the copying of records all take the months from here, so
// they agree.
QStringList monthColumns()
{
    QStringList cols;
    for (int m = 1; m <= 12; ++m) {
        // Two digits with a leading zero: month 3 gives "03", hence V03 and S03. YearSum builds
        // its names the same way.
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        cols << QStringLiteral("V") + mm << QStringLiteral("S") + mm;
    }
    return cols;
}

// The module is the parent and so owns the set. An empty `refresh` means that no refresh SQL is
// given, as for the printed lists.
DataSet *makeDataSet(TA11SZV63_dm *dm, const QString &name, const QString &select, const QString &refresh)
{
    auto *ds = new DataSet(zr_dm->db, dm);
    ds->setObjectName(name);
    ds->setSelectSql(select);
    if (!refresh.isEmpty())
        ds->setRefreshSql(refresh);
    TBase_dm::AddCalcField(*ds, QStringLiteral("_data_"), TBase_dm::ftBoolean, 0);
    return ds;
}

// Declares the fields that setCodeTexts fills; a set whose handler calls the one needs the other
// at construction.
void addCodeTexts(DataSet &ds)
{
    TBase_dm::AddCalcField(ds, QStringLiteral("KAT_G"), TBase_dm::ftString, 5);
    TBase_dm::AddCalcField(ds, QStringLiteral("DGV_G"), TBase_dm::ftString, 15);
    TBase_dm::AddCalcField(ds, QStringLiteral("DGV_GS"), TBase_dm::ftString, 4);
    TBase_dm::AddCalcField(ds, QStringLiteral("SVE_G"), TBase_dm::ftString, 5);
}

// With `withSums`, VPL and SOP are calculated fields that setSums fills from the months. The
// batches pass false because VPL and SOP are columns of their own table, and only the two texts
// are added.
void addSums(DataSet &ds, bool withSums)
{
    if (withSums) {
        TBase_dm::AddCalcField(ds, QStringLiteral("VPL"), TBase_dm::ftBCD, 2);
        TBase_dm::AddCalcField(ds, QStringLiteral("SOP"), TBase_dm::ftBCD, 2);
    }
    TBase_dm::AddCalcField(ds, QStringLiteral("VPL_G"), TBase_dm::ftString, 18);
    TBase_dm::AddCalcField(ds, QStringLiteral("SOP_G"), TBase_dm::ftString, 18);
}

// KAT_G, DGV_G, DGV_GS, SVE_G; an unknown code leaves its text unset.
void setCodeTexts(DataSet &ds)
{
    set(ds, "KAT_G", QLatin1Char(' ') + str(ds, "KAT"));
    // The contract texts are asked for only with the three codes tested below. KAT_G above has no
    // such test: it is the code itself behind a space.
    const QString dgv = str(ds, "DGV");
    if (dgv == QLatin1String("*") || dgv == QLatin1String("t") || dgv == QLatin1String("g")) {
        set(ds, "DGV_G", TA10ADV62_dm::ContractText(dgv));
        set(ds, "DGV_GS", TA10ADV62_dm::ContractShortText(dgv));
    }
    // Here the empty answer of TypeText marks an unknown code, so no list of codes is kept in this
    // place.
    const QString sve = TA10ADV62_dm::TypeText(str(ds, "SVE"));
    if (!sve.isEmpty())
        set(ds, "SVE_G", sve);
}

// VPL, SOP from the months, and their texts.
void setSums(DataSet &ds)
{
    // The months are added up anew at each calculation, so the totals follow an edit of a month.
    // With V01 = 100.50, V02 null, V03 = 200.25 and the rest null, VPL is 300.75.
    const Decimal vpl = TA11SZV63_dm::YearSum(ds, QStringLiteral("V"));
    const Decimal sop = TA11SZV63_dm::YearSum(ds, QStringLiteral("S"));
    set(ds, "VPL", QVariant::fromValue(vpl));
    set(ds, "SOP", QVariant::fromValue(sop));
    set(ds, "VPL_G", TA10ADV62_dm::AmountText(QVariant::fromValue(vpl)));
    set(ds, "SOP_G", TA10ADV62_dm::AmountText(QVariant::fromValue(sop)));
}

} // namespace

TA11SZV63_dm::TA11SZV63_dm(QObject *owner) : TBase_dm(owner)
{
    setObjectName(QStringLiteral("A11SZV63_dm"));
    // The latest module made is the one the windows use; the destructor allows for that.
    A11SZV63_dm = this;

    qA11SZV63 = makeDataSet(this, QStringLiteral("qA11SZV63"), QStringLiteral("select * from A11SZV63_REF(:NMR_)"),
                            QStringLiteral("select * from A11SZV63_REF(:NMR)"));
    qA11SZV63->setTable({"A11SZV63", {"NMR"},
                         {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OKPO", "RDLG", "RFIO"}});
    AddCalcField(*qA11SZV63, QStringLiteral("OTV"), ftString, 8);
    AddCalcField(*qA11SZV63, QStringLiteral("GOD_P"), ftString, 4);
    qA11SZV63->onCalcFields = [this](DataSet &ds) { qA11SZV63CalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA11SZV63"), qA11SZV63);

    // A record shows its employee as it keeps him (the SNILS and names forming took,
    // which its forms and file carry), or, before it has taken them, as the employee
    // book has him. The card never writes them: forming and its question do.
    QStringList cols = {QStringLiteral("NMR"), QStringLiteral("INS"), QStringLiteral("KAT"), QStringLiteral("DGV"),
                        QStringLiteral("SVE")};
    // The months sit between the codes and the batch columns. The same list serves the select and
    // setTable below, so a column added here is both read and written.
    cols << monthColumns();
    cols << QStringLiteral("NMB") << QStringLiteral("NZL");
    // All three places are filled in one pass, and the third receives a literal "%1". The result
    // therefore still has one place open, which the next arg fills with the source: A11SZV63A_SEL
    // for the select, A11SZV63A_REF for the refresh. The left join keeps a record whose employee
    // is not in PASPO.
    const QString withBook =
        QStringLiteral("select S.NMA, S.%1, %2, S.DR, S.PCH from %3 S left join PASPO E on E.INS = S.INS")
            .arg(cols.join(QStringLiteral(", S.")), requisites::KeptOrCard(requisites::PersonsIn(QStringLiteral("A11SZV63A")), QStringLiteral("S"), QStringLiteral("E"),
                                                         {}, personcopies::Identity()),
                 QStringLiteral("%1"));
    qA11SZV63A = makeDataSet(
        this, QStringLiteral("qA11SZV63A"),
        withBook.arg(QStringLiteral("A11SZV63A_SEL(:NMR_, :INS_)"))
            + QStringLiteral(" order by S.SVE desc, S.KAT, S.DGV desc, S.INS, S.NMA"),
        withBook.arg(QStringLiteral("A11SZV63A_REF(:NMA)")));
    // A new record, which the select never read, shows its employee too.
    qA11SZV63A->setDerivedSql(QStringLiteral("select NST, FM, IM, OT, DR from PASPO where INS = :INS"));
    // PCH and DR are selected for showing but are not among the columns named here.
    qA11SZV63A->setTable({QStringLiteral("A11SZV63A"), {QStringLiteral("NMA")}, cols});
    AddCalcField(*qA11SZV63A, QStringLiteral("FIO_G"), ftString, 100);
    addCodeTexts(*qA11SZV63A);
    addSums(*qA11SZV63A, true);
    qA11SZV63A->onCalcFields = [this](DataSet &ds) { qA11SZV63ACalcFields(ds); };

    qA11SZV63B = makeDataSet(this, QStringLiteral("qA11SZV63B"), QStringLiteral("select * from A11SZV63B_SEL(:NMR_)"),
                             QStringLiteral("select * from A11SZV63B_REF(:NMB)"));
    // VPL and SOP stand in this list because a batch stores its totals, unlike a record, whose
    // totals come from its months.
    qA11SZV63B->setTable({"A11SZV63B", {"NMB"}, {"NMR", "KAT", "DGV", "SVE", "PCH", "KZL", "VPL", "SOP"}});
    addCodeTexts(*qA11SZV63B);
    addSums(*qA11SZV63B, false);
    qA11SZV63B->onCalcFields = [this](DataSet &ds) { qA11SZV63BCalcFields(ds); };

    // Makes the two employee lists alike in fields and handler; only the name and the refresh SQL
    // differ. There are two because a batch's window opens above the report's window, and each
    // needs its own rows and parameters.
    const auto docList = [this](const QString &name, const QString &refresh) {
        DataSet *ds = makeDataSet(this, name, QStringLiteral("select * from A11SZV63_DOC_SEL(:NMR_, :NMB_)"), refresh);
        AddCalcField(*ds, QStringLiteral("FIO_G"), ftString, 30);
        AddCalcField(*ds, QStringLiteral("DR_G"), ftString, 10);
        addCodeTexts(*ds);
        addSums(*ds, true);
        ds->onCalcFields = [this](DataSet &d) { qA11SZV63_DOCCalcFields(d); };
        return ds;
    };
    qA11SZV63_DOC = docList(QStringLiteral("qA11SZV63_DOC"),
                            QStringLiteral("select * from A11SZV63_DOC_REF(:NMR_, :INS, :NMB_)"));
    qA11SZV63_DOC2 = docList(QStringLiteral("qA11SZV63_DOC2"),
                             QStringLiteral("select * from A11SZV63_DOC_REF(:NMR, :INS, :NMB)"));

    qP_A11ADV64 = makeDataSet(this, QStringLiteral("qP_A11ADV64"), QStringLiteral("select * from P_A11ADV64(:NMR_)"),
                              QString());
    for (const char *n : {"DGVT", "DGVG", "SVE3", "SVE2", "SVE1"})
        AddCalcField(*qP_A11ADV64, QLatin1String(n), ftString, 1);
    qP_A11ADV64->onCalcFields = [this](DataSet &ds) { qP_A11ADV64CalcFields(ds); };
    // Must exist before qP_A11SZV63 is given it as master below; through it the printed records
    // follow the current batch.
    dsP_A11ADV64 = new ::DataSource(qP_A11ADV64, this);
    RegisterReportDataSet(QStringLiteral("frxP_A11ADV64"), qP_A11ADV64);

    qP_A11SZV63 = makeDataSet(this, QStringLiteral("qP_A11SZV63"),
                              QStringLiteral("select * from P_A11SZV63(:MAS_NMB)"), QString());
    addSums(*qP_A11SZV63, true);
    qP_A11SZV63->onCalcFields = [this](DataSet &ds) { qP_A11SZV63CalcFields(ds); };
    qP_A11SZV63->setMasterSource(dsP_A11ADV64);
    RegisterReportDataSet(QStringLiteral("frxP_A11SZV63"), qP_A11SZV63);

    qP_A11SZV63V = makeDataSet(this, QStringLiteral("qP_A11SZV63V"), QStringLiteral("select * from P_A11SZV63V(:NMR_)"),
                               QString());
    AddCalcField(*qP_A11SZV63V, QStringLiteral("DGV_G"), ftString, 4);
    qP_A11SZV63V->onCalcFields = [this](DataSet &ds) { qP_A11SZV63VCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxP_A11SZV63V"), qP_A11SZV63V);

    qP_A11SZV63V_KAT = makeDataSet(this, QStringLiteral("qP_A11SZV63V_KAT"),
                                   QStringLiteral("select * from P_A11SZV63V_KAT(:NMR_)"), QString());
    AddCalcField(*qP_A11SZV63V_KAT, QStringLiteral("DGV_G"), ftString, 4);
    // Shares the statement's handler, since DGV_G is the only text either set needs.
    qP_A11SZV63V_KAT->onCalcFields = [this](DataSet &ds) { qP_A11SZV63VCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxP_A11SZV63V_KAT"), qP_A11SZV63V_KAT);
}

TA11SZV63_dm::~TA11SZV63_dm()
{
    // Another module may have taken the global since; its pointer must then stay.
    if (A11SZV63_dm == this)
        A11SZV63_dm = nullptr;
}

// Reads `prefix` plus 01 to 12, so each of the twelve columns must exist in `ds`: "S" reads S01 to
// S12. setSums calls it once for the payments and once for the base.
Decimal TA11SZV63_dm::YearSum(const DataSet &ds, const QString &prefix)
{
    Decimal sum;
    for (int m = 1; m <= 12; ++m) {
        const Field *f = ds.fieldByName(prefix + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
        if (!f->isNull())
            sum += f->asDecimal();
    }
    return sum;
}

// The space before the letters belongs to the text; a code other than "g" gives an empty one.
QString TA11SZV63_dm::StatementContractText(const QString &dgv)
{
    return dgv == QLatin1String("g") ? QStringLiteral(" ГПД") : QString();
}

void TA11SZV63_dm::qA11SZV63CalcFields(DataSet &ds)
{
    set(ds, "OTV", QStringLiteral("1"));
    // Stays empty when the register's module is absent, or its set is closed or has no rows; the
    // row is then shown without a year.
    QString god;
    if (AVERTAN_dm && AVERTAN_dm->qAVERTAN->isActive() && !AVERTAN_dm->qAVERTAN->isEmpty())
        god = AVERTAN_dm->qAVERTAN->fieldByName(QStringLiteral("GOD"))->asString().trimmed();
    // The 2010 form has no year box.
    set(ds, "GOD_P", god == QLatin1String("2010") ? QString() : god);
}

void TA11SZV63_dm::qA11SZV63ACalcFields(DataSet &ds)
{
    set(ds, "FIO_G", str(ds, "FM").trimmed() + QLatin1Char(' ') + str(ds, "IM").trimmed() + QLatin1Char(' ')
                         + str(ds, "OT").trimmed());
    setCodeTexts(ds);
    setSums(ds);
}

void TA11SZV63_dm::qA11SZV63BCalcFields(DataSet &ds)
{
    // The totals are read from the batch row and only turned into text; there are no months here
    // to add.
    setCodeTexts(ds);
    set(ds, "VPL_G", TA10ADV62_dm::AmountText(ds.value(QStringLiteral("VPL"))));
    set(ds, "SOP_G", TA10ADV62_dm::AmountText(ds.value(QStringLiteral("SOP"))));
}

void TA11SZV63_dm::qA11SZV63_DOCCalcFields(DataSet &ds)
{
    set(ds, "FIO_G", str(ds, "FM").trimmed() + QLatin1Char(' ') + str(ds, "IM").trimmed().left(1) + QLatin1Char('.')
                         + str(ds, "OT").trimmed().left(1) + QLatin1Char('.'));
    // FIO_G above holds the surname and two initials: a first name "Анна" and a patronymic
    // "Ильинична" give "А.И." after the surname.
    setCodeTexts(ds);
    setSums(ds);
    set(ds, "DR_G", DateVarText(ds.value(QStringLiteral("DR")), QStringLiteral("dd.mm.yyyy"), true).left(10));
}

void TA11SZV63_dm::qP_A11SZV63CalcFields(DataSet &ds)
{
    setSums(ds);
}

void TA11SZV63_dm::qP_A11SZV63VCalcFields(DataSet &ds)
{
    const QString dgv = str(ds, "DGV");
    // For "t" the text is set to empty; a code outside these two leaves DGV_G as it was.
    if (dgv == QLatin1String("t") || dgv == QLatin1String("g"))
        set(ds, "DGV_G", StatementContractText(dgv));
}

void TA11SZV63_dm::qP_A11ADV64CalcFields(DataSet &ds)
{
    const QString dgv = str(ds, "DGV"), sve = str(ds, "SVE");
    // The form has a box for each code, so at most one of the DGV fields and one of the SVE fields
    // gets an X. DGV "g" with SVE "2" marks DGVG and SVE2 and empties the other three.
    const auto mark = [](bool on) { return on ? QStringLiteral("X") : QString(); };
    set(ds, "DGVT", mark(dgv == QLatin1String("t")));
    set(ds, "DGVG", mark(dgv == QLatin1String("g")));
    set(ds, "SVE3", mark(sve == QLatin1String("3")));
    set(ds, "SVE2", mark(sve == QLatin1String("2")));
    set(ds, "SVE1", mark(sve == QLatin1String("1")));
}

void TA11SZV63_dm::CopyReportRows(qint64 source, qint64 target)
{
    Database &db = zr_dm->db;
    const QString months = monthColumns().join(QStringLiteral(", "));
    // All keys are read before the first insert, because the inserts go into the table being read.
    // Their order by NMA lets the new keys be drawn in the order of the old ones.
    Query keys(db, QStringLiteral("select NMA from A11SZV63A where NMR = :NMR order by NMA"));
    keys.setParam(QStringLiteral("NMR"), source);
    keys.open();
    QList<qint64> nmas;
    while (keys.next())
        nmas << keys.value(0).toLongLong();
    // The month list fills both places marked %1, so target and source columns stay in step. NST,
    // FM, IM and OT go along, so a copy keeps the person as the source record has him. The casts
    // give the parameters in the select list a type.
    Query copy(db, QStringLiteral("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, %1, NMB, NZL, NST, FM, IM, OT) "
                                  "select cast(:NEW as integer), cast(:TARGET as integer), INS, KAT, DGV, SVE, %1, null, null, NST, FM, IM, OT "
                                  "from A11SZV63A where NMA = :OLD")
                           .arg(months));
    // One statement serves all records, with a fresh key for each; a report without records copies
    // nothing.
    for (qint64 nma : nmas) {
        copy.setParam(QStringLiteral("NEW"), zr_dm->NextId());
        copy.setParam(QStringLiteral("TARGET"), target);
        copy.setParam(QStringLiteral("OLD"), nma);
        copy.execute();
    }
}

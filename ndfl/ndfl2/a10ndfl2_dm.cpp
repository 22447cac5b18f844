#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "core/address.h"

#include "core/taxxml.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "ndfl/ndfl2/ndfl2numbers.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QRegularExpression>

TA10NDFL2_dm *A10NDFL2_dm = nullptr;

namespace {

const QStringList kCertificateColumns = {
    "NMR", "INS", "SPN", "STA", "FM", "IM", "OT", "INN", "DR", "GRA", "KUDL", "NUDL", "ADRRF", "KODIN", "ADRIN",
    "AVT1", "AVT2", "SDO", "SNB", "SNI", "SNU", "SNO", "SNL", "SNN", "UDATA", "UDOKU", "UIFNS"};

DataSet *newDataSet(QObject *owner, const char *name, const QString &select, const QString &refresh = QString())
{
    auto *ds = new DataSet(zr_dm->db, owner);
    ds->setObjectName(QLatin1String(name));
    ds->setSelectSql(select);
    if (!refresh.isEmpty())
        ds->setRefreshSql(refresh);
    return ds;
}

QString dashAmount(const QVariant &v) { return FormatNumberDash(v, 2, QStringLiteral(" ")); }
QString dashWhole(const QVariant &v) { return FormatNumberDash(v, 0, QStringLiteral(" ")); }
QString text(const DataSet &ds, const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); }

// The register year the calculated fields read: the module's current register row.
int registerYear() { return ANDFL2_dm ? ANDFL2_dm->Year() : 0; }

} // namespace

TA10NDFL2_dm::TA10NDFL2_dm(QObject *owner) : TBase_dm(owner)
{
    qA10NDFL2 = newDataSet(this, "qA10NDFL2", QStringLiteral("select * from A10NDFL2_REF(:NMR_)"),
                           QStringLiteral("select * from A10NDFL2_REF(:NMR)"));
    qA10NDFL2->setTable({"A10NDFL2", {"NMR"},
                         {"IFNS1", "IFNS2", "GUID", "LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "TLF", "OTV", "FMO",
                          "IMO", "OTO", "ORGO", "UNAM", "DLGP", "FIOP"}});
    AddCalcField(*qA10NDFL2, QStringLiteral("INNKPP_P"), ftString, 10);
    AddCalcField(*qA10NDFL2, QStringLiteral("INN_P"), ftString, 24);
    AddCalcField(*qA10NDFL2, QStringLiteral("ORG_P"), ftString, 120);
    qA10NDFL2->onCalcFields = [this](DataSet &ds) { qA10NDFL2CalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA10NDFL2"), qA10NDFL2);

    qA10NDFL2A = newDataSet(this, "qA10NDFL2A", QStringLiteral("select * from A10NDFL2A_SEL(:NMR_, :INS_)"),
                            QStringLiteral("select * from A10NDFL2A_REF(:NMA)"));
    qA10NDFL2A->setTable({"A10NDFL2A", {"NMA"}, kCertificateColumns});
    for (const auto &[name, size] : QList<QPair<const char *, int>>{{"SPP", 1}, {"STA_G", 6}, {"STN_G", 3},
                                                                  {"FIO_G", 100}, {"UVED_G", 50}, {"GRA_G", 5},
                                                                  {"DR_G", 10}, {"SUDL_G", 8}, {"UDL_G", 30},
                                                                  {"SDO_G", 18}, {"SNB_G", 18}, {"KODIN_G", 5}})
        AddCalcField(*qA10NDFL2A, QLatin1String(name), ftString, size);
    qA10NDFL2A->onCalcFields = [this](DataSet &ds) { qA10NDFL2ACalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA10NDFL2A"), qA10NDFL2A);

    const TableColumns lines{"A10NDFL2B", {"NMB"}, {"NMA", "DXV", "NBB", "MES", "KOD", "SMM"}};
    qA10NDFL2B = newDataSet(this, "qA10NDFL2B", QStringLiteral("select * from A10NDFL2B_SEL(:NMA_)"),
                            QStringLiteral("select * from A10NDFL2B_REF(:NMB)"));
    qA10NDFL2C = newDataSet(this, "qA10NDFL2C", QStringLiteral("select * from A10NDFL2C_SEL(:NMA_)"),
                            QStringLiteral("select * from A10NDFL2B_REF(:NMB)"));
    for (DataSet *ds : {qA10NDFL2B, qA10NDFL2C}) {
        ds->setTable(lines);
        AddCalcField(*ds, QStringLiteral("SMM_G"), ftString, 18);
        ds->onCalcFields = [](DataSet &d) { d.setValue(QStringLiteral("SMM_G"), dashAmount(d.value(QStringLiteral("SMM")))); };
    }

    qA10NDFL2_DOC = newDataSet(this, "qA10NDFL2_DOC", QStringLiteral("select * from A10NDFL2_DOC_SEL(:NMR_, :IND_)"),
                               QStringLiteral("select * from A10NDFL2_DOC_REF(:NMR, :INS)"));
    for (const auto &[name, size] : QList<QPair<const char *, int>>{{"FIO_G", 100}, {"GRA_G", 5}, {"DR_G", 10},
                                                                  {"UDL_G", 30}, {"KODIN_G", 5}, {"SPN_G", 5},
                                                                  {"STA_G", 6}, {"SDO_G", 18}, {"SNB_G", 18}})
        AddCalcField(*qA10NDFL2_DOC, QLatin1String(name), ftString, size);
    qA10NDFL2_DOC->onCalcFields = [this](DataSet &ds) { qA10NDFL2_DOCCalcFields(ds); };

    // Print datasets; the details of a printed certificate follow its master.
    qP_A10NDFL2A = newDataSet(this, "qP_A10NDFL2A", QStringLiteral("select * from P_A10NDFL2A(:NMA_)"));
    qP_A11NDFL2A = newDataSet(this, "qP_A11NDFL2A", QStringLiteral("select * from P_A11NDFL2A(:NMR_, :INS_)"));
    dsP_A10NDFL2A = new DataSource(qP_A10NDFL2A, this);
    dsP_A11NDFL2A = new DataSource(qP_A11NDFL2A, this);
    qP_A10NDFL2B = newDataSet(this, "qP_A10NDFL2B", QStringLiteral("select * from P_A10NDFL2B(:MAS_NMA)"));
    qP_A10NDFL2C = newDataSet(this, "qP_A10NDFL2C", QStringLiteral("select * from P_A10NDFL2C(:MAS_NMA)"));
    qP_A11NDFL2B = newDataSet(this, "qP_A11NDFL2B", QStringLiteral("select * from P_A10NDFL2B(:MAS_NMA)"));
    qP_A11NDFL2C = newDataSet(this, "qP_A11NDFL2C", QStringLiteral("select * from P_A10NDFL2C(:MAS_NMA)"));
    qP_A10NDFL2B->setMasterSource(dsP_A10NDFL2A);
    qP_A10NDFL2C->setMasterSource(dsP_A10NDFL2A);
    qP_A11NDFL2B->setMasterSource(dsP_A11NDFL2A);
    qP_A11NDFL2C->setMasterSource(dsP_A11NDFL2A);
    qP_A10NDFL2R = newDataSet(this, "qP_A10NDFL2R", QStringLiteral("select * from P_A10NDFL2R(:NMR_)"));
    qP_A11NDFL2R = newDataSet(this, "qP_A11NDFL2R", QStringLiteral("select * from P_A11NDFL2R(:NMR_)"));
    qP_A11NDFL2V = newDataSet(this, "qP_A11NDFL2V", QStringLiteral("select * from P_A11NDFL2V(:NMR_)"));
    qP_A11NDFL2V_STA = newDataSet(this, "qP_A11NDFL2V_STA", QStringLiteral("select * from P_A11NDFL2V_STA(:NMR_)"));

    for (DataSet *ds : {qP_A10NDFL2A, qP_A11NDFL2A}) {
        for (const auto &[name, size] : QList<QPair<const char *, int>>{
                 {"STN_G", 3}, {"STA_G", 6}, {"DR_G", 10}, {"UDATA_G", 10}, {"IND_G", 6}, {"REG_G", 2}, {"SUB_G", 50},
                 {"RAI_G", 50}, {"GOR_G", 50}, {"PUN_G", 50}, {"ULI_G", 50}, {"DOM_G", 20}, {"KOR_G", 20},
                 {"KVA_G", 8}})
            AddCalcField(*ds, QLatin1String(name), ftString, size);
    }
    qP_A10NDFL2A->onCalcFields = [this](DataSet &ds) { qP_CertificateCalcFields(ds, true); };
    qP_A11NDFL2A->onCalcFields = [this](DataSet &ds) { qP_CertificateCalcFields(ds, false); };
    AddCalcField(*qP_A10NDFL2R, QStringLiteral("STN_G"), ftString, 1);
    qP_A10NDFL2R->onCalcFields = [](DataSet &ds) {
        ds.setValue(QStringLiteral("STN_G"), StatusCode(ds.value(QStringLiteral("STA")).toInt(), 2010));
    };
    for (DataSet *ds : {qP_A11NDFL2V, qP_A11NDFL2V_STA}) {
        AddCalcField(*ds, QStringLiteral("STA_G"), ftString, 6);
        ds->onCalcFields = [](DataSet &d) {
            d.setValue(QStringLiteral("STA_G"), RateText(d.value(QStringLiteral("STA")).toInt(), registerYear()));
        };
    }
    for (DataSet *ds : {qP_A10NDFL2A, qP_A10NDFL2B, qP_A10NDFL2C, qP_A10NDFL2R, qP_A11NDFL2A, qP_A11NDFL2B,
                        qP_A11NDFL2C, qP_A11NDFL2R, qP_A11NDFL2V, qP_A11NDFL2V_STA})
        RegisterReportDataSet(QStringLiteral("frx") + ds->objectName(), ds);
}

TA10NDFL2_dm::~TA10NDFL2_dm() = default;

QString TA10NDFL2_dm::StatusCode(int sta, int year)
{
    switch (sta) {
    case 9:
    case 13:
    case 35:
        return QStringLiteral("1");
    case 30:
        return QStringLiteral("2");
    case 15:
        return year == 2010 ? QStringLiteral("2") : QStringLiteral("3");
    default:
        return QString();
    }
}

QString TA10NDFL2_dm::RateText(int sta, int year, bool plain)
{
    if (sta == 9 && year >= 2015)
        return plain ? QStringLiteral("13") : QStringLiteral("д13 ");
    return dashWhole(sta);
}

QString TA10NDFL2_dm::ShortName(const QString &fm, const QString &im, const QString &ot)
{
    QString s = fm.trimmed();
    for (const QString &part : {im.trimmed(), ot.trimmed()})
        if (!part.isEmpty())
            s += QLatin1Char(' ') + part.left(1) + QLatin1Char('.');
    return s;
}

Ndfl2Totals TA10NDFL2_dm::Totals(const Decimal &incomes, const Decimal &attached, const Decimal &table, int sta,
                                 int year, const QString &avt1, const QString &avt2, qint64 snu, qint64 sno)
{
    Ndfl2Totals t;
    const Decimal deductions = sta == 13 ? attached + table : attached;
    t.SDO = incomes.rescaled(2);
    t.SNB = incomes > deductions ? (incomes - deductions).rescaled(2) : Decimal(0, 2);
    const int rate = (year >= 2015 && sta == 9) ? 13 : sta;
    t.SNI = (t.SNB * Decimal::fromInt(rate)).divide(Decimal::fromInt(100), 0).toInt64Rounded();
    t.SnuLocked = avt1 == QLatin1String("a");
    t.SNU = t.SnuLocked ? t.SNI : snu;
    if (year >= 2011) {
        t.AVT2 = avt2;
        t.SnoLocked = avt2 == QLatin1String("a");
        t.SNO = t.SnoLocked ? t.SNU : sno;
    } else {
        t.AVT2 = QString();
        t.SNO = 0;
    }
    t.SNL = std::max<qint64>(t.SNU - t.SNI, 0);
    t.SNN = std::max<qint64>(t.SNI - t.SNU, 0);
    return t;
}

Ndfl2Totals TA10NDFL2_dm::ApplyTotals(int year)
{
    Decimal incomes, attached, table;
    auto walk = [](DataSet *ds, const std::function<void(DataSet &)> &each) {
        if (!ds->isActive())
            return;
        const int at = ds->recNo();
        ds->disableControls();
        for (ds->first(); !ds->eof(); ds->next())
            each(*ds);
        ds->setRecNo(at);
        ds->enableControls();
    };
    walk(qA10NDFL2B, [&](DataSet &d) {
        const Decimal smm = d.fieldByName(QStringLiteral("SMM"))->asDecimal();
        if (d.value(QStringLiteral("NBB")).isNull())
            incomes += smm;
        else
            attached += smm;
    });
    const int sta = qA10NDFL2A->value(QStringLiteral("STA")).toInt();
    if (sta == 13)
        walk(qA10NDFL2C, [&](DataSet &d) { table += d.fieldByName(QStringLiteral("SMM"))->asDecimal(); });
    DataSet &a = *qA10NDFL2A;
    const Ndfl2Totals t = Totals(incomes, attached, table, sta, year, text(a, "AVT1"), text(a, "AVT2"),
                                 a.value(QStringLiteral("SNU")).toLongLong(), a.value(QStringLiteral("SNO")).toLongLong());
    if (!a.isEditing())
        a.edit();
    a.setValue(QStringLiteral("SDO"), t.SDO.toVariant());
    a.setValue(QStringLiteral("SNB"), t.SNB.toVariant());
    a.setValue(QStringLiteral("SNI"), t.SNI);
    a.setValue(QStringLiteral("SNU"), t.SNU);
    if (year < 2011)
        a.setValue(QStringLiteral("AVT2"), QString());
    a.setValue(QStringLiteral("SNO"), t.SNO);
    a.setValue(QStringLiteral("SNL"), t.SNL);
    a.setValue(QStringLiteral("SNN"), t.SNN);
    return t;
}

void TA10NDFL2_dm::CopyCertificates(qint64 source, qint64 target)
{
    zr_dm->db.execute(QStringLiteral("execute procedure A10NDFL2_CPY(:SRC_, :DST_)"),
                      {{QStringLiteral("SRC_"), source}, {QStringLiteral("DST_"), target}});
}

bool TA10NDFL2_dm::FormRegister(DataSet &reg, DataSet &head, TRefusals *refused)
{
    Database &db = zr_dm->db;
    const QVariant nmr = reg.value(QStringLiteral("NMR"));
    if (db.selectValue(QStringLiteral("select count(*) from A10NDFL2A where NMR = :NMR"), {{QStringLiteral("NMR"), nmr}})
            .toInt()
        == 0)
        return false;
    try {
        WriteScope scope(db);
        // The scope's numbers are read and given by one user at a time.
        ndfl2numbers::TakeScope(db, nmr.toLongLong());
        db.execute(QStringLiteral("execute procedure A10NDFL2_SPN(:NMR_)"), {{QStringLiteral("NMR_"), nmr}});
        // Numbers given before that already name two of its persons (a received file,
        // an earlier release) keep the register unformed: nothing is written.
        if (const TRefusals twice = ndfl2numbers::CarriedTwice(db, nmr.toLongLong()); !twice.isEmpty()) {
            if (refused)
                *refused = twice;
            return false;
        }
        if (head.isEditing())
            head.post();
        reg.edit();
        reg.setValue(QStringLiteral("FNM1"), QStringLiteral("NO_NDFL2"));
        reg.setValue(QStringLiteral("FNM2"),
                     TaxFileMiddle(text(head, "IFNS1"), text(head, "IFNS2"), text(head, "INN"), text(head, "KPP"),
                                   text(head, "LIC") == QLatin1String("ul"), reg.value(QStringLiteral("DAT")).toDate()));
        reg.setValue(QStringLiteral("FNM3"), NewTaxFileGuid());
        reg.setValue(QStringLiteral("STS"), QStringLiteral("*"));
        reg.post();
        scope.commit();
    } catch (const Ndfl2NumbersBusy &e) {
        if (refused)
            *refused << e.text();
        return false;
    } catch (...) {
        if (reg.isEditing())
            reg.cancel();
        else
            reg.refresh();
        throw;
    }
    return true;
}

int TA10NDFL2_dm::CountRows(const DataSet &ds)
{
    QVariantMap params;
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = param.globalMatch(ds.selectSql()); it.hasNext();) {
        const QString name = it.next().captured(1);
        params.insert(name, ds.param(name));
    }
    return zr_dm->db.selectValue(QStringLiteral("select count(*) from (") + ds.selectSql() + QLatin1Char(')'), params)
        .toInt();
}

void TA10NDFL2_dm::qA10NDFL2CalcFields(DataSet &ds)
{
    const bool ul = text(ds, "LIC") == QLatin1String("ul");
    ds.setValue(QStringLiteral("INNKPP_P"), ul ? QStringLiteral("ИНН/КПП") : QStringLiteral("ИНН"));
    ds.setValue(QStringLiteral("INN_P"), ul ? text(ds, "INN").trimmed() + QStringLiteral(" / ") + text(ds, "KPP").trimmed()
                                            : text(ds, "INN").trimmed());
    ds.setValue(QStringLiteral("ORG_P"), ul ? text(ds, "ORG").trimmed()
                                            : text(ds, "FML").trimmed() + QLatin1Char(' ') + text(ds, "IML").trimmed()
                                                  + QLatin1Char(' ') + text(ds, "OTL").trimmed());
}

void TA10NDFL2_dm::qA10NDFL2ACalcFields(DataSet &ds)
{
    const int year = registerYear();
    const int sta = ds.value(QStringLiteral("STA")).toInt();
    ds.setValue(QStringLiteral("SPP"),
                ANDFL2_dm && ANDFL2_dm->qANDFL2->isActive() ? text(*ANDFL2_dm->qANDFL2, "SPP") : QString());
    ds.setValue(QStringLiteral("STA_G"), RateText(sta, year));
    ds.setValue(QStringLiteral("STN_G"), StatusCode(sta, year));
    ds.setValue(QStringLiteral("FIO_G"), text(ds, "FM").trimmed() + QLatin1Char(' ') + text(ds, "IM").trimmed()
                                             + QLatin1Char(' ') + text(ds, "OT").trimmed());
    const QVariant udata = ds.value(QStringLiteral("UDATA"));
    ds.setValue(QStringLiteral("UVED_G"), !udata.isNull() || !text(ds, "UDOKU").trimmed().isEmpty()
                                              ? DateNumberText(udata, text(ds, "UDOKU"), 10, QStringLiteral("dd.mm.yyyy"))
                                              : QString());
    ds.setValue(QStringLiteral("GRA_G"), text(ds, "GRA").trimmed() + QLatin1Char(' '));
    const QVariant dr = ds.value(QStringLiteral("DR"));
    ds.setValue(QStringLiteral("DR_G"), dr.isNull() ? QStringLiteral(" .   .      ").left(10)
                                                    : DateVarText(dr, QStringLiteral("dd.mm.yyyy"), false));
    Tudl udl;
    GetDocType(ds.value(QStringLiteral("KUDL")), udl);
    ds.setValue(QStringLiteral("SUDL_G"), udl.Element);
    ds.setValue(QStringLiteral("UDL_G"), text(ds, "KUDL").trimmed() + QStringLiteral(", ") + text(ds, "NUDL").trimmed());
    ds.setValue(QStringLiteral("SDO_G"), dashAmount(ds.value(QStringLiteral("SDO"))));
    ds.setValue(QStringLiteral("SNB_G"), dashAmount(ds.value(QStringLiteral("SNB"))));
    ds.setValue(QStringLiteral("KODIN_G"), text(ds, "KODIN").trimmed() + QLatin1Char(' '));
}

void TA10NDFL2_dm::qA10NDFL2_DOCCalcFields(DataSet &ds)
{
    const int ksp = ds.value(QStringLiteral("KSP")).toInt();
    const int sta = ds.value(QStringLiteral("STA")).toInt();
    const int spn = ds.value(QStringLiteral("SPN")).toInt();
    ds.setValue(QStringLiteral("FIO_G"), ShortName(text(ds, "FM"), text(ds, "IM"), text(ds, "OT")));
    ds.setValue(QStringLiteral("GRA_G"), text(ds, "GRA").trimmed() + QLatin1Char(' '));
    const QVariant dr = ds.value(QStringLiteral("DR"));
    ds.setValue(QStringLiteral("DR_G"), dr.isNull() ? QStringLiteral(" .   .      ").left(10)
                                                    : DateVarText(dr, QStringLiteral("dd.mm.yyyy"), false));
    ds.setValue(QStringLiteral("UDL_G"), text(ds, "KUDL").trimmed() + QStringLiteral(", ") + text(ds, "NUDL").trimmed());
    ds.setValue(QStringLiteral("KODIN_G"), text(ds, "KODIN").trimmed() + QLatin1Char(' '));
    ds.setValue(QStringLiteral("SPN_G"), spn != 0 ? dashWhole(spn) : QStringLiteral("** "));
    ds.setValue(QStringLiteral("STA_G"), ksp > 0 ? (sta != 0 ? RateText(sta, registerYear()) : QStringLiteral("** ")) : QString());
    ds.setValue(QStringLiteral("SDO_G"), dashAmount(ds.value(QStringLiteral("SDO"))));
    ds.setValue(QStringLiteral("SNB_G"), dashAmount(ds.value(QStringLiteral("SNB"))));
}

void TA10NDFL2_dm::qP_CertificateCalcFields(DataSet &ds, bool form2010)
{
    const int sta = ds.value(QStringLiteral("STA")).toInt();
    ds.setValue(QStringLiteral("STN_G"), StatusCode(sta, form2010 ? 2010 : 2011));
    ds.setValue(QStringLiteral("STA_G"), RateText(sta, registerYear(), true));
    auto date = [&ds](const char *f) {
        const QVariant v = ds.value(QLatin1String(f));
        return v.isNull() ? QString() : DateVarText(v, QStringLiteral("dd.mm.yyyy"), false);
    };
    ds.setValue(QStringLiteral("DR_G"), date("DR"));
    ds.setValue(QStringLiteral("UDATA_G"), date("UDATA"));
    // A text not of the card's parts is never laid out by its commas (forming refuses it).
    const Address parts = Address::Of(ds.value(QStringLiteral("ADRRF")));
    for (const auto &[part, field, size] : QList<std::tuple<const char *, const char *, int>>{
             {"Ind", "IND_G", 6}, {"Reg", "REG_G", 2}, {"Rai", "RAI_G", 50}, {"Gor", "GOR_G", 50},
             {"Pun", "PUN_G", 50}, {"Uli", "ULI_G", 50}, {"Dom", "DOM_G", 20}, {"Kor", "KOR_G", 20},
             {"Kva", "KVA_G", 8}}) {
        QString v = parts.whole() ? parts.value(QLatin1String(part)) : QString();
        if (v.isEmpty())
            v = QString(10, QLatin1Char(' ')).left(size);
        ds.setValue(QLatin1String(field), v);
    }
}

#include "rsv1/a13/a13rsv1_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/rsv1_dataset.h"

#include <QHash>

TA13RSV1_dm *A13RSV1_dm = nullptr;

using namespace rsv1;

namespace {

const QStringList Y = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList Z = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList M = {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList G = {QStringLiteral("G")};
const QStringList X = {QStringLiteral("PST"), QStringLiteral("PNK"), QStringLiteral("PD1"), QStringLiteral("PD2"),
                       QStringLiteral("FMS")};

QStringList names(std::initializer_list<const char *> ls)
{
    QStringList out;
    for (const char *l : ls)
        out << QLatin1String(l);
    return out;
}

QStringList expand(std::initializer_list<const char *> lines, const QStringList &suffixes)
{
    QStringList out;
    for (const char *l : lines)
        for (const QString &s : suffixes)
            out << QLatin1String(l) + s;
    return out;
}

QHash<QString, QStringList> buildColumns()
{
    QHash<QString, QStringList> t;
    t.insert(QStringLiteral("A13RSV1"),
             names({"NMR", "LIKV", "KL1", "KL2", "ST1", "ST2", "LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN", "KPP",
                    "RPFR", "OKATO", "OKVED", "ADR", "TLF", "OTV", "FMO", "IMO", "OTO", "ORGO", "UNAM", "URIM", "URUS",
                    "UDOK", "UDAT", "UKEM"}) +
                 expand({"P100", "P14N", "P141", "P142", "P143", "P145"}, X) + expand({"P280", "P281", "P282"}, Y) +
                 expand({"P285"}, Z) + expand({"P290", "P291", "P292"}, Y) + expand({"P295"}, Z) +
                 expand({"P321", "P322", "P331", "P332", "P334", "P335"}, Z) +
                 names({"P341A", "P341B", "P342A", "P342B", "P344A", "P344B", "P345A", "P345B", "P351A", "P351B",
                        "P361", "P362", "P371A", "P371B", "P372A", "P372B", "P373A", "P373B", "P374A", "P374B",
                        "P381A", "P381B", "P382A", "P382B", "P384A", "P384B", "P385A", "P385B"}));
    t.insert(QStringLiteral("A13RSV1A"),
             names({"NMA", "NMR", "TAR"}) +
                 expand({"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231", "P232", "P233"}, Y) +
                 expand({"P260", "P261"}, Z) + expand({"P271", "P272", "P273", "P274"}, Y));
    t.insert(QStringLiteral("A13RSV1B"), names({"NMB", "NMR", "INS", "FM", "IM", "OT", "SUMN", "SUM1", "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A13RSV1BA"), names({"NBA", "NMB", "DAT1", "DAT2"}));
    t.insert(QStringLiteral("A13RSV1C"), names({"NMC", "NMR", "OKVED", "NAM", "DXD", "PRC"}));
    t.insert(QStringLiteral("A13RSV1D"),
             names({"NMD", "NMR", "GOD", "MES", "OSN", "PST", "PMX", "PNK", "PD1", "PD2", "FMS"}));
    t.insert(QStringLiteral("A13RSV1E"), names({"NME", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DOK1", "DAT2", "DOK2",
                                                "SUMN", "SUM1", "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A13RSV1F"), names({"NMF", "NMR", "DAT", "DOK"}));
    return t;
}

// A 3.1 person (also of the print list): FIO_G, the certificate's dates, SUMG.
void personTexts(DataSet &ds)
{
    auto s = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString().trimmed(); };
    ds.setValue(QStringLiteral("FIO_G"), s("FM") + QLatin1Char(' ') + s("IM") + QLatin1Char(' ') + s("OT"));
    ds.setValue(QStringLiteral("DT1_G"), DateVarText(ds.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yy"), true));
    ds.setValue(QStringLiteral("DT2_G"), DateVarText(ds.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yy"), true));
    QVariantMap out;
    Calc5(TA14RSV1_dm::RowValues(ds), out);
    StoreCalculated(ds, out);
}

void personSumTexts(DataSet &ds)
{
    personTexts(ds);
    for (const char *f : {"SUMG", "SUM1", "SUM2", "SUM3"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"),
                    FormatNumberDash(ds.value(QLatin1String(f)), 2, QStringLiteral(" ")));
}

} // namespace

const QStringList &rsv1::a13::Columns(const QString &table)
{
    static const QHash<QString, QStringList> all = buildColumns();
    static const QStringList none;
    auto it = all.constFind(table);
    return it == all.constEnd() ? none : *it;
}

TA13RSV1_dm::TA13RSV1_dm(QObject *owner) : TBase_dm(owner)
{
    using rsv1::a13::Columns;
    auto table = [this](const char *name, const char *tab, const QString &select, const QString &refresh) {
        return NewDataSet(this, name, select, refresh, QLatin1String(tab), Columns(QLatin1String(tab)));
    };

    qA13RSV1 = table("qA13RSV1", "A13RSV1", QStringLiteral("select * from A13RSV1_REF(:NMR_)"),
                     QStringLiteral("select * from A13RSV1_REF(:NMR)"));
    AddTextFields(*qA13RSV1, {QStringLiteral("LIKV_P")}, 1);
    AddTextFields(*qA13RSV1, {QStringLiteral("ORG_P"), QStringLiteral("ORGO_P")}, 120);
    AddTextFields(*qA13RSV1, {QStringLiteral("TLF_P")}, 15);
    AddTextFields(*qA13RSV1, {QStringLiteral("KL1_P"), QStringLiteral("KL2_P")}, 6);
    AddTextFields(*qA13RSV1, {QStringLiteral("ST1_P"), QStringLiteral("ST2_P")}, 3);
    AddTextFields(*qA13RSV1, {QStringLiteral("OTV_P")}, 240);
    QStringList marks;
    for (const a13::Section &s : a13::Sections())
        if (s.mark && QLatin1String(s.mark) != QLatin1String("*"))
            marks << QLatin1String(s.mark);
    AddTextFields(*qA13RSV1, marks, 1);
    AddAmountFields(*qA13RSV1, expand({"P110", "P111", "P112", "P113", "P114", "P120", "P130", "P140", "P144", "P150"}, X) +
                              QStringList{QStringLiteral("P121PST")});
    AddAmountFields(*qA13RSV1, expand({"P280", "P281", "P282", "P290", "P291", "P292"}, G) +
                              expand({"P283", "P284", "P293", "P294"}, Z));
    AddAmountFields(*qA13RSV1, expand({"P323", "P333", "P336"}, Z) +
                              names({"P343A", "P343B", "P363", "P375A", "P375B", "P383A", "P383B"}), 5);
    qA13RSV1->onCalcFields = [this](DataSet &ds) { qA13RSV1CalcFields(ds); };
    qA13RSV1->beforeOpen = [this](DataSet &) { ForgetReportRows(); };
    qA13RSV1->afterPost = [this](DataSet &) { ForgetReportRows(); };
    RegisterReportDataSet(QStringLiteral("frxA13RSV1"), qA13RSV1);

    qA13RSV1A = table("qA13RSV1A", "A13RSV1A", QStringLiteral("select * from A13RSV1A_SEL(:NMR_)"),
                      QStringLiteral("select * from A13RSV1A_REF(:NMA)"));
    AddTextFields(*qA13RSV1A, {QStringLiteral("KAT_G")}, 100);
    AddAmountFields(*qA13RSV1A, expand({"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231",
                                   "P232", "P233", "P271", "P272", "P273", "P274"}, G) +
                               expand({"P240", "P241", "P250", "P251", "P252", "P275", "P276"}, Z));
    qA13RSV1A->onCalcFields = [this](DataSet &ds) { qA13RSV1ACalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA13RSV1A"), qA13RSV1A);

    qA13RSV1B = table("qA13RSV1B", "A13RSV1B", QStringLiteral("select * from A13RSV1B_SEL(:NMR_)"),
                      QStringLiteral("select * from A13RSV1B_REF(:NMB)"));
    qA13RSV1BA_P = NewDataSet(this, "qA13RSV1BA_P", QStringLiteral("select * from A13RSV1BA_P(:NMR_)"));
    for (DataSet *ds : {qA13RSV1B, qA13RSV1BA_P}) {
        AddTextFields(*ds, {QStringLiteral("FIO_G")}, 80);
        AddTextFields(*ds, {QStringLiteral("DT1_G"), QStringLiteral("DT2_G")}, 10);
        AddAmountFields(*ds, {QStringLiteral("SUMG")});
    }
    AddTextFields(*qA13RSV1B, {QStringLiteral("SUMG_G"), QStringLiteral("SUM1_G"), QStringLiteral("SUM2_G"),
                          QStringLiteral("SUM3_G")}, 18);
    qA13RSV1B->onCalcFields = personSumTexts;
    qA13RSV1BA_P->onCalcFields = personTexts;
    RegisterReportDataSet(QStringLiteral("frxA13RSV1B"), qA13RSV1B);
    RegisterReportDataSet(QStringLiteral("frxA13RSV1BA_P"), qA13RSV1BA_P);

    dsRSV1B = new DataSource(qA13RSV1B, this);
    dsRSV1B->setObjectName(QStringLiteral("dsRSV1B"));
    qA13RSV1BA = table("qA13RSV1BA", "A13RSV1BA", QStringLiteral("select * from A13RSV1BA_SEL(:MAS_NMB)"),
                       QStringLiteral("select * from A13RSV1BA_REF(:NBA)"));
    qA13RSV1BA->setMasterSource(dsRSV1B);
    AddTextFields(*qA13RSV1BA, {QStringLiteral("DT1_G"), QStringLiteral("DT2_G")}, 10);
    qA13RSV1BA->onCalcFields = [](DataSet &ds) {
        ds.setValue(QStringLiteral("DT1_G"), DateVarText(ds.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yy"), true));
        ds.setValue(QStringLiteral("DT2_G"), DateVarText(ds.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yy"), true));
    };
    RegisterReportDataSet(QStringLiteral("frxA13RSV1BA"), qA13RSV1BA);

    qA13RSV1C = table("qA13RSV1C", "A13RSV1C", QStringLiteral("select * from A13RSV1C_SEL(:NMR_)"),
                      QStringLiteral("select * from A13RSV1C_REF(:NMC)"));
    AddTextFields(*qA13RSV1C, {QStringLiteral("NAM_G")}, 280);
    AddTextFields(*qA13RSV1C, {QStringLiteral("DXD_G"), QStringLiteral("PRC_G")}, 18);
    qA13RSV1C->onCalcFields = ActivityTexts;
    RegisterReportDataSet(QStringLiteral("frxA13RSV1C"), qA13RSV1C);

    qA13RSV1D = table("qA13RSV1D", "A13RSV1D", QStringLiteral("select * from A13RSV1D_SEL(:NMR_)"),
                      QStringLiteral("select * from A13RSV1D_REF(:NMD)"));
    const QStringList amounts4 = names({"PST", "PMX", "PNK", "PD1", "PD2", "FMS"});
    AddTextFields(*qA13RSV1D, {QStringLiteral("PER_G"), QStringLiteral("MES_G")}, 10);
    QStringList texts4;
    for (const QString &a : amounts4)
        texts4 << a + QStringLiteral("_G");
    AddTextFields(*qA13RSV1D, texts4, 18);
    qA13RSV1D->onCalcFields = [amounts4](DataSet &ds) { Section4Texts(ds, amounts4); };
    RegisterReportDataSet(QStringLiteral("frxA13RSV1D"), qA13RSV1D);

    qA13RSV1E = table("qA13RSV1E", "A13RSV1E", QStringLiteral("select * from A13RSV1E_SEL(:NMR_)"),
                      QStringLiteral("select * from A13RSV1E_REF(:NME)"));
    AddAmountFields(*qA13RSV1E, {QStringLiteral("SUMG")});
    AddTextFields(*qA13RSV1E, {QStringLiteral("FIOS_G")}, 30);
    AddTextFields(*qA13RSV1E, {QStringLiteral("FIO_G")}, 80);
    AddTextFields(*qA13RSV1E, names({"DOK1_G", "DOK2_G", "DOK1_P", "DOK2_P"}), 26);
    AddTextFields(*qA13RSV1E, names({"SUMG_G", "SUM1_G", "SUM2_G", "SUM3_G"}), 18);
    qA13RSV1E->onCalcFields = StudentTexts;
    RegisterReportDataSet(QStringLiteral("frxA13RSV1E"), qA13RSV1E);

    qA13RSV1F = table("qA13RSV1F", "A13RSV1F", QStringLiteral("select * from A13RSV1F_SEL(:NMR_, :REP_)"),
                      QStringLiteral("select * from A13RSV1F_REF(:NMF)"));
    qA13RSV1F->setParam(QStringLiteral("REP_"), QString());
    AddTextFields(*qA13RSV1F, {QStringLiteral("DOK_G")}, 26);
    qA13RSV1F->onCalcFields = EntryTexts;
    RegisterReportDataSet(QStringLiteral("frxA13RSV1F"), qA13RSV1F);

    for (DataSet *ds : {qA13RSV1A, qA13RSV1B, qA13RSV1BA, qA13RSV1C, qA13RSV1D, qA13RSV1E, qA13RSV1F}) {
        ds->afterPost = [this](DataSet &) { ForgetReportRows(); };
        ds->afterDelete = [this](DataSet &) { ForgetReportRows(); };
    }

    // The section list: deleting a 2.1 line deletes that tariff row.
    qA13RSV1_DOC = NewDataSet(this, "qA13RSV1_DOC", QStringLiteral("select * from A13RSV1_DOC(:NMR_)"));
    AddTextFields(*qA13RSV1_DOC, {QStringLiteral("RAZ_G")}, 150);
    AddTextFields(*qA13RSV1_DOC, {QStringLiteral("TAR_G")}, 2);
    qA13RSV1_DOC->onCalcFields = [this](DataSet &ds) { qA13RSV1_DOCCalcFields(ds); };
    qA13RSV1_DOC->setDeleteSql(qA13RSV1A->deleteSql());
    qA13RSV1_DOC->afterDelete = [this](DataSet &) { ForgetReportRows(); };
}

TA13RSV1_dm::~TA13RSV1_dm()
{
    if (A13RSV1_dm == this)
        A13RSV1_dm = nullptr;
}

QList<DataSet *> TA13RSV1_dm::ChildDataSets() const
{
    return {qA13RSV1F, qA13RSV1E, qA13RSV1D, qA13RSV1C, qA13RSV1BA_P, qA13RSV1BA, qA13RSV1B, qA13RSV1A};
}

void TA13RSV1_dm::ForgetReportRows()
{
    m_rows.clear();
    m_values.clear();
}

const TA13RSV1_dm::ReportRows &TA13RSV1_dm::Rows(qint64 nmr)
{
    auto it = m_rows.find(nmr);
    if (it != m_rows.end())
        return *it;
    ReportRows r;
    r.rows21 = ReadReportRows(QStringLiteral("select * from A13RSV1A_SEL(:NMR_)"), nmr);
    // Section 4 adds only its sums to section 1 and its count to the marks: summed
    // by the database (exact, as the columns are), with the counts of the other
    // lists, in one statement; a report of thousands of rows is not fetched row by row.
    const QList<QVariantMap> agg = ReadReportRows(
        QStringLiteral("select count(*) as N4, coalesce(sum(PST), 0) as PST, coalesce(sum(PMX), 0) as PMX, "
                       "coalesce(sum(PNK), 0) as PNK, coalesce(sum(PD1), 0) as PD1, coalesce(sum(PD2), 0) as PD2, "
                       "coalesce(sum(FMS), 0) as FMS, "
                       "(select count(*) from A13RSV1B where NMR = :NMR_) as N31, "
                       "(select count(*) from A13RSV1C where NMR = :NMR_) as N35, "
                       "(select count(*) from A13RSV1E where NMR = :NMR_) as N5E, "
                       "(select count(*) from A13RSV1F where NMR = :NMR_) as N5F "
                       "from A13RSV1D where NMR = :NMR_"),
        nmr);
    if (!agg.isEmpty()) {
        const QVariantMap &a = agg.first();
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
    const ReportRows &r = Rows(row.value(QStringLiteral("NMR")).toLongLong());
    a13::CalcHeader(row, r.rows21, r.sums4, out);
    a13::Counts c;
    c.persons31 = r.persons31;
    c.activities35 = r.activities35;
    c.section4 = r.section4;
    c.students = r.students;
    c.entries = r.entries;
    a13::HeaderTexts(row, c, out);
}

QVariantMap TA13RSV1_dm::ReportValues(qint64 nmr)
{
    if (auto it = m_values.constFind(nmr); it != m_values.constEnd())
        return *it;
    const QList<QVariantMap> h = ReadReportRows(QStringLiteral("select * from A13RSV1_REF(:NMR_)"), nmr);
    QVariantMap out;
    if (!h.isEmpty())
        Evaluate(h.first(), out);
    m_values.insert(nmr, out);
    return out;
}

void TA13RSV1_dm::qA13RSV1CalcFields(DataSet &ds)
{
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
    a13::Calc21(row, out);
    out.insert(QStringLiteral("KAT_G"), ds.fieldByName(QStringLiteral("TAR"))->asString().isEmpty() &&
                                                !ds.value(QStringLiteral("TAR")).isNull()
                                            ? QString()
                                            : a13::TariffRatesText(row));
    StoreCalculated(ds, out);
}

void TA13RSV1_dm::qA13RSV1_DOCCalcFields(DataSet &ds)
{
    const QString raz = ds.fieldByName(QStringLiteral("RAZ"))->asString();
    QString razG, tarG;
    for (const a13::Section &s : a13::Sections()) {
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

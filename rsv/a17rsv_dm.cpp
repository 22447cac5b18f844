/*
 * Defines the datasets of a contributions report and fills their computed fields row by row.
 * Stored columns come from selecting procedures; the handlers add totals, rates, display texts and
 * marks that tell which sections hold data. The title row's handler does the widest work: it
 * counts rows in the section tables, derives the appendix totals and builds Section 1 from the
 * stored tariff rows. The two section lists take marks from the current title row and the current
 * Appendix 1 row, so those datasets have to be open first for these marks to appear.
 */
#include "rsv/a17rsv_dm.h"
#include "rsv/rsv_text.h"

#include "core/copy_source.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "rsv/a17rsv_calc.h"
#include "rsv/a17rsv_doc.h"
#include "rsv/a17rsv_tables.h"
#include "rsv/a17rsv_v_dop.h"
#include "rsv/a17rsv_v_kat.h"
#include "rsv/arsv_dm.h"

using rsvcalc::Dec;
using rsvcalc::Filled;

// Starts as null and is not set by the constructor below, so it can be used only after whoever
// creates the module has assigned it.
TA17RSV_dm *A17RSV_dm = nullptr;

namespace {

const QString Star = QStringLiteral("*");

using rsvtext::S;

// A dataset over a selecting procedure with its refresh and its table's statements.
DataSet *makeDataSet(TA17RSV_dm *owner, const char *name, const QString &select, const QString &refresh,
                     const TableColumns &table)
{
    // The database comes from the global zr_dm, which therefore has to exist before a TA17RSV_dm
    // is constructed.
    auto *ds = new DataSet(zr_dm->db, owner);
    ds->setObjectName(QLatin1String(name));
    ds->setSelectSql(select);
    // The lists and the Section 1 helper pass an empty refresh, an empty table or both, and then
    // the matching statements are simply not set.
    if (!refresh.isEmpty())
        ds->setRefreshSql(refresh);
    if (!table.table.isEmpty())
        ds->setTable(table);
    return ds;
}

void addDecimals(DataSet &ds, const QStringList &names)
{
    for (const QString &n : names)
        TBase_dm::AddCalcField(ds, n, TBase_dm::ftBCD, 2);
}

void addTexts(DataSet &ds, const QStringList &names, int size)
{
    for (const QString &n : names)
        TBase_dm::AddCalcField(ds, n, TBase_dm::ftString, size);
}

void putDecimal(DataSet &ds, const QString &field, const Decimal &v)
{
    ds.setValue(field, v.toVariant());
}

rsvcalc::Get getter(const DataSet &ds)
{
    // The returned function holds a reference to the dataset and reads whatever row is current
    // when it is called. It must not outlive the dataset, and moving the dataset to another row
    // changes what it returns.
    return [&ds](const QString &column) { return Dec(ds.value(column)); };
}

// The lines of a monthly amount ("P2P020" and N, 1, 2, 3 ...).
QStringList months(const QString &line, bool withN = true)
{
    // months("P2P020") gives P2P020N, P2P0201, P2P0202 and P2P0203. Callers pass withN = false for
    // lines that are read by their G and K columns instead of N.
    QStringList r;
    if (withN)
        r << line + QLatin1Char('N');
    for (int i = 1; i <= 3; ++i)
        r << line + QString::number(i);
    return r;
}

// Names of the computed fields of an Appendix 1 row, in the order they are added.
QStringList appendix1Fields()
{
    // Each character of cols becomes one field: line("P1050", "NGK123") gives P1050N, P1050G,
    // P1050K, P10501, P10502 and P10503.
    auto line = [](const QString &l, const char *cols) {
        QStringList r;
        for (const char *c = cols; *c; ++c)
            r << l + QLatin1Char(*c);
        return r;
    };
    return line(S("P1030"), "KG") + line(S("P1040"), "KG") + line(S("P1050"), "NGK123") + line(S("P1051"), "GK")
         + line(S("P1060"), "GK123") + line(S("P1061"), "NGK123") + line(S("P1062"), "NGK123")
         + line(S("P2030"), "GK") + line(S("P2040"), "GK") + line(S("P2050"), "NGK123") + line(S("P2060"), "NGK123");
}

const QStringList Appendix2Lines = {S("020"), S("030"), S("040"), S("051"), S("052"), S("053"), S("054"),
                                    S("060"), S("070"), S("080")};
const QStringList Columns5 = {S("G"), S("K"), S("1"), S("2"), S("3")};

}

// Only describes the datasets: SQL, computed fields and handlers. Nothing is opened here, so their
// parameters still have to be set before use.
TA17RSV_dm::TA17RSV_dm(QObject *owner) : TBase_dm(owner)
{
    // The section list.
    qA17RSV_DOC = makeDataSet(this, "qA17RSV_DOC", S("select * from A17RSV_DOC(:NMR_)"), {}, {});
    AddCalcField(*qA17RSV_DOC, S("RAZ_G"), ftString, 150);
    AddCalcField(*qA17RSV_DOC, S("TAR_S"), ftString, 1);
    AddCalcField(*qA17RSV_DOC, S("TAR_G"), ftString, 4);
    qA17RSV_DOC->onCalcFields = [this](DataSet &ds) { qA17RSV_DOCCalcFields(ds); };

    // The title row.
    qA17RSV = makeDataSet(this, "qA17RSV", S("select * from A17RSV_REF(:NMR_)"), S("select * from A17RSV_REF(:NMR)"),
                          rsvtables::A17RSV());
    AddCalcField(*qA17RSV, S("P020"), ftString, 20);
    addDecimals(*qA17RSV, {S("P030"), S("P031"), S("P032"), S("P033")});
    AddCalcField(*qA17RSV, S("P040"), ftString, 20);
    addDecimals(*qA17RSV, {S("P050"), S("P051"), S("P052"), S("P053"), S("P070"), S("P071"), S("P072"), S("P073"),
                           S("P090"), S("P091"), S("P092"), S("P093")});
    AddCalcField(*qA17RSV, S("P100"), ftString, 20);
    for (const char *l : {"P11", "P12"})
        for (int i = 0; i <= 3; ++i) {
            AddCalcField(*qA17RSV, QLatin1String(l) + QString::number(i), ftBCD, 2);
            AddCalcField(*qA17RSV, QLatin1String(l) + QString::number(i) + S("_PRN"), ftBoolean, 0);
        }
    addDecimals(*qA17RSV, {S("P2P020G"), S("P2P020K"), S("P2P030G"), S("P2P030K"), S("P2P040G"), S("P2P040K"),
                           S("P2P050G"), S("P2P050K"), S("P2P0501"), S("P2P0502"), S("P2P0503")});
    for (const char *l : {"051", "052", "053", "054", "060", "070", "080"})
        addDecimals(*qA17RSV, {S("P2P") + QLatin1String(l) + S("G"), S("P2P") + QLatin1String(l) + S("K")});
    for (const QString &c : Columns5) {
        const QString f = S("P2P090") + c;
        AddCalcField(*qA17RSV, f, ftBCD, 2);
        AddCalcField(*qA17RSV, f + S("_P"), ftString, 1);
        AddCalcField(*qA17RSV, f + S("_X"), ftBCD, 2);
    }
    addDecimals(*qA17RSV, {S("P3P1003"), S("P3P1004"), S("P5P0402"), S("P5P0403"), S("P6P0802"), S("P7P0501"),
                           S("P7P0502")});
    // Each section gets a pair of marks that qA17RSV_DOCCalcFields later finds by name. There is
    // no R1P04 pair, which is why that handler passes over section 1P04.
    for (const char *r : {"R1P02", "R1P03", "R1P05", "R1P06", "R1P07", "R1P08", "R1P09", "R1P10", "R2", "R2P01", "R3"})
        addTexts(*qA17RSV, {QLatin1String(r) + S("_S"), QLatin1String(r) + S("_P")}, 1);
    qA17RSV->onCalcFields = [this](DataSet &ds) { qA17RSVCalcFields(ds); };

    // Appendix 1.
    qA17RSVA_DOC = makeDataSet(this, "qA17RSVA_DOC", S("select * from A17RSVA_DOC(:NMA_)"), {}, {});
    AddCalcField(*qA17RSVA_DOC, S("RAZ_G"), ftString, 150);
    AddCalcField(*qA17RSVA_DOC, S("TAR_G"), ftString, 4);
    AddCalcField(*qA17RSVA_DOC, S("TAR_S"), ftString, 1);
    qA17RSVA_DOC->onCalcFields = [this](DataSet &ds) { qA17RSVA_DOCCalcFields(ds); };

    // The select takes the report's number and returns all its tariff rows; the refresh takes NMA
    // and re-reads a single row.
    qA17RSVA = makeDataSet(this, "qA17RSVA", S("select * from A17RSVA_SEL(:NMR_)"), S("select * from A17RSVA_REF(:NMA)"),
                           rsvtables::A17RSVA());
    addDecimals(*qA17RSVA, {S("PST"), S("PSM")});
    AddCalcField(*qA17RSVA, S("PST_G"), ftString, 18);
    AddCalcField(*qA17RSVA, S("MST"), ftBCD, 2);
    AddCalcField(*qA17RSVA, S("MST_G"), ftString, 18);
    addDecimals(*qA17RSVA, appendix1Fields());
    addTexts(*qA17RSVA, {S("P1_S"), S("P2_S")}, 1);
    qA17RSVA->onCalcFields = [this](DataSet &ds) { qA17RSVACalcFields(ds); };

    qA17RSVA1 = makeDataSet(this, "qA17RSVA1", S("select * from A17RSVA1_SEL(:NMA_)"),
                            S("select * from A17RSVA1_REF(:NM1)"), rsvtables::A17RSVA1());
    qA17RSVA2 = makeDataSet(this, "qA17RSVA2", S("select * from A17RSVA2_SEL(:NMA_)"),
                            S("select * from A17RSVA2_REF(:NM2)"), rsvtables::A17RSVA2());
    qA17RSVA3 = makeDataSet(this, "qA17RSVA3", S("select * from A17RSVA3_SEL(:NMA_)"),
                            S("select * from A17RSVA3_REF(:NM3)"), rsvtables::A17RSVA3());
    qA17RSVB = makeDataSet(this, "qA17RSVB", S("select * from A17RSVB_SEL(:NMR_)"), S("select * from A17RSVB_REF(:NMB)"),
                           rsvtables::A17RSVB());
    qA17RSVC = makeDataSet(this, "qA17RSVC", S("select * from A17RSVC_SEL(:NMR_)"), S("select * from A17RSVC_REF(:NMC)"),
                           rsvtables::A17RSVC());
    qA17RSVD = makeDataSet(this, "qA17RSVD", S("select * from A17RSVD_SEL(:NMR_)"), S("select * from A17RSVD_REF(:NMD)"),
                           rsvtables::A17RSVD());
    qA17RSVR2 = makeDataSet(this, "qA17RSVR2", S("select * from A17RSVR2_SEL(:NMR_)"),
                            S("select * from A17RSVR2_REF(:NM2)"), rsvtables::A17RSVR2());

    // Section 3.
    // A formed report's persons read as it formed them (its copies, which its paper and
    // file carry); before forming, and for an employee outside the section, as the
    // employee book has them now (forming takes them from there).
    const requisites::Declaration declared = TA17RSV_doc::Copies();
    // A reference into declared, which must therefore stay alive until both Section 3 queries
    // below are built. The call to first() also needs persons to hold at least one entry.
    const requisites::CopiedPersons &section3 = declared.persons.first();
    // The aliases given here must match the joins of the query that uses the text: X for the
    // copied person, D for the procedure's row and G for the register row whose STS decides
    // between them.
    const QString identity = requisites::KeptOrCard(section3, S("X"), S("D"), S("G.STS = '*'"), IdentityColumns());
    // The %1 is replaced by the procedure call, so one text serves both the full list and the
    // refresh of one person. The left joins keep employees who have no A17RSVR3 row yet; an inner
    // join would drop them from the list.
    const QString listed = S("select D.NM3, D.NMR, D.INS, ") + identity
                           + S(", D.OPS, D.OMS, D.OSS, D.NPP, D.KAT, D.VPK, D.OPK, D.GPK, D.SVK, D.TAR, D.DPK, D.DVK "
                               "from %1 D left join A17RSVR3 X on X.NM3 = D.NM3 left join ARSV G on G.NMR = D.NMR");
    // The sort is by column position: after NM3, NMR and INS, positions 4, 5 and 6 are FM, IM and
    // OT. Adding a column in front of the identity columns, or reordering those, would change the
    // order of the list.
    qA17RSVR3_DOC = makeDataSet(this, "qA17RSVR3_DOC",
                                listed.arg(S("A17RSVR3_DOC_SEL(:NMR_)")) + S(" order by 4, 5, 6, 1, 3"),
                                listed.arg(S("A17RSVR3_DOC_REF(:NMR, :INS)")), {});
    AddCalcField(*qA17RSVR3_DOC, S("FIOS_G"), ftString, 50);
    AddCalcField(*qA17RSVR3_DOC, S("DR_G"), ftString, 10);
    AddCalcField(*qA17RSVR3_DOC, S("MG_G"), ftString, 10);
    AddCalcField(*qA17RSVR3_DOC, S("UDL_G"), ftString, 50);
    AddCalcField(*qA17RSVR3_DOC, S("KAT_G"), ftString, 5);
    addTexts(*qA17RSVR3_DOC, {S("VPK_G"), S("OPK_G"), S("GPK_G"), S("SVK_G")}, 18);
    AddCalcField(*qA17RSVR3_DOC, S("TAR_G"), ftString, 5);
    addTexts(*qA17RSVR3_DOC, {S("DPK_G"), S("DVK_G")}, 18);
    AddCalcField(*qA17RSVR3_DOC, S("NPP_G"), ftString, 5);
    qA17RSVR3_DOC->onCalcFields = [this](DataSet &ds) { qA17RSVR3_DOCCalcFields(ds); };

    // A person's identity: in a formed report the copy forming wrote (what its paper and
    // file carry); before forming the employee book's as it stands now (forming takes it
    // from there). The row's own columns are its marks and number.
    const QString persons = S("select X.NM3, X.NMR, X.INS, ")
                            + requisites::KeptOrCard(section3, S("X"), S("P"), S("G.STS = '*'"), IdentityColumns())
                            + S(", X.OPS, X.OMS, X.OSS, X.NPP from A17RSVR3 X join PASPO P on P.INS = X.INS "
                                "join ARSV G on G.NMR = X.NMR ");
    qA17RSVR3 = makeDataSet(this, "qA17RSVR3", persons + S("where X.NMR = :NMR_ order by 4, 5, 6, X.NM3"),
                            persons + S("where X.NM3 = :NM3"), rsvtables::A17RSVR3());
    AddCalcField(*qA17RSVR3, S("SUDL_G"), ftString, 8);
    qA17RSVR3->onCalcFields = [this](DataSet &ds) { qA17RSVR3CalcFields(ds); };

    qA17RSVR3A = makeDataSet(this, "qA17RSVR3A", S("select * from A17RSVR3A_SEL(:NM3_)"),
                             S("select * from A17RSVR3A_REF(:NMA)"), rsvtables::A17RSVR3A());
    AddCalcField(*qA17RSVR3A, S("KAT_G"), ftString, 5);
    addDecimals(*qA17RSVR3A, {S("VPK"), S("OPK"), S("GPK"), S("SVK")});
    addTexts(*qA17RSVR3A, {S("VPK_G"), S("OPK_G"), S("GPK_G"), S("SVK_G")}, 18);
    AddCalcField(*qA17RSVR3A, S("PST"), ftBCD, 2);
    AddCalcField(*qA17RSVR3A, S("PST_G"), ftString, 18);
    qA17RSVR3A->onCalcFields = [this](DataSet &ds) { qA17RSVR3ACalcFields(ds); };

    qA17RSVR3B = makeDataSet(this, "qA17RSVR3B", S("select * from A17RSVR3B_SEL(:NM3_)"),
                             S("select * from A17RSVR3B_REF(:NMB)"), rsvtables::A17RSVR3B());
    AddCalcField(*qA17RSVR3B, S("TAR_G"), ftString, 5);
    addDecimals(*qA17RSVR3B, {S("DPK"), S("DVK")});
    addTexts(*qA17RSVR3B, {S("DPK_G"), S("DVK_G")}, 18);
    AddCalcField(*qA17RSVR3B, S("STA"), ftBCD, 2);
    AddCalcField(*qA17RSVR3B, S("STA_G"), ftString, 18);
    qA17RSVR3B->onCalcFields = [this](DataSet &ds) { qA17RSVR3BCalcFields(ds); };

    // Reads the same rows as qA17RSVA but through a dataset of its own, so that SumSection1 can
    // walk them without moving the current row of qA17RSVA. It has no handler; SumSection1 does
    // the calculation itself.
    m_tariffs = makeDataSet(this, "qSection1Tariffs", S("select * from A17RSVA_SEL(:NMR_)"), {}, {});
}

TA17RSV_dm::~TA17RSV_dm() = default;

// Gives an empty string while ARSV_dm is null. The rate lookups for tariffs and insured categories
// both receive this value.
QString TA17RSV_dm::Year() const
{
    return ARSV_dm ? ARSV_dm->Year() : QString();
}

// Both Section 3 queries select these columns in this order and sort by the positions of the first
// three, so FM, IM and OT have to stay in front.
const QStringList &TA17RSV_dm::IdentityColumns()
{
    static const QStringList columns = {S("FM"), S("IM"), S("OT"), S("DR"), S("MG"), S("GRA"),
                                        S("KUDL"), S("NUDL"), S("DUDL"), S("VUDL"), S("INN"), S("NST")};
    return columns;
}

// A code that is not in the table gives an empty string, which the calling handler takes as a sign
// to leave the whole row without computed values.
QString TA17RSV_dm::SectionCaption(const QString &raz)
{
    static const QHash<QString, QString> captions = {
        {S("1"), QStringLiteral("  Раздел 1.   Сводные данные об обязательствах плательщика страховых взносов")},
        {S("1P01"), QStringLiteral("  Приложение 1. Расчет страховых взносов на ОПС и ОМС")},
        {S("1P02"), QStringLiteral("  Приложение 2. Расчет страховых взносов на ОСС на случай временной нетрудоспособности и в связи с материнством")},
        {S("1P03"), QStringLiteral("  Приложение 3. Расходы по ОСС на случай временной нетрудоспособности и в связи с материнством")},
        {S("1P04"), QStringLiteral("  Приложение 4. Выплаты, произведенные за счет средств, финансируемых из федерального бюджета")},
        {S("1P05"), QStringLiteral("  Приложение 5. Расчет условий применения тарифа плательщиками, указанными в пп.3 п.1 ст.427 НК РФ")},
        {S("1P06"), QStringLiteral("  Приложение 6. Расчет условий применения тарифа плательщиками, указанными в пп.5 п.1 ст.427 НК РФ")},
        {S("1P07"), QStringLiteral("  Приложение 7. Расчет условий применения тарифа плательщиками, указанными в пп.7 п.1 ст.427 НК РФ")},
        {S("1P08"), QStringLiteral("  Приложение 8. Сведения, для применения тарифа плательщиками, указанными в пп.9 п.1 ст.427 НК РФ")},
        {S("1P09"), QStringLiteral("  Приложение 9. Сведения, для применения тарифа, установленного абзацем вторым пп.2 п.2 ст.425,426 НК РФ")},
        {S("1P10"), QStringLiteral("  Приложение 10. Сведения, для применения положений пп.1 п.3 ст.422 НК РФ")},
        {S("2"), QStringLiteral("  Раздел 2.   Сводные данные об обязательствах плательщика страховых взносов - КФХ")},
        {S("2P01"), QStringLiteral("  Приложение 1. Расчет страховых взносов, подлежащих уплате за главу и членов КФХ")},
        {S("3"), QStringLiteral("  Раздел 3.   Персонифицированные сведения о застрахованных лицах")},
    };
    return captions.value(raz);
}

QString TA17RSV_dm::SubsectionCaption(const QString &raz)
{
    static const QHash<QString, QString> captions = {
        {S("11"), QStringLiteral("  1.1   Расчет суммы страховых взносов на обязательное пенсионное страхование")},
        {S("12"), QStringLiteral("  1.2   Расчет суммы страховых взносов на обязательное медицинское страхование")},
        {S("131"), QStringLiteral("  1.3.1 Расчет сумм страховых взносов на обязательное пенсионное страхование по дополнительному тарифу для отдельных категорий плательщиков страховых взносов, указанных в пунктах 1 и 2 статьи 428 Налогового кодекса Российской Федерации")},
        {S("132"), QStringLiteral("  1.3.2 Расчет сумм страховых взносов на обязательное пенсионное страхование по дополнительному тарифу для отдельных категорий плательщиков страховых взносов, указанных в пункте 3 статьи 428 Налогового кодекса Российской Федерации")},
        {S("14"), QStringLiteral("  1.4   Расчет сумм страховых взносов на дополнительное социальное обеспечение членов летных экипажей воздушных судов гражданской авиации, а также для отдельных категорий работников организаций угольной промышленности")},
    };
    // RAZ_G is declared with 150 characters, and the captions of 1.3.1, 1.3.2 and 1.4 are longer,
    // so the text is cut to fit the field.
    return captions.value(raz).left(150);
}

// Fills the caption and marks of one section row. Section 1 is starred regardless of content and
// 1P01 shows its tariff, while the remaining sections, apart from 1P04, copy the marks that
// qA17RSVCalcFields left in the title row.
void TA17RSV_dm::qA17RSV_DOCCalcFields(DataSet &ds)
{
    const QString raz = ds.fieldByName(S("RAZ"))->asString();
    const QString caption = SectionCaption(raz);
    if (caption.isEmpty())
        return;
    ds.setValue(S("RAZ_G"), caption);
    // With the title dataset closed or empty, mark returns an empty string and no field is looked
    // up.
    const bool title = qA17RSV->isActive() && !qA17RSV->isEmpty();
    auto mark = [&](const QString &f) { return title ? qA17RSV->fieldByName(f)->asString() : QString(); };
    if (raz == S("1")) {
        ds.setValue(S("TAR_S"), Star);
        ds.setValue(S("TAR_G"), Star);
    } else if (raz == S("1P01")) {
        ds.setValue(S("TAR_S"), Star);
        ds.setValue(S("TAR_G"), ds.fieldByName(S("TAR"))->asString());
    } else if (raz != S("1P04")) {
        // The general rule puts R before the section code, so 1P05 reads R1P05_S and R1P05_P. The
        // codes 2, 2P01 and 3 are spelled out.
        const QString name = raz == S("2") ? S("R2") : raz == S("2P01") ? S("R2P01") : raz == S("3") ? S("R3") : S("R") + raz;
        ds.setValue(S("TAR_S"), mark(name + S("_S")));
        ds.setValue(S("TAR_G"), mark(name + S("_P")));
    }
}

void TA17RSV_dm::qA17RSVCalcFields(DataSet &ds)
{
    // A row being inserted gets no computed values at all, not even marks; they appear when the
    // row is calculated in another state.
    if (ds.state() == DataSet::Insert)
        return;
    const QVariant nmr = ds.value(S("NMR"));
    auto setMarks = [&ds](const QString &section, bool on) {
        ds.setValue(section + S("_S"), on ? Star : QString());
        ds.setValue(section + S("_P"), on ? Star : QString());
    };
    // The sections kept in tables of their own are present when they have rows.
    auto hasRows = [&](const char *table) {
        // The table name is joined into the SQL text, so it must be a literal from this code; only
        // NMR goes in as a parameter.
        return !Dec(zr_dm->db.selectValue(S("select count(*) from ") + QLatin1String(table) + S(" where NMR = :NMR"),
                                          {{S("NMR"), nmr}}))
                    .isZero();
    };
    setMarks(S("R3"), hasRows("A17RSVR3"));
    setMarks(S("R2P01"), hasRows("A17RSVR2"));
    setMarks(S("R2"), false);
    setMarks(S("R1P10"), hasRows("A17RSVD"));
    setMarks(S("R1P09"), hasRows("A17RSVC"));
    setMarks(S("R1P08"), hasRows("A17RSVB"));

    auto v = [&ds](const QString &f) { return Dec(ds.value(f)); };
    // One null, non-numeric or non-zero column is enough to mark a section. It stays unmarked only
    // when every listed column holds 0.
    auto anyFilled = [&ds](const QStringList &fields) {
        for (const QString &f : fields)
            if (Filled(ds.value(f)))
                return true;
        return false;
    };

    // Appendix 7.
    for (const char *c : {"1", "2"}) {
        const QString col = QLatin1String(c);
        putDecimal(ds, S("P7P050") + col,
                   rsvcalc::Share(v(S("P7P020") + col) + v(S("P7P030") + col) + v(S("P7P040") + col), v(S("P7P010") + col)));
    }
    setMarks(S("R1P07"), anyFilled({S("P7P0101"), S("P7P0102"), S("P7P0201"), S("P7P0202"), S("P7P0301"), S("P7P0302"),
                                    S("P7P0401"), S("P7P0402")}));
    // Appendix 6.
    putDecimal(ds, S("P6P0802"), rsvcalc::Share(v(S("P6P0702")), v(S("P6P0602"))));
    setMarks(S("R1P06"), anyFilled({S("P6P0602"), S("P6P0702")}));
    // Appendix 5.
    putDecimal(ds, S("P5P0402"), rsvcalc::Share(v(S("P5P0302")), v(S("P5P0202"))));
    putDecimal(ds, S("P5P0403"), rsvcalc::Share(v(S("P5P0303")), v(S("P5P0203"))));
    // The date-like and text columns are tested apart from the amounts, because Filled counts null
    // as filled: P5P0502 must be non-null and P5P0503 must hold more than blanks.
    setMarks(S("R1P05"), anyFilled({S("P5P0102"), S("P5P0103"), S("P5P0202"), S("P5P0203"), S("P5P0302"), S("P5P0303")})
                             || !ds.value(S("P5P0502")).isNull()
                             || !ds.fieldByName(S("P5P0503"))->asString().trimmed().isEmpty());
    // Appendix 3: line 100 adds the main lines only.
    putDecimal(ds, S("P3P1003"), v(S("P3P0103")) + v(S("P3P0203")) + v(S("P3P0303")) + v(S("P3P0403")) + v(S("P3P0503"))
                                     + v(S("P3P0603")) + v(S("P3P0703")) + v(S("P3P0803")) + v(S("P3P0903")));
    putDecimal(ds, S("P3P1004"), v(S("P3P0104")) + v(S("P3P0304")) + v(S("P3P0604")) + v(S("P3P0704")) + v(S("P3P0804")));
    {
        // The list is gathered from the table's column names, so a new column starting with P3P
        // takes part in the mark without a change here.
        QStringList app3;
        for (const QString &f : rsvtables::A17RSV().columns)
            if (f.startsWith(S("P3P")))
                app3 << f;
        setMarks(S("R1P03"), anyFilled(app3));
    }
    // Appendix 2.
    QStringList app2 = {S("P2P010G"), S("P2P010K"), S("P2P0101"), S("P2P0102"), S("P2P0103")};
    // Keeps each line's value per column for the formulas below. Reading a key that was not
    // inserted would quietly give a default Decimal, so all five columns of every line have to be
    // stored in this loop.
    QHash<QString, Decimal> line;   // "020G" -> value
    for (const QString &l : Appendix2Lines) {
        const QString p = S("P2P") + l;
        app2 += months(p);
        // K covers the last three months and G adds the part before them: N = 100 with months 10,
        // 20 and 30 gives K = 60 and G = 160.
        const Decimal k = v(p + S("1")) + v(p + S("2")) + v(p + S("3"));
        const Decimal g = v(p + S("N")) + k;
        putDecimal(ds, p + S("K"), k);
        putDecimal(ds, p + S("G"), g);
        line.insert(l + S("G"), g);
        line.insert(l + S("K"), k);
        for (const char *m : {"1", "2", "3"})
            line.insert(l + QLatin1String(m), v(p + QLatin1String(m)));
    }
    for (const QString &c : Columns5) {
        putDecimal(ds, S("P2P050") + c, line[S("020") + c] - line[S("030") + c] - line[S("040") + c]);
        // With 060 = 500, 070 = 800 and 080 = 100 the result is -200, so _X holds 200 and _P holds
        // "2". Zero counts as not negative and gets "1".
        const Decimal p090 = line[S("060") + c] - line[S("070") + c] + line[S("080") + c];
        putDecimal(ds, S("P2P090") + c, p090);
        putDecimal(ds, S("P2P090") + c + S("_X"), p090.abs());
        ds.setValue(S("P2P090") + c + S("_P"), p090.sign() < 0 ? S("2") : S("1"));
        line.insert(S("090") + c, p090);
    }
    setMarks(S("R1P02"), anyFilled(app2));

    // Section 1: pension and medical contributions payable are line 060 (within
    // and above the limit) of every tariff row the report has stored.
    SumSection1(ds);
    ds.setValue(S("P020"), S("18210202010061010160"));
    ds.setValue(S("P040"), S("18210202101081013160"));
    ds.setValue(S("P100"), S("18210202090071010160"));
    // Index 0 is the total from the start of the period (G) and 1 to 3 are the months, which gives
    // the field names P110 to P113 and P120 to P123. K has no place in Section 1.
    const QStringList pairs = {S("G"), S("1"), S("2"), S("3")};
    for (int i = 0; i < 4; ++i) {
        const Decimal p090 = line[S("090") + pairs[i]];
        const QString pay = S("P11") + QString::number(i), excess = S("P12") + QString::number(i);
        const bool isExcess = p090.sign() < 0;
        putDecimal(ds, pay, isExcess ? Decimal(0, 2) : p090.abs());
        putDecimal(ds, excess, isExcess ? p090.abs() : Decimal(0, 2));
        ds.setValue(pay + S("_PRN"), !isExcess);
        ds.setValue(excess + S("_PRN"), isExcess);
    }
}

void TA17RSV_dm::SumSection1(DataSet &title)
{
    Decimal pension[4], medical[4];
    const QString year = Year();
    m_tariffs->close();
    // The dataset is closed before the parameter changes and opened after it, so the rows belong
    // to the title row being calculated and not to one handled earlier.
    m_tariffs->setParam(S("NMR_"), title.value(S("NMR")));
    m_tariffs->open();
    for (int row = 0; row < m_tariffs->recordCount(); ++row) {
        m_tariffs->setRecNo(row);
        // A fresh map for each row, so nothing from the previous tariff can be added twice.
        QHash<QString, Decimal> out;
        rsvcalc::Appendix1(getter(*m_tariffs), rsvcalc::RatesFor(year, m_tariffs->value(S("TAR"))),
                           [&out](const QString &f, const Decimal &d) { out.insert(f, d); });
        const QStringList cols = {S("G"), S("1"), S("2"), S("3")};
        for (int i = 0; i < 4; ++i) {
            pension[i] += out.value(S("P1060") + cols[i]);
            medical[i] += out.value(S("P2060") + cols[i]);
        }
    }
    m_tariffs->close();
    for (int i = 0; i < 4; ++i) {
        // Rescaling gives two decimals even when the report has no tariff rows and the sums are
        // still default zeros.
        putDecimal(title, S("P03") + QString::number(i), pension[i].rescaled(2));
        putDecimal(title, S("P05") + QString::number(i), medical[i].rescaled(2));
    }
}

// Fills one line of the Appendix 1 list. Subsections 1.1 and 1.2 take their star from the row on
// which qA17RSVA currently stands and show the tariff; the others show OSN1 and leave TAR_S unset.
void TA17RSV_dm::qA17RSVA_DOCCalcFields(DataSet &ds)
{
    const QString raz = ds.fieldByName(S("RAZ"))->asString();
    const QString caption = SubsectionCaption(raz);
    if (caption.isEmpty())
        return;
    ds.setValue(S("RAZ_G"), caption);
    const bool row = qA17RSVA->isActive() && !qA17RSVA->isEmpty();
    if (raz == S("11") || raz == S("12")) {
        ds.setValue(S("TAR_S"), row ? qA17RSVA->fieldByName(raz == S("11") ? S("P1_S") : S("P2_S"))->asString() : QString());
        ds.setValue(S("TAR_G"), ds.fieldByName(S("TAR"))->asString());
    } else {
        ds.setValue(S("TAR_G"), ds.fieldByName(S("OSN1"))->asString());
    }
}

// Computes one tariff row from its own stored columns and the rates of the report year. A tariff
// that the year's list lacks has zero rates, so its contributions come out as 0 while the bases
// are still computed.
void TA17RSV_dm::qA17RSVACalcFields(DataSet &ds)
{
    if (ds.state() == DataSet::Insert)
        return;
    const rsvcalc::TariffRates rates = rsvcalc::RatesFor(Year(), ds.value(S("TAR")));
    putDecimal(ds, S("PST"), rates.PST);
    putDecimal(ds, S("PSM"), rates.PSM);
    putDecimal(ds, S("MST"), rates.MST);
    QString pst = FormatNumberDot(rates.PST.toVariant(), 1, QLatin1Char(' '));
    // The above-limit rate is added in brackets only when there is one, so a tariff without it
    // shows a single number.
    if (!rates.PSM.isZero())
        pst += QLatin1Char('(') + FormatNumberPlain(rates.PSM.toVariant(), 1) + QLatin1Char(')');
    ds.setValue(S("PST_G"), pst);
    ds.setValue(S("MST_G"), FormatNumberDot(rates.MST.toVariant(), 1, QLatin1Char(' ')));
    // Reading from and writing to the same row is sound because the two sets of fields do not
    // overlap: Appendix1 reads only N and the months of the entered lines, and puts only their K
    // and G and the derived lines.
    rsvcalc::Appendix1(getter(ds), rates, [&ds](const QString &f, const Decimal &d) { putDecimal(ds, f, d); });

    QStringList p1, p2;
    for (const char *l : {"P1010", "P1020", "P1021"})
        p1 << QLatin1String(l) + S("G") << QLatin1String(l) + S("K") << months(QLatin1String(l), false);
    for (const char *l : {"P1030", "P1040", "P1051"})
        p1 << months(QLatin1String(l));
    for (const char *l : {"P2010", "P2020"})
        p2 << QLatin1String(l) + S("G") << QLatin1String(l) + S("K") << months(QLatin1String(l), false);
    for (const char *l : {"P2030", "P2040"})
        p2 << months(QLatin1String(l));
    auto any = [&ds](const QStringList &fields) {
        for (const QString &f : fields)
            if (Filled(ds.value(f)))
                return true;
        return false;
    };
    ds.setValue(S("P1_S"), any(p1) ? Star : QString());
    ds.setValue(S("P2_S"), any(p2) ? Star : QString());
}

// Builds the display texts of one person in the Section 3 list. The cuts to 50, 10 and 5
// characters follow the sizes declared for these fields in the constructor.
void TA17RSV_dm::qA17RSVR3_DOCCalcFields(DataSet &ds)
{
    auto text = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    ds.setValue(S("FIOS_G"), rsvcalc::FiosText(text("FM"), text("IM"), text("OT")).left(50));
    ds.setValue(S("DR_G"), DateVarText(ds.value(S("DR")), S("dd.mm.yyyy"), true).left(10));
    const QString mg = text("MG");
    // Any value other than the two codes, an empty one included, gives an empty text.
    ds.setValue(S("MG_G"), mg == S("m") ? QStringLiteral("муж") : mg == S("g") ? QStringLiteral("жен") : QString());
    ds.setValue(S("UDL_G"), (S(" ") + text("KUDL") + S(", ") + text("NUDL")).left(50));
    ds.setValue(S("KAT_G"), S(" ") + text("KAT"));
    ds.setValue(S("TAR_G"), S(" ") + text("TAR"));
    for (const char *f : {"VPK", "OPK", "GPK", "SVK", "DPK", "DVK"})
        ds.setValue(QLatin1String(f) + S("_G"), FormatNumberDash(ds.value(QLatin1String(f)), 2, S(" ")));
    ds.setValue(S("NPP_G"), FormatNumberDash(ds.value(S("NPP")), 0, S(" ")).left(5));
}

void TA17RSV_dm::qA17RSVR3CalcFields(DataSet &ds)
{
    Tudl info;
    GetDocType(ds.value(S("KUDL")), info);
    // The element name is shown only if the code found is in DocTypes; otherwise SUDL_G is left
    // empty instead of carrying whatever GetDocType put into info.
    bool known = false;
    for (const Tudl &t : DocTypes())
        known = known || t.Code == info.Code;
    ds.setValue(S("SUDL_G"), known ? info.Element : QString());
}

namespace {

// A Section 3 sum: its three month columns, its three-month total and that
// total's text (names made once: the handlers run for every row of a report).
struct MonthSum {
    // The declaration order matters: members are initialised in this order and text is built from
    // total, so total has to come before it.
    QString m1, m2, m3, total, text;
    explicit MonthSum(const char *prefix, const char *sum)
        : m1(QLatin1String(prefix) + QLatin1Char('1')), m2(QLatin1String(prefix) + QLatin1Char('2')),
          m3(QLatin1String(prefix) + QLatin1Char('3')), total(QLatin1String(sum)), text(total + QStringLiteral("_G"))
    {
    }
    // Null months count as 0 through Dec. The total goes into its numeric field and, formatted,
    // into the field with the _G suffix, so both come from one sum.
    void put(DataSet &ds) const
    {
        const Decimal k = Dec(ds.value(m1)) + Dec(ds.value(m2)) + Dec(ds.value(m3));
        putDecimal(ds, total, k);
        ds.setValue(text, FormatNumberDash(k.toVariant(), 2, QStringLiteral(" ")));
    }
};

}

void TA17RSV_dm::qA17RSVR3ACalcFields(DataSet &ds)
{
    // The first argument is the prefix of the month columns and the second the total: VP and VPK
    // read VP1, VP2 and VP3, then fill VPK and VPK_G. Being static, the names are built on the
    // first call only.
    static const MonthSum sums[] = {MonthSum("VP", "VPK"), MonthSum("OP", "OPK"), MonthSum("GP", "GPK"),
                                    MonthSum("SV", "SVK")};
    ds.setValue(S("KAT_G"), S(" ") + ds.fieldByName(S("KAT"))->asString());
    for (const MonthSum &sum : sums)
        sum.put(ds);
    // Stays 0 when the year's list has no entry for this category, so PST and PST_G are filled in
    // either case.
    Decimal pst;
    if (const std::optional<rsvlist::Rates> rates = TA17RSV_V_KAT::RatesFor(Year(), ds.value(S("KAT"))))
        pst = rates->PST;
    putDecimal(ds, S("PST"), pst);
    ds.setValue(S("PST_G"), FormatNumberDot(pst.toVariant(), 1, QLatin1Char(' ')));
}

// Does for the additional tariff rows what the handler above does for the categories: month totals
// first, then the rate. Neither handler checks the dataset state, so a row being inserted gets its
// totals as well.
void TA17RSV_dm::qA17RSVR3BCalcFields(DataSet &ds)
{
    static const MonthSum sums[] = {MonthSum("DP", "DPK"), MonthSum("DV", "DVK")};
    ds.setValue(S("TAR_G"), S(" ") + ds.fieldByName(S("TAR"))->asString());
    for (const MonthSum &sum : sums)
        sum.put(ds);
    Decimal sta;
    // The lookup object lives only inside this if, so its rate is copied into sta before it is
    // destroyed. When nothing is found the rate stays 0.
    if (const std::unique_ptr<TA17RSV_V_DOP> dop = TA17RSV_V_DOP::Find(this, ds.value(S("TAR"))))
        sta = dop->Sta();
    putDecimal(ds, S("STA"), sta);
    ds.setValue(S("STA_G"), FormatNumberDot(sta.toVariant(), 1, QLatin1Char(' ')));
}

/*
 * Creates the data sets of section 6 and computes the texts and totals that its windows and
 * printed form show. The editing sets hold persons and, by person key NMB, their category sums,
 * tariff sums and periods of work. The print sets form a chain of master and detail, from
 * qP_A14RZD6 to its persons and from each person to the sums and periods, so moving a master moves
 * what hangs below it. Sums are made with Amount, in which one null term makes the result null, so
 * an incomplete row has no total instead of a partial one.
 */
#include "rsv1/r6/a14r6_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "rsv1/a14/a14rsv1_calc.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/rsv1_dataset.h"

// Assigned by the module window, which creates the module anew each time it is built, and cleared
// by the destructor.
TA14R6_dm *A14R6_dm = nullptr;

using rsv1::Amount;
using rsv1::AmountOf;
using rsv1::CategoryColumns;
using rsv1::NewDataSet;
using rsv1::PersonColumns;
using rsv1::Plus;
using rsv1::TariffColumns;
using rsv1::ToVariant;
using rsv1::WorkColumns;

namespace {

QString str(const DataSet &ds, const char *f)
{
    return ds.fieldByName(QLatin1String(f))->asString();
}

// A sum of fields: null when any is null.
QVariant fieldSum(const DataSet &ds, std::initializer_list<QString> names)
{
    // Starts from zero and not from an empty Amount, because an empty start would make every sum
    // null. The terms 100, 50 and 25 give 175; 100, null and 25 give null.
    Amount s = Decimal();
    for (const QString &n : names)
        s = Plus(s, AmountOf(ds.value(n)));
    return ToVariant(s);
}

QString dash(const QVariant &v)
{
    return FormatNumberDash(v, 2, QStringLiteral(" "));
}

} // namespace

TA14R6_dm::TA14R6_dm(QObject *owner) : TBase_dm(owner)
{
    // The first query lists the rows for its parameters, the second re-reads one row by its key.
    // The values of NMR_, NMP_ and INS_ are not set here; they have to be given before the set is
    // opened.
    qA14R6B = NewDataSet(this, "qA14R6B", QStringLiteral("select * from A14R6B_SEL(:NMR_, :NMP_, :INS_)"),
                          QStringLiteral("select * from A14R6B_REF(:NMB)"), QStringLiteral("A14R6B"), PersonColumns());
    // A field that a calc handler writes must first be added here, under the same name and wide
    // enough for its longest text.
    AddCalcField(*qA14R6B, QStringLiteral("FIO_G"), ftString, 100);
    AddCalcField(*qA14R6B, QStringLiteral("SVE_G"), ftString, 5);
    // The handler captures this, so the set must not outlive the module; it is created with the
    // module as its owner.
    qA14R6B->onCalcFields = [this](DataSet &ds) { qA14R6BCalcFields(ds); };

    qA14R6C = NewDataSet(this, "qA14R6C", QStringLiteral("select * from A14R6C_SEL(:NMB_)"),
                          QStringLiteral("select * from A14R6C_REF(:NMC)"), QStringLiteral("A14R6C"), CategoryColumns());
    AddCalcField(*qA14R6C, QStringLiteral("KAT_G"), ftString, 5);
    // For each prefix, K is the sum of the three months and G that sum plus the N field. They are
    // numbers; the texts for display are the separate _G fields below, and only K has one.
    for (const char *f : {"VPK", "OPK", "GPK", "MXK", "VPG", "OPG", "GPG", "MXG"})
        AddCalcField(*qA14R6C, QLatin1String(f), ftBCD, 2);
    for (const char *f : {"VPK_G", "OPK_G", "GPK_G", "MXK_G", "SVN_G", "SMN_G", "SVD_G", "SMD_G", "PST_G", "PMX_G"})
        AddCalcField(*qA14R6C, QLatin1String(f), ftString, 18);
    AddCalcField(*qA14R6C, QStringLiteral("PST"), ftBCD, 2);
    AddCalcField(*qA14R6C, QStringLiteral("PMX"), ftBCD, 2);
    qA14R6C->onCalcFields = [this](DataSet &ds) { qA14R6CCalcFields(ds); };

    qA14R6D = NewDataSet(this, "qA14R6D", QStringLiteral("select * from A14R6D_SEL(:NMB_)"),
                          QStringLiteral("select * from A14R6D_REF(:NMD)"), QStringLiteral("A14R6D"), TariffColumns());
    AddCalcField(*qA14R6D, QStringLiteral("KUT_G"), ftString, 5);
    for (const char *f : {"DAK", "DBK", "DAG", "DBG"})
        AddCalcField(*qA14R6D, QLatin1String(f), ftBCD, 2);
    for (const char *f : {"DAK_G", "DBK_G", "D1N_G", "D2N_G", "D1D_G", "D2D_G", "PP1_G", "PP2_G"})
        AddCalcField(*qA14R6D, QLatin1String(f), ftString, 18);
    qA14R6D->onCalcFields = [this](DataSet &ds) { qA14R6DCalcFields(ds); };

    qA14R6E = NewDataSet(this, "qA14R6E", QStringLiteral("select * from A14R6E_SEL(:NMB_)"),
                          QStringLiteral("select * from A14R6E_REF(:NME)"), QStringLiteral("A14R6E"), WorkColumns());
    AddCalcField(*qA14R6E, QStringLiteral("STAG"), ftString, 30);
    for (const char *f : {"P12V_G", "P12A_G", "P12B_G", "P13V_G", "P13A_G", "P13B_G", "P13C_G", "P14A_G"})
        AddCalcField(*qA14R6E, QLatin1String(f), ftString, 18);
    qA14R6E->onCalcFields = [this](DataSet &ds) { qA14R6ECalcFields(ds); };

    qA14R6A_DOC = NewDataSet(this, "qA14R6A_DOC", QStringLiteral("select * from A14R6A_DOC_SEL(:NMR_, :NMP_, :NMF_)"),
                              QStringLiteral("select * from A14R6A_DOC_REF(:NMR_, :NMP_, :NMF_, :INS)"));
    AddCalcField(*qA14R6A_DOC, QStringLiteral("FIO_G"), ftString, 30);
    AddCalcField(*qA14R6A_DOC, QStringLiteral("DR_G"), ftString, 10);
    AddCalcField(*qA14R6A_DOC, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qA14R6A_DOC, QStringLiteral("KAT_G"), ftString, 5);
    AddCalcField(*qA14R6A_DOC, QStringLiteral("KUT_G"), ftString, 5);
    // The sums themselves come from the query; just their texts are calculated, unlike qA14R6C and
    // qA14R6D, where the K values are computed too.
    for (const char *f : {"VPK", "OPK", "GPK", "MXK", "SVN", "SVD", "SMN", "SMD", "DAK", "DBK", "D1N", "D1D", "D2N", "D2D"})
        AddCalcField(*qA14R6A_DOC, QLatin1String(f) + QStringLiteral("_G"), ftString, 18);
    qA14R6A_DOC->onCalcFields = [this](DataSet &ds) { qA14R6A_DOCCalcFields(ds); };

    // The print chain: each detail follows the current row of its master.
    qP_A14RZD6 = NewDataSet(this, "qP_A14RZD6", QStringLiteral("select * from P_A14RZD6(:NMR_)"));
    // The marks and PERK have room for one character and GODK for four, so the PER and GOD values
    // copied into them must fit.
    for (const char *f : {"SVE1", "SVE2", "SVE3", "PERK"})
        AddCalcField(*qP_A14RZD6, QLatin1String(f), ftString, 1);
    AddCalcField(*qP_A14RZD6, QStringLiteral("GODK"), ftString, 4);
    qP_A14RZD6->onCalcFields = [this](DataSet &ds) { qP_A14RZD6CalcFields(ds); };
    dsP_A14RZD6 = new DataSource(qP_A14RZD6, this);

    qP_A14RZD6B = NewDataSet(this, "qP_A14RZD6B", QStringLiteral("select * from P_A14RZD6B(:MAS_NMD)"));
    // Persons follow the current qP_A14RZD6 row. The sets for C, D, E1 and K hang in turn on the
    // person, through dsP_A14RZD6B.
    qP_A14RZD6B->setMasterSource(dsP_A14RZD6);
    AddCalcField(*qP_A14RZD6B, QStringLiteral("STR_G"), ftString, 6);
    AddCalcField(*qP_A14RZD6B, QStringLiteral("STR_P"), ftString, 1);
    AddCalcField(*qP_A14RZD6B, QStringLiteral("SVN_R"), ftString, 18);
    AddCalcField(*qP_A14RZD6B, QStringLiteral("SVN_K"), ftString, 18);
    qP_A14RZD6B->onCalcFields = [this](DataSet &ds) { qP_A14RZD6BCalcFields(ds); };
    dsP_A14RZD6B = new DataSource(qP_A14RZD6B, this);

    qP_A14RZD6C = NewDataSet(this, "qP_A14RZD6C", QStringLiteral("select * from P_A14RZD6C(:MAS_NMB)"));
    qP_A14RZD6C->setMasterSource(dsP_A14RZD6B);
    for (const char *f : {"PPG", "PPM1", "PPM2", "PPM3"})
        AddCalcField(*qP_A14RZD6C, QLatin1String(f), ftInteger, 0);
    for (const char *f : {"VPL", "OPS", "GPD", "OMX"})
        AddCalcField(*qP_A14RZD6C, QLatin1String(f), ftBCD, 2);
    qP_A14RZD6C->onCalcFields = [this](DataSet &ds) { qP_A14RZD6CCalcFields(ds); };

    qP_A14RZD6D = NewDataSet(this, "qP_A14RZD6D", QStringLiteral("select * from P_A14RZD6D(:MAS_NMB)"));
    qP_A14RZD6D->setMasterSource(dsP_A14RZD6B);
    AddCalcField(*qP_A14RZD6D, QStringLiteral("KUT_G"), ftString, 5);
    for (const char *f : {"PPG", "PPM1", "PPM2", "PPM3"})
        AddCalcField(*qP_A14RZD6D, QLatin1String(f), ftInteger, 0);
    AddCalcField(*qP_A14RZD6D, QStringLiteral("DAG"), ftBCD, 2);
    AddCalcField(*qP_A14RZD6D, QStringLiteral("DBG"), ftBCD, 2);
    qP_A14RZD6D->onCalcFields = [this](DataSet &ds) { qP_A14RZD6DCalcFields(ds); };

    qP_A14RZD6E1 = NewDataSet(this, "qP_A14RZD6E1", QStringLiteral("select * from P_A14RZD6E1(:MAS_NMB)"));
    qP_A14RZD6E1->setMasterSource(dsP_A14RZD6B);
    AddCalcField(*qP_A14RZD6E1, QStringLiteral("P12_G"), ftString, 30);
    AddCalcField(*qP_A14RZD6E1, QStringLiteral("P13_G"), ftString, 30);
    qP_A14RZD6E1->onCalcFields = [this](DataSet &ds) { qP_A14RZD6E1CalcFields(ds); };
    dsP_A14RZD6E1 = new DataSource(qP_A14RZD6E1, this);
    qP_A14RZD6E2P = NewDataSet(this, "qP_A14RZD6E2P", QStringLiteral("select * from P_A14RZD6E2P(:MAS_NME)"));
    // One level deeper than its neighbours: its master is the current row of qP_A14RZD6E1, not the
    // person.
    qP_A14RZD6E2P->setMasterSource(dsP_A14RZD6E1);
    // The one detail set without a master: STS_ and NEE_ have to be supplied before it is opened.
    // It is not among the sets registered for the report below.
    qP_A14RZD6E2 = NewDataSet(this, "qP_A14RZD6E2", QStringLiteral("select * from P_A14RZD6E2(:STS_, :NEE_)"));
    qP_A14RZD6K = NewDataSet(this, "qP_A14RZD6K", QStringLiteral("select * from P_A14RZD6K(:MAS_NMB)"));
    qP_A14RZD6K->setMasterSource(dsP_A14RZD6B);

    // The report finds a set by the name given here, not by its object name, so a name changed
    // here has to change in the report layout as well.
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6"), qP_A14RZD6);
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6B"), qP_A14RZD6B);
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6C"), qP_A14RZD6C);
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6D"), qP_A14RZD6D);
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6E1"), qP_A14RZD6E1);
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6E2P"), qP_A14RZD6E2P);
    RegisterReportDataSet(QStringLiteral("frxP_A14RZD6K"), qP_A14RZD6K);
}

TA14R6_dm::~TA14R6_dm()
{
    // Cleared only while it still points at this object, so destroying an older module does not
    // hide a newer one. The window relies on this when it deletes the module and then calls
    // recreate.
    if (A14R6_dm == this)
        A14R6_dm = nullptr;
}

void TA14R6_dm::qA14R6BCalcFields(DataSet &ds)
{
    // The list has three parts in every case, so an empty one keeps its separator: without OT the
    // text ends in a space.
    ds.setValue(QStringLiteral("FIO_G"), QStringList{str(ds, "FM").trimmed(), str(ds, "IM").trimmed(),
                                                     str(ds, "OT").trimmed()}.join(QLatin1Char(' ')));
    ds.setValue(QStringLiteral("SVE_G"), TA10ADV62_dm::TypeText(str(ds, "SVE")));
}

void TA14R6_dm::qA14R6CCalcFields(DataSet &ds)
{
    ds.setValue(QStringLiteral("KAT_G"), QLatin1Char(' ') + str(ds, "KAT"));
    for (const char *p : {"VP", "OP", "GP", "MX"}) {
        const QString l = QLatin1String(p);
        // K comes first because G is built from it. With VPN 1000 and months of 100, 200 and 300,
        // VPK is 600 and VPG 1600. A null month makes both null, even when VPN is filled.
        const QVariant k = fieldSum(ds, {l + QStringLiteral("M1"), l + QStringLiteral("M2"), l + QStringLiteral("M3")});
        ds.setValue(l + QLatin1Char('K'), k);
        ds.setValue(l + QLatin1Char('G'), ToVariant(Plus(AmountOf(ds.value(l + QLatin1Char('N'))), AmountOf(k))));
        ds.setValue(l + QStringLiteral("K_G"), dash(k));
    }
    for (const char *f : {"SVN", "SMN", "SVD", "SMD"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"), dash(ds.value(QLatin1String(f))));
    // PST and PMX repeat the stored S66 and SMX as numbers under other names. Their texts are made
    // from the stored fields, with one decimal where the sums have two.
    ds.setValue(QStringLiteral("PST"), ds.value(QStringLiteral("S66")));
    ds.setValue(QStringLiteral("PMX"), ds.value(QStringLiteral("SMX")));
    ds.setValue(QStringLiteral("PST_G"), FormatNumberDot(ds.value(QStringLiteral("S66")), 1, QLatin1Char(' ')));
    ds.setValue(QStringLiteral("PMX_G"), FormatNumberDot(ds.value(QStringLiteral("SMX")), 1, QLatin1Char(' ')));
}

void TA14R6_dm::qA14R6DCalcFields(DataSet &ds)
{
    // The leading space is for display alone; a comparison with a code must use KUT.
    ds.setValue(QStringLiteral("KUT_G"), QLatin1Char(' ') + str(ds, "KUT"));
    for (const char *p : {"DA", "DB"}) {
        const QString l = QLatin1String(p);
        // Works as in qA14R6CCalcFields: DAN 500 with months of 10, 20 and 30 gives DAK 60 and DAG
        // 560.
        const QVariant k = fieldSum(ds, {l + QStringLiteral("M1"), l + QStringLiteral("M2"), l + QStringLiteral("M3")});
        ds.setValue(l + QLatin1Char('K'), k);
        ds.setValue(l + QLatin1Char('G'), ToVariant(Plus(AmountOf(ds.value(l + QLatin1Char('N'))), AmountOf(k))));
        ds.setValue(l + QStringLiteral("K_G"), dash(k));
    }
    for (const char *f : {"D1N", "D2N", "D1D", "D2D"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"), dash(ds.value(QLatin1String(f))));
    ds.setValue(QStringLiteral("PP1_G"), FormatNumberDot(ds.value(QStringLiteral("PP1")), 1, QLatin1Char(' ')));
    ds.setValue(QStringLiteral("PP2_G"), FormatNumberDot(ds.value(QStringLiteral("PP2")), 1, QLatin1Char(' ')));
}

namespace {

// "3 мес " for a number and its word; nothing for 0; an empty number prints a blank.
QString unitNumber(const DataSet &ds, const char *f, const QString &word)
{
    const QVariant x = ds.value(QLatin1String(f));
    // Null has to be told apart from 0 explicitly, because toLongLong gives 0 for both. A null
    // keeps its unit word with a blank before it, while a real 0 drops number and word together.
    if (!x.isNull() && x.toLongLong() == 0)
        return QString();
    return (x.isNull() ? QString() : QString::number(x.toLongLong())) + QLatin1Char(' ') + word;
}

// Both numbers of a code by its unit ("d" months and days, "m" hours and minutes);
// empty for an empty code or another unit.
QString unitPair(const DataSet &ds, const char *code, const char *unit, const char *a, const char *b)
{
    const QString v = str(ds, unit);
    if (str(ds, code).isEmpty() || (v != QLatin1String("d") && v != QLatin1String("m")))
        return {};
    // Unit "d" with 3 and 12 gives "3 мес 12 дни ", unit "m" with 5 and 0 gives "5 час ". The
    // words carry their own trailing space, so the two parts are joined without a separator.
    const bool days = v == QLatin1String("d");
    return unitNumber(ds, a, days ? QStringLiteral("мес ") : QStringLiteral("час ")) +
           unitNumber(ds, b, days ? QStringLiteral("дни ") : QStringLiteral("мин "));
}

// "3 мес 12 дни " from a unit and two numbers, for a filled code.
void unitTexts(DataSet &ds, const char *code, const char *unit, const char *a, const char *b,
               const char *unitG, const char *aG, const char *bG)
{
    // The texts start empty and are written in every case, so an empty code or an unknown unit
    // leaves all three fields blank. The rules are those of unitPair, but the grid needs the unit
    // and the two numbers in separate fields.
    QString u, ta, tb;
    if (!str(ds, code).isEmpty()) {
        const QString v = str(ds, unit);
        const bool days = v == QLatin1String("d"), hours = v == QLatin1String("m");
        if (days || hours) {
            u = days ? QStringLiteral(" мес/дни") : QStringLiteral(" час/мин");
            ta = unitNumber(ds, a, days ? QStringLiteral("мес ") : QStringLiteral("час "));
            tb = unitNumber(ds, b, days ? QStringLiteral("дни ") : QStringLiteral("мин "));
        }
    }
    ds.setValue(QLatin1String(unitG), u);
    ds.setValue(QLatin1String(aG), ta);
    ds.setValue(QLatin1String(bG), tb);
}

}

void TA14R6_dm::qA14R6ECalcFields(DataSet &ds)
{
    // A row with NEE filled shows dashes in place of its dates. Two full dates, such as 01.01.2014
    // - 31.03.2014, take 23 of the 30 characters of STAG.
    if (!ds.value(QStringLiteral("NEE")).isNull())
        ds.setValue(QStringLiteral("STAG"), QStringLiteral("---"));
    else
        ds.setValue(QStringLiteral("STAG"), DateVarText(ds.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yyyy"), true) +
                                                QStringLiteral(" - ") +
                                                DateVarText(ds.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yyyy"), true));
    unitTexts(ds, "P12", "P12V", "P12A", "P12B", "P12V_G", "P12A_G", "P12B_G");
    unitTexts(ds, "P13", "P13V", "P13A", "P13B", "P13V_G", "P13A_G", "P13B_G");
    // Blank without a P13 code, like the other P13 texts from unitTexts, even when P13C holds a
    // number. P14A below depends on no code.
    ds.setValue(QStringLiteral("P13C_G"), str(ds, "P13").isEmpty()
                                              ? QString()
                                              : FormatNumberDot(ds.value(QStringLiteral("P13C")), 2, QLatin1Char(' ')));
    ds.setValue(QStringLiteral("P14A_G"), CoefficientText(ds.value(QStringLiteral("P14A"))));
}

void TA14R6_dm::qA14R6A_DOCCalcFields(DataSet &ds)
{
    // The short form, last name and two initials, for a field of 30 characters; qA14R6B shows the
    // names in full in 100.
    ds.setValue(QStringLiteral("FIO_G"), str(ds, "FM").trimmed() + QLatin1Char(' ') + str(ds, "IM").left(1) +
                                             QLatin1Char('.') + str(ds, "OT").left(1) + QLatin1Char('.'));
    // Qt's date format takes MM for the month, while the masks given to DateVarText above use mm.
    // A null or invalid date shows as dots with blanks between them.
    const QDate dr = ds.value(QStringLiteral("DR")).toDate();
    ds.setValue(QStringLiteral("DR_G"), dr.isValid() ? dr.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral(" .   .      "));
    const QString sve = str(ds, "SVE");
    // Here only "0" and "1" get a type text and other values stay blank, whereas qA14R6BCalcFields
    // passes each value to TypeText.
    ds.setValue(QStringLiteral("SVE_G"), sve == QLatin1String("0") || sve == QLatin1String("1") ? TA10ADV62_dm::TypeText(sve) : QString());
    ds.setValue(QStringLiteral("KAT_G"), QLatin1Char(' ') + str(ds, "KAT"));
    ds.setValue(QStringLiteral("KUT_G"), QLatin1Char(' ') + str(ds, "KUT"));
    for (const char *f : {"VPK", "OPK", "GPK", "MXK", "SVN", "SVD", "SMN", "SMD", "DAK", "DBK", "D1N", "D1D", "D2N", "D2D"})
        ds.setValue(QLatin1String(f) + QStringLiteral("_G"), dash(ds.value(QLatin1String(f))));
}

void TA14R6_dm::qP_A14RZD6CalcFields(DataSet &ds)
{
    const QString sve = str(ds, "SVE");
    // At most one of the three boxes gets its X; a value such as "0" leaves them all empty.
    ds.setValue(QStringLiteral("SVE1"), sve == QLatin1String("1") ? QStringLiteral("X") : QString());
    ds.setValue(QStringLiteral("SVE2"), sve == QLatin1String("2") ? QStringLiteral("X") : QString());
    ds.setValue(QStringLiteral("SVE3"), sve == QLatin1String("3") ? QStringLiteral("X") : QString());
    // The year and period being corrected are printed for types 1 and 2. Type 3 gets its mark but
    // no period.
    const bool corrected = sve == QLatin1String("1") || sve == QLatin1String("2");
    ds.setValue(QStringLiteral("GODK"), corrected ? str(ds, "GOD") : QString());
    ds.setValue(QStringLiteral("PERK"), corrected ? str(ds, "PER") : QString());
}

void TA14R6_dm::qP_A14RZD6BCalcFields(DataSet &ds)
{
    // One flag feeds two fields, a word and a mark, so that a layout can use either.
    const bool out = str(ds, "STR") == QLatin1String("u");
    ds.setValue(QStringLiteral("STR_G"), out ? QStringLiteral("УВОЛЕН") : QString());
    ds.setValue(QStringLiteral("STR_P"), out ? QStringLiteral("X") : QString());
    const Amount svn = AmountOf(ds.value(QStringLiteral("SVN")));
    // The null test must come first, since isZero needs a value. A missing or zero amount prints
    // as two blanks, not as 0 and 00.
    const bool none = !svn || svn->isZero();
    ds.setValue(QStringLiteral("SVN_R"), none ? QString() : VarIntPartText(ds.value(QStringLiteral("SVN"))));
    // The last two characters are the kopecks only because the amount is first written with two
    // decimals: 1234.5 becomes 1234.50 and gives 50, 1000.05 gives 05.
    ds.setValue(QStringLiteral("SVN_K"), none ? QString() : svn->abs().toString(2, QLatin1Char('.')).right(2));
}

void TA14R6_dm::qP_A14RZD6CCalcFields(DataSet &ds)
{
    // Each PP has a block of ten line codes: PP 1 gives 410 for the total and 411 to 413 for the
    // months, PP 2 starts at 420. A null PP counts as 0 and gives 400.
    const int base = 400 + 10 * ds.value(QStringLiteral("PP")).toInt();
    ds.setValue(QStringLiteral("PPG"), base);
    for (int k = 1; k <= 3; ++k)
        ds.setValue(QStringLiteral("PPM%1").arg(k), base + k);
    // The output names do not follow from the prefixes, hence the pairs. Each value is N plus the
    // three months, the same total that qA14R6CCalcFields stores in the G fields, and is null when
    // one of the four is null.
    for (auto [out, p] : {std::pair{"VPL", "VP"}, std::pair{"OPS", "OP"}, std::pair{"GPD", "GP"}, std::pair{"OMX", "MX"}}) {
        const QString l = QLatin1String(p);
        ds.setValue(QLatin1String(out), fieldSum(ds, {l + QLatin1Char('N'), l + QStringLiteral("M1"),
                                                      l + QStringLiteral("M2"), l + QStringLiteral("M3")}));
    }
}

void TA14R6_dm::qP_A14RZD6DCalcFields(DataSet &ds)
{
    const QString kut = str(ds, "KUT");
    // The value "---" prints as a blank; other codes print as stored, without the leading space
    // that the grid's KUT_G has.
    ds.setValue(QStringLiteral("KUT_G"), kut == QLatin1String("---") ? QString() : kut);
    // The same blocks of ten as for the categories, counted from 700: PP 1 gives 710 and then 711
    // to 713.
    const int base = 700 + 10 * ds.value(QStringLiteral("PP")).toInt();
    ds.setValue(QStringLiteral("PPG"), base);
    for (int k = 1; k <= 3; ++k)
        ds.setValue(QStringLiteral("PPM%1").arg(k), base + k);
    for (const char *p : {"DA", "DB"}) {
        const QString l = QLatin1String(p);
        // Added up in one step, since the printed form needs no separate sum of the months; DAG
        // and DBG equal those of the editing set.
        ds.setValue(l + QLatin1Char('G'), fieldSum(ds, {l + QLatin1Char('N'), l + QStringLiteral("M1"),
                                                        l + QStringLiteral("M2"), l + QStringLiteral("M3")}));
    }
}

void TA14R6_dm::qP_A14RZD6E1CalcFields(DataSet &ds)
{
    // An interruption prints in place of the seniority codes.
    if (!str(ds, "P10").isEmpty()) {
        // Once P10 is filled the codes are not looked at: P13_G is blanked too, even if the row
        // has a P13.
        ds.setValue(QStringLiteral("P12_G"), str(ds, "P10"));
        ds.setValue(QStringLiteral("P13_G"), QString());
        return;
    }
    // Each code prints as one joined text; a code that is empty or has a unit other than "d" and
    // "m" prints nothing.
    ds.setValue(QStringLiteral("P12_G"), unitPair(ds, "P12", "P12V", "P12A", "P12B"));
    ds.setValue(QStringLiteral("P13_G"), unitPair(ds, "P13", "P13V", "P13A", "P13B"));
}

/*
 * Creates the datasets behind the SZV-K windows and a second, linked set for printing, and
 * computes their display fields. The editing datasets are separate and take their keys as
 * parameters, whereas the print datasets form a master-detail chain in which OpenPrint sets only
 * the report number at the top. The chain runs from qP_A02SZVKD through qP_A02SZVKA and
 * qP_A02SZVKB to the lines in qP_A02SZVKC, then to their further rows and additional lines.
 * Durations are worded by the functions of a02szvk_calc, so windows and print show them alike. The
 * constructor builds everything in master-before-detail order, and PrintChain keeps the same order
 * for opening and closing.
 */
#include "personified/szvk/a02szvk_dm.h"
#include "personified/field_values.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "personified/szvk/a02szvk_calc.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"

// Set by the constructor and cleared by the destructor, so it is null while no module exists.
TA02SZVK_dm *A02SZVK_dm = nullptr;

namespace {

using fieldvalues::str;
int num(const DataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name))->asInteger(); }
QVariant val(const DataSet &ds, const char *name) { return ds.value(QLatin1String(name)); }
using fieldvalues::set;

// The columns of a period line other than its own key NMC and its parent's key NMB, which the
// constructor puts in front.
const QStringList LineColumns = {"NCC", "DLG", "DAT1", "DAT2", "P14", "P14A", "P11", "P11A", "P12", "P12A", "P12B",
                                 "P12C", "P10", "P13", "P13V", "P13A", "P13B", "P13C", "P13D", "P13E"};

// The dataset belongs to the module, which deletes it. zr_dm must exist before this module is
// created, because its connection is used here. Each dataset made here also gets the calculated
// flag _data_.
DataSet *makeDataSet(TA02SZVK_dm *dm, const QString &name, const QString &select, const QString &refresh)
{
    auto *ds = new DataSet(zr_dm->db, dm);
    ds->setObjectName(name);
    ds->setSelectSql(select);
    if (!refresh.isEmpty())
        ds->setRefreshSql(refresh);
    TBase_dm::AddCalcField(*ds, QStringLiteral("_data_"), TBase_dm::ftBoolean, 0);
    return ds;
}

// These two tests decide the layout of the printed rows: a non-zero part pushes P10, or P13D and
// P13E, down from the first row to the next ones. P13D and P13E themselves are not tested.
bool anyCounted(const DataSet &ds) { return num(ds, "P12A") != 0 || num(ds, "P12B") != 0 || num(ds, "P12C") != 0; }
bool anyWorked(const DataSet &ds) { return num(ds, "P13A") != 0 || num(ds, "P13B") != 0 || num(ds, "P13C") != 0; }

// P14_G, P12_G, P13_G of a printed period or additional line.
void printedLine(DataSet &ds)
{
    set(ds, "P14_G", TA02SZVK_dm::TerritorialText(str(ds, "P14"), val(ds, "P14A")));
    set(ds, "P12_G", anyCounted(ds) ? TA02SZVK_dm::CountedText(ds) : str(ds, "P10"));
    // The first row shows the long-service duration if there is one, otherwise P13D, or P13E when
    // P13D is 0. With 7 hours 30 minutes and P13D = 20 it shows the duration, and the 20 moves to
    // the second row.
    if (anyWorked(ds))
        set(ds, "P13_G", TA02SZVK_dm::LongServiceText(ds));
    else
        set(ds, "P13_G", num(ds, "P13D") != 0 ? FormatNumberDash(val(ds, "P13D"), 0, QStringLiteral(" "))
                                               : FormatNumberDot(val(ds, "P13E"), 2, QLatin1Char(' ')));
}

// The second row takes what the duration displaced in the first. P10 appears here only if
// printedLine put the counted seniority in its place, so it is printed once.
void printedRow2(DataSet &ds)
{
    set(ds, "P12_G", anyCounted(ds) ? str(ds, "P10") : QString());
    // Without a duration printedLine has already shown P13D or P13E, and a value here would repeat
    // it.
    if (!anyWorked(ds))
        set(ds, "P13_G", QString());
    else
        set(ds, "P13_G", num(ds, "P13D") != 0 ? FormatNumberDash(val(ds, "P13D"), 0, QStringLiteral(" "))
                                               : FormatNumberDot(val(ds, "P13E"), 2, QLatin1Char(' ')));
}

// P13E reaches the third row only when the duration holds the first and P13D the second; if P13D
// is 0, P13E is already in the second row.
void printedRow3(DataSet &ds)
{
    set(ds, "P13_G", anyWorked(ds) && num(ds, "P13D") != 0 ? FormatNumberComma(val(ds, "P13E"), 2, QLatin1Char(' '))
                                                            : QString());
}

// Builds an in-memory table of years, months and days, preceded by a code column of the given size
// unless the code is null. The P14 table also gets a coefficient and a calculated text joining the
// two, for which the constructor sets the handler.
MemTable *seniorityTable(TA02SZVK_dm *dm, const char *name, const char *code, int size)
{
    auto *t = new MemTable(dm);
    t->setObjectName(QLatin1String(name));
    if (code)
        t->addField(QLatin1String(code), FieldType::String, size);
    if (QLatin1String(code ? code : "") == QLatin1String("P14")) {
        t->addField(QStringLiteral("P14A"), FieldType::Decimal, 2);
        AddMemField(*t, QStringLiteral("P14_G"), TFieldKind::Calculated, FieldType::String, 30);
    }
    for (const char *f : {"Y", "M", "D"})
        t->addField(QLatin1String(f), FieldType::Integer);
    // Called after the last field has been added, since it creates the table from the fields
    // defined so far.
    t->createDataSet();
    return t;
}

} // namespace

TA02SZVK_dm::TA02SZVK_dm(QObject *owner) : TBase_dm(owner)
{
    setObjectName(QStringLiteral("A02SZVK_dm"));
    A02SZVK_dm = this;

    // The opening select takes the parameter NMR_, with a trailing underscore; the refresh takes
    // NMR, the name of the key column, and so rereads a single row. The other editing datasets
    // follow the same pattern with their own keys.
    qA02SZVK = makeDataSet(this, QStringLiteral("qA02SZVK"), QStringLiteral("select * from A02SZVK_REF(:NMR_)"),
                           QStringLiteral("select * from A02SZVK_REF(:NMR)"));
    qA02SZVK->setTable({"A02SZVK", {"NMR"},
                        {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OKPO", "RDLG", "RFIO"}});
    AddCalcField(*qA02SZVK, QStringLiteral("OTV"), ftString, 8);
    // The same constant for every row, computed here because it is not among the table's columns.
    qA02SZVK->onCalcFields = [](DataSet &ds) { set(ds, "OTV", QStringLiteral("1")); };
    RegisterReportDataSet(QStringLiteral("frxP_A02SZVK"), qA02SZVK);

    // Opened with two parameters, NMR_ and NMD_, while the refresh needs the record's key NMA
    // alone.
    qA02SZVKA = makeDataSet(this, QStringLiteral("qA02SZVKA"), QStringLiteral("select * from A02SZVKA_SEL(:NMR_, :NMD_)"),
                            QStringLiteral("select * from A02SZVKA_REF(:NMA)"));
    qA02SZVKA->setTable({"A02SZVKA", {"NMA"},
                         {"NMR", "INS", "SVE", "DAT", "NMD", "NZL", "NST", "FM", "IM", "OT", "DR", "P14", "P14A"}});
    AddCalcField(*qA02SZVKA, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qA02SZVKA, QStringLiteral("FIO_G"), ftString, 100);
    AddCalcField(*qA02SZVKA, QStringLiteral("DR_G"), ftString, 10);
    // The full name is shortened to the surname and the first letters of the other two names, each
    // followed by a dot. A null birth date is shown as an empty date pattern, so the column keeps
    // its look.
    qA02SZVKA->onCalcFields = [](DataSet &ds) {
        set(ds, "SVE_G", TypeText(str(ds, "SVE")));
        set(ds, "FIO_G", VarToTrimmedStr(val(ds, "FM")) + QLatin1Char(' ') + VarSubText(val(ds, "IM"), 1, 1)
                             + QLatin1Char('.') + VarSubText(val(ds, "OT"), 1, 1) + QLatin1Char('.'));
        set(ds, "DR_G", ds.fieldByName(QStringLiteral("DR"))->isNull()
                            ? QStringLiteral(" .   .      ")
                            : DateVarText(val(ds, "DR"), QStringLiteral("dd.mm.yyyy"), true));
    };

    qA02SZVKB = makeDataSet(this, QStringLiteral("qA02SZVKB"), QStringLiteral("select * from A02SZVKB_SEL(:NMA_)"),
                            QStringLiteral("select * from A02SZVKB_REF(:NMB)"));
    qA02SZVKB->setTable({"A02SZVKB", {"NMB"}, {"NMA", "ORG", "P15"}});

    qA02SZVKC = makeDataSet(this, QStringLiteral("qA02SZVKC"), QStringLiteral("select * from A02SZVKC_SEL(:NMB_)"),
                            QStringLiteral("select * from A02SZVKC_REF(:NMC)"));
    // The list starts with NMB, the link to the organisation row, so a line is stored together
    // with its parent's key.
    QStringList lineCols = {QStringLiteral("NMB")};
    lineCols << LineColumns;
    qA02SZVKC->setTable({QStringLiteral("A02SZVKC"), {QStringLiteral("NMC")}, lineCols});
    AddCalcField(*qA02SZVKC, QStringLiteral("PER_G"), ftString, 30);
    AddCalcField(*qA02SZVKC, QStringLiteral("P14_G"), ftString, 18);
    AddCalcField(*qA02SZVKC, QStringLiteral("P12_G"), ftString, 30);
    AddCalcField(*qA02SZVKC, QStringLiteral("P13_G"), ftString, 30);
    AddCalcField(*qA02SZVKC, QStringLiteral("P13D_G"), ftString, 18);
    AddCalcField(*qA02SZVKC, QStringLiteral("P13E_G"), ftString, 18);
    // A line with NCC filled in shows dashes instead of its dates. Unlike the printed line, P12_G
    // stays empty here when there is no counted seniority, and P13D and P13E have texts of their
    // own, so nothing has to share a column.
    qA02SZVKC->onCalcFields = [](DataSet &ds) {
        if (ds.fieldByName(QStringLiteral("NCC"))->isNull())
            set(ds, "PER_G", DateVarText(val(ds, "DAT1"), QStringLiteral("dd.mm.yyyy"), true) + QStringLiteral(" - ")
                                 + DateVarText(val(ds, "DAT2"), QStringLiteral("dd.mm.yyyy"), true));
        else
            set(ds, "PER_G", QStringLiteral("---"));
        set(ds, "P14_G", TerritorialText(str(ds, "P14"), val(ds, "P14A")));
        set(ds, "P12_G", anyCounted(ds) ? CountedText(ds) : QString());
        set(ds, "P13_G", LongServiceText(ds));
        set(ds, "P13D_G", FormatNumberDash(val(ds, "P13D"), 0, QStringLiteral(" ")));
        set(ds, "P13E_G", FormatNumberDot(val(ds, "P13E"), 2, QLatin1Char(' ')));
    };

    qA02SZVKD = makeDataSet(this, QStringLiteral("qA02SZVKD"), QStringLiteral("select * from A02SZVKD_SEL(:NMR_)"),
                            QStringLiteral("select * from A02SZVKD_REF(:NMD)"));
    qA02SZVKD->setTable({"A02SZVKD", {"NMD"}, {"NMR", "SVE", "PCH", "LGT", "KZL"}});
    AddCalcField(*qA02SZVKD, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qA02SZVKD, QStringLiteral("FRM_G"), ftString, 9);
    // FRM_G puts the LGT code directly before the form's name, with no space between them.
    qA02SZVKD->onCalcFields = [](DataSet &ds) {
        set(ds, "SVE_G", TypeText(str(ds, "SVE")));
        set(ds, "FRM_G", str(ds, "LGT") + QStringLiteral("СЗВ-К "));
    };

    // --- the print chain ---
    const auto chained = [this](const QString &name, const QString &select, const QString &refresh,
                                ::DataSource *master) {
        DataSet *ds = makeDataSet(this, name, select, refresh);
        // Without a master the dataset is the top of the chain and gets its key from OpenPrint.
        if (master)
            ds->setMasterSource(master);
        // The report name drops the leading "q": qP_A02SZVKD is registered as frxP_A02SZVKD.
        // Renaming a dataset here therefore changes the name a report template has to use.
        RegisterReportDataSet(QStringLiteral("frx") + name.mid(1), ds);
        return ds;
    };
    qP_A02SZVKD = chained(QStringLiteral("qP_A02SZVKD"), QStringLiteral("select * from A02SZVKD_SEL(:NMR_)"),
                          QStringLiteral("select * from A02SZVKD_REF(:NMD)"), nullptr);
    for (const char *f : {"SVE3", "SVE2", "SVE1"})
        AddCalcField(*qP_A02SZVKD, QLatin1String(f), ftString, 1);
    // One column per type, so that a form can print a cross in the matching box: SVE "2" gives "X"
    // in SVE2 and empty text in the other two.
    qP_A02SZVKD->onCalcFields = [](DataSet &ds) {
        const QString sve = str(ds, "SVE");
        set(ds, "SVE3", sve == QLatin1String("3") ? QStringLiteral("X") : QString());
        set(ds, "SVE2", sve == QLatin1String("2") ? QStringLiteral("X") : QString());
        set(ds, "SVE1", sve == QLatin1String("1") ? QStringLiteral("X") : QString());
    };
    // Each source is created right after its dataset, because the details chained next take the
    // pointer at once.
    dsP_A02SZVKD = new ::DataSource(qP_A02SZVKD, this);

    // MAS_NMD stands for the key NMD of the master's current row; OpenPrint does not set it, and
    // the details below are linked in the same way through MAS_NMA, MAS_NMB and MAS_NMC.
    qP_A02SZVKA = chained(QStringLiteral("qP_A02SZVKA"), QStringLiteral("select * from P_A02SZVKA(:MAS_NMD)"),
                          QStringLiteral("select * from A02SZVKA_REF(:NMA)"), dsP_A02SZVKD);
    for (const char *f : {"DRY_G", "DRM_G", "DRD_G", "P14_G"})
        AddCalcField(*qP_A02SZVKA, QLatin1String(f), ftString, 18);
    // The birth date is split for separate boxes: 07.03.1960 gives "1960", "марта" and "07". The
    // validity test also guards the month lookup, as an invalid date has month 0 and would index
    // before the array.
    qP_A02SZVKA->onCalcFields = [](DataSet &ds) {
        static const char *const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                             "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
        const QDate dr = ds.fieldByName(QStringLiteral("DR"))->asDate();
        set(ds, "DRY_G", dr.isValid() ? QString::number(dr.year()) : QString());
        set(ds, "DRM_G", dr.isValid() ? QString::fromUtf8(months[dr.month() - 1]) : QString());
        set(ds, "DRD_G", dr.isValid() ? QStringLiteral("%1").arg(dr.day(), 2, 10, QLatin1Char('0')) : QString());
        set(ds, "P14_G", TerritorialText(str(ds, "P14"), val(ds, "P14A")));
    };
    dsP_A02SZVKA = new ::DataSource(qP_A02SZVKA, this);

    qP_A02SZVKB = chained(QStringLiteral("qP_A02SZVKB"), QStringLiteral("select * from A02SZVKB_SEL(:MAS_NMA)"),
                          QStringLiteral("select * from A02SZVKB_REF(:NMB)"), dsP_A02SZVKA);
    dsP_A02SZVKB = new ::DataSource(qP_A02SZVKB, this);

    // Builds one line dataset of the print, with the query put together from the procedure and the
    // master's key, such as "select * from P_A02SZVKC2(:MAS_NMC)". The kind is the number of the
    // printed row and picks the calculated fields; kind 4 has none and shows its columns as they
    // are read.
    const auto lineSet = [&](const QString &name, const QString &proc, const QString &masterKey,
                             ::DataSource *master, int kind) {
        DataSet *ds = chained(name, QStringLiteral("select * from %1(:MAS_%2)").arg(proc, masterKey),
                              QStringLiteral("select * from A02SZVKC_REF(:NMC)"), master);
        if (kind == 1) {
            AddCalcField(*ds, QStringLiteral("P14_G"), ftString, 18);
            AddCalcField(*ds, QStringLiteral("P12_G"), ftString, 30);
            AddCalcField(*ds, QStringLiteral("P13_G"), ftString, 30);
            ds->onCalcFields = [](DataSet &d) { printedLine(d); };
        } else if (kind == 2) {
            AddCalcField(*ds, QStringLiteral("P12_G"), ftString, 30);
            AddCalcField(*ds, QStringLiteral("P13_G"), ftString, 30);
            ds->onCalcFields = [](DataSet &d) { printedRow2(d); };
        } else if (kind == 3) {
            AddCalcField(*ds, QStringLiteral("P13_G"), ftString, 30);
            ds->onCalcFields = [](DataSet &d) { printedRow3(d); };
        }
        return ds;
    };
    qP_A02SZVKC = lineSet(QStringLiteral("qP_A02SZVKC"), QStringLiteral("P_A02SZVKC"), QStringLiteral("NMB"),
                          dsP_A02SZVKB, 1);
    dsP_A02SZVKC = new ::DataSource(qP_A02SZVKC, this);
    // Rows two to four hang on the same line source, not on one another, so each is read for the
    // current period line.
    qP_A02SZVKC2 = lineSet(QStringLiteral("qP_A02SZVKC2"), QStringLiteral("P_A02SZVKC2"), QStringLiteral("NMC"),
                           dsP_A02SZVKC, 2);
    qP_A02SZVKC3 = lineSet(QStringLiteral("qP_A02SZVKC3"), QStringLiteral("P_A02SZVKC3"), QStringLiteral("NMC"),
                           dsP_A02SZVKC, 3);
    qP_A02SZVKC4 = lineSet(QStringLiteral("qP_A02SZVKC4"), QStringLiteral("P_A02SZVKC4"), QStringLiteral("NMC"),
                           dsP_A02SZVKC, 4);
    // The additional lines are details of a period line and print like a first row, hence kind 1.
    // They are in turn the master of their own rows two to four, which use the same procedures as
    // those of the period lines but with the additional line's NMC.
    qP_A02SZVKCA = lineSet(QStringLiteral("qP_A02SZVKCA"), QStringLiteral("P_A02SZVKCA"), QStringLiteral("NMC"),
                           dsP_A02SZVKC, 1);
    dsP_A02SZVKCA = new ::DataSource(qP_A02SZVKCA, this);
    qP_A02SZVKCA2 = lineSet(QStringLiteral("qP_A02SZVKCA2"), QStringLiteral("P_A02SZVKC2"), QStringLiteral("NMC"),
                            dsP_A02SZVKCA, 2);
    qP_A02SZVKCA3 = lineSet(QStringLiteral("qP_A02SZVKCA3"), QStringLiteral("P_A02SZVKC3"), QStringLiteral("NMC"),
                            dsP_A02SZVKCA, 3);
    qP_A02SZVKCA4 = lineSet(QStringLiteral("qP_A02SZVKCA4"), QStringLiteral("P_A02SZVKC4"), QStringLiteral("NMC"),
                            dsP_A02SZVKCA, 4);

    // The four tables of totals are created empty and registered with the reports; this
    // constructor puts no rows in them. mP_TS has no code column, the others are split by P14, P11
    // and P13.
    mP_TS = seniorityTable(this, "mP_TS", nullptr, 0);
    mP_TU = seniorityTable(this, "mP_TU", "P14", 4);
    mP_TU->onCalcFields = [](DataSet &ds) {
        set(ds, "P14_G", TerritorialText(str(ds, "P14"), val(ds, "P14A")));
    };
    mP_OU = seniorityTable(this, "mP_OU", "P11", 6);
    mP_VL = seniorityTable(this, "mP_VL", "P13", 8);
    RegisterReportDataSet(QStringLiteral("frxP_TS"), mP_TS);
    RegisterReportDataSet(QStringLiteral("frxP_TU"), mP_TU);
    RegisterReportDataSet(QStringLiteral("frxP_OU"), mP_OU);
    RegisterReportDataSet(QStringLiteral("frxP_VL"), mP_VL);
}

TA02SZVK_dm::~TA02SZVK_dm()
{
    // The pointer is cleared only if it still refers to this module, so a module created later
    // keeps its own.
    if (A02SZVK_dm == this)
        A02SZVK_dm = nullptr;
}

// The texts are five characters wide, padding included, which is the size of the SVE_G fields they
// fill. An unknown type gives empty text.
QString TA02SZVK_dm::TypeText(const QString &sve)
{
    if (sve == QLatin1String("0"))
        return QStringLiteral(" **  ");
    if (sve == QLatin1String("1"))
        return QStringLiteral(" ОТМН");
    if (sve == QLatin1String("2"))
        return QStringLiteral(" КОРР");
    if (sve == QLatin1String("3"))
        return QStringLiteral(" ИСХД");
    return QString();
}

// The space is put in even when the code or the coefficient is empty, so the result is never an
// empty string and should not be tested for emptiness.
QString TA02SZVK_dm::TerritorialText(const QString &p14, const QVariant &p14a)
{
    return p14 + QLatin1Char(' ') + CoefficientText(p14a);
}

QString TA02SZVK_dm::CountedText(const DataSet &ds)
{
    return szvk::DurationText(num(ds, "P12A"), num(ds, "P12B"), num(ds, "P12C"));
}

// P13V decides how the same columns are read. With P13B = 7 and P13C = 30, "m" gives "7 час 30
// мин" and leaves P13A out, while "d" takes them as 7 months and 30 days after the years in P13A.
// Any other value gives empty text even if the numbers are filled in.
QString TA02SZVK_dm::LongServiceText(const DataSet &ds)
{
    if (!anyWorked(ds))
        return QString();
    const QString v = str(ds, "P13V");
    if (v == QLatin1String("d"))
        return szvk::DurationText(num(ds, "P13A"), num(ds, "P13B"), num(ds, "P13C"));
    if (v == QLatin1String("m"))
        return szvk::HoursText(num(ds, "P13B"), num(ds, "P13C"));
    return QString();
}

// A master stands before its details, and OpenPrint and ClosePrint rely on that. A dataset added
// to the print has to be listed here after its master, or it will be neither opened nor closed
// with the rest.
QList<DataSet *> TA02SZVK_dm::PrintChain() const
{
    return {qP_A02SZVKD, qP_A02SZVKA, qP_A02SZVKB, qP_A02SZVKC, qP_A02SZVKC2, qP_A02SZVKC3, qP_A02SZVKC4,
            qP_A02SZVKCA, qP_A02SZVKCA2, qP_A02SZVKCA3, qP_A02SZVKCA4};
}

void TA02SZVK_dm::OpenPrint(const QVariant &nmr)
{
    // The chain is closed first, so a second call for another report reads everything anew under
    // the new number, which is set before the top dataset opens.
    ClosePrint();
    qP_A02SZVKD->setParam(QStringLiteral("NMR_"), nmr);
    for (DataSet *ds : PrintChain())
        ds->open();
}

void TA02SZVK_dm::ClosePrint()
{
    const QList<DataSet *> chain = PrintChain();
    // Details are closed before their masters, the reverse of opening, so no detail is left open
    // on a master that has already gone. OpenPrint also calls this before the first print, when
    // nothing has been opened yet.
    for (auto it = chain.crbegin(); it != chain.crend(); ++it)
        (*it)->close();
}

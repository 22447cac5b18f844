/*
 * Sets up the shared datasets: their SQL for reading, refreshing and writing, and the display
 * texts computed for each row. The constructor binds the datasets to one database, gives them
 * their statements, adds calculated fields, hooks handlers and then runs DataModuleCreate, which
 * sizes the fields added before it. Later a window sets the list parameters and opens a dataset;
 * the handlers then read raw columns and write the matching _G fields. Nothing is opened here, and
 * the global pointer is assigned by whoever creates the module.
 */
#include "core/dm.h"

#include "core/base_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"

#include <QDate>

Tdm *dm = nullptr;

namespace {

// The organisation row's writable columns, in table order; PRG and VER (the program
// key and version the connection checks) are never written by the program.
const QStringList kOrgColumns = {
    "LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN", "KPP", "RPFR", "RFMS", "RFSS",
    "RFSSDK", "RFSSKP", "OKTMO", "OKATO", "OKVED", "OKVED2", "OKPO", "OKOPF", "OKFS",
    "ADR", "TLF", "OTV", "FMO", "IMO", "OTO"};

// The rate columns show one decimal, a point and a blank; zero and null show a single
// blank.
void rateText(DataSet &ds, const char *field, int decimals = 1)
{
    const QString name = QString::fromLatin1(field);
    // The target is the source name plus _G, so 2.5 in S66 becomes "2.5" in S66_G. A column passed
    // here needs a calculated field of that name on the same dataset.
    ds.setValue(name + QStringLiteral("_G"), FormatNumberDot(ds.value(name), decimals, QLatin1Char(' ')));
}

} // namespace

Tdm::Tdm(Database &db, QObject *owner)
    : TBase_dm(owner),
      qS_OFF(db, this),
      qPASPO(db, this),
      qS_REG(db, this),
      qV_PER(db, this),
      qV_P00(db, this),
      qV_KAT(db, this),
      qV_KUT(db, this),
      qV_TAR(db, this),
      qV_P11(db, this),
      qV_P14(db, this),
      qS_OKVED(db, this)
{
    setObjectName(QStringLiteral("dm"));
    const struct { DataSet *ds; const char *name; } named[] = {
        {&qS_OFF, "qS_OFF"}, {&qPASPO, "qPASPO"}, {&qS_REG, "qS_REG"}, {&qV_PER, "qV_PER"},
        {&qV_P00, "qV_P00"}, {&qV_KAT, "qV_KAT"}, {&qV_KUT, "qV_KUT"}, {&qV_TAR, "qV_TAR"},
        {&qV_P11, "qV_P11"}, {&qV_P14, "qV_P14"}, {&qS_OKVED, "qS_OKVED"}};
    for (const auto &n : named)
        n.ds->setObjectName(QString::fromLatin1(n.name));

    // What the designer of the module fixes: the selects, the refresh statements and
    // the calculated fields that are not added in code.
    qS_OFF.setSelectSql(QStringLiteral("select * from S_OFF_REF"));
    // A single row needs no key, so the refresh repeats the select.
    qS_OFF.setRefreshSql(QStringLiteral("select * from S_OFF_REF"));
    // Parameters ending in an underscore are inputs of the whole list; in a refresh, a name
    // without one, such as :INS, is the key of the row to read again.
    qPASPO.setSelectSql(QStringLiteral("select * from PASPO_SEL(:STS_)"));
    qPASPO.setRefreshSql(QStringLiteral("select * from PASPO_REF(:INS)"));
    // Regions, periods and seniority codes get a select alone; this module sets no refresh or
    // write statement for them.
    qS_REG.setSelectSql(QStringLiteral("select * from S_REG_SEL(:SRT_)"));
    qV_PER.setSelectSql(QStringLiteral("select * from V_PER_SEL(:FON_)"));
    qV_P00.setSelectSql(QStringLiteral("select * from V_P00_SEL(:T_, :GOD_)"));
    qV_KAT.setSelectSql(QStringLiteral("select * from V_KAT_SEL(:GOD_, :STS_)"));
    qV_KAT.setRefreshSql(QStringLiteral("select * from V_KAT_REF(:NMR, :GOD)"));
    // The procedure receives NMR and STS only, so an edit to another column of the row is not
    // passed to the database.
    qV_KAT.setUpdateSql(QStringLiteral("execute procedure V_KAT_UPD(:NMR, :STS)"));
    qV_KUT.setSelectSql(QStringLiteral("select * from V_KUT_SEL(:GOD_, :STS_)"));
    qV_KUT.setRefreshSql(QStringLiteral("select * from V_KUT_REF(:NMR)"));
    qV_KUT.setUpdateSql(QStringLiteral("execute procedure V_KUT_UPD(:NMR, :STS)"));
    qV_TAR.setSelectSql(QStringLiteral("select * from V_TAR_SEL(:GOD_, :STS_)"));
    qV_TAR.setRefreshSql(QStringLiteral("select * from V_TAR_REF(:NMR)"));
    qV_P11.setSelectSql(QStringLiteral("select * from V_P11_SEL(:STS_)"));
    qV_P11.setRefreshSql(QStringLiteral("select * from V_P11_REF(:NMR)"));
    qV_P14.setSelectSql(QStringLiteral("select * from V_P14_SEL(:STS_)"));
    qV_P14.setRefreshSql(QStringLiteral("select * from V_P14_REF(:NMR)"));
    qS_OKVED.setSelectSql(QStringLiteral("select * from S_OKVED_SEL"));
    qS_OKVED.setRefreshSql(QStringLiteral("select * from S_OKVED_REF(:NMR)"));

    qS_OFF.addCalcField(QStringLiteral("SUDL_G"), FieldType::String, 8);
    qS_OFF.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    // All three start at 8 characters. DataModuleCreate then sets FIO_G to 80 and DR_G to 18, so
    // full names depend on that later call.
    for (const char *f : {"FIO_G", "DR_G", "SUDL_G"})
        qPASPO.addCalcField(QString::fromLatin1(f), FieldType::String, 8);
    qPASPO.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qV_PER.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qV_KAT.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qV_KUT.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    for (const char *f : {"S66_G", "S67_G", "N67_G", "SMX_G", "FMS_G", "TMS_G"})
        qV_TAR.addCalcField(QString::fromLatin1(f), FieldType::String, 18);
    qV_TAR.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    for (const char *f : {"P12V_G", "P13V_G"})
        qV_P11.addCalcField(QString::fromLatin1(f), FieldType::String, 20);
    qV_P11.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qV_P14.addCalcField(QStringLiteral("P14A_G"), FieldType::String, 18);
    qV_P14.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);

    qS_OFF.onCalcFields = [this](DataSet &ds) { qS_OFFCalcFields(ds); };
    qPASPO.onCalcFields = [this](DataSet &ds) { qPASPOCalcFields(ds); };
    qV_TAR.onCalcFields = [this](DataSet &ds) { qV_TARCalcFields(ds); };
    qV_P11.onCalcFields = [this](DataSet &ds) { qV_P11CalcFields(ds); };
    qV_P14.onCalcFields = [this](DataSet &ds) { qV_P14CalcFields(ds); };

    // Runs after the fields above are added because it changes their sizes; the text fields and
    // handlers of qV_KAT and qV_KUT are set up only there.
    DataModuleCreate();

    // The templates read the organisation row under its report name.
    RegisterReportDataSet(QStringLiteral("frxS_OFF"), &qS_OFF);
}

Tdm::~Tdm()
{
    // Cleared only if it points here, so destroying a second instance leaves the current one
    // reachable.
    if (dm == this)
        dm = nullptr;
}

void Tdm::DataModuleCreate()
{
    // Writing statements, from the written columns of each table.
    qPASPO.setTable({"PASPO", {"INS"},
                     {"FM", "IM", "OT", "DR", "MG", "GRA", "KUDL", "NUDL", "DUDL", "VUDL", "ADR_R",
                      "ADR_P", "ADR_F", "KODIN", "ADRIN", "INN", "SPN", "NST", "STS"}});
    // The table holds exactly one row, so the update has no condition.
    qS_OFF.setTable({"S_OFF", {}, kOrgColumns});
    // The lists are the table, its key and the columns written. The _G texts and _data_ appear in
    // none of them, so display values are not saved; a new stored column must be added to its list
    // to be written.
    qS_OKVED.setTable({"S_OKVED", {"NMR"}, {"OKVED", "NAM"}});
    qV_P11.setTable({"V_P11", {"NMR"}, {"NAM", "P11", "P11A", "P12", "P12V", "P13", "P13V", "STS"}});
    qV_P14.setTable({"V_P14", {"NMR"}, {"NAM", "P14", "P14A", "STS"}});
    // Tariffs are given, only their mark is kept.
    qV_TAR.setTable({"V_TAR", {"NMR"}, {"STS"}, TableColumns::UpdateOnly});

    // Sizes of the calculated texts.
    qS_OFF.setFieldSize(QStringLiteral("SUDL_G"), 8);
    qPASPO.setFieldSize(QStringLiteral("FIO_G"), 80);
    // A date takes 10 characters and the blank pattern 13, both within 18.
    qPASPO.setFieldSize(QStringLiteral("DR_G"), 18);
    qPASPO.setFieldSize(QStringLiteral("SUDL_G"), 8);

    for (const char *f : {"S66_G", "S67_G", "N67_G", "SMX_G"})
        AddCalcField(qV_KAT, QString::fromLatin1(f), ftString, 18);
    // The handler writes the fields the loop has just added, so the names in both places have to
    // agree.
    qV_KAT.onCalcFields = [this](DataSet &ds) { qV_KATCalcFields(ds); };
    for (const char *f : {"PP1_G", "PP2_G"})
        AddCalcField(qV_KUT, QString::fromLatin1(f), ftString, 18);
    qV_KUT.onCalcFields = [this](DataSet &ds) { qV_KUTCalcFields(ds); };

    for (const char *f : {"S66_G", "S67_G", "N67_G", "SMX_G", "FMS_G", "TMS_G"})
        qV_TAR.setFieldSize(QString::fromLatin1(f), 18);
    qV_P11.setFieldSize(QStringLiteral("P12V_G"), 20);
    qV_P11.setFieldSize(QStringLiteral("P13V_G"), 20);
    qV_P14.setFieldSize(QStringLiteral("P14A_G"), 18);
}

// An integer request leaves ds unchanged and reports nothing. The call below needs its TBase_dm
// qualifier: without it the method would call itself.
void Tdm::AddCalcField(DataSet &ds, const QString &name, int typeCode, int size)
{
    // The shared module knows no integer calculated fields.
    if (typeCode != ftInteger)
        TBase_dm::AddCalcField(ds, name, typeCode, size);
}

QString Tdm::BirthDateText(const QVariant &date)
{
    const QDate d = date.toDate();
    // A null and a value that does not convert to a calendar date both give the blank pattern; 5
    // March 1960 gives "05.03.1960".
    if (date.isNull() || !d.isValid())
        return QStringLiteral("  .   .      ");
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Tdm::DocTypeTag(const QVariant &code)
{
    Tudl info;
    // Only Element of the filled record is used; "<ПасРФ>" has 7 characters and fits the 8 of
    // SUDL_G.
    GetDocType(code, info);
    return info.Element;
}

QString Tdm::UnitText(const QVariant &unit)
{
    // A null becomes an empty string and ends in the empty result. The match is exact, so "D"
    // gives no unit either.
    const QString u = unit.toString();
    if (u == QLatin1String("d"))
        return QStringLiteral(" мес / дни ");
    if (u == QLatin1String("m"))
        return QStringLiteral(" час / мин ");
    return QString();
}

void Tdm::qPASPOCalcFields(DataSet &ds)
{
    // Both blanks are added whatever the parts hold: FM "A", IM "B" and a null OT give "A B " with
    // the last blank kept.
    ds.setValue(QStringLiteral("FIO_G"), ds.value(QStringLiteral("FM")).toString().trimmed() + QLatin1Char(' ')
                                             + ds.value(QStringLiteral("IM")).toString().trimmed() + QLatin1Char(' ')
                                             + ds.value(QStringLiteral("OT")).toString().trimmed());
    ds.setValue(QStringLiteral("DR_G"), BirthDateText(ds.value(QStringLiteral("DR"))));
    ds.setValue(QStringLiteral("SUDL_G"), DocTypeTag(ds.value(QStringLiteral("KUDL"))));
}

void Tdm::qV_KATCalcFields(DataSet &ds)
{
    for (const char *f : {"S66", "S67", "N67", "SMX"})
        rateText(ds, f);
}

void Tdm::qV_KUTCalcFields(DataSet &ds)
{
    for (const char *f : {"PP1", "PP2"})
        rateText(ds, f);
}

void Tdm::qS_OFFCalcFields(DataSet &)
{
    // The organisation has no identity document: SUDL_G stays empty.
}

void Tdm::qV_P11CalcFields(DataSet &ds)
{
    // P12V and P13V are written columns and keep their codes; only the _G fields receive the
    // wording.
    ds.setValue(QStringLiteral("P12V_G"), UnitText(ds.value(QStringLiteral("P12V"))));
    ds.setValue(QStringLiteral("P13V_G"), UnitText(ds.value(QStringLiteral("P13V"))));
}

void Tdm::qV_P14CalcFields(DataSet &ds)
{
    // P14A itself is saved by qV_P14, so its formatted text goes to a separate field.
    ds.setValue(QStringLiteral("P14A_G"), CoefficientText(ds.value(QStringLiteral("P14A"))));
}

void Tdm::qV_TARCalcFields(DataSet &ds)
{
    // These six names must match the constructor's _G list for qV_TAR; the first four are also
    // used by qV_KAT.
    for (const char *f : {"S66", "S67", "N67", "SMX", "FMS", "TMS"})
        rateText(ds, f);
}

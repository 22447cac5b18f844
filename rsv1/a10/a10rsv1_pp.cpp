/*
 * Prints the 2010 report: PrintA10Rsv1 reloads the data module's datasets for one report, checks
 * the address when the form is to be shown, then runs the form, whose SetupReport copies the title
 * page's values into template variables. Everything passes through the global data modules, so the
 * data has to be opened before the form. The register row in ARSV1_dm is read as it stands and is
 * not moved here, so it must already be on the report being printed.
 */
#include "rsv1/a10/a10rsv1_pp.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/arsv1_dm.h"

#include <QFile>

using rsv1::BoxVariable;

const QList<BoxVariable> &rsv1::a10::TitleBoxes()
{
    // The number is the count of boxes and the fill says what becomes of those a short value
    // leaves over. A ten-digit INN in 12 boxes leaves two to dash, and so does a thirteen-digit
    // OGRN in 15.
    static const QList<BoxVariable> boxes{
        {"aGOD", true, "GOD", 4, BoxFill::Left},
        {"aPER", true, "PER", 2, BoxFill::Left},
        {"aKOR", true, "KOR", 3, BoxFill::RightZeros},
        {"aRPFR", false, "RPFR", 14, BoxFill::Left},
        {"aRFMS", false, "RFMS", 15, BoxFill::Left},
        // Zeros in front would make another number of a ten-digit INN or a
        // thirteen-digit OGRN: the boxes after the number are dashed.
        {"aINN", false, "INN", 12, BoxFill::DashRight},
        {"aKPP", false, "KPP", 9, BoxFill::Left},
        {"aOGRN", false, "OGRN", 15, BoxFill::DashRight},
        {"aTLF", false, "TLF", 15, BoxFill::Left},
        {"aOKATO", false, "OKATO", 11, BoxFill::Left},
        {"aOKVED", false, "OKVED", 8, BoxFill::Left},
        {"aOKPO", false, "OKPO", 10, BoxFill::Left},
        {"aOKOPF", false, "OKOPF", 2, BoxFill::Left},
        {"aOKFS", false, "OKFS", 2, BoxFill::Left},
        {"aKL1", false, "KL1", 6, BoxFill::RightZeros},
        {"aKL2", false, "KL2", 6, BoxFill::RightZeros},
        {"aTAR", false, "TAR", 2, BoxFill::Left},
        {"aST1", false, "ST1", 3, BoxFill::RightZeros},
        {"aST2", false, "ST2", 3, BoxFill::RightZeros},
    };
    return boxes;
}

TA10RSV1_pp::TA10RSV1_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("A10RSV1_pp"));
    ReportName = QStringLiteral("p_a10rsv1");
}

void TA10RSV1_pp::SetupReport()
{
    // The variables belong to this one template; under another report name the script is left
    // untouched.
    if (ReportName != QLatin1String("p_a10rsv1"))
        return;
    SetBoxVariables(Script, rsv1::a10::TitleBoxes(), ARSV1_dm->qARSV1, A10RSV1_dm->qA10RSV1);
    rsv1::a10::SetAddressVariables(Script, Address::Of(A10RSV1_dm->qA10RSV1->value(QStringLiteral("ADR"))));
    // The date the file carries as its filling date: the register row's.
    const QDate dat = ARSV1_dm->qARSV1->value(QStringLiteral("DAT")).toDate();
    // A null or unreadable date converts to an invalid QDate and prints as ruled blanks; 5 March
    // 2011 prints as 05.03.2011.
    Script->set(QStringLiteral("aDAT"), dat.isValid() ? dat.toString(QStringLiteral("dd.MM.yyyy"))
                                                      : QStringLiteral("___.___.______"));
}

bool rsv1::a10::RefusedAddress(const QVariant &nmr, const QVariant &adr, QWidget *owner)
{
    // A report counts as formed when its status is an asterisk; trimming lets a padded value
    // match, and an empty status means not formed.
    const bool formed = zr_dm->db.selectValue(QStringLiteral("select STS from ARSV1 where NMR = :NMR"),
                                              {{QStringLiteral("NMR"), nmr}})
                            .toString()
                            .trimmed()
                        == QLatin1String("*");
    return RefusedOnPaper({{adr, QStringLiteral("ADR")}}, formed, owner);
}

void rsv1::a10::SetAddressVariables(report::Variables *script, const Address &adr)
{
    // The returned list owns its strings, so it outlives the temporary table of region names
    // during the loop.
    for (const auto &[name, text] : rsv1::a10::AddressTexts(adr, rsv1::a13xml::RegionNames(zr_dm->db, adr)))
        script->set(name, text);
}

QList<QPair<QString, QString>> rsv1::a10::AddressTexts(const Address &parts, const QHash<QString, QString> &regions)
{
    QList<QPair<QString, QString>> out;
    for (const char *p : {"Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"}) {
        // The key doubles as the end of the variable's name: "Reg" is set as cReg.
        const QString part = parts.value(QLatin1String(p));
        // The region prints by its name; a code without one prints nothing.
        out.append({QLatin1Char('c') + QLatin1String(p),
                    qstrcmp(p, "Reg") == 0 ? regions.value(part.trimmed()) : part});
    }
    return out;
}

void OpenA10Rsv1PrintData(const QVariant &nmr)
{
    TA10RSV1_dm *dm = A10RSV1_dm;
    // The report as the database has it now.
    dm->ForgetReportRows();
    QList<DataSet *> sets = dm->ChildDataSets();
    sets << dm->qA10RSV1;
    for (DataSet *ds : sets) {
        // The new number takes effect when the query is opened again, so each set is closed before
        // its parameter changes.
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        ds->first();
    }
}

int PrintA10Rsv1(QWidget *owner, const QVariant &nmr, bool preview)
{
    // Counted without a template the form has no pages; shown, the preview says
    // "Файл отчета не найден." with the template's name.
    if (!preview && !QFile::exists(Tzr_pp::TemplatePath(QStringLiteral("p_a10rsv1"))))
        return 0;
    // This comes before the address check, which reads ADR from the row opened here.
    OpenA10Rsv1PrintData(nmr);
    if (preview && rsv1::a10::RefusedAddress(nmr, A10RSV1_dm->qA10RSV1->value(QStringLiteral("ADR")), owner))
        return 0;
    TA10RSV1_pp pp(owner);
    if (!preview) {
        // Counting calls FormShow directly instead of exec, so no dialog waits for the user; an
        // incomplete address does not stop it.
        pp.ShowPreview = false;
        pp.FormShow();
        return pp.PageCount();
    }
    pp.exec();
    return pp.PageCount();
}

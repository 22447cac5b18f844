/*
 * Describes the 2010 report to the shared RSV-1 report window and registers how that window is
 * opened. The base class receives one static description whose functions fetch the current data
 * module when they run. Opening a report sets its number in the window's parameters and runs the
 * window modally; the description's open function then points the datasets at a report number.
 */
#include "rsv1/a10/a10rsv1_doc.h"

#include "core/zr_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a10/a10rsv1_bk.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_exp.h"
#include "rsv1/rsv1_copies.h"
#include "rsv1/rsv1_forms.h"

namespace {

// Reads the global at each call, so the description, built only once, keeps no pointer to a module
// that has been replaced.
TA10RSV1_dm *a10dm() { return A10RSV1_dm; }

// What a 2010 report copies: the organisation's values, and the employees' names in
// its person list.
requisites::Declaration Copies2010()
{
    requisites::CopiedFields organisation =
        rsv1::OrganisationCopies(QStringLiteral("A10RSV1"), rsv1::a10::OrganisationFields());
    // The form takes the two-digit ОКОПФ of the old classifier, which the user types on
    // the report's card: the organisation card's five digits never replace it.
    for (requisites::Copy &c : organisation.fields)
        if (c.column == QLatin1String("OKOPF"))
            c.ownForm = requisites::Copy::OwnForm{.pattern = QStringLiteral("\\d{2}"), .caption = QStringLiteral("ОКОПФ")};
    return {.name = QStringLiteral("РСВ-1 2010"),
            .organisation = organisation,
            .persons = {rsv1::PersonCopies(QStringLiteral("A10RSV1B"))}};
}

const requisites::Declared rsv1Copies2010Declared(&Copies2010);

const Rsv1ReportWindowForm &windowForm2010()
{
    static const Rsv1ReportWindowForm f{
        .objectName = "A10RSV1_doc",
        .form = 2010,
        .tariffRaz = "2",
        .tariffColumn = "TAR",
        .list = [] { return a10dm()->qA10RSV1_DOC; },
        .report = [] { return a10dm()->qA10RSV1; },
        .tariffs = [] { return a10dm()->qA10RSV1A2; },
        .open = [](const QVariant &nmr) {
            QList<::DataSet *> sets = a10dm()->ChildDataSets();
            // The report row is opened last, and opening it drops the cached tariff rows, so
            // section 1 is calculated from a fresh read. Each set is closed before its parameter
            // changes.
            sets << a10dm()->qA10RSV1;
            for (::DataSet *ds : sets) {
                ds->close();
                ds->setParam(QStringLiteral("NMR_"), nmr);
                ds->open();
            }
        },
        .close = [] {
            // Closing can happen after the module is destroyed, when the global is already null.
            if (!A10RSV1_dm)
                return;
            // The section list and the report row are closed by name because ChildDataSets does
            // not contain them.
            a10dm()->qA10RSV1_DOC->close();
            a10dm()->qA10RSV1->close();
            for (::DataSet *ds : a10dm()->ChildDataSets())
                ds->close();
        },
        .forgetRows = [] { a10dm()->ForgetReportRows(); },
        // Tariff lines show their tariff; a section 3 line without one is grey.
        .grey = [](DBGrid *g, int row) {
            const QString raz = g->rowValue(row, QStringLiteral("RAZ")).toString();
            return (raz == QLatin1String("31") || raz == QLatin1String("32")) &&
                   g->rowValue(row, QStringLiteral("TAR")).toString().isEmpty();
        },
        .countTariffs = "select count(*) from A10RSV1A where NMR = :NMR and RAZ = '2'",
        .newTariffValues = [](::DataSet *ds) { ds->setValue(QStringLiteral("RAZ"), QStringLiteral("2")); },
        .declared = &Copies2010,
        .formingProblems = [](qint64 nmr, const QVariantHash &copies) {
            return rsv1::a10xml::FormingProblems10(zr_dm->db, nmr, copies);
        },
        .formReport = rsv1::a10::FormReport,
        .unformReport = rsv1::a10::UnformReport,
        .printer = &TA10RSV1_doc::Printer(),
        .exporter = &TA10RSV1_doc::Exporter(),
        .okved = false,
    };
    return f;
}

} // namespace

std::function<int(QWidget *, bool)> &TA10RSV1_doc::Printer()
{
    // Empty until other code assigns it through the returned reference. The description holds its
    // address, so an assignment made later is still seen; calling it while empty throws.
    static std::function<int(QWidget *, bool)> p;
    return p;
}

std::function<void(QWidget *)> &TA10RSV1_doc::Exporter()
{
    static std::function<void(QWidget *)> e;
    return e;
}

// The description is a function-local static, so it outlives every window that refers to it.
TA10RSV1_doc::TA10RSV1_doc(QWidget *owner) : TA13RSV1_doc(windowForm2010(), owner) {}

void RegisterA10Rsv1Window()
{
    RegisterRsv1Form(Rsv1Form::A10, {.OpenReport = [](QWidget *owner, const QVariant &nmr) {
                                         TA10RSV1_doc w(owner);
                                         // The report number has to be set before exec, which
                                         // returns only when the window closes; the window is then
                                         // destroyed with this scope.
                                         w.Prms->SetValue(QStringLiteral("NMR_"), nmr);
                                         w.exec();
                                     }});
}

#pragma once
// Stand-in for the tax service's document-printing component. Given the folder of
// its form templates and a report's tax-service XML file, it renders the file
// through the template of the file's form (forms/<КНД>.xml, chosen by the КНД of the
// file's Документ) and hands the prepared form to its viewer, from which the form is
// printed: the program gives it its own print preview (core's Tzr_pp::PrintTaxFile),
// so the tax forms answer the keys, zoom and saving of every other report.
//
// The file's content reaches the template as datasets, one per element name and
// parent: the element's attributes are its fields, one row per occurrence. A dataset
// is named by the parent's name, "_" and the element's name ("Документ_СвНП",
// "НПФЛ_ФИО", "Подписант_ФИО", "ОбобщПоказ_СумСтавка", "ДохНал_СумДата"); the root
// "Файл" is the dataset "Файл". A point in an element's name reads as "_"
// ("ОбязПлатСВ_РасчСВ_ОСС_ВНМ"). An element of text alone is a field of its
// parent, named by the element: an individual's number reads as "СвНП_НПФЛ"."ИННФЛ".
//
// Each dataset is a detail of the dataset of its parent element: it holds only the
// children of the parent's current row. A band over "РасчетСВ_ПерсСвСтрахЛиц" thus
// reads, inside it, that person's "ДанФЛПолуч_ФИО" and "СвВыпл_СвВыплМК" rows; outside
// any band the parents stand on their first rows.
//
//     taxprint::TaxDocPrinter p;
//     p.SetFormsFolder(programDir + "/forms");
//     p.SetViewer([](report::Report &form, const QString &) { ... show form.pages() ... });
//     p.PrintFile(tempDir + "/NO_NDFL6_....xml");   // TaxPrintError on any failure
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <stdexcept>

namespace report {
class Report;
}

namespace taxprint {

class TaxPrintError : public std::runtime_error {
public:
    explicit TaxPrintError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class TaxDocPrinter {
public:
    TaxDocPrinter();
    ~TaxDocPrinter();

    // The folder of the form templates (the component's first call).
    void SetFormsFolder(const QString &folder);
    // A value the form prints that the file's format does not carry (the sheets of
    // attached documents on a title page): the template reads it as a script
    // variable of that name.
    void SetValue(const QString &name, const QVariant &value);
    // What is done with a prepared form (and with the file, which still exists
    // meanwhile).
    using Presenter = std::function<void(report::Report &form, const QString &xmlFile)>;
    // The window that shows the prepared form until the user closes it.
    void SetViewer(Presenter viewer);

    // Renders the file and hands it to the viewer (the component's second call; the
    // two further arguments are the component's own and unused here). TaxPrintError
    // when the file cannot be read, names no known form, its template fails or no
    // viewer is set.
    void PrintFile(const QString &xmlFile, int reserved1 = 0, int reserved2 = 0);

    // The prepared form of the file, not shown.
    std::unique_ptr<report::Report> Prepare(const QString &xmlFile) const;

    // Tests put this in place of every printer's viewer, to look at the form.
    static void SetPresenter(Presenter presenter);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
    QString m_forms;
    QVariantMap m_values;
    Presenter m_viewer;
};

}

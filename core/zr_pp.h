#pragma once
// The print preview over a report template. Every print preparation derives from it
// and provides SetupReport, which sets the template's variables; the base loads the
// template ReportName from the program's reports folder, prepares it and shows the
// pages with printing, zoom, export (document, spreadsheet, PDF into the temp folder)
// and the template editor.
//
//     auto *pp = new TA16SZVM_pp(this);
//     pp->ReportName = "p_a16szvm";
//     pp->exec();                        // shown maximised, modal
//     delete pp;
//
// Counting pages without showing anything:
//
//     pp->ShowPreview = false;
//     pp->FormShow();
//     int pages = pp->PageCount();
//
// Templates are files "<program folder>/reports/<ReportName>.xml" in the format of
// platform/report/README.md.
#include "core/custom_fm.h"
#include "platform/report/report.h"

#include <QKeySequence>
#include <functional>

class QAction;
class QPrinter;
class QToolBar;
class QToolButton;
namespace report {
class PreviewWidget;
class PageThumbnails;
}

class Tzr_pp : public TCustom_fm {
    Q_OBJECT
public:
    explicit Tzr_pp(QWidget *owner = nullptr);
    ~Tzr_pp() override;

    static QString TemplateExtension() { return QStringLiteral(".xml"); }
    // "<program folder>/reports/<name>.xml"
    static QString TemplatePath(const QString &name);

    // --- fields ---------------------------------------------------------------------
    QString ReportName;
    bool CustomReport = false;       // the descendant loads and prepares the report itself
    bool ShowPreview = true;         // false: nothing is displayed (page counting)
    bool OpenAfterExport = true;     // exports open the file in the system's program
    // A paper of the report the user works in (its notice comes first, see
    // requisites::NoticeBeforePaper); false for a log, which is no paper of a report.
    bool PaperOfReport = true;
    // Opens an exported file in the system's program; false when none took it (the
    // window then says where the file was written). Empty: the desktop's opener.
    // Tests replace it.
    static std::function<bool(const QString &path)> OpenFile;
    report::Variables *Variables = nullptr;   // the report's variables (expressions)
    report::Variables *Script = nullptr;      // the template's script variables (values)

    // --- components -----------------------------------------------------------------
    QWidget *pGridToolBar = nullptr;
    QToolBar *tbPreview = nullptr;
    QToolButton *tbPrn = nullptr, *tbZoomDefault = nullptr, *tbZoomPageWidth = nullptr,
                *tbZoomPageWhole = nullptr, *tbZoomPlus = nullptr, *tbZoomMinus = nullptr,
                *tbWord = nullptr, *tbExcel = nullptr, *tbPDF = nullptr, *tbHTML = nullptr;
    report::PreviewWidget *frxPreview = nullptr;
    report::PageThumbnails *frxThumbnails = nullptr;   // the pages in small, beside the preview
    report::Report frxReport;
    QList<QAction *> alPreview;
    QAction *aEsc = nullptr, *aPrn = nullptr, *aZoomDefault = nullptr, *aZoomPageWidth = nullptr,
            *aZoomPageWhole = nullptr, *aZoomPlus = nullptr, *aZoomMinus = nullptr, *aWord = nullptr,
            *aExcel = nullptr, *aPDF = nullptr, *aHTML = nullptr, *aDesign = nullptr;

    // --- operations -----------------------------------------------------------------
    // Sets the template's variables; called once per showing after the template has
    // been loaded and the report variables cleared. The base does nothing.
    virtual void SetupReport() {}

    // The show steps (also run directly, without showing, to count pages).
    void FormShow();
    int PageCount() const { return frxReport.pageCount(); }

    // For descendants that set CustomReport: loads the template of that name into
    // frxReport and prepares it, appending its pages. A missing file says "Файл
    // отчета не найден." with the name and appends nothing; a bad one is reported and
    // appends nothing.
    void LoadAndAppend(const QString &name);

    // The template functions ZRPage001 ... ZRPage100000 (name in any case): the digit
    // of the integer as text; false for a name that is not one of them.
    static bool frxReportUserFunction(const QString &methodName, const QVariantList &params, QVariant &result);

    void FormKeyDown(int key);
    void FormMouseWheel(int delta);

    void aPrnExecute();
    void aZoomDefaultExecute();
    void aZoomPageWidthExecute();
    void aZoomPageWholeExecute();
    void aZoomPlusExecute();
    void aZoomMinusExecute();
    void aWordExecute();
    void aExcelExecute();
    void aPDFExecute();
    void aHTMLExecute();
    void aDesignExecute();

    // The folder the exports write into: "<program folder>/temp".
    static QString ExportDir();

    // Prints a tax-service XML file as the tax service's printing component does
    // (platform/taxprint): its form, from the program's "forms" folder with `values`
    // set (what the form prints that the file does not carry), shown modally over
    // `owner` in this preview, with the keys, zoom, printing and saving of every
    // report. TaxPrintError when the form cannot be prepared. The notice of a formed
    // report (requisites::NoticeBeforePaper) comes first, as before every paper.
    static void PrintTaxFile(const QString &xmlFile, const QVariantMap &values, QWidget *owner);

protected:
    // Prepares the report loaded (the pages of an earlier preparation cleared) and
    // says what did not fit or failed; a descendant with CustomReport whose template
    // is its own calls it from SetupReport.
    void Prepare();
    // Lets the user choose the printer (the system's print dialog); false cancels.
    virtual bool ChoosePrinter(QPrinter &printer);
    // The template editor: shows the file's text for editing and saves it; true
    // when it was saved.
    virtual bool EditTemplate(const QString &path);

    void showEvent(QShowEvent *e) override;
    // Before the preview is shown, however it is shown (exec, show), the paper passes
    // the gate of a formed report's notice.
    void setVisible(bool visible) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BindActions();
    void LoadTemplate();
    void ShowPrepareErrors();
    void Export(int kind);
    bool ZoomKey(const QKeyEvent *k);
    bool m_bound = false;
};

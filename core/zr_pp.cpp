#include "core/zr_pp.h"
#include "core/progfolder.h"

#include "core/dberrortext.h"
#include "core/dbrefusal.h"
#include "core/appinfo.h"
#include "core/main_fm.h"
#include "core/pp_dm.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "core/zrexport.h"
#include "core/zrfileutils.h"
#include "core/zropen.h"
#include "platform/report/exporter.h"
#include "platform/report/previewwidget.h"
#include "platform/report/render.h"
#include "platform/taxprint/taxprint.h"
#include "platform/ui/windowstate.h"
#include "platform/common/ownfiles.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cerrno>
#include <system_error>

namespace {
enum ExportKind { ExportWord, ExportExcel, ExportPdf };

// The maker's name written into exported files.
const char *const Maker = "vertan";
} // namespace

Tzr_pp::Tzr_pp(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("zr_pp"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    setFont(f);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pGridToolBar = new QWidget(this);
    pGridToolBar->setObjectName(QStringLiteral("pGridToolBar"));
    pGridToolBar->setFixedHeight(26);
    auto *tl = new QHBoxLayout(pGridToolBar);
    tl->setContentsMargins(0, 0, 0, 0);
    tbPreview = new QToolBar(pGridToolBar);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbPreview->setIconSize(QSize(16, 16));
    tl->addWidget(tbPreview);
    auto button = [&](QToolButton *&b, const char *name, int picture) {
        b = new QToolButton(tbPreview);
        b->setObjectName(QLatin1String(name));
        SetToolButtonPicture(b, picture);
        tbPreview->addWidget(b);
    };
    button(tbPrn, "tbPrn", ilEnableZR::Print);
    button(tbZoomDefault, "tbZoomDefault", ilEnableZR::ZoomDefault);
    button(tbZoomPageWidth, "tbZoomPageWidth", ilEnableZR::ZoomPageWidth);
    button(tbZoomPageWhole, "tbZoomPageWhole", ilEnableZR::ZoomPageWhole);
    button(tbZoomPlus, "tbZoomPlus", ilEnableZR::ZoomPlus);
    button(tbZoomMinus, "tbZoomMinus", ilEnableZR::ZoomMinus);
    button(tbWord, "tbWord", ilEnableZR::Word);
    button(tbExcel, "tbExcel", ilEnableZR::Excel);
    button(tbPDF, "tbPDF", ilEnableZR::PDF);
    button(tbHTML, "tbHTML", ilEnableZR::HTML);
    layout->addWidget(pGridToolBar);

    frxPreview = new report::PreviewWidget(this);
    frxPreview->setObjectName(QStringLiteral("frxPreview"));
    frxPreview->installEventFilter(this);
    frxPreview->viewport()->installEventFilter(this);
    frxThumbnails = new report::PageThumbnails(frxPreview, this);
    frxThumbnails->setObjectName(QStringLiteral("frxThumbnails"));
    frxThumbnails->installEventFilter(this);
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(frxThumbnails);
    pages->addWidget(frxPreview, 1);
    layout->addLayout(pages, 1);

    auto action = [&](QAction *&a, const char *name) {
        a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        alPreview.append(a);
    };
    action(aEsc, "aEsc");
    action(aPrn, "aPrn");
    action(aZoomDefault, "aZoomDefault");
    action(aZoomPageWidth, "aZoomPageWidth");
    action(aZoomPageWhole, "aZoomPageWhole");
    action(aZoomPlus, "aZoomPlus");
    action(aZoomMinus, "aZoomMinus");
    action(aWord, "aWord");
    action(aExcel, "aExcel");
    action(aPDF, "aPDF");
    action(aHTML, "aHTML");
    action(aDesign, "aDesign");

    Variables = &frxReport.variables();
    Script = &frxReport.script();
    // Names a template reads that nobody else knows: the page-digit functions are
    // built into the engine; nothing else is answered here.
}

Tzr_pp::~Tzr_pp() = default;

std::function<bool(const QString &)> Tzr_pp::OpenFile;

QString Tzr_pp::TemplatePath(const QString &name)
{
    return ProgramFile(QStringLiteral("reports/") + name + TemplateExtension());
}

QString Tzr_pp::ExportDir()
{
    return ProgramTempDir();
}

bool Tzr_pp::frxReportUserFunction(const QString &methodName, const QVariantList &params, QVariant &result)
{
    if (params.isEmpty())
        return false;
    bool ok = false;
    const qint64 n = params.first().toLongLong(&ok);
    if (!ok)
        return false;
    const std::optional<QString> digit = report::zrPageDigit(methodName, n);
    if (!digit)
        return false;
    result = *digit;
    return true;
}

void Tzr_pp::BindActions()
{
    if (m_bound)
        return;     // the handlers are connected once; binding again would run them twice
    m_bound = true;
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { reject(); }, nullptr, QString());
    BindAction(nullptr, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, [this] { aPrnExecute(); }, tbPrn,
               QStringLiteral("Печать"));
    BindAction(nullptr, QKeySequence(), aZoomDefault, [this] { aZoomDefaultExecute(); }, tbZoomDefault,
               QStringLiteral("Реальный размер"));
    BindAction(nullptr, QKeySequence(), aZoomPageWidth, [this] { aZoomPageWidthExecute(); }, tbZoomPageWidth,
               QStringLiteral("По ширине"));
    BindAction(nullptr, QKeySequence(), aZoomPageWhole, [this] { aZoomPageWholeExecute(); }, tbZoomPageWhole,
               QStringLiteral("По высоте"));
    BindAction(nullptr, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), aZoomPlus, [this] { aZoomPlusExecute(); },
               tbZoomPlus, QStringLiteral("Увеличить"));
    BindAction(nullptr, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), aZoomMinus, [this] { aZoomMinusExecute(); },
               tbZoomMinus, QStringLiteral("Уменьшить"));
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_W), aWord, [this] { aWordExecute(); }, tbWord,
               QStringLiteral("Экспорт в Word"));
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_X), aExcel, [this] { aExcelExecute(); }, tbExcel,
               QStringLiteral("Экспорт в Excel"));
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_P), aPDF, [this] { aPDFExecute(); }, tbPDF,
               QStringLiteral("Экспорт в PDF"));
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_H), aHTML, [this] { aHTMLExecute(); }, tbHTML,
               QStringLiteral("Экспорт в HTML"));
    BindAction(nullptr, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Return), aDesign,
               [this] { aDesignExecute(); }, nullptr, QStringLiteral("Редактор"));
}

void Tzr_pp::LoadTemplate()
{
    const QString path = TemplatePath(ReportName);
    frxReport.clearTemplate();
    if (!QFile::exists(path))
        return;             // already reported; the report stays empty
    try {
        frxReport.loadFromFile(path);
    } catch (const report::TemplateError &e) {
        ShowError(QStringLiteral("Шаблон отчета не разобран.\n") + DbFailureText(e),
                  DbEngineLinesForLog(e) ? &e : nullptr);
    }
}

void Tzr_pp::FormShow()
{
    // 1. Caption, border, actions.
    setWindowTitle(QStringLiteral("  Предварительный просмотр"));
    BindActions();
    // 2.-3. The template's path; a missing file is reported, the window still opens.
    const QString path = TemplatePath(ReportName);
    if (!CustomReport && !QFile::exists(path))
        ShowInfo(QString(), QStringLiteral("Файл отчета не найден."), ReportName, Main_fm ? Main_fm->p1 : nullptr);
    // 4. The preview hidden, zoom as set.
    frxPreview->setVisible(false);
    frxThumbnails->setVisible(false);
    frxPreview->setZoomMode(report::PreviewWidget::ZoomMode::AsSet);
    // 5. The template.
    if (!CustomReport)
        LoadTemplate();
    // 6. The time of this showing.
    if (pp_dm && pp_dm->qCurrentTime.database() && pp_dm->qCurrentTime.database()->isAttached()) {
        pp_dm->qCurrentTime.close();
        pp_dm->qCurrentTime.open();
    }
    // 7.-8. Variables cleared, then the descendant's values.
    Variables->clear();
    SetupReport();
    // 9. No HTML export.
    aHTML->setEnabled(false);
    aHTML->setVisible(false);
    tbHTML->setVisible(false);
    // The tool bar shows a button again when it lays out while the button's place on
    // it is visible: the place is hidden too.
    for (QAction *place : tbPreview->actions())
        if (tbPreview->widgetForAction(place) == tbHTML)
            place->setVisible(false);
    // 10.-11. Shown and prepared.
    if (ShowPreview) {
        frxPreview->setVisible(true);
        frxThumbnails->setVisible(true);
        // The keyboard on the page, not on the first tool button: PageDown, the arrows
        // and the zoom keys act at once.
        frxPreview->setFocus();
    }
    if (!CustomReport)
        Prepare();
    frxPreview->setPages(&frxReport.pages());
}

void Tzr_pp::Prepare()
{
    frxReport.prepare(false);
    ShowPrepareErrors();
}

void Tzr_pp::ShowPrepareErrors()
{
    // A value longer than its boxes is printed as none, never cut: the user hears
    // which, as an export names the values it refuses.
    const QStringList unfit = frxReport.unfitLines();
    if (!unfit.isEmpty())
        ShowInfo(QStringLiteral("Не помещается в клетки формы (клетки пусты):"), unfit.join(QLatin1Char('\n')), QString(),
                 Main_fm ? Main_fm->p1 : nullptr);
    const QStringList errors = frxReport.errors();
    if (errors.isEmpty())
        return;
    QStringList shown = errors.mid(0, 10);
    if (errors.size() > shown.size())
        shown << QStringLiteral("... и еще %1").arg(errors.size() - shown.size());
    ShowError(QStringLiteral("Ошибки при подготовке отчета:\n") + shown.join(QLatin1Char('\n')));
}

void Tzr_pp::LoadAndAppend(const QString &name)
{
    const QString path = TemplatePath(name);
    frxReport.clearTemplate();
    if (!QFile::exists(path)) {
        // Said as for a single template: otherwise the preview would show a partial
        // report as if it were whole.
        ShowInfo(QString(), QStringLiteral("Файл отчета не найден."), name, Main_fm ? Main_fm->p1 : nullptr);
        return;
    }
    try {
        frxReport.loadFromFile(path);
    } catch (const report::TemplateError &e) {
        ShowError(QStringLiteral("Шаблон отчета не разобран.\n") + DbFailureText(e),
                  DbEngineLinesForLog(e) ? &e : nullptr);
    }
    frxReport.prepare(true);
    ShowPrepareErrors();
}

void Tzr_pp::setVisible(bool visible)
{
    // Every paper of every family comes here: the notice of a formed report whose cards
    // were mended stands before its preview wherever it is printed from.
    if (visible && !isVisible() && ShowPreview && PaperOfReport)
        requisites::NoticeBeforePaper(parentWidget());
    TCustom_fm::setVisible(visible);
}

void Tzr_pp::showEvent(QShowEvent *e)
{
    TCustom_fm::showEvent(e);
    if (!e->spontaneous()) {
        MaximizeWindow(this);
        FormShow();
    }
}

// --- keys and wheel ----------------------------------------------------------------

void Tzr_pp::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        frxPreview->priorPage();
        break;
    case Qt::Key_PageDown:
        frxPreview->nextPage();
        break;
    case Qt::Key_End:
        frxPreview->lastPage();
        break;
    case Qt::Key_Home:
        frxPreview->firstPage();
        break;
    case Qt::Key_Left:
        frxPreview->scrollBy(-100, 0);
        break;
    case Qt::Key_Right:
        frxPreview->scrollBy(100, 0);
        break;
    case Qt::Key_Up:
        frxPreview->scrollBy(0, -100);
        break;
    case Qt::Key_Down:
        frxPreview->scrollBy(0, 100);
        break;
    default:
        break;
    }
}

void Tzr_pp::FormMouseWheel(int delta)
{
    frxPreview->scrollBy(0, -delta);
}

static bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Numeric-pad + and -: the X11 platform leaves the keypad out of its shortcut
// matching, so a shortcut of the keypad never fires there; the key press then comes
// to the window's pages and is taken here.
bool Tzr_pp::ZoomKey(const QKeyEvent *k)
{
    if (k->modifiers() != Qt::KeypadModifier)
        return false;
    QAction *a = k->key() == Qt::Key_Plus ? aZoomPlus : k->key() == Qt::Key_Minus ? aZoomMinus : nullptr;
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void Tzr_pp::keyPressEvent(QKeyEvent *e)
{
    if (isNavigationKey(e->key()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FormKeyDown(e->key());
        return;
    }
    if (ZoomKey(e))
        return;
    TCustom_fm::keyPressEvent(e);
}

bool Tzr_pp::eventFilter(QObject *o, QEvent *e)
{
    if ((o == frxPreview || o == frxThumbnails) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == frxPreview && isNavigationKey(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            FormKeyDown(k->key());
            return true;
        }
        if (ZoomKey(k))
            return true;
    }
    if (o == frxPreview->viewport() && e->type() == QEvent::Wheel) {
        FormMouseWheel(static_cast<QWheelEvent *>(e)->angleDelta().y());
        return true;
    }
    return TCustom_fm::eventFilter(o, e);
}

// --- printing ----------------------------------------------------------------------

bool Tzr_pp::ChoosePrinter(QPrinter &printer)
{
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, qMax(1, PageCount()));
    return dlg.exec() == QDialog::Accepted;
}

void Tzr_pp::aPrnExecute()
{
    if (PageCount() == 0) {
        frxPreview->refresh();
        return;
    }
    const int current = frxPreview->currentPage();
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setCreator(QString::fromLatin1(Maker));
        if (ChoosePrinter(printer)) {
            int from = 0, to = 0;
            if (printer.printRange() == QPrinter::PageRange) {
                from = printer.fromPage();
                to = printer.toPage();
            } else if (printer.printRange() == QPrinter::CurrentPage) {
                from = to = current;
            }
            report::printPages(printer, frxReport.pages(), from, to);
        }
    } catch (const std::exception &e) {
        ShowError(DbFailureText(e), DbEngineLinesForLog(e) ? &e : nullptr);
    }
    // Redrawn also when printing failed.
    frxPreview->refresh();
    frxPreview->setCurrentPage(current);
}

// --- zoom ----------------------------------------------------------------------------

void Tzr_pp::aZoomDefaultExecute()
{
    frxPreview->setZoom(1.0);
}

void Tzr_pp::aZoomPageWidthExecute()
{
    frxPreview->zoomToPageWidth();
}

void Tzr_pp::aZoomPageWholeExecute()
{
    frxPreview->zoomToWholePage();
}

void Tzr_pp::aZoomPlusExecute()
{
    frxPreview->setZoom(frxPreview->zoom() + 0.2);
}

void Tzr_pp::aZoomMinusExecute()
{
    frxPreview->setZoom(frxPreview->zoom() - 0.2);
}

// --- export --------------------------------------------------------------------------

void Tzr_pp::Export(int kind)
{
    const report::ExportKind k = kind == ExportWord    ? report::ExportKind::Odt
                                 : kind == ExportExcel ? report::ExportKind::Xlsx
                                                       : report::ExportKind::Pdf;
    const QString path = QDir(ExportDir()).filePath(report::exportFileName(k));
    try {
        // Written under a temporary name and checked whole before it takes its own: a
        // full disk leaves no part of a file, an earlier file of that name stays as
        // it was, and nothing says the file is there.
        errno = 0;
        if (!QDir().mkpath(ExportDir()))
            throw ZRFileError(QStringLiteral("Не удалось создать каталог %1: %2")
                                  .arg(QDir::toNativeSeparators(ExportDir()),
                                       FileWriteCause(ExportDir(), errno)));
        WriteFileWhole(path, [&](QIODevice &out) {
            try {
                report::exportTo(frxReport.pages(), k, out, QString::fromLatin1(Maker));
            } catch (const std::system_error &e) {
                // The spreadsheet is made in the system's temporary folder first.
                const QString temp = QDir::tempPath();
                throw ZRFileError(QStringLiteral("Не удалось записать файл %1: во временном каталоге %2 — %3")
                                      .arg(path, QDir::toNativeSeparators(temp),
                                           FileWriteCause(temp + QStringLiteral("/report.xlsx"), e.code().value())));
            }
        });
        // No program takes the file: the user still learns where it lies.
        const QString lead = QStringLiteral("Файл записан, открыть его нечем:");
        if (OpenAfterExport && OpenFile) {
            if (!OpenFile(path))
                SayCannotOpen(path, this, lead);
        } else if (OpenAfterExport) {
            OpenWithSystem(path, this, lead);
        }
    } catch (const std::exception &e) {
        ShowError(DbFailureText(e), DbEngineLinesForLog(e) ? &e : nullptr);
    }
}

void Tzr_pp::aWordExecute()
{
    Export(ExportWord);
}

void Tzr_pp::aExcelExecute()
{
    Export(ExportExcel);
}

void Tzr_pp::aPDFExecute()
{
    Export(ExportPdf);
}

void Tzr_pp::aHTMLExecute()
{
    // Never offered: the action is disabled and hidden on every showing.
}

// --- tax forms -----------------------------------------------------------------------

namespace {

// The preview over a tax form prepared by the printing component from its own
// template: shown as it came, with no template of the reports folder to edit.
class TTaxForm_pp : public Tzr_pp {
public:
    TTaxForm_pp(QWidget *owner, report::Report &form) : Tzr_pp(owner)
    {
        CustomReport = true;
        frxReport.takePages(form);
    }
    void SetupReport() override { aDesign->setEnabled(false); }
};

} // namespace

void Tzr_pp::PrintTaxFile(const QString &xmlFile, const QVariantMap &values, QWidget *owner)
{
    taxprint::TaxDocPrinter printer;
    printer.SetFormsFolder(ProgramFile(QStringLiteral("forms")));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        printer.SetValue(it.key(), it.value());
    printer.SetViewer([owner](report::Report &form, const QString &) {
        TTaxForm_pp pp(owner, form);
        pp.PaperOfReport = false;   // its notice came before the form was prepared
        pp.exec();
    });
    // The gate of every paper, before the component prepares the form (however it
    // presents it).
    requisites::NoticeBeforePaper(owner);
    printer.PrintFile(xmlFile);
}

// --- template editor ---------------------------------------------------------------

bool Tzr_pp::EditTemplate(const QString &path)
{
    QFile f(path);
    QString text;
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    else    // a new template: A4 portrait, margins of 10 mm, sans 10 points
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n"
                              "  <page width=\"210\" height=\"297\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\" "
                              "font=\"sans\" size=\"10\">\n  </page>\n</report>\n");
    f.close();

    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("frxDesigner"));
    dlg.setWindowTitle(QStringLiteral("  Редактор: ") + QFileInfo(path).fileName());
    auto *lay = new QVBoxLayout(&dlg);
    auto *edit = new QPlainTextEdit(&dlg);
    edit->setObjectName(QStringLiteral("eTemplate"));
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setPlainText(text);
    // The functions the engine offers beside the text, by category; a double click
    // puts the function's name where the cursor stands.
    auto *functions = new QTreeWidget(&dlg);
    functions->setObjectName(QStringLiteral("tvFunctions"));
    functions->setHeaderLabels({QStringLiteral("Функция"), QStringLiteral("Описание")});
    QHash<QString, QTreeWidgetItem *> categories;
    for (const report::FunctionInfo &f : report::FunctionCatalog()) {
        QTreeWidgetItem *&category = categories[f.category];
        if (!category)
            category = new QTreeWidgetItem(functions, {f.category});
        new QTreeWidgetItem(category, {f.declaration, f.description});
    }
    functions->expandAll();
    functions->resizeColumnToContents(0);
    connect(functions, &QTreeWidget::itemDoubleClicked, edit, [edit](QTreeWidgetItem *item) {
        static const QRegularExpression name(QStringLiteral("^function (\\w+)"));
        const QRegularExpressionMatch m = name.match(item->text(0));
        if (m.hasMatch())
            edit->insertPlainText(m.captured(1));
    });
    auto *split = new QSplitter(&dlg);
    split->addWidget(edit);
    split->addWidget(functions);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    lay->addWidget(split);
    auto *buttons = new QDialogButtonBox(&dlg);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("bSave"));
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bClose"));
    lay->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    dlg.resize(900, 700);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ownfiles::OwnSaveFile out(path);
    const QByteArray data = edit->toPlainText().toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        ShowError(QStringLiteral("Файл %1 не записан: %2").arg(path, out.errorString()));
        return false;
    }
    return true;
}

void Tzr_pp::aDesignExecute()
{
    EditTemplate(TemplatePath(ReportName));
    frxPreview->setVisible(true);
    frxThumbnails->setVisible(true);
    if (CustomReport) {
        // The descendant put its pages together itself; they are shown as they are.
        frxPreview->refresh();
        return;
    }
    // The changes appear at once: template read again, values set again, prepared.
    LoadTemplate();
    Variables->clear();
    SetupReport();
    Prepare();
    frxPreview->setPages(&frxReport.pages());
}

/*
 * Lists what a scan of the import folder found and lets the user mark packs and load them. The
 * scan window keeps the scan result, and its table rows point back into it through IDX. Enter asks
 * the derived class for a pack window, fills that window's parameters and runs it modally; they
 * must be set before it is shown, because its first show picks its rows by them. The pack window
 * writes marks straight into the scan result it was given and rebuilds its table from there.
 * Loading collects the marked names, settles period and date, asks for the options, calls the
 * derived Load and shows the log.
 */
#include "personified/load/pfr700_buf.h"

#include "core/dberrortext.h"
#include "core/mainwindow.h"
#include "core/report_rows.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zrlog.h"
#include "personified/avertan_dialogs.h"
#include "core/pfr700/pfr700_load.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parts are trimmed first, so "1 ", "3 " and "2013" give "1-3:2013".
QString periodText(const pfr700::PeriodRow &p)
{
    return p.ms1.trimmed() + QLatin1Char('-') + p.ms2.trimmed() + QLatin1Char(':') + p.god.trimmed();
}

// A pack without its date shows the blank date pattern in the date's place.
QString dateText(const QDate &d)
{
    return DateVarText(d.isValid() ? QVariant(d) : QVariant(), QStringLiteral("dd.mm.yyyy"), true);
}

// A code other than 1, 2 or 3 leaves the cell blank instead of stopping the list.
QString recordTypeText(const QString &sve)
{
    if (sve == QLatin1String("1"))
        return QStringLiteral(" ОТМН");
    if (sve == QLatin1String("2"))
        return QStringLiteral(" КОРР");
    if (sve == QLatin1String("3"))
        return QStringLiteral(" ИСХД");
    return QString();
}

// A form without a text here shows a blank cell; a new form code needs its own branch to be seen
// in the list.
QString formText(const QString &frm)
{
    if (frm == QLatin1String("szv-6-1"))
        return QStringLiteral(" СЗВ-6-1(2)");
    if (frm == QLatin1String("szv-6-4"))
        return QStringLiteral(" СЗВ-6-4");
    if (frm == QLatin1String("rsv-1-6"))
        return QStringLiteral(" Раздел 6");
    return QString();
}

// The grid, the bottom panel and the window's keys: shared by both windows.
void buildFrame(QDialog *w, DBGrid *&g, QWidget *&p2, const QStringList &leftLabels, const QString &rightLabel)
{
    w->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    w->setFont(QFont(QStringLiteral("Verdana"), 8));
    auto *root = new QVBoxLayout(w);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    g = new DBGrid(w);
    g->setObjectName(QStringLiteral("g"));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Stretch 1 gives the grid all the spare height; the hint strip below keeps its own.
    root->addWidget(g, 1);
    std::vector<FrameHint> left, right;
    for (const QString &l : leftLabels)
        left.push_back({l});
    // The scan window passes an empty label and so gets no right-hand hints at all, not even the
    // "~" one.
    if (!rightLabel.isEmpty())
        right = {{QStringLiteral("  ~")}, {rightLabel}};
    p2 = NewKeyHintStrip(w, left, right);
    root->addWidget(p2);
}

// Sets the window over the main window's frame. For a frame at 0,0 of 1000 by 700, the scan window
// (50, 90) gets 2,50 and 995 by 610, and the pack window (60, 110) gets 2,60 and 995 by 590. The
// second thus starts 10 lower and ends 10 higher than the first, leaving the first one's edges in
// view. Without a main window only a size is set.
void place(QDialog *w, int top, int shrink)
{
    if (IMainWindow *m = MainWindow()) {
        const QRect r = m->FrameGeometry();
        w->setGeometry(r.left() + 2, r.top() + top, r.width() - 5, r.height() - shrink);
    } else {
        w->resize(800, 500);
    }
}

// The shortcut works while the focus is in this window or a child of it. The action must be added
// to the widget, since that is what ties the shortcut to it; the key itself is given later by
// BindAction.
QAction *newAction(QWidget *w)
{
    auto *a = new QAction(w);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w->addAction(a);
    return a;
}

// The log of the load as a report of its own: A4, the log's text in a bold fixed
// font running on over as many sheets as it needs, each sheet numbered at its foot;
// the preview prints and exports it as any report.
const char kLogTemplate[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page width="210" height="297" left="10" top="10" right="10" bottom="10" font="Courier New" size="8" bold="true">
    <band rows="1" height="4">
      <text x="0" y="0" w="190" h="4" wrap="true" stretch="true">[file]</text>
    </band>
    <pagefooter height="5">
      <text x="0" y="1" w="190" h="4" align="right" bold="false">[Page#]</text>
    </pagefooter>
  </page>
</report>
)";

// Holds only the path of the log; the text is read in SetupReport, so the file must still be there
// when the report is prepared.
class TLoadLog_pp : public Tzr_pp {
public:
    TLoadLog_pp(QWidget *owner, const QString &path) : Tzr_pp(owner), m_path(path)
    {
        setObjectName(QStringLiteral("AVERTAN_log"));
        PaperOfReport = false;
        ReportName = QStringLiteral("avertan_log");
        CustomReport = true;
    }

protected:
    void SetupReport() override
    {
        QFile f(m_path);
        QString text;
        // A log that cannot be opened raises no error: the text stays empty and the report is
        // prepared with that.
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll());
        // Leaves a bare line feed as the line end, so that no carriage return of a CRLF pair gets
        // into the printed text.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        frxReport.loadFromText(QString::fromUtf8(kLogTemplate), ReportName);
        // The name must match [file] in the template, and the value must be set before Prepare,
        // which builds the sheets from it.
        Script->set(QStringLiteral("file"), text);
        Prepare();
    }

private:
    QString m_path;
};

// Blocks until the preview is closed; the preview lives on the stack and is gone on return.
void showLog(QWidget *owner, const QString &path)
{
    TLoadLog_pp pp(owner, path);
    pp.exec();
}

} // namespace

// ---------------------------------------------------------------- scan window

TPfr700_buf::TPfr700_buf(QWidget *owner, const QString &name, pfr700::ScanFamily family, const QString &form)
    : TCustom_imp(owner), Family(family), Form(form)
{
    setObjectName(name);
    buildFrame(this, g, p2, {QStringLiteral("  Ent")}, QString());
    pmGrid = new QMenu(this);
    aEsc = newAction(this);
    aEnt = newAction(this);
    FileList = new MemTable(this);
    for (const char *f : {"DAT_G", "FRM_G", "PER_G", "FNM"})
        FileList->addField(QLatin1String(f), FieldType::String, 256);
    FileList->addField(QStringLiteral("NMR"), FieldType::Integer);
    FileList->addField(QStringLiteral("NMP"), FieldType::Integer);
    // The row's position in Scan.calcs, by which aEntExecute finds the whole entry again. It is
    // valid only for the scan that filled the table.
    FileList->addField(QStringLiteral("IDX"), FieldType::Integer);
    FileList->open();
}

TPfr700_buf::~TPfr700_buf() = default;

// An SZV-6-3 entry names its own form; the others take the text given to the constructor, so one
// list can show both.
QString TPfr700_buf::formOf(const pfr700::ScanCalc &c) const
{
    return c.frm == QLatin1String("szv-6-3") ? QStringLiteral(" СЗВ-6-3") : Form;
}

void TPfr700_buf::showEvent(QShowEvent *event)
{
    // A window can get several show events. The columns, key bindings and connections are made on
    // the first one only, or they would be added twice.
    if (!m_shown) {
        m_shown = true;
        setWindowTitle(QStringLiteral("  [*.xml ]"));
        place(this, 50, 90);
        AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
        AddGridColumn(g, 0, QStringLiteral("FRM_G"), 60, 0, QStringLiteral("Форма"), QString());
        AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 1, QStringLiteral("Период"), QString());
        AddGridColumn(g, 0, QStringLiteral("FNM"), 0, 0, QStringLiteral("Файл"), QString());
        // Names of one stem differ only near their end: each is shown whole.
        g->columns().last().wrap = true;
        g->layoutColumns();
        PopUpOnGrid(g, pmGrid);
        BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
        BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
        // A double click does not go through the action, so its enabled state is tested here to
        // keep it from starting a second run while one is under way.
        connect(g, &QAbstractItemView::doubleClicked, this, [this] {
            if (aEnt->isEnabled())
                aEntExecute();
        });
        ScanImportFolder();
        FileList->first();
        // NMP brings in the period to stand on and is also one of the result fields, so it has to
        // be read before it is cleared below.
        const QVariant nmp = Prms->GetValue(QStringLiteral("NMP"));
        if (!nmp.isNull())
            FileList->locate(QStringLiteral("NMP"), nmp);
        ResultFields = {QStringLiteral("NMP"), QStringLiteral("GOD")};
        Prms->SetValue(QStringLiteral("NMP"), QVariant());
        Prms->SetValue(QStringLiteral("GOD"), QVariant());
        // The table is connected to the grid after it is filled and positioned.
        DataSet = FileList;
        DataSource->setDataSet(FileList);
        g->setDataSource(DataSource);
    }
    TCustom_imp::showEvent(event);
}

// Replaces Scan and the table's rows together: the IDX values would point at wrong entries if one
// were renewed without the other.
void TPfr700_buf::ScanImportFolder()
{
    WaitCursorScope wait;
    FileList->emptyTable();
    const QString rpfr = zr_dm->db.selectValue(QStringLiteral("select first 1 RPFR from S_OFF")).toString();
    Scan = pfr700::ScanImportFolder(zr_dm->BufferDir(), rpfr, pfr700::PeriodTable::Load(), Family);
    // Files that could not be read stop nothing; they are named in the error log.
    for (const QString &e : std::as_const(Scan.errors))
        MainLog().AddExceptionBlock(e);
    for (int i = 0; i < Scan.calcs.size(); ++i) {
        const pfr700::ScanCalc &c = Scan.calcs.at(i);
        FileList->append();
        // A row without a date (a period row, a file without its filling date) shows none.
        FileList->setValue(QStringLiteral("DAT_G"), c.dat.isValid() ? dateText(c.dat) : QString());
        FileList->setValue(QStringLiteral("FRM_G"), formOf(c));
        FileList->setValue(QStringLiteral("PER_G"), periodText(c.period));
        FileList->setValue(QStringLiteral("FNM"), c.fnm);
        // A null NMR marks a row of packs that no calculation or inventory names; aEntExecute and
        // the pack window choose their way by it.
        FileList->setValue(QStringLiteral("NMR"), c.nmr);
        FileList->setValue(QStringLiteral("NMP"), c.period.nmp);
        FileList->setValue(QStringLiteral("IDX"), i);
        FileList->post();
    }
}

void TPfr700_buf::aEntExecute()
{
    if (FileList->isEmpty())
        return;
    g->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, [this] {
        // A copy, so the values used below do not depend on what happens to the scan result while
        // the pack window is open.
        const pfr700::ScanCalc c = Scan.calcs.at(FileList->value(QStringLiteral("IDX")).toInt());
        // The derived class may return null, and then nothing is opened.
        TPfr700_bufPacks *w = NewPackWindow(c);
        if (!w)
            return;
        // Packs that nothing names are looked up by the row's own period. For a named row the
        // family may turn the calculation's period into that of its packs; the base PackPeriod
        // returns it unchanged.
        const int packPeriod = c.nmr.isNull() ? c.period.nmp : PackPeriod(c.period.nmp);
        // These go in before exec, because the first show reads them for the caption and for the
        // choice of packs.
        w->Prms->SetValue(QStringLiteral("NMR_"), c.nmr);
        w->Prms->SetValue(QStringLiteral("NMP_"), packPeriod);
        w->Prms->SetValue(QStringLiteral("DAT"), c.dat.isValid() ? QVariant(c.dat) : QVariant());
        w->Prms->SetValue(QStringLiteral("FRM_G"), formOf(c));
        w->Prms->SetValue(QStringLiteral("PER_G"), periodText(c.period));
        w->exec();
        // The window is owned by this one and would otherwise stay in memory, one more for each
        // Enter, until the scan window itself is destroyed.
        delete w;
    });
}

// ---------------------------------------------------------------- load window

TPfr700_bufPacks::TPfr700_bufPacks(QWidget *owner, const QString &name, pfr700::ScanResult *scan,
                                   QList<pfr700::ScanPack> pfr700::ScanResult::*list)
    : TCustom_imp(owner), m_scan(scan), m_list(list)
{
    // The scan result is held by pointer, so it must outlive this window.
    setObjectName(name);
    buildFrame(this, g, p2, {QStringLiteral("   ~"), QStringLiteral("a:Tb-метки")}, QStringLiteral("x-загрузить  "));
    auto *tb = new QWidget(this);
    auto *tl = new QHBoxLayout(tb);
    tl->setContentsMargins(2, 2, 2, 2);
    tbMet = new QToolButton(tb);
    tbMet->setObjectName(QStringLiteral("tbMet"));
    tbImp = new QToolButton(tb);
    tbImp->setObjectName(QStringLiteral("tbImp"));
    for (QToolButton *b : {tbMet, tbImp}) {
        b->setFocusPolicy(Qt::NoFocus);   // the window opens with the keyboard in its list
        tl->addWidget(b);
    }
    tl->addStretch(1);
    // Relies on buildFrame having given the window a QVBoxLayout; position 0 puts the buttons
    // above the grid.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, tb);
    pmGrid = new QMenu(this);
    pmMet = new QMenu(this);
    aEsc = newAction(this);
    aTab = newAction(this);
    aMet = newAction(this);
    aImp = newAction(this);
    aSetAll = new QAction(QStringLiteral("Установить [все]"), this);
    aClearAll = new QAction(QStringLiteral("Сбросить [все]"), this);
    PackList = new MemTable(this);
    for (const char *f : {"DAT_G", "PER_G", "FRM_G", "FNM"})
        PackList->addField(QLatin1String(f), FieldType::String, 256);
    // The pack's type, category and contract marks are short codes: their list columns
    // hold them whole as they do figures.
    for (const char *f : {"SVE_G", "KAT_G", "DGV_GS"})
        PackList->addField(QLatin1String(f), FieldType::String, 10);
    PackList->addField(QStringLiteral("KZL"), FieldType::Integer);
    // A copy of the pack's mark for display. The mark itself is in the scan result, so a change is
    // made there and then shown by fill.
    PackList->addField(QStringLiteral("STS"), FieldType::Integer);
    // The position in packs(), not in m_rows, so it can be used directly as an index into the
    // scan's list.
    PackList->addField(QStringLiteral("IDX"), FieldType::Integer);
    PackList->open();
}

TPfr700_bufPacks::~TPfr700_bufPacks() = default;

void TPfr700_bufPacks::showEvent(QShowEvent *event)
{
    // FormShow must run once only: it appends to m_rows and connects the menu items, so a second
    // run would list the packs twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_imp::showEvent(event);
}

void TPfr700_bufPacks::FormShow()
{
    const QVariant dat = Prms->GetValue(QStringLiteral("DAT"));
    QString caption = QStringLiteral("  [*.xml ]   ");
    if (!dat.isNull())
        caption += dat.toDate().toString(QStringLiteral("dd.MM.yy")) + QStringLiteral("   ");
    caption += Prms->GetValue(QStringLiteral("FRM_G")).toString() + QStringLiteral("   ") +
               Prms->GetValue(QStringLiteral("PER_G")).toString();
    setWindowTitle(caption);
    place(this, 60, 110);
    AddGridColumn(g, 0, QStringLiteral("STS"), 16, 2, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 2, QStringLiteral("Дата"), QString());
    // Read once, at the first show, so a derived class has to set it before then.
    if (PeriodAndFormColumns) {
        AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 2, QStringLiteral("Период"), QString());
        AddGridColumn(g, 0, QStringLiteral("FRM_G"), 77, 0, QStringLiteral("Форма"), QString());
    }
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 0, QStringLiteral("Тип"), QString());
    AddGridColumn(g, 0, QStringLiteral("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(g, 0, QStringLiteral("DGV_GS"), 32, 0, QStringLiteral("ГПД"), QString());
    AddGridColumn(g, 0, QStringLiteral("KZL"), 53, 1, QStringLiteral("Кол-во"), QStringLiteral("# "));
    AddGridColumn(g, 0, QStringLiteral("FNM"), 0, 0, QStringLiteral("Файл"), QString());
    g->columns().last().wrap = true;   // the pack files' names shown whole, as the files'
    g->layoutColumns();
    // The box is shown checked when the field reads "1", the value that the marking methods store.
    ShowColumnAsCheckBox(g, QStringLiteral("STS"), QStringLiteral("1"));
    PopUpOnGrid(g, pmGrid);
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Tab), aTab, [this] { aTabExecute(); }, nullptr, QStringLiteral("Метка"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_A), aMet, [this] { DropDownToolButton(mapToGlobal(QPoint()), tbMet); },
               tbMet, QStringLiteral("Метки"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_X), aImp, [this] { aImpExecute(); }, tbImp,
               QStringLiteral("Загрузить"));
    pmMet->clear();
    pmMet->addAction(aSetAll);
    pmMet->addAction(aClearAll);
    connect(aSetAll, &QAction::triggered, this, [this] { SetAllMarks(true); });
    connect(aClearAll, &QAction::triggered, this, [this] { SetAllMarks(false); });
    tbMet->setMenu(pmMet);
    // Marks change by Tab and the marks menu only: a double click, which a user tries on
    // a list to open its row, leaves them as they are.
    // The packs the chosen calculation names, or the unclaimed packs of the period.
    const QVariant nmr = Prms->GetValue(QStringLiteral("NMR_"));
    const int nmp = Prms->GetValue(QStringLiteral("NMP_")).toInt();
    for (int i = 0; i < packs().size(); ++i) {
        const pfr700::ScanPack &p = packs().at(i);
        // With NMR_ null a pack is taken when it has no NMR itself and its period is NMP_: for
        // period 40, a pack of period 40 claimed by calculation 7 is left out. With NMR_ 7 the
        // packs of calculation 7 are taken whatever their period, so NMP_ plays no part in the
        // choice.
        if (nmr.isNull() ? (p.nmr.isNull() && p.nmp.toInt() == nmp) : p.nmr == nmr)
            m_rows << i;
    }
    fill();
    DataSet = PackList;
    DataSource->setDataSet(PackList);
    g->setDataSource(DataSource);
}

// Rebuilds the table from the scan result and puts the cursor back. The same m_rows are walked in
// the same order, so the old position is again the same pack, and repeated Tab presses stay on it.
void TPfr700_bufPacks::fill()
{
    const int at = PackList->recNo();
    PackList->emptyTable();
    for (int i : std::as_const(m_rows)) {
        const pfr700::ScanPack &p = packs().at(i);
        PackList->append();
        PackList->setValue(QStringLiteral("DAT_G"), dateText(p.dat));
        // A pack whose period was not found has a null NMP and shows a blank cell instead of a
        // bare "-:".
        PackList->setValue(QStringLiteral("PER_G"), p.nmp.isNull() ? QString() : periodText(p.period));
        PackList->setValue(QStringLiteral("FRM_G"), formText(p.frm));
        PackList->setValue(QStringLiteral("SVE_G"), recordTypeText(p.sve));
        PackList->setValue(QStringLiteral("KAT_G"), QLatin1Char(' ') + p.kat);
        PackList->setValue(QStringLiteral("DGV_GS"), p.dgv == QLatin1String("g") ? QStringLiteral(" ГПД") : QString());
        PackList->setValue(QStringLiteral("FNM"), p.fnm);
        PackList->setValue(QStringLiteral("KZL"), p.kzl);
        PackList->setValue(QStringLiteral("STS"), p.sts);
        PackList->setValue(QStringLiteral("IDX"), i);
        PackList->post();
    }
    // A negative position, as there may be before the first fill, becomes 0.
    PackList->setRecNo(qMax(0, at));
}

void TPfr700_bufPacks::aTabExecute()
{
    if (PackList->isEmpty())
        return;
    // Must be a reference: a copy would take the mark, and the fill below would show the old one
    // again.
    pfr700::ScanPack &p = packs()[PackList->value(QStringLiteral("IDX")).toInt()];
    p.sts = p.sts ? 0 : 1;
    fill();
}

void TPfr700_bufPacks::SetAllMarks(bool on)
{
    if (PackList->isEmpty())
        return;
    // The actions are enabled again before the menu is reopened below, which goes by the Alt+A
    // key.
    RunWithActionsDisabled(this, Actions(), p2, [&] {
        if (!AskYesNo(QString(), on ? QStringLiteral("Установить метки [все]") : QStringLiteral("Сбросить метки [все]"),
                      QString(), 0, 0, this))
            return;
        // Goes over the rows shown here, so packs of other calculations or periods in the same
        // scan keep their marks.
        for (int i : std::as_const(m_rows))
            packs()[i].sts = on ? 1 : 0;
        fill();
    });
    // The marks menu drops down again on the item used, "Да" or "Нет".
    reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_A, on ? 1 : 2);
}

// Runs the checks from the cheapest on: marks, then period, then the options dialog. Leaving at
// any of them loads nothing and keeps the marks.
void TPfr700_bufPacks::aImpExecute()
{
    if (PackList->isEmpty())
        return;
    g->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, [this] {
        QStringList names;
        QList<pfr700::ScanPack> marked;
        QDate made;   // the latest date the marked packs were made
        // Names are collected in the order of the list, and Load receives them in that order.
        for (int i : std::as_const(m_rows))
            if (packs().at(i).sts == 1) {
                names << packs().at(i).fnm;
                marked << packs().at(i);
                // Undated packs are passed over. Dates 05.03, none and 12.03 give 12.03; if no
                // marked pack has a date, made stays invalid.
                if (packs().at(i).dat.isValid() && (!made.isValid() || packs().at(i).dat > made))
                    made = packs().at(i).dat;
            }
        // Nothing would be loaded: say so before asking for the options.
        if (names.isEmpty()) {
            ShowInfo(QString(), QStringLiteral("Нет отмеченных пачек"), QStringLiteral("Tab - метка, Alt+A - метки"), g);
            return;
        }
        // Packs no calculation names make a report of the period they were reported
        // in: a corrective pack's row is the period it corrects.
        int nmp = Prms->GetValue(QStringLiteral("NMP_")).toInt();
        if (Prms->GetValue(QStringLiteral("NMR_")).isNull()) {
            QString refusal;
            // Worked out from the marked packs, with the row's period passed in. A null answer
            // means they cannot make one report, and the refusal text is shown as the reason.
            const QVariant own = pfr700::PacksReportPeriod(marked, nmp, &refusal);
            if (own.isNull()) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), refusal, g);
                return;
            }
            nmp = own.toInt();
        }
        TPrms bag;
        // A row of packs that no calculation or inventory names has no date of its
        // own: the packs' date stands in for it, so the dialog never opens blank.
        const QVariant dat = Prms->GetValue(QStringLiteral("DAT"));
        // The row's own date wins when it is valid. With no row date and packs of 05.03 and 12.03
        // the dialog gets 12.03; with neither, the row's empty value goes in unchanged.
        bag.SetValue(QStringLiteral("DAT"), dat.toDate().isValid() || !made.isValid() ? dat : QVariant(made));
        // The calculation or inventory that names the packs: the report keeps its number.
        const QVariant calc = Prms->GetValue(QStringLiteral("NMR_"));
        // FNM is set only when the row has an NMR that matches a scanned entry; for packs that
        // nothing names it stays unset.
        for (const pfr700::ScanCalc &c : std::as_const(m_scan->calcs))
            if (!calc.isNull() && c.nmr == calc)
                bag.SetValue(QStringLiteral("FNM"), c.fnm);
        TAVERTAN_imp *dlg = nullptr;
        // The same bag goes to the dialog and then to Load. Any result but mrOk ends here, before
        // anything is loaded.
        if (ShowBook(dlg, 0, g, &bag) != Tzr_bk::mrOk)
            return;
        try {
            // Declared inside the try block, so the wait cursor is gone before the handler shows
            // its message.
            WaitCursorScope wait;
            // Gets the scan's whole found list besides the marked names, since a name outside that
            // list is not to be opened.
            Load(names, m_scan->found, nmp, bag);
        } catch (const pfr700::LoadError &e) {
            // Only a LoadError is reported here; another kind of exception passes on to the
            // caller. The window stays open with its marks, so the load can be tried again.
            ShowDbErrorMessage(e);
            return;
        }
        // Reached whenever Load returns normally, so a load that stored nothing still shows its
        // log.
        LogName = LogPath();
        showLog(this, LogName);
    });
}

QString TPfr700_bufPacks::LogPath() const
{
    return pfr700::LoadLogPath();
}

// Anything but "*", an unset option included, becomes one space and not an empty string.
QString TPfr700_bufPacks::Accepted(const TPrms &options)
{
    return options.GetValue(QStringLiteral("STR")).toString() == QLatin1String("*") ? QStringLiteral("*")
                                                                                    : QStringLiteral(" ");
}

// The comparison is exact and case-sensitive; with any other value the employees' data is not to
// be overwritten.
bool TPfr700_bufPacks::UpdateEmployees(const TPrms &options)
{
    return options.GetValue(QStringLiteral("UPD")).toString() == QLatin1String("upd");
}

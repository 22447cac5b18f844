/*
 * Lists the 2-NDFL xml files of the import folder and loads the chosen one into a register.
 * FormShow fills the memory table FileList through ScanImportFolder and ScanNdfl2File, keeping
 * files of this organisation whose year is in the period list. aImpExecute asks for the options
 * with TANDFL2_imp, whose answers come back in a TPrms bag, and joins them with the listed row
 * into a Ndfl2LoadTarget. ImportNdfl2File then reads the file again, checks it against that row
 * and has it written. The outcome goes through a log file on disk, which TANDFL2_log_pp shows
 * after a load and after a refusal alike.
 */
#include "ndfl/ndfl2/andfl2_buf.h"

#include "core/dbrefusal.h"
#include "core/appinfo.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zrlog.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/common/ownfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A null field becomes an empty string, so callers can trim and join without testing.
QString cell(::DataSet *ds, const char *field)
{
    const QVariant v = ds->value(QLatin1String(field));
    return v.isNull() ? QString() : v.toString();
}

// The first period of the year in the 2-NDFL period list.
struct PeriodRow {
    int nmp = 0;
    QString god, ms1, ms2, per;
};

// The values are taken by position, in the order of the select list. Only the first row is used if
// the year has several periods. No row gives nullopt: the scan then leaves the file out, and the
// load refuses it.
std::optional<PeriodRow> periodOfYear(const QString &year)
{
    Query q(zr_dm->db, QStringLiteral("select NMP, GOD, MS1, MS2, PER from V_PER_SEL('1') where GOD = :G"));
    q.setParam(QStringLiteral("G"), year);
    q.open();
    if (!q.next())
        return std::nullopt;
    return PeriodRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()};
}

// Opens qS_OFF on first need and leaves it open for later calls. The result is trimmed because it
// is compared with the trimmed INN of a file's header.
QString organisationInn()
{
    if (!dm->qS_OFF.isActive())
        dm->qS_OFF.open();
    return dm->qS_OFF.value(QStringLiteral("INN")).toString().trimmed();
}

// Writes the whole log anew, creating its folder if needed. A log that cannot be opened is passed
// over in silence, so it does not stop the load itself.
void saveLog(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ownfiles::OwnSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&f);
    for (const QString &l : lines)
        out << l << '\n';
    // The stream holds text in its own buffer; without the flush the end of the log could miss the
    // commit.
    out.flush();
    f.commit();
}

// The log of the last load in the report preview: one row a line, in bold
// monospace, the page number at the bottom right.
class TANDFL2_log_pp : public Tzr_pp {
public:
    TANDFL2_log_pp(QWidget *owner, QStringList lines) : Tzr_pp(owner), m_lines(std::move(lines))
    {
        CustomReport = true;
        PaperOfReport = false;
        ReportName = QStringLiteral("andfl2_log");
    }
    // Turns the lines into records of a memory table and prints one band per record. The name
    // frxLOG in the template has to match the one given to setDataset. The text width of 190 is
    // the page's 210 less the two side margins of 10.
    void SetupReport() override
    {
        m_table.close();
        AddMemField(m_table, QStringLiteral("S"), TFieldKind::Data, FieldType::String, 1000);
        m_table.open();
        for (const QString &l : m_lines) {
            m_table.append();
            // An empty line is stored as a space, so its record still carries text to print.
            m_table.setValue(QStringLiteral("S"), l.isEmpty() ? QStringLiteral(" ") : l);
            m_table.post();
        }
        // Appending leaves the last record current; the report is to start from the first.
        m_table.first();
        frxReport.loadFromText(QStringLiteral(
                                   "<report><page width=\"210\" height=\"297\" left=\"10\" top=\"10\" right=\"10\" "
                                   "bottom=\"10\" font=\"mono\" size=\"8\">"
                                   "<band dataset=\"frxLOG\" height=\"4\"><text x=\"0\" y=\"0\" w=\"190\" h=\"4\" "
                                   "bold=\"true\" wrap=\"true\" stretch=\"true\">[frxLOG.\"S\"]</text></band>"
                                   "<pagefooter height=\"6\"><text x=\"0\" y=\"1\" w=\"190\" h=\"5\" "
                                   "align=\"right\">[Page#]</text></pagefooter></page></report>"),
                               ReportName);
        frxReport.setDataset(QStringLiteral("frxLOG"), &m_table);
        frxReport.prepare(false);
    }

private:
    QStringList m_lines;
    MemTable m_table;
};

// A log that cannot be opened gives an empty list, and the preview then simply has no lines.
QStringList readLog(const QString &path)
{
    QFile f(path);
    QStringList lines;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd())
            lines << in.readLine();
    }
    return lines;
}

} // namespace

// ------------------------------------------------------------------ the window

TANDFL2_buf::TANDFL2_buf(QWidget *owner) : TCustom_imp(owner)
{
    setObjectName(QStringLiteral("ANDFL2_buf"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // A child of the window, created without fields; FormShow defines them before it opens the
    // table.
    FileList = new MemTable(this);
    FileList->setObjectName(QStringLiteral("FileList"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    p1 = new QWidget(this);
    auto *top = new QHBoxLayout(p1);
    top->setContentsMargins(2, 2, 2, 2);
    tb1 = new QToolBar(p1);
    tb2 = new QToolBar(p1);
    tbImp = NewToolButton(tb1, "tbImp");
    tbImp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    top->addWidget(tb1);
    top->addStretch(1);
    top->addWidget(tb2);
    root->addWidget(p1);
    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    root->addWidget(g, 1);
    p2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 2, 4, 2);
    bottom->addStretch(1);
    lHint1 = new QLabel(QStringLiteral("  ~"), p2);
    lHint2 = new QLabel(QStringLiteral("x-загрузить  "), p2);
    bottom->addWidget(lHint1);
    bottom->addWidget(lHint2);
    root->addWidget(p2);
    // The shortcuts work while the focus is on the window or on a widget inside it, the grid
    // included.
    for (QAction **a : {&aEsc, &aEnt, &aImp}) {
        *a = new QAction(this);
        (*a)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(*a);
    }
    LogFileName = QStringLiteral("\\temp\\andfl2.log");
}

// Closed while the window is still whole: the table's calculation handler calls back into this
// object, and the table itself is destroyed later, with the other children of the QObject.
TANDFL2_buf::~TANDFL2_buf()
{
    FileList->close();
}

// The set-up runs on the first show only; repeating it would connect the double click twice and
// scan the folder again.
void TANDFL2_buf::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_imp::showEvent(event);
}

// The order matters: fields are defined before FileList opens, the folder is scanned before the
// caller's file is looked for, and the grid gets its source last, when the rows are there.
void TANDFL2_buf::FormShow()
{
    setWindowTitle(QStringLiteral("  [*.xml ]"));
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("OKATO"), 88, 1, QStringLiteral("ОКТМО"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 1, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("SPP"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("FNM"), 0, 0, QStringLiteral("Файл"), QString());
    // Names of one stem differ only at their end: each is shown whole.
    g->columns().last().wrap = true;
    g->layoutColumns();

    auto *pm = new QMenu(this);
    PopUpOnGrid(g, pm);
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pm, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    // Replaces the single key bound above by two, so the keypad's Enter chooses a file as well.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    BindAction(pm, QKeySequence(Qt::ALT | Qt::Key_X), aImp, [this] { aImpExecute(); }, tbImp,
               QStringLiteral("Загрузить"));
    connect(g, &QAbstractItemView::doubleClicked, aEnt, &QAction::trigger);

    // DataSet is the register list, while the grid shows FileList through DataSource below.
    DataSet = ANDFL2_dm->qANDFL2;
    // Fields are added once; a table that already has them is just reopened.
    if (FileList->fieldCount() == 0) {
        // The sizes of FRM, OKATO and SPP are the lengths to which ScanNdfl2File cuts the header's
        // values (7, 11 and 1); change them together.
        const QList<std::tuple<const char *, FieldType, int>> fields = {
            {"FRM", FieldType::String, 7},    {"IFNS1", FieldType::String, 4}, {"IFNS2", FieldType::String, 4},
            {"DAT", FieldType::Date, 0},      {"OKATO", FieldType::String, 11}, {"SPP", FieldType::String, 1},
            {"FNM", FieldType::String, 256},  {"NMP", FieldType::Integer, 0},  {"GOD", FieldType::String, 4},
            {"MS1", FieldType::String, 2},    {"MS2", FieldType::String, 2},   {"PER", FieldType::String, 1}};
        for (const auto &[name, type, size] : fields)
            AddMemField(*FileList, QLatin1String(name), TFieldKind::Data, type, size);
        AddMemField(*FileList, QStringLiteral("DAT_G"), TFieldKind::Calculated, FieldType::String, 11);
        AddMemField(*FileList, QStringLiteral("PER_G"), TFieldKind::Calculated, FieldType::String, 20);
        FileList->onCalcFields = [this](::DataSet &) { ListCalcFields(); };
    }
    FileList->open();
    ScanImportFolder();
    FileList->first();
    // A file name given by the caller serves to choose the starting row. It is cleared in Prms
    // once read, so the old name does not remain there as if it had been chosen now.
    const QVariant fnm = Prms->GetValue(QStringLiteral("FNM"));
    if (!fnm.isNull())
        FileList->locate(QStringLiteral("FNM"), fnm);
    ResultFields = {QStringLiteral("FNM")};
    Prms->SetValue(QStringLiteral("FNM"), QVariant());
    DataSource->setDataSet(FileList);
    g->setDataSource(DataSource);
    if (!FileList->isEmpty())
        g->selectRow(FileList->recNo());
}

// Fills the two shown texts of a row from its stored fields. MS1 01, MS2 12 and GOD 2023 give the
// period "01-12:2023".
void TANDFL2_buf::ListCalcFields()
{
    FileList->setValue(QStringLiteral("DAT_G"),
                       DateVarText(FileList->value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), true));
    FileList->setValue(QStringLiteral("PER_G"), (cell(FileList, "MS1") + QLatin1Char('-') + cell(FileList, "MS2")
                                                 + QLatin1Char(':') + cell(FileList, "GOD"))
                                                    .trimmed());
}

// Rebuilds the list from the folder. The controls are cut off meanwhile, so the grid does not
// follow each added row, and the scope guard reconnects them even if the scan throws.
void TANDFL2_buf::ScanImportFolder()
{
    WaitCursorScope wait;
    FileList->disableControls();
    ScopeExit restore([this] { FileList->enableControls(); });
    FileList->emptyTable();
    const QDir dir(zr_dm->BufferDir());
    // QDir matches name filters without regard to case unless told otherwise, so files ending in
    // .XML are found too.
    const QStringList names = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        ScanNdfl2File(dir.filePath(name));
    // Sorted by the date from the file name, then by period, format version and name; the order in
    // which the files were read does not matter.
    FileList->sortBy(QStringLiteral("DAT;NMP;FRM;FNM"));
}

// Adds a file to the list if its header can be read, names this organisation as the agent and has
// a year found in the period list. Otherwise the file is left out, and just a reading error is
// logged.
void TANDFL2_buf::ScanNdfl2File(const QString &SourceName)
{
    QFile f(SourceName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString error;
    const std::optional<Ndfl2FileHeader> h = ScanNdfl2Header(f, &error);
    f.close();
    // A file that cannot be read (not well-formed, or not in the code page it
    // declares) stops nothing: it is named in the error log with its cause, as the
    // Pension Fund loaders name theirs.
    if (!error.isEmpty())
        MainLog().AddExceptionBlock(QStringLiteral("%1, %2").arg(QDir::toNativeSeparators(SourceName), error));
    if (!h || h->AgentInn.trimmed() != organisationInn())
        return;
    const std::optional<PeriodRow> p = periodOfYear(h->Year);
    if (!p)
        return;
    // Only the bare name is listed; aImpExecute joins it with the import folder again, and the
    // caller's FNM is compared with it in this form.
    const QString fnm = QFileInfo(SourceName).fileName();
    const Ndfl2NameParts parts = SplitNdfl2Name(fnm);
    FileList->append();
    FileList->setValue(QStringLiteral("FRM"), h->Version.left(7));
    FileList->setValue(QStringLiteral("OKATO"), h->Okato.left(11));
    FileList->setValue(QStringLiteral("SPP"), h->Sign.left(1));
    FileList->setValue(QStringLiteral("NMP"), p->nmp);
    FileList->setValue(QStringLiteral("GOD"), p->god);
    FileList->setValue(QStringLiteral("MS1"), p->ms1);
    FileList->setValue(QStringLiteral("MS2"), p->ms2);
    FileList->setValue(QStringLiteral("PER"), p->per);
    FileList->setValue(QStringLiteral("FNM"), fnm);
    // The two IFNS codes and the date come from the parts of the file name, not from the file's
    // contents. A name without a valid date leaves DAT null, and the options card then opens with
    // an empty date the user has to fill in.
    FileList->setValue(QStringLiteral("IFNS1"), parts.Ifns1);
    FileList->setValue(QStringLiteral("IFNS2"), parts.Ifns2);
    FileList->setValue(QStringLiteral("DAT"), parts.Date.isValid() ? QVariant(parts.Date) : QVariant());
    FileList->post();
}

void TANDFL2_buf::aEntExecute()
{
    if (FileList->isEmpty())
        return;
    RunWithActionsDisabled(this, Actions(), p2, [this] { g->clearSelection(); });
}

// Asks for the options, loads the current file and shows the log. The acceptance mark and date
// come from the card, the period, OKATO, sign and IFNS codes from the listed row.
void TANDFL2_buf::aImpExecute()
{
    if (FileList->isEmpty())
        return;
    RunWithActionsDisabled(this, Actions(), p2, [this] {
        g->clearSelection();
        TPrms bag;
        // The date found in the file name is offered to the user, who may change it; the value
        // read back from the bag below is the one that counts.
        bag.SetValue(QStringLiteral("DAT"), FileList->value(QStringLiteral("DAT")));
        TANDFL2_imp *bk = nullptr;
        if (ShowBook(bk, 0, g, &bag) != Tzr_bk::mrOk)
            return;
        const QString fnm = cell(FileList, "FNM");
        Ndfl2LoadTarget target;
        target.Dat = bag.GetValue(QStringLiteral("DAT")).toDate();
        target.Str = bag.GetValue(QStringLiteral("STR")).toString();
        target.Nmp = FileList->value(QStringLiteral("NMP")).toInt();
        target.Okato = cell(FileList, "OKATO").trimmed();
        target.Spp = cell(FileList, "SPP").trimmed();
        target.Ifns1 = cell(FileList, "IFNS1").trimmed();
        target.Ifns2 = cell(FileList, "IFNS2").trimmed();
        const QString logName = ProgramFile(QStringLiteral("temp/andfl2.log"));
        // "upd" is the key of the card's first choice; with another key existing persons are not
        // updated.
        const bool update = bag.GetValue(QStringLiteral("PSP")).toString() == QLatin1String("upd");
        // The log is shown whatever came of the load: a refused or vanished file
        // says so there too.
        ImportNdfl2File(QDir(zr_dm->BufferDir()).filePath(fnm), target, update, logName);
        LogFileName = QStringLiteral("\\temp\\andfl2.log");
        TANDFL2_log_pp pp(this, readLog(logName));
        pp.exec();
    });
}

// Returns true only after the write succeeded. A missing file is reported in the log alone; the
// later refusals also show a message.
bool TANDFL2_buf::ImportNdfl2File(const QString &SourceName, const Ndfl2LoadTarget &target, bool Update,
                                  const QString &LogName)
{
    // Cleared first, so that after a refusal the results of an earlier load are not taken for this
    // one's.
    Counters = Ndfl2LoadCounters();
    LoadedRegister = 0;
    // The old log is emptied at once, so the preview does not show a previous load's lines for
    // this file.
    saveLog(LogName, {});
    if (!QFile::exists(SourceName)) {
        saveLog(LogName, {QStringLiteral("Файл: %1 не существует").arg(SourceName), QString(), QString()});
        return false;
    }
    // Reading a received file of many persons and writing them takes a while: the
    // busy cursor from the first byte read to the last row written.
    WaitCursorScope wait;
    // One way out for refusals from here on: it logs the reason, shows it and returns false, so
    // callers can write "return refuse(...)". The normal cursor comes back before the message,
    // which waits for the user.
    auto refuse = [&](const QString &reason) {
        wait.restore();
        saveLog(LogName, {QStringLiteral("Файл: ") + SourceName, reason, QString(),
                          QStringLiteral("Файл не загружен: ничего не записано")});
        ShowError(QStringLiteral("Файл не загружен: ") + reason);
        return false;
    };
    QFile f(SourceName);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("%1: файл не читается (%2)").arg(SourceName, f.errorString()));
    // The whole file is taken into memory and closed, so it is not held open while it is parsed
    // and written.
    const QByteArray bytes = f.readAll();
    f.close();
    Ndfl2ParsedFile file;
    try {
        file = ParseNdfl2File(bytes, SourceName);
    } catch (const Ndfl2ParseError &e) {
        return refuse(e.text());
    }
    // Still the listed file: of this organisation, of the list row's year.
    const Ndfl2FileHeader &h = file.Header;
    if (h.AgentInn.trimmed() != organisationInn())
        return refuse(QStringLiteral("%1: сведения другого налогового агента (ИНН %2)").arg(SourceName, h.AgentInn));
    // The file may have been replaced since the scan. If the row was listed for 2022 and the file
    // now says 2023, the period found differs from target.Nmp and the load is refused.
    const std::optional<PeriodRow> p = periodOfYear(h.Year);
    if (!p || p->nmp != target.Nmp)
        return refuse(QStringLiteral("%1: отчетный год %2 файла не тот, что в списке").arg(SourceName, h.Year));
    if (target.Okato.size() > 11)
        return refuse(QStringLiteral("%1: ОКТМО \"%2\" длиннее 11 знаков").arg(SourceName, target.Okato));
    try {
        // Counters and LoadedRegister are set after the write returns, so an exception leaves them
        // at zero. The refusal below tells the user that nothing was written, which requires
        // WriteNdfl2Load to undo its own changes before it throws.
        const Ndfl2LoadResult r = WriteNdfl2Load(file, target, Update, SourceName);
        Counters = r.Counters;
        LoadedRegister = r.Nmr;
        saveLog(LogName, r.Log);
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("%1: %2").arg(SourceName, DbFailureText(e)));
    }
    wait.restore();
    // An open register list is read again and put on the loaded register; a closed one is left
    // closed.
    if (ANDFL2_dm && ANDFL2_dm->qANDFL2->isActive()) {
        ANDFL2_dm->qANDFL2->close();
        ANDFL2_dm->qANDFL2->open();
        ANDFL2_dm->qANDFL2->locate(QStringLiteral("NMR"), LoadedRegister);
    }
    return true;
}

// ------------------------------------------------------------------ the options

TANDFL2_imp::TANDFL2_imp(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("ANDFL2_imp"));
    resize(394, 168 + 40);
    cSTR = new TZRCheckBoxEh(pBlank);
    cSTR->setObjectName(QStringLiteral("cSTR"));
    cSTR->setText(QStringLiteral("Принято в ИФНС"));
    cSTR->setGeometry(60, 12, 125, 20);
    auto *lDat = new QLabel(QStringLiteral("Дата"), pBlank);
    lDat->setGeometry(190, 12, 32, 20);
    dDAT = new TZRDateTimeEditEh(pBlank);
    dDAT->setObjectName(QStringLiteral("dDAT"));
    dDAT->setGeometry(224, 12, 92, 20);
    auto *l1 = new QLabel(QStringLiteral("Данные по работникам в справочнике:"), pBlank);
    l1->setGeometry(59, 38, 250, 17);
    auto *lPsp = new QLabel(QStringLiteral("существующие"), pBlank);
    lPsp->setGeometry(23, 61, 160, 20);
    cPsp = new TZRComboBoxEh(pBlank);
    cPsp->setObjectName(QStringLiteral("cPsp"));
    cPsp->setGeometry(183, 61, 120, 20);
    auto *l2 = new QLabel(QStringLiteral("новые добавляются автоматически"), pBlank);
    l2->setGeometry(87, 92, 220, 17);
}

// The three editors are given no data source: their values come from the Prms bag or from
// defaults, and BookSave puts them back there.
void TANDFL2_imp::FormShow()
{
    DataSet = ANDFL2_dm->qANDFL2;
    setWindowTitle(QStringLiteral("  Загрузить сведения"));
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    SetupCheckBox(cSTR, QString(), nullptr, true, false, QStringLiteral("*"), QStringLiteral(" "));
    SetupDateEdit(dDAT, QString(), nullptr, true);
    SetupComboBox(cPsp, QString(), nullptr, true);
    NoDeleteKeyDown(cPsp);
    // The card can be shown without a bag; the date then starts empty.
    const QVariant dat = Prms ? Prms->GetValue(QStringLiteral("DAT")) : QVariant();
    dDAT->setDate(dat.isNull() ? QDate() : dat.toDate());
    cPsp->clear();
    // Keys and texts are matched by position: index 0 updates existing persons, index 1 does not.
    // Both lists have to keep the same order.
    cPsp->KeyItems = {QStringLiteral("upd"), QString()};
    cPsp->addItems({QStringLiteral("    обновлять "), QStringLiteral(" не обновлять ")});
    // Existing persons stay as they are unless the user chooses otherwise.
    cPsp->setCurrentIndex(1);
    aSave->setText(QStringLiteral("Загрузить"));
    aSave->setToolTip(QStringLiteral("Загрузить"));
}

// The date is required whether or not the acceptance box is ticked. Without it the base BookSave
// is not reached, so the card stays open with the focus on the date.
void TANDFL2_imp::BookSave()
{
    if (!dDAT->date().isValid()) {
        ShowError(QStringLiteral("Принято в ИФНС  \"   .   .   \"  ?"));
        dDAT->setFocus();
        return;
    }
    // The answers go into the bag before the base class finishes the card, since aImpExecute reads
    // them as soon as ShowBook returns.
    if (Prms) {
        Prms->SetValue(QStringLiteral("STR"), cSTR->isChecked() ? QStringLiteral("*") : QStringLiteral(" "));
        Prms->SetValue(QStringLiteral("DAT"), dDAT->date());
        // With nothing selected the index is -1, for which value() returns an empty key, and that
        // means no update.
        Prms->SetValue(QStringLiteral("PSP"), cPsp->KeyItems.value(cPsp->currentIndex()));
    }
    Tzr_bk::BookSave();
}

// Modal: returns when the window is closed, and the list of files goes with it.
void ShowNdfl2Import(QWidget *owner)
{
    TANDFL2_buf w(owner);
    w.exec();
}

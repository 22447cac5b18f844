// Every family's register in the real main window, every family registered as the
// program registers them, driven by keys as a user drives it (the window manager's
// re-activation emulated): the keyboard stays in the register's list.
#include "core/appinfo.h"
#include "core/books/books_menu.h"
#include "core/books/s_paspo_fm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "platform/db/database.h"
#include "fss4/fss.h"
#include "ndfl/ndfl.h"
#include "personified/personified.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/common/formats.h"
#include "core/zrcontrols.h"
#include "platform/report/previewwidget.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "testkit/commands.h"
#include "testkit/layout.h"
#include "testkit/menus.h"
#include "core/zr_pp.h"
#include "platform/ui/tags.h"
#include "rsv/rsv.h"
#include "rsv1/rsv1.h"
#include "registerreports.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_registers {
#endif

namespace {

Database &db() { return zr_dm->db; }
using registerreports::makeReport;


// The faults of the lists of `w` (cellFaults, and every column of figures too narrow
// for the widest value its field takes: figureFaults): on every page of columns its Right key
// steps to (the columns shown with every page at one width on all), then after a change
// of their rows: the current row read again (as a mark or a saved card leaves it) and
// the whole list read anew.
QStringList listFaults(QWidget *w, const QString &where)
{
    QStringList faults;
    testkit::settle();
    for (const QString &f : testkit::toolBarFaults(w))
        faults << QStringLiteral("%1: %2").arg(where, f);
    QHash<DBGrid *, QHash<QString, int>> widths;
    const auto look = [&](const QString &when) {
        testkit::settle();
        for (DBGrid *g : w->findChildren<DBGrid *>())
            if (g->isVisible())
                for (const QString &f : testkit::cellFaults(g) + testkit::figureFaults(g)
                                                   + testkit::pageWidthFaults(g, widths[g]))
                    faults << QStringLiteral("%1, %2page %3: %4").arg(where, when).arg(g->tag()).arg(f);
    };
    for (int step = 0; step < 8; ++step) {
        look(QString());
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Right);
    }
    const auto reread = [&](void (::DataSet::*read)()) {
        for (DBGrid *g : w->findChildren<DBGrid *>()) {
            ::DataSet *ds = g->isVisible() && g->dataSource() ? g->dataSource()->dataSet() : nullptr;
            if (ds && ds->isActive() && ds->recordCount() > 0)
                (ds->*read)();
        }
    };
    reread(&::DataSet::refresh);
    look(QStringLiteral("a row read again, "));
    reread(&::DataSet::reopen);
    look(QStringLiteral("read anew, "));
    return faults;
}

// The faults of the lists of every window a row of the list of `w` that has the
// keyboard opens by Return (a section's list, a person's certificates ...), and of
// the windows their rows open in turn (an employee's records, a record's periods),
// `depth` windows deep at most; each window closed again by Esc.
QStringList rowWindowFaults(QWidget *w, const QString &where, int depth = 3)
{
    QStringList faults;
    auto *g = qobject_cast<DBGrid *>(w->focusWidget());
    if (!g || !g->model())
        return faults;
    for (int row = 0; row < g->model()->rowCount(); ++row) {
        g->setFocus();
        QTest::keyClick(g, row == 0 ? Qt::Key_Home : Qt::Key_Down);
        bool opened = false;
        testkit::whenModal([w](QWidget *m) { return m != w; }, [&](QWidget *m) {
            opened = true;
            testkit::settle();
            // A list whose commands follow its keyboard: none lit while it lacks it.
            for (const QString &f : testkit::gridFocusFaults(m))
                faults << QStringLiteral("%1 row %2: %3: %4").arg(where).arg(row + 1)
                              .arg(QString::fromLatin1(m->metaObject()->className()), f);
            if (m->findChild<DBGrid *>()) {
                const QString at = QStringLiteral("%1 row %2: %3").arg(where).arg(row + 1)
                                       .arg(QString::fromLatin1(m->metaObject()->className()));
                faults << listFaults(m, at);
                if (depth > 1)
                    faults << rowWindowFaults(m, at, depth - 1);
            }
            // Esc leaves an editor for the list first in some windows.
            for (int i = 0; i < 3 && m->isVisible(); ++i) {
                QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Escape);
                testkit::settle();
            }
        });
        QTest::keyClick(g, Qt::Key_Return);
        testkit::settle();
        // A row that opens nothing (a heading) leaves its step unmet.
        if (!opened && testkit::failedSteps() == 0)
            testkit::resetSteps();
    }
    return faults;
}

// A surname, first name and patronymic as long as the name fields take them.
const QStringList &fortyCharacterName()
{
    static const QStringList name = {QStringLiteral("Преображенская-Константинопольская-Берга"),
                                     QStringLiteral("Елизавета-Александра-Анастасия-Екатерина"),
                                     QStringLiteral("Владиславовна-Константиновна-Святославна")};
    return name;
}

// The persons of the surnames `surnames` take the 40-character name in the employee
// book and in every table that keeps a copy of a person's name.
void giveFortyCharacterName(const QStringList &surnames)
{
    Query q(db(), QStringLiteral("select trim(f.RDB$RELATION_NAME) from RDB$RELATION_FIELDS f join RDB$RELATIONS r "
                                 "on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME where f.RDB$FIELD_NAME = 'FM' "
                                 "and r.RDB$VIEW_BLR is null and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"));
    q.open();
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    q.close();
    const QStringList &name = fortyCharacterName();
    for (const QString &t : tables)
        for (const QString &surname : surnames)
            db().execute(QStringLiteral("update %1 set FM = :F, IM = :I, OT = :O where FM = :S").arg(t),
                         {{"F", name[0]}, {"I", name[1]}, {"O", name[2]}, {"S", surname}});
}

// An organisation's name as long as the name fields of the reports take it.
const QString &longOrganisationName()
{
    static const QString name = QStringLiteral("Общество с ограниченной ответственностью «Северо-Западная "
                                               "строительно-монтажная и проектно-изыскательская фирма Вертана»");
    return name;
}

// The organisation takes the 120-character name in every table that keeps a copy of
// it (as much of it as the column holds).
void giveLongOrganisationName()
{
    Query q(db(), QStringLiteral("select trim(f.RDB$RELATION_NAME), d.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS f "
                                 "join RDB$RELATIONS r on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME join RDB$FIELDS d "
                                 "on d.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE where f.RDB$FIELD_NAME = 'ORG' "
                                 "and r.RDB$VIEW_BLR is null and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"));
    q.open();
    QList<std::pair<QString, int>> columns;
    while (q.next())
        columns.append({q.value(0).toString(), q.value(1).toInt()});
    q.close();
    for (const auto &[table, length] : columns)
        db().execute(QStringLiteral("update %1 set ORG = :O").arg(table), {{"O", longOrganisationName().left(length)}});
}

// Whether `text` shows one of the long names (or as much of one as a field holds).
bool showsLongName(const QString &text)
{
    QStringList names = fortyCharacterName();
    names << longOrganisationName().left(100);
    return std::any_of(names.begin(), names.end(), [&text](const QString &n) { return text.contains(n); });
}

// The room a line edit draws its text in, as its frame leaves it.
QRect textRoom(QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins())
        .adjusted(2, 1, -2, -1);
}

// Where `w` shows a long name (the 40-character person, the 120-character
// organisation) so that it cannot be read whole: an editor that cuts it, neither
// wrapped onto lines enough for it nor taking the keyboard to scroll it to its end
// (nor wrapped where it is wider than the main window, `mainWidth`);
// a label that cuts it, on one line or on too few (the status line under a list
// elides it: its card shows it whole).
QStringList nameShownFaults(QWidget *w, const QString &where, int mainWidth)
{
    QStringList faults;
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(w) || e->window() != w || !showsLongName(e->text()))
            continue;
        const QRect room = textRoom(e);
        const QFontMetrics fm = e->fontMetrics();
        if (auto *t = qobject_cast<TZREditEh *>(e); t && t->wordWrap() && !t->hasFocus()) {
            const int needs = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap,
                                              Fmt::breakableAfter(t->text(), u"/\\")).height();
            if (needs > room.height())
                faults << QStringLiteral("%1: %2 \"%3\" wrapped needs %4 px high, has %5")
                              .arg(where, e->objectName(), e->text()).arg(needs).arg(room.height());
            continue;
        }
        const int needs = fm.horizontalAdvance(e->text());
        if (needs <= room.width())
            continue;
        // A name longer than the main window is wide cannot be read scrolled by a
        // field's width at a time: it is wrapped.
        if (needs > mainWidth) {
            faults << QStringLiteral("%1: %2 \"%3\" shows %4 of %5 px on one line")
                          .arg(where, e->objectName(), e->text()).arg(room.width()).arg(needs);
            continue;
        }
        if (!e->isEnabled() || !(e->focusPolicy() & Qt::TabFocus)) {
            faults << QStringLiteral("%1: %2 \"%3\" shows %4 of %5 px and takes no keyboard")
                          .arg(where, e->objectName(), e->text()).arg(room.width()).arg(needs);
            continue;
        }
        // Entered, End brings its last letter into sight and Home its first.
        QWidget *had = QApplication::focusWidget();
        e->setFocus(Qt::TabFocusReason);
        // (drawn at once: the edit scrolls its text as it draws it)
        QTest::keyClick(e, Qt::Key_End);
        e->repaint();
        const int last = e->cursorPositionAt(QPoint(room.right() - 1, e->height() / 2));
        QTest::keyClick(e, Qt::Key_Home);
        e->repaint();
        const int first = e->cursorPositionAt(QPoint(room.left() + 1, e->height() / 2));
        if (had)
            had->setFocus(Qt::OtherFocusReason);
        if (last < e->text().size() - 1 || first > 0)
            faults << QStringLiteral("%1: %2 \"%3\" scrolled by the keyboard shows up to %4 and from %5")
                          .arg(where, e->objectName(), e->text()).arg(last).arg(first);
    }
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(w) || l->window() != w || l->objectName() == QLatin1String("lFIO_G")
            || !showsLongName(l->text()))
            continue;
        if (l->wordWrap()) {
            const int needs = l->heightForWidth(l->width());
            if (needs > l->height())
                faults << QStringLiteral("%1: label %2 \"%3\" wrapped needs %4 px high, has %5")
                              .arg(where, l->objectName(), l->text()).arg(needs).arg(l->height());
            continue;
        }
        const QRect room = l->contentsRect();
        const int needs = l->fontMetrics().horizontalAdvance(l->text());
        if (needs > room.width())
            faults << QStringLiteral("%1: label %2 \"%3\" shows %4 of %5 px")
                          .arg(where, l->objectName(), l->text()).arg(room.width()).arg(needs);
    }
    return faults;
}

// A card that long names take past the main window's size (its frame `mainFrame`):
// one wider or taller than the main window that is so by its names, being smaller
// laid out again with short ones in their place (a card of figures wider by design
// stays as wide as it is).
QStringList cardSizeFaults(QWidget *w, const QString &where, const QRect &mainFrame)
{
    auto *bk = qobject_cast<Tzr_bk *>(w);
    const QSize size = w->frameGeometry().size();
    if (!bk || (size.width() <= mainFrame.width() && size.height() <= mainFrame.height()))
        return {};
    QList<std::pair<QLineEdit *, QString>> edits;
    QList<std::pair<QLabel *, QString>> labels;
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (showsLongName(e->text()))
            edits.append({e, e->text()});
    for (QLabel *l : w->findChildren<QLabel *>())
        if (showsLongName(l->text()))
            labels.append({l, l->text()});
    for (const auto &[e, text] : edits)
        e->setText(QStringLiteral("Иванов"));
    for (const auto &[l, text] : labels)
        l->setText(QStringLiteral("Иванов"));
    bk->FitLayout();
    const QSize shortNamed = w->frameGeometry().size();
    for (const auto &[e, text] : edits)
        e->setText(text);
    for (const auto &[l, text] : labels)
        l->setText(text);
    bk->FitLayout();
    if ((size.width() <= std::max(mainFrame.width(), shortNamed.width()))
        && (size.height() <= std::max(mainFrame.height(), shortNamed.height())))
        return {};
    return {QStringLiteral("%1: %2 x %3 px, past the main window's %4 x %5 (%6 x %7 with short names)")
                .arg(where).arg(size.width()).arg(size.height()).arg(mainFrame.width()).arg(mainFrame.height())
                .arg(shortNamed.width()).arg(shortNamed.height())};
}

// The faults of the 40-character name in `w` and in every window and card a row of its
// list opens (Return, Backspace), `depth` windows deep; each closed again by Esc. A list
// window (not a card: some are wider by design) keeps within the main window whose
// frame is `mainFrame`, and at the width it opened with whichever row is current.
QStringList longNameFaults(QWidget *w, const QString &where, const QRect &mainFrame, int depth, int fromRow = 0,
                           int toRow = -1)
{
    testkit::settle();
    QStringList faults = nameShownFaults(w, where, mainFrame.width()) + cardSizeFaults(w, where, mainFrame);
    if (w->findChild<DBGrid *>() && !qobject_cast<Tzr_bk *>(w))
        faults << testkit::widthFaults(w, mainFrame);
    auto *g = qobject_cast<DBGrid *>(w->focusWidget());
    if (depth == 0 || !g || !g->model())
        return faults;
    const int opened = w->width();
    const int rows = toRow < 0 ? g->model()->rowCount() : std::min(toRow + 1, g->model()->rowCount());
    for (int row = fromRow; row < rows; ++row) {
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Backspace)}) {
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(g, Qt::Key_Down);
            testkit::settle();
            const QString at = QStringLiteral("%1 row %2").arg(where).arg(row + 1);
            faults << nameShownFaults(w, at, mainFrame.width());
            if (!qobject_cast<Tzr_bk *>(w))
                faults << testkit::widthFaults(w, mainFrame);
            if (w->width() != opened)
                faults << QStringLiteral("%1: %2 px wide, %3 when it opened").arg(at).arg(w->width()).arg(opened);
            bool shown = false;
            testkit::whenModal([w](QWidget *m) { return m != w; }, [&](QWidget *m) {
                shown = true;
                const QString in = QStringLiteral("%1 %2: %3").arg(at, key == Qt::Key_Return ? "Ent" : "Bs",
                                                                   QString::fromLatin1(m->metaObject()->className()));
                faults << longNameFaults(m, in, mainFrame, depth - 1);
                for (int i = 0; i < 3 && m->isVisible(); ++i) {
                    QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Escape);
                    testkit::settle();
                }
            });
            QTest::keyClick(g, Qt::Key(key));
            testkit::settle();
            if (!shown && testkit::failedSteps() == 0)
                testkit::resetSteps();
        }
    }
    return faults;
}

// Every template of the reports folder and every form of the tax printing component
// in the program's folder, as the program is installed.
void installPrintTemplates()
{
    for (const QString &f : QDir(testkit::sourceDir() + QStringLiteral("/reports")).entryList({QStringLiteral("*.xml")}, QDir::Files))
        testkit::installTemplate(f.chopped(4));
    const QString forms = ProgramFile(QStringLiteral("forms"));
    QDir().mkpath(forms);
    for (const QString &f : QDir(testkit::sourceDir() + QStringLiteral("/forms")).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile::remove(forms + QLatin1Char('/') + f);
        QFile::copy(testkit::sourceDir() + QStringLiteral("/forms/") + f, forms + QLatin1Char('/') + f);
    }
}

// `menu` dropped by its key `drop` in `window`, `downs` times Down and Return, as a
// user picks an item; returns when what the item opened has closed.
void runMenuItemByKeys(QWidget *window, QMenu *menu, const QKeySequence &drop, int downs)
{
    bool sent = false;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (sent || QApplication::activePopupWidget() != menu || PendingSyntheticKeys() > 0)
            return;
        sent = true;
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    probe.start();
    testkit::key(window, drop[0].key(), drop[0].keyboardModifiers());
    if (!QTest::qWaitFor([&] { return sent; }, testkit::stepTimeout()))
        QTest::qFail("the menu did not drop", __FILE__, __LINE__);
    probe.stop();
}

}

class TestRegisters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registersTakeTheArrowKeys_data();
    void registersTakeTheArrowKeys();
    void listsShowTheirFiguresWhole_data();
    void listsShowTheirFiguresWhole();
    void listsKeepTheirWidthsByOneRule_data();
    void listsKeepTheirWidthsByOneRule();
    void toolMenusDropOnTheirFirstItem_data();
    void toolMenusDropOnTheirFirstItem();
    void printItemsOpenByKeys_data();
    void printItemsOpenByKeys();
    void lostConnectionSaidAndTakenUpAgain_data();
    void lostConnectionSaidAndTakenUpAgain();
    void longNamesMoveNoWindow_data();
    void longNamesMoveNoWindow();
    void rowWithoutRecordSaysWhy_data();
    void rowWithoutRecordSaysWhy();
    void reportCardsShowLongNamesWhole_data();
    void reportCardsShowLongNamesWhole();
    void mainMenuBarKeys();

private:
    // A row for every registered family, by its place in the main menu.
    void familyRows();
    // The lists of the register, of the report window it opens and of every window a
    // row of that opens.
    // `nmr`, where given, the register's row to open.
    QStringList everyListFaults(int top, qint64 nmr = 0);
    // After a failed row: every window over the main one closed and the menu bar holding
    // the keyboard, as the next row expects it.
    bool backToMainMenu();
    // The window that has the keyboard, once the window manager has made the main window
    // the active one again and the keys the program sent itself have arrived.
    QWidget *keyboard();
    // A key as the keyboard gives it: to the control that has the keyboard.
    void press(int key);
    // The module window open in the main window.
    TModule_mf *module() const { return qobject_cast<TModule_mf *>(m_main->ModuleWindow()); }
    // The register's current row, once Down or Up have been pressed.
    int rowAfter(int key);
    void openByKeys(int top);
    // The register opened by keys with its row of the report `nmr` current.
    void openOnRow(int top, qint64 nmr);
    // Return on the register's row: `look` at the report window it opens, which Esc
    // then closes; Esc closes the register.
    void throughReportWindow(const std::function<void(QWidget *)> &look);
    // Return on the register's row, then on the row of each window of `path` ("class"
    // or "class|field|value", the row where the field holds the value), to the window
    // of class `list`: `look` at it; Esc closes every window and the register.
    void throughToList(const QStringList &path, const QString &list, const std::function<void(QWidget *)> &look);

    QString m_dbPath;
    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<TMain_fm> m_main;
};

void TestRegisters::initTestCase()
{
    m_dbPath = testkit::freshDatabase(QStringLiteral("registers"));
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[db]\r\npath=" + m_dbPath + "\r\n").toUtf8());
    ini.close();
    m_main = registerreports::startProgram();
    QTRY_VERIFY(m_main->Activated);
    QVERIFY(m_main->zr_dm->Connected);
}

void TestRegisters::cleanupTestCase()
{
    m_main.reset();
    ClearRegistrations();
    testkit::useOwnProgramDir();
}

void TestRegisters::init()
{
    testkit::resetSteps();
}

void TestRegisters::cleanup()
{
    // A failed row leaves its register open and the keyboard anywhere: the next row
    // starts from the main menu as the program shows it.
    if (module()) {
        m_main->ReleaseChildren();
        m_main->ModuleClosed(MenuTag::Szvm);
        testkit::settle();
    }
    if (QTest::currentTestFailed() || testkit::failedSteps() > 0 || testkit::pendingSteps() > 0)
        QVERIFY2(backToMainMenu(), "the menu bar did not take the keyboard back");
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

bool TestRegisters::backToMainMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_main.get() && w->isVisible())
            w->close();
    QApplication::setActiveWindow(m_main.get());
    const auto onTheBar = [this] {
        return QApplication::activeWindow() == m_main.get() && PendingSyntheticKeys() == 0
               && QApplication::focusWidget() == m_main->MainMenu && !QApplication::activePopupWidget();
    };
    // The keys the program sent itself land first; then F10, where they left the bar
    // without the keyboard, takes it on its first item.
    QTest::qWaitFor([] { return PendingSyntheticKeys() == 0; }, 20000);
    testkit::settle();
    if (!onTheBar())
        m_main->aMenuBar->trigger();
    return QTest::qWaitFor(onTheBar, 20000);
}

QWidget *TestRegisters::keyboard()
{
    [&] { QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main.get())); }();
    [&] { QTRY_COMPARE(PendingSyntheticKeys(), 0); }();
    testkit::settle();
    QWidget *w = QApplication::focusWidget();
    return w ? w : m_main.get();
}

void TestRegisters::press(int key)
{
    QTest::keyClick(keyboard(), Qt::Key(key));
}

int TestRegisters::rowAfter(int key)
{
    press(key);
    TModule_mf *mf = module();
    return mf && mf->Register() ? mf->Register()->recNo() : -2;
}

void TestRegisters::openOnRow(int top, qint64 nmr)
{
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(module()->Register()->locate(QStringLiteral("NMR"), nmr));
    testkit::settle();
}

void TestRegisters::openByKeys(int top)
{
    QMenuBar *bar = m_main->MainMenu;
    QCOMPARE(keyboard(), static_cast<QWidget *>(bar));
    for (int i = 0; i < 12 && bar->activeAction() != m_main->TopItem(top); ++i)
        press(bar->actions().indexOf(bar->activeAction()) < top ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(bar->activeAction(), m_main->TopItem(top));
    press(Qt::Key_Return);
    QVERIFY(module());
}

void TestRegisters::registersTakeTheArrowKeys_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("card");          // Backspace ("Открыть")
    QTest::addColumn<QString>("report");        // Return ("Выбрать")
    QTest::addColumn<QStringList>("created");   // Insert ("Создать"), the topmost first
    QTest::newRow("СЗВ-М") << 0 << "TA16SZVM_bk" << "TA16SZVM_doc" << QStringList{"TA16SZVM_V_PER_fm", "TA16SZVM_bk"};
    QTest::newRow("4-ФСС") << 1 << "TA16FSS4_bk" << "TA16FSS4_doc" << QStringList{"TV_PER_fm"};
    QTest::newRow("РСВ") << 2 << "TA17RSV_bk" << "TA17RSV_doc" << QStringList{"TV_PER_fm"};
    QTest::newRow("6-НДФЛ") << 3 << "TA16NDFL6_bk" << "TA16NDFL6_bk2" << QStringList{"TV_PER_fm", "TA16NDFL6_bk"};
    QTest::newRow("2-НДФЛ") << 4 << "TA10NDFL2_bk" << "TA10NDFL2_doc" << QStringList{"TV_PER_fm", "TA10NDFL2_bk"};
    QTest::newRow("РСВ-1") << 5 << "TA14RSV1_bk" << "TA15RSV1_doc" << QStringList{"TV_PER_fm"};
    QTest::newRow("ВЕРТАН") << 6 << "TA10ADV62_bk" << "TA10ADV62A_fm" << QStringList{"TOper_fm"};
}

// Opened by keys from the main menu, Up and Down move the register's row at once,
// without a click; so they do after a question, a card, a report window and a stack of
// a new report's card and its picker over the register closed with Esc, after Esc back
// to the main menu and Return, and after opening it with a click on its menu item.
void TestRegisters::registersTakeTheArrowKeys()
{
    QFETCH(int, top);
    QFETCH(QString, card);
    QFETCH(QString, report);
    QFETCH(QStringList, created);
    makeReport[top](1);
    makeReport[top](2);
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(module()->Register()->recordCount(), 2);
    QCOMPARE(module()->Register()->recNo(), 1);   // opens on its last row
    QCOMPARE(rowAfter(Qt::Key_Up), 0);
    QCOMPARE(rowAfter(Qt::Key_Down), 1);

    // Esc on each window as it comes, `className` the one expected.
    const auto escape = [](const QString &className) {
        testkit::whenModal([className](QWidget *w) { return w->inherits(qPrintable(className)); },
                           [](QWidget *w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape); });
    };
    escape(QStringLiteral("Tzr_dlg"));   // "Удалить"
    press(Qt::Key_Delete);
    QCOMPARE(rowAfter(Qt::Key_Up), 0);
    escape(card);
    press(Qt::Key_Backspace);
    QCOMPARE(rowAfter(Qt::Key_Down), 1);
    escape(report);
    press(Qt::Key_Return);
    QCOMPARE(rowAfter(Qt::Key_Up), 0);
    // A card opens its picker when first activated, as the window system activates it.
    testkit::activateOnStep(false);
    for (const QString &w : created)
        escape(w);
    press(Qt::Key_Insert);
    testkit::activateOnStep(true);
    QCOMPARE(rowAfter(Qt::Key_Down), 1);
    QCOMPARE(module()->Register()->recordCount(), 2);

    // Back to the main menu and Return: the register again, on its last row.
    press(Qt::Key_Escape);
    QVERIFY(!module());
    QCOMPARE(keyboard(), static_cast<QWidget *>(m_main->MainMenu));
    press(Qt::Key_Return);
    QVERIFY(module());
    QCOMPARE(tagOf(module()), (top + 1) * 10);
    QCOMPARE(rowAfter(Qt::Key_Up), 0);

    // Opened with a click on its item, once the main menu shows.
    press(Qt::Key_Escape);
    QVERIFY(!module());
    QCOMPARE(keyboard(), static_cast<QWidget *>(m_main->MainMenu));
    QTest::mouseClick(m_main->MainMenu, Qt::LeftButton, {},
                      m_main->MainMenu->actionGeometry(m_main->TopItem(top)).center());
    QVERIFY(module());
    QCOMPARE(rowAfter(Qt::Key_Up), 0);
    press(Qt::Key_Escape);
    QVERIFY(!module());
}

void TestRegisters::throughReportWindow(const std::function<void(QWidget *)> &look)
{
    testkit::whenModal([this](QWidget *w) { return w != m_main.get() && w->findChild<DBGrid *>(); },
                       [&look](QWidget *w) {
                           look(w);
                           QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                       });
    press(Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    press(Qt::Key_Escape);
    QVERIFY(!module());
}

void TestRegisters::familyRows()
{
    QTest::addColumn<int>("top");
    for (int top = 0; top < int(std::size(makeReport)); ++top)
        if (FindFamily((top + 1) * 10))
            QTest::newRow(qPrintable(m_main->TopItem(top)->text())) << top;
}

void TestRegisters::listsShowTheirFiguresWhole_data()
{
    familyRows();
}

QStringList TestRegisters::everyListFaults(int top, qint64 nmr)
{
    openByKeys(top);
    if (QTest::currentTestFailed())
        return {};
    if (nmr != 0) {
        if (!module()->Register()->locate(QStringLiteral("NMR"), nmr))
            return {QStringLiteral("register row %1 not found").arg(nmr)};
        testkit::settle();
    }
    QStringList faults = listFaults(module(), QStringLiteral("register"));
    throughReportWindow([&faults](QWidget *w) {
        const QString where = QString::fromLatin1(w->metaObject()->className());
        faults << listFaults(w, where) << rowWindowFaults(w, where);
    });
    return faults;
}

// Every registered family's register, the report window it opens (Return) and every
// window a row of that opens (Return), in the main window's first size, over reports
// of long figures (the 2-NDFL register holds a person with amounts as long as their
// fields take): no list cuts a figure while another of its columns has room beyond its
// own, nor narrows a column below its given width where that shows no value whole,
// on any page of its columns, nor after its rows change.
void TestRegisters::listsShowTheirFiguresWhole()
{
    QFETCH(int, top);
    makeReport[top](3);
    makeReport[top](4);
    if ((top + 1) * 10 == MenuTag::Ndfl2) {
        const QVariant nmr = db().selectValue("select max(NMR) from ANDFL2");
        const qint64 ins = db().nextId();
        db().execute("insert into PASPO (INS, FM, IM, OT, INN, DR, GRA, KUDL, NUDL) values (:I, 'Константинопольская', "
                     "'Александра', 'Константиновна', '770100000079', '1980-05-06', '643', '21', '45 01 123456')",
                     {{"I", ins}});
        db().execute("insert into A10NDFL2A (NMA, NMR, INS, SPN, STA, AVT1, AVT2, SDO, SNB, SNI, SNU, SNO, SNL, SNN) "
                     "values (:A, :N, :I, 1, 13, 'a', 'a', 9999999999999.99, 9999999999998.99, 2147483647, 2147483646, "
                     "2147483645, 2147483644, 2147483643)",
                     {{"A", db().nextId()}, {"N", nmr}, {"I", ins}});
    }
    const QStringList faults = everyListFaults(top);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRegisters::listsKeepTheirWidthsByOneRule_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("form");
    const int personified = MenuTag::Personified / 10 - 1;
    QTest::newRow("СЗВ-К") << personified << QStringLiteral("szv-k");
    QTest::newRow("СЗВ-6-3") << personified << QStringLiteral("szv-6-3");
    QTest::newRow("АДВ-6-2") << personified << QStringLiteral("adv-6-2");
    QTest::newRow("РСВ") << MenuTag::Rsv / 10 - 1 << QStringLiteral("rsv");
    QTest::newRow("РСВ-1 2014") << MenuTag::Rsv1 / 10 - 1 << QStringLiteral("rsv-1-2014");
}

// The reports the register's other rows do not reach (other personified-accounting
// forms) or reach without rows (persons of long names and big amounts, an employee's
// records and periods of work): their report windows and the windows their rows open,
// and theirs in turn, as above.
void TestRegisters::listsKeepTheirWidthsByOneRule()
{
    QFETCH(int, top);
    QFETCH(QString, form);
    const qint64 nmr = form == QLatin1String("szv-k") || form == QLatin1String("szv-6-3")
                           ? registerreports::makePersonifiedReport(form)
                           : registerreports::makeReportWithRows(form);
    const QStringList faults = everyListFaults(top, nmr);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRegisters::toolMenusDropOnTheirFirstItem_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("formed");   // not formed: menus of no item that can run among them
    for (int top = 0; top < int(std::size(makeReport)); ++top)
        if (FindFamily((top + 1) * 10)) {
            const QString family = m_main->TopItem(top)->text();
            QTest::newRow(qPrintable(family)) << top << true;
            QTest::newRow(qPrintable(family + QStringLiteral(", not formed"))) << top << false;
        }
}

// Every registered family's report window (Return on a report of its register, formed
// and not): each menu of its tool buttons, dropped down by a click on the button and
// by the button's key, shows its first item that can run highlighted, so that one
// Return runs it; Left and Right in an open menu move to the next button's menu, also
// through a menu none of whose items can run (the print menu of a report not formed).
void TestRegisters::toolMenusDropOnTheirFirstItem()
{
    QFETCH(int, top);
    QFETCH(bool, formed);
    makeReport[top](formed ? 5 : 8);
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    ::DataSet *reg = module()->Register();
    db().execute(QStringLiteral("update %1 set STS = :S where NMR = :N").arg(reg->table().table),
                 {{"N", reg->value(QStringLiteral("NMR"))}, {"S", formed ? QStringLiteral("*") : QString()}});
    reg->refresh();
    QStringList faults, dropped;
    throughReportWindow([&](QWidget *w) {
        testkit::settle();
        faults << testkit::toolMenuFaults(w, &dropped);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(dropped.join(QLatin1Char(' ')).contains(QStringLiteral("tbPrn")), qPrintable(dropped.join(QStringLiteral(", "))));
    QVERIFY2(dropped.join(QLatin1Char(' ')).contains(QStringLiteral("arrows from")), qPrintable(dropped.join(QStringLiteral(", "))));
}

void TestRegisters::printItemsOpenByKeys_data()
{
    listsShowTheirFiguresWhole_data();
}

// Every item of the print menu of every registered family's report window (Return on
// a formed report of its register), taken by keys: the menu dropped by its key, Down
// to the item, Return. The viewer it opens has the keyboard on its page and answers
// the print preview's keys: PageDown shows page 2 where there is one, numeric-pad +
// enlarges, Esc closes it. Nothing is said on the way.
void TestRegisters::printItemsOpenByKeys()
{
    QFETCH(int, top);
    makeReport[top](7);
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    installPrintTemplates();
    ::DataSet *reg = module()->Register();
    const QVariant nmr = reg->value(QStringLiteral("NMR"));
    db().execute(QStringLiteral("update %1 set STS = '*' where NMR = :N").arg(reg->table().table), {{"N", nmr}});
    // What the prints need beyond the registers' reports: a 6-NDFL report of a known
    // quarter, place and sums (its print is refused otherwise), an RSV-1 report's
    // section 6 register (without one its prints do nothing).
    if ((top + 1) * 10 == MenuTag::Ndfl6) {
        db().execute("update ANDFL6 set NMP = 16601 where NMR = :N", {{"N", nmr}});
        db().execute("update A16NDFL6 set MESTO = '212', KLIC = 3, UDN = 390, DOH13 = 3000.50, NAL13 = 390 where NMR = :N",
                     {{"N", nmr}});
    }
    // The section 6 register goes again: the ВЕРТАН register lists it, the last by date.
    ScopeExit dropSection6([nmr] {
        db().execute("delete from A10ADV62 where NMR = :N and exists (select 1 from ARSV1 where NMR = :N)", {{"N", nmr}});
        db().execute("delete from AVERTAN where NMR = :N and FRM = 'rsv-1-6'", {{"N", nmr}});
    });
    if ((top + 1) * 10 == MenuTag::Rsv1) {
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, NMR6) select NMR, DAT, 'rsv-1-6', NMP - 100, "
                     "'*', '', NMR from ARSV1 where NMR = :N",
                     {{"N", nmr}});
        db().execute("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО \"Вертан\"', '7701234564', "
                     "'770101001', '087-102-123456')",
                     {{"N", nmr}});
    }
    reg->refresh();
    Tzr_dlgAnswers answers;
    QStringList faults, items;
    throughReportWindow([&](QWidget *w) {
        testkit::settle();
        auto *prn = w->findChild<QToolButton *>(QStringLiteral("tbPrn"));
        const QKeySequence printKey(Qt::CTRL | Qt::Key_P);
        const QList<QAction *> actions = w->findChildren<QAction *>();
        // A window whose actions wait for its list to take the keyboard has them soon.
        const auto printable = [&] {
            return std::any_of(actions.begin(), actions.end(), [&](QAction *a) { return a->shortcut() == printKey && a->isEnabled(); });
        };
        if (!prn || !prn->menu() || !prn->isVisible() || !QTest::qWaitFor(printable, testkit::stepTimeout())) {
            faults << QStringLiteral("no print menu with its key Ctrl+P");
            return;
        }
        QStringList runnable;
        for (QAction *a : prn->menu()->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                runnable << a->text();
        for (int i = 0; i < runnable.size(); ++i) {
            const QString item = runnable[i];
            items << item;
            bool shown = false;
            testkit::whenModal([w](QWidget *m) { return m != w && m->findChild<report::PreviewWidget *>(); },
                               [&](QWidget *m) {
                shown = true;
                auto *page = m->findChild<report::PreviewWidget *>();
                QWidget *k = QApplication::focusWidget();
                if (!k || (k != page && !page->isAncestorOf(k)))
                    faults << QStringLiteral("%1: the keyboard in %2, not on the page")
                                  .arg(item, k ? QString::fromLatin1(k->metaObject()->className()) + QLatin1Char(' ')
                                                     + k->objectName()
                                               : QStringLiteral("nothing"));
                const auto press = [m](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
                    QWidget *to = QApplication::focusWidget();
                    QTest::keyClick(to ? to : m, Qt::Key(key), mods);
                };
                const int pages = page->pageCount();
                press(Qt::Key_PageDown);
                if (page->currentPage() != qMin(2, pages))
                    faults << QStringLiteral("%1: PageDown shows page %2 of %3").arg(item).arg(page->currentPage()).arg(pages);
                const double zoom = page->zoom();
                press(Qt::Key_Plus, Qt::KeypadModifier);
                if (!(page->zoom() > zoom))
                    faults << QStringLiteral("%1: numeric-pad + leaves the zoom %2").arg(item).arg(page->zoom());
                press(Qt::Key_Escape);
                testkit::settle();
                if (m->isVisible()) {
                    faults << QStringLiteral("%1: Esc leaves the viewer open").arg(item);
                    if (auto *d = qobject_cast<QDialog *>(m))
                        d->reject();
                }
            });
            runMenuItemByKeys(w, prn->menu(), printKey, i);
            testkit::menuAfterCommand();     // the menu dropped again after the viewer
            if (!shown) {
                faults << QStringLiteral("%1: no viewer").arg(item);
                testkit::resetSteps();
            }
        }
    });
    for (const Tzr_dlgSeen &said : answers.Seen)
        faults << QStringLiteral("said: %1 %2 %3").arg(said.Text1, said.Text2, said.Text3);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(!items.isEmpty(), "no print item");
}

void TestRegisters::lostConnectionSaidAndTakenUpAgain_data()
{
    familyRows();
}

// The program's attachment ended from another one while a register is open: Return
// ("Выбрать") says so once, in Russian, the register keeps its rows, the menus and the
// title follow the connection as after a failed start; the next Return connects again
// and opens the report, the menus and title back.
void TestRegisters::lostConnectionSaidAndTakenUpAgain()
{
    QFETCH(int, top);
    makeReport[top](6);
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    const int rows = module()->Register()->recordCount();
    const QString title = m_main->windowTitle();
    QVERIFY(m_main->TopItem(top)->isEnabled());
    {
        const QVariant own = db().selectValue("select CURRENT_CONNECTION from RDB$DATABASE");
        Database other;
        other.attach(m_dbPath);
        other.execute("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", own}});
    }
    Tzr_dlgAnswers answers;
    press(Qt::Key_Return);
    testkit::settle();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2,
             "Соединение с базой данных " + m_dbPath + " потеряно: подключение программы закрыто администратором "
             "или другой программой.\nНесохраненные изменения не записаны. Повторите команду или выберите "
             "«Сервис» → «Программа»: программа подключится заново.");
    QVERIFY(module());
    QCOMPARE(module()->Register()->recordCount(), rows);
    QVERIFY(!m_main->zr_dm->Connected);
    QVERIFY(!m_main->TopItem(top)->isEnabled());
    QCOMPARE(m_main->windowTitle(), TMain_fm::TitleBrand());

    bool reportShown = false;
    testkit::whenModal([this](QWidget *w) { return w != m_main.get() && w->findChild<DBGrid *>(); },
                       [&reportShown](QWidget *w) {
                           reportShown = true;
                           QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                       });
    press(Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    QVERIFY(reportShown);
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY(m_main->zr_dm->Connected);
    QVERIFY(m_main->TopItem(top)->isEnabled());
    QCOMPARE(m_main->windowTitle(), title);
    QCOMPARE(module()->Register()->recordCount(), rows);
    press(Qt::Key_Escape);
    QVERIFY(!module());
}

// The main menu bar by the keys it takes: Right along the bar, Down drops a menu down
// with its first item highlighted, Return runs that item. Its items have no letters:
// Alt with a letter, Latin or Cyrillic, drops nothing down and opens nothing.
void TestRegisters::mainMenuBarKeys()
{
    QMenuBar *bar = m_main->MainMenu;
    QCOMPARE(keyboard(), static_cast<QWidget *>(bar));
    const int books = 7;
    for (int i = 0; i < 12 && bar->activeAction() != m_main->TopItem(books); ++i)
        press(bar->actions().indexOf(bar->activeAction()) < books ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(bar->activeAction(), m_main->TopItem(books));
    press(Qt::Key_Down);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Работники"));
    QString opened;
    testkit::when<TS_PASPO_fm>([&opened](TS_PASPO_fm *w) {
        opened = w->windowTitle().trimmed();
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
    });
    testkit::closePopups(true);         // the menu reopened on the item used
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!opened.isEmpty());
    [&] { QTRY_COMPARE(PendingSyntheticKeys(), 0); }();
    testkit::settle();
    testkit::closePopups(false);
    QVERIFY(!QApplication::activePopupWidget());

    for (int letter : {int(Qt::Key_S), int(Qt::Key_O), 0x0421 /* С */, 0x0420 /* Р */}) {
        QWidget *to = keyboard();
        const QString text = QString(QChar(letter)).toLower();
        QTest::sendKeyEvent(QTest::Press, to, Qt::Key(letter), text, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, to, Qt::Key(letter), text, Qt::AltModifier);
        testkit::settle();
        QVERIFY2(!QApplication::activePopupWidget(), qPrintable(QString::number(letter, 16)));
        QVERIFY(!module());
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void TestRegisters::longNamesMoveNoWindow_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("fromRow");   // the rows of the report window walked
    QTest::addColumn<int>("toRow");     // -1: to its last
    const int personified = MenuTag::Personified / 10 - 1;
    QTest::newRow("СЗВ-6-3") << personified << QStringLiteral("szv-6-3") << 0 << -1;
    QTest::newRow("СЗВ-К") << personified << QStringLiteral("szv-k") << 0 << -1;
    QTest::newRow("АДВ-6-2") << personified << QStringLiteral("adv-6-2") << 0 << -1;
    // The tax RSV report window's sections, each opening a list or a card of its own,
    // are walked a few at a time: each part keeps within the function's time.
    QTest::newRow("РСВ, строки 1-3") << MenuTag::Rsv / 10 - 1 << QStringLiteral("rsv") << 0 << 2;
    QTest::newRow("РСВ, строки 4-6") << MenuTag::Rsv / 10 - 1 << QStringLiteral("rsv") << 3 << 5;
    QTest::newRow("РСВ, строки с 7") << MenuTag::Rsv / 10 - 1 << QStringLiteral("rsv") << 6 << -1;
    QTest::newRow("РСВ-1 2014") << MenuTag::Rsv1 / 10 - 1 << QStringLiteral("rsv-1-2014") << 0 << -1;
    QTest::newRow("2-НДФЛ") << MenuTag::Ndfl2 / 10 - 1 << QStringLiteral("2-ndfl") << 0 << -1;
}

// A person of a 40-character surname, first name and patronymic in a report of an
// organisation of a 120-character name: its window (Return on the register's row) and
// every window and card its rows open keep the width they opened with, within the main
// window, whichever row is current; every field and label that shows a name shows it
// readable (nameShownFaults), and no card is taken past the main window by the names.
void TestRegisters::longNamesMoveNoWindow()
{
    QFETCH(int, top);
    QFETCH(QString, form);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    qint64 nmr = 0;
    if (form == QLatin1String("szv-6-3") || form == QLatin1String("szv-k")) {
        nmr = registerreports::makePersonifiedReport(form);
    } else if (form == QLatin1String("2-ndfl")) {
        makeReport[top](9);
        nmr = db().selectValue("select max(NMR) from ANDFL2").toLongLong();
        const qint64 ins = db().nextId();
        db().execute("insert into PASPO (INS, FM, IM, OT, INN, DR, GRA, KUDL, NUDL) values (:I, 'Константинопольская', "
                     "'Александра', 'Константиновна', '770100000093', '1980-05-06', '643', '21', '45 01 123456')",
                     {{"I", ins}});
        db().execute("insert into A10NDFL2A (NMA, NMR, INS, SPN, STA, AVT1, AVT2, SDO) values (:A, :N, :I, 1, 13, 'a', "
                     "'a', 1234.56)",
                     {{"A", db().nextId()}, {"N", nmr}, {"I", ins}});
    } else {
        // One report of a period and correction number: another row's made before goes.
        if (form == QLatin1String("rsv-1-2014"))
            db().execute("delete from ARSV1 where NMP = 14402");
        nmr = registerreports::makeReportWithRows(form);
    }
    if (form == QLatin1String("rsv-1-2014")) {
        // Its section 6 of the report's own period, whose persons' list offers every
        // employee.
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2, NMR6) values (:N, "
                     "'2014-07-20', 'rsv-1-6', 14302, '', '', '', 0, 0, :N)",
                     {{"N", nmr}});
        db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 14302)", {{"N", nmr}});
        // A person of the long name in it, whose card names him in its heading.
        db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT) select gen_id(NMR_ID, 1), :N, "
                     "14302, INS, '3', NST, FM, IM, OT from PASPO where FM = 'Константинопольская-Берг'",
                     {{"N", nmr}});
    }
    giveFortyCharacterName({QStringLiteral("Константинопольская"), QStringLiteral("Константинопольская-Берг")});
    giveLongOrganisationName();
    openOnRow(top, nmr);
    if (QTest::currentTestFailed())
        return;
    QStringList faults;
    const QRect mainFrame = m_main->frameGeometry();
    throughReportWindow([&](QWidget *w) {
        faults << longNameFaults(w, QString::fromLatin1(w->metaObject()->className()), mainFrame, 3, fromRow, toRow);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRegisters::throughToList(const QStringList &path, const QString &list,
                                  const std::function<void(QWidget *)> &look)
{
    std::function<void(int)> queue = [&](int i) {
        const QStringList step = i < path.size() ? path[i].split(QLatin1Char('|')) : QStringList{list};
        testkit::whenModal([className = step[0]](QWidget *w) { return w->inherits(qPrintable(className)); },
                           [&, i, step](QWidget *w) {
                               DBGrid *g = w->findChild<DBGrid *>();
                               if (i == path.size()) {
                                   look(w);
                               } else if (g) {
                                   if (step.size() == 3)
                                       QVERIFY2(g->dataSource()->dataSet()->locate(step[1], step[2]), qPrintable(path[i]));
                                   testkit::settle();
                                   queue(i + 1);
                                   QTest::keyClick(g, Qt::Key_Return);
                               }
                               QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                           });
    };
    queue(0);
    press(Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    press(Qt::Key_Escape);
    QVERIFY(!module());
}

namespace {

// A report of `form` whose list shows employees without a record of it, formed or
// not (the register row's status); its key.
qint64 reportWithRowsWithoutRecord(const QString &form, bool formed)
{
    static int made = 0;
    ++made;
    qint64 nmr = 0;
    QStringList registers;
    if (form == QLatin1String("szvm")) {
        nmr = db().nextId();
        db().execute("insert into ASZVM (NMR, DAT, GOD, PER, SVE, STS, STR, PRM) values (:N, '2018-05-10', '2018', :P, "
                     "'1', '', '', '')",
                     {{"N", nmr}, {"P", QStringLiteral("%1").arg(made, 2, 10, QLatin1Char('0'))}});
        db().execute("insert into A16SZVM (NMR, LIC, ORG, INN, KPP, RPFR, OPFR, RDLG, RFIO, DATP) values (:N, 'ul', "
                     "'ООО \"Вертан\"', '7700000009', '770001001', '087-105-000001', '087000', 'Директор', "
                     "'Иванов И.И.', 0)",
                     {{"N", nmr}});
        registers << QStringLiteral("ASZVM");
    } else if (form == QLatin1String("ndfl2")) {
        makeReport[MenuTag::Ndfl2 / 10 - 1](10 + made);
        nmr = db().selectValue("select max(NMR) from ANDFL2").toLongLong();
        registers << QStringLiteral("ANDFL2");
    } else if (form == QLatin1String("rsv")) {
        nmr = registerreports::makeReportWithRows(form);
        registers << QStringLiteral("ARSV");
    } else if (form == QLatin1String("rsv-1-2014")) {
        // A 2014 report and its section 6 of the report's own period, whose persons'
        // list offers every employee.
        const int own = formed ? 14304 : 14303;
        nmr = db().nextId();
        db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, '2014-10-20', :P, 0, '', '')",
                     {{"N", nmr}, {"P", own + 100}});
        db().execute("insert into A14RSV1 (NMR, ORG) values (:N, 'ООО \"Вертан\"')", {{"N", nmr}});
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2, NMR6) values (:N, "
                     "'2014-10-20', 'rsv-1-6', :P, '', '', '', 0, 0, :N)",
                     {{"N", nmr}, {"P", own}});
        db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", own}});
        registers << QStringLiteral("ARSV1") << QStringLiteral("AVERTAN");
    } else if (form == QLatin1String("adv-6-2")) {
        nmr = registerreports::makeReportWithRows(form);
        registers << QStringLiteral("AVERTAN");
    } else {
        nmr = registerreports::makePersonifiedReport(form);
        registers << QStringLiteral("AVERTAN");
    }
    if (formed)
        for (const QString &table : registers)
            db().execute(QStringLiteral("update %1 set STS = '*' where NMR = :N").arg(table), {{"N", nmr}});
    return nmr;
}

} // namespace

void TestRegisters::rowWithoutRecordSaysWhy_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("path");     // the windows from the register to the list
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QList<int>>("keys");       // the commands of the list that need a record
    QTest::addColumn<bool>("formed");
    const int personified = MenuTag::Personified / 10 - 1;
    const QString notIncluded = QStringLiteral("Работник не включен в сведения");
    const QString include = QStringLiteral("Ins - включить"), create = QStringLiteral("Ins - создать");
    const QList<int> openDelete{Qt::Key_Backspace, Qt::Key_Delete};
    const QList<int> chooseOpenDelete{Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete};
    struct Row {
        const char *name;
        int top;
        QString form;
        QStringList path;
        QString list, why, help;
        QList<int> keys;
    };
    const QList<Row> rows{
        {"СЗВ-М", MenuTag::Szvm / 10 - 1, "szvm", {}, "TA16SZVM_doc", notIncluded, include, openDelete},
        {"РСВ раздел 3", MenuTag::Rsv / 10 - 1, "rsv", {"TA17RSV_doc|RAZ|3"}, "TA17RSV_R3_doc",
         QStringLiteral("Работник не включен в раздел 3"), include, chooseOpenDelete},
        {"2-НДФЛ", MenuTag::Ndfl2 / 10 - 1, "ndfl2", {}, "TA10NDFL2_doc", QStringLiteral("У работника нет справки"),
         create, openDelete},
        {"РСВ-1 раздел 6", MenuTag::Rsv1 / 10 - 1, "rsv-1-2014", {"TA14RSV1_doc|RAZ|60", "TA14R6A_fm"}, "TA14R6A_doc",
         notIncluded, include, chooseOpenDelete},
        {"АДВ-6-2", personified, "adv-6-2", {"TA10ADV62A_fm"}, "TA10ADV62A_doc", QStringLiteral("У работника нет сведений"),
         create, openDelete + QList<int>{int(Qt::ALT | Qt::Key_Q)}},
        {"СЗВ-6-3", personified, "szv-6-3", {}, "TA11SZV63_doc", QStringLiteral("У работника нет сведений"), create,
         openDelete},
        {"СЗВ-К", personified, "szv-k", {}, "TA02SZVKA_fm", QStringLiteral("У работника нет документа"), create,
         chooseOpenDelete},
    };
    for (const Row &r : rows)
        for (const bool formed : {false, true}) {
            // A formed SZV-K lists only the employees with a document.
            if (formed && r.form == QLatin1String("szv-k"))
                continue;
            QTest::newRow(qPrintable(QString::fromUtf8(r.name) + (formed ? QStringLiteral(", сформирован") : QString())))
                << r.top << r.form << r.path << r.list << r.why << (formed ? QString() : r.help) << r.keys << formed;
        }
}

// Every list that shows employees without a record of the report (grey), reached by
// keys from the main menu: the commands that need a record say why on such a row, in
// the list's words, and name the key that makes one only where it acts (not on a
// formed report, where Ins is locked, as Del is: Del then says nothing on any row);
// nothing opens or goes, and the row stays current and highlighted.
void TestRegisters::rowWithoutRecordSaysWhy()
{
    QFETCH(int, top);
    QFETCH(QString, form);
    QFETCH(QStringList, path);
    QFETCH(QString, list);
    QFETCH(QString, why);
    QFETCH(QString, help);
    QFETCH(QList<int>, keys);
    QFETCH(bool, formed);
    const qint64 ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Безотчетный', 'Борис', 'Борисович', "
                 "'1975-03-04', '112-233-448 97')",
                 {{"I", ins}});
    const qint64 nmr = reportWithRowsWithoutRecord(form, formed);
    const QString records = testkit::programState();
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(module()->Register()->locate(QStringLiteral("NMR"), nmr));
    testkit::settle();
    Tzr_dlgAnswers answers;
    bool looked = false;
    throughToList(path, list, [&](QWidget *w) {
        looked = true;
        DBGrid *g = w->findChild<DBGrid *>();
        QVERIFY(g);
        DataSet *rows = g->dataSource()->dataSet();
        QVERIFY(rows->locate(QStringLiteral("INS"), ins));
        testkit::settle();
        QCOMPARE(g->rowColor(rows->recNo()), QColor(Qt::gray));
        const int current = rows->recNo();
        QList<int> pressed = keys;
        if (formed)
            pressed.removeAll(int(Qt::Key_Delete));
        for (const int key : pressed) {
            const QString named = QKeySequence(key).toString();
            const qsizetype seen = answers.Seen.size();
            QTest::keyClick(g, Qt::Key(key & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
            testkit::settle();
            QVERIFY2(answers.Seen.size() == seen + 1, qPrintable(named + QStringLiteral(": said nothing")));
            QCOMPARE(answers.Seen.last().Text2, why);
            QCOMPARE(answers.Seen.last().Text3, help);
            QCOMPARE(rows->recNo(), current);
            QVERIFY2(testkit::highlightedPixels(g) > 0, qPrintable(named));
        }
        if (formed) {
            const qsizetype seen = answers.Seen.size();
            QTest::keyClick(g, Qt::Key_Delete);
            testkit::settle();
            QCOMPARE(answers.Seen.size(), seen);
            QVERIFY(testkit::highlightedPixels(g) > 0);
        }
    });
    QVERIFY(looked);
    // Nothing was made, opened into a new row or deleted.
    QCOMPARE(testkit::programState(), records);
}

void TestRegisters::reportCardsShowLongNamesWhole_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("form");
    for (int top = 0; top < int(std::size(makeReport)); ++top)
        if (FindFamily((top + 1) * 10))
            QTest::newRow(qPrintable(m_main->TopItem(top)->text())) << top << QString();
    const int personified = MenuTag::Personified / 10 - 1;
    QTest::newRow("СЗВ-6-3") << personified << QStringLiteral("szv-6-3");
    QTest::newRow("СЗВ-К") << personified << QStringLiteral("szv-k");
}

// The card of every family's report ("Открыть", Backspace on the register's row) over
// an organisation of a 120-character name: every field and label that shows the name
// shows it whole, wrapped onto lines enough, or takes the keyboard to scroll it, and
// the card keeps within the main window.
void TestRegisters::reportCardsShowLongNamesWhole()
{
    QFETCH(int, top);
    QFETCH(QString, form);
    qint64 nmr = 0;
    if (form.isEmpty()) {
        // A report of its own where an earlier test left none of that period.
        try {
            makeReport[top](3);
        } catch (const DbError &) {
        }
        static const char *const registers[] = {"ASZVM", "AFSS4", "ARSV", "ANDFL6", "ANDFL2", "ARSV1", "AVERTAN"};
        nmr = db().selectValue(QStringLiteral("select max(NMR) from %1%2")
                                   .arg(QLatin1String(registers[top]),
                                        top == 6 ? QStringLiteral(" where FRM = 'adv-6-2'") : QString()))
                  .toLongLong();
    } else {
        nmr = registerreports::makePersonifiedReport(form);
    }
    giveLongOrganisationName();
    openOnRow(top, nmr);
    if (QTest::currentTestFailed())
        return;
    QStringList faults;
    bool shown = false;
    const QRect mainFrame = m_main->frameGeometry();
    testkit::whenModal([](QWidget *w) { return qobject_cast<Tzr_bk *>(w) != nullptr; }, [&](QWidget *w) {
        shown = true;
        testkit::settle();
        const QString where = QString::fromLatin1(w->metaObject()->className());
        faults << nameShownFaults(w, where, mainFrame.width()) + cardSizeFaults(w, where, mainFrame);
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
    });
    press(Qt::Key_Backspace);
    QCOMPARE(testkit::pendingSteps(), 0);
    QVERIFY(shown);
    press(Qt::Key_Escape);
    QVERIFY(!module());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TESTKIT_MAIN(TestRegisters)
#include "tst_registers.moc"
#ifndef Q_MOC_RUN
} }
#endif

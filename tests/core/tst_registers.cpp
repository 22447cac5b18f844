// Every family's register in the real main window, every family registered as the
// program registers them, driven by keys as a user drives it (the window manager's
// re-activation emulated): the keyboard stays in the register's list.
#include "core/appinfo.h"
#include "core/books/books_menu.h"
#include "core/books/s_paspo_fm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "platform/db/database.h"
#include "fss4/fss.h"
#include "ndfl/ndfl.h"
#include "personified/personified.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "testkit/layout.h"
#include "testkit/menus.h"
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
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_registers {
#endif

namespace {

Database &db() { return zr_dm->db; }
using registerreports::makeReport;


// The faults of the lists of `w` (cellFaults), on every page of columns its Right key
// steps to.
QStringList listFaults(QWidget *w, const QString &where)
{
    QStringList faults;
    for (int step = 0; step < 8; ++step) {
        testkit::settle();
        for (DBGrid *g : w->findChildren<DBGrid *>())
            if (g->isVisible())
                for (const QString &f : testkit::cellFaults(g))
                    faults << QStringLiteral("%1, page %2: %3").arg(where).arg(g->tag()).arg(f);
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Right);
    }
    return faults;
}

// The faults of the lists of every window a row of the list of `w` that has the
// keyboard opens by Return (a section's list, a person's certificates ...), each
// window closed again by Esc.
QStringList rowWindowFaults(QWidget *w, const QString &where)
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
            if (m->findChild<DBGrid *>())
                faults << listFaults(m, QStringLiteral("%1 row %2: %3").arg(where).arg(row + 1)
                                            .arg(QString::fromLatin1(m->metaObject()->className())));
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
    void toolMenusDropOnTheirFirstItem_data();
    void toolMenusDropOnTheirFirstItem();
    void lostConnectionSaidAndTakenUpAgain_data();
    void lostConnectionSaidAndTakenUpAgain();
    void mainMenuBarKeys();

private:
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
    // Return on the register's row: `look` at the report window it opens, which Esc
    // then closes; Esc closes the register.
    void throughReportWindow(const std::function<void(QWidget *)> &look);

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
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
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

void TestRegisters::listsShowTheirFiguresWhole_data()
{
    QTest::addColumn<int>("top");
    for (int top = 0; top < int(std::size(makeReport)); ++top)
        if (FindFamily((top + 1) * 10))
            QTest::newRow(qPrintable(m_main->TopItem(top)->text())) << top;
}

// Every registered family's register, the report window it opens (Return) and every
// window a row of that opens (Return), in the main window's first size, over reports
// of long figures (the 2-NDFL register holds a person with amounts as long as their
// fields take): no list cuts a figure while another of its columns has room beyond its
// own, nor narrows a column below its given width where that shows no value whole,
// on any page of its columns.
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
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    QStringList faults = listFaults(module(), QStringLiteral("register"));
    throughReportWindow([&faults](QWidget *w) {
        const QString where = QString::fromLatin1(w->metaObject()->className());
        faults << listFaults(w, where) << rowWindowFaults(w, where);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRegisters::toolMenusDropOnTheirFirstItem_data()
{
    listsShowTheirFiguresWhole_data();
}

// Every registered family's report window (Return on a formed report of its
// register): each menu of its tool buttons, dropped down by a click on the button and
// by the button's key, shows its first item that can run highlighted, so that one
// Return runs it.
void TestRegisters::toolMenusDropOnTheirFirstItem()
{
    QFETCH(int, top);
    makeReport[top](5);
    openByKeys(top);
    if (QTest::currentTestFailed())
        return;
    ::DataSet *reg = module()->Register();
    db().execute(QStringLiteral("update %1 set STS = '*' where NMR = :N").arg(reg->table().table),
                 {{"N", reg->value(QStringLiteral("NMR"))}});
    reg->refresh();
    QStringList faults, dropped;
    throughReportWindow([&](QWidget *w) {
        testkit::settle();
        faults << testkit::toolMenuFaults(w, &dropped);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(dropped.join(QLatin1Char(' ')).contains(QStringLiteral("tbPrn")), qPrintable(dropped.join(QStringLiteral(", "))));
}

void TestRegisters::lostConnectionSaidAndTakenUpAgain_data()
{
    listsShowTheirFiguresWhole_data();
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

TESTKIT_MAIN(TestRegisters)
#include "tst_registers.moc"
#ifndef Q_MOC_RUN
} }
#endif

// The wizard offscreen: one installation and one update driven through the window,
// its question answered by keys in the installer's own message dialog; that dialog
// and the panels it is made of.
#include "setupkit.h"

#include "core/appinfo.h"
#include "core/books/z_backup.h"
#include "core/dberrortext.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "setup/main_fm.h"
#include "setup/zrdlgform.h"
#include "setup/zrpanel.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace setupkit;
using setup::TMain_fm;
using setup::TZRDlgForm;
using setup::TZRPanel;

class TestSetupWizard : public QObject {
    Q_OBJECT
private slots:
    void install();
    void update();
    void installByKeysAlone_data();
    void installByKeysAlone();
    void returnOnCancelEndsTheWizard();
    void refusedButtonNamedByThePage_data();
    void refusedButtonNamedByThePage();
    void heldCopyCheckedAgain_data();
    void heldCopyCheckedAgain();
    void panelCollapsesAndExpands();
    void dialogSize_data();
    void dialogSize();
    void questionByKeys_data();
    void questionByKeys();
    void questionByTheEdit();
    void chooserStartsWhereTyped_data();
    void chooserStartsWhereTyped();
    void earlierBackupRestorableThroughUpdateCopy_data();
    void earlierBackupRestorableThroughUpdateCopy();
    void cleanup();
};

void TestSetupWizard::cleanup()
{
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

// The wizard's question as it shows: its text, no caption, "Да" and "Нет" with "Нет"
// focused, over the wizard; `keys` then answer it.
static void answerQuestion(TMain_fm &w, const QString &text, const QList<int> &keys)
{
    testkit::when<TZRDlgForm>([&w, text, keys](TZRDlgForm *d) {
        QCOMPARE(d->lDlgOk->text(), text);
        QCOMPARE(d->windowTitle().trimmed(), QString());   // nothing in the title bar
        QVERIFY(d->bYes->isVisible() && d->bNo->isVisible());
        QVERIFY(!d->bOk->isVisible() && !d->bCancel->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->bNo);
        QVERIFY(w.frameGeometry().contains(d->frameGeometry().center()));
        for (int k : keys)
            testkit::key(QApplication::focusWidget(), k, k == Qt::Key_Tab ? Qt::ShiftModifier : Qt::NoModifier);
    });
}

static void typeFolder(TMain_fm &w, const QString &folder)
{
    w.ePath->setFocus();
    w.ePath->selectAll();
    QTest::keyClick(w.ePath, Qt::Key_Delete);
    testkit::typeText(w.ePath, folder);
    // The check waits for the typing to pause; meanwhile nothing can be started.
    QVERIFY(!w.bNext->isEnabled());
}

void TestSetupWizard::install()
{
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15));
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.SetCheckDelay(50);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("  Вертан от 15.04.2019"));
    // The wizard's caption is the application's title, the caption of its information boxes.
    QCOMPARE(setup::ApplicationTitle(), w.windowTitle());
    QCOMPARE(w.ePath->text(), dist + QStringLiteral("/root/Verta"));
    QVERIFY(w.bNext->isEnabled());

    typeFolder(w, QStringLiteral("Верта"));
    QTRY_COMPARE(w.lProgTodo->text(),
                 QStringLiteral("Установка невозможна: путь к каталогу указан не от корня (начните его с «/» или «~/»)"));
    QVERIFY(!w.bNext->isEnabled());

    const QString target = newDir(QStringLiteral("home")) + QStringLiteral("/Программы/Вертан");
    typeFolder(w, target);
    QTRY_VERIFY(w.bNext->isEnabled());
    QCOMPARE(w.bNext->text(), QStringLiteral("Установить"));
    // The arrows move the focus between the controls like Tab and Shift+Tab.
    w.bNext->setFocus();
    QTest::keyClick(w.bNext, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.bCancel);
    QTest::keyClick(w.bCancel, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), w.bNext);
    // "Нет" (Enter on the focused button) leaves the start page as it was.
    answerQuestion(w, QStringLiteral("Продолжить установку"), {Qt::Key_Return});
    QTest::mouseClick(w.bNext, Qt::LeftButton);
    QCOMPARE(w.pcWizard->currentWidget(), w.tsStart);
    QVERIFY(w.bNext->isEnabled() && w.bCancel->isEnabled());
    QVERIFY(!QFileInfo::exists(target));

    QSignalSpy done(&w, &TMain_fm::OperationFinished);
    // Back to "Да", then Enter.
    answerQuestion(w, QStringLiteral("Продолжить установку"), {Qt::Key_Tab, Qt::Key_Return});
    QTest::mouseClick(w.bNext, Qt::LeftButton);
    QCOMPARE(w.pcWizard->currentWidget(), w.tsFinish);
    QVERIFY(done.wait(20000) || done.size() == 1);
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(w.bNext->text(), QStringLiteral("Готово"));
    QVERIFY(w.bNext->isEnabled());
    QVERIFY(!w.bCancel->isEnabled());
    const QStringList memo = w.mProgress->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.first(), QStringLiteral(" · Установка программы ..."));
    // The shortcut is named by its file; the line above says where it went.
    QCOMPARE(memo.mid(memo.size() - 2), (QStringList{"Ярлык для запуска Программы в меню приложений", " · Вертан.desktop"}));
    QVERIFY(QFileInfo(dist + QStringLiteral("/apps/Вертан.desktop")).isFile());
    QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isFile());
    QTest::mouseClick(w.bNext, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

// The update of `copy` (a copy of 12.02.2019) by the wizard's keys: the folder typed,
// "Обновить", "Да"; it succeeds.
static void updateByWizard(TMain_fm &w, const QString &copy)
{
    w.SetCheckDelay(50);
    w.show();
    typeFolder(w, copy);
    QTRY_VERIFY(w.bNext->isEnabled());
    QCOMPARE(w.bNext->text(), QStringLiteral("Обновить"));
    QCOMPARE(w.lProgVers->text(), QStringLiteral("содержит программу версии от 12.02.2019"));
    QSignalSpy done(&w, &TMain_fm::OperationFinished);
    answerQuestion(w, QStringLiteral("Продолжить обновление"), {Qt::Key_Tab, Qt::Key_Return});
    QTest::mouseClick(w.bNext, Qt::LeftButton);
    QVERIFY(done.wait(20000) || done.size() == 1);
    QVERIFY2(done.first().first().toBool(), qPrintable(w.mProgress->toPlainText()));
}

void TestSetupWizard::update()
{
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15),
                                  {{QStringLiteral("20190415_t.sql"), "CREATE TABLE T_W (ID INTEGER);\n"}});
    const QString copy = makeCopy(QStringLiteral("Копия"), QDate(2019, 2, 12));
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    updateByWizard(w, copy);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(w.bNext->text(), QStringLiteral("Готово"));
    // The keyboard is on "Готово", and shows there (no key moved it in the wizard
    // before): the button looks otherwise without it.
    QVERIFY(w.bNext->hasFocus());
    const QImage focused = w.bNext->grab().toImage();
    w.mProgress->setFocus();
    QVERIFY(w.bNext->grab().toImage() != focused);
    QCOMPARE(selectValue(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
             QDate(2019, 4, 15));
    // The memo begins with an empty line and the archive copy's step, and names the
    // copy it made and where the earlier backups went with it.
    const QStringList memo = w.mProgress->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.mid(0, 10), (QStringList{"", " · Создание архивной копии программы ...", " · Готово", "",
                                           "Архивная копия программы", " · " + QDir::cleanPath(archiveOf(copy)),
                                           " · Резервные копии данных прежней версии перенесены в нее: "
                                               + QDir::cleanPath(archiveOf(copy)) + "/backup",
                                           "", " · Обновление программы ...", " · Готово"}));
}

void TestSetupWizard::installByKeysAlone_data()
{
    QTest::addColumn<bool>("refused");   // a folder that cannot be made: /proc/verta
    QTest::newRow("new folder") << false;
    QTest::newRow("folder that cannot be made") << true;
}

// The whole installation by keys: the folder typed, Tab to "Установить" and Return
// asks (Return on the focused "Нет" keeps everything), Return in the folder asks
// again, Shift+Tab and Return answer "Да"; at the end "Готово" has the keyboard and
// Return ends the wizard. A refused folder is named as the user typed it.
void TestSetupWizard::installByKeysAlone()
{
    QFETCH(bool, refused);
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15));
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.SetCheckDelay(50);
    w.show();
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    const QString target = refused ? QStringLiteral("/proc/verta")
                                   : newDir(QStringLiteral("home")) + QStringLiteral("/Программы/Вертан");
    typeFolder(w, target);
    QTRY_VERIFY(w.bNext->isEnabled());
    testkit::key(w.ePath, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.bNext);
    answerQuestion(w, QStringLiteral("Продолжить установку"), {Qt::Key_Return});
    testkit::key(w.bNext, Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(w.pcWizard->currentWidget(), w.tsStart);
    QVERIFY(!QFileInfo::exists(target));

    QSignalSpy done(&w, &TMain_fm::OperationFinished);
    w.ePath->setFocus();
    answerQuestion(w, QStringLiteral("Продолжить установку"), {Qt::Key_Tab, Qt::Key_Return});
    testkit::key(w.ePath, Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(w.pcWizard->currentWidget(), w.tsFinish);
    QVERIFY(done.wait(20000) || done.size() == 1);
    QCOMPARE(done.first().first().toBool(), !refused);
    const QString memo = w.mProgress->toPlainText();
    if (refused) {
        // A cause the installer has no words for: its code, the system's own text below.
        QVERIFY2(memo.contains(QStringLiteral(" · Невозможно создать каталог /proc/verta: система отказала (код %1)\n · %2\n")
                                   .arg(ENOENT)
                                   .arg(QString::fromLocal8Bit(std::strerror(ENOENT)))),
                 qPrintable(memo));
        QVERIFY(memo.endsWith(QStringLiteral(" · Не установлено")));
    } else {
        QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isFile());
    }
    QCOMPARE(w.bNext->text(), QStringLiteral("Готово"));
    // (once the window manager gives the wizard the keyboard back from the question)
    QTRY_COMPARE(QApplication::focusWidget(), w.bNext);
    testkit::key(w.bNext, Qt::Key_Return);
    QVERIFY(!w.isVisible());
}

void TestSetupWizard::returnOnCancelEndsTheWizard()
{
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15));
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.show();
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    w.bCancel->setFocus();
    testkit::key(w.bCancel, Qt::Key_Return);
    QVERIFY(!w.isVisible());
}

void TestSetupWizard::refusedButtonNamedByThePage_data()
{
    QTest::addColumn<QString>("folder");   // "newer", "other program", "files"
    QTest::addColumn<QString>("todo");
    QTest::addColumn<QString>("button");
    QTest::newRow("a copy newer than the distribution") << "newer" << "Обновление не требуется" << "Обновить";
    QTest::newRow("a copy of another program") << "other program" << "Обновление невозможно" << "Обновить";
    QTest::newRow("a folder of other files") << "files" << "Установка невозможна" << "Установить";
}

// A folder the page refuses: the greyed button carries the name of what the page is
// about, "Обновить" under a refused update, "Установить" under a refused installation.
void TestSetupWizard::refusedButtonNamedByThePage()
{
    QFETCH(QString, folder);
    QFETCH(QString, todo);
    QFETCH(QString, button);
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15));
    QString target;
    if (folder == QLatin1String("newer"))
        target = makeCopy(QStringLiteral("newer"), QDate(2019, 5, 1));
    else if (folder == QLatin1String("other program"))
        target = makeCopy(QStringLiteral("other"), QDate(2019, 2, 12), QString(), QStringLiteral("another"));
    else
        writeFile((target = newDir(QStringLiteral("files"))) + QStringLiteral("/notes.txt"), "the user's");
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.SetCheckDelay(50);
    w.show();
    typeFolder(w, target);
    QTRY_COMPARE(w.lProgTodo->text(), todo);
    QCOMPARE(w.bNext->text(), button);
    QVERIFY(!w.bNext->isEnabled());
}

void TestSetupWizard::heldCopyCheckedAgain_data()
{
    QTest::addColumn<bool>("fromFolder");   // Return in the folder, else Return on "Обновить"
    QTest::newRow("Return in the folder") << true;
    QTest::newRow("Обновить") << false;
}

// A copy whose database the running program holds cannot be updated; once the
// program has ended, the same key checks the folder again and offers the update,
// the folder untouched.
void TestSetupWizard::heldCopyCheckedAgain()
{
    QFETCH(bool, fromFolder);
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15));
    const QString copy = makeCopy(QStringLiteral("Копия"), QDate(2019, 2, 12));
    // Another process attached to the database, as the program keeps it.
    QProcess holder;
    holder.setProcessChannelMode(QProcess::MergedChannels);
    holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                             copy + QStringLiteral("/data/vertan.fdb")});
    if (!holder.waitForStarted())
        QSKIP("isql-fb (firebird3.0-utils) is not installed");
    holder.write("select 1 from rdb$database;\n");
    const QString dbFile = QFileInfo(copy + QStringLiteral("/data/vertan.fdb")).canonicalFilePath();
    const auto holds = [&holder, &dbFile] {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(holder.processId());
        for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget() == dbFile)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holds(), 20000);

    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.SetCheckDelay(50);
    w.show();
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    typeFolder(w, copy);
    QTRY_COMPARE(w.lProgTodo->text(), QStringLiteral("Обновление невозможно. Закройте программу"));
    QCOMPARE(w.bNext->text(), QStringLiteral("Обновить"));
    QVERIFY(w.bNext->isEnabled());
    QWidget *keyOn = fromFolder ? static_cast<QWidget *>(w.ePath) : w.bNext;
    keyOn->setFocus();
    testkit::key(keyOn, Qt::Key_Return);   // still held: checked, nothing asked
    QCOMPARE(w.lProgTodo->text(), QStringLiteral("Обновление невозможно. Закройте программу"));
    QCOMPARE(w.pcWizard->currentWidget(), w.tsStart);

    holder.write("quit;\n");
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    answerQuestion(w, QStringLiteral("Продолжить обновление"), {Qt::Key_Return});
    testkit::key(keyOn, Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(w.lProgVers->text(), QStringLiteral("содержит программу версии от 12.02.2019"));
    QCOMPARE(w.lProgTodo->text(), QString());
    QCOMPARE(w.pcWizard->currentWidget(), w.tsStart);
    QCOMPARE(selectValue(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
             QDate(2019, 2, 12));
}

// Collapsed, a panel keeps only its strip; expanded, each child is as visible as it
// was (one hidden before stays hidden) and the height comes back; a click on the title
// toggles it as the check box does, telling whoever listens.
void TestSetupWizard::panelCollapsesAndExpands()
{
    QWidget host;
    host.resize(400, 300);
    TZRPanel p(&host);
    QCOMPARE(p.size(), QSize(250, 150));
    QCOMPARE(p.Header(), QStringLiteral("Title caption"));
    QVERIFY(p.Checked());
    auto *shown = new QLabel(QStringLiteral("видно"), &p);
    auto *hidden = new QLabel(QStringLiteral("скрыто"), &p);
    hidden->hide();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QList<QObject *> senders;
    p.OnChecked = [&senders](QObject *sender) { senders << sender; };

    QTest::mouseClick(p.lHeader, Qt::LeftButton);
    QVERIFY(!p.Checked());
    QCOMPARE(p.height(), p.HeaderHeight());
    QVERIFY(p.fPHeader->isVisible());
    QVERIFY(!shown->isVisible() && !hidden->isVisible());
    QCOMPARE(p.lHeader->palette().color(QPalette::WindowText), QColor(170, 170, 170));
    // A height asked of the collapsed panel is refused and kept for its expansion.
    p.resize(260, 180);
    QCOMPARE(p.size(), QSize(260, p.HeaderHeight()));

    QTest::mouseClick(p.cHeader, Qt::LeftButton);
    QVERIFY(p.Checked());
    QCOMPARE(p.height(), 180);
    p.resize(250, 150);
    QVERIFY(shown->isVisible());
    QVERIFY(!hidden->isVisible());
    QCOMPARE(p.lHeader->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(senders, (QList<QObject *>{p.cHeader, p.cHeader}));

    // Without its check box the title does not toggle; a hidden strip leaves the top free.
    p.setCheckedVisible(false);
    QTest::mouseClick(p.lHeader, Qt::LeftButton);
    QVERIFY(p.Checked());
    p.setHeaderVisible(false);
    QVERIFY(!p.fPHeader->isVisible());
    QCOMPARE(p.contentsRect().top(), 0);
}

void TestSetupWizard::dialogSize_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("length");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("shown");   // left to right
    QTest::newRow("message of 30") << 0 << 30 << QSize(210, 120) << QStringList{"Ок"};
    QTest::newRow("message of 10: the button's minimum") << 0 << 10 << QSize(150, 120) << QStringList{"Ок"};
    QTest::newRow("question of 30: widened") << 2 << 30 << QSize(400, 120) << QStringList{"Да", "Нет"};
    QTest::newRow("question of 80") << 2 << 80 << QSize(400, 140) << QStringList{"Да", "Нет"};
    QTest::newRow("ok and cancel") << 1 << 40 << QSize(280, 120) << QStringList{"Ок", "Отмена"};
    QTest::newRow("three buttons") << 3 << 20 << QSize(300, 120) << QStringList{"Да", "Нет", "Отмена"};
}

// The dialog is as wide as its text (7 pixels a character, at most 400), never
// narrower than its buttons need; the buttons stand side by side around its middle.
void TestSetupWizard::dialogSize()
{
    QFETCH(int, buttons);
    QFETCH(int, length);
    QFETCH(QSize, size);
    QFETCH(QStringList, shown);
    TZRDlgForm d;
    d.Buttons = buttons;
    d.DefaultButton = buttons >= 2 ? 1 : 2;
    d.MessageText = QStringLiteral("Продолжить установку ").repeated(5).left(length);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.size(), size);
    QList<QPushButton *> visible;
    for (QPushButton *b : {d.bYes, d.bNo, d.bOk, d.bCancel})
        if (b->isVisible())
            visible << b;
    std::sort(visible.begin(), visible.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton *b : visible) {
        captions << b->text();
        QVERIFY(d.rect().contains(b->mapTo(&d, b->rect().bottomRight())));
        QVERIFY(b->mapTo(&d, QPoint(0, 0)).x() >= 0);
    }
    QCOMPARE(captions, shown);
    for (int i = 1; i < visible.size(); ++i)
        QVERIFY(visible[i - 1]->geometry().right() < visible[i]->x());
    const int middle = (visible.first()->mapTo(&d, QPoint(0, 0)).x() + visible.last()->mapTo(&d, visible.last()->rect().topRight()).x()) / 2;
    QVERIFY2(qAbs(middle - d.width() / 2) <= 10, qPrintable(QString::number(middle)));
    QVERIFY(d.lDlgOk->isVisible());
    QVERIFY(d.lDlgOk->heightForWidth(d.lDlgOk->width()) <= d.lDlgOk->height());   // the whole text shows
    d.close();
}

void TestSetupWizard::questionByKeys_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter on Нет") << 1 << QList<int>{Qt::Key_Return} << false;
    QTest::newRow("Enter on Да") << 0 << QList<int>{Qt::Key_Return} << true;
    QTest::newRow("Esc") << 0 << QList<int>{Qt::Key_Escape} << false;
    QTest::newRow("Space after Tab to Да") << 1 << QList<int>{Qt::Key_Backtab, Qt::Key_Space} << true;
}

void TestSetupWizard::questionByKeys()
{
    QFETCH(int, defaultButton);
    QFETCH(QList<int>, keys);
    QFETCH(bool, yes);
    QWidget main;
    main.resize(494, 355);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QPointer<TZRDlgForm> seen;
    testkit::when<TZRDlgForm>([&seen, keys](TZRDlgForm *d) {
        seen = d;
        QCOMPARE(d->windowTitle(), QStringLiteral("Вопрос"));
        for (int k : keys)
            testkit::key(QApplication::focusWidget(), k);
    });
    QCOMPARE(setup::AskQuestion(QStringLiteral("Продолжить установку"), QStringLiteral("Вопрос"), defaultButton, 0, &main), yes);
    testkit::settle();
    QVERIFY(!seen);   // it deleted itself
}

// Placed by the focused edit: the question's right edge at the edit's, below the
// window's top as a centred one.
void TestSetupWizard::questionByTheEdit()
{
    QWidget main;
    main.setGeometry(200, 100, 494, 355);
    auto *edit = new QLineEdit(&main);
    edit->setGeometry(20, 20, 440, 22);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    QRect placed;
    int clientHeight = 0;
    testkit::when<TZRDlgForm>([&placed, &clientHeight](TZRDlgForm *d) {
        placed = d->frameGeometry();
        clientHeight = d->height();
        testkit::key(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(!setup::AskQuestion(QStringLiteral("Продолжить установку"), QString(), 1, 1, &main));
    QCOMPARE(placed.right() + 1, edit->mapToGlobal(QPoint(edit->width(), 0)).x());
    QCOMPARE(placed.top(), main.frameGeometry().top() + 93 + (main.height() - 82 - clientHeight) / 2);
}


void TestSetupWizard::chooserStartsWhereTyped_data()
{
    QTest::addColumn<QString>("typed");   // %B: a folder of the test's, holding "есть" with a file "файл"
    QTest::addColumn<QString>("opens");
    QTest::newRow("the folder typed") << "%B/есть" << "%B/есть";
    QTest::newRow("a folder yet to be made") << "%B/есть/новый/ещё" << "%B/есть";
    QTest::newRow("below a file") << "%B/есть/файл/x" << "%B/есть";
    QTest::newRow("a trailing slash") << "%B/новый/" << "%B";
}

// The folder dialog (Ins in the folder) opens at the folder typed, or the nearest of
// its parents that exists, never where setup happened to be started.
void TestSetupWizard::chooserStartsWhereTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, opens);
    const QString base = newDir(QStringLiteral("chooser"));
    writeFile(base + QStringLiteral("/есть/файл"), "x");
    typed.replace(QStringLiteral("%B"), base);
    opens.replace(QStringLiteral("%B"), base);
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15));
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.SetCheckDelay(50);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ePath->setFocus();
    w.ePath->setText(typed);
    QString shown;
    testkit::when<QFileDialog>([&shown](QFileDialog *d) {
        shown = d->directory().absolutePath();
        d->reject();
    });
    testkit::key(w.ePath, Qt::Key_Insert);
    QTRY_VERIFY(testkit::pendingSteps() == 0);
    QCOMPARE(shown, opens);
    QCOMPARE(w.ePath->text(), typed);   // cancelled: the folder as typed
}

void TestSetupWizard::earlierBackupRestorableThroughUpdateCopy_data()
{
    QTest::addColumn<bool>("marked");   // the earlier version made its backups read-only
    QTest::newRow("a version before the backup's mark") << false;
    QTest::newRow("a version with the backup's mark") << true;
}

// "Восстановить" of a version that made its backups without the mark: a database of
// this program at its own version, never one set read-only (every change made after
// the restore would be lost), copied over the database. Empty when restored.
static QString restoreAsVersionBeforeTheMark(const QString &backup, const QString &dbFile, const QDate &version)
{
    QString prg;
    QDate ver;
    bool readOnly = false;
    {
        Database probe;
        probe.attach(backup);
        prg = probe.selectValue(QStringLiteral("select PRG from S_OFF")).toString().trimmed().toLower();
        ver = probe.selectValue(QStringLiteral("select VER from S_OFF")).toDate();
        readOnly = probe.selectValue(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() == 1;
        probe.detach();
    }
    if (prg != QLatin1String("vertan"))
        return QStringLiteral("База данных другой программы");
    if (ver != version)
        return QStringLiteral("База данных другой версии программы");
    if (readOnly)
        return DbReadOnlyText(backup);
    QFile::remove(dbFile);
    return QFile::copy(backup, dbFile) ? QString() : QStringLiteral("not copied");
}

// A backup the earlier version made moves with the update into its archive copy,
// byte for byte as it was: the program of that copy restores it by its own rules and
// works on the restored database. The updated program refuses it as a backup of
// another version and names that archive copy as the way.
void TestSetupWizard::earlierBackupRestorableThroughUpdateCopy()
{
    QFETCH(bool, marked);
    const QDate older(2019, 2, 12), vers(2019, 4, 15);
    const QString dist = makeDist(QStringLiteral("dist"), vers, {{QStringLiteral("20190415_t.sql"), "CREATE TABLE T_W (ID INTEGER);\n"}});
    const QString copy = makeCopy(QStringLiteral("copy"), older);
    const QString name = QStringLiteral("vertan2019021010.fdb");
    const QString made = copy + QStringLiteral("/backup/") + name;
    QVERIFY(QFile::copy(copy + QStringLiteral("/data/vertan.fdb"), made));
    setOrganisation(made, QStringLiteral("vertan"), older, QStringLiteral("Из резервной копии"));
    if (marked)
        QCOMPARE(MarkAsBackup(made, true), QString());
    const QByteArray madeHash = hashOf(made);
    {
        TInstaller in;
        load(in, dist, nullptr);
        TMain_fm w(in);
        updateByWizard(w, copy);
        if (QTest::currentTestFailed())
            return;
    }
    const QString archive = archiveOf(copy);
    const QString archived = archive + QStringLiteral("/backup/") + name;
    QCOMPARE(hashOf(archived), madeHash);
    QVERIFY(!QFileInfo::exists(made));

    const auto back = qScopeGuard([] { SetProgramDir(QString()); });
    const QString archiveDb = archive + QStringLiteral("/data/vertan.fdb");
    if (marked) {
        // The earlier program is this one at the earlier version: its own list.
        SetProgramDir(archive);
        Tzr_dm dm;
        dm.VersionText = older.toString(QStringLiteral("dd.MM.yyyy"));
        QVERIFY(dm.ConnectDatabase());
        Tz_Backup_fm fm;
        fm.FillList();
        QCOMPARE(fm.gList->count(), 1);
        QCOMPARE(fm.gList->item(0)->text(), name);
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        fm.RestoreBackup();
        QCOMPARE(answers.Seen.last().Text1, QStringLiteral("База данных восстановлена из резервной копии"));
        dm.DisconnectDatabase();
    } else {
        QCOMPARE(restoreAsVersionBeforeTheMark(archived, archiveDb, older), QString());
    }
    {
        // Worked on: the restored database takes a change.
        Database restored;
        restored.attach(archiveDb);
        QCOMPARE(restored.selectValue(QStringLiteral("select ORG from S_OFF")).toString(),
                 QStringLiteral("Из резервной копии"));
        restored.execute(QStringLiteral("update S_OFF set ORG = 'Работа в архивной копии'"));
        QCOMPARE(restored.selectValue(QStringLiteral("select ORG from S_OFF")).toString(),
                 QStringLiteral("Работа в архивной копии"));
        restored.detach();
    }

    // The updated program, the backup brought back into its backup folder.
    QVERIFY(QFile::copy(archived, made));
    SetProgramDir(copy);
    Tzr_dm dm;
    dm.VersionText = vers.toString(QStringLiteral("dd.MM.yyyy"));
    QVERIFY(dm.ConnectDatabase());
    QCOMPARE(Tz_Backup_fm::RestoreFrom(made),
             QStringLiteral("Резервная копия %1 — база данных другой версии программы: копия версии 12.02.2019, "
                            "программа версии 15.04.2019. Ее восстанавливает программа версии 12.02.2019 — архивная "
                            "копия программы %2: «Сервис» → «Архивы», «%2» → «Открыть», в ней «Сервис» → «Резерв» "
                            "(копия должна лежать в ее каталоге резервных копий %3/backup)")
                 .arg(made, QFileInfo(archive).fileName(), archive));
    QVERIFY(dm.Connected);
    QCOMPARE(dm.db.selectValue(QStringLiteral("select ORG from S_OFF")).toString(), QStringLiteral("Ромашка"));
    dm.DisconnectDatabase();
}

TESTKIT_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"

// The test kit itself: the modal-window driver meets nested windows in order and by
// type or objectName; the window below a closed dialog becomes active again a moment
// later, as under a window manager; a pop-up menu's item is picked by its text; a step
// with no window, a window with no step, a failed check inside a step and a menu
// without the item end the test (failed, windows closed) instead of hanging it;
// a golden file that differs fails its row, naming the first differing line; a
// printed value is found only on its caption's line and whole, and a file's values
// are read by path, windows-1251 files too.
#include "testkit/goldenxml.h"
#include "testkit/modal.h"
#include "testkit/shortcuts.h"
#include "testkit/paperfile.h"
#include "testkit/typing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Tries the test kit in two roles of one executable. In the plain run, the test class queues steps
// for the modal windows it is about to open, enters exec(), and compares what the steps recorded;
// the value and comparison helpers are tried on tables of rows. For failures that must end a test,
// a row starts this same executable again with this variable naming one case, and main() then runs
// that case alone. The child is meant to fail, so the parent checks that it ended by itself, with
// a nonzero code and the expected words in its output.
const char *ChildVariable = "VERTAN_TESTKIT_CHILD";

// A dialog with one editor, named.
QDialog *dialog(const QString &name, QWidget *parent = nullptr)
{
    // Without a parent the caller owns the dialog, so callers hold it in a QScopedPointer. With
    // one, the nested dialog is deleted first and leaves its parent's child list, so nothing is
    // deleted twice.
    auto *d = new QDialog(parent);
    d->setObjectName(name);
    auto *edit = new QLineEdit(d);
    edit->setObjectName(QStringLiteral("edit"));
    (new QVBoxLayout(d))->addWidget(edit);
    return d;
}

// A row whose file differs from its golden file (windows-1251, like the Fund's
// older formats): the row fails and the written file is left for review.
int goldenDiffers()
{
    // The folder goes when this function returns, so the check for the g.actual.xml left beside
    // the golden file has to run before that.
    QTemporaryDir dir;
    QFile golden(dir.filePath(QStringLiteral("g.xml")));
    // 100 is nonzero like a failed row, but the expected words would be missing from the output,
    // so a fixture that cannot be written does not pass for a caught difference.
    if (!golden.open(QIODevice::WriteOnly))
        return 100;
    golden.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a>\xC0</a>\r\n");
    // Closed before the row runs, so that the comparison reads the whole text and not what is
    // still buffered.
    golden.close();
    testkit::addGoldenXml({QStringLiteral("f"), QStringLiteral("2020"), QStringLiteral("x"),
                           [](const QString &out, QString &file) {
                               // The path is handed back through the reference before anything can
                               // fail; the file itself is complete once f goes out of scope at the
                               // end of the lambda.
                               file = out + QStringLiteral("/w.xml");
                               QFile f(file);
                               QVERIFY(f.open(QIODevice::WriteOnly));
                               f.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a>\xC1</a>\r\n");
                           },
                           golden.fileName(), QStringLiteral("none.xsd")});
    testkit::GoldenXmlTest t;
    // The first argument stands for the program's name, so "golden" selects no function and the
    // whole golden test runs.
    const int failed = QTest::qExec(&t, QStringList{QStringLiteral("golden")});
    // The parent looks for this line word for word with 1 and 1, so its wording and the row in
    // failuresEndTheTest_data change together.
    printf("golden rows failed: %d, actual file left: %d\n", failed,
           int(QFile::exists(dir.filePath(QStringLiteral("g.actual.xml")))));
    fflush(stdout);
    return failed;
}

} // namespace

// The milliseconds from start() (just before a dialog is closed) to the activation of
// `below` (-1: not activated since).
class ActivationClock : public QObject {
public:
    // A filter on the application sees the events of every object in this thread before they are
    // delivered, so the watched window needs no change. Qt drops the filter when the clock is
    // destroyed.
    explicit ActivationClock(QWidget *below) : m_below(below) { qApp->installEventFilter(this); }
    qint64 activatedAfter = -1;

    // Can be called again: the earlier result is cleared, so the next activation of the window is
    // the one timed.
    void start()
    {
        activatedAfter = -1;
        m_sinceClosed.start();
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Before the first start() the timer is invalid, so the activation that comes with showing
        // the window is not counted. After it the first activation is kept, and later ones do not
        // overwrite it.
        if (o == m_below && e->type() == QEvent::WindowActivate && m_sinceClosed.isValid() && activatedAfter < 0)
            activatedAfter = m_sinceClosed.elapsed();
        // False lets the event go on to its receiver; true would swallow it.
        return false;
    }

private:
    // Compared with the event's receiver and not dereferenced; the clock does not own it.
    QWidget *m_below;
    QElapsedTimer m_sinceClosed;
};

// Run in a child process: each of these must fail, and end.
class ChildCases : public QObject {
    Q_OBJECT
private slots:
    // Runs before the case. The 300 ms stand in the message expected by the parent ("within 300
    // ms"), so the two change together.
    void init() { testkit::resetSteps(); testkit::setStepTimeout(300); }

    void stepWithoutWindow()
    {
        // The dialog shown below has another name, so this step cannot be met and its time runs
        // out while exec() is waiting. The line after exec() is printed only if the kit closes the
        // window.
        testkit::whenNamed(QStringLiteral("never"), [](QWidget *) {});
        QScopedPointer<QDialog> d(dialog(QStringLiteral("shown")));
        qInfo("exec returned %d", d->exec());
    }

    void windowWithoutStep()
    {
        // No step is queued at all: the open dialog itself has to be noticed and closed, or exec()
        // would wait for a user.
        QScopedPointer<QDialog> d(dialog(QStringLiteral("shown")));
        qInfo("exec returned %d", d->exec());
    }

    void failedCheckInStep()
    {
        QScopedPointer<QDialog> outer(dialog(QStringLiteral("outer")));
        // This step is still running while the inner dialog waits in its own event loop, so the
        // failure has to unwind two levels of exec(). Both print 0, the value of
        // QDialog::Rejected.
        testkit::whenNamed(QStringLiteral("outer"), [](QWidget *w) {
            QScopedPointer<QDialog> inner(dialog(QStringLiteral("inner"), w));
            qInfo("inner exec returned %d", inner->exec());
        });
        // A failed QVERIFY2 returns from this lambda and no further, leaving the inner dialog
        // open; closing it is up to the kit.
        testkit::whenNamed(QStringLiteral("inner"), [](QWidget *) { QVERIFY2(false, "a check in a step"); });
        qInfo("exec returned %d", outer->exec());
    }

    void popupWithoutItem()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Первый"));
        testkit::pickFromPopup(QStringLiteral("Второй"));
        // exec() gives a null action when a menu closes with nothing chosen, printed here as 0.
        qInfo("menu returned %d", int(menu.exec(QPoint(10, 10)) != nullptr));
    }
};

// The cases that must succeed, run in the parent process. Steps are queued before the exec() that
// meets them, since exec() does not return until its window closes.
class TestTestkit : public QObject {
    Q_OBJECT
private slots:
    // Clears what an earlier function left, so that its steps and failures are not counted against
    // the next one.
    void init() { testkit::resetSteps(); }
    // Runs after each function and data row. A queued step that no window met would otherwise go
    // unnoticed, since the checks inside it simply would not run.
    void cleanup()
    {
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
    }

    void nestedWindowsInOrder()
    {
        QStringList seen;
        QScopedPointer<QDialog> outer(dialog(QStringLiteral("outer")));
        // Neither Accepted (1) nor Rejected (0), so a step that did not get past the inner exec()
        // shows in the comparison.
        int innerResult = -1;
        // The first step stays on the stack while the second is met in the inner dialog's loop and
        // accepts it. Only then does the first one go on and finish, and the outer dialog, still
        // open, meets the third step. That gives the order outer, inner, inner closed, back to
        // outer.
        testkit::when<QDialog>([&](QDialog *w) {
            seen << w->objectName();
            QScopedPointer<QDialog> inner(dialog(QStringLiteral("inner"), w));
            innerResult = inner->exec();          // met by the next step
            seen << QStringLiteral("inner closed");
        });
        testkit::whenNamed(QStringLiteral("inner"), [&](QWidget *w) {
            seen << w->objectName();
            QVERIFY(QApplication::activeWindow() == w);
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("edit"));
            edit->setFocus();
            // A letter outside Latin, and a capital, so that typing is tried on the text the
            // programs' users enter.
            testkit::typeText(edit, QStringLiteral("Ёлкин"));
            seen << edit->text();
            static_cast<QDialog *>(w)->accept();
        });
        testkit::whenNamed(QStringLiteral("outer"), [&](QWidget *w) {
            seen << QStringLiteral("back to ") + w->objectName();
            // QDialog answers Escape with reject(), which is where the Rejected result of the
            // outer exec() comes from.
            testkit::key(w, Qt::Key_Escape);
        });
        const int outerResult = outer->exec();
        QCOMPARE(seen, (QStringList{"outer", "inner", "Ёлкин", "inner closed", "back to outer"}));
        QCOMPARE(innerResult, int(QDialog::Accepted));
        QCOMPARE(outerResult, int(QDialog::Rejected));
    }

    // As a window manager does: the window below a closed dialog gets the keyboard
    // back a moment after the dialog closed, not at once. The moment is timed from just
    // before the closing to the window's activation, which holds however loaded the
    // machine: a slow one may let the moment pass before the dialog's exec() returns,
    // and run late what windows closed before had scheduled.
    void windowBelowAClosedDialogActiveLater()
    {
        QScopedPointer<QDialog> outer(dialog(QStringLiteral("outer")));
        // Declared after the dialog and so destroyed before it: the filter is gone by the time the
        // watched window is deleted.
        ActivationClock clock(outer.data());
        bool activeLater = false;
        testkit::whenNamed(QStringLiteral("outer"), [&](QWidget *w) {
            QScopedPointer<QDialog> inner(dialog(QStringLiteral("inner"), w));
            inner->exec();
            // The inner exec() may return before the window below is active again, so the event
            // loop is run until it is, for at most 10 seconds. Closing the outer dialog sooner
            // would leave nothing to activate.
            activeLater = QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 10000);
            static_cast<QDialog *>(w)->reject();
        });
        testkit::whenNamed(QStringLiteral("inner"), [&clock](QWidget *w) {
            // A reactivation left by a window closed before (late on a loaded machine)
            // would make the window below active in its own time, not this closing's.
            QTRY_COMPARE_WITH_TIMEOUT(testkit::pendingReactivations(), 0, 60000);
            // Started before accept(), the clock can only read longer than the wait it measures,
            // so the >= below holds on a slow machine. Started after it, part of the wait could
            // pass untimed and the check could fail by chance.
            clock.start();
            static_cast<QDialog *>(w)->accept();
        });
        outer->exec();
        // Says only that the window became active in the end; it would also be true had that
        // happened at once. The clock's check below tells the two apart.
        QVERIFY(activeLater);
        QVERIFY2(clock.activatedAfter >= testkit::reactivationDelay(),
                 qPrintable(QStringLiteral("active %1 ms after the dialog closed").arg(clock.activatedAfter)));
    }

    // A drop-down menu's own event loop: the item is picked by its text.
    void popupItemPicked()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Первый"));
        QAction *second = menu.addAction(QStringLiteral("Второй"));
        // A count and not a flag, so that an item triggered twice fails too.
        int triggered = 0;
        connect(second, &QAction::triggered, this, [&] { ++triggered; });
        testkit::pickFromPopup(QStringLiteral("Второй"));
        // Blocks in the menu's own loop until it closes, so the pick has to be queued before this
        // line.
        menu.exec(QPoint(10, 10));
        QCOMPARE(triggered, 1);
        QVERIFY(!menu.isVisible());
    }

    // Two actions answering one key where their places overlap are found; the same key
    // in two panels side by side, or on a pop-up menu's item, is not a clash.
    void shortcutClashesFound()
    {
        QDialog w;
        auto *left = new QWidget(&w);
        auto *right = new QWidget(&w);
        QMenu menu(&w);
        // With WidgetWithChildrenShortcut a key works while the focus is in the widget or below
        // it. An action's place is therefore its widget's whole subtree: left and right do not
        // meet, while the dialog covers both.
        auto bind = [](QWidget *on, const char *name, const QKeySequence &key) {
            auto *a = new QAction(on);
            a->setObjectName(QLatin1String(name));
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            on->addAction(a);
            return a;
        };
        bind(&w, "aMet", QKeySequence(Qt::ALT | Qt::Key_A));
        bind(left, "aSumLeft", QKeySequence(Qt::ALT | Qt::Key_S));
        bind(right, "aSumRight", QKeySequence(Qt::ALT | Qt::Key_S));
        // The same key as aMet, on a menu whose parent is the dialog: being a child is not enough
        // to count as a clash.
        bind(&menu, "miAll", QKeySequence(Qt::ALT | Qt::Key_A));
        QCOMPARE(testkit::shortcutClashes(&w), QStringList());
        // The left panel lies inside the dialog, so with the focus there Alt+A would have two
        // answers. The report names both actions by objectName, and miAll is still not among them.
        bind(left, "aAll", QKeySequence(Qt::ALT | Qt::Key_A));
        QCOMPARE(testkit::shortcutClashes(&w), QStringList{"Alt+A: aAll, aMet"});
    }

    void failuresEndTheTest_data()
    {
        QTest::addColumn<QString>("function");
        // Fragments that must all stand in the child's output. An "exec returned 0" among them
        // proves that the blocked call came back, and not merely that the process ended.
        QTest::addColumn<QStringList>("output");
        QTest::newRow("step without window")
            << "stepWithoutWindow"
            << QStringList{"no window for a step within 300 ms (active modal window: QDialog \"shown\")",
                           "exec returned 0"};
        QTest::newRow("window without step")
            << "windowWithoutStep"
            << QStringList{"QDialog \"shown\" stayed open with no step for it", "exec returned 0"};
        QTest::newRow("failed check in a step")
            << "failedCheckInStep"
            << QStringList{"a check in a step", "inner exec returned 0", "exec returned 0"};
        QTest::newRow("pop-up menu without the item")
            << "popupWithoutItem" << QStringList{"the pop-up menu has no \"Второй\"", "menu returned 0"};
        // Not a slot of ChildCases: main() knows this name and calls the function of that name.
        QTest::newRow("golden file differs")
            << "goldenDiffers"
            << QStringList{"f/2020/x", "w.xml differs from", "line 2: expected \"<a>А</a>\" CRLF, written \"<a>Б</a>\" CRLF",
                           "golden rows failed: 1, actual file left: 1"};
    }

    void failuresEndTheTest()
    {
        QFETCH(QString, function);
        QFETCH(QStringList, output);
        QProcess child;
        // Starts from the parent's environment, so the child runs under the same display settings.
        // The variable added to it keeps the child from running this test again and starting
        // children of its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), function);
        child.setProcessEnvironment(env);
        // One stream for both outputs, so a fragment is found whichever of them it was written to.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        // A child the failure does not end never ends; one that ends, however slowly a
        // loaded machine runs it, ends well within this.
        QVERIFY2(child.waitForFinished(120000), "the child hung");
        const QString text = QString::fromUtf8(child.readAll());
        // A crash could leave a nonzero code too, so the way the child ended is checked before its
        // code.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() != 0, qPrintable(text));
        for (const QString &fragment : output)
            QVERIFY2(text.contains(fragment), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(fragment, text)));
    }

    void firstDifference_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QString>("difference");
        QTest::newRow("equal") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << QString();
        QTest::newRow("second line") << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("a\r\nx\r\nc\r\n")
                                     << "line 2: expected \"b\" CRLF, written \"x\" CRLF";
        QTest::newRow("line ending only") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n")
                                          << "line 1: expected \"a\" CRLF, written \"a\" LF";
        QTest::newRow("written file shorter") << QByteArray("a\nb\n") << QByteArray("a\n")
                                              << "line 2: expected \"b\" LF, written \"\"";
        QTest::newRow("written file longer") << QByteArray("a") << QByteArray("a\nb")
                                             << "line 2: expected (end of file), written \"b\"";
        QTest::newRow("utf-8 text") << QByteArray("<?xml encoding=\"UTF-8\"?>\n<ФИО>Ёж</ФИО>\n")
                                    << QByteArray("<?xml encoding=\"UTF-8\"?>\n<ФИО>Еж</ФИО>\n")
                                    << "line 2: expected \"<ФИО>Ёж</ФИО>\" LF, written \"<ФИО>Еж</ФИО>\" LF";
    }

    void firstDifference()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QString, difference);
        QCOMPARE(testkit::firstDifference(expected, actual), difference);
    }

    // A page of lines (pages split by "\f") and one value: empty `fault` when it stands
    // there, else a part of the one fault expected.
    void paperFaults_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        // Pages count from 1. With 0 no page is named, and the fault's text carries no "(лист N)".
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("fault");
        // Headings from the outermost in; an empty list asks for none.
        QTest::addColumn<QStringList>("under");
        const QString boxes = QStringLiteral("ИНН  7 7 0 6 5 4 3 2 1 3     КПП  7 7 0 6 4 5 0 0 2");
        const QString rows = QStringLiteral("  Строка 010        1 500,00     12\n  Строка 020        2 700,50     3");
        QTest::newRow("boxed digits") << boxes << "ИНН" << "7706543213" << 0 << "" << QStringList();
        // The caption need not stand right before the value: the second number of the line is
        // accepted under the first one's caption.
        QTest::newRow("second boxes of the line") << boxes << "ИНН" << "770645002" << 0 << "" << QStringList();
        // Nine digits against a row of ten boxes: a row is matched whole, so a number that is
        // merely its beginning is a fault.
        QTest::newRow("boxes cut short") << boxes << "ИНН" << "770654321" << 0 << "nearest line: ИНН 7 7 0 6" << QStringList();
        // Gaps of two to seven blanks between single digits still make one number, 7706543210; the
        // rows below try it whole, one digit short and one digit long.
        const QString wide = QStringLiteral("ИНН     7    7    0    6   5    4    3       2   1   0");
        QTest::newRow("wide boxes") << wide << "ИНН" << "7706543210" << 0 << "" << QStringList();
        QTest::newRow("wide boxes cut short") << wide << "ИНН" << "770654321" << 0 << "nearest line" << QStringList();
        QTest::newRow("wide boxes, more than the file") << wide << "ИНН" << "77065432100" << 0 << "nearest line" << QStringList();
        // One blank joins single boxed digits and thousands, but these two long numbers stay
        // apart, and the second is found by itself.
        QTest::newRow("numbers one blank apart") << "ИНН/КПП   7702345678 770201001" << "ИНН/КПП" << "770201001" << 0 << ""
                                                 << QStringList();
        // "1 500,00" is one amount, 1500.00. Neither its tail 500.00 nor, in the next row, its
        // head 1 may pass as a value.
        QTest::newRow("thousands of a larger amount") << "Итого   1 500,00" << "Итого" << "500.00" << 0 << "nearest line"
                                                      << QStringList();
        QTest::newRow("amount before its thousands") << "Итого   1 500,00" << "Итого" << "1" << 0 << "nearest line"
                                                     << QStringList();
        QTest::newRow("columns apart") << "Итого     7     12" << "Итого" << "7" << 0 << "" << QStringList();
        // The file's 1500.00 matches the printed "1 500,00": the blank between thousands is
        // dropped and the comma taken for the point.
        QTest::newRow("amount with thousands blank") << rows << "Строка 010" << "1500.00" << 0 << "" << QStringList();
        QTest::newRow("fraction's zero not printed in the file") << rows << "Строка 020" << "2700.5" << 0 << "" << QStringList();
        QTest::newRow("whole number beside its amount") << rows << "Строка 010" << "12" << 0 << "" << QStringList();
        // 2700.50 is printed, but on the line of 020, so it is a fault for 010. The message quotes
        // the caption's line with its runs of blanks made single.
        QTest::newRow("value under a wrong caption") << rows << "Строка 010" << "2700.50" << 0
                                                     << "Строка 010: 2700.50 — nearest line: Строка 010 1 500,00 12" << QStringList();
        QTest::newRow("count under a wrong caption") << rows << "Строка 020" << "12" << 0 << "nearest line: Строка 020" << QStringList();
        QTest::newRow("number inside a longer one") << "Итого   15000" << "Итого" << "1500" << 0 << "nearest line" << QStringList();
        // A whole number matches a printed fraction only of zeros: 1500 is not 1500,75 but is
        // 1500,00, as the next row shows.
        QTest::newRow("whole number, other fraction printed") << "Итого   1500,75" << "Итого" << "1500" << 0 << "nearest line" << QStringList();
        QTest::newRow("whole number, zero fraction printed") << "Итого   1500,00" << "Итого" << "1500" << 0 << "" << QStringList();
        QTest::newRow("the caption's own digits") << "Строка 010      7" << "Строка 010" << "10" << 0 << "nearest line" << QStringList();
        QTest::newRow("word inside a longer word") << "Тип формы (код)   исхд" << "Тип формы (код)" << "исх" << 0 << "nearest line" << QStringList();
        QTest::newRow("capitals of the file") << "Фамилия   Шахтёров" << "Фамилия" << "ШАХТЁРОВ" << 0 << "" << QStringList();
        // Dashes in the value ask for dashes on paper: the ten digits and two dashes match here,
        // and the row after next to it in meaning, with boxes left blank, is a fault.
        QTest::newRow("unused boxes dashed") << "ИНН  7 7 0 6 5 4 3 2 1 3 - -   КПП" << "ИНН" << "7706543213--" << 0 << ""
                                             << QStringList();
        QTest::newRow("unused boxes left empty") << boxes << "ИНН" << "7706543213--" << 0 << "nearest line" << QStringList();
        QTest::newRow("caption wrapped by blanks") << "Тип   формы (код)   исхд" << "Тип формы (код)" << "исхд" << 0 << "" << QStringList();
        // 090 also occurs inside the long number on the line of 020. The caption has to stand
        // whole, so that line is not taken for the one of 090.
        QTest::newRow("line code inside a longer number") << "Раздел 1\n020   18210202090071010160\n090   7" << "090" << "7" << 0
                                                          << "" << QStringList{"Раздел 1"};
        QTest::newRow("line code in an amount's fraction") << "3.2.1\n04   3717.06   1\n06   2" << "06" << "2" << 0 << ""
                                                           << QStringList{"3.2.1"};
        QTest::newRow("date") << "Дата  04.05.2017   М.П." << "Дата" << "04.05.2017" << 0 << "" << QStringList();
        // When the caption is missing, the message points to the line where the value does stand,
        // which helps to find a caption that was reworded.
        QTest::newRow("caption not printed") << "Итого   1500" << "Всего" << "1500" << 0
                                             << "Всего: 1500 — no line holds the caption; the value stands on: Итого 1500" << QStringList();
        QTest::newRow("nothing printed") << "Итого   1500" << "Всего" << "7" << 0 << "neither caption nor value printed" << QStringList();
        QTest::newRow("on its page") << "Итого 1\fИтого 2" << "Итого" << "2" << 2 << "" << QStringList();
        QTest::newRow("on another page") << "Итого 1\fИтого 2" << "Итого" << "2" << 1 << "Итого (лист 1): 2 — nearest line: Итого 1" << QStringList();
        QTest::newRow("page not printed") << "Итого 1" << "Итого" << "1" << 3 << "1 pages printed" << QStringList();
        // An empty value is a fault in itself and not a match with everything; addFileValues
        // relies on this for a path the file lacks.
        QTest::newRow("no value in the file") << "Итого 1" << "Итого" << "" << 0 << "Итого: the file has no value" << QStringList();
        // Line codes repeat in each table: the headings above the table tell them apart.
        const QString tables = QStringLiteral("Тариф 01\nПодраздел 1.1\n 030   100\nПодраздел 1.2\n 030   200\n"
                                              "Тариф 06\nПодраздел 1.1\n 030   300\nПодраздел 1.2\n 030   400");
        QTest::newRow("under its heading") << tables << "030" << "200" << 0 << "" << QStringList{"Подраздел 1.2"};
        QTest::newRow("under another heading") << tables << "030" << "100" << 0 << "nearest line: 030 200"
                                               << QStringList{"Подраздел 1.2"};
        QTest::newRow("under nested headings") << tables << "030" << "400" << 0 << ""
                                               << QStringList{"Тариф 06", "Подраздел 1.2"};
        // 200 stands under Подраздел 1.2 of Тариф 01. Headings are followed in order, so after
        // Тариф 06 the line is 030 with 400, and 200 is a fault.
        QTest::newRow("under the first of nested headings") << tables << "030" << "200" << 0 << "nearest line: 030 400"
                                                            << QStringList{"Тариф 06", "Подраздел 1.2"};
        QTest::newRow("heading not printed") << tables << "030" << "200" << 0 << "the heading \"Подраздел 2\" is not printed"
                                             << QStringList{"Подраздел 2"};
        // The heading is looked for on the page asked for: it stands on page 2, so for page 1 it
        // is not printed.
        QTest::newRow("heading on another page") << "Итого 1\fВсего\nИтого 2" << "Итого" << "2" << 1
                                                 << "is not printed" << QStringList{"Всего"};
    }

    void paperFaults()
    {
        QFETCH(QString, paper);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(int, page);
        QFETCH(QString, fault);
        QFETCH(QStringList, under);
        QVector<QStringList> pages;
        for (const QString &p : paper.split(QLatin1Char('\f')))
            pages << p.split(QLatin1Char('\n'));
        const QStringList faults = testkit::paperFaults(pages, {{caption, value, page, under}});
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        } else {
            // Exactly one fault for one value, however many lines were tried for it.
            QCOMPARE(faults.size(), 1);
            QVERIFY2(faults.first().contains(fault), qPrintable(faults.first()));
        }
    }

    // A value that asks for its case (a code the file writes in capitals) does not
    // stand in another.
    void paperValueInItsCase_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("stands");
        QTest::newRow("as the file writes it") << "Код позиции   2290000А-18455" << true;
        QTest::newRow("small letter") << "Код позиции   2290000а-18455" << false;
    }

    void paperValueInItsCase()
    {
        QFETCH(QString, paper);
        QFETCH(bool, stands);
        testkit::PaperValue v{QStringLiteral("Код позиции"), QStringLiteral("2290000А-18455")};
        // Holds for both rows, so the difference in the last check comes from exactCase and from
        // nothing else.
        QVERIFY(testkit::paperFaults({{paper}}, {v}).isEmpty());   // letters in either case by default
        v.exactCase = true;
        QCOMPARE(testkit::paperFaults({{paper}}, {v}).isEmpty(), stands);
    }

    // Values by path in document order, attributes, any element by "*", a record's
    // values under its key; a windows-1251 file read as such.
    void xmlValues()
    {
        QTemporaryDir dir;
        const QString xml = dir.filePath(QStringLiteral("f.xml"));
        QFile f(xml);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first record's element has a namespace prefix and the other has none, while the
        // paths below name no prefix. The first has two S and the second none, with a B between
        // them, so that order, positions and absent values can be told apart.
        f.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                "<a:\xD4\xE0\xE9\xEB xmlns:a=\"urn:x\"><a:\xCB\xE8\xF6\xEE N=\"1\"><\xD4\xC8\xCE>\xC8\xE2\xE0\xED\xEE\xE2</\xD4\xC8\xCE>"
                "<S> 10.50 </S><S>20</S></a:\xCB\xE8\xF6\xEE><B N=\"2\"><S>30</S></B><\xCB\xE8\xF6\xEE N=\"3\"><\xD4\xC8\xCE>\xCF\xE5\xF2\xF0\xEE\xE2</\xD4\xC8\xCE>"
                "</\xCB\xE8\xF6\xEE><E></E></a:\xD4\xE0\xE9\xEB>\r\n");
        f.close();
        // The file has blanks around 10.50; the value comes back without them.
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/Лицо/S")), (QStringList{"10.50", "20"}));
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/*/S")), (QStringList{"10.50", "20", "30"}));
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/Лицо/@N")), (QStringList{"1", "3"}));
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/Лицо/ФИО")), (QStringList{"Иванов", "Петров"}));
        // A path starts at the root element, so one that leaves it out finds nothing instead of
        // searching deeper.
        QVERIFY(testkit::xmlValues(xml, QStringLiteral("Лицо/S")).isEmpty());
        // Positions count from 1 among elements of the same name: the B in between is not counted,
        // and [2] is the record with N=3.
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/Лицо[2]/@N")), QStringList{"3"});
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/Лицо[1]/S[2]")), QStringList{"20"});
        QCOMPARE(testkit::xmlValues(xml, QStringLiteral("Файл/*/@*")), (QStringList{"1", "2", "3"}));

        QVector<testkit::PaperValue> values;
        testkit::addRecordValues(values, xml, QStringLiteral("Файл/Лицо"), QStringLiteral("ФИО"),
                                 {QStringLiteral("@N"), QStringLiteral("S")});
        // Three from the first record (N and two S) and one from the second, which has no S and
        // adds nothing for it.
        QCOMPARE(values.size(), 4);
        const QStringList expected{"Иванов=1", "Иванов=10.50", "Иванов=20", "Петров=3"};
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(values.at(i).caption + QLatin1Char('=') + values.at(i).value, expected.at(i));
        // A key of two values; every attribute but the key's.
        values.clear();
        testkit::addRecordValues(values, xml, QStringLiteral("Файл/Лицо"), QStringLiteral("@N ФИО"), {QStringLiteral("@*")});
        // N is the records' sole attribute and part of the key, so "@*" leaves nothing to add.
        QCOMPARE(values.size(), 0);
        testkit::addRecordValues(values, xml, QStringLiteral("Файл/*"), QStringLiteral("@N"), {QStringLiteral("@*"), QStringLiteral("S")});
        // The values are the three S: two from the first record and one from B, whose key 2
        // becomes its caption. The rest have no S to give.
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(2).caption + QLatin1Char('=') + values.at(2).value, QStringLiteral("2=30"));
        values.clear();
        testkit::addFileValues(values, xml, QStringLiteral("Файл/Нет"), QStringLiteral("Нет"));
        // A path the file lacks still adds an entry, with no value, so that paperFaults reports
        // it; an element that is there but empty adds none, and the count below stays 1.
        QCOMPARE(values.size(), 1);
        QVERIFY(values.first().value.isEmpty());
        // An empty element has nothing to print.
        testkit::addFileValues(values, xml, QStringLiteral("Файл/E"), QStringLiteral("E"));
        QCOMPARE(values.size(), 1);
        // A value in its row of boxes: the unused ones dashed; a missing one said.
        values.clear();
        testkit::addBoxedValue(values, xml, QStringLiteral("Файл/B/S"), QStringLiteral("S"), 5);
        testkit::addBoxedValue(values, xml, QStringLiteral("Файл/Нет"), QStringLiteral("Нет"), 5);
        QCOMPARE(values.size(), 2);
        // "30" padded with dashes to the five boxes. The missing value is not padded to "-----"
        // but stays empty, so it is reported and does not match a row of dashes.
        QCOMPARE(values.at(0).value, QStringLiteral("30---"));
        QVERIFY(values.at(1).value.isEmpty());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set up before the roles part, so the child's windows behave as the parent's do.
    testkit::emulateWindowManager();
    testkit::watchShortcutClashes();
    // Empty when the variable is not set, which means the plain run.
    const QByteArray child = qgetenv(ChildVariable);
    if (child == "goldenDiffers")
        return goldenDiffers();
    if (!child.isEmpty()) {
        ChildCases cases;
        // The program's name comes first, as qExec expects, and then the one slot to run. The
        // result is the number of failures, which becomes the exit code the parent checks.
        return QTest::qExec(&cases, QStringList{QString::fromUtf8(argv[0]), QString::fromUtf8(child)});
    }
    TestTestkit test;
    // The command line is passed on here, so a single function or row can be chosen by hand.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testkit.moc"

// The test kit itself: the modal-window driver meets nested windows in order and by
// type or objectName; the window below a closed dialog becomes active again a moment
// later, as under a window manager; a pop-up menu's item is picked by its text; a step
// with no window, a window with no step, a failed check inside a step and a menu
// without the item end the test (failed, windows closed) instead of hanging it;
// a golden file that differs fails its row, naming the first differing line.
#include "testkit/goldenxml.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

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

const char *ChildVariable = "VERTAN_TESTKIT_CHILD";

// A dialog with one editor, named.
QDialog *dialog(const QString &name, QWidget *parent = nullptr)
{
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
    QTemporaryDir dir;
    QFile golden(dir.filePath(QStringLiteral("g.xml")));
    if (!golden.open(QIODevice::WriteOnly))
        return 100;
    golden.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a>\xC0</a>\r\n");
    golden.close();
    testkit::addGoldenXml({QStringLiteral("f"), QStringLiteral("2020"), QStringLiteral("x"),
                           [](const QString &out, QString &file) {
                               file = out + QStringLiteral("/w.xml");
                               QFile f(file);
                               QVERIFY(f.open(QIODevice::WriteOnly));
                               f.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a>\xC1</a>\r\n");
                           },
                           golden.fileName(), QStringLiteral("none.xsd")});
    testkit::GoldenXmlTest t;
    const int failed = QTest::qExec(&t, QStringList{QStringLiteral("golden")});
    printf("golden rows failed: %d, actual file left: %d\n", failed,
           int(QFile::exists(dir.filePath(QStringLiteral("g.actual.xml")))));
    fflush(stdout);
    return failed;
}

} // namespace

// Run in a child process: each of these must fail, and end.
class ChildCases : public QObject {
    Q_OBJECT
private slots:
    void init() { testkit::resetSteps(); testkit::setStepTimeout(300); }

    void stepWithoutWindow()
    {
        testkit::whenNamed(QStringLiteral("never"), [](QWidget *) {});
        QScopedPointer<QDialog> d(dialog(QStringLiteral("shown")));
        qInfo("exec returned %d", d->exec());
    }

    void windowWithoutStep()
    {
        QScopedPointer<QDialog> d(dialog(QStringLiteral("shown")));
        qInfo("exec returned %d", d->exec());
    }

    void failedCheckInStep()
    {
        QScopedPointer<QDialog> outer(dialog(QStringLiteral("outer")));
        testkit::whenNamed(QStringLiteral("outer"), [](QWidget *w) {
            QScopedPointer<QDialog> inner(dialog(QStringLiteral("inner"), w));
            qInfo("inner exec returned %d", inner->exec());
        });
        testkit::whenNamed(QStringLiteral("inner"), [](QWidget *) { QVERIFY2(false, "a check in a step"); });
        qInfo("exec returned %d", outer->exec());
    }

    void popupWithoutItem()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Первый"));
        testkit::pickFromPopup(QStringLiteral("Второй"));
        qInfo("menu returned %d", int(menu.exec(QPoint(10, 10)) != nullptr));
    }
};

class TestTestkit : public QObject {
    Q_OBJECT
private slots:
    void init() { testkit::resetSteps(); }
    void cleanup()
    {
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
    }

    void nestedWindowsInOrder()
    {
        QStringList seen;
        QScopedPointer<QDialog> outer(dialog(QStringLiteral("outer")));
        int innerResult = -1;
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
            testkit::typeText(edit, QStringLiteral("Ёлкин"));
            seen << edit->text();
            static_cast<QDialog *>(w)->accept();
        });
        testkit::whenNamed(QStringLiteral("outer"), [&](QWidget *w) {
            seen << QStringLiteral("back to ") + w->objectName();
            testkit::key(w, Qt::Key_Escape);
        });
        const int outerResult = outer->exec();
        QCOMPARE(seen, (QStringList{"outer", "inner", "Ёлкин", "inner closed", "back to outer"}));
        QCOMPARE(innerResult, int(QDialog::Accepted));
        QCOMPARE(outerResult, int(QDialog::Rejected));
    }

    // As a window manager does: the window below a closed dialog gets the keyboard
    // back a moment after the dialog closed, not at once.
    void windowBelowAClosedDialogActiveLater()
    {
        QScopedPointer<QDialog> outer(dialog(QStringLiteral("outer")));
        bool activeAtOnce = true;
        bool activeLater = false;
        testkit::whenNamed(QStringLiteral("outer"), [&](QWidget *w) {
            QScopedPointer<QDialog> inner(dialog(QStringLiteral("inner"), w));
            inner->exec();
            activeAtOnce = QApplication::activeWindow() == w;
            activeLater = QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 1000);
            static_cast<QDialog *>(w)->reject();
        });
        testkit::whenNamed(QStringLiteral("inner"), [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
        outer->exec();
        QVERIFY(!activeAtOnce);
        QVERIFY(activeLater);
    }

    // A drop-down menu's own event loop: the item is picked by its text.
    void popupItemPicked()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Первый"));
        QAction *second = menu.addAction(QStringLiteral("Второй"));
        int triggered = 0;
        connect(second, &QAction::triggered, this, [&] { ++triggered; });
        testkit::pickFromPopup(QStringLiteral("Второй"));
        menu.exec(QPoint(10, 10));
        QCOMPARE(triggered, 1);
        QVERIFY(!menu.isVisible());
    }

    void failuresEndTheTest_data()
    {
        QTest::addColumn<QString>("function");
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), function);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(20000), "the child hung");
        const QString text = QString::fromUtf8(child.readAll());
        QVERIFY2(clock.elapsed() < 15000, qPrintable(text));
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
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testkit::emulateWindowManager();
    const QByteArray child = qgetenv(ChildVariable);
    if (child == "goldenDiffers")
        return goldenDiffers();
    if (!child.isEmpty()) {
        ChildCases cases;
        return QTest::qExec(&cases, QStringList{QString::fromUtf8(argv[0]), QString::fromUtf8(child)});
    }
    TestTestkit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testkit.moc"

// The wizard offscreen: one installation and one update driven through the window,
// the question answered through the program's message helpers.
#include "setupkit.h"

#include "core/zr_dlg.h"
#include "setup/main_fm.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace setupkit;
using setup::TMain_fm;

class TestSetupWizard : public QObject {
    Q_OBJECT
private slots:
    void install();
    void update();
};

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
    QCOMPARE(w.ePath->text(), dist + QStringLiteral("/root/Verta"));
    QVERIFY(w.bNext->isEnabled());

    typeFolder(w, QStringLiteral("Верта"));
    QTRY_COMPARE(w.lProgTodo->text(), QStringLiteral("Установка невозможна"));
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
    {
        // "Нет" leaves the start page as it was.
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrNo);
        QTest::mouseClick(w.bNext, Qt::LeftButton);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text1, QStringLiteral("Продолжить установку"));
        QCOMPARE(answers.Seen.first().FocusButton, quint8(1));
    }
    QCOMPARE(w.pcWizard->currentWidget(), w.tsStart);
    QVERIFY(w.bNext->isEnabled() && w.bCancel->isEnabled());
    QVERIFY(!QFileInfo::exists(target));

    QSignalSpy done(&w, &TMain_fm::OperationFinished);
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        QTest::mouseClick(w.bNext, Qt::LeftButton);
    }
    QCOMPARE(w.pcWizard->currentWidget(), w.tsFinish);
    QVERIFY(done.wait(20000) || done.size() == 1);
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(w.bNext->text(), QStringLiteral("Готово"));
    QVERIFY(w.bNext->isEnabled());
    QVERIFY(!w.bCancel->isEnabled());
    const QStringList memo = w.mProgress->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.first(), QStringLiteral(" · Установка программы ..."));
    QCOMPARE(memo.last(), QStringLiteral(" · ") + QDir::cleanPath(dist + QStringLiteral("/apps/Вертан.desktop")));
    QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isFile());
    QTest::mouseClick(w.bNext, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void TestSetupWizard::update()
{
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15),
                                  {{QStringLiteral("20190415_t.sql"), "CREATE TABLE T_W (ID INTEGER);\n"}});
    const QString copy = makeCopy(QStringLiteral("Копия"), QDate(2019, 2, 12));
    TInstaller in;
    load(in, dist, nullptr);
    TMain_fm w(in);
    w.SetCheckDelay(50);
    w.show();
    typeFolder(w, copy);
    QTRY_VERIFY(w.bNext->isEnabled());
    QCOMPARE(w.bNext->text(), QStringLiteral("Обновить"));
    QCOMPARE(w.lProgVers->text(), QStringLiteral("содержит программу версии от 12.02.2019"));
    QSignalSpy done(&w, &TMain_fm::OperationFinished);
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        QTest::mouseClick(w.bNext, Qt::LeftButton);
        QCOMPARE(answers.Seen.first().Text1, QStringLiteral("Продолжить обновление"));
    }
    QVERIFY(done.wait(20000) || done.size() == 1);
    QVERIFY2(done.first().first().toBool(), qPrintable(w.mProgress->toPlainText()));
    QCOMPARE(w.bNext->text(), QStringLiteral("Готово"));
    QCOMPARE(selectValue(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
             QDate(2019, 4, 15));
    QVERIFY(w.mProgress->toPlainText().trimmed().startsWith(QStringLiteral("· Создание архивной копии программы ...")));
}

TESTKIT_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"

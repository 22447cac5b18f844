// A backup put in place of the database by hand (the way an administrator restores a
// Firebird file, or brings the data from another computer) carries the backup's
// read-only mark: the program started on it says once that it made the database
// writable, then a card is saved and a report formed by keys, as on any database.
#include "core/appinfo.h"
#include "core/books/s_off_bk.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfileutils.h"
#include "core/module_mf.h"
#include "fss4/fss_doc.h"
#include "platform/db/database.h"
#include "registerreports.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_handcopied_database {
#endif

class TestHandCopiedDatabase : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void backupCopiedOverTheDatabaseIsWorkedOn();

private:
    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<TMain_fm> m_main;
};

void TestHandCopiedDatabase::cleanupTestCase()
{
    m_main.reset();
    ClearRegistrations();
    testkit::useOwnProgramDir();
}

void TestHandCopiedDatabase::backupCopiedOverTheDatabaseIsWorkedOn()
{
    testkit::resetSteps();
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("backup"))));
    const QString live = ProgramFile(QStringLiteral("data/vertan.fdb"));
    const QString backup = ProgramFile(QStringLiteral("backup/vertan2026121710.fdb"));
    // A backup as "Резерв" leaves it (the backup's mark), copied over the database.
    QVERIFY(CopyFileTo(testkit::freshDatabase(QStringLiteral("handcopied")), backup));
    testkit::setDatabaseReadOnly(backup, true);
    QVERIFY(QFile::copy(backup, live));
    QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n");
    ini.close();

    Tzr_dlgAnswers answers;
    m_main = registerreports::startProgram();
    QTRY_VERIFY(m_main->Activated);
    QVERIFY(m_main->zr_dm->Connected);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QStringLiteral("База данных переведена в обычный режим"));
    QVERIFY2(answers.Seen[0].Text2.contains(QDir::toNativeSeparators(live)), qPrintable(answers.Seen[0].Text2));
    QCOMPARE(zr_dm->db.selectValue(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt(), 0);

    // Справочники → Организация: a name typed, Ctrl+Enter.
    testkit::when<TS_OFF_bk>([](TS_OFF_bk *bk) {
        auto *org = bk->findChild<TZREditEh *>(QStringLiteral("eORG"));
        QVERIFY(org);
        org->setFocus(Qt::TabFocusReason);
        org->selectAll();
        testkit::typeText(org, QStringLiteral("ООО Перенесенная"));
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    m_main->DropDownItem(7, BooksTag::Organisation)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(zr_dm->db.selectValue(QStringLiteral("select ORG from S_OFF")).toString().trimmed(),
             QStringLiteral("ООО Перенесенная"));
    // The card closed, the bar takes the keyboard again on «Справочники» with its
    // drop-down open (keys still on their way): Esc closes it, as a user would, before
    // the family is chosen.
    QTRY_COMPARE(PendingSyntheticKeys(), 0);
    testkit::settle();
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        testkit::settle();
    }
    QVERIFY(!QApplication::activePopupWidget());

    // A 4-FSS report formed from its register: Enter, Alt+O, the first item, "Да".
    // The organisation filled as the Fund's file requires.
    zr_dm->db.execute(QStringLiteral("update S_OFF set INN = '7701234567', RFSS = '7701234567', RFSSDK = '', "
                                     "TLF = '4951234567', OGRN = '1027700132195', "
                                     "ADR = '125009,77,,г. Москва,,ул. Тверская,1,,', FMO = 'Петров', IMO = 'Пётр', "
                                     "OTO = 'Петрович'"));
    registerreports::makeReport[1](1);
    // Forming counts the pages of the printed form: its template stands in the program.
    for (const QString &f : QDir(testkit::sourceDir() + QStringLiteral("/reports")).entryList({QStringLiteral("*.xml")}))
        testkit::installTemplate(f.chopped(4));
    m_main->TopItem(1)->trigger();
    QTRY_VERIFY(m_main->ModuleWindow());
    auto *module = qobject_cast<TModule_mf *>(m_main->ModuleWindow());
    QVERIFY(module);
    answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
    bool formed = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w); }, [&formed](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(doc, Qt::Key_O, Qt::AltModifier);
        testkit::menuAfterCommand();
        formed = doc->Formed;
        testkit::key(doc, Qt::Key_Escape);
    });
    // Return where the keyboard is once the register has opened: on its row.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main.get()));
    QTRY_COMPARE(PendingSyntheticKeys(), 0);
    testkit::settle();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(module->g));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QStringList said;
    for (const Tzr_dlgSeen &seen : answers.Seen)
        said << seen.Text1 + " | " + seen.Text2 + " | " + seen.Text3;
    QVERIFY2(formed, qPrintable(said.join('\n')));
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[1].Text2, QStringLiteral("Сформировать отчет"));
    QCOMPARE(zr_dm->db.selectValue(QStringLiteral("select STS from AFSS4")).toString().trimmed(), QStringLiteral("*"));
    // The backup in the backup folder keeps its mark.
    m_main.reset();
    Database check;
    check.attach(backup);
    QCOMPARE(check.selectValue(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt(), 1);
    check.detach();
}

TESTKIT_MAIN(TestHandCopiedDatabase)
#include "tst_handcopied_database.moc"
#ifndef Q_MOC_RUN
} }
#endif

// Commands over marked rows that meet a failure half way, by keys in the real windows:
// SZV-M «Добавить "выделенные"» and «Удалить "выделенные"», and Del over the marked
// rows of "Работники". The database refuses writes from a row on (a trigger of the
// test), or its disk fills (the database lives on a small file system, and a trigger
// of the test makes every row's write take room). Each command is whole: nothing of
// it is stored, the list shows what is, every mark stays, and the message says why
// with the counts. A report formed on the full disk says the disk, in Russian.
#include "core/books/s_paspo_bk.h"
#include "core/books/s_paspo_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "ndfl/szvm/a16szvm_bk.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_doc.h"
#include "ndfl/szvm/a16szvm_v_per_fm.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "ndfl/szvm/aszvm_mf.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "testkit/folders.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_marked_rows {
#endif

using testkit::key;
using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

// The rows a table holds (the test's own table names).
int rowsOf(const char *table)
{
    return db().selectValue(QStringLiteral("select cast(count(*) as integer) from %1").arg(QLatin1String(table))).toInt();
}

const int Employees = 24;   // marked, all of them
const int RefusedFrom = 6;  // the trigger refuses the sixth row's write and every later one

// The room a full disk leaves: less than the rows' writes need (each row's trigger
// writes 256 KB), more than one row's.
const qint64 Room = 1024 * 1024;

// 32 000 bytes that nothing compresses: an identifier repeated.
QString bulkValue()
{
    return QStringLiteral("lpad(cast('' as varchar(1) character set octets), 32000, "
                          "cast(uuid_to_char(gen_uuid()) as varchar(36) character set octets))");
}

// Every row the test's triggers watch: the SZV-M persons and the employees.
const char *Watched[] = {"A16SZVMA", "PASPO"};

// The test's employees, those missing made again: four with numbers a report can be
// formed with, the others by name alone.
void addEmployees()
{
    const char *valid[][2] = {{"112-233-445 95", "Петров"}, {"123-456-789 64", "Андреев"},
                              {"987-654-321 83", "Нилов"}, {"111-111-111 45", "Яковлев"}};
    for (int i = 1; i <= Employees; ++i)
        db().execute(QStringLiteral("update or insert into PASPO (INS, FM, IM, OT, NST, SPN) "
                                    "values (:INS, :FM, 'Иван', 'Иванович', :NST, :INS) matching (INS)"),
                     {{"INS", i},
                      {"FM", i <= 4 ? QString::fromUtf8(valid[i - 1][1]) : QStringLiteral("Работник %1").arg(i, 2, 10, QLatin1Char('0'))},
                      {"NST", i <= 4 ? QString::fromUtf8(valid[i - 1][0]) : QString()}});
}

}

class TestMarkedRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void commandStoppedHalfWay_data();
    void commandStoppedHalfWay();
    void keptRowsStayMarked_data();
    void keptRowsStayMarked();
    void formingOnAFullDiskSaysTheDisk();
    void savedOnAFullDiskSaysTheDisk_data();
    void savedOnAFullDiskSaysTheDisk();

private:
    void setTriggers(const QString &kind, bool active);
    void fillDiskAndDatabase();
    QStringList runSzvm(const std::function<void(TA16SZVM_doc *)> &act);
    std::unique_ptr<testkit::SmallDisk> m_disk;
    QString m_file;
    qint64 m_report = 0;
};

void TestMarkedRows::initTestCase()
{
    const QString fresh = testkit::freshDatabase(QStringLiteral("marked"));
    SetProgramDir(testkit::tempDir());
    // The database on a file system of its own, that the full-disk cases fill.
    if (::geteuid() == 0) {
        const QString folder = testkit::tempDir() + QStringLiteral("/disk");
        m_disk = std::make_unique<testkit::SmallDisk>(folder, QFileInfo(fresh).size() + 64 * 1024 * 1024);
        if (m_disk->mounted())
            m_file = folder + QStringLiteral("/marked.fdb");
    }
    if (m_file.isEmpty())
        m_file = fresh;
    else
        QVERIFY(QFile::copy(fresh, m_file));
    new Tzr_dm(qApp);
    db().attach(m_file);
    zr_dm->Connected = true;
    dm = new Tdm(db(), qApp);

    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Вертан\"', INN = '7701234560', "
                                "KPP = '770101001', RPFR = '087-105-012345'"));
    addEmployees();
    m_report = db().nextId();
    db().execute(QStringLiteral("insert into ASZVM (NMR, DAT, GOD, PER, SVE) values (:NMR, '2017-04-05', '2017', '03', '1')"),
                 {{"NMR", m_report}});
    db().execute(QStringLiteral("insert into A16SZVM (NMR, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, OPFR, RDLG, RFIO, DATP) "
                                "select :NMR, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, '087105', 'Директор', "
                                "'Иванов И.И.', 0 from S_OFF"),
                 {{"NMR", m_report}});

    // A refusal from the sixth row on (a failure of no known cause: not the database
    // keeping a row), and a write of 256 KB a row that nothing compresses.
    db().execute(QStringLiteral("create sequence G_MARKED_ROWS"));
    db().execute(QStringLiteral("create exception MARKED_KEPT 'Строку хранит правило базы данных'"));
    db().execute(QStringLiteral("create table MARKED_BULK (B varchar(32000) character set octets)"));
    for (const char *table : Watched) {
        const QString t = QString::fromLatin1(table);
        db().execute(QStringLiteral("create trigger %1_REFUSE for %1 inactive before insert or delete as "
                                    "declare x integer; "
                                    "begin if (gen_id(G_MARKED_ROWS, 1) >= %2) then x = 1 / 0; end")
                         .arg(t)
                         .arg(RefusedFrom));
        // A rule of the database that keeps the third and the seventh employee's rows.
        db().execute(QStringLiteral("create trigger %1_KEEP for %1 inactive before delete as "
                                    "begin if (old.INS in (3, 7)) then exception MARKED_KEPT; end")
                         .arg(t));
        db().execute(QStringLiteral("create trigger %1_BULK for %1 inactive after insert or update or delete as "
                                    "declare i integer = 0; "
                                    "begin while (i < 8) do begin "
                                    "insert into MARKED_BULK (B) values (%2); "
                                    "i = i + 1; end end")
                         .arg(t, bulkValue()));
    }
}

void TestMarkedRows::init()
{
    testkit::resetSteps();
    testkit::closePopups(true);   // the report window drops its menu again after a command
    ASZVM_dm = new TASZVM_dm(qApp);
    A16SZVM_dm = new TA16SZVM_dm(qApp);
    db().execute(QStringLiteral("delete from A16SZVMA"));
    db().execute(QStringLiteral("update ASZVM set STS = null"));
}

void TestMarkedRows::cleanup()
{
    testkit::settle();
    if (m_disk)
        QFile::remove(testkit::tempDir() + QStringLiteral("/disk/.filler"));
    setTriggers(QStringLiteral("REFUSE"), false);
    setTriggers(QStringLiteral("BULK"), false);
    setTriggers(QStringLiteral("KEEP"), false);
    delete A16SZVM_dm;
    A16SZVM_dm = nullptr;
    delete ASZVM_dm;
    ASZVM_dm = nullptr;
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestMarkedRows::cleanupTestCase()
{
    delete dm;
    dm = nullptr;
    delete zr_dm;
    m_disk.reset();
}

void TestMarkedRows::setTriggers(const QString &kind, bool active)
{
    for (const char *table : Watched)
        db().execute(QStringLiteral("alter trigger %1_%2 %3")
                         .arg(QString::fromLatin1(table), kind, active ? QStringLiteral("active") : QStringLiteral("inactive")));
    db().execute(QStringLiteral("alter sequence G_MARKED_ROWS restart with 0"));
}

// The SZV-M report window of the test's report, `act` run in it; what it said.
QStringList TestMarkedRows::runSzvm(const std::function<void(TA16SZVM_doc *)> &act)
{
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // the command's question
    TASZVM_mf mf;
    mf.OpenRegister();
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        act(doc);
        doc->close();
    });
    mf.aEntExecute();
    QStringList said;
    for (const auto &a : answers.Seen)
        said << a.Text2;
    return said;
}

void TestMarkedRows::commandStoppedHalfWay_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");
    for (const char *command : {"szvm add", "szvm delete", "employees delete"})
        for (const char *failure : {"refused", "full disk"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(command), QLatin1String(failure))))
                << QString::fromLatin1(command) << QString::fromLatin1(failure);
}

void TestMarkedRows::commandStoppedHalfWay()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    const bool disk = failure == QLatin1String("full disk");
    if (disk && !m_disk)
        QSKIP("a small file system is mounted by the administrator only");
    if (command == QLatin1String("szvm delete"))
        db().execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) select gen_id(NMR_ID, 1), :NMR, INS from PASPO"),
                     {{"NMR", m_report}});
    const int persons = rowsOf("A16SZVMA");
    setTriggers(disk ? QStringLiteral("BULK") : QStringLiteral("REFUSE"), true);
    if (disk)
        QVERIFY(m_disk->Fill(Room));

    QStringList said;
    int listed = -1, marked = -1, shownStored = -1;
    const auto look = [&](DBGrid *g, const QString &column) {
        listed = g->model()->rowCount();
        marked = int(g->selectionModel()->selectedRows().size());
        shownStored = 0;
        for (int r = 0; r < listed; ++r)
            shownStored += g->rowValue(r, column).isValid() ? 1 : 0;
    };
    if (command.startsWith(QLatin1String("szvm"))) {
        said = runSzvm([&](TA16SZVM_doc *doc) {
            key(doc->g, Qt::Key_A, Qt::ControlModifier);
            key(doc->g, command == QLatin1String("szvm add") ? Qt::Key_Insert : Qt::Key_Delete);
            look(doc->g, QStringLiteral("NMA"));
        });
    } else {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            key(w, Qt::Key_A, Qt::ControlModifier);
            key(w, Qt::Key_Delete);
            look(w->g, QStringLiteral("INS"));
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        for (const auto &a : answers.Seen)
            said << a.Text2;
    }
    if (disk)
        QFile::remove(testkit::tempDir() + QStringLiteral("/disk/.filler"));

    // Nothing of the command stored.
    QCOMPARE(rowsOf("PASPO"), Employees);
    QCOMPARE(rowsOf("A16SZVMA"), persons);
    // The list shows what is stored, every row still marked.
    QCOMPARE(listed, Employees);
    QCOMPARE(marked, Employees);
    QCOMPARE(shownStored, command == QLatin1String("szvm add") ? 0 : Employees);
    // The question, then why it stopped with the counts.
    QCOMPARE(said.size(), 2);
    const QString counts = command == QLatin1String("szvm add")
                               ? QStringLiteral("Из %1 выделенных добавлено 0, не добавлено %1.").arg(Employees)
                               : QStringLiteral("Из %1 выделенных удалено 0, не удалено %1.").arg(Employees);
    QVERIFY2(said[1].endsWith(QLatin1Char('\n') + counts), qPrintable(said[1]));
    if (disk) {
        QVERIFY2(said[1].startsWith(QStringLiteral("Файл базы данных %1 не записывается: на диске нет места\n")
                                        .arg(QDir::toNativeSeparators(m_file))),
                 qPrintable(said[1]));
        QVERIFY2(!QString(said[1]).remove(m_file).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(said[1]));
    }
}

void TestMarkedRows::keptRowsStayMarked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("keeper");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("Работники, a report refers to one") << "employees delete" << "report" << QList<int>{3};
    QTest::newRow("Работники, a rule of the database keeps two") << "employees delete" << "rule" << QList<int>{3, 7};
    QTest::newRow("SZV-M, a rule of the database keeps two") << "szvm delete" << "rule" << QList<int>{3, 7};
}

// Del over every marked row where the database keeps some of them: the others go, the
// kept ones are the rows still marked, and the message says "Запрет" with the counts.
void TestMarkedRows::keptRowsStayMarked()
{
    QFETCH(QString, command);
    QFETCH(QString, keeper);
    QFETCH(QList<int>, kept);
    const bool szvm = command == QLatin1String("szvm delete");
    if (szvm)
        db().execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) select gen_id(NMR_ID, 1), :NMR, INS from PASPO"),
                     {{"NMR", m_report}});
    else if (keeper == QLatin1String("report"))
        db().execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) values (gen_id(NMR_ID, 1), :NMR, 3)"),
                     {{"NMR", m_report}});
    if (keeper == QLatin1String("rule"))
        setTriggers(QStringLiteral("KEEP"), true);
    const int before = rowsOf(szvm ? "A16SZVMA" : "PASPO");
    QList<int> marked;
    int listed = -1;
    QStringList said;
    const auto look = [&](DBGrid *g) {
        listed = g->model()->rowCount();
        for (const QModelIndex &i : g->selectionModel()->selectedRows())
            marked << g->rowValue(i.row(), QStringLiteral("INS")).toInt();
        std::sort(marked.begin(), marked.end());
    };
    if (szvm) {
        said = runSzvm([&](TA16SZVM_doc *doc) {
            key(doc->g, Qt::Key_A, Qt::ControlModifier);
            key(doc->g, Qt::Key_Delete);
            look(doc->g);
        });
    } else {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            key(w, Qt::Key_A, Qt::ControlModifier);
            key(w, Qt::Key_Delete);
            look(w->g);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        for (const auto &a : answers.Seen)
            said << a.Text2;
    }
    const int after = rowsOf(szvm ? "A16SZVMA" : "PASPO");
    setTriggers(QStringLiteral("KEEP"), false);
    addEmployees();   // the ones deleted back, for the cases after this one
    QCOMPARE(before, Employees);
    QCOMPARE(after, int(kept.size()));
    // The SZV-M list shows every employee, the report's persons among them.
    QCOMPARE(listed, szvm ? Employees : int(kept.size()));
    QCOMPARE(marked, kept);
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[1].startsWith(QStringLiteral("Запрет\nИз %1 выделенных удалено %2, не удалено %3.")
                                    .arg(Employees)
                                    .arg(Employees - kept.size())
                                    .arg(kept.size())),
             qPrintable(said[1]));
}

// "Сформировать" writes (the persons numbered) while it reads: on a full disk it
// says the disk, never a read, no engine's English, no place in its code.
void TestMarkedRows::formingOnAFullDiskSaysTheDisk()
{
    if (!m_disk)
        QSKIP("a small file system is mounted by the administrator only");
    db().execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) select gen_id(NMR_ID, 1), :NMR, INS from PASPO "
                                "where INS <= 4"),
                 {{"NMR", m_report}});
    fillDiskAndDatabase();
    bool formed = true;
    const QStringList said = runSzvm([&](TA16SZVM_doc *doc) {
        doc->miForm->trigger();   // "Отчет" → "Сформировать"
        formed = doc->Formed;
    });
    QFile::remove(testkit::tempDir() + QStringLiteral("/disk/.filler"));
    db().execute(QStringLiteral("delete from MARKED_BULK"));
    QVERIFY(!formed);
    QCOMPARE(db().selectValue(QStringLiteral("select coalesce(STS, '') from ASZVM where NMR = :N"), {{"N", m_report}})
                 .toString(),
             QString());
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[1], QStringLiteral("Файл базы данных %1 не записывается: на диске нет места")
                          .arg(QDir::toNativeSeparators(m_file)));
}

// The disk filled, and the room the database file holds within itself (what earlier
// cases wrote and undid) taken as well: the next row written needs the disk.
void TestMarkedRows::fillDiskAndDatabase()
{
    setTriggers(QStringLiteral("BULK"), true);
    QVERIFY(m_disk->Fill(0));
    for (int i = 0; i < 4096; ++i) {
        try {
            db().execute(QStringLiteral("insert into MARKED_BULK (B) values (%1)").arg(bulkValue()));
        } catch (const DbError &) {
            break;
        }
    }
}

void TestMarkedRows::savedOnAFullDiskSaysTheDisk_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("an employee's card") << "card";
    QTest::newRow("an SZV-M report copied with its persons") << "copy";
}

// A card saved, a report copied ("Копия") on a full disk: the disk said in Russian,
// nothing written.
void TestMarkedRows::savedOnAFullDiskSaysTheDisk()
{
    QFETCH(QString, what);
    if (!m_disk)
        QSKIP("a small file system is mounted by the administrator only");
    db().execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) select gen_id(NMR_ID, 1), :NMR, INS from PASPO"),
                 {{"NMR", m_report}});
    const int persons = rowsOf("A16SZVMA");
    fillDiskAndDatabase();
    Tzr_dlgAnswers answers;
    if (what == QLatin1String("card")) {
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Insert); });
        when<TS_PASPO_bk>([](TS_PASPO_bk *bk) {
            bk->eFM->setFocus();
            testkit::typeText(bk->eFM, QStringLiteral("Новиков"));
            key(bk, Qt::Key_Return, Qt::ControlModifier);
            key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
    } else {
        answers.Push(Tzr_dlg::mrYes);   // "Копировать"
        TASZVM_mf mf;
        mf.OpenRegister();
        when<TA16SZVM_V_PER_fm>([](TA16SZVM_V_PER_fm *p) {
            p->MonthList->locate(QStringLiteral("PER"), QStringLiteral("04"));
            p->Choose();
        });
        when<TA16SZVM_bk>([](TA16SZVM_bk *bk) {
            key(bk, Qt::Key_Return, Qt::ControlModifier);
            if (bk->isVisible())
                key(bk, Qt::Key_Escape);
        });
        mf.aCpyExecute();
    }
    QFile::remove(testkit::tempDir() + QStringLiteral("/disk/.filler"));
    db().execute(QStringLiteral("delete from MARKED_BULK"));
    QCOMPARE(rowsOf("PASPO"), Employees);
    QCOMPARE(rowsOf("ASZVM"), 1);
    QCOMPARE(rowsOf("A16SZVMA"), persons);
    QStringList said;
    for (const auto &a : answers.Seen)
        if (a.Text2 != QStringLiteral("Копировать"))
            said << a.Text2;
    // Said once for each save tried (the copy's card saves on Esc as well).
    QVERIFY(!said.isEmpty());
    for (const QString &m : std::as_const(said))
        QCOMPARE(m, QStringLiteral("Файл базы данных %1 не записывается: на диске нет места").arg(QDir::toNativeSeparators(m_file)));
}

TESTKIT_MAIN(TestMarkedRows)
#include "tst_marked_rows.moc"
#ifndef Q_MOC_RUN
} }
#endif

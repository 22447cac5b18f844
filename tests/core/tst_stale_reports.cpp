// Two users on one database: a window's copy of a report read before the other user
// formed, unformed, accepted or deleted it never acts on it. Every register of the
// families the program registers (found from the schema: the tables of reports with
// their state), every kind of report in it, every command on a report's state its
// windows have (found in the windows by their captions): "Удалить" in the register,
// "Сформировать", "Расформировать" and "Выгрузить" in the report window, the card's
// "Принято" and "Сохранить". The other user is a second attachment of the database.
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/reportstate.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"
#include "core/families.h"
#include "registerreports.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef Q_MOC_RUN
namespace { namespace tst_stale_reports {
#endif

namespace {

Database &db() { return zr_dm->db; }

// The tables of reports: a key NMR and a state (STS formed, STR accepted).
QStringList reportTables(Database &d)
{
    Query q(d, QStringLiteral("select trim(r.RDB$RELATION_NAME) from RDB$RELATIONS r where r.RDB$VIEW_BLR is null "
                              "and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 "
                              "and (select count(*) from RDB$RELATION_FIELDS f where f.RDB$RELATION_NAME = "
                              "r.RDB$RELATION_NAME and f.RDB$FIELD_NAME in ('NMR', 'STS', 'STR')) = 3 "
                              "and exists (select 1 from RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s on "
                              "s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where c.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
                              "and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and s.RDB$FIELD_NAME = 'NMR') order by 1"));
    q.open();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every row of every table that keeps a column NMR, of report `nmr`: what a window
// could write of it.
QString reportRows(Database &d, qint64 nmr)
{
    QStringList tables;
    {
        Query q(d, QStringLiteral("select trim(f.RDB$RELATION_NAME) from RDB$RELATION_FIELDS f join RDB$RELATIONS r on "
                                  "r.RDB$RELATION_NAME = f.RDB$RELATION_NAME where f.RDB$FIELD_NAME = 'NMR' and "
                                  "r.RDB$VIEW_BLR is null and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
        q.open();
        while (q.next())
            tables << q.value(0).toString();
    }
    QStringList rows;
    for (const QString &t : std::as_const(tables)) {
        Query q(d, QStringLiteral("select * from %1 where NMR = :N").arg(t));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        QStringList lines;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < int(q.columns().size()); ++i)
                values << q.value(i).toString();
            lines << t + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
        lines.sort();
        rows << lines;
    }
    d.readTransaction().commit();
    return rows.join(QLatin1Char('\n'));
}

struct Register {
    int top = 0;
    QString table;
    QString caption;
};

// What the other user does, as the other user's program writes it.
void setState(Database &other, const QString &table, qint64 nmr, bool formed, bool accepted)
{
    other.execute(QStringLiteral("update %1 set STS = :S, STR = :R where NMR = :N").arg(table),
                  {{QStringLiteral("S"), formed ? QStringLiteral("*") : QString()},
                   {QStringLiteral("R"), accepted ? QStringLiteral("*") : QStringLiteral(" ")},
                   {QStringLiteral("N"), nmr}});
}

QAction *commandOf(QWidget *window, const QString &caption)
{
    for (QAction *a : window->findChildren<QAction *>())
        if (a->isEnabled() && a->text().trimmed().startsWith(caption))
            return a;
    return nullptr;
}

// The card's editor of the acceptance mark.
TZRCheckBoxEh *acceptanceOf(QWidget *card)
{
    for (TZRCheckBoxEh *b : card->findChildren<TZRCheckBoxEh *>())
        if (b->DataLink()->fieldName().compare(QLatin1String("STR"), Qt::CaseInsensitive) == 0 && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace

class TestStaleReports : public QObject {
    Q_OBJECT
    QString m_dbPath;
    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<TMain_fm> m_main;
    std::unique_ptr<Database> m_other;
    QList<Register> m_registers;

    TModule_mf *module() const { return qobject_cast<TModule_mf *>(m_main->ModuleWindow()); }
    QWidget *keyboard()
    {
        QTest::qWaitFor([this] { return QApplication::activeWindow() == m_main.get() && PendingSyntheticKeys() == 0; });
        testkit::settle();
        QWidget *w = QApplication::focusWidget();
        return w ? w : m_main.get();
    }
    void press(int key) { QTest::keyClick(keyboard(), Qt::Key(key)); }
    // The register of menu item `top` opened by keys, its row of report `nmr` current.
    void openOnRow(int top, qint64 nmr);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyReportTableIsARegister();
    void staleWindowNeverActs_data();
    void staleWindowNeverActs();
};

void TestStaleReports::initTestCase()
{
    m_dbPath = testkit::freshDatabase(QStringLiteral("stale"));
    m_main = registerreports::startProgramOn(m_dbPath, m_prog);
    QVERIFY(m_main);
    // A report window drops its menu again after a command, as a user left it.
    testkit::closePopups(true);
    // The registers as the families' module windows read them.
    for (int top = 0; top < int(std::size(registerreports::makeReport)); ++top) {
        if (!FindFamily((top + 1) * 10))
            continue;
        QMenuBar *bar = m_main->MainMenu;
        for (int i = 0; i < 12 && bar->activeAction() != m_main->TopItem(top); ++i)
            press(bar->actions().indexOf(bar->activeAction()) < top ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(bar->activeAction(), m_main->TopItem(top));
        press(Qt::Key_Return);
        QVERIFY(module());
        m_registers.append({top, module()->Register()->table().table, m_main->TopItem(top)->text()});
        press(Qt::Key_Escape);
        QVERIFY(!module());
    }
    for (int top = 0; top < int(std::size(registerreports::makeReport)); ++top)
        registerreports::makeReport[top](1);
    registerreports::makePersonifiedReport(QStringLiteral("szv-k"));
    registerreports::makePersonifiedReport(QStringLiteral("szv-6-3"));
    registerreports::makeEarlierEditionReports();
    // The 2-NDFL report holds three certificates numbered 1 to 3, as sent.
    const qint64 ndfl2 = db().selectValue(QStringLiteral("select max(NMR) from ANDFL2")).toLongLong();
    for (int spn = 1; spn <= 3; ++spn) {
        const qint64 ins = db().nextId();
        db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, INN) values (:I, :F, 'Иван', 'Иванович', '')"),
                     {{"I", ins}, {"F", QStringLiteral("Иванов%1").arg(spn)}});
        db().execute(QStringLiteral("insert into A10NDFL2A (NMA, NMR, INS, SPN, STA, FM, IM) values (:A, :N, :I, :S, 13, "
                                    ":F, 'Иван')"),
                     {{"A", db().nextId()}, {"N", ndfl2}, {"I", ins}, {"S", spn}, {"F", QStringLiteral("Иванов%1").arg(spn)}});
    }
    db().execute(QStringLiteral("update ANDFL2 set FNM1 = 'NO_NDFL2', FNM3 = 'SENT-GUID' where NMR = :N"), {{"N", ndfl2}});
    m_other = std::make_unique<Database>();
    m_other->attach(m_dbPath);
}

void TestStaleReports::cleanupTestCase()
{
    m_other.reset();
    m_main.reset();
    ClearRegistrations();
    testkit::useOwnProgramDir();
}

void TestStaleReports::init()
{
    testkit::resetSteps();
}

void TestStaleReports::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_main.get() && w->isVisible())
            w->close();
    if (module()) {
        m_main->ReleaseChildren();
        m_main->ModuleClosed(MenuTag::Szvm);
    }
    testkit::settle();
    QApplication::setActiveWindow(m_main.get());
    if (QApplication::focusWidget() != m_main->MainMenu)
        m_main->aMenuBar->trigger();
    QTest::qWaitFor([this] { return QApplication::focusWidget() == m_main->MainMenu; });
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestStaleReports::openOnRow(int top, qint64 nmr)
{
    QMenuBar *bar = m_main->MainMenu;
    QCOMPARE(keyboard(), static_cast<QWidget *>(bar));
    for (int i = 0; i < 12 && bar->activeAction() != m_main->TopItem(top); ++i)
        press(bar->actions().indexOf(bar->activeAction()) < top ? Qt::Key_Right : Qt::Key_Left);
    press(Qt::Key_Return);
    QVERIFY(module());
    QVERIFY(module()->Register()->locate(QStringLiteral("NMR"), nmr));
    module()->g->selectRow(module()->Register()->recNo());
    testkit::settle();
}

// Every table of reports with a state is the register of a family the program
// registers, and the core knows it as one (its acceptance named by its authority).
void TestStaleReports::everyReportTableIsARegister()
{
    QStringList registers;
    for (const Register &r : std::as_const(m_registers)) {
        registers << r.table;
        QVERIFY2(reportstate::AcceptedCaption(r.table) != QStringLiteral("Принято"), qPrintable(r.table));
    }
    registers.sort();
    QCOMPARE(registers, reportTables(*m_other));
}

void TestStaleReports::staleWindowNeverActs_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("nmr");
    QTest::addColumn<QString>("command");
    for (const Register &r : std::as_const(m_registers)) {
        // A report named by its kind (personified accounting) or its period.
        const QString kind = r.table == QLatin1String("AVERTAN") ? QStringLiteral("FRM || ' ' || coalesce(NMP, GODP, '')")
                           : m_other->selectValue(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                                                 "RDB$RELATION_NAME = :T and RDB$FIELD_NAME = 'NMP'"),
                                                  {{"T", r.table}}).toInt() > 0
                               ? QStringLiteral("NMP")
                               : QStringLiteral("GOD || PER");
        Query q(*m_other, QStringLiteral("select NMR, %1 from %2 order by NMR").arg(kind, r.table));
        q.open();
        while (q.next())
            for (const char *command : {"Удалить", "Сформировать", "Расформировать", "Выгрузить", "Принято"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2: %3").arg(r.caption, q.value(1).toString(),
                                                                          QString::fromUtf8(command))))
                    << r.top << r.table << q.value(0).toLongLong() << QString::fromUtf8(command);
        m_other->readTransaction().commit();
    }
}

// The window reads the report; the other user then changes its state; the command
// the window offers for the state it read is refused, saying what the other user did,
// and nothing of the report is written: its rows are as the other user left them.
void TestStaleReports::staleWindowNeverActs()
{
    QFETCH(int, top);
    QFETCH(QString, table);
    QFETCH(qint64, nmr);
    QFETCH(QString, command);
    const bool readFormed = command != QStringLiteral("Удалить") && command != QStringLiteral("Сформировать");
    setState(*m_other, table, nmr, readFormed, false);
    // The other user forms and accepts the report the window read unformed, accepts
    // the one it read formed, or unforms the one it would export or accept.
    const bool otherAccepts = !readFormed || command == QStringLiteral("Расформировать");
    const QString words = !readFormed ? QStringLiteral("отчет сформирован")
                        : otherAccepts ? QStringLiteral("поставлена отметка «%1»").arg(reportstate::AcceptedCaption(table))
                                       : QStringLiteral("отчет расформирован");
    QString before;
    const auto otherActs = [&] {
        setState(*m_other, table, nmr, otherAccepts, otherAccepts);
        before = reportRows(*m_other, nmr);
    };

    openOnRow(top, nmr);
    if (QTest::currentTestFailed())
        return;
    Tzr_dlgAnswers answers;
    for (int i = 0; i < 8; ++i)
        answers.Push(Tzr_dlg::mrYes);   // whatever a stale window would ask, "Да"
    QStringList faults;
    if (command == QStringLiteral("Удалить")) {
        otherActs();
        press(Qt::Key_Delete);
    } else {
        const bool card = command == QStringLiteral("Принято");
        testkit::whenModal([this](QWidget *w) { return w != m_main.get(); }, [&](QWidget *w) {
            otherActs();
            // A window the command opens (an export's dialog) is a fault: closed.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget *m = QApplication::activeModalWidget();
                if (m && m != w && m->isVisible()) {
                    faults << QStringLiteral("the command opened %1").arg(QString::fromLatin1(m->metaObject()->className()));
                    m->close();
                }
            });
            watch.start(20);
            if (card) {
                TZRCheckBoxEh *mark = acceptanceOf(w);
                if (!mark) {
                    faults << QStringLiteral("%1 takes no acceptance mark").arg(QString::fromLatin1(w->metaObject()->className()));
                } else {
                    mark->setFocus();
                    testkit::key(mark, Qt::Key_Space);
                    testkit::key(mark, Qt::Key_Return, Qt::ControlModifier);
                }
            } else if (QAction *a = commandOf(w, command)) {
                a->trigger();
            } else {
                faults << QStringLiteral("%1 has no command «%2»").arg(QString::fromLatin1(w->metaObject()->className()), command);
            }
            testkit::settle();
            watch.stop();
            if (card && w->isVisible())
                faults << QStringLiteral("the card stays open over the report read again");
            for (int i = 0; i < 3 && w->isVisible(); ++i) {
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                testkit::settle();
            }
        });
        press(card ? Qt::Key_Backspace : Qt::Key_Return);
        testkit::settle();
    }
    QStringList said;
    for (const Tzr_dlgSeen &s : answers.Seen)
        said << (s.Text1 + QLatin1Char(' ') + s.Text2 + QLatin1Char(' ') + s.Text3).simplified();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(reportRows(*m_other, nmr), before);
    const QString told = said.filter(QStringLiteral("другим пользователем")).value(0)
                       + said.filter(QStringLiteral("Другой пользователь")).value(0);
    QVERIFY2(told.contains(words), qPrintable(said.join(QStringLiteral("\n"))));
    // The register and the window show what the database holds once it is read again.
    press(Qt::Key_Escape);
}

TESTKIT_MAIN(TestStaleReports)
#include "tst_stale_reports.moc"
#ifndef Q_MOC_RUN
} }
#endif

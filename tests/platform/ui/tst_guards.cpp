// The scope guards of the windows' commands, on a real embedded database and real
// widgets: what a scope opened, started or disabled is undone when the scope ends,
// and above all when an exception leaves it.
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace {

Database &db() { return testkit::database(QStringLiteral("guards")); }

// count(*) is a BIGINT, which the data layer hands over as an exact Decimal.
int count()
{
    const std::optional<Decimal> d = Decimal::fromVariant(db().selectValue(QStringLiteral("select count(*) from ASZVM")));
    return d ? int(d->toInt64Rounded()) : -1;
}

std::unique_ptr<DataSet> registerRows()
{
    auto ds = std::make_unique<DataSet>(db());
    ds->setSelectSql(QStringLiteral("select NMR, DAT, PRM from ASZVM where PRM starting with :PRM_ order by NMR"));
    ds->setTable({"ASZVM", {"NMR"}, {"DAT", "PRM"}});
    return ds;
}

void addRow(const QString &prm)
{
    db().execute(QStringLiteral("insert into ASZVM (NMR, DAT, PRM) values (gen_id(NMR_ID, 1), :D, :P)"),
                 {{"D", QDate(2017, 1, 1).addDays(count())}, {"P", prm}});
}

struct Failure : std::runtime_error {
    Failure() : std::runtime_error("command failed") {}
};

} // namespace

class TestGuards : public QObject {
    Q_OBJECT
private slots:
    void init();

    void openScopeClosesOnEveryExit_data();
    void openScopeClosesOnEveryExit();
    void editScopeCancelsWhatWasNotPosted_data();
    void editScopeCancelsWhatWasNotPosted();
    void undoingFailureKeepsTheFirstError();
    void controlsFollowAgainAfterFailure();
    void waitCursorRestored();
    void actionsEnabledAgain();
    void commandRunnerEnablesActionsOnAnyException();
};

void TestGuards::init()
{
    db().execute(QStringLiteral("delete from ASZVM"));
}

void TestGuards::openScopeClosesOnEveryExit_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("inserting");
    QTest::newRow("normal end") << false << false;
    QTest::newRow("normal end, row left inserting") << false << true;
    QTest::newRow("exception") << true << false;
    QTest::newRow("exception while inserting") << true << true;
}

void TestGuards::openScopeClosesOnEveryExit()
{
    QFETCH(bool, fails);
    QFETCH(bool, inserting);
    addRow(QStringLiteral("a1"));
    addRow(QStringLiteral("a2"));
    addRow(QStringLiteral("b1"));
    auto ds = registerRows();
    ds->setParam(QStringLiteral("PRM_"), QStringLiteral("b"));
    ds->open();   // open on other rows: the scope reopens it on its own
    int cancels = 0;
    ds->afterCancel = [&](DataSet &) { ++cancels; };
    try {
        OpenScope open(*ds, {{QStringLiteral("PRM_"), QStringLiteral("a")}});
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), 2);
        if (inserting) {
            ds->insert();
            ds->setValue(QStringLiteral("NMR"), db().nextId());
            ds->setValue(QStringLiteral("PRM"), QStringLiteral("a3"));
        }
        if (fails)
            throw Failure();
    } catch (const Failure &) {
        QVERIFY(fails);
    }
    QVERIFY(!ds->isActive());
    QCOMPARE(ds->state(), DataSet::Inactive);
    QCOMPARE(cancels, inserting ? 1 : 0);   // cancelled (its hooks run), not just dropped
    QCOMPARE(count(), 3);                     // the unposted row never reached the table
}

void TestGuards::editScopeCancelsWhatWasNotPosted_data()
{
    QTest::addColumn<QString>("prm");
    QTest::addColumn<bool>("failAfterSet");
    QTest::addColumn<QString>("stored");
    QTest::newRow("posted") << "new note" << false << "new note";
    QTest::newRow("exception before post") << "new note" << true << "old";
    // The server refuses the post (PRM holds 60 characters): the edit stays pending
    // after the failed post and is cancelled, the error goes on.
    QTest::newRow("post refused") << QString(61, QLatin1Char('x')) << false << "old";
}

void TestGuards::editScopeCancelsWhatWasNotPosted()
{
    QFETCH(QString, prm);
    QFETCH(bool, failAfterSet);
    QFETCH(QString, stored);
    addRow(QStringLiteral("old"));
    auto ds = registerRows();
    ds->setParam(QStringLiteral("PRM_"), QString());
    ds->open();
    bool failed = false;
    try {
        EditScope edit(*ds);
        ds->edit();
        ds->setValue(QStringLiteral("PRM"), prm);
        if (failAfterSet)
            throw Failure();
        ds->post();
    } catch (const std::exception &) {
        failed = true;
    }
    QCOMPARE(failed, stored == QLatin1String("old"));
    QCOMPARE(ds->state(), DataSet::Browse);
    QCOMPARE(ds->value(QStringLiteral("PRM")).toString(), stored);
    QCOMPARE(db().selectValue(QStringLiteral("select PRM from ASZVM")).toString(), stored);
}

// Closing fails while another error is already leaving the scope: the first error is
// the one that arrives (no termination). On the normal path the closing error itself
// reaches the caller.
void TestGuards::undoingFailureKeepsTheFirstError()
{
    auto ds = registerRows();
    ds->setParam(QStringLiteral("PRM_"), QString());
    ds->beforeClose = [](DataSet &) { throw std::logic_error("close failed"); };
    QString caught;
    try {
        OpenScope open(*ds);
        throw Failure();
    } catch (const std::exception &e) {
        caught = QString::fromUtf8(e.what());
    }
    QCOMPARE(caught, QStringLiteral("command failed"));

    ds->beforeClose = nullptr;
    ds->open();
    ds->beforeClose = [](DataSet &) { throw std::logic_error("close failed"); };
    caught.clear();
    try {
        OpenScope open(*ds);
    } catch (const std::exception &e) {
        caught = QString::fromUtf8(e.what());
    }
    QCOMPARE(caught, QStringLiteral("close failed"));
    ds->beforeClose = nullptr;
    ds->close();
}

void TestGuards::controlsFollowAgainAfterFailure()
{
    auto ds = registerRows();
    ds->setParam(QStringLiteral("PRM_"), QString());
    ds->open();
    try {
        DisabledControlsScope outer(*ds);
        {
            DisabledControlsScope inner(*ds);
            QVERIFY(ds->controlsDisabled());
        }
        QVERIFY(ds->controlsDisabled());   // nested: the outer scope still holds them
        throw Failure();
    } catch (const Failure &) {
    }
    QVERIFY(!ds->controlsDisabled());
}

void TestGuards::waitCursorRestored()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    try {
        WaitCursorScope wait;
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw Failure();
    } catch (const Failure &) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());

    // Taken down early (before a box): the end of the scope takes down no other one.
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    {
        WaitCursorScope wait;
        wait.restore();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    }
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestGuards::actionsEnabledAgain()
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *layout = new QHBoxLayout(panel);
    auto *hint = new QLabel(QStringLiteral("  Ins"), panel);
    auto *lockedHint = new QLabel(QStringLiteral(" Del"), panel);
    layout->addWidget(hint);
    layout->addWidget(lockedHint);
    auto *aIns = new QAction(&window);
    auto *aDel = new QAction(&window);
    auto *aGone = new QAction(&window);
    LockAction(aDel, lockedHint);   // locked: disabled and tagged 1

    try {
        DisabledActionsScope off({aIns, aDel, aGone}, panel);
        QVERIFY(!aIns->isEnabled());
        QVERIFY(!hint->isEnabled());
        QVERIFY(!aGone->isEnabled());
        delete aGone;   // the command closed what owned it
        throw Failure();
    } catch (const Failure &) {
    }
    QVERIFY(aIns->isEnabled());
    QVERIFY(hint->isEnabled());
    QVERIFY(!aDel->isEnabled());        // a locked action stays locked
    QVERIFY(!lockedHint->isEnabled());
    QCOMPARE(tagOf(aDel), 1);

    // enable() early: on again at once, and the end of the scope changes nothing more.
    {
        DisabledActionsScope off({aIns}, panel);
        off.enable();
        QVERIFY(aIns->isEnabled());
        aIns->setEnabled(false);
    }
    QVERIFY(!aIns->isEnabled());
}

// Something that is not a std::exception leaves a command: it goes on to the caller,
// and the window's actions are not left disabled.
void TestGuards::commandRunnerEnablesActionsOnAnyException()
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *hint = new QLabel(QStringLiteral("  Ent"), panel);
    auto *aEnt = new QAction(&window);
    bool ran = false, thrown = false;
    try {
        RunWithActionsDisabled(&window, {aEnt}, panel, [&] {
            ran = true;
            QVERIFY(!aEnt->isEnabled());
            throw 42;
        });
    } catch (int) {
        thrown = true;
    }
    QVERIFY(ran);
    QVERIFY(thrown);
    QVERIFY(aEnt->isEnabled());
    QVERIFY(hint->isEnabled());
}

TESTKIT_MAIN(TestGuards)
#include "tst_guards.moc"

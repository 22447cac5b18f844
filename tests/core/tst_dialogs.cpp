// The small dialogs of the families with an editor (a pack number, a choice, load
// options) driven by keys as a user drives them: each opens with the keyboard in its
// first editor, the proposed number selected, so what is typed replaces it; in a
// dialog with one editor Return answers "Да".
#include "core/prms.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "ndfl/ndfl2/andfl2_buf.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/journal/apu_restr.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_pch.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <functional>

#ifndef Q_MOC_RUN
namespace { namespace tst_dialogs {
#endif

namespace {

Database &db() { return zr_dm->db; }

// The register row a forming dialog reads its year from, made current.
void rsv1Row()
{
    // One report of the period: a second test of the dialog opens on the same row.
    if (db().selectValue("select count(*) from ARSV1 where NMP = 14402 and KOR = 0").toInt() == 0)
        db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (gen_id(NMR_ID, 1), '2014-07-10', 14402, "
                     "0, '', '')");
    DataSet *q = ARSV1_dm->qARSV1;
    q->close();
    q->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    q->open();
    q->last();
}

void avertanRow(const QString &frm, const QVariant &nmp, const QVariant &godp)
{
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP, STS, STR, PRM, PCH1, PCH2) values (gen_id(NMR_ID, 1), "
                 "'2012-10-05', :F, :P, :G, '', '', '', 0, 0)",
                 {{"F", frm}, {"P", nmp}, {"G", godp}});
    DataSet *q = AVERTAN_dm->qAVERTAN;
    q->close();
    q->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    q->open();
    q->last();
}

// Shows dialog D as its caller does (ShowBook with a bag); its modal result.
template <class D>
int show(TPrms &bag)
{
    D *d = nullptr;
    return ShowBook(d, 0, nullptr, &bag);
}

struct Dialog {
    const char *className;
    std::function<void()> prepare;
    std::function<int(TPrms &)> show;
};

// The dialogs by their row names in the table.
const Dialog &dialog(const QString &name)
{
    static const QMap<QString, Dialog> dialogs = {
        {"РСВ-1 Сформировать отчет", {"TARSV1_pch", rsv1Row, show<TARSV1_pch>}},
        {"СЗВ-6-3 Первая пачка №", {"TAVERTAN_pch", [] { avertanRow("szv-6-3", 12501, {}); }, show<TAVERTAN_pch>}},
        {"СЗВ-К Первая пачка №", {"TAVERTAN_pch", [] { avertanRow("szv-k", {}, "2012"); }, show<TAVERTAN_pch>}},
        {"АДВ-6-2 Доначислено/доуплачено", {"TA10ADV62A_don", {}, show<TA10ADV62A_don>}},
        {"АДВ-6-2 Реквизиты адреса", {"TA10ADV62A_adr", {}, show<TA10ADV62A_adr>}},
        {"Печать журнала", {"TAPU_RESTR_pp_bk", {}, show<TAPU_RESTR_pp_bk>}},
        {"ВЕРТАН Загрузить сведения", {"TAVERTAN_imp", {}, show<TAVERTAN_imp>}},
        {"2-НДФЛ Загрузить сведения", {"TANDFL2_imp", {}, show<TANDFL2_imp>}},
    };
    return *dialogs.find(name);
}

}

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testkit::setUpProgram(QStringLiteral("dialogs"));
        ARSV1_dm = new TARSV1_dm(qApp);
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        ANDFL2_dm = new TANDFL2_dm(qApp);
        ANDFL2_dm->qANDFL2->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        ANDFL2_dm->qANDFL2->open();
    }
    void init() { testkit::resetSteps(); }
    void cleanup()
    {
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
    }

    void opensOnItsFirstEditor_data();
    void opensOnItsFirstEditor();
    void packNumberFrom1To99999_data();
    void packNumberFrom1To99999();
};

void TestDialogs::opensOnItsFirstEditor_data()
{
    QTest::addColumn<QString>("editor");        // the editor that has the keyboard at once
    QTest::addColumn<QKeySequence>("keys");     // pressed there
    QTest::addColumn<QString>("field");         // what the dialog puts into the bag
    QTest::addColumn<QVariant>("value");
    const QKeySequence typed37(Qt::Key_3, Qt::Key_7, Qt::Key_Return);
    QTest::newRow("РСВ-1 Сформировать отчет") << "ePCH1" << typed37 << "PCH1" << QVariant(37);
    QTest::newRow("СЗВ-6-3 Первая пачка №") << "ePCH" << typed37 << "PCH1" << QVariant(37);
    QTest::newRow("СЗВ-К Первая пачка №") << "ePCH" << typed37 << "PCH1" << QVariant(37);
    QTest::newRow("АДВ-6-2 Доначислено/доуплачено") << "cDON" << QKeySequence(Qt::Key_Return) << "DON" << QVariant("1");
    QTest::newRow("АДВ-6-2 Реквизиты адреса") << "cADR" << QKeySequence(Qt::Key_Return) << "ADR" << QVariant("a");
    QTest::newRow("Печать журнала") << "cSTSP" << QKeySequence(Qt::Key_Return) << "STS" << QVariant("-1");
    // Several editors: Space ticks the first, Ctrl+Return saves.
    const QKeySequence tickAndSave(QKeyCombination(Qt::Key_Space), Qt::CTRL | Qt::Key_Return);
    QTest::newRow("ВЕРТАН Загрузить сведения") << "cSTR" << tickAndSave << "STR" << QVariant("*");
    QTest::newRow("2-НДФЛ Загрузить сведения") << "cSTR" << tickAndSave << "STR" << QVariant("*");
}

void TestDialogs::opensOnItsFirstEditor()
{
    QFETCH(QString, editor);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    const Dialog &d = dialog(QString::fromUtf8(QTest::currentDataTag()).section(QStringLiteral(" / "), 0, 0));
    if (d.prepare)
        d.prepare();
    QString focused;
    testkit::whenModal([&d](QWidget *w) { return w->inherits(d.className); }, [&](QWidget *w) {
        QWidget *f = QApplication::focusWidget();
        focused = f ? f->objectName() : QString();
        for (int i = 0; i < keys.count(); ++i) {
            QWidget *to = QApplication::focusWidget();
            QTest::keyClick(to ? to : w, keys[i].key(), keys[i].keyboardModifiers());
        }
    });
    TPrms bag;
    bag.SetValue(QStringLiteral("DAT"), QDate(2013, 2, 1));   // the load dialogs' date
    QCOMPARE(d.show(bag), int(Tzr_bk::mrOk));
    QCOMPARE(focused, editor);
    QCOMPARE(bag.GetValue(field).toString(), value.toString());
}

void TestDialogs::packNumberFrom1To99999_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("taken");     // what the bag gets; none: refused, the dialog open
    QTest::addColumn<QString>("said");       // the message of a refusal
    const struct {
        const char *dialog, *editor, *caption;
    } dialogs[] = {{"РСВ-1 Сформировать отчет", "ePCH1", "Пачка №"}, {"СЗВ-К Первая пачка №", "ePCH", "Первая пачка №"}};
    for (const auto &d : dialogs) {
        const auto row = [&d](const char *what) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QString::fromUtf8(d.dialog), QLatin1String(what))));
        };
        // Packs are numbered from 1: the refusal of a number below names 1.
        const QString below = QStringLiteral("меньше допустимого в поле «%1»: не менее 1").arg(QString::fromUtf8(d.caption));
        *row("negative") << d.editor << "-5" << QVariant() << "Число -5 " + below;
        *row("zero") << d.editor << "0" << QVariant() << "Число 0 " + below;
        const QString field = QStringLiteral("не помещается в поле «%1»: ").arg(QString::fromUtf8(d.caption));
        *row("six digits") << d.editor << "100000" << QVariant()
                           << "Число 100000 " + field + "не более 5 цифр, наибольшее 99999";
        *row("with a comma") << d.editor << "7,5" << QVariant()
                             << "Число 7,5 " + field + "целое число, без цифр после запятой";
        *row("first") << d.editor << "1" << QVariant(1) << "";
        *row("last") << d.editor << "99999" << QVariant(99999) << "";
    }
}

// Typed over the proposal and answered "Да" by Return: a number from 1 to 99999 is
// taken; any other is refused with its message, the dialog left open with the keyboard
// in the number, and nothing is returned.
void TestDialogs::packNumberFrom1To99999()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QVariant, taken);
    QFETCH(QString, said);
    const Dialog &d = dialog(QString::fromUtf8(QTest::currentDataTag()).section(QStringLiteral(" / "), 0, 0));
    d.prepare();
    Tzr_dlgAnswers answers;
    bool openAfter = false;
    QString focusedAfter;
    testkit::whenModal([&d](QWidget *w) { return w->inherits(d.className); }, [&](QWidget *w) {
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        openAfter = w->isVisible();
        QWidget *f = QApplication::focusWidget();
        focusedAfter = f ? f->objectName() : QString();
        if (openAfter)
            QTest::keyClick(w, Qt::Key_Escape);
    });
    TPrms bag;
    const int result = d.show(bag);
    if (taken.isValid()) {
        QCOMPARE(result, int(Tzr_bk::mrOk));
        QCOMPARE(bag.GetValue(QStringLiteral("PCH1")).toInt(), taken.toInt());
        QVERIFY(answers.Seen.isEmpty());
        return;
    }
    QVERIFY(openAfter);
    QCOMPARE(focusedAfter, editor);
    QCOMPARE(result, int(Tzr_bk::mrCancel));
    QVERIFY(!bag.GetValue(QStringLiteral("PCH1")).isValid());
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2.isEmpty() ? answers.Seen[0].Text1 : answers.Seen[0].Text2, said);
}

TESTKIT_MAIN(TestDialogs)
#include "tst_dialogs.moc"
#ifndef Q_MOC_RUN
} }
#endif

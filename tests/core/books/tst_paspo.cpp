// The employee book and card on a real database, driven by keys: the picker's bag,
// the reference-book mode, the status toggle, creating, editing, duplicates,
// cancelling (nothing written) and deleting.
#include "testkit/commands.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"
#include "testkit/testkit.h"

#include "core/books/s_paspo_bk.h"
#include "core/books/s_paspo_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <algorithm>
#include <QLabel>
#include <QTest>

using namespace testkit;

namespace {

// Returned by reference, so attaching through it acts on the very database object the program's
// windows use.
Database &db() { return zr_dm->db; }

// The first column of the first row. A query without rows and a stored null both come back as a
// null QVariant, so a null proves a row gone only for a column known to be filled, such as FM
// after init().
QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    Query q(db(), sql);
    q.setParams(params);
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// Counts the table and not the list on screen: after init() it gives 3, although the picker shows
// only 2 rows.
int employees() { return scalar("select cast(count(*) as integer) from PASPO").toInt(); }

// The caller chooses INS, so tests can name employees by fixed keys. STS is left null unless
// given; "#" marks an employee switched off. MG and KUDL get the same values that a new employee's
// card starts with.
void addEmployee(int ins, const QString &fm, const QString &im, const QString &ot, const QVariant &spn,
                 const QString &sts = QString())
{
    Query q(db(), "insert into PASPO (INS, FM, IM, OT, SPN, STS, MG, KUDL) "
                  "values (:INS, :FM, :IM, :OT, :SPN, :STS, 'm', '21')");
    q.setParams({{"INS", ins}, {"FM", fm}, {"IM", im}, {"OT", ot}, {"SPN", spn}, {"STS", sts}});
    q.execute();
}

// A column name cannot be a bound parameter, so it is joined into the statement, while INS is
// bound. The value comes from the database and not from the book's data set, so it shows what was
// really written.
QVariant column(int ins, const QString &name)
{
    // The column name comes from the test's own table, never from typed text.
    return scalar("select " + name + " from PASPO where INS = :INS", {{"INS", ins}});
}

// Replaces the text of an editor as a user would: focus, select all, type.
void retype(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// columnPages compares these lists before and after the arrow keys. A column without a title still
// adds an empty string, so it counts in the comparison.
QStringList visibleTitles(DBGrid *g)
{
    QStringList out;
    for (const DBGrid::Column &c : g->visibleColumns())
        out << c.title;
    return out;
}

// A window in reference-book mode, where employees are edited and none is chosen. The caller owns
// it and deletes it after exec(), once it has read what it needs from Prms.
TS_PASPO_fm *book()
{
    auto *fm = new TS_PASPO_fm;
    fm->Prms->SetValue("_spr", "true");
    return fm;
}

} // namespace

// Each test fills the window's Prms, queues its steps, calls exec(), which lasts until a step
// closes the window, and checks afterwards what the steps stored in locals. A card opened from the
// book takes three steps in this order: the book sends the key that opens it, the card does its
// work and closes, and the book goes on. A window that comes forward once more needs one more
// step.
class TestPaspo : public QObject {
    Q_OBJECT

private slots:
    // The tests build on these rows: keys 101 to 103 in order of name, numbers 1 to 3 in SPN, and
    // only 103 switched off. Changing one of them shifts expected row counts, the employee found
    // by Down or Up, and the next free number.
    void init()
    {
        resetSteps();
        db().execute("delete from PASPO");
        addEmployee(101, "Абрамов", "Олег", "Ильич", 1);
        addEmployee(102, "Борисова", "Анна", "", 2);
        addEmployee(103, "Веткин", "Иван", "Петрович", 3, "#");
    }
    // Both counts matter: a step may have failed inside a window, or may never have run because
    // its window did not come up.
    void cleanup()
    {
        QCOMPARE(failedSteps(), 0);
        QCOMPARE(pendingSteps(), 0);
    }

    // --- picker ---------------------------------------------------------------------

    void pickerReturnsTheChosenEmployee()
    {
        auto *fm = new TS_PASPO_fm;
        // With STS_ given as a null string, the list leaves out employee 103. book() sets no STS_,
        // and its list holds all three.
        fm->Prms->SetValue("STS_", QString());
        // The list opens standing on this employee, so a single Down reaches 102.
        fm->Prms->SetValue("INS", 101);
        int rows = 0;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            rows = w->DataSet->recordCount();
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Return);
        });
        fm->exec();
        QCOMPARE(rows, 2);                                   // the switched-off one is hidden
        QCOMPARE(fm->Prms->GetValue("INS").toInt(), 102);
        QCOMPARE(fm->Prms->GetValue("FM").toString(), QStringLiteral("Борисова"));
        QCOMPARE(fm->Prms->GetValue("IM").toString(), QStringLiteral("Анна"));
        QCOMPARE(fm->Prms->GetValue("OT").toString(), QString());
        // Employee 102 has an empty OT, and it must come back empty but not null.
        // pickerEscReturnsNull expects null for the same key, so a caller can tell an empty value
        // from no choice at all.
        QVERIFY(!fm->Prms->GetValue("OT").isNull());
        delete fm;
    }

    void pickerEscReturnsNull()
    {
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue("STS_", QString());
        fm->Prms->SetValue("INS", 102);
        // A value left in the bag from earlier must not survive Esc, or the caller would take it
        // for the employee chosen.
        fm->Prms->SetValue("FM", "stale");
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) {
            // The list is moved off the given employee first, so neither the old position nor the
            // new one may be returned.
            key(w, Qt::Key_Up);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        for (const char *k : {"INS", "FM", "IM", "OT"})
            QVERIFY2(fm->Prms->GetValue(k).isNull(), k);
        delete fm;
    }

    // Switching an employee on or off belongs to the reference book. In the picker the hint is
    // disabled, and the key has to leave STS as it was.
    void pickerTabDoesNothing()
    {
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue("STS_", QString());
        fm->Prms->SetValue("INS", 101);
        bool tabHint = true;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            tabHint = w->lTab->isEnabled();
            key(w, Qt::Key_Tab);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QVERIFY(!tabHint);
        QCOMPARE(column(101, "STS").toString(), QString());
        delete fm;
    }

    void bookModeLocksTheChoice()
    {
        auto *fm = book();
        // Each flag starts at the value that fails its check, so a step that never ran cannot pass
        // for a good result.
        bool entHint = true, openAfterEnter = false, openAfterDblClick = false;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            entHint = w->lEnt->isEnabled();
            key(w, Qt::Key_Return);
            openAfterEnter = w->isVisible();
            // visualRect gives viewport coordinates, which is why the double click goes to the
            // viewport and not to the grid itself.
            const QRect r = w->g->visualRect(w->g->model()->index(0, 0));
            QTest::mouseDClick(w->g->viewport(), Qt::LeftButton, {}, r.center());
            openAfterDblClick = w->isVisible();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QVERIFY(!entHint);
        QVERIFY(openAfterEnter);
        QVERIFY(openAfterDblClick);
        // After Enter, a double click and Esc, the bag still holds no employee, so none of the
        // three counted as a choice.
        QVERIFY(fm->Prms->GetValue("INS").isNull());
        delete fm;
    }

    // Employee 103 starts at "#", so the first Tab clears the mark and the second puts it back.
    // Reading the column after each key shows that the change is written at once, and the last
    // check shows that the list's data set follows the table.
    void tabSwitchesOffAndOn()
    {
        auto *fm = book();
        fm->Prms->SetValue("INS", 103);                      // switched off
        QVariant afterFirst, afterSecond;
        QString shown;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            key(w, Qt::Key_Tab);
            afterFirst = column(103, "STS");
            key(w, Qt::Key_Tab);
            afterSecond = column(103, "STS");
            shown = w->DataSet->value("STS").toString();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(afterFirst.toString(), QString());
        QCOMPARE(afterSecond.toString(), QStringLiteral("#"));
        QCOMPARE(shown, QStringLiteral("#"));
        delete fm;
    }

    void columnPages()
    {
        auto *fm = book();
        QStringList page1, page2, back;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            page1 = visibleTitles(w->g);
            key(w, Qt::Key_Right);
            page2 = visibleTitles(w->g);
            key(w, Qt::Key_Left);
            back = visibleTitles(w->g);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        // The first and the untitled last column stay on both pages, and only the middle one
        // changes. Left must bring back exactly the first page.
        QCOMPARE(page1, (QStringList{"ФИО", "ДатаРожд", ""}));
        QCOMPARE(page2, (QStringList{"ФИО", "Спр:№", ""}));
        QCOMPARE(back, page1);
        delete fm;
    }

    // --- a database set read-only -------------------------------------------------------

    // Ins in the book of a database set read-only (as the engine's tool sets it) says
    // so, naming the database, and nothing is written.
    void readOnlyDatabaseSaysSoOnInsert()
    {
        // The name is taken while the database is attached, since it is needed to set the flag, to
        // attach again and to check the message.
        const QString file = db().databaseName();
        const int before = employees();
        // The order is detach, set the flag on the file, attach: the flag is changed while the
        // program is not connected, and the new connection then meets a read-only database.
        zr_dm->DetachForFileWork();
        setDatabaseReadOnly(file, true);
        db().attach(file);
        // Puts the database back in its destructor, so it also happens when a failing check
        // returns early. Otherwise every later test would find a database it cannot write to.
        struct Back {
            QString file;
            ~Back()
            {
                zr_dm->DetachForFileWork();
                // An exception leaving a destructor ends the program, so the failure is only
                // reported, and the database is attached again in either case.
                try {
                    setDatabaseReadOnly(file, false);
                } catch (const std::exception &e) {
                    qWarning("%s", e.what());
                }
                db().attach(file);
            }
        } back{file};
        Tzr_dlgAnswers answers;
        auto *fm = book();
        // Ins takes the new employee's key from the database at once: that is the write
        // refused, and no card opens.
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) {
            key(w, Qt::Key_Insert);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, "База данных " + file
                                            + " переведена в режим «только для чтения»: изменить в ней ничего нельзя");
        QCOMPARE(answers.Seen[0].Mode, quint8(1));
        QCOMPARE(employees(), before);
    }

    // --- card: new ------------------------------------------------------------------

    void newEmployeeGetsDefaultsAndIsWrittenOnSave()
    {
        const int before = employees();
        auto *fm = book();
        QString sex, docTag, mask, citizenship, caption;
        QVariant ins, spn;
        int rowsWhileOpen = -1;
        QVariant currentAfter;
        // This step ends with the key that opens the card. The card's step comes next, and the
        // last one runs when the book is in front again.
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Insert); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            caption = bk->windowTitle();
            // The defaults are read before anything is typed, so they are what the card itself
            // filled in.
            sex = bk->cMG->currentText();
            docTag = bk->tSUDL_G->text();
            mask = bk->eNUDL->editMask();
            citizenship = bk->eGRA->text();
            // The key and number are taken from the open record, because no row in the table
            // carries them yet. They find the saved row later on.
            ins = dm->qPASPO.value("INS");
            spn = dm->qPASPO.value("SPN");
            rowsWhileOpen = employees();
            retype(bk->eFM, "Гончаров");
            retype(bk->eIM, "Пётр");
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            currentAfter = w->DataSet->value("INS");
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(caption, QStringLiteral("  Карточка работника"));
        QCOMPARE(sex, QStringLiteral(" муж "));
        QCOMPARE(docTag, QStringLiteral("<ПасРФ>"));
        QCOMPARE(mask, QStringLiteral("99 99 9999999"));
        QCOMPARE(citizenship, QStringLiteral("643"));
        QCOMPARE(rowsWhileOpen, before);                     // nothing written yet
        // The key comes from the database and its value is not fixed, so the check asks only that
        // it is none of the keys 101 to 103 already in use.
        QVERIFY(ins.toInt() > 103 || ins.toInt() < 101);
        QVERIFY(spn.toInt() > 3);                            // the next free number
        QCOMPARE(employees(), before + 1);
        QCOMPARE(column(ins.toInt(), "FM").toString(), QStringLiteral("Гончаров"));
        QCOMPARE(column(ins.toInt(), "IM").toString(), QStringLiteral("Пётр"));
        QCOMPARE(column(ins.toInt(), "MG").toString(), QStringLiteral("m"));
        QCOMPARE(column(ins.toInt(), "KUDL").toString(), QStringLiteral("21"));
        QCOMPARE(column(ins.toInt(), "GRA").toString(), QStringLiteral("643"));
        QCOMPARE(column(ins.toInt(), "SPN").toInt(), spn.toInt());
        QCOMPARE(currentAfter, ins);                         // the list stands on the new one
        delete fm;
    }

    // Closing by the title bar goes through close() and not through a key, so it is tried
    // separately: both ways have to drop the new record.
    void cancellingANewEmployeeLeavesNothing_data()
    {
        QTest::addColumn<bool>("byTitleBar");
        QTest::newRow("Esc") << false;
        QTest::newRow("title bar") << true;
    }
    void cancellingANewEmployeeLeavesNothing()
    {
        QFETCH(bool, byTitleBar);
        const int before = employees();
        auto *fm = book();
        int listRows = -1;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Insert); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->eFM, "Призраков");
            if (byTitleBar)
                bk->close();
            else
                key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            listRows = w->DataSet->recordCount();            // the list was read again
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(employees(), before);
        // The list shows every employee in this mode, so it must match the table: an unsaved row
        // left in the data set would make it one longer.
        QCOMPARE(listRows, before);
        // The name is looked for as well, since an equal count alone would not show a row written
        // in place of another.
        QCOMPARE(scalar("select cast(count(*) as integer) from PASPO where FM = :FM", {{"FM", "Призраков"}}).toInt(), 0);
        delete fm;
    }

    // Saving a number that is taken brings one message, leaves the card open and puts the keyboard
    // into the number to be corrected. All of this is read before Esc, which closes the card and
    // drops the record.
    void duplicateNumberIsRefused()
    {
        const int before = employees();
        Tzr_dlgAnswers answers;
        auto *fm = book();
        bool stillOpen = false;
        QWidget *focusAfter = nullptr;
        TZRNumberEditEh *spnEdit = nullptr;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Insert); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->eFM, "Двойников");
            retype(bk->eSPN, "2");                          // Борисова's number
            key(bk, Qt::Key_Return, Qt::ControlModifier);
            stillOpen = bk->isVisible();
            focusAfter = QApplication::focusWidget();
            spnEdit = bk->eSPN;
            key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        // The count is checked before the entry is read: if no message came, the test ends here
        // and does not index an empty list.
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Повтор"));
        QVERIFY(stillOpen);
        QCOMPARE(focusAfter, static_cast<QWidget *>(spnEdit));
        QCOMPARE(employees(), before);                       // the refused row is not kept
        delete fm;
    }

    void otherSaveErrorShowsItsCause()
    {
        // A save the server refuses for another reason than the duplicate number.
        db().execute("create exception E_PASPO_TEST 'Работник не сохранен: проверка не пройдена'");
        // The trigger acts on updates only, and only for this one value of IM, so the test edits
        // the existing employee 102 and does not create a new one.
        db().execute("create trigger T_PASPO_TEST for PASPO before update as begin "
                     "if (new.IM = 'Ошибка') then exception E_PASPO_TEST; end");
        // Runs however the test ends, or the trigger would stay on the table for later tests. The
        // trigger is dropped first because it uses the exception.
        auto dropTrigger = qScopeGuard([] {
            db().execute("drop trigger T_PASPO_TEST");
            db().execute("drop exception E_PASPO_TEST");
        });
        Tzr_dlgAnswers answers;
        auto *fm = book();
        // The list opens on 102, and Backspace in the book then opens the card of the employee it
        // stands on.
        fm->Prms->SetValue("INS", 102);
        bool stillOpen = false;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->eIM, "Ошибка");
            key(bk, Qt::Key_Return, Qt::ControlModifier);
            stillOpen = bk->isVisible();
            key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Mode, quint8(1));           // the program's error box, as every refusal
        // Only a part is compared, because the box may carry more text around the one raised by
        // the trigger.
        QVERIFY2(answers.Seen[0].Text2.contains("Работник не сохранен"), qPrintable(answers.Seen[0].Text2));
        QVERIFY(stillOpen);
        QCOMPARE(column(102, "IM").toString(), QStringLiteral("Анна"));
    }

    void incompleteSnilsIsRefused()
    {
        Tzr_dlgAnswers answers;
        auto *fm = book();
        fm->Prms->SetValue("INS", 101);
        QString keptTyped;
        bool keptFocus = false;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->eNST, "123");
            key(bk->eNST, Qt::Key_Up);                       // refused: stays to be corrected
            // editValue() gives the typed digits without the mask's separators. The refusal has to
            // leave them as they are, ready to be completed.
            keptTyped = bk->eNST->editValue().toString();
            keptFocus = QApplication::focusWidget() == bk->eNST;
            // Complete, with a control number that agrees: 112233445 weighted 9 down to 1 gives
            // 9+8+14+12+15+12+12+8+5 = 95, the last two digits. So it brings no second message,
            // and the count below stays at 1.
            retype(bk->eNST, "11223344595");
            key(bk->eNST, Qt::Key_Up);
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.contains("Поле «СНИЛС»"), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(keptTyped, QStringLiteral("123"));
        QVERIFY(keptFocus);
        QCOMPARE(column(101, "NST").toString(), QStringLiteral("112-233-445 95"));
    }

    // Numbers typed as a user has them on paper; a SNILS or INN whose check digits
    // disagree is warned about at entry and still saved.
    void documentAndNumbersTaken_data()
    {
        // typed goes into the editor, and stored is what the field must hold afterwards. An empty
        // warning means that no message at all is expected.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("warning");
        // Six digits in the last group, although the mask has seven places there. The stored text
        // must not get a blank for the unused place.
        QTest::newRow("passport series and number") << "eNUDL" << "22 03 456789" << "NUDL" << "22 03 456789" << "";
        // 138205671 weighted 9 down to 1 gives 9+24+56+12+0+20+18+14+1 = 154, and 154 less 101 is
        // 53, the control number. The next row ends in 54 and so draws the warning.
        QTest::newRow("SNILS") << "eNST" << "13820567153" << "NST" << "138-205-671 53" << "";
        QTest::newRow("SNILS with wrong check digits") << "eNST" << "13820567154" << "NST" << "138-205-671 54"
                                                       << "СНИЛС 138-205-671 54 неверен: не сходится контрольное число";
        // The last digit is the weighted sum of the eleven before it, 141, divided by 11 with 9
        // left over. The next row ends in 8, which does not agree.
        QTest::newRow("INN") << "eINN" << "500100732259" << "INN" << "500100732259" << "";
        QTest::newRow("INN with wrong check digits") << "eINN" << "500100732258" << "INN" << "500100732258"
                                                     << "ИНН 500100732258 неверен: не сходятся контрольные цифры";
    }
    void documentAndNumbersTaken()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, warning);
        Tzr_dlgAnswers answers;
        auto *fm = book();
        fm->Prms->SetValue("INS", 102);
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            auto *e = bk->findChild<TZREditEh *>(editor);
            retype(e, typed);
            // Down leaves the editor, and that is when the number is checked. The save that
            // follows has to go through without repeating the warning.
            key(e, Qt::Key_Down);
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QVERIFY2(answers.Seen[0].Text2.contains(warning), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(column(102, field).toString(), stored);
    }

    // An incomplete number stops the save, so the card is still open afterwards and needs Esc.
    // Nothing may reach NUDL.
    void documentNumberRefusalNamesTheField()
    {
        // A gap in the series: the message names the field by what it holds.
        Tzr_dlgAnswers answers;
        auto *fm = book();
        fm->Prms->SetValue("INS", 102);
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            // The first group has one digit where the mask has two places, and the blank typed
            // after it leaves the gap.
            retype(bk->eNUDL, "2 03 456789");
            key(bk, Qt::Key_Return, Qt::ControlModifier);
            key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.startsWith("Поле «Серия и номер документа» заполнено не полностью"),
                 qPrintable(answers.Seen[0].Text2));
        // Null and an empty string both count as nothing stored, so the check does not depend on
        // which of them the column holds.
        QVERIFY(column(102, "NUDL").isNull() || column(102, "NUDL").toString().isEmpty());
    }

    // Esc with the document type's list open closes the list only: the new employee's
    // card stays with what was typed.
    void escClosesAnOpenListOnly_data()
    {
        // Esc is sent either to the list's view or to the card's window. Wherever it arrives, only
        // the list may close.
        QTest::addColumn<bool>("toPopup");
        QTest::newRow("Esc in the list") << true;
        QTest::newRow("Esc to the card") << false;
    }
    void escClosesAnOpenListOnly()
    {
        QFETCH(bool, toPopup);
        const int before = employees();
        auto *fm = book();
        bool openBefore = false, listClosed = false, cardOpen = false;
        QString name;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Insert); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->eFM, "Новиков");
            bk->cKUDL->setFocus();
            QTest::keyClick(bk->cKUDL, Qt::Key_Insert);    // opens the list
            openBefore = bk->cKUDL->view()->isVisible();
            if (toPopup)
                QTest::keyClick(bk->cKUDL->view(), Qt::Key_Escape);
            else
                key(bk, Qt::Key_Escape);
            settle();
            // The view on screen and the box's own state are both asked, as a hidden view alone
            // would not show that the box also takes its list as closed.
            listClosed = !bk->cKUDL->view()->isVisible() && !bk->cKUDL->isListOpen();
            cardOpen = bk->isVisible();
            name = bk->eFM->text();
            // If Esc did close the card, there is nothing left to save. The key is skipped, and
            // the check of cardOpen reports it.
            if (bk->isVisible())
                key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QVERIFY(openBefore);
        QVERIFY(listClosed);
        QVERIFY(cardOpen);
        QCOMPARE(name, QStringLiteral("Новиков"));
        // The save comes after the list was closed by Esc, so the new row proves that the card
        // kept its record and still works.
        QCOMPARE(employees(), before + 1);
        QCOMPARE(scalar("select cast(count(*) as integer) from PASPO where FM = :FM", {{"FM", "Новиков"}}).toInt(), 1);
    }

    void certificateNumberZeroIsStoredAsNone()
    {
        auto *fm = book();
        fm->Prms->SetValue("INS", 102);
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([](TS_PASPO_bk *bk) {
            retype(bk->eSPN, "0");
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        // Employee 102 is only edited here, so the null means that the typed 0 was turned into no
        // number, and not that the row is gone.
        QVERIFY(column(102, "SPN").isNull());
        delete fm;
    }

    // --- card: edit -------------------------------------------------------------------

    void editingAnEmployee_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved") << true << "Ольга";
        QTest::newRow("Esc discards") << false << "Анна";
    }
    // The same edit goes through both ways of leaving the card. The list's data set is compared
    // along with the table, so the book must show the new name after a save and the old one after
    // Esc.
    void editingAnEmployee()
    {
        QFETCH(bool, save);
        QFETCH(QString, expected);
        const int before = employees();
        auto *fm = book();
        fm->Prms->SetValue("INS", 102);
        QString shownAfter;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->eIM, "Ольга");
            key(bk, save ? Qt::Key_Return : Qt::Key_Escape, save ? Qt::ControlModifier : Qt::NoModifier);
        });
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            shownAfter = w->DataSet->value("IM").toString();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(column(102, "IM").toString(), expected);
        QCOMPARE(shownAfter, expected);
        QCOMPARE(employees(), before);
        delete fm;
    }

    // A name as long as the authorities' files take it (40 characters) is typed,
    // saved and shown again whole: nothing is dropped at the 25th character.
    void longNamesSavedWhole_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // Exactly at the limit: this text must be taken whole, while
        // overLongNameRefusedWithItsLimit adds one more letter and must be refused.
        const QString forty = QStringLiteral("Константинопольская-Бергман-Щедринская-Ю");
        QTest::newRow("double surname") << "eFM" << "FM" << "Преображенская-Воскресенская";
        QTest::newRow("surname of 40") << "eFM" << "FM" << forty;
        QTest::newRow("name of 40") << "eIM" << "IM" << forty;
        QTest::newRow("patronymic of 40") << "eOT" << "OT" << forty;
    }
    void longNamesSavedWhole()
    {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        Tzr_dlgAnswers answers;
        auto *fm = book();
        fm->Prms->SetValue("INS", 101);
        QString shownOnReopen;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            retype(bk->findChild<TZREditEh *>(editor), typed);
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        // A second round: the list still stands on 101 after the save, so Backspace opens the same
        // employee and the card shows what was read back.
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            shownOnReopen = bk->findChild<TZREditEh *>(editor)->text();
            key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        // QVERIFY2 may evaluate its message even when the check passes, and Seen[0] of an empty
        // list would be out of range, hence the condition inside the message.
        QVERIFY2(answers.Seen.isEmpty(), answers.Seen.isEmpty() ? "" : qPrintable(answers.Seen[0].Text2));
        QCOMPARE(column(101, field).toString(), typed);
        QCOMPARE(shownOnReopen, typed);
    }

    // A name longer than its field holds, typed or pasted, is refused with the limit
    // when the editor is left or the card saved: the text stays as it was given, the
    // keyboard in the field, the employee as stored; nothing is cut.
    void overLongNameRefusedWithItsLimit_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<int>("leaveKey");
        // No key has a negative code, so -1 can stand for saving the card in place of leaving the
        // editor by a key.
        const int tab = Qt::Key_Tab, save = -1;
        QTest::newRow("surname typed, Tab") << "eFM" << "FM" << false << tab;
        QTest::newRow("surname typed, saved") << "eFM" << "FM" << false << save;
        QTest::newRow("surname pasted, Tab") << "eFM" << "FM" << true << tab;
        QTest::newRow("name pasted, saved") << "eIM" << "IM" << true << save;
        QTest::newRow("patronymic typed, Down") << "eOT" << "OT" << false << int(Qt::Key_Down);
    }
    void overLongNameRefusedWithItsLimit()
    {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        QFETCH(bool, pasted);
        QFETCH(int, leaveKey);
        const QString given = QStringLiteral("Константинопольская-Бергман-Щедринская-Юл");   // 41
        // One character over the limit of 40. The count is checked so that an edited literal
        // cannot quietly turn this into an allowed name.
        QCOMPARE(given.size(), 41);
        // Taken before the card opens, to be compared after the refusal. The column may be of any
        // content, null included.
        const QVariant stored = column(101, field);
        Tzr_dlgAnswers answers;
        auto *fm = book();
        fm->Prms->SetValue("INS", 101);
        QString keptText;
        bool keptKeyboard = false, keptOpen = false;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            auto *e = bk->findChild<TZREditEh *>(editor);
            if (pasted) {
                // Pasting hands over the whole text at once and not key by key, so a limit applied
                // only to typed keys would be passed by. Ctrl+A first makes the paste replace the
                // old name.
                QApplication::clipboard()->setText(given);
                e->setFocus();
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            } else {
                retype(e, given);
            }
            // A save is sent to the card's window and a leaving key to the editor itself. Both
            // must end in the same refusal.
            if (leaveKey < 0)
                key(bk, Qt::Key_Return, Qt::ControlModifier);
            else
                key(e, leaveKey);
            // Text, keyboard and card are noted right after the refusal, because the Esc that
            // follows closes the card.
            keptText = e->text();
            keptKeyboard = QApplication::focusWidget() == e;
            keptOpen = bk->isVisible();
            key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), 1);
        const QString said = answers.Seen[0].Text2;
        // The message has to give both the limit and the text that was refused, so the user sees
        // which name is meant.
        QVERIFY2(said.contains(QStringLiteral("не более 40 знаков")) && said.contains(given), qPrintable(said));
        QCOMPARE(keptText, given);
        QVERIFY(keptKeyboard);
        QVERIFY(keptOpen);
        QCOMPARE(column(101, field), stored);
    }

    // While a name too long for its field stands in the card, none of the card's
    // commands runs: each says the refusal, the text stays and nothing is written.
    void overLongNameStopsEveryCommand_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("surname") << "eFM";
        QTest::newRow("name") << "eIM";
        QTest::newRow("patronymic") << "eOT";
    }
    void overLongNameStopsEveryCommand()
    {
        QFETCH(QString, editor);
        // The editor's name without its first letter is the column: "eFM" gives FM, so the table
        // needs no second entry for the field.
        const QVariant stored = column(101, editor.mid(1));
        auto *fm = book();
        fm->Prms->SetValue("INS", 101);
        QStringList faults, tried;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            // Lives inside the step because the helper works with it while it tries the card's
            // commands. It is gone before the book comes forward again.
            Tzr_dlgAnswers answers;
            retype(bk->findChild<TZREditEh *>(editor), QStringLiteral("Константинопольская-Бергман-Щедринская-Юл"));
            faults = refusedFigureFaults(bk, bk->findChild<TZREditEh *>(editor), answers, &tried);
            // Closes the card directly and not by one of its commands, since those are what is
            // being refused while the long name stands.
            bk->done(Tzr_bk::mrCancel);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // An empty list of faults would also result from trying nothing, so the save has to be
        // among the commands that were tried.
        QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
        QCOMPARE(column(101, editor.mid(1)), stored);
    }

    void documentTypeSwitchesTheNumberMask()
    {
        auto *fm = book();
        fm->Prms->SetValue("INS", 101);
        QString military, birthCertificate, tag07;
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            auto choose = [bk](int index) {
                bk->cKUDL->setFocus();
                QTest::keyClick(bk->cKUDL, Qt::Key_Insert);   // opens the list
                bk->cKUDL->view()->setCurrentIndex(bk->cKUDL->model()->index(index, 0));
                QTest::keyClick(bk->cKUDL->view(), Qt::Key_Return);
            };
            // The type with a mask comes first and the one without a mask second, so the test also
            // shows that an earlier mask is taken off: the first gives "ll 9999999", the second an
            // empty mask.
            choose(2);                                       // "07"
            military = bk->eNUDL->editMask();
            tag07 = bk->tSUDL_G->text();
            choose(1);                                       // "03"
            birthCertificate = bk->eNUDL->editMask();
            key(bk, Qt::Key_Escape);
            // The second Esc is sent only if the first did not close the card.
            if (bk->isVisible())
                key(bk, Qt::Key_Escape);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        QCOMPARE(military, QStringLiteral("ll 9999999"));
        QCOMPARE(tag07, QStringLiteral("<ВоеБил>"));
        QCOMPARE(birthCertificate, QString());
        QCOMPARE(column(101, "KUDL").toString(), QStringLiteral("21"));   // cancelled
        delete fm;
    }

    // --- delete -----------------------------------------------------------------------

    void deletingOneRow()
    {
        Tzr_dlgAnswers answers;
        // Answers are used in the order they were pushed, so the first Del is answered with No and
        // the second with Yes. Swapped, the row would be gone before afterNo is counted.
        answers.Push(Tzr_dlg::mrNo);
        answers.Push(Tzr_dlg::mrYes);
        auto *fm = book();
        fm->Prms->SetValue("INS", 102);
        int afterNo = 0;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            key(w, Qt::Key_Delete);
            afterNo = employees();
            key(w, Qt::Key_Delete);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(afterNo, 3);
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить"));
        QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
        QCOMPARE(employees(), 2);
        // init() filled FM for this employee, so a null here means that the row itself is gone.
        QVERIFY(column(102, "FM").isNull());
        delete fm;
    }

    // Ctrl+A takes in all three rows, the switched-off one too. They are deleted after a single
    // question, whose text differs from the one for a single row.
    void deletingSelectedRows()
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        auto *fm = book();
        int selected = 0;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            key(w, Qt::Key_A, Qt::ControlModifier);
            selected = w->SelectedRowCount();
            key(w, Qt::Key_Delete);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(selected, 3);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить \"выделенные\""));
        QCOMPARE(employees(), 0);
        delete fm;
    }

    // An employee listed in a report stays: the others go, and "Запрет" is said once.
    void deletingSelectedRowsPastARefusedOne()
    {
        // The report comes first and then its line for employee 102. That line is what makes the
        // database refuse to delete the employee.
        db().execute("insert into ASZVM (NMR) values (9001)");
        db().execute("insert into A16SZVMA (NMA, NMR, INS) values (9001, 9001, 102)");
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        auto *fm = book();
        int listed = 0;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            key(w, Qt::Key_A, Qt::ControlModifier);
            key(w, Qt::Key_Delete);
            // Counted after the deletion, while the book is still open: the list itself must have
            // lost the two rows and kept the refused one.
            listed = w->DataSet->recordCount();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        // Done ahead of the checks, so a failing one cannot skip it. With the report left in
        // place, the next init() would be refused when it empties PASPO.
        db().execute("delete from ASZVM where NMR = 9001");
        // The first message is the question, answered by the Yes pushed above. The second is the
        // result, said once for the whole selection and not for each row.
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить \"выделенные\""));
        QVERIFY2(answers.Seen[1].Text2.startsWith(QStringLiteral("Запрет\nИз 3 выделенных удалено 2, не удалено 1.")),
                 qPrintable(answers.Seen[1].Text2));
        QCOMPARE(employees(), 1);
        QCOMPARE(column(102, "FM").toString(), QStringLiteral("Борисова"));
        QCOMPARE(listed, 1);
    }

    // A command of the window given after a search for "Аб" (0: none, no search
    // before), whether it opens a card (closed by Esc; Del is answered "Нет"), then
    // the text typed and whether Shift+Down (or a Shift+click on the row below) follows.
    void searchMarksOnlyTheRowFound_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("cardOpens");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shiftDown");
        QTest::addColumn<QList<int>>("marked");   // INS of the rows marked, in order
        // Two employees are called "Петров". Only the blank and the capital after it lead on to
        // 108, so a search that loses either would stop at 107.
        QTest::newRow("a blank and a capital") << 0 << 0 << false << "Петров С" << false << QList<int>{108};
        // "Гро" finds 104, and the row below it in order of name is 105, so these two are marked.
        QTest::newRow("Shift+Down after a search") << int(Qt::Key_Home) << 0 << false << "Гро" << true
                                                    << QList<int>{104, 105};
        QTest::newRow("Del, Нет") << int(Qt::Key_Delete) << 0 << false << "Петров С" << false << QList<int>{108};
        QTest::newRow("Ins, Esc") << int(Qt::Key_Insert) << 0 << true << "Петров С" << false << QList<int>{108};
        QTest::newRow("Backspace, Esc") << int(Qt::Key_Backspace) << 0 << true << "Петров С" << false
                                        << QList<int>{108};
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false << "Петров С" << false
                                << QList<int>{108};
        QTest::newRow("Shift+click after a search") << int(Qt::Key_Home) << 0 << false << "Гро" << true
                                                     << QList<int>{104, 105};
        // Every row is marked before the search. Typing "Ив" has to drop that and mark 105 alone,
        // and Shift+Down then adds 106.
        QTest::newRow("Ctrl+A, Shift+Down") << int(Qt::Key_A) << int(Qt::ControlModifier) << false << "Ив" << true
                                            << QList<int>{105, 106};
    }

    // Typing finds a row and marks that row alone, whatever the keys held and however the
    // list stood (a search typed before, a command given, every row marked): a blank is
    // a letter of the name, a capital's Shift marks nothing, a command ends the search
    // before it, Shift+Down marks from the row found. Del asks about those rows and
    // deletes them, no other.
    void searchMarksOnlyTheRowFound()
    {
        QFETCH(int, command);
        QFETCH(int, modifiers);
        QFETCH(bool, cardOpens);
        QFETCH(QString, typed);
        QFETCH(bool, shiftDown);
        QFETCH(QList<int>, marked);
        // Together with the rows of init() this makes eight employees, with keys in order of name,
        // so the row below 104 is 105 and the one below 105 is 106.
        addEmployee(104, "Громова", "Анна", "", 4);
        addEmployee(105, "Иванов", "Иван", "", 5);
        addEmployee(106, "Ивлев", "Пётр", "", 6);
        addEmployee(107, "Петров", "Пётр", "", 7);
        addEmployee(108, "Петров", "Сергей", "", 8);
        Tzr_dlgAnswers answers;
        // Only the case whose command is Del asks a question early, and it needs its No ahead of
        // the Yes for the final Del. Pushed for the other cases, the No would answer the final
        // question.
        if (command == Qt::Key_Delete)
            answers.Push(Tzr_dlg::mrNo);
        answers.Push(Tzr_dlg::mrYes);
        auto *fm = book();
        QList<int> found;
        when<TS_PASPO_fm>([&](TS_PASPO_fm *w) {
            if (command) {
                // Leaves a search begun. If the command did not end it, the text typed next would
                // be added to "Аб" and find nothing of what is expected.
                typeKeys(w, "Аб");
                // Queued only where a card will open, and before the key that opens it. In the
                // other cases the step would stay pending and fail cleanup().
                if (cardOpens)
                    when<TS_PASPO_bk>([](TS_PASPO_bk *bk) { key(bk, Qt::Key_Escape); });
                key(w, command, Qt::KeyboardModifiers(modifiers));
            }
            typeKeys(w, typed);
            // The two cases share the same data and differ only in the word "click" in the row's
            // name, so renaming that row changes what the test does.
            if (shiftDown && QByteArray(QTest::currentDataTag()).contains("click"))
                QTest::mouseClick(w->g->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                  w->g->visualRect(w->g->currentIndex().siblingAtRow(w->g->currentIndex().row() + 1)).center());
            else if (shiftDown)
                key(w, Qt::Key_Down, Qt::ShiftModifier);
            for (const QModelIndex &row : w->g->selectionModel()->selectedRows())
                found << w->g->rowValue(row.row(), "INS").toInt();
            // The selection does not promise an order, while marked lists its keys ascending.
            std::sort(found.begin(), found.end());
            key(w, Qt::Key_Delete);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(found, marked);
        const QString asked = marked.size() > 1 ? QStringLiteral("Удалить \"выделенные\"") : QStringLiteral("Удалить");
        // The last message and not the first, since the case with an early Del has two questions
        // in Seen.
        QCOMPARE(answers.Seen.last().Text2, asked);
        // The count shows that nothing beyond the marked rows went: two marked leave 6 of 8. It
        // also shows that Ins closed by Esc added nobody.
        QCOMPARE(employees(), 8 - int(marked.size()));
        for (const int ins : marked)
            QVERIFY(column(ins, "FM").isNull());
    }

    // With no current row, Del and Tab have nothing to work on. Neither may bring up a question or
    // an error, and the book must still close by Esc.
    void deletingOnAnEmptyListAsksNothing()
    {
        db().execute("delete from PASPO");
        Tzr_dlgAnswers answers;
        auto *fm = book();
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) {
            key(w, Qt::Key_Delete);
            key(w, Qt::Key_Tab);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(answers.Seen.size(), 0);
        delete fm;
    }
};

TESTKIT_REGISTER(TestPaspo)
#include "tst_paspo.moc"

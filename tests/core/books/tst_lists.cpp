// The period pickers and the code-list choice window on a fresh database, driven by
// keys through the real event loop: what they list, what a choice writes into the
// bag, what Esc leaves there.
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include "core/books/oper_fm.h"
#include "core/books/v_per2_fm.h"
#include "core/books/v_per_fm.h"
#include "core/zr_fm.h"
#include "core/zrforms.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"

#include <QHeaderView>
#include <QTest>

using namespace testkit;

namespace {

// The texts of one column of a list, row by row.
QStringList columnTexts(TList_fm *fm, int column)
{
    // Rows come from the grid's model and texts from its cellText, so the result keeps display
    // order and any leading padding. An empty list gives an empty QStringList.
    QStringList out;
    for (int r = 0; r < fm->g->model()->rowCount(); ++r)
        out << fm->g->cellText(r, column);
    return out;
}

} // namespace

// The tests share one pattern. A step is queued with when<T>() before exec(), because exec()
// blocks in the modal loop and the keys have to arrive while the window is open. The step copies
// what it sees into locals captured by reference, which stay alive because the slot is still
// waiting in exec(). It ends with a key or click that closes the window, then the slot compares
// the locals and the parameter bag.
class TestLists : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each data row as well as before each plain test, so the step
    // counters of one case don't carry over into the next.
    void init() { resetSteps(); }
    // A QCOMPARE that fails inside a step returns only from the lambda, and the slot carries on
    // after exec(). Checking the counters here ties step failures to the test, and a nonzero
    // pending count exposes a step whose window did not appear.
    void cleanup() { QCOMPARE(failedSteps(), 0); QCOMPARE(pendingSteps(), 0); }

    // --- period pickers -----------------------------------------------------------

    void periodList_data()
    {
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Separators are one fewer than the years listed. With no bound, 2010 to 2016 is seven
        // years: 2 half-years + 6 × 4 quarters + 6 separators = 32 rows.
        QTest::addColumn<int>("separators");
        // ADV-6-2 of 2010 has two half-years.
        QTest::newRow("no bound") << QVariant() << 32 << "01-06:2010" << "10-12:2016" << 6;
        // Years 2010 to 2013: 2 + 3 × 4 periods + 3 separators = 17 rows.
        QTest::newRow("bound 14000") << QVariant(14000) << 17 << "01-06:2010" << "10-12:2013" << 3;
        // A text bound has to work like a number, and it is inclusive: 11302 is itself the last
        // row, 04-06:2011. Two half-years, one separator and two quarters make 5 rows.
        QTest::newRow("bound as text") << QVariant(QStringLiteral("11302")) << 5 << "01-06:2010" << "04-06:2011" << 1;
        // A bound under the first period gives an empty list, though the window still opens and
        // has to be closed.
        QTest::newRow("bound below all") << QVariant(9000) << 0 << "" << "" << 0;
    }
    void periodList()
    {
        QFETCH(QVariant, bound);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, separators);
        auto *fm = new TV_PER_fm;
        fm->Prms->SetValue("FON_", "3");
        fm->Prms->SetValue("NMP_", bound);
        // Filled inside the step, while the window is open, and compared after exec() returns.
        QStringList texts;
        when<TV_PER_fm>([&](TV_PER_fm *w) {
            texts = columnTexts(w, 0);
            QCOMPARE(w->windowTitle(), QStringLiteral("  Отчетные периоды"));
            // The whole title beside the title bar's icon and button.
            QVERIFY(w->width() >= TitleBarWidth(w->windowTitle()));
            // Without a closing key exec() would not return.
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(texts.size(), rows);
        // first() and last() need a non-empty list. The fixed indexes up to 3 are fine for the
        // other cases, as the shortest of them has 5 rows.
        if (rows) {
            QCOMPARE(texts.first(), first);
            QCOMPARE(texts.last(), last);
            // One separator between years, none before the first period.
            QCOMPARE(texts.count("---"), separators);
            QCOMPARE(texts.at(1), QStringLiteral("07-12:2010"));
            QCOMPARE(texts.at(2), QStringLiteral("---"));
            QCOMPARE(texts.at(3), QStringLiteral("01-03:2011"));
        }
        delete fm;
    }

    void periodChoiceWritesTheRow()
    {
        auto *fm = new TV_PER_fm;
        fm->Prms->SetValue("FON_", "4");
        // The same key works both ways: its value before exec() picks the starting row, and the
        // choice overwrites it.
        fm->Prms->SetValue("NMP", 15402);    // preselected: 2nd quarter 2015
        when<TV_PER_fm>([](TV_PER_fm *w) {
            key(w, Qt::Key_Down);            // 3rd quarter 2015
            key(w, Qt::Key_Return);
        });
        fm->exec();
        // One Down from 15402 lands on 15403, and the other fields must come from that same row:
        // months 07 to 09 of 2015.
        QCOMPARE(fm->Prms->GetValue("NMP").toInt(), 15403);
        QCOMPARE(fm->Prms->GetValue("GOD").toString(), QStringLiteral("2015"));
        QCOMPARE(fm->Prms->GetValue("MS1").toString(), QStringLiteral("07"));
        QCOMPARE(fm->Prms->GetValue("MS2").toString(), QStringLiteral("09"));
        QCOMPARE(fm->Prms->GetValue("PER").toString(), QStringLiteral("9"));
        delete fm;
    }

    void periodEscLeavesNull()
    {
        auto *fm = new TV_PER_fm;
        fm->Prms->SetValue("FON_", "4");
        // Old values are planted so that a null afterwards proves Esc cleared the fields, not
        // merely that nothing was written.
        for (const char *k : {"NMP", "GOD", "MS1", "MS2", "PER"})
            fm->Prms->SetValue(k, "old");
        // Replaces the "old" text with a real period, so the cursor has a row to start from before
        // it moves.
        fm->Prms->SetValue("NMP", 15402);
        when<TV_PER_fm>([](TV_PER_fm *w) {
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Escape);
        });
        QCOMPARE(fm->exec(), int(QDialog::Rejected));
        for (const char *k : {"NMP", "GOD", "MS1", "MS2", "PER"})
            QVERIFY2(fm->Prms->GetValue(k).isNull(), k);
        delete fm;
    }

    void periodSeparatorRefusesTheChoice()
    {
        auto *fm = new TV_PER_fm;
        fm->Prms->SetValue("FON_", "4");
        fm->Prms->SetValue("NMP", 10404);    // last period of 2010; the separator follows
        // Starts false, so the check after exec() fails if the step does not get as far as setting
        // it.
        bool stillOpen = false;
        QVariant onSeparator;
        when<TV_PER_fm>([&](TV_PER_fm *w) {
            key(w, Qt::Key_Down);
            // The cursor can stand on a separator; its null NMP is what tells it apart from a
            // period row.
            onSeparator = w->qPer->value("NMP");
            key(w, Qt::Key_Return);          // refused
            // visualRect() is in viewport coordinates, so the double click goes to the viewport
            // and not to the grid itself.
            QTest::mouseDClick(w->g->viewport(), Qt::LeftButton, {},
                               w->g->visualRect(w->g->currentIndex()).center());
            // Read after both refused attempts and before the Enter that does close the window.
            stillOpen = w->isVisible();
            // From the separator one more Down reaches 11401, the first period of the next year,
            // which can be chosen.
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Return);
        });
        fm->exec();
        QVERIFY(onSeparator.isNull());
        QVERIFY(stillOpen);
        QCOMPARE(fm->Prms->GetValue("NMP").toInt(), 11401);
        delete fm;
    }

    void periodUnknownPreselectionStaysOnFirst()
    {
        auto *fm = new TV_PER_fm;
        fm->Prms->SetValue("FON_", "4");
        // No row has this code, so the cursor stays on the first row and Enter returns 10401.
        fm->Prms->SetValue("NMP", 99999);
        when<TV_PER_fm>([](TV_PER_fm *w) { key(w, Qt::Key_Return); });
        fm->exec();
        QCOMPARE(fm->Prms->GetValue("NMP").toInt(), 10401);
        delete fm;
    }

    void periodSeparatorIsBlue()
    {
        auto *fm = new TV_PER_fm;
        fm->Prms->SetValue("FON_", "4");
        QColor separator, period;
        when<TV_PER_fm>([&](TV_PER_fm *w) {
            // With this FON_ value 2010 has four periods in rows 0 to 3, so row 4 is the first
            // separator.
            separator = w->RowColor(4);
            period = w->RowColor(3);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(separator, QColor(Qt::blue));
        // An invalid QColor means the row has no colour of its own.
        QVERIFY(!period.isValid());
        delete fm;
    }

    void period2MarksTheOwnPeriod()
    {
        auto *fm = new TV_PER2_fm;
        fm->Prms->SetValue("FON_", "3");
        // Serves as both the inclusive upper bound and the period to be marked, so the mark falls
        // on the last row and appears once.
        fm->Prms->SetValue("NMP_", 11303);
        QStringList periods, marks;
        when<TV_PER2_fm>([&](TV_PER2_fm *w) {
            periods = columnTexts(w, 0);
            marks = columnTexts(w, 1);
            QCOMPARE(w->windowTitle(), QStringLiteral("  Периоды"));
            key(w, Qt::Key_Up);
            key(w, Qt::Key_Return);
        });
        // Setting this after when() is fine, since the step runs only inside exec(). It starts the
        // cursor on 11303, from which Up leads to 11302.
        fm->Prms->SetValue("NMP", 11303);
        fm->exec();
        QCOMPARE(periods.last(), QStringLiteral("07-09:2011"));
        QCOMPARE(marks.count(QStringLiteral("ИСХД")), 1);
        QCOMPARE(marks.last(), QStringLiteral("ИСХД"));
        QCOMPARE(fm->Prms->GetValue("NMP").toInt(), 11302);
        QCOMPARE(fm->Prms->GetValue("GOD").toString(), QStringLiteral("2011"));
        delete fm;
    }

    void period2WithoutBoundIsEmpty()
    {
        auto *fm = new TV_PER2_fm;
        fm->Prms->SetValue("FON_", "3");
        // Starts at -1 so that a step that did not run can't pass for an empty list.
        int rows = -1;
        when<TV_PER2_fm>([&](TV_PER2_fm *w) {
            // Unlike TV_PER_fm, which lists all 32 rows when the bound is null, this picker lists
            // nothing without one.
            rows = w->qPer->recordCount();
            key(w, Qt::Key_Return);          // nothing to choose
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(rows, 0);
        QVERIFY(fm->Prms->GetValue("NMP").isNull());
        delete fm;
    }

    // --- code-list choice window ----------------------------------------------------

    void operLists_data()
    {
        QTest::addColumn<QVariant>("opr");
        QTest::addColumn<QVariant>("god");
        QTest::addColumn<QVariant>("stn");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        // Values the choice writes into T, in row order; the texts column holds what the grid
        // shows for the same rows.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("texts");
        // An invalid QVariant, which stands for a parameter that is not given.
        const QVariant none;
        QTest::newRow("STA 2014") << QVariant("STA") << QVariant("2014") << none << "  Ставки" << 140
            << QStringList{"13", "9", "35", "30", "15"}
            << QStringList{"    13", "     9", "    35", "    30", "    15"};
        // Year and status together change the list: 30 and 15 drop out, and code 9 is shown as "13
        // дивиденды". The text alone therefore doesn't tell which code is stored.
        QTest::newRow("STA 2016 status 1") << QVariant("STA") << QVariant("2016") << QVariant("1")
            << "  Ставки" << 140 << QStringList{"13", "9", "35"}
            << QStringList{"    13", "    13 дивиденды", "    35"};
        // A status without a year leaves the full list, the same as for 2014.
        QTest::newRow("STA without year") << QVariant("STA") << none << QVariant("2") << "  Ставки" << 140
            << QStringList{"13", "9", "35", "30", "15"}
            << QStringList{"    13", "     9", "    35", "    30", "    15"};
        QTest::newRow("SVE") << QVariant("SVE") << none << none << "  Тип сведений" << 140
            << QStringList{"3", "2", "1"} << QStringList{"    ИСХД", "    КОРР", "    ОТМН"};
        // The SVE list without its first entry, code 3.
        QTest::newRow("SV2") << QVariant("SV2") << none << none << "  Тип сведений" << 140
            << QStringList{"2", "1"} << QStringList{"    КОРР", "    ОТМН"};
        QTest::newRow("DGV") << QVariant("DGV") << none << none << "  Договор" << 140
            << QStringList{"t", "g"} << QStringList{"    Трудовой", "    Гражд-Прав"};
        QTest::newRow("AVERTAN") << QVariant("AVERTAN") << none << none << "  Форма" << 140
            << QStringList{"szv-k", "adv-6-2", "szv-6-3"}
            << QStringList{"    СЗВ-К", "    АДВ-6-2", "    СЗВ-6-3"};
        QTest::newRow("A14RSV1") << QVariant("A14RSV1") << none << none << "  Раздел" << 140
            << QStringList{"21", "24"} << QStringList{"    Раздел 2.1", "    Раздел 2.4"};
        // Shared by the two rows below, which expect the same list, caption and width under
        // different _opr values.
        const QStringList basis{"1s", "1a", "1", "2s", "2a", "2"};
        const QStringList basisTexts{"    пп.1, спецоценка", "    пп.1, аттестация",
                                     "    пп.1, спецоценка и аттестация", "    пп.2-18, спецоценка",
                                     "    пп.2-18, аттестация", "    пп.2-18, спецоценка и аттестация"};
        QTest::newRow("A14RSV1B") << QVariant("A14RSV1B") << none << none << "  Основание" << 240 << basis << basisTexts;
        QTest::newRow("A15RSV1B") << QVariant("A15RSV1B") << none << none << "  Основание" << 240 << basis << basisTexts;
        // An unknown list name still opens a window, with no caption and no rows.
        QTest::newRow("unknown") << QVariant("XYZ") << none << none << "" << 140 << QStringList{} << QStringList{};
    }
    void operLists()
    {
        QFETCH(QVariant, opr);
        QFETCH(QVariant, god);
        QFETCH(QVariant, stn);
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, texts);

        TOper_fm *fm = nullptr;
        // Takes fm by reference and sets it to the new form, returning the bag that the form works
        // on.
        TPrms *prms = CreateFormWithParams(fm);
        QVERIFY(prms);
        prms->SetValue("_opr", opr);
        prms->SetValue("god_", god);
        prms->SetValue("stn_", stn);
        // A leftover value, so the empty list must clear T and a choice must overwrite it.
        prms->SetValue("T", "stale");
        QStringList shown;
        QString title;
        int shownWidth = 0;
        // Starts true, so the hidden-header check can't pass without the step having run.
        bool headerShown = true;
        when<TOper_fm>([&](TOper_fm *w) {
            shown = columnTexts(w, 0);
            title = w->windowTitle();
            shownWidth = w->width();
            headerShown = w->g->horizontalHeader()->isVisible();
            // Walk to the last row and choose it (Enter does nothing on an empty list).
            for (int i = 1; i < codes.size(); ++i)
                key(w, Qt::Key_Down);
            // The cursor starts on the first row, so n codes take n - 1 Downs: four for the five
            // rates. Only the last code is then compared with T.
            key(w, Qt::Key_Return);
            // Enter closes a list that has rows; on an empty one the window is still open and
            // needs Esc to let exec() return.
            if (w->isVisible())
                key(w, Qt::Key_Escape);
        });
        fm->exec();
        QCOMPARE(shown, texts);
        QCOMPARE(title, caption);
        // The list's own width, or wider where its whole title needs more.
        QCOMPARE(shownWidth, std::max(width, TitleBarWidth(caption)));
        QVERIFY(!headerShown);
        if (codes.isEmpty())
            QVERIFY(prms->GetValue("T").isNull());
        else
            QCOMPARE(prms->GetValue("T").toString(), codes.last());
        delete fm;
    }

    void operEscAfterMovingLeavesNull()
    {
        TOper_fm *fm = nullptr;
        TPrms *prms = CreateFormWithParams(fm);
        prms->SetValue("_opr", "SVE");
        when<TOper_fm>([](TOper_fm *w) {
            // Two Downs reach the last of the three SVE rows, so Esc is pressed with a row other
            // than the starting one current.
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QVERIFY(prms->GetValue("T").isNull());
        delete fm;
    }

    void operDoubleClickChooses()
    {
        TOper_fm *fm = nullptr;
        TPrms *prms = CreateFormWithParams(fm);
        prms->SetValue("_opr", "DGV");
        when<TOper_fm>([](TOper_fm *w) {
            // Computed inside the step, because the row has a place on screen only once the window
            // is laid out. Row 1 is the second DGV entry, code "g".
            const QRect r = w->g->visualRect(w->g->model()->index(1, 0));
            // The single click makes the row current before the double click chooses it.
            QTest::mouseClick(w->g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(w->g->viewport(), Qt::LeftButton, {}, r.center());
        });
        fm->exec();
        QCOMPARE(prms->GetValue("T").toString(), QStringLiteral("g"));
        delete fm;
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code compiled into that same file.
TESTKIT_REGISTER(TestLists)
#include "tst_lists.moc"

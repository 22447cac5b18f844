/*
 * Drives the tariff field of a report's section card with keys and clicks, so that tests of
 * different forms can share the same walk. Each check arms its answers to the picker and the card
 * first and then runs the window command that opens them, because the command returns after the
 * modal windows have closed. What the database, the card and the message boxes showed on the way
 * is gathered in a list and compared at the end. The caller supplies the reader of the stored row,
 * so the checks need no table names of their own.
 */
#include "rsv1tariff_check.h"

#include "core/books/v_tar_fm.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "platform/ui/dbgrid.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/testkit.h"
#include "testkit/pickers.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace rsv1test {

void CheckTariffFieldByKeys(TA13RSV1_doc *w, const QString &byIns, const QString &byButton,
                            const std::function<QString()> &stored)
{
    // Arms one answer for the next tariff picker; it must be called before the key or click that
    // opens the picker, since that call blocks until the picker closes.
    const auto answer = [](const QString &code) {
        testkit::when<TV_TAR_fm>([code](TV_TAR_fm *fm) {
            QVERIFY2(fm->DataSet->locate(QStringLiteral("TAR"), code), qPrintable(code));
            fm->Choose();
        });
    };
    // A failed QVERIFY inside the handler returns from the handler alone, so the readings
    // collected so far are compared after the card has closed; a step that was skipped shows up as
    // a shorter list.
    QStringList seen;
    testkit::whenModal([](QWidget *m) { return qobject_cast<TA13RSV1_sec_bk *>(m) != nullptr; }, [&](QWidget *m) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(m);
        auto *tar = bk->Editor<TZREditEh>("eTAR");
        QVERIFY(!bk->Formed);
        QVERIFY(QApplication::focusWidget() != tar);
        QVERIFY(testkit::tabReaches(bk, tar, Qt::Key_Backtab));
        answer(byIns);
        testkit::key(bk, Qt::Key_Insert);
        // Read while the card is still open: the choice must already be in the database without
        // the card being saved.
        seen << stored();
        answer(byButton);
        testkit::clickEditButton(tar);
        seen << stored();
        // Both readings are taken by now, so cancelling just closes the card and lets aEntExecute
        // return.
        bk->aCancel->trigger();
    });
    w->aEntExecute();
    QCOMPARE(seen, (QStringList{byIns, byButton}));
}

void CheckNewTariffStaysCurrent(TA13RSV1_doc *w, const QString &code, const std::function<bool(QWidget *)> &isCard)
{
    ::DataSet *l = w->List();
    testkit::activate(w);
    w->g->setFocus();
    l->first();
    // Kept for the failure message below, to tell which line the window fell back to.
    const QString first = w->g->cellText(0, 0);
    testkit::when<TV_TAR_fm>([code](TV_TAR_fm *fm) {
        QVERIFY2(fm->DataSet->locate(QStringLiteral("TAR"), code), qPrintable(code));
        fm->Choose();
    });
    // Stays false when no card appears at all, so the check after the key press covers that case
    // too.
    bool saved = false;
    testkit::whenModal(isCard, [&saved](QWidget *card) {
        testkit::key(card, Qt::Key_Return, Qt::ControlModifier);
        saved = !card->isVisible();
    });
    testkit::key(w->g, Qt::Key_Insert);
    testkit::settle();
    QVERIFY(saved);
    // The line the list and the grid stand on: its title and tariff as drawn.
    const int row = w->g->currentIndex().row();
    // The grid's row and the list's record number both count from zero, so they compare directly;
    // a row above 0 rules out both the first line and the -1 of a grid without a current cell.
    QCOMPARE(row, l->recNo());
    QVERIFY2(row > 0, qPrintable(QStringLiteral("back on \"%1\"").arg(first)));
    QCOMPARE(w->g->cellText(row, 1).trimmed(), code);
    QCOMPARE(l->value(QStringLiteral("NMA")).isNull(), false);
    QVERIFY(testkit::highlightedPixels(w->g) > 0);
}

void CheckRefusedTariffKeepsTyping(TA13RSV1_doc *w, const QString &taken, const QString &free,
                                   const std::function<QString()> &stored)
{
    const QString before = stored();
    // The part before the colon is the row's present tariff: "02:0" gives "02".
    const QString own = before.section(QLatin1Char(':'), 0, 0);
    const auto answer = [](const QString &code) {
        testkit::when<TV_TAR_fm>([code](TV_TAR_fm *fm) {
            QVERIFY2(fm->DataSet->locate(QStringLiteral("TAR"), code), qPrintable(code));
            fm->Choose();
        });
    };
    // The whole roubles shown ("777,00" and "777" alike).
    const auto digits = [](const QWidget *e) {
        return e ? static_cast<const QLineEdit *>(e)->text().remove(QLatin1Char(' ')).section(QLatin1Char(','), 0, 0)
                 : QString();
    };
    QStringList seen;
    testkit::whenModal([](QWidget *m) { return qobject_cast<TA13RSV1_sec_bk *>(m) != nullptr; }, [&](QWidget *m) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(m);
        auto *tar = bk->Editor<TZREditEh>("eTAR");
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first && first != tar && qobject_cast<QLineEdit *>(first));
        QCOMPARE(tar->text(), own);
        qobject_cast<QLineEdit *>(first)->selectAll();
        testkit::type(bk, QStringLiteral("777"));
        QVERIFY(testkit::tabReaches(bk, tar, Qt::Key_Backtab));
        {
            // Collects the message boxes of the refused attempts; declared before the key press,
            // because the message is said while that call runs.
            Tzr_dlgAnswers answers;
            answer(taken);
            testkit::key(bk, Qt::Key_Insert);
            for (const Tzr_dlgSeen &s : answers.Seen)
                seen << s.Text1 + QLatin1Char('/') + s.Text2 + QLatin1Char('/') + s.Text3;
            // Refused: the card open and editing, the chosen code and 777 shown.
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(bk->isVisible() ? "open" : "closed", bk->DataSet->isEditing() ? "editing" : "browsing",
                             tar->text(), digits(first));
            seen << stored();
            // Emptied so that the message of the save attempt is counted apart from the message of
            // the choice.
            answers.Seen.clear();
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
            for (const Tzr_dlgSeen &s : answers.Seen)
                seen << s.Text1 + QLatin1Char('/') + s.Text2 + QLatin1Char('/') + s.Text3;
            seen << QStringLiteral("%1 %2").arg(bk->isVisible() ? "open" : "closed", digits(first));
            seen << stored();
        }
        // A tariff the report lacks is written with the figure typed.
        if (QApplication::focusWidget() != tar)
            QVERIFY(testkit::tabReaches(bk, tar, Qt::Key_Backtab));
        answer(free);
        testkit::key(bk, Qt::Key_Insert);
        seen << stored();
        bk->aCancel->trigger();
    });
    w->aEntExecute();
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    // With a stored row "02:0", taken "01" and free "03" the seven entries are "/Повтор/", "open
    // editing 01 777", "02:0", "/Повтор/", "open 777", "02:0" and "03:777": the row changes at the
    // last step alone.
    QCOMPARE(seen, (QStringList{QStringLiteral("/Повтор/"), QStringLiteral("open editing %1 777").arg(taken), before,
                                QStringLiteral("/Повтор/"), QStringLiteral("open 777"), before,
                                QStringLiteral("%1:777").arg(free)}));
}

}

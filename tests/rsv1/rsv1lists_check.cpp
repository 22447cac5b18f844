/*
 * Drives the locked actions of a formed report's list directly, then opens a row card and the
 * totals, if the list has them, and closes each from a handler.
 */
#include "rsv1lists_check.h"

#include "core/rowsframe.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "rsv1/a14/a14rsv1_sec345.h"
#include "testkit/modal.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

void rsv1test::CheckFormedList(TRowsFrame *list, const std::function<void(TA14RSV1_row_bk *)> &onCard)
{
    QVERIFY(!list->aIns->isEnabled());
    QVERIFY(!list->aDel->isEnabled());
    Tzr_dlgAnswers answers;
    // A queued "yes" would let a deletion through if it were asked about, so exactly two messages,
    // both refusals, show that no question came up.
    answers.Push(Tzr_dlg::mrYes);
    list->aInsExecute();
    list->aDelExecute();
    QCOMPARE(answers.Seen.size(), 2);
    for (const Tzr_dlgSeen &a : answers.Seen)
        QCOMPARE(QStringList({a.Text1, a.Text2, a.Text3}).join(QLatin1Char('/')), QStringLiteral("/= Запрет =/Период закрыт"));
    // Registered before aOpeExecute, which stays in the modal card until this handler closes it.
    testkit::when<TA14RSV1_row_bk>([&onCard](TA14RSV1_row_bk *bk) {
        QVERIFY(!bk->bSave->isVisible());
        QCOMPARE(bk->aCancel->text(), QStringLiteral("Закрыть"));
        for (TZRNumberEditEh *e : bk->findChildren<TZRNumberEditEh *>())
            QVERIFY2(e->isReadOnlyEdit(), qPrintable(e->objectName()));
        if (onCard)
            onCard(bk);
        bk->aCancelExecute();
    });
    list->aOpeExecute();
    if (list->aSum) {
        // Proves that the totals window really opened.
        bool summed = false;
        testkit::when<TSums_bk>([&summed](TSums_bk *s) {
            summed = true;
            s->aCancelExecute();
        });
        list->aSumExecute();
        QVERIFY(summed);
    }
}

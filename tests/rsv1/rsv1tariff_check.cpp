#include "rsv1tariff_check.h"

#include "core/books/v_tar_fm.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "testkit/modal.h"
#include "testkit/pickers.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QTest>

namespace rsv1test {

void CheckTariffFieldByKeys(TA13RSV1_doc *w, const QString &byIns, const QString &byButton,
                            const std::function<QString()> &stored)
{
    const auto answer = [](const QString &code) {
        testkit::when<TV_TAR_fm>([code](TV_TAR_fm *fm) {
            QVERIFY2(fm->DataSet->locate(QStringLiteral("TAR"), code), qPrintable(code));
            fm->Choose();
        });
    };
    QStringList seen;
    testkit::whenModal([](QWidget *m) { return qobject_cast<TA13RSV1_sec_bk *>(m) != nullptr; }, [&](QWidget *m) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(m);
        auto *tar = bk->Editor<TZREditEh>("eTAR");
        QVERIFY(!bk->Formed);
        QVERIFY(QApplication::focusWidget() != tar);
        QVERIFY(testkit::tabReaches(bk, tar, Qt::Key_Backtab));
        answer(byIns);
        testkit::key(bk, Qt::Key_Insert);
        seen << stored();
        answer(byButton);
        testkit::clickEditButton(tar);
        seen << stored();
        bk->aCancel->trigger();
    });
    w->aEntExecute();
    QCOMPARE(seen, (QStringList{byIns, byButton}));
}

}

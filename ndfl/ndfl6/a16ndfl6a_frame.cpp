/*
 * Configures the generic TRowsFrame as the section 2 list by passing it the dataset, key, columns
 * and factories for the row card and the totals card. The rows live in A16NDFL6_dm; the frame
 * keeps a pointer to them and closes them when destroyed.
 */
#include "ndfl/ndfl6/a16ndfl6a_frame.h"

#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6a_bk.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

TA16NDFL6A_frame::TA16NDFL6A_frame(QWidget *parent)
    : TRowsFrame({.name = "A16NDFL6A_frame",
                  .dataSet = [] { return A16NDFL6_dm->qA16NDFL6A; },
                  .key = "NMA",
                  .columns = {{"DDOH_G", QStringLiteral("Доход получен|100"), 1, 74},
                              {"DUDN_G", QStringLiteral("Налог|удержан|110"), 1, 70},
                              {"DUPN_G", QStringLiteral("Налог|ср.перечисл|120"), 1, 78},
                              {"DOH_G", QStringLiteral("Сумма|доход|130"), 2, 92},
                              {"NAL_G", QStringLiteral("Сумма|налог|140"), 2, 72}},
                  .keyLabels = {QStringLiteral("  ~"), QStringLiteral("s-сумма")},
                  .card = [] { return new TA16NDFL6A_bk; },
                  .sums = [] { return new TA16NDFL6A_sum; },
                  .title = "F2: Раздел 2",
                  .toolsAtRight = true,
                  .titlePointSize = 0,
                  .cardAlign = 1,
                  .lockOpen = true,
                  .totalsAlways = true,
                  .allOrNone = true,
                  .fitWidth = true},
                 parent)
{
    g->setFocusPolicy(Qt::ClickFocus);
    qA16NDFL6A = Rows;
    qA16NDFL6A->setParam(QStringLiteral("NMR_"), QVariant());
}

TA16NDFL6A_frame::~TA16NDFL6A_frame()
{
    // The module window re-creates its data modules, so the saved pointer may outlive its dataset.
    // It is compared with the module's current one before use, and a differing pointer is left
    // alone.
    if (A16NDFL6_dm && qA16NDFL6A == A16NDFL6_dm->qA16NDFL6A)
        qA16NDFL6A->close();
}

/*
 * Supplies the shared report card with the 2015 form's data and shows it, returning ShowBook's
 * result.
 */
#include "rsv1/a15/a15rsv1_bk.h"

#include "core/zrforms.h"
#include "rsv1/a14/a14rsv1_year.h"

TA15RSV1_bk::TA15RSV1_bk(QWidget *parent) : TA14RSV1_bk(parent, rsv1::Year2015())
{
    setObjectName(QStringLiteral("A15RSV1_bk"));
}

int ShowA15Rsv1Card(QWidget *control, TPrms *bag)
{
    TA15RSV1_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

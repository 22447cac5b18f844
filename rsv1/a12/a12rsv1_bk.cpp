/*
 * Opens the 2013 report card on the 2012 tables by passing it Year2012().
 */
#include "rsv1/a12/a12rsv1_bk.h"

#include "core/zrforms.h"
#include "rsv1/a12/a12rsv1_year.h"

TA12RSV1_bk::TA12RSV1_bk(QWidget *parent) : TA13RSV1_bk(rsv1::a12::Year2012(), parent) {}

int ShowA12Rsv1Card(QWidget *control, TPrms *bag)
{
    TA12RSV1_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

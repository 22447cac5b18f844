/*
 * Fits the inherited ADV-6-2 card to SZV-6-3 by giving it this report's header row and record
 * copying; ShowSzv63Card opens it through ShowBook.
 */
#include "personified/szv63/a11szv63_bk.h"

#include "core/zrforms.h"
#include "personified/szv63/a11szv63_dm.h"

TA11SZV63_bk::TA11SZV63_bk(QWidget *parent) : TA10ADV62_bk(parent)
{
    setObjectName(QStringLiteral("A11SZV63_bk"));
}

::DataSet *TA11SZV63_bk::HeaderDataSet() const
{
    return A11SZV63_dm->qA11SZV63;
}

void TA11SZV63_bk::CopyRows(qint64 source, qint64 target)
{
    TA11SZV63_dm::CopyReportRows(source, target);
}

int ShowSzv63Card(QWidget *control, TPrms *bag)
{
    TA11SZV63_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

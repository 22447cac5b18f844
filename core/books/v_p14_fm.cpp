/*
 * Lists the rows of dm->qV_P14 on a single page and opens the card TV_P14_bk on them. FormShow
 * filters by the bag's STS_ and locates its NMR; GOD_ is used only by ShowCard, for the card.
 */
#include "core/books/v_p14_fm.h"

#include "core/books/v_p14_bk.h"
#include "core/dm.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

void TV_P14_fm::FormShow()
{
    PlaceWindow(QStringLiteral("  Территориальные условия"), 360);
    SetupGrid(true);
    AddGridColumn(g, 0, QStringLiteral("NAM"), 0, 0, QStringLiteral("Территориальные условия"), QString());
    AddGridColumn(g, 0, QStringLiteral("P14"), 39, 0, QStringLiteral("Код"), QString());
    AddGridColumn(g, 0, QStringLiteral("P14A_G"), 39, 2, QStringLiteral("Коэф"), QString());
    AddGridColumn(g, 0, QStringLiteral("STS"), 16, 1, QString(), QString());
    FinishColumns(false);
    SetupActions(kEnt | kIns | kOpe | kDel | kTab | kAll);
    ApplyBookMode(true);

    DataSet = &dm->qV_P14;
    DataSet->close();
    DataSet->setParam(QStringLiteral("STS_"), Prms->GetValue(QStringLiteral("STS_")));
    OpenAndLocate(QStringLiteral("NMR"), false);
    // The coefficient is shown through P14A_G but handed out as the stored P14A.
    SetResultFields(QStringLiteral("NMR,NAM,P14,P14A"));
    BindGrid();
}

void TV_P14_fm::NewRowDefaults()
{
    DataSet->setValue(QStringLiteral("NMR"), zr_dm->NextId());
}

int TV_P14_fm::ShowCard()
{
    // The card gets a bag of its own holding just the year, so the list's filter and results stay
    // out of it.
    TPrms bag;
    bag.SetValue(QStringLiteral("GOD_"), Prms->GetValue(QStringLiteral("GOD_")));
    TV_P14_bk *bk = nullptr;
    return ShowBook(bk, 1, g, &bag);
}

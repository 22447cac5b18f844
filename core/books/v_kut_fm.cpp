/*
 * Lists working conditions with two rate columns for the year and status given in the bag. The
 * columns are the same for each year; only the rows depend on the inputs.
 */
#include "core/books/v_kut_fm.h"

#include "core/books/classifiers.h"
#include "core/dm.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

void TV_KUT_fm::FormShow()
{
    PlaceWindow(QStringLiteral("  Условия труда [ДТ]"), 297);
    SetupGrid(false);
    AddGridColumn(g, 0, QStringLiteral("KUT"), 0, 0, QStringLiteral("УТ"), QString());
    AddGridColumn(g, 0, QStringLiteral("PP1_G"), 90, 2, QStringLiteral("Страховые взносы [ДТ]|пп.1"), QString());
    AddGridColumn(g, 0, QStringLiteral("PP2_G"), 90, 2, QStringLiteral("Страховые взносы [ДТ]|пп.2-18"), QString());
    AddGridColumn(g, 0, QStringLiteral("STS"), 16, 1, QString(), QString());
    FinishColumns(true);
    SetupActions(kEnt | kTab);
    ApplyBookMode(true);

    DataSet = &dm->qV_KUT;
    DataSet->close();
    // The year goes through the shared classifier helper before it becomes a parameter, and the
    // dataset is closed at this point, so the next opening uses it.
    DataSet->setParam(QStringLiteral("GOD_"), classifier::YearParam(Prms->GetValue(QStringLiteral("GOD_"))));
    DataSet->setParam(QStringLiteral("STS_"), Prms->GetValue(QStringLiteral("STS_")));
    OpenAndLocate(QStringLiteral("NMR"), false);
    SetResultFields(QStringLiteral("NMR,KUT"));
    BindGrid();
}

/*
 * Lists the categories of a year with columns that depend on that year. The year from the bag is
 * used twice: as text to choose the column layout, and as a parameter to select the rows.
 */
#include "core/books/v_kat_fm.h"

#include "core/books/classifiers.h"
#include "core/dm.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

#include <QStringList>

void TV_KAT_fm::FormShow()
{
    const QVariant god = Prms->GetValue(QStringLiteral("GOD_"));
    const QString year = classifier::YearText(god);

    PlaceWindow(QStringLiteral("  Категории"), 297);
    SetupGrid(false);
    AddGridColumn(g, 0, QStringLiteral("KAT"), 0, 0, QStringLiteral("Категория"), QString());
    static const QStringList byBirthYear = {QStringLiteral("2010"), QStringLiteral("2011"),
                                            QStringLiteral("2012"), QStringLiteral("2013")};
    // The choice is an exact match, not a range: 2013 gives three rate columns and 2014 two. A
    // year outside the list, earlier ones and an empty text included, takes the second layout.
    // S66_G appears in both, under different headings.
    if (byBirthYear.contains(year)) {
        AddGridColumn(g, 0, QStringLiteral("S66_G"), 60, 2, QStringLiteral("1966|Страхов"), QString());
        AddGridColumn(g, 0, QStringLiteral("S67_G"), 60, 2, QStringLiteral("1967|Страхов"), QString());
        AddGridColumn(g, 0, QStringLiteral("N67_G"), 60, 2, QStringLiteral("1967|Накопит"), QString());
    } else {
        AddGridColumn(g, 0, QStringLiteral("S66_G"), 90, 2, QStringLiteral("Страховые взносы|до превыш"), QString());
        AddGridColumn(g, 0, QStringLiteral("SMX_G"), 90, 2, QStringLiteral("Страховые взносы|с превыш"), QString());
    }
    AddGridColumn(g, 0, QStringLiteral("STS"), 16, 1, QString(), QString());
    FinishColumns(true);
    SetupActions(kEnt | kTab);
    ApplyBookMode(true);

    DataSet = &dm->qV_KAT;
    DataSet->close();
    // Both parameters are set between close and reopening, so the rows match the layout chosen
    // above.
    DataSet->setParam(QStringLiteral("GOD_"), classifier::YearParam(god));
    DataSet->setParam(QStringLiteral("STS_"), Prms->GetValue(QStringLiteral("STS_")));
    OpenAndLocate(QStringLiteral("NMR"), false);
    SetResultFields(QStringLiteral("NMR,KAT"));
    BindGrid();
}

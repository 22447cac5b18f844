/*
 * Builds the tariff picker in one FormShow pass: the year in GOD_ decides the window width and
 * which rate columns exist, then the qV_TAR query is opened for that year and STS_, and the chosen
 * row goes back through TAR.
 */
#include "core/books/v_tar_fm.h"

#include "core/books/classifiers.h"
#include "core/dm.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

void TV_TAR_fm::FormShow()
{
    const QVariant god = Prms->GetValue(QStringLiteral("GOD_"));
    const int year = classifier::YearNumber(god);

    PlaceWindow(QStringLiteral("  Тарифы"), year >= 2014 ? 298 : 419);
    SetupGrid(false);
    auto rate = [this](const char *field, const QString &title) {
        AddGridColumn(g, 0, QString::fromLatin1(field), 60, 2, title, QString());
    };
    // The ranges are tested in ascending order, so each upper bound is enough. 2011 gets five rate
    // columns ending in TMS_G, 2013 also five but with SMX_G and no TMS_G, and 2014 only three.
    if (year >= 2010) {
        AddGridColumn(g, 0, QStringLiteral("TAR"), 0, 1, QStringLiteral("Тариф"), QString());
        if (year <= 2011) {
            rate("S66_G", QStringLiteral("1966|Страхов"));
            rate("S67_G", QStringLiteral("1967|Страхов"));
            rate("N67_G", QStringLiteral("1967|Накопит"));
            rate("FMS_G", QStringLiteral("ФФОМС"));
            rate("TMS_G", QStringLiteral("ТФОМС"));
        } else if (year <= 2013) {
            rate("S66_G", QStringLiteral("1966|Страхов"));
            rate("S67_G", QStringLiteral("1967|Страхов"));
            rate("N67_G", QStringLiteral("1967|Накопит"));
            rate("SMX_G", QStringLiteral("Превыш|Страхов"));
            rate("FMS_G", QStringLiteral("ФФОМС"));
        } else {
            // The same S66_G field serves as the single pension rate here, so its title loses the
            // birth year.
            rate("S66_G", QStringLiteral("ОПС"));
            rate("SMX_G", QStringLiteral("Превыш"));
            rate("FMS_G", QStringLiteral("ОМС"));
        }
        AddGridColumn(g, 0, QStringLiteral("STS"), 16, 1, QString(), QString());
    }
    // Single-line titles from 2014; before that two lines ("upper|lower").
    FinishColumns(year < 2014);
    SetupActions(kEnt | kTab);
    ApplyBookMode(true);

    DataSet = &dm->qV_TAR;
    // The query is a member of dm, not of this window, so it is closed before its parameters
    // change.
    DataSet->close();
    DataSet->setParam(QStringLiteral("GOD_"), classifier::YearParam(god));
    DataSet->setParam(QStringLiteral("STS_"), Prms->GetValue(QStringLiteral("STS_")));
    OpenAndLocate(QStringLiteral("TAR"), true);
    SetResultFields(QStringLiteral("TAR"));
    BindGrid();
}

/*
 * Chooses the 4-FSS edition from a report's year or period code and keeps, for the whole program,
 * what each edition can open. Two hash tables hold it: one entry of callbacks per edition, and one
 * editor per pair of edition and table code. The Register functions fill them and the Find
 * functions read them. What was not registered comes back as a null pointer or an empty function,
 * which the caller has to test before calling.
 */
#include "fss4/fss_forms.h"

#include "fss4/fss_year.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace {

QHash<int, FssEditionEntry> &editions()
{
    static QHash<int, FssEditionEntry> e;
    return e;
}

QHash<QPair<int, QString>, FssTableEditor> &tableEditors()
{
    static QHash<QPair<int, QString>, FssTableEditor> e;
    return e;
}

}

FssEdition FssEditionFor(int year)
{
    if (year == 2012 || year == 2013)
        return FssEdition::A12;
    if (year == 2014)
        return FssEdition::A14;
    if (year == 2015)
        return FssEdition::A15;
    if (year >= 2016)
        return FssEdition::A16;
    return FssEdition::None;
}

FssEdition FssEditionForPeriod(const QVariant &nmp)
{
    // Integer division leaves the two-digit year: 17201 / 1000 is 17, so 2017 and edition A16.
    return nmp.isNull() ? FssEdition::None : FssEditionFor(2000 + nmp.toInt() / 1000);
}

QString FssEditionName(FssEdition edition)
{
    switch (edition) {
    case FssEdition::A12: return QStringLiteral("A12");
    case FssEdition::A14: return QStringLiteral("A14");
    case FssEdition::A15: return QStringLiteral("A15");
    case FssEdition::A16: return QStringLiteral("A16");
    case FssEdition::None: break;
    }
    return QStringLiteral("None");
}

const fss::Year &FssYearOf(FssEdition edition)
{
    switch (edition) {
    case FssEdition::A12: return fss::Year2012();
    case FssEdition::A14: return fss::Year2014();
    case FssEdition::A15: return fss::Year2015();
    case FssEdition::A16: return fss::Year2016();
    case FssEdition::None: break;
    }
    throw std::logic_error("4-FSS edition " + FssEditionName(edition).toStdString() + " has no table");
}

void RegisterFssEdition(FssEdition edition, const FssEditionEntry &entry)
{
    // operator[] adds a blank entry when there is none, so even a registration without callbacks
    // makes the edition known to FindFssEdition.
    FssEditionEntry &e = editions()[int(edition)];
    if (entry.DataModule)
        e.DataModule = entry.DataModule;
    if (entry.OpenReport)
        e.OpenReport = entry.OpenReport;
    if (entry.ShowCard)
        e.ShowCard = entry.ShowCard;
    if (entry.NewReport)
        e.NewReport = entry.NewReport;
    if (entry.CopyReport)
        e.CopyReport = entry.CopyReport;
    if (entry.Print)
        e.Print = entry.Print;
    if (entry.ShowExport)
        e.ShowExport = entry.ShowExport;
}

void RegisterFssTableEditor(FssEdition edition, const QString &code, const FssTableEditor &editor)
{
    tableEditors().insert({int(edition), code}, editor);
}

FssTableEditor FindFssTableEditor(FssEdition edition, const QString &code)
{
    return tableEditors().value({int(edition), code});
}

// Points into the hash itself: registering another edition or clearing may invalidate it, so it is
// not for keeping.
const FssEditionEntry *FindFssEdition(FssEdition edition)
{
    auto it = editions().constFind(int(edition));
    return it == editions().constEnd() ? nullptr : &*it;
}

QList<FssEdition> RegisteredFssEditions()
{
    QList<FssEdition> out;
    for (auto it = editions().constBegin(); it != editions().constEnd(); ++it)
        out.append(FssEdition(it.key()));
    // QHash has no fixed order; sorting gives the order of the enum.
    std::sort(out.begin(), out.end());
    return out;
}

void ClearFssEditions()
{
    editions().clear();
    tableEditors().clear();
}

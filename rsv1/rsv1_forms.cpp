/*
 * Chooses the yearly form for a period and keeps one table of callbacks per form for the whole
 * program. Registration merges into that table and lookups read it, so the parts of a form may
 * register separately.
 */
#include "rsv1/rsv1_forms.h"

#include <QHash>
#include <algorithm>

namespace {

QHash<int, Rsv1FormEntry> &forms()
{
    static QHash<int, Rsv1FormEntry> f;
    return f;
}

}

Rsv1Form Rsv1FormFor(int year, int period)
{
    if (year == 2010 || year == 2011)
        return Rsv1Form::A10;
    if (year == 2012)
        return Rsv1Form::A12;
    if (year == 2013)
        return Rsv1Form::A13;
    if (year == 2014 || (year == 2015 && period <= 1))
        return Rsv1Form::A14;
    // The first period of 2015 has already returned A14 above, so this test must stay after that
    // one.
    if (year >= 2015)
        return Rsv1Form::A15;
    return Rsv1Form::None;
}

Rsv1Form Rsv1FormForPeriod(const QVariant &nmp)
{
    if (nmp.isNull())
        return Rsv1Form::None;
    // 15102 gives year 2015 and period 2, hence A15; the digits between are ignored.
    const int code = nmp.toInt();
    return Rsv1FormFor(2000 + code / 1000, code % 10);
}

int Rsv1FormYear(Rsv1Form form)
{
    switch (form) {
    case Rsv1Form::A10: return 2010;
    case Rsv1Form::A12: return 2012;
    case Rsv1Form::A13: return 2013;
    case Rsv1Form::A14: return 2014;
    case Rsv1Form::A15: return 2015;
    case Rsv1Form::None: break;
    }
    return 0;
}

void RegisterRsv1Form(Rsv1Form form, const Rsv1FormEntry &entry)
{
    Rsv1FormEntry &e = forms()[int(form)];
    // An empty callback leaves the earlier one in place, so registering cannot remove one.
    if (entry.OpenReport)
        e.OpenReport = entry.OpenReport;
    if (entry.ShowCard)
        e.ShowCard = entry.ShowCard;
    if (entry.ReportDataSet)
        e.ReportDataSet = entry.ReportDataSet;
    if (entry.NewReport)
        e.NewReport = entry.NewReport;
    if (entry.ShowExport)
        e.ShowExport = entry.ShowExport;
    if (entry.CountPages)
        e.CountPages = entry.CountPages;
}

const Rsv1FormEntry *FindRsv1Form(Rsv1Form form)
{
    auto it = forms().constFind(int(form));
    // The pointer leads into the table itself and does not outlive ClearRsv1Forms.
    return it == forms().constEnd() ? nullptr : &*it;
}

QList<Rsv1Form> RegisteredRsv1Forms()
{
    QList<Rsv1Form> out;
    for (auto it = forms().constBegin(); it != forms().constEnd(); ++it)
        out.append(Rsv1Form(it.key()));
    // The hash has no order; the enum's order gives oldest first.
    std::sort(out.begin(), out.end());
    return out;
}

void ClearRsv1Forms()
{
    forms().clear();
}

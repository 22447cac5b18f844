/*
 * Prepares the whole printed report as soon as the window is made, by walking nested datasets of
 * the data module: packs, documents, organisations, periods and additional lines. PrepareAll moves
 * the pack and document cursors; FillTotals runs over the rows under the current document and
 * refills four memory tables. The order of calls matters, because a form is appended for the
 * document and totals that are current at that moment.
 */
#include "personified/szvk/a02szvk_pp.h"

#include "core/zr_dlg.h"
#include "personified/szvk/a02szvk_calc.h"
#include "personified/szvk/a02szvk_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"

#include <QFile>

namespace {

// Replaces the table's rows with one record per total and leaves it on the first. `code` names the
// field that takes the row's code, null for a total without one; the coefficient goes just to a
// table that has P14A, so one routine serves all four layouts.
void fill(MemTable *t, const char *code, const QVector<szvk::TotalRow> &rows)
{
    t->emptyTable();
    for (const szvk::TotalRow &r : rows) {
        t->append();
        if (code)
            t->setValue(QLatin1String(code), r.code);
        if (t->findField(QStringLiteral("P14A")))
            t->setValue(QStringLiteral("P14A"), QVariant::fromValue(r.coefficient));
        t->setValue(QStringLiteral("Y"), r.seniority.years);
        t->setValue(QStringLiteral("M"), r.seniority.months);
        t->setValue(QStringLiteral("D"), r.seniority.days);
        t->post();
    }
    t->first();
}

int num(const DataSet *ds, const char *f) { return ds->fieldByName(QLatin1String(f))->asInteger(); }
QString text(const DataSet *ds, const char *f) { return ds->fieldByName(QLatin1String(f))->asString(); }

} // namespace

TA02SZVK_pp::TA02SZVK_pp(QWidget *owner, const QVariant &nmr) : Tzr_pp(owner), m_nmr(nmr)
{
    setObjectName(QStringLiteral("A02SZVK_pp"));
    CustomReport = true;
    PrepareAll();
}

QStringList TA02SZVK_pp::TemplateNames()
{
    return {QStringLiteral("p_a02adv61"), QStringLiteral("p_a02adv61r"), QStringLiteral("p_a02szvk")};
}

bool TA02SZVK_pp::TemplatesPresent(QWidget *control)
{
    for (const QString &name : TemplateNames()) {
        if (!QFile::exists(TemplatePath(name))) {
            ShowInfo(QString(), QStringLiteral("Файл отчета не найден."), name, control);
            return false;
        }
    }
    return true;
}

void TA02SZVK_pp::FillTotals()
{
    TA02SZVK_dm *d = A02SZVK_dm;
    QVector<szvk::Period> general;
    QVector<szvk::TotalEntry> territorial, special, longService;
    ::DataSet *b = d->qP_A02SZVKB, *c = d->qP_A02SZVKC, *ca = d->qP_A02SZVKCA;
    for (b->first(); !b->eof() && !b->isEmpty(); b->next()) {
        // Decided once per organisation, from its P15. The shift goes into `end` before any list
        // receives it, so all four totals count the same days.
        const bool dayAfter = szvk::CountsDayAfter(text(b, "P15"));
        for (c->first(); !c->eof() && !c->isEmpty(); c->next()) {
            const QDate start = c->fieldByName(QStringLiteral("DAT1"))->asDate();
            const QDate end = szvk::CountedEnd(c->fieldByName(QStringLiteral("DAT2"))->asDate(), dayAfter);
            general.append(szvk::Period{start, end, false});
            const Decimal p14a = c->fieldByName(QStringLiteral("P14A"))->asDecimal();
            if (!text(c, "P14").isEmpty() || !p14a.isZero())
                territorial.append(szvk::TotalEntry{start, end, text(c, "P14"), p14a, 0, 0, 0});
            // Codes come from `line`, but the dates are those of the enclosing period: a period
            // with a P11 of its own and two additional lines with P11 gives three entries over the
            // same days.
            const auto conditions = [&](const ::DataSet *line) {
                if (!text(line, "P11").isEmpty())
                    special.append(szvk::TotalEntry{start, end, text(line, "P11"), Decimal(), num(line, "P12A"), num(line, "P12B"),
                                    num(line, "P12C")});
                if (!text(line, "P13").isEmpty())
                    longService.append(szvk::TotalEntry{start, end, text(line, "P13"), Decimal(), 0, 0, 0});
            };
            conditions(c);
            for (ca->first(); !ca->eof() && !ca->isEmpty(); ca->next())
                conditions(ca);
        }
    }
    b->first();
    // The total: the periods as counted (the day after already in their ends).
    szvk::DateSums sums;
    for (const szvk::Period &p : general)
        sums.Add(p.dat1, p.dat2);
    fill(d->mP_TS, nullptr, {{QString(), Decimal(), szvk::SeniorityFromSums(sums)}});
    fill(d->mP_TU, "P14", szvk::GroupTotals(territorial));
    fill(d->mP_OU, "P11", szvk::GroupTotals(special));
    fill(d->mP_VL, "P13", szvk::GroupTotals(longService));
}

void TA02SZVK_pp::PrepareAll()
{
    TA02SZVK_dm *d = A02SZVK_dm;
    d->OpenPrint(m_nmr);
    frxReport.clearPages();
    ::DataSet *packs = d->qP_A02SZVKD, *docs = d->qP_A02SZVKA;
    // Two inventory pages per pack, then one form per document: packs of 3 and 1 documents load 2
    // * 2 + 4 = 8 templates. FillTotals has to come before the form is loaded, or the form would
    // meet the previous document's totals.
    for (packs->first(); !packs->eof() && !packs->isEmpty(); packs->next()) {
        LoadAndAppend(QStringLiteral("p_a02adv61"));
        LoadAndAppend(QStringLiteral("p_a02adv61r"));
        for (docs->first(); !docs->eof() && !docs->isEmpty(); docs->next()) {
            FillTotals();
            LoadAndAppend(QStringLiteral("p_a02szvk"));
        }
    }
    d->ClosePrint();
}

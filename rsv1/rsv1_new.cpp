/*
 * Fills the rows of a new RSV-1 report of the 2014 and 2015 forms. When there is an earlier
 * accepted report in the year, its rows are carried over in one transaction and the card then
 * edits the stored result; otherwise the card opens on a blank row in insert state. Carrying works
 * by overrides, a map from a column to the SQL expression that replaces it in an insert from the
 * old report's rows. The functions that add or copy rows open no transaction themselves.
 */
#include "rsv1/rsv1_new.h"

#include "core/dm.h"
#include "core/prms.h"
#include "core/report_rows.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_forms.h"

#include <QHash>

namespace rsv1 {

namespace {

using Overrides = reportrows::Overrides;


void copyChildren(const QString &table, const QStringList &columns, const Overrides &overrides, qint64 old,
                  qint64 nmr)
{
    reportrows::CopyRows(zr_dm->db, table, columns, overrides, old, nmr);
}

// The line's year-to-date total becomes its opening amount; the months 0.
void roll(Overrides &o, const QString &line)
{
    // With N = 100 and months 10, 20 and 30 the new N is 160. The values are SQL text over the
    // source row, so setting the months to 0 does not disturb the sum.
    o.insert(line + QLatin1Char('N'), QStringLiteral("%1N + %1M1 + %1M2 + %1M3").arg(line));
    for (const char *m : {"M1", "M2", "M3"})
        o.insert(line + QLatin1String(m), QStringLiteral("0"));
}

void zero(Overrides &o, const QString &line, QChar first)
{
    for (const QString &c : LineColumns(line, first))
        o.insert(c, QStringLiteral("0"));
}

void addSection6Register(qint64 nmr, int period, const QDate &date)
{
    // The row takes the report's own number as both NMR and NMR6, so no new key is drawn. Its
    // period is the report's code less 100: 15102 becomes 15002.
    zr_dm->db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2, NMR6) "
                                "values (:NMR, :DAT, 'rsv-1-6', :NMP, '', '', '', 0, 0, :NMR)"),
                 {{QStringLiteral("NMR"), nmr}, {QStringLiteral("DAT"), date}, {QStringLiteral("NMP"), period - 100}});
    zr_dm->db.execute(QStringLiteral("insert into A10ADV62 (NMR) values (:NMR)"), {{QStringLiteral("NMR"), nmr}});
}

} // namespace

void CopyChildRows(const QString &table, const QStringList &columns, qint64 source, qint64 target)
{
    copyChildren(table, columns, {}, source, target);
}

void AddDefaultRows(qint64 nmr, int period, const QDate &date)
{
    zr_dm->db.execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR) values (gen_id(NMR_ID, 1), :NMR, '01')"),
                 {{QStringLiteral("NMR"), nmr}});
    zr_dm->db.execute(QStringLiteral("insert into A14RSV1B (NMB, NMR, OSN, SAT) values (gen_id(NMR_ID, 1), :NMR, '1', 's')"),
                 {{QStringLiteral("NMR"), nmr}});
    addSection6Register(nmr, period, date);
}

void CopyReportRows(qint64 source, qint64 target, int period, const QDate &date)
{
    // The empty overrides bring the amounts over unchanged, unlike CarryOverReport. The header row
    // A14RSV1 is not copied here and is left to the caller.
    copyChildren(QStringLiteral("A14RSV1A"), Columns21(), {}, source, target);
    copyChildren(QStringLiteral("A14RSV1B"), Columns24(), {}, source, target);
    copyChildren(QStringLiteral("A14RSV1C"), Columns34(), {}, source, target);
    copyChildren(QStringLiteral("A14RSV1D"), Columns4(), {}, source, target);
    copyChildren(QStringLiteral("A14RSV1E"), Columns5(), {}, source, target);
    copyChildren(QStringLiteral("A14RSV1F"), Columns5Register(), {}, source, target);
    addSection6Register(target, period, date);
    zr_dm->db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU, RPFR, PRM) "
                                "select gen_id(NMR_ID, 1), :NEW, NMP, STU, NKU, RPFR, PRM from A10ADV62A "
                                "where NMR = :OLD order by NMP"),
                 {{QStringLiteral("NEW"), target}, {QStringLiteral("OLD"), source}});
    // The nulls take the places where CarryOverReport passes the previous and the new period.
    zr_dm->db.execute(QStringLiteral("execute procedure A14R6_COPY(:OLD, :NEW, null, null)"),
                 {{QStringLiteral("NEW"), target}, {QStringLiteral("OLD"), source}});
}

// The caller must hold the transaction, as createReport does: the inserts below depend on each
// other, and a failure halfway would otherwise leave part of a report.
void CarryOverReport(qint64 old, qint64 nmr, int period, const QDate &date, const Rsv1Year &year)
{
    const CarryRules &r = year.carry;

    // The header: the organisation as it stands now, counts and pages afresh, the
    // signing date printed, and the opening amounts of the new quarter.
    Overrides h;
    h.insert(QStringLiteral("NMR"), QStringLiteral(":NEW"));
    for (const QString &f : OrganisationFields())
        h.insert(f, QStringLiteral("(select first 1 coalesce(%1, '') from S_OFF)").arg(f));
    for (const char *f : {"KL1", "KL2", "ST1", "ST2"})
        h.insert(QLatin1String(f), QStringLiteral("0"));
    h.insert(QStringLiteral("DATP"), QStringLiteral("1"));
    for (const QString &c : Section1Columns()) {
        // Here the section 1 suffix follows the month, so roll(), which appends N and M1 to M3 at
        // the end, cannot build these names. 500 with months 10, 20 and 30 opens at 560.
        h.insert(QStringLiteral("P14N") + c, QStringLiteral("P14N%1 + P141%1 + P142%1 + P143%1").arg(c));
        for (const char *l : {"P141", "P142", "P143"})
            h.insert(QLatin1String(l) + c, QStringLiteral("0"));
    }
    for (const QString &l : r.rollHeader)
        roll(h, l);
    for (const QString &l : r.zeroGHeader)
        zero(h, l, QLatin1Char('G'));
    for (const QString &f : r.zeroHeader)
        h.insert(f, QStringLiteral("0"));
    QStringList exprs;
    // A column without an override selects itself. Both lists are built from HeaderColumns() in
    // the same order, which keeps each expression against its column.
    for (const QString &c : HeaderColumns())
        exprs << h.value(c, c);
    zr_dm->db.execute(QStringLiteral("insert into A14RSV1 (%1) select %2 from A14RSV1 where NMR = :OLD")
                     .arg(HeaderColumns().join(QStringLiteral(", ")), exprs.join(QStringLiteral(", "))),
                 {{QStringLiteral("NEW"), nmr}, {QStringLiteral("OLD"), old}});

    // The year's rules name the lines, so a difference between the 2014 and 2015 forms belongs in
    // Rsv1Year and not here.
    Overrides a;
    for (const QString &l : r.roll21)
        roll(a, l);
    for (const QString &l : r.zeroN21)
        zero(a, l, QLatin1Char('N'));
    for (const QString &l : r.zeroG21)
        zero(a, l, QLatin1Char('G'));
    copyChildren(QStringLiteral("A14RSV1A"), Columns21(), a, old, nmr);

    Overrides b;
    for (const QString &l : r.roll24)
        roll(b, l);
    for (const QString &l : r.zeroG24)
        zero(b, l, QLatin1Char('G'));
    copyChildren(QStringLiteral("A14RSV1B"), Columns24(), b, old, nmr);

    copyChildren(QStringLiteral("A14RSV1C"), Columns34(),
                 {{QStringLiteral("DXD"), QStringLiteral("0")}, {QStringLiteral("PRC"), QStringLiteral("0")}}, old, nmr);
    copyChildren(QStringLiteral("A14RSV1D"), Columns4(), {}, old, nmr);
    // The same roll as for the other sections, written out because the months are named SUM1 to
    // SUM3: 100 + 10 + 20 + 30 opens at 160.
    copyChildren(QStringLiteral("A14RSV1E"), Columns5(),
                 {{QStringLiteral("SUMN"), QStringLiteral("SUMN + SUM1 + SUM2 + SUM3")},
                  {QStringLiteral("SUM1"), QStringLiteral("0")}, {QStringLiteral("SUM2"), QStringLiteral("0")},
                  {QStringLiteral("SUM3"), QStringLiteral("0")}},
                 old, nmr);
    copyChildren(QStringLiteral("A14RSV1F"), Columns5Register(), {}, old, nmr);

    addSection6Register(nmr, period, date);
    // For period 15103 the new row gets 15003 and the old report is searched for 15002. Without
    // such a row nothing is inserted. Subtracting 101 stays within the year only because
    // createReport carries over from the second period on.
    zr_dm->db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) select first 1 gen_id(NMR_ID, 1), :NEW, :NMP "
                                "from A10ADV62A where NMR = :OLD and NMP = :PREV"),
                 {{QStringLiteral("NEW"), nmr}, {QStringLiteral("OLD"), old}, {QStringLiteral("NMP"), period - 100},
                  {QStringLiteral("PREV"), period - 101}});
    zr_dm->db.execute(QStringLiteral("execute procedure A14R6_COPY(:OLD, :NEW, :PREV, :NMP)"),
                 {{QStringLiteral("NEW"), nmr}, {QStringLiteral("OLD"), old}, {QStringLiteral("NMP"), period - 100},
                  {QStringLiteral("PREV"), period - 101}});
}

namespace {

// Expects the register's dataset to be in insert state on the row of newKey. Both datasets are
// left out of edit state at the normal end.
void createReport(QWidget *control, int period, qint64 newKey, const Rsv1Year &year, Rsv1Form cardForm)
{
    const Rsv1FormEntry *form = FindRsv1Form(cardForm);
    DataSet *reg = ARSV1_dm->qARSV1;
    DataSet *rep = A14RSV1_dm->qA14RSV1;
    // Without a card the report could not be completed, so the pending register row is dropped
    // before anything is written.
    if (!form || !form->ShowCard) {
        reg->cancel();
        return;
    }
    QVariant old;
    // The first period of a year has nothing to carry, since opening amounts add up within one
    // year; `old` then stays null and the blank branch runs.
    if (period % 10 > 1)
        old = TARSV1_dm::PreviousAccepted(period, reg->param(QStringLiteral("IND_")).toString());
    if (!old.isNull()) {
        try {
            WaitCursorScope wait;
            // The register row and the carried rows share this scope, so an error in either keeps
            // both out of the database.
            WriteScope scope(zr_dm->db);
            TARSV1_dm::PostNewRow(*reg);
            CarryOverReport(old.toLongLong(), newKey, period, reg->value(QStringLiteral("DAT")).toDate(), year);
            scope.commit();
        } catch (...) {
            // Nothing was written: the register shows no row of the new report.
            if (reg->isEditing())
                reg->cancel();
            // If the failure came after the register row was posted, there is no edit left to
            // cancel; reading the register again removes the row from view.
            reg->reopen();
            throw;
        }
        A14RSV1_dm->ForgetReportRows();
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), newKey);
        rep->open();
        // Written whole: the card edits the carried report like any other, and its
        // cancel drops only what the user changed there.
        form->ShowCard(control, nullptr);
    } else {
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), newKey);
        rep->open();
        rep->insert();
        // Clearing comes before the number and DATP are set, so that it cannot wipe them.
        ClearDataFields(*rep);
        rep->setValue(QStringLiteral("NMR"), newKey);
        rep->setValue(QStringLiteral("DATP"), 1);
        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("new"));
        form->ShowCard(control, &bag);
    }
    // Both branches end here. Whatever the card left unposted is dropped, including the register
    // row that the blank branch has not written itself.
    if (rep->isEditing())
        rep->cancel();
    if (reg->isEditing())
        reg->cancel();
    rep->close();
}

} // namespace

void CreateRsv1Report2014(QWidget *control, int period, qint64 newKey)
{
    // Both forms share the same tables and datasets; only the carry rules and the card differ.
    createReport(control, period, newKey, Year2014(), Rsv1Form::A14);
}

void CreateRsv1Report2015(QWidget *control, int period, qint64 newKey)
{
    createReport(control, period, newKey, Year2015(), Rsv1Form::A15);
}

}

#pragma once
// The rows of a new RSV-1 report of the 2014 form and later: the default rows of an
// empty report, the copy of a report, and the carry-over that starts a quarter from
// the accepted report of the previous quarter. Each writes inside the caller's write
// scope: the caller posts the register row (and, for an empty report or a copy, the
// header row) in the same transaction, so a failure leaves nothing.
//
// Period codes: the report's P (family 4); its section 6 rows carry P - 100 (the
// same quarter under family 3); the previous quarter is P - 1, its section 6 rows
// P - 101.
#include <QDate>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace rsv1 {

struct Rsv1Year;

// insert into `table` (key, NMR, the rest of `columns`) the rows of report `source`
// under new keys and report `target`; the source rows are read by the insert's own
// select, which the new rows never match.
void CopyChildRows(const QString &table, const QStringList &columns, qint64 source, qint64 target);
// A new empty report `nmr` (register and header rows written): a 2.1 row with
// tariff "01", a 2.4 row with basis "1" and assessment "s", the section 6 register
// row and an empty pack header.
void AddDefaultRows(qint64 nmr, int period, const QDate &date);
// A copy: every row of 2.1 to 5 of `source` under new keys, a new section 6
// register row and pack header, the source's section 6 periods, and its persons with
// their sums and periods of work outside any pack. Packs are not copied.
void CopyReportRows(qint64 source, qint64 target, int period, const QDate &date);
// The carry-over of report `old` into the new report `nmr` of `period` (register
// row written): the header with the organisation's current details and the opening
// amounts of the new quarter, the sections by the year's rules, the section 6
// register row, pack header, period row and the persons of the previous quarter.
void CarryOverReport(qint64 old, qint64 nmr, int period, const QDate &date, const Rsv1Year &year);

// The procedures of "Создать" for the 2014 form (periods of 2014 and the first
// quarter of 2015) and the 2015 form (later). The register row of the new report is
// current in ARSV1_dm->qARSV1, in insert state. With an accepted report of the
// previous quarter, the register row and every carried row are written in one
// transaction and the card is shown on them; otherwise the header row is left in
// insert state and the card writes the report with its defaults. With no card
// registered for the form nothing is written.
void CreateRsv1Report2014(QWidget *control, int period, qint64 newKey);
void CreateRsv1Report2015(QWidget *control, int period, qint64 newKey);

}

#pragma once
// One 4-FSS report as a whole, written in one transaction each: a copy of a report, a
// later quarter started from the accepted report of the quarter before (the
// carry-over), forming and unforming. And the rules the report's card and window go
// by, per edition and period code: the insurer's codes offered, the printed form's
// template, the export file's name and dialog, and which editor each table code of
// the window's list opens.
#include "fss4/fss_calc.h"
#include "fss4/fss_forms.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class DbError;
namespace requisites {
struct CopiedFields;
struct Declaration;
}

namespace fss {

// --- rules by edition and period code ----------------------------------------------

// The template the printed form of a report of period `nmp` is printed and its pages
// counted on: "p_a12fss4" (before 13202), "p_a13fss4", "p_a14fss4", "p_a15fss4",
// "p_a16fss4", "p_a16fss4_3" (from 16203), "p_a17fss4" (from 17201), "p_a17fss4_3"
// (from 17203).
QString PrintTemplate(int nmp);
// The export dialog of a report of period `nmp`: "TA12FSS4_exp" ... "TA16FSS4_exp",
// "TA17FSS4_exp" from 17201.
QString ExportDialogName(int nmp);
// The export file's name without ".xml": the Fund registration number ("RFSS"; from
// the 2016 edition the additional code "RFSSDK" when it is not blank), "_", the year
// and "_", the period code within the year.
// The organisation's details a report of `edition` copies into its year row when it is
// made (AFSS4_NEW).
const requisites::CopiedFields &CopiedFields(FssEdition edition);
// Everything a report of `edition` copies from the cards: those details, the values the
// file requires marked, and its persons' names (from 2015 INN, SNILS, citizenship too).
requisites::Declaration Copies(FssEdition edition);
QString ExportFileName(FssEdition edition, const QString &rfss, const QString &rfssdk, const QString &god,
                       const QString &per);
// The editor a table code of the report window's list opens ("TA14FSS4_10_bk",
// "TA14FSS4_31_fm", "TA17FSS4_70_bk" for table "70" of a report from 17203); empty
// when the edition has no such table (nothing opens).
QString TableEditorName(FssEdition edition, const QString &code, int nmp);
// The "Шифр" codes the card offers for a report of period `nmp`: 16 for 2012-2014
// ("171" left out before 13202), 13 for 2015, 14 for 2016; none from 2017 (the card
// hides them).
QStringList InsurerCodes(FssEdition edition, int nmp);

// --- the carry-over ------------------------------------------------------------------

// What a later quarter takes of the year row of the accepted report before it, per
// edition (2014, 2015, 2016; the 2012-2013 edition has none): the cells that start
// from the previous report's year to date (new cell, previous report's figure), the
// cells set to 0, the cells kept as they were. The title: the headcounts and page
// counts 0, the signature date printed, the organisation's details as they are now;
// its other columns kept.
struct CarryRules {
    QList<QPair<QString, QString>> carried;
    QStringList zeroed;
    QStringList untouched;
};
const CarryRules &CarryRulesOf(FssEdition edition);
// Title columns a new report, a copy and a carry-over take from the organisation.
QStringList OrganisationColumns(FssEdition edition);
// Title columns a carry-over starts at 0.
QStringList TitleCounts();

// The report a new report of period `nmp` starts from: the accepted (STR "*") report
// of period `nmp` - 1 nearest the end of the register in its order `order` ("DAT" or
// "NMP"); null for a first quarter or when none is accepted.
QVariant PreviousReport(Database &db, int nmp, const QString &order);

// The calculated figures of report `nmr`'s year row as the database holds it.
Values Figures(Database &db, const Year &year, const QVariant &nmr);

// Inside the caller's write scope, after the new report `nmr` was written with its
// empty year row: the year row replaced by the carried one of report `old`, its
// lists copied (a list with sums taking each row's year total as its start), the
// payment orders and the table 6.1 rows not.
void CarryOver(Database &db, FssEdition edition, qint64 old, qint64 nmr);

// A copy of report `source` under the new key `target`, in one transaction: the
// register row with the work date `date`, the period's next correction number,
// neither formed nor accepted, no note and no application number; the year row with
// the organisation's current details; every child row under a new key. Returns the
// correction number.
int CopyReport(Database &db, qint64 source, qint64 target, const QDate &date);

// Forming in one transaction: the year row's page count, the register row's file name
// and formed mark. Unforming: the page count 0 and the mark cleared (the name stays).
void FormReport(Database &db, FssEdition edition, qint64 nmr, int pages, const QString &fileName);
void UnformReport(Database &db, FssEdition edition, qint64 nmr);

// The constraint a refused write of a new report or copy repeated: the register's
// (two reports of one period sharing a correction number) or the year row's key;
// empty for any other refusal.
QString RepeatedReportKey(const std::exception &e, FssEdition edition);
// Says why such a write was refused: "Повтор" for a repeated report, else its cause.
void SayWriteRefusal(const std::exception &e, FssEdition edition);

}

#pragma once
// Where a report's person rows read the values they copy from the employee book
// (PASPO), and the copies forming writes: one rule for every window, paper and file,
// driven by the family's declaration (requisites::CopiedPersons: the rows' table, the
// report's key, the employee's column, the copied columns).
//
// A row KEEPS its copy when any of its name and SNILS columns among the declared ones
// (NST, FM, IM, OT) holds text. Where it keeps one, it reads:
//   - in a family whose forming writes the rows anew (CopiedPersons::renewedByForming:
//     SZV-M, tax RSV), its copy once the report is formed, the book's values before
//     (forming takes them from there);
//   - in the others (records keeping what they were made or first formed with), its copy
//     whether the report is formed or not.
// A row keeping none (made before copies were kept, an employee not in the report)
// reads the book. A formed report thus shows, prints and writes what it keeps, and a
// mend of the employee card reaches it only by unforming and forming with «Да».
//
// Reading, in client SQL (the rows under alias R, the book's values under alias P with
// PASPO's column names, the register under G):
//
//   const requisites::CopiedPersons &persons = requisites::PersonsIn(QStringLiteral("A16SZVMA"));
//   "select R.NMA, " + requisites::KeptOrCard(persons, "R", "P", "G.STS = '*'")
//       + " from A16SZVMA R left join PASPO P on P.INS = R.INS join ASZVM G on G.NMR = R.NMR"
//
// A database procedure that prints a person reads by the same rule: the row's columns
// where it keeps a copy (for a formed report of a renewing family: always), else PASPO's.
//
// Writing, at forming, in one statement (inside the forming's WriteScope, or alone):
//
//   requisites::TakeCopies(db, persons, nmr, requisites::CopyRows::All,
//                          {.column = "NPP", .order = "P.FM, P.IM, P.OT, R.NMA"});
//
// The tests that compare a formed report's papers with what it keeps read the kept
// values the same way: KeptOrCard over the declaration of the rows' table.
#include "core/requisites.h"

#include <QString>
#include <QStringList>

class Database;

namespace requisites {

// The declared person rows of `table` (the first declaration listing it); the
// declaration stays alive for the program's run. std::logic_error when no family
// declares the table.
const CopiedPersons &PersonsIn(const QString &table);

// The columns a row copies as they stand in the book: the declared ones, but those
// carried only by a mark of the row (carriedBy) or made of several card columns
// (fromCard), which their own editors keep.
QStringList CopiedColumns(const CopiedPersons &persons);

// SQL condition: row alias `row` keeps its copy (see above).
QString KeepsCopy(const CopiedPersons &persons, const QString &row);

// The select list "<c> as <c>, ..." of `columns` (default: CopiedColumns) for rows of
// alias `row`, the book's values under alias `card` (PASPO's column names; null where
// the row has no employee row joined): the row's copy or the book's by the rule above.
// `formed`: the SQL condition true where the report is formed; required for a
// family whose forming renews the rows (std::logic_error without it), unused otherwise.
QString KeptOrCard(const CopiedPersons &persons, const QString &row, const QString &card,
                   const QString &formed = QString(), const QStringList &columns = {});

// Which rows TakeCopies writes.
enum class CopyRows {
    All,            // every row of the report: forming renews them
    KeepingNone,    // only rows that keep no copy yet: they take their first
};

// A number forming gives the rows 1..n with their copies (SZV-M's and tax RSV's
// persons): the rows' column and the order, SQL over the row (alias R) and the book
// (alias P) as they are before the write.
struct Numbering {
    QString column;
    QString order;
};

// Writes the book's values of CopiedColumns (texts empty, never null) into the rows of
// report `key`, and the number when one is given, in ONE statement; a row whose values
// already stand is not rewritten. Rows whose employee is not in the book are left.
// Returns the number of rows walked (those with their employee in the book).
int TakeCopies(Database &db, const CopiedPersons &persons, qint64 key, CopyRows rows = CopyRows::All,
                const Numbering &number = {});

}

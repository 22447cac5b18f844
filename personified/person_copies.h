#pragma once
// The SNILS and names a report's person rows keep of the employee book (NST, FM, IM,
// OT, as the book names them). A row takes them at forming, or when it is made; from
// then on its windows, its paper and its file show what it keeps, and a later mend of
// the book reaches it only through forming again and the question of what differs.
#include <QString>
#include <QVariant>

class Database;
class DataSet;

namespace personcopies {

// The select list "NST, FM, IM, OT" of row alias `row`: what the row keeps, or, for a
// row that keeps none of them yet, the book's (alias `book`, a left join of PASPO).
QString KeptOrBook(const QString &row, const QString &book);

// The rows of report `nmr` in `table` (keyed by NMR, the employee by INS) that keep
// none of them yet take the employee book's. Forming calls it before it compares the
// copies with the cards: a row that never took a copy has nothing to compare.
void TakeFirstCopies(Database &db, const QString &table, qint64 nmr);

// A new row being edited in `ds` shows, and will keep, employee `ins` as the book has
// him; its batch number and number in the batch are not there yet (null, never 0).
void NewRowOfPerson(DataSet &ds, const QVariant &ins, const QStringList &unnumbered);

}

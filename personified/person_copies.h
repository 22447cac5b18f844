#pragma once
// The SNILS and names a report's person rows keep of the employee book (NST, FM, IM,
// OT, as the book names them). A row takes them at forming, or when it is made; from
// then on its windows, its paper and its file show what it keeps, and a later mend of
// the book reaches it only through forming again and the question of what differs.
// Where a row reads them, and how forming writes them: core/copy_source.h.
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;

namespace personcopies {

// The columns: "NST", "FM", "IM", "OT".
const QStringList &Identity();

// A new row being edited in `ds` shows, and will keep, employee `ins` as the book has
// him; its batch number and number in the batch are not there yet (null, never 0).
void NewRowOfPerson(DataSet &ds, const QVariant &ins, const QStringList &unnumbered);

}

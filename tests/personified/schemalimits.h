#pragma once
// What the Fund's 07.00 check schemas allow each text element, read from the schemas
// themselves, and what the database's columns hold, read from its system tables: the
// two sides the loads of received files are compared by.
#include <QHash>
#include <QString>

class Database;

namespace schemalimits {

// The longest text an element's type allows: its longest enumerated value, else its
// length or maximum length (a named type followed to the one it restricts), and a
// text of that length the schema accepts.
struct Limit {
    int length = 0;
    QString longest;
    bool enumerated = false;
};

// Every element the 07.00 schemas declare with such a limit, by name; an element
// declared more than once takes its greatest. Elements of a pattern, a number or a
// date only are absent.
QHash<QString, Limit> ElementLimits();

// The length of column "TABLE.COLUMN" as the database declares it; 0 for none.
int ColumnLength(Database &db, const QString &column);

}

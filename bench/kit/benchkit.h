#pragma once
// What every benchmark executable shares: a new database of db/schema for its
// fixture, copied from the schema database `make bench` makes once for the whole run
// (the scripts take seconds, a copy a fraction of one). Run alone, or with that copy
// missing or older than a script, an executable runs the scripts itself.
#include <QString>

namespace benchkit {

// Creates the database file path with the program's schema (path must not exist).
void schemaDatabase(const QString &path);

}

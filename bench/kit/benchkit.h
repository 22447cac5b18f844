#pragma once
// What every benchmark executable shares: a new database of db/schema for its
// fixture, copied from the schema database `make bench` makes once for the whole run
// (the scripts take seconds, a copy a fraction of one). Run alone, or with that copy
// missing or older than a script, an executable runs the scripts itself.
#include <QString>

class Database;

namespace benchkit {

// Creates the database file path with the program's schema (path must not exist).
void schemaDatabase(const QString &path);

// Turns the database's forced writes off while a fixture is filled (each page
// written waits for the disk otherwise: five times the wall time of the fill) and
// on again before anything is measured, as a user's database has them.
void setForcedWrites(const QString &path, bool on);
// The end of a fill: db, attached to path, is attached again with forced writes on.
void endFill(Database &db, const QString &path);

// Adds `count` employees (PASPO) keyed firstKey + 1 .. firstKey + count whose name
// order differs from their key order; with one SNILS (valid) for all, or none.
void addEmployees(Database &db, int firstKey, int count, bool withSnils);

// A benchmark that rewrites 100,000 rows leaves as many old record versions, which
// the next statement over those rows pays for (garbage collection). Such a family
// keeps its filled database aside once (keepFixture) and starts each such benchmark
// from a copy of it (freshFixture), outside the timing; a state reached at a cost
// (a formed report) is kept under a name of its own. db is attached to path.
void keepFixture(Database &db, const QString &path, const QString &state = QStringLiteral("filled"));
void freshFixture(Database &db, const QString &path, const QString &state = QStringLiteral("filled"));

}

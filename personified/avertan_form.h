#pragma once
// The register row's side of forming a personified report, shared by every kind
// (ADV-6-2, SZV-6-3, SZV-K): inside the kind's own transaction, the row is marked
// formed with its pack range last, or its batches are undone and the mark cleared.
#include <QtGlobal>

#include <initializer_list>

class Database;

namespace avertan {

// Marks the register row of report `nmr` formed with PCH1 = `pch1`, PCH2 = `pch2`.
void MarkFormed(Database &db, qint64 nmr, int pch1, int pch2);

// In one transaction: runs each of `statements` (bound to :NMR = `nmr`), which take
// the report's rows out of their batches, then clears the register row's formed
// mark and batch numbers.
void UnformReport(Database &db, qint64 nmr, std::initializer_list<const char *> statements);

} // namespace avertan

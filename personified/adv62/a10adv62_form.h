#pragma once
// Forming an ADV-6-2 report into batches and unforming it, each in one
// transaction: an error anywhere leaves the report as it was.
#include <QtGlobal>

class Database;

namespace adv62 {

// True when report `nmr` has at least one record.
bool HasRecords(Database &db, qint64 nmr);

// Makes the batches of report `nmr` (A10ADV62D_CRE), numbered from `pch1` + 1:
// `pch1` is the inventory's own number, so no batch shares it. Marks the register
// row formed with PCH1 = `pch1` and PCH2 = the highest batch number (`pch1` when no
// batch was made). Returns PCH2.
int FormReport(Database &db, qint64 nmr, int pch1);

// Deletes the batches, takes the records out of them, sets the batch counts to 0
// and clears the register row's formed mark and batch numbers.
void UnformReport(Database &db, qint64 nmr);

} // namespace adv62

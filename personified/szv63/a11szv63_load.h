#pragma once
// The load of received SZV-6-3 packs (a year's payments by month) into a new formed
// SZV-6-3 report: the register row, the report's own row, a pack per file with its
// records, new and changed employees and the pack-number range, in one transaction,
// the register row marked formed last. A file that cannot be read or a value that
// does not convert stops the load with an error naming the file, its line and the
// text, and nothing is written. A record that cannot be saved (the same person twice
// for a category and contract, a contract other than its pack's) is left out with its
// reason in the log (temp/apersv.log). A load that stores no record keeps nothing, not
// even the employees it added or changed, and its log ends saying so.
#include "personified/load/avertan_load.h"

namespace avertan {

// Loads the named files (in this order) of `dir` into a new SZV-6-3 report of period
// `nmp`. Only names in `found` (the scan's) are opened. Throws pfr700::LoadError (or
// the database's error) with nothing written.
Adv62LoadResult LoadSzv63Packs(const QString &dir, const QStringList &names, const QStringList &found, int nmp,
                               const Adv62LoadOptions &options);

}

#pragma once
// Forming an RSV-1 report of the 2014 and the 2015 form and unforming it, each in one
// transaction: a failure anywhere leaves the report, its packs, its persons and its
// register row exactly as they were.
//
// Forming numbers the packs after the calculation's own number PCH1 (the calculation
// file is named by it, so no pack may take it): first the packs of the report's
// personal records, then its section 6 persons. The page count of the printed form
// is taken inside the same transaction, over the packs just made; the register row
// is written last.
#include "core/requisites.h"
#include "core/zrexport.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace rsv1 {

// What a report of the 2014 and the 2015 form copies from the cards: the organisation's
// values (A14RSV1), section 6 persons' insurance numbers and names (A14R6B) and the
// names of section 5 students chosen from the employees (A14RSV1E). Forming compares
// them with the cards before it asks anything.
requisites::Declaration Copies2014();

struct FormedNumbers {
    int pch1 = 0;    // the calculation's number
    int pch2 = 0;    // the last pack's number (pch1 when no pack was made)
    int pages = 0;   // ST1
    TRefusals refused;   // what the files would refuse: nothing was formed
};

// `countPages` prepares the printed form of report `nmr` (its datasets see the new
// packs) and returns its page count; null counts 0. `problems` reads the report as
// just formed and says what its files would refuse: while it says anything, the
// transaction is rolled back and the reasons are returned in `refused`.
FormedNumbers FormReport(qint64 nmr, int pch1, const std::function<int()> &countPages,
                         const std::function<TRefusals()> &problems = {});

// The requisites row of the report's packs (what their printed inventory states):
// the insurer as the calculation names it (LIC, ORG, INN, KPP, RPFR) and the counts of
// the initial and the corrective packs, section 6 packs among them. Forming and the
// load of received packs write it once the packs stand.
void StatePackRequisites(qint64 nmr);

// Deletes the report's packs, takes its records and persons out of them, sets the
// page count to 0 and clears the register row's formed mark and pack numbers.
void UnformReport(qint64 nmr);

// Whether the report has its section 6 register row.
bool HasSection6Register(qint64 nmr);

// The number of insured persons section 6 of report `nmr` holds (each employee once,
// whatever periods the employee's rows are of).
int Section6PersonCount(qint64 nmr);

// Why report `nmr` cannot be formed, empty when it can: the count of insured persons
// the calculation file states (KL1, "Застрахованных лиц" of the report card) is 0
// while section 6 holds persons; the Fund rejects such a calculation.
QString FormingRefusal(qint64 nmr);

}

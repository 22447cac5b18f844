#pragma once
// Reports made straight in the database for the tests that open every family's
// register: a register row and the rows its card and report window read.

#include <QString>
#include <memory>

class QTemporaryDir;
class TMain_fm;

namespace registerreports {

// Every family registered as the program registers them, and the main window made
// and shown (it connects on its first activation).
std::unique_ptr<TMain_fm> startProgram();
// The same over the database file `database`, in a program folder of its own (`folder`
// made for it) whose settings name that file; connected, or nullptr.
std::unique_ptr<TMain_fm> startProgramOn(const QString &database, std::unique_ptr<QTemporaryDir> &folder);

// Report n (1, 2, ...) of each family's register, by the family's place in the main
// menu (0 SZV-M ... 6 personified accounting), on the program's connection.
extern void (*const makeReport[7])(int n);

// A personified-accounting report of another form than ADV-6-2 ("szv-k", "szv-6-3")
// with an employee in it (in SZV-6-3 a record of a civil-law contract); its key.
qint64 makePersonifiedReport(const QString &form);

// A report of each earlier edition of 4-FSS (2012-2013, 2014) and RSV-1 (2010, 2012,
// 2013), which the registers' reports are not of.
void makeEarlierEditionReports();

// A report with the rows a user's lists hold, names as long as the cards take and
// amounts of eight whole digits: "rsv" a tax RSV report with three persons in its
// section 3, "adv-6-2" an ADV-6-2 report with an employee's record of three periods of
// work under every code, "rsv-1-2014" an RSV-1 2014 report with a section 4 line of
// amounts of seven, six and four whole digits; its key.
qint64 makeReportWithRows(const QString &form);

}

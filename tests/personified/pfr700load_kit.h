#pragma once
// What the tests of the loads of received Pension Fund files share: the rows of the
// load windows' lists, the options dialog and the log window queued as steps, the
// log's blocks and count lines, employees of the book, and random damage to a file.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class MemTable;
class QWidget;
class QRandomGenerator;
class TPfr700_bufPacks;

namespace pfr700kit {

// The rows of a list window: the fields given, "|"-joined, one string per row (the
// list is left on its last row).
QStringList rows(MemTable *t, const QStringList &fields);

// The marks of the pack window's rows as its first column draws them: "x" for a
// ticked box, "" for a clear one; one entry "(no check box)" when that column is no
// check box over the mark STS ("1" ticked).
QStringList marks(TPfr700_bufPacks *w);

// "Метки" (Alt+A) of the pack window, one Return on it, "Установить [все]" answered
// yes; the menu drops down again on that item (checked, then closed).
void markAll(TPfr700_bufPacks *w);

// After an Alt+X of the pack window: the load without updating the employee book and
// accepted by the Fund, then from the same window ("Загрузить" again) one updating it
// and not accepted, then the pack window closed. The logs go to `logs` in that order.
void queueTwoLoads(QStringList *logs, const QDate &date);

// The text of the load's log as its preview shows it (the log's lines on the sheets
// in order, the sheets' numbers left out); checks first that the log is an A4
// report numbering its sheets at their foot, right-aligned.
QString logText(QWidget *preview);

// The log's block of one file: from its "Файл:" line up to the next one, without the
// empty lines that close it; empty when the file has none.
QString block(const QString &log, const QString &file);

// The five count lines of a block, as the log writes them.
QString counts(int processed, int added, int newEmployees, int filled, int differing, bool update);

// "TABLE=rows" of each table: what a refused load must leave as it was.
QStringList tableCounts(const QStringList &tables);

// An employee of the book.
void addEmployee(const QString &fm, const QString &im, const QString &ot, const QString &nst);

// One or two digits of `data` after `from` replaced by a digit, "x", "." or "-".
void damageDigits(QByteArray &data, qsizetype from, QRandomGenerator &rng);

}

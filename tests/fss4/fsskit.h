#pragma once
// 4-FSS reports made straight in the database and year rows in memory, for the tests.
#include "fss4/fss_calc.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

class Database;

namespace fsskit {

Database &db();
int count(const QString &sql, const QVariantMap &params = {});
// The period code of a quarter of the 4-FSS family (2014, 1 -> 14201).
int quarter(int year, int q);
// A new report through the creating procedure (register row and empty year row).
qint64 newReport(int nmp, const QDate &dat = QDate(2014, 4, 10));
// update <table> set ... where <key> = :K
void set(const QString &table, const QString &key, qint64 id, const QVariantMap &values);
// A payment order of table tbl ("1" or "7").
qint64 addOrder(const QString &table, qint64 nmr, const QString &tbl, const QString &mes, const QDate &dat,
                const QString &dok, const QString &smm);
// Row n of a list (table 3.1, the patents, table 6.1) as the edition's list holds it:
// a person, a patent or a receiving organisation with every amount filled.
QVariantMap listRow(const fss::Child &list, int n);
// Inserts `row` into the list of report nmr under a new key; the key.
qint64 addListRow(const fss::Child &list, qint64 nmr, const QVariantMap &row);
// Rows of report nmr in every 4-FSS table.
int rowsOf(qint64 nmr);
// A year row of the edition with every number 0, texts empty and dates empty.
fss::Values zeroRow(const fss::Year &y);
// The register's and the editions' data modules, made once for the program.
void ensureDataModules();
// "123.45" as a Decimal value.
QVariant dec(const char *text);
// Before a window test: no report left, the step driver empty, no pop-up open.
void startWindowTest();
// After it: every queued step ran and none failed.
void finishWindowTest();

}

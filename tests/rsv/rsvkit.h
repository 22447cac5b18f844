#pragma once
// Reports of the tax-service calculation made straight in the database, for the
// tests of the data modules and the windows.
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Database;

namespace rsvkit {

Database &db();
// count(*) of a statement.
int count(const QString &sql, const QVariantMap &params = {});
// The period code of a quarter of the tax-service family (2017, 1 -> 17701).
int quarter(int year, int q);
// A new report of the period through the creating procedure: register row, title
// row, tariff "01" with its subsections. Its key.
qint64 newReport(int nmp, const QDate &dat);
// The report's first tariff row's key.
qint64 firstTariff(qint64 nmr);
// Another tariff row (with its three subsection rows).
qint64 addTariff(qint64 nmr, const QString &tar);
// Sets columns of a row: update <table> set ... where <key> = :K.
void set(const QString &table, const QString &key, qint64 id, const QVariantMap &values);
// A Section 3 person of the employee ins; its key.
qint64 addPerson(qint64 nmr, int ins);
qint64 addCategory(qint64 nm3, const QString &kat, const QVariantMap &values = {});
qint64 addAdditional(qint64 nm3, const QString &tar, const QVariantMap &values = {});
// An employee of the book.
void addEmployee(int ins, const QString &fm, const QString &im, const QString &ot);
// Opens ARSV_dm->qARSV on the report (the data modules read its year there).
void openRegisterOn(qint64 nmr);

}

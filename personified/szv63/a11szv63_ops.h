#pragma once
// Forming and unforming an SZV-6-3 report, and its files for the Pension Fund.
//
// Forming numbers the batches and the records in them and marks the register row,
// unforming takes all of that back; each runs in one write transaction, so a failure
// leaves the report as it was.
//
// The files: one 07.00 file per batch, the batch's inventory followed by one
// document per record of the batch (a cancelling batch's records carry no amounts).
// The data are read in three statements; nothing is written while the Fund's checks
// find a problem, and every file takes its name only when all are complete.
#include "core/pfr700/pfr700.h"

#include <QStringList>

class Database;

namespace szv63 {

bool HasRecords(Database &db, qint64 nmr);
// Forms report `nmr` into batches numbered from `pch1`; returns the highest number.
int FormReport(Database &db, qint64 nmr, int pch1);
// Deletes the batches, clears every record's number in its batch, and marks the
// register row unformed with batch numbers 0.
void UnformReport(Database &db, qint64 nmr);

struct Record {
    qint64 nzl = 0;
    QString nst, fm, im, ot;
    Decimal v[12], s[12];
};

struct Batch {
    qint64 pch = 0, kzl = 0;
    QString kat, dgv, sve;
    Decimal vpl, sop;
    QVector<Record> records;
};

struct ExportData {
    pfr700::Szv6Report report;   // insurer, year and date of the register row
    QVector<Batch> batches;      // in the order of their numbers
};

ExportData LoadExport(Database &db, qint64 nmr);
// What the Fund would refuse (the SZV-6 checks: registration number, INN, KPP,
// name, each person's insurance number and names).
TRefusals Problems(const ExportData &d);
QString FileName(const ExportData &d, const Batch &b);
void WriteBatchFile(QIODevice &out, const ExportData &d, const Batch &b);
// Writes every batch's file into `folder`; returns their paths.
QStringList WriteFiles(const QString &folder, const ExportData &d);

} // namespace szv63

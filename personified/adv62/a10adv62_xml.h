#pragma once
// The files of a formed ADV-6-2 report: the inventory (its own pack and the
// inventory of the report's packs) and one file per pack, SZV-6-2 packs first,
// then SZV-6-1, then SZV-6-4, each written by the 07.00 writer. All files of a run
// take their names together when every one is complete, or none does.
#include "core/pfr700/pfr700.h"

#include <QStringList>

class Database;

namespace adv62 {

struct ExportData {
    pfr700::Szv6Report report;
    qint64 pch1 = 0;                   // the inventory's own number
    int kp1 = 0, kp2 = 0;              // initial and corrective packs
    QVector<pfr700::Szv6Pack> packs;   // in the order their files are written
};

// Reads report `nmr` (register row, requisites, packs, persons and their periods of
// work) in a few statements; the region names once.
ExportData LoadExport(Database &db, qint64 nmr);

// One row of the inventory.
struct InventoryRow {
    enum Kind { Pack, Category, Insurer };
    Kind kind = Pack;
    int number = 0;
    QString kat;
    QVector<Decimal> sums;   // initial: STN, STU, NKN, NKU; corrective: SDN, NDN, SDU, NDU
    qint64 kzl = 0;
    qint64 pch = 0;
};

// One pack as an inventory table lists it: its sums in the table's columns.
struct InventoryPack {
    qint64 pch = 0;
    QString kat;
    QVector<Decimal> sums;
    qint64 kzl = 0;
};

// The rows of one table of the inventory: pack rows by category (categories in the
// order of their first pack, packs by number within each), a row after each
// category with its sums, the insurer's row last (numbered one past the last
// category row). A report of 2010 or 2011 (`year`) rounds the insurer's sums to
// whole roubles. No packs: no rows. The file and the printed inventory both list
// their tables so.
QVector<InventoryRow> InventoryRows(const QString &year, QVector<InventoryPack> packs);

// The rows of the initial (`corrective` false) or corrective packs of the file.
QVector<InventoryRow> InventoryRows(const ExportData &d, bool corrective);

QString InventoryFileName(const ExportData &d);
void WriteInventory(QIODevice &out, const ExportData &d);

// The names of the files a run writes, the inventory first, then the packs in the
// order they are written.
QStringList FileNames(const ExportData &d);

// Adds what keeps the files from standing side by side: a pack numbered as the
// inventory, or two packs of one number, would write one name twice.
void AddNumberClashes(TRefusals &out, const ExportData &d);
// What the Fund would refuse in the files of `d` (the packs' checks and the number
// clashes): the export's check, and forming's on the report as just formed.
TRefusals Problems(const ExportData &d);
// The records' column holding a person's copy of the address of actual residence,
// which a refusal of it is tagged with (requisites::PersonField).
QString RecordAddressField();

// Writes every file into `folder` (it must exist); returns their paths, the
// inventory first. Nothing appears under a final name unless all are complete.
QStringList WriteFiles(const QString &folder, const ExportData &d);

} // namespace adv62

#pragma once
// What an SZV-K report does as a whole, apart from its windows:
//  - its documents with their summaries (first and last day, continuity mark,
//    seniority) and feature marks, read in one pass per table: documents,
//    organisations, lines;
//  - forming into packs and unforming, each in one write transaction, so a failure
//    leaves the report as it was;
//  - deleting several rows in one transaction: all of them or, when the database
//    refuses one, none;
//  - its files for the Pension Fund: one 07.00 file per pack (the inventory and one
//    document per employee), after the Fund's checks find nothing to refuse.
#include "personified/szvk/a02szvk_calc.h"
#include "core/pfr700/pfr700.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

class Database;

namespace szvk {

struct Document {
    qint64 nma = 0, ins = 0;
    QString sve, nst, fm, im, ot, p14;
    QDate dr;
    Decimal p14a;
    QVariant pch, nzl;
    Summary summary;
    Features features;
};

// The documents of report `nmr` in the order of A02SZVKA_SEL, each with the summary
// of its periods and the feature marks of all its lines.
QVector<Document> LoadDocuments(Database &db, qint64 nmr);

// Pack order: type, then without features before with, then name and key.
void SortForPacks(QVector<Document> &docs);

struct Pack {
    QString sve;
    bool features = false;
    int pch = 0;
    QVector<qint64> documents;   // numbered 2, 3, ... in this order
};
// The packs the sorted documents fall into: a new pack at a change of type or of
// features, and after 200 documents; numbered from `pch1`.
QVector<Pack> PlanPacks(const QVector<Document> &sorted, int pch1);

bool HasDocuments(Database &db, qint64 nmr);
// Forms report `nmr` into packs numbered from `pch1`; returns the highest number.
int FormReport(Database &db, qint64 nmr, int pch1);
// Deletes the packs, empties every document's number and marks the register row
// unformed with pack numbers 0.
void UnformReport(Database &db, qint64 nmr);

// Copies report `source`'s documents with their organisations and lines into report
// `target` (inside the caller's write transaction): new keys, the documents in no
// pack and unnumbered, every additional line tied to the copy of its own period.
void CopyReportRows(Database &db, qint64 source, qint64 target);


// --- the files ---------------------------------------------------------------------

struct FileLine {
    QDate dat1, dat2;
    QString dlg, p14, p11, p11a, p12, p10, p13, p13v;
    Decimal p14a, p13e;
    int p12a = 0, p12b = 0, p12c = 0, p13a = 0, p13b = 0, p13c = 0, p13d = 0;
    QVector<FileLine> extra;   // the additional lines of a period
    // Any feature of accounting or a position.
    bool hasFeature() const;
};

struct FileOrganisation {
    QString org, p15;
    QVector<FileLine> periods;
};

struct FileDocument {
    qint64 nzl = 0;
    QString nst, fm, im, ot, p14;
    QDate dr;
    Decimal p14a;
    QVector<FileOrganisation> organisations;
};

struct FilePack {
    qint64 pch = 0, kzl = 0;
    QString sve;
    QVector<FileDocument> documents;
};

struct ExportData {
    QString lic, inn, kpp, org, rpfr, ogrn;
    QString godp;      // the register row's year
    QDate date;        // the register row's date
    QVector<FilePack> packs;
};

// A value missing in the database counts as empty text or 0.
ExportData LoadExport(Database &db, qint64 nmr);
// The first year an SZV-K report is made in: its periods of work end before 2002.
inline constexpr int FirstReportYear = 2002;
// What the Fund would refuse: registration number, INN (and KPP), the name, the
// year, pack numbers, each employee's insurance number and names.
TRefusals Problems(const ExportData &d);
QString FileName(const ExportData &d, const FilePack &p);
void WritePackFile(QIODevice &out, const ExportData &d, const FilePack &p);
// Writes every pack's file into `folder` (all or none); returns their paths.
QStringList WriteFiles(const QString &folder, const ExportData &d);

} // namespace szvk

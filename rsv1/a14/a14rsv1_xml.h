#pragma once
// The Pension Fund files of a formed RSV-1 report of the 2014 and the 2015 form: the
// calculation file and one file per pack of personal records (SZV-6-2, SZV-6-1 and
// SZV-6-4 through the 07.00 writer's packs, then the section 6 packs). One writer
// serves both forms; what the 2015 form changes is data (CalcYear) read by it.
//
// The writers work on plain data (ExportData), which LoadExport reads from the
// database in a few statements, so a fixture in memory and a stored report are
// written by the same code. Every text passes the frame's filter (trimmed, markup
// characters as entities; upper case first where the element is a name).
#include "core/pfr700/pfr700.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

class Database;

namespace rsv1xml {

// What differs between the forms' calculation documents.
struct Section1Group {
    const char *element;
    const char *code;
    enum Row { Full, Accrued, Excess } row;
    // Five level-5 children (total and the three months and their sum) instead of one row.
    bool months = false;
};

struct OmsRow {
    const char *element;
    const char *code;     // written
    const char *field;    // the stored line read ("P214" for the 2015 code 213)
    bool count = false;
};

struct CalcYear {
    int form = 2014;
    const char *document = nullptr;
    QList<Section1Group> section1;
    // Names of the five children of the accrued and paid groups.
    QStringList section1Months;
    const char *pensionGroup = nullptr;
    QList<OmsRow> medical;
    const char *section3 = nullptr;
    // The subsections of section 3 the form has ("31" ... "36").
    QStringList section3Parts;
    const char *section4 = nullptr;
    // Section 6 persons: `СведенияОбУвольнении`, and a total row after the corrections.
    bool dismissal = false;
    bool correctionTotal = false;
};

const CalcYear &Year2014();
const CalcYear &Year2015();
// Every form whose calculation document is written, oldest first.
const QList<const CalcYear *> &CalcYears();
// The form's document; std::logic_error naming the form when it has none.
const CalcYear &CalcYearOf(int form);

// --- section 6 ----------------------------------------------------------------------

struct R6Category {
    QString kat;
    int pp = 1;                       // position: line 400 + 10 pp, months + 1 ... + 3
    QVariant vpl, ops, gpd, omx;      // totals (earlier amount and the three months)
    QVariant vpm[3], opm[3], gpm[3], mxm[3];
};

struct R6Tariff {
    QString kut;                      // empty for "---"
    int pp = 1;                       // line 700 + 10 pp
    QVariant dag, dbg, dam[3], dbm[3];
};

struct R6Correction {
    QString god, per;
    QVariant svd, sdn, ndn;
};

struct R6Person {
    QString nst, fm, im, ot;
    QString str;                      // "u": dismissed in the period
    QVariant svn;
    bool typed = false;               // a category's contributions typed by hand
    QVector<R6Category> categories;
    QVector<R6Correction> corrections;
    QVector<R6Tariff> tariffs;
    QVector<pfr700::Szv6Service> periods;
};

struct R6Pack {
    qint64 pch = 0;
    QString sve, god, per;            // the pack's own (corrected) period
    QVariant ops, stn;
    QVector<R6Person> persons;
};

// --- the whole export -----------------------------------------------------------------

struct Calculation {
    int kor = 0;
    qint64 pch = 0;
    QVariantMap header;               // A14RSV1 with its calculated values
    QList<QVariantMap> rows21, rows24, rows34, rows4, rows5, entries;
    // Section 2.5: initial packs (PP, OPS, STN, KZL, PCH) and corrective packs (PP, PER,
    // GOD, SDN14, SDN10, NDN10, KZL, PCH).
    QList<QVariantMap> packs1, packs2;
};

struct ExportData {
    int form = 2014;                  // the form the report is of (2014 or 2015)
    pfr700::Szv6Report report;        // insurer, period (PER code, GOD), date, regions
    Calculation calc;
    QVector<pfr700::Szv6Pack> szv6;   // SZV-6-2, SZV-6-1, SZV-6-4 in the order written
    QVector<R6Pack> section6;
    // Section 6 persons of the report that no section 6 pack holds (added after the
    // report was formed): their statements would be missing from the files.
    QVector<R6Person> unpacked;
};

// Reads the formed report `nmr` of the form (2014 or 2015).
ExportData LoadExport(Database &db, qint64 nmr, int form);

// Lines of the calculation documents over "P" + line + G, M1, M2, M3 of `row`: the
// code and `РасчетСумм` with the four amounts, the four counts, the four shares.
void WriteSumsRow(pfr700::Writer &w, const QVariantMap &row, const QString &code, const QString &field);
void WriteCountRow(pfr700::Writer &w, const QVariantMap &row, const QString &code, const QString &field);
void WriteShareRow(pfr700::Writer &w, const QVariantMap &row, const QString &code);
// Five decimals with a point; null counts 0.
QString ShareText(const QVariant &v);

QString CalcFileName(const ExportData &d);
QString PackFileName(const ExportData &d, qint64 pch);

// The OKVED code as the document writes it: trimmed, at most two trailing points cut.
QString OkvedText(const QString &okved);
// The month of a section 6 month row (m = 1..3) from the pack's period code; 0: none.
int Section6Month(const QString &per, int m);

void WriteRsv1File(QIODevice &out, const ExportData &d);
void WriteSection6Pack(QIODevice &out, const ExportData &d, const R6Pack &pack);

// What the Fund's schemas would refuse, each naming the section, pack or person;
// nothing is written while this is not empty. Forming checks the report it has just
// formed the same way, all but the page count, which is its own to count.
TRefusals Problems(const ExportData &d, CheckStage stage = CheckStage::Writing);

// Writes the calculation and every pack file into `folder` (it must exist) as one
// set: no file takes its official name unless all are complete. Returns the paths,
// the calculation first.
QStringList WriteFiles(const QString &folder, const ExportData &d);

} // namespace rsv1xml

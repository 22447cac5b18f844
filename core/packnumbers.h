#pragma once
// Pack numbers. The Fund numbers the packs of its files from 1 to 99999: the first
// pack number dialog takes no more, every forming that numbers packs stops, writing
// nothing, before it would give a pack a number beyond, and every export refuses one.
//
// The Fund tells one insurer's packs of a year apart by their numbers alone, whatever
// report carries them: personified inventories and packs, RSV-1 calculations and
// their section 6 packs, formed here or loaded from received files share one
// sequence per year and registration number (PFR_PCH_SEL lists every number held).
// A forming takes the year's numbering while it gives numbers (two workstations never
// give the same ones) and is refused when a number it gave is another report's; an
// export is refused when its files would carry a number another report holds; a load
// names every number of its files that the year already gives another report.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

class Database;
class TRefusals;

inline constexpr int LastPackNumber = 99999;
// The personified reports number their packs from here, the RSV-1 calculations from 1.
inline constexpr int FirstPersonifiedPack = 10000;

// Why a forming stops: "Номер пачки больше 99999".
QString PackNumberTooHigh();

// Thrown by a forming whose packs would run beyond LastPackNumber, or whose numbers
// the year cannot give now (`reason` says why and what to do).
class PackNumberRefused : public std::runtime_error {
public:
    explicit PackNumberRefused(const QString &reason = PackNumberTooHigh());
    QString reason() const { return QString::fromUtf8(what()); }
};

// What a forming stopped by `e` says: "Отчет не сформирован" and the reason the
// forming gave, a pack number refused (PackNumberRefused) or a rule of the
// database's own procedures, when it gave one.
QString NotFormedText(const std::exception &e);

// Throws PackNumberRefused when `last`, the number a forming would give its last
// pack, is beyond LastPackNumber.
void CheckLastPackNumber(int last);

namespace packnumbers {

// One number a formed or loaded report holds (a row of PFR_PCH_SEL).
struct Held {
    int pch = 0;
    qint64 nmr = 0;
    QString frm;        // "adv-6-2", "szv-6-3", "szv-k", "rsv-1"
    QVariant nmp;
    int kor = 0;
    QDate dat;
    QString rpfr;
};

// The year whose sequence report `nmr` (a personified register row or an RSV-1
// report) numbers in; empty when there is no such report.
QString YearOf(Database &db, qint64 nmr);

// Every number the reports of `year` hold.
QList<Held> HeldIn(Database &db, const QString &year);

// The report as its register shows it: "СЗВ-К 2012 от 10.01.2013", "АДВ-6-2
// 01-03:2012 от ...", "РСВ-1 01-06:2014 от ..." (", корректировка N" for N > 0).
QString ReportText(Database &db, const Held &h);

// Every number report `nmr` holds that another report of its year and registration
// number (either one empty counts as the same) holds too: "пачка № N: <other report>",
// one line per number and other report, in number order.
QStringList Clashes(Database &db, qint64 nmr);

// Whether a report of `year` other than `nmr` holds number `pch`.
bool HeldByAnother(Database &db, const QString &year, int pch, qint64 nmr);

// The first number report `nmr` of `year` would be offered now: the first number it
// was last formed with (a report sent, unformed and formed again goes out as it was
// sent) while no other report of the year holds it; else, leaving the report's own
// numbers aside, one more than the highest the year holds in the report's range (RSV-1
// from 1, the personified reports from FirstPersonifiedPack), the numbers unformed
// reports were last formed with counted as held.
int Proposal(Database &db, const QString &year, bool rsv1, qint64 nmr = 0);

// Inside the forming's transaction, after report `nmr` got its numbers: takes its
// year's numbering until the transaction ends and checks them. Throws
// PackNumberRefused while another workstation gives the year's numbers, and when a
// number given is another report's (each named, with `field`, the dialog's caption,
// and the number it offers now).
void Claim(Database &db, qint64 nmr, const QString &field);

// An export's refusals, added to `out`: one per number of report `nmr` that another
// report holds ("пачка № N уже у отчета <other report>"); nothing is written then.
void AddExportRefusals(TRefusals &out, Database &db, qint64 nmr);

// The head of a loaded report's log: each number its files give that the year
// already gives another report, and whose, then two empty lines; empty when none.
QStringList LoadLogLines(Database &db, qint64 nmr);

// The pack number a file's name gives ("...-DCK-00012-DPT-..."), 0 when it gives none.
int NumberOfFileName(const QString &fileName);

} // namespace packnumbers

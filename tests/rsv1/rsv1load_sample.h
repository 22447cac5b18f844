#pragma once
// Received RSV-1 section 6 packs for the load tests, written here in Windows-1251 the
// way other programs send them: every person with "ИТОГ" and "МЕСЦ" category rows
// (months as the test gives them, "07" included), optional additional-tariff rows
// (a code or none), a period of work with territorial and special conditions; a root
// with or without the Fund's namespace. putPack checks each file against the Fund's
// schema before a test reads it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace rsv1load {

inline const QString kRpfr = QStringLiteral("087-102-123456");
inline constexpr const char *CalcXsd = "PFR_07.00/CheckPfr/РСВ2014.xsd";
inline constexpr const char *Section6Xsd = "PFR_07.00/CheckPfr/РСВ2014_Раздел6.XSD";
inline constexpr const char *Szv64Xsd = "PFR_07.00/CheckPfr/Szv_6_4.XSD";

// One row of payments by category: "ИТОГ" (no month) or "МЕСЦ" with its month as
// written; `op` is the base not above the limit (and the payments).
struct Cat {
    QString type, month, code, op;
};

// One row of payments at the additional tariff 27-1; `code` empty: a row without a
// working-conditions code.
struct Tariff {
    QString type, month, code, da;
};

struct Person {
    QString kind = QStringLiteral("ИСХОДНАЯ");
    QString nst, fm, im, ot;
    QList<Cat> cats;
    QList<Tariff> tariffs;
    QString corrQ, corrY;
};

struct Pack {
    int pch = 0;
    QList<Person> persons;
    bool ns = true;                            // the root with xmlns="http://schema.pfr.ru"
    QString kind = QStringLiteral("ИСХОДНАЯ");
    QString q = QStringLiteral("9"), y = QStringLiteral("2014");   // reporting period code and year
    QString corrQ, corrY = QStringLiteral("2014");                 // corrected period, if any
    QString rpfr = kRpfr;
    QString made = QStringLiteral("10.10.2014");                   // "ДатаСоставления"
    QString ops, stn;   // the inventory's base and contributions as written; empty: none
};

QByteArray section6Pack(const Pack &pack);
// A pack of the third quarter of 2014.
QByteArray section6Pack(int pch, const QList<Person> &persons, bool ns = true,
                        const QString &kind = QStringLiteral("ИСХОДНАЯ"), const QString &corrQ = {},
                        const QString &rpfr = kRpfr);

// The worked example of category "НР": 100000.00 for the year, 20000.00 in the month
// written `first` ("07" by default), 15000.00 in the month written `third`.
Person nrPerson(const QString &nst, const QString &fm, const QString &im, const QString &ot = {},
                const QString &first = QStringLiteral("07"), const QString &third = QStringLiteral("9"));

// Writes `data` as `name` in `dir` and validates it against the schema (relative to
// the schema folder); the path, or empty (with the validator's messages as warnings)
// when the file is not valid.
QString putPack(const QString &dir, const QString &name, const QByteArray &data, const char *xsd = Section6Xsd);

void writeFile(const QString &path, const QByteArray &data);

// Received section 6 packs of the second quarter of 2014 with known sums, each
// inventory stating them: the initial pack 14 of two persons, each the worked example
// with months "04" and "06" (base 35000.00 in the quarter, contributions 7700.00 at
// rate 22), so 70000.00 and 15400.00; the corrective pack 15 of the first quarter of
// one of them (months "01" and "03"), 35000.00 and 7700.00. Written into `dir` under
// the Fund's file names and checked against the schema; the names, pack 14 first.
QStringList putKnownSumPacks(const QString &dir);

// Rows of a calculation's section 2.5 pack lists (number in the list, pack number, its
// persons): an initial pack with its base and contributions, a corrective pack with
// the quarter code and year it corrects.
QVariantMap initialPackRow(int pp, int pch, int kzl, int ops, int stn);
QVariantMap correctivePackRow(int pp, int pch, int kzl, const QString &per, const QString &god);

}

#pragma once
// The Pension Fund's file format 07.00: the one writer of every such file the
// program makes (the ADV-6-2 inventory and its SZV-6 packs, SZV-6-3, SZV-K, the
// RSV-1 calculation and its section 6 packs).
//
// Frame: Windows-1251, CR LF, three blanks a level, the declaration line
// `<?xml version="1.0" encoding="Windows-1251" ?>`, root `ФайлПФР` in the Fund's
// namespace, its file name in capitals, the file header and the pack of documents.
// No element is ever written in the empty-element form.
//
// The SZV-6 packs (SZV-6-1, SZV-6-2, SZV-6-4: pack description and one individual
// record per person) are written from plain data (Szv6Pack), which the ADV-6-2
// export reads from its tables and the RSV-1 export fills from its own.
#include "core/zrexport.h"
#include "platform/common/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class QIODevice;
class XmlLineWriter;

namespace pfr700 {

// The namespace of the Fund's own schemas: the root's xmlns of every 07.00 file.
inline constexpr const char *Namespace = "http://schema.pfr.ru";

// "PFR-700-Y-<year>-ORG-<registration number>-DCK-<pack, five digits at least>-DPT-000000-DCK-00000.xml"
QString FileName(const QString &year, const QString &rpfr, qint64 pack);

// How texts pass: markup characters become entities (the ADV-6-2, SZV-6-3 and RSV-1
// files) or are deleted (SZV-K).
enum class TextMode { Entities, Delete };

struct FrameOptions {
    TextMode text = TextMode::Entities;
    // `Окружение` "Единичный запрос" (no `Стадия`), else "В составе файла" with `Стадия`.
    bool singleRequest = false;
    QString stage = QStringLiteral("До обработки");
};

// --- value forms (locale-free) -------------------------------------------------------
// Two decimals with a point, a leading minus; null counts 0 (12.5 -> "12.50").
QString MoneyText(const QVariant &v);
QString MoneyText(const Decimal &v);
// A whole number; null counts 0.
QString CountText(const QVariant &v);
// dd.mm.yyyy; null or invalid gives an empty text.
QString DateText(const QDate &d);

// One file of the format, written into a device the caller owns.
class Writer {
public:
    Writer(QIODevice &out, FrameOptions options = {});
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Declaration, root, `ИмяФайла` (the name in capitals), header, start of the pack.
    void Begin(const QString &fileName);
    // Ends the pack and the root and hands the rest of the text to the device.
    void End();

    // Elements; values are written as given (already through a filter below).
    // A begin tag without its line end, so that attributes may follow on its line.
    void WriteBeginTag(const QString &name);
    void WriteAttribute(const QString &name, const QString &value);
    void WriteStartTagEnd();
    // A complex element's begin tag on a line of its own.
    void Open(const QString &name);
    void WriteEndTag();
    void WriteElement(const QString &name, const QString &value);

    // Filters: trimmed, markup characters as the frame's text mode says.
    QString XmlText(const QString &v) const;
    // Trimmed, upper case (every alphabet), then as XmlText.
    QString UpperText(const QString &v) const;

    // Shared elements.
    void Insurer(const QString &inn, const QString &kpp);          // `НалоговыйНомер`
    void Period(const QString &element, const QString &quarter, const QString &year);
    // `Название` of a reporting period; empty where the year has no such period. Up to
    // 2013 the value is the half year (2010) or the quarter; from 2014 it is the RSV-1
    // period code (3, 6, 9, 0), counted from 1 January.
    static QString PeriodName(const QString &quarter, const QString &year);

    XmlLineWriter &Lines();

private:
    std::unique_ptr<XmlLineWriter> m_w;
    FrameOptions m_options;
};

// --- SZV-6 packs from plain data ----------------------------------------------------

enum class Szv6Kind { Szv62, Szv61, Szv64 };

// A period of work (a main period) or one of its further privileged components.
struct Szv6Service {
    QDate dat1, dat2;
    QString p10, p11, p11a, p12, p12v, p13, p13v, p14;
    QVariant p12a, p12b, p13a, p13b, p13c, p14a;
    QVector<Szv6Service> components;   // of a main period
    bool hasCodes() const;
};

struct Szv6Person {
    QString nst, fm, im, ot;
    QString adr;                       // nine comma-separated parts (address card)
    bool adrText = false;              // adr: a received foreign or unstructured address's text
    QVariant stn, stu, nkn, nku;
    QVariant vm[3], pm[3], mm[3], da[3], db[3];   // SZV-6-4: by month of the quarter
    QVector<Szv6Service> periods;      // main periods in order, with their components
};

struct Szv6Pack {
    Szv6Kind kind = Szv6Kind::Szv62;
    qint64 pch = 0;
    QString sve;                       // "1" cancelling, "2" corrective, "3" initial
    QString kat, dgv;
    QString quarter, year;             // the pack's period (the corrected one)
    QVariant stn, stu, nkn, nku;
    QVariant vpl, ops, omx;            // SZV-6-4: quarter row of the pack
    QVariant sdn, sdu, ndn, ndu;       // additional amounts (an inventory's corrective rows)
    QVector<Szv6Person> persons;
};

// The insurer and report the packs belong to.
struct Szv6Report {
    QString inn, kpp, org, rpfr;
    QString quarter, year;             // the report's own period
    QDate date;                        // date of the report (ДатаСоставления/ДатаЗаполнения)
    QHash<QString, QString> regions;   // region code -> name, read once per run
    // The SZV-6-4 description carries both contribution sums whatever its kind (the
    // packs of an RSV-1 report from 2014).
    bool szv64SumsAlways = false;
};

// The file name of a pack (by its number) and its schema's form.
QString PackFileName(const Szv6Report &r, qint64 pch);

// Writes the pack's documents (description and records) into an open pack.
void WriteSzv6Pack(Writer &w, const Szv6Report &r, const Szv6Pack &pack);
// A whole pack file: frame and documents.
void WriteSzv6PackFile(QIODevice &out, const Szv6Report &r, const Szv6Pack &pack);

// `ОтчетныйПериод` and `КорректируемыйОтчетныйПериод` of a statement.
void WriteReportingPeriod(Writer &w, const QString &quarter, const QString &year);
void WriteCorrectedPeriod(Writer &w, const QString &quarter, const QString &year);

// The `СтажевыйПериод` groups of a record: the main periods in order, numbered from
// 1, each with its privileged components.
void WriteInsurancePeriods(Writer &w, const QVector<Szv6Service> &periods);

// The `СоставительПачки` of a pack description (also the inventory's).
void WritePackCompiler(Writer &w, const Szv6Report &r);

// The reasons the Fund's schemas refuse a person of a pack (insurance number, names),
// added to `out` under "<names> (<where>)", which is returned; each tagged with the
// person's column it concerns (NST, FM, IM, OT).
QString AddPersonProblems(TRefusals &out, const QString &nst, const QString &fm, const QString &im, const QString &ot,
                          const QString &where);

// The reasons the Fund refuses an insurer: registration number, INN, KPP (an empty
// one passes), a missing or overlong name.
void AddInsurerProblems(TRefusals &out, const QString &inn, const QString &kpp, const QString &org,
                        const QString &rpfr);

// The Fund's two types of territorial conditions, and the greatest coefficient each
// takes: the packs of personal records (SZV-6-x, RSV-1 section 6: ТипТерриториальные-
// УсловияСПВ of Types_SPV.XSD / ТипыСПВ.XSD) 1.00; the periods of work before 2002
// (SZV-K: ТипТерриториальныеУсловия of ТипыИНДС.XSD / Types_INDS.XSD) 2.00.
enum class TerritorialType { Packs, PeriodsBefore2002 };

// What is wrong with a coefficient of territorial conditions `code` outside 0.00 and
// the greatest its type takes ("коэффициент 1.50 территориальных условий РКС вне
// 0.00-1.00"); empty when it is within.
QString CoefficientProblem(TerritorialType type, const QString &code, const Decimal &coefficient);
// The same added to `out` for `whom`. Called for the lines whose conditions are written.
void AddCoefficientProblem(TRefusals &out, TerritorialType type, const QString &code, const Decimal &coefficient,
                           const QString &whom);
// The same for every period of a pack's person and its components (their conditions
// are written where a code is given).
void AddPeriodCoefficientProblems(TRefusals &out, const QVector<Szv6Service> &periods, const QString &whom);

// Whether a pack of `kind` lays its persons' addresses out by their parts (АдресЗЛ):
// SZV-6-1 and SZV-6-2 do; SZV-6-4 carries no address.
bool LaysOutAddress(Szv6Kind kind);

// What the Fund's schemas would refuse, each naming whom it concerns; nothing is
// written while this is not empty. `addressField`: the report's column holding a
// person's copy of the address (requisites::PersonField), which a refusal of it is
// tagged with; only a pack that lays the address out refuses one.
TRefusals Szv6Problems(const Szv6Report &r, const QVector<Szv6Pack> &packs, const QString &addressField = {});

} // namespace pfr700

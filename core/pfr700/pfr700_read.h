#pragma once
// Reading received Pension Fund 07.00 files, the pure stage of a load: bytes in,
// plain records out, nothing written anywhere. The folder scans read only the
// headers (which document, whose registration number, which period, which packs a
// calculation names); the section 6 load reads a whole pack.
//
// Every file goes through the XML tokenizer first, so an encoding the file declares,
// entities and empty elements ("<a/>") are handled once; a root with or without
// xmlns="http://schema.pfr.ru" reads the same. A value that is not what the format
// says (a number, a date, a month) raises Pfr700ReadError with the file's own line.
#include "platform/common/decimal.h"
#include "platform/xml/tokenizer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace pfr700 {

// A file that is not well-formed, or a value that is not what the format says: the
// file, its line and the text ("<file>, строка <line>: <message>").
class Pfr700ReadError : public XmlTokenizeError {
public:
    using XmlTokenizeError::XmlTokenizeError;
};

// The document a file carries: the first element of its pack.
enum class DocKind { None, Calculation, Szv61, Szv64, Section6, Adv62Inventory, Szv63 };

// A pack named in section 2.5 of a calculation, with the figures its row states there:
// an initial pack's base and contributions, a corrective pack's corrected period and
// additional charges (in total, on the insurance and on the funded part), and the
// persons counted in either. An ADV-6-2 inventory names its packs by file only.
struct NamedPack {
    QString fileName;
    bool corrective = false;
    qint64 count = 0;                   // "КоличествоЗЛвПачке"
    Decimal base, contributions;        // initial: "БазаДля...", "СтраховыхВзносовОПС"
    QString corrQuarter, corrYear;      // corrective: "КорректируемыйОтчетныйПериод"
    Decimal charged, insurancePart, fundedPart;   // corrective: "Доначислено..."
};

// The name this program writes into its files' header ("НазваниеПрограммы").
inline const QString kThisProgram = QStringLiteral("ZR ВЕРТАН");

struct FileHeader {
    DocKind kind = DocKind::None;
    QString program;                // "НазваниеПрограммы" of the file's header
    QString rpfr;                   // registration number of the sender
    // Calculation: the year of its form (2014 or 2015), "КодОтчетногоПериода",
    // "КалендарныйГод", "ДатаЗаполнения", the insured persons ("КоличествоЗЛ") and the
    // average staff ("СреднесписочнаяЧисленность") and the packs its section 2.5 names
    // (initial list first) with their rows. ADV-6-2 inventory: its "ДатаЗаполнения"
    // and the packs it names (initial first); its period in quarter and year below.
    int calcForm = 0;
    QString periodCode, calcYear;
    QDate filled;
    qint64 insured = 0, averageStaff = 0;
    QList<NamedPack> packs;
    // Pack inventory.
    qint64 count = 0;               // "Количество" of the documents
    QDate made;                     // "ДатаСоставления"
    QString kindText;               // "ТипСведений"
    QString category;               // "КодКатегории"
    QString contract;               // "ТипДоговора"
    QString docType;                // "ТипДокумента" of the inventory
    QString quarter, year;          // reporting period (SZV-6-3: the year only)
    QString corrQuarter, corrYear;  // corrected period (the reporting one when absent)
    qint64 packNumber = 0;          // "НомерПачки" / "Основной"
};

// A text the loads keep as the file gives it: its element, the column that keeps it
// ("TABLE.COLUMN") and the longest text the reading takes. A longer text is refused,
// the element, its line and the limit named, never cut: every column is at least as
// wide as its limit, and every limit at least what the Fund's format allows.
struct StoredText {
    const char *element;
    const char *column;
    int limit;
};
// Every such text of the section 6, SZV-6 and SZV-6-3 loads (the employee book's
// columns of a person matched or added among them).
const QList<StoredText> &StoredTexts();

// "1" cancelling, "2" corrective, "3" initial, empty for another text.
QString RecordType(const QString &kindText);
// "t" labour contract, "g" civil-law contract, empty otherwise.
QString ContractCode(const QString &contractText);

// Reads the header of one file. A file that is not a Pension Fund file, or holds a
// document of another kind, gives kind None; a file that is not well-formed or a
// value that does not convert throws Pfr700ReadError.
FileHeader ReadFileHeader(const QByteArray &data, const QString &fileName);

// --- section 6 pack ------------------------------------------------------------------

// Amounts of one group: year-to-date total and the quarter's three months.
struct Quad {
    Decimal total, m1, m2, m3;
    Decimal before() const { return total - m1 - m2 - m3; }
};

struct CategoryRow {       // one category code of a person, merged over its elements
    QString code;
    Quad vp, op, gp, mx;
};

struct TariffRow {         // one working-conditions code, merged
    QString code;
    Quad da, db;
};

// One row of additional contributions for an earlier period ("СведенияОкорректировках"
// of type "МЕСЦ"): the corrected period's year and quarter code, the sum in total, for
// the insurance part and for the funded part. The "ИТОГ" row is their sum and is not kept.
struct CorrectionRow {
    QString quarter, year;
    Decimal svd, sdn, ndn;
};

// A period of work: the codes of its first privileged component, and the further
// components ("ДопСвед" lines), which carry no dates of their own.
struct WorkPeriod {
    QDate from, to;
    QString p10, p11, p11a, p12, p13, p14;
    // Units of the calculated seniority and of the length of service: "d" months and
    // days, "m" hours and minutes, empty when the file gives none.
    QString p12v, p13v;
    qint64 p12a = 0, p12b = 0, p13a = 0, p13b = 0;
    Decimal p13c, p14a;
    QList<WorkPeriod> components;
};

struct Section6Person {
    qint64 line = 0;       // line of the document's start tag
    qint64 number = 0;     // "НомерВпачке"
    QString kindText, nst, fm, im, ot;
    QString corrQuarter, corrYear;
    bool dismissed = false;          // "СведенияОбУвольнении" "УВОЛЕН"
    QList<CategoryRow> categories;   // merged by code, in the order of first occurrence
    QList<TariffRow> tariffs;
    QList<WorkPeriod> periods;
    QList<CorrectionRow> corrections;
    // "СуммаВзносовНаОПС": the person's contributions as the report kept them, typed
    // by hand or not; absent when the file gives none.
    std::optional<Decimal> contributions;
};

struct Section6Pack {
    FileHeader header;
    QList<Section6Person> persons;
};

// Reads a section 6 pack whole. A file whose first pack document is not a section 6
// inventory gives a header of that kind and no persons.
Section6Pack ReadSection6Pack(const QByteArray &data, const QString &fileName);

// --- SZV-6-1, SZV-6-2 and SZV-6-4 packs ----------------------------------------------

// An address as the file gives it; the region is a name and an abbreviation that the
// load looks up in the region book.
struct Adv62Address {
    qint64 line = 0;                 // line of "АдресЗЛ"
    QString index, regionName, regionAbbr, district, city, locality, street, house, building, flat;
    // A foreign ("ИностранныйАдрес": the country's name and the address) or an
    // unstructured address ("НеструктурированныйАдрес"): its text, the parts above
    // empty but the index.
    bool structured = true;
    QString countryName, text;
};

struct Adv62Person {
    qint64 line = 0;                 // line of the document's start tag
    qint64 number = 0;               // "НомерВпачке"
    QString formKind;                // "ВидФормы"; "СЗВ-6-4" for an SZV-6-4 document
    QString kindText, category, contract, nst, fm, im, ot;
    QString corrQuarter, corrYear;   // empty when the document names no corrected period
    bool hasAddress = false;
    Adv62Address address;
    // The quarter's three months: payments in total, up to the limit, above it, at the
    // additional tariffs 27-1 and 27-2-18 ("МЕСЦ" rows; a later row of a month wins).
    Decimal vm[3], pm[3], mm[3], da[3], db[3];
    Decimal stn, stu, nkn, nku;      // insurance part accrued, paid; funded part accrued, paid
    QList<WorkPeriod> periods;
};

struct Adv62Pack {
    FileHeader header;               // kind Szv61 (SZV-6-1 and 6-2) or Szv64; else None
    QList<Adv62Person> persons;
};

// Reads an SZV-6-1/6-2 or SZV-6-4 pack whole. A file of another kind gives a header of
// kind None (or of its kind) and no persons.
Adv62Pack ReadAdv62Pack(const QByteArray &data, const QString &fileName);

// --- SZV-6-3 packs --------------------------------------------------------------------

struct Szv63Person {
    qint64 line = 0;                 // line of the document's start tag
    qint64 number = 0;               // "НомерВпачке"
    QString kindText, category, contract, nst, fm, im, ot;
    // Months 1 to 12: payments in total, and those on which contributions were charged
    // ("МЕСЯЦ" rows of a month 1-12; a later row of a month wins).
    Decimal v[12], s[12];
};

struct Szv63Pack {
    FileHeader header;               // kind Szv63, else another kind and no persons
    QList<Szv63Person> persons;
};

// Reads an SZV-6-3 pack whole.
Szv63Pack ReadSzv63Pack(const QByteArray &data, const QString &fileName);

}

#pragma once
// The Fund's 4-FSS XML file of a formed report, one writer for every form: the frame
// (Windows-1251, CR LF, three blanks a level, the declaration and the F4FORM
// instruction), a version table (period code -> version, root attributes in their
// order, schema file and the layout of the content) and, per form, attribute tables
// as data: element, attribute, source, kind, required, rule. Each form's tables are
// its neighbour's plus differences (fss4/aNN/aNNfss4_xml.cpp).
//
// Every text value is written with "&", "<", ">" and '"' as entities: a name or an
// address holding one must not break the file. The organisation's name alone is
// trimmed as well; an optional text is left out when it is blank before escaping.
//
// The report is read whole from the database first (Load), the reasons the Fund
// would refuse it are listed (Refusals), and only then the file is written (Write),
// from memory, into the device the caller gives (a temporary file that takes its
// name when complete).
#include "core/zrexport.h"
#include "fss4/fss_calc.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class QIODevice;

namespace fss::xml {

// The written kind of an attribute: text, sum ("0.00"), one decimal ("0.0"), count
// ("0") or date (yyyy-mm-dd).
enum class Kind { Text, Sum, Rate, Count, Date };

// How a text attribute's value is made from its source.
enum class Rule {
    Plain,      // the source as stored (a number as its plain decimal text)
    NotZero,    // a number, left out when 0 (correction, application, headcounts)
    Likv,       // "1" when the source is "l", else left out
    Name,       // trimmed (XmlText)
    Pad12,      // padded on the left with "0" to 12 characters
    Pad13,      // ... to 13
    Pad15,      // ... to 15; left out when empty
    Address,    // the address text of ADR, left out when all its parts are empty
    Head,       // FMO, a blank, IMO, a blank, OTO (untrimmed)
    RegNum,     // RFSSDK when it is not blank, else RFSS
    Snils,      // left out also when its trimmed text is the empty mask "-   -"
};

struct Attr {
    QString name;
    QString source;             // a field of the row; "@GOD" etc. of the register row
    Kind kind = Kind::Text;
    bool required = false;
    Rule rule = Rule::Plain;
    QStringList marks;          // written only when one of these fields is "*"
};
using Attrs = QList<Attr>;

// "NAME=SOURCE:k" separated by blanks; k one of t s r c d (kinds above), then "!"
// for required, "@rule" (nz likv name pad12 pad13 pad15 addr head regnum snils) and
// "?F1|F2" for the presence marks that must show "*".
Attrs Parse(const char *spec);
// Edits of a neighbour's tables.
void InsertAfter(Attrs &attrs, const QString &after, const Attrs &more);   // "" : at the front
void Remove(Attrs &attrs, const QStringList &names);
// Replaces the attributes from `from` to `to` (both included) by `with`.
void ReplaceRange(Attrs &attrs, const QString &from, const QString &to, const Attrs &with);
Attr &Find(Attrs &attrs, const QString &name);
qsizetype IndexOf(const Attrs &attrs, const QString &name);
// The same attributes over other columns: each prefix of a source replaced ("T42" -> "T40").
Attrs Renumbered(Attrs attrs, const QList<QPair<QString, QString>> &prefixes);
// Table 3's lines 1, 2, 3, 5, 6, 7 and 8 (T30P01 ...) under `names`: each line's year
// value, then its months; lines 5 on in the order year, second, first, third month
// when `secondFirst` (2014, 2015).
Attrs Table3(const QStringList &names, bool secondFirst);
// The names in order: for the tests and the review.
QStringList NamesOf(const Attrs &attrs);

// The content of a file of one shape.
struct Layout {
    Attrs title;
    bool inf1 = true;           // F4INF1 with tables 1 to 4.x, its orders, persons, patents
    Attrs inf1Attrs, infoAttrs;
    Attrs order;                // PAYM_ORDER
    QString personTag;          // "F4INVAL" (2012-2014) or "F4INOST"
    Attrs person;
    bool patents = true;
    Attrs patent;               // F4PAT
    Attrs leased;               // F4DOGOV
    QString leasedTable;        // "6.1", or "1.1" in the 2017 numbering
};

// A row of the version table: from period code `from` on (until the next row).
struct Format {
    int from = 0;
    QString version;
    QList<QPair<QString, QString>> root;   // F4REPORT's attributes, in order
    QString schema;                        // empty: none
    const Layout *layout = nullptr;        // null: no format for these periods
    bool leasedRows = false;               // F4DOGOV after F4INFO
};

// The Fund's namespace and the folder its schemas are published in: not checked here.
extern const char *const Namespace;
extern const char *const SchemaFolder;

const QList<Format> &Formats();
// Null before 2012; 2018 on are written as the 2017 form of the nine months.
const Format *FormatOf(int nmp);

// The layouts of the forms (fss4/aNN/aNNfss4_xml.cpp).
const Layout &Layout2014();
const Layout &Layout2012();     // below 13202
const Layout &Layout2013();     // from 13202
const Layout &Layout2015();
const Layout &Layout2016();
const Layout &Layout2017();

// One report as the file needs it. `year` holds the year row's stored and calculated
// fields, the register row's as "@NMP", "@GOD", "@PER", "@KOR", "@DOT", "@DAT", and
// the region's name of the address as "@REGION".
struct Report {
    int nmp = 0;
    QString fileName;           // FNM
    Values year;
    QList<Values> orders1, orders7, persons, patents, leased;
};

// Report `nmr` read from the database: register row, year row with every calculated
// field, child rows in their lists' order, the region's name by a bound parameter.
Report Load(Database &db, qint64 nmr);

// What the Fund would refuse and the file could not hold, each with its row: a
// registration number not given or not of ten digits (RegNumRefusal), an empty INN, a table 6.1 row without its registration number or INN,
// a file name with a path separator or "..", a period no format serves.
TRefusals Refusals(const Report &report);

// Writes the file of `report` (its format by the period code; none: std::logic_error):
// the declaration and F4FORM line, F4REPORT with its attributes, TITLE, F4INF1 with
// the table 1 payment orders and its rows, F4INFO with the table 7 payment orders,
// the table 6.1 rows. Elements by WriteBeginTag, their attributes by kind
// (WriteTextAttribute, WriteAmountAttribute, WriteRateAttribute, WriteCountAttribute,
// WriteDateAttribute), then WriteStartTagEnd or WriteEmptyTagEnd; WriteEndTag closes;
// WritePaymentOrders writes the orders of table "1" or "7".
void WriteF4Report(QIODevice &device, const Report &report);
// The same with the content of `layout` in the frame of `format`.
void WriteWith(QIODevice &device, const Report &report, const Layout &layout, const Format &format);
QByteArray Text(const Report &report);

// Why the file of period `nmp` cannot name the insurer by the number its form takes
// from the year row `year` (REG_NUM: from the 2015 form the additional number "/" when
// it is not blank, else "Регистр.номер в ФСС"): not given, or not the ten digits of
// the Fund's registration number (the card's field named with what it holds). Empty
// when it can.
QString RegNumRefusal(int nmp, const Values &year);
// The year row's column of that number: "RFSSDK" or "RFSS".
QString RegNumColumn(int nmp, const Values &year);

// The file name as the dialog shows it: characters 1 to 50, a blank, 51 to 150.
QString ShownFileName(const QString &fileName);

// The value helpers of the writers.
QString Escaped(const QString &value);      // & < > " as entities, nothing trimmed
QString XmlText(const QString &value);      // trimmed of blanks and control characters, escaped
QString AddressText(const QString &adr, const QString &regionName);

namespace testing {
// After this many elements the next one fails as a full disk would (0: never).
void FailAfterElements(int count);
}

}

#pragma once
// Reading a 2-NDFL file of the tax service, every version the program writes (both
// totals elements, СГДНалПер of the earlier versions and СумИтНалПер of 5.04), from
// its bytes into certificates in memory. No database and no files: the loader
// writes what this gives, and a fuzzer can feed it anything.
//
// The file is read by a real XML parser: its declared code page is honoured and
// entities are decoded ("&quot;" is a double quote). A value that is not what its
// column can hold ends the reading with Ndfl2ParseError naming the file's line, the
// field and the value (its start alone when it is long): an unreadable НомСпр,
// Ставка or ДатаРожд, an amount with a decimal comma, a text longer than its column
// (never cut; the columns are those of Ndfl2TextFields), an ИННФЛ that the employee
// card would refuse (digits and check digits), a Документ without ПолучДох or ФИО,
// a file that is not well-formed or not in its declared code page.
#include "platform/common/decimal.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

class QIODevice;

// One income or deduction line.
struct TA2NDFLC {
    QString DXV;        // "d": an income or a deduction against it; "v": a table deduction
    QString MES;        // the income's month; empty for deductions
    QString KOD;
    Decimal SMM;
    QVector<TA2NDFLC> Deductions;   // against this income (СвСумВыч)
};

// A notice of the tax office a block carries: of the property deduction
// (УведИмущВыч), of the social deduction (УведСоцВыч) or of the fixed advance
// payments (УведФиксПлат).
struct Ndfl2Notice {
    QString Kind;                   // the element's name
    QString Number, Office;         // НомерУвед, ИФНСУвед
    QDate Date;                     // ДатаУвед
    qint64 Line = 0;
};

// One rate block (СведДох).
struct TA2NDFLB {
    int Rate = 0;                   // Ставка as the file gives it
    int Sta = 0;                    // the rate stored: 9 for a dividend block written at 13 («д13»)
    Decimal SDO, SNB;
    qint64 SNI = 0, SNU = 0, SNO = 0, SNL = 0, SNN = 0;
    QVector<TA2NDFLC> Lines;        // incomes and table deductions in file order
    // The notice a certificate keeps: the block's first notice of the property
    // deduction (УведИмущВыч).
    QString UDOKU, UIFNS;
    QDate UDATA;
    // Every notice of the block in file order, the one kept among them: the loader
    // names each of the others in its log.
    QVector<Ndfl2Notice> Notices;
    qint64 Line = 0;                // the file's line of the block
};

// One certificate (Документ).
struct TA2NDFLA {
    int Number = 0;                 // НомСпр
    int Correction = -1;            // НомКорр; -1 when the format has none (before 5.04)
    QString Status;                 // Статус of ПолучДох
    QString INN;
    QDate DR;                       // null when the file gives none
    QString GRA, FM, IM, OT, KUDL, NUDL, ADRRF, KODIN, ADRIN;
    QVector<TA2NDFLB> Rates;
    qint64 Line = 0;
};

// What the scan of the buffer folder lists.
struct Ndfl2FileHeader {
    QString Version;                // ВерсФорм
    QString Okato;                  // ОКТМО or ОКАТО of СвРекв, whichever comes later
    QString Year;                   // ОтчетГод
    QString Sign = QStringLiteral("1");   // ПризнакФ; "1" when absent
    // ИННЮЛ of СвЮЛ or ИННФЛ of СвФЛ in СвРекв; a file of 5.01, which names the agent
    // only in each Документ, gives the first Документ's (СвНАЮЛ or СвНАФЛ of СвНА).
    QString AgentInn;
    // The agent's КПП (of СвЮЛ, or of the first СвНАЮЛ in 5.01; a branch files with its
    // own) and kind: "ul" for an organisation (СвЮЛ, СвНАЮЛ), "fl" for an entrepreneur.
    QString AgentKpp;
    QString AgentKind;
};

struct Ndfl2ParsedFile {
    Ndfl2FileHeader Header;
    QVector<TA2NDFLA> Documents;
};

class Ndfl2ParseError : public std::runtime_error {
public:
    Ndfl2ParseError(const QString &file, qint64 line, const QString &message);
    qint64 line() const { return m_line; }
    QString message() const { return m_message; }
    // "<file>, строка <line>: <message>"
    QString text() const { return QString::fromUtf8(what()); }

private:
    qint64 m_line;
    QString m_message;
};

// Every text the loader stores and the columns it goes into: the certificate's or
// the line's (`table`.`column`) and, for a person's details, the employee book's
// (PASPO.`bookColumn`, else none), with the width they hold. АдрМЖРФ has no
// attribute here: its parts are stored joined (nine parts, eight commas) in one column.
// A longer value is refused naming the field, its line and this width.
struct Ndfl2TextField {
    const char *element;
    const char *attribute;          // nullptr: the element's parts joined
    const char *table, *column, *bookColumn;
    int width;
};
const QVector<Ndfl2TextField> &Ndfl2TextFields();

// The income code of dividends.
constexpr const char *kNdfl2DividendCode = "1010";
// From 2015 on a dividend certificate (rate 9, shown «д13») is written at Ставка 13 in
// a block of its own. Sets each block's stored rate `Sta` of a certificate of year
// `year`: a block at 13 is the dividend one only when it has incomes and every one of
// them is a dividend (code 1010): of several such, the first; a block at 13 alone
// besides has no deduction of the deduction table. A block of wages, or one mixing
// dividends with other incomes, keeps Ставка 13 (two of them at 13 in one
// certificate are two certificates at one rate, which the loader refuses the second
// of). A certificate that has a block at 9 of its own, and every other block, keeps
// its Ставка.
void ResolveNdfl2Rates(TA2NDFLA &document, int year);

// Reads the whole file; Ndfl2ParseError (naming `name`) when it cannot be loaded.
Ndfl2ParsedFile ParseNdfl2File(const QByteArray &data, const QString &name);

// The header alone, streamed from the device and stopped after СвРекв (or at the
// first Документ): nothing when the file is broken before that, is not a Файл or
// gives no ВерсФорм. A file that cannot be read as XML there (not well-formed, or
// not in the code page it declares) also puts "строка <line>: <cause>" into `error`.
std::optional<Ndfl2FileHeader> ScanNdfl2Header(QIODevice &in, QString *error = nullptr);

// The file's date from its name's sixth part (yyyymmdd), the name split at "_" and
// blanks; a null date when that part is missing or is no date.
QDate Ndfl2NameDate(const QString &fileName);
// The parts of a name that follows the convention NO_NDFL2_<ИФНС1>_<ИФНС2>_<ИНН[КПП]>_
// <yyyymmdd>_<GUID>: the tax office codes (when of 4 characters) and the date.
struct Ndfl2NameParts {
    QString Ifns1, Ifns2;
    QDate Date;
};
Ndfl2NameParts SplitNdfl2Name(const QString &fileName);

#pragma once
// The tax service's XML file frame, shared by every report sent to the tax office
// (the contributions calculation, 6-NDFL, 2-NDFL): Windows-1251 without byte order
// mark, CR LF, one element a line indented by three blanks per level, every value an
// attribute, the root "Файл" with its ИдФайл, ВерсПрог and ВерсФорм, then "Документ"
// with its КНД. A form gives only what is its own: the form code, the format version,
// the attributes of its Документ and what stands inside it, and which optional
// attributes it leaves out (the RSV file drops "0" and "0.00" as well as empty
// texts; 6-NDFL writes zeros and drops only empty texts).
//
//     WriteTaxFile(folder + "/" + name + ".xml", TaxOmission::EmptyOnly, [&](TaxXmlWriter &w) {
//         w.BeginFile(name, "5.01");
//         w.BeginDocument("1151099", {{"ДатаДок", TaxXmlWriter::DateText(dat)}, ...});
//         w.WriteBeginTag("СвНП"); w.WriteAttribute("ОКТМО", oktmo, true); w.WriteStartTagEnd(); ...
//         w.WriteEndTag();   // СвНП
//         w.EndDocument();
//     });
//
// The file takes its name only when complete; a failure leaves no partial file and
// an existing file of that name as it was. A character the code page cannot hold is
// an error naming it, never a "?".
#include "core/zrexport.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QIODevice;
class XmlLineWriter;

// Which optional attributes a form leaves out.
enum class TaxOmission {
    EmptyOnly,       // only an empty text
    EmptyOrZero      // an empty text, "0" and "0.00"
};

class TaxXmlWriter {
public:
    static constexpr const char *ProgramVersion = "ZR ВЕРТАН 2.00";
    static constexpr const char *XsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

    TaxXmlWriter(QIODevice &out, TaxOmission omission);
    ~TaxXmlWriter();
    TaxXmlWriter(const TaxXmlWriter &) = delete;
    TaxXmlWriter &operator=(const TaxXmlWriter &) = delete;

    // --- primitives ---------------------------------------------------------------
    void WriteBeginTag(const QString &name);
    // Written when mandatory, else by the form's omission rule. The text is written
    // as given: format it with the value formats below.
    void WriteAttribute(const QString &name, const QString &text, bool mandatory);
    void WriteStartTagEnd();   // ">": children follow
    void WriteEndTag();        // the innermost open element's end tag
    void WriteEmptyTagEnd();   // "/>": no children
    // <name>text</name> on a line of its own, always written.
    void WriteElement(const QString &name, const QString &text);
    int Depth() const;

    // --- the frame ----------------------------------------------------------------
    // The declaration and the root Файл (xmlns:xsi, ИдФайл, ВерсПрог, ВерсФорм).
    // A form that names its program otherwise gives its own ВерсПрог.
    void BeginFile(const QString &fileId, const QString &formVersion,
                   const QString &programVersion = QString::fromUtf8(ProgramVersion));
    // Документ with КНД and then the form's own attributes, in their order; all
    // mandatory.
    void BeginDocument(const QString &knd, const QList<QPair<QString, QString>> &attributes);
    // Closes Документ and Файл.
    void EndDocument();
    // Hands everything written to the device.
    void Flush();

    // --- value formats (a null value gives the empty text or 0) ---------------------
    // Trimmed; & < > and the double quote as entities.
    static QString XmlText(const QVariant &v);
    // Untrimmed, with the same four entities.
    static QString StoredText(const QVariant &v);
    static QString TrimmedText(const QVariant &v);
    // "#0.00": 1234.5 -> "1234.50", -5 -> "-5.00", null -> "0.00".
    static QString MoneyText(const QVariant &v);
    // "#0": whole number, rounded; null -> "0".
    static QString CountText(const QVariant &v);
    // dd.mm.yyyy; null -> "".
    static QString DateText(const QVariant &v);

private:
    std::unique_ptr<XmlLineWriter> m_w;
    TaxOmission m_omission;
};

// Writes the file at `path` whole (see above). XmlWriteError when a text cannot be
// written or the file cannot be made.
void WriteTaxFile(const QString &path, TaxOmission omission, const std::function<void(TaxXmlWriter &)> &write);

// --- file names ----------------------------------------------------------------------
// A tax office code padded on the right with "0" to four characters.
QString TaxOfficeCode(const QString &code);
// The middle of a tax file's name: IFNS1_IFNS2_<INN><KPP>_yyyymmdd (KPP only for an
// organisation; each part trimmed).
QString TaxFileMiddle(const QString &ifns1, const QString &ifns2, const QString &inn, const QString &kpp,
                      bool organisation, const QDate &date);
// A new file identifier: 36 upper-case characters, a GUID without braces.
QString NewTaxFileGuid();

// --- what the tax service's schemas and control rules refuse --------------------------
// Each adds a reason naming the field (its attribute name and the card's caption).
namespace taxcheck {
// Four digits.
void TaxOffice(TRefusals &out, const QString &attribute, const QString &caption, const QString &value);
// 8 or 11 digits.
void Oktmo(TRefusals &out, const QString &value);
// Organisation: 10 digits, not beginning with "00"; person: 12.
void InnOrganisation(TRefusals &out, const QString &value);
void InnPerson(TRefusals &out, const QString &value);
// Nine characters of the pattern; with `noFifty` the 5th-6th are not "50" (schemas
// from 2018).
void Kpp(TRefusals &out, const QString &value, bool noFifty);
// Not empty after trimming, at most `maxLength`.
void Required(TRefusals &out, const QString &attribute, const QString &caption, const QString &value,
              int maxLength);
// Every text the file carries fits Windows-1251.
void CodePage(TRefusals &out, const QString &caption, const QString &value);
}

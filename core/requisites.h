#pragma once
// Requisites a report copies from the organisation card ("Справочники → Организация")
// when it is made, and what forming does when the file's checks refuse one of them.
//
// A report keeps its own copy of the organisation's name, numbers and codes, and its
// own card shows them read-only: the organisation card is where they are mended. So
// a refused copy must not stop forming for ever. Before its question "Сформировать
// отчет" a family's forming calls OfferCardValues with its table of copied fields
// and its writer's checks:
//
//   static const requisites::CopiedFields copied = {
//       .table = "A15FSS4", .fields = {{"INN"}, {"RFSS"}, {"RFSSDK"}}};
//   const TRefusals left = requisites::OfferCardValues(db, copied, nmr,
//       [&](const QVariantHash &copies) { return WriterRefusals(ReportWith(copies)); }, g);
//   if (!left.isEmpty()) {
//       ShowRefusals(QStringLiteral("Отчет не сформирован"), left, g);
//       return;
//   }
//   if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, g)) ...
//
// The check is the writer's own (the refusals its file would get), run on the report
// as stored with `copies` (report column → value) standing in place of the stored
// copies; it tags each refusal of a copied value with the report's column, as the
// writers do:
//
//   out.Add(reason, whom, QStringLiteral("RFSSDK"));
//   out.Concerning(QStringLiteral("KPP"), [&] { taxcheck::Kpp(out, kpp, false); });
//
// For each copied value refused while the card holds one the check passes, the user
// is asked (the field's caption on the organisation card, the report's value and the
// card's; "Да" focused): "Да" writes the card's value, and the columns that follow it,
// into the report. A refusal left about a copied value says where it is mended
// ("Справочники → Организация" and the card's caption of the field). What is
// returned is the writer's refusals of the report as it then stands, those led on
// with their Field cleared. A tagged refusal shown otherwise (the export of a formed
// report) says where it is mended and that the report is then formed again.
#include "core/zrexport.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class Database;
class QWidget;

namespace requisites {

// One value the report copies from the organisation card (or, in a person's rows,
// from the employee card).
struct Copy {
    QString column;       // the report's column (refusals are tagged with it)
    QString org = {};     // the card's column (S_OFF, PASPO); empty: the same name
    QString table = {};   // the table keeping it when not CopiedFields::table (same key)
    // Report columns computed from the value, written with it when the card's value
    // is taken (SZV-M's Fund office from its registration number).
    QList<std::pair<QString, std::function<QVariant(const QString &)>>> follow = {};
    // The report's file cannot go without it: empty in the report and on the card,
    // forming is refused naming the card's field (a person's: on the employee card,
    // the person named).
    bool required = false;
    // Where the file requires it only in some reports (the name of a legal entity, not
    // of an entrepreneur): whether this report's row (its columns by name) does.
    std::function<bool(const QVariantHash &report)> requiredWhen = {};
    // Other copies of the report whose values the check of this one reads (the kind of
    // organisation, by which the OGRN's length and the name's parts are checked): where
    // the user kept the report's copy of one of them, a refusal of this value is that
    // kept copy's doing, not the card's.
    QStringList followsFrom = {};
    // A person's rows that carry the value only where they say so (a record's address,
    // copied where its mark asks for it): the rows' column of that mark. Rows where it
    // is empty keep no copy: nothing is compared or written there.
    QString carriedBy = {};
    // How the value reads in a question: an address kept as the card's comma text
    // reads as its parts joined ("125009, г. Москва, ул. Тверская, 1").
    enum class Shown { Text, Address } shown = Shown::Text;
    // The card's caption of the value where CardCaption has none (a person's value:
    // "СНИЛС", "Фамилия"; a value composed of several of the card's columns).
    QString caption = {};
    // The card's value where it is not one column as it stands: made of the card's
    // row (its columns by name, upper case), in the form the report keeps.
    std::function<QString(const QVariantHash &card)> fromCard = {};
    // Where the report's form takes the value in a form of its own the card cannot hold
    // (RSV-1 2010's two-digit ОКОПФ while the organisation card keeps today's five
    // digits): the pattern of that form, and the caption of the report card
    // («Реквизиты отчета») where the user types it. A card's value off the pattern is
    // no difference: the question and the notice never offer it, and "Да" keeps the
    // report's value; a refusal of the value leads to the report card's field.
    struct OwnForm {
        QString pattern;
        QString caption;
    };
    std::optional<OwnForm> ownForm = {};

    QString orgColumn() const { return org.isEmpty() ? column : org; }
};

// A report's copies: the table keeping them, keyed by the report's key `key`.
struct CopiedFields {
    QString table;
    QString key = QStringLiteral("NMR");
    QList<Copy> fields;

    const Copy *find(const QString &column) const;
};

// The copies of `columns` kept in `table` under the organisation's own column names.
CopiedFields SameColumns(const QString &table, const QStringList &columns);

// The writer's refusals of the report with `copies` (report column → value) in place
// of what the report keeps; a refusal of a copied value carries its column as Field.
using Check = std::function<TRefusals(const QVariantHash &copies)>;

// Values copied into a report's person rows from the employee book (PASPO): the rows'
// `table`, keyed by the report's key in `key`, the person by PASPO's key in
// `employee`; each Copy's `org` is PASPO's column (its caption EmployeeCardCaption's).
struct CopiedPersons {
    QString table;
    QString key = QStringLiteral("NMR");
    QString employee = QStringLiteral("INS");
    QList<Copy> fields;
    // Forming writes the employee book's values into the rows anew, asking nothing: the
    // rows are then compared only where a formed report is met (SayDifferences).
    bool renewedByForming = false;

    const Copy *find(const QString &column) const;
};

// Everything one family's report copies from the cards, declared once.
struct Declaration {
    QString name;                   // the family (and edition): "СЗВ-М", "4-ФСС 2016"
    CopiedFields organisation;
    QList<CopiedPersons> persons = {};
};

// The registry of declarations, for the tests to walk what the program copies. A
// family declares beside its forming, in the file that uses the declaration:
//
//   namespace { const requisites::Declared szvmDeclared(&SzvmCopies); }   // Declaration (*)()
//
// (a name of the family's own: the build joins files into one unit). A declaration is
// made anew on each call, its Copies pointing into it: keep it while they are used.
// Declarations() makes each anew; Declared(name) finds one (nullptr when none).
class Declared {
public:
    explicit Declared(Declaration (*make)());
};
QList<Declaration> Declarations();
std::optional<Declaration> DeclaredAs(const QString &name);

// A copy that differs from its card: the card's value in place of an empty or old one.
struct Difference {
    const Copy *copy = nullptr;
    QString table;                  // where the copy is kept
    QString person;                 // a person's rows: the person's name (FM IM OT)
    QVariant employee;              // ... and PASPO's key
    QString caption;                // the card's caption of the value
    QString report;                 // the report's value, as it reads
    QString card;                   // the card's value, as it reads
    QVariant cardStored;            // the card's value as the report keeps it
    QString line() const;           // as the question lists it
};

// Every copy of report `key` that differs from its card: a person's wherever the card's
// value differs, one emptied on the employee card included (its copy is then cleared);
// an organisation's where the card holds a value, or, for a copy in `cleared`, where
// the card has been emptied.
QList<Difference> Differences(Database &db, const Declaration &declared, qint64 key,
                              const QSet<QString> &cleared = {});

// The differences as the question lists them, a line each; past the first thirty, one
// line counts the rest.
QString QuestionList(const QList<Difference> &differ);

// What the one question was answered.
enum class Taken { NothingDiffered, Yes, No };

// Compares every copy with its card; where any differ, ONE question lists them all
// (the card's caption, the report's value, the card's; "Да" focused). "Да" writes the
// cards' values, and what follows from each, into the report, committed at once, so
// that a refusal after it leaves them taken; "Нет" keeps its copies. Called outside a
// WriteScope (std::logic_error inside one). `cleared`: as Differences.
Taken CompareWithCards(Database &db, const Declaration &declared, qint64 key, QWidget *control,
                       const QSet<QString> &cleared = {});

// The step of forming before its question "Сформировать отчет", in every family:
//
//   const TRefusals left = requisites::CompareAndCheck(db, declaration, nmr,
//       [&](const QVariantHash &) { return WriterRefusals(LoadReport(nmr)); }, g);
//   if (!left.isEmpty()) { ShowRefusals(QStringLiteral("Отчет не сформирован"), left, g); return; }
//   if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, g)) return;
//
// CompareWithCards first; then the writer's `check` of the report as it now stands
// (the organisation's values taken are in the report, and given as `copies` too for a
// check that reads the window's datasets: reread them after the call), its refusals of copied
// values (tagged with the report's column as Field; a person's with the rows' column)
// led to where they are mended: the organisation card ("Справочники → Организация,
// поле «КПП»"), the employee card ("Справочники → Работники, поле «СНИЛС»"), or, where
// the user kept the report's copy ("Нет") while the card differs, saying the report
// keeps its copy and the card's value is taken by "Да" at the next forming. A copy the
// check refuses whose field the card has since emptied (a second Fund number typed by
// mistake, then cleared) is listed in the question too, the card's empty value taken
// by "Да": otherwise nothing could mend the report's copy. A required
// copy empty in the report and on the card is refused naming the card's field. The
// way to a book says to close the report's window first: its own menu does not reach
// the main window's books.
TRefusals CompareAndCheck(Database &db, const Declaration &declared, qint64 key, const Check &check,
                          QWidget *control);

// What a formed report says where the user meets it (opening the report or one of its
// sections, printing, exporting) when cards were mended after it was formed: its paper
// and file keep its copies, so ONE message (one button "Закрыть") lists each copy that
// differs from its card (a copy the report holds: one it never took is forming's question) and says how the cards' values are taken (DifferencesWay).
// Nothing is written; printing and exporting go on after it. Call it once per
// occasion, for a formed report only (an unformed one is compared by forming). True
// when it was said.
bool SayDifferences(Database &db, const Declaration &declared, qint64 key, QWidget *control);
// The same, the declaration found by its name (a family keeping its declaration's name
// only); nothing said for a name not declared.
bool SayDifferences(Database &db, const QString &declaredName, qint64 key, QWidget *control);
// The papers of a report: `window` stands open on report `key()` of `declared` (the
// window a family opens on a report from its register). While it stands, every paper
// previewed over it, by its own print or by a window or card opened from it (a records
// window's statements, a journal, a certificate), passes ONE gate, NoticeBeforePaper,
// which the print preview asks before it is shown: where `formed()` holds, the notice
// above comes first. A print command thus says nothing of its own.
void PapersOfReport(QWidget *window, Declaration declared, std::function<qint64()> key,
                    std::function<bool()> formed);
// The same, the declaration found by its name (std::logic_error for a name not declared).
void PapersOfReport(QWidget *window, const QString &declaredName, std::function<qint64()> key,
                    std::function<bool()> formed);
// The gate: the report of the window the user works in (the last of those open that
// PapersOfReport named, still shown), its notice said over `control` when it is formed.
// True when it was said.
bool NoticeBeforePaper(QWidget *control);

// The message's first line, and its last: how a formed report takes the cards' values.
QString DifferencesHeading();
QString DifferencesWay();

// The words CompareAndCheck adds, for tests and for families that say them elsewhere.
QString KeptCopyWords();          // after "Нет"
QString CloseWindowWords();       // a book the report window cannot reach
// Where a value kept in the report's own form (Copy::ownForm) is typed: "закройте окно
// отчета, затем Backspace на отчете в реестре, карточка «Реквизиты отчета», поле «ОКОПФ»".
QString OnReportCard(const QString &caption);

// Only the refusals of copied values (those with a Field): for a family whose forming
// leaves the writer's other checks to its export.
TRefusals OfCopies(const TRefusals &refusals);


// The caption of the organisation's column `orgColumn` on the organisation card
// ("Регистр.номер в ФСС", "КПП", "Адрес"; a continuation of the line before it is
// named with that line: "Регистр.номер в ФСС /", "ОКВЭД /2"). Empty for a column the
// card has not.
QString CardCaption(const QString &orgColumn);

// The caption of PASPO's column `paspoColumn` on the employee card ("СНИЛС"; the three
// names under "ФИО" named with their part: "ФИО: фамилия"). Empty for a column the
// card has not.
QString EmployeeCardCaption(const QString &paspoColumn);

// Where a value is mended, to follow a refusal: "Справочники → Организация, поле «КПП»".
QString OnOrganisationCard(const QString &orgColumn);
// The same for a person's value kept in the employee book: "Справочники → Работники,
// поле «СНИЛС»" (the employee card's caption given).
QString OnEmployeeCard(const QString &caption);
// What a refusal of a person's value met in a report's window appends: " (исправьте:
// закройте окно отчета, затем Справочники → Работники, поле «СНИЛС»)".
QString ToEmployeeCard(const QString &caption);
// The employee card's caption of the value a refusal is tagged with: a person's rows'
// column ("A10NDFL2A.FM", PersonField) or PASPO's column alone ("NST"); empty for
// neither.
QString EmployeeCaptionOfField(const QString &field);
// The Field a check tags a refusal of a person's value with: the rows' table and
// column ("A10NDFL2A.INN"), apart from the organisation's column of the same name.
// CompareAndCheck leads it to the employee card (or says the report keeps its copy).
QString PersonField(const QString &table, const QString &column);

// The step of forming before its question, as described above: `check` reads the
// report anew at each call (a value taken is then part of it). `control`: the
// window the questions stand over. The report's row must exist; its values are
// read and written by bound parameters.
TRefusals OfferCardValues(Database &db, const CopiedFields &copied, qint64 key, const Check &check,
                          QWidget *control);

// A refusal of a copied value with where it is mended appended, its Field cleared
// (unchanged when its Field is not among `copied`).
TRefusal LeadingOn(const CopiedFields &copied, const TRefusal &refusal);
// The same for a refusal met after forming (the export of a formed report), its Field
// taken as the organisation's column, or else as a person's value (EmployeeCaptionOfField):
// mended on the card (the report's window closed first), then taken by forming again.
// ShowRefusals passes every refusal through it.
TRefusal LeadingOnAfterForming(const TRefusal &refusal);

}

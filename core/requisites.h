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
// returned is the writer's refusals of the report as it then stands.
#include "core/zrexport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class Database;
class QWidget;

namespace requisites {

// One value the report copies from the organisation card.
struct Copy {
    QString column;       // the report's column (refusals are tagged with it)
    QString org = {};     // the organisation's column (S_OFF); empty: the same name
    QString table = {};   // the table keeping it when not CopiedFields::table (same key)
    // Report columns computed from the value, written with it when the card's value
    // is taken (SZV-M's Fund office from its registration number).
    QList<std::pair<QString, std::function<QVariant(const QString &)>>> follow = {};

    QString orgColumn() const { return org.isEmpty() ? column : org; }
};

// A report's copies: the table keeping them, keyed by the report's key `key`.
struct CopiedFields {
    QString table;
    QString key = QStringLiteral("NMR");
    QList<Copy> fields;

    const Copy *find(const QString &column) const;
};

// The writer's refusals of the report with `copies` (report column → value) in place
// of what the report keeps; a refusal of a copied value carries its column as Field.
using Check = std::function<TRefusals(const QVariantHash &copies)>;

// The caption of the organisation's column `orgColumn` on the organisation card
// ("Регистр.номер в ФСС", "КПП", "Адрес"; a continuation of the line before it is
// named with that line: "Регистр.номер в ФСС /", "ОКВЭД /2"). Empty for a column the
// card has not.
QString CardCaption(const QString &orgColumn);

// Where a value is mended, to follow a refusal: "Справочники → Организация, поле «КПП»".
QString OnOrganisationCard(const QString &orgColumn);
// The same for a person's value kept in the employee book: "Справочники → Работники,
// поле «СНИЛС»" (the employee card's caption given).
QString OnEmployeeCard(const QString &caption);

// The step of forming before its question, as described above: `check` reads the
// report anew at each call (a value taken is then part of it). `control`: the
// window the questions stand over. The report's row must exist; its values are
// read and written by bound parameters.
TRefusals OfferCardValues(Database &db, const CopiedFields &copied, qint64 key, const Check &check,
                          QWidget *control);

// A refusal of a copied value with where it is mended appended (unchanged when its
// Field is not among `copied`).
TRefusal LeadingOn(const CopiedFields &copied, const TRefusal &refusal);

}

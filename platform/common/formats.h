#pragma once
// Locale-independent texts of numbers and dates. Screens and printed forms show
// dates as dd.mm.yyyy; files and SQL text use a point as the decimal separator and
// never group thousands, whatever the user's locale says.
#include "platform/common/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Fmt {

// "05.03.2024"; an invalid date gives an empty text.
QString date(const QDate &d);
// "05.03.2024 14:07:09"; invalid gives an empty text.
QString dateTime(const QDateTime &dt);
// "2024-03-05" for file names, SQL text and exchange formats.
QString isoDate(const QDate &d);
// Reads "5.3.2024", "05.03.2024" or "05.03.24" (two-digit years fall into
// 1950..2049); an impossible date or other text gives an invalid QDate.
QDate parseDate(const QString &text);

// A number with exactly `decimals` decimals (rounded half away from zero),
// the given separator and no grouping: "-1234.50".
QString number(const Decimal &v, int decimals, QChar separator = QLatin1Char('.'));
// The same with thousands separated by `group` for display: "1 234 567,89".
QString grouped(const Decimal &v, int decimals, QChar separator = QLatin1Char(','),
                QChar group = QLatin1Char(' '));
// Accepts a point or a comma as decimal separator and blanks between digit groups.
std::optional<Decimal> parseNumber(const QString &text);

// A number through a display pattern of up to three sections "positive;negative;zero"
// made of "0" (a digit always written), "#" (a digit written when significant), one
// "." (the decimal point, written as `separator`) and literal text around them.
// The value is rounded half away from zero to the pattern's decimal places; "#"
// decimals drop trailing zeros. A value that rounds to zero takes the third section
// when there is one. A negative value without its own section gets a leading "-".
// So "#0.00 ;-#0.00 ; " gives "1234.50 " for 1234.5 and " " for 0; "#.##" gives ""
// for 0; "0.######" gives "1.5" for 1.5.
QString pattern(const Decimal &v, const QString &pattern, QChar separator = QLatin1Char(','));

// `text` with a zero-width space after each of `separators` that a blank or another
// separator does not follow:
// word wrapping breaks only at blanks, and a name or path without blanks may then
// break after its separators rather than be cut. Nothing is drawn for the space.
QString breakableAfter(const QString &text, QStringView separators);

// A value quoted in a message: "value" whole when it has at most `max` characters,
// else its first `max` characters, an ellipsis and its length, as in
// "ЖЖЖЖ…" (104857600 знаков). A refusal that quotes what a received file holds stays
// short whatever the file holds, so that its box and its log can still be read.
QString quotedStart(QStringView value, int max = 40);

} // namespace Fmt

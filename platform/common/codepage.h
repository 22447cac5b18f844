#pragma once
// Windows-1251 text for files and exchange formats. A character the code page
// cannot hold is an error the caller must report; it never silently becomes "?".
#include <QByteArray>
#include <QString>
#include <optional>

namespace Cp1251 {

// The bytes of `text`, or nullopt when some character has no Windows-1251 code;
// then *badPosition (when given) is the index in `text` of the first such character.
std::optional<QByteArray> encode(const QString &text, int *badPosition = nullptr);

// Index of the first character that Windows-1251 cannot hold, or -1.
int firstUnmappable(const QString &text);
inline bool canEncode(const QString &text) { return firstUnmappable(text) < 0; }

// Every byte has a meaning in Windows-1251, so decoding cannot fail.
QString decode(const QByteArray &bytes);

// The order of persons' names in the database (the collation of its name columns),
// for lists the program sorts itself: letters whatever their case, the Russian
// alphabet with "Ё" after "Е" and before "Ж", Latin letters before Cyrillic;
// texts that differ only in case put the lower-case letter first. Trailing blanks
// do not count. Negative, 0 or positive as a is before, equal to or after b.
int compareNames(const QString &a, const QString &b);

// Surname, first name and patronymic, compared in that order by compareNames.
int compareFullNames(const QString &fm1, const QString &im1, const QString &ot1,
                     const QString &fm2, const QString &im2, const QString &ot2);

} // namespace Cp1251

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

} // namespace Cp1251

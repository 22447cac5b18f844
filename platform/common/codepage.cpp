#include "platform/common/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace {
constexpr const char *kName = "windows-1251";

// The code page as a table, built once from the converter: for each UTF-16 unit
// the byte that stands for it, or -1. Opening a converter per text costs far more
// than the text itself in exports of many short values.
const std::vector<qint16> &byteOf()
{
    static const std::vector<qint16> table = [] {
        std::vector<qint16> t(0x10000, -1);
        QStringDecoder dec(kName, QStringConverter::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString u = dec(QByteArray(&c, 1));
            if (u.size() == 1 && u.at(0) != QChar::ReplacementCharacter && t[u.at(0).unicode()] < 0)
                t[u.at(0).unicode()] = qint16(b);
        }
        return t;
    }();
    return table;
}
}

namespace Cp1251 {

std::optional<QByteArray> encode(const QString &text, int *badPosition)
{
    const std::vector<qint16> &table = byteOf();
    QByteArray fast(text.size(), Qt::Uninitialized);
    char *dst = fast.data();
    bool mapped = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint16 b = table[text.at(i).unicode()];
        if (b < 0) {
            mapped = false;
            break;
        }
        dst[i] = char(b);
    }
    if (mapped) {
        if (badPosition)
            *badPosition = -1;
        return fast;
    }
    QStringEncoder enc(kName, QStringConverter::Flag::Stateless);
    QByteArray out = enc(text);
    if (!enc.isValid())
        qFatal("the windows-1251 code page is missing from this Qt build");
    if (!enc.hasError()) {
        if (badPosition)
            *badPosition = -1;
        return out;
    }
    if (badPosition)
        *badPosition = firstUnmappable(text);
    return std::nullopt;
}

int firstUnmappable(const QString &text)
{
    QStringEncoder enc(kName, QStringConverter::Flag::Stateless);
    const QByteArray all = enc(text); // the conversion runs only when the result is taken
    Q_UNUSED(all);
    if (!enc.hasError())
        return -1;
    // Slow path only when something failed: test one code point at a time.
    for (int i = 0; i < text.size();) {
        const int len = (text[i].isHighSurrogate() && i + 1 < text.size()
                         && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QStringEncoder one(kName, QStringConverter::Flag::Stateless);
        const QByteArray b = one(QStringView(text).mid(i, len));
        Q_UNUSED(b);
        if (one.hasError())
            return i;
        i += len;
    }
    return -1;
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder dec(kName, QStringConverter::Flag::Stateless);
    return dec(bytes);
}

} // namespace Cp1251

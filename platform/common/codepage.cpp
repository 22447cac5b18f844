#include "platform/common/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kName = "windows-1251";
}

namespace Cp1251 {

std::optional<QByteArray> encode(const QString &text, int *badPosition)
{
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

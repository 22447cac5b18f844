#include "platform/common/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <utility>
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

// Weights of the name collation for each Windows-1251 byte: the first level orders
// letters without their case, the second (case) only breaks ties between texts
// equal at the first.
struct NameWeights {
    std::array<quint16, 256> primary{};
    std::array<quint8, 256> upper{};
};

const NameWeights &nameWeights()
{
    static const NameWeights w = [] {
        NameWeights t;
        quint16 rank = 0;
        const auto pair = [&](int lower, int upperCase) {
            t.primary[size_t(lower)] = t.primary[size_t(upperCase)] = rank++;
            t.upper[size_t(upperCase)] = 1;
        };
        for (int b = 0; b <= 0x40; ++b) // controls, blank, punctuation, digits
            t.primary[size_t(b)] = rank++;
        for (int i = 0; i < 26; ++i)
            pair('a' + i, 'A' + i);
        for (int i = 0; i < 32; ++i) { // а..я with ё right after е
            pair(0xE0 + i, 0xC0 + i);
            if (i == 5)
                pair(0xB8, 0xA8);
        }
        for (int b = 0x5B; b <= 0x60; ++b)
            t.primary[size_t(b)] = rank++;
        for (int b = 0x7B; b <= 0xBF; ++b)
            if (b != 0xA8 && b != 0xB8)
                t.primary[size_t(b)] = rank++;
        return t;
    }();
    return w;
}

// The first level weight and the case of one UTF-16 unit; a character the code page
// cannot hold (never stored in the database) sorts after all others.
std::pair<int, int> nameWeight(QChar c)
{
    const qint16 b = byteOf()[c.unicode()];
    if (b < 0)
        return {0x100 + c.unicode(), 0};
    return {nameWeights().primary[size_t(b)], nameWeights().upper[size_t(b)]};
}

qsizetype withoutTrailingBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n;
}
} // namespace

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

int compareNames(const QString &a, const QString &b)
{
    const qsizetype na = withoutTrailingBlanks(a), nb = withoutTrailingBlanks(b);
    int caseOrder = 0;
    for (qsizetype i = 0; i < std::min(na, nb); ++i) {
        const auto [pa, ua] = nameWeight(a.at(i));
        const auto [pb, ub] = nameWeight(b.at(i));
        if (pa != pb)
            return pa < pb ? -1 : 1;
        if (caseOrder == 0)
            caseOrder = ua - ub;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    return caseOrder;
}

int compareFullNames(const QString &fm1, const QString &im1, const QString &ot1,
                     const QString &fm2, const QString &im2, const QString &ot2)
{
    if (const int c = compareNames(fm1, fm2))
        return c;
    if (const int c = compareNames(im1, im2))
        return c;
    return compareNames(ot1, ot2);
}

} // namespace Cp1251

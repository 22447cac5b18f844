/*
 * Loads the whole archive into memory, finds the end record, walks the central directory to the
 * named member and returns its bytes, inflated if need be. An unopenable file, an absent name and
 * a failed unpack all give an empty array, as an empty member does.
 */
#pragma once
// Reads one member of a zip file (.xlsx, .odt) for checking what an export wrote.
// Built with zlib when it is there; without it zipReadable() is false and
// zipEntry() gives nothing (the tests then check only the files' signatures).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#ifdef VERTAN_HAVE_ZLIB
#include <zlib.h>
#endif

inline bool zipReadable()
{
#ifdef VERTAN_HAVE_ZLIB
    return true;
#else
    return false;
#endif
}

inline QByteArray zipEntry(const QString &zipPath, const QByteArray &name)
{
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray z = f.readAll();
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(z.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(z.constData() + at); };
    // Searched from the back because the end record follows all members, whose data may hold the
    // same four bytes.
    qsizetype eocd = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0)
        return {};
    const int entries = u16(eocd + 10);
    qsizetype at = u32(eocd + 16);
    for (int i = 0; i < entries && at + 46 <= z.size(); ++i) {
        const int method = u16(at + 10);
        const quint32 csize = u32(at + 20), usize = u32(at + 24);
        const int nlen = u16(at + 28), xlen = u16(at + 30), clen = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QByteArray entry = z.mid(at + 46, nlen);
        // Step on before comparing, so that continue lands on the next directory record.
        at += 46 + nlen + xlen + clen;
        if (entry != name)
            continue;
        // The local header has its own name and extra lengths: at 100 with lengths 8 and 4, data
        // starts at 142.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray packed = z.mid(data, csize);
        if (method == 0)
            return packed;
#ifdef VERTAN_HAVE_ZLIB
        QByteArray out(qsizetype(usize), '\0');
        z_stream s{};
        // Negative window bits mean raw deflate, since zip members carry no zlib header.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
            return {};
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        s.avail_in = uInt(packed.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        // Anything short of the stream's end is dropped, never returned as partial data.
        return rc == Z_STREAM_END ? out : QByteArray();
#else
        Q_UNUSED(usize)
        return {};
#endif
    }
    return {};
}

/*
 * Holds an ini file as a list of text lines and edits that list in place, so untouched lines and
 * comments survive a rewrite. The constructor decodes the file into lines; lookups find a
 * section's header and then scan for the key up to the next header. Writers change only the list
 * until UpdateFile() encodes and saves it whole. Nothing is cached beside the lines, so a read
 * sees an earlier write at once.
 */
#include "core/inifile.h"

#include "core/zrfileutils.h"
#include "platform/common/ownfiles.h"

#include <QFileInfo>
#include <cerrno>

#include <QFile>
#include <algorithm>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}
// Separate from sectionName() because "[]" is a header with an empty name, which that function's
// result cannot tell from an ordinary line.
bool isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}
bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}
}

TZRIniFile::TZRIniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile f(fileName);
    // A file that cannot be opened leaves no lines, so every read gives its default.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QByteArray bytes = f.readAll();
    QString text;
    // The mark is cut off, or it would stick to the first line and hide a section header there.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Assigning to text runs the decoder; hasError() tells nothing before that.
        text = utf8.decode(bytes);
        const bool nonAscii = std::any_of(bytes.cbegin(), bytes.cend(),
                                          [](char c) { return uchar(c) >= 0x80; });
        // Windows-1251 Cyrillic seldom forms valid UTF-8: "Да" is C4 E0, where C4 needs a
        // continuation byte and E0 is none, so the text is decoded again. Pure ASCII reads the
        // same either way.
        if (utf8.hasError() || !nonAscii) {
            QStringDecoder cp1251("windows-1251");
            text = cp1251.isValid() ? QString(cp1251.decode(bytes)) : QString::fromLatin1(bytes);
        }
    }
    // Pairs go first: replacing single CRs before them would turn each CRLF into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = text.split(QLatin1Char('\n'));
    // The file's closing line break leaves an empty last piece; UpdateFile() puts that break back.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

// The first section of the name wins; a repeated one further down is reached only by DeleteKey().
int TZRIniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSection(m_lines[i])
            && sectionName(m_lines[i]).compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TZRIniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size() && !isSection(m_lines[i]); ++i) {
        if (isComment(m_lines[i]))
            continue;
        const qsizetype eq = m_lines[i].indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (m_lines[i].left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TZRIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool TZRIniFile::ValueExists(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString TZRIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    // Cuts at the first "=", so "a=b=c" gives "b=c".
    QString v = m_lines[k].mid(m_lines[k].indexOf(QLatin1Char('=')) + 1).trimmed();
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v.isEmpty() ? def : v;
}

void TZRIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString line = key + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = line;
        return;
    }
    // After the section's last key (before trailing blank lines).
    int at = s + 1;
    // With the header at 4, keys at 5 and 6, a blank at 7 and the next header at 8, the new line
    // goes in at 7 and the blank still separates the sections.
    for (int i = s + 1; i < m_lines.size() && !isSection(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            at = i + 1;
    m_lines.insert(at, line);
}

void TZRIniFile::DeleteKey(const QString &section, const QString &key)
{
    bool inSection = false;
    for (int i = 0; i < m_lines.size();) {
        if (isSection(m_lines[i])) {
            inSection = sectionName(m_lines[i]).compare(section.trimmed(), Qt::CaseInsensitive) == 0;
        } else if (inSection && !isComment(m_lines[i])) {
            const qsizetype eq = m_lines[i].indexOf(QLatin1Char('='));
            if (eq >= 0 && m_lines[i].left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
                m_lines.removeAt(i);
                // The next line has slid into index i, so i must not advance.
                continue;
            }
        }
        ++i;
    }
}

bool TZRIniFile::UpdateFile(QString *error)
{
    const QString text = m_lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    QStringEncoder enc("windows-1251");
    const QByteArray bytes = enc(text);
    // Checked before the file is opened for writing, so a refused character costs nothing on disk.
    if (enc.hasError()) {
        if (error) {
            // The first character the code page lacks, shown to the user.
            QString bad;
            for (qsizetype i = 0; i < text.size() && bad.isEmpty(); ++i) {
                // A surrogate pair is tested as one character, since its halves cannot be encoded
                // alone.
                const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                const QString c = text.mid(i, n);
                // New converters for each character, so no state carries over from the one before.
                QStringEncoder one("windows-1251");
                QStringDecoder back("windows-1251");
                if (QString(back(QByteArray(one(c)))) != c)   // not kept: substituted or refused
                    bad = c;
                i += n - 1;
            }
            *error = QStringLiteral("Файл %1 не записан: символ «%2» нельзя сохранить в кодировке Windows-1251")
                         .arg(m_fileName, bad);
        }
        return false;
    }
    ownfiles::OwnSaveFile f(m_fileName);
    if (m_rights)
        f.setPermissions(*m_rights);
    // Cleared so that an error left by some earlier call is not reported as the cause.
    errno = 0;
    bool written = !QFileInfo(m_fileName).isDir() && f.open(QIODevice::WriteOnly);
    // A short write counts as a failure, and commit() is then not called.
    written = written && f.write(bytes) == bytes.size();
    // Kept as a fallback for the message, which prefers errno as it stands later unless that is
    // zero.
    const int openErr = errno;
    if (!written || !f.commit()) {
        if (error)
            *error = QStringLiteral("Файл %1 не записан: %2").arg(m_fileName, FileWriteCause(m_fileName, errno ? errno : openErr));
        return false;
    }
    m_exists = true;
    return true;
}

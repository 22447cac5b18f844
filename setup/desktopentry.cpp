/*
 * Builds and writes the launcher entries of an installed program, and recognises an entry written
 * earlier for the same program. MakeDesktopEntry reads the Exec line of each candidate in the
 * folder, decodes it with DesktopExecProgram and compares the result with the program path, so
 * encoding and decoding must stay exact inverses. Were they to drift apart, each run would add
 * another numbered entry instead of rewriting the existing one. ApplicationsFolder and
 * DesktopFolder only work out where entries can go; the caller passes the folder in. No state is
 * kept between calls.
 */
#include "setup/desktopentry.h"

#include "platform/common/childprocess.h"
#include "platform/common/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

QString ApplicationsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directory specification requires;
    // otherwise the entry would land under the current directory.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/applications");
}

QString DesktopFolder()
{
    QString dir;
    QProcess p;
    childprocess::start(p, QStringLiteral("xdg-user-dir"), {QStringLiteral("DESKTOP")});
    // A missing tool, a non-zero exit or a wait of over 3 seconds leaves dir empty, and Qt's own
    // lookup takes over.
    if (p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        dir = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QFileInfo fi(dir);
    // xdg-user-dir answers with the home folder when no desktop folder is configured, so home
    // means "none" here and the launcher is not dropped among the user's files.
    if (dir.isEmpty() || !fi.isDir() || QDir(dir) == QDir::home())
        return {};
    return fi.absoluteFilePath();
}

// A string value of a desktop entry: backslash, newline, tab escaped.
static QString escapeValue(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// One pass from left to right, so an escaped backslash followed by n gives a backslash and an n,
// not a newline. An unknown escape loses its backslash; a lone one at the end is kept.
static QString unescapeValue(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                 : n == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                 : n == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                 : n == QLatin1Char('s') ? QChar(QLatin1Char(' ')) : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

QString DesktopExec(const QString &program)
{
    // Inside the quotes of an Exec argument, " ` $ \ take a backslash; % is doubled
    // (field codes). The whole value then passes the string escaping.
    QString arg;
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            arg += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            arg += QLatin1Char('%');
        arg += c;
    }
    // Two layers: /opt/50%$a becomes /opt/50%%\$a in the loop, is quoted, and escapeValue then
    // doubles the backslash, giving "/opt/50%%\\$a" in the file.
    return escapeValue(QLatin1Char('"') + arg + QLatin1Char('"'));
}

QString DesktopExecProgram(const QString &execValue)
{
    // Undoes the layers of DesktopExec in reverse: string escapes first, then the quoting, and the
    // doubled % last. Arguments after the closing quote, or after the first space of an unquoted
    // value, are ignored.
    const QString v = unescapeValue(execValue.trimmed());
    QString prog;
    if (v.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < v.size(); ++i) {
            const QChar c = v[i];
            if (c == QLatin1Char('\\') && i + 1 < v.size()) {
                prog += v[++i];
                continue;
            }
            if (c == QLatin1Char('"'))
                break;
            prog += c;
        }
    } else {
        prog = v.section(QLatin1Char(' '), 0, 0);
    }
    prog.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return prog;
}

// Returns the raw, still escaped value. Only the main group counts, since action groups may carry
// Exec lines of their own; an unreadable file gives an empty string, which the caller skips.
static QString execOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

QString DesktopEntryName(const QString &link, const QString &program)
{
    return link + QStringLiteral(" — ") + QDir::cleanPath(QFileInfo(program).absolutePath());
}

QString MakeDesktopEntry(const QString &folder, const QString &program, const QString &link,
                         const QString &desc, QString *error)
{
    const QDir dir(folder);
    QString file;
    // The entry of this program is written again in place: one made by an earlier
    // installer may not name its folder yet. Only a file of this account's is its entry:
    // a link or another account's file that names the program is none, whatever it says.
    for (const QFileInfo &fi :
         dir.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (fi.ownerId() != ::geteuid())
            continue;
        const QString exec = execOf(fi.filePath());
        // The paths are compared as plain text, so the same program spelled through another path
        // does not match. The first match in name order wins.
        if (!exec.isEmpty() && DesktopExecProgram(exec) == program) {
            file = fi.filePath();
            break;
        }
    }
    if (file.isEmpty() && !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Невозможно создать каталог ") + folder;
        return {};
    }
    if (file.isEmpty()) {
        file = dir.filePath(link + QStringLiteral(".desktop"));
        // exists() follows links and is false for a dangling one, so links are tested separately
        // to keep their names from being taken.
        for (int n = 2; QFileInfo::exists(file) || QFileInfo(file).isSymLink(); ++n)
            file = dir.filePath(QStringLiteral("%1 (%2).desktop").arg(link).arg(n));
    }
    // By the one rule of every written file: new in the folder, never through a link
    // (one under the entry's name is replaced as a link), runnable by its owner.
    ownfiles::OwnSaveFile out(file);
    const QFileInfo earlier(file);
    // Read before the save replaces the file, so a rewritten entry starts from its current rights;
    // owner execute is added in both cases.
    out.setPermissions((earlier.isFile() && !earlier.isSymLink() ? ownfiles::OwnRights(earlier.permissions())
                                                                 : ownfiles::OwnRights())
                       | QFile::ExeOwner);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return {};
    }
    // The four values go into a single arg() call, which substitutes them in one pass; chained
    // calls would treat a %1 or %2 inside a path or description as a placeholder. Only Exec
    // doubles its %, as field codes do not apply to Path.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%2\n"
                                        "Exec=%3\nPath=%4\nTerminal=false\n")
                             .arg(escapeValue(DesktopEntryName(link, program)), escapeValue(desc),
                                  DesktopExec(program), escapeValue(QFileInfo(program).absolutePath()));
    out.write(text.toUtf8());
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return {};
    }
    return file;
}

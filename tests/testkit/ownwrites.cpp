/*
 * Scans sources line by line with regular expressions, and plants symbolic links to see whether a
 * writer follows them. findWriteSites() keeps the last definition seen as the current function,
 * strips each line's comment and tests the rest for raw writes and for calls of the rule.
 * PlantedLinks makes target files in a temporary folder, links to them from the given folder and
 * records each target's state through stateOf(); victimsChanged() takes the states again and
 * compares.
 */
#include "testkit/ownwrites.h"

#include "testkit/testkit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace testkit {

namespace {

// The function a line of a source belongs to: the last line before it that starts a
// definition at the left edge ("Type Name::Func(...)").
const QRegularExpression &definition()
{
    // The first letter is matched outside the capture, so a line that opens with the name itself,
    // as a constructor's does, loses it: "TZRFileSet::TZRFileSet(" gives "ZRFileSet::TZRFileSet".
    // Indented lines do not match, which keeps calls inside a body from changing the current
    // function.
    static const QRegularExpression re(QStringLiteral("^(?!namespace|using|static_assert|class|struct|enum|template|"
                                                      "typedef|#)[A-Za-z][^;]*?([A-Za-z_~][\\w:~]*)\\s*\\("));
    return re;
}

// A call of the rule, by the names the rule is known by.
const QRegularExpression &ruleCall()
{
    static const QRegularExpression re(QStringLiteral(
        "\\b(OwnSaveFile|NewFile|WriteWhole|OpenToAppend|OwnTempFolder|CopyFileTo|CopyFileInto|CopyLargeFile|"
        "WriteFileWhole|TZRFileSet|UpdateFile)\\b"));
    return re;
}

// The rule's own functions: what the rule is made of, not a writer over it.
bool isRuleItself(const QString &file, const QString &function)
{
    if (file.startsWith(QLatin1String("platform/common/ownfiles.")))
        return true;
    // The form without the T is how definition() captures the constructor and destructor, whose
    // lines begin with the class name.
    static const QRegularExpression own(QStringLiteral(
        "^(TZRFileSet::.*|ZRFileSet::.*|WriteFileWhole|CopyFileTo|CopyFileInto|CopyLargeFile|TZRIniFile::UpdateFile)$"));
    return own.match(function).hasMatch();
}

// A write that does not go through the rule.
const QRegularExpression &rawWrite()
{
    // Naming one of the Qt classes is enough to match, even in a declaration.
    static const QRegularExpression re(QStringLiteral(
        "QSaveFile|QTemporaryFile|QTemporaryDir|ofstream|\\bfopen\\s*\\(|QFile::(copy|rename|link)\\s*\\(|"
        "(::|std::|\\.)rename(at2?)?\\s*\\(|\\bO_(CREAT|WRONLY|RDWR|TMPFILE)\\b|\\bmk[sd]temp\\s*\\(|"
        "(::|\\b)(sym)?link(at)?\\s*\\(|\\bcopy_file_range\\b|QFile::setPermissions\\s*\\(|(::|\\b)ch(mod|own)\\s*\\("));
    return re;
}

QString stripped(const QString &line)
{
    QString s = line;
    const qsizetype comment = s.indexOf(QLatin1String("//"));
    if (comment >= 0)
        s.truncate(comment);
    return s;
}

} // namespace

WriteSites findWriteSites(const QStringList &folders, const QStringList &allowed)
{
    WriteSites out;
    const QString root = sourceDir();
    static const QRegularExpression writeOpen(QStringLiteral("\\b(\\w+)\\s*(\\.|->)\\s*open\\s*\\(([^;]*)"));
    static const QRegularExpression writeMode(QStringLiteral("WriteOnly|ReadWrite|Append"));
    for (const QString &folder : folders) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = QDir(root).relativeFilePath(path);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            QString function;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                // Members written inside a class body are indented and so count under the type's
                // name, until definition() matches a later line.
                static const QRegularExpression type(QStringLiteral("^(?:struct|class)\\s+([\\w:]+)\\s*\\{"));
                if (const auto m = definition().match(line); m.hasMatch())
                    function = m.captured(1);
                else if (const auto t = type.match(line); t.hasMatch())
                    function = t.captured(1);
                const QString code = stripped(line);
                // Preprocessor lines are passed over, or an #include <QTemporaryDir> would count
                // as a raw write.
                if (code.trimmed().startsWith(QLatin1Char('#')) || code.trimmed().isEmpty())
                    continue;
                const QString where = file + QLatin1Char(' ') + function;
                bool raw = rawWrite().match(code).hasMatch();
                // A QFile (not a device of the rule) opened to write.
                if (const auto m = writeOpen.match(code); m.hasMatch() && writeMode.match(m.captured(3)).hasMatch()) {
                    // The object's type: its nearest declaration above.
                    const QRegularExpression declared(QStringLiteral("([\\w:]+)\\s+%1\\s*[({;]")
                                                          .arg(QRegularExpression::escape(m.captured(1))));
                    // Starts on the line of the open() itself, since the object may be declared
                    // there, and stops at the first declaration upwards, so a namesake further up
                    // has no say. With no declaration found, raw stays as rawWrite() left it.
                    for (qsizetype j = i; j >= 0; --j) {
                        if (const auto d = declared.match(stripped(lines[j])); d.hasMatch()) {
                            raw = raw || d.captured(1) == QLatin1String("QFile");
                            break;
                        }
                    }
                }
                // Function and text go into a single arg() call, so a "%1" inside the source text
                // is not replaced.
                if (raw && !isRuleItself(file, function) && !allowed.contains(where))
                    out.raw << QStringLiteral("%1:%2 %3: %4").arg(file).arg(i + 1).arg(function, code.trimmed());
                // The length a working name adds is no write.
                const QString calls = QString(code).remove(QStringLiteral("NewFile::WorkingNameExtra"));
                if (file.endsWith(QLatin1String(".cpp")) && ruleCall().match(calls).hasMatch()
                    && !isRuleItself(file, function) && !out.writers.contains(where))
                    out.writers << where;
            }
        }
    }
    // QDirIterator promises no order; sorting makes the list the same on each run.
    out.writers.sort();
    return out;
}

namespace {
constexpr uid_t other = 65534;

// Owner, rights in octal and content in one comparable string, such as "0 600 " and then the text.
// lstat() does not follow links, so a target replaced by a link shows the link's own owner and
// rights.
QByteArray stateOf(const QString &file)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return "missing";
    QFile f(file);
    const QByteArray content = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    return QByteArray::number(st.st_uid) + ' ' + QByteArray::number(st.st_mode & 07777, 8) + ' ' + content;
}
} // namespace

// A failed step returns at once and leaves m_planted false, with what was made so far still in
// place.
PlantedLinks::PlantedLinks(const QString &folder, const QStringList &names, const Options &options)
    : m_victims(std::make_unique<QTemporaryDir>())
{
    if (::geteuid() != 0 || !m_victims->isValid())
        return;
    // The rights need a chmod() of their own: mkpath() is subject to the umask and leaves an
    // existing folder as it was.
    if (!QDir().mkpath(folder) || (!options.kept && ::chmod(QFile::encodeName(folder).constData(), 01777) != 0))
        return;
    for (const QString &name : names) {
        const QString victim = m_victims->filePath(QStringLiteral("victim-") + QString::number(m_before.size()));
        {
            // The inner block closes the file before its state is taken, so the content has
            // reached it by then. Empty content counts as a failure, because write() returns 0.
            QFile f(victim);
            if (!f.open(QIODevice::WriteOnly) || f.write(options.content) <= 0)
                return;
        }
        const QString link = folder + QLatin1Char('/') + name;
        // link() fails on a name already taken; remove() takes away an old link, not its target.
        QFile::remove(link);
        // lchown() changes the link's owner, where chown() would follow it and give the victim
        // away.
        if (::chmod(QFile::encodeName(victim).constData(), mode_t(options.mode)) != 0 || !QFile::link(victim, link)
            || ::lchown(QFile::encodeName(link).constData(), other, other) != 0)
            return;
        m_before.insert(victim, stateOf(victim));
    }
    // Comes last, since an append-only folder would refuse the remove() of an old link.
    if (options.held) {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+a"), folder}) != 0)
            return;
        m_held = folder;
    }
    m_planted = true;
}

PlantedLinks::~PlantedLinks()
{
    // Until the flag is off, nothing in the folder can be deleted. The victims go with m_victims
    // after this body; links still in the folder are left there.
    if (!m_held.isEmpty())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-a"), m_held});
}

// Also empty when nothing was planted, so planted() has to be checked first.
QString PlantedLinks::victimsChanged() const
{
    QStringList changed;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        const QByteArray now = stateOf(it.key());
        // The cut to 80 bytes is for the message; the comparison takes the whole state.
        if (now != it.value())
            changed << it.key() + QStringLiteral(": было «") + QString::fromUtf8(it.value()) + QStringLiteral("», стало «")
                           + QString::fromUtf8(now.left(80)) + QStringLiteral("»");
    }
    return changed.join(QLatin1Char('\n'));
}

QString PlantedLinks::notOwn(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return path + QStringLiteral(": нет файла");
    if (S_ISLNK(st.st_mode))
        return path + QStringLiteral(": ссылка");
    if (!S_ISREG(st.st_mode))
        return path + QStringLiteral(": не файл");
    // Of the rights, those of others are tested and not the group's: 0640 passes, 0604 fails and
    // is shown as "0604".
    if (st.st_uid != ::geteuid() || (st.st_mode & 07))
        return path + QStringLiteral(": владелец %1, права %2").arg(st.st_uid).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

} // namespace testkit

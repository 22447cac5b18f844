#include "setup/installer.h"

#include "core/books/z_backup.h"
#include "core/progfolder.h"
#include "core/zr_dm.h"

#include "setup/desktopentry.h"
#include "setup/setupfiles.h"
#include "setup/updatefigures.h"

#include "core/dberrortext.h"
#include "core/inifile.h"
#include "core/zrfileutils.h"
#include "platform/db/database.h"
#include "platform/common/ownfiles.h"
#include "platform/db/query.h"
#include "platform/common/ownfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace setupfiles;

namespace {
const QString kNotEmpty = QStringLiteral("Каталог установки Программы не пуст");
const QString kNoInstall = QStringLiteral("Установка невозможна");
const QString kUnknown = QStringLiteral("содержит программу неизвестной версии");
const QString kConfigure = QStringLiteral("Обновление невозможно. Настройте программу");
const QString kOther = QStringLiteral("содержит данные от другой программы");
const QString kNoUpdate = QStringLiteral("Обновление невозможно");
const QString kVersionOf = QStringLiteral("содержит программу версии от ");

// The program's folders, copied by an installation in this order.
const QStringList kFolders = {
    QStringLiteral("archive"), QStringLiteral("backup"), QStringLiteral("buffer"),
    QStringLiteral("data"), QStringLiteral("e-otch"), QStringLiteral("forms"),
    QStringLiteral("reports"), QStringLiteral("sprav"), QStringLiteral("temp")};

// The first folder, walked up from `target` (as typed, then with its links resolved),
// that `unsafe` finds so (given its own stat, a link's of the link itself, and whether
// it is the target itself). `entry` gets the name in that folder on the way to the
// target (empty for the target). Empty when there is none.
QString firstUnsafeFolder(const QString &target, QString *entry,
                          const std::function<bool(const struct stat &, bool)> &unsafe)
{
    const auto walk = [entry, &unsafe](const QString &from) {
        QString path = from, child;
        for (;;) {
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
                && unsafe(st, child.isEmpty())) {
                *entry = child;
                return path;
            }
            const QString up = QFileInfo(path).absolutePath();
            if (up == path)
                return QString();
            child = QFileInfo(path).fileName();
            path = up;
        }
    };
    const QString typed = QDir::cleanPath(target);
    QString open = walk(typed);
    if (!open.isEmpty())
        return open;
    // The nearest folder that stands, its links resolved: the real folders above it.
    QString there = typed, below;
    while (!QFileInfo(there).isDir() && QFileInfo(there).absolutePath() != there) {
        below = below.isEmpty() ? QFileInfo(there).fileName() : QFileInfo(there).fileName() + QLatin1Char('/') + below;
        there = QFileInfo(there).absolutePath();
    }
    const QString real = QFileInfo(there).canonicalFilePath();
    if (real.isEmpty() || real == there)
        return QString();
    return walk(below.isEmpty() ? real : real + QLatin1Char('/') + below);
}

// The target with every link on its way resolved: the folders the installation is
// made in whatever a link is changed to later (the menu entry starts the program
// there, not through the link).
QString resolvedTarget(const QString &target)
{
    QString there = QDir::cleanPath(target), below;
    while (!QFileInfo(there).isDir() && QFileInfo(there).absolutePath() != there) {
        below = below.isEmpty() ? QFileInfo(there).fileName() : QFileInfo(there).fileName() + QLatin1Char('/') + below;
        there = QFileInfo(there).absolutePath();
    }
    const QString real = QFileInfo(there).canonicalFilePath();
    if (real.isEmpty())
        return QDir::cleanPath(target);
    return below.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + below);
}

// This process's account name (its number where it has none).
QString accountOfThisProcess()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

// The accounts of the group `gid` other than this process's (its members and the
// accounts whose own group it is), by name; empty when it holds this account alone.
QStringList othersInGroup(gid_t gid)
{
    const uid_t me = ::geteuid();
    const QString mine = accountOfThisProcess();
    QStringList others;
    if (const group *g = ::getgrgid(gid)) {
        for (char **m = g->gr_mem; m && *m; ++m) {
            const QString name = QString::fromLocal8Bit(*m);
            if (name != mine && !others.contains(name))
                others << name;
        }
    }
    ::setpwent();
    while (const passwd *pw = ::getpwent()) {
        const QString name = QString::fromLocal8Bit(pw->pw_name);
        if (pw->pw_gid == gid && pw->pw_uid != me && !others.contains(name))
            others << name;
    }
    ::endpwent();
    return others;
}

QString groupName(gid_t gid)
{
    const group *g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// Another account that may write in the installation's folder, or may rename a folder
// on the way to it, can put a program of its own where the menu entry starts this one.
// The first such folder (firstUnsafeFolder): the target itself when other accounts may
// write in it at all, a folder above it when they may and its sticky bit does not keep
// each to their own entries. Write through the folder's group counts as write for all
// when the group holds any account but the installing one; `group` then gets the
// group's name (empty for a folder open to all). A link is no folder: its own owner is
// what ownedByAnotherAccount looks at.
QString openToOtherAccounts(const QString &target, QString *entry, QString *group)
{
    group->clear();
    gid_t found = 0;
    bool byGroup = false;
    const QString folder = firstUnsafeFolder(target, entry, [&](const struct stat &st, bool isTarget) {
        if (S_ISLNK(st.st_mode) || (!isTarget && (st.st_mode & S_ISVTX)))
            return false;
        if (st.st_mode & S_IWOTH) {
            byGroup = false;
            return true;
        }
        if ((st.st_mode & S_IWGRP) && !othersInGroup(st.st_gid).isEmpty()) {
            byGroup = true;
            found = st.st_gid;
            return true;
        }
        return false;
    });
    if (!folder.isEmpty() && byGroup)
        *group = groupName(found);
    return folder;
}

// The same for a folder's owner, who may do there whatever its rights say, and for the
// owner of a link on the way, who may point it elsewhere: the first folder or link on
// the way that is neither root's nor the installing account's. `owner` gets the
// owner's account name, `isLink` whether it is a link.
QString ownedByAnotherAccount(const QString &target, QString *entry, QString *owner, bool *isLink)
{
    const uid_t me = ::geteuid();
    uid_t found = 0;
    bool link = false;
    const QString folder = firstUnsafeFolder(target, entry, [me, &found, &link](const struct stat &st, bool) {
        found = st.st_uid;
        link = S_ISLNK(st.st_mode);
        return st.st_uid != 0 && st.st_uid != me;
    });
    const passwd *pw = folder.isEmpty() ? nullptr : ::getpwuid(found);
    *owner = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(found);
    *isLink = !folder.isEmpty() && link;
    return folder;
}

// The memo line of a copy that failed: the file and the system's reason when known.
QString copyFailed(const QString &file, const QString &why = QString())
{
    return QStringLiteral("Ошибка при копировании файла ")
         + (why.isEmpty() ? file + QLatin1Char('.') : why);
}

// Why this account cannot open a local database file, in the user's words; empty
// when it may read and write it (the embedded engine opens it for both).
QString localDbProblem(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    QString cause;
    errno = 0;
    if (!QFileInfo::exists(file))
        cause = FileReadCause(file, ENOENT);
    else if (::access(name.constData(), R_OK) != 0)
        cause = FileReadCause(file, errno);
    else if (::access(name.constData(), W_OK) != 0)
        cause = FileWriteCause(file, errno);
    return cause.isEmpty() ? QString() : QStringLiteral("файл базы данных ") + file + QStringLiteral(": ") + cause;
}

// An engine's refusal in the installer's words: what failed, then the cause, or the
// engine's text where no cause is known (the installer keeps no error log).
QString dbRefused(const QString &what, const std::exception &e)
{
    return what + QStringLiteral(": ") + DbErrorDetails(e).trimmed();
}

// Copies the named files of one folder into another; the names that failed go to
// `failed`, the first failure's file and reason to `why`.
void copyFiles(const QString &from, const QString &to, const QStringList &names, QStringList &failed, QString &why)
{
    for (const QString &f : names) {
        QString cause;
        if (!CopyFileTo(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f, &cause)) {
            failed << f;
            if (why.isEmpty())
                why = from + QLatin1Char('/') + f + QStringLiteral(": ") + cause;
        }
    }
}

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

// The journal of a run: what it made and where it stands, written whole (a file
// beside it renamed over it), so that a run killed at any moment leaves either the
// journal before a step or the one after it. Values are percent-encoded, one per line.
using Journal = QMap<QString, QString>;

const QString kPlacing = QStringLiteral(".setup-placing");   // inside an installation's folder
const QString kUpdateJournal = QStringLiteral(".setup-update");

bool writeJournal(const QString &file, const Journal &journal, QString *error)
{
    // By the one rule of every written file, on the disk before it takes the name.
    ownfiles::OwnSaveFile f(file);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file + QStringLiteral(": ") + FileWriteCause(file, errno);
        return false;
    }
    QByteArray text;
    for (auto it = journal.cbegin(); it != journal.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8().toPercentEncoding() + '\n';
    errno = 0;
    if (f.write(text) != text.size() || !f.commit(true)) {
        if (error)
            *error = file + QStringLiteral(": ") + FileWriteCause(file, errno);
        return false;
    }
    return true;
}

Journal readJournal(const QString &file)
{
    Journal journal;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return journal;
    for (const QByteArray &row : f.readAll().split('\n')) {
        const qsizetype eq = row.indexOf('=');
        if (eq > 0)
            journal.insert(QString::fromUtf8(row.left(eq)), QString::fromUtf8(QByteArray::fromPercentEncoding(row.mid(eq + 1))));
    }
    return journal;
}

// The names of the entries a journal lists; never one that leads out of its folder.
QStringList journalItems(const Journal &journal)
{
    QStringList items = journal.value(QStringLiteral("items")).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    items.removeAll(QStringLiteral("."));
    items.removeAll(QStringLiteral(".."));
    return items;
}

bool present(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A run of setup with this process id is still going (a zombie has ended).
bool setupRunning(qint64 pid)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    const QByteArray stat = [pid] {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QByteArray comm = stat.mid(open + 1, close - open - 1);
    const char state = close + 2 < stat.size() ? stat.at(close + 2) : 'X';
    return comm == "setup" && state != 'Z' && state != 'X';
}
}

void SetupHaltPoint(const char *step)
{
    static const QByteArray wanted = qgetenv("VERTAN_SETUP_HALT");
    if (wanted.isEmpty() || wanted != step)
        return;
    const QByteArray said = QByteArray("halt ") + step + '\n';
    (void)::write(STDERR_FILENO, said.constData(), size_t(said.size()));
    for (;;)
        ::pause();
}

QString SetupDateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

bool TInstaller::Load(const QString &exeDir, QString *error)
{
    ExeDir = exeDir;
    TSetupIni ini;
    if (!ini.Read(exeDir, error))
        return false;
    RootDir = ini.Root;
    ProgramKey = ini.KeyName;
    SetupVersion = ini.Vers;
    ProductName = ini.Proj;
    LinkName = ini.Link;
    LinkDescription = ini.Desc;
    ProgIni = TProgIni(ProgramKey);
    return true;
}

QString TInstaller::Caption() const
{
    return QStringLiteral("  ") + ProductName + QStringLiteral(" от ") + SetupDateText(SetupVersion);
}

QString TInstaller::Key5() const
{
    const QString k = ProgramKey.left(5);
    return k.left(1).toUpper() + k.mid(1);
}

QString TInstaller::DefaultTarget() const
{
    QString root = RootDir;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QLatin1Char('/') + Key5();
}

bool TInstaller::EngineAvailable()
{
    static const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/libEngine12.so"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0/plugins/libEngine12.so"),
        QStringLiteral("/usr/lib/firebird/3.0/plugins/libEngine12.so")};
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const QString &f) { return QFileInfo::exists(f); });
}

void TInstaller::EvaluateTarget(const QString &text)
{
    QString t = ExpandHome(text.trimmed());
    while (t.size() > 1 && t.endsWith(QLatin1Char('/')))
        t.chop(1);
    TargetDir = t;
    CanInstall = false;
    CanUpdate = false;
    Held = false;
    InstalledCopy = false;
    InstalledVersion = {};
    lProgVers.clear();
    lProgTodo.clear();
    if (t.isEmpty() || !QDir::isAbsolutePath(t)) {
        lProgVers = QStringLiteral("Каталог установки Программы ... ?");
        lProgTodo = kNoInstall + (t.isEmpty() ? QStringLiteral(": каталог не указан")
                                              : QStringLiteral(": путь к каталогу указан не от корня (начните его с «/» или «~/»)"));
        return;
    }
    if (!EngineAvailable()) {
        lProgVers = QStringLiteral("Не найдено ядро базы данных Firebird (пакеты firebird3.0-server-core и libfbclient2)");
        lProgTodo = kNoInstall;
        return;
    }
    // What the account may not do there is said before anything is offered: a folder
    // it cannot read is never taken for an empty one.
    const QByteArray name = QFile::encodeName(t);
    const QFileInfo fi(t);
    if (fi.exists() && !fi.isDir()) {
        lProgVers = t + QStringLiteral(" — файл, а не каталог");
        lProgTodo = kNoInstall;
        return;
    }
    if (fi.isDir() && ::access(name.constData(), R_OK | X_OK) != 0) {
        lProgVers = QStringLiteral("Невозможно прочитать каталог ") + t + QStringLiteral(": нет права чтения");
        lProgTodo = kNoInstall;
        return;
    }
    if (!fi.exists() && !fi.isSymLink()) {
        // The first folder to be made, in the nearest one that exists.
        QString first = t, parent = QFileInfo(t).absolutePath();
        while (!QFileInfo::exists(parent) && !QFileInfo(parent).isSymLink() && QFileInfo(parent).absolutePath() != parent) {
            first = parent;
            parent = QFileInfo(parent).absolutePath();
        }
        if (QFileInfo(parent).isDir() && ::access(QFile::encodeName(parent).constData(), W_OK | X_OK) != 0) {
            lProgVers = QStringLiteral("Невозможно создать каталог ") + first + QStringLiteral(": нет права записи в каталог ")
                      + parent;
            lProgTodo = kNoInstall;
            return;
        }
    }
    QString entry, group;
    const QString open = openToOtherAccounts(t, &entry, &group);
    if (!open.isEmpty()) {
        // Write through a group of other accounts is said as write for all: either lets
        // another account act first.
        const QString whom = group.isEmpty()
                               ? QStringLiteral("всем пользователям")
                               : QStringLiteral("группе %1, в которую входят другие пользователи (%2)")
                                     .arg(group, othersInGroup(QFileInfo(open).groupId()).join(QStringLiteral(", ")));
        const QString takeOff = group.isEmpty() ? QStringLiteral("chmod o-w ") : QStringLiteral("chmod g-w ");
        if (entry.isEmpty()) {
            lProgVers = QStringLiteral("Каталог ") + open + QStringLiteral(" открыт для записи ") + whom
                      + QStringLiteral(": другой пользователь может подменить в нем программу");
            lProgTodo = kNoInstall + QStringLiteral(": снимите это право (") + takeOff + open
                      + QStringLiteral(") и укажите каталог снова");
        } else {
            lProgVers = QStringLiteral("Каталог ") + open + QStringLiteral(" открыт для записи ") + whom
                      + QStringLiteral(": другой пользователь может переименовать в нем ") + entry
                      + QStringLiteral(" и поставить на его место свой каталог со своей программой");
            lProgTodo = kNoInstall + QStringLiteral(": выберите каталог не в ") + open
                      + QStringLiteral(" или снимите это право (") + takeOff + open + QLatin1Char(')');
        }
        return;
    }
    QString owner;
    bool isLink = false;
    const QString owned = ownedByAnotherAccount(t, &entry, &owner, &isLink);
    if (!owned.isEmpty()) {
        if (isLink) {
            lProgVers = QStringLiteral("Путь ") + owned + QStringLiteral(" — ссылка пользователя ") + owner
                      + QStringLiteral(": он может в любой момент направить ее на свой каталог со своей программой");
            lProgTodo = kNoInstall + QStringLiteral(": укажите каталог без этой ссылки (")
                      + QFileInfo(owned).canonicalFilePath() + QStringLiteral(") или удалите ссылку");
        } else if (entry.isEmpty()) {
            lProgVers = QStringLiteral("Каталог ") + owned + QStringLiteral(" принадлежит пользователю ") + owner
                      + QStringLiteral(": он может подменить в нем программу");
            lProgTodo = kNoInstall + QStringLiteral(": выберите свой каталог или передайте этот себе (chown ")
                      + accountOfThisProcess() + QLatin1Char(' ') + owned + QStringLiteral(") и укажите каталог снова");
        } else {
            lProgVers = QStringLiteral("Каталог ") + owned + QStringLiteral(" принадлежит пользователю ") + owner
                      + QStringLiteral(": он может переименовать в нем ") + entry
                      + QStringLiteral(" и поставить на его место свой каталог со своей программой");
            lProgTodo = kNoInstall + QStringLiteral(": выберите каталог не в ") + owned;
        }
        return;
    }
    // Every link on the way checked: from here on the installation works in the folders
    // the links lead to, whatever a link is changed to later.
    t = resolvedTarget(t);
    TargetDir = t;
    const bool writable = !fi.isDir() || ::access(name.constData(), W_OK | X_OK) == 0;
    const QString notWritable = QStringLiteral("Невозможно записать в каталог ") + t + QStringLiteral(": нет права записи");
    FindLeftovers(t);
    if (!writable && Leftover != Interrupted::None) {
        lProgVers = notWritable;
        lProgTodo = kNoInstall;
        return;
    }
    switch (Leftover) {
    case Interrupted::Busy:
        lProgVers = QStringLiteral("В этот каталог программу сейчас устанавливает другой процесс setup");
        lProgTodo = kNoInstall;
        return;
    case Interrupted::InstallPlacing:
        CanInstall = true;
        lProgVers = QStringLiteral("Каталог содержит прерванную установку программы");
        lProgTodo = QStringLiteral("Установка будет завершена");
        return;
    case Interrupted::InstallCopying:
        // Nothing of it was moved into place yet: the folder is empty but for it.
        if (QDir(t).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size() == 1) {
            CanInstall = true;
            lProgVers = QStringLiteral("Каталог содержит остатки прерванной установки");
            lProgTodo = QStringLiteral("Они будут удалены перед установкой");
            return;
        }
        break;
    case Interrupted::UpdateSwitching:
        // The program file may be missing: the copy is whole once the switch ends.
        CanUpdate = true;
        lProgVers = QStringLiteral("Каталог содержит прерванное обновление программы");
        lProgTodo = QStringLiteral("Обновление будет завершено");
        return;
    default:
        break;
    }
    if (IsFolderEmpty(t)) {
        CanInstall = writable;
        if (!writable) {
            lProgVers = notWritable;
            lProgTodo = kNoInstall;
        }
        return;
    }
    lProgVers = kNotEmpty;
    lProgTodo = kNoInstall;
    CheckInstalledCopy(t);
    if (CanUpdate && !writable) {
        CanUpdate = false;
        lProgTodo = kNoUpdate + QStringLiteral(": нет права записи в каталог ") + t;
    }
    if (CanUpdate && Leftover == Interrupted::UpdatePreparing)
        lProgTodo = QStringLiteral("Остатки прерванного обновления будут удалены");
}

void TInstaller::FindLeftovers(const QString &folder)
{
    Leftover = Interrupted::None;
    LeftoverPath.clear();
    const QString journal = folder + QLatin1Char('/') + kUpdateJournal;
    if (QFileInfo(journal).isFile() || QFileInfo(journal + QStringLiteral(".part")).isFile()) {
        // Killed while writing its first journal, an update made nothing yet.
        const Journal j = readJournal(journal);
        LeftoverPath = journal;
        Leftover = setupRunning(j.value(QStringLiteral("pid")).toLongLong()) ? Interrupted::Busy
                 : j.value(QStringLiteral("phase")) == QLatin1String("switch") ? Interrupted::UpdateSwitching
                                                                               : Interrupted::UpdatePreparing;
        return;
    }
    static const QRegularExpression own(QStringLiteral("^\\.setup-(\\d+)$"));
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const auto m = own.match(name);
        const QString stage = folder + QLatin1Char('/') + name;
        if (!m.hasMatch() || QFileInfo(stage).isSymLink())
            continue;
        LeftoverPath = stage;
        Leftover = setupRunning(m.captured(1).toLongLong())              ? Interrupted::Busy
                 : QFileInfo(stage + QLatin1Char('/') + kPlacing).isFile() ? Interrupted::InstallPlacing
                                                                           : Interrupted::InstallCopying;
        return;
    }
}

TInstaller::Recovered TInstaller::recoverLeftovers()
{
    const QString name = QFileInfo(LeftoverPath).fileName();
    switch (Leftover) {
    case Interrupted::InstallCopying:
        if (!Remove(LeftoverPath)) {
            fail(QStringLiteral("Невозможно удалить остатки прерванной установки ") + LeftoverPath);
            return Recovered::Failed;
        }
        line(QStringLiteral(" · Удалены остатки прерванной установки (") + name + QLatin1Char(')'));
        return Recovered::Continue;
    case Interrupted::InstallPlacing: {
        line(QStringLiteral(" · Завершение прерванной установки ..."));
        // Each entry is either still in the hidden folder or already in place.
        for (const QString &item : journalItems(readJournal(LeftoverPath + QLatin1Char('/') + kPlacing))) {
            const QString from = LeftoverPath + QLatin1Char('/') + item;
            if (!present(from))
                continue;
            QString error;
            if (present(TargetDir + QLatin1Char('/') + item) || !Rename(from, TargetDir + QLatin1Char('/') + item, &error)) {
                failWithDetail(QStringLiteral("Невозможно записать в каталог ") + TargetDir, error);
                return Recovered::Failed;
            }
        }
        Remove(LeftoverPath);
        line(QStringLiteral(" · Готово"));
        line(QString());
        finishShortcut(true);
        return Recovered::Done;
    }
    case Interrupted::UpdatePreparing:
        rollbackUpdate(LeftoverPath);
        line(QStringLiteral(" · Удалены остатки прерванного обновления"));
        return Recovered::Continue;
    case Interrupted::UpdateSwitching: {
        const Journal j = updateJournal(LeftoverPath);
        const QString work = j.value(QStringLiteral("work"));
        // The old program may have run on its database since: then the switch is
        // undone, never completed over what it wrote.
        if (!work.isEmpty() && QFileInfo::exists(work)
            && !SameContent(j.value(QStringLiteral("db")), j.value(QStringLiteral("archivedb")))) {
            rollbackUpdate(LeftoverPath);
            line(QStringLiteral(" · Прерванное обновление отменено: база данных изменена после него"));
            return Recovered::Continue;
        }
        line(QStringLiteral(" · Завершение прерванного обновления ..."));
        QString error;
        if (!switchUpdate(LeftoverPath, &error)) {
            failWithDetail(QStringLiteral("Невозможно завершить прерванное обновление"), error);
            return Recovered::Failed;
        }
        finishUpdate(LeftoverPath);
        // Where the earlier program and its data went: the way back.
        line(QStringLiteral(" · Готово"));
        line(QString());
        line(QStringLiteral("Архивная копия программы"));
        line(QStringLiteral(" · ") + QDir::cleanPath(j.value(QStringLiteral("archive"))));
        line(QString());
        finishShortcut(true);
        return Recovered::Done;
    }
    default:
        return Recovered::Continue;
    }
}

void TInstaller::CheckInstalledCopy(const QString &folder)
{
    CanUpdate = false;
    Held = false;
    InstalledVersion = {};
    InstalledCopy = QFileInfo(programFile(folder)).isFile() && ProgIni.Read(folder);
    if (!InstalledCopy)
        return;
    if (ProgIni.IsOldConfig()) {
        lProgVers = kOther;
        lProgTodo = kNoUpdate;
        return;
    }
    const bool local = ProgIni.IsLocal();
    // A copy that cannot be read says why, behind the label.
    const auto because = [](const QString &label, const QString &why) {
        return why.isEmpty() ? label : label + QStringLiteral(" (") + why + QLatin1Char(')');
    };
    if (local && !QFileInfo(ProgIni.DatabasePath()).isFile()) {
        lProgVers = because(kUnknown, localDbProblem(ProgIni.DatabasePath()));
        lProgTodo = kConfigure;
        return;
    }
    QString prg;
    QVariant ver;
    {
        // Opened for the two values and closed at once: the check runs as the user
        // types and must never keep the database from the program. It is opened as
        // the program opens it, under the database user of the copy's settings: the
        // account's own name has no rights in a database another one made.
        Database db;
        try {
            if (local)
                Database::prepareEmbedded();
            db.attach(ProgIni.ConnectName(), ProgIni.User, ProgIni.Password);
        } catch (const std::exception &e) {
            // Another process (the program itself) has the file open.
            const auto *dbe = dynamic_cast<const DbError *>(&e);
            const bool held = dbe && dbe->hasCode(335545107);   // isc_instance_conflict
            Held = held;
            if (!local && serverRefusal(e))
                return;
            QString why = local ? localDbProblem(ProgIni.DatabasePath()) : QString();
            if (why.isEmpty())
                why = dbRefused(QStringLiteral("база данных не открывается"), e);
            lProgVers = held ? QStringLiteral("содержит программу, база данных которой открыта") : because(kUnknown, why);
            lProgTodo = held ? QStringLiteral("Обновление невозможно. Закройте программу") : kConfigure;
            return;
        }
        try {
            Query q(db, ProgIni.VersionQuery());
            q.open();
            if (!q.next())
                throw DbError(QStringLiteral("в таблице S_OFF нет строки"));
            prg = q.value(QStringLiteral("PRG")).toString();
            ver = q.value(QStringLiteral("VER"));
            q.close();
        } catch (const std::exception &e) {
            lProgVers = because(kOther, dbRefused(QStringLiteral("версия программы не прочитана"), e));
            lProgTodo = kNoUpdate;
            return;
        }
    }
    if (prg.toLower() != ProgramKey) {
        lProgVers = kOther;
        lProgTodo = kNoUpdate;
        return;
    }
    // A database without a version date cannot be compared: never offered.
    if (!ver.isValid() || ver.isNull() || !ver.toDate().isValid()) {
        lProgVers = kUnknown;
        lProgTodo = kNoUpdate;
        return;
    }
    InstalledVersion = ver.toDate();
    const QString date = SetupDateText(InstalledVersion);
    if (InstalledVersion > SetupVersion) {
        lProgVers = kVersionOf + date;
        lProgTodo = QStringLiteral("Обновление не требуется");
    } else if (!local && InstalledVersion < SetupVersion) {
        lProgVers = kVersionOf + date + QStringLiteral(" с базой данных на сетевом компьютере");
        lProgTodo = QStringLiteral("Обновление запрещено");
    } else {
        lProgVers = kVersionOf + date;
        lProgTodo.clear();
        // A folder setting that cannot stand is refused before the update is offered:
        // its backups leave their folder once archived, and the archive copy is made
        // from the program's folders.
        const QString refused = ProgramFolderMap::OfSettingsFile(folder, ProgIni.IniFile()).HandEditedRefusal();
        if (!refused.isEmpty())
            lProgTodo = kNoUpdate + QStringLiteral(": ") + refused;
        CanUpdate = refused.isEmpty();
    }
}

bool TInstaller::serverRefusal(const std::exception &e)
{
    // What the user can mend is said with the way to it: the server is started, the
    // settings name the file the server has.
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    const QString server = ProgIni.Server + QLatin1Char('/') + ProgIni.Port;
    if (dbe && dbe->hasCode(FbCode::NetworkError)) {
        lProgVers = kUnknown + QStringLiteral(" (сервер Firebird ") + server
                  + QStringLiteral(" не отвечает: он остановлен или связь с ним прервана)");
        lProgTodo = QStringLiteral("Обновление невозможно. Запустите сервер Firebird и снова укажите каталог");
        return true;
    }
    if (Tzr_dm::IsFileNotFound(e)) {
        lProgVers = kUnknown + QStringLiteral(" (на сервере Firebird ") + server
                  + QStringLiteral(" нет файла базы данных ") + ProgIni.DatabasePath() + QLatin1Char(')');
        lProgTodo = QStringLiteral("Обновление невозможно. Укажите файл базы данных сервера в настройках программы "
                                   "(«Сервис» → «Программа» или строка path раздела [db] файла ")
                  + ProgIni.IniFile() + QStringLiteral(") и снова укажите каталог");
        return true;
    }
    return false;
}

void TInstaller::line(const QString &text)
{
    if (Memo)
        Memo(text);
}

void TInstaller::fail(const QString &text)
{
    line(QString());
    line(QStringLiteral(" · ") + text);
}

void TInstaller::failWithDetail(const QString &text, const QString &detail)
{
    // A message that carries the engine's lines under its sentence ("...:\n...")
    // gives them as the detail.
    const qsizetype cut = detail.isEmpty() ? text.indexOf(QStringLiteral(":\n")) : -1;
    fail(cut < 0 ? text : text.left(cut));
    const QString more = cut < 0 ? detail : text.mid(cut + 2);
    if (!more.trimmed().isEmpty())
        line(QStringLiteral(" · ") + more.simplified());
}

bool TInstaller::SelectScripts(const QStringList &names, const QDate &installed,
                               QList<TUpdateScript> &due, QString *bad)
{
    due.clear();
    QList<TUpdateScript> all;
    for (const QString &n : names) {
        const QDate d = QDate::fromString(n.left(8), QStringLiteral("yyyyMMdd"));
        bool digits = n.size() > 8;
        for (int i = 0; digits && i < 8; ++i)
            digits = n[i].isDigit();
        if (!digits || !d.isValid()) {
            if (bad)
                *bad = n;
            return false;
        }
        all.append({n, d});
    }
    // Names that differ only in letter case sort together, in the user's locale order.
    std::sort(all.begin(), all.end(), [](const TUpdateScript &a, const TUpdateScript &b) {
        const int c = QString::localeAwareCompare(a.File.toCaseFolded(), b.File.toCaseFolded());
        return c != 0 ? c < 0 : a.File < b.File;
    });
    for (const TUpdateScript &s : all)
        if (s.Date > installed)
            due.append(s);
    return true;
}

bool TInstaller::RunUpdateScripts(Database &db, const QString &folder, const QList<TUpdateScript> &due)
{
    // A script that fails is named with the statement that failed (its number and the
    // line it starts on), then the server's own text.
    auto failed = [this](const QString &file, const QString &error, const DbError::ScriptPlace &at = {}) {
        QString where = QStringLiteral("Ошибка в сценарии обновления ") + file;
        if (at.statement > 0)
            where += QStringLiteral(": оператор %1, строка %2: %3").arg(at.statement).arg(at.line).arg(at.firstLine);
        fail(where);
        fail(error);
        return false;
    };
    for (const TUpdateScript &s : due) {
        if (ScriptStarts)
            ScriptStarts(s.File);
        try {
            db.executeScriptFile(folder + QLatin1Char('/') + s.File, [&](Transaction &tra) {
                Query q(db, QStringLiteral("update S_OFF set VER = :VER"));
                q.setParam(QStringLiteral("VER"), s.Date);
                q.execute(&tra);
            });
        } catch (const DbError &e) {
            // The first line names the script and its statement; under it the cause in
            // the user's words, or the engine's own lines where no cause is known.
            const QString cause = DbErrorCause(e);
            QString why = !cause.isEmpty() ? cause
                        : e.scriptPlace().statement > 0 ? DbEngineLines(e).trimmed() : DbErrorDetails(e);
            return failed(s.File, why, e.scriptPlace());
        } catch (const std::exception &e) {
            return failed(s.File, QString::fromUtf8(e.what()));
        }
    }
    return true;
}

QString TInstaller::applicationsDir() const
{
    return ApplicationsDir.isEmpty() ? ApplicationsFolder() : ApplicationsDir;
}

QStringList TInstaller::MakeDesktopShortcut()
{
    QStringList files;
    QStringList folders;
    folders << applicationsDir();
    const QString desktop = !DesktopDir.isEmpty() ? DesktopDir : UseUserDesktop ? DesktopFolder() : QString();
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        folders << desktop;
    for (const QString &folder : folders) {
        QString error;
        const QString f = MakeDesktopEntry(folder, programFile(TargetDir), LinkName, LinkDescription, &error);
        if (f.isEmpty())
            fail(error);
        else
            files << f;
    }
    return files;
}

void TInstaller::finishShortcut(bool ownStep)
{
    // An installation reports the shortcuts as a step of their own; an update's
    // " · Готово" after them closes its "Обновление программы ..." step.
    if (ownStep)
        line(QStringLiteral(" · Создание ярлыков ..."));
    const QStringList files = MakeDesktopShortcut();
    line(QStringLiteral(" · Готово"));
    line(QString());
    if (files.isEmpty()) {
        line(QStringLiteral("Ярлык для запуска Программы не создан"));
        return;
    }
    // Each entry is named by where the user finds it: the applications folder is the
    // desktop's menu; the other one is the desktop itself.
    const QString menu = QDir::cleanPath(QFileInfo(applicationsDir()).absoluteFilePath());
    for (const QString &f : files) {
        line(QDir::cleanPath(QFileInfo(f).absolutePath()) == menu
                 ? QStringLiteral("Ярлык для запуска Программы в меню приложений")
                 : QStringLiteral("Ярлык для запуска Программы на Рабочем столе"));
        line(QStringLiteral(" · ") + QFileInfo(f).fileName());
    }
}

bool TInstaller::InstallProgram()
{
    line(QStringLiteral(" · Установка программы ..."));
    if (QFileInfo::exists(TargetDir) && !QFileInfo(TargetDir).isDir()) {
        fail(TargetDir + QStringLiteral(" — файл, а не каталог"));
        return false;
    }
    if (TargetDir.isEmpty() || !QDir::isAbsolutePath(TargetDir) || !IsFolderEmpty(TargetDir)) {
        fail(kNotEmpty);
        return false;
    }
    // The folder is filled where it stands, never replaced: an administrator's empty
    // folder keeps its owner and rights, and a folder given to a plain user under a
    // parent of root's is filled by that user.
    QString created, failedDir, why, detail;
    if (!MakeFolder(TargetDir, &created, &failedDir, &why, &detail)) {
        failWithDetail(QStringLiteral("Невозможно создать каталог ") + failedDir + QStringLiteral(": ") + why, detail);
        return false;
    }
    // Everything is copied into a hidden folder inside the target and moved into place
    // only when complete (the program file last): a failed installation leaves the
    // target as it was, and the folders this run made are removed.
    const QString stage = TargetDir + QStringLiteral("/.setup-") + QString::number(QCoreApplication::applicationPid());
    QStringList placed;   // names already moved out of the stage
    auto abandon = [&](const QString &message, const QString &more = QString()) {
        failWithDetail(message, more);
        for (const QString &name : placed)
            Remove(TargetDir + QLatin1Char('/') + name);
        Remove(stage);
        if (!created.isEmpty())
            Remove(created);
        return false;
    };
    Remove(stage);
    errno = 0;
    if (!QDir().mkdir(stage)) {
        const QString cause = FolderCreateCause(QString(), errno);
        return abandon(QStringLiteral("Невозможно записать в каталог ") + TargetDir
                       + (cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
    }
    QStringList failed;
    for (const QString &f : kFolders) {
        CopyTree(distDir() + QLatin1Char('/') + f, stage + QLatin1Char('/') + f, &failed, nullptr, &why);
        if (f == QLatin1String("data"))
            SetupHaltPoint("install-copy");
    }
    copyFiles(distDir(), stage, {ProgramKey, ProgramKey + QStringLiteral(".ini")}, failed, why);
    if (!failed.isEmpty())
        return abandon(copyFailed(failed.first(), why.replace(stage, TargetDir)));
    // The new copy's database is opened as its program will open it: under the
    // database user of the settings file that came with it. A refusal names the file
    // where the user will find it.
    TProgIni installed(ProgramKey);
    installed.Read(stage);
    const QString dbName = QStringLiteral("/data/") + ProgramKey + QStringLiteral(".fdb");
    const QString dbFile = stage + dbName;
    // The database will hold names, SNILS, passports and incomes: readable and
    // writable by its owner and group only, whatever rights the distribution gave
    // every account to install from it (the engine makes a new database so too).
    if (QFileInfo::exists(dbFile)
        && ::fchmodat(AT_FDCWD, QFile::encodeName(dbFile).constData(), 0660, AT_SYMLINK_NOFOLLOW) != 0)
        return abandon(QStringLiteral("Невозможно установить права доступа файла базы данных ") + TargetDir + dbName);
    try {
        Database::prepareEmbedded();
        Database db;
        db.attach(dbFile, installed.User, installed.Password);
        db.execute(QStringLiteral("update S_OFF set UVER = VER, DAUT = current_date, DINS = null"));
        db.detach();
    } catch (const std::exception &e) {
        QString problem = localDbProblem(dbFile);
        return abandon(!problem.isEmpty() ? problem.replace(stage, TargetDir) : DbErrorDetails(e, TargetDir + dbName));
    }
    // Installed by root into a folder of another account (or into a new folder in one
    // of theirs), the program and its database are that account's and group's: the
    // administrator installs for them. Everything else stays the installing account's.
    if (::geteuid() == 0) {
        if (created.isEmpty())
            GiveTreeLike(stage, TargetDir, false);
        else
            GiveTreeLike(created, QFileInfo(created).absolutePath(), false);
    }
    QStringList names = QDir(stage).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (names.removeAll(ProgramKey) > 0)
        names << ProgramKey;
    {
        // From here on a killed run is completed by the next one: the list of what
        // is to be moved says the copy is whole.
        QString error;
        if (!writeJournal(stage + QLatin1Char('/') + kPlacing, {{QStringLiteral("items"), names.join(QLatin1Char('/'))}},
                          &error))
            return abandon(QStringLiteral("Невозможно записать в каталог ") + TargetDir, error);
    }
    for (const QString &name : names) {
        if (name == ProgramKey)
            SetupHaltPoint("install-program");
        QString error;
        if (!Rename(stage + QLatin1Char('/') + name, TargetDir + QLatin1Char('/') + name, &error))
            return abandon(QStringLiteral("Невозможно записать в каталог ") + TargetDir, error);
        placed << name;
    }
    Remove(stage);
    line(QStringLiteral(" · Готово"));
    line(QString());
    finishShortcut(true);
    return true;
}

bool TInstaller::UpdateProgram()
{
    line(QString());
    line(QStringLiteral(" · Создание архивной копии программы ..."));
    const QString updateDir = distDir() + QStringLiteral("/update");
    const QStringList names = QDir(updateDir).entryList({QStringLiteral("*.sql")}, QDir::Files);
    QList<TUpdateScript> due;
    QString bad;
    if (!SelectScripts(names, QDate(), due, &bad)) {
        fail(QStringLiteral("Имя сценария обновления не начинается с даты гггммдд: ") + bad);
        return false;
    }
    // The folder is checked again: it may have changed since it was shown.
    lProgVers.clear();
    lProgTodo.clear();
    CheckInstalledCopy(TargetDir);
    if (!CanUpdate) {
        fail(lProgVers.isEmpty() ? kNoUpdate : lProgVers + QStringLiteral(". ") + lProgTodo);
        return false;
    }
    const bool local = ProgIni.IsLocal();
    const QString dbFile = ProgIni.DatabasePath();
    const QString backupDir = ProgIni.BackupPath();
    const QString iniName = ProgIni.IniName + QStringLiteral(".ini");
    SelectScripts(names, InstalledVersion, due, &bad);
    if (!local)
        due.clear();   // a server's database is not ours to change

    const QString workFile = QFileInfo(dbFile).absolutePath() + QStringLiteral("/.") + QFileInfo(dbFile).fileName()
                           + QStringLiteral(".upd");
    QString stampText, archive;
    for (;;) {   // one archive copy per update, named by its second
        stampText = stamp();
        archive = ProgIni.ArchivePath() + QLatin1Char('/') + Key5() + QLatin1Char('_') + stampText + QStringLiteral("_upd");
        if (!QFileInfo::exists(archive))
            break;
        QThread::msleep(200);
    }
    const QString stage = TargetDir + QStringLiteral("/.setup-new-") + stampText;
    const QString old = TargetDir + QStringLiteral("/.setup-old-") + stampText;
    const QString archiveDb = archive + QStringLiteral("/data/") + ProgramKey + QStringLiteral(".fdb");
    // Leftovers of an interrupted run: never the live files.
    Remove(workFile);
    for (const QString &n : QDir(TargetDir).entryList({QStringLiteral(".setup-new-*")}, QDir::Dirs | QDir::Hidden))
        Remove(TargetDir + QLatin1Char('/') + n);
    for (const QString &n : QDir(TargetDir).entryList({QStringLiteral(".setup-old-*")}, QDir::Dirs | QDir::Hidden))
        QDir(TargetDir).rmdir(n);   // only when empty: an earlier run's switch left nothing aside

    const QString journal = TargetDir + QLatin1Char('/') + kUpdateJournal;
    // What the update changes in the reports formed before it (read around the scripts).
    updatefigures::Figures figuresAfter;
    QList<updatefigures::Change> figureChanges;
    QStringList figuresFailed;
    // The outermost folder the archive copy's folder is made with (the archive folder
    // itself when the copy has none yet): a failed run removes it again.
    QString made = QDir::cleanPath(archive);
    while (!QFileInfo::exists(QFileInfo(made).absolutePath()) && QFileInfo(made).absolutePath() != made)
        made = QFileInfo(made).absolutePath();
    Journal record{{QStringLiteral("pid"), QString::number(QCoreApplication::applicationPid())},
                   {QStringLiteral("phase"), QStringLiteral("prepare")},
                   {QStringLiteral("stamp"), stampText},
                   {QStringLiteral("made"), made}};
    bool announced = false;   // the memo named the archive copy and the backups in it
    auto rollback = [&](const QString &why) {
        if (!why.isEmpty())
            fail(why);
        rollbackUpdate(journal);
        if (announced)
            line(QStringLiteral(" · Архивная копия программы удалена, резервные копии данных остались на прежнем месте"));
        return false;
    };

    // The archive copy and the new files are the program's owner's and group's, as its
    // database is, whoever runs the update (root for another account).
    const QString owner = local ? dbFile : TargetDir;
    const bool hadArchiveDir = QFileInfo(ProgIni.ArchivePath()).isDir();
    {
        // What this run makes is written down before it is made: a run killed at any
        // moment is rolled back or completed by the next one.
        QString error;
        if (!writeJournal(journal, record, &error)) {
            failWithDetail(QStringLiteral("Невозможно записать в каталог ") + TargetDir, error);
            return false;
        }
    }
    if (!QDir().mkpath(archive))
        return rollback(QStringLiteral("Невозможно создать каталог ") + archive);
    if (local) {
        // An embedded attach succeeds only when no other process holds the file.
        try {
            Database::prepareEmbedded();
            Database probe;
            probe.attach(dbFile, ProgIni.User, ProgIni.Password);
            probe.detach();
        } catch (const DbError &e) {
            return rollback(DbErrorDetails(e));
        }
        QString why;
        if (!QDir().mkpath(archive + QStringLiteral("/data")) || !CopyLargeFile(dbFile, archiveDb, false, &why))
            return rollback(copyFailed(dbFile, why));
        // The archive copy runs as the live copy does: its database opens for the same
        // owner and group.
        if (!KeepOwnership(dbFile, archiveDb))
            return rollback(QStringLiteral("Невозможно сохранить владельца и права доступа файла базы данных ")
                            + archiveDb);
        if (!SameContent(dbFile, archiveDb))
            return rollback(QStringLiteral("Архивная копия базы данных не совпадает с базой данных"));
        SetupHaltPoint("update-archive");
    } else if (ProgIni.IsServerHere()) {
        // A server's database is taken as "Архивы" takes it: copied only once the
        // server says nobody else works on it. The archive copy runs on that copy with
        // the embedded engine and never attaches the live database.
        const TDatabaseAccess live{ProgIni.ConnectName(), dbFile, ProgIni.User, ProgIni.Password, true};
        const QString refused = QDir().mkpath(archive + QStringLiteral("/data"))
                                  ? Tz_Backup_bk::CopyUnshared(live, -1, archiveDb, false)
                                  : QStringLiteral("Невозможно создать каталог ") + archive + QStringLiteral("/data");
        if (!refused.isEmpty())
            return rollback(QStringLiteral("Архивная копия базы данных не сделана: ") + refused);
    }
    // A database on another computer is that server's: the archive copy holds none.
    const bool ownData = local || ProgIni.IsServerHere();
    QStringList failed, backups;
    QString why;
    QDir().mkpath(archive + QStringLiteral("/archive"));
    CopyTree(backupDir, archive + QStringLiteral("/backup"), &failed, &backups, &why);
    QDir().mkpath(archive + QStringLiteral("/buffer"));
    CopyTree(TargetDir + QStringLiteral("/reports"), archive + QStringLiteral("/reports"), &failed, nullptr, &why);
    CopyTree(TargetDir + QStringLiteral("/forms"), archive + QStringLiteral("/forms"), nullptr);
    // The address classifier goes with the copy's database, so that the archive copy
    // finds it in its own folder.
    TZRIniFile installedIni(TargetDir + QLatin1Char('/') + iniName);
    const QString spravValue = installedIni.ReadString(QStringLiteral("sprav"), QStringLiteral("dir"),
                                                       QStringLiteral("\\sprav"));
    if (ownData)
        CopyTree(SettingsPath(TargetDir, spravValue, spravValue.startsWith(QLatin1Char('\\'))),
                 archive + QStringLiteral("/sprav"), &failed, nullptr, &why);
    copyFiles(TargetDir, archive, {ProgramKey, iniName}, failed, why);
    if (!failed.isEmpty())
        return rollback(copyFailed(failed.first(), why));
    {
        // The archive copy's settings point at its own folders (the installed copy's
        // settings file is not touched).
        TZRIniFile ini(archive + QLatin1Char('/') + iniName);
        if (!local) {
            // Its own database, with the embedded engine: neither the server nor its
            // password.
            ini.WriteString(QStringLiteral("db"), QStringLiteral("mode"), QStringLiteral("fbembed"));
            ini.DeleteKey(QStringLiteral("db"), QStringLiteral("password"));
        }
        ini.WriteString(QStringLiteral("db"), QStringLiteral("path"),
                        QStringLiteral("\\data\\") + ProgramKey + QStringLiteral(".fdb"));
        ini.WriteString(QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("\\backup"));
        ini.WriteString(QStringLiteral("backup"), QStringLiteral("name"), QStringLiteral("yyyymmddhh"));
        ini.WriteString(QStringLiteral("archive"), QStringLiteral("dir"), QStringLiteral("\\archive"));
        ini.WriteString(QStringLiteral("archive"), QStringLiteral("name"), QStringLiteral("yyyymmdd"));
        ini.WriteString(QStringLiteral("buffer"), QStringLiteral("dir"), QStringLiteral("\\buffer"));
        ini.WriteString(QStringLiteral("e-otch"), QStringLiteral("dir"), QStringLiteral("\\e-otch"));
        ini.WriteString(QStringLiteral("sprav"), QStringLiteral("dir"), QStringLiteral("\\sprav"));
        QString error;
        if (!ini.UpdateFile(&error))
            return rollback(error.isEmpty() ? archive + QLatin1Char('/') + iniName : error);
    }
    CopyTree(ExeDir + QStringLiteral("/forms"), archive + QStringLiteral("/forms"), nullptr);
    GiveTreeLike(hadArchiveDir ? archive : ProgIni.ArchivePath(), owner, false);
    if (!ownData)
        fail(QStringLiteral("База данных сервера Firebird ") + ProgIni.Server
             + QStringLiteral(" не скопирована в архивную копию: ее файл находится на компьютере сервера"));
    line(QStringLiteral(" · Готово"));
    // Where the earlier program and its data went: the way back after the update.
    line(QString());
    line(QStringLiteral("Архивная копия программы"));
    line(QStringLiteral(" · ") + QDir::cleanPath(archive));
    // The backups leave the backup folder with the update: the user is told where
    // they are, for the earlier program restores them from there.
    if (!backups.isEmpty())
        line(QStringLiteral(" · Резервные копии данных прежней версии перенесены в нее: ")
             + QDir::cleanPath(archive + QStringLiteral("/backup")));
    announced = true;
    line(QString());
    line(QStringLiteral(" · Обновление программы ..."));

    if (local) {
        // The scripts run on a working copy beside the live file; the live file is
        // replaced only by a complete, checked result.
        // Durable before it may replace the live file; the archive copy need not be:
        // until the swap the live file is the old database.
        if (!CopyLargeFile(archiveDb, workFile, true, &why))
            return rollback(copyFailed(workFile, why));
        // The new file takes the old one's place for every user of it: a group that
        // shares the database keeps its access.
        if (!KeepOwnership(dbFile, workFile))
            return rollback(QStringLiteral("Невозможно сохранить владельца и права доступа файла базы данных ")
                            + dbFile);
        SetupHaltPoint("update-scripts");
        try {
            Database db;
            db.attach(workFile, ProgIni.User, ProgIni.Password);
            // The formed reports' figures as the installed release writes them, then
            // as the new one does: what the update changes in what was sent is said.
            QList<updatefigures::Rule> rules;
            QString unread;
            if (!updatefigures::ReadRules(updateDir + QStringLiteral("/figures"), rules, &unread))
                figuresFailed << unread;
            const updatefigures::Figures before = updatefigures::Read(db, rules, InstalledVersion, false);
            if (!RunUpdateScripts(db, updateDir, due))
                return rollback(QString());
            const updatefigures::Figures after = updatefigures::Read(db, rules, SetupVersion, true);
            figuresAfter = after;
            figureChanges = updatefigures::Compare(before, after);
            for (const QString &f : before.Failed + after.Failed)
                if (!figuresFailed.contains(f))
                    figuresFailed << f;
            const QDate ver = db.selectValue(QStringLiteral("select VER from S_OFF")).toDate();
            db.detach();
            if (ver != SetupVersion)
                return rollback(QStringLiteral("Версия базы данных после обновления %1, программе нужна %2")
                                    .arg(SetupDateText(ver), SetupDateText(SetupVersion)));
        } catch (const DbError &e) {
            return rollback(DbErrorDetails(e));
        }
    }

    // The new files are staged inside the target, then renamed into place.
    failed.clear();
    why.clear();
    if (!QDir().mkpath(stage) || !QDir().mkpath(old))
        return rollback(QStringLiteral("Невозможно создать каталог ") + TargetDir);
    QStringList items;
    for (const QString &f : {QStringLiteral("forms"), QStringLiteral("reports"), QStringLiteral("sprav")}) {
        QStringList missed;
        const bool required = f != QLatin1String("sprav");
        CopyTree(distDir() + QLatin1Char('/') + f, stage + QLatin1Char('/') + f, &missed, nullptr,
                 required ? &why : nullptr);
        if (!missed.isEmpty() && required)
            failed << missed;
        if (missed.isEmpty())
            items << f;
    }
    copyFiles(distDir(), stage, {ProgramKey}, failed, why);
    items << ProgramKey;
    const QString chm = ProgramKey + QStringLiteral(".chm");
    if (QFileInfo::exists(distDir() + QLatin1Char('/') + chm)
        && CopyFileTo(distDir() + QLatin1Char('/') + chm, stage + QLatin1Char('/') + chm))
        items << chm;
    if (!failed.isEmpty())
        return rollback(copyFailed(failed.first(), why));

    if (local && !SameContent(dbFile, archiveDb))
        return rollback(QStringLiteral("База данных изменена во время обновления"));
    for (const QString &item : items) {
        const QString live = TargetDir + QLatin1Char('/') + item;
        const bool had = present(live);
        // What it replaces keeps the owner, group and rights the administrator gave it.
        GiveTreeLike(stage + QLatin1Char('/') + item, had ? live : owner, had);
        record.insert(QStringLiteral("ino.") + item, FileNumber(stage + QLatin1Char('/') + item));
        if (!had)
            record.insert(QStringLiteral("new.") + item, QStringLiteral("1"));
    }
    SetupHaltPoint("update-staged");
    record.insert(QStringLiteral("phase"), QStringLiteral("switch"));
    record.insert(QStringLiteral("items"), items.join(QLatin1Char('/')));
    QString error;
    if (!writeJournal(journal, record, &error))
        return rollback(error);
    if (!switchUpdate(journal, &error))
        return rollback(error);
    finishUpdate(journal);
    finishShortcut(false);
    reportFigures(figureChanges, figuresAfter, figuresFailed, stampText, local ? dbFile : TargetDir);
    return true;
}

void TInstaller::reportFigures(const QList<updatefigures::Change> &changes, const updatefigures::Figures &after,
                               const QStringList &failed, const QString &stampText, const QString &owner)
{
    // Nothing differs, nothing to name: the memo says nothing more.
    if (updatefigures::Lines(changes, after, failed, QString(), 0).isEmpty())
        return;
    // The whole list goes to a log in the program's folder; the memo names it and
    // shows the first lines.
    const QString log = TargetDir + QStringLiteral("/update-") + stampText + QStringLiteral(".log");
    QStringList text{QStringLiteral("Обновление программы %1 в каталоге %2").arg(Caption().trimmed(), TargetDir),
                     QStringLiteral("Версия базы данных до обновления %1, после %2")
                         .arg(SetupDateText(InstalledVersion), SetupDateText(SetupVersion))};
    text << updatefigures::Lines(changes, after, failed, QString(), 0);
    ownfiles::OwnSaveFile f(log);
    const QByteArray bytes = (text.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (written)
        GiveTreeLike(log, owner, false);
    for (const QString &l : updatefigures::Lines(changes, after, failed, written ? log : QString(), kFigureLines))
        line(l);
    if (!written)
        fail(QStringLiteral("Журнал сравнения отчетов не записан: ") + log + QStringLiteral(": ") + f.errorString());
}

QMap<QString, QString> TInstaller::updateJournal(const QString &file)
{
    // Every path is worked out again from the copy's settings and the run's stamp,
    // as the run itself worked it out: a journal never leads a removal elsewhere.
    const Journal read = readJournal(file);
    Journal j;
    const QString stampText = read.value(QStringLiteral("stamp"));
    static const QRegularExpression stampForm(QStringLiteral("^\\d{14}$"));
    if (!stampForm.match(stampText).hasMatch() || !ProgIni.Read(TargetDir))
        return j;
    j.insert(QStringLiteral("phase"), read.value(QStringLiteral("phase")));
    j.insert(QStringLiteral("stamp"), stampText);
    j.insert(QStringLiteral("stage"), TargetDir + QStringLiteral("/.setup-new-") + stampText);
    j.insert(QStringLiteral("old"), TargetDir + QStringLiteral("/.setup-old-") + stampText);
    const QString archive = ProgIni.ArchivePath() + QLatin1Char('/') + Key5() + QLatin1Char('_') + stampText + QStringLiteral("_upd");
    j.insert(QStringLiteral("archive"), archive);
    // The folders made for the archive copy: only the copy's own folder and folders
    // above it.
    const QString made = QDir::cleanPath(read.value(QStringLiteral("made")));
    if (!made.isEmpty() && (made == QDir::cleanPath(archive) || QDir::cleanPath(archive).startsWith(made + QLatin1Char('/'))))
        j.insert(QStringLiteral("made"), made);
    j.insert(QStringLiteral("backup"), ProgIni.BackupPath());
    if (ProgIni.IsLocal()) {
        const QString db = ProgIni.DatabasePath();
        j.insert(QStringLiteral("db"), db);
        j.insert(QStringLiteral("work"), QFileInfo(db).absolutePath() + QStringLiteral("/.") + QFileInfo(db).fileName()
                                             + QStringLiteral(".upd"));
        j.insert(QStringLiteral("archivedb"), archive + QStringLiteral("/data/") + ProgramKey + QStringLiteral(".fdb"));
    }
    // Only the items an update switches.
    const QStringList known = {QStringLiteral("forms"), QStringLiteral("reports"), QStringLiteral("sprav"), ProgramKey,
                               ProgramKey + QStringLiteral(".chm")};
    QStringList items;
    for (const QString &item : journalItems(read)) {
        if (!known.contains(item))
            continue;
        items << item;
        for (const QString &key : {QStringLiteral("ino."), QStringLiteral("new.")})
            if (read.contains(key + item))
                j.insert(key + item, read.value(key + item));
    }
    j.insert(QStringLiteral("items"), items.join(QLatin1Char('/')));
    return j;
}

bool TInstaller::switchUpdate(const QString &journal, QString *error)
{
    // Each item changes place with the one it replaces in one step (the program file
    // is never missing), and the replaced one is then set aside. The staged item's
    // file number, written down before the switch, tells whether the staging still
    // holds the new item or already the old one: a killed switch is completed from
    // wherever it stopped.
    const Journal j = updateJournal(journal);
    const QString stage = j.value(QStringLiteral("stage")), old = j.value(QStringLiteral("old"));
    if (stage.isEmpty() || old.isEmpty()) {
        *error = journal;
        return false;
    }
    QDir().mkpath(old);
    for (const QString &item : journalItems(j)) {
        const QString live = TargetDir + QLatin1Char('/') + item;
        const QString staged = stage + QLatin1Char('/') + item, aside = old + QLatin1Char('/') + item;
        if (!present(staged))
            continue;
        if (FileNumber(staged) == j.value(QStringLiteral("ino.") + item)) {
            if (item == ProgramKey)
                SetupHaltPoint("update-program");
            bool unsupported = false;
            if (!present(live)) {
                if (!Rename(staged, live, error))
                    return false;
            } else if (!Exchange(staged, live, error, &unsupported)) {
                // Without the exchange the replaced item is set aside first: the
                // staging still holds the new one, and the next run moves it in.
                if (!unsupported || present(aside) || !Rename(live, aside, error) || !Rename(staged, live, error))
                    return false;
                error->clear();
            }
            if (item == ProgramKey)
                SetupHaltPoint("update-program-switched");
        }
        if (present(staged) && (present(aside) || !Rename(staged, aside, error))) {
            if (error->isEmpty())
                *error = aside;
            return false;
        }
    }
    const QString work = j.value(QStringLiteral("work"));
    SetupHaltPoint("update-database");
    if (!work.isEmpty() && QFileInfo::exists(work) && !Rename(work, j.value(QStringLiteral("db")), error))
        return false;
    return true;
}

void TInstaller::finishUpdate(const QString &journal)
{
    const Journal j = updateJournal(journal);
    SetupHaltPoint("update-finish");
    Remove(j.value(QStringLiteral("old")));
    Remove(j.value(QStringLiteral("stage")));
    // A backup leaves the backup folder only once its archived copy is verified.
    const QString backupDir = j.value(QStringLiteral("backup"));
    const QString archived = j.value(QStringLiteral("archive")) + QStringLiteral("/backup");
    if (!backupDir.isEmpty() && QFileInfo(archived).isDir()) {
        QDirIterator it(archived, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isSymLink())
                continue;
            const QString f = backupDir + QLatin1Char('/') + QDir(archived).relativeFilePath(it.filePath());
            if (!QFileInfo(f).isSymLink() && SameContent(f, it.filePath()))
                QFile::remove(f);
        }
    }
    // The backups earlier versions left in the backup folder, the archive copies they
    // made and this update's archive copy get the marks by which the program knows
    // them; the backups inside a copy stay as the program of that copy reads them.
    MarkEarlierBackups(TargetDir, j.value(QStringLiteral("archive")));
    // The settings file of the older layout, replaced by <key>.ini.
    QFile::remove(TargetDir + QStringLiteral("/config.ini"));
    QFile::remove(journal);
}

void TInstaller::rollbackUpdate(const QString &journal)
{
    const Journal j = updateJournal(journal);
    const QString stage = j.value(QStringLiteral("stage")), old = j.value(QStringLiteral("old"));
    const QStringList items = journalItems(j);
    if (!old.isEmpty()) {
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            const QString aside = old + QLatin1Char('/') + *it, live = TargetDir + QLatin1Char('/') + *it;
            const QString staged = stage + QLatin1Char('/') + *it;
            // The replaced item set aside, or still in the staging after the exchange.
            const QString was = present(aside) ? aside
                              : present(staged) && FileNumber(staged) != j.value(QStringLiteral("ino.") + *it) ? staged
                                                                                                               : QString();
            if (!was.isEmpty()) {
                Remove(live);
                Rename(was, live);
            } else if (!present(staged) && j.value(QStringLiteral("new.") + *it) == QLatin1String("1")) {
                Remove(live);   // an item the old copy did not have
            }
        }
    }
    if (!j.value(QStringLiteral("work")).isEmpty())
        Remove(j.value(QStringLiteral("work")));
    if (!stage.isEmpty())
        Remove(stage);
    if (!old.isEmpty() && QDir(old).isEmpty())
        QDir().rmdir(old);
    // The archive copy goes with the run that made it, whole or half made, and so do
    // the folders made for it while nothing else came into them. Only a folder named as
    // this run named its copy is removed.
    const QString archive = j.value(QStringLiteral("archive"));
    if (!archive.isEmpty()
        && QFileInfo(archive).fileName() == Key5() + QLatin1Char('_') + j.value(QStringLiteral("stamp")) + QStringLiteral("_upd")
        && !QFileInfo(archive).isSymLink()) {
        Remove(archive);
        const QString made = j.value(QStringLiteral("made"));
        for (QString up = QDir::cleanPath(archive); !made.isEmpty() && up != made && up.startsWith(made + QLatin1Char('/'));) {
            up = QFileInfo(up).absolutePath();
            if (!QDir().rmdir(up))
                break;
        }
    }
    QFile::remove(journal + QStringLiteral(".part"));
    QFile::remove(journal);
}

bool TInstaller::RunChosen()
{
    const bool install = CanInstall;
    if (!install && !CanUpdate)
        return false;
    bool ok = false;
    try {
        const Recovered recovered = recoverLeftovers();
        Leftover = Interrupted::None;
        ok = recovered == Recovered::Done
          || (recovered == Recovered::Continue && (install ? InstallProgram() : UpdateProgram()));
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
        ok = false;
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        line(QString());
        line(install ? QStringLiteral(" · Не установлено") : QStringLiteral(" · Не обновлено"));
    }
    return ok;
}

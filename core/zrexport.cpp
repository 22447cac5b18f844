#include "core/zrexport.h"

#include "core/inifile.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfileutils.h"
#include "core/zrfiledialog.h"

#include "platform/common/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString ExportFolderFromSettings()
{
    if (!zr_dm)
        return QString();
    const TZRIniFile ini(zr_dm->SettingsFilePath());
    return Tzr_dm::ResolveDir(ini.ReadString(QStringLiteral("e-otch"), QStringLiteral("dir")), false);
}

bool CheckExportFolder(const QString &folder, QWidget *control, bool forWriting)
{
    if (folder.size() < 4) {
        ShowInfo(QString(), QStringLiteral("Неправильно указан каталог"), QString(), control);
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        if (!AskYesNo(QStringLiteral("Каталог ") + folder + QStringLiteral(" не существует"),
                      QStringLiteral("Создать"), QString(), 0, 0, control))
            return false;
        const bool made = QDir().mkpath(folder);
        ShowInfo(QString(), made ? QStringLiteral("Каталог создан") : QStringLiteral("Каталог НЕ создан"), QString(),
                 control);
        if (!made)
            return false;
    }
    if (!forWriting)
        return true;
    // Tried, not read from the rights: they do not tell about read-only file systems,
    // nor what an administrator may do.
    // An unnamed file (ownfiles::NewFile): nothing shows in the folder, nothing stays.
    ownfiles::NewFile probe(QDir(folder).filePath(QStringLiteral(".vertan-probe")));
    if (!probe.create()) {
        // The cause the system gives, when it gives one: a disk that can only be read
        // is no missing right, and the way on differs.
        errno = 0;
        const bool refused = ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0;
        const int err = refused ? errno : 0;
        QString cause = err == EROFS || err == ENOSPC || err == EDQUOT ? ownfiles::WriteErrorText(err)
                                                                        : QStringLiteral("нет доступа на запись");
        cause[0] = cause[0].toUpper();
        ShowInfo(QStringLiteral("Каталог ") + folder, cause, QString(), control);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ file sets

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// A file being written that no name shows yet (the system's unnamed file in the final
// folder, or where that folder cannot hold one, a hidden temporary beside the final
// name): a stopped export leaves nothing of it. It remembers a write the system took
// only in part (a full disk, a size limit): the file system reports no error for it,
// only a short count.
class PartFile : public QFile {
public:
    using QFile::QFile;
    bool shortWrite = false;
    int err = 0;   // the system's error number of the first write it refused

    // Writes what the device still holds (a writer may have closed it, which wrote it
    // out), and then to the disk itself through `fd` (a file system that allots space
    // late says a full disk only there): false when refused.
    bool flushAll(int fd)
    {
        errno = 0;
        bool flushed = isOpen() ? flush() : error() == QFileDevice::NoError;
        keep(errno);
        if (flushed && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
            keep(errno);
            flushed = false;
        }
        return flushed;
    }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        errno = 0;
        const qint64 n = QFile::writeData(data, len);
        if (n != len) {
            shortWrite = true;
            // A short count with no error: the next write would meet the full disk.
            keep(errno ? errno : ENOSPC);
        }
        return n;
    }

private:
    void keep(int e)
    {
        if (!err && e)
            err = e;
    }
};

// A fresh hidden name beside `path`: ".<name>.XXXXXX.tmp".
QString besideName(const QString &path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.')
         + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36) + QStringLiteral(".tmp");
}

// The rights of a written file: its owner's and group's only, an earlier file's
// narrower ones kept for them, whoever left it; never a right to run it.
mode_t writtenRights(const struct stat *earlier)
{
    return earlier ? ((earlier->st_mode & 0660) | 0600) : 0660;
}

FileSetStepWatch g_stepWatch = nullptr;

void step(const char *name, const QString &path)
{
    if (g_stepWatch)
        g_stepWatch(name, path);
}

} // namespace

void SetFileSetStepWatch(FileSetStepWatch watch)
{
    g_stepWatch = watch;
}

struct TZRFileSet::Part {
    QString path;
    // The new file (ownfiles::NewFile: made in the final folder, never through a link)
    // and the device its content is written to, named after the final path (for the
    // writers' messages), over the file's handle: a writer may close the device when
    // done, and the file is placed after that.
    ownfiles::NewFile made;
    PartFile file;
    // What stood under `path` when the set was placed, to be put back if a later part
    // fails: a file held open (its content stays readable after it is replaced) or a
    // link's text. A file this account may not read cannot be put back.
    bool hadEarlier = false;
    int earlier = -1;
    struct stat earlierStat {};
    QByteArray earlierLink;
    explicit Part(const QString &p) : path(p), made(p), file(p) {}
    int fd() const { return made.handle(); }
    bool putBack();
    ~Part()
    {
        file.close();
        if (earlier >= 0)
            ::close(earlier);
    }
};

// A new file under `path` with what stood there before: a copy of the earlier file's
// content (it is replaced; its content is still held open) or its link.
bool TZRFileSet::Part::putBack()
{
    Part &part = *this;
    if (!part.earlierLink.isEmpty()) {
        for (int tries = 0; tries < 100; ++tries) {
            const QString name = besideName(part.path);
            if (::symlink(part.earlierLink.constData(), native(name).constData()) == 0) {
                if (::rename(native(name).constData(), native(part.path).constData()) == 0)
                    return true;
                ::unlink(native(name).constData());
                return false;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    if (part.earlier < 0)
        return false;
    ownfiles::NewFile back(part.path);
    if (!back.create())
        return false;
    back.setMode(writtenRights(&part.earlierStat) | (part.earlierStat.st_mode & 0110));
    bool ok = true;
    char buf[1 << 16];
    off_t at = 0;
    while (ok) {
        const ssize_t n = ::pread(part.earlier, buf, sizeof buf, at);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(back.handle(), buf + done, size_t(n - done));
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        at += n;
    }
    return ok && back.place();
}

TZRFileSet::TZRFileSet() = default;

TZRFileSet::~TZRFileSet()
{
    if (!m_done)
        Discard();
}

QIODevice &TZRFileSet::Add(const QString &path)
{
    if (m_done)
        throw ZRFileError(QStringLiteral("Набор файлов уже записан: %1").arg(path));
    auto part = std::make_unique<Part>(path);
    if (!part->made.create())
        throw ZRFileError(QStringLiteral("Не удалось создать файл %1: %2").arg(path, FileWriteCause(path, part->made.error())));
    if (!part->file.open(part->fd(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        throw ZRFileError(QStringLiteral("Не удалось создать файл %1").arg(path));
    m_parts.push_back(std::move(part));
    return m_parts.back()->file;
}

QStringList TZRFileSet::Paths() const
{
    QStringList out;
    for (const auto &p : m_parts)
        out << p->path;
    return out;
}

void TZRFileSet::Discard()
{
    for (const auto &p : m_parts) {
        p->file.close();
        if (p->made.placed()) {
            // Rolling back a commit: what stood under the name comes back over the new
            // file; where nothing stood, the new file (still ours) goes.
            struct stat mine {}, now {};
            const bool ours = ::fstat(p->fd(), &mine) == 0
                           && ::lstat(native(p->path).constData(), &now) == 0 && now.st_ino == mine.st_ino
                           && now.st_dev == mine.st_dev;
            if (!p->hadEarlier) {
                if (ours)
                    ::unlink(native(p->path).constData());
            } else if (ours) {
                p->putBack();
            }
        }
        p->made.discard();
    }
    m_done = true;
}

void TZRFileSet::Commit()
{
    if (m_done)
        throw ZRFileError(QStringLiteral("Набор файлов уже записан или отброшен"));
    const auto fail = [this](const QString &message) {
        Discard();
        throw ZRFileError(message);
    };
    // 1: every part complete on disk, with its rights, under no name yet.
    for (const auto &p : m_parts) {
        const bool flushed = p->file.flushAll(p->fd());
        if (!flushed || Refused(*p))
            fail(NotWritten(*p));
    }
    // 2: what stands under each name. A file or a link is replaced (a link itself,
    // never where it leads); anything else (a folder another account left, say) is
    // refused and stays as it is. Earlier files are held to be put back on a failure.
    for (const auto &p : m_parts) {
        struct stat st {};
        if (::lstat(native(p->path).constData(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            fail(QStringLiteral("Не удалось записать файл %1: %2").arg(p->path, FileWriteCause(p->path, errno)));
        }
        if (S_ISDIR(st.st_mode))
            fail(QStringLiteral("Не удалось записать файл %1: %2.\nПереименуйте или удалите его и повторите.")
                     .arg(p->path, FileWriteCause(p->path, EISDIR)));
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            fail(QStringLiteral("Не удалось записать файл %1: на месте файла стоит не обычный файл.\n"
                                "Переименуйте или удалите его и повторите.")
                     .arg(p->path));
        p->hadEarlier = true;
        p->earlierStat = st;
        if (S_ISLNK(st.st_mode)) {
            char text[PATH_MAX + 1];
            const ssize_t n = ::readlink(native(p->path).constData(), text, PATH_MAX);
            if (n > 0)
                p->earlierLink = QByteArray(text, int(n));
            continue;
        }
        const int fd = ::open(native(p->path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat held {};
        if (fd >= 0 && ::fstat(fd, &held) == 0 && held.st_ino == st.st_ino && held.st_dev == st.st_dev)
            p->earlier = fd;
        else if (fd >= 0)
            ::close(fd);
    }
    for (const auto &p : m_parts) {
        // Where rights cannot be set, the new file's own 0600 stays: narrower still.
        const struct stat *earlier = p->hadEarlier && S_ISREG(p->earlierStat.st_mode) ? &p->earlierStat : nullptr;
        p->made.setMode(writtenRights(earlier));
        (void)p->made.applyRights();
        step("written", p->path);
    }
    // 3: each new file takes its name in one rename over what stood there: the earlier
    // file or the new one under the name at every moment, nothing beside it.
    for (const auto &p : m_parts) {
        if (!p->made.place())
            fail(QStringLiteral("Не удалось записать файл %1: %2").arg(p->path, FileWriteCause(p->path, p->made.error())));
        step("placed", p->path);
    }
    for (const auto &p : m_parts) {
        p->file.close();
        p->made.discard();
        if (p->earlier >= 0)
            ::close(p->earlier);
        p->earlier = -1;
    }
    m_done = true;
}

bool TZRFileSet::Refused(const Part &p)
{
    return p.file.shortWrite || p.file.error() != QFileDevice::NoError;
}

// The cause in the user's words ("на диске нет места"), never the system's English.
QString TZRFileSet::NotWritten(const Part &p)
{
    // A write refused while the device flushed on its own (a seek) leaves no number
    // of ours; the device's kind of error still tells a full disk.
    const int err = p.file.err                                       ? p.file.err
                  : p.file.error() == QFileDevice::ResourceError ? ENOSPC
                                                                     : 0;
    return QStringLiteral("Не удалось записать файл %1: %2").arg(p.path, FileWriteCause(p.path, err));
}

void TZRFileSet::Write(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QIODevice &out = Add(path);
    const Part &part = *m_parts.back();
    try {
        write(out);
    } catch (...) {
        // A writer tells a refused write in its own words, from the device's text
        // ("Неизвестная ошибка" for a write the disk took in part): the set knows why.
        if (!Refused(part))
            throw;
        const QString message = NotWritten(part);
        Discard();
        throw ZRFileError(message);
    }
}

void WriteFileWhole(const QString &path, const std::function<void(QIODevice &)> &write)
{
    TZRFileSet set;
    set.Write(path, write);
    set.Commit();
}

// ------------------------------------------------------------------ refusals

QString TRefusal::Line() const
{
    return Whom.isEmpty() ? Reason : Whom + QStringLiteral(": ") + Reason;
}

void TRefusals::Add(const QString &reason, const QString &whom, const QString &field)
{
    m_items.append({reason, whom, field});
}

void TRefusals::Concerning(const QString &field, const std::function<void()> &check)
{
    const qsizetype from = m_items.size();
    check();
    for (qsizetype i = from; i < m_items.size(); ++i)
        m_items[i].Field = field;
}

QStringList TRefusals::Lines() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const TRefusal &r : m_items)
        out << r.Line();
    return out;
}

QString FormingRefusedHeadline(const QString &authority)
{
    return QStringLiteral("Отчет не сформирован: данные не пройдут проверку %1").arg(authority);
}

void ShowRefusals(const QString &headline, const TRefusals &refusals, QWidget *control)
{
    TRefusals shown;
    for (const TRefusal &r : refusals.Items())
        shown.Add(requisites::LeadingOnAfterForming(r));
    ShowInfo(headline, QStringLiteral("= Запрет ="), shown.Text(), control);
}

TZREditEh *NewExportFolderEdit(QWidget *parent)
{
    auto *e = new TZREditEh(parent);
    e->setObjectName(QStringLiteral("eEOtchDir"));
    e->Caption()->CaptionField = false;
    e->Caption()->setAnchor(TZRCaption::AnchorNone);
    e->Caption()->setCaption(QString());
    e->addEditButton(ZRCaptioned::Ellipsis);
    // A long folder shows whole on two lines.
    e->setWordWrap(true);
    return e;
}

void ChooseExportFolder(TZREditEh *edit)
{
    const QString current = edit->text();
    const QString start = QFileInfo(current).isDir() ? current : QString();
    const QString dir = ZRChooseFolder(edit->window(), QString(), start);
    if (!dir.isEmpty())
        edit->setText(dir);
}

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
#include <QTemporaryFile>

#include <cerrno>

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
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vertan-XXXXXX")));
    if (!probe.open()) {
        ShowInfo(QStringLiteral("Каталог ") + folder, QStringLiteral("Нет доступа на запись"), QString(), control);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ file sets

namespace {

// A temporary file that remembers a write the system took only in part (a full disk,
// a size limit): the file system reports no error for it, only a short count.
class PartFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool shortWrite = false;
    int err = 0;   // the system's error number of the first write it refused

    // Writes what the device still holds: false when the system refused it.
    bool flushAll()
    {
        errno = 0;
        const bool flushed = flush();
        keep(errno);
        return flushed;
    }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        errno = 0;
        const qint64 n = QTemporaryFile::writeData(data, len);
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

} // namespace

struct TZRFileSet::Part {
    QString path;
    PartFile file;
    QString backup;          // the old file of that name while the set is renamed
    // The content goes to a temporary beside the final name (the same file system,
    // so the rename is one step); nothing under the final name until Commit.
    bool placed = false;     // the new file stands under `path`
    explicit Part(const QString &p) : path(p), file(p + QStringLiteral(".XXXXXX.tmp")) {}
};

namespace {

// A free name beside `path` for keeping its old file during the renames.
QString freeName(const QString &path)
{
    for (int i = 0;; ++i) {
        const QString name = path + QStringLiteral(".old") + (i ? QString::number(i) : QString());
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

} // namespace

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
    errno = 0;
    if (!part->file.open())
        throw ZRFileError(QStringLiteral("Не удалось создать файл %1: %2").arg(path, FileWriteCause(path, errno)));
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
        if (p->placed) {
            // Rolling back a commit: the new file under the name (the temporary
            // itself, renamed) leaves, then the old one comes back.
            QFile::remove(p->path);
            p->placed = false;
        } else {
            p->file.close();
            p->file.remove();
        }
        if (!p->backup.isEmpty() && QFile::rename(p->backup, p->path))
            p->backup.clear();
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
    // 1: every part complete on disk.
    for (const auto &p : m_parts) {
        const bool flushed = p->file.flushAll();
        if (!flushed || Refused(*p))
            fail(NotWritten(*p));
        p->file.close();
        if (p->file.error() != QFileDevice::NoError)
            fail(NotWritten(*p));
        // As every file the program makes (names, SNILS, incomes): its owner's and
        // group's only. An old file of the name keeps its narrower rights for them, and
        // lends none to other accounts, whoever left it there. (Where they cannot be
        // set, the temporary's own 0600 stays: narrower still.)
        const QFileInfo old(p->path);
        p->file.setPermissions(old.exists() ? ownfiles::OwnRights(old.permissions()) : ownfiles::OwnRights());
    }
    // 2: the old files of those names kept aside, then the new ones take the names.
    for (const auto &p : m_parts) {
        const QFileInfo old(p->path);
        if (!old.exists() && !old.isSymLink())
            continue;
        const QString aside = freeName(p->path);
        if (!QFile::rename(p->path, aside))
            fail(QStringLiteral("Не удалось заменить файл %1").arg(p->path));
        p->backup = aside;
    }
    for (const auto &p : m_parts) {
        // QTemporaryFile may hold an unnamed file until it is given its name here.
        if (!p->file.rename(p->path))
            fail(QStringLiteral("Не удалось записать файл %1").arg(p->path));
        p->file.setAutoRemove(false);
        p->placed = true;
    }
    // 3: all in place; the old files go.
    for (const auto &p : m_parts) {
        if (!p->backup.isEmpty())
            QFile::remove(p->backup);
        p->backup.clear();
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

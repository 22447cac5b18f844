#include "core/books/z_backup.h"

#include "core/dberrortext.h"
#include "core/livedatabase.h"
#include "core/main_fm.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfileutils.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zrguard.h"
#include "core/zrlog.h"

#include "platform/common/ownfiles.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <stdexcept>

namespace {
QLabel *keyLabel(QWidget *panel, const QString &text)
{
    auto *l = new QLabel(text, panel);
    panel->layout()->addWidget(l);
    return l;
}
}

QAction *ZListAction(QWidget *owner, const QString &caption, const QKeySequence &key,
                     std::function<void()> run)
{
    auto *a = new QAction(caption, owner);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, owner, [run = std::move(run)] { run(); });
    owner->addAction(a);
    return a;
}

// --- the list ------------------------------------------------------------------------

Tz_Backup_fm::Tz_Backup_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("z_Backup_fm"));
    ZRMarkOwnConnection(this);   // takes the connection up itself
    setWindowTitle(QStringLiteral("  Резервные копии данных"));
    resize(360, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    gList = new QListWidget(this);
    gList->setObjectName(QStringLiteral("gList"));
    gList->setSelectionBehavior(QAbstractItemView::SelectRows);
    gList->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(gList);
    pBottom = new QWidget(this);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setLayout(new QHBoxLayout);
    pBottom->layout()->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(pBottom);

    aEsc = ZListAction(this, QString(), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    aIns = ZListAction(this, QStringLiteral("Создать"), QKeySequence(Qt::Key_Insert), [this] { CreateBackup(1); });
    aBs = ZListAction(this, QStringLiteral("Восстановить"), QKeySequence(Qt::Key_Backspace), [this] { RestoreBackup(); });
    aDel = ZListAction(this, QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete), [this] { DeleteBackup(); });
    for (QAction *a : {aIns, aBs, aDel}) {
        tools->addAction(a);
        gList->addAction(a);
    }
    lIns = keyLabel(pBottom, QStringLiteral("  Ins"));
    keyLabel(pBottom, QStringLiteral(" Bs"));
    keyLabel(pBottom, QStringLiteral(" Del"));
    static_cast<QHBoxLayout *>(pBottom->layout())->addStretch();
}

void Tz_Backup_fm::FillList()
{
    QStringList names;
    ListBackups(names, &m_unchecked);
    gList->clear();
    gList->addItems(names);
    if (gList->count() > 0)
        gList->setCurrentRow(0);
}

void Tz_Backup_fm::ListBackups(QStringList &names, QString *unchecked)
{
    names.clear();
    if (unchecked)
        unchecked->clear();
    // Settings edited by hand that cannot stand: nothing of that folder is shown.
    if (!ProgramFolderMap::Current().HandEditedRefusal().isEmpty())
        return;
    ListFiles(IncludeSlash(zr_dm->BackupDir()) + QStringLiteral("*.fdb"), names);
    // Only this program's databases are backups: the live database (a link to it too),
    // a classifier or another program's file under the same extension is none.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [unchecked](const QString &n) {
                                   QString why;
                                   const bool backup = IsProgramBackup(IncludeSlash(zr_dm->BackupDir()) + n, &why);
                                   if (unchecked && unchecked->isEmpty())
                                       *unchecked = why;
                                   return !backup;
                               }),
                names.end());
    names.sort();
}

QString Tz_Backup_fm::currentName() const
{
    QListWidgetItem *item = gList->currentItem();
    return item ? item->text() : QString();
}

void Tz_Backup_fm::showEvent(QShowEvent *e)
{
    TCustom_fm::showEvent(e);
    FillList();
    FollowFolder();
}

QString Tz_Backup_fm::FolderWriteRefusal()
{
    const QString folder = zr_dm->BackupDir();
    errno = 0;
    if (!QFileInfo(folder).isDir() || ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    const int err = errno;
    return QStringLiteral("В каталог резервных копий %1 нельзя записать файл: %2")
        .arg(QDir::toNativeSeparators(folder), FileWriteCause(IncludeSlash(folder) + QStringLiteral("x.fdb"), err));
}

void Tz_Backup_fm::FollowFolder()
{
    if (FolderWriteRefusal().isEmpty())
        UnlockAction(aIns, lIns);
    else
        LockAction(aIns, lIns);
}

bool Tz_Backup_fm::event(QEvent *e)
{
    const bool result = TCustom_fm::event(e);
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        // "Резерв" then Enter makes a backup and returns to the menu.
        // A folder that can only be read offers no backup: said at once, the list
        // stays for restoring, "Создать" greyed.
        QMetaObject::invokeMethod(this, [this] {
            // Backups the list could not look at are not shown: said first, with the way on.
            if (!m_unchecked.isEmpty())
                ShowError(QStringLiteral("Резервные копии каталога %1 не показаны: не удалось проверить их файлы "
                                         "(во временном каталоге не делается их копия для проверки): ")
                              .arg(QDir::toNativeSeparators(zr_dm->BackupDir()))
                          + m_unchecked);
            const QString refused = FolderWriteRefusal();
            if (!refused.isEmpty())
                ShowError(QStringLiteral("Резервная копия данных НЕ создана:\n") + refused);
            else if (CreateBackup(0))
                SendKeyStrokes(Qt::Key_Escape, 1);
        }, Qt::QueuedConnection);
    }
    return result;
}

bool Tz_Backup_fm::CreateBackup(int focus)
{
    DisableActions({aIns, aBs, aDel}, pBottom);
    TPrms bag;
    bag.SetValue(QStringLiteral("btFocus"), focus);
    Tz_Backup_bk *bk = nullptr;
    const int result = ShowBook(bk, 0, gList, &bag);
    FillList();
    EnableActions({aIns, aBs, aDel}, pBottom);
    FollowFolder();
    return focus == 0 && result == Tzr_bk::mrOk && bk->Made;
}

namespace {
bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n), 0);
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

QString userName(uid_t uid)
{
    if (const passwd *pw = ::getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}
}

QString Tz_Backup_fm::ServerRestoreRefusal(const QString &target)
{
    if (zr_dm->DbMode != QLatin1String("fbclient"))
        return QString();
    if (!zr_dm->IsLocalServer())
        return QStringLiteral("Восстановление невозможно: база данных находится на сервере ") + zr_dm->DbServer
             + QStringLiteral(", программа не может заменить ее файл. Восстановите ее на компьютере сервера.");
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0) {
        const QString unreadable = Tz_Backup_bk::UnreadableFolderText(target);
        if (!unreadable.isEmpty())
            return QStringLiteral("Восстановление невозможно: ") + unreadable;
        return QStringLiteral("Восстановление невозможно: нет файла базы данных ") + QDir::toNativeSeparators(target);
    }
    // The server opens the file as its own user: the restored file must belong to
    // the owner and group of the file it replaces, which only that owner (within its
    // groups) or the administrator can give.
    const uid_t me = ::geteuid();
    if (me != 0 && (me != st.st_uid || !inGroup(st.st_gid)))
        return QStringLiteral("Восстановление невозможно: файл базы данных ") + QDir::toNativeSeparators(target)
             + QStringLiteral(" принадлежит пользователю ") + userName(st.st_uid)
             + QStringLiteral(", от имени которого работает сервер Firebird, а программа запущена пользователем ")
             + userName(me) + QStringLiteral(" и не может передать ему восстановленный файл. "
                                              "Восстановите базу данных от имени администратора.");
    const QString folder = QFileInfo(target).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Восстановление невозможно: нет права записи в каталог ") + QDir::toNativeSeparators(folder);
    return QString();
}

QString Tz_Backup_fm::OtherVersionWay(const QDate &version)
{
    // The program of that version restores it: an update leaves the earlier program,
    // with its backups, as an archive copy.
    const QString date = version.toString(QStringLiteral("dd.MM.yyyy"));
    const QStringList copies = ArchiveCopiesOfVersion(zr_dm->ArchiveDir(), version);
    if (copies.isEmpty())
        return QStringLiteral(". Ее восстанавливает программа версии %1; архивной копии программы этой версии "
                              "в каталоге %2 нет")
            .arg(date, QDir::toNativeSeparators(zr_dm->ArchiveDir()));
    const QString copy = IncludeSlash(zr_dm->ArchiveDir()) + copies.first();
    return QStringLiteral(". Ее восстанавливает программа версии %1 — архивная копия программы %2: «Сервис» → "
                          "«Архивы», «%2» → «Открыть», в ней «Сервис» → «Резерв» (копия должна лежать в ее каталоге "
                          "резервных копий %3)")
        .arg(date, copies.first(),
             QDir::toNativeSeparators(
                 ProgramFolderMap::OfSettingsFile(copy, copy + QLatin1Char('/') + zr_dm->ProgramKey + QStringLiteral(".ini"))
                     .PathOf(QStringLiteral("backup"))));
}

QString Tz_Backup_fm::OtherFileText(const QString &target)
{
    return QStringLiteral("Восстановление невозможно: путь к базе данных %1 ведет теперь не к тому файлу, с которым "
                          "работает программа (ссылку на этом пути изменили после того, как программа открыла базу "
                          "данных). Файл не заменен. Верните ссылку или запустите программу снова, чтобы она открыла "
                          "базу данных по этому пути, и повторите восстановление")
        .arg(QDir::toNativeSeparators(target));
}

QString Tz_Backup_fm::RestoreFrom(const QString &backupFile)
{
    const QString target = zr_dm->DbFilePath();
    // What cannot be done is refused before the program lets go of its database.
    if (SamePath(backupFile, target))
        return LiveDatabaseText(backupFile);
    // Another installation's database or one an engine holds is nobody's backup.
    if (NamedBySettingsFile(backupFile) || DatabaseInUse(backupFile))
        return NotABackupText(backupFile);
    QString error = ServerRestoreRefusal(target);
    if (!error.isEmpty())
        return error;
    // Only the database the program has open is written over: a path through a link
    // repointed since the program opened it names another organisation's file.
    if (QFileInfo::exists(target) && !zr_dm->IsAttachedFile(target))
        return OtherFileText(target);
    // The server would go on writing their work into the replaced file, and it would be lost.
    QString why;
    const int others = Tz_Backup_bk::OtherAttachments(&why);
    if (others < 0)
        return QStringLiteral("Восстановление невозможно: ") + why.left(1).toLower() + why.mid(1);
    if (others > 0)
        return QStringLiteral("Восстановление невозможно: с базой данных работают другие пользователи "
                              "(подключений: %1). Восстановите ее, когда они закончат работу").arg(others);
    struct stat replaced {};
    const bool hadFile = ::stat(QFile::encodeName(target).constData(), &replaced) == 0;
    if (Main_fm)
        Main_fm->ReleaseChildren();
    const bool wasConnected = zr_dm->Connected;
    zr_dm->DetachForFileWork();

    // A restore never writes to the backup: attaching a database file writes to it
    // (its header, its transaction counters), so the backup is first copied beside
    // the database, the copy is checked to be a database of this program and
    // version, and that same checked copy replaces the database.
    auto checkFile = [&](const QString &file) -> QString {
        Database probe;
        try {
            probe.attach(file, zr_dm->DbUser, zr_dm->DbPassword);
        } catch (const std::exception &e) {
            return zr_dm->DbErrorText(e).trimmed();
        }
        QString refused;
        try {
            refused = zr_dm->CheckProgramAndVersion(probe);
            if (refused == QStringLiteral("База данных другой версии программы")) {
                const QDate made = probe.selectValue(QStringLiteral("select VER from S_OFF")).toDate();
                refused = QStringLiteral("Резервная копия %1 — база данных другой версии программы: копия версии %2, "
                                         "программа версии %3")
                              .arg(QDir::toNativeSeparators(backupFile),
                                   made.toString(QStringLiteral("dd.MM.yyyy")), zr_dm->VersionText)
                        + OtherVersionWay(made);
            }
        } catch (const std::exception &) {
            refused = QStringLiteral("База данных другой программы");
        }
        // Only a copy "Резерв" made carries the backup's mark (read-only mode); the
        // restored database has it cleared, so every change after the restore is kept.
        try {
            if (refused.isEmpty()
                && !probe.readOnlyMode())
                refused = QStringLiteral("%1 — не резервная копия данных программы (ее не создавала команда «Резерв»): "
                                         "файл не восстановлен")
                              .arg(QDir::toNativeSeparators(backupFile));
        } catch (const std::exception &e) {
            refused = zr_dm->DbErrorText(e).trimmed();
        }
        try {
            probe.detach();
        } catch (const std::exception &) {
        }
        return refused;
    };
    // The restored file is made new beside the database (never through a link) and
    // worked on under a hidden name of its own.
    ownfiles::NewFile restored(target);
    QString incoming;
    // The restored file takes the owner, group and rights of the file it replaces, so
    // that whoever opened the database before (a server's own user) opens it again.
    auto takeOwnerAndMode = [&]() -> bool {
        if (!hadFile)
            return true;
        const bool server = zr_dm->DbMode == QLatin1String("fbclient");
        if (!restored.giveOwner(replaced.st_uid, replaced.st_gid) && server)
            return false;
        restored.setMode(replaced.st_mode & 07777);
        return restored.applyRights() || !server;
    };
    QString copyWhy;
    if (!CopyFileInto(backupFile, restored, &copyWhy)) {
        error = QStringLiteral("Не удалось скопировать ") + backupFile + QStringLiteral(": ") + copyWhy;
    } else if (!takeOwnerAndMode()) {
        error = QStringLiteral("Не удалось передать восстановленный файл владельцу файла базы данных ") + target;
    } else if ((incoming = restored.workingName()).isEmpty()) {
        error = QStringLiteral("Не удалось скопировать ") + backupFile + QStringLiteral(": ")
              + FileWriteCause(target, restored.error());
    } else {
        QString copied = incoming;
        if (zr_dm->DbMode == QLatin1String("fbclient"))
            copied = zr_dm->DbServer + QLatin1Char('/') + zr_dm->DbPort + QLatin1Char(':') + incoming;
        // A refusal names the backup, not the copy the user never sees.
        error = checkFile(copied).replace(incoming, backupFile);
        if (error.isEmpty())
            error = MarkAsBackup(copied, false).replace(incoming, backupFile);
        // Looked at again just before the file is replaced: the link may have been
        // repointed while the backup was checked.
        struct stat now {};
        if (error.isEmpty() && hadFile
            && (::stat(QFile::encodeName(target).constData(), &now) != 0 || now.st_dev != replaced.st_dev
                || now.st_ino != replaced.st_ino))
            error = OtherFileText(target);
        // The file is placed where the database's name leads (a link to it stays).
        if (error.isEmpty() && !restored.place())
            error = QStringLiteral("Не удалось заменить ") + target + QStringLiteral(": ")
                  + FileWriteCause(target, restored.error());
    }
    restored.discard();

    // Connected again, with the checks of the start: a program that had no database
    // (a missing file) works on the restored one, its menus and title follow.
    const QString lost = zr_dm->Reconnect();
    if (!lost.isEmpty() && (wasConnected || error.isEmpty())) {
        if (!error.isEmpty())
            error += QLatin1Char('\n');
        error += lost;
    }
    return error;
}

QString Tz_Backup_fm::BackupRefusal(const QString &file, bool identity)
{
    // Settings edited by hand are checked before any file is touched.
    const QString refused = ProgramFolderMap::Current().HandEditedRefusal();
    if (!refused.isEmpty())
        return refused;
    if (IsLiveDatabase(file))   // a row left from before the settings named this folder
        return LiveDatabaseText(file);
    if (identity && !file.isEmpty() && !IsProgramBackup(file))
        return NotABackupText(file);
    return QString();
}

bool Tz_Backup_fm::SayBackupRefusal(const QString &file, Tz_Backup_fm *list, bool identity)
{
    const QString refused = BackupRefusal(file, identity);
    if (refused.isEmpty())
        return true;
    ShowError(refused);
    if (list)
        list->FillList();
    return false;
}

void Tz_Backup_fm::RestoreBackup()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    const QString file = IncludeSlash(zr_dm->BackupDir()) + name;
    // The restore checks the file itself, on a copy, and says what it is if no backup.
    if (!SayBackupRefusal(file, this, false))
        return;
    if (!AskYesNo(QStringLiteral("Внимание!!!"), QStringLiteral("Текущие данные будут удалены."),
                  QStringLiteral("Восстановить данные из резервной копии"), 1, 0, gList))
        return;
    DisableActions({aIns, aBs, aDel}, pBottom);
    const QString error = RestoreFrom(file);
    EnableActions({aIns, aBs, aDel}, pBottom);
    FollowFolder();
    if (!error.isEmpty())
        ShowError(error);
    else
        ShowInfo(QStringLiteral("База данных восстановлена из резервной копии"), name, QString(), gList);
}

void Tz_Backup_fm::DeleteBackup()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    const QString file = IncludeSlash(zr_dm->BackupDir()) + name;
    if (!SayBackupRefusal(file, this))
        return;
    // A folder that gives up no file (a read-only disk, no right) is said before the
    // question: "Да" could not be kept.
    errno = 0;
    if (::access(QFile::encodeName(zr_dm->BackupDir()).constData(), W_OK | X_OK) != 0) {
        const int err = errno;
        ShowError(QStringLiteral("Не удалось удалить резервную копию данных %1: %2")
                      .arg(QDir::toNativeSeparators(file), FileRemoveCause(file, err)));
        return;
    }
    if (!AskYesNo(QString(), QStringLiteral("Удалить резервную копию данных"), QString(), 1, 0, gList))
        return;
    if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
        ShowError(QStringLiteral("Не удалось удалить резервную копию данных %1: %2")
                      .arg(QDir::toNativeSeparators(file), FileRemoveCause(file, errno)));
    FillList();
}

// --- the backup dialog ---------------------------------------------------------------------

Tz_Backup_bk::Tz_Backup_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("z_Backup_bk"));
    ZRMarkOwnConnection(this);   // takes the connection up itself
    resize(320, 130);
    lText = new QLabel(QStringLiteral("Создать резервную копию данных"), pBlank);
    lText->setGeometry(6, 6, 290, 16);
    lText->setAlignment(Qt::AlignCenter);
    eBackName = new TZREditEh(pBlank);
    eBackName->setObjectName(QStringLiteral("eBackName"));
    eBackName->setGeometry(40, 32, 200, 21);
    eBackName->Caption()->CaptionField = false;
    eBackName->Caption()->setAnchor(TZRCaption::AnchorNone);
    lExt = new QLabel(QStringLiteral(".fdb"), pBlank);
    lExt->setGeometry(244, 34, 40, 16);
}

QString Tz_Backup_bk::ProposedName()
{
    return zr_dm->ProgramKey + FormatStamp(zr_dm->BackupName, QDateTime::currentDateTime());
}

void Tz_Backup_bk::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bSave->setText(QStringLiteral("Создать"));
    bSave->setToolTip(QStringLiteral("Создать"));
    eBackName->setText(ProposedName());
    const int focus = Prms ? Prms->GetValue(QStringLiteral("btFocus")).toInt() : 0;
    (focus == 1 ? bCancel : bSave)->setFocus();
}

QString Tz_Backup_bk::UnreadableFolderText(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 || errno != EACCES)
        return QString();
    // The server opens the file as its own user; this account may not even look into
    // the folder (a server's own data folder, open to its user and group only).
    return QStringLiteral("Каталог базы данных ") + QDir::toNativeSeparators(QFileInfo(file).absolutePath())
         + QStringLiteral(" не читается от имени пользователя ") + userName(::geteuid())
         + QStringLiteral(": программа не видит в нем файл базы данных ") + QDir::toNativeSeparators(file);
}

QString Tz_Backup_bk::MissingDatabaseText()
{
    return MissingDatabaseText(zr_dm->DbFilePath());
}

QString Tz_Backup_bk::MissingDatabaseText(const QString &source)
{
    if (QFileInfo(source).isFile())
        return QString();
    const QString unreadable = UnreadableFolderText(source);
    if (!unreadable.isEmpty())
        return unreadable;
    return QStringLiteral("Нет файла базы данных ") + QDir::toNativeSeparators(source);
}

QString Tz_Backup_bk::CopyDatabaseFile(const QString &source, const QString &target, bool asBackup)
{
    const auto failed = [&](const QString &why) {
        return QStringLiteral("Не удалось скопировать файл базы данных ") + QDir::toNativeSeparators(source)
             + QStringLiteral(" в ") + QDir::toNativeSeparators(target) + QStringLiteral(": ") + why;
    };
    // The copy is made new in the target's folder (never through a link, under any
    // name) and takes the target's name only once it is known to hold one moment of
    // the database: a refused copy leaves an earlier backup of that name as it was.
    const QFileInfo t(target);
    if (t.isDir() && !t.isSymLink())   // said before a byte is copied or marked
        return failed(FileWriteCause(target, EISDIR));
    const QDateTime writtenBefore = QFileInfo(source).fileTime(QFileDevice::FileModificationTime);
    ownfiles::NewFile copy(target);
    QString why;
    if (!CopyFileInto(source, copy, &why))
        return failed(why);
    if (QFileInfo(source).fileTime(QFileDevice::FileModificationTime) != writtenBefore) {
        // Someone attached or wrote while the file was read: the copy may hold pages
        // of two moments.
        copy.discard();
        QString text = QStringLiteral("Во время копирования файл базы данных изменялся (к нему подключился другой "
                                      "пользователь): копия не записана, повторите, когда с базой данных никто "
                                      "не работает");
        if (t.exists())
            text += QStringLiteral("; прежняя копия ") + QDir::toNativeSeparators(target)
                  + QStringLiteral(" осталась как была");
        return text;
    }
    if (asBackup) {
        // The mark that tells a backup from any working database, set before the copy
        // takes its name: a file under that name is a finished, marked backup. The
        // engine opens files by name only: the copy gets a hidden name of its own.
        const QString part = copy.workingName();
        if (part.isEmpty())
            return failed(FileWriteCause(target, copy.error()));
        QString unmarked = MarkAsBackup(part, true);
        if (!unmarked.isEmpty()) {
            copy.discard();
            return failed(unmarked.replace(part, target));
        }
    }
    if (!copy.place())
        return failed(FileWriteCause(target, copy.error()));
    return QString();
}

namespace {
// Why the server could not be asked about other users: it did not answer, or it
// answered and refused the user name and password of the settings.
QString ProbeRefusal(const std::exception &e, const QString &user)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (dbe && dbe->hasCode(FbCode::Login))
        return QStringLiteral("Сервер Firebird отказал в подключении: неправильное имя пользователя (")
             + user
             + QStringLiteral(") или пароль в файле настроек ") + QDir::toNativeSeparators(zr_dm->SettingsFilePath())
             + QStringLiteral(" (раздел [db], ключи user и password; окно «Сервис» → «Программа» их не меняет), "
                              "поэтому неизвестно, работают ли с базой данных другие пользователи");
    return QStringLiteral("Сервер Firebird не ответил, работают ли с базой данных другие пользователи: ")
         + DbErrorMessage(e).trimmed();
}

// Why the engine could not say who else works with the database.
QString AttachmentsUnknownText(const std::exception &e, const TDatabaseAccess &access)
{
    const auto *fault = dynamic_cast<const DbError *>(&e);
    // The monitoring tables of a Classic server hold the file's name in 255 bytes.
    constexpr qint64 stringTruncation = 335544914, malformedString = 335544849;
    if (access.Server && fault && (fault->hasCode(stringTruncation) || fault->hasCode(malformedString)))
        return QStringLiteral("Сервер Firebird работает без общего кэша (в режиме Classic) и не называет подключений "
                              "к базе данных, путь к файлу которой длиннее 255 байт (%1 байт), поэтому неизвестно, "
                              "работают ли с ней другие пользователи. Перенесите базу данных в каталог с более "
                              "коротким путем или переведите сервер в режим SuperServer (ServerMode = Super)")
            .arg(QFile::encodeName(access.File).size());
    return (access.Server ? QStringLiteral("Сервер Firebird не ответил, работают ли с базой данных другие "
                                           "пользователи: ")
                          : QStringLiteral("Не удалось узнать, работают ли с базой данных другие пользователи: "))
         + DbErrorMessage(e).trimmed();
}

// A refusal whose words leave the engine's own lines out: they go to the error log.
QString withLinesLogged(const QString &text, const std::exception &e)
{
    if (DbEngineLinesForLog(e))
        MainLog().AddExceptionBlock(text, ExceptionMessage(e));
    return text;
}

// The program's own attachment, when it has one: no other user.
qint64 ownAttachment()
{
    if (!zr_dm->db.isAttached())
        return -1;
    try {
        WriteScope fresh(zr_dm->db);
        const qint64 own
            = zr_dm->db.selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")).toLongLong();
        fresh.commit();
        return own;
    } catch (const std::exception &) {
        return -1;   // a session the server has dropped: the program holds no attachment
    }
}
}

TDatabaseAccess Tz_Backup_bk::CurrentAccess()
{
    return {zr_dm->DatabaseName(), zr_dm->DbFilePath(), zr_dm->DbUser, zr_dm->DbPassword,
            zr_dm->DbMode == QLatin1String("fbclient")};
}

int Tz_Backup_bk::OtherAttachments(QString *why)
{
    zr_dm->StopBackgroundWork();   // the version check's attachment is the program's own
    return OtherAttachmentsOf(CurrentAccess(), ownAttachment(), why);
}

int Tz_Backup_bk::OtherAttachmentsOf(const TDatabaseAccess &access, qint64 own, QString *why)
{
    if (why)
        why->clear();
    // The embedded engine of another process (another copy of the program, a tool)
    // can hold the same file: its attachment keeps this process's engine out.
    const bool embedded = !access.Server;
    // The server is asked on an attachment of the check's own: whether the program is
    // connected (a wrong password or a server down at its start) changes nothing.
    Database probe;
    const auto refused = [&](const QString &text) {
        if (why)
            *why = text;
        return -1;
    };
    try {
        probe.attach(access.Name, access.User, access.Password);
    } catch (const std::exception &e) {
        if (embedded) {
            const auto *fault = dynamic_cast<const DbError *>(&e);
            if (fault && (fault->hasCode(FbCode::AlreadyOpened) || fault->hasCode(FbCode::FileInUse)))
                return refused(DbHeldText(access.File));
            return 0;   // nobody else holds it; the copy says what else stands in its way
        }
        return refused(withLinesLogged(ProbeRefusal(e, access.User), e));
    }
    int count = -1;
    try {
        // A user who is neither the administrator nor the database's owner sees only
        // its own attachments: no count of others could be trusted.
        const bool seesEveryone = probe.selectValue(QStringLiteral(
            "select iif(CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = 'RDB$ADMIN' or CURRENT_USER = "
            "(select trim(RDB$OWNER_NAME) from RDB$RELATIONS where RDB$RELATION_NAME = 'RDB$DATABASE'), 1, 0) "
            "from RDB$DATABASE")).toInt() == 1;
        if (!seesEveryone && embedded) {
            // Attached at all: no other process holds the file.
            probe.detach();
            return 0;
        }
        if (!seesEveryone) {
            probe.detach();
            return refused(QStringLiteral("Пользователь ") + access.User
                           + QStringLiteral(" не видит подключений других пользователей к базе данных; "
                                            "сделайте копию от имени SYSDBA или владельца базы данных"));
        }
        // The engine's list of attachments carries no file name, so it answers at every
        // path; the monitoring tables hold the name in 255 bytes and refuse a longer one.
        bool wholeDatabase = false;
        const int listed = int(probe.attachedUsers(&wholeDatabase).size());
        const int mine = own >= 0 ? 2 : 1;   // the check's own attachment and the program's
        if (wholeDatabase && listed >= mine) {
            count = listed - mine;
        } else {
            // A server without a shared cache (Classic) lists the attachments of the
            // process that serves this one alone: the monitoring tables see them all.
            count = probe.selectValue(QStringLiteral("select count(*) from MON$ATTACHMENTS where "
                                                     "MON$ATTACHMENT_ID <> CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0 "
                                                     "and MON$ATTACHMENT_ID <> :OWN"),
                                      {{QStringLiteral("OWN"), own}})
                        .toInt();
        }
        probe.detach();
    } catch (const std::exception &e) {
        return refused(withLinesLogged(AttachmentsUnknownText(e, access), e));
    }
    return count;
}

QString Tz_Backup_bk::CopyUnshared(const TDatabaseAccess &db, qint64 own, const QString &target, bool asBackup,
                                   const std::function<void()> &letGo)
{
    // A missing database is said before anything lets go of its connection.
    QString error = MissingDatabaseText(db.File);
    if (!error.isEmpty())
        return error;
    // A file the server is writing for other users would be copied half old, half new:
    // it is copied only when the server has said that nobody else is attached.
    QString why;
    const int others = OtherAttachmentsOf(db, own, &why);
    if (others < 0)
        return why;
    if (others > 0)
        return QStringLiteral("С базой данных работают другие пользователи (подключений: %1): "
                              "%2 можно сделать, когда они закончат работу")
            .arg(others)
            .arg(asBackup ? QStringLiteral("резервную копию") : QStringLiteral("архивную копию программы"));
    if (letGo)
        letGo();
    return CopyDatabaseFile(db.File, target, asBackup);
}

QString Tz_Backup_bk::MakeBackup(const QString &target, bool asBackup)
{
    // A copy never takes the place of the database it is made of.
    if (IsLiveDatabase(target))
        return LiveDatabaseText(target);
    const bool wasConnected = zr_dm->Connected;
    bool detached = false;
    zr_dm->StopBackgroundWork();   // the version check's attachment is the program's own
    const QString error = CopyUnshared(CurrentAccess(), ownAttachment(), target, asBackup, [&detached] {
        zr_dm->DetachForFileWork();
        detached = true;
    });
    if (!detached)
        return error;
    // A program that lost its database here says so; one that had none before (a
    // failed start) is told nothing new.
    const QString lost = zr_dm->Reconnect();
    if (!lost.isEmpty() && wasConnected) {
        const std::runtime_error e(lost.toStdString());
        ShowError(lost, &e);
    }
    return error;
}

void Tz_Backup_bk::BookSave()
{
    if (Main_fm)
        Main_fm->ReleaseChildren();
    const QString name = eBackName->text().trimmed();
    const QString file = name + QStringLiteral(".fdb");
    // The file is marked under a hidden name of its own beside it first, then takes its
    // name.
    const QString rule = NameRefusal(name, zr_dm->BackupDir(),
                                     int(QFile::encodeName(QStringLiteral(".fdb")).size())
                                         + ownfiles::NewFile::WorkingNameExtra);
    if (!rule.isEmpty()) {
        ShowError(QStringLiteral("Неправильно указано имя: ") + rule);
        eBackName->setFocus();
        return;
    }
    const QString target = IncludeSlash(zr_dm->BackupDir()) + file;
    // Without a database there is nothing to copy: one message, and an earlier backup
    // of that name stays as it is.
    QString error = Tz_Backup_fm::BackupRefusal(QString());
    if (error.isEmpty())
        error = MissingDatabaseText();
    // Said before it could be offered for replacing: only a backup is replaced, and
    // only in a folder that can be written.
    if (error.isEmpty())
        error = Tz_Backup_fm::FolderWriteRefusal();
    if (error.isEmpty() && QFileInfo::exists(target))
        error = Tz_Backup_fm::BackupRefusal(target);
    if (error.isEmpty()) {
        if (QFileInfo::exists(target)
            && !AskYesNo(QString(), QStringLiteral("Заменить резервную копию данных"), QString(), 1, 0, this))
            return;
        error = MakeBackup(target);
    }
    Made = error.isEmpty();
    if (Made) {
        ShowInfo(QStringLiteral("Резервная копия данных создана"), file, QString(), this);
    } else {
        // A backup refused with its cause is no exception of the program: the log keeps
        // it as what the user was told.
        const QString said = QStringLiteral("Резервная копия данных НЕ создана:\n") + error;
        ShowError(said);
        MainLog().AddNoteBlock(said);
    }
    Tzr_bk::BookSave();
}

#include "core/books/z_archive.h"

#include "core/books/z_backup.h"

#include "core/appinfo.h"
#include "core/inifile.h"
#include "core/main_fm.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfileutils.h"
#include "platform/common/ownfiles.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zrguard.h"
#include "core/zrlog.h"
#include "platform/common/childprocess.h"

#include <QAction>
#include <algorithm>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include <stdexcept>

namespace {
QByteArray digestOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

}

// --- the list ------------------------------------------------------------------------

Tz_Archive_fm::Tz_Archive_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("z_Archive_fm"));
    ZRMarkOwnConnection(this);   // takes the connection up itself
    setWindowTitle(QStringLiteral("  Архивные копии программы"));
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
    auto *bottom = new QHBoxLayout(pBottom);
    bottom->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(pBottom);

    aEsc = ZListAction(this, QString(), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    aIns = ZListAction(this, QStringLiteral("Создать"), QKeySequence(Qt::Key_Insert), [this] { CreateCopy(); });
    aEnt = ZListAction(this, QStringLiteral("Открыть"), QKeySequence(Qt::Key_Return), [this] { OpenCopy(); });
    aDel = ZListAction(this, QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete), [this] { DeleteCopy(); });
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(gList, &QListWidget::itemDoubleClicked, this, [this] { OpenCopy(); });
    for (QAction *a : {aEnt, aIns, aDel}) {
        tools->addAction(a);
        gList->addAction(a);
    }
    for (const char16_t *text : {u"  Ent", u" Ins", u" Del"})
        bottom->addWidget(new QLabel(QString::fromUtf16(text), pBottom));
    bottom->addStretch();
}

void Tz_Archive_fm::FillList()
{
    QStringList names;
    // Settings edited by hand that cannot stand: nothing of that folder is shown.
    const ProgramFolderMap map = ProgramFolderMap::Current();
    if (map.HandEditedRefusal().isEmpty())
        ListSubfolders(zr_dm->ArchiveDir(), names, -1);
    // Only the copies this program made: not a link (it could lead "Удалить" to files
    // outside the archives), not any other folder, and never a folder the program
    // keeps.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&map](const QString &n) { return !IsCopyOfThisProgram(map, n); }),
                names.end());
    names.sort();
    gList->clear();
    gList->addItems(names);
    if (gList->count() > 0)
        gList->setCurrentRow(0);
}

bool Tz_Archive_fm::IsCopyOfThisProgram(const ProgramFolderMap &map, const QString &name)
{
    const QString folder = IncludeSlash(zr_dm->ArchiveDir()) + name;
    return IsArchiveCopy(folder) && !map.HoldsKeptFolder(folder);
}

bool Tz_Archive_fm::SayCopyRefusal(const QString &name)
{
    // Settings edited by hand are checked before any file is touched.
    const ProgramFolderMap map = ProgramFolderMap::Current();
    QString refused = map.HandEditedRefusal();
    if (refused.isEmpty() && !IsCopyOfThisProgram(map, name))
        refused = QStringLiteral("Каталог ") + QDir::toNativeSeparators(IncludeSlash(zr_dm->ArchiveDir()) + name)
                + QStringLiteral(" — не архивная копия программы: он не открыт и не удален");
    if (refused.isEmpty())
        return true;
    ShowError(refused);
    FillList();
    return false;
}

QString Tz_Archive_fm::currentName() const
{
    QListWidgetItem *item = gList->currentItem();
    return item ? item->text() : QString();
}

void Tz_Archive_fm::showEvent(QShowEvent *e)
{
    TCustom_fm::showEvent(e);
    FillList();
}

void Tz_Archive_fm::CreateCopy()
{
    DisableActions({aIns, aEnt, aDel}, pBottom);
    Tz_Archive_bk *bk = nullptr;
    ShowBook(bk, 0, gList, nullptr);
    EnableActions({aIns, aEnt, aDel}, pBottom);
    FillList();
}

bool Tz_Archive_fm::StartCopy(const QString &copyFolder)
{
    const QString program = copyFolder + QLatin1Char('/') + ProgramFileName();
    if (!QFileInfo(program).isExecutable())
        return false;
    // The copy says in its title that it is the archive copy, and opens offset from
    // this window.
    const QPoint at = Main_fm ? Main_fm->frameGeometry().topLeft() + QPoint(40, 40) : QPoint(40, 40);
    return childprocess::startDetached(program, TMain_fm::ArchiveCopyArguments(QFileInfo(copyFolder).fileName(), at),
                                       copyFolder);
}

void Tz_Archive_fm::OpenCopy()
{
    const QString name = currentName();
    if (name.isEmpty() || !SayCopyRefusal(name))
        return;
    if (!AskYesNo(QString(), QStringLiteral("Открыть архивную копию программы"), QString(), 1, 0, gList))
        return;
    if (!StartCopy(IncludeSlash(zr_dm->ArchiveDir()) + name))
        ShowError(QStringLiteral("Не удалось открыть архивную копию программы"));
}

void Tz_Archive_fm::DeleteCopy()
{
    const QString name = currentName();
    if (name.isEmpty() || !SayCopyRefusal(name))
        return;
    const QString folder = IncludeSlash(zr_dm->ArchiveDir()) + name;
    // A copy someone works on keeps its database: nothing of it is deleted.
    // The copies made inside it by its own program go with it: none of them may be in use.
    const QStringList nested = NestedArchiveCopies(folder);
    for (const QString &copy : QStringList{QString()} + nested) {
        const QString at = copy.isEmpty() ? folder : folder + QLatin1Char('/') + copy;
        if (!DatabaseInUse(at + QStringLiteral("/data/") + zr_dm->ProgramKey + QStringLiteral(".fdb")))
            continue;
        ShowError(QStringLiteral("С архивной копией программы ") + QDir::toNativeSeparators(at)
                  + (copy.isEmpty() ? QString() : QStringLiteral(", сделанной в копии ") + name)
                  + QStringLiteral(" работают (ее база данных открыта): копия не удалена"));
        return;
    }
    // The backups moved into the copy when it was made, and the copies made in it, go
    // with it: said before "Да".
    const qsizetype backups = ArchiveCopyBackups(folder, zr_dm->BackupDir()).size();
    QStringList with;
    if (backups)
        with << QStringLiteral("перенесенные в нее резервные копии данных (%1)").arg(backups);
    if (!nested.isEmpty())
        with << QStringLiteral("сделанные в ней архивные копии программы (%1: %2)")
                    .arg(nested.size())
                    .arg(QDir::toNativeSeparators(nested.join(QStringLiteral(", "))));
    if (!AskYesNo(QString(), QStringLiteral("Удалить архивную копию программы"),
                  with.isEmpty() ? QString() : QStringLiteral("Вместе с ней будут удалены ") + with.join(QStringLiteral(" и ")),
                  1, 0, gList))
        return;
    QStringList kept;
    QString why;
    if (!DeleteArchiveCopy(folder, &kept, &why)) {
        if (!why.isEmpty())
            ShowError(why);
        else if (kept.isEmpty())
            ShowError(QStringLiteral("Не удалось удалить каталог ") + QDir::toNativeSeparators(folder));
        else   // what the copy was not made with is the user's: it stays, and is named
            ShowInfo(QStringLiteral("Архивная копия программы удалена"),
                     QStringLiteral("Оставлены файлы, которых не было в копии, и каталог ")
                         + QDir::toNativeSeparators(folder) + QStringLiteral(" с ними:"),
                     kept.join(QStringLiteral(", ")), gList);
    }
    FillList();
}

// --- the archive copy dialog -----------------------------------------------------------------

Tz_Archive_bk::Tz_Archive_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("z_Archive_bk"));
    ZRMarkOwnConnection(this);   // takes the connection up itself
    resize(320, 130);
    lText = new QLabel(QStringLiteral("Создать архивную копию программы"), pBlank);
    lText->setGeometry(6, 6, 290, 16);
    lText->setAlignment(Qt::AlignCenter);
    eArchDir = new TZREditEh(pBlank);
    eArchDir->setObjectName(QStringLiteral("eArchDir"));
    eArchDir->setGeometry(40, 32, 220, 21);
    eArchDir->Caption()->CaptionField = false;
    eArchDir->Caption()->setAnchor(TZRCaption::AnchorNone);
}

QString Tz_Archive_bk::ProposedName()
{
    return zr_dm->ProgramKey + QLatin1Char('_') + FormatStamp(zr_dm->ArchiveName, QDateTime::currentDateTime());
}

void Tz_Archive_bk::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bSave->setText(QStringLiteral("Создать"));
    bSave->setToolTip(QStringLiteral("Создать"));
    eArchDir->setText(ProposedName());
    bCancel->setFocus();
}

QString Tz_Archive_bk::FolderRefusal()
{
    // The copy is made in the archive folder and takes the backups with it.
    return ProgramFolderMap::Current().HandEditedRefusal();
}

int Tz_Archive_bk::DeepestBelow()
{
    const QString key = zr_dm->ProgramKey;
    // What MakeCopy writes by name; each file is put under its name from a hidden name
    // of its own beside it (ownfiles::NewFile::WorkingNameExtra bytes longer).
    QStringList paths = {QStringLiteral("/data/") + key + QStringLiteral(".fdb"),
                         QLatin1Char('/') + key + QStringLiteral(".ini"), QLatin1Char('/') + ProgramFileName(),
                         QLatin1Char('/') + key + QStringLiteral(".chm"), QStringLiteral("/.") + key + QStringLiteral("-copy")};
    for (const char *sub : {"/archive", "/buffer", "/e-otch"})
        paths << QLatin1String(sub);
    // The trees it copies, each under its own name in the copy.
    const auto walk = [&paths](const QString &from, const QString &to) {
        QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << to + QLatin1Char('/') + QDir(from).relativeFilePath(it.next());
        paths << to;
    };
    for (const char *sub : {"fb", "forms", "reports", "sprav"})
        walk(ProgramFile(QLatin1String(sub)), QLatin1Char('/') + QLatin1String(sub));
    walk(zr_dm->BackupDir(), QStringLiteral("/backup"));
    qsizetype deepest = 0;
    for (const QString &p : paths)
        deepest = std::max(deepest, QFile::encodeName(p).size());
    return int(deepest) + ownfiles::NewFile::WorkingNameExtra;
}

bool Tz_Archive_bk::MakeCopy(const QString &target, QString *why)
{
    const QString key = zr_dm->ProgramKey;
    bool ok = true;

    // A counted step that fails says why in the one message after it: no box stands
    // over a half-made copy.
    const auto failed = [why](const QString &text) {
        if (why && why->isEmpty())
            *why = text;
        return false;
    };
    const auto makeFolder = [&failed](const QString &folder) {
        return QDir().mkpath(folder)
            || failed(QStringLiteral("Невозможно создать каталог ") + QDir::toNativeSeparators(folder));
    };
    // The database, copied while the program is detached from it.
    const QString dataDir = target + QStringLiteral("/data");
    ok = makeFolder(dataDir);
    if (ok) {   // the same detached copy as a data backup
        const QString error
            = Tz_Backup_bk::MakeBackup(dataDir + QLatin1Char('/') + key + QStringLiteral(".fdb"), false);
        if (!error.isEmpty()) {
            if (why)
                *why = error;
            ok = false;
        }
    }
    for (const char *sub : {"/archive", "/backup", "/buffer", "/e-otch"}) {
        if (!ok)
            break;
        ok = makeFolder(target + QLatin1String(sub));
    }
    for (const char *sub : {"fb", "forms", "reports"}) {
        if (!ok)
            break;
        const QString from = ProgramFile(QLatin1String(sub));
        // A folder the program does not have (no engine copy of its own) is no failure.
        QString notCopied;
        if (QFileInfo(from).isDir()
            && !CopyFolderTree(from + QLatin1Char('/'), target + QLatin1Char('/') + QLatin1String(sub), false,
                               &notCopied))
            ok = failed(notCopied);
    }
    // The classifiers and the help file are not needed for a copy (a program without
    // them gives a whole one), but a copy that lacks what the program has is no copy
    // of it: a failed copy of them fails the copy, with its cause.
    if (ok && QFileInfo(ProgramFile(QStringLiteral("sprav"))).isDir()) {
        QString notCopied;
        if (!CopyFolderTree(ProgramFile(QStringLiteral("sprav/")), target + QStringLiteral("/sprav"), false,
                            &notCopied))
            ok = failed(notCopied);
    }
    if (ok) {
        const QString program = ProgramFileName();
        QString notCopied;
        if (!CopyFileTo(ProgramFile(program), target + QLatin1Char('/') + program, &notCopied))
            ok = failed(QStringLiteral("Ошибка при копировании файла ")
                        + QDir::toNativeSeparators(ProgramFile(program)) + QStringLiteral(": ") + notCopied);
    }
    const QString help = ProgramFile(key + QStringLiteral(".chm"));
    if (ok && QFileInfo::exists(help)) {
        QString notCopied;
        if (!CopyFileTo(help, target + QLatin1Char('/') + key + QStringLiteral(".chm"), &notCopied))
            ok = failed(QStringLiteral("Ошибка при копировании файла ") + QDir::toNativeSeparators(help)
                        + QStringLiteral(": ") + notCopied);
    }

    const QString backupDir = zr_dm->BackupDir();
    // The backups the backup list shows: only they move into the copy, and only into
    // a copy that holds them all.
    QStringList backups;
    if (ok && QFileInfo(backupDir).isDir()) {
        QString notCopied;
        if (!CopyFolderTree(IncludeSlash(backupDir), target + QStringLiteral("/backup"), false, &notCopied))
            ok = failed(notCopied);
        else
            Tz_Backup_fm::ListBackups(backups);
    }

    // The copy's own settings: everything inside its own folder.
    {
        const QString iniPath = target + QLatin1Char('/') + key + QStringLiteral(".ini");
        QFile::remove(iniPath);
        TZRIniFile ini(iniPath);
        // They carry the database's password as the program's own settings do: the
        // file has their rights (0600 stays 0600).
        ini.SetRights(CopyRights(QFile::permissions(zr_dm->SettingsFilePath())));
        // A copy of a server's database opens its own file with the embedded engine:
        // the server's account has no right to the program's folders, and the copy is
        // nobody else's to share. Nor does it need the server's password.
        const bool fromServer = zr_dm->DbMode == QLatin1String("fbclient");
        ini.WriteString(QStringLiteral("db"), QStringLiteral("mode"),
                        fromServer ? QStringLiteral("fbembed") : zr_dm->DbMode);
        ini.WriteString(QStringLiteral("db"), QStringLiteral("server"), zr_dm->DbServer);
        ini.WriteString(QStringLiteral("db"), QStringLiteral("port"), zr_dm->DbPort);
        ini.WriteString(QStringLiteral("db"), QStringLiteral("path"), QStringLiteral("\\data\\") + key + QStringLiteral(".fdb"));
        const TZRIniFile current(zr_dm->SettingsFilePath());
        for (const char *k : {"user", "password"})
            if (current.ValueExists(QStringLiteral("db"), QLatin1String(k))
                && !(fromServer && QLatin1String(k) == QLatin1String("password")))
                ini.WriteString(QStringLiteral("db"), QLatin1String(k),
                                current.ReadString(QStringLiteral("db"), QLatin1String(k)));
        ini.WriteString(QStringLiteral("sprav"), QStringLiteral("dir"), QStringLiteral("\\sprav"));
        ini.WriteString(QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("\\backup"));
        ini.WriteString(QStringLiteral("backup"), QStringLiteral("name"), zr_dm->BackupName);
        ini.WriteString(QStringLiteral("archive"), QStringLiteral("dir"), QStringLiteral("\\archive"));
        ini.WriteString(QStringLiteral("archive"), QStringLiteral("name"), zr_dm->ArchiveName);
        ini.WriteString(QStringLiteral("buffer"), QStringLiteral("dir"), QStringLiteral("\\buffer"));
        ini.WriteString(QStringLiteral("e-otch"), QStringLiteral("dir"), QStringLiteral("\\e-otch"));
        QString notWritten;
        if (!ini.UpdateFile(&notWritten)) {
            if (why && why->isEmpty())
                *why = notWritten;
            ok = false;
        }
    }

    // Only a finished copy carries the mark that lets the list show, open and delete it.
    if (ok)
        ok = MarkArchiveCopy(target, why);
    if (ok) {
        // The backups now live in the copy; each leaves the backup folder only when
        // its copy there is complete and identical. Any other file stays.
        for (const QString &name : backups) {
            const QString file = IncludeSlash(backupDir) + name;
            const QByteArray original = digestOf(file);
            if (!original.isEmpty() && original == digestOf(target + QStringLiteral("/backup/") + name))
                QFile::remove(file);
        }
    }
    return ok;
}

void Tz_Archive_bk::BookSave()
{
    if (Main_fm)
        Main_fm->ReleaseChildren();
    const QString name = eArchDir->text().trimmed();
    // The name takes the copy's whole tree below it: its deepest file must fit the
    // system's limit on a path, as the name must fit the limit on a name.
    const QString rule = NameRefusal(name, zr_dm->ArchiveDir(), 0, DeepestBelow());
    if (!rule.isEmpty()) {
        ShowError(QStringLiteral("Неправильно указано имя: ") + rule);
        eArchDir->setFocus();
        return;
    }
    // Folders beside the database (a settings file edited by hand): nothing is copied
    // nor emptied, and the dialog says why.
    const QString refused = FolderRefusal();
    if (!refused.isEmpty()) {
        ShowError(QStringLiteral("Архивная копия программы НЕ создана:\n") + refused);
        return;
    }
    QString target = IncludeSlash(zr_dm->ArchiveDir()) + name;
    // What stands under the name is said, and what to do about it.
    const QString taken = ArchiveNameTakenText(target);
    if (!taken.isEmpty()) {
        ShowError(taken);
        return;
    }
    // An archive folder that can only be read lists and opens its copies; a new one
    // is refused with its cause.
    errno = 0;
    if (!QDir().mkpath(target)) {
        ShowError(QStringLiteral("Архивная копия программы НЕ создана:\nНевозможно создать каталог ")
                  + QDir::toNativeSeparators(target) + QStringLiteral(": ") + FileWriteCause(target, errno));
        return;
    }
    QString why;
    if (MakeCopy(target, &why)) {
        // Every backup now lives in the copy alone: Резерв no longer lists them, and
        // deleting the copy deletes them.
        const qsizetype backups = ArchiveCopyBackups(target, zr_dm->BackupDir()).size();
        ShowInfo(QStringLiteral("Архивная копия программы создана"), name,
                 backups ? QStringLiteral("В нее перенесены резервные копии данных (%1): они удаляются вместе с ней")
                               .arg(backups)
                         : QString(),
                 this);
    } else {
        // The partial copy goes before the message: nothing of it stands while the
        // user reads why.
        DeleteFolder(target);
        if (why.isEmpty()) {
            ShowError(QStringLiteral("Архивная копия программы НЕ создана"));
        } else {
            // One box with its cause, as a failed backup says it; a refusal is no
            // exception of the program, so the log keeps it as what the user was told.
            const QString said = QStringLiteral("Архивная копия программы НЕ создана:\n") + why;
            ShowError(said);
            MainLog().AddNoteBlock(said);
        }
    }
    Tzr_bk::BookSave();
}

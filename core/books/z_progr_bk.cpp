#include "core/books/z_progr_bk.h"

#include "core/appinfo.h"
#include "core/dm.h"
#include "core/inifile.h"
#include "core/main_fm.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfiledialog.h"
#include "core/zrfileutils.h"
#include "core/zrguard.h"
#include "platform/db/dberror.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <unistd.h>

namespace {
QLabel *labelAt(QWidget *p, const char *name, const QString &text, int x, int y, int w)
{
    auto *l = new QLabel(text, p);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 16);
    return l;
}

TZREditEh *editAt(QWidget *p, const char *name, int x, int y, int w)
{
    auto *e = new TZREditEh(p);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 21);
    e->Caption()->CaptionField = false;
    e->Caption()->setCaption(QString());
    e->Caption()->setAnchor(TZRCaption::AnchorNone);
    return e;
}
}

Tz_Progr_bk::Tz_Progr_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("z_Progr_bk"));
    ZRMarkOwnConnection(this);   // takes the connection up itself
    resize(480, 520);
    QWidget *p = pBlank;
    const int w = 440;
    lProgDir = labelAt(p, "lProgDir", QStringLiteral("Каталог программы:"), 6, 4, w);
    eProgDir = editAt(p, "eProgDir", 6, 20, w);
    lDBMode = labelAt(p, "lDBMode", QStringLiteral("СУБД Firebird:"), 6, 48, w);
    cDBMode = new TZRComboBoxEh(p);
    cDBMode->setObjectName(QStringLiteral("cDBMode"));
    cDBMode->setGeometry(6, 64, 220, 21);
    cDBMode->Caption()->CaptionField = false;
    cDBMode->Caption()->setAnchor(TZRCaption::AnchorNone);
    cDBMode->addItems({QStringLiteral("Встроена в программу"), QStringLiteral("Клиент-серверный вариант")});
    cDBMode->KeyItems = {QStringLiteral("fbembed"), QStringLiteral("fbclient")};
    Tzr_fm::NoDeleteKeyDown(cDBMode);
    lDBSrvName = labelAt(p, "lDBSrvName", QStringLiteral("Имя или IP адрес сервера Firebird:"), 6, 92, 330);
    eDBSrvName = editAt(p, "eDBSrvName", 6, 108, 330);
    lDBSrvPort = labelAt(p, "lDBSrvPort", QStringLiteral("порт:"), 346, 92, 100);
    eDBSrvPort = editAt(p, "eDBSrvPort", 346, 108, 100);
    lDBPath = labelAt(p, "lDBPath", QStringLiteral("Файл базы данных:"), 6, 136, w);
    eDBPath = editAt(p, "eDBPath", 6, 152, w);
    lSpravDir = labelAt(p, "lSpravDir", QStringLiteral("Каталог справочников:"), 6, 180, w);
    eSpravDir = editAt(p, "eSpravDir", 6, 196, w);
    lBackDir = labelAt(p, "lBackDir", QStringLiteral("Каталог резервных копий данных:"), 6, 224, w);
    eBackDir = editAt(p, "eBackDir", 6, 240, w);
    lArchDir = labelAt(p, "lArchDir", QStringLiteral("Каталог архивных копий программы:"), 6, 268, w);
    eArchDir = editAt(p, "eArchDir", 6, 284, w);
    lBuffDir = labelAt(p, "lBuffDir", QStringLiteral("Каталог импорта/экспорта данных:"), 6, 312, w);
    eBuffDir = editAt(p, "eBuffDir", 6, 328, w);
    lEotchDir = labelAt(p, "lEotchDir", QStringLiteral("Каталог файлов электронной отчетности:"), 6, 356, w);
    eEotchDir = editAt(p, "eEotchDir", 6, 372, w);

    aDBPathBrowse = eDBPath->addEditButton(ZRCaptioned::Ellipsis);
    aDBPathBrowse->setShortcut(QKeySequence(Qt::Key_Insert));
    aDBPathBrowse->setShortcutContext(Qt::WidgetShortcut);
    connect(aDBPathBrowse, &QAction::triggered, this, &Tz_Progr_bk::eDBPathEditButtons0Click);
    const struct {
        TZREditEh *edit;
        void (Tz_Progr_bk::*click)();
    } folders[] = {{eSpravDir, &Tz_Progr_bk::eSpravDirEditButtons0Click},
                   {eBackDir, &Tz_Progr_bk::eBackDirEditButtons0Click},
                   {eArchDir, &Tz_Progr_bk::eArchDirEditButtons0Click},
                   {eBuffDir, &Tz_Progr_bk::eBufferDirEditButtons0Click},
                   {eEotchDir, &Tz_Progr_bk::eEotchDirEditButtons0Click}};
    for (const auto &f : folders)
        connect(f.edit->addEditButton(ZRCaptioned::Ellipsis), &QAction::triggered, this, f.click);
    aSpravDirBrowse = eSpravDir->EditButtons.value(0);
    connect(cDBMode, &QComboBox::currentIndexChanged, this, &Tz_Progr_bk::cDBModeChange);
}

void Tz_Progr_bk::cDBModeChange()
{
    ShowModeControls();
}

void Tz_Progr_bk::eDBPathEditButtons0Click()
{
    if (aDBPathBrowse->isVisible())
        ChooseDbFile();
}

void Tz_Progr_bk::BrowseFolder(TZREditEh *edit, QLabel *label)
{
    // A hidden button (a folder on the server) is not browsed, Ins included.
    if (QAction *browse = edit->EditButtons.value(0); browse && browse->isVisible())
        ChooseFolder(edit, label->text());
}

void Tz_Progr_bk::eSpravDirEditButtons0Click()
{
    BrowseFolder(eSpravDir, lSpravDir);
}

void Tz_Progr_bk::eBackDirEditButtons0Click()
{
    BrowseFolder(eBackDir, lBackDir);
}

void Tz_Progr_bk::eArchDirEditButtons0Click()
{
    BrowseFolder(eArchDir, lArchDir);
}

void Tz_Progr_bk::eBufferDirEditButtons0Click()
{
    BrowseFolder(eBuffDir, lBuffDir);
}

void Tz_Progr_bk::eEotchDirEditButtons0Click()
{
    BrowseFolder(eEotchDir, lEotchDir);
}

QString Tz_Progr_bk::Mode() const
{
    return cDBMode->currentIndex() == 1 ? QStringLiteral("fbclient") : QStringLiteral("fbembed");
}

void Tz_Progr_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Программа"));
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    eProgDir->setText(ProgramDir());
    eProgDir->setReadOnlyEdit(true);
    eProgDir->setFocusPolicy(Qt::NoFocus);
    QPalette pal = eProgDir->palette();
    pal.setColor(QPalette::Base, ReadOnlyColor());
    eProgDir->setPalette(pal);
    if (zr_dm) {
        cDBMode->setCurrentIndex(zr_dm->DbMode == QLatin1String("fbclient") ? 1 : 0);
        eDBSrvName->setText(zr_dm->DbServer);
        eDBSrvPort->setText(zr_dm->DbPort);
        eDBPath->setText(zr_dm->DbPath);
        eSpravDir->setText(zr_dm->SpravDirValue);
        eBackDir->setText(zr_dm->BackupDirValue);
        eArchDir->setText(zr_dm->ArchiveDirValue);
        eBuffDir->setText(zr_dm->BufferDirValue);
        eEotchDir->setText(zr_dm->EotchDirValue);
    }
    QWidget *order[] = {cDBMode, eDBSrvName, eDBSrvPort, eDBPath, eSpravDir, eBackDir,
                        eArchDir, eBuffDir, eEotchDir, bSave, bCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    SetupLock = 0;
    ShowModeControls();
    bCancel->setFocus();
}

void Tz_Progr_bk::ShowModeControls()
{
    if (SetupLock > 0)
        return;
    const bool server = Mode() != QLatin1String("fbembed");
    for (QWidget *w : {static_cast<QWidget *>(eDBSrvName), static_cast<QWidget *>(eDBSrvPort),
                       static_cast<QWidget *>(lDBSrvName), static_cast<QWidget *>(lDBSrvPort)})
        w->setVisible(server);
    lDBPath->setText(server ? QStringLiteral("Файл базы данных сервера Firebird:")
                            : QStringLiteral("Файл базы данных:"));
    lSpravDir->setText(server ? QStringLiteral("Каталог справочников сервера Firebird:")
                              : QStringLiteral("Каталог справочников:"));
    // Paths on the server cannot be browsed from here.
    for (QAction *a : {aDBPathBrowse, aSpravDirBrowse}) {
        a->setVisible(!server);
        a->setEnabled(!server);
    }
}

QString Tz_Progr_bk::FullPath(const QString &text)
{
    return Tzr_dm::ResolveDir(text, true);
}

QString Tz_Progr_bk::RelativeToProgram(const QString &fullName)
{
    const QString dir = ProgramDir();
    const QString name = QDir::cleanPath(fullName);
    if (name.size() > dir.size() && name.startsWith(dir, Qt::CaseInsensitive)
        && name.at(dir.size()) == QLatin1Char('/'))
        return name.mid(dir.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

void Tz_Progr_bk::ChooseDbFile()
{
    const QString start = FullPath(eDBPath->text());
    const QString file = ZRChooseFile(this, QStringLiteral("Файл базы данных:"), QFileInfo(start).path(),
                                      QStringLiteral("FB Database (*.fdb)"), QStringLiteral("fdb"));
    if (!file.isEmpty())
        eDBPath->setText(RelativeToProgram(file));
}

void Tz_Progr_bk::ChooseFolder(TZREditEh *edit, const QString &title)
{
    const QString dir = ZRChooseFolder(this, title, FullPath(edit->text()));
    if (!dir.isEmpty())
        edit->setText(RelativeToProgram(dir));
}

bool Tz_Progr_bk::TestConnection()
{
    if (!zr_dm)
        return false;
    if (Main_fm)
        Main_fm->ReleaseChildren();   // the module window's datasets go with the session
    // The name to go back to: the attached one, or the one the settings name.
    m_kept = zr_dm->db.databaseName();
    if (!zr_dm->db.isAttached() || m_kept.isEmpty())
        m_kept = zr_dm->DatabaseName();
    zr_dm->DetachForFileWork();

    QString name = FullPath(eDBPath->text());
    if (Mode() != QLatin1String("fbembed"))
        name = eDBSrvName->text() + QLatin1Char('/') + eDBSrvPort->text() + QLatin1Char(':') + name;

    // The user name and password as the settings file holds them now: an administrator
    // who mended them there after a refusal is heard at the next «Сохранить».
    const TZRIniFile ini(SettingsFilePath());
    const QString user = ini.ReadString(QStringLiteral("db"), QStringLiteral("user"), QStringLiteral("SYSDBA"));
    const QString password = ini.ReadString(QStringLiteral("db"), QStringLiteral("password"), Tzr_dm::DefaultPassword());
    bool ok = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        zr_dm->db.attach(name, user, password);
        zr_dm->DbUser = user;
        zr_dm->DbPassword = password;
        const QString refused = zr_dm->CheckProgramAndVersion(zr_dm->db);
        if (!refused.isEmpty()) {
            QGuiApplication::restoreOverrideCursor();
            ShowError(refused);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            // The database the settings will name is worked on, never left read-only.
            QGuiApplication::restoreOverrideCursor();
            zr_dm->LeaveReadOnlyMode(FullPath(eDBPath->text()));
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            if (dm) {
                dm->qS_OFF.close();
                dm->qS_OFF.open();
            }
            ok = true;
        }
    } catch (const std::exception &e) {
        const auto *dbe = dynamic_cast<const DbError *>(&e);
        if (dbe && dbe->hasCode(FbCode::Login)) {
            QGuiApplication::restoreOverrideCursor();
            ShowError(zr_dm->LoginRefusedText(user, QStringLiteral("нажмите «Сохранить» снова")));
        } else {
            zr_dm->ShowDbError(this, e);   // puts the cursor back
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QGuiApplication::restoreOverrideCursor();

    if (ok) {
        zr_dm->Connected = true;   // the new database passed every check
        return true;
    }
    ReattachKept();
    return false;
}

void Tz_Progr_bk::ReattachKept()
{
    // Back to the previous database. Whether the program counts as connected follows
    // that session's checks, not what stood before the test: a session lost before the
    // dialog opened (the server stopped and back) is whole again, and the menus say
    // so. When the attach fails the program is left unconnected, and says so through
    // its menu.
    zr_dm->DetachForFileWork();
    try {
        zr_dm->db.attach(m_kept, zr_dm->DbUser, zr_dm->DbPassword);
        zr_dm->FollowAttached();
    } catch (const std::exception &e) {
        zr_dm->Connected = false;
        if (Main_fm)
            Main_fm->EnableMenu(false);
        zr_dm->aeMainException(this, e);
    }
}

bool Tz_Progr_bk::WriteSettings()
{
    const bool server = Mode() != QLatin1String("fbembed");
    const QString host = server ? eDBSrvName->text() : QStringLiteral("127.0.0.1");
    const QString port = server ? eDBSrvPort->text() : QStringLiteral("3050");

    TZRIniFile ini(SettingsFilePath());
    ini.WriteString(QStringLiteral("db"), QStringLiteral("mode"), Mode());
    // A server and port the file already gives (as "host/port" in one key, or the
    // port left to its default) stay written as they are.
    const QString fileServer = ini.ReadString(QStringLiteral("db"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
    const QStringList fileItems = Tzr_dm::SplitServer(fileServer);
    const QString fileHost = fileItems.isEmpty() || fileItems[0].isEmpty() ? QStringLiteral("127.0.0.1") : fileItems[0];
    const bool sameServer = server && ini.ReadString(QStringLiteral("db"), QStringLiteral("mode")) == Mode()
                            && fileHost == host
                            && Tzr_dm::ResolvePort(fileServer, ini.ReadString(QStringLiteral("db"), QStringLiteral("port"))) == port;
    if (server && !sameServer) {
        ini.WriteString(QStringLiteral("db"), QStringLiteral("server"), host);
        ini.WriteString(QStringLiteral("db"), QStringLiteral("port"), port);
    } else if (!server) {
        // The embedded engine uses neither: a server the file names stays for the day
        // the program goes back to it; only keys the file lacks are written, empty.
        for (const QString key : {QStringLiteral("server"), QStringLiteral("port")})
            if (!ini.ValueExists(QStringLiteral("db"), key))
                ini.WriteString(QStringLiteral("db"), key, QString());
    }
    ini.WriteString(QStringLiteral("db"), QStringLiteral("path"), eDBPath->text());
    ini.WriteString(QStringLiteral("sprav"), QStringLiteral("dir"), eSpravDir->text());
    ini.WriteString(QStringLiteral("backup"), QStringLiteral("dir"), eBackDir->text());
    ini.WriteString(QStringLiteral("backup"), QStringLiteral("name"), zr_dm->BackupName);
    ini.WriteString(QStringLiteral("archive"), QStringLiteral("dir"), eArchDir->text());
    ini.WriteString(QStringLiteral("archive"), QStringLiteral("name"), zr_dm->ArchiveName);
    ini.WriteString(QStringLiteral("buffer"), QStringLiteral("dir"), eBuffDir->text());
    ini.WriteString(QStringLiteral("e-otch"), QStringLiteral("dir"), eEotchDir->text());
    QString error;
    if (!ini.UpdateFile(&error)) {
        ShowError(QStringLiteral("Настройки не сохранены. ") + error);
        return false;
    }
    // Taken over only once written: the program never works by values that the next
    // start would not find.
    zr_dm->DbMode = Mode();
    zr_dm->DbServer = host;
    zr_dm->DbPort = port;
    zr_dm->DbPath = eDBPath->text();
    zr_dm->SpravDirValue = eSpravDir->text();
    zr_dm->BackupDirValue = eBackDir->text();
    zr_dm->ArchiveDirValue = eArchDir->text();
    zr_dm->BufferDirValue = eBuffDir->text();
    zr_dm->EotchDirValue = eEotchDir->text();
    return true;
}

QString Tz_Progr_bk::SettingsFilePath() const
{
    return (eProgDir->text().isEmpty() ? ProgramDir() : eProgDir->text()) + QLatin1Char('/') + zr_dm->ProgramKey
         + QStringLiteral(".ini");
}

QString Tz_Progr_bk::SettingsWriteRefusal() const
{
    // The file is written anew beside its name and takes it: its folder must take a file.
    const QString file = SettingsFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    errno = 0;
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    const int err = errno;
    return QStringLiteral("Файл %1 не записан: %2").arg(file, FileWriteCause(file, err));
}

TZREditEh *Tz_Progr_bk::EditOf(const QString &section) const
{
    const std::pair<const char *, TZREditEh *> edits[] = {{"db", eDBPath},         {"sprav", eSpravDir},
                                                          {"backup", eBackDir},    {"archive", eArchDir},
                                                          {"buffer", eBuffDir},    {"e-otch", eEotchDir}};
    for (const auto &[name, edit] : edits)
        if (section == QLatin1String(name))
            return edit;
    return nullptr;
}

QString Tz_Progr_bk::FolderRefusal(QWidget **at)
{
    // The folders as typed, each kept apart from every other folder of the program.
    QHash<QString, QString> values;
    for (const FolderSetting &s : FolderSettings())
        if (TZREditEh *e = EditOf(s.section))
            values.insert(s.section, e->text());
    const QString host = eDBSrvName->text().trimmed();
    const bool here = Mode() == QLatin1String("fbembed") || host.isEmpty() || host == QLatin1String("127.0.0.1")
                   || host == QLatin1String("localhost");
    const ProgramFolderMap map(eProgDir->text().isEmpty() ? ProgramDir() : eProgDir->text(), values, here);
    // What the user changed is what is said, and the keyboard goes to it.
    QStringList changed;
    for (const FolderSetting &s : FolderSettings())
        if (zr_dm && values.value(s.section) != zr_dm->*s.value)
            changed << s.section;
    QString section;
    const QString refused = map.FirstRefusal(changed, &section);
    if (!refused.isEmpty() && at)
        *at = EditOf(section);
    return refused;
}

void Tz_Progr_bk::BookSave()
{
    QWidget *at = nullptr;
    const QString refused = FolderRefusal(&at);
    if (!refused.isEmpty()) {
        // Said before the program lets go of its database; the dialog stays open.
        ShowError(refused);
        at->setFocus();
        return;
    }
    // A settings file that cannot be written (a program folder on a read-only disk) is
    // said before the program lets go of its database: nothing would be saved.
    const QString unwritable = SettingsWriteRefusal();
    if (!unwritable.isEmpty()) {
        ShowError(QStringLiteral("Настройки не сохранены. ") + unwritable);
        return;
    }
    if (!TestConnection())
        return;
    if (!WriteSettings()) {
        // The dialog stays open with the values typed; the program works on as
        // before the test, on the database its settings file names.
        ReattachKept();
        return;
    }
    // The database the settings now name is the one worked on from here: a read-only
    // copy the program had read instead is left for good.
    zr_dm->LeaveReadOnlyCopy();
    zr_dm->NoteAttachedFile();
    if (Main_fm) {
        Main_fm->EnableMenu(true);
        Main_fm->SetTitle(dm && dm->qS_OFF.isActive() && !dm->qS_OFF.isEmpty()
                              ? dm->qS_OFF.fieldByName(QStringLiteral("ORG"))->asString()
                              : QString());
    }
    Tzr_bk::BookSave();
}

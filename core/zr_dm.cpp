#include "core/zr_dm.h"

#include "core/appinfo.h"
#include "core/dberrortext.h"
#include "core/dm.h"
#include "core/pp_dm.h"
#include "core/progfolder.h"
#include "core/inifile.h"
#include "core/livedatabase.h"
#include "core/reportstate.h"
#include "core/zr_dlg.h"
#include "core/zrfileutils.h"
#include "vertan_version.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

Tzr_dm *zr_dm = nullptr;

namespace {
// Puts the wait cursor up for a scope; Restore() takes it down early (before a box).
class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_on = true;
        }
    }
    ~WaitCursor() { Restore(); }
    void Restore()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = false;
};

}

void TZRQuery::setSelectSql(const QString &sql)
{
    if (sql != selectSql())
        clearFields();
    DataSet::setSelectSql(sql);
}

Tzr_dm::Tzr_dm(QObject *owner)
    : QObject(owner), q(db, this), sql(db), sp(db), ZRLog(MainLog())
{
    setObjectName(QStringLiteral("zr_dm"));
    VersionText = QStringLiteral(VERTAN_VERSION_DATE);
    // A save refused for another user's change names it in the words of the window.
    reportstate::InstallChangeWords();
    // The program's display formats: decimal comma and dd.mm.yyyy (files and SQL keep
    // the point, they never go through the default locale).
    QLocale ru(QLocale::Russian, QLocale::Russia);
    ru.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(ru);
    // The grids' typed search text does not expire: a name typed slowly still finds
    // its row (the grid starts the text anew when it is moved).
    QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    ZRLog.FileName = ProgramKey + QStringLiteral(".err");
    ZRLog.AddLog = true;
    ReadSettings();   // the fields hold defaults before the first connection
    // A session found gone (the server stopped, the attachment ended on the server):
    // the program counts as not connected, and the main window's menus and title
    // follow at once (a call on another thread tells them through its event queue).
    // Left to the event queue, a loss found by the last call before the user looks
    // showed the menus of a connected program.
    db.setConnectionLostHandler([this] {
        Connected = false;
        m_lossUnsaid = true;
        emit ConnectionChanged();
    });
    // Whatever window or key made the call, the data layer takes a lost session up
    // again at its first call after the loss (the command guard says why when it
    // cannot be).
    db.setReconnectHandler([this] {
        // A server that stopped and started again; the embedded engine's session is
        // only ended by an administrator, and the next command's guard takes it up.
        if (DbMode != QLatin1String("fbclient"))
            return false;
        if (m_reconnectFailedFor == m_userInput && m_reconnectFailedAt.isValid()
            && m_reconnectFailedAt.elapsed() < 1000)
            return false;
        const bool back = ReconnectAfterLoss().isEmpty();
        if (back) {
            m_reconnectFailedFor = ~quint64(0);
        } else {
            m_reconnectFailedFor = m_userInput;
            m_reconnectFailedAt.start();
        }
        return back;
    });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    zr_dm = this;
}

bool Tzr_dm::eventFilter(QObject *watched, QEvent *event)
{
    // A key bound to a command (Ins, Del, Ctrl+A) reaches no widget as a key press:
    // the shortcut takes it after the override its focus widget is asked first.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
        || event->type() == QEvent::MouseButtonPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && !qobject_cast<Tzr_dlg *>(w->window()))
            ++m_userInput;
    }
    return false;
}

Tzr_dm::~Tzr_dm()
{
    StopBackgroundWork();
    DisconnectDatabase();
    if (zr_dm == this)
        zr_dm = nullptr;
}

QString Tzr_dm::DefaultPassword()
{
    return QStringLiteral("masterkey");
}

QString Tzr_dm::DefaultUpdateHost()
{
    return QStringLiteral("https://vertan.example.org");
}

QString Tzr_dm::SettingsFilePath() const
{
    return ProgramFile(ProgramKey + QStringLiteral(".ini"));
}

QString Tzr_dm::TempDir()
{
    return ProgramTempDir();
}

QStringList Tzr_dm::SplitServer(const QString &server)
{
    // Items separated by "/" or by blanks (control characters too); a double quote
    // groups, "" inside quotes is one quote.
    QStringList items;
    const QString s = server;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto blank = [](QChar c) { return c.unicode() <= 32; };
    while (i < n && blank(s[i]))
        ++i;
    while (i < n) {
        QString item;
        if (s[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('"')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
            while (i < n && s[i] != QLatin1Char('/') && !blank(s[i]))
                item += s[i++];
        } else {
            while (i < n && s[i] != QLatin1Char('/') && !blank(s[i]))
                item += s[i++];
        }
        items << item;
        while (i < n && blank(s[i]))
            ++i;
        if (i < n && s[i] == QLatin1Char('/')) {
            ++i;
            while (i < n && blank(s[i]))
                ++i;
            if (i >= n)
                items << QString();   // a trailing "/" leaves an empty item
        }
    }
    return items;
}

QString Tzr_dm::ResolvePort(const QString &serverValue, const QString &portKey)
{
    QString port = portKey.trimmed();
    if (port.isEmpty()) {
        const QStringList items = SplitServer(serverValue);
        if (items.size() > 1)
            port = items[1];
    }
    bool ok = false;
    const int value = port.toInt(&ok);
    return (ok && value != 0) ? port : QStringLiteral("3050");
}

QString Tzr_dm::ResolveDir(const QString &value, bool alsoUnc)
{
    QString v = value;
    const bool inProgram = v.startsWith(QLatin1Char('\\'))
        && (alsoUnc || !v.startsWith(QLatin1String("\\\\")));
    if (inProgram)
        v = ProgramDir() + v;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return v;
}

bool Tzr_dm::ReadSettings()
{
    const TZRIniFile ini(SettingsFilePath());
    const QString mode = ini.ReadString(QStringLiteral("db"), QStringLiteral("mode"), QStringLiteral("fbembed"));
    // Only the exact "fbclient" selects a server; anything else is the embedded engine.
    DbMode = mode == QLatin1String("fbclient") ? mode : QStringLiteral("fbembed");
    const QString server = ini.ReadString(QStringLiteral("db"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
    const QStringList items = SplitServer(server);
    DbServer = items.isEmpty() || items[0].isEmpty() ? QStringLiteral("127.0.0.1") : items[0];
    DbPort = ResolvePort(server, ini.ReadString(QStringLiteral("db"), QStringLiteral("port")));
    // The folder settings through the program folder's map: one list of them.
    for (const FolderSetting &f : FolderSettings())
        this->*f.value = ini.ReadString(f.section, f.key, f.defaultValue(ProgramKey));
    DbUser = ini.ReadString(QStringLiteral("db"), QStringLiteral("user"), QStringLiteral("SYSDBA"));
    DbPassword = ini.ReadString(QStringLiteral("db"), QStringLiteral("password"), DefaultPassword());
    BackupName = ini.ReadString(QStringLiteral("backup"), QStringLiteral("name"), QStringLiteral("yyyymmddhh"));
    ArchiveName = ini.ReadString(QStringLiteral("archive"), QStringLiteral("name"), QStringLiteral("yyyymmdd"));
    UpdateHost = ini.ReadString(QStringLiteral("update"), QStringLiteral("host"), DefaultUpdateHost());
    return ini.Exists();
}

QString Tzr_dm::DbFilePath() const { return ResolveDir(DbPath, true); }
QString Tzr_dm::SpravDir() const { return ResolveDir(SpravDirValue, true); }
QString Tzr_dm::BackupDir() const { return ResolveDir(BackupDirValue, false); }
QString Tzr_dm::ArchiveDir() const { return ResolveDir(ArchiveDirValue, false); }
QString Tzr_dm::BufferDir() const { return ResolveDir(BufferDirValue, false); }
QString Tzr_dm::EotchDir() const { return ResolveDir(EotchDirValue, false); }

bool Tzr_dm::IsLocalServer() const
{
    return DbMode == QLatin1String("fbembed") || DbServer == QLatin1String("127.0.0.1")
        || DbServer == QLatin1String("localhost");
}

void Tzr_dm::NoteAttachedFile()
{
    struct stat st {};
    m_attachedKnown = IsLocalServer() && ::stat(QFile::encodeName(DbFilePath()).constData(), &st) == 0;
    m_attachedDev = m_attachedKnown ? quint64(st.st_dev) : 0;
    m_attachedIno = m_attachedKnown ? quint64(st.st_ino) : 0;
}

bool Tzr_dm::IsAttachedFile(const QString &file) const
{
    if (!m_attachedKnown)
        return true;
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 && quint64(st.st_dev) == m_attachedDev
        && quint64(st.st_ino) == m_attachedIno;
}

void Tzr_dm::FollowAttached()
{
    QString why;
    try {
        why = CheckProgramAndVersion(db);
    } catch (const std::exception &) {
        why = QStringLiteral("База данных не соответствует");
    }
    Connected = why.isEmpty();
    if (Connected) {
        NoteAttachedFile();
        m_reconnectFailedFor = ~quint64(0);
        m_lossUnsaid = false;
        if (::dm) {
            ::dm->qS_OFF.close();
            ::dm->qS_OFF.open();
        }
    }
    emit ConnectionChanged();
}

QString Tzr_dm::DatabaseName() const
{
    if (!m_readOnlyCopy.isEmpty())
        return m_readOnlyCopy;
    if (DbMode == QLatin1String("fbclient"))
        return DbServer + QLatin1Char('/') + DbPort + QLatin1Char(':') + DbFilePath();
    return DbFilePath();
}

void Tzr_dm::DisconnectDatabase()
{
    Connected = false;
    m_attachedKnown = false;   // no file is open: a restore then has none to keep to
    DetachForFileWork();
}

void Tzr_dm::StopBackgroundWork()
{
    // The version check runs on a thread of its own with its own attachment.
    for (QThread *t : findChildren<QThread *>()) {
        t->requestInterruption();
        t->wait();
    }
}

void Tzr_dm::DetachForFileWork()
{
    // A background attachment left open would keep the engine on the old file: a
    // copy could miss its writes, and a restored file would not be the one the
    // program reattaches to. So the version check ends first (it is not retried).
    StopBackgroundWork();
    // Every dataset on the session closes with it.
    for (QObject *owner : {static_cast<QObject *>(this), static_cast<QObject *>(::dm),
                           static_cast<QObject *>(::pp_dm)})
        if (owner)
            for (DataSet *ds : owner->findChildren<DataSet *>())
                if (ds->database() == &db)
                    ds->close();
    sql.close();
    sp.close();
    try {
        db.detach();
    } catch (const std::exception &) {
        // A session the server already dropped: nothing left to close.
    }
}

void Tzr_dm::ReattachDatabase()
{
    try {
        db.attach(DatabaseName(), DbUser, DbPassword);
        NoteAttachedFile();
        if (::dm) {
            ::dm->qS_OFF.close();
            ::dm->qS_OFF.open();
        }
    } catch (...) {
        Connected = false;
        throw;
    }
}

QString Tzr_dm::CheckProgramAndVersion(Database &database)
{
    Query check(database, QStringLiteral("select PRG, VER from S_OFF"));
    check.open();
    if (!check.next())
        throw std::runtime_error("S_OFF holds no organisation row");
    if (check.isNull(1))
        throw std::runtime_error("S_OFF.VER is null");
    const QString prg = check.value(0).toString().trimmed().toLower();
    const QString ver = check.value(1).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    check.close();
    if (prg != ProgramKey)
        return QStringLiteral("База данных другой программы");
    if (ver != VersionText)
        return QStringLiteral("База данных другой версии программы");
    return QString();
}

namespace {

// Attaches again under the configured name with the start's program and version
// check and, as at the start, never leaves the database read-only (a backup put in
// its place while the program was away from it); then runs `thenRead` over the new
// session: why the program is not connected, empty when it is. Every attach after
// the start goes through here, so none can miss the read-only step.
QString attachChecked(Tzr_dm &m, const std::function<void()> &thenRead = {})
{
    try {
        m.db.attach(m.DatabaseName(), m.DbUser, m.DbPassword);
        m.NoteAttachedFile();
        QString why;
        try {
            why = m.CheckProgramAndVersion(m.db);
        } catch (const std::exception &) {
            why = QStringLiteral("База данных не соответствует");
        }
        if (why.isEmpty())
            m.LeaveReadOnlyMode(m.DbFilePath());
        if (why.isEmpty() && thenRead)
            thenRead();
        return why;
    } catch (const std::exception &e) {
        return m.DbErrorText(e).trimmed();
    }
}

}

QString Tzr_dm::Reconnect()
{
    const QString why = attachChecked(*this, [this] {
        if (::dm) {
            ::dm->qS_OFF.close();
            ::dm->qS_OFF.open();
        }
    });
    Connected = why.isEmpty();
    if (Connected) {
        m_reconnectFailedFor = ~quint64(0);
        m_lossUnsaid = false;
    }
    // The lists a lost session left unread stand read again, as the windows showed
    // them, before any command goes on over them.
    if (Connected)
        ::DataSet::reopenUnreadByLoss(db);
    emit ConnectionChanged();
    return why;
}

QString Tzr_dm::ReconnectAfterLoss()
{
    const QString why = attachChecked(*this);
    Connected = why.isEmpty();
    if (Connected) {
        m_reconnectFailedFor = ~quint64(0);
        m_lossUnsaid = false;
    }
    if (Connected) {
        // The organisation row stays as read (a card may be editing it); only one the
        // loss left unread is read again, with every other such list.
        if (::dm && !::dm->qS_OFF.isActive() && !::dm->qS_OFF.isUnreadByLoss()) {
            try {
                ::dm->qS_OFF.open();
            } catch (const std::exception &) {
            }
        }
        ::DataSet::reopenUnreadByLoss(db);
    }
    emit ConnectionChanged();
    return why;
}

bool Tzr_dm::ReconnectIfLost()
{
    // A server may have stopped since the last call: the session is asked first, so
    // that a command which reads nothing before it opens a window (a picker of fixed
    // items) says the loss at once rather than after a choice.
    const bool served = Connected && DbMode == QLatin1String("fbclient") && db.isAttached();
    if (!db.connectionLost() && (!served || db.ping()))
        return true;
    const QString why = ReconnectAfterLoss();
    if (why.isEmpty())
        return true;
    ShowError(NotRestoredText(why));
    return false;
}

QString Tzr_dm::NotRestoredText(const QString &why)
{
    if (m_lossUnsaid) {
        // Nothing has told the user of the loss yet: it is said first, as every path
        // that meets it says it. The attempt to connect again has just failed, so the
        // server does not answer.
        m_lossUnsaid = false;
        m_lostSaidFor = m_userInput;
        return DbConnectionLostText(DbError(QString()), DatabaseName());
    }
    return (DbMode == QLatin1String("fbclient") ? QStringLiteral("Соединение с сервером Firebird не восстановлено: ")
                                                : QStringLiteral("Соединение с базой данных не восстановлено: "))
           + why;
}

QString Tzr_dm::DbNotFoundText(const QString &path)
{
    return QStringLiteral("База данных не найдена: ") + path
         + (QFileInfo(path).isDir() ? QStringLiteral(" (это каталог, а не файл)") : QString());
}

QString Tzr_dm::SettingsFolderText(const QString &path)
{
    return QStringLiteral("Вместо файла настроек ") + path + QStringLiteral(" стоит каталог");
}

QString Tzr_dm::LogFolderText(const QString &path)
{
    return QStringLiteral("Вместо файла журнала ошибок ") + path
         + QStringLiteral(" стоит каталог: ошибки в журнал не записываются");
}

bool Tzr_dm::ConnectDatabase()
{
    Connected = false;
    WaitCursor cursor;
    QDir().mkpath(TempDir());   // a failure here does not fail the connection

    const bool iniFound = ReadSettings();
    // A log that a folder stands in for would lose every line without a word: said
    // once a run, and the program goes on (the log keeps nobody from working).
    if (!m_logFolderSaid && QFileInfo(ZRLog.FilePath()).isDir()) {
        m_logFolderSaid = true;
        cursor.Restore();
        ShowError(LogFolderText(ZRLog.FilePath()));
    }
    if (QFileInfo(SettingsFilePath()).isDir()) {
        cursor.Restore();
        ShowError(SettingsFolderText(SettingsFilePath()));
        return false;
    }
    if (!iniFound) {
        cursor.Restore();
        ShowError(ProgramKey + QStringLiteral(".ini  не найден"));
        return false;
    }
    // The embedded engine opens the file as this account: a file this account does
    // not see is not there. A server opens it as its own user, often in a folder this
    // account may not list (a server's own data folder): there the server decides.
    const bool serverDecides = DbMode == QLatin1String("fbclient");
    if (IsLocalServer() && !serverDecides && (!QFileInfo::exists(DbFilePath()) || QFileInfo(DbFilePath()).isDir())) {
        cursor.Restore();
        ShowError(DbNotFoundText(DbFilePath()));
        return false;
    }

    DisconnectDatabase();
    m_readOnlyCopy.clear();
    m_readOnlyDir.reset();
    // A database on a disk that can only be read (an archive copy there) cannot be
    // attached by the engine, which opens its file for writing: a copy of it in the
    // system's temporary folder, marked read-only, is read instead, and the user is
    // told so and the way to work on it.
    bool readOnlyDisk = false;
    if (!serverDecides && IsLocalServer()
        && ::access(QFile::encodeName(DbFilePath()).constData(), W_OK) != 0 && errno == EROFS) {
        readOnlyDisk = true;
        QString notCopied = MakeReadOnlyCopy();
        if (!notCopied.isEmpty()) {
            cursor.Restore();
            // A temp folder at fault comes with its own way on (the setting to change).
            QString way = QStringLiteral("Скопируйте каталог программы %1 на диск, открытый для записи, и запустите "
                                         "программу оттуда")
                              .arg(QDir::toNativeSeparators(ProgramDir()));
            if (const qsizetype cut = notCopied.indexOf(QLatin1Char('\n')); cut >= 0) {
                way = notCopied.mid(cut + 1) + QStringLiteral(" Или ") + way.left(1).toLower() + way.mid(1);
                notCopied.truncate(cut);
            }
            while (notCopied.endsWith(QLatin1Char('.')))
                notCopied.chop(1);
            ShowError(QStringLiteral("Файл базы данных %1 лежит на диске, открытом только для чтения, и программа "
                                     "не смогла сделать его копию для чтения: %2. %3")
                          .arg(QDir::toNativeSeparators(DbFilePath()), notCopied, way));
            return false;
        }
    }
    try {
        db.attach(DatabaseName(), DbUser, DbPassword);
        NoteAttachedFile();
    } catch (const std::exception &e) {
        cursor.Restore();
        if (IsLocalServer() && IsFileNotFound(e))
            ShowError(DbNotFoundText(DbFilePath()));
        else
            ShowDbError(this, e);
        return false;
    }

    QString prg, ver;
    try {
        q.close();
        q.setSelectSql(QStringLiteral("select PRG, VER from S_OFF"));
        q.open();
        if (q.isEmpty())
            throw std::runtime_error("S_OFF holds no organisation row");
        const QVariant verValue = q.value(QStringLiteral("VER"));
        if (verValue.isNull())
            throw std::runtime_error("S_OFF.VER is null");
        prg = q.fieldByName(QStringLiteral("PRG"))->asString().toLower();
        ver = q.fieldByName(QStringLiteral("VER"))->asDate().toString(QStringLiteral("dd.MM.yyyy"));
        q.close();
    } catch (const std::exception &e) {
        q.close();
        cursor.Restore();
        ShowError(QStringLiteral("База данных не соответствует"), &e);
        return false;
    }
    if (prg != ProgramKey) {
        cursor.Restore();
        ShowError(QStringLiteral("База данных другой программы"));
        return false;
    }
    if (ver != VersionText) {
        cursor.Restore();
        ShowError(QStringLiteral("База данных другой версии программы"));
        return false;
    }
    cursor.Restore();
    try {
        LeaveReadOnlyMode(DbFilePath());
    } catch (const std::exception &e) {
        ShowDbError(this, e);
        return false;
    }
    if (readOnlyDisk)
        ShowInfo(QStringLiteral("База данных открыта только для чтения"),
                 QStringLiteral("Файл базы данных %1 лежит на диске, открытом только для чтения. Программа открыла "
                                "его копию %2: отчеты и справочники можно смотреть и печатать, но изменения не "
                                "сохраняются")
                     .arg(QDir::toNativeSeparators(DbFilePath()), QDir::toNativeSeparators(m_readOnlyCopy)),
                 QStringLiteral("Чтобы работать с данными, скопируйте каталог программы %1 на диск, открытый для "
                                "записи, и запустите программу оттуда")
                     .arg(QDir::toNativeSeparators(ProgramDir())));
    Connected = true;
    m_lossUnsaid = false;
    return true;
}

namespace {
// The engine's refusal of a change that needs the database to itself: lock time-out,
// object in use (another attachment holds it).
constexpr qint64 lockTimeout = 335544510;
constexpr qint64 objectInUse = 335544453;
}

QString Tzr_dm::MakeReadOnlyCopy()
{
    // A folder of this account's alone (0700) in a temp folder no other account can
    // reach into, so that no other account can put a file in the copy's place or move
    // the folder; it is removed without following a link.
    auto dir = std::make_unique<ownfiles::OwnTempFolder>(ProgramKey + QStringLiteral("-readonly"));
    if (!dir->isValid())
        return dir->problem();
    const QString copy = dir->filePath(ProgramKey + QStringLiteral(".fdb"));
    QString why;
    if (!CopyFileTo(DbFilePath(), copy, &why))
        return why;
    try {
        Database::setReadOnly(copy, true, DbUser, DbPassword);
    } catch (const std::exception &e) {
        return DbErrorText(e).trimmed();
    }
    m_readOnlyDir = std::move(dir);
    m_readOnlyCopy = copy;
    return QString();
}

void Tzr_dm::LeaveReadOnlyCopy()
{
    m_readOnlyCopy.clear();
    m_readOnlyDir.reset();
}

void Tzr_dm::LeaveReadOnlyMode(const QString &file)
{
    // The copy read in place of a database on a read-only disk stays read-only; a
    // database the settings are about to name instead of it is worked on as any.
    if (!m_readOnlyCopy.isEmpty() && db.databaseName() == m_readOnlyCopy)
        return;
    bool readOnly = false;
    try {
        readOnly = db.readOnlyMode();
    } catch (const std::exception &) {
        return;   // a session that cannot say: the next command meets what stands
    }
    if (!readOnly)
        return;
    const QString shown = QDir::toNativeSeparators(file);
    // A backup keeps its mark where the backups lie: settings that name one as the
    // database (edited by hand) are mended, the backup is not.
    if (PathWithin(file, BackupDir())) {
        ShowError(QStringLiteral("База данных %1 — резервная копия в каталоге резервных копий %2: она открыта только "
                                 "для чтения, изменить в ней ничего нельзя. Восстановите ее командой «Сервис» → "
                                 "«Резерв» → «Восстановить» или укажите в «Сервис» → «Программа» другой файл "
                                 "базы данных")
                      .arg(shown, QDir::toNativeSeparators(BackupDir())));
        return;
    }
    const QString name = db.databaseName();
    // Attached through a server: "host/port:path", not the file's own path.
    const bool server = name != file;
    StopBackgroundWork();
    db.detach();
    QString refused;
    try {
        Database::setReadOnly(name, false, DbUser, DbPassword);
    } catch (const std::exception &e) {
        const auto *dbe = dynamic_cast<const DbError *>(&e);
        QString cause = DbErrorText(e).trimmed();
        QString way;
        if (server && dbe && (dbe->hasCode(FbCode::AlreadyOpened) || dbe->hasCode(FbCode::FileInUse)
                              || dbe->hasCode(lockTimeout) || dbe->hasCode(objectInUse))) {
            cause = QStringLiteral("с ней работают другие пользователи");
            way = QStringLiteral("Когда они закончат работу, запустите программу снова: она переведет базу данных "
                                 "в обычный режим");
        } else if (server) {
            way = QStringLiteral("Переведите ее в обычный режим на компьютере сервера от имени SYSDBA или владельца "
                                 "базы данных (gfix -mode read_write) или укажите в файле настроек %1 (раздел "
                                 "[db], ключи user и password) пользователя, которому сервер это разрешает, и "
                                 "запустите программу снова")
                      .arg(QDir::toNativeSeparators(SettingsFilePath()));
        } else {
            way = QStringLiteral("Разрешите запись в файл %1 и запустите программу снова").arg(shown);
        }
        refused = QStringLiteral("База данных %1 открыта только для чтения (так хранятся резервные копии), и "
                                 "перевести ее в обычный режим не удалось: %2. Изменить в ней ничего нельзя. %3")
                      .arg(shown, cause, way);
    }
    db.attach(name, DbUser, DbPassword);
    if (!refused.isEmpty()) {
        ShowError(refused);
        return;
    }
    ShowInfo(QStringLiteral("База данных переведена в обычный режим"),
             QStringLiteral("Файл базы данных %1 был открыт только для чтения, как резервная копия (его скопировали "
                            "на место базы данных вручную или перенесли с другого компьютера). Программа разрешила "
                            "изменять его и работает с ним")
                 .arg(shown),
             QString());
}

void Tzr_dm::NextId(QVariant &result)
{
    q.close();
    q.setSelectSql(QStringLiteral("select gen_id(nmr_id,1) from rdb$database"));
    q.open();
    const Decimal id = q.fieldByName(QStringLiteral("GEN_ID"))->asDecimal();
    q.close();
    result = QVariant::fromValue<qint64>(id.toInt64Rounded());
}

qint64 Tzr_dm::NextId()
{
    QVariant v;
    NextId(v);
    return v.toLongLong();
}

QString Tzr_dm::DbErrorText(const std::exception &e, bool *logIt) const
{
    // Only an unreachable server goes to the log: its name and the server's words.
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    // The engine's lines the words leave out (a rule, an arithmetic fault, a cause the
    // program does not know) are kept there as well.
    if (logIt)
        *logIt = (dbe && dbe->hasCode(FbCode::NetworkError) && DbRaisedReason(*dbe).isEmpty()
                  && DbErrorCause(*dbe).isEmpty())
              || DbEngineLinesForLog(e);
    return ErrorMessage(e);
}

bool Tzr_dm::IsFileNotFound(const std::exception &e)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    // An I/O error opening the file whose cause the system gave as "no such file".
    return dbe && dbe->hasCode(335544344) && dbe->hasCode(335544734)
        && (dbe->osError() == ENOENT || dbe->text().contains(QLatin1String("No such file or directory")));
}

QString Tzr_dm::RaisedReason(const std::exception &e)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    return dbe ? DbRaisedReason(*dbe) : QString();
}

QString Tzr_dm::HeldDatabaseText(const QString &file)
{
    return DbHeldText(file);
}

namespace {

// A failure's message is read with the ordinary cursor, whatever busy cursor the
// command had set.
void RestoreCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

}

void Tzr_dm::ShowDbError(QObject *sender, const std::exception &e)
{
    Q_UNUSED(sender);
    RestoreCursor();
    if (LostConnectionSaid(e))
        return;
    bool logIt = false;
    const QString text = DbErrorText(e, &logIt);
    ShowError(text, logIt ? &e : nullptr);
}

bool Tzr_dm::IsConnectionLost(const std::exception &e) const
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (!dbe)
        return false;
    if (dbe->isConnectionLost())
        return true;
    // A list the lost connection left unread refuses the next command: the loss is
    // the cause the user is told.
    if (dbe->isServerError())
        return false;
    // So does a call made while the lost session could not be taken up again.
    return (dbe->text() == ::DataSet::notOpenText() && (db.connectionLost() || !Connected))
        || (dbe->text() == Database::notAttachedText() && db.connectionLost());
}

QString Tzr_dm::LoginRefusedText(const QString &user, const QString &then) const
{
    return QStringLiteral("Сервер Firebird отказал в подключении: неправильное имя пользователя (%1) или пароль. "
                          "Их программа берет из файла настроек %2: раздел [db], ключи user и password (окно "
                          "«Сервис» → «Программа» их не меняет). Впишите туда пользователя сервера Firebird и его "
                          "пароль и %3")
        .arg(user, QDir::toNativeSeparators(SettingsFilePath()), then);
}

QString Tzr_dm::ErrorMessage(const std::exception &e) const
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (dbe && dbe->hasCode(FbCode::Login))
        return LoginRefusedText(DbUser, QStringLiteral("запустите программу снова"));
    if (dbe && !dbe->isConnectionLost() && IsConnectionLost(e))
        return DbConnectionLostText(*dbe, db.databaseName());
    return DbErrorMessage(e);
}

bool Tzr_dm::LostConnectionSaid(const std::exception &e)
{
    // One command that meets the lost connection again and again says it once.
    if (!IsConnectionLost(e))
        return false;
    if (m_lostSaidFor == m_userInput)
        return true;
    m_lostSaidFor = m_userInput;
    m_lossUnsaid = false;
    return false;
}

void ShowDbErrorMessage(const std::exception &e, bool logIt)
{
    logIt = logIt || DbEngineLinesForLog(e);
    if (!zr_dm) {
        ShowError(DbErrorMessage(e), logIt ? &e : nullptr);
        return;
    }
    if (zr_dm->LostConnectionSaid(e))
        return;
    ShowError(zr_dm->ErrorMessage(e), logIt ? &e : nullptr);
}

void Tzr_dm::aeMainException(QObject *sender, const std::exception &e)
{
    Q_UNUSED(sender);
    RestoreCursor();
    // A loss met again by the same command was logged and said already.
    if (LostConnectionSaid(e))
        return;
    // One block a failure: the cause as the user reads it, the engine's words after
    // it. Written before the box: a log that cannot be written leaves the box to the
    // application's handler, which says the cause alone.
    const QString text = ErrorMessage(e);
    ZRLog.AddExceptionBlock(text, ExceptionMessage(e));
    ShowError(text);
}

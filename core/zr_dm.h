#pragma once
// The connection data module: the program's database session with its read and write
// transactions, the shared query, command and procedure objects, the settings of
// vertan.ini, the connection with its program and version check, new keys from the
// generator NMR_ID, the Russian translation of database errors and the error log.
//
// One instance, `zr_dm`, created and owned by the main window.
#include "core/zrcurrtoword.h"
#include "core/zrlog.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include "platform/common/ownfiles.h"
#include <exception>
#include <memory>

// The shared ad-hoc dataset: each new select text brings its own columns, so the
// fields of the previous text are dropped when the text changes.
class TZRQuery : public DataSet {
    Q_OBJECT
public:
    using DataSet::DataSet;
    void setSelectSql(const QString &sql);
};

class Tzr_dm : public QObject {
    Q_OBJECT
public:
    explicit Tzr_dm(QObject *owner = nullptr);
    ~Tzr_dm() override;

    // --- components ---------------------------------------------------------------
    Database db;
    Transaction &trRead() { return db.readTransaction(); }
    Transaction &trWrite() { return db.writeTransaction(); }
    TZRQuery q;            // shared ad-hoc select: close, set the text, open, read, close
    Query sql;             // shared ad-hoc command, committed at once
    Query sp;              // shared procedure call, committed at once
    TZRLog &ZRLog;         // the error log, program key + ".err"
    // Amounts in words for the printed forms: roubles and kopecks (kopecks as digits),
    // no final point.
    TZRCurrToWord ZRCurrToWord;

    // --- fixed values -------------------------------------------------------------
    QString ProgramKey = QStringLiteral("vertan");
    // The S_OFF.VER this program expects: the version date of db/schema/9990_version.sql.
    // Set by the constructor, so that a new version date rebuilds one file only.
    QString VersionText;

    // --- state and settings ---------------------------------------------------------
    bool Connected = false;
    // As read from vertan.ini after defaults. DbMode is "fbclient" or "fbembed";
    // DbServer is the host and DbPort the port after splitting "host/port".
    QString DbMode, DbServer, DbPort, DbPath;
    QString SpravDirValue, BackupDirValue, BackupName, ArchiveDirValue, ArchiveName;
    QString BufferDirValue, EotchDirValue;
    // The version service of the maker ([update] host, "http://host[:port]").
    QString UpdateHost;
    // The database user and password ([db] user, [db] password). Never logged or shown.
    QString DbUser, DbPassword;

    // Default of [db] password: the server administrator's password the program
    // connects with when the settings name none.
    static QString DefaultPassword();
    static QString DefaultUpdateHost();

    // --- operations -----------------------------------------------------------------
    // Reads vertan.ini into the settings fields (defaults for what is absent); true
    // when the file exists.
    bool ReadSettings();
    // The connection with its checks; reports its own failures. Result: Connected.
    bool ConnectDatabase();
    // Closes the database (the shared datasets on it close first); Connected
    // becomes false.
    void DisconnectDatabase();
    // Closes the session for a file operation, keeping Connected as it was. A
    // background thread of the module (the version check) is stopped first.
    void DetachForFileWork();
    // Interrupts the module's background threads and waits until they have ended.
    void StopBackgroundWork();
    // Attaches again under the configured name (DatabaseName) and opens the
    // organisation row. Connected keeps its value on success; a failure leaves the
    // program unconnected (Connected false) and rethrows.
    void ReattachDatabase();
    // The program and version check of an attached database: an empty text when
    // PRG is this program's key and VER its version, else "База данных другой
    // программы" / "База данных другой версии программы". A failing query throws;
    // no organisation row or a null VER throws std::runtime_error.
    QString CheckProgramAndVersion(Database &database);
    // The database the settings name is worked on, never left in the engine's
    // read-only mode (a backup put in its place by hand, a file brought from another
    // computer). Called on `db` attached to `file` and checked to be this program's:
    // when it is read-only it is made writable through an attachment of its own (the
    // embedded engine, or the server) and attached again, and the user is told so
    // once. What cannot be made writable (the server holds other users' attachments,
    // a right is missing, a file in the backup folder, whose backups keep their mark)
    // is said with its cause and the way on, and the program works on it as it is.
    // An attach that fails after the change throws.
    void LeaveReadOnlyMode(const QString &file);
    // Attaches again after file work (a backup, a restore, an archive copy) under the
    // configured name, with the program and version check of the start, and opens the
    // organisation row. Connected follows the result, also for a program that was not
    // connected before, and ConnectionChanged tells the main window. Returns why the
    // program is not connected (the translated error or the refusal), empty when it is.
    QString Reconnect();
    // Before a command of any window: a session found lost is taken up again
    // (Reconnect, which also reads again the lists the loss left unread). False when
    // it could not be, the reason said ("... не восстановлено: ..."): the command does
    // not run. True at once when no loss stands.
    bool ReconnectIfLost();
    // A session lost (the server stopped, the attachment ended) taken up again: attach
    // under the configured name with the program and version check, a database met
    // read-only made writable as at the start (LeaveReadOnlyMode, its refusal naming
    // the way on), the lists the loss left unread read again; what the windows hold (the organisation row a card
    // edits among them) is kept. Connected follows; returns why it is not, empty when
    // it is. The data layer calls it at its first call after a loss.
    QString ReconnectAfterLoss();
    // What the user reads when a lost connection could not be taken up again: that it
    // is lost, when nothing has told the user so yet (the first message of a loss,
    // whichever command meets it), then that it is not restored, with `why`.
    QString NotRestoredText(const QString &why);
    bool IsLocalServer() const;
    // The file the program attached last, by its device and inode, noted after every
    // attach under the configured name: a path through a link repointed since then
    // names another file, which a restore must not write over. It is forgotten where
    // the file cannot be looked at (a server on another computer) and when the program
    // disconnects (a failed start has no file open to keep to).
    void NoteAttachedFile();
    // Whether `file` (a link followed) is the file noted at the last attach; true when
    // none could be noted.
    bool IsAttachedFile(const QString &file) const;
    // A session attached again by a window of its own (the settings dialog going back
    // to the database it had): Connected follows that session's program and version
    // check, not what stood before (a loss is over once it passes), the organisation
    // row is read again, and the menus follow.
    void FollowAttached();
    // The name the database is attached under: the file path (embedded) or
    // "server/port:path" (Firebird server); the read-only copy while there is one.
    QString DatabaseName() const;
    // The copy of the database in the system's temporary folder that the program
    // reads when the database file lies on a disk that can only be read (an archive
    // copy on a read-only disk): made by ConnectDatabase, marked read-only, removed at
    // the next connection, when the settings name another database and at the end.
    // Empty while the program works on its file.
    QString ReadOnlyCopy() const { return m_readOnlyCopy; }
    // The settings now name a database the program works on (Сервис → Программа
    // saved, `db` attached to it): the read-only copy is left for good, so that every
    // later attach (a backup, a restore, an archive copy, a reconnection after a loss)
    // opens the database the settings name, and its folder goes.
    void LeaveReadOnlyCopy();

    // The next value of the generator NMR_ID.
    void NextId(QVariant &result);
    qint64 NextId();

    // --- folders (slashes; a value beginning with "\" lies in the program folder) ---
    QString SettingsFilePath() const;   // <program folder>/vertan.ini
    QString DbFilePath() const;
    QString SpravDir() const;
    QString BackupDir() const;
    QString ArchiveDir() const;
    QString BufferDir() const;
    QString EotchDir() const;
    static QString TempDir();           // <program folder>/temp

    // The Russian text of a database error by its class (DbErrorMessage); logIt tells
    // whether ShowDbError writes it to the log (an unreachable server only).
    QString DbErrorText(const std::exception &e, bool *logIt = nullptr) const;
    // The server's answer to an attachment: the database file is not there.
    static bool IsFileNotFound(const std::exception &e);
    // The text of an exception the database's own procedures raise (a number out of
    // its range, a rule of the data): what the user is told beside the failure, empty
    // for any other error.
    static QString RaisedReason(const std::exception &e);
    // A database file that is there but held by another program (another copy of this
    // one): it says so, names the file and points to the server mode for more users.
    static QString HeldDatabaseText(const QString &file);
    // "База данных не найдена" with the path, saying when it names a folder.
    static QString DbNotFoundText(const QString &path);
    // The settings file's name taken by a folder.
    static QString SettingsFolderText(const QString &path);
    // The log file's name taken by a folder: nothing can be logged.
    static QString LogFolderText(const QString &path);
    // Shows the error (ShowError); only an unreachable server is written to the log.
    void ShowDbError(QObject *sender, const std::exception &e);
    // Whether `e` comes of a lost connection: the session found gone, or a list it
    // left unread refusing a command while the program is not connected again.
    bool IsConnectionLost(const std::exception &e) const;
    // What the user reads for `e` (DbErrorMessage), a list left unread by a lost
    // connection said as the lost connection, a refused user name or password with
    // the way on (LoginRefusedText).
    QString ErrorMessage(const std::exception &e) const;
    // The server refused `user` or its password: where they are set (the settings
    // file's [db] keys user and password) and what to do, `then` the last step.
    QString LoginRefusedText(const QString &user, const QString &then) const;
    // True when `e` is a lost connection already said for what the user last did
    // (nothing more is said); the first time it is noted as said and false returned.
    bool LostConnectionSaid(const std::exception &e);
    // Every exception no code caught: one log block (the cause, then the engine's
    // text), then the message ShowDbError gives; a loss said already, nothing.
    void aeMainException(QObject *sender, const std::exception &e);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A lost connection is said once for what the user did: keys and clicks outside
    // the message boxes count what the user did, the last one the loss was said for.
    quint64 m_userInput = 0;
    quint64 m_lostSaidFor = ~quint64(0);
    // A loss found and not said to the user yet.
    bool m_lossUnsaid = false;
    bool m_logFolderSaid = false;   // a folder in the log's place is said once a run
    // The data layer's attempts while the server is away: one a moment for what the
    // user did, not one per call of the same command.
    quint64 m_reconnectFailedFor = ~quint64(0);
    QElapsedTimer m_reconnectFailedAt;
    // ReadOnlyCopy and the private folder that holds it.
    QString m_readOnlyCopy;
    std::unique_ptr<ownfiles::OwnTempFolder> m_readOnlyDir;
    // Makes the read-only copy; empty when made, else why not.
    QString MakeReadOnlyCopy();
    // NoteAttachedFile: the attached file's device and inode, when known.
    bool m_attachedKnown = false;
    quint64 m_attachedDev = 0, m_attachedIno = 0;

signals:
    // Connected may have changed outside the start: the main window's menus and title
    // follow it.
    void ConnectionChanged();

public:

    // --- path helpers, also for the settings window -----------------------------------
    // Value with "\" first: the program folder in front ("\\" too when alsoUnc).
    // Backslashes become slashes.
    static QString ResolveDir(const QString &value, bool alsoUnc);
    // Splits a server value "host/port" (blanks separate too, double quotes group).
    static QStringList SplitServer(const QString &server);
    // The port to use: portKey when not empty, else the port of the server value;
    // anything but a non-zero integer gives "3050".
    static QString ResolvePort(const QString &serverValue, const QString &portKey);
};

extern Tzr_dm *zr_dm;

// A window that caught a database error itself shows it in the user's words
// (DbErrorMessage), the error block logged when `logIt`; a lost connection is said
// once for what the user did, as ShowDbError says it.
void ShowDbErrorMessage(const std::exception &e, bool logIt = true);

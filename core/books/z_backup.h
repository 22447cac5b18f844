#pragma once
// Data backups: copies of the database file in the backup folder, which the user
// creates, restores over the database and deletes. The program is detached from its
// database while a file is copied and attached again afterwards.
#include "core/custom_fm.h"
#include "core/zr_bk.h"

#include <QDate>
#include <functional>

class QKeySequence;
class QLabel;
class QListWidget;
class TZREditEh;

// An action of a file list window: its caption, its key (within the window) and what
// it runs; added to the window. The backup and archive windows share it.
QAction *ZListAction(QWidget *owner, const QString &caption, const QKeySequence &key,
                     std::function<void()> run);

// A database as a settings file names it: the attach name (the file, or
// server/port:path), the file on this computer, the database user and password, and
// whether a server opens it.
struct TDatabaseAccess {
    QString Name, File, User, Password;
    bool Server = false;
};

class Tz_Backup_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit Tz_Backup_fm(QWidget *owner = nullptr);

    QListWidget *gList = nullptr;
    QWidget *pBottom = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aBs = nullptr, *aDel = nullptr;
    QLabel *lIns = nullptr;

    void FillList();
    // The backups of the backup folder, by name, sorted: the files "*.fdb" that are
    // this program's databases (IsProgramBackup). `unchecked`, when given, gets why
    // files could not be looked at (the temp folder for their copies at fault): they are
    // not listed then.
    static void ListBackups(QStringList &names, QString *unchecked = nullptr);
    // Opens the backup dialog (focus 0 "Создать", 1 "Отмена"); true only for focus 0
    // and a backup that was made (a failed one leaves the list open).
    bool CreateBackup(int focus);
    void RestoreBackup();
    void DeleteBackup();

    // The restore itself: checks the backup, copies it beside the database, checks the
    // copy and only then puts it in the database's place; attaches again. Returns
    // the error text, empty on success.
    static QString RestoreFrom(const QString &backupFile);
    // Why a restore does not write over `target`: the path now names another file than
    // the database the program has open.
    static QString OtherFileText(const QString &target);
    // What a refusal of a backup of another `version` adds: the archive copy whose
    // program is of that version (an update made it), by its name and the way to it.
    static QString OtherVersionWay(const QDate &version);
    // In server mode, why the database file `target` cannot be replaced so that the
    // server opens it again (a server on another computer, a file the program cannot
    // give to the server's user); empty when it can, and always in embedded mode.
    static QString ServerRestoreRefusal(const QString &target);
    // Why nothing may be done to `file` in the backup folder: the settings put that
    // folder where another kept folder is (edited by hand), the file is the live
    // database, or (with `identity`) it is no backup of this program. With an empty
    // `file` the folder only. Empty when it may.
    static QString BackupRefusal(const QString &file, bool identity = true);
    // Says BackupRefusal, the list (when given) filled again; true when there is none.
    static bool SayBackupRefusal(const QString &file, Tz_Backup_fm *list, bool identity = true);
    // Why no backup can be written into the backup folder (a read-only disk, no right
    // to write there), in the words of a refused backup; empty when it can.
    static QString FolderWriteRefusal();

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    QString currentName() const;
    // "Создать" greyed with its key while the folder cannot be written.
    void FollowFolder();
    bool m_activated = false;
    // Why the last FillList could not look at files of the folder (ListBackups).
    QString m_unchecked;
};

class Tz_Backup_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit Tz_Backup_bk(QWidget *parent = nullptr);
    QLabel *lText = nullptr, *lExt = nullptr;
    TZREditEh *eBackName = nullptr;
    // True once a complete backup was made: only then does the list close after it.
    bool Made = false;
    void BookSave() override;

    // The proposed name: the program key and the present time in the backup pattern.
    static QString ProposedName();
    // Copies the database file to `target` while detached, then attaches again.
    // Returns why no complete copy was made (empty when it was); a failed attach
    // afterwards is shown (and logged) on its own. A backup carries the backup's mark
    // (MarkAsBackup); the database of an archive copy (`asBackup` false) does not, and
    // a refusal says so in the archive copy's words.
    static QString MakeBackup(const QString &target, bool asBackup = true);
    // The other users' attachments to the database, counted by the engine on an
    // attachment of this check's own (also while the program is not connected); the
    // program's own attachments are not counted. -1 when the server could not say,
    // or in embedded mode when another process holds the file, with the reason in `why`.
    static int OtherAttachments(QString *why = nullptr);
    // The same for any database; `own` (an attachment of the caller's, -1 for none)
    // is not counted.
    static int OtherAttachmentsOf(const TDatabaseAccess &db, qint64 own, QString *why = nullptr);
    // The program's own database, as its settings name it.
    static TDatabaseAccess CurrentAccess();
    // A copy of a database that nobody else works on, as a backup and every archive
    // copy (the installer's too) take it: a missing file said first, the other users
    // counted (by the server in server mode), then the file copied by
    // CopyDatabaseFile; `letGo` runs just before the copy (the program detaches
    // there). Empty when made, else why not, in the words of a backup or (`asBackup`
    // false) of an archive copy.
    static QString CopyUnshared(const TDatabaseAccess &db, qint64 own, const QString &target, bool asBackup,
                                const std::function<void()> &letGo = {});
    // "Нет файла базы данных <path>" when the database file is missing, else empty;
    // a folder this account may not read is named as such (the file may be there).
    static QString MissingDatabaseText();
    static QString MissingDatabaseText(const QString &file);
    // Why this account cannot see `file`: its folder may not be read from it (the
    // server's own folder); empty when the file can be looked for.
    static QString UnreadableFolderText(const QString &file);
    // Copies the database file for a backup, through a temporary file beside the
    // target that replaces it only when the database was not written meanwhile: empty
    // on success, else the message that names both files and the system's reason, or
    // the change (an earlier file at `target` is then left as it was).
    // With `asBackup` the copy gets the backup's mark before it takes the target's name.
    static QString CopyDatabaseFile(const QString &source, const QString &target, bool asBackup = true);

protected:
    void FormShow() override;
};

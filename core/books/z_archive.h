#pragma once
// Program archive copies: a runnable copy of the program with its engine libraries,
// templates, reference data, database, backups and a settings file of its own, in a
// sub-folder of the archive folder.
#include "core/custom_fm.h"
#include "core/zr_bk.h"

class ProgramFolderMap;
class QLabel;
class QListWidget;
class TZREditEh;

class Tz_Archive_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit Tz_Archive_fm(QWidget *owner = nullptr);

    QListWidget *gList = nullptr;
    QWidget *pBottom = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aEnt = nullptr, *aDel = nullptr;

    void FillList();
    void CreateCopy();
    void OpenCopy();
    void DeleteCopy();

    // Whether the entry `name` of the archive folder is a copy this program made and
    // none of the folders the program keeps.
    static bool IsCopyOfThisProgram(const ProgramFolderMap &map, const QString &name);
    // Says why the entry `name` may not be opened or deleted (the settings edited by
    // hand, or no archive copy) and fills the list again; true when it may.
    bool SayCopyRefusal(const QString &name);

    // Starts the copy's own program (no shell) in its folder; false when it cannot.
    static bool StartCopy(const QString &copyFolder);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QString currentName() const;
};

class Tz_Archive_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit Tz_Archive_bk(QWidget *parent = nullptr);
    QLabel *lText = nullptr;
    TZREditEh *eArchDir = nullptr;
    void BookSave() override;

    static QString ProposedName();
    // Makes the copy in `target` (a folder that does not exist yet). True when every
    // counted step succeeded; the backups leave the backup folder only when their
    // copies in the archive copy are complete. `why`, when given, gets the cause of a
    // counted step's failure (a folder not made, a file not copied, the database's
    // copy, the settings file), said by the caller once the partial copy is gone.
    static bool MakeCopy(const QString &target, QString *why = nullptr);
    // Why no copy can be made with the folders the settings name (edited by hand): the
    // archive or the backup folder where another kept folder is. Empty when it can.
    static QString FolderRefusal();
    // The bytes of the longest path an archive copy made now holds below its own
    // folder, "/" first: what it copies of the program folder and the backup folder
    // as they stand, and what the copying writes on its way (a database copy's
    // temporary name).
    static int DeepestBelow();

protected:
    void FormShow() override;
};

#pragma once
// The program settings dialog: the database mode, server, port and file and the five
// folders of vertan.ini. Saving first tries a connection with the new values and
// writes them only when that database is this program's of this version.
#include "core/zr_bk.h"

class QLabel;
class TZRComboBoxEh;
class TZREditEh;

class Tz_Progr_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit Tz_Progr_bk(QWidget *parent = nullptr);

    int SetupLock = 1;
    TZREditEh *eProgDir = nullptr;
    TZRComboBoxEh *cDBMode = nullptr;
    TZREditEh *eDBSrvName = nullptr, *eDBSrvPort = nullptr, *eDBPath = nullptr, *eSpravDir = nullptr;
    TZREditEh *eBackDir = nullptr, *eArchDir = nullptr, *eBuffDir = nullptr, *eEotchDir = nullptr;
    QLabel *lProgDir = nullptr, *lDBMode = nullptr, *lDBSrvName = nullptr, *lDBSrvPort = nullptr;
    QLabel *lDBPath = nullptr, *lSpravDir = nullptr, *lBackDir = nullptr, *lArchDir = nullptr;
    QLabel *lBuffDir = nullptr, *lEotchDir = nullptr;
    QAction *aDBPathBrowse = nullptr, *aSpravDirBrowse = nullptr;

    // "fbembed" or "fbclient", as chosen in cDBMode.
    QString Mode() const;
    void ShowModeControls();
    // The change of cDBMode: the controls of the chosen mode.
    void cDBModeChange();
    // The browse buttons (and Ins): the database file, each folder by its label.
    void eDBPathEditButtons0Click();
    void eSpravDirEditButtons0Click();
    void eBackDirEditButtons0Click();
    void eArchDirEditButtons0Click();
    void eBufferDirEditButtons0Click();
    void eEotchDirEditButtons0Click();
    void ChooseDbFile();
    void ChooseFolder(TZREditEh *edit, const QString &title);
    bool TestConnection();
    // Writes the settings file, then takes the values over; false, with the reason
    // shown, when the file could not be written (nothing taken over).
    bool WriteSettings();
    // The settings file the dialog writes: vertan.ini in the program folder.
    QString SettingsFilePath() const;
    // Why the settings file cannot be written where it is (its folder takes no file:
    // a read-only disk, no right), in the words of a refused save; empty when it can.
    QString SettingsWriteRefusal() const;
    void BookSave() override;
    // Why a folder typed cannot stand: it is, holds or lies inside another folder the
    // program keeps (ProgramFolderMap); `at`, when given, gets its edit.
    QString FolderRefusal(QWidget **at = nullptr);
    // The edit of a folder setting, by the settings file's section ("backup").
    TZREditEh *EditOf(const QString &section) const;

    // A chosen full name inside the program folder becomes "\" + the rest; any other
    // name stays whole.
    static QString RelativeToProgram(const QString &fullName);
    // An edit's text as a path: "\" first means inside the program folder.
    static QString FullPath(const QString &text);

protected:
    void FormShow() override;

private:
    // The database attached before the test: the program goes back to it when the
    // new values fail, or when they pass but cannot be written down.
    QString m_kept;
    void ReattachKept();
    void BrowseFolder(TZREditEh *edit, QLabel *label);
};

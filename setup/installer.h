#pragma once
// The installer's operations, without a window: the evaluation of a target folder,
// the check of an installed copy, the installation, the update with its archive copy
// and update scripts, and the shortcut. The wizard (TMain_fm) and the command line
// both drive one TInstaller; InstallProgram and UpdateProgram may run on a worker
// thread (they show no message box: every line goes to Memo).
#include "setup/setupini.h"
#include "setup/updatefigures.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class Database;

struct TUpdateScript {
    QString File;    // file name
    QDate Date;      // its first eight characters
};

class TInstaller {
public:
    // --- from setup.ini and the distribution folder --------------------------------
    QString ExeDir;              // the distribution folder
    QString RootDir, ProgramKey, ProductName, LinkName, LinkDescription;
    QDate SetupVersion;
    // Reads ExeDir/setup.ini; false with the reason when it cannot be used.
    bool Load(const QString &exeDir, QString *error);
    QString Caption() const;     // "  <proj> от <vers>"
    QString DefaultTarget() const;   // root / Key5
    QString Key5() const;        // "Verta"
    QString ProgramName() const { return ProgramKey; }   // the executable's name

    // --- the target folder -----------------------------------------------------------
    QString TargetDir;
    bool CanInstall = false;
    bool CanUpdate = false;
    // The folder holds a copy whose database another process (the program) has
    // open: it may be updated once that process ends, so the folder is checked again
    // when the user asks for the update.
    bool Held = false;
    // The folder holds an installed copy (its program file and settings): the page is
    // about its update, offered or refused.
    bool InstalledCopy = false;
    QDate InstalledVersion;
    TProgIni ProgIni;
    QString lProgVers, lProgTodo;      // the two labels of the start page
    // Evaluates the folder text as typed (ePathChange without the button).
    void EvaluateTarget(const QString &text);
    // Whether the folder holds a copy this distribution may update; sets the labels.
    void CheckInstalledCopy(const QString &folder);
    // The embedded engine of the Debian packages is present.
    static bool EngineAvailable();

    // What a run of setup that was killed left in the folder: an installation still
    // copying (rolled back: its hidden folder removed) or already moving its entries
    // into place (completed), an update before its switch (rolled back: the working
    // database, the staging and its archive copy removed) or within it (completed).
    // Busy: the run that left them is still going.
    enum class Interrupted { None, InstallCopying, InstallPlacing, UpdatePreparing, UpdateSwitching, Busy };
    Interrupted Leftover = Interrupted::None;
    QString LeftoverPath;   // the hidden folder of an installation, the journal of an update
    // Looks for such leftovers in the folder; writes nothing.
    void FindLeftovers(const QString &folder);

    // --- operations --------------------------------------------------------------------
    std::function<void(const QString &)> Memo;   // one progress line
    // The changes of formed reports an update shows in the memo; the log has them all.
    static constexpr int kFigureLines = 40;
    // Told the name of each update script as it starts (the command line shows it;
    // the wizard's memo keeps to its steps).
    std::function<void(const QString &)> ScriptStarts;
    bool InstallProgram();
    bool UpdateProgram();
    // The operation the folder allows (installation, else update); on failure the
    // memo ends with " · Не установлено" / " · Не обновлено". Never throws.
    bool RunChosen();

    // The scripts of `names` to run for an installed version, in name order without
    // regard to letter case; false (the offending name in `bad`) when a name does not begin with
    // a valid yyyymmdd date.
    static bool SelectScripts(const QStringList &names, const QDate &installed,
                              QList<TUpdateScript> &due, QString *bad);
    // Runs the scripts on an attached database, each with its version row in one
    // transaction. False, with the memo lines of the error, at the first failure.
    bool RunUpdateScripts(Database &db, const QString &folder, const QList<TUpdateScript> &due);

    // Shortcut files (the applications folder first); empty when none could be written.
    QStringList MakeDesktopShortcut();
    // Where the shortcuts go; empty means the user's folders (tests set their own).
    QString ApplicationsDir, DesktopDir;
    bool UseUserDesktop = true;

private:
    void line(const QString &text);
    void fail(const QString &text);          // an empty line and " · " + text
    // fail(text), then the engine's or the system's own text as a line of its own.
    void failWithDetail(const QString &text, const QString &detail = QString());
    QString distDir() const { return ExeDir + QLatin1Char('/') + ProgramKey; }
    QString programFile(const QString &folder) const { return folder + QLatin1Char('/') + ProgramKey; }
    bool readVersion(const QString &folder, bool &stop);
    // The labels for a server copy whose server does not answer or has no such
    // database file; false for any other refusal.
    bool serverRefusal(const std::exception &e);
    QString applicationsDir() const;
    // The shortcuts, then where each one went (the menu or the desktop) with its file.
    void finishShortcut(bool ownStep);
    // Completes or rolls back what FindLeftovers found, saying so in the memo.
    // Done: the folder holds the whole copy that run was making; Continue: the
    // folder is as it was before that run, and the chosen operation may start.
    enum class Recovered { Failed, Done, Continue };
    Recovered recoverLeftovers();
    // The switch of an update as its journal describes it, and the clean-up after
    // it: the same steps for the update and for the run that completes a killed one.
    bool switchUpdate(const QString &journal, QString *error);
    // An update's journal with the paths it stands for (read with the copy's settings).
    QMap<QString, QString> updateJournal(const QString &file);
    void finishUpdate(const QString &journal);
    // After an update: the formed reports the new release writes differently and the
    // findings of the checks, in the memo (its first kFigureLines changes) and whole in
    // a log in the program's folder, given `owner`'s owner and group.
    void reportFigures(const QList<updatefigures::Change> &changes, const updatefigures::Figures &after,
                       const QStringList &failed, const QString &stampText, const QString &owner);
    void rollbackUpdate(const QString &journal);
};

// A test hook: with VERTAN_SETUP_HALT naming `step`, the run says so on its standard
// error and waits there to be killed (the moments of a killed run made exact).
void SetupHaltPoint(const char *step);

// The date as dd.mm.yyyy.
QString SetupDateText(const QDate &d);

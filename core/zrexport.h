#pragma once
// What every report family's export needs:
//  - the folder check before files are written into a folder of the settings;
//  - files that take their official names only when complete, alone or as a set
//    (the Pension Fund's exports write several files: all of them or none);
//  - the reasons a file is refused, each with whom it concerns, shown whole.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QWidget;
class TZREditEh;

// The export folder of the settings file ([e-otch] dir; a value beginning with one
// backslash lies in the program folder).
QString ExportFolderFromSettings();

// The check before files are written into `folder`, with its messages over `control`:
// a folder text of four characters at least ("Неправильно указан каталог"); an
// existing folder, or a missing one created when the user accepts ("Создать";
// "Каталог создан" / "Каталог НЕ создан"); and, with `forWriting`, one the program can
// write into (else "Каталог <folder>" / "Нет доступа на запись"). True when files may
// be written there (read, without `forWriting`).
bool CheckExportFolder(const QString &folder, QWidget *control, bool forWriting = true);

// The folder edit of the export dialogs (named eEOtchDir): no caption, an ellipsis
// button; and the folder choice behind it (the platform's folder dialog starting
// from the edit's folder; a chosen folder replaces the edit's text).
TZREditEh *NewExportFolderEdit(QWidget *parent);
void ChooseExportFolder(TZREditEh *edit);

// A file that could not be written; the message names the file.
class ZRFileError : public std::runtime_error {
public:
    explicit ZRFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Files written under no name (or a hidden one beside their final ones) and put under
// their names together when every one is complete, each in one rename over what stood
// there: at every moment a name shows its earlier file or its new one, and a stopped
// save leaves nothing beside them. Commit places them all or none: when a part failed
// or a rename fails, no final name shows a new file, files already there under those
// names are as they were, and the temporaries are gone. What stands under a name and
// is not a file or a link (a folder) is refused, never moved. A set destroyed before
// Commit leaves nothing behind. Each file is a new one of this account with the rights
// ownfiles::OwnRights gives, never a right to run it: a file another account left
// under its name lends it none.
class TZRFileSet {
public:
    TZRFileSet();
    ~TZRFileSet();
    TZRFileSet(const TZRFileSet &) = delete;
    TZRFileSet &operator=(const TZRFileSet &) = delete;

    // Starts the file that will be named `path` (its folder must exist) and returns
    // the device its content is written to. ZRFileError when it cannot be created.
    QIODevice &Add(const QString &path);
    // Add, then `write` fills the part. A writer that stops on a write the system
    // refused (a full disk), in whatever words, is said as Commit says it: ZRFileError
    // naming the file and the cause, and the set is discarded.
    void Write(const QString &path, const std::function<void(QIODevice &)> &write);
    // Renames every part when all are complete; ZRFileError naming the failing file
    // otherwise (and the set is discarded).
    void Commit();
    // Removes the temporaries; the final names are not touched.
    void Discard();
    // The final paths, in the order added.
    QStringList Paths() const;

private:
    struct Part;
    // A part the system refused a write of, and how that is said.
    static bool Refused(const Part &p);
    static QString NotWritten(const Part &p);
    std::vector<std::unique_ptr<Part>> m_parts;
    bool m_done = false;
};

// Called by Commit with each final path when its content is complete and under no
// name ("written") and when it took its name ("placed"): a test stops a save there.
using FileSetStepWatch = void (*)(const char *step, const QString &path);
void SetFileSetStepWatch(FileSetStepWatch watch);

// One file: `write` fills a temporary beside `path`, which takes the name `path` only
// when complete. An exception from `write` propagates and leaves `path` as it was.
void WriteFileWhole(const QString &path, const std::function<void(QIODevice &)> &write);

// Why a file cannot be made: each reason with whom it concerns (a person, a row),
// empty when it concerns the report as a whole. `Field` names the report's column
// whose value is refused where that value is one the report copied from the
// organisation card (core/requisites.h reads it); empty otherwise.
struct TRefusal {
    QString Reason;
    QString Whom;
    QString Field = {};
    // "whom: reason", or the reason alone.
    QString Line() const;
    bool operator==(const TRefusal &) const = default;
};

class TRefusals {
public:
    void Add(const QString &reason, const QString &whom = QString(), const QString &field = QString());
    void Add(const TRefusal &refusal) { m_items.append(refusal); }
    // Every reason that `check` adds concerns the report's column `field`:
    // out.Concerning("KPP", [&] { taxcheck::Kpp(out, kpp, false); });
    void Concerning(const QString &field, const std::function<void()> &check);
    // A reason concerning the report as a whole.
    TRefusals &operator<<(const QString &reason)
    {
        Add(reason);
        return *this;
    }
    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype size() const { return m_items.size(); }
    const QList<TRefusal> &Items() const { return m_items; }
    // One line per reason, in the order found.
    QStringList Lines() const;
    QString Text() const { return Lines().join(QLatin1Char('\n')); }

private:
    QList<TRefusal> m_items;
};

// Where a writer's checks run. Forming runs them on what forming does not change
// (the pack and certificate numbers, page counts, file names and forming moments it
// is about to write are not asked for) and forms nothing while any is refused;
// writing runs them all. The words are the same at both.
enum class CheckStage { Forming, Writing };

// The headline over the refusals of forming a report whose file goes to `authority`
// ("ПФР", "ФСС", "ИФНС").
QString FormingRefusedHeadline(const QString &authority);

// Shows every reason, one per line, under `headline` and "= Запрет =" (over
// `control`); the message grows and scrolls with its text, so nothing is cut. A
// reason about a value copied from the organisation card says where it is mended
// (requisites::LeadingOnAfterForming).
void ShowRefusals(const QString &headline, const TRefusals &refusals, QWidget *control);

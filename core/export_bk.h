#pragma once
// The export dialog of a report's files: the output folder (from [e-otch] dir of the
// settings file, with a folder chooser), the file's name, and "Создать", which
// checks the folder (core/zrexport.h), writes the files and says "Файл создан" (or
// "Файлы созданы" for several) — or, when the authority would refuse them, lists
// every reason and writes nothing; a report with nothing to write says "= Запрет =" /
// "Нет данных". A family says which row the dialog edits, the name shown, and how
// the files are written.
#include "core/zr_bk.h"
#include "core/zrexport.h"

class QLabel;
class TZREditEh;

class TExport_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TExport_bk(QWidget *parent = nullptr);
    TZREditEh *eEOtchDir = nullptr;
    QLabel *lDir = nullptr, *lName = nullptr, *lFileName = nullptr;
    QString FileName;          // as the family gives it (without ".xml" unless it shows it)

    void BookSave() override;
    // The folder edit's "…" button (and Ins in it): the system's folder chooser, from
    // the edit's text; a folder chosen replaces the text.
    void eEOtchDirEditButtons0Click();

protected:
    void FormShow() override;
    // Once, when the dialog is first shown: the row it edits and the file's name
    // (an empty name hides the name and its label).
    virtual ::DataSet *ReportRow() = 0;
    virtual QString ReportFileName() = 0;
    // The text of the name's label: the name, a blank after its 50th character, ".xml".
    virtual QString FileNameText() const;
    // A name shown in two parts: its characters 1 to 50, a blank, and the `rest`
    // characters after them (where the label wraps it).
    static QString NameBrokenAfter50(const QString &name, int rest);
    // The names of the files written, each shown whole on a line of its own (the
    // dialog widens for the longest): a blank or a break put inside a name would read
    // as part of it. Empty: the label shows FileNameText() wrapped.
    virtual QStringList FileNames() { return {}; }
    // Whether there is anything to write (else "= Запрет =" / "Нет данных").
    virtual bool HasData() { return true; }
    // Before the folder is checked: the reasons the files would be refused; they are
    // listed under RefusalHeadline() and nothing is written. None by default.
    virtual TRefusals RefusalsBeforeWriting() { return {}; }
    // After the folder is checked, before anything is written: false leaves the
    // folder as it was (a family asks before replacing a file). Yes by default.
    virtual bool ConfirmReplace(const QString &folder)
    {
        Q_UNUSED(folder);
        return true;
    }
    // "Заменить файл" (focus on "Нет") when one of `names` is in `folder` already: true
    // when none is or the user answers "Да". A family's ConfirmReplace asks it once for
    // all the files it writes.
    bool AskReplace(const QString &folder, const QStringList &names);
    // Writes the files into `folder`; the reasons they would be refused (and then
    // nothing is written).
    virtual TRefusals WriteFile(const QString &folder) = 0;
    // Above the reasons: "Файл не создан: ..." naming the authority.
    virtual QString RefusalHeadline() const = 0;
    // Set by a family that writes several files: the message says so.
    bool ManyFiles = false;

private:
    bool m_setUp = false;
};

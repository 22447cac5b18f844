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
    QString FileName;          // without ".xml"

    void BookSave() override;

protected:
    void FormShow() override;
    // Once, when the dialog is first shown: the row it edits and the file's name
    // (an empty name hides the name and its label).
    virtual ::DataSet *ReportRow() = 0;
    virtual QString ReportFileName() = 0;
    // Whether there is anything to write (else "= Запрет =" / "Нет данных").
    virtual bool HasData() { return true; }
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

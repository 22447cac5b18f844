#pragma once
// The export dialog of a report's file: the output folder (from [e-otch] dir of the
// settings file, with a folder chooser), the file's name, and "Создать", which
// checks the folder (core/zrexport.h), writes the file and says "Файл создан" — or,
// when the authority would refuse the file, lists every reason and writes nothing.
// A family says which row the dialog edits, the file's name and how it is written.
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
    // Once, when the dialog is first shown: the row it edits and the file's name.
    virtual ::DataSet *ReportRow() = 0;
    virtual QString ReportFileName() = 0;
    // Writes folder/FileName.xml; the reasons the file would be refused (and then
    // nothing is written).
    virtual TRefusals WriteFile(const QString &folder) = 0;
    // Above the reasons: "Файл не создан: ..." naming the authority.
    virtual QString RefusalHeadline() const = 0;

private:
    void ChooseFolder();
    bool m_setUp = false;
};

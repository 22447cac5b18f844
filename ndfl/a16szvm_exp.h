#pragma once
// The export dialog of an SZV-M report: the output folder (from [e-otch] dir of the
// settings file), the file name, and "Создать", which checks the folder
// (core/zrexport.h) and writes the file.
#include "core/zr_bk.h"

class QLabel;
class TZREditEh;

class TA16SZVM_exp : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16SZVM_exp(QWidget *parent = nullptr);
    TZREditEh *eEOtchDir = nullptr;
    QLabel *lDir = nullptr, *lName = nullptr, *lFileName = nullptr;
    QString FileName;          // FNM1_FNM2_GUID of the register row, without ".xml"

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

// Shows the export dialog over `control`.
int ShowSzvmExport(QWidget *control);

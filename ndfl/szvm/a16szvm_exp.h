#pragma once
// The export dialog of an SZV-M report (core/export_bk.h): the file FNM1_FNM2_GUID of
// the register row, refused with every reason when the Fund would not accept it.
#include "core/export_bk.h"

class TA16SZVM_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA16SZVM_exp(QWidget *parent = nullptr);

protected:
    // The report row read afresh.
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;
};

// Shows the export dialog over `control`.
int ShowSzvmExport(QWidget *control);

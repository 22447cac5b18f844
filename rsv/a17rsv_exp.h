#pragma once
// The export dialog of a contributions calculation (core/export_bk.h): the file
// FNM1_FNM2_FNM3 of the register row, refused with every reason when the tax office
// would not accept it.
#include "core/export_bk.h"

class TA17RSV_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA17RSV_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    QString FileNameText() const override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;
};

// Shows the export dialog over `control`.
int ShowRsvExport(QWidget *control);
// The name the export gives the current register row's formed report, without ".xml".
QString RsvExportFileName();

#pragma once
// The export dialog of a 6-NDFL report (core/export_bk.h): the file FNM1_FNM2_FNM3
// of the register row, refused with every reason when the tax office would not
// accept it.
#include "core/export_bk.h"

class TA16NDFL6_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA16NDFL6_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;
};

// Shows the export dialog over `control`.
int ShowNdfl6Export(QWidget *control);

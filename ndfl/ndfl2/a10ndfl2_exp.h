#pragma once
// The export dialog of a formed 2-NDFL register (core/export_bk.h): the file
// FNM1_FNM2_FNM3 of the register row in the format version of its year, refused with
// every reason (naming the certificate) when the tax office would not accept it.
#include "core/export_bk.h"

class TA10NDFL2_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA10NDFL2_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;
};

// Shows the export dialog of the module's current register over `control`.
int ShowNdfl2Export(QWidget *control);

#pragma once
// The export dialog of a formed SZV-6-3 report: the output folder, the names of the
// files (one a batch) and "Создать",
// which lists what the Fund would refuse (and then writes nothing), checks the
// folder, asks before replacing files of the same names and writes one file per
// batch in one run; a report without batches says "Нет данных".
#include "core/export_bk.h"
#include "personified/szv63/a11szv63_ops.h"

class TA11SZV63_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA11SZV63_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override { return {}; }
    QStringList FileNames() override;
    bool HasData() override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

private:
    QStringList BatchFileNames() const;
    szv63::ExportData m_data;
};

#pragma once
// The export dialog of a formed SZV-K report: the output folder and "Создать", which
// lists what the Fund would refuse (and then writes nothing), checks the folder, asks
// before replacing files of the same names and writes one file per pack, all or
// none; a report without packs says "Нет данных".
#include "core/export_bk.h"
#include "personified/szvk/a02szvk_ops.h"

class TA02SZVK_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA02SZVK_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override { return {}; }
    bool HasData() override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

private:
    szvk::ExportData m_data;
};

#pragma once
// The export dialog of a formed ADV-6-2 report: the output folder, the inventory's
// file name, and "Создать", which lists what the Fund's schemas would refuse (and
// then writes nothing), checks the folder, asks before replacing files of the same
// names and writes the inventory and every pack file in one run.
#include "core/export_bk.h"
#include "personified/adv62/a10adv62_xml.h"

class TA10ADV62_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA10ADV62_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    QStringList FileNames() override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

private:
    adv62::ExportData m_data;   // read by the checks, written as read
};

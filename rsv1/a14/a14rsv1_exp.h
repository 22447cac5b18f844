#pragma once
// The export dialog of a formed RSV-1 report of the 2014 and the 2015 form: the
// output folder ([e-otch] dir of the settings file), the calculation file's name,
// and "Создать", which lists what the Fund's schemas would refuse (and then writes
// nothing), checks the folder, asks before replacing the calculation file and
// writes the calculation and every pack file as one set. The report window's
// "Выгрузить  [*.xml ]" calls ShowRsv1Export with the register row current.
#include "core/export_bk.h"
#include "rsv1/a14/a14rsv1_xml.h"

class TA14RSV1_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_exp(QWidget *parent = nullptr, int form = 2014);
    int Form = 2014;

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    // The calculation file's name (with its ".xml"): characters 1 to 50, a blank, and
    // characters 51 to 150, wrapped at that blank.
    QString FileNameText() const override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

private:
    rsv1xml::ExportData m_data;   // read when "Создать" is pressed
};

// The 2015 form's dialog: the same dialog over the 2015 document.
class TA15RSV1_exp : public TA14RSV1_exp {
    Q_OBJECT
public:
    explicit TA15RSV1_exp(QWidget *parent = nullptr) : TA14RSV1_exp(parent, 2015) {}
};

// Registers each form's dialog with its form.
void RegisterRsv1Exports();
// Shows the export dialog the form registered for the register's current
// report over `control`.
void ShowRsv1Export(QWidget *control, int form);

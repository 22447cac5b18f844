#pragma once
// The export dialog of a formed 4-FSS report, one for every form: the folder ([e-otch]
// dir of the settings file, a single leading backslash meaning the program folder),
// the file's name (the register row's FNM and ".xml"), and "Создать", which lists
// every reason the file cannot be made (and then writes nothing), checks the folder,
// asks before replacing a file, writes the file under a temporary name that takes
// the official one only when complete, and says "Файл создан".
//
// TA12FSS4_exp ... TA17FSS4_exp are this dialog over their form's year row; the
// report window's "Выгрузить  [*.xml ]" opens the one its edition registered (for the
// 2016 edition TA17FSS4_exp from period 17201 on).
#include "core/export_bk.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_xml.h"

class TFss4_exp : public TExport_bk {
    Q_OBJECT
public:
    TFss4_exp(QWidget *parent, FssEdition edition);
    FssEdition Edition() const { return m_edition; }
    // The report as read when "Создать" was pressed.
    fss::xml::Report Data;
    // Writes the file of Data at `path` whole (the checks are done by then).
    void WriteF4Report(const QString &path);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    QString FileNameText() const override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

private:
    FssEdition m_edition;
};

class TA12FSS4_exp : public TFss4_exp {
    Q_OBJECT
public:
    explicit TA12FSS4_exp(QWidget *parent = nullptr) : TFss4_exp(parent, FssEdition::A12) {}
};
class TA14FSS4_exp : public TFss4_exp {
    Q_OBJECT
public:
    explicit TA14FSS4_exp(QWidget *parent = nullptr) : TFss4_exp(parent, FssEdition::A14) {}
};
class TA15FSS4_exp : public TFss4_exp {
    Q_OBJECT
public:
    explicit TA15FSS4_exp(QWidget *parent = nullptr) : TFss4_exp(parent, FssEdition::A15) {}
};
class TA16FSS4_exp : public TFss4_exp {
    Q_OBJECT
public:
    explicit TA16FSS4_exp(QWidget *parent = nullptr) : TFss4_exp(parent, FssEdition::A16) {}
};
// The 2017 file, from the 2016 edition's data.
class TA17FSS4_exp : public TFss4_exp {
    Q_OBJECT
public:
    explicit TA17FSS4_exp(QWidget *parent = nullptr) : TFss4_exp(parent, FssEdition::A16) {}
};

// Registers each edition's export dialog.
void RegisterFssExports();

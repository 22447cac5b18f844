#pragma once
// The SZV-M module window: the register of monthly reports, with creating, opening,
// deleting and copying a report and the report window behind "Выбрать".
#include "core/module_mf.h"

class TASZVM_mf : public TModule_mf {
    Q_OBJECT
public:
    // Re-creates the module's data modules (ASZVM_dm, then A16SZVM_dm).
    explicit TASZVM_mf(QWidget *owner = nullptr);
    ~TASZVM_mf() override;

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
};

// Registers the module window under the main menu's "СЗВ-М" (Tag 10).
void RegisterSzvmFamily();

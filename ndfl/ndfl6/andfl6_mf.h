#pragma once
// The 6-NDFL module window: the register of quarterly reports, with creating,
// opening, deleting and copying a report and the report window behind "Выбрать".
#include "core/module_mf.h"

class TANDFL6_mf : public TModule_mf {
    Q_OBJECT
public:
    // Re-creates the module's data modules (ANDFL6_dm, then A16NDFL6_dm).
    explicit TANDFL6_mf(QWidget *owner = nullptr);
    ~TANDFL6_mf() override;

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
};

// Registers the module window under the main menu's "6-НДФЛ" (Tag 40).
void RegisterNdfl6Family();

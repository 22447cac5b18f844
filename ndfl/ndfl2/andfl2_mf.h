#pragma once
// The 2-NDFL module window: the registers of income certificates, with creating,
// opening, deleting and copying a register and the register window behind "Выбрать".
#include "core/module_mf.h"

class TANDFL2_mf : public TModule_mf {
    Q_OBJECT
public:
    // Re-creates the module's data modules (ANDFL2_dm, then A10NDFL2_dm).
    explicit TANDFL2_mf(QWidget *owner = nullptr);
    ~TANDFL2_mf() override;

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
    // The import window of the buffer folder's 2-NDFL files.
    void LoadFiles() override;
};

// Registers the module window under the main menu's "2-НДФЛ" (Tag 50).
void RegisterNdfl2Family();

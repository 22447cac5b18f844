#pragma once
// The 4-FSS module window ("4-ФСС"): the register of 4-FSS reports of every edition.
// Every command on a report goes to the edition its period code chooses
// (fss/fss_forms.h); what the edition has not registered opens nothing.
#include "core/module_mf.h"

class TAFSS4_mf : public TModule_mf {
    Q_OBJECT
public:
    // Frees and re-creates the family's data modules: the register's and one per
    // edition.
    explicit TAFSS4_mf(QWidget *owner = nullptr);
    ~TAFSS4_mf() override;

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    // The period asked; a year without a form refused before anything is written;
    // the register row and the empty year row written in one transaction; then the
    // edition's own step (card, carry-over) where it has one.
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
};

// Registers the module window under "4-ФСС" (Tag 20).
void RegisterFssModuleWindow();

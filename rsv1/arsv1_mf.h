#pragma once
// The RSV-1 module window ("РСВ-1"): the register of RSV-1 reports of every yearly
// form. Each command on a report goes to the form its period code (NMP) chooses
// (rsv1/rsv1_forms.h); a form that has not registered what the command opens does
// nothing.
#include "core/module_mf.h"

class TARSV1_mf : public TModule_mf {
    Q_OBJECT
public:
    // Re-creates the family's data modules (the register's, the 2013 form's, the 2014-2015 form's, the
    // personified register and ADV-6-2 modules it shares, section 6).
    explicit TARSV1_mf(QWidget *owner = nullptr);
    ~TARSV1_mf() override;

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
    void LoadFiles() override;
    // Only a refusal by a reference says "Есть сведения"; other errors as themselves.
    void DeleteRow() override;
};

// Registers the module window under "РСВ-1" (Tag 60).
void RegisterRsv1ModuleWindow();
// The load window of received files, plugged in by the part that builds it.
void SetRsv1Loader(std::function<void(QWidget *owner)> loader);

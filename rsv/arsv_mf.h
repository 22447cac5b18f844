#pragma once
// The module window of the tax-service calculations: the register of reports and
// corrections, with creating a report (its period asked, then the register row,
// the title row from the organisation and the first tariff written in one
// transaction), copying one with all its rows, deleting, and the report window and
// title card behind "Выбрать" and "Открыть".
#include "core/module_mf.h"

#include <functional>

class TPrms;

class TARSV_mf : public TModule_mf {
    Q_OBJECT
public:
    // Re-creates the module's data modules (ARSV_dm, then A17RSV_dm).
    explicit TARSV_mf(QWidget *owner = nullptr);
    ~TARSV_mf() override;

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
    void DeleteRow() override;
};

// The report window and the title card, registered by the windows that show them;
// unset, "Выбрать" and "Открыть" open nothing (the report stays as written). Both run
// with the report's title row open (A17RSV_dm->qA17RSV) and its register row current.
struct TRsvWindows {
    std::function<void(QWidget *owner, const QVariant &nmr)> OpenReport;
    // bag: "_ins" "new" or "cpy" (and "NMR" the source) after create or copy, whose
    // rows are already written; null for an existing report.
    std::function<void(QWidget *over, TPrms *bag)> ShowCard;
};
TRsvWindows &RsvWindows();

// Registers the module window under the main menu's "РСВ" (Tag 30).
void RegisterRsvWindow();

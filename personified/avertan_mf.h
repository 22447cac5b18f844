#pragma once
// The personified-accounting module window ("ВЕРТАН"): the register of documents for
// the Pension Fund, each command dispatched by the row's kind (FRM): ADV-6-2,
// SZV-6-3 and SZV-K, each with its card and report window. The RSV-1 section 6 rows
// ("rsv-1-6", grey) have no card here; their window is the one the RSV-1 family
// registers.
#include "core/module_mf.h"

class TAVERTAN_mf : public TModule_mf {
    Q_OBJECT
public:
    // Re-creates the family's data modules (AVERTAN_dm, A11SZV63_dm, A10ADV62_dm, A02SZVK_dm).
    explicit TAVERTAN_mf(QWidget *owner = nullptr);
    ~TAVERTAN_mf() override;

    // The kinds with a card of this module ("adv-6-2", "szv-6-3", "szv-k").
    static bool KindBuilt(const QString &frm);

protected:
    ::DataSet *RegisterDataSet() const override;
    void AddColumns() override;
    void OpenReport() override;
    void NewReport() override;
    void OpenCard() override;
    void CopyReport() override;
    void LoadFiles() override;
    bool CanChangeRow() const override;
    // Only a kind whose card exists is offered a copy (no question for the others).
    bool CanCopyRow() const override;
    // A deletion the database refuses says "Запрет"; the row stays.
    void DeleteRow() override;

private:
    QString Kind() const;
    // The kind's report row and its card.
    static ::DataSet *HeaderOf(const QString &frm);
    int ShowCard(const QString &frm, TPrms *bag);
};

// Registers the module window under the main menu's "ВЕРТАН" (Tag 70).
void RegisterAvertanFamily();

#pragma once
// "  Карточка льготных условий стажа": a combination of special conditions of the
// book's current row. Three codes (special working conditions, counting of the
// record, early pension), each typed or chosen from its seniority code list ("P11",
// "P12", "P13") for the bag's GOD_; the list position and the two units of measure
// are open only next to their code and stored empty without one. A row that is
// switched off shows "отключен".
#include "core/zr_bk.h"

class QLabel;
class TZRComboBoxEh;
class TZREditEh;

class TV_P11_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TV_P11_bk(QWidget *parent = nullptr);
    ~TV_P11_bk() override;

    TZREditEh *eNAM = nullptr, *eP11 = nullptr, *eP11A = nullptr, *eP12 = nullptr, *eP13 = nullptr;
    TZRComboBoxEh *cP12V = nullptr, *cP13V = nullptr;
    QLabel *lSTS = nullptr;

    // Re-entry counter of the dependent-editor update: 1 while the editors are set
    // up, 0 afterwards.
    int Updating = 0;
    void UpdateEditors();
    // The code list `t` for the year; a chosen code goes into `edit`'s field. Does
    // nothing while the edit's button is disabled.
    void PickCode(const QString &t, TZREditEh *edit, const QString &field);

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

#pragma once
// "  Карточка территориальных условий": a territorial condition of the book's current
// row: its name, the code (typed or chosen from the seniority code list "P14" for the
// bag's GOD_) and the regional coefficient, which is open only next to a code and
// stored as 0 without one. A row that is switched off shows "отключен".
#include "core/zr_bk.h"

class QLabel;
class TZREditEh;
class TZRNumberEditEh;

class TV_P14_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TV_P14_bk(QWidget *parent = nullptr);
    ~TV_P14_bk() override;

    TZREditEh *eNAM = nullptr, *eP14 = nullptr;
    TZRNumberEditEh *eP14A = nullptr;
    QLabel *lSTS = nullptr;

    // Re-entry counter of the dependent-editor update: 1 while the editors are set
    // up, 0 afterwards.
    int Updating = 0;
    // The coefficient editor is open exactly while the code editor holds a code.
    void UpdateEditors();
    // The code list "P14" for the year; a chosen code goes into the code editor.
    void PickCode();

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

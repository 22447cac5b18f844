#pragma once
// The lines of a 2-NDFL certificate: the income card (an income by month and code,
// or a deduction attached to an income) and the deduction-table card (a standard,
// social or property deduction). A zero amount is refused with a tone; a repeated
// line says "Повтор".
#include "core/zr_bk.h"

class TZRComboBoxEh;
class TZREditEh;
class TZRNumberEditEh;

class TA10NDFL2B_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10NDFL2B_bk(QWidget *parent = nullptr);
    TZRComboBoxEh *cMES = nullptr;
    TZREditEh *eKDXD = nullptr, *eKVCH = nullptr;
    TZRNumberEditEh *eSMM = nullptr;
    bool Deduction = false;   // the line is a deduction attached to an income

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

class TA10NDFL2C_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10NDFL2C_bk(QWidget *parent = nullptr);
    TZREditEh *eKVCH = nullptr;
    TZRNumberEditEh *eSVCH = nullptr;

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

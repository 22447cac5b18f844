#pragma once
// The card of an RSV-1 report ("  Реквизиты отчета"): the register row's date,
// correction number, acceptance and note with the report's title page, for the 2014
// form (TA14RSV1_bk) and, with its own captions, the 2015 form (TA15RSV1_bk).
// Opened on a new report or a copy (the register and header rows being inserted) it
// takes the organisation's details and writes, in one transaction, the register
// row, the header and the new report's default rows or the copy of the source's
// rows; a failure leaves nothing and says why ("Повтор" for a second header of the
// report). It prepares once per showing: a failed write does not run again when the
// card is activated after the message, only "Сохранить" writes again.
#include "core/zr_bk.h"

class QLabel;
class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;
namespace rsv1 {
struct Rsv1Year;
}

class TA14RSV1_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_bk(QWidget *parent = nullptr);
    ~TA14RSV1_bk() override;

    TZRDateTimeEditEh *dDAT = nullptr, *dUDAT = nullptr;
    TDBText *tPER = nullptr;
    TZRNumberEditEh *eKOR = nullptr, *eKL1 = nullptr, *eKL2 = nullptr, *eST1 = nullptr, *eST2 = nullptr,
                    *eUDOK = nullptr;
    TZRComboBoxEh *cKORT = nullptr, *cLIC = nullptr, *cOTV = nullptr;
    TZRCheckBoxEh *cSTR = nullptr, *cLIKV = nullptr, *cDATP = nullptr;
    TZREditEh *eORG = nullptr, *eFML = nullptr, *eIML = nullptr, *eOTL = nullptr, *eINN = nullptr, *eKPP = nullptr,
              *eRPFR = nullptr, *eOKVED = nullptr, *eOKPO = nullptr, *eTLF = nullptr, *eFMO = nullptr,
              *eIMO = nullptr, *eOTO = nullptr, *eORGO = nullptr, *eUNAM = nullptr, *eURIM = nullptr,
              *eURUS = nullptr, *eUKEM = nullptr, *ePRM = nullptr;
    QLabel *lST2 = nullptr;                   // after the attachment count: "листах"
    ::DataSource *RegisterSource = nullptr;   // over qARSV1; owned
    bool Formed = false;

    void BookOpenInsert() override;
    void BookSave() override;
    void BookCancel() override;

protected:
    TA14RSV1_bk(QWidget *parent, const rsv1::Rsv1Year &year);
    void FormShow() override;

private:
    bool WriteNewReport();
    // With "Застрахованных лиц" 0 beside section 6 persons, puts their count in (unsaved).
    void ProposePersonCount();
    const rsv1::Rsv1Year &m_year;
    bool m_setUp = false;
    bool m_prepared = false;
};

// Shows the 2014 card over `control` (bag null: the report as it stands).
int ShowA14Rsv1Card(QWidget *control, TPrms *bag);

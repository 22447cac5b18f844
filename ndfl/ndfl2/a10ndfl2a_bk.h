#pragma once
// The 2-NDFL certificate card: one person's income and tax at one rate in a
// register. The person's details are shown read-only; a new certificate asks for its
// rate. The income table (F2) and the deduction table (F3) keep the lines; the totals
// follow the lines by the rule of TA10NDFL2_dm::Totals. Prints the certificate on the
// template of the register's year.
#include "core/zr_bk.h"

class TA10NDFL2B_frame;
class TA10NDFL2C_frame;
class TZRComboBoxEh;
class TZRNumberEditEh;
class QLabel;

class TA10NDFL2A_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10NDFL2A_bk(QWidget *parent = nullptr);
    ~TA10NDFL2A_bk() override;

    TZRComboBoxEh *cAVT1 = nullptr, *cAVT2 = nullptr;
    TZRNumberEditEh *eSDO = nullptr, *eSNB = nullptr, *eSNI = nullptr, *eSNU = nullptr, *eSNO = nullptr,
                    *eSNL = nullptr, *eSNN = nullptr;
    QWidget *eUDOKU = nullptr, *dUDATA = nullptr, *eUIFNS = nullptr;
    QLabel *lUved1 = nullptr, *lUved2 = nullptr;
    TA10NDFL2B_frame *A10NDFL2B_frame = nullptr;
    TA10NDFL2C_frame *A10NDFL2C_frame = nullptr;
    QAction *aF2 = nullptr, *aF3 = nullptr;
    ::DataSource *RegisterSource = nullptr;   // over qANDFL2; owned
    bool Formed = false;

    // Shows the rate-13 parts and, unless the register is formed, applies the totals
    // rule to the certificate (never re-entrantly, during set-up or while closing).
    void RecalcTotals();
    void aF2Execute();
    void aF3Execute();

    void BookOpenInsert() override;
    void BookPrint() override;
    void BookSave() override;
    void BookCancel() override;

    // The certificate template of a year.
    static QString CertificateTemplate(int year);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void StoreIfEditing();
    bool HandleDbError(const std::exception &e, bool closeOnRepeat);
    int m_guard = 1;
    bool m_setUp = false;
    QWidget *m_lastEditor = nullptr;
};

// The new certificate row of person `ins` in register `nmr` (inserted into `certs`),
// automatic signs by the register's sign `spp`.
void NewCertificateRow(::DataSet &certs, const QVariant &nmr, const QVariant &ins, const QString &spp);
// "= Запрет =" / "Ограничение на количество справок в реестре (3000)" when the
// register's list has 3000 rows or more; true when refused.
bool RefuseCertificateLimit(QWidget *over, int year, const QVariant &nmr);
// The caption of the certificate list and card: by the register's sign and year.
QString Ndfl2CertificateCaption();
// Shows the card over `control` for the current (or inserted) row of qA10NDFL2A.
int ShowNdfl2Certificate(QWidget *control, TPrms *bag);

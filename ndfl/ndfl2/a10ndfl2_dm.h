#pragma once
// Everything of a 2-NDFL register below its register row: the header (A10NDFL2), the
// certificates (A10NDFL2A, one per person and rate), the certificate lines
// (A10NDFL2B: incomes with their attached deductions, and the deduction table), the
// persons of the register window and the read-only datasets of the print templates;
// with the certificate totals rule and the multi-row commands that must succeed or
// fail whole.
#include "core/base_dm.h"
#include "core/zrexport.h"
#include "platform/common/decimal.h"

#include <QObject>
#include <QString>

class DataSet;
class DataSource;

// A certificate's totals, computed from its lines, its rate and the register's year.
struct Ndfl2Totals {
    Decimal SDO, SNB;
    qint64 SNI = 0, SNU = 0, SNO = 0, SNL = 0, SNN = 0;
    QString AVT2;
    bool SnuLocked = false, SnoLocked = false;
};

class TA10NDFL2_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA10NDFL2_dm(QObject *owner = nullptr);
    ~TA10NDFL2_dm() override;

    DataSet *qA10NDFL2 = nullptr;       // A10NDFL2_REF(:NMR_); INNKPP_P, INN_P, ORG_P
    DataSet *qA10NDFL2A = nullptr;      // A10NDFL2A_SEL(:NMR_, :INS_); STA_G, STN_G, FIO_G ...
    DataSet *qA10NDFL2B = nullptr;      // A10NDFL2B_SEL(:NMA_): incomes, attached deductions after each
    DataSet *qA10NDFL2C = nullptr;      // A10NDFL2C_SEL(:NMA_): the deduction table
    DataSet *qA10NDFL2_DOC = nullptr;   // A10NDFL2_DOC_SEL(:NMR_, :IND_): the persons of a register
    DataSet *qP_A10NDFL2A = nullptr, *qP_A10NDFL2B = nullptr, *qP_A10NDFL2C = nullptr, *qP_A10NDFL2R = nullptr;
    DataSet *qP_A11NDFL2A = nullptr, *qP_A11NDFL2B = nullptr, *qP_A11NDFL2C = nullptr, *qP_A11NDFL2R = nullptr;
    DataSet *qP_A11NDFL2V = nullptr, *qP_A11NDFL2V_STA = nullptr;
    DataSource *dsP_A10NDFL2A = nullptr, *dsP_A11NDFL2A = nullptr;

    // --- the rules of the certificate -------------------------------------------
    // The taxpayer-status code of a rate in a year: 9, 13, 35 "1"; 30 "2"; 15 "2" in
    // 2010, "3" later; anything else empty.
    static QString StatusCode(int sta, int year);
    // The rate as shown: "13 ", and "д13 " for 9 from 2015 ("13" when `plain`).
    static QString RateText(int sta, int year, bool plain = false);
    // "Иванов И. П.", "Иванов И." without a patronymic.
    static QString ShortName(const QString &fm, const QString &im, const QString &ot);
    // The totals rule: the incomes, the deductions attached to them and the deduction
    // table (counted at 13 only); SNU follows SNI under AVT1 "a", SNO follows SNU under
    // AVT2 "a" from 2011 (in 2010 AVT2 is empty and SNO 0); the hand-typed SNU and SNO
    // stay otherwise.
    static Ndfl2Totals Totals(const Decimal &incomes, const Decimal &attached, const Decimal &table, int sta,
                              int year, const QString &avt1, const QString &avt2, qint64 snu, qint64 sno);
    // The totals of the current certificate of qA10NDFL2A from the lines of qA10NDFL2B
    // and qA10NDFL2C (each walked whole, its position kept), written into the row (put
    // into edit first).
    Ndfl2Totals ApplyTotals(int year);

    // --- the multi-row commands --------------------------------------------------
    // Copies every certificate of register `source` with its lines into `target`, in
    // the caller's transaction.
    static void CopyCertificates(qint64 source, qint64 target);
    // Forms the register row current in `reg` with its header `head`: the persons
    // numbered under the lock of the numbers' scope, FNM1 "NO_NDFL2", FNM2 from the
    // header, FNM3 a new GUID, STS "*"; one transaction. False when nothing was formed:
    // with `refused` empty ("Нет данных") when the register has no certificate; else
    // `refused` says why (a number two of its persons would carry, the scope held by
    // another user past the wait).
    static bool FormRegister(DataSet &reg, DataSet &head, TRefusals *refused = nullptr);
    // The rows of a dataset's select with its current parameters, counted by the
    // database.
    static int CountRows(const DataSet &ds);

    void qA10NDFL2CalcFields(DataSet &ds);
    void qA10NDFL2ACalcFields(DataSet &ds);
    void qA10NDFL2_DOCCalcFields(DataSet &ds);
    void qP_CertificateCalcFields(DataSet &ds, bool form2010);
};

extern TA10NDFL2_dm *A10NDFL2_dm;

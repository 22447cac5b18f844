#pragma once
// Every table of an ADV-6-2 report (also the tables of the RSV-1 section 6 packs):
// the report's details (A10ADV62), its periods (A10ADV62A), the individual records
// (A10ADV62B) with their periods of work (A10ADV62C), the batches (A10ADV62D) and the
// list of employees of one period or batch. The calculated fields turn codes and
// amounts into the texts the windows show; amounts are Decimal throughout.
//
// Several handlers read the current row of the register (AVERTAN_dm->qAVERTAN): the
// caller keeps the report's register row current while these datasets are open.
#include "core/base_dm.h"
#include "platform/common/decimal.h"

#include <QList>
#include <QObject>
#include <QVariant>

class DataSet;
class DataSource;
class MemTable;

class TA10ADV62_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA10ADV62_dm(QObject *owner = nullptr);
    ~TA10ADV62_dm() override;

    // A10ADV62_REF(:NMR_): the report's details; OTV, GOD_P, PER1_P-PER4_P,
    // PER101_P, PER102_P (title page marks).
    DataSet *qA10ADV62 = nullptr;
    // A10ADV62A_SEL(:NMR_): the periods; PER_G, SVE_G, FRM_G, STU_G, NKU_G, PCH_G.
    DataSet *qA10ADV62A = nullptr;
    // A10ADV62B_SEL(:NMR_, :NMP_, :INS_): the records; FIO_G, SVE_G, KAT_G, DGV_G,
    // DGV_GS, FRM_G, KOR_G, the quarter sums VKV, PKV, MKV, DAK, DBK, the amount
    // texts, the rates PST, PNK with their texts.
    DataSet *qA10ADV62B = nullptr;
    // A10ADV62C_SEL(:NMB_): the periods of work of a record; STAG and the texts of
    // the seniority codes.
    DataSet *qA10ADV62C = nullptr;
    // A10ADV62D_SEL(:NMR_): the batches.
    DataSet *qA10ADV62D = nullptr;
    // A10ADV62A_DOC_SEL(:NMR_, :NMP_, :NMD_): employees of a period or batch with
    // their records (read only).
    DataSet *qA10ADV62A_DOC = nullptr;

    // Printed forms (report names frx<name without q>): the inventory's initial and
    // corrective packs, the packs of each form, and the statements of a period
    // (P_A10ADV62U/V with their category totals) and of one employee (P_A10ADV62B).
    DataSet *qP_A10ADV62_1 = nullptr, *qP_A10ADV62_2 = nullptr, *qP_A10SZV62 = nullptr,
            *qP_A10SZV61 = nullptr, *qP_A13SZV64 = nullptr;
    // The rows of the inventory's two tables as it prints them (frxP_A10ADV62_1R,
    // frxP_A10ADV62_2R): each pack with its number in the table, the category rows
    // and the insurer's row (KND "p", "c", "i"; TYP the row's kind as the form
    // words it), filled by the print from the two pack lists above. Initial: NUM,
    // KND, TYP, PCH, KAT, KZL, STN, STU, NKN, NKU, FNM; corrective: NUM, KND, TYP,
    // PCH, PER_G (the corrected period), KAT, KZL, SDN10, NDN10, SDN14, SDU, NDU, FNM.
    MemTable *mP_A10ADV62_1R = nullptr, *mP_A10ADV62_2R = nullptr;
    // Fills them from qP_A10ADV62_1 and qP_A10ADV62_2 (open, the register row current).
    void FillInventoryRows();
    // The statements of the packs, each detail following its master's current row:
    // the persons of a pack (P_A10SZV62B, P_A10SZV61B, P_A13SZV64B by :MAS_NMD; the
    // SZV-6-1 and SZV-6-4 ones with the address ADR_P, the SZV-6-4 ones with the
    // quarter sums VKV, PKV, MKV, DAK, DBK), a person's periods
    // of work with their "ДопСвед" lines (P_A10SZV61C1, P_A13SZV64C1 by :MAS_NMB;
    // P12_G, P13_G) and the lines of one period (P_A10SZV61C2, P_A13SZV64C2 by
    // :STS_, :NCC_; no master).
    DataSet *qP_A10SZV62B = nullptr, *qP_A10SZV61B = nullptr, *qP_A13SZV64B = nullptr;
    DataSet *qP_A10SZV61C1 = nullptr, *qP_A13SZV64C1 = nullptr;
    DataSet *qP_A10SZV61C2 = nullptr, *qP_A13SZV64C2 = nullptr;
    // The "ДопСвед" lines printed under their main period (P_A10SZV61C2P,
    // P_A13SZV64C2P by :MAS_NMC of the period rows).
    DataSet *qP_A10SZV61C2P = nullptr, *qP_A13SZV64C2P = nullptr;
    DataSource *dsP_A10SZV62 = nullptr, *dsP_A10SZV61 = nullptr, *dsP_A13SZV64 = nullptr,
               *dsP_A10SZV61B = nullptr, *dsP_A13SZV64B = nullptr, *dsP_A10SZV61C1 = nullptr,
               *dsP_A13SZV64C1 = nullptr;
    // The pack datasets of each form with their statements, masters first: what a
    // print of the packs opens after the pack lists (and closes in reverse).
    QList<DataSet *> PackStatementSets() const;
    DataSet *qP_A10ADV62U = nullptr, *qP_A10ADV62U_KAT = nullptr, *qP_A10ADV62V = nullptr,
            *qP_A10ADV62V_KAT = nullptr, *qP_A10ADV62B = nullptr;

    void qA10ADV62CalcFields(DataSet &ds);
    void qA10ADV62ACalcFields(DataSet &ds);
    void qA10ADV62BCalcFields(DataSet &ds);
    void qA10ADV62CCalcFields(DataSet &ds);
    void qA10ADV62DCalcFields(DataSet &ds);
    void qA10ADV62A_DOCCalcFields(DataSet &ds);
    void qP_A13SZV64BCalcFields(DataSet &ds);
    void qP_A10SZV61C1CalcFields(DataSet &ds);
    // The inventory's pack lists: FNM, the pack's file name; the corrective list
    // also SDN14 (additional insurance contributions of periods from 2014) or SDN10
    // and NDN10 (of earlier periods, insurance and funded part).
    void qP_A10ADV62_1CalcFields(DataSet &ds);
    void qP_A10ADV62_2CalcFields(DataSet &ds);
    // The packs of each form: the kind marks SVE1-SVE3, the corrected period's year
    // KGOD and marks KPER1-KPER4; the SZV-6-4 packs also the contract marks DGVT, DGVG.
    void qP_A10SZV61CalcFields(DataSet &ds);
    // The statements of a period (STI, NKI: the balances at its end) and of one
    // month: DGV_G " ГПД" of a civil-law contract.
    void qP_A10ADV62UCalcFields(DataSet &ds);
    void qP_A10ADV62VCalcFields(DataSet &ds);
    // The account of one employee: DGV_G, PER (the period text), the closing
    // balances STI, NKI and, for a record of another report, SVEP (its kind) and
    // PERA (that report's date and period).
    void qP_A10ADV62BCalcFields(DataSet &ds);

    // Texts shared by the handlers.
    static QString AmountText(const QVariant &v);      // "1234-50 "; zero or null " "
    static QString CountText(const QVariant &v);       // "12 "; zero or null " "
    static QString RateText(const QVariant &v, int decimals);   // "22.0 "; zero " "
    static QString BatchText(const QVariant &v);       // "10007"
    static QString TypeText(const QString &sve);       // " ИСХД" for "3" ...
    static QString ContractText(const QString &dgv);   // " Трудовой", " Гражд-Прав"
    static QString ContractShortText(const QString &dgv); // " ГПД" for "g"
    // "3 мес 12 дни " (unit "d") or "8 час 30 мин " (unit "m") of a seniority basis
    // `code` with its numbers `a`, `b` (a zero number left out); empty without a
    // code or for another unit.
    static QString SeniorityText(const DataSet &ds, const char *code, const char *unit, const char *a, const char *b);
    // An address text as a form prints it: index, the region's name (from S_REG by
    // the region code; empty when there is none), district, city, locality, street,
    // "д." house, "корп." building, "кв." flat, by commas; empty for an empty address.
    static QString FormAddress(const QVariant &adr);
    // " СЗВ-6-1(2)" to 2012, " СЗВ-6-4" in 2013, " Раздел 6" after.
    static QString PeriodKindText(const QString &god);
    // Copies the periods, the records (outside any batch: NMD and NZL null) and their
    // periods of work of report `source` into report `target` under new keys, each
    // "ДопСвед" row pointing to the copy of its own main row. Runs inside the
    // caller's write scope (all or nothing with the report's own rows).
    static void CopyReportRows(qint64 source, qint64 target);

private:
    // NMP of the register's current row (null when there is none).
    static QVariant RegisterPeriod();
};

extern TA10ADV62_dm *A10ADV62_dm;

#pragma once
// Every table of an SZV-6-3 report: the insurer's details (A11SZV63), the records
// with the twelve months' payments (A11SZV63A), the batches (A11SZV63B), the list of
// employees of the report or of one batch, and the lists of the printed forms. The
// calculated fields turn codes and amounts into the texts the windows show; amounts
// are Decimal throughout.
//
// qA11SZV63's GOD_P reads the register's current row (AVERTAN_dm->qAVERTAN): the
// caller keeps the report's register row current while it is open.
#include "core/base_dm.h"
#include "platform/common/decimal.h"

#include <QObject>

class DataSet;
class DataSource;

class TA11SZV63_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA11SZV63_dm(QObject *owner = nullptr);
    ~TA11SZV63_dm() override;

    // A11SZV63_REF(:NMR_); OTV, GOD_P.
    DataSet *qA11SZV63 = nullptr;
    // A11SZV63A_SEL(:NMR_, :INS_) (INS_ null: every record of the report);
    // FIO_G, KAT_G, DGV_G, DGV_GS, SVE_G, VPL, SOP and their texts.
    DataSet *qA11SZV63A = nullptr;
    // A11SZV63B_SEL(:NMR_): the batches.
    DataSet *qA11SZV63B = nullptr;
    // A11SZV63_DOC_SEL(:NMR_, :NMB_): the employees of the report or of one batch
    // (read only); the second for the window opened on one batch.
    DataSet *qA11SZV63_DOC = nullptr, *qA11SZV63_DOC2 = nullptr;
    // Printed forms: the batches (P_A11ADV64) with the records of the current one
    // (P_A11SZV63, detail through dsP_A11ADV64), the statement by employees with its
    // totals by category and contract.
    DataSet *qP_A11ADV64 = nullptr, *qP_A11SZV63 = nullptr, *qP_A11SZV63V = nullptr,
            *qP_A11SZV63V_KAT = nullptr;
    ::DataSource *dsP_A11ADV64 = nullptr;

    void qA11SZV63CalcFields(DataSet &ds);
    void qA11SZV63ACalcFields(DataSet &ds);
    void qA11SZV63BCalcFields(DataSet &ds);
    void qA11SZV63_DOCCalcFields(DataSet &ds);
    void qP_A11SZV63CalcFields(DataSet &ds);
    void qP_A11SZV63VCalcFields(DataSet &ds);
    void qP_A11ADV64CalcFields(DataSet &ds);

    // The sum of the twelve monthly columns `prefix`01..12 (a null month counts 0).
    static Decimal YearSum(const DataSet &ds, const QString &prefix);
    // "" for a labour contract, " ГПД" for a civil-law one (the statement's column).
    static QString StatementContractText(const QString &dgv);
    // Copies the records of report `source` into report `target` under new keys,
    // outside any batch (NMB and NZL null). Runs inside the caller's write scope.
    static void CopyReportRows(qint64 source, qint64 target);
};

extern TA11SZV63_dm *A11SZV63_dm;

#pragma once
// Section 6 of an RSV-1 report of the 2014 form and later: the persons of the
// report's section 6 register row (A14R6B), their sums by category (A14R6C) and by
// additional tariff (A14R6D), their periods of work (A14R6E), the person list of a
// period or pack, and the chain of print datasets over the report's packs.
#include "core/base_dm.h"

#include <QObject>

class DataSet;
class DataSource;

class TA14R6_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA14R6_dm(QObject *owner = nullptr);
    ~TA14R6_dm() override;

    DataSet *qA14R6B = nullptr;        // A14R6B_SEL(:NMR_, :NMP_, :INS_)
    DataSet *qA14R6C = nullptr;        // A14R6C_SEL(:NMB_)
    DataSet *qA14R6D = nullptr;        // A14R6D_SEL(:NMB_)
    DataSet *qA14R6E = nullptr;        // A14R6E_SEL(:NMB_)
    DataSet *qA14R6A_DOC = nullptr;    // A14R6A_DOC_SEL(:NMR_, :NMP_, :NMF_)

    DataSet *qP_A14RZD6 = nullptr;     // P_A14RZD6(:NMR_): the packs
    DataSet *qP_A14RZD6B = nullptr;    // persons of the pack
    DataSet *qP_A14RZD6C = nullptr;    // a person's category rows
    DataSet *qP_A14RZD6D = nullptr;    // a person's additional-tariff rows
    DataSet *qP_A14RZD6E1 = nullptr;   // a person's periods of work
    DataSet *qP_A14RZD6E2P = nullptr;  // P11A, P13C of a period's lines
    DataSet *qP_A14RZD6E2 = nullptr;   // P_A14RZD6E2(:STS_, :NEE_)
    DataSet *qP_A14RZD6K = nullptr;    // a person's corrections of earlier periods
    DataSource *dsP_A14RZD6 = nullptr, *dsP_A14RZD6B = nullptr, *dsP_A14RZD6E1 = nullptr;

    void qA14R6BCalcFields(DataSet &ds);
    void qA14R6CCalcFields(DataSet &ds);
    void qA14R6DCalcFields(DataSet &ds);
    void qA14R6ECalcFields(DataSet &ds);
    void qA14R6A_DOCCalcFields(DataSet &ds);
    void qP_A14RZD6CalcFields(DataSet &ds);
    void qP_A14RZD6BCalcFields(DataSet &ds);
    void qP_A14RZD6CCalcFields(DataSet &ds);
    void qP_A14RZD6DCalcFields(DataSet &ds);
    void qP_A14RZD6E1CalcFields(DataSet &ds);
};

extern TA14R6_dm *A14R6_dm;

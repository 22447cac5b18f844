#pragma once
// The shared data module: the organisation row, the employees and the classifiers
// every report family reads, with their display fields computed per row.
//
// One instance, `dm`, created by the main window after the connection module (on its
// database) and freed before it:
//
//     dm = new Tdm(zr_dm->db, mainWindow);
//     dm->qS_OFF.open();
//     QString org = dm->qS_OFF.value("ORG").toString();
//
// Every dataset reads through the session's read transaction and commits each posted
// change at once; the lists come from the database's _SEL procedures, single rows
// after a post from the _REF procedures. The organisation row is offered to the
// report templates as "frxS_OFF". The input parameters of the lists (STS_,
// GOD_, FON_, T_, SRT_) are set by the windows that open them.
#include "core/base_dm.h"
#include "platform/db/dataset.h"

#include <QObject>

class Database;

class Tdm : public TBase_dm {
    Q_OBJECT
public:
    explicit Tdm(Database &db, QObject *owner = nullptr);
    ~Tdm() override;

    DataSet qS_OFF;     // S_OFF_REF: the one organisation row; update of its 26 columns
    DataSet qPASPO;     // PASPO_SEL(:STS_): employees, written by INS
    DataSet qS_REG;     // S_REG_SEL(:SRT_): regions
    DataSet qV_PER;     // V_PER_SEL(:FON_): periods of one family, ascending NMP
    DataSet qV_P00;     // V_P00_SEL(:T_, :GOD_): a seniority code list for a year
    DataSet qV_KAT;     // V_KAT_SEL(:GOD_, :STS_): categories; V_KAT_UPD writes STS
    DataSet qV_KUT;     // V_KUT_SEL(:GOD_, :STS_): working conditions; V_KUT_UPD writes STS
    DataSet qV_TAR;     // V_TAR_SEL(:GOD_, :STS_): tariffs; only STS is written
    DataSet qV_P11;     // V_P11_SEL(:STS_): special conditions, written by NMR
    DataSet qV_P14;     // V_P14_SEL(:STS_): territorial conditions, written by NMR
    DataSet qS_OKVED;   // S_OKVED_SEL: OKVED book, written by NMR

    // Statements, calculated fields and their handlers; run by the constructor.
    void DataModuleCreate();

    // A calculated field of ds: text of `size` characters (1), Boolean (5), float (6)
    // or decimal with `size` decimals (8); any other type code adds nothing.
    void AddCalcField(DataSet &ds, const QString &name, int typeCode, int size);

    // Calculation handlers, each for the dataset's current (or edited) row.
    void qPASPOCalcFields(DataSet &ds);
    void qV_KATCalcFields(DataSet &ds);
    void qV_KUTCalcFields(DataSet &ds);
    void qS_OFFCalcFields(DataSet &ds);
    void qV_P11CalcFields(DataSet &ds);
    void qV_P14CalcFields(DataSet &ds);
    void qV_TARCalcFields(DataSet &ds);

    // Display texts shared with other windows.
    // "dd.mm.yyyy", or the blank pattern "  .   .      " for a missing date.
    static QString BirthDateText(const QVariant &date);
    // The identity document's short tag ("<ПасРФ>" for "21"), empty when unknown.
    static QString DocTypeTag(const QVariant &code);
    // " мес / дни " for "d", " час / мин " for "m", else empty.
    static QString UnitText(const QVariant &unit);
};

// The instance the main window creates; every subsystem reads it.
extern Tdm *dm;

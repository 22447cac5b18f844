#pragma once
// The data of one 6-NDFL report apart from its register row: the report's own row
// (A16NDFL6: the tax agent, the signer, section 1 by rate) and the rows of section 2
// (A16NDFL6A), with the multi-row commands that must succeed or fail whole.
#include "core/base_dm.h"

#include <QObject>
#include <QString>
#include <QStringList>

class DataSet;

class TA16NDFL6_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA16NDFL6_dm(QObject *owner = nullptr);
    ~TA16NDFL6_dm() override;

    DataSet *qA16NDFL6 = nullptr;    // A16NDFL6_REF(:NMR_)
    DataSet *qA16NDFL6A = nullptr;   // A16NDFL6A_SEL(:NMR_); DDOH_G ... NAL_G

    void qA16NDFL6ACalcFields(DataSet &ds);

    // The rates of section 1, in the order of the form, and the six columns of each.
    static const QStringList &Rates();
    static const QStringList &RateColumns();   // DOH DIV VIC NAL NAD AVA
    // The report row's stored columns after NMR, in the order of the table.
    static const QStringList &BodyColumns();

    // Copies the section 2 rows of report `source` into report `target` under new
    // keys, in the caller's transaction (the card runs it inside the copy's write).
    static void CopyRows(qint64 source, qint64 target);

    // Forms the report of the register row current in `reg` (qANDFL6) from the
    // report row `body` (qA16NDFL6): posts the body's pending edits, then sets
    // FNM1 "NO_NDFL6", FNM2 from the tax offices, INN (with KPP for an
    // organisation) and the date, FNM3 a new GUID and STS "*". One transaction: on
    // failure nothing is written and both rows show what the database holds.
    static void FormReport(DataSet &reg, DataSet &body);
};

extern TA16NDFL6_dm *A16NDFL6_dm;

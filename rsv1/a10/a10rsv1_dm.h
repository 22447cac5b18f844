#pragma once
// The data module of one RSV-1 calculation of the 2010 form (reports of 2010 and
// 2011): the report row A10RSV1 (title page, the entered lines of section 1, 4.2-4.4
// and 5), three lists over the one table A10RSV1A (section 2 by tariff, the section 3
// tables of disabled employees "31" and of the imputed-income activity "32"), the 4.1
// persons and the section list. Totals, bases, contributions, shares and texts are
// calculated fields (rsv1/a10/a10rsv1_calc.h).
//
// The report row's section 1 is summed from every tariff row of its own report, read
// for the row's NMR: whichever lists are open and wherever they stand, nothing is
// moved. What was read is kept until a row is posted or deleted here or the report
// row is opened again.
#include "core/base_dm.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class DataSet;

namespace rsv1::a10 {
// The stored columns of a 2010 table ("A10RSV1", "A10RSV1A", "A10RSV1B"), key first.
const QStringList &Columns(const QString &table);

// A new report `nmr` (register and report rows written): section 2 "01" and the two
// section 3 rows, in the caller's transaction.
void AddDefaultRows(qint64 nmr);
// Every row of `source` under report `target` (sections 2 and 3, the 4.1 persons),
// each with a new key, in the caller's transaction; the source is read first.
void CopyReportRows(qint64 source, qint64 target);
// Forming in one transaction: the report row's tariff (its only section 2 row's, or
// "00") and page count, then the register row formed with the pack number. Refused,
// nothing written, with 0 pages.
void FormReport(qint64 nmr, int pch1, int pages);
// Unforming in one transaction: tariff "00", no pages, the register row open again.
void UnformReport(qint64 nmr);
}

class TA10RSV1_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA10RSV1_dm(QObject *owner = nullptr);
    ~TA10RSV1_dm() override;

    DataSet *qA10RSV1 = nullptr;     // A10RSV1_REF(:NMR_)
    DataSet *qA10RSV1A2 = nullptr;   // A10RSV1A_SEL(:NMR_, '') section 2
    DataSet *qA10RSV1A3I = nullptr;  // A10RSV1A_SEL(:NMR_, '31')
    DataSet *qA10RSV1A3E = nullptr;  // A10RSV1A_SEL(:NMR_, '32')
    DataSet *qA10RSV1B = nullptr;    // A10RSV1B_SEL(:NMR_) the 4.1 persons
    DataSet *qA10RSV1_DOC = nullptr; // the section list

    // The tariff-row list of a section code ("2", "31", "32"); null for another code.
    DataSet *TariffList(const QString &raz) const;

    void qA10RSV1CalcFields(DataSet &ds);
    void qA10RSV1A2CalcFields(DataSet &ds);

    // The report row's calculated values of report nmr, from the database.
    QVariantMap ReportValues(qint64 nmr);
    void ForgetReportRows();

    // Every dataset of the module, the report row and section list last.
    QList<DataSet *> ChildDataSets() const;

private:
    const QList<QVariantMap> &TariffRows(qint64 nmr);
    QHash<qint64, QList<QVariantMap>> m_rows;
    QHash<qint64, QVariantMap> m_values;
};

extern TA10RSV1_dm *A10RSV1_dm;

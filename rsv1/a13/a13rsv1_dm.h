#pragma once
// The data module of one RSV-1 calculation of the 2013 form: the report row A13RSV1
// (title page, the entered lines of section 1, 2.2, 2.3 and 3.2-3.8), 2.1 by tariff,
// the 3.1 persons with their certificates (and both for print), the 3.5 activities,
// section 4, the students and register entries of section 5 and the section list of
// the report window. Totals, bases, contributions, shares, texts and marks are
// calculated fields (rsv1/a13/a13rsv1_calc.h).
//
// The report row's section 1 and marks are computed from its own report: its 2.1
// and section 4 rows and its row counts are read for the row's NMR, whatever the
// child datasets are open for, and no dataset is moved. They are read once per
// report and again after a child row is posted or deleted here, or when the report
// row is opened or refreshed.
#include "core/base_dm.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class DataSet;
class DataSource;

namespace rsv1::a13 {
struct FormYear;
// The stored columns of a 2013 table ("A13RSV1", "A13RSV1A" ... "A13RSV1F"), key first.
const QStringList &Columns(const QString &table);
}

class TA13RSV1_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA13RSV1_dm(QObject *owner = nullptr);
    // The module of another form of the family: its tables, datasets and
    // calculations by the form's table (the members keep their 2013 names).
    TA13RSV1_dm(const rsv1::a13::FormYear &year, QObject *owner);
    ~TA13RSV1_dm() override;

    const rsv1::a13::FormYear &Year;

    DataSet *qA13RSV1 = nullptr;      // A13RSV1_REF(:NMR_)
    DataSet *qA13RSV1A = nullptr;     // A13RSV1A_SEL(:NMR_), rates S66, S67, N67, SMX, FMS
    DataSet *qA13RSV1B = nullptr;     // A13RSV1B_SEL(:NMR_)
    DataSet *qA13RSV1BA = nullptr;    // A13RSV1BA_SEL(:MAS_NMB), detail of dsRSV1B; null without certificates
    DataSet *qA13RSV1BA_P = nullptr;  // A13RSV1BA_P(:NMR_); null without certificates
    DataSet *qA13RSV1C = nullptr;
    DataSet *qA13RSV1D = nullptr;
    DataSet *qA13RSV1E = nullptr;
    DataSet *qA13RSV1F = nullptr;     // A13RSV1F_SEL(:NMR_, :REP_)
    DataSet *qA13RSV1_DOC = nullptr;  // the section list
    DataSource *dsRSV1B = nullptr;

    void qA13RSV1CalcFields(DataSet &ds);
    void qA13RSV1ACalcFields(DataSet &ds);
    void qA13RSV1_DOCCalcFields(DataSet &ds);

    // The report row's calculated values of report nmr, from the database.
    QVariantMap ReportValues(qint64 nmr);
    // Forgets what was read for the reports (after rows were written elsewhere).
    void ForgetReportRows();

    // Every dataset of the module, the report row and section list last.
    QList<DataSet *> ChildDataSets() const;

private:
    struct ReportRows {
        QList<QVariantMap> rows21;
        QList<QVariantMap> sums4;   // section 4 as one row of its sums
        int section4 = 0, persons31 = 0, activities35 = 0, students = 0, entries = 0;
    };
    const ReportRows &Rows(qint64 nmr);
    void Evaluate(const QVariantMap &row, QVariantMap &out);
    QHash<qint64, ReportRows> m_rows;
    QHash<qint64, QVariantMap> m_values;
};

extern TA13RSV1_dm *A13RSV1_dm;

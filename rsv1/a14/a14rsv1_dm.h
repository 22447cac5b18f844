#pragma once
// The data module of one RSV-1 calculation of the 2014 and the 2015 form (the same
// tables serve both): the header A14RSV1 with section 1 and the single-row sections,
// 2.1 by tariff, 2.4 by basis, 3.4, 4 and 5, the print dataset of 2.4 and the section
// list of each form's report window. Totals, bases, contributions, texts and flags
// are calculated fields (rsv1/a14/a14rsv1_calc.h).
//
// The header's section 1 and flags are computed from the header's own report: its
// 2.1, 2.4 and section 4 rows and its row counts are read for the header's NMR,
// whatever the child datasets are open for, and no other dataset is touched. They
// are read once per report and read again after a child row of that report is
// posted or deleted here, or when the header is opened or refreshed.
#include "core/base_dm.h"
#include "rsv1/a14/a14rsv1_calc.h"

#include <QHash>
#include <QObject>

class DataSet;

class TA14RSV1_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA14RSV1_dm(QObject *owner = nullptr);
    ~TA14RSV1_dm() override;

    DataSet *qA14RSV1 = nullptr;      // A14RSV1_REF(:NMR_)
    DataSet *qA14RSV1A = nullptr;     // A14RSV1A_SEL(:NMR_), rates OPS, PMX, OMS
    DataSet *qA14RSV1B = nullptr;     // A14RSV1B_SEL(:NMR_), rates O40 ... V31
    DataSet *qA14RSV1C = nullptr;
    DataSet *qA14RSV1D = nullptr;
    DataSet *qA14RSV1E = nullptr;
    DataSet *qA14RSV1F = nullptr;     // A14RSV1F_SEL(:NMR_, :REP_)
    DataSet *qP_A14RSV1B = nullptr;   // P_A14RSV1B(:NMR_)
    DataSet *qA14RSV1_DOC = nullptr;  // the 2014 form's section list
    DataSet *qA15RSV1_DOC = nullptr;  // the 2015 form's section list

    void qA14RSV1CalcFields(DataSet &ds);
    void qA14RSV1ACalcFields(DataSet &ds);
    void qA14RSV1BCalcFields(DataSet &ds);
    void qA14RSV1CCalcFields(DataSet &ds);
    void qA14RSV1DCalcFields(DataSet &ds);
    void qA14RSV1ECalcFields(DataSet &ds);
    void qA14RSV1FCalcFields(DataSet &ds);
    void SectionListCalcFields(DataSet &ds, int form);
    // The section list of a form (2014: qA14RSV1_DOC, 2015: qA15RSV1_DOC);
    // std::logic_error naming the form when it has none.
    DataSet *SectionList(int form) const;

    // The header's calculated values of report nmr as the header row shows them
    // (section 1, 2.2, 2.3, shares, texts and flags), from the database.
    QVariantMap ReportValues(qint64 nmr);
    // Forgets what was read for the reports (after rows were written elsewhere).
    void ForgetReportRows();

    // Every stored and calculated value of the current row by field name.
    static QVariantMap RowValues(const DataSet &ds);

private:
    struct ReportRows {
        QList<QVariantMap> rows21, rows24, rows4;
        rsv1::ReportCounts counts;
        QVariant registerDate;
    };
    const ReportRows &Rows(qint64 nmr);
    void Evaluate(const QVariantMap &header, QVariantMap &out);
    QHash<qint64, ReportRows> m_rows;
    QHash<qint64, QVariantMap> m_values;
    QHash<int, DataSet *> m_lists;   // the section lists by form
};

extern TA14RSV1_dm *A14RSV1_dm;

// The row texts every form's lists share (the current row of `ds`).
namespace rsv1 {
// Calculated fields: decimals (amounts, shares) and texts of `size` characters.
void AddAmountFields(DataSet &ds, const QStringList &names, int decimals = 2);
void AddTextFields(DataSet &ds, const QStringList &names, int size);
// The rows a select with the parameter :NMR_ gives for report `nmr`, by field name;
// the count a "select count(*)" with :NMR_ gives.
QList<QVariantMap> ReadReportRows(const QString &sql, qint64 nmr);
int CountReportRows(const QString &sql, qint64 nmr);
// Writes the values into the calculated fields of the same name.
void StoreCalculated(DataSet &ds, const QVariantMap &out);
// An activity of section 3.4 (2013: 3.5): NAM_G, DXD_G, PRC_G.
void ActivityTexts(DataSet &ds);
// A line of section 4: PER_G, MES_G and "<amount>_G" of each amount.
void Section4Texts(DataSet &ds, const QStringList &amounts);
// Characters of a section 4 amount's editor (two of them decimals).
constexpr int Section4AmountLength = 11;
// The calculated fields Section4Texts fills; the amounts' texts declared as wide as
// the largest amount their editors take.
void AddSection4Fields(DataSet &ds, const QStringList &amounts);
// A student of section 5: FIOS_G, FIO_G, DOK1/2_G and _P, SUMG and its texts.
void StudentTexts(DataSet &ds);
// A register entry of section 5: DOK_G.
void EntryTexts(DataSet &ds);
}

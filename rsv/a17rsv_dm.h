#pragma once
#include <QStringList>
// One tax-service calculation: its title row, Appendix 1 tariff rows with their
// subsections, Appendices 8 to 10, Section 2 and Section 3, each in a dataset of
// its own, and the computed fields the form derives from what is stored (the
// section list and its marks, Appendix 1, Section 1 and the title's appendices,
// Section 3's texts and totals). Every number is computed in Decimal.
#include "core/base_dm.h"

#include <QObject>

class DataSet;

class TA17RSV_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA17RSV_dm(QObject *owner = nullptr);
    ~TA17RSV_dm() override;

    DataSet *qA17RSV_DOC = nullptr;    // A17RSV_DOC(:NMR_): the section list
    DataSet *qA17RSV = nullptr;        // A17RSV_REF(:NMR_): the title row
    DataSet *qA17RSVA_DOC = nullptr;   // A17RSVA_DOC(:NMA_): subsections of a tariff row
    DataSet *qA17RSVA = nullptr;       // A17RSVA_SEL(:NMR_): tariff rows by code
    DataSet *qA17RSVA1 = nullptr, *qA17RSVA2 = nullptr, *qA17RSVA3 = nullptr;   // (:NMA_)
    DataSet *qA17RSVB = nullptr, *qA17RSVC = nullptr, *qA17RSVD = nullptr, *qA17RSVR2 = nullptr;
    DataSet *qA17RSVR3_DOC = nullptr;  // A17RSVR3_DOC_SEL(:NMR_): Section 3 by employee
    DataSet *qA17RSVR3 = nullptr;      // A17RSVR3_SEL(:NMR_): persons by name
    DataSet *qA17RSVR3A = nullptr, *qA17RSVR3B = nullptr;                       // (:NM3_)

    void qA17RSV_DOCCalcFields(DataSet &ds);
    void qA17RSVCalcFields(DataSet &ds);
    void qA17RSVA_DOCCalcFields(DataSet &ds);
    void qA17RSVACalcFields(DataSet &ds);
    void qA17RSVR3_DOCCalcFields(DataSet &ds);
    void qA17RSVR3CalcFields(DataSet &ds);
    void qA17RSVR3ACalcFields(DataSet &ds);
    void qA17RSVR3BCalcFields(DataSet &ds);

    // The caption of a section-list code ("" for an unknown one).
    static QString SectionCaption(const QString &raz);
    // The identity a Section 3 person row copies from the employee book at forming.
    static const QStringList &IdentityColumns();
    static QString SubsectionCaption(const QString &raz);

private:
    // Section 1 lines 030 to 033 and 050 to 053 from the stored tariff rows.
    void SumSection1(DataSet &title);
    // The report's year (the current register row's GOD).
    QString Year() const;
    // The report's stored tariff rows, read for Section 1 (qA17RSVA is left alone).
    DataSet *m_tariffs = nullptr;
};

extern TA17RSV_dm *A17RSV_dm;

#pragma once
// The data module of a 4-FSS edition, one engine for all of them: the datasets of one
// report (year row, payment orders of tables 1 and 7, the child tables of the
// edition, the list of tables) declared from the edition's table (fss/fss_year.h),
// with every calculated field computed by fss/fss_calc.h from the report's own key.
// TA12FSS4_dm ... TA16FSS4_dm are this module over their edition.
#include "core/base_dm.h"
#include "fss4/fss_calc.h"

class TFss4_dm : public TBase_dm {
    Q_OBJECT
public:
    TFss4_dm(const fss::Year &year, QObject *owner = nullptr);
    ~TFss4_dm() override;

    const fss::Year &Edition() const { return m_year; }

    // q<name> (the year row), q<name>A1, q<name>A7 (orders of tables 1 and 7),
    // q<name>B, C, D (the edition's child tables; null when it has none), q<name>_DOC.
    DataSet *qYear = nullptr;
    DataSet *qA1 = nullptr, *qA7 = nullptr, *qB = nullptr, *qC = nullptr, *qD = nullptr;
    DataSet *qDOC = nullptr;

    // The child datasets, the year row and the list opened on report nmr (in that
    // order), and closed again.
    void OpenReport(const QVariant &nmr);
    void CloseReport();

    // The calculated fields of report nmr's year row as the database holds it: what
    // every reader (window, print, export, carry-over) sees.
    fss::Values Figures(const QVariant &nmr);

    // The order lists' select order; a list a card changed one row of is put back in
    // it in memory.
    static constexpr const char *OrderSort = "MES;DAT;NMA";

    // The year row's calculated fields again after the order lists changed: the
    // orders taken from qA1 and qA7 as they stand (when both are open on the year
    // row's report and not editing; otherwise read from the database), the year row
    // not posted.
    void RecalcYearFromLists();

private:
    bool listOrders(const QVariant &nmr, QList<fss::Order> &out) const;
    DataSet *makeChild(const fss::Child &child, const QString &suffix, const QString &tbl);
    void calcYear(DataSet &ds);
    void calcList(DataSet &ds);
    void setCalculated(DataSet &ds, const fss::Values &values);

    const fss::Year &m_year;
    int m_listNmp = 0;
    bool m_ordersFromLists = false;
};

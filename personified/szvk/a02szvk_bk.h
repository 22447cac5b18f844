#pragma once
// The SZV-K report card: the ADV-6-2 card over the SZV-K report row, with the year
// of the documents ("Год", the register row's GODP) where the others show their
// period; a new report takes the work date's year and asks for no period.
#include "personified/adv62/a10adv62_bk.h"

class TA02SZVK_bk : public TA10ADV62_bk {
    Q_OBJECT
public:
    explicit TA02SZVK_bk(QWidget *parent = nullptr);
    TZREditEh *eGOD = nullptr;
    // The first year of an SZV-K report: the one after the last day it records.
    static constexpr int FirstYear = 2002;

protected:
    void FormShow() override;
    ::DataSet *HeaderDataSet() const override;
    bool AsksPeriod() const override { return false; }
    void CopyRows(qint64 source, qint64 target) override;

private:
    bool m_yearSetUp = false;
    bool m_yearOrdered = false;
};

int ShowSzvkCard(QWidget *control, TPrms *bag);

#pragma once
// Period pickers: the reporting periods of one report family from the period list,
// copied into a table of the window so that the list can stop at an upper bound and
// put a separator row ("---") between years.
//
//   TV_PER_fm  ("  Отчетные периоды"): a new report's period. In: FON_ (family code),
//              NMP_ (optional upper bound), NMP (optional preselection). Out: NMP,
//              GOD, MS1, MS2, PER; all null when nothing was chosen.
//   TV_PER2_fm ("  Периоды", core/books/v_per2_fm.h): a period inside a report; NMP_
//              is both the bound and the report's own period (marked "ИСХД").
#include "core/books/list_fm.h"

class MemTable;

// What the two pickers share: the in-memory table and its filling.
class TV_PERBase_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TV_PERBase_fm(QWidget *owner = nullptr);
    ~TV_PERBase_fm() override;

    MemTable *qPer = nullptr;            // the periods as listed, separator rows included

    // Copies the family's periods (the bag's FON_) into qPer, cut at the bag's NMP_.
    void FillPeriods();
    // A separator row has every data field null.
    bool IsSeparator(int row) const;

protected:
    // TV_PER_fm takes every period when NMP_ is null; TV_PER2_fm takes none.
    virtual bool BoundAlways() const = 0;
    virtual bool WithTypeMark() const { return false; }
    // Caption, columns and result fields of the member.
    virtual QString Caption() const = 0;
    virtual void AddColumns() = 0;
    virtual QString Results() const = 0;

    void FormShow() override;
    void FormClose() override;
    bool CanChooseCurrent() const override;

private:
    void CalcPeriodText(::DataSet &ds);
};

class TV_PER_fm : public TV_PERBase_fm {
    Q_OBJECT
public:
    explicit TV_PER_fm(QWidget *owner = nullptr) : TV_PERBase_fm(owner) {}

protected:
    bool BoundAlways() const override { return false; }
    QString Caption() const override;
    void AddColumns() override;
    QString Results() const override;
};

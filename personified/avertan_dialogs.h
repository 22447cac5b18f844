#pragma once
// Two small dialogs every document kind of the family shares:
//  - TAVERTAN_pch, shown when a report is formed, proposes the first batch number
//    (one more than the highest of the year's formed documents of every kind, never
//    below 10000) and returns it in the bag as PCH1;
//  - TAVERTAN_imp, shown before a load of received files, returns in the bag the
//    date of the new register rows (DAT), whether they are accepted (STR "*" or a
//    blank) and whether employees already in the book are updated (UPD "upd" or "").
// Both are shown by ShowBook with a bag and post nothing.
#include "core/zr_bk.h"

class QLabel;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZRNumberEditEh;

class TAVERTAN_pch : public Tzr_bk {
    Q_OBJECT
public:
    explicit TAVERTAN_pch(QWidget *parent = nullptr);
    ~TAVERTAN_pch() override;

    QLabel *lCaption = nullptr;
    TZRNumberEditEh *ePCH = nullptr;

    // The first batch number for documents of `year` (the database decides).
    static int FirstBatchNumber(const QString &year);

    void BookSave() override;

protected:
    void FormShow() override;
};

class TAVERTAN_imp : public Tzr_bk {
    Q_OBJECT
public:
    explicit TAVERTAN_imp(QWidget *parent = nullptr);
    ~TAVERTAN_imp() override;

    TZRCheckBoxEh *cSTR = nullptr;
    TZRDateTimeEditEh *dDAT = nullptr;
    TZRComboBoxEh *cUPD = nullptr;
    QLabel *lBook = nullptr, *lNew = nullptr;

    void BookSave() override;

protected:
    void FormShow() override;
};

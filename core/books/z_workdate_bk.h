#pragma once
// The work-date dialog: changes the main window's work date (the last menu item).
#include "core/zr_bk.h"

class TZRDateTimeEditEh;

class Tz_WorkDate_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit Tz_WorkDate_bk(QWidget *parent = nullptr);
    TZRDateTimeEditEh *dWorkDate = nullptr;
    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

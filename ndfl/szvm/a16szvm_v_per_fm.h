#pragma once
// The SZV-M month picker: the year of the register row above a list of the twelve
// months. Enter chooses the month when the year is 2016 or later.
#include "core/zr_fm.h"
#include "ndfl/szvm/a16szvm_v_per.h"

#include <memory>

class DBGrid;
class MemTable;
class QLabel;
class QMenu;
class TZREditEh;

class TA16SZVM_V_PER_fm : public Tzr_fm {
    Q_OBJECT
public:
    explicit TA16SZVM_V_PER_fm(QWidget *owner = nullptr);
    ~TA16SZVM_V_PER_fm() override;

    TZREditEh *eGOD = nullptr;
    DBGrid *g = nullptr;
    QWidget *pBottom = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aGod = nullptr, *aEsc = nullptr, *aEnt = nullptr;
    MemTable *MonthList = nullptr;
    std::unique_ptr<TA16SZVM_V_PER> Chosen;   // null until a month is chosen

    // Shows the picker on the month `per` (the first when none) and returns the
    // chosen month, or null.
    static std::unique_ptr<TA16SZVM_V_PER> ChooseMonth(QWidget *owner, const QString &per);

    void Choose();

protected:
    void FormShow() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DataSource *m_register = nullptr;
    DataSource *m_months = nullptr;
};

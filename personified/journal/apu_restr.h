#pragma once
// The journal of record copies handed to employees: for every employee of a
// report a mark that the copies of the records were handed out. The journal
// window lists the report's employees (all periods, or one chosen), toggles a mark
// or sets or clears all of them in one transaction, shows the records behind a row
// and prints the journal (all rows, marked or unmarked ones) through the template
// "p_a10adv62r", from a reading of its own that always covers every period.
#include "core/custom_fm.h"
#include "core/zr_bk.h"
#include "core/zr_pp.h"

#include <QVariant>

class Database;
class DBGrid;
class MemTable;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TZRComboBoxEh;

namespace restr {

// The words of one record in the printed journal: "2012 год I квартал (исходная,
// НР)"; empty where the month cannot end a period of that year.
QString JournalRecordText(const QString &god, const QString &ms2, const QString &sve, const QString &kat,
                          const QString &dgv);

// Sets (1) or clears (0) the mark of every employee of report `nmr` with records
// in period `nmp` (null: every period), in one transaction.
void SetAllMarks(Database &db, const QVariant &nmr, const QVariant &nmp, int sts);

struct PrintRow {
    QString fm, im, ot, nst, records;
};
// The rows of the printed journal: every period of the report; `key` "-1" every
// employee, "1" the marked ones, "0" the others. Names in capitals (any alphabet).
QList<PrintRow> PrintRows(Database &db, const QVariant &nmr, const QString &key);

} // namespace restr

class TAPU_RESTR_fm : public TCustom_fm {
    Q_OBJECT
public:
    // The caller puts NMR_ (the report) and NMP_ (its own period) into the bag.
    explicit TAPU_RESTR_fm(QWidget *owner = nullptr);
    ~TAPU_RESTR_fm() override;

    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr;
    QWidget *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbMet = nullptr, *tbPer = nullptr, *tbPrn = nullptr;
    QMenu *pmGrid = nullptr, *pmMet = nullptr, *pmPrn = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aSts = nullptr, *aMet = nullptr, *aPer = nullptr,
            *aPrn = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QAction *miSetAll = nullptr, *miClearAll = nullptr, *miJournal = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aStsExecute();
    void SetAllMarks();
    void ClearAllMarks();
    void aPerExecute();
    void PrintJournal();
    // Shows period `nmp` (null: all) and sets the filter label.
    void ShowPeriod(const QVariant &nmp);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void ShowPersonLine();
    void ChangeAll(int sts, const QString &question);
    bool m_shown = false;
};

// Shows the journal of report `nmr` modally over `owner`; `nmp` is the report's own
// period (the period choice marks it "ИСХД"). The RSV-1 windows open it too.
void OpenJournal(QWidget *owner, const QVariant &nmr, const QVariant &nmp);

// The records behind one journal row (read only): its columns in pages stepped by
// Left and Right; "Печать" stays off, its key hints greyed, as nothing prints here.
class TAPU_RESTRA_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit TAPU_RESTRA_fm(QWidget *owner = nullptr);
    DBGrid *g = nullptr;
    QToolBar *tb1 = nullptr;
    QWidget *p2 = nullptr;
    QLabel *lFilter = nullptr, *lPrn1 = nullptr, *lPrn2 = nullptr;
    QToolButton *tbPrn = nullptr, *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aEsc = nullptr, *aPrn = nullptr, *aLeft = nullptr, *aRigh = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_shown = false;
};

// The choice of a period of the report: bag NMP in (the current one), NMP and GOD
// out ("-1" for every period, null when closed without a choice).
class TAPU_RESTR_per : public TCustom_fm {
    Q_OBJECT
public:
    explicit TAPU_RESTR_per(QWidget *owner = nullptr);
    ~TAPU_RESTR_per() override;
    DBGrid *g = nullptr;
    QToolBar *tb1 = nullptr;
    QWidget *p2 = nullptr;
    QToolButton *tbSbr = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aSbr = nullptr;
    ::DataSet *Periods = nullptr;
    void Choose(bool all);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// Print options: which rows ("все" -1, "с меткой" 1, "без метки" 0) into bag STS.
class TAPU_RESTR_pp_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TAPU_RESTR_pp_bk(QWidget *parent = nullptr);
    TZRComboBoxEh *cSTSP = nullptr;
    void BookSave() override;

protected:
    void FormShow() override;
};

// The print preparation of the journal: the buffer frxP_APU_RESTR filled from its
// own reading (restr::PrintRows), then the template "p_a10adv62r".
class TAPU_RESTR_pp : public Tzr_pp {
    Q_OBJECT
public:
    static TAPU_RESTR_pp *CreateForJournal(QWidget *owner, const QVariant &nmr, const QString &key);
    explicit TAPU_RESTR_pp(QWidget *owner = nullptr);
    ~TAPU_RESTR_pp() override;
    MemTable *mP_APU_RESTR = nullptr;
};

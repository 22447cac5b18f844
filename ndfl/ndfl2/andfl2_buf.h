#pragma once
// The 2-NDFL import: the window that lists the 2-NDFL files of the buffer folder
// belonging to the organisation and to a year of the period list (TANDFL2_buf), the
// options of a load (TANDFL2_imp), and the load itself: the file read and checked
// first (it exists, parses, and is still a file of this organisation and a listed
// year), then written into a new formed register in one transaction
// (ndfl/ndfl2/andfl2_load.h), and its log shown.
#include "core/custom_imp.h"
#include "core/zr_bk.h"
#include "ndfl/ndfl2/andfl2_load.h"

class DBGrid;
class MemTable;
class QLabel;
class QToolBar;
class QToolButton;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;

class TANDFL2_buf : public TCustom_imp {
    Q_OBJECT
public:
    explicit TANDFL2_buf(QWidget *owner = nullptr);
    ~TANDFL2_buf() override;

    MemTable *FileList = nullptr;
    DBGrid *g = nullptr;
    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbImp = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aImp = nullptr;
    QLabel *lHint1 = nullptr, *lHint2 = nullptr;
    QString LogFileName;                       // "\temp\andfl2.log"
    Ndfl2LoadCounters Counters;                // of the last load
    qint64 LoadedRegister = 0;                 // the register the last load created, 0 if none

    void ScanImportFolder();
    // One file's header read and its row appended when it is a file of this
    // organisation and of a year of the period list.
    void ScanNdfl2File(const QString &SourceName);
    void aEntExecute();
    void aImpExecute();
    // Reads SourceName, checks it and writes it into a new register (the list row's
    // period, territory, sign and tax office codes; the options' date and mark). The
    // log is saved to LogName. False, with the reason shown and logged, when the file
    // is refused: nothing is written then.
    bool ImportNdfl2File(const QString &SourceName, const Ndfl2LoadTarget &target, bool Update, const QString &LogName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void ListCalcFields();
    QList<QAction *> Actions() const { return {aEsc, aEnt, aImp}; }
    bool m_shown = false;
};

class TANDFL2_imp : public Tzr_bk {
    Q_OBJECT
public:
    explicit TANDFL2_imp(QWidget *parent = nullptr);
    TZRCheckBoxEh *cSTR = nullptr;
    TZRDateTimeEditEh *dDAT = nullptr;
    TZRComboBoxEh *cPsp = nullptr;
    void BookSave() override;

protected:
    void FormShow() override;
};

// Shows the import window over `owner` (the module window's "Загрузить").
void ShowNdfl2Import(QWidget *owner);

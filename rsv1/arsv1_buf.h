#pragma once
// The windows of "Загрузить" in the RSV-1 register:
//  - TARSV1_buf lists the received RSV-1 calculations of the import folder (and one
//    row per period of section 6 packs that no calculation names); Enter opens
//  - TARSV1_bufRZD6, the packs of the chosen row: Tab marks one, Alt+A marks or
//    clears all, Alt+X asks for the options and loads the marked packs into a new
//    formed RSV-1 report, then shows the log.
#include "core/custom_imp.h"
#include "rsv1/arsv1_load.h"

class DBGrid;
class MemTable;
class QLabel;
class QMenu;
class QToolButton;

class TARSV1_buf : public TCustom_imp {
    Q_OBJECT
public:
    explicit TARSV1_buf(QWidget *owner = nullptr);
    ~TARSV1_buf() override;

    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr;
    MemTable *FileList = nullptr;
    rsv1::ScanResult Scan;

    QList<QAction *> Actions() const { return {aEsc, aEnt}; }
    void ScanImportFolder();
    void aEntExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

class TARSV1_bufRZD6 : public TCustom_imp {
    Q_OBJECT
public:
    // `scan` is the scan window's result; the marks set here stay in it.
    TARSV1_bufRZD6(QWidget *owner, rsv1::ScanResult *scan);
    ~TARSV1_bufRZD6() override;

    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QMenu *pmGrid = nullptr, *pmMet = nullptr;
    QToolButton *tbMet = nullptr, *tbImp = nullptr;
    QAction *aEsc = nullptr, *aTab = nullptr, *aMet = nullptr, *aImp = nullptr;
    QAction *aSetAll = nullptr, *aClearAll = nullptr;
    MemTable *PackList = nullptr;
    QString LogName;

    QList<QAction *> Actions() const { return {aEsc, aTab, aMet, aImp}; }
    void aTabExecute();
    void SetAllMarks(bool on);
    void aImpExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void fill();
    rsv1::ScanResult *m_scan;
    QList<int> m_rows;      // index in m_scan->packs of each row shown
    bool m_shown = false;
};

// Hooks the window into the RSV-1 register's "Загрузить".
void RegisterRsv1Loads();

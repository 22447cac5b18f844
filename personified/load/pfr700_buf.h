#pragma once
// The windows of "Загрузить" over received Pension Fund files, shared by the RSV-1 and
// the personified registers:
//  - TPfr700_buf lists the calculations or inventories of the import folder (and one
//    row per period of packs that none names); Enter opens
//  - TPfr700_bufPacks, the packs of the chosen row: Tab marks one, Alt+A drops down
//    the marks menu that marks or clears all (and drops down again after it), Alt+X
//    asks for the options and loads the marked packs into a new formed report, then
//    shows the log.
// A family derives both, naming its pack window, the packs' period and its load.
#include "core/custom_imp.h"
#include "core/pfr700/pfr700_scan.h"

class DBGrid;
class MemTable;
class QMenu;
class QToolButton;
class TPfr700_bufPacks;
class TPrms;

class TPfr700_buf : public TCustom_imp {
    Q_OBJECT
public:
    // `form` is the text of the form column (" РСВ-1", " АДВ-6-2").
    TPfr700_buf(QWidget *owner, const QString &name, pfr700::ScanFamily family, const QString &form);
    ~TPfr700_buf() override;

    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr;
    MemTable *FileList = nullptr;
    pfr700::ScanResult Scan;

    QList<QAction *> Actions() const { return {aEsc, aEnt}; }
    void ScanImportFolder();
    void aEntExecute();

protected:
    void showEvent(QShowEvent *event) override;
    // The pack window of the family for row `c`, owned by this window, over `Scan`.
    virtual TPfr700_bufPacks *NewPackWindow(const pfr700::ScanCalc &c) = 0;
    // The period of the packs a calculation or inventory of period `nmp` names.
    virtual int PackPeriod(int nmp) const { return nmp; }

private:
    QString formOf(const pfr700::ScanCalc &c) const;
    pfr700::ScanFamily Family;
    QString Form;
    bool m_shown = false;
};

class TPfr700_bufPacks : public TCustom_imp {
    Q_OBJECT
public:
    // `scan` is the scan window's result; the marks set here stay in it. `list` is the
    // scan's list of packs shown.
    TPfr700_bufPacks(QWidget *owner, const QString &name, pfr700::ScanResult *scan,
                     QList<pfr700::ScanPack> pfr700::ScanResult::*list = &pfr700::ScanResult::packs);
    ~TPfr700_bufPacks() override;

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
    // Loads the marked files into a new formed report of pack period `nmp`; `options`
    // is the options dialog's bag (DAT, STR, UPD). Throws pfr700::LoadError (or the
    // database's error) with nothing written.
    virtual void Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options) = 0;
    // The dialog's acceptance mark ("*" or " ") and whether employees are updated.
    static QString Accepted(const TPrms &options);
    static bool UpdateEmployees(const TPrms &options);
    // The log the load wrote, shown afterwards.
    virtual QString LogPath() const;
    // Whether the list shows the packs' period and form (packs of one form and period
    // do without).
    bool PeriodAndFormColumns = true;

private:
    void FormShow();
    void fill();
    QList<pfr700::ScanPack> &packs() { return m_scan->*m_list; }
    pfr700::ScanResult *m_scan;
    QList<pfr700::ScanPack> pfr700::ScanResult::*m_list;
    QList<int> m_rows;      // index in m_scan->packs of each row shown
    bool m_shown = false;
};

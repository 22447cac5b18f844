#pragma once
// Section 2 of the 6-NDFL report window: the list of dates and sums of income
// received and tax withheld, with creating, opening and deleting rows (all but the
// totals switched off on a formed report) and the totals (Alt+S).
#include <QList>
#include <QVariant>
#include <QWidget>

class DBGrid;
class DataSet;
class DataSource;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA16NDFL6A_frame : public QWidget {
    Q_OBJECT
public:
    explicit TA16NDFL6A_frame(QWidget *parent = nullptr);
    ~TA16NDFL6A_frame() override;

    DBGrid *g = nullptr;
    QLabel *lTitle = nullptr, *lIns = nullptr, *lOpe = nullptr, *lDel = nullptr;
    QWidget *p2 = nullptr;
    QToolBar *tb = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbSum = nullptr;
    QMenu *pm = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aSum = nullptr, *aAll = nullptr;
    ::DataSet *qA16NDFL6A = nullptr;
    ::DataSource *Source = nullptr;
    bool locked = false;

    QList<QAction *> Actions() const;
    void SetReport(const QVariant &nmr);
    void Reopen();
    void SetLocked(bool on);

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();   // one row, or the marked rows in one transaction
    void aSumExecute();
    void aAllExecute();
    // The rows marked in the grid (one marked row counts as none).
    QList<int> MarkedRows() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void gEnter();
    void gExit();
    void RunCommand(const std::function<void()> &command);
};

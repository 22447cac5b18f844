#pragma once
// The two line tables of a 2-NDFL certificate card: the incomes by month and code
// with the deductions attached to each (F2), and the deduction table (F3). After
// every change of a line the owning card recomputes the certificate's totals.
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

class DBGrid;
class DataSet;
class DataSource;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA10NDFL2B_frame : public QWidget {
    Q_OBJECT
public:
    explicit TA10NDFL2B_frame(QWidget *parent = nullptr) : TA10NDFL2B_frame(parent, true) {}
    ~TA10NDFL2B_frame() override;

    DBGrid *g = nullptr;
    QLabel *lTitle = nullptr, *lIns = nullptr, *lDel = nullptr;
    QWidget *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbVch = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aVch = nullptr;
    ::DataSet *Lines = nullptr;
    ::DataSource *Source = nullptr;
    bool ReadOnly = false;
    // The owning card's totals, run after every change of a line.
    std::function<void()> Changed;

    QList<QAction *> Actions() const;
    void SetCertificate(const QVariant &nma);
    void Refresh();
    void SetReadOnly(bool on);

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aVchExecute();   // income table only

    // The month of a new income: one after the highest month of the incomes, at most
    // 12, "01" for the first.
    static QString NextMonth(::DataSet &lines);

protected:
    TA10NDFL2B_frame(QWidget *parent, bool incomes);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void RunCommand(const std::function<void()> &command);
    void ShowCard();
    void AppendLine(const QString &dxv, const QVariant &nbb, const QString &mes, const QString &kod);
    bool m_incomes = true;
};

class TA10NDFL2C_frame : public TA10NDFL2B_frame {
    Q_OBJECT
public:
    explicit TA10NDFL2C_frame(QWidget *parent = nullptr) : TA10NDFL2B_frame(parent, false) {}
};

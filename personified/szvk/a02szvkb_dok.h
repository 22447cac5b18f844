#pragma once
// One employee's SZV-K document (TA02SZVKB_dok: type, territorial conditions on
// 31.12.2001 and the organisations with their periods' summary and feature marks)
// and one organisation (TA02SZVKC_dok: kind of activity, name and its period lines).
// Deleting several marked rows is one transaction: all go, or none when the
// database refuses one ("Запрет").
#include "core/custom_fm.h"

#include <QVariant>

class DBGrid;
class MemTable;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TZRComboBoxEh;
class TZREditEh;
class TZRNumberEditEh;

// A window over one row being edited (a document, an organisation: its header) and
// the list of rows under it: entering the list or running a command posts the header
// first; Esc from the header moves to the list, from the list (or while the header
// is new) closes; closing discards a header still new and posts one being edited.
class TSzvkHeaderList : public TCustom_fm {
    Q_OBJECT
public:
    explicit TSzvkHeaderList(QWidget *owner);
    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    void aEscExecute();
    // Ctrl+Enter: the header is kept (a new row written) and the list takes the keyboard.
    void aKeepExecute();
    QAction *aKeep = nullptr;

protected:
    // The question of Esc on a row being inserted ("Сохранить новый документ?").
    virtual QString KeepNewQuestion() const = 0;
    // Writes the header being edited or inserted; false (said) when the database refuses.
    bool KeepHeader();
    // Once, when the window is first shown.
    virtual void FormShow() = 0;
    virtual ::DataSet *Header() const = 0;
    // The actions a command disables while it runs.
    virtual QList<QAction *> CommandActions() const = 0;
    void PostHeader();
    // The list's actions tied to its grid's keyboard; `first` takes the keyboard (the
    // grid, or the header of a row being inserted).
    void TakeKeyboard(QWidget *first);
    void Run(const std::function<void()> &command);
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool m_shown = false;
};

class TA02SZVKB_dok : public TSzvkHeaderList {
    Q_OBJECT
public:
    // qA02SZVKA is positioned on the document `nma`, or inserting it.
    TA02SZVKB_dok(QWidget *owner, const QVariant &nma);

    QVariant Nma;
    bool Formed = false;
    MemTable *mOrg = nullptr;   // the organisation list
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr;
    QMenu *pmGrid = nullptr;
    TZRComboBoxEh *cSVE = nullptr;
    TZREditEh *eP14 = nullptr;
    TZRNumberEditEh *eP14A = nullptr;
    QLabel *lFIO = nullptr, *lNST = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QAction *aOgl = nullptr, *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aAll = nullptr;
    ::DataSource *DocSource = nullptr;

    void FillList(const QVariant &nmb);
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();

protected:
    void FormShow() override;
    ::DataSet *Header() const override;
    QList<QAction *> CommandActions() const override;
    QString KeepNewQuestion() const override { return QStringLiteral("Сохранить новый документ?"); }

private:
    void OpenOrganisation();
};

class TA02SZVKC_dok : public TSzvkHeaderList {
    Q_OBJECT
public:
    // qA02SZVKB is positioned on the organisation, or inserting it.
    explicit TA02SZVKC_dok(QWidget *owner = nullptr);

    bool Formed = false;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbDop = nullptr, *tbLeft = nullptr,
                *tbRigh = nullptr;
    QMenu *pmGrid = nullptr;
    TZREditEh *eP15 = nullptr, *eORG = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr, *lDop = nullptr;
    QAction *aOgl = nullptr, *aEsc = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aDop = nullptr,
            *aLeft = nullptr, *aRigh = nullptr, *aAll = nullptr;
    ::DataSource *OrgSource = nullptr;

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aDopExecute();

protected:
    void FormShow() override;
    ::DataSet *Header() const override;
    QList<QAction *> CommandActions() const override;
    QString KeepNewQuestion() const override { return QStringLiteral("Сохранить новую организацию?"); }

private:
    void ShowCard();
    void Reread(const QVariant &nmc);
};

// The rows marked in `grid` (several) as keys `key` of its dataset; empty when at
// most one row is marked.
QList<qint64> MarkedKeys(DBGrid *grid, const QString &key);

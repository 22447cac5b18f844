#pragma once
// A list of a report's child rows inside a section window, declared as data: the
// grid over a dataset of the report (read only, whole rows, several rows marked),
// "Создать" (Ins), "Открыть" (Backspace), "Удалить" (Del), the totals (Alt+S) and
// "Выделить все" (Ctrl+A), a tool bar and the bar of key labels. The actions act on
// the list whose grid has the focus. A formed report locks new and delete.
//
//   TRowsFrame *f = new TRowsFrame({.name = "A14RSV1_40_frame", .dataSet = ..., .key = "NMD",
//                                   .columns = {...}, .card = [] { return new TMyCard; }}, this);
//   f->SetReadOnly(formed); f->SetReport(nmr); f->Refresh();
//
// Delete of the marked rows removes each in its own statement: every row the database
// lets go is deleted, and when any stayed the error box "Запрет" says so once.
//
// TSums_bk is the totals window of such a list: the sums of some fields over every
// row of the dataset, whatever is marked; the list keeps its row.
#include "core/cardtable.h"
#include "core/zr_bk.h"

#include <QList>
#include <QStringList>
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
class TZRNumberEditEh;

// A name made at run time for a card table, which keeps char pointers ("e" + a
// field): kept for as long as the program runs, once per name.
const char *KeptName(const QByteArray &name);

struct RowsColumn {
    const char *field;
    QString title;   // levels split at "|"
    int align;       // 0 left, 1 centre, 2 right
    int width;       // 0 free
};

struct RowsFrameSpec {
    const char *name = nullptr;                  // object name of the frame
    std::function<::DataSet *()> dataSet;
    const char *key = nullptr;                   // the row's key field (from the key generator)
    QList<RowsColumn> columns;
    QStringList keyLabels;                       // the bottom bar after "  Ins", " Bs", " Del"
    std::function<void(::DataSet &)> defaults;   // a new row's values besides key and NMR
    std::function<Tzr_bk *()> card;              // the row card, shown on the current row
    std::function<Tzr_bk *()> sums;              // the totals window; none: no totals
    quint8 align = 0;                            // cards and questions: 0 centred, 1 right edge
    // A formed report answers new and delete with "= Запрет =" / "Период закрыт"
    // (otherwise they only stay locked).
    bool refuseFormed = false;
};

class TRowsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TRowsFrame(RowsFrameSpec spec, QWidget *parent = nullptr);
    ~TRowsFrame() override;

    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QToolBar *tb = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbSum = nullptr;
    QMenu *pm = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aSum = nullptr, *aAll = nullptr;
    ::DataSet *Rows = nullptr;

    void SetReadOnly(bool formed);
    void SetReport(const QVariant &nmr);   // the dataset's NMR_
    void Refresh();                        // read again, keeping the row

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aSumExecute();
    void aAllExecute();
    bool Formed() const { return m_formed; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QList<QAction *> Actions() const;
    void Run(const std::function<void()> &command);
    bool Refused();
    void ShowCard();
    RowsFrameSpec m_spec;
    ::DataSource *m_source = nullptr;
    bool m_formed = false;
};

struct SumsSpec {
    struct Box {
        const char *field;
        const char *caption;
        int length, decimals;
        const char *heading = nullptr;   // a line above the box that heads a group
    };
    std::function<::DataSet *()> dataSet;
    QList<Box> boxes;
    // A share field whose sum, rounded to five decimals, must be 100: otherwise the
    // maroon "# 100 %" shows.
    const char *hundred = nullptr;
};

class TSums_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TSums_bk(SumsSpec spec, QWidget *parent = nullptr);
    QLabel *lHundred = nullptr;
    TZRNumberEditEh *Box(const char *field) const;

protected:
    void FormShow() override;

private:
    SumsSpec m_spec;
    CardTable m_table;
    bool m_setUp = false;
};

#pragma once
// A list of a report's child rows inside a section window, declared as data: the
// grid over a dataset of the report (read only, whole rows, several rows marked),
// "Создать" (Ins), "Открыть" (Backspace), "Удалить" (Del), the totals (Alt+S) and
// "Выделить все" (Ctrl+A), a tool bar and the bar of key labels. The actions act on
// the list whose grid has the focus. A formed report locks new and delete. While a row
// card or the totals stand over the list, every command of the list and its key label
// is off.
//
//   TRowsFrame *f = new TRowsFrame({.name = "A14RSV1_40_frame", .dataSet = ..., .key = "NMD",
//                                   .columns = {...}, .card = [] { return new TMyCard; }}, this);
//   f->SetReadOnly(formed); f->SetReport(nmr); f->Refresh();
//
// Delete of the marked rows removes each in its own statement: every row the database
// lets go is deleted, and when any stayed the error box "Запрет" says so once. With
// `allOrNone` the marked rows go in one transaction or none does ("= Запрет =" /
// "Строки не удалены").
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
    QString format = {};   // display format of a number (Fmt::pattern); empty: the field's text
    bool keepWidth = false;   // fitting to the grid's width leaves it as given (DBGrid::Column)
};

struct RowsFrameSpec {
    const char *name = nullptr;                  // object name of the frame
    std::function<::DataSet *()> dataSet;
    const char *key = nullptr;                   // the row's key field (from the key generator)
    QList<RowsColumn> columns;
    QStringList keyLabels;                       // the bottom bar after "  Ins", " Bs", " Del"
    QStringList rightKeyLabels;                  // the bottom bar's right end
    std::function<void(::DataSet &)> defaults;   // a new row's values besides key and NMR
    std::function<Tzr_bk *()> card;              // the row card, shown on the current row
    std::function<Tzr_bk *()> sums;              // the totals window; none: no totals
    quint8 align = 0;                            // cards and questions: 0 centred, 1 right edge
    // A formed report answers new and delete with "= Запрет =" / "Период закрыт"
    // (otherwise they only stay locked).
    bool refuseFormed = false;
    const char *parent = "NMR";                  // the owner's key field; its parameter adds "_"
    const char *title = nullptr;                 // a caption at the left of the tool bar
    bool toolsAtRight = false;                   // with a title: the tool bar at the right edge
    int titlePointSize = 7;                      // of the grid's titles; 0: the grid's font
    int titleLines = 0;                          // the most lines a title takes (DBGrid::setTitleLines)
    int cardAlign = -1;                          // the row card's placement; -1: `align`
    bool lockOpen = false;                       // a formed report does not open its rows either
    // The totals, "Выделить все" and the key labels after " Del" work whatever has the
    // focus, on a formed report too; Alt+S opens the totals from any control of the window.
    bool totalsAlways = false;
    bool allOrNone = false;                      // delete of marked rows: all or none
    bool append = false;                         // a new row goes after the last one
    // The select's order ("MES;DAT;NMA") of a list whose card writes its own row alone:
    // after the card the row (re-read by its save) is sorted into place in memory, the
    // list not read again.
    const char *order = nullptr;
    // The columns are fitted to the grid's width: where the widths given do not fit,
    // the widest narrow first, none below what its title and value sample need.
    bool fitWidth = false;
    // The current and the marked rows are drawn also while another control has the
    // keyboard (a list window's only list); a frame beside other controls shows them
    // only while its grid has the keyboard.
    bool selectionAlways = false;
};

class TRowsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TRowsFrame(RowsFrameSpec spec, QWidget *parent = nullptr);
    ~TRowsFrame() override;

    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QLabel *lTitle = nullptr, *lIns = nullptr, *lOpe = nullptr, *lDel = nullptr;
    QToolBar *tb = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbSum = nullptr;
    QMenu *pm = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aSum = nullptr, *aAll = nullptr;
    ::DataSet *Rows = nullptr;
    // Run after every command of the list that may change its rows (the owner's totals).
    std::function<void()> Changed;

    void SetReadOnly(bool formed);
    void SetReport(const QVariant &nmr);   // the dataset's owner parameter (NMR_)
    void Refresh();                        // read again, keeping the row
    // The list's actions: those of the frame and those added with AddCommand.
    QList<QAction *> Actions() const;

    virtual void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aSumExecute();
    void aAllExecute();
    bool Formed() const { return m_formed; }
    // The least width that shows the title and every tool button whole (a narrower
    // bar hides its last buttons behind its extension arrow).
    int ToolsWidth() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    // A command of the list's own on a tool button appended to the bar (text only),
    // the pop-up menu and a key; switched with the others.
    QAction *AddCommand(const char *button, QToolButton **keep, const QKeySequence &key, const QString &caption,
                        const std::function<void()> &run);
    // Runs a command with the actions off, then Changed.
    void Run(const std::function<void()> &command);
    // A new row: key, owner and defaults set, `values` after them; then its card.
    void InsertRow(const std::function<void(::DataSet &)> &values);
    void ShowCard();

private:
    bool Refused();
    RowsFrameSpec m_spec;
    QList<QAction *> m_extra;
    ::DataSource *m_source = nullptr;
    bool m_formed = false;
};

struct SumsSpec {
    struct Box {
        const char *field;
        const char *caption;
        int length, decimals;
        const char *heading = nullptr;   // a line above the box that heads a group
        const char *unit = nullptr;      // a label right after the box ("%")
    };
    std::function<::DataSet *()> dataSet;
    QList<Box> boxes;
    // A share field whose sum, rounded to five decimals, must be 100: otherwise the
    // maroon "# 100 %" shows.
    const char *hundred = nullptr;
    // The boxes in one row, each under its caption as a column heading (otherwise one
    // under the other, each caption to its left).
    bool inLine = false;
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

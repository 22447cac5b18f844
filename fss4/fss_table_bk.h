#pragma once
// The table editor of every single-valued 4-FSS table, drawn from the table's
// description (fss4/fss_tables.h): the lines with their labels and codes, the column
// captions, one edit per cell in the description's tab order. Entered cells are
// editable while the report is not formed; computed cells are calculated fields of
// the report's data module and follow what is typed. A formed report (the register
// row's STS "*") opens every cell read only with "Закрыть" alone.
//
// Tables 1 and 7 (and the 2017 table 2) carry the payment orders of their payment
// line in a list (TFss4_orders_frame): F2 moves the focus to it, Esc there returns
// to the cell that had it. A change of the orders recomputes the line on the open
// editor without posting the year row, so Esc still discards every unsaved cell.
//
// The lines are laid out in the font in use within the main window's first size:
// each column as wide as its widest value and the longest word of its heading, the
// labels and headings wrapping on their words in what the columns leave, the blocks
// the form prints side by side (tables 1 and 7) one under the other when they would
// not fit beside each other, and a line's label over its cells when the columns leave
// no room beside them. A window that would still be wider or taller than the screen
// keeps within it and scrolls its lines, the buttons staying in view.
//
// A value that does not fit a cell is refused by the core's number edit with a
// message, never cut: one rule for every edition.
#include "core/cardtable.h"
#include "core/rowsframe.h"
#include "core/zr_bk.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_tables.h"

#include <QMargins>
#include <QPointer>

class QScrollArea;
class TFss4_dm;

// Whether the current report (the register row) is formed.
bool FssReportFormed();

// The payment orders of table `tbl` ("1" or "7") of the report.
class TFss4_orders_frame : public TRowsFrame {
    Q_OBJECT
public:
    TFss4_orders_frame(TFss4_dm *dm, const QString &tbl, const QString &name, QWidget *parent = nullptr);
    static RowsFrameSpec Spec(TFss4_dm *dm, const QString &tbl, const QString &name);
};

// The card of one payment order: month, date, number, amount under their labels; from
// 2015 on the date has the caption "от" besides.
class TFss4_order_bk : public Tzr_bk {
    Q_OBJECT
public:
    TFss4_order_bk(::DataSet *orders, bool dateCaption, QWidget *parent = nullptr);
    static CardTable Table(bool dateCaption);
    void BookSave() override;

protected:
    void FormShow() override;

private:
    ::DataSet *m_orders;
    CardTable m_table;
    bool m_setUp = false;
};

class TFss4_table_bk : public Tzr_bk {
    Q_OBJECT
public:
    TFss4_table_bk(TFss4_dm *dm, const fss::TableDesc &desc, QWidget *parent = nullptr);

    const fss::TableDesc &Desc;
    bool Formed = false;
    TFss4_orders_frame *Orders = nullptr;
    QAction *aF2 = nullptr;

    // A cell's line and column as the card draws them, and a label of its own.
    struct CellName {
        QString line, column, note;
    };
    // The cells as the card's editors ("e" + field), in tab order, placed at `at` and
    // named by `names` (by field).
    static CardTable Table(const fss::TableDesc &desc, const QHash<QString, QRect> &at = {},
                           const QHash<QString, CellName> &names = {});
    // The minimum of a cell: -99999999 for one taking negative amounts, else 0.
    static void SetBounds(Tzr_bk *card, const fss::TableDesc &desc);

    void aF2Execute();
    void BookCancel() override;

    // The table's lines in a scroll area when the window laid out for its fonts would
    // not fit the screen; null while they fit.
    QScrollArea *Scroll = nullptr;

protected:
    void FormShow() override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FitScreen();
    TFss4_dm *m_dm;
    QHash<QString, QRect> m_at;
    QHash<QString, CellName> m_names;
    QPointer<QWidget> m_remembered;
    QSize m_sheet;          // the table's lines as laid out, when they scroll
    QMargins m_around;      // between the scroll area and the window's edges
    bool m_setUp = false;
};

// Registers an editor for every (edition, table) description and the lists of tables
// 3.1, 4.3/4.5 and 6.1.
void RegisterFssTableEditors();

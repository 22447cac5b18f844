#pragma once
// A read-only grid over a DataSource with columns kept by the window: each column has
// a field, a title, an alignment, a display format for numbers, a width (0: free) and
// a tag, its column page. The grid's own tag is the page shown; pages are stepped by
// GridPageLeft/GridPageRight of core/zrfuncs.
//
// Titles "upper|lower" are two-level (GridHeader). The windows give widths for the
// font the layouts were designed with (an 8-point Verdana at 96 dpi); the grid widens
// them for its own font: by the ratio of the fonts' average letter widths, and so far
// that the longest word of each level of its title and, in a column of figures (a
// date, a number, a code), the figures the list holds fit; the header wraps the rest
// of a title onto more lines. A free column keeps room for a sample of its values (a
// date, a number, a short code of the field's size).
#include "platform/db/datasource.h"
#include <QHash>
#include <QList>
#include <climits>
#include <QPointer>
#include <QColor>
#include <QTableView>
#include <functional>
#include <vector>

class DataSetModel;
class GridHeader;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        Qt::Alignment titleAlignment = Qt::AlignCenter;   // of its title's lowest level
        // The row colour (setRowColor) applies to this column's text.
        bool rowColored = true;
        QString displayFormat;   // Fmt::pattern for numeric values; empty: the field's text
        int width = 0;           // minimum and maximum width; 0 leaves it free
        // A fixed column that fitting to the view's width neither narrows nor widens:
        // the other columns give way (or the grid scrolls sideways).
        bool keepWidth = false;
        int tag = 0;             // column page
        bool visible = true;
        // The value wraps onto more lines within the column (a name without blanks
        // after its "_", "-", "." and "/") and its row grows to hold it, rather than
        // being cut: names that differ only at their end stay apart.
        bool wrap = false;
    };

    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    DataSetModel *dataModel() const { return m_model; }

    void addColumn(const Column &c);
    // The columns to change: the grid takes them anew (visibleColumns) at its next look.
    QList<Column> &columns() { m_visibleKnown = false; return m_columns; }
    const QList<Column> &columns() const { return m_columns; }
    // Visible columns in order (what the view shows), kept between changes: no copy.
    const QList<Column> &visibleColumns() const;

    // The narrow column at the left that marks the current row (off by default).
    void setRowIndicator(bool on);
    bool rowIndicator() const;

    // The column page shown.
    int tag() const;
    void setTag(int tag);
    // Scrolls sideways as little as brings the columns of the page shown into view
    // (its first one where the page is wider than the grid), never past the columns
    // shown with every page that stand ahead of it; nothing without a page.
    // The grid does it itself when resized or laid out again (a list read anew), and
    // keeps the page in view while the current row moves; page steps call it after
    // showing a page.
    void scrollToPage();
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Applies the columns (visibility, titles, widths) to the view.
    void layoutColumns();
    // How the widths are given out (setFitToWidth aside), after every change of the
    // rows as well as of the columns or the view's size: a column given a width keeps
    // it, grown by the font (fittedWidth), on every page, whether its values are
    // empty or not; only the free columns and the columns that only fill a page out
    // (no field, no title of their own) give room, the fillers first: the names are
    // cut, and where even their titles have no room, the list scrolls sideways.
    //
    // The columns fill the view's width, no more: where the widths given do not fit,
    // the columns narrow to fit it (the values the list holds keep their room first,
    // as far as the titles allow, then the widest columns narrow, none below its
    // title's longest word nor a column of figures below typedFigures; where the titles alone are wider than the view, the list
    // scrolls sideways and no value is cut); where columns of fixed widths alone
    // leave room at the right, they grow by it in proportion to their widths (those
    // that keep their width excepted, Column::keepWidth). Off by
    // default; the grid grows its columns whenever it lays them out (a page step, a
    // list read anew), narrows them in fitToWidth, and does both when its view is
    // resized.
    void setFitToWidth(bool on);
    bool fitsToWidth() const { return m_fitToWidth; }
    void fitToWidth();

    // The width the column gets in the grid's present font (0: free, it stretches):
    // the width given grown by the font, wider for the longest word of its title and,
    // in a column of figures, for the widest figure the list holds.
    int fittedWidth(const Column &c) const;
    // The longest word of the lower level of the column's title with its margins; with
    // titleLines, as much as its lower level needs to stand on so many lines.
    int titleMinimum(const Column &c) const;
    // The most lines a title's lower level wraps onto (0: as many as its words need):
    // a column whose width would wrap it onto more widens so far.
    void setTitleLines(int lines);
    int titleLines() const { return m_titleLines; }
    // A column of figures (amounts, counts, dates, codes: a field with a value sample,
    // or a right-aligned one), whose values a fitted list never cuts while
    // another column has room beyond its own; names and long texts stand left.
    bool isFigureColumn(const Column &c) const;
    // What the widest value the list holds in the column needs (0: none, or the
    // column not shown).
    int heldValues(const Column &c) const;
    // The least width a free column keeps however little the fixed ones leave: its
    // sample value and the longest word of the lower level of its title (0 when
    // neither is known).
    int freeMinimum(const Column &c) const;
    // A text as wide as the widest value of the column's type, empty when the type
    // gives none (long texts, columns without a field).
    QString sampleText(const Column &c) const;
    // The widest value a column of figures takes where its field bounds it (a date, a
    // number of known whole digits, Field::widestText); empty otherwise.
    QString widestFigure(const Column &c) const;
    // The least width of a column of figures, its cell's margins included: its widest
    // value (widestFigure) and the widest the list holds; 0 for another column. No
    // laying out of the columns goes below it: a figure is never cut.
    int figureMinimum(const Column &c) const;
    // What a column of figures given a width keeps in a list fitted to its width,
    // however few figures it holds: the widest value of its type (a code kept as text
    // by its size, a number whose digits its field bounds, a date), no wider than
    // given (grown by the font); 0 for another column.
    int typedFigures(const Column &c) const;
    // The column shows a check box (CheckBoxDelegate) in place of its value.
    bool isCheckColumn(const Column &c) const;
    // Average advance of the Latin letters of the font the column widths are given
    // for, in pixels.
    static constexpr double DesignedLetterWidth = 6.6;
    // Whole digits of an amount whose field does not say how many it holds.
    static constexpr int RealisticDigits = 7;
    // The factor (at least 1) by which designed widths grow in the grid's font.
    double widthScale() const;
    GridHeader *header() const;

    // The text a cell shows (display format applied), for tests and printing.
    QString cellText(int row, int visibleColumn) const;

    // The colour of a whole row's text: `color` answers per row of the dataset (an
    // invalid colour keeps the default); with `selectedToo` a selected row keeps it.
    // The report windows draw rows that are not part of the report in grey with it.
    void setRowColor(std::function<QColor(int row)> color, bool selectedToo = false);
    QColor rowColor(int row) const { return m_rowColor ? m_rowColor(row) : QColor(); }
    // A field's value at a row of the grid's dataset; invalid without the field.
    QVariant rowValue(int row, const QString &field) const;
    bool rowColorSelectedToo() const { return m_rowColorSelected; }

    // With `on` off the grid draws its current row and its marked rows only while it
    // holds its window's keyboard: once another control of the window has it, the rows
    // look as the others (they stay marked). A card or a question opened over the
    // window leaves the keyboard's place in it, and the rows highlighted, as they were.
    void setAlwaysShowSelection(bool on);
    bool alwaysShowSelection() const { return m_alwaysShowSelection; }
    // The rows are drawn highlighted now: never while a list of another window has
    // the keyboard (two lists never both show a current row).
    bool selectionShown() const;
    // The current row shown chosen where no row is (a command cleared the rows chosen):
    // the keyboard's row stays highlighted.
    void chooseCurrentRow();

    // Typing searches the rows by the text typed so far, in the current column (the
    // one the list is ordered by), from the first row down: the first row whose value
    // starts with it becomes current, the only row marked and the one Shift marks
    // from (chooseAlone); a blank is one of its letters. The text never expires,
    // however slowly a name is typed; anything but typing starts it anew: a key that
    // types nothing (a move, a command's shortcut), a click, the keyboard going to
    // another control or window (a card, a question, a menu opened or closed).
    void keyboardSearch(const QString &search) override;
    // Makes `index` current as the list's own move, that row the only one marked
    // (whatever keys are held) and the anchor of Shift-marking.
    void chooseAlone(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Home and End go to the first and the last row, the column staying where it is
    // (in a list of cells too: the column searched stays); Ctrl with them does the same.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // While a row is chosen alone (chooseAlone), the view's choice is that row alone.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // The view fills a chosen row's panel before its cells are drawn: while the rows
    // are not shown chosen, its highlight is the plain background.
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Free columns stretch over what the fixed ones leave, the columns that only fill
    // a page out narrowed as far as that shows the values of the free ones (names)
    // whole; while a name stays cut all the same, they keep their widths; where what
    // is left is less than a free column needs, it keeps its need and the grid
    // scrolls sideways.
    void fitFreeColumns();
    // The widths given out anew from the widths given (a resize, a change of rows).
    void refit();
    // Columns on pages beyond the first: the columns shown with every page keep their
    // widths whatever page is shown.
    bool hasPages() const;
    // The widths of the values of a visible column: by the sum of their letters'
    // advances (cheap, kept per row), the widest ones measured as drawn.
    struct Measures {
        bool known = false;
        QList<int> bound;             // per row: the advance of its letters
        int widest = 0;               // the widest value as drawn, without margins
        QList<int> byWidth;           // rows by their bound, widest first (on demand)
        QHash<int, int> drawn;        // rows measured as drawn
    };
    Measures &measures(int visibleColumn) const;
    int drawnWidth(int visibleColumn, int row) const;
    int letterBound(const QString &text) const;
    // Every value measured anew; `rows` changed alone (first, last) where they are few.
    void valuesChanged(int first = -1, int last = -1);
    QString cellTextOf(int row, const Column &c, int visibleColumn) const;
    // scrollToPage() once the events under way are done.
    void queuePageScroll();
    // `step` once the events under way are done; asked again before then, still once.
    void queueOnce(bool &queued, void (DBGrid::*step)());
    // Every column at its given width (free ones stretched), then widened under an
    // upper title wider than its band.
    void setGivenWidths();
    void widenBands();
    // Where the columns of a grid fitted to its width need more than the view, the fixed
    // columns narrow, those that only fill a page out first: the values of every column
    // keep their room first, as far as the titles allow, then the widest narrow, none
    // below its title's longest word.
    void narrowColumns();
    // The growing of setFitToWidth, over the columns just laid out.
    void fitColumnsToView();
    // Rows as high as the wrapped values of their columns need.
    void fitRowHeights();
    // What the widest value of a column needs, its cell's margins included; with
    // `within`, the widest of those that need no more than that.
    int widestValue(int visibleColumn, int within = INT_MAX) const;
    QPointer<DataSource> m_source;   // a data source deleted before the grid reads as none
    DataSetModel *m_model = nullptr;
    QList<Column> m_columns;
    mutable QList<Column> m_visible;
    mutable bool m_visibleKnown = false;
    mutable QList<Measures> m_measures;
    // Advances by letter code, -1 not yet measured (a list sums them over every value
    // of every column: an array read, where a hash look-up per letter showed).
    mutable std::vector<int> m_letterWidths;
    mutable double m_scale = 0;       // widthScale, 0 until measured in the present font
    bool m_refitQueued = false;
    int m_titleLines = 0;
    int m_fittedWidth = -1;  // the view's width the columns were last refitted to
    bool m_laying = false;
    bool m_pageScrollQueued = false;
    bool m_rowFitQueued = false;
    bool m_fitToWidth = false;
    bool m_widthFitQueued = false;
    std::function<QColor(int)> m_rowColor;
    bool m_rowColorSelected = false;
    quint64 m_searchBreaks = ~quint64(0);   // what had ended searches at the last letter typed
    bool m_choosingAlone = false;
    QString m_typed;                 // the text typed so far
    bool m_alwaysShowSelection = true;
};

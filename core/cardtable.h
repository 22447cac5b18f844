#pragma once
// A card's editors declared as one table: one row per editor, in tab order. Tzr_bk
// reads it twice: CreateEditors (in the card's constructor) makes, names, places and
// captions the editors on pBlank; SetupEditors (in the card's show handler) gives
// them their tab order, fonts, colours, edit buttons and binds them to their fields,
// as the Tzr_fm set-up helpers do, row by row.
//
//   const CardTable kTable = {
//       {.kind = CardKind::Date, .name = "dDAT", .at = {40, 8, 100, 22},
//        .caption = "от", .captionWidth = 30, .field = "DAT", .source = 1,
//        .editable = EditableUnless("formed")},
//       {.kind = CardKind::Combo, .name = "cSVE", .at = {170, 40, 90, 22}, ...,
//        .items = {"ИСХД", "ДОП", "ОТМН"}, .keys = {"1", "2", "3"}},
//   };
//
// A box a value is typed into (a text, a number, a date) stands in a table when it is
// a corner of a grid of four such boxes: it shares its row with a second, its column with a third, and a
// fourth shares the third's row and the second's column; in each of the two rows the
// editor farther right draws no caption of its own (a cell's column heading names it;
// only the first cell of a line may carry the line's text as its caption). Two
// editors share a row when each one's vertical middle lies within the other's
// height, a column when they share no row, each one's horizontal middle lies within
// the other's width and no other editor stands between them there. Such a cell that takes typing (a computed one is named
// by no message) declares its line and its column, or CreateEditors refuses the
// table.
//
// A wrong row is a programming fault: it raises CardTableError naming the card, the
// editor and what is wrong (a duplicate or missing name, an unknown field of the
// bound dataset, a source, condition or handler the card does not give, an entry
// that does not fit the kind), before anything is bound.
#include "core/zr_fm.h"
#include "core/zrcontrols.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QStringList>
#include <stdexcept>

class DataSource;

enum class CardKind : quint8 {
    Text,     // TZREditEh
    Date,     // TZRDateTimeEditEh
    Number,   // TZRNumberEditEh
    Combo,    // TZRComboBoxEh (items shown, keys stored)
    Check,    // TZRCheckBoxEh (the caption is its own text)
    Label,    // TDBText: shows the field, takes no input and no tab stop
    Title     // QLabel: a fixed text (a column's heading), bound to nothing
};

// Whether an editor takes input: always, never, or by a condition of the card
// (a name the card gives a value when it binds the table, e.g. "formed").
struct CardEditable {
    enum Kind : quint8 { Yes, No, When, Unless };
    Kind kind = Yes;
    const char *condition = nullptr;
};
inline constexpr CardEditable Editable{CardEditable::Yes};
inline constexpr CardEditable NotEditable{CardEditable::No};
constexpr CardEditable EditableWhen(const char *condition) { return {CardEditable::When, condition}; }
constexpr CardEditable EditableUnless(const char *condition) { return {CardEditable::Unless, condition}; }

// One editor. Texts are UTF-8. Fields left out keep the control's defaults.
struct CardEditor {
    CardKind kind = CardKind::Text;
    const char *name = nullptr;            // the object name, unique on the card
    QRect at;                              // geometry on pBlank
    const char *caption = nullptr;         // beside the editor; a check box's or title's own text
    int captionWidth = 0;                  // the room left of the editor for the caption
    const char *field = nullptr;           // none: bound to nothing
    int source = 0;                        // index into CardBinding::sources
    CardEditable editable = Editable;
    const char *mask = nullptr;            // Text: edit mask ("999-999-999 99")
    TextRule rule = TextRule::Mask;        // Text: what the value must be beyond the mask
    int length = 0;                        // Text: most characters; Number: the whole text
    int decimals = 0;                      // Number
    bool negative = false;                 // Number: negative amounts allowed
    QStringList items;                     // Combo: what the list shows
    QStringList keys;                      // Combo: what the field stores, one per item
    const char *checked = "1";             // Check: the stored values
    const char *unchecked = "0";
    bool grayed = false;                   // Check: null shown grey
    const char *picker = nullptr;          // handler of the "..." button and Ins (Text, Number)
    bool typed = false;                    // Text with a picker: typed as well as picked
    const char *clear = nullptr;           // handler of the "-" button and Del (Text, Date)
    const char *hint = nullptr;            // tool tip
    const char *style = nullptr;           // style sheet (Label: "color: blue")
    int dropDownRows = 0;                  // Combo: rows the open list shows (0: the default)
    int dropDownWidth = 0;                 // Combo: the open list's least width
    // A cell of a table of editors: its line and its column as the card draws them
    // (a code or the line's text, a number or the heading; a heading with its number
    // where another column of the table has the same number), and a label of its own
    // drawn by it: the name its messages give it (NameTableCell). Every cell of a
    // table (TableCells) gives its line and its column.
    const char *line = nullptr;
    const char *column = nullptr;
    const char *note = nullptr;
};

using CardTable = QList<CardEditor>;

// A figure of a card that is a part of another: a «в т.ч.» line under its «всего», a
// «из них» column beside its total, months within the period's total. The sum of the
// editors `parts` is never above the sum of `totals`, nor of the other sign: a save
// that would store one is refused naming both figures (Tzr_bk::PartsWithinTotals).
// Editors are named as in the card's table; a name left empty is the card's own for
// the editor (EditorCaption, in «»), several joined by " + ".
struct CardPart {
    QStringList parts;
    QStringList totals;
    QString partName, totalName;
};

// What a table's rows refer to by name or number when the card binds it.
struct CardBinding {
    QList<::DataSource *> sources;                 // CardEditor::source indexes this
    QHash<QString, bool> conditions;               // CardEditable::condition
    QHash<QString, Tzr_fm::Handler> handlers;      // CardEditor::picker / clear
};

// Whether two editors placed at `a` and `b` share a row, or a column (see above).
bool SameCardRow(const QRect &a, const QRect &b);
bool SameCardColumn(const QRect &a, const QRect &b);
// The rows of `table` that are cells of a table of editors (see above), in order.
QList<int> TableCells(const QList<CardEditor> &table);

class CardTableError : public std::logic_error {
public:
    explicit CardTableError(const QString &message)
        : std::logic_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Lays the editors of a card (the widgets placed by hand on `blank`) out for the
// fonts they have: a caption gets the width its text needs, an editor the width its
// widest formatted value needs (a code or amount by its length, a date whole, a
// list its longest item), a label its text, every widget the height its font
// needs. What has to grow pushes what stands right of it (or below it) further
// right (down), the same for every row, so columns stay aligned and nothing that
// was apart comes to overlap; the blank grows by as much. The places the card gave
// are kept as its design: a later call lays them out afresh for new fonts, and a
// widget the card moved itself since takes its new place as its design. A read-only
// text the keyboard cannot reach grows to its whole value where nothing stands right
// of it; one alone on its row whose value is longer than a name field holds wraps
// onto the lines it needs instead. Where growing would make the blank wider than
// `mostWidth` (0: no limit), one alone on its row wraps at the card's width and those
// beside others share the room left, a long surname's width at most (LetCutTextsScroll
// lets the keyboard scroll them). A wrapped text editor is as high as its lines.
// Returns how much wider and taller the blank's contents became.
QSize FitToFont(QWidget *blank, int mostWidth = 0);

// Every read-only text of `blank` that its editor cuts (where others beside it kept
// it from growing) takes a Tab stop, so the keyboard can scroll it to be read whole;
// every read-only text shows from its first letter. One shown whole again loses the
// stop. A card whose read-only texts change after it is laid out calls it again.
void LetCutTextsScroll(QWidget *blank);

// In a blank laid out by a layout (the section 6 person card), every label wider than
// the blank wraps onto the lines it needs: a label cannot be scrolled.
void WrapCutLabels(QWidget *blank);

class Tzr_bk;
// Keeps the card's editors of computed fields showing what the edited row computes
// as its other fields change (the links of computed fields hear nothing of it).
void FollowComputedFields(Tzr_bk *card);

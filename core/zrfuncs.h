#pragma once
// Free procedures every report family uses: rounding, the texts of numbers and dates
// in printed forms and grids, quoting, splitting of address and name texts, the
// characters of a field for printing in boxes, in-memory fields, grid columns with
// column pages, actions with locks, identity-document codes and a warning tone.
//
// Most take a QVariant so that a field's value can be passed as it is; "text of V"
// is VarText(V): null gives an empty text.
#include "platform/common/decimal.h"
#include "platform/db/query.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataSet;
class MemTable;
class DBGrid;
class QAbstractButton;
class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TZRComboBoxEh;

// --- rounding -----------------------------------------------------------------------

// 0 (an integer) for null; otherwise V as a Decimal rounded to `digits` decimals,
// halves away from zero (2.5 -> 3, -2.5 -> -3). Decimal's own RoundVar is the
// overload for values already exact.
QVariant RoundVar(const QVariant &v, int digits);
// 0 for null; otherwise V rounded toward plus infinity to `digits` decimals.
// `digits` outside -37..37 throws std::range_error.
QVariant RoundVarUp(const QVariant &v, int digits);
Decimal RoundVarUp(const Decimal &v, int digits);

// --- texts of values ----------------------------------------------------------------

// Text of a value: null "", Decimal and double with the decimal comma and without
// trailing zeros ("1,5"), dates dd.mm.yyyy, date-times with their time when it is not
// midnight, booleans "True"/"False".
QString VarText(const QVariant &v);
QString VarIntPartText(const QVariant &v);     // "" for null or 0; else the truncated integer part
QString VarFracText(const QVariant &v);        // "" for null or 0; else the hundredths "00"
QString VarToTrimmedStr(const QVariant &v);
QString RepeatVarText(const QVariant &v, int count);
QString VarSubText(const QVariant &v, int from, int count);   // from is 1-based
// Pads on the left (right) with `ch` up to `len` characters; a longer text is
// returned unchanged, never cut.
QString PadLeftVar(const QVariant &v, int len, QChar ch);
QString PadRightVar(const QVariant &v, int len, QChar ch);

// fmt "dd.mm.yy", "dd.mm.yyyy", "yyyymmdd", "dd", "mm" or "yyyy"; null gives
// "    .   .    " for the two dd.mm formats when blankIfNull, else ""; other formats "".
QString DateVarText(const QVariant &v, const QString &fmt, bool blankIfNull);
// A document's date and number ("dd.mm.yy" or "dd.mm.yyyy" only; others give "").
QString DateNumberText(const QVariant &dateV, const QVariant &numberV, int width, const QString &fmt);
QString NumberDateText(const QVariant &numberV, const QVariant &dateV, int width, const QString &fmt);

// Null counts as 0; zero (after rounding) gives one blank; otherwise the integer
// digits, the separator and `decimals` decimals (rounded half away from zero), then
// the extra text. Dash writes "-" as separator, Dot and Plain ".", Comma ",".
QString FormatNumberDash(const QVariant &v, int decimals, const QString &suffix);
QString FormatNumberDot(const QVariant &v, int decimals, QChar trail);
QString FormatNumberComma(const QVariant &v, int decimals, QChar trail);
// A coefficient as every figure shows on screen: two decimals after a comma and a
// blank ("1,50 "); zero and null a single blank.
QString CoefficientText(const QVariant &v);
QString FormatNumberPlain(const QVariant &v, int decimals);

QString QuotedVar(const QVariant &v);          // quotes inside are not doubled
QString QuotedDateVar(const QVariant &v, const QString &fmt, bool blankIfNull);

// --- splitting texts ----------------------------------------------------------------

// Name=value pairs; an absent name reads as an empty text.
class TNameValues {
public:
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    int count() const { return int(m_items.size()); }
    const QList<QPair<QString, QString>> &items() const { return m_items; }
    // An empty value removes the name (as a name=value list does).
    void setValue(const QString &name, const QString &value);

private:
    QList<QPair<QString, QString>> m_items;
};

// Index, region, district, city, settlement, street, house, building, flat under
// "Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"; "Kva" takes what is
// left after the eighth comma: a split by position, which holds only for the address
// card's own text (core/address.h); prints and writers read an Address.
TNameValues SplitAddressText(const QVariant &v);

// "Socr": what follows the last blank; "Name": what precedes it.
TNameValues SplitSocrName(const QString &text);

// --- fields -------------------------------------------------------------------------

// The field's characters one per element (element 0 is box 1), N = the declared
// width of a text field, else `size`. Left-aligned: empty after the text.
// Right-aligned: "0" in front. A text longer than N is kept whole, so that the
// printed form says it does not fit instead of printing a part of it (TextChars).
// A null value throws std::invalid_argument; an unknown field DbError.
QStringList FieldChars(DataSet &ds, const QString &fieldName, int size, bool leftAligned);
// With fillRight the text (null as empty) is padded on the right with `fill` to N.
QStringList FieldCharsFilled(DataSet &ds, const QString &fieldName, int size,
                             const QString &fill, bool fillRight);

// Clears the data fields of the current row: texts to "", numbers to 0; others stay.
void ClearDataFields(DataSet &ds);
// Whether a key field names a row: a row's cleared key (0) names none, as null does.
bool NamesRow(const QVariant &key);

enum class TFieldKind { Data, Calculated, Lookup };
// Adds a field of one of the eight supported types (String with size, Integer,
// Boolean, Float, Date, Time, DateTime, Memo); another type throws
// std::invalid_argument. Lookup fields are kept as calculated fields the code fills.
void AddMemField(MemTable &table, const QString &fieldName, TFieldKind kind, FieldType type, int size);

// --- grids and actions ----------------------------------------------------------------

// Appends a read-only column: title centred, align 0 left, 1 centre, 2 right, width
// fixed (0: free), `tag` its column page; visible when the tag is 0 or 1.
void AddGridColumn(DBGrid *grid, int tag, const QString &fieldName, int width, int align,
                   const QString &title, const QString &displayFormat);
// The column page before or after the one shown (page 0 stays), scrolled into view;
// at the last page the grid only scrolls to it, at the first one Left goes back to
// its left edge.
void GridPageLeft(DBGrid *grid);
void GridPageRight(DBGrid *grid);

// Gives the action the shortcut, handler, caption and hint (= caption); binds the
// tool button to it and appends it to the pop-up menu when they are given.
void BindAction(QMenu *menu, const QKeySequence &shortcut, QAction *action,
                std::function<void()> onExecute, QAbstractButton *button, const QString &caption);
void HideAction(QAction *action);
// Each given object (an action or a widget) is disabled and tagged 1 (locked), or
// enabled and tagged 0.
void LockAction(QObject *action, QObject *label1 = nullptr, QObject *label2 = nullptr);
void UnlockAction(QObject *action, QObject *label1 = nullptr, QObject *label2 = nullptr);
// Enables (disables) every action of the list whose tag is 0 and every label directly
// on the panel whose tag is 0; locked ones stay as they are.
void EnableActions(const QList<QAction *> &actions, QWidget *panel);
void DisableActions(const QList<QAction *> &actions, QWidget *panel);
// A list's actions (and the labels of its key panel) act only while its grid has the
// keyboard: enabled when the grid takes it, disabled when it goes elsewhere (a pop-up
// menu of the grid leaves them on); off from the start when the grid does not have it.
// Locked ones stay as they are. Called again for the same grid, it ties more actions.
void TieActionsToGridFocus(DBGrid *grid, const QList<QAction *> &actions, QWidget *panel);
// The actions tied to the grid's keyboard (none where nothing is tied).
QList<QAction *> ActionsTiedToGrid(const DBGrid *grid);
// Runs a window's command with its actions disabled; an error goes to the program's
// handler (shown and logged) and the actions are enabled again either way (also when
// something that is not a std::exception leaves the command, which then goes on).
void RunWithActionsDisabled(QWidget *window, const QList<QAction *> &actions, QWidget *panel,
                            const std::function<void()> &command);
// Shows the button pressed, pops its menu up under it (origin = the window's client
// area on the screen) and shows it released again.
void DropDownToolButton(const QPoint &origin, QToolButton *button);
// However a tool button's menu drops down (a click, its arrow, its key), its first item
// that can run is highlighted and one Return runs it; a menu a window drops down again
// after its command is left to the keys it sends. Installed for the program once
// (later calls do nothing); the base windows install it.
void InstallDropDownMenuRules();
// The grid's pop-up menu on the right button, where the button was pressed.
void PopUpOnGrid(DBGrid *g, QMenu *menu);

// Draws the widget's text in blue, or in the colour it inherits. Through its palette:
// a style sheet set and cleared again would give the widget its parent's font in place
// of the one it was laid out for.
void ShowInBlue(QWidget *widget, bool blue);

// --- identity documents -------------------------------------------------------------

struct Tudl {
    QString Code;      // "21"
    QString Name;      // "21 ПАСПОРТ РОССИИ"
    QString Element;   // "<ПасРФ>"
    QString Mask;      // "99 99 9999999" (edit-mask characters: 9 digit, l letter)
};
// The nine types in list order.
const QList<Tudl> &DocTypes();
// info.Code := text of code; the other texts from the list for a known code, left as
// they were for an unknown one.
void GetDocType(const QVariant &code, Tudl &info);
// Fills the combo with the nine codes as keys and their names as items.
void FillDocTypeCombo(TZRComboBoxEh *combo);

// --- tone -----------------------------------------------------------------------------

// The warning tone as a PCM wave image: 11025 samples a second, 8 bits, one channel;
// empty when the frequency exceeds 6615 Hz.
QByteArray ToneWave(int frequency, int durationMs, quint8 volume);
// Sounds the warning; nothing when ToneWave is empty. The program has no audio
// output of its own, so the system's beep stands for the tone.
void PlayTone(int frequency, int durationMs, quint8 volume);
// How many tones PlayTone has sounded in this process (tests count the warnings).
int PlayedTones();

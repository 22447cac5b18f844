#pragma once
// The brand edit controls of cards and dialogs: data-aware text, date, number, list,
// lookup-list and check-box editors. The first five carry a caption label
// (TZRCaption) beside or above them that follows them around, greys out with them and
// can carry a small check box switching the edit on and off. All six move the focus
// with Up, Down and Enter, so a card is filled from the keyboard without Tab.
//
// Each control is bound to a field through setDataSource()/setDataField(); the
// set-up helpers of Tzr_fm give them fonts, colours, tab order and edit buttons.
#include "platform/common/decimal.h"
#include "platform/db/datasource.h"
#include "platform/ui/fieldlink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCalendarWidget;
class QFrame;

// Moves the focus from w to the previous or next control of its window in tab order.
void ZRFocusStep(QWidget *w, bool forward);

// Runs the leaving checks of the editor that has the focus in `window`, as if the
// focus left it, and then of every other editor of the window holding text it has
// not accepted (ZRCheckEditors, core/zrguard.h): false when one refused its text (its
// message shown, the keyboard in it). A save calls it first, so text still in an
// editor is neither lost nor half written.
bool ZRFinishEditing(QWidget *window);

// Small two-state control: a click toggles Checked; a change fires OnChecked.
class TZRCheck : public QWidget {
    Q_OBJECT
public:
    explicit TZRCheck(QWidget *parent = nullptr);
    bool Checked() const { return m_checked; }
    void setChecked(bool on);
    std::function<void(QObject *sender)> OnChecked;

signals:
    void checkedChanged(bool on);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    virtual void paintMarks(QPainter &p, const QColor &c);
    bool m_hover = false, m_pressed = false;

private:
    bool m_checked = true;
};

// The check box inside a caption: draws a small triangle while enabled.
class TZRCheckCtrls : public TZRCheck {
    Q_OBJECT
public:
    explicit TZRCheckCtrls(QWidget *parent = nullptr);

protected:
    void paintMarks(QPainter &p, const QColor &c) override;
};

// Caption label of an edit.
class TZRCaption : public QWidget {
    Q_OBJECT
public:
    enum AnchorKind { AnchorLeft, AnchorTop, AnchorNone };
    enum AlignmentKind { AlignLeft, AlignRight, AlignCenter };

    explicit TZRCaption(QWidget *edit);
    ~TZRCaption() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &text);
    bool CaptionField = true;             // take the text from the field's display label
    int CaptionWidth() const { return m_captionWidth; }
    void setCaptionWidth(int w);
    AnchorKind Anchor() const { return m_anchor; }
    void setAnchor(AnchorKind a);
    AlignmentKind Alignment() const { return m_alignment; }
    void setAlignment(AlignmentKind a);
    bool Checked() const;
    void setChecked(bool on);
    bool CheckedVisible() const { return m_checkedVisible; }
    void setCheckedVisible(bool on);
    std::function<void(QObject *sender)> OnChecked;

    TZRCheckCtrls *CheckBox() const { return m_box; }
    QWidget *Edit() const { return m_edit; }

    // Places caption and check box by the edit's bounds. A caption without text
    // (and without its check box) takes no room, so it lies over nothing.
    void place();
    // The caption stands in a layout (before its edit) instead of beside the edit:
    // the layout places it and gives it the width its text needs.
    void setLaidOut(bool on);
    bool isLaidOut() const { return m_laidOut; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The width the caption's text needs beside its edit (its check box included).
    int neededWidth() const;
    // The enabling check box (runs on box changes and when the edit becomes enabled).
    void checkChanged(bool byClick);
    // Follows the edit's visibility, parent and enabled state.
    void syncWithEdit();
    bool inCheck() const { return m_inCheck; }
    // Text and hint from the field when CaptionField is set.
    void refreshFromField(FieldDataLink *link);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPointer<QWidget> m_edit;
    QPointer<TZRCheckCtrls> m_box;
    QString m_caption;
    int m_captionWidth = 150;
    AnchorKind m_anchor = AnchorLeft;
    AlignmentKind m_alignment = AlignLeft;
    bool m_checkedVisible = false;   // no layout of this system shows the box
    bool m_inCheck = false;
    bool m_laidOut = false;
    bool boxWanted() const;
};

// The name the messages give an editor: the caption the user sees by it. Its own
// caption where it draws one; else the label that names it: a label whose buddy it
// is, or one the window placed beside it (left of it in its row, else above it as
// the heading of its column) with no other control between them; else its hint; else
// its field's display label. Never a database column: empty when none of these is.
// A cell of a table of editors is named by its line and its column as the table
// draws them, before its own caption (the line's text the first cell of a line
// carries) and any label that happens to stand by it: "строка 100, графа 3" for a
// line code and a column number, the line's or column's text as drawn otherwise
// ("строка 201, 1 месяц"); `note`, a label of the cell's own, follows. A name never
// starts with punctuation (a caption going on from the text before it).
QString EditorCaption(const QWidget *editor);
void NameTableCell(QWidget *editor, const QString &line, const QString &column, const QString &note = {});

class QBoxLayout;
// Adds a captioned editor to a row or column of a layout, its caption before it.
void AddCaptioned(QBoxLayout *layout, QWidget *edit, int stretch = 0);

// Shared part of the captioned edits: the caption, the field link, read-only state
// and the extra edit buttons.
class ZRCaptioned {
public:
    virtual ~ZRCaptioned();
    TZRCaption *Caption() const { return m_caption; }
    FieldDataLink *DataLink() const { return m_link; }
    void setDataSource(DataSource *ds);
    DataSource *dataSource() const;
    void setDataField(const QString &name);
    QString dataField() const;
    std::function<void(QObject *)> &OnChecked();

    // Extra edit buttons declared on the layout (ellipsis or minus), in order.
    enum ButtonStyle { Ellipsis, Minus, DropDown };
    QAction *addEditButton(ButtonStyle style);
    QList<QAction *> EditButtons;

    bool isReadOnlyEdit() const { return m_readOnly; }
    virtual void setReadOnlyEdit(bool on) { m_readOnly = on; }

protected:
    // True when e is the shortcut of an enabled edit button (or of `extra`) and the
    // edit has taken it: the control with the keyboard owns its buttons' keys, so the
    // window's action on the same key (a list's "Создать" on Ins) does not make the
    // key ambiguous; the override claims the key, the press runs the button (Del
    // clears rather than deletes a character).
    bool buttonOwnsKey(QEvent *e, QAction *extra = nullptr);
    void initCaptioned(QWidget *self);
    virtual void showField() = 0;
    QWidget *m_self = nullptr;
    QPointer<TZRCaption> m_caption;
    FieldDataLink *m_link = nullptr;
    bool m_readOnly = false;
};

// What a masked text must be beyond what its mask's characters allow.
enum class TextRule : quint8 {
    Mask,        // the mask alone: its required positions typed, at least MaskMinimum
    Whole,       // every position of the mask (a number of fixed length)
    Snils,       // eleven digits; wrong check digits are warned about, not refused
    Inn,         // 10 or 12 digits; wrong check digits are warned about
    InnPerson,   // a person's INN: 12 digits; wrong check digits are warned about
};

// Text editor. Without a mask it holds at most as many characters as its text field
// and its maximum length: a longer text, typed or pasted, stays as it
// is and is refused with the limit when the editor is left or its card saved, never
// cut. With a mask the field gets the typed characters with the separators between
// them (nothing after the last typed one), null when nothing is typed. A value the
// mask or the rule refuses is never written: leaving the editor refuses it with a
// message naming the field, the typed text stays in the editor to be corrected and
// the field keeps its value. A value the field holds already (kept from before the
// rule was today's) is not refused: passing through it types nothing.
class TZREditEh : public QLineEdit, public ZRCaptioned {
    Q_OBJECT
public:
    explicit TZREditEh(QWidget *parent = nullptr);
    // Edit mask in the platform's notation ("9" optional digit, "0" digit,
    // "l" optional letter, "L" letter, other characters literal); empty for none.
    // The SNILS mask "999-999-999 99" brings the SNILS rule, the registration number
    // "999-999-999999" the whole-number rule; any other mask the mask rule.
    void setEditMask(const QString &mask);
    QString editMask() const { return m_mask; }
    void setReadOnlyEdit(bool on) override;
    // The most characters the editor takes (a bound one no more than its field holds
    // either); maxLength() is the limit in force.
    void setMaxLength(int n);
    int maxLength() const;
    // A check of an unmasked text beyond its length: the refusal of the typed text,
    // empty when it may be written (a code that must be found in a book).
    std::function<QString(const QString &)> TextCheck;

    TextRule Rule = TextRule::Mask;
    // The fewest characters a value has under the mask rule: a mask of optional
    // positions takes from one up to all of them ("a mask of n nines takes up to n
    // digits"). Hierarchical codes whose levels stop at any place (OKVED: 01, 01.1,
    // 01.11) set it to their shortest code.
    int MaskMinimum = 1;
    // The years a year's editor takes, first and last (the years its form serves);
    // a typed year outside them is refused with the range named. Its first position
    // takes a sign as well, so that a typed "-5" is refused as typed, not as 5.
    void setYears(int first, int last);
    // The value the masked text stands for (null when nothing is typed); the text
    // itself without a mask.
    QVariant editValue() const;
    // Why the text cannot be written (empty when it can: no mask, nothing typed, or
    // the typed characters stand from the first position on without a gap and meet
    // the mask and the rule).
    QString refusal() const;
    bool isComplete() const { return refusal().isEmpty(); }
    // The typed text is not the field's value: leaving would refuse it.
    bool hasUnacceptedText() const;
    // What is wrong with a value that may still be written (a SNILS or INN whose
    // check digits disagree); empty when nothing is.
    QString warning() const;
    // The name the messages give the field (EditorCaption).
    QString fieldTitle() const;
    // The checks of leaving the editor; false when its text was refused (the message
    // shown, the typed text kept in the editor, the field's value unchanged).
    bool finishEdit();
    // Without the keyboard, the text is shown wrapped over the lines the editor's
    // height holds (a folder's path, broken after its separators); with it, on one
    // line to be edited.
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wordWrap; }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void showField() override;

private:
    bool m_wordWrap = false;
    int m_length = 0;             // setMaxLength's limit, 0 for none
    void writeText();
    // The field's value, or the editor's own for an editor bound to no field.
    QVariant currentValue() const;
    void applyLengthLimit();
    int typedEnd() const;         // the position after the last typed character
    bool isMaskLiteral(QChar c) const;
    void applyMask();
    QString m_mask;
    std::optional<std::pair<int, int>> m_years;
    QList<bool> m_inputAt;        // per position of the mask: true where the user types
    QList<bool> m_requiredAt;     // per position: true where a character must be typed
    bool m_inExit = false;
    bool m_entered = false;       // the field's value when the user entered the editor:
    QVariant m_entryValue;        // a refused text leaves the field with it
};

// Date editor with a calendar drop-down (dd.mm.yyyy). It is never narrower than a
// whole date needs in its font beside the calendar button, whatever width a card
// gives it.
class TZRDateTimeEditEh : public QLineEdit, public ZRCaptioned {
    Q_OBJECT
public:
    explicit TZRDateTimeEditEh(QWidget *parent = nullptr);
    int wholeDateWidth() const;
    ~TZRDateTimeEditEh() override;
    QDate date() const;                      // invalid when empty or incomplete
    void setDate(const QDate &d);            // shows it (does not write the field)
    QAction *CalendarButton() const { return m_calendarButton; }
    // A locked date that no calendar can change shows no calendar button; with
    // `narrower` the editor gives up the button's 16 pixels.
    void setCalendarButtonShown(bool shown, bool narrower = false);
    void openCalendar();
    void closeCalendar();                    // without taking the highlighted date
    bool isCalendarOpen() const;
    QCalendarWidget *calendar() const { return m_calendar; }
    void setReadOnlyEdit(bool on) override;
    // The text is not a date the editor holds (part of one, or one the calendar has
    // not): leaving would take the old date back or refuse it.
    bool hasUnacceptedText() const;
    // Why the text cannot be kept: a date typed whole that the calendar does not have,
    // named with the editor's caption; empty otherwise.
    QString refusal() const;
    // The checks of leaving the editor: a date that is not whole goes back to the
    // date it had before the typing; one typed whole that the calendar does not have
    // is refused (false): the message shown, the typed text kept in the editor with
    // the keyboard, the field's date as it was before the typing.
    bool finishEdit();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void showField() override;

private:
    bool m_inExit = false;
    bool m_committing = false;    // the typed date is being written into the field
    QDate m_entryDate;            // the date before the typing (the field's, or the editor's own)
    void commitText();
    void takeCalendarDate(const QDate &d);
    void fitWholeDate();
    QAction *m_calendarButton = nullptr;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

// Number editor for amounts (or quantities with Kolvo). A typed character that can
// make no number (a letter, a second separator) is refused key by key; otherwise the
// text stays whole as typed, every digit, even past what the program's numbers hold. What does not fit the field's
// integer places or its bounds is refused when the editor is left or its card saved,
// with a message naming the typed value and the limit: the field keeps the value it
// had, the typed text stays in the editor to be corrected and the keyboard with it.
// No other number than the one typed is ever stored.
class TZRNumberEditEh : public QLineEdit, public ZRCaptioned {
    Q_OBJECT
public:
    explicit TZRNumberEditEh(QWidget *parent = nullptr);

    bool Kolvo = false;
    int decimalPlaces() const { return m_decimals; }
    void setDecimalPlaces(int d);
    // The whole value, sign, separator and decimals included; blanks between thousands
    // are typed beyond it.
    void setMaxLength(int n);
    int maxLength() const { return m_maxLength; }
    // False when MinValue and MaxValue keep the value at 0 or above.
    bool negativesAllowed() const;
    // The bounds of the value, held wherever they are set. With MinValue 0 or more and
    // MaxValue above 0 no negative number is taken; cards that allow negative amounts
    // set a negative MinValue. The MinValue 0 of an editor given no MaxValue is no bound.
    std::optional<Decimal> MinValue = Decimal(), MaxValue;
    QString DisplayFormat;
    static constexpr QChar DecimalSeparator = QLatin1Char(',');

    // The value of the text; nullopt when empty, a lone sign reads as 0.
    std::optional<Decimal> value() const;
    // The integer places the text may use (MaxLength less the decimals and separator).
    int integerPlaces() const;
    // The largest value the field takes: what its places hold, or a MaxValue below it.
    std::optional<Decimal> largest() const;
    // The smallest value the field takes (none: no lower bound).
    std::optional<Decimal> smallest() const;
    // The text normalised (trimmed, a point or comma turned into the separator).
    static QString normalize(const QString &text);
    // True when `text` as it would be after a keystroke can still be a number.
    bool acceptsText(const QString &text) const;
    // Why the text cannot be stored (empty when it can): the message to show.
    QString refusal() const;
    // The typed text is not the field's value: leaving would refuse it.
    bool hasUnacceptedText() const;
    void setReadOnlyEdit(bool on) override;
    // The checks of leaving the editor: a text that cannot be stored is refused
    // (false, the message shown, the typed text kept, the field's value as it was when
    // the editor was entered). A text that can is in the field already.
    bool finishEdit();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void showField() override;

private:
    void writeTyped();
    std::optional<Decimal> placesTop() const;   // what the places hold (none for a quantity)
    QString editText(const QVariant &v) const;
    QString shown(const Decimal &d) const;
    bool m_inExit = false;
    bool m_selectOnPress = false; // the focus came by a click: its press selects all
    bool m_entered = false;       // the field's value when the user entered the editor:
    QVariant m_entryValue;        // a refused text leaves the field with it
    int m_decimals = 0;
    int m_maxLength = 9;
};

// Fixed list: KeyItems are what the field stores, the items what the list shows
// (without KeyItems the item text itself is stored).
class TZRComboBase : public QComboBox, public ZRCaptioned {
    Q_OBJECT
public:
    explicit TZRComboBase(QWidget *parent = nullptr);
    QAction *DropDownButton() const { return m_dropButton; }
    // A locked list shows its choice without the drop-down arrow, 16 pixels
    // narrower: the box stands where the arrow stood.
    void setDropDownButtonShown(bool shown);
    bool dropDownButtonShown() const { return m_buttonShown; }
    bool isListOpen() const;
    void showPopup() override;
    void hidePopup() override;
    int DropDownWidth = 0;
    // Letters typed on the box within this many milliseconds of each other spell one
    // item's start; a later one starts anew.
    static constexpr int LettersTypedWithin = 700;

protected:
    // Esc while the list is open closes the list and nothing else: it never reaches
    // the window's own Esc (the card's cancel), whether it comes to the list or to
    // the box.
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    virtual QVariant keyAt(int index) const = 0;
    virtual int indexOfKey(const QVariant &key) const = 0;
    void showField() override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool escClosesList(QEvent *e);
    // A letter typed on the closed box chooses the item it starts (the letters typed
    // in quick succession, the blanks around an item aside); true when the key was one.
    bool chooseByLetters(QKeyEvent *e);
    int itemByLetters(const QString &typed, int from) const;
    QAction *m_dropButton = nullptr;
    bool m_buttonShown = true;
    QString m_typed;
    QElapsedTimer m_typedAt;
};

class TZRComboBoxEh : public TZRComboBase {
    Q_OBJECT
public:
    explicit TZRComboBoxEh(QWidget *parent = nullptr);
    QStringList KeyItems;

protected:
    QVariant keyAt(int index) const override;
    int indexOfKey(const QVariant &key) const override;
};

// List from a dataset: shows ListField of the rows of ListSource, stores KeyField.
class TZRLookupComboBoxEh : public TZRComboBase {
    Q_OBJECT
public:
    explicit TZRLookupComboBoxEh(QWidget *parent = nullptr);
    void setListSource(DataSource *source);
    QString KeyField, ListField;
    // Reads the list rows again.
    void reloadList();
    // After the window is loaded: a required, null field of a row being inserted
    // takes the key of the list's current row; a set one is shown.
    void applyInsertDefault();

protected:
    QVariant keyAt(int index) const override;
    int indexOfKey(const QVariant &key) const override;

private:
    QPointer<DataSource> m_listSource;
    QVariantList m_keys;
};

// Check box storing ValueChecked / ValueUnchecked (grey: null, when allowed).
class TZRCheckBoxEh : public QCheckBox {
    Q_OBJECT
public:
    explicit TZRCheckBoxEh(QWidget *parent = nullptr);
    FieldDataLink *DataLink() const { return m_link; }
    void setDataSource(DataSource *ds);
    void setDataField(const QString &name);
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    void setAllowGrayed(bool on) { setTristate(on); }
    bool AllowGrayed() const { return isTristate(); }
    bool ReadOnly = false;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void nextCheckState() override;

private:
    void showField();
    FieldDataLink *m_link = nullptr;
};

// A read-only text bound to a field (its display text).
class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget *parent = nullptr);
    FieldDataLink *DataLink() const { return m_link; }
    void setDataSource(DataSource *ds);
    void setDataField(const QString &name);

private:
    void showField();
    FieldDataLink *m_link = nullptr;
};

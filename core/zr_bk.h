#pragma once
// The editor dialog: cards, export dialogs, import options, totals and batch-number
// dialogs, service dialogs. Editors stand on pBlank; the bottom panel holds up to four
// buttons chosen by Buttons. Its actions call five overridable operations:
//
//   BookOpenInsert  on each activation while DataSet is inserting (fill defaults;
//                   a first question is asked through AskOnceShown)
//   BookPrint       "Печать"     Ctrl+P
//   BookSettings    "Настройки"  Ctrl+N
//   BookSave        "Сохранить"  Ctrl+Enter: posts DataSet and closes with OK
//   BookCancel      "Отмена"     Esc: closes an open list or calendar first,
//                                otherwise closes with Cancel
//
// Closing discards whatever is still unposted. A descendant's show handler sets
// DataSet and Buttons, sets its editors up and calls Tzr_bk::FormShow.
#include "core/zr_fm.h"

#include <QList>
#include <QSize>
#include <functional>
#include <optional>

class DataSet;
class DataSource;
struct CardBinding;
struct CardEditor;
struct CardPart;
struct CorrectionScope;
class QAction;
class QKeyEvent;
class QPushButton;

class Tzr_bk : public Tzr_fm {
    Q_OBJECT
public:
    enum { mrOk = 1, mrCancel = 2 };
    enum ButtonBits : quint8 { bbPrint = 1, bbSettings = 2, bbSave = 4, bbCancel = 8, bbClose = 16 };

    explicit Tzr_bk(QWidget *parent = nullptr);
    ~Tzr_bk() override;

    ::DataSet *DataSet = nullptr;          // the edited row's dataset; not owned
    ::DataSource *DataSource = nullptr;    // owned; the editors bind to it
    quint8 Buttons = bbSave | bbCancel;

    QWidget *pBlank = nullptr;
    QWidget *pBottom = nullptr, *pLeft = nullptr, *pRight = nullptr;
    QPushButton *bPreview = nullptr, *bNastr = nullptr, *bSave = nullptr, *bCancel = nullptr;
    QAction *aPreview = nullptr, *aNastr = nullptr, *aSave = nullptr, *aCancel = nullptr;

    // Writes a new report in one transaction: posts `rows` in order (the register
    // row, then the report's own row) and runs `more` (a copy's rows). On failure
    // nothing is left in the database, the rows are unsaved again with their values,
    // and the card says why: "Повтор" for a violation of `duplicateConstraint`.
    // `first` runs in the same transaction before the rows are posted (a number the
    // new rows take from what the database holds, read where the insert sees it).
    // With `numbers`, `first` gives the register row's correction number in that
    // scope: a number another workstation takes at the same moment is read again and
    // the write tried anew, and a repeat is said in words (corrections::SayTaken).
    bool WriteNewRows(const QList<::DataSet *> &rows, const std::function<void()> &more,
                      const QString &duplicateConstraint, const std::function<void()> &first = {},
                      const CorrectionScope *numbers = nullptr);

    // "Сохранить" of a report card over the register row `reg` and the report's own
    // row `own`: a register row without a date is refused with `noDateMessage` (the
    // focus on `dateEdit`);
    // a new report or copy whose first write was refused is still unsaved and is
    // written whole by `writeNew`; otherwise the register row and the report's row are
    // posted together (one transaction). The card closes once saved. A report another
    // user formed, unformed or accepted since the card read it is said and nothing is
    // written (reportstate::Unchanged); the card closes.
    void SaveReportCard(::DataSet *reg, ::DataSet *own, QWidget *dateEdit, const std::function<bool()> &writeNew,
                        const QString &noDateMessage = QStringLiteral("Принято в ПФР  \"   .   .   \"  ?"));

    // The editor of a pack number, bound to no field: whole numbers of at most five
    // digits. PackNumber is the number it holds, from 1 to 99999, its checks passed;
    // none when it holds no such number (the refusal or "номер ?" shown, the keyboard
    // back in the editor).
    static void SetupPackNumber(TZRNumberEditEh *edit);
    static std::optional<int> PackNumber(TZRNumberEditEh *edit);

    // Key hints at the left of the bottom panel, where a card that shows neither
    // "Печать" nor "Настройки" has room: the strip `p2` of labels in this order.
    QWidget *AddKeyHints(const QStringList &texts);

    virtual void BookOpenInsert() {}
    virtual void BookPrint() {}
    virtual void BookSettings() {}
    virtual void BookSave();
    virtual void BookCancel();

    // The card's editors from a table (core/cardtable.h). CreateEditors makes, names,
    // places and captions them on pBlank in table order; SetupEditors sets them up in
    // table order (their tab order) and binds them. Both raise CardTableError for a
    // wrong row, naming it.
    void CreateEditors(const QList<CardEditor> &table);
    void SetupEditors(const QList<CardEditor> &table, const CardBinding &binding);
    // The editor the table named `name`; CardTableError when there is none of type W.
    template <class W>
    W *Editor(const char *name) const
    {
        if (auto *w = qobject_cast<W *>(editorNamed(name)))
            return w;
        CardTableFault(name, QStringLiteral("нет редактора такого вида"));
    }

    // The card's figures that are a part of another (core/cardtable.h, CardPart),
    // checked on every save: "Сохранить" and Ctrl+Enter, and any save a card's own
    // commands run through BookSave. A card declares them once its editors exist.
    void DeclareParts(const QList<CardPart> &parts);
    const QList<CardPart> &Parts() const;
    // True when every declared part is within its total. Otherwise the first that is
    // not is said with both figures and the way on ("Исправьте одно из них"), the
    // keyboard put in the part (its page turned to), and false. A pair none of whose
    // editors takes input (a formed report, a computed line) is not the user's to
    // mend and is not checked.
    bool PartsWithinTotals();

    // The editors on pBlank that take input (a tab stop, enabled, shown, not read-only),
    // in tab order.
    QList<QWidget *> InputEditors() const;
    // Puts the keyboard in the card's first input editor, its text selected so that
    // typing replaces it: where a card's new row has been set up (its pickers run,
    // its row posted), the user types into the first figure of the row. A card with
    // nothing to type gives the keyboard to its close button.
    void FocusFirstEditor();
    // Gives `editor` the keyboard with its text selected, so that typing replaces it
    // (a masked editor would otherwise take nothing after its last character).
    static void FocusEditor(QWidget *editor);

    // Lays the editors out for their fonts (core/cardtable.h, FitToFont) and sizes the
    // card to them. Runs after every show handler, and again by itself whenever a
    // shown value it lays out by (a read-only text, a label of a field) changes after
    // the card is up: a new row's values arriving after its picker, a row scrolled or
    // read again. A card whose captions change later calls it again.
    void FitLayout();

    void aPreviewExecute();
    void aNastrExecute();
    void aSaveExecute();
    void aCancelExecute();

protected:
    // A new row's first question (the employee it is for): asked once per card, from
    // the card's own event loop after it is shown, whichever of its show handler, its
    // activation or any other caller comes first; later calls do nothing. Nothing
    // chosen (`ask` false) drops the new row and closes the card with Cancel, in code:
    // a key sent for it could reach whatever window holds the focus by then.
    void AskOnceShown(std::function<bool()> ask);

    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
    void reject() override;                 // the title bar's close: Cancel
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // A key on one of the four buttons: Left and Up to the previous control, Right and
    // Down to the next, Enter presses it; true when the key was taken.
    bool bKeyDown(QPushButton *button, QKeyEvent *k);

private:
    QWidget *editorNamed(const char *name) const;
    void focusFirstEditor();
    bool returnAnswers(QObject *o, QEvent *e);
    [[noreturn]] void CardTableFault(const char *editor, const QString &what) const;
    void runGuarded(void (Tzr_bk::*op)());
    bool m_askedOnce = false;             // AskOnceShown has asked (or is about to)
    QList<CardPart> m_parts;
    QSize m_designSize, m_fittedSize;     // the card's size as made and as laid out for its fonts
    int m_leftWidth = 169, m_rightWidth = 169;   // the bottom panel's two button groups
    void showButtons();
    void placeButtons();
    // The values of the fields shown that the layout reads (read-only texts, labels):
    // FitLayout runs again, once the change is done, when they differ from those it
    // laid out.
    QString laidOutTexts() const;
    void followShownValues();
    void refitForValues();
    QString m_fittedTexts;
    bool m_refitQueued = false;
    // What the bottom panel's buttons take side by side, with room between the groups.
    int ButtonsWidth() const;
};

#pragma once
// Small pieces the family's list windows and record cards share.
#include "core/custom_fm.h"
#include "core/windowframe.h"
#include "core/zrfuncs.h"

#include <QKeySequence>

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

class DataSet;
class DBGrid;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

// A column of a list grid: its page (tag), field, title (levels split at "|"),
// alignment (0 left, 1 centre, 2 right), width (0 free) and display format.
struct ListColumn {
    int tag;
    const char *field;
    const char *title;
    int align;
    int width;
    const char *format = "";
    // A name or period the column may be too narrow for wraps onto more lines whole.
    bool wrap = false;
};

// The grid of a report or list window: read only, whole rows, the scroll bar always
// there when `scrollBar`, and these columns in place of any it had.
void SetUpListGrid(DBGrid *g, std::initializer_list<ListColumn> columns, bool scrollBar = true);

// The grid's pop-up menu on the right button, and a double click doing what Enter
// does while `enter` is enabled.
void ConnectListGrid(QWidget *w, DBGrid *g, QMenu *menu, QAction *enter, const std::function<void()> &onEnter);

// Drops the menu of tool button `b` down below the window's top panel `p1`.
std::function<void()> DropDownOf(QWidget *w, QWidget *p1, QToolBar *tb1, QToolButton *b);

// The footer of a list of persons: "  surname name patronymic, date of birth" of the
// current row (the date blank when missing: `blankDate`, or the program's blank date),
// blue while a window of that person is open.
void ShowPersonFooter(QLabel *footer, DataSet &list, bool highlighted, const QString &blankDate = QString());

// A list window's command: the grid's marks cleared, the actions and key hints off
// while it runs, then `after` (the footer shown anew).
void RunListCommand(QWidget *w, DBGrid *g, const QList<QAction *> &actions, QWidget *p2,
                    const std::function<void()> &command, const std::function<void()> &after);

// The code chosen in the choice list `opr` ("SVE", "SV2", "DGV"); null when none.
QVariant PickListCode(const QString &opr);

// Reads `list` again, the row whose `key` was current staying current (in `grid`
// too when given).
void RereadKeepingRow(DataSet &list, DBGrid *grid, const QString &key);

// Reopens the drop-down menu a command came from: the modifier with the key, then
// Down `downs` times (synthetic key presses).
void ReopenMenu(int modifier, int key, int downs);

// Writes into `row` the year and months of period `nmp` as the period book has them
// (GOD, MS1, MS2, PER): a new period row is titled with them before it is written.
void TakePeriodFromBook(DataSet &row, const QVariant &nmp);

// The person book's card of the employee with insurance number `ins` (all statuses),
// over `grid`; nothing when the book has no such employee.
void ShowEmployeeCard(DBGrid *grid, const QVariant &ins);

// Parameters of a dataset or a window, by name.
using ListParams = QVariantMap;

// Reads `ds` anew with these parameters.
void ReopenWith(DataSet &ds, const ListParams &params);

// Shows window Fm modally over `owner` with these parameters in its Prms.
template <class Fm>
void ShowWithParams(QWidget *owner, const ListParams &params)
{
    Fm fm(owner);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        fm.Prms->SetValue(it.key(), it.value());
    fm.exec();
}

// Runs `f` the first time only (a window's set-up on its first show).
void RunOnce(bool &done, const std::function<void()> &f);

// Lays window `w` over the main window's client area, `top` below its top and
// `lessHeight` shorter, 2 pixels in from the left and 3 from the right.
void FitToMainWindow(QWidget *w, int top, int lessHeight);

// On hiding a list window: the list stops telling `w` of its moves and is closed.
void CloseListOf(QObject *w, DataSet *list);

// Binds a list window's Esc (closing it), Enter, Ins, Backspace and Del to its
// commands "Выбрать", "Создать", "Открыть" and "Удалить", on the grid's pop-up menu
// and the tool buttons tbIns, tbOpe and tbDel.
template <class W>
void BindListCommands(W *w)
{
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), w->aEsc, [w] { w->close(); }, nullptr, QString());
    BindAction(w->pmGrid, QKeySequence(Qt::Key_Return), w->aEnt, [w] { w->aEntExecute(); }, nullptr,
               QStringLiteral("Выбрать"));
    BindAction(w->pmGrid, QKeySequence(Qt::Key_Insert), w->aIns, [w] { w->aInsExecute(); }, w->tbIns,
               QStringLiteral("Создать"));
    BindAction(w->pmGrid, QKeySequence(Qt::Key_Backspace), w->aOpe, [w] { w->aOpeExecute(); }, w->tbOpe,
               QStringLiteral("Открыть"));
    BindAction(w->pmGrid, QKeySequence(Qt::Key_Delete), w->aDel, [w] { w->aDelExecute(); }, w->tbDel,
               QStringLiteral("Удалить"));
}

// A formed report's list: "Создать" and "Удалить" with their key hints locked (they
// stay off whatever has the focus); unformed, unlocked again.
void LockNewAndDelete(bool formed, QAction *ins, QLabel *insHint, QAction *del, QLabel *delHint);

// A command on one record of the current person: true when the person has exactly one
// (KSV); with several, `several` runs instead (the person's records window); with
// none, the list says why (SaidNoRecord: "У работника нет сведений", and "Ins -
// создать" while `helps`), `marking` marking the person's name meanwhile.
bool OneRecord(DataSet &list, DBGrid *grid, bool helps, const std::function<void()> &several,
               const std::function<void(bool)> &marking);

// The persons of one period (or one pack) of a report, a row per employee offered:
// the base of the ADV-6-2 records window and the RSV-1 section 6 persons window. It
// keeps what they share: the tool bar's "Работник", "Сведения" and "Справочники"
// menus and the page keys, the list opened with the window's bag, the person
// footer, commands run with the actions off, and the employee's card.
class TPeriodPersons_doc : public TCustom_fm {
    Q_OBJECT
public:
    QVariant Year, PeriodText, FormText, PackText;
    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbRab = nullptr, *tbSve = nullptr,
                *tbSpr = nullptr, *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmGrid = nullptr, *pmRab = nullptr, *pmSve = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr, *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aRab = nullptr, *aSve = nullptr, *aSpr = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QAction *miCard = nullptr;
    // Every action of the window: off while a command runs.
    virtual QList<QAction *> Actions() const;

    virtual void aEntExecute() = 0;
    virtual void aInsExecute() = 0;
    virtual void aOpeExecute() = 0;
    virtual void aDelExecute() = 0;
    // The employee's card (the person book) on the current row, then the list read
    // anew and the "Работник" menu dropped down again on "Карточка".
    void CardExecute();

    QVariant Nmr() const;
    QVariant Nmp() const;

protected:
    struct Spec {
        const char *packParam;   // the bag's parameter naming one pack of the period
        int cardItem;            // the place of "Карточка" in the "Работник" menu
        QString blankDate;       // the footer's missing date of birth
        bool rereadMovesGrid;    // a re-read list moves the grid's current row too
        bool cardMarksName = false;  // the footer's name turns blue while the employee card is open
    };
    TPeriodPersons_doc(QWidget *owner, const Spec &spec);
    // The list of persons; null once its data module is gone.
    virtual ::DataSet *List() const = 0;
    // Sets up the list on its first show.
    virtual void FormShow() = 0;
    // True (nothing done) where the card has no row to act on.
    virtual bool CardRefused();
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

    // A new window's texts (CreateForPack).
    void SetTexts(const QVariant &year, const QVariant &periodText, const QVariant &formText,
                  const QVariant &packText);
    // After the frame is built: the filter label in blue, the grid's and the shared
    // menus with their tool buttons, the shared actions and "Карточка".
    void BuildSharedMenus(const std::function<void()> &beforeCard = {});
    // On the first show: the window laid over the main window's client area.
    void FitWindow();
    // The keys: Esc, Enter, Ins, Backspace, Del, F2 ("Работник"), Alt+O ("Сведения"),
    // Alt+S ("Справочники"), Left and Right; `beforeRab` and `afterRab` bind the
    // window's own at their places in the grid's menu.
    void BindKeys(const std::function<void()> &beforeRab = {}, const std::function<void()> &afterRab = {});
    // Drops the menu of tool button `b` down below the top panel.
    std::function<void()> DropDown(QToolButton *b);
    // Formed (the register row's status), then the list opened with the bag's report,
    // period and pack, and bound to the grid; the footer follows the list.
    void OpenList();
    void ShowFooter(bool highlighted);
    void Run(const std::function<void()> &command);
    // The list read anew, the employee staying current.
    void Reread();

private:
    Spec m_spec;
    bool m_shown = false;
};

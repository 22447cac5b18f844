/*
 * Opens the persons list for one period or one pack and runs each command on the employee under
 * the cursor. The first show sets everything up: FormShow builds the columns, binds the keys,
 * passes the keys from Prms to the list query and opens it. A command then goes through Refused,
 * where it depends on a row, and through Run. The person commands open the second dataset for that
 * one employee, show or remove the row, close it and bring the list up to date. Both datasets
 * belong to the data module and not to the window, so their parameters, cursor and open state are
 * shared with whatever else uses them.
 */
#include "rsv1/a14r6a_doc.h"

#include "core/books/s_paspo_bk.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_kut_fm.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv1/a14r6_dm.h"
#include "rsv1/a14r6b_bk.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

::DataSet *list() { return A14R6_dm->qA14R6A_DOC; }
::DataSet *persons() { return A14R6_dm->qA14R6B; }
::DataSet *reg() { return AVERTAN_dm->qAVERTAN; }

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// NMB comes from the joined person row, so null means the employee is offered but not yet
// included. This decides between creating and opening, and whether there is anything to delete.
bool hasPerson() { return !isNull(list()->value(QStringLiteral("NMB"))); }

} // namespace

// The texts must be set before the window is shown: FormShow puts them into the title, and
// BookExecute later hands Year to the reference books.
TA14R6A_doc *TA14R6A_doc::CreateForPack(QWidget *owner, const QVariant &year, const QVariant &periodText,
                                        const QVariant &formText, const QVariant &packText)
{
    auto *w = new TA14R6A_doc(owner);
    w->Year = year;
    w->PeriodText = periodText;
    w->FormText = formText;
    w->PackText = packText;
    return w;
}

TA14R6A_doc::TA14R6A_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A14R6A_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    QLabel *lFio = nullptr;
    // The frame builder fills in the buttons and labels through the addresses given here, so
    // tbIns, lFilter, lFio and the others are usable only after this call.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbRab", &tbRab},
                                      {"tbSve", &tbSve}, {"tbSpr", &tbSpr}},
                            .rightTools = {{"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .filter = true,
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent:Bs", &lEnt}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"},
                                          {"o-сведения"}, {"   ~"}, {"s-справочники"}},
                            .rightHints = {{"F2-работник   "}, {"ФИО   ", &lFio}}});
    lFilter->setStyleSheet(QStringLiteral("color: blue"));
    lFio->setStyleSheet(QStringLiteral("color: blue"));

    pmGrid = new QMenu(this);
    pmRab = new QMenu(this);
    pmSve = new QMenu(this);
    pmSpr = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aRab, &aSve, &aSpr, &aLeft, &aRigh})
        *a = NewWindowAction(this);
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    connect(miCard, &QAction::triggered, this, [this] { CardExecute(); });
    miFill = pmSve->addAction(QStringLiteral("Заполнить [принятые]"));
    miAdditional = pmSve->addAction(QStringLiteral("Доначислено/доуплачено"));
    miFill->setEnabled(false);
    miAdditional->setEnabled(false);
    connect(pmSpr->addAction(QStringLiteral("Категории")), &QAction::triggered, this, [this] { BookExecute(1); });
    connect(pmSpr->addAction(QStringLiteral("Условия труда [ДТ]")), &QAction::triggered, this,
            [this] { BookExecute(2); });
    pmSpr->addSeparator();
    connect(pmSpr->addAction(QStringLiteral("Льготные условия стажа")), &QAction::triggered, this,
            [this] { BookExecute(3); });
    connect(pmSpr->addAction(QStringLiteral("Территориальные условия")), &QAction::triggered, this,
            [this] { BookExecute(4); });
    // The buttons open these same menus on a click; FormShow binds F2, Alt+O and Alt+S to them for
    // the keyboard.
    tbRab->setMenu(pmRab);
    tbSve->setMenu(pmSve);
    tbSpr->setMenu(pmSpr);
}

QList<QAction *> TA14R6A_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aRab, aSve, aSpr, aLeft, aRigh};
}

// Both keys are read from the list's parameters and not from its current row, so they are also
// known when the list is empty. They hold this window's values only once FormShow has set them.
QVariant TA14R6A_doc::Nmr() const { return list()->param(QStringLiteral("NMR_")); }
QVariant TA14R6A_doc::Nmp() const { return list()->param(QStringLiteral("NMP_")); }

void TA14R6A_doc::showEvent(QShowEvent *e)
{
    // Setup runs on the first show only. A second run would connect the signals and bind the keys
    // again, so each handler would fire twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(e);
}

void TA14R6A_doc::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for example on minimising, and must leave
    // the list open. On a real hide the list is closed and its signal cut, because the dataset
    // outlives the window. The data module may already be gone by then, hence the null check.
    if (A14R6_dm && !e->spontaneous()) {
        disconnect(list(), &::DataSet::scrolled, this, nullptr);
        list()->close();
    }
    TCustom_fm::hideEvent(e);
}

void TA14R6A_doc::FormShow()
{
    setWindowTitle(QString());
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        setGeometry(m.left() + 2, m.top() + 60, m.width() - 5, m.height() - 110);
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Employees without a person row in grey, persons with dismissal information in fuchsia.
    g->setRowColor([this](int row) {
        if (isNull(g->rowValue(row, QStringLiteral("NMB"))))
            return QColor(Qt::gray);
        if (g->rowValue(row, QStringLiteral("STR")).toString() == QLatin1String("u"))
            return QColor(Qt::magenta);
        return QColor();
    });
    g->columns().clear();
    // The tag groups the columns into the pages that Left and Right switch between; tag 0 holds
    // the leading columns. The pages are kept about equally wide: 4 x 80 = 320 for tags 1, 2 and
    // 4, 161 + 80 + 80 = 321 for tag 3, and 16 + 128 + 102 + 74 = 320 for tag 5. The columns with
    // an empty field name only fill up that width, so adjust them when a real column is added or
    // resized.
    struct C { int tag; const char *field; const char *title; int align; int width; };
    static const C cols[] = {
        {0, "FIO_G", "ФИО", 0, 0}, {0, "SVE_G", "Тип", 0, 46}, {0, "KAT_G", "Катег", 0, 46}, {0, "KUT_G", "УТ", 0, 46},
        {0, "DAT1", "Страховой стаж|с", 1, 74}, {0, "STG", "Страховой стаж| ", 1, 15},
        {0, "DAT2", "Страховой стаж|по", 1, 74},
        {1, "SVN_G", "СВ начислено|до превыш", 2, 80}, {1, "SMN_G", "СВ начислено|с превыш", 2, 80},
        {1, "D1N_G", "СВ [ДТ] начислено|пп.1", 2, 80}, {1, "D2N_G", "СВ [ДТ] начислено|пп.2-18", 2, 80},
        {2, "VPK_G", "Сумма выплат", 2, 80}, {2, "OPK_G", "База для СВ (до превыш)|всего", 2, 80},
        {2, "GPK_G", "База для СВ (до превыш)|в т.ч. ГПД", 2, 80}, {2, "MXK_G", "Суммы превыш", 2, 80},
        {3, "", "", 0, 161}, {3, "DAK_G", "Суммы для СВ [ДТ]|пп.1", 2, 80},
        {3, "DBK_G", "Суммы для СВ [ДТ]|пп.2-18", 2, 80},
        {4, "SVD_G", "СВ доначислено|до превыш", 2, 80}, {4, "SMD_G", "СВ доначислено|с превыш", 2, 80},
        {4, "D1D_G", "СВ [ДТ] доначислено|пп.1", 2, 80}, {4, "D2D_G", "СВ [ДТ] доначислено|пп.2-18", 2, 80},
        {5, "EXT", "", 1, 16}, {5, "", "", 0, 128}, {5, "NST", "Работник|СНИЛС", 1, 102},
        {5, "DR_G", "Работник|ДатаРожд", 1, 74}};
    for (const C &c : cols)
        AddGridColumn(g, c.tag, QString::fromUtf8(c.field), c.width, c.align, QString::fromUtf8(c.title), QString());

    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click does not pass through the action, so its lock has to be tested here;
        // otherwise a pack's list would open persons although Enter is locked.
        if (aEnt->isEnabled())
            aEntExecute();
    });
    // The button is captured by value because the returned handler outlives this call. The menu's
    // origin is the tool bar's position within the window, converted to screen coordinates.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, dropDown(tbRab), nullptr, QStringLiteral("Работник"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aSve, dropDown(tbSve), nullptr, QStringLiteral("Сведения"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_S), aSpr, dropDown(tbSpr), nullptr, QStringLiteral("Справочники"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    // These three actions were bound without a button, so their buttons get the caption here.
    for (auto [b, a] : {std::pair{tbRab, aRab}, std::pair{tbSve, aSve}, std::pair{tbSpr, aSpr}}) {
        b->setText(a->text());
        b->setPopupMode(QToolButton::InstantPopup);
    }

    // Read once, from the register row current at this moment; the locks below and Refused rely on
    // it for as long as the window is open.
    Formed = reg()->value(QStringLiteral("STS")).toString() == QLatin1String("*");
    ::DataSet *l = list();
    connect(l, &::DataSet::scrolled, this, [this] { ShowFooter(false); });
    // The list may still be open with another caller's keys. It is closed first so that the new
    // parameters are the ones the query runs with.
    l->close();
    for (const char *p : {"NMR_", "NMP_", "NMF_"})
        l->setParam(QLatin1String(p), Prms->GetValue(QLatin1String(p)));
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);

    // The title tells an original from a correction by comparing periods. The period of the
    // current qA10ADV62A row is used if that dataset is open and has rows, otherwise the list's
    // own NMP_; if it equals the report's NMP, the title says "ИСХД", if not, "КОРР/ОТМН".
    const bool own = A10ADV62_dm->qA10ADV62A->isActive() && !A10ADV62_dm->qA10ADV62A->isEmpty()
                         ? A10ADV62_dm->qA10ADV62A->value(QStringLiteral("NMP")) == reg()->value(QStringLiteral("NMP"))
                         : Nmp() == reg()->value(QStringLiteral("NMP"));
    setWindowTitle(QStringLiteral("  ") + PeriodText.toString() + QStringLiteral("  ") + FormText.toString()
                   + QStringLiteral(" [6.3]  ") + (own ? QStringLiteral("  ИСХД") : QStringLiteral("  КОРР/ОТМН"))
                   + QStringLiteral("  ") + PackText.toString());
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    lFilter->clear();
    // Without NMF_ the window covers the whole period and Enter opens a person. With it the window
    // shows one pack: the pack's number goes into the filter label and Enter is locked, while
    // "Открыть" keeps its own key and button.
    const QVariant nmf = l->param(QStringLiteral("NMF_"));
    if (isNull(nmf)) {
        UnlockAction(aEnt, lEnt);
    } else {
        ::DataSet *packs = A10ADV62_dm->qA10ADV62D;
        OpenScope open(*packs, {{QStringLiteral("NMR_"), Nmr()}});
        if (packs->locate(QStringLiteral("NMD"), nmf))
            lFilter->setText(QStringLiteral("  [ ") + packs->value(QStringLiteral("PCH")).toString() + QStringLiteral(" ]"));
        LockAction(aEnt, lEnt);
    }
    ShowFooter(false);
}

void TA14R6A_doc::ShowFooter(bool highlighted)
{
    ::DataSet *l = list();
    QString text;
    if (l->isActive() && !l->isEmpty()) {
        // A missing or unreadable birth date is passed on as a null value and not as an invalid
        // QDate.
        const QDate dr = l->value(QStringLiteral("DR")).toDate();
        text = QStringLiteral("  ") + l->value(QStringLiteral("FM")).toString().trimmed() + QLatin1Char(' ')
               + l->value(QStringLiteral("IM")).toString().trimmed() + QLatin1Char(' ')
               + l->value(QStringLiteral("OT")).toString().trimmed() + QStringLiteral(", ")
               + DateVarText(dr.isValid() ? QVariant(dr) : QVariant(), QStringLiteral("dd.mm.yyyy"), true);
    }
    lFIO_G->setText(text);
    lFIO_G->setStyleSheet(highlighted ? QStringLiteral("color: blue") : QString());
}

// Common wrapper of the commands. The window's actions are disabled while the command runs, so a
// key pressed meanwhile cannot start a second one on the same datasets. The closing
// ShowFooter(false) takes back the highlight a command may have set and shows the row the cursor
// ended on.
void TA14R6A_doc::Run(const std::function<void()> &command)
{
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, [this, command] {
        command();
        ShowFooter(false);
    });
}

void TA14R6A_doc::Reread()
{
    ::DataSet *l = list();
    // The employee's key is taken before closing, as the row is gone afterwards. An empty list
    // gives null and no search; if the employee is no longer listed, the cursor stays where
    // opening put it.
    const QVariant ins = l->isEmpty() ? QVariant() : l->value(QStringLiteral("INS"));
    l->close();
    l->open();
    if (!isNull(ins))
        l->locate(QStringLiteral("INS"), ins);
}

void TA14R6A_doc::RefreshRow()
{
    if (!list()->isEmpty())
        list()->refresh();
}

// Narrows the persons to the employee of the current list row, so the list must not be empty. The
// dataset is left open, and the caller closes it after use.
void TA14R6A_doc::OpenPersons()
{
    ::DataSet *b = persons();
    b->close();
    b->setParam(QStringLiteral("NMR_"), Nmr());
    b->setParam(QStringLiteral("NMP_"), Nmp());
    b->setParam(QStringLiteral("INS_"), list()->value(QStringLiteral("INS")));
    b->open();
}

bool TA14R6A_doc::Refused(bool whenFormed)
{
    // The empty list is tested first, so on a formed report without rows the command ends silently
    // and no message appears.
    if (list()->isEmpty()) {
        g->clearSelection();
        return true;
    }
    if (whenFormed && Formed) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
        return true;
    }
    return false;
}

void TA14R6A_doc::ShowPersonCard()
{
    // The footer stays blue while the card is open, marking whom it belongs to; Run resets it.
    ShowFooter(true);
    TA14R6B_bk *bk = nullptr;
    ShowBook(bk, 0, g, nullptr);
    // If the card was left without saving, the new or changed row is still pending. It is dropped
    // here so that the caller closes a dataset with nothing unsaved.
    if (persons()->isEditing())
        persons()->cancel();
}

void TA14R6A_doc::aEntExecute()
{
    // Enter is a second way to "Открыть" and obeys that action's lock as well as its own.
    if (aOpe->isEnabled())
        aOpeExecute();
}

void TA14R6A_doc::aInsExecute()
{
    ::DataSet *l = list();
    if (Refused(true))
        return;
    // An employee already included is opened instead, so "Создать" never adds a second person row
    // for the one shown.
    if (hasPerson())
        return aOpeExecute();
    Run([this, l] {
        OpenPersons();
        ::DataSet *b = persons();
        b->insert();
        // Clearing comes before the keys are filled in; the other way round it would wipe them.
        ClearDataFields(*b);
        b->setValue(QStringLiteral("NMB"), zr_dm->NextId());
        b->setValue(QStringLiteral("NMR"), Nmr());
        b->setValue(QStringLiteral("NMP"), Nmp());
        b->setValue(QStringLiteral("INS"), l->value(QStringLiteral("INS")));
        // A new person belongs to no pack yet. Names and NST are then copied from the employee's
        // row as starting values for the card.
        b->setValue(QStringLiteral("NMF"), QVariant());
        for (const char *f : {"FM", "IM", "OT", "NST"})
            b->setValue(QLatin1String(f), l->value(QLatin1String(f)));
        ShowPersonCard();
        b->close();
        // The employee already had a row in the list, so re-reading that one row is enough to show
        // the new person, or none if the card was cancelled.
        RefreshRow();
    });
}

void TA14R6A_doc::aOpeExecute()
{
    if (Refused(false))
        return;
    Run([this] {
        if (hasPerson()) {
            OpenPersons();
            ::DataSet *b = persons();
            // With a period given, the cursor must stand on that period's row; if there is none,
            // no card is shown. A null period skips the search and takes the first row, if any.
            const bool found = isNull(Nmp()) || b->locate(QStringLiteral("NMP"), Nmp());
            if (found && !b->isEmpty())
                ShowPersonCard();
            b->close();
        }
        RefreshRow();
    });
}

void TA14R6A_doc::aDelExecute()
{
    ::DataSet *l = list();
    if (Refused(true))
        return;
    Run([this, l] {
        if (hasPerson()) {
            ShowFooter(true);
            // The question comes before the persons are opened, so a "no" touches no data; the
            // list is re-read either way.
            if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g)) {
                OpenPersons();
                ::DataSet *b = persons();
                // Its sums and periods of work go with it (the database cascades).
                if (b->locate(QStringLiteral("NMB"), l->value(QStringLiteral("NMB"))))
                    b->remove();
                b->close();
            }
        }
        Reread();
    });
}

void TA14R6A_doc::CardExecute()
{
    if (Refused(false))
        return;
    Run([this] {
        ::DataSet &paspo = dm->qPASPO;
        {
            OpenScope open(paspo, {{QStringLiteral("STS_"), QVariant()}});
            if (paspo.locate(QStringLiteral("INS"), list()->value(QStringLiteral("INS")))) {
                TS_PASPO_bk *bk = nullptr;
                ShowBook(bk, 0, g, nullptr);
            }
        }
        Reread();
    });
    // Reopens the menu the command came from: F2 drops down "Работник" and one Down puts the
    // cursor on its first entry.
    SendKeyStrokes(Qt::Key_F2, 1);
    SendKeyStrokes(Qt::Key_Down, 1);
}

// The tag is the entry's place in the "Справочники" menu, counted from 1 without the separator;
// the key strokes at the end depend on this, so the two must change together.
void TA14R6A_doc::BookExecute(int tag)
{
    Run([this, tag] {
        ::DataSet *a = A10ADV62_dm->qA10ADV62A;
        // Working conditions and length-of-service terms go by the year of the section 6 period
        // when its register has a row, since a correction can concern an earlier year than the
        // report. Categories use the report's year.
        const QVariant periodYear = a->isActive() && !a->isEmpty() ? a->value(QStringLiteral("GOD")) : Year;
        TCustom_fm *fm = nullptr;
        if (tag == 1) {
            fm = new TV_KAT_fm(this);
            fm->Prms->SetValue(QStringLiteral("GOD_"), Year);
        } else if (tag == 2) {
            fm = new TV_KUT_fm(this);
            fm->Prms->SetValue(QStringLiteral("GOD_"), periodYear);
        } else if (tag == 3) {
            fm = new TV_P11_fm(this, periodYear);
        } else {
            fm = new TV_P14_fm(this);
        }
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        fm->exec();
        // Freed at once; as a child of this window it would otherwise stay in memory until the
        // window itself goes.
        delete fm;
    });
    // Alt+S reopens the menu and Down is pressed tag times. For tag 3 that is three presses,
    // ending on "Льготные условия стажа", because QMenu skips the separator.
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_S, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Down, tag);
}

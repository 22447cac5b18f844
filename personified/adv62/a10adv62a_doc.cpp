/*
 * Shows the employees of one report period and runs the commands on their records: editing,
 * deleting, periods of work, statements and the bulk commands on the period. A caller creates the
 * window, sets NMR_, NMP_ and, for a single pack, NMD_ in Prms, then executes it; FormShow reads
 * them and sets what is allowed. Single-record actions open the shared dataset qA10ADV62B for the
 * current employee and reread the list afterwards. The bulk commands go to the adv62 functions
 * through RunPeriodCommand. Menu commands end by sending key strokes that reopen their menu, so
 * item order and numeric tags belong together.
 */
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/person_copies.h"
#include "personified/field_values.h"

#include "core/dbrefusal.h"
#include "core/books/s_paspo_bk.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_ops.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62b_bk.h"
#include "personified/avertan_dm.h"
#include "personified/list_helpers.h"
#include "personified/period_records.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

::DataSet *list() { return A10ADV62_dm->qA10ADV62A_DOC; }
::DataSet *reportRecords() { return A10ADV62_dm->qA10ADV62B; }

using fieldvalues::isNull;

} // namespace

// The texts are stored before the window is shown because FormShow builds the title from them. The
// parameters are not set here: the caller fills Prms before exec.
std::unique_ptr<TA10ADV62A_doc> TA10ADV62A_doc::CreateForPack(QWidget *owner, const QVariant &year,
                                                              const QVariant &periodText, const QVariant &formText,
                                                              const QVariant &packText)
{
    auto w = std::make_unique<TA10ADV62A_doc>(owner);
    w->SetTexts(year, periodText, formText, packText);
    return w;
}

TA10ADV62A_doc::TA10ADV62A_doc(QWidget *owner)
    : TPeriodPersons_doc(owner, {.packParam = "NMD_", .cardItem = 3, .blankDate = QStringLiteral("  .  .    "),
                                 .rereadMovesGrid = true})
{
    setObjectName(QStringLiteral("A10ADV62A_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Pictures on the record, print and paging buttons, text on the other four: with a
    // batch's number beside tb1 every button still shows at the main window's first size.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns, ilEnableZR::Create}, {"tbOpe", &tbOpe, ilEnableZR::Open},
                                      {"tbDel", &tbDel, ilEnableZR::Delete}, {"tbPrn", &tbPrn, ilEnableZR::Print},
                                      {"tbRab", &tbRab}, {"tbStg", &tbStg}, {"tbSve", &tbSve}, {"tbSpr", &tbSpr}},
                            .rightTools = {{"tbLeft", &tbLeft, ilEnableZR::Left}, {"tbRigh", &tbRigh, ilEnableZR::Right}},
                            .filter = true,
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent", &lEnt}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"q-стаж"},
                                          {"o-сведения"}, {"s-справочники"}},
                            .rightHints = {{"F2-работник   "}, {"p  "}, {"ФИО   "}}});
    pmPrn = new QMenu(this);
    aPrn = NewWindowAction(this);
    aStg = NewWindowAction(this);
    // The statements of the period ("o" reporting, "i" final), of a month, and of the
    // current employee.
    const auto printItem = [this](QMenu *menu, const QString &text, int tag) {
        connect(menu->addAction(text), &QAction::triggered, this, [this, tag] { PrintExecute(tag); });
    };
    // The tags are decoded in PrintExecute. The tens digit is the kind of statement and the item's
    // place in the menu; 100 is added for the items that print one employee.
    printItem(pmPrn, QStringLiteral("Ведомость по страховым взносам [отчетная]"), 10);
    printItem(pmPrn, QStringLiteral("Ведомость по страховым взносам [итоговая]"), 20);
    for (int tag : {30, 40}) {
        QMenu *sub = pmPrn->addMenu(tag == 30 ? QStringLiteral("Ведомость по суммам выплат [отчетная]")
                                              : QStringLiteral("Ведомость по суммам выплат [итоговая]"));
        // The units digit is 1 for the whole period and 2 to 4 for months 1 to 3, so 33 is the
        // second month of the reporting statement and 42 the first month of the final one.
        printItem(sub, QStringLiteral(" Всего"), tag + 1);
        sub->addSeparator();
        for (int m = 1; m <= 3; ++m)
            printItem(sub, QStringLiteral(" %1 месяц").arg(m), tag + 1 + m);
    }
    BuildSharedMenus([&] {
        printItem(pmRab, QStringLiteral("Страховые взносы [отчетные]"), 110);
        printItem(pmRab, QStringLiteral("Страховые взносы [итоговые]"), 120);
    });
    // The command methods pass 1 to 4 to reopenRecordsMenu in the order of these items. Moving an
    // item means changing the number in its method.
    miFill = pmSve->addAction(QStringLiteral("Заполнить [принятые]"));
    miDistribute = pmSve->addAction(QStringLiteral("Распределить уплату"));
    miAdditional = pmSve->addAction(QStringLiteral("Доначислено/доуплачено"));
    miAddress = pmSve->addAction(QStringLiteral("Реквизиты адреса"));
    connect(miFill, &QAction::triggered, this, [this] { FillFromAccepted(); });
    connect(miDistribute, &QAction::triggered, this, [this] { DistributePaidContributions(); });
    connect(miAdditional, &QAction::triggered, this, [this] { SetAdditionalContributions(); });
    connect(miAddress, &QAction::triggered, this, [this] { SetRecordAddressFlag(); });
    // The number given to BookExecute both selects the book and counts the Down strokes that lead
    // back to the item. The separator is not counted, as Qt's menu navigation steps over it.
    connect(pmSpr->addAction(QStringLiteral("Категории")), &QAction::triggered, this, [this] { BookExecute(1); });
    pmSpr->addSeparator();
    connect(pmSpr->addAction(QStringLiteral("Льготные условия стажа")), &QAction::triggered, this,
            [this] { BookExecute(2); });
    connect(pmSpr->addAction(QStringLiteral("Территориальные условия")), &QAction::triggered, this,
            [this] { BookExecute(3); });
    tbPrn->setMenu(pmPrn);
}

QList<QAction *> TA10ADV62A_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPrn, aRab, aStg, aSve, aSpr, aLeft, aRigh};
}

::DataSet *TA10ADV62A_doc::List() const { return A10ADV62_dm ? list() : nullptr; }

void TA10ADV62A_doc::FormShow()
{
    FitWindow();
    g->setRowIndicator(true);
    // Employees without a record in the period in grey.
    g->setRowColor([this](int row) {
        return g->rowValue(row, QStringLiteral("KSV")).toInt() < 1 ? QColor(Qt::gray) : QColor();
    });
    SetUpListGrid(g, {
        {0, "FIO_G", "ФИО", 0, 0}, {0, "SVE_G", "Тип", 0, 46}, {0, "KAT_G", "Катег", 0, 46},
        {0, "DGV_GS", "ГПД", 0, 32}, {0, "DAT1", "Страховой стаж|с", 1, 74}, {0, "STG", "Страховой стаж| ", 1, 15},
        {0, "DAT2", "Страховой стаж|по", 1, 74},
        {1, "STN_G", "Страховая часть|начислено", 2, 80}, {1, "STU_G", "Страховая часть|уплачено", 2, 80},
        {1, "NKN_G", "Накопительная часть|начислено", 2, 80}, {1, "NKU_G", "Накопительная часть|уплачено", 2, 80},
        {2, "SDN_G", "Страховая часть|доначислено", 2, 80}, {2, "SDU_G", "Страховая часть|доуплачено", 2, 80},
        {2, "NDN_G", "Накопительная часть|доначислено", 2, 80}, {2, "NDU_G", "Накопительная часть|доуплачено", 2, 80},
        {3, "", "", 0, 80}, {3, "VKV_G", "Сумма выплат", 2, 80},
        {3, "PKV_G", "в т.ч. для начисления СВ|до превыш", 2, 80}, {3, "MKV_G", "в т.ч. для начисления СВ|с превыш", 2, 80},
        {4, "", "", 0, 161}, {4, "DAK_G", "Суммы для СВ [ДТ]|пп.1", 2, 80}, {4, "DBK_G", "Суммы для СВ [ДТ]|пп.2-18", 2, 80},
        {5, "", "", 0, 145}, {5, "NST", "Работник|СНИЛС", 1, 102}, {5, "DR_G", "Работник|ДатаРожд", 1, 74}});

    BindKeys([this] {
        BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, DropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    }, [this] {
        BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_Q), aStg, [this] { aStgExecute(); }, tbStg, QStringLiteral("Стаж"));
    });
    tbPrn->setPopupMode(QToolButton::InstantPopup);
    OpenList();

    setWindowTitle(QStringLiteral("  ") + PeriodText.toString() + QStringLiteral("  ") + FormText.toString()
                   + QStringLiteral("  ") + PackText.toString());
    LockNewAndDelete(Formed, aIns, lIns, aDel, lDel);
    // In a formed period the bulk commands are switched off along with insert and delete; the
    // methods check Formed again themselves, as a second barrier.
    for (QAction *m : {miFill, miDistribute, miAdditional, miAddress})
        m->setEnabled(!Formed);
    lFilter->clear();
    // Without NMD_ the window covers the whole period, and Enter may open all records of an
    // employee. With it the list is that of one pack: Enter is locked and the pack's number is
    // shown in the filter label.
    const QVariant nmd = Prms->GetValue(QStringLiteral("NMD_"));
    if (isNull(nmd)) {
        UnlockAction(aEnt, lEnt);
    } else {
        Query q(zr_dm->db, QStringLiteral("select PCH from A10ADV62D where NMD = :NMD"));
        q.setParam(QStringLiteral("NMD"), nmd);
        q.open();
        // If the pack's row is not found, the label stays blank as cleared above.
        if (q.next())
            lFilter->setText(QStringLiteral("  [ ") + q.value(0).toString() + QStringLiteral(" ]"));
        LockAction(aEnt, lEnt);
    }
    ShowFooter(false);
}

ListParams TA10ADV62A_doc::PersonParams() const
{
    // Takes the employee from the list's current row, so callers first make sure that the list is
    // not empty.
    return {{QStringLiteral("NMR_"), Nmr()}, {QStringLiteral("NMP_"), Nmp()},
            {QStringLiteral("INS_"), list()->value(QStringLiteral("INS"))}};
}

void TA10ADV62A_doc::OpenRecords()
{
    ReopenWith(*reportRecords(), PersonParams());
}

void TA10ADV62A_doc::aEntExecute()
{
    if (list()->isEmpty())
        return;
    Run([this] {
        ShowFooter(true);
        ShowWithParams<TA10ADV62B_fm>(this, PersonParams());
        // The window just closed may have changed the records the list sums up, so the list is
        // read again.
        Reread();
    });
}

void TA10ADV62A_doc::aInsExecute()
{
    ::DataSet *l = list();
    // Checks the action itself as well, so that a locked insert does nothing however the method is
    // reached.
    if (!aIns->isEnabled() || l->isEmpty())
        return;
    if (Formed) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
        return;
    }
    // An employee who already has a record in the period gets the window of their records instead
    // of a second record made at once.
    if (l->value(QStringLiteral("KSV")).toInt() > 0)
        return aEntExecute();
    Run([this, l] {
        ::DataSet *b = reportRecords();
        // The dataset is opened on this employee, report and period before the append, so the new
        // row is added among the records it belongs to.
        OpenScope open(*b, PersonParams());
        b->append();
        // Clearing comes before the keys are set; the other way round it could undo them.
        ClearDataFields(*b);
        b->setValue(QStringLiteral("NMB"), zr_dm->NextId());
        b->setValue(QStringLiteral("NMR"), Nmr());
        b->setValue(QStringLiteral("INS"), l->value(QStringLiteral("INS")));
        b->setValue(QStringLiteral("NMP"), Nmp());
        // A new record belongs to no pack. LoadExport reads only records with an NMD, so it stays
        // out of the files until it has one.
        b->setValue(QStringLiteral("NMD"), QVariant());
        personcopies::NewRowOfPerson(*b, l->value(QStringLiteral("INS")), {QStringLiteral("NZL"), QStringLiteral("PCH")});
        ShowFooter(true);
        ShowRecordEditor(g);
        Reread();
    });
}

void TA10ADV62A_doc::aOpeExecute()
{
    ::DataSet *l = list();
    if (l->isEmpty())
        return;
    // A list row can stand for several records, while the editor works on one. OneRecord settles
    // this, with aEntExecute and the footer switch as its callbacks; when it returns false nothing
    // more is done here.
    if (!OneRecord(*l, g, !Formed, [this] { aEntExecute(); }, [this](bool on) { ShowFooter(on); }))
        return;
    Run([this, l] {
        OpenScope open(*reportRecords(), PersonParams());
        // An employee may have more than one record, so the row is found by its key NMB. If it is
        // no longer there the editor is not opened, but the list is still reread and shows the
        // present state.
        if (reportRecords()->locate(QStringLiteral("NMB"), l->value(QStringLiteral("NMB")))) {
            ShowFooter(true);
            ShowRecordEditor(g);
        }
        Reread();
    });
}

void TA10ADV62A_doc::aDelExecute()
{
    ::DataSet *l = list();
    if (!aDel->isEnabled() || l->isEmpty())
        return;
    if (Formed) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
        return;
    }
    if (!OneRecord(*l, g, !Formed, [this] { aEntExecute(); }, [this](bool on) { ShowFooter(on); }))
        return;
    Run([this, l] {
        ShowFooter(true);
        // The question is asked before the dataset is opened. A refusal leaves only the lambda,
        // with nothing changed and no need to reread.
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        OpenScope open(*reportRecords(), PersonParams());
        // Removes only after the key is found; otherwise the deletion would hit whatever row the
        // dataset happens to stand on.
        if (reportRecords()->locate(QStringLiteral("NMB"), l->value(QStringLiteral("NMB"))))
            reportRecords()->remove();
        Reread();
    });
}

void TA10ADV62A_doc::aStgExecute()
{
    ::DataSet *l = list();
    if (l->isEmpty())
        return;
    if (!OneRecord(*l, g, !Formed, [this] { aEntExecute(); }, [this](bool on) { ShowFooter(on); }))
        return;
    // There is no check of Formed here, unlike in insert and delete; the state of the period goes
    // only into the OneRecord call above.
    Run([this, l] {
        ShowFooter(true);
        OpenScope open(*reportRecords(), PersonParams());
        reportRecords()->locate(QStringLiteral("NMB"), l->value(QStringLiteral("NMB")));
        ShowWorkPeriods(this, l->value(QStringLiteral("NMB")));
        Reread();
    });
}

namespace {
// Declared ahead because BookExecute uses it before the definition further down.
void reopenBooksMenu(int downs);
}

void TA10ADV62A_doc::BookExecute(int tag)
{
    Run([this, tag] {
        std::unique_ptr<TCustom_fm> fm;
        // Book 2 gets the year of the period row when that dataset is open and the window's own
        // year otherwise. Any tag other than 1 and 2 opens the third book.
        if (tag == 1)
            fm = std::make_unique<TV_KAT_fm>(this);
        else if (tag == 2)
            fm = std::make_unique<TV_P11_fm>(this, A10ADV62_dm->qA10ADV62A->isActive()
                                                       ? A10ADV62_dm->qA10ADV62A->value(QStringLiteral("GOD")) : Year);
        else
            fm = std::make_unique<TV_P14_fm>(this);
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        fm->Prms->SetValue(QStringLiteral("GOD_"), Year);
        fm->exec();
    });
    // Runs after the book has closed, so the key strokes reach this window and not the book.
    reopenBooksMenu(tag);
}

// Common frame of the four bulk commands. They undo their own transaction and rethrow, so this
// only has to report the failure. The result tells whether the command succeeded; callers here
// ignore it and reread the list either way.
bool TA10ADV62A_doc::RunPeriodCommand(const std::function<void()> &command)
{
    try {
        // Lives inside the try block, so it is destroyed before the handler runs and the wait
        // cursor scope has ended when the message appears.
        WaitCursorScope wait;
        command();
        return true;
    } catch (const std::exception &e) {
        // Nothing of the command stays; the user learns why.
        SayDbFailure(e, QStringLiteral("Данные не изменены"));
        return false;
    }
}

namespace {
// The menu of Alt+<key> dropped down again on the item the user took.
void reopenMenu(Qt::Key key, int downs)
{
    // Alt is held around the letter to open the menu, and released before the Down strokes, which
    // should arrive without a modifier.
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(key, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Down, downs);
}

void reopenRecordsMenu(int downs)
{
    reopenMenu(Qt::Key_O, downs);
}

void reopenBooksMenu(int downs)
{
    reopenMenu(Qt::Key_S, downs);
}
}

void TA10ADV62A_doc::FillFromAccepted()
{
    // An empty list is no reason to stop here, unlike in DistributePaidContributions: the records
    // are made from the accepted ones.
    if (Formed)
        return;
    Run([this] {
        // This return leaves only the lambda, so the menu is reopened after a "no" as well.
        if (!AskYesNo(QString(), QStringLiteral("Заполнить принятыми сведениями"), QString(), 1, 0, g))
            return;
        RunPeriodCommand([this] { adv62::FillFromAccepted(zr_dm->db, Nmr(), Nmp()); });
        Reread();
    });
    reopenRecordsMenu(1);
}

void TA10ADV62A_doc::DistributePaidContributions()
{
    if (list()->isEmpty())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Распределить уплату страховых взносов"), QString(), 1, 0, g))
            return;
        // The period from the register row is the report's own one. DistributePaid compares
        // periods with it to decide whether a new record is initial or corrective, so it must not
        // be replaced by Nmp(), the period on show.
        RunPeriodCommand([this] {
            adv62::DistributePaid(zr_dm->db, Nmr(), Nmp(), ReportRegister()->value(QStringLiteral("NMP")));
        });
        Reread();
    });
    reopenRecordsMenu(2);
}

void TA10ADV62A_doc::SetAdditionalContributions()
{
    if (Formed)
        return;
    Run([this] {
        // The dialog hands its choice back through `prms`; it is read only after mrOk, so closing
        // the dialog any other way changes nothing.
        TPrms prms;
        TA10ADV62A_don *bk = nullptr;
        if (ShowBook(bk, 0, g, &prms) != Tzr_bk::mrOk)
            return;
        // Only "1" means calculate. Any other value, an empty one included, sets the four amounts
        // to 0.
        const bool calculate = prms.GetValue(QStringLiteral("DON")).toString() == QLatin1String("1");
        RunPeriodCommand([this, calculate] { adv62::SetAdditional(zr_dm->db, Nmr(), Nmp(), calculate); });
        Reread();
    });
    reopenRecordsMenu(3);
}

void TA10ADV62A_doc::SetRecordAddressFlag()
{
    if (Formed)
        return;
    Run([this] {
        TPrms prms;
        TA10ADV62A_adr *bk = nullptr;
        if (ShowBook(bk, 0, g, &prms) != Tzr_bk::mrOk)
            return;
        // An empty string is a real choice here: it clears the flag in every record of the period,
        // so it must not be treated as "nothing selected".
        const QString adv = prms.GetValue(QStringLiteral("ADR")).toString();
        RunPeriodCommand([this, adv] { adv62::SetAddressFlag(zr_dm->db, Nmr(), Nmp(), adv); });
        Reread();
    });
    reopenRecordsMenu(4);
}

// --- the two dialogs -------------------------------------------------------------------------

namespace {
// `items` and `keys` are parallel lists: the position chosen in the first selects the stored value
// from the second, so both need the same length and order.
TZRComboBoxEh *choiceCombo(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                           const QStringList &keys)
{
    auto *c = new TZRComboBoxEh(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(200, 12, 130, 22);
    c->Caption()->CaptionField = false;
    c->Caption()->setCaption(caption);
    c->Caption()->setCaptionWidth(190);
    c->addItems(items);
    c->KeyItems = keys;
    // The first item is preselected, so applying the dialog untouched calculates the additional
    // amounts, or in the address dialog fills the flag for all.
    c->setCurrentIndex(0);
    Tzr_fm::NoDeleteKeyDown(c);
    return c;
}
}

TA10ADV62A_don::TA10ADV62A_don(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62A_don"));
    resize(360, 100);
    cDON = choiceCombo(pBlank, "cDON", QStringLiteral("Доначислено/доуплачено"),
                       {QStringLiteral(" рассчитать "), QStringLiteral("  обнулить  ")},
                       {QStringLiteral("1"), QStringLiteral("0")});
}

void TA10ADV62A_don::FormShow()
{
    setWindowTitle(QString());
    // The button set is chosen before the base FormShow and the caption of Save after it, so that
    // a text set by the base call does not replace "Применить".
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    aSave->setText(QStringLiteral("Применить"));
    aSave->setToolTip(QStringLiteral("Применить"));
}

void TA10ADV62A_don::BookSave()
{
    // The choice is stored before the base BookSave, so it is in place when that ends the dialog.
    // `value` returns an empty string for an index out of range instead of failing.
    Prms->SetValue(QStringLiteral("DON"), cDON->KeyItems.value(cDON->currentIndex()));
    Tzr_bk::BookSave();
}

TA10ADV62A_adr::TA10ADV62A_adr(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62A_adr"));
    resize(360, 100);
    cADR = choiceCombo(pBlank, "cADR", QStringLiteral("Реквизиты адреса в сведениях"),
                       {QStringLiteral(" заполнить всем "), QStringLiteral(" очистить всем ")},
                       {QStringLiteral("a"), QString()});
}

void TA10ADV62A_adr::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    aSave->setText(QStringLiteral("Применить"));
    aSave->setToolTip(QStringLiteral("Применить"));
}

void TA10ADV62A_adr::BookSave()
{
    // The second item stores an empty string, which SetRecordAddressFlag passes on as it is to
    // clear the flag.
    Prms->SetValue(QStringLiteral("ADR"), cADR->KeyItems.value(cADR->currentIndex()));
    Tzr_bk::BookSave();
}

// Installs the function through which other windows open this one, so it has to run before the
// first such call. The lambda reads A10ADV62_dm when it is called, not when it is registered.
void RegisterPeriodRecordsWindow()
{
    SetPeriodRecordsOpener([](QWidget *owner, const QVariant &nmr, const QVariant &nmp) {
        ::DataSet *a = A10ADV62_dm->qA10ADV62A;
        // The period row only supplies the title texts. Without a current row they stay null and
        // the window still opens, since the records are chosen by the two parameters below.
        const bool row = a->isActive() && !a->isEmpty();
        const auto w = TA10ADV62A_doc::CreateForPack(owner, row ? a->value(QStringLiteral("GOD")) : QVariant(),
                                                row ? a->value(QStringLiteral("PER_G")) : QVariant(),
                                                row ? a->value(QStringLiteral("FRM_G")) : QVariant(), QString());
        // NMD_ is not set, so FormShow treats the window as showing the whole period and not one
        // pack.
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->Prms->SetValue(QStringLiteral("NMP_"), nmp);
        w->exec();
    });
}

void TA10ADV62A_doc::PrintExecute(int tag)
{
    // Employee items (110, 120) act on the current row; the period's do not need one.
    const bool employee = tag >= 100;
    // Drops the hundred that marks employee items: tag 120 gives item 20, the final statement, for
    // the current employee.
    const int item = tag % 100;
    if (!employee || !list()->isEmpty()) {
        Run([this, employee, item] {
            TA10ADV62_dm *d = A10ADV62_dm;
            // Odd tens are reporting statements, even tens final ones: 10 and 30 give "o", 20 and
            // 40 give "i".
            const QString pfr = item / 10 % 2 == 1 ? QStringLiteral("o") : QStringLiteral("i");
            QVariantMap params{{QStringLiteral("NMR_"), Nmr()}, {QStringLiteral("NMP_"), Nmp()},
                               {QStringLiteral("PFR_"), pfr}};
            QList<::DataSet *> sets;
            QString name;
            if (employee) {
                params.insert(QStringLiteral("INS_"), list()->value(QStringLiteral("INS")));
                sets = {d->qP_A10ADV62B};
                name = QStringLiteral("p_a10adv62b");
            } else if (item < 30) {
                sets = {d->qP_A10ADV62U, d->qP_A10ADV62U_KAT};
                name = QStringLiteral("p_a10adv62u");
            } else {
                // Item 33 gives month 2 and item 31 gives 0, which is passed as a null MES_;
                // MonthText turns that into the words for the whole period.
                const int month = item % 10 - 1;   // 0: the whole period
                params.insert(QStringLiteral("MES_"), month > 0 ? QVariant(QString::number(month)) : QVariant());
                sets = {d->qP_A10ADV62V, d->qP_A10ADV62V_KAT};
                name = QStringLiteral("p_a10adv62v");
            }
            // The statement's dates come from the period's row.
            ::DataSet *periods = d->qA10ADV62A;
            // Remembers whether the dataset was open already, so that one in use elsewhere is left
            // open and only one opened here is closed again.
            const bool periodsOpen = periods->isActive();
            if (!periodsOpen) {
                periods->setParam(QStringLiteral("NMR_"), Nmr());
                periods->open();
            }
            // SetupReport takes MS1 and GOD from the current row of this dataset, so it must stand
            // on the printed period before the preparation starts.
            periods->locate(QStringLiteral("NMP"), Nmp());
            for (::DataSet *ds : sets) {
                // Closed first because a set may still be open with the parameters of an earlier
                // print; the new ones are set before it is opened again.
                ds->close();
                for (auto it = params.cbegin(); it != params.cend(); ++it)
                    ds->setParam(it.key(), it.value());
                ds->open();
            }
            {
                // The block ends the life of the preparation object before the datasets it reads
                // are closed.
                TA10ADV62_pp pp(this);
                pp.ReportName = name;
                pp.exec();
            }
            for (::DataSet *ds : sets)
                ds->close();
            if (!periodsOpen)
                periods->close();
        });
    }
    // Back to the menu the item came from.
    SendKeyDown(employee ? Qt::Key_F2 : Qt::Key_Control);
    if (!employee)
        SendKeyStrokes(Qt::Key_P, 1);
    SendKeyUp(employee ? Qt::Key_F2 : Qt::Key_Control);
    // The tens digit is the item's place in its menu, so 40 takes four Down strokes.
    SendKeyStrokes(Qt::Key_Down, item / 10);
    // Items with a units digit sit in a submenu: Right opens it on its first entry, then 31 needs
    // no further stroke and 33 needs two.
    if (item % 10 != 0) {
        SendKeyStrokes(Qt::Key_Right, 1);
        SendKeyStrokes(Qt::Key_Down, item % 10 - 1);
    }
}

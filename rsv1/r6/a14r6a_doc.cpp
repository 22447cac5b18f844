/*
 * Lists the employees offered for one period or one pack of section 6 and creates, opens and
 * deletes their person rows. The list is qA14R6A_DOC and the card works on qA14R6B, both in the
 * shared A14R6_dm. A command on a person checks Refused first; then, inside Run, OpenPersons loads
 * the rows of the employee on the current list row, and they are closed again before the list is
 * re-read. FormShow needs the keys already in the parameter bag.
 */
#include "rsv1/r6/a14r6a_doc.h"

#include "core/books/s_paspo_bk.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_kut_fm.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/markedrows.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/field_values.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/a14r6b_bk.h"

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

// NMB comes from the list's join with the person row, so null means the employee is not included
// yet. The answer is only as fresh as the list row, which must be re-read after a change.
bool hasPerson() { return !fieldvalues::isNull(list()->value(QStringLiteral("NMB"))); }

} // namespace

TA14R6A_doc *TA14R6A_doc::CreateForPack(QWidget *owner, const QVariant &year, const QVariant &periodText,
                                        const QVariant &formText, const QVariant &packText)
{
    auto *w = new TA14R6A_doc(owner);
    w->SetTexts(year, periodText, formText, packText);
    return w;
}

TA14R6A_doc::TA14R6A_doc(QWidget *owner)
    : TPeriodPersons_doc(owner, {.packParam = "NMF_", .cardItem = 1, .blankDate = QString(), .rereadMovesGrid = false,
                                 .cardMarksName = true})
{
    setObjectName(QStringLiteral("A14R6A_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    QLabel *lFio = nullptr;
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbRab", &tbRab},
                                      {"tbSve", &tbSve}, {"tbSpr", &tbSpr}},
                            .rightTools = {{"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .filter = true,
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent:Bs", &lEnt}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"},
                                          {"o-сведения"}, {"   ~"}, {"s-справочники"}},
                            .rightHints = {{"F2-работник   "}, {"ФИО   ", &lFio}}});
    // lFio is filled in by BuildWindowFrame, so it can be styled only after that call.
    lFio->setStyleSheet(QStringLiteral("color: blue"));
    BuildSharedMenus();
    miFill = pmSve->addAction(QStringLiteral("Заполнить [принятые]"));
    miAdditional = pmSve->addAction(QStringLiteral("Доначислено/доуплачено"));
    miFill->setEnabled(false);
    miAdditional->setEnabled(false);
    // The number passed to BookExecute picks the book and is also the count of Down presses
    // replayed there, so it must match the entry's place in this menu, separators not counted.
    connect(pmSpr->addAction(QStringLiteral("Категории")), &QAction::triggered, this, [this] { BookExecute(1); });
    connect(pmSpr->addAction(QStringLiteral("Условия труда [ДТ]")), &QAction::triggered, this,
            [this] { BookExecute(2); });
    pmSpr->addSeparator();
    connect(pmSpr->addAction(QStringLiteral("Льготные условия стажа")), &QAction::triggered, this,
            [this] { BookExecute(3); });
    connect(pmSpr->addAction(QStringLiteral("Территориальные условия")), &QAction::triggered, this,
            [this] { BookExecute(4); });
}

::DataSet *TA14R6A_doc::List() const { return A14R6_dm ? list() : nullptr; }

void TA14R6A_doc::FormShow()
{
    FitWindow();
    // Employees without a person row in grey, persons with dismissal information in fuchsia.
    g->setRowColor([this](int row) {
        if (fieldvalues::isNull(g->rowValue(row, QStringLiteral("NMB"))))
            return QColor(Qt::gray);
        if (g->rowValue(row, QStringLiteral("STR")).toString() == QLatin1String("u"))
            return QColor(Qt::magenta);
        return QColor();
    });
    // The first number is the column group. Entries without a field are fillers that keep the
    // groups about equally wide: group 3 comes to 161 + 80 + 80 = 321 and group 5 to 16 + 128 +
    // 102 + 74 = 320, against 4 * 80 = 320 in groups 1, 2 and 4.
    SetUpListGrid(g, {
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
        {5, "DR_G", "Работник|ДатаРожд", 1, 74}});

    BindKeys();
    OpenList();
    ::DataSet *l = list();

    // True when the period shown is the report's own. The current row of the period list decides
    // if that list is open and has rows, otherwise the window's own period key. A period other
    // than the register's is titled КОРР/ОТМН.
    const bool own = A10ADV62_dm->qA10ADV62A->isActive() && !A10ADV62_dm->qA10ADV62A->isEmpty()
                         ? A10ADV62_dm->qA10ADV62A->value(QStringLiteral("NMP")) == ReportRegister()->value(QStringLiteral("NMP"))
                         : Nmp() == ReportRegister()->value(QStringLiteral("NMP"));
    setWindowTitle(QStringLiteral("  ") + PeriodText.toString() + QStringLiteral("  ") + FormText.toString()
                   + QStringLiteral(" [6.3]  ") + (own ? QStringLiteral("  ИСХД") : QStringLiteral("  КОРР/ОТМН"))
                   + QStringLiteral("  ") + PackText.toString());
    LockNewAndDelete(Formed, aIns, lIns, aDel, lDel);
    lFilter->clear();
    const QVariant nmf = l->param(QStringLiteral("NMF_"));
    if (fieldvalues::isNull(nmf)) {
        UnlockAction(aEnt, lEnt);
    } else {
        ::DataSet *packs = A10ADV62_dm->qA10ADV62D;
        // The pack list is opened by the report's key just to turn the pack key into its PCH. If
        // the key is not found, the label stays empty, as cleared above.
        OpenScope open(*packs, {{QStringLiteral("NMR_"), Nmr()}});
        if (packs->locate(QStringLiteral("NMD"), nmf))
            lFilter->setText(QStringLiteral("  [ ") + packs->value(QStringLiteral("PCH")).toString() + QStringLiteral(" ]"));
        LockAction(aEnt, lEnt);
    }
    ShowFooter(false);
}

void TA14R6A_doc::RefreshRow()
{
    if (!list()->isEmpty())
        list()->refresh();
}

void TA14R6A_doc::OpenPersons()
{
    ::DataSet *b = persons();
    // Closed first so that open runs the query again with the new keys. INS comes from the current
    // list row, so the list must not be empty here.
    b->close();
    b->setParam(QStringLiteral("NMR_"), Nmr());
    b->setParam(QStringLiteral("NMP_"), Nmp());
    b->setParam(QStringLiteral("INS_"), list()->value(QStringLiteral("INS")));
    b->open();
}

// Including and deleting pass true, opening passes false, so the cards of a formed report can
// still be viewed. The empty list is tested first and gets no message.
bool TA14R6A_doc::Refused(bool whenFormed)
{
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
    ShowFooter(true);
    TA14R6B_bk *bk = nullptr;
    ShowBook(bk, 0, g, nullptr);
    // The card may return with the row still being inserted or edited; cancelling drops that
    // state, so the caller closes the dataset with nothing pending.
    if (persons()->isEditing())
        persons()->cancel();
}

bool TA14R6A_doc::SaidNotIncluded()
{
    return !list()->isEmpty()
           && SaidNoRecord(g, hasPerson(),
                           {QStringLiteral("Работник не включен в сведения"), QStringLiteral("Ins - включить")}, !Formed,
                           [this](bool on) { ShowFooter(on); });
}

void TA14R6A_doc::aEntExecute()
{
    if (aOpe->isEnabled())
        aOpeExecute();
}

void TA14R6A_doc::aInsExecute()
{
    ::DataSet *l = list();
    if (Refused(true))
        return;
    // An employee who already has a person row gets that card instead, so Ins does not add a
    // second row for the same employee and period.
    if (hasPerson())
        return aOpeExecute();
    Run([this, l] {
        OpenPersons();
        ::DataSet *b = persons();
        b->insert();
        // Clearing comes before the keys are set, since it would wipe them afterwards.
        ClearDataFields(*b);
        b->setValue(QStringLiteral("NMB"), zr_dm->NextId());
        b->setValue(QStringLiteral("NMR"), Nmr());
        b->setValue(QStringLiteral("NMP"), Nmp());
        b->setValue(QStringLiteral("INS"), l->value(QStringLiteral("INS")));
        // The new person belongs to no pack, even when the list shows a single pack.
        b->setValue(QStringLiteral("NMF"), QVariant());
        for (const char *f : {"FM", "IM", "OT", "NST"})
            b->setValue(QLatin1String(f), l->value(QLatin1String(f)));
        ShowPersonCard();
        b->close();
        RefreshRow();
    });
}

void TA14R6A_doc::aOpeExecute()
{
    if (Refused(false) || SaidNotIncluded())
        return;
    Run([this] {
        if (hasPerson()) {
            OpenPersons();
            ::DataSet *b = persons();
            // With no period key, the row the query opened on is used; otherwise the card opens
            // only if that period's row is found.
            const bool found = fieldvalues::isNull(Nmp()) || b->locate(QStringLiteral("NMP"), Nmp());
            if (found && !b->isEmpty())
                ShowPersonCard();
            b->close();
        }
        // Runs even when no card was shown, so a person row removed in the meantime shows up as
        // gone in the list.
        RefreshRow();
    });
}

void TA14R6A_doc::aDelExecute()
{
    ::DataSet *l = list();
    if (Refused(true) || SaidNotIncluded())
        return;
    Run([this, l] {
        if (hasPerson()) {
            ShowFooter(true);
            if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g)) {
                // The person rows are read only after a yes, and the row is found again by its
                // NMB; if it is gone by then, nothing is removed.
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

bool TA14R6A_doc::CardRefused() { return Refused(false); }

void TA14R6A_doc::BookExecute(int tag)
{
    Run([this, tag] {
        ::DataSet *a = A10ADV62_dm->qA10ADV62A;
        // The current row of the open period list gives the year for books 2 and 3; without it,
        // the window's Year is used. Book 1 takes Year directly and book 4 gets none.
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
        delete fm;
    });
    // Replays Alt+S and then Down once per tag, so the reference menu opens again on the entry
    // just used: for tag 3 that is three presses, the separator being skipped.
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_S, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Down, tag);
}

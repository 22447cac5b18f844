/*
 * Shows one 2-NDFL register as a modal list of persons and runs the commands on it: opening,
 * adding and deleting certificates, forming and unforming, printing and export. ShowNdfl2Window
 * puts the register number into Prms; the first show then builds the grid, binds the actions and
 * opens the person dataset, which lives in the data module and is closed on hide. Commands that
 * change data save the person's INS, work through RunCommand and end in ReopenList, which
 * requeries and returns to that person. The flag Formed, read from the register's STS, decides
 * which commands are allowed; forming and export check it again first.
 */
#include "ndfl/ndfl2/a10ndfl2_doc.h"
#include "ndfl/ndfl_helpers.h"

#include "core/mainwindow.h"
#include "core/reportstate.h"
#include "core/markedrows.h"
#include "core/requisites.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2/a10ndfl2_pp.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/a10ndfl2a_fm.h"
#include "ndfl/szvm/a16szvma_bk.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

// Set only while ShowNdfl2Window runs its modal loop, null otherwise.
TA10NDFL2_doc *A10NDFL2_doc = nullptr;

namespace {

using ndflhelpers::text;
::DataSet *list() { return A10NDFL2_dm->qA10NDFL2_DOC; }
::DataSet *certs() { return A10NDFL2_dm->qA10NDFL2A; }

// Reopens the drop-down a command came from at its item: modifier and key, then Down.
void reopenMenu(Qt::Key modifier, Qt::Key key, int downs)
{
    // The modifier is released before the Down strokes, which would otherwise arrive as Alt+Down
    // or Ctrl+Down. `downs` is the item's place in its menu counted from 1: PrintStatement sends 2
    // because its item is second in pmPrn. Moving or inserting menu items means changing these
    // numbers in the callers.
    SendKeyDown(modifier);
    SendKeyStrokes(key, 1);
    SendKeyUp(modifier);
    SendKeyStrokes(Qt::Key_Down, downs);
}

} // namespace

// Builds only the frame, the menus and bare actions. Keys, captions and handlers of the actions
// are bound later in FormShow, while the drop-down items are connected here, once for the life of
// the window.
TA10NDFL2_doc::TA10NDFL2_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A10NDFL2_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn},
                                      {"tbMnu", &tbMnu}, {"tbRab", &tbRab}},
                            .rightTools = {{"tbLeft", &tbLeft}, {"tbRight", &tbRight}},
                            .textOnly = true,
                            .footer = WindowFrameSpec::FooterPanel,
                            .footerMargins = QMargins(2, 1, 2, 1),
                            .footerStretch = 1,
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"}, {"o-отчет"}},
                            .rightHints = {{"F2-работник   "}, {"  ^"}, {"p  "}, {" ~"}, {"i-"}, {QString(), &lInd}}});
    for (auto [b, picture] : std::initializer_list<std::pair<QToolButton *, int>>{
             {tbIns, 10}, {tbOpe, 11}, {tbDel, 12}, {tbPrn, 0}, {tbLeft, 17}, {tbRight, 18}})
        SetToolButtonPicture(b, picture);
    lInd->setObjectName(QStringLiteral("lInd"));
    lInd->setStyleSheet(QStringLiteral("color: blue"));

    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    pmRab = new QMenu(this);
    // Actions() returns these same eleven. An action added here but not there would stay out of
    // the list that RunCommand passes on.
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aPrn, &aMnu, &aRab, &aInd, &aLeft, &aRight})
        *a = NewWindowAction(this);
    miRegister = pmPrn->addAction(QStringLiteral("Реестр сведений"));
    miStatement = pmPrn->addAction(QStringLiteral("Ведомость по работникам"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExp = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    connect(miRegister, &QAction::triggered, this, [this] { PrintRegister(); });
    connect(miStatement, &QAction::triggered, this, [this] { PrintStatement(); });
    connect(miForm, &QAction::triggered, this, [this] { ToggleForming(); });
    connect(miExp, &QAction::triggered, this, [this] { ExportRegister(); });
    connect(miCard, &QAction::triggered, this, [this] { EmployeeCard(); });
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    tbRab->setMenu(pmRab);
}

// Clears the global only when it points at this window, so destroying one instance can't drop the
// pointer to another.
TA10NDFL2_doc::~TA10NDFL2_doc()
{
    if (A10NDFL2_doc == this)
        A10NDFL2_doc = nullptr;
}

// The window's own actions, for RunWithActionsDisabled. The drop-down items (miForm, miExp and the
// others) are not among them.
QList<QAction *> TA10NDFL2_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPrn, aMnu, aRab, aInd, aLeft, aRight};
}

int TA10NDFL2_doc::Year() const
{
    return ANDFL2_dm->Year();
}

// 2010 has its own form, 2011 to 2013 share one, and any other year falls through to the last:
// 2013 gives p_a11ndfl2r, 2014 gives p_a14ndfl2r. PrintRegister picks the dataset by a coarser
// split, 2010 or not, so the p_a14ndfl2r template also prints from qP_A11NDFL2R.
QString TA10NDFL2_doc::RegisterTemplate(int year)
{
    if (year == 2010)
        return QStringLiteral("p_a10ndfl2r");
    if (year >= 2011 && year <= 2013)
        return QStringLiteral("p_a11ndfl2r");
    return QStringLiteral("p_a14ndfl2r");
}

// FormShow runs once, before the base class handles the show; a second run would connect its
// signals twice. Since hideEvent closes the list and a later show doesn't reopen it, an instance
// serves a single showing.
void TA10NDFL2_doc::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

// The order matters: Formed is read first because UpdateState depends on it, the actions are bound
// before their captions are copied to the buttons, and the list is opened before the grid is
// attached and a row selected.
void TA10NDFL2_doc::FormShow()
{
    Formed = text(Ndfl2Register(), "STS") == QLatin1String("*");
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Employees without a certificate in this register in grey.
    g->setRowColor([this](int row) { return g->rowValue(row, QStringLiteral("KSP")).toInt() < 1 ? QColor(Qt::gray) : QColor(); });
    g->columns().clear();
    g->setTag(1);
    const QString whole = QStringLiteral("# ");
    // FIO_G and SPN_G are the two columns SyncIndexColumn looks up by field name, so renaming them
    // here means changing them there too.
    AddGridColumn(g, 0, QStringLiteral("FIO_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 0, QStringLiteral("SPN_G"), 40, 2, QStringLiteral("Справка|№"), QString());
    AddGridColumn(g, 0, QStringLiteral("STA_G"), 35, 2, QStringLiteral("Справка|%"), QString());
    AddGridColumn(g, 1, QStringLiteral("SDO_G"), 81, 2, QStringLiteral("СумДохОбщ"), QString());
    AddGridColumn(g, 1, QStringLiteral("SNB_G"), 81, 2, QStringLiteral("НалБаза"), QString());
    AddGridColumn(g, 1, QStringLiteral("SNI"), 65, 2, QStringLiteral("Налог|Исчисл"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNU"), 65, 2, QStringLiteral("Налог|Удерж"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNO"), 65, 2, QStringLiteral("Налог|Перечисл"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNL"), 65, 2, QStringLiteral("Налог|УдержЛиш"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNN"), 65, 2, QStringLiteral("Налог|НеУдерж"), whole);
    AddGridColumn(g, 2, QString(), 67, 1, QString(), QString());
    AddGridColumn(g, 2, QStringLiteral("INN"), 95, 1, QStringLiteral("Работник|ИНН"), QString());
    AddGridColumn(g, 2, QStringLiteral("DR_G"), 74, 1, QStringLiteral("Работник|ДатаРожд"), QString());
    AddGridColumn(g, 2, QStringLiteral("GRA_G"), 46, 2, QStringLiteral("Работник|Гражд"), QString());
    AddGridColumn(g, 2, QStringLiteral("UDL_G"), 207, 0, QStringLiteral("Работник|Удостоверение личности"), QString());
    AddGridColumn(g, 3, QStringLiteral("ADRRF"), 493, 0, QStringLiteral("Работник|Адрес места жительства в РФ"), QString());
    AddGridColumn(g, 4, QStringLiteral("KODIN_G"), 46, 2, QStringLiteral("Работник|Страна"), QString());
    AddGridColumn(g, 4, QStringLiteral("ADRIN"), 446, 0, QStringLiteral("Работник|Адрес в стране проживания (не в РФ)"), QString());

    pmGrid->clear();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport has to map it;
    // mapping through the grid itself would shift the menu by the size of the headers.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // Makes the handler for a button's drop-down. The button is captured by value because the
    // parameter `b` is gone by the time the action fires; the position is worked out at that
    // moment, so it follows a moved window.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    // Replaces the single shortcut with both the main Enter and the keypad one, so it has to come
    // after BindAction, which is given only Key_Return.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), nullptr, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aMnu, dropDown(tbMnu), nullptr, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, dropDown(tbRab), nullptr, QStringLiteral("Работник"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_I), aInd, [this] { aIndExecute(); }, nullptr, QStringLiteral("Индекс"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRight, [this] { GridPageRight(g); }, tbRight, QStringLiteral("Сдвиг вправо"));
    // Runs after the bindings because the captions are taken from the actions.
    for (auto [b, a] : {std::pair{tbPrn, aPrn}, std::pair{tbMnu, aMnu}, std::pair{tbRab, aRab}}) {
        b->setText(a->text());
        b->setToolTip(a->text());
        b->setPopupMode(QToolButton::InstantPopup);
    }
    // The statement is not offered for 2010; PrintStatement itself doesn't test the year.
    miStatement->setVisible(Year() != 2010);
    UpdateState();

    ::DataSet *l = list();
    // The dataset outlives this window, so hideEvent undoes this connection.
    connect(l, &DataSet::scrolled, this, [this] { ShowPersonName(false); });
    // Closed first so that the new register number and order take effect with the open. The window
    // starts in name order, which the "ФИО" label below has to match.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    l->setParam(QStringLiteral("IND_"), QStringLiteral("FIO"));
    l->open();
    // The form has a member called DataSet that hides the class of that name, which is why local
    // variables here are declared as ::DataSet.
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    // recNo is used directly as the grid's row index, here and in ReopenList. An empty list has no
    // row to select.
    if (!l->isEmpty())
        g->selectRow(l->recNo());
    ShowPersonName(false);
    lInd->setText(QStringLiteral("ФИО"));
    SyncIndexColumn();
    // A click or drag puts the cell cursor back in the column of the order.
    g->viewport()->installEventFilter(this);
    // The register number and Formed are passed as functions, so they are read when asked for and
    // follow a later forming or unforming.
    requisites::PapersOfReport(
        this, Ndfl2Copies(), [] { return Ndfl2Register()->value(QStringLiteral("NMR")).toLongLong(); },
        [this] { return Formed; });
    SayDifferences();
}

// Only a formed register is compared here. One not yet formed is compared by ToggleForming, in
// CompareAndCheck, just before it is formed.
void TA10NDFL2_doc::SayDifferences()
{
    if (Formed)
        requisites::SayDifferences(zr_dm->db, Ndfl2Copies(), Ndfl2Register()->value(QStringLiteral("NMR")).toLongLong(),
                                   this);
}

bool TA10NDFL2_doc::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = TCustom_fm::eventFilter(watched, event);
    // A filter sees the event before the grid does. The zero timer delays the correction until the
    // grid has moved its current cell; a direct call would be overwritten by that move. The base
    // result is returned unchanged, so the click still reaches the grid.
    if (g && watched == g->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease))
        QTimer::singleShot(0, this, [this] { SyncIndexColumn(); });
    return result;
}

// Moves the cell cursor to the column the list is sorted by and leaves the row alone: with IND_
// "SPN" and FIO_G, SPN_G, STA_G visible, it goes to column 1. The checks at the top let it be
// called from a delayed timer, when the list may already be closed.
void TA10NDFL2_doc::SyncIndexColumn()
{
    if (!g || !g->model() || !g->selectionModel() || !A10NDFL2_dm)
        return;
    ::DataSet *l = list();
    if (!l->isActive() || l->isEmpty())
        return;
    const QString field = l->param(QStringLiteral("IND_")).toString() == QLatin1String("SPN") ? QStringLiteral("SPN_G")
                                                                                           : QStringLiteral("FIO_G");
    // The position among the visible columns serves as the model's column index. If the sort
    // column is not visible, `column` stays -1 and the cursor is left where it is.
    const QList<DBGrid::Column> shown = g->visibleColumns();
    int column = -1;
    for (int i = 0; i < shown.size() && column < 0; ++i)
        if (shown.at(i).field == field)
            column = i;
    // Without a current cell the dataset's own row is used.
    const int row = g->currentIndex().isValid() ? g->currentIndex().row() : l->recNo();
    if (column < 0 || row < 0 || row >= g->model()->rowCount())
        return;
    const QModelIndex at = g->model()->index(row, column);
    // NoUpdate moves only the current cell; the row selection is not touched.
    if (g->currentIndex() != at)
        g->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

void TA10NDFL2_doc::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, for example on minimizing, and must leave
    // the list open because the window will come back. On a real hide the signal is disconnected
    // before the close, so closing can't call back into ShowPersonName.
    if (A10NDFL2_dm && !event->spontaneous()) {
        disconnect(list(), &::DataSet::scrolled, this, nullptr);
        list()->close();
    }
    TCustom_fm::hideEvent(event);
}

// Brings the title, the Ins and Del locks and the menu items in line with Formed. It doesn't watch
// the flag: code that changes Formed has to call it afterwards, as ToggleForming and
// ExportRegister do.
void TA10NDFL2_doc::UpdateState()
{
    QString caption = QStringLiteral("  ") + text(Ndfl2Register(), "DOK_G") + QStringLiteral("  ") + text(Ndfl2Register(), "OKATO")
                      + QStringLiteral("  ") + text(Ndfl2Register(), "SPP") + QStringLiteral("  ") + text(Ndfl2Register(), "PER_G")
                      + QLatin1Char(' ') + text(Ndfl2Register(), "FNM1_G");
    // STR "*" is the same mark that makes ToggleForming refuse to unform the register.
    if (text(Ndfl2Register(), "STR") == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    miRegister->setEnabled(Formed);
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    miExp->setEnabled(Formed);
}

// Writes the current person's full name under the list, or clears it when the list is closed or
// empty. Commands turn the blue on while a window or question about that person is open and off
// again afterwards.
void TA10NDFL2_doc::ShowPersonName(bool highlighted)
{
    ::DataSet *l = list();
    QString name;
    if (l->isActive() && !l->isEmpty())
        name = QStringLiteral("  ") + text(l, "FM").trimmed() + QLatin1Char(' ') + text(l, "IM").trimmed()
               + QLatin1Char(' ') + text(l, "OT").trimmed();
    lFIO_G->setText(name);
    lFIO_G->setStyleSheet(highlighted ? QStringLiteral("color: blue") : QString());
}

void TA10NDFL2_doc::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// Requeries the list and returns to the person `ins`. Callers must read INS before calling, since
// the close loses the current row; an invalid value, as from an empty list, skips the search.
void TA10NDFL2_doc::ReopenList(const QVariant &ins)
{
    ::DataSet *l = list();
    l->close();
    l->open();
    if (ins.isValid())
        l->locate(QStringLiteral("INS"), ins);
    if (!l->isEmpty() && g->model())
        g->selectRow(l->recNo());
    ShowPersonName(false);
    SyncIndexColumn();
}

// Passes Formed on to the certificate list. It doesn't refresh the persons; each caller does that
// with ReopenList.
void TA10NDFL2_doc::OpenCertificateList()
{
    ::DataSet *l = list();
    ShowPersonName(true);
    ShowNdfl2CertificateList(this, l->param(QStringLiteral("NMR_")), l->value(QStringLiteral("INS")), Formed);
    ShowPersonName(false);
}

// Opens the certificate list whatever the person's number of certificates, unlike aOpeExecute,
// which goes straight to a single one.
void TA10NDFL2_doc::aEntExecute()
{
    if (list()->isEmpty())
        return;
    RunCommand([this] {
        const QVariant ins = list()->value(QStringLiteral("INS"));
        OpenCertificateList();
        ReopenList(ins);
    });
}

// With KSP 0 a certificate is created at once; with one or more, the certificate list opens
// instead. A formed register and the certificate limit are both tested before anything is opened.
void TA10NDFL2_doc::aInsExecute()
{
    ::DataSet *l = list();
    if (l->isEmpty())
        return;
    RunCommand([this, l] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        const QVariant nmr = l->param(QStringLiteral("NMR_"));
        if (RefuseCertificateLimit(g, Year(), nmr))
            return;
        const QVariant ins = l->value(QStringLiteral("INS"));
        const int ksp = l->value(QStringLiteral("KSP")).toInt();
        if (ksp > 0) {
            OpenCertificateList();
        } else if (ksp == 0) {
            // The certificate dataset is opened for this person only, and the new row is put into
            // it before the form appears. The form gets a parameter bag for a new certificate,
            // where aOpeExecute passes nullptr for an existing one.
            OpenScope open(*certs(), {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("INS_"), ins}});
            NewCertificateRow(*certs(), nmr, ins, text(Ndfl2Register(), "SPP"));
            ShowPersonName(true);
            TPrms bag;
            ShowNdfl2Certificate(g, &bag);
            ShowPersonName(false);
        }
        ReopenList(ins);
    });
}

// True means the person has no certificate and the command must stop. The Ins hint is tied to
// !Formed because Ins creates nothing in a formed register.
bool TA10NDFL2_doc::SaidWithoutCertificate()
{
    return SaidNoRecord(g, list()->value(QStringLiteral("KSP")).toInt() > 0,
                        {QStringLiteral("У работника нет справки"), QStringLiteral("Ins - создать")}, !Formed,
                        [this](bool on) { ShowPersonName(on); });
}

// A single certificate opens directly, several open the list to choose from. The
// missing-certificate test comes before RunCommand, so in that case the list is not requeried.
void TA10NDFL2_doc::aOpeExecute()
{
    ::DataSet *l = list();
    if (l->isEmpty() || SaidWithoutCertificate())
        return;
    RunCommand([this, l] {
        const QVariant ins = l->value(QStringLiteral("INS"));
        const int ksp = l->value(QStringLiteral("KSP")).toInt();
        if (ksp == 1) {
            OpenScope open(*certs(), {{QStringLiteral("NMR_"), l->param(QStringLiteral("NMR_"))}, {QStringLiteral("INS_"), ins}});
            ShowPersonName(true);
            ShowNdfl2Certificate(g, nullptr);
            ShowPersonName(false);
        } else if (ksp > 1) {
            OpenCertificateList();
        }
        ReopenList(ins);
    });
}

void TA10NDFL2_doc::aDelExecute()
{
    ::DataSet *l = list();
    // In a formed register the missing-certificate message is skipped, so the user gets "Период
    // закрыт" whether or not the person has a certificate.
    if (l->isEmpty() || (!Formed && SaidWithoutCertificate()))
        return;
    RunCommand([this, l] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        const QVariant ins = l->value(QStringLiteral("INS"));
        const int ksp = l->value(QStringLiteral("KSP")).toInt();
        // With several certificates it isn't known which one is meant, so the list opens and
        // nothing is deleted here.
        if (ksp > 1) {
            OpenCertificateList();
        } else if (ksp == 1) {
            ShowPersonName(true);
            // Takes the highlight off however the block is left, including the answer "no".
            ScopeExit plain([this] { ShowPersonName(false); });
            if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g)) {
                OpenScope open(*certs(), {{QStringLiteral("NMR_"), l->param(QStringLiteral("NMR_"))}, {QStringLiteral("INS_"), ins}});
                // The row is found by the NMA shown in the list, and nothing is removed if it is
                // no longer there.
                if (certs()->locate(QStringLiteral("NMA"), l->value(QStringLiteral("NMA"))))
                    certs()->remove();
            }
        }
        ReopenList(ins);
    });
}

// Switches between name order and certificate-number order, keeping the person. INS is read before
// the close, and the order parameter is changed while the list is closed so the open picks it up.
void TA10NDFL2_doc::aIndExecute()
{
    ::DataSet *l = list();
    const QString ind = l->param(QStringLiteral("IND_")).toString();
    const QVariant ins = l->isEmpty() ? QVariant() : l->value(QStringLiteral("INS"));
    l->close();
    l->setParam(QStringLiteral("IND_"), ind == QLatin1String("FIO") ? QStringLiteral("SPN") : QStringLiteral("FIO"));
    l->open();
    if (ins.isValid())
        l->locate(QStringLiteral("INS"), ins);
    if (!l->isEmpty())
        g->selectRow(l->recNo());
    // `ind` still holds the old order, so "FIO" here means the list is now in "SPN" order and the
    // label must say "Спр".
    lInd->setText(ind == QLatin1String("FIO") ? QStringLiteral("Спр") : QStringLiteral("ФИО"));
    SyncIndexColumn();
}

// Unforms a formed register or forms an unformed one. Each `return` inside leaves only the lambda,
// so the state and the menu are refreshed after a refusal or a "no" as well.
void TA10NDFL2_doc::ToggleForming()
{
    RunCommand([this] {
        ::DataSet *r = Ndfl2Register();
        ::DataSet *l = list();
        const QVariant ins = l->isEmpty() ? QVariant() : l->value(QStringLiteral("INS"));
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*r, &Formed))
            return;
        if (Formed) {
            if (text(r, "STR") == QLatin1String("*")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ИФНС"), g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, g))
                return;
            // Asked again because the question may have stood open for a while and another user
            // could have changed the register meanwhile. The forming branch does the same before
            // FormRegister.
            if (!reportstate::Unchanged(*r, &Formed))
                return;
            {
                // Unforming only blanks STS; the certificates and their numbers are not touched
                // here. Formed is cleared after the post has returned.
                EditScope unform(*r);
                r->edit();
                r->setValue(QStringLiteral("STS"), QString());
                r->post();
            }
            ReopenList(ins);
            Formed = false;
            return;
        }
        // A register whose file the tax office would refuse is not formed: every
        // reason is listed, naming the certificate.
        // (A register without certificates is refused below with "Нет данных".)
        // Before them the register's copies of the organisation's details and of the
        // certificates' persons are compared with their cards (taken by one question).
        const qint64 nmr = r->value(QStringLiteral("NMR")).toLongLong();
        const TRefusals problems = requisites::CompareAndCheck(
            zr_dm->db, Ndfl2Copies(), nmr, [nmr](const QVariantHash &copies) { return Ndfl2FormingProblems(nmr, copies); },
            g);
        // What "Да" took from the cards is in the certificates whatever follows: the
        // list shows it before any refusal is read.
        ReopenList(ins);
        if (!problems.isEmpty()) {
            ShowRefusals(QStringLiteral("Реестр не сформирован: данные не пройдут проверку ИФНС"), problems, g);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, g))
            return;
        if (!reportstate::Unchanged(*r, &Formed))
            return;
        ::DataSet *h = A10NDFL2_dm->qA10NDFL2;
        // FormRegister takes its header from this dataset, so it is opened for the same register
        // and kept open until the call is over.
        OpenScope head(*h, {{QStringLiteral("NMR_"), r->value(QStringLiteral("NMR"))}});
        TRefusals refused;
        if (!TA10NDFL2_dm::FormRegister(*r, *h, &refused)) {
            if (refused.isEmpty())
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Нет данных"), g);
            else
                ShowRefusals(QStringLiteral("Реестр не сформирован"), refused, g);
            return;
        }
        // Forming numbers the persons, so the list is requeried to show the numbers and, in "SPN"
        // order, to sort by them.
        ReopenList(ins);
        Formed = true;
    });
    UpdateState();
    reopenMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

// Does nothing for a register that is not formed. Both datasets stay open until PrintNdfl2Template
// returns, since the template reads from them.
void TA10NDFL2_doc::PrintRegister()
{
    if (!Formed)
        return;
    RunCommand([this] {
        const int year = Year();
        ::DataSet *ds = year == 2010 ? A10NDFL2_dm->qP_A10NDFL2R : A10NDFL2_dm->qP_A11NDFL2R;
        ::DataSet *h = A10NDFL2_dm->qA10NDFL2;
        const QVariant nmr = Ndfl2Register()->value(QStringLiteral("NMR"));
        OpenScope head(*h, {{QStringLiteral("NMR_"), nmr}});
        OpenScope open(*ds, {{QStringLiteral("NMR_"), nmr}});
        PrintNdfl2Template(this, RegisterTemplate(year));
    });
    reopenMenu(Qt::Key_Control, Qt::Key_P, 1);
}

// Has no Formed test, so the statement can be printed before the register is formed.
void TA10NDFL2_doc::PrintStatement()
{
    RunCommand([this] {
        const QVariant nmr = Ndfl2Register()->value(QStringLiteral("NMR"));
        ::DataSet *h = A10NDFL2_dm->qA10NDFL2;
        OpenScope head(*h, {{QStringLiteral("NMR_"), nmr}});
        OpenScope v(*A10NDFL2_dm->qP_A11NDFL2V, {{QStringLiteral("NMR_"), nmr}});
        OpenScope sta(*A10NDFL2_dm->qP_A11NDFL2V_STA, {{QStringLiteral("NMR_"), nmr}});
        PrintNdfl2Template(this, QStringLiteral("p_a11ndfl2v"));
    });
    reopenMenu(Qt::Key_Control, Qt::Key_P, 2);
}

// Checks the stored state first and stops if it has changed. SayDifferences then reports where the
// register's copies differ from the cards before the export window opens; its result doesn't stop
// the export.
void TA10NDFL2_doc::ExportRegister()
{
    if (!Formed)
        return;
    RunCommand([this] {
        if (!reportstate::Unchanged(*Ndfl2Register(), &Formed))
            return;
        SayDifferences();
        ShowNdfl2Export(g);
    });
    UpdateState();
    reopenMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

// The card may change what the list shows about the person, hence the requery. F2 has no modifier,
// so the menu is reopened by plain strokes here and not through reopenMenu.
void TA10NDFL2_doc::EmployeeCard()
{
    RunCommand([this] {
        ::DataSet *l = list();
        if (l->isEmpty())
            return;
        const QVariant ins = l->value(QStringLiteral("INS"));
        ShowSzvmEmployeeCard(g, ins);
        ReopenList(ins);
    });
    SendKeyStrokes(Qt::Key_F2, 1);
    SendKeyStrokes(Qt::Key_Down, 1);
}

// NMR_ must be in Prms before exec, because FormShow reads it on the first show. exec returns only
// when the window is closed, and the global is cleared before `doc` is destroyed.
void ShowNdfl2Window(QWidget *owner)
{
    TA10NDFL2_doc doc(owner);
    doc.Prms->SetValue(QStringLiteral("NMR_"), ANDFL2_dm->qANDFL2->value(QStringLiteral("NMR")));
    A10NDFL2_doc = &doc;
    doc.exec();
    A10NDFL2_doc = nullptr;
}

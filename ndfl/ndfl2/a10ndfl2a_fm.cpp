/*
 * Runs the modal list of one person's certificates in one register. ShowNdfl2CertificateList puts
 * the register, the person and the read-only mark into Prms before exec(), because FormShow, run
 * once from the first showEvent, takes the query parameters and the locks from there. The insert,
 * open and delete commands pass through RunCommand and work on qA10NDFL2A of the data module, the
 * same data set the certificate card edits. After the card closes, a row still in edit is
 * cancelled and the list is read again by Reread. Hiding the window closes the data set.
 */
#include "ndfl/ndfl2/a10ndfl2a_fm.h"

#include "core/dbrefusal.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_doc.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

::DataSet *certificates() { return A10NDFL2_dm->qA10NDFL2A; }

} // namespace

TA10NDFL2A_fm::TA10NDFL2A_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A10NDFL2A_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbIns", &tbIns, 10}, {"tbOpe", &tbOpe, 11}, {"tbDel", &tbDel, 12}},
                            .rightTools = {{"tbLeft", &tbLeft, 17}, {"tbRight", &tbRight, 18}},
                            .textOnly = true,
                            .leftHints = {{"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}}});
    pmGrid = new QMenu(this);
    // FormShow gives these their keys, menu items and handlers: what it binds depends on Prms,
    // which is filled after construction.
    for (QAction **a : {&aEsc, &aIns, &aOpe, &aDel, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

TA10NDFL2A_fm::~TA10NDFL2A_fm() = default;

QList<QAction *> TA10NDFL2A_fm::Actions() const
{
    return {aEsc, aIns, aOpe, aDel, aLeft, aRigh};
}

// The text "true" alone locks the list; another value leaves it editable.
bool TA10NDFL2A_fm::ReadOnly() const
{
    return Prms->GetValue(QStringLiteral("_readonly")).toString() == QLatin1String("true");
}

// FormShow must run once: a second run would connect the context menu again and bind the actions
// twice. It precedes the base handler, so the window has its size and rows when it appears.
void TA10NDFL2A_fm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

// A spontaneous hide comes from the window system, for example on minimizing, and keeps the rows
// open, as FormShow would not open them again. The data module is tested first because
// certificates() dereferences it.
void TA10NDFL2A_fm::hideEvent(QHideEvent *event)
{
    if (A10NDFL2_dm && !event->spontaneous())
        certificates()->close();
    TCustom_fm::hideEvent(event);
}

void TA10NDFL2A_fm::FormShow()
{
    setWindowTitle(Ndfl2CertificateCaption());
    if (A10NDFL2_doc) {
        // Placed inside the document window: one of 1000 x 700 at (0, 0) gives a list of 825 x 610
        // at (165, 40), so it ends 10 short of the right edge and 50 short of the bottom.
        const QRect d = A10NDFL2_doc->geometry();
        setGeometry(d.left() + 165, d.top() + 40, d.width() - 175, d.height() - 90);
    }
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    g->setTag(1);
    const QString whole = QStringLiteral("# ");
    AddGridColumn(g, 0, QStringLiteral("SPN"), 40, 2, QStringLiteral("Справка|№"), whole);
    AddGridColumn(g, 0, QStringLiteral("STA_G"), 35, 2, QStringLiteral("Справка|%"), QString());
    AddGridColumn(g, 1, QStringLiteral("SDO_G"), 81, 2, QStringLiteral("СумДохОбщ"), QString());
    AddGridColumn(g, 1, QStringLiteral("SNB_G"), 81, 2, QStringLiteral("НалБаза"), QString());
    AddGridColumn(g, 1, QStringLiteral("SNI"), 65, 2, QStringLiteral("Налог|Исчисл"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNU"), 65, 2, QStringLiteral("Налог|Удерж"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNO"), 65, 2, QStringLiteral("Налог|Перечисл"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNL"), 65, 2, QStringLiteral("Налог|УдержЛиш"), whole);
    AddGridColumn(g, 1, QStringLiteral("SNN"), 65, 2, QStringLiteral("Налог|НеУдерж"), whole);
    AddGridColumn(g, 1, QString(), 0, 0, QString(), QString());
    AddGridColumn(g, 2, QStringLiteral("UDATA"), 74, 0, QStringLiteral("Уведомление об ИмущВычете|Дата"), QString());
    AddGridColumn(g, 2, QStringLiteral("UDOKU"), 140, 0, QStringLiteral("Уведомление об ИмущВычете|№"), QString());
    AddGridColumn(g, 2, QStringLiteral("UIFNS"), 45, 1, QStringLiteral("Уведомление об ИмущВычете|ИФНС"), QString());
    AddGridColumn(g, 2, QStringLiteral("FIO_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 3, QString(), 67, 0, QString(), QString());
    AddGridColumn(g, 3, QStringLiteral("INN"), 95, 1, QStringLiteral("ИНН"), QString());
    AddGridColumn(g, 3, QStringLiteral("DR_G"), 74, 1, QStringLiteral("ДатаРожд"), QString());
    AddGridColumn(g, 3, QStringLiteral("GRA_G"), 46, 2, QStringLiteral("Гражд"), QString());
    AddGridColumn(g, 3, QStringLiteral("UDL_G"), 0, 0, QStringLiteral("Удостоверение личности"), QString());
    AddGridColumn(g, 4, QStringLiteral("ADRRF"), 0, 0, QStringLiteral("Адрес места жительства в РФ"), QString());
    AddGridColumn(g, 5, QStringLiteral("KODIN_G"), 46, 2, QStringLiteral("Страна"), QString());
    AddGridColumn(g, 5, QStringLiteral("ADRIN"), 0, 0, QStringLiteral("Адрес в стране проживания (не в РФ)"), QString());

    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRight, QStringLiteral("Сдвиг вправо"));
    // Opening a certificate stays possible in a read-only list. The handlers of the two locked
    // actions test ReadOnly() themselves as well.
    if (ReadOnly()) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
    ::DataSet *c = certificates();
    // The data set belongs to the data module and outlives this window, so it is closed before the
    // parameters change; open() then runs the query for this register and person.
    c->close();
    c->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    c->setParam(QStringLiteral("INS_"), Prms->GetValue(QStringLiteral("INS_")));
    c->open();
    DataSet = c;
    DataSource->setDataSet(c);
    g->setDataSource(DataSource);
}

void TA10NDFL2A_fm::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// Shows what the card stored by running the query anew, then goes back to the same certificate by
// its key NMA.
void TA10NDFL2A_fm::Reread()
{
    ::DataSet *c = certificates();
    // The key has to be read before close(), while there is still a current row. An empty list
    // gives an invalid variant, and the search below is skipped.
    const QVariant nma = c->isEmpty() ? QVariant() : c->value(QStringLiteral("NMA"));
    c->close();
    c->open();
    if (nma.isValid())
        c->locate(QStringLiteral("NMA"), nma);
}

// The refusals (closed period, full register, taxpayer status) come before NewCertificateRow, so a
// refused command leaves no half-made row in the data set.
void TA10NDFL2A_fm::aInsExecute()
{
    RunCommand([this] {
        if (ReadOnly()) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        const QVariant nmr = Prms->GetValue(QStringLiteral("NMR_"));
        // The limit is counted over the register, not over this person's list: a person with one
        // certificate is refused too once the register holds 3000.
        if (RefuseCertificateLimit(g, ANDFL2_dm->Year(), nmr))
            return;
        ::DataSet *c = certificates();
        TPrms bag;
        // The status is read from the current certificate, so a person's first certificate is
        // created without this check and its card gets a bag without STN_. Where a certificate
        // exists, status 2 or 3 refuses another one, while status 1 goes on to the card as STN_.
        if (!c->isEmpty()) {
            const QString stn = c->fieldByName(QStringLiteral("STN_G"))->asString();
            if (stn == QLatin1String("2") || stn == QLatin1String("3")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Статус налогоплательщика <> '1'"), g);
                return;
            }
            bag.SetValue(QStringLiteral("STN_"), stn);
        }
        // The sign SPP comes from the current row of qANDFL2, so that row has to be the register
        // named by NMR_.
        NewCertificateRow(*c, nmr, Prms->GetValue(QStringLiteral("INS_")),
                          ANDFL2_dm->qANDFL2->fieldByName(QStringLiteral("SPP"))->asString());
        ShowNdfl2Certificate(g, &bag);
        // A card left without saving can leave the new row in insert state; it is dropped before
        // Reread closes the data set.
        if (c->isEditing())
            c->cancel();
        Reread();
    });
}

// Has no ReadOnly() test, since a formed register's certificates may still be looked at. The card
// gets no bag here: the row exists and no status has to be handed over.
void TA10NDFL2A_fm::aOpeExecute()
{
    if (certificates()->isEmpty())
        return;
    RunCommand([this] {
        ShowNdfl2Certificate(g, nullptr);
        // Edits the card did not post are discarded, so the list shows stored values.
        if (certificates()->isEditing())
            certificates()->cancel();
        Reread();
    });
}

void TA10NDFL2A_fm::aDelExecute()
{
    if (certificates()->isEmpty())
        return;
    RunCommand([this] {
        if (ReadOnly()) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 1, g))
            return;
        // The exception is turned into a message here: Qt does not support exceptions passing from
        // a handler through its event loop.
        try {
            certificates()->remove();
        } catch (const std::exception &e) {
            SayDeleteRefusal(e);
        }
    });
}

// Returns when the list is closed. The three values have to be in Prms before exec(), which shows
// the window and so runs FormShow.
void ShowNdfl2CertificateList(QWidget *owner, const QVariant &nmr, const QVariant &ins, bool readOnly)
{
    TA10NDFL2A_fm fm(owner);
    fm.Prms->SetValue(QStringLiteral("_readonly"), readOnly ? QStringLiteral("true") : QString());
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    fm.Prms->SetValue(QStringLiteral("INS_"), ins);
    fm.exec();
}

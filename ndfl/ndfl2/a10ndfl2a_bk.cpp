/*
 * Card window of one income certificate: it edits the current row of qA10NDFL2A beside two side
 * tables and keeps the tax totals in step. A change in a table, a tax list or a tax sum leads to
 * RecalcTotals, which m_guard silences while the window is filled or closed. The flag Formed, read
 * from the register at each show, decides between editing with totals recomputed and mere viewing.
 * The row is posted before focus moves to a side table by F2 or F3 and before printing. The free
 * functions at the end start a new row, enforce the register's limit and open the window.
 */
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl_helpers.h"

#include "core/address.h"
#include "core/dbrefusal.h"
#include "core/dberrortext.h"
#include "core/books/oper_fm.h"
#include "core/cardtable.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2/a10ndfl2_pp.h"
#include "ndfl/ndfl2/a10ndfl2b_frame.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

::DataSet *cert() { return A10NDFL2_dm->qA10NDFL2A; }

using ndflhelpers::Register;

// Layout and field binding of the editors, built once on the first call and kept for the life of
// the program. The constructor creates the editors from it and FormShow binds them, so an editor's
// name here must match the name the constructor looks up.
const CardTable &certificateCard()
{
    // Resolved through the condition "formed" that FormShow hands to SetupEditors, so the same
    // static table serves both formed and unformed registers.
    const CardEditable notFormed = EditableUnless("formed");
    // Items and keys pair by position: the first item stores "a", the second an empty string.
    // NewCertificateRow writes the same two values, so a change here has to be made there too.
    const QStringList avtItems = {" а - автом", " р - вручн"};
    const QStringList avtKeys = {"a", ""};
    static const CardTable table = {
        {.kind = CardKind::Label, .name = "tSPP", .at = {70, 8, 20, 22}, .field = "SPP", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Number, .name = "eSPN", .at = {170, 8, 50, 22}, .caption = "Номер", .captionWidth = 50,
         .field = "SPN", .editable = NotEditable, .length = 4},
        {.kind = CardKind::Label, .name = "tSTA", .at = {290, 8, 60, 22}, .field = "STA_G", .style = "color: blue"},
        {.kind = CardKind::Text, .name = "eINN", .at = {70, 36, 110, 22}, .caption = "ИНН", .captionWidth = 60,
         .field = "INN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eFM", .at = {70, 64, 150, 22}, .caption = "Фамилия", .captionWidth = 60,
         .field = "FM", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIM", .at = {270, 64, 120, 22}, .caption = "Имя", .captionWidth = 40,
         .field = "IM", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOT", .at = {470, 64, 140, 22}, .caption = "Отчество", .captionWidth = 70,
         .field = "OT", .editable = NotEditable},
        {.kind = CardKind::Date, .name = "dDR", .at = {70, 92, 100, 22}, .caption = "ДатаРожд", .captionWidth = 60,
         .field = "DR", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eGRA", .at = {230, 92, 40, 22}, .caption = "Гражд", .captionWidth = 50,
         .field = "GRA", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eKUDL", .at = {340, 92, 30, 22}, .caption = "УдЛичн", .captionWidth = 60,
         .field = "KUDL", .editable = NotEditable},
        {.kind = CardKind::Label, .name = "tSUDL", .at = {375, 92, 60, 22}, .field = "SUDL_G"},
        {.kind = CardKind::Text, .name = "eNUDL", .at = {440, 92, 170, 22}, .field = "NUDL", .editable = NotEditable},
        {.kind = CardKind::Number, .name = "eSDO", .at = {170, 124, 110, 22}, .caption = "Общая сумма дохода",
         .captionWidth = 160, .field = "SDO", .editable = NotEditable, .length = 10, .decimals = 2},
        {.kind = CardKind::Number, .name = "eSNB", .at = {170, 152, 110, 22}, .caption = "Налоговая база",
         .captionWidth = 160, .field = "SNB", .editable = NotEditable, .length = 10, .decimals = 2},
        {.kind = CardKind::Number, .name = "eSNI", .at = {170, 180, 110, 22}, .caption = "Налог исчислен",
         .captionWidth = 160, .field = "SNI", .editable = NotEditable, .length = 9},
        {.kind = CardKind::Combo, .name = "cAVT1", .at = {170, 208, 92, 22}, .caption = "Налог удержан",
         .captionWidth = 160, .field = "AVT1", .editable = notFormed, .items = avtItems, .keys = avtKeys},
        {.kind = CardKind::Number, .name = "eSNU", .at = {270, 208, 90, 22}, .field = "SNU", .editable = notFormed,
         .length = 9},
        {.kind = CardKind::Combo, .name = "cAVT2", .at = {170, 236, 92, 22}, .caption = "Налог перечислен",
         .captionWidth = 160, .field = "AVT2", .editable = notFormed, .items = avtItems, .keys = avtKeys},
        {.kind = CardKind::Number, .name = "eSNO", .at = {270, 236, 90, 22}, .field = "SNO", .editable = notFormed,
         .length = 9},
        {.kind = CardKind::Number, .name = "eSNL", .at = {170, 264, 110, 22}, .caption = "Налог излишне удержан",
         .captionWidth = 160, .field = "SNL", .editable = NotEditable, .length = 9},
        {.kind = CardKind::Number, .name = "eSNN", .at = {170, 292, 110, 22}, .caption = "Налог не удержан",
         .captionWidth = 160, .field = "SNN", .editable = NotEditable, .length = 9},
        {.kind = CardKind::Text, .name = "eUDOKU", .at = {170, 340, 150, 22}, .caption = "№", .captionWidth = 20,
         .field = "UDOKU", .editable = notFormed},
        {.kind = CardKind::Date, .name = "dUDATA", .at = {350, 340, 100, 22}, .caption = "от", .captionWidth = 25,
         .field = "UDATA", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eUIFNS", .at = {500, 340, 50, 22}, .caption = "ИФНС", .captionWidth = 45,
         .field = "UIFNS", .editable = notFormed, .mask = "9999"},
        {.kind = CardKind::Text, .name = "eADRRF", .at = {70, 372, 540, 22}, .caption = "Адрес РФ", .captionWidth = 60,
         .field = "ADRRF", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eKODIN", .at = {70, 400, 40, 22}, .caption = "Адрес ИН", .captionWidth = 60,
         .field = "KODIN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eADRIN", .at = {115, 400, 495, 22}, .field = "ADRIN", .editable = NotEditable},
    };
    return table;
}

} // namespace

// Any SPP other than "1", an empty one included, gives the caption of the notice that tax could
// not be withheld.
QString Ndfl2CertificateCaption()
{
    const QString god = QString::number(ANDFL2_dm->Year());
    return ANDFL2_dm->qANDFL2->fieldByName(QStringLiteral("SPP"))->asString() != QLatin1String("1")
               ? QStringLiteral("  Сообщение о невозможности удержания налога за ") + god + QStringLiteral(" год")
               : QStringLiteral("  Сведения о доходах физического лица за ") + god + QStringLiteral(" год");
}

// Picks the print template by the register's year, for example 2012 gives p_a11ndfl2a and 2014
// gives p_a13ndfl2a. A year outside 2010 to 2014 falls through to p_a15ndfl2a, so a later form
// needs its own branch before the last return.
QString TA10NDFL2A_bk::CertificateTemplate(int year)
{
    if (year == 2010)
        return QStringLiteral("p_a10ndfl2a");
    if (year == 2011 || year == 2012)
        return QStringLiteral("p_a11ndfl2a");
    if (year == 2013 || year == 2014)
        return QStringLiteral("p_a13ndfl2a");
    return QStringLiteral("p_a15ndfl2a");
}

// Builds the widgets only; the data are attached in FormShow. CreateEditors has to come before the
// Editor lookups, which fetch by name what it made.
TA10NDFL2A_bk::TA10NDFL2A_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10NDFL2A_bk"));
    resize(900, 500);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(certificateCard());
    auto *sppLabel = new QLabel(QStringLiteral("Признак"), pBlank);
    sppLabel->setGeometry(8, 10, 60, 20);
    auto *staLabel = new QLabel(QStringLiteral("Ставка"), pBlank);
    staLabel->setGeometry(235, 10, 50, 20);
    lUved1 = new QLabel(QStringLiteral("Уведомление"), pBlank);
    lUved1->setGeometry(8, 330, 150, 18);
    lUved2 = new QLabel(QStringLiteral("об ИмущВычете:"), pBlank);
    lUved2->setGeometry(8, 346, 150, 18);
    cAVT1 = Editor<TZRComboBoxEh>("cAVT1");
    cAVT2 = Editor<TZRComboBoxEh>("cAVT2");
    eSDO = Editor<TZRNumberEditEh>("eSDO");
    eSNB = Editor<TZRNumberEditEh>("eSNB");
    eSNI = Editor<TZRNumberEditEh>("eSNI");
    eSNU = Editor<TZRNumberEditEh>("eSNU");
    eSNO = Editor<TZRNumberEditEh>("eSNO");
    eSNL = Editor<TZRNumberEditEh>("eSNL");
    eSNN = Editor<TZRNumberEditEh>("eSNN");
    eUDOKU = Editor<TZREditEh>("eUDOKU");
    dUDATA = Editor<TZRDateTimeEditEh>("dUDATA");
    eUIFNS = Editor<TZREditEh>("eUIFNS");
    A10NDFL2B_frame = new TA10NDFL2B_frame(pBlank);
    A10NDFL2C_frame = new TA10NDFL2C_frame(pBlank);
    // Both tables one width, wide enough for the income table's buttons ("Удалить",
    // "Выч") to stand whole on its bar.
    const int tablesWidth = std::max({220, A10NDFL2B_frame->ToolsWidth(), A10NDFL2C_frame->ToolsWidth()});
    A10NDFL2B_frame->setGeometry(630, 4, tablesWidth, 280);
    A10NDFL2C_frame->setGeometry(630, 290, tablesWidth, 150);
    // Either table reports a change through this callback, so the certificate's totals follow its
    // lines without the tables knowing this window.
    A10NDFL2B_frame->Changed = [this] { RecalcTotals(); };
    A10NDFL2C_frame->Changed = [this] { RecalcTotals(); };
    aF2 = new QAction(this);
    aF3 = new QAction(this);
    for (QAction *a : {aF2, aF3}) {
        // The keys work wherever the focus stands in the window, inside a table's grid as well,
        // which lets F2 and F3 switch straight from one table to the other.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    aF2->setShortcut(QKeySequence(Qt::Key_F2));
    aF3->setShortcut(QKeySequence(Qt::Key_F3));
    connect(aF2, &QAction::triggered, this, [this] { aF2Execute(); });
    connect(aF3, &QAction::triggered, this, [this] { aF3Execute(); });
}

TA10NDFL2A_bk::~TA10NDFL2A_bk() = default;

// Fills the window for the current certificate: register and row first, then the Formed flag, the
// one-time binding, the side tables, the base class, and a single recalculation at the end.
void TA10NDFL2A_bk::FormShow()
{
    // Held at 1 until everything is loaded; otherwise a change signalled by a half-filled table
    // would recompute the totals from incomplete data.
    m_guard = 1;
    const int year = ANDFL2_dm->Year();
    RegisterSource->setDataSet(Ndfl2Register());
    DataSet = cert();
    Formed = Ndfl2Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(Ndfl2CertificateCaption());
    Buttons = Formed ? (bbPrint | bbClose) : (bbPrint | bbSave);
    // Done on the first show only: connecting again at each show would make one user action run
    // RecalcTotals several times.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(certificateCard(),
                     {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
        // The signal activated comes from the user's choice and not from a value set by code, so
        // loading a row does not trigger it. The same holds for editingFinished below.
        for (TZRComboBoxEh *c : {cAVT1, cAVT2})
            connect(c, &QComboBox::activated, this, [this] { RecalcTotals(); });
        for (TZRNumberEditEh *e : {eSNU, eSNO})
            connect(e, &QLineEdit::editingFinished, this, [this] { RecalcTotals(); });
        // The transferred tax is shown from 2011 on; for 2010 its list, sum and caption are
        // hidden. The caption is a separate widget and needs its own call.
        const bool transferred = year >= 2011;
        for (QWidget *w : {static_cast<QWidget *>(cAVT2), static_cast<QWidget *>(eSNO)})
            w->setVisible(transferred);
        cAVT2->Caption()->setVisible(transferred);
        // The birth date is the employee's, never chosen here.
        Editor<TZRDateTimeEditEh>("dDR")->setCalendarButtonShown(false);
    }
    const QVariant nma = cert()->value(QStringLiteral("NMA"));
    for (TA10NDFL2B_frame *f : {static_cast<TA10NDFL2B_frame *>(A10NDFL2B_frame),
                                static_cast<TA10NDFL2B_frame *>(A10NDFL2C_frame)}) {
        // The certificate's key must be set before Refresh, so that the table reads the lines of
        // this certificate and not of the one shown before.
        f->SetCertificate(nma);
        f->Refresh();
        f->SetReadOnly(Formed);
    }
    Tzr_bk::FormShow();
    // A formed certificate locks the tax lists and the notice date: no buttons, and
    // the buttons' 16 pixels given up.
    if (Formed && cAVT1->dropDownButtonShown()) {
        cAVT1->setDropDownButtonShown(false);
        cAVT2->setDropDownButtonShown(false);
        Editor<TZRDateTimeEditEh>("dUDATA")->setCalendarButtonShown(false, true);
    }
    m_guard = 0;
    RecalcTotals();
}

// Raises the guard and leaves it up, so changes signalled during closing recompute nothing; the
// next FormShow lowers it.
void TA10NDFL2A_bk::FormClose()
{
    m_guard = 1;
    Tzr_bk::FormClose();
}

// Fits the visible controls to the tax rate and, for an unformed register, recomputes the totals.
// Does nothing while the guard is up, which also stops it from re-entering itself when the values
// it writes signal a change.
void TA10NDFL2A_bk::RecalcTotals()
{
    if (m_guard >= 1)
        return;
    ++m_guard;
    // Lowers the guard on each way out, the early return for a formed register and an exception
    // included; a guard left up would stop recalculation until the next show.
    ScopeExit lower([this] { --m_guard; });
    // The second table and the notice of the property deduction belong to the 13 percent rate.
    // With STA 30, for example, they are hidden and F3 is disabled.
    const bool at13 = cert()->value(QStringLiteral("STA")).toInt() == 13;
    for (QWidget *w : {static_cast<QWidget *>(A10NDFL2C_frame), static_cast<QWidget *>(lUved1),
                       static_cast<QWidget *>(lUved2), eUDOKU, dUDATA, eUIFNS})
        w->setVisible(at13);
    for (QWidget *w : {eUDOKU, dUDATA, eUIFNS})
        if (auto *c = dynamic_cast<ZRCaptioned *>(w))
            c->Caption()->setVisible(at13);
    aF3->setEnabled(at13);
    // A formed certificate keeps its stored sums; only the visibility above is brought up to date.
    if (Formed)
        return;
    // The totals also tell whether the withheld and transferred sums may be typed, so both editors
    // are switched after each recalculation.
    const Ndfl2Totals t = A10NDFL2_dm->ApplyTotals(ANDFL2_dm->Year());
    (t.SnuLocked ? DisableNumberEdit : EnableNumberEdit)(eSNU);
    (t.SnoLocked ? DisableNumberEdit : EnableNumberEdit)(eSNO);
}

// Posts pending changes and does nothing when the row is not being edited. A refusal by the
// database comes out as an exception, which the callers pass to HandleDbError.
void TA10NDFL2A_bk::StoreIfEditing()
{
    if (cert()->isEditing())
        cert()->post();
}

// Words a failed save, with its own handling for the unique constraint on certificates. With
// closeOnRepeat the user is told, the pending row is cancelled and Escape is sent; without it only
// the message appears and the row stays as typed.
bool TA10NDFL2A_bk::HandleDbError(const std::exception &e, bool closeOnRepeat)
{
    return SaySaveRefusal(e, QStringLiteral("UNQ$A10NDFL2A"), [this, closeOnRepeat] {
        if (closeOnRepeat) {
            PlayTone(400, 200, 20);
            ShowInfo(QString(), QStringLiteral("= Повтор ="), QStringLiteral("Ставка"), this);
            if (cert()->isEditing())
                cert()->cancel();
            SendKeyStrokes(Qt::Key_Escape, 1);
        } else {
            ShowError(QStringLiteral("Повтор"));
        }
    });
}

// Asks for the tax rate of a new certificate and posts the row at once, so that it exists in the
// database before lines are added. Without a chosen rate Escape is sent and nothing is posted.
void TA10NDFL2A_bk::BookOpenInsert()
{
    TOper_fm *fm = nullptr;
    TPrms *p = CreateFormWithParams(fm);
    p->SetValue(QStringLiteral("_opr"), QStringLiteral("STA"));
    p->SetValue(QStringLiteral("stn_"), Prms ? Prms->GetValue(QStringLiteral("STN_")) : QVariant());
    p->SetValue(QStringLiteral("god_"), QString::number(ANDFL2_dm->Year()));
    fm->exec();
    // Copied out before the form is deleted; a null or invalid value means no rate was chosen.
    const QVariant t = p->GetValue(QStringLiteral("T"));
    delete fm;
    if (t.isNull() || !t.isValid()) {
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    cert()->setValue(QStringLiteral("STA"), t.toInt());
    // Runs before the post, so the row is stored with totals and controls that already suit the
    // chosen rate.
    RecalcTotals();
    try {
        // The database fills the person's details from the employee book.
        cert()->post();
        cert()->refresh();
    } catch (const std::exception &e) {
        HandleDbError(e, true);
    }
}

// A repeated certificate is only reported here, so the user can correct the entry and save again.
void TA10NDFL2A_bk::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        HandleDbError(e, false);
    }
}

// Works in steps: from a side table it only returns the focus to the last editor, or to cAVT1 when
// none is remembered. A row being inserted, or a formed certificate, is then cancelled by the base
// class. In the remaining case, an existing unformed certificate, leaving saves the changes
// instead of dropping them.
void TA10NDFL2A_bk::BookCancel()
{
    if (A10NDFL2B_frame->g->hasFocus() || A10NDFL2C_frame->g->hasFocus()) {
        (m_lastEditor ? m_lastEditor : static_cast<QWidget *>(cAVT1))->setFocus();
        return;
    }
    if (cert()->state() == ::DataSet::Insert || Formed) {
        Tzr_bk::BookCancel();
        return;
    }
    BookSave();
}

// Moves to the first table after storing the certificate; if the save is refused, the focus does
// not go there.
void TA10NDFL2A_bk::aF2Execute()
{
    try {
        StoreIfEditing();
    } catch (const std::exception &e) {
        HandleDbError(e, true);
        return;
    }
    // Remembered only when the focus comes from outside both grids, so going from one table to the
    // other keeps the editor BookCancel returns to.
    if (!A10NDFL2B_frame->g->hasFocus() && !A10NDFL2C_frame->g->hasFocus())
        m_lastEditor = QApplication::focusWidget();
    A10NDFL2B_frame->g->setFocus();
}

void TA10NDFL2A_bk::aF3Execute()
{
    // The second table is hidden at rates other than 13, and a hidden grid must not take the
    // focus.
    if (!A10NDFL2C_frame->isVisible())
        return;
    try {
        StoreIfEditing();
    } catch (const std::exception &e) {
        HandleDbError(e, true);
        return;
    }
    if (!A10NDFL2B_frame->g->hasFocus() && !A10NDFL2C_frame->g->hasFocus())
        m_lastEditor = QApplication::focusWidget();
    A10NDFL2C_frame->g->setFocus();
}

// Prints the certificate as stored: posts it, opens the queries, checks the addresses and only
// then shows the preview.
void TA10NDFL2A_bk::BookPrint()
{
    try {
        StoreIfEditing();
        const int year = ANDFL2_dm->Year();
        ::DataSet *ds = year == 2010 ? A10NDFL2_dm->qP_A10NDFL2A : A10NDFL2_dm->qP_A11NDFL2A;
        QVariantMap params;
        // For 2010 the form covers one certificate, found by NMA. For other years it covers the
        // person's certificates in the register, found by NMR and INS together.
        if (year == 2010)
            params.insert(QStringLiteral("NMA_"), cert()->value(QStringLiteral("NMA")));
        else
            params = {{QStringLiteral("NMR_"), cert()->value(QStringLiteral("NMR"))},
                      {QStringLiteral("INS_"), cert()->value(QStringLiteral("INS"))}};
        // Both scopes live to the end of the block, so the datasets are still open while
        // PrintNdfl2Template runs its preview.
        OpenScope head(*A10NDFL2_dm->qA10NDFL2, {{QStringLiteral("NMR_"), cert()->value(QStringLiteral("NMR"))}});
        OpenScope open(*ds, params);
        // The certificate lays the address in Russia out in its parts, as the file does.
        QList<PaperAddress> addresses;
        const auto text = [ds](const char *f) { return ds->value(QLatin1String(f)).toString(); };
        for (ds->first(); !ds->eof(); ds->next())
            addresses.append({ds->value(QStringLiteral("ADRRF")),
                              requisites::PersonField(QStringLiteral("A10NDFL2A"), QStringLiteral("ADRRF")),
                              TA10NDFL2_exp_class::Whom(ds->value(QStringLiteral("SPN")).toInt(), text("FM"), text("IM"),
                                                        text("OT"), Formed ? CheckStage::Writing : CheckStage::Forming)});
        // The loop above ended past the last row; the template needs the dataset back at its
        // start.
        ds->first();
        if (RefusedOnPaper(addresses, Formed, this))
            return;
        PrintNdfl2Template(this, CertificateTemplate(year));
    } catch (const std::exception &e) {
        HandleDbError(e, true);
    }
}

// Starts a certificate row and leaves it in insert state: the caller still has to set the rate and
// post. SPP "1" sets both taxes to automatic, "2" to manual; another value leaves them as
// ClearDataFields left them.
void NewCertificateRow(::DataSet &certs, const QVariant &nmr, const QVariant &ins, const QString &spp)
{
    certs.insert();
    ClearDataFields(certs);
    certs.setValue(QStringLiteral("NMA"), zr_dm->NextId());
    certs.setValue(QStringLiteral("NMR"), nmr);
    certs.setValue(QStringLiteral("INS"), ins);
    if (spp == QLatin1String("1")) {
        certs.setValue(QStringLiteral("AVT1"), QStringLiteral("a"));
        certs.setValue(QStringLiteral("AVT2"), QStringLiteral("a"));
    } else if (spp == QLatin1String("2")) {
        certs.setValue(QStringLiteral("AVT1"), QString());
        certs.setValue(QStringLiteral("AVT2"), QString());
    }
}

// Returns true when the register is full and the user has been told. The database counts the rows
// before the new one is added: 2999 still lets one more in, 3000 refuses.
bool RefuseCertificateLimit(QWidget *over, int year, const QVariant &nmr)
{
    ::DataSet *ds = year == 2010 ? A10NDFL2_dm->qP_A10NDFL2R : A10NDFL2_dm->qP_A11NDFL2R;
    ds->setParam(QStringLiteral("NMR_"), nmr);
    if (TA10NDFL2_dm::CountRows(*ds) < 3000)
        return false;
    ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Ограничение на количество справок в реестре (3000)"),
             over);
    return true;
}

int ShowNdfl2Certificate(QWidget *control, TPrms *bag)
{
    // Stays null here: its type tells ShowBook which window to open.
    TA10NDFL2A_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

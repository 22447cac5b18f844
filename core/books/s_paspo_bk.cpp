/*
 * Edits the current employee row of dm->qPASPO on a card whose editors are placed by hand and
 * bound to their fields in FormShow. The mask of the document number follows the document type: a
 * change of KUDL in the row leads to DocMaskUpdate, which a lock counter keeps quiet while the
 * card is being set up. Both address buttons share EditAddress, which sends the text to the
 * address card and writes the answer back. BookSave tidies the certificate number, then runs the
 * base save and reports a refusal by the database.
 */
#include "core/books/s_paspo_bk.h"

#include "core/books/adr_bk.h"
#include "core/dbrefusal.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zrlog.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/fieldlink.h"

namespace {

// Places an edit on the card with its caption to the left (none: no caption room).
template <class E>
E *placed(E *e, int x, int y, int w, const QString &caption = {}, int captionWidth = 0)
{
    e->setGeometry(x, y, w, 20);
    e->Caption()->CaptionField = false;
    e->Caption()->setCaption(caption);
    // Without a caption the captionWidth argument is ignored and 6 pixels are used, which matches
    // the gap to the neighbour: eFM covers 140 to 290 and eIM starts at 296.
    e->Caption()->setCaptionWidth(caption.isEmpty() ? 6 : captionWidth);
    e->Caption()->place();
    return e;
}

} // namespace

TS_PASPO_bk::TS_PASPO_bk(QWidget *parent) : Tzr_bk(parent)
{
    resize(622, 318);
    QWidget *p = pBlank;
    // The widest rows end at one right edge, x + 462 = 602: eOT starts at 452 and is 150 wide,
    // dDUDL starts at 507 and is 95 wide, eADRIN starts at 196 and is 406 wide. Changing one
    // offset or width means adjusting its partners in the row.
    const int cw = 140, x = 140;
    eFM = placed(new TZREditEh(p), x, 6, 150, QStringLiteral("ФИО"), cw);
    eIM = placed(new TZREditEh(p), x + 156, 6, 150);
    eOT = placed(new TZREditEh(p), x + 312, 6, 150);
    dDR = placed(new TZRDateTimeEditEh(p), x, 32, 95, QStringLiteral("Дата рождения"), cw);
    cMG = placed(new TZRComboBoxEh(p), x + 101, 32, 70);
    eGRA = placed(new TZREditEh(p), x + 312, 32, 50, QStringLiteral("Гражд"), 60);
    cKUDL = placed(new TZRComboBoxEh(p), x, 58, 150, QStringLiteral("Удостоверение личности"), cw);
    tSUDL_G = new TDBText(p);
    tSUDL_G->setGeometry(x + 156, 58, 70, 20);
    eNUDL = placed(new TZREditEh(p), x + 230, 58, 130);
    eNUDL->setToolTip(QStringLiteral("Серия и номер документа"));
    dDUDL = placed(new TZRDateTimeEditEh(p), x + 367, 58, 95, QStringLiteral("когда выдано"), 0);
    // placed() took the width 0 as given because this edit has a caption. It is narrowed to the
    // same 6 pixels as the edits without one, and the hint carries the words.
    dDUDL->Caption()->setCaptionWidth(6);
    dDUDL->setToolTip(QStringLiteral("когда выдано"));
    eVUDL = placed(new TZREditEh(p), x, 84, 462, QStringLiteral("кем выдано"), cw);
    eADR_R = placed(new TZREditEh(p), x, 110, 462, QStringLiteral("Место рождения"), cw);
    eADR_P = placed(new TZREditEh(p), x, 136, 462, QStringLiteral("Место жительства"), cw);
    eADR_F = placed(new TZREditEh(p), x, 162, 462, QStringLiteral("Факт.проживание"), cw);
    eKODIN = placed(new TZREditEh(p), x, 188, 50, QStringLiteral("Адрес ИН"), cw);
    eADRIN = placed(new TZREditEh(p), x + 56, 188, 406);
    // The first name and patronymic stand under the one caption "ФИО", the foreign
    // address's text beside its country code under "Адрес ИН": their hints name them
    // where the card speaks of them.
    eIM->setToolTip(QStringLiteral("Имя"));
    eOT->setToolTip(QStringLiteral("Отчество"));
    eADRIN->setToolTip(QStringLiteral("Адрес ИН"));
    eINN = placed(new TZREditEh(p), x, 214, 130, QStringLiteral("ИНН"), cw);
    eSPN = placed(new TZRNumberEditEh(p), x + 410, 214, 52, QStringLiteral(", присвоен № справки 2-НДФЛ"), 270);
    eNST = placed(new TZREditEh(p), x, 240, 130, QStringLiteral("СНИЛС"), cw);
    eADR_P->addEditButton(ZRCaptioned::Ellipsis);
    eADR_F->addEditButton(ZRCaptioned::Ellipsis);
    setObjectName(QStringLiteral("TS_PASPO_bk"));
    const QList<QPair<QWidget *, const char *>> names = {
        {eFM, "eFM"}, {eIM, "eIM"}, {eOT, "eOT"}, {dDR, "dDR"}, {cMG, "cMG"}, {eGRA, "eGRA"},
        {cKUDL, "cKUDL"}, {tSUDL_G, "tSUDL_G"}, {eNUDL, "eNUDL"}, {dDUDL, "dDUDL"}, {eVUDL, "eVUDL"},
        {eADR_R, "eADR_R"}, {eADR_P, "eADR_P"}, {eADR_F, "eADR_F"}, {eKODIN, "eKODIN"},
        {eADRIN, "eADRIN"}, {eINN, "eINN"}, {eSPN, "eSPN"}, {eNST, "eNST"}};
    for (const auto &[w, n] : names)
        w->setObjectName(QLatin1String(n));
}

void TS_PASPO_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Карточка работника"));
    DataSet = &dm->qPASPO;
    Buttons = bbSave;
    Tzr_bk::FormShow();
    // Held while the editors are being bound, so that a KUDL change reported meanwhile does not
    // set the mask on a number editor that is not bound yet. The one call at the end of this
    // method does that work instead.
    m_maskLock = 1;

    SetupTextEdit(eFM, QStringLiteral("FM"), DataSource, true, QString());
    SetupTextEdit(eIM, QStringLiteral("IM"), DataSource, true, QString());
    SetupTextEdit(eOT, QStringLiteral("OT"), DataSource, true, QString());
    SetupDateEdit(dDR, QStringLiteral("DR"), DataSource, true);
    // Keys and shown texts pair by position: " муж " is stored as "m" and " жен " as "g". Both
    // lists must keep the same order.
    cMG->KeyItems = {QStringLiteral("m"), QStringLiteral("g")};
    cMG->addItems({QStringLiteral(" муж "), QStringLiteral(" жен ")});
    SetupComboBox(cMG, QStringLiteral("MG"), DataSource, true);
    NoDeleteKeyDown(cMG);
    SetupTextEdit(eGRA, QStringLiteral("GRA"), DataSource, true, QStringLiteral("999"));
    FillDocTypeCombo(cKUDL);
    SetupComboBox(cKUDL, QStringLiteral("KUDL"), DataSource, true);
    NoDeleteKeyDown(cKUDL);
    // The type's update: once the chosen type is written into the row.
    connect(DataSource, &DataSource::fieldChanged, this, [this](Field *f) {
        // Only a change of the type matters here. Other fields, the number itself among them, must
        // not set the mask again while they are edited, and a signal without a field is ignored.
        if (f && f->name().compare(QLatin1String("KUDL"), Qt::CaseInsensitive) == 0)
            DocMaskUpdate();
    });
    SetupDBText(tSUDL_G, QStringLiteral("SUDL_G"), DataSource);
    SetupTextEdit(eNUDL, QStringLiteral("NUDL"), DataSource, true, QString());
    SetupDateEdit(dDUDL, QStringLiteral("DUDL"), DataSource, true);
    SetupTextEdit(eVUDL, QStringLiteral("VUDL"), DataSource, true, QString());
    SetupTextEdit(eADR_R, QStringLiteral("ADR_R"), DataSource, true, QString());
    // The lambda captures which editor was clicked, so one method serves both addresses and each
    // answer goes to that editor's own field.
    SetupTextEdit(eADR_P, QStringLiteral("ADR_P"), DataSource, false, QString(), [this] { EditAddress(eADR_P); });
    EnableTextEdit(eADR_P);
    SetupTextEdit(eADR_F, QStringLiteral("ADR_F"), DataSource, false, QString(), [this] { EditAddress(eADR_F); });
    EnableTextEdit(eADR_F);
    SetupTextEdit(eKODIN, QStringLiteral("KODIN"), DataSource, true, QStringLiteral("999"));
    SetupTextEdit(eADRIN, QStringLiteral("ADRIN"), DataSource, true, QString());
    SetupTextEdit(eINN, QStringLiteral("INN"), DataSource, true, QStringLiteral("999999999999"));
    eINN->Rule = TextRule::InnPerson;
    SetupNumberEdit(eSPN, QStringLiteral("SPN"), DataSource, true, 4, 0);
    SetupTextEdit(eNST, QStringLiteral("NST"), DataSource, true, QStringLiteral("999-999-999 99"));
    FieldDataLink::refreshAll(this);
    eFM->setFocus();

    // The lock has to be released before the call below, which would otherwise return at once and
    // leave the number without its mask.
    m_maskLock = 0;
    DocMaskUpdate();
}

// Runs at the end of FormShow and after each change of KUDL in the row. The type is taken from the
// combo box, the number from the dataset rather than from the editor, whose text the new mask may
// already have altered.
void TS_PASPO_bk::DocMaskUpdate()
{
    if (m_maskLock != 0)
        return;
    // If setting the mask or the text leads back into this method, the nested call sees a counter
    // above zero and returns.
    ++m_maskLock;
    Tudl info;
    const int i = cKUDL->currentIndex();
    // With no type chosen currentIndex() is -1. That case, and an index beyond the keys, passes a
    // null type to GetDocType instead of reading outside the list.
    GetDocType(i >= 0 && i < cKUDL->KeyItems.size() ? QVariant(cKUDL->KeyItems[i]) : QVariant(), info);
    // Keep the stored number while the mask changes: the mask reformats the text.
    const QVariant number = DataSet && DataSet->isActive() ? DataSet->value(QStringLiteral("NUDL")) : QVariant();
    eNUDL->setEditMask(info.Mask);
    if (!number.isNull())
        eNUDL->setText(number.toString());
    // The document's short tag is computed from the type: show it again.
    FieldDataLink::refreshAll(tSUDL_G);
    --m_maskLock;
}

// The editor's text travels to the address card and back under the key "ADR". The editor passed in
// decides both the starting text and the field that receives the answer.
void TS_PASPO_bk::EditAddress(TZREditEh *edit)
{
    TPrms prms;
    prms.SetValue(QStringLiteral("ADR"), edit->text());
    TADRBlank *bk = nullptr;
    ShowBook(bk, 0, this, &prms);
    const QVariant adr = prms.GetValue(QStringLiteral("ADR"));
    // A null answer leaves the row untouched. Otherwise the row is written first, and the editor
    // changes only if setValue returned true, so the two stay in step.
    if (!adr.isNull() && edit->DataLink()->setValue(adr.toString()))
        edit->setText(adr.toString());
}

void TS_PASPO_bk::BookSave()
{
    // A certificate number of 0 is stored as null, while a number such as 17 is left alone. This
    // must come before the base save, which posts the row.
    if (eSPN->value() && eSPN->value()->isZero())
        DataSet->setValue(QStringLiteral("SPN"), QVariant());
    // A new employee is inserted here, by the post, and nowhere earlier.
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        // A SNILS another employee has: the keyboard goes back to it.
        if (SaySaveRefusal(e, QStringLiteral("UNQ$PASPO")))
            eSPN->setFocus();
    }
}

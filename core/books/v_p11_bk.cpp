/*
 * Edits one row of dm->qV_P11, in which three codes each govern a dependent editor. The first
 * FormShow binds the editors to the row; after that a text change in a code editor runs
 * UpdateEditors, which opens or closes the dependents. PickCode brings a code from the list
 * TV_P00_fm into the row, and BookSave empties the dependents of missing codes before the base
 * class saves. The counter Updating keeps UpdateEditors out while the editors are still being
 * bound.
 */
#include "core/books/v_p11_bk.h"

#include "core/books/classifiers.h"
#include "core/books/v_p00_fm.h"
#include "core/dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"

#include <QAction>
#include <QLabel>

namespace {

TZREditEh *codeEdit(QWidget *p, const char *name, const QString &group, int y)
{
    auto *e = new TZREditEh(p);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(160, y, 80, 20);
    e->Caption()->CaptionField = false;
    e->Caption()->setCaption(group);
    e->Caption()->setCaptionWidth(154);
    // PickCode looks at the first edit button to decide whether picking is allowed, so this button
    // has to stay first.
    e->addEditButton(ZRCaptioned::Ellipsis);
    return e;
}

void label(QWidget *p, const QString &text, int x, int y, int w)
{
    auto *l = new QLabel(text, p);
    l->setGeometry(x, y, w, 16);
}

TZRComboBoxEh *unitCombo(QWidget *p, const char *name, int y)
{
    auto *c = new TZRComboBoxEh(p);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(250, y, 141, 20);
    c->Caption()->CaptionField = false;
    c->Caption()->setAnchor(TZRCaption::AnchorNone);
    c->addItems({QString(), QStringLiteral(" мес/дни "), QStringLiteral(" час/мин ")});
    // Keys and captions are matched by position: " мес/дни " is stored as "d", " час/мин " as "m"
    // and the blank item as an empty string. Both lists need the same length and order.
    c->KeyItems = {QString(), QStringLiteral("d"), QStringLiteral("m")};
    return c;
}

// Writes `value` into the row's field when it holds something else.
void setField(DataSet *ds, const QString &field, const QString &value)
{
    // The null test is separate because a null QVariant also converts to an empty text: without it
    // a null field would pass as already empty and stay null in the row.
    const QVariant v = ds->value(field);
    if (!v.isNull() && v.toString() == value)
        return;
    // Edit mode is entered only once a difference is found, so a row that already holds the value
    // is not touched.
    if (!ds->isEditing())
        ds->edit();
    ds->setValue(field, value);
}

} // namespace

TV_P11_bk::TV_P11_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("V_P11_bk"));
    resize(425, 240);
    QWidget *p = pBlank;

    lSTS = new QLabel(p);
    lSTS->setObjectName(QStringLiteral("lSTS"));
    lSTS->setGeometry(316, 2, 100, 16);
    lSTS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lSTS->setStyleSheet(QStringLiteral("color: red"));

    eNAM = new TZREditEh(p);
    eNAM->setObjectName(QStringLiteral("eNAM"));
    eNAM->setGeometry(6, 24, 411, 20);
    eNAM->Caption()->CaptionField = false;
    eNAM->Caption()->setCaption(QStringLiteral("Льготные условия стажа"));
    eNAM->Caption()->setAnchor(TZRCaption::AnchorTop);

    label(p, QStringLiteral("основание"), 160, 54, 80);
    eP11 = codeEdit(p, "eP11", QStringLiteral("Особые условия труда:"), 72);
    // The list position shows its 20 characters whole.
    label(p, QStringLiteral("код позиции списка"), 250, 54, 165);
    eP11A = new TZREditEh(p);
    eP11A->setObjectName(QStringLiteral("eP11A"));
    eP11A->setGeometry(250, 72, 165, 20);
    eP11A->Caption()->CaptionField = false;
    eP11A->Caption()->setAnchor(TZRCaption::AnchorNone);

    label(p, QStringLiteral("основание"), 160, 102, 80);
    eP12 = codeEdit(p, "eP12", QStringLiteral("Исчисление стажа:"), 120);
    label(p, QStringLiteral("единица измерения"), 250, 102, 141);
    cP12V = unitCombo(p, "cP12V", 120);

    label(p, QStringLiteral("основание"), 160, 150, 80);
    eP13 = codeEdit(p, "eP13", QStringLiteral("Досрочное НазнПенсии:"), 168);
    label(p, QStringLiteral("единица измерения"), 250, 150, 141);
    cP13V = unitCombo(p, "cP13V", 168);

    NoDeleteKeyDown(cP12V);
    NoDeleteKeyDown(cP13V);
    // Connected before the editors are bound, so texts filled in during binding reach
    // UpdateEditors too; Updating holds those calls off.
    for (TZREditEh *e : {eP11, eP12, eP13})
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateEditors(); });
}

// The code editors' texts still change while the card's editors are taken apart (their
// data links let go of the fields): by then no card is left to update.
TV_P11_bk::~TV_P11_bk()
{
    // Qt drops the connections itself only in the QObject destructor, but child widgets are
    // deleted earlier, in the QWidget one. Without this step the lambdas could run on a card whose
    // own members are already gone.
    for (TZREditEh *e : {eP11, eP12, eP13})
        disconnect(e, nullptr, this, nullptr);
}

void TV_P11_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Карточка льготных условий стажа"));
    DataSet = &dm->qV_P11;
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        // Held at 1 through the binding and the first base FormShow, so that no dependent is
        // switched while some editors are not yet set up. The call at the end of the method then
        // does it once for all three.
        Updating = 1;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupTextEdit(eNAM, QStringLiteral("NAM"), d, true, QString());
        SetupTextEdit(eP11, QStringLiteral("P11"), d, true, QString(),
                      [this] { PickCode(QStringLiteral("P11"), eP11, QStringLiteral("P11")); });
        classifier::KeepTypeable(eP11);
        SetupTextEdit(eP11A, QStringLiteral("P11A"), d, true, QString());
        SetupTextEdit(eP12, QStringLiteral("P12"), d, true, QString(),
                      [this] { PickCode(QStringLiteral("P12"), eP12, QStringLiteral("P12")); });
        classifier::KeepTypeable(eP12);
        SetupComboBox(cP12V, QStringLiteral("P12V"), d, true);
        SetupTextEdit(eP13, QStringLiteral("P13"), d, true, QString(),
                      [this] { PickCode(QStringLiteral("P13"), eP13, QStringLiteral("P13")); });
        classifier::KeepTypeable(eP13);
        SetupComboBox(cP13V, QStringLiteral("P13V"), d, true);
        Tzr_bk::FormShow();
        Updating = 0;
    } else {
        Tzr_bk::FormShow();
    }
    // The label is not bound to the dataset, so it is set at each showing; the empty text clears a
    // mark left by an earlier row.
    lSTS->setText(DataSet->value(QStringLiteral("STS")).toString() == QLatin1String("#")
                      ? QStringLiteral("отключен")
                      : QString());
    // Needed on repeated showings as well: when the new row has the same code text, no textChanged
    // signal arrives.
    UpdateEditors();
}

void TV_P11_bk::UpdateEditors()
{
    // Also stops a nested call, should switching a dependent change a code text in turn.
    if (Updating != 0)
        return;
    ++Updating;
    // The text on screen decides, so the list position opens with the first character typed.
    // Blanks alone count as no code and close it.
    if (eP11->text().trimmed().isEmpty())
        DisableTextEdit(eP11A);
    else
        EnableTextEdit(eP11A);
    if (eP12->text().trimmed().isEmpty())
        DisableComboBox(cP12V);
    else
        EnableComboBox(cP12V);
    if (eP13->text().trimmed().isEmpty())
        DisableComboBox(cP13V);
    else
        EnableComboBox(cP13V);
    --Updating;
}

void TV_P11_bk::PickCode(const QString &t, TZREditEh *edit, const QString &field)
{
    if (edit->EditButtons.isEmpty() || !edit->EditButtons.first()->isEnabled())
        return;
    const QVariant god = Prms ? Prms->GetValue(QStringLiteral("GOD_")) : QVariant();
    // The list starts from the field's value, not from the edit's text.
    auto *fm = new TV_P00_fm(this, t, god, DataSet->value(field));
    fm->exec();
    // The result is read before the delete, since the bag is reached through the form.
    const QVariant code = fm->Prms->GetValue(QStringLiteral("P00"));
    delete fm;
    if (code.isNull())
        return;
    // Only a chosen code puts the row into edit mode; leaving the list without a choice changes
    // nothing.
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(field, code);
    UpdateEditors();
}

void TV_P11_bk::BookSave()
{
    // The list position and the units belong to their codes: without one they are
    // stored empty.
    if (VarToTrimmedStr(DataSet->value(QStringLiteral("P11"))).isEmpty())
        setField(DataSet, QStringLiteral("P11A"), QString());
    // With P12 blank and P12V holding "d", the unit is rewritten as an empty string. With a P12
    // present, P12V is left as it stands, even when null.
    if (VarToTrimmedStr(DataSet->value(QStringLiteral("P12"))).isEmpty())
        setField(DataSet, QStringLiteral("P12V"), QString());
    if (VarToTrimmedStr(DataSet->value(QStringLiteral("P13"))).isEmpty())
        setField(DataSet, QStringLiteral("P13V"), QString());
    // The base save runs inside the callback, after the clean-up above, so the emptied dependents
    // are stored together with the row.
    classifier::SaveRefusingDuplicate(QStringLiteral("UNQ$V_P11"), [this] { Tzr_bk::BookSave(); });
}

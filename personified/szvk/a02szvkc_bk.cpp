/*
 * Builds the entry form for one row of qA02SZVKC, ties its editors to the row's fields and checks
 * the row before it is saved. The constructor only lays the controls out; FormShow binds them on
 * the first showing and works out whether the row may be changed. From then on UpdateControls
 * follows the row's P13V value, Pick writes a code chosen in a book into a field, and BookSave
 * validates before handing over to Tzr_bk. Two states steer all of this: Formed makes the form
 * read-only, and a non-null NCC marks an additional line, which has rules of its own. Counter is a
 * lock: while it is above zero, UpdateControls does nothing.
 */
#include "personified/szvk/a02szvkc_bk.h"
#include "personified/field_values.h"

#include "core/books/v_p00_fm.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "personified/szvk/a02szvk_calc.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QLabel>

namespace {

using fieldvalues::isNull;

} // namespace

// Creates the controls on pBlank without touching data: no editor has a field until FormShow, so
// nothing here may rely on a current row.
TA02SZVKC_bk::TA02SZVKC_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A02SZVKC_bk"));
    resize(600, 340);
    const auto caption = [](ZRCaptioned *e, const QString &text, int width) {
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(text);
        e->Caption()->setCaptionWidth(width);
    };
    // The editor is taken by reference to the pointer, because the member is still null here and
    // is assigned inside.
    const auto text = [&](TZREditEh *&e, const char *name, const QString &cap, int x, int y, int w) {
        e = new TZREditEh(pBlank);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        caption(e, cap, 160);
    };
    const auto number = [&](TZRNumberEditEh *&e, const char *name, const QString &cap, int x, int y, int w) {
        e = new TZRNumberEditEh(pBlank);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        caption(e, cap, 40);
    };
    dDAT1 = new TZRDateTimeEditEh(pBlank);
    const auto withButton = [](ZRCaptioned *e) { e->addEditButton(ZRCaptioned::Ellipsis); };
    dDAT1->setObjectName(QStringLiteral("dDAT1"));
    dDAT1->setGeometry(170, 8, 100, 22);
    caption(dDAT1, QStringLiteral("Период с"), 160);
    dDAT2 = new TZRDateTimeEditEh(pBlank);
    dDAT2->setObjectName(QStringLiteral("dDAT2"));
    dDAT2->setGeometry(310, 8, 100, 22);
    caption(dDAT2, QStringLiteral("по"), 30);
    text(eP14, "eP14", QStringLiteral("Территориальные условия (код, коэфф):"), 170, 40, 80);
    number(eP14A, "eP14A", QString(), 260, 40, 60);
    text(eP11, "eP11", QStringLiteral("Особые условия труда: основание"), 170, 70, 80);
    text(eP11A, "eP11A", QStringLiteral("код позиции списка"), 400, 70, 150);
    // Its caption starts right of eP11, which keeps the width of the codes above and below.
    eP11A->Caption()->setCaptionWidth(140);
    text(eP12, "eP12", QStringLiteral("Исчисляемый трудовой стаж: основание"), 170, 100, 80);
    number(eP12A, "eP12A", QStringLiteral("лет"), 290, 100, 40);
    number(eP12B, "eP12B", QStringLiteral("мес"), 380, 100, 50);
    number(eP12C, "eP12C", QStringLiteral("дни"), 480, 100, 40);
    text(eP10, "eP10", QStringLiteral("Декрет-Дети:"), 170, 130, 100);
    text(eP13, "eP13", QStringLiteral("Выслуга лет: основание"), 170, 160, 80);
    cP13V = new TZRComboBoxEh(pBlank);
    cP13V->setObjectName(QStringLiteral("cP13V"));
    cP13V->setGeometry(330, 160, 100, 22);
    caption(cP13V, QStringLiteral("выработка"), 70);
    cP13V->addItems({QStringLiteral(" мес/дни "), QStringLiteral(" час/мин ")});
    // The keys run parallel to the items above: the first item stores "d", the second "m".
    // UpdateControls and BookSave compare P13V with these keys, so the order and the letters must
    // change together.
    cP13V->KeyItems = {QStringLiteral("d"), QStringLiteral("m")};
    number(eP13A, "eP13A", QString(), 170, 190, 40);
    number(eP13B, "eP13B", QString(), 260, 190, 50);
    number(eP13C, "eP13C", QString(), 360, 190, 40);
    // The addresses of the members are listed, since the labels do not exist yet. They stay blank
    // until UpdateControls writes the units into them.
    for (auto [l, x] : {std::pair{&lP13A, 212}, std::pair{&lP13B, 312}, std::pair{&lP13C, 402}}) {
        *l = new QLabel(pBlank);
        (*l)->setGeometry(x, 190, 40, 22);
    }
    number(eP13D, "eP13D", QStringLiteral("КодИсч"), 170, 220, 60);
    number(eP13E, "eP13E", QStringLiteral("ДоляСт"), 330, 220, 60);
    text(eDLG, "eDLG", QStringLiteral("(профессия или должность)"), 170, 250, 380);
    // These six editors are the ones FormShow gives a Pick callback; keep the two in step. The
    // element type is spelled out because eP13D is a number editor among text editors.
    for (ZRCaptioned *e : std::initializer_list<ZRCaptioned *>{eP14, eP11, eP12, eP10, eP13, eP13D})
        withButton(e);
}

// Needs A02SZVK_dm with qA02SZVKC already on the row to show, being edited or inserted, as the
// fields are read from it at once.
void TA02SZVKC_bk::FormShow()
{
    // Held while the editors are bound and filled, so that the combo box's index changes do not
    // run UpdateControls on a half-prepared form.
    Counter = 1;
    ::DataSet *r = AVERTAN_dm ? AVERTAN_dm->qAVERTAN : nullptr;
    // Only an STS of "*" locks the form; an absent module, or a closed or empty dataset, leaves it
    // editable.
    Formed = r && r->isActive() && !r->isEmpty() && r->value(QStringLiteral("STS")).toString() == QLatin1String("*");
    DataSet = A02SZVK_dm->qA02SZVKC;
    Buttons = Formed ? bbClose : bbSave;
    const bool extra = !isNull(DataSet->value(QStringLiteral("NCC")));
    setWindowTitle(QStringLiteral("  Период трудовой или иной общественно полезной деятельности")
                   + (extra ? QStringLiteral("  [ДопСвед]") : QString()));
    // Binding happens once per form object; repeating it would also connect the combo box again
    // and run UpdateControls several times for one change.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        const bool on = !Formed;
        SetupDateEdit(dDAT1, QStringLiteral("DAT1"), d, on);
        SetupDateEdit(dDAT2, QStringLiteral("DAT2"), d, on);
        SetupTextEdit(eP14, QStringLiteral("P14"), d, on, QString(), [this] { Pick(QStringLiteral("P14"), QStringLiteral("P14")); });
        SetupNumberEdit(eP14A, QStringLiteral("P14A"), d, on, 4, 2);
        SetupTextEdit(eP11, QStringLiteral("P11"), d, on, QString(), [this] { Pick(QStringLiteral("P11"), QStringLiteral("P11")); });
        SetupTextEdit(eP11A, QStringLiteral("P11A"), d, on, QString());
        SetupTextEdit(eP12, QStringLiteral("P12"), d, on, QString(), [this] { Pick(QStringLiteral("P12"), QStringLiteral("P12")); });
        SetupNumberEdit(eP12A, QStringLiteral("P12A"), d, on, 2, 0);
        SetupNumberEdit(eP12B, QStringLiteral("P12B"), d, on, 4, 0);
        SetupNumberEdit(eP12C, QStringLiteral("P12C"), d, on, 2, 0);
        SetupTextEdit(eP10, QStringLiteral("P10"), d, on, QString(), [this] { Pick(QStringLiteral("P10"), QStringLiteral("P10")); });
        SetupTextEdit(eP13, QStringLiteral("P13"), d, on, QString(), [this] { Pick(QStringLiteral("P13"), QStringLiteral("P13")); });
        SetupComboBox(cP13V, QStringLiteral("P13V"), d, on);
        NoDeleteKeyDown(cP13V);
        SetupNumberEdit(eP13A, QStringLiteral("P13A"), d, on, 2, 0);
        SetupNumberEdit(eP13B, QStringLiteral("P13B"), d, on, 4, 0);
        SetupNumberEdit(eP13C, QStringLiteral("P13C"), d, on, 2, 0);
        // The one editor whose book differs from its field: codes come from list P16 and go into
        // P13D.
        SetupNumberEdit(eP13D, QStringLiteral("P13D"), d, on, 4, 0, [this] { Pick(QStringLiteral("P16"), QStringLiteral("P13D")); });
        SetupNumberEdit(eP13E, QStringLiteral("P13E"), d, on, 4, 2);
        SetupTextEdit(eDLG, QStringLiteral("DLG"), d, on, QString());
        connect(cP13V, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    }
    Tzr_bk::FormShow();
    // Released before the call below, which would otherwise return at once.
    Counter = 0;
    UpdateControls();
}

// Brings captions, hints and enabled editors in line with the row. It can be called repeatedly, as
// it derives everything from the current values.
void TA02SZVKC_bk::UpdateControls()
{
    if (Counter > 0)
        return;
    // Guards against re-entry, should a change made to the controls here signal back into this
    // method.
    ++Counter;
    ::DataSet *c = DataSet;
    // An additional line has its dates emptied by BookSave, and its territorial values do not
    // count there as data, so these four editors are closed.
    if (!isNull(c->value(QStringLiteral("NCC")))) {
        DisableDateEdit(dDAT1);
        DisableDateEdit(dDAT2);
        DisableTextEdit(eP14);
        DisableNumberEdit(eP14A);
    }
    // Cleared first, so a P13V that is neither "d" nor "m" leaves no units from the earlier
    // choice.
    for (QLabel *l : {lP13A, lP13B, lP13C})
        l->clear();
    const QString v = c->value(QStringLiteral("P13V")).toString();
    if (v == QLatin1String("d")) {
        lP13A->setText(QStringLiteral("лет"));
        lP13B->setText(QStringLiteral("мес"));
        lP13C->setText(QStringLiteral("дни"));
        // Undoes the disabling done for "m" when the user switches back to "d"; a formed document
        // must stay closed.
        if (!Formed)
            EnableNumberEdit(eP13A);
    } else if (v == QLatin1String("m")) {
        lP13B->setText(QStringLiteral("час"));
        lP13C->setText(QStringLiteral("мин"));
        // Hours and minutes need only two figures; BookSave sets the unused P13A to 0.
        DisableNumberEdit(eP13A);
    }
    // The figures have no caption of their own: their hints say what they count,
    // and name them in what is said of them.
    for (auto [e, l] : {std::pair{eP13A, lP13A}, std::pair{eP13B, lP13B}, std::pair{eP13C, lP13C}})
        e->setToolTip(l->text().isEmpty() ? QStringLiteral("Выслуга лет: выработка")
                                          : QStringLiteral("Выслуга лет: выработка, ") + l->text());
    --Counter;
}

// Runs the book modally, opened with the field's present value, and stores the chosen code in
// `field`. Does nothing on a formed document.
void TA02SZVKC_bk::Pick(const QString &list, const QString &field)
{
    if (Formed)
        return;
    ::DataSet *c = DataSet;
    auto *fm = new TV_P00_fm(this, list, QStringLiteral("2001"), c->value(field));
    fm->exec();
    const QVariant code = fm->Prms->GetValue(QStringLiteral("P00"));
    fm->deleteLater();
    // A null code means nothing was chosen: the field keeps its value and the row is not put into
    // edit mode.
    if (isNull(code))
        return;
    if (!c->isEditing())
        c->edit();
    c->setValue(field, code);
    UpdateControls();
}

// Saves through Tzr_bk only after the row passes its checks; a refusal returns early, leaving the
// form open with the entered values. A formed document just closes with mrOk, unwritten.
void TA02SZVKC_bk::BookSave()
{
    ::DataSet *c = DataSet;
    if (Formed) {
        done(mrOk);
        return;
    }
    if (!c->isEditing())
        c->edit();
    // Drops years left from the other unit: with 5 entered under "d" and the choice then changed
    // to "m", P13A is saved as 0 rather than 5.
    if (c->value(QStringLiteral("P13V")).toString() == QLatin1String("m"))
        c->setValue(QStringLiteral("P13A"), 0);
    if (!isNull(c->value(QStringLiteral("NCC")))) {
        c->setValue(QStringLiteral("DAT1"), QVariant());
        c->setValue(QStringLiteral("DAT2"), QVariant());
        const auto s = [c](const char *f) { return !c->fieldByName(QLatin1String(f))->asString().isEmpty(); };
        // Numbers are tested for zero, so a 0 typed into P12A counts as no data, just like an
        // empty field.
        const auto n = [c](const char *f) { return !c->fieldByName(QLatin1String(f))->asDecimal().isZero(); };
        // P14, P14A and DLG are left out on purpose of the test: an additional line holding only a
        // position is refused.
        const bool any = s("P11") || s("P11A") || s("P12") || s("P10") || s("P13") || n("P12A") || n("P12B")
                         || n("P12C") || n("P13A") || n("P13B") || n("P13C") || n("P13D") || n("P13E");
        if (!any) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Нет данных"), this);
            return;
        }
    } else {
        const szvk::DateProblem p = szvk::CheckPeriodDates(c->fieldByName(QStringLiteral("DAT1"))->asDate(),
                                                           c->fieldByName(QStringLiteral("DAT2"))->asDate());
        // Field 0 means the dates are accepted; 1 points at the first date and any other value at
        // the second, which then gets the focus.
        if (p.field != 0) {
            ShowError(p.message);
            (p.field == 1 ? dDAT1 : dDAT2)->setFocus();
            return;
        }
    }
    // Keeps UpdateControls quiet while the base class saves, and is lowered afterwards so the
    // controls go on following the row if the form stays open.
    ++Counter;
    Tzr_bk::BookSave();
    --Counter;
}

void TA02SZVKC_bk::BookCancel()
{
    // Not lowered here, so the controls are no longer updated once cancelling begins; FormShow
    // assigns Counter afresh instead of counting on from it.
    ++Counter;
    Tzr_bk::BookCancel();
}

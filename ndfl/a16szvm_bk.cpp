/*
 * Shows and saves the details card of one SZV-M report, working on two rows at once: the register
 * row in qASZVM and the report row in qA16SZVM, which the caller has put in place or into insert
 * state. FormShow binds the editors to both rows, BookOpenInsert fills a new or copied pair and
 * asks for the month, and WriteNewReport posts the pair in one transaction. BookSave repeats that
 * whole write while both rows are still unsaved, and otherwise posts the register row and hands
 * over to the base class. The caller's bag tells a copy from a blank report.
 */
#include "ndfl/a16szvm_bk.h"

#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "ndfl/a16szvm_dm.h"
#include "ndfl/a16szvm_v_per_fm.h"
#include "ndfl/aszvm_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

#include <QApplication>
#include <QCursor>

namespace {

::DataSet *reg() { return ASZVM_dm->qASZVM; }
::DataSet *rep() { return A16SZVM_dm->qA16SZVM; }

// Takes the current row as a map from field name to value, so that restoreInsert can rebuild it
// later. Calculated fields are left out because they follow from the stored ones and are not to be
// assigned back.
QVariantMap storedValues(::DataSet *ds)
{
    QVariantMap m;
    for (int i = 0; i < ds->fieldCount(); ++i)
        if (!ds->field(i)->isCalculated())
            m.insert(ds->field(i)->name(), ds->field(i)->value());
    return m;
}

// After a rolled-back save the dataset may show a row the database does not hold:
// read it again and put the unsaved row back into insert state.
void restoreInsert(::DataSet *ds, const QVariantMap &values)
{
    // A dataset still in edit or insert state has kept its values, and the reopen below would
    // throw them away. If the register row was posted and the report row then refused, the
    // register is rebuilt and the report row stays as it is.
    if (ds->isEditing())
        return;
    ds->reopen();
    ds->insert();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds->setValue(it.key(), it.value());
}

// The parent passed to the constructor owns the widget, so the card keeps plain pointers and
// deletes none of them.
template <class W>
W *place(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *c = new W(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, w, h);
    return c;
}

void caption(ZRCaptioned *edit, const QString &text, int width)
{
    edit->Caption()->CaptionField = false;
    edit->Caption()->setCaption(text);
    edit->Caption()->setCaptionWidth(width);
}

} // namespace

TA16SZVM_bk::TA16SZVM_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16SZVM_bk"));
    resize(620, 470);
    // The base class has one DataSource, used for the report row; the register row needs this
    // second one. It gets its dataset in FormShow.
    RegisterSource = new ::DataSource(nullptr, this);

    QWidget *p = pBlank;
    const int L = 170;   // editors start right of their captions
    dDAT = place<TZRDateTimeEditEh>(p, "dDAT", 40, 8, 100, 22);
    tPER = place<TDBText>(p, "tPER", 160, 8, 140, 22);
    cSTR = place<TZRCheckBoxEh>(p, "cSTR", 440, 8, 160, 22);
    cSVE = place<TZRComboBoxEh>(p, "cSVE", L, 40, 90, 22);
    eOPFR = place<TZREditEh>(p, "eOPFR", 450, 40, 70, 22);
    cLIC = place<TZRComboBoxEh>(p, "cLIC", L, 72, 170, 22);
    eORG = place<TZREditEh>(p, "eORG", L, 100, 420, 22);
    eFML = place<TZREditEh>(p, "eFML", L, 130, 130, 22);
    eIML = place<TZREditEh>(p, "eIML", 340, 130, 110, 22);
    eOTL = place<TZREditEh>(p, "eOTL", 480, 130, 110, 22);
    eINN = place<TZREditEh>(p, "eINN", L, 160, 120, 22);
    eKPP = place<TZREditEh>(p, "eKPP", 340, 160, 100, 22);
    eRPFR = place<TZREditEh>(p, "eRPFR", L, 190, 130, 22);
    cOTV = place<TZRComboBoxEh>(p, "cOTV", L, 240, 170, 22);
    eRFIO = place<TZREditEh>(p, "eRFIO", L, 270, 200, 22);
    eRDLG = place<TZREditEh>(p, "eRDLG", L, 300, 200, 22);
    ePRM = place<TZREditEh>(p, "ePRM", L, 350, 420, 22);
    cDATP = place<TZRCheckBoxEh>(p, "cDATP", 340, 385, 250, 22);

    caption(dDAT, QStringLiteral("от"), 30);
    caption(cSVE, QStringLiteral("Сведения: тип формы"), 160);
    caption(eOPFR, QStringLiteral("направлены в ТО ПФР"), 150);
    caption(cLIC, QStringLiteral("Организация"), 160);
    caption(eORG, QStringLiteral("Наименование"), 160);
    caption(eFML, QStringLiteral("Физическое лицо [ФИО]"), 160);
    caption(eIML, QStringLiteral("Имя"), 30);
    caption(eOTL, QStringLiteral("Отчество"), 25);
    caption(eINN, QStringLiteral("ИНН"), 160);
    caption(eKPP, QStringLiteral("КПП"), 30);
    caption(eRPFR, QStringLiteral("Регистр.номер в ПФР"), 160);
    caption(cOTV, QStringLiteral("Отчеты подтверждает"), 160);
    caption(eRFIO, QStringLiteral("[ФИО]"), 160);
    caption(eRDLG, QStringLiteral("[должность]"), 160);
    caption(ePRM, QStringLiteral("Примечание"), 160);
    cSTR->setText(QStringLiteral("Принято в ПФР"));
    cDATP->setText(QStringLiteral("Дата подписи в печатной форме"));
    tPER->setStyleSheet(QStringLiteral("color: blue"));

    // Items and keys are parallel lists: the second item, ДОП, stands for key 2. Change both
    // together, or the stored values shift.
    cSVE->addItems({QStringLiteral("ИСХД"), QStringLiteral("ДОП"), QStringLiteral("ОТМН")});
    cSVE->KeyItems = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    cLIC->addItems({QStringLiteral("Юридическое лицо"), QStringLiteral("Физическое лицо")});
    cLIC->KeyItems = {QStringLiteral("ul"), QStringLiteral("fl")};
    // A single fixed choice: FormShow gives this box no field and no source, so nothing of it is
    // stored.
    cOTV->addItem(QStringLiteral("Руководитель"));
    cOTV->KeyItems = {QString()};
    cOTV->setCurrentIndex(0);
    for (TZRComboBoxEh *c : {cSVE, cLIC, cOTV})
        NoDeleteKeyDown(c);
}

TA16SZVM_bk::~TA16SZVM_bk() = default;

void TA16SZVM_bk::FormShow()
{
    // Both datasets and the Formed flag must be ready before the editors are set up, since the
    // setup calls below take them.
    RegisterSource->setDataSet(reg());
    DataSet = rep();
    Formed = reg()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    // The editors are bound on the first show and not again, so their locks follow the value
    // Formed had at that moment.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *r = RegisterSource, *d = Tzr_bk::DataSource;
        // On a formed report the date, type, OPFR and signatory are locked, while the acceptance
        // box STR opens; the note and DATP stay open in both states. The employer's fields are
        // locked throughout, as BookOpenInsert fills them.
        SetupDateEdit(dDAT, QStringLiteral("DAT"), r, !Formed);
        SetupDBText(tPER, QStringLiteral("PER_G"), r);
        SetupCheckBox(cSTR, QStringLiteral("STR"), r, Formed, false, QStringLiteral("*"), QStringLiteral(" "));
        SetupComboBox(cSVE, QStringLiteral("SVE"), r, !Formed);
        SetupTextEdit(eOPFR, QStringLiteral("OPFR"), d, !Formed, QStringLiteral("999999"));
        SetupComboBox(cLIC, QStringLiteral("LIC"), d, false);
        SetupTextEdit(eORG, QStringLiteral("ORG"), d, false, QString());
        SetupTextEdit(eFML, QStringLiteral("FML"), d, false, QString());
        SetupTextEdit(eIML, QStringLiteral("IML"), d, false, QString());
        SetupTextEdit(eOTL, QStringLiteral("OTL"), d, false, QString());
        SetupTextEdit(eINN, QStringLiteral("INN"), d, false, QString());
        SetupTextEdit(eKPP, QStringLiteral("KPP"), d, false, QString());
        SetupTextEdit(eRPFR, QStringLiteral("RPFR"), d, false, QString());
        SetupComboBox(cOTV, QString(), nullptr, false);
        SetupTextEdit(eRFIO, QStringLiteral("RFIO"), d, !Formed, QString());
        SetupTextEdit(eRDLG, QStringLiteral("RDLG"), d, !Formed, QString());
        SetupTextEdit(ePRM, QStringLiteral("PRM"), r, true, QString());
        SetupCheckBox(cDATP, QStringLiteral("DATP"), d, true, false, QStringLiteral("1"), QStringLiteral("0"));
    }
    // The base shows the bound fields, so it has to run after the bindings are made.
    Tzr_bk::FormShow();
}

// Fills the pair of rows and writes it at once, so that the report is already in the database
// while the user goes on with the card. For a copy, the employer's details taken over from the
// source report are replaced by the current ones.
void TA16SZVM_bk::BookOpenInsert()
{
    ::DataSet *r = reg();
    ::DataSet *d = rep();
    // 1-3: the employer's details as they stand now.
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR"})
        d->setValue(QLatin1String(f), off.fieldByName(QLatin1String(f))->asString());
    // OPFR is worked out from the registration number RPFR, not read from a field of its own.
    d->setValue(QStringLiteral("OPFR"), TA16SZVM_dm::OpfrOf(off.fieldByName(QStringLiteral("RPFR"))->asString()));
    d->setValue(QStringLiteral("DATP"), 1);

    // 4-5: the month.
    const std::unique_ptr<TA16SZVM_V_PER> month =
        TA16SZVM_V_PER_fm::ChooseMonth(this, r->fieldByName(QStringLiteral("PER"))->asString());
    // Without a month nothing is written: an Escape keystroke is sent as if the user had pressed
    // it, and both rows stay unsaved for the calling command to cancel.
    if (!month) {
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    r->setValue(QStringLiteral("PER"), month->PER);

    // 6-7: the register row, the report row and, for a copy, the source's persons,
    // all or nothing.
    WriteNewReport();
}

// Returns true once everything is committed, and false after the error has been shown and both
// rows put back into their unsaved state. BookSave relies on that state to recognise a report that
// still needs the whole write.
bool TA16SZVM_bk::WriteNewReport()
{
    ::DataSet *r = reg();
    ::DataSet *d = rep();
    // Prms may be null, as when an existing report is opened without a bag; that counts as no
    // copy.
    const bool copy = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("cpy");
    // Both snapshots are taken before the first post, while the rows still hold what the user
    // entered.
    const QVariantMap regValues = storedValues(r), repValues = storedValues(d);
    try {
        // If a step throws, the scope ends without commit before the handler runs, so
        // restoreInsert rereads data that no longer holds the half-written report.
        WriteScope scope(zr_dm->db);
        r->post();
        d->post();
        // The bag holds the source's key and the report row the new one: copying report 100 as 101
        // writes the persons of 100 under 101.
        if (copy) {
            WaitCursorScope wait;
            TA16SZVM_dm::CopyPersons(Prms->GetValue(QStringLiteral("NMR")).toLongLong(),
                                     d->value(QStringLiteral("NMR")).toLongLong());
        }
        scope.commit();
        return true;
    } catch (const std::exception &e) {
        // 8: nothing of the report is left in the database; the card stays open with
        // both rows unsaved.
        try {
            // A failure while restoring is swallowed so that the first error, the one that
            // explains the refusal, is still the one shown.
            restoreInsert(r, regValues);
            restoreInsert(d, repValues);
        } catch (const std::exception &) {
        }
        // A database error carries its own text. The constraint name UNQ$ASZVM in it marks a
        // duplicate report, which gets a short message instead.
        const auto *db = dynamic_cast<const DbError *>(&e);
        const QString text = db ? db->text() : QString::fromUtf8(e.what());
        if (text.contains(QStringLiteral("UNQ$ASZVM"), Qt::CaseInsensitive))
            ShowError(QStringLiteral("Повтор"));
        else
            ShowError(text);
        return false;
    }
}

void TA16SZVM_bk::BookSave()
{
    ::DataSet *r = reg();
    // The date is checked before anything is posted, so a refusal leaves both rows as they were.
    if (r->value(QStringLiteral("DAT")).isNull()) {
        ShowError(QStringLiteral("Принято в ПФР  \"   .   .   \"  ?"));
        dDAT->setFocus();
        return;
    }
    // A new report or copy whose first write was refused (a duplicate, say) is
    // still unsaved: saving it now writes it whole, the copy's persons included,
    // rather than the two rows apart and without the persons.
    if (r->state() == ::DataSet::Insert && rep()->state() == ::DataSet::Insert) {
        // After another refusal the base save is skipped, and the user can correct the card and
        // try again.
        if (WriteNewReport())
            Tzr_bk::BookSave();
        return;
    }
    // The base class was given the report row as its DataSet, so the register row has to be posted
    // here.
    if (r->isEditing())
        r->post();
    Tzr_bk::BookSave();
}

void TA16SZVM_bk::BookCancel()
{
    // The register row is not the card's DataSet, so its pending changes are dropped separately;
    // otherwise they would stay in the shared dataset.
    Tzr_bk::BookCancel();
    if (reg()->isEditing())
        reg()->cancel();
}

// The card does not look up a report itself: the caller must have both datasets open on the right
// rows. The bag may be null.
int ShowSzvmCard(QWidget *control, TPrms *bag)
{
    TA16SZVM_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

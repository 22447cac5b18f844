/*
 * Shows and edits one report as two rows at once: the register row of qAVERTAN, bound through
 * RegisterSource, and the report row of HeaderDataSet(), bound through the form's own data source.
 * FormShow points both sources at their datasets and binds the editors. For a fresh report
 * BookOpenInsert fills the report row and hands over to WriteNewReport, which posts both rows, and
 * a copy's rows, in one transaction. BookSave returns to WriteNewReport while both rows are still
 * in insert state. The "_ins" entry of the bag chooses the path: "new" asks for a period, "cpy"
 * copies the rows of the report named by NMR.
 */
#include "personified/a10adv62_bk.h"

#include "core/books/v_per_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

namespace {

::DataSet *reg() { return AVERTAN_dm->qAVERTAN; }

QVariantMap storedValues(::DataSet *ds)
{
    // Calculated fields are left out because restoreInsert writes the map back with setValue, and
    // they are derived, not entered.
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
    // A dataset still in an editing state holds its unsaved values, and reading it again would
    // lose them. If the second post fails, for instance, only the register row has been posted and
    // needs rebuilding.
    if (ds->isEditing())
        return;
    ds->reopen();
    ds->insert();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds->setValue(it.key(), it.value());
}

// The parent owns the new control, so the card keeps plain pointers and deletes none of them. The
// object name repeats the member name.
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

// Only the layout is built here. Binding waits for FormShow, because the datasets and the Formed
// flag that decide it are read there.
TA10ADV62_bk::TA10ADV62_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62_bk"));
    resize(620, 430);
    RegisterSource = new ::DataSource(nullptr, this);

    QWidget *p = pBlank;
    const int L = 170;
    dDAT = place<TZRDateTimeEditEh>(p, "dDAT", 60, 8, 100, 22);
    tFRM = place<TDBText>(p, "tFRM", 180, 8, 80, 22);
    tPER = place<TDBText>(p, "tPER", 270, 8, 110, 22);
    cSTR = place<TZRCheckBoxEh>(p, "cSTR", 440, 8, 160, 22);
    cLIC = place<TZRComboBoxEh>(p, "cLIC", L, 48, 170, 22);
    eORG = place<TZREditEh>(p, "eORG", L, 76, 420, 22);
    eFML = place<TZREditEh>(p, "eFML", L, 106, 130, 22);
    eIML = place<TZREditEh>(p, "eIML", 340, 106, 110, 22);
    eOTL = place<TZREditEh>(p, "eOTL", 480, 106, 110, 22);
    eINN = place<TZREditEh>(p, "eINN", L, 136, 120, 22);
    eKPP = place<TZREditEh>(p, "eKPP", 340, 136, 100, 22);
    eRPFR = place<TZREditEh>(p, "eRPFR", L, 166, 130, 22);
    eOKPO = place<TZREditEh>(p, "eOKPO", 380, 166, 100, 22);
    cOTV = place<TZRComboBoxEh>(p, "cOTV", L, 216, 170, 22);
    eRFIO = place<TZREditEh>(p, "eRFIO", L, 246, 200, 22);
    eRDLG = place<TZREditEh>(p, "eRDLG", L, 276, 200, 22);
    ePRM = place<TZREditEh>(p, "ePRM", L, 326, 420, 22);

    caption(dDAT, QStringLiteral("Дата"), 50);
    caption(cLIC, QStringLiteral("Организация"), 160);
    caption(eORG, QStringLiteral("Наименование"), 160);
    caption(eFML, QStringLiteral("Физическое лицо [ФИО]"), 160);
    caption(eIML, QStringLiteral("Имя"), 30);
    caption(eOTL, QStringLiteral("Отчество"), 25);
    caption(eINN, QStringLiteral("ИНН"), 160);
    caption(eKPP, QStringLiteral("КПП"), 30);
    caption(eRPFR, QStringLiteral("Регистр.номер в ПФР"), 160);
    caption(eOKPO, QStringLiteral("ОКПО"), 40);
    caption(cOTV, QStringLiteral("Отчеты подтверждает"), 160);
    caption(eRFIO, QStringLiteral("[ФИО]"), 160);
    caption(eRDLG, QStringLiteral("[должность]"), 160);
    caption(ePRM, QStringLiteral("Примечание"), 160);
    cSTR->setText(QStringLiteral("Принято в ПФР"));
    tFRM->setStyleSheet(QStringLiteral("color: blue"));
    tPER->setStyleSheet(QStringLiteral("color: blue"));

    cLIC->addItems({QStringLiteral("Юридическое лицо"), QStringLiteral("Физическое лицо")});
    // Keys pair with the items by position, so both lists must keep the same order and length: the
    // first item stands for "ul", the second for "fl".
    cLIC->KeyItems = {QStringLiteral("ul"), QStringLiteral("fl")};
    cOTV->addItems({QStringLiteral("Руководитель"), QStringLiteral("Представитель")});
    cOTV->KeyItems = {QStringLiteral("1"), QStringLiteral("2")};
    for (TZRComboBoxEh *c : {cLIC, cOTV})
        NoDeleteKeyDown(c);
}

TA10ADV62_bk::~TA10ADV62_bk() = default;

::DataSet *TA10ADV62_bk::HeaderDataSet() const
{
    return A10ADV62_dm->qA10ADV62;
}

void TA10ADV62_bk::CopyRows(qint64 source, qint64 target)
{
    TA10ADV62_dm::CopyReportRows(source, target);
}

void TA10ADV62_bk::FormShow()
{
    RegisterSource->setDataSet(reg());
    DataSet = HeaderDataSet();
    // "*" in STS marks a formed report. It locks the date and the signer's name and post, and it
    // opens the acceptance box; the note stays editable either way. The flag must be read before
    // the editors are set up below, since they take it as an argument.
    Formed = reg()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    // Editors are bound once per form object, so a later show only renews the datasets, the title
    // and the flag.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *r = RegisterSource, *d = Tzr_bk::DataSource;
        SetupDateEdit(dDAT, QStringLiteral("DAT"), r, !Formed);
        SetupDBText(tFRM, QStringLiteral("FRM_G"), r);
        SetupDBText(tPER, QStringLiteral("PER_G"), r);
        SetupCheckBox(cSTR, QStringLiteral("STR"), r, Formed, false, QStringLiteral("*"), QStringLiteral(" "));
        SetupComboBox(cLIC, QStringLiteral("LIC"), d, false);
        SetupTextEdit(eORG, QStringLiteral("ORG"), d, false, QString());
        SetupTextEdit(eFML, QStringLiteral("FML"), d, false, QString());
        SetupTextEdit(eIML, QStringLiteral("IML"), d, false, QString());
        SetupTextEdit(eOTL, QStringLiteral("OTL"), d, false, QString());
        SetupTextEdit(eINN, QStringLiteral("INN"), d, false, QString());
        SetupTextEdit(eKPP, QStringLiteral("KPP"), d, false, QString());
        SetupTextEdit(eRPFR, QStringLiteral("RPFR"), d, false, QString());
        SetupTextEdit(eOKPO, QStringLiteral("OKPO"), d, false, QString());
        SetupComboBox(cOTV, QStringLiteral("OTV"), d, false);
        SetupTextEdit(eRFIO, QStringLiteral("RFIO"), d, !Formed, QString());
        SetupTextEdit(eRDLG, QStringLiteral("RDLG"), d, !Formed, QString());
        SetupTextEdit(ePRM, QStringLiteral("PRM"), r, true, QString());
    }
    Tzr_bk::FormShow();
}

void TA10ADV62_bk::BookOpenInsert()
{
    ::DataSet *r = reg();
    ::DataSet *d = HeaderDataSet();
    // The insurer's details as they stand now (a copy takes them too, not the
    // source's).
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    // Each name is used for both datasets, so a field added to this list must exist in qS_OFF and
    // in the report row alike.
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OKPO"})
        d->setValue(QLatin1String(f), off.fieldByName(QLatin1String(f))->asString());
    // A header dataset without KP1 is left alone; KP2 is taken to be present whenever KP1 is.
    if (d->findField(QStringLiteral("KP1"))) {
        d->setValue(QStringLiteral("KP1"), 0);
        d->setValue(QStringLiteral("KP2"), 0);
    }

    // Prms may be null, so it is tested before the lookup; without a bag the report counts as
    // neither new nor a copy.
    const bool isNew = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("new");
    if (isNew) {
        // Declared outside the block so that the answer outlives the picker, which is destroyed
        // before any writing starts.
        QVariant nmp;
        {
            TV_PER_fm picker(this);
            picker.Prms->SetValue(QStringLiteral("FON_"), PeriodFamily());
            picker.Prms->SetValue(QStringLiteral("NMP_"), PeriodBound());
            picker.exec();
            nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
        }
        // No period was chosen: Escape is sent as if the user had pressed it, and the return comes
        // before anything is posted.
        if (nmp.isNull()) {
            SendKeyStrokes(Qt::Key_Escape, 1);
            return;
        }
        // The period has to be in the register row before WriteNewReport posts it. A copy skips
        // this whole branch.
        r->setValue(QStringLiteral("NMP"), nmp);
    }

    if (WriteNewReport())
        dDAT->setFocus();
}

bool TA10ADV62_bk::WriteNewReport()
{
    ::DataSet *r = reg();
    ::DataSet *d = HeaderDataSet();
    const bool copy = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("cpy");
    // Both snapshots are taken before the first post, while the rows still hold what was entered;
    // the handler below rebuilds them from these.
    const QVariantMap regValues = storedValues(r), repValues = storedValues(d);
    try {
        // An exception leaves the try block before commit(), and the scope is destroyed before the
        // handler runs, so the handler reads the datasets again after the transaction has ended.
        WriteScope scope(zr_dm->db);
        r->post();
        d->post();
        if (copy) {
            WaitCursorScope wait;
            // The source number comes from the bag, the target number from the report row just
            // posted. Copying report 15 therefore reads the rows of 15 and attaches them to the
            // new row's NMR. It must stay before commit() so that a failed copy also undoes both
            // rows.
            CopyRows(Prms->GetValue(QStringLiteral("NMR")).toLongLong(), d->value(QStringLiteral("NMR")).toLongLong());
        }
        scope.commit();
        return true;
    } catch (const std::exception &e) {
        // Nothing of the report is left in the database; the card stays open with
        // both rows unsaved.
        try {
            // A second failure while restoring is swallowed, so the user still sees the error that
            // stopped the save.
            restoreInsert(r, regValues);
            restoreInsert(d, repValues);
        } catch (const std::exception &) {
        }
        const auto *db = dynamic_cast<const DbError *>(&e);
        const QString text = db ? db->text() : QString::fromUtf8(e.what());
        // A refusal is recognised as a duplicate by the constraint's name inside the error text,
        // in any letter case; other errors are shown in their own words.
        if (text.contains(DuplicateConstraint(), Qt::CaseInsensitive))
            ShowError(QStringLiteral("Повтор"));
        else
            ShowError(text);
        return false;
    }
}

void TA10ADV62_bk::BookSave()
{
    ::DataSet *r = reg();
    // Without a date the save stops before either row is posted, and the focus goes to the editor
    // that needs filling.
    if (r->value(QStringLiteral("DAT")).isNull()) {
        ShowError(QStringLiteral("Принято в ПФР  \"   .   .   \"  ?"));
        dDAT->setFocus();
        return;
    }
    // A new report or copy whose first write was refused is still unsaved: saving
    // it now writes it whole, the copy's rows included.
    if (r->state() == ::DataSet::Insert && HeaderDataSet()->state() == ::DataSet::Insert) {
        // The base save follows only a successful write; after a refusal both rows remain unsaved
        // and the card can be saved again.
        if (WriteNewReport())
            Tzr_bk::BookSave();
        return;
    }
    // The form's DataSet is the report row, so a pending change of the register row has to be
    // posted here.
    if (r->isEditing())
        r->post();
    Tzr_bk::BookSave();
}

void TA10ADV62_bk::BookCancel()
{
    Tzr_bk::BookCancel();
    // The register row is not the form's own dataset, so its pending edit is dropped separately;
    // otherwise it would stay open after the card is cancelled.
    if (reg()->isEditing())
        reg()->cancel();
}

int ShowAdv62Card(QWidget *control, TPrms *bag)
{
    TA10ADV62_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

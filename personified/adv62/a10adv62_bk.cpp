/*
 * Runs the report card from a table: adv62Card() describes every editor, the constructor creates
 * them from it, and FormShow binds them to the header row and the register row. BookOpenInsert
 * fills a fresh report and passes it to WriteNewReport, which BookSave also hands on as a
 * callback. Derived cards change the header dataset, the period question, the duplicate constraint
 * and the copied rows through virtual methods, while the sequence of steps stays here.
 */
#include "personified/adv62/a10adv62_bk.h"

#include "core/books/v_per_fm.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

namespace {


// The card's two sources: the header row (the card's own) and the register row.
enum Source { Header = 0, Register = 1 };

// The table is built on the first call and shared by all cards, so it must hold nothing that
// belongs to one report. The same table serves CreateEditors and SetupEditors, which keeps layout
// and binding in step.
const CardTable &adv62Card()
{
    const int L = 170;   // editors start right of their captions
    // The condition is stored by name only; FormShow supplies its value. That is how one static
    // table serves both formed and unformed reports.
    const CardEditable notFormed = EditableUnless("formed");
    // Entries that name no .source belong to the header row. Designated initialisers must follow
    // the declaration order of the struct's members, so a new attribute cannot be put just
    // anywhere in an entry.
    static const CardTable table = {
        {.kind = CardKind::Date, .name = "dDAT", .at = {60, 8, 100, 22}, .caption = "Дата", .captionWidth = 50,
         .field = "DAT", .source = Register, .editable = notFormed},
        {.kind = CardKind::Label, .name = "tFRM", .at = {180, 8, 80, 22}, .field = "FRM_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Label, .name = "tPER", .at = {270, 8, 110, 22}, .field = "PER_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Check, .name = "cSTR", .at = {440, 8, 160, 22}, .caption = "Принято в ПФР",
         .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 48, 170, 22}, .caption = "Организация",
         .captionWidth = 160, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {L, 76, 420, 22}, .caption = "Наименование",
         .captionWidth = 160, .field = "ORG", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eFML", .at = {L, 106, 130, 22}, .caption = "Физическое лицо [ФИО]",
         .captionWidth = 160, .field = "FML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIML", .at = {340, 106, 110, 22}, .caption = "Имя", .captionWidth = 30,
         .field = "IML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOTL", .at = {480, 106, 110, 22}, .caption = "Отчество", .captionWidth = 25,
         .field = "OTL", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eINN", .at = {L, 136, 120, 22}, .caption = "ИНН", .captionWidth = 160,
         .field = "INN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eKPP", .at = {340, 136, 100, 22}, .caption = "КПП", .captionWidth = 30,
         .field = "KPP", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eRPFR", .at = {L, 166, 130, 22}, .caption = "Регистр.номер в ПФР",
         .captionWidth = 160, .field = "RPFR", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOKPO", .at = {380, 166, 100, 22}, .caption = "ОКПО", .captionWidth = 40,
         .field = "OKPO", .editable = NotEditable},
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 216, 170, 22}, .caption = "Отчеты подтверждает",
         .captionWidth = 160, .field = "OTV", .editable = NotEditable, .items = {"Руководитель", "Представитель"},
         .keys = {"1", "2"}},
        {.kind = CardKind::Text, .name = "eRFIO", .at = {L, 246, 200, 22}, .caption = "[ФИО]", .captionWidth = 160,
         .field = "RFIO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eRDLG", .at = {L, 276, 200, 22}, .caption = "[должность]",
         .captionWidth = 160, .field = "RDLG", .editable = notFormed},
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 326, 420, 22}, .caption = "Примечание",
         .captionWidth = 160, .field = "PRM", .source = Register},
    };
    return table;
}

} // namespace

TA10ADV62_bk::TA10ADV62_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62_bk"));
    resize(620, 430);
    RegisterSource = new ::DataSource(nullptr, this);

    // The editors must exist before the lookups below. Each lookup repeats a name from the table,
    // and its type must fit that entry's kind; renaming an entry means changing its lookup too.
    CreateEditors(adv62Card());
    dDAT = Editor<TZRDateTimeEditEh>("dDAT");
    tFRM = Editor<TDBText>("tFRM");
    tPER = Editor<TDBText>("tPER");
    cSTR = Editor<TZRCheckBoxEh>("cSTR");
    cLIC = Editor<TZRComboBoxEh>("cLIC");
    eORG = Editor<TZREditEh>("eORG");
    eFML = Editor<TZREditEh>("eFML");
    eIML = Editor<TZREditEh>("eIML");
    eOTL = Editor<TZREditEh>("eOTL");
    eINN = Editor<TZREditEh>("eINN");
    eKPP = Editor<TZREditEh>("eKPP");
    eRPFR = Editor<TZREditEh>("eRPFR");
    eOKPO = Editor<TZREditEh>("eOKPO");
    cOTV = Editor<TZRComboBoxEh>("cOTV");
    eRFIO = Editor<TZREditEh>("eRFIO");
    eRDLG = Editor<TZREditEh>("eRDLG");
    ePRM = Editor<TZREditEh>("ePRM");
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
    RegisterSource->setDataSet(ReportRegister());
    DataSet = HeaderDataSet();
    // Read before SetupEditors, which receives it as the value of "formed". With "*" the date and
    // the signer's fields are locked and the acceptance box opens.
    Formed = ReportRegister()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        // The order of the sources must match the Source enum: index 0 is the card's own source,
        // index 1 the register. Swapped, DAT or PRM would be looked up in the header row.
        SetupEditors(adv62Card(), {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
    }
    Tzr_bk::FormShow();
}

void TA10ADV62_bk::BookOpenInsert()
{
    ::DataSet *r = ReportRegister();
    ::DataSet *d = HeaderDataSet();
    // The insurer's details as they stand now (a copy takes them too, not the
    // source's).
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    // The same names are read from qS_OFF and written to the header row, so the header dataset of
    // every derived card needs these fields.
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OKPO"})
        d->setValue(QLatin1String(f), off.fieldByName(QLatin1String(f))->asString());
    // KP1 and KP2 start at zero only where the header dataset has KP1, which lets kinds without
    // these counters use the same code.
    if (d->findField(QStringLiteral("KP1"))) {
        d->setValue(QStringLiteral("KP1"), 0);
        d->setValue(QStringLiteral("KP2"), 0);
    }

    const bool isNew = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("new");
    // A kind whose AsksPeriod() is false goes straight to the write, and NMP is not set here.
    // Copies skip the question as well.
    if (isNew && AsksPeriod()) {
        QVariant nmp;
        {
            TV_PER_fm picker(this);
            // The derived card narrows the choice through these two virtuals; by default the
            // family is "3" and the bound 14000.
            picker.Prms->SetValue(QStringLiteral("FON_"), PeriodFamily());
            picker.Prms->SetValue(QStringLiteral("NMP_"), PeriodBound());
            picker.exec();
            nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
        }
        // A null answer means no period was picked. Escape is sent to the card and the method
        // returns with nothing posted.
        if (nmp.isNull()) {
            SendKeyStrokes(Qt::Key_Escape, 1);
            return;
        }
        // Must come before WriteNewReport, which writes the register row with the period in it.
        r->setValue(QStringLiteral("NMP"), nmp);
    }

    // The date gets the focus only when the rows were written; after a refusal the focus is not
    // moved here.
    if (WriteNewReport())
        FocusEditor(dDAT);
}

bool TA10ADV62_bk::WriteNewReport()
{
    const bool copy = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("cpy");
    ::DataSet *d = HeaderDataSet();
    // The register row is listed before the header row. The callback captures the dataset pointer,
    // not a number, so the target NMR is read when the callback runs and belongs to the new row;
    // the source NMR comes from the bag. CopyRows is virtual, so a derived card brings along its
    // own rows. The constraint name lets a duplicate be told from other errors.
    return WriteNewRows({ReportRegister(), d}, [this, copy, d] {
        if (!copy)
            return;
        WaitCursorScope wait;
        CopyRows(Prms->GetValue(QStringLiteral("NMR")).toLongLong(), d->value(QStringLiteral("NMR")).toLongLong());
    }, DuplicateConstraint());
}

void TA10ADV62_bk::BookSave()
{
    // The callback gives the shared save routine this card's way of writing a new report, so a
    // report whose first write was refused can still be written whole, copied rows included.
    SaveReportCard(ReportRegister(), HeaderDataSet(), dDAT, [this] { return WriteNewReport(); });
}

void TA10ADV62_bk::BookCancel()
{
    Tzr_bk::BookCancel();
    // The base cancel deals with the form's own dataset; the register row is a second one and
    // needs its own cancel, made only if an edit is pending.
    if (ReportRegister()->isEditing())
        ReportRegister()->cancel();
}

int ShowAdv62Card(QWidget *control, TPrms *bag)
{
    TA10ADV62_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

/*
 * Shows and edits the details of one 6-NDFL report, which live in two rows: the register's
 * (period, date, correction number, ОКТМО, acceptance mark) and the report's own (tax offices,
 * place, agent, signatory). A static table describes the editors; the constructor creates them
 * from it, and FormShow binds them to the two datasets. A new or copied report is filled by
 * BookOpenInsert and written by WriteNewReport, which numbers it and writes both rows together.
 * The correction number depends on period and ОКТМО, so both must be set before it is read. Once
 * the report is formed, most fields are locked.
 */
#include "ndfl/ndfl6/a16ndfl6_bk.h"
#include "ndfl/ndfl_helpers.h"

#include "core/dbrefusal.h"
#include "core/dberrortext.h"
#include "core/books/v_per_fm.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

namespace {

::DataSet *rep() { return A16NDFL6_dm->qA16NDFL6; }

using ndflhelpers::Register;

// Built once and used twice: the constructor creates the editors from it and FormShow sets them
// up. An entry with Register as its source edits the register's row, the others the report's own,
// so a field moved between the two tables needs its source changed here.
const CardTable &ndfl6Card()
{
    // The left edge most editors share. Captions stand to the left of their boxes: 225 less a
    // caption of 215 starts at 10, and so does the place box with 90 less 80.
    const int L = 225;
    // The table holds only the condition's name; its value comes from FormShow, where SetupEditors
    // is given "formed". The acceptance mark uses the opposite condition, as only a formed report
    // can be accepted.
    const CardEditable notFormed = EditableUnless("formed");
    static const CardTable table = {
        {.kind = CardKind::Label, .name = "tPER", .at = {8, 8, 140, 22}, .field = "PER_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Date, .name = "dDAT", .at = {190, 8, 100, 22}, .caption = "от", .captionWidth = 25,
         .field = "DAT", .source = Register, .editable = notFormed},
        {.kind = CardKind::Number, .name = "eKOR", .at = {340, 8, 50, 22}, .caption = "корр", .captionWidth = 40,
         .field = "KOR", .source = Register, .editable = notFormed, .length = 3},
        {.kind = CardKind::Check, .name = "cSTR", .at = {450, 8, 170, 22}, .caption = "Принято в ИФНС",
         .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        {.kind = CardKind::Text, .name = "eIFNS1", .at = {L, 40, 60, 22}, .caption = "Расчет направлен в ИФНС",
         .captionWidth = 215, .field = "IFNS1", .editable = notFormed, .mask = "9999"},
        {.kind = CardKind::Text, .name = "eIFNS2", .at = {410, 40, 60, 22}, .caption = ",  получить в ИФНС",
         .captionWidth = 130, .field = "IFNS2", .editable = notFormed, .mask = "9999"},
        // The places are long ("214 нахождения российской организации, не являющейся
        // крупнейшим налогоплательщиком"): the box takes the row from its caption on.
        {.kind = CardKind::Combo, .name = "cMESTO", .at = {90, 70, 545, 22}, .caption = "По месту",
         .captionWidth = 80, .field = "MESTO", .editable = notFormed, .items = {"120"}, .keys = {"120"}},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 100, 170, 22}, .caption = "Организация",
         .captionWidth = 215, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {L, 128, 410, 22}, .caption = "Наименование",
         .captionWidth = 215, .field = "ORG", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eFML", .at = {L, 156, 110, 22}, .caption = "Физическое лицо [ФИО]",
         .captionWidth = 215, .field = "FML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIML", .at = {375, 156, 95, 22}, .caption = "Имя", .captionWidth = 35,
         .field = "IML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOTL", .at = {545, 156, 90, 22}, .caption = "Отчество", .captionWidth = 70,
         .field = "OTL", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eINN", .at = {L, 184, 120, 22}, .caption = "ИНН", .captionWidth = 215,
         .field = "INN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eKPP", .at = {375, 184, 100, 22}, .caption = "КПП", .captionWidth = 35,
         .field = "KPP", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOKTMO", .at = {L, 212, 120, 22}, .caption = "ОКТМО", .captionWidth = 215,
         .field = "OKTMO", .source = Register, .editable = notFormed},
        {.kind = CardKind::Check, .name = "cLIKV", .at = {375, 212, 250, 22}, .caption = "Реорганизация (ликвидация)",
         .field = "LIKV", .editable = notFormed, .checked = "l", .unchecked = " "},
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 244, 170, 22}, .caption = "Налоговый агент",
         .captionWidth = 215, .field = "OTV", .editable = notFormed, .items = {"Налоговый агент", "Представитель"},
         .keys = {"1", "2"}},
        {.kind = CardKind::Text, .name = "eTLF", .at = {470, 244, 150, 22}, .caption = "Телефон", .captionWidth = 60,
         .field = "TLF", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eFMO", .at = {L, 272, 110, 22}, .caption = "[ФИО]", .captionWidth = 215,
         .field = "FMO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eIMO", .at = {375, 272, 95, 22}, .caption = "Имя", .captionWidth = 35,
         .field = "IMO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eOTO", .at = {545, 272, 90, 22}, .caption = "Отчество", .captionWidth = 70,
         .field = "OTO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eUNAM", .at = {L, 300, 410, 22}, .caption = "Документ, подтвержд.полномочия",
         .captionWidth = 215, .field = "UNAM", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eORGO", .at = {L, 328, 410, 22}, .caption = "Организация представителя",
         .captionWidth = 215, .field = "ORGO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 364, 410, 22}, .caption = "Примечание",
         .captionWidth = 215, .field = "PRM", .source = Register},
    };
    return table;
}

// Each text starts with its own code, so the list shows the code although the field stores only
// the key.
const QList<QPair<QString, QString>> &placeTexts()
{
    static const QList<QPair<QString, QString>> t = {
        {"120", "120 жительства индивидуального предпринимателя"},
        {"124", "124 жительства члена (главы) крестьянского (фермерского) хозяйства"},
        {"125", "125 жительства адвоката"},
        {"126", "126 жительства нотариуса"},
        {"212", "212 учета российской организации"},
        {"213", "213 учета крупнейшего налогоплательщика"},
        {"214", "214 нахождения российской организации, не являющейся крупнейшим налогоплательщиком"},
        {"215", "215 нахождения правопреемника, не являющегося крупнейшим налогоплательщиком"},
        {"216", "216 учета правопреемника, являющегося крупнейшим налогоплательщиком"},
        {"220", "220 нахождения обособленного подразделения российской организации"},
        {"320", "320 осуществления деятельности индивидуального предпринимателя"},
        {"335", "335 нахождения обособленного подразделения иностранной организации в РФ"},
    };
    return t;
}

} // namespace

// A code without a text comes back as it is, so the list still has something to show for it.
QString Ndfl6PlaceText(const QString &code)
{
    for (const auto &[k, t] : placeTexts())
        if (k == code)
            return t;
    return code;
}

TA16NDFL6_bk::TA16NDFL6_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16NDFL6_bk"));
    resize(660, 460);
    // The register's source starts without a dataset; FormShow attaches it before the editors are
    // bound.
    RegisterSource = new ::DataSource(nullptr, this);

    // The editors must exist before the lookups below, which find them by the names in the table.
    // A name changed there has to be changed here too, with the same control type.
    CreateEditors(ndfl6Card());
    tPER = Editor<TDBText>("tPER");
    dDAT = Editor<TZRDateTimeEditEh>("dDAT");
    eKOR = Editor<TZRNumberEditEh>("eKOR");
    cSTR = Editor<TZRCheckBoxEh>("cSTR");
    eIFNS1 = Editor<TZREditEh>("eIFNS1");
    eIFNS2 = Editor<TZREditEh>("eIFNS2");
    cMESTO = Editor<TZRComboBoxEh>("cMESTO");
    cLIC = Editor<TZRComboBoxEh>("cLIC");
    eORG = Editor<TZREditEh>("eORG");
    eFML = Editor<TZREditEh>("eFML");
    eIML = Editor<TZREditEh>("eIML");
    eOTL = Editor<TZREditEh>("eOTL");
    eINN = Editor<TZREditEh>("eINN");
    eKPP = Editor<TZREditEh>("eKPP");
    eOKTMO = Editor<TZREditEh>("eOKTMO");
    cLIKV = Editor<TZRCheckBoxEh>("cLIKV");
    cOTV = Editor<TZRComboBoxEh>("cOTV");
    eTLF = Editor<TZREditEh>("eTLF");
    eFMO = Editor<TZREditEh>("eFMO");
    eIMO = Editor<TZREditEh>("eIMO");
    eOTO = Editor<TZREditEh>("eOTO");
    eUNAM = Editor<TZREditEh>("eUNAM");
    eORGO = Editor<TZREditEh>("eORGO");
    ePRM = Editor<TZREditEh>("ePRM");
    cMESTO->DropDownWidth = 550;
    // The longest place list may exceed nine rows; the rest is reached by scrolling.
    cMESTO->setMaxVisibleItems(9);
}

TA16NDFL6_bk::~TA16NDFL6_bk() = default;

// Rebuilds the place list for period `nmp`, as the permitted codes differ between periods. It runs
// when the card is first set up and again once a new report's period is known.
void TA16NDFL6_bk::FillPlaceCodes(int nmp)
{
    const QStringList codes = TA16NDFL6_exp_class::PlaceCodes(nmp);
    // Clearing and refilling would otherwise signal a changed choice that the user never made.
    QSignalBlocker block(cMESTO);
    cMESTO->clear();
    // KeyItems runs parallel to the shown items: the key at an index is the code stored for the
    // text at that index. Both are cleared and filled together, or a choice would store another
    // place's code.
    cMESTO->KeyItems.clear();
    for (const QString &c : codes) {
        cMESTO->addItem(Ndfl6PlaceText(c));
        cMESTO->KeyItems << c;
    }
    // A stored code outside the list stays stored; the list shows it again.
    cMESTO->setDataField(cMESTO->dataField());
    // The list of a new report's period comes after the card was laid out for the
    // list it had before: laid out again, so that its longest place shows whole.
    if (isVisible())
        FitLayout();
}

void TA16NDFL6_bk::FormShow()
{
    // The datasets are attached before SetupEditors and before the base class's FormShow, which
    // comes last and finds the card ready.
    RegisterSource->setDataSet(Ndfl6Register());
    DataSet = rep();
    // "*" in STS marks a formed report. The flag is read again at each showing, and OktmoChanged
    // relies on it too.
    Formed = Ndfl6Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    // Setup is done at the first showing only. A repeated connect would make OktmoChanged run
    // several times for one change.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(ndfl6Card(), {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
        // The correction number reads as the file writes it: "000", "001" ...
        Editor<TZRNumberEditEh>("eKOR")->DisplayFormat = QStringLiteral("000");
        FillPlaceCodes(Ndfl6Register()->value(QStringLiteral("NMP")).toInt());
        // Only a change of ОКТМО matters here. OktmoChanged itself sets KOR, which raises this
        // signal again; the check on the name ends it there.
        connect(Ndfl6Register(), &::DataSet::fieldChanged, this, [this](Field *f) {
            if (f && f->name() == QLatin1String("OKTMO"))
                OktmoChanged();
        });
    }
    Tzr_bk::FormShow();
}

void TA16NDFL6_bk::BookOpenInsert()
{
    ::DataSet *r = Ndfl6Register();
    ::DataSet *d = rep();
    // 2: the agent's details as they stand now; both tax offices from the INN.
    ::DataSet &off = dm->qS_OFF;
    // The organisation's details may already be open for another window, so they are opened only
    // when needed.
    if (!off.isActive())
        off.open();
    // The first four digits of an ИНН are a tax office code: one that starts with 7701 puts 7701
    // into both fields.
    const QString ifns = off.fieldByName(QStringLiteral("INN"))->asString().left(4);
    d->setValue(QStringLiteral("IFNS1"), ifns);
    d->setValue(QStringLiteral("IFNS2"), ifns);
    // These fields have the same names in the organisation's details and in the report, so one
    // loop copies them. The report keeps its own copy, and later changes to the organisation do
    // not alter it.
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "TLF", "OTV", "FMO", "IMO", "OTO"})
        d->setValue(QLatin1String(f), off.fieldByName(QLatin1String(f))->asString());
    // ОКТМО goes to the register's row, because the correction number is counted by it there.
    r->setValue(QStringLiteral("OKTMO"), off.fieldByName(QStringLiteral("OKTMO"))->asString());

    // 3: the period of a new report.
    if (Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("new")) {
        // Only a report marked "new" asks for its period. A copy skips this block and goes on with
        // the period already in its register row.
        TV_PER_fm picker(this);
        picker.Prms->SetValue(QStringLiteral("FON_"), QStringLiteral("6"));
        picker.exec();
        const QVariant nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
        // No period was chosen. An Escape is sent to leave the card, and the return comes before
        // WriteNewReport, so neither row is written.
        if (nmp.isNull() || !nmp.isValid()) {
            SendKeyStrokes(Qt::Key_Escape, 1);
            return;
        }
        // The period is stored first, since the place list and the correction number below are
        // both read from it. For the place, 17004 is under 18000 and turns 214 into 212, while
        // 18001 leaves 214 as it is.
        r->setValue(QStringLiteral("NMP"), nmp);
        // A new organisation's report of 2016-2017 cannot carry 214, which that
        // format lacks: it takes 212, its code of those years.
        if (nmp.toInt() < 18000 && d->fieldByName(QStringLiteral("MESTO"))->asString() == QLatin1String("214"))
            d->setValue(QStringLiteral("MESTO"), QStringLiteral("212"));
    }
    // 5: the place codes of the now known period.
    FillPlaceCodes(r->value(QStringLiteral("NMP")).toInt());
    // 4, 6, 7: the correction number, both rows and a copy's rows, all or nothing.
    WriteNewReport();
}

// Writes a new report, for BookOpenInsert and as the step BookSave hands to SaveReportCard. Both
// go through here, so a number is taken the same way whichever of them writes the rows.
bool TA16NDFL6_bk::WriteNewReport()
{
    // Without parameters the report counts as no copy, and only its two rows are written.
    const bool copy = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("cpy");
    ::DataSet *r = Ndfl6Register();
    ::DataSet *d = rep();
    // WriteNewRows gets the two rows, the copying step, the name of the unique constraint that a
    // taken number violates, and the step that reads the number. The register comes first in the
    // list, the report's own row second.
    return WriteNewRows(
        {r, d},
        [this, copy, d] {
            // A new report has no source to copy from; its contents come later.
            if (!copy)
                return;
            WaitCursorScope wait;
            // Copies from the report named in the parameters to the one being written, whose NMR
            // must already be in its row by now.
            TA16NDFL6_dm::CopyRows(Prms->GetValue(QStringLiteral("NMR")).toLongLong(),
                                   d->value(QStringLiteral("NMR")).toLongLong());
        },
        QStringLiteral("UNQ$ANDFL6"),
        [r] {
            // The next correction of the period and ОКТМО, read where the insert sees
            // it; a number another card takes at the same moment is met by the unique
            // constraint and read again.
            r->setValue(QStringLiteral("KOR"), corrections::Next(zr_dm->db, Ndfl6Corrections(), *r));
        },
        &Ndfl6Corrections());
}

void TA16NDFL6_bk::OktmoChanged()
{
    // Another ОКТМО is another report for the tax office: an unformed report takes the
    // next correction number of its period and new ОКТМО (000 for its first).
    ::DataSet *r = Ndfl6Register();
    // A formed report keeps the number it was formed with. A row being inserted is left alone as
    // well: BookOpenInsert sets its ОКТМО too, perhaps before the period is known, and
    // WriteNewReport reads the number at the end.
    if (Formed || !r->isEditing() || r->state() == ::DataSet::Insert)
        return;
    // Caught here because this runs from a signal, and Qt does not support exceptions passing
    // through its signal calls. After a failure the new ОКТМО stays in the row with the old
    // correction number.
    try {
        r->setValue(QStringLiteral("KOR"), corrections::Next(zr_dm->db, Ndfl6Corrections(), *r));
    } catch (const std::exception &e) {
        SayDbFailure(e);
    }
}

void TA16NDFL6_bk::BookSave()
{
    // A typed correction number is not checked beforehand: the database refuses a duplicate, and
    // the refusal is put into words here. SayTaken is asked first and points at the number's
    // editor; any other failure gets the general message.
    try {
        SaveReportCard(Ndfl6Register(), rep(), dDAT, [this] { return WriteNewReport(); },
                       QStringLiteral("Дата  \"   .   .   \"  ?"));
    } catch (const std::exception &e) {
        // A correction number typed that the period and ОКТМО already have.
        if (!corrections::SayTaken(e, Ndfl6Corrections(), *Ndfl6Register(), eKOR))
            SayDbFailure(e);
    }
}

void TA16NDFL6_bk::BookCancel()
{
    // The base class knows only the report's own dataset, given to it in FormShow. The register's
    // row is cancelled separately, or it would stay in editing with the abandoned values.
    Tzr_bk::BookCancel();
    if (Ndfl6Register()->isEditing())
        Ndfl6Register()->cancel();
}

int ShowNdfl6Card(QWidget *control, TPrms *bag)
{
    // The pointer is local and starts null, so no card is remembered here from one call to the
    // next.
    TA16NDFL6_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

/*
 * Shows one report's details as a card of editors and saves or cancels what was typed. The layout
 * is a table of rows; the constructor creates the editors from it, and FormShow ties them to two
 * datasets, the title and the register. FormShow also reads whether the report is formed, a state
 * that decides which of the editors accept input. The datasets come from the data modules, which
 * must exist before the card is shown. Saving hands both datasets over together, and cancelling
 * drops the register's edits after the base class has done its part.
 */
#include "rsv/a17rsv_bk.h"

#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_exp_class.h"
#include "rsv/a17rsv_v_fm.h"
#include "rsv/a17rsv_v_likv.h"
#include "rsv/arsv_dm.h"
#include "rsv/arsv_mf.h"

namespace {

::DataSet *reg() { return ARSV_dm->qARSV; }
::DataSet *title() { return A17RSV_dm->qA17RSV; }

// The values are positions in the sources list that FormShow passes to SetupEditors: 0 is
// DataSource, 1 is RegisterSource. Changing one order without the other would bind editors to the
// wrong dataset.
enum Source { Title = 0, Register = 1 };

// One table serves both the creation of the editors and their setup, so its strings must agree
// with those used elsewhere: the names asked of Editor(), and "likv" and "formed" in FormShow. It
// is built on the first call and lives until the program ends, so the returned reference stays
// good. Initialisers in a row must follow the order in which the fields are declared.
const CardTable &rsvCard()
{
    // Editors start at L, the full-width ones and the third column end at R (the
    // place list is as wide as its longest place), the third column starts at C.
    const int L = 241, R = 790, W = R - L, C = 631;
    // Rows with this condition are open until the report is formed; cSTR works the other way
    // round, its acceptance mark being open only once the report is formed.
    const CardEditable notFormed = EditableUnless("formed");
    static const CardTable table = {
        {.kind = CardKind::Date, .name = "dDAT", .at = {L, 8, 120, 22}, .caption = "Дата", .captionWidth = 235,
         .field = "DAT", .source = Register, .editable = notFormed},
        {.kind = CardKind::Label, .name = "tPER", .at = {371, 8, 145, 22}, .field = "PER_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Number, .name = "eKOR", .at = {581, 8, 60, 22}, .caption = "корр", .captionWidth = 55,
         .field = "KOR", .source = Register, .editable = notFormed, .length = 3},
        {.kind = CardKind::Text, .name = "eIFNS1", .at = {L, 38, 75, 22}, .caption = "Расчет направлен в ИФНС",
         .captionWidth = 235, .field = "IFNS1", .editable = notFormed, .mask = "9999"},
        {.kind = CardKind::Text, .name = "eIFNS2", .at = {481, 38, 60, 22}, .caption = ",  получить в ИФНС",
         .captionWidth = 155, .field = "IFNS2", .editable = notFormed, .mask = "9999"},
        {.kind = CardKind::Combo, .name = "cMESTO", .at = {L, 66, W, 22}, .caption = "По месту",
         .captionWidth = 235, .field = "MESTO", .editable = notFormed, .dropDownRows = 10,
         .dropDownWidth = 550},
        {.kind = CardKind::Check, .name = "cSTR", .at = {L, 94, 210, 22}, .caption = "Принято в ИФНС",
         .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        {.kind = CardKind::Number, .name = "eST1", .at = {L, 122, 75, 22}, .caption = "на", .captionWidth = 235,
         .field = "ST1", .editable = NotEditable, .length = 6},
        {.kind = CardKind::Number, .name = "eST2", .at = {651, 122, 60, 22},
         .caption = "страницах с приложением документов на ", .captionWidth = 330, .field = "ST2",
         .editable = notFormed, .length = 6},
        {.kind = CardKind::Title, .name = "lST2", .at = {718, 122, 50, 22}, .caption = "листах"},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 152, 210, 22}, .caption = "Организация",
         .captionWidth = 235, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {L, 180, W, 22}, .caption = "Наименование",
         .captionWidth = 235, .field = "ORG", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eFML", .at = {L, 208, 140, 22}, .caption = "Физическое лицо [ФИО]",
         .captionWidth = 235, .field = "FML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIML", .at = {436, 208, 100, 22}, .caption = "Имя", .captionWidth = 48,
         .field = "IML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOTL", .at = {C, 208, R - C, 22}, .caption = "Отчество", .captionWidth = 90,
         .field = "OTL", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOKTMO", .at = {L, 236, 150, 22}, .caption = "ОКТМО", .captionWidth = 235,
         .field = "OKTMO", .source = Register, .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eINN", .at = {L, 264, 150, 22}, .caption = "ИНН", .captionWidth = 235,
         .field = "INN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eKPP", .at = {444, 264, 90, 22}, .caption = "КПП", .captionWidth = 48,
         .field = "KPP", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOKVED2", .at = {C, 264, R - C, 22}, .caption = "ОКВЭД2",
         .captionWidth = 70, .field = "OKVED2", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eLIKV", .at = {L, 292, 60, 22},
         .caption = "Реорганизация (ликвидация): форма", .captionWidth = 235, .field = "LIKV",
         .editable = notFormed, .picker = "likv", .hint = "Ins"},
        {.kind = CardKind::Text, .name = "eINNL", .at = {446, 292, 120, 22}, .caption = ", организация: ИНН",
         .captionWidth = 160, .field = "INNL", .editable = notFormed, .mask = "9999999999"},
        {.kind = CardKind::Text, .name = "eKPPL", .at = {C, 292, R - C, 22}, .caption = "КПП", .captionWidth = 50,
         .field = "KPPL", .editable = notFormed},
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 324, 210, 22}, .caption = "Отчеты подтверждает",
         .captionWidth = 235, .field = "OTV", .editable = notFormed, .items = {"Плательщик", "Представитель"},
         .keys = {"1", "2"}},
        {.kind = CardKind::Text, .name = "eTLF", .at = {556, 324, R - 556, 22}, .caption = "Телефон", .captionWidth = 75,
         .field = "TLF", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eFMO", .at = {L, 352, 140, 22}, .caption = "[ФИО]", .captionWidth = 235,
         .field = "FMO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eIMO", .at = {436, 352, 100, 22}, .caption = "Имя", .captionWidth = 48,
         .field = "IMO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eOTO", .at = {C, 352, R - C, 22}, .caption = "Отчество", .captionWidth = 90,
         .field = "OTO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eORGO", .at = {L, 380, W, 22}, .caption = "Организация представителя",
         .captionWidth = 235, .field = "ORGO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eUNAM", .at = {L, 408, W, 22},
         .caption = "Документ, подтвержд.полномочия", .captionWidth = 235, .field = "UNAM", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eURIM", .at = {L, 436, 65, 22}, .caption = "серия", .captionWidth = 235,
         .field = "URIM", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eURUS", .at = {311, 436, 65, 22}, .field = "URUS", .editable = notFormed},
        {.kind = CardKind::Number, .name = "eUDOK", .at = {416, 436, 95, 22}, .caption = "№", .captionWidth = 32,
         .field = "UDOK", .editable = notFormed, .length = 8},
        {.kind = CardKind::Date, .name = "dUDAT", .at = {C, 436, 120, 22}, .caption = "выдан: когда",
         .captionWidth = 105, .field = "UDAT", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eUKEM", .at = {L, 464, W, 22}, .caption = "кем", .captionWidth = 235,
         .field = "UKEM", .editable = notFormed},
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 498, W, 22}, .caption = "Примечание",
         .captionWidth = 235, .field = "PRM", .source = Register},
    };
    return table;
}

} // namespace

TA17RSV_bk::TA17RSV_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A17RSV_bk"));
    resize(800, 580);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(rsvCard());
    // The editors exist only after CreateEditors(), so the look-ups follow it. The type asked for
    // has to fit the row's kind: TZRDateTimeEditEh for a Date row, TZRComboBoxEh for a Combo row.
    dDAT = Editor<TZRDateTimeEditEh>("dDAT");
    cSTR = Editor<TZRCheckBoxEh>("cSTR");
    cMESTO = Editor<TZRComboBoxEh>("cMESTO");
    cOTV = Editor<TZRComboBoxEh>("cOTV");
    eIFNS1 = Editor<TZREditEh>("eIFNS1");
    eIFNS2 = Editor<TZREditEh>("eIFNS2");
    eLIKV = Editor<TZREditEh>("eLIKV");
    eINNL = Editor<TZREditEh>("eINNL");
    eKPPL = Editor<TZREditEh>("eKPPL");
    ePRM = Editor<TZREditEh>("ePRM");
}

TA17RSV_bk::~TA17RSV_bk() = default;

// The datasets, the formed state, the buttons and the list of places are set before the base
// class's FormShow runs, which comes last so that it finds them in place.
void TA17RSV_bk::FormShow()
{
    RegisterSource->setDataSet(reg());
    DataSet = title();
    // An asterisk in STS means formed; any other value, an empty one included, leaves the report
    // open for typing.
    Formed = reg()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    // Filled on every show, outside the guard below, because the kind of payer in the current
    // record decides the list.
    FillPlaces();
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(rsvCard(), {.sources = {Tzr_bk::DataSource, RegisterSource},
                                 .conditions = {{"formed", Formed}},
                                 .handlers = {{"likv", [this] { eLIKVEditButtons0Click(); }}}});
        // The correction number reads as the file writes it: "000", "001" ...
        Editor<TZRNumberEditEh>("eKOR")->DisplayFormat = QStringLiteral("000");
    }
    Tzr_bk::FormShow();
}

// An LIC other than "ul" gets the individual's list. The row of cMESTO in the card table carries
// no items of its own, so the choices come from here.
void TA17RSV_bk::FillPlaces()
{
    // Only the places the file takes for this payer: an organisation's list differs
    // from an individual's.
    const bool organisation = title()->fieldByName(QStringLiteral("LIC"))->asString() == QLatin1String("ul");
    // Codes and texts are filled in step: KeyItems at index i is the code of the item at index i.
    // Both are cleared first, or a second show would add the list again.
    cMESTO->clear();
    cMESTO->KeyItems.clear();
    for (const TA17RSV_exp_class::Place &p : TA17RSV_exp_class::Places(organisation)) {
        cMESTO->KeyItems << p.code;
        cMESTO->addItem(p.text);
    }
}

void TA17RSV_bk::eLIKVEditButtons0Click()
{
    // The picker writes to the dataset directly, past the editor's own lock, so a formed report
    // has to be refused here.
    if (Formed)
        return;
    const std::unique_ptr<TA17RSV_V_LIKV> chosen =
        TA17RSV_V_LIKV_fm::Choose(this, title()->value(QStringLiteral("LIKV")));
    // No object back means that nothing was chosen, and LIKV keeps what it had.
    if (chosen) {
        // An edit already under way is joined rather than started anew, and nothing is posted
        // here: the choice waits for the card to be saved or cancelled.
        if (!title()->isEditing())
            title()->edit();
        title()->setValue(QStringLiteral("LIKV"), chosen->LIKV);
    }
    eLIKV->setFocus();
}

// Failures are reported here and do not leave the method. SayTaken() is asked first and answers
// true when it has dealt with the error as a correction number already in use; other errors go to
// SayDbFailure().
void TA17RSV_bk::BookSave()
{
    try {
        // The rows were written before the card opened: nothing new to write.
        SaveReportCard(reg(), title(), dDAT, [] { return true; }, QStringLiteral("Принято в ИФНС  \"   .   .   \"  ?"));
    } catch (const std::exception &e) {
        // A correction number typed that the period and ОКТМО already have.
        if (!corrections::SayTaken(e, RsvCorrections(), *reg(), Editor<TZRNumberEditEh>("eKOR")))
            SayDbFailure(e);
    }
}

// The card edits two datasets. The register, bound through RegisterSource, is cancelled here, and
// only while an edit is open on it.
void TA17RSV_bk::BookCancel()
{
    Tzr_bk::BookCancel();
    if (reg()->isEditing())
        reg()->cancel();
}

// No window is kept here between calls: the pointer starts null each time, and its type tells
// ShowBook() which card is meant. The result is passed on unchanged.
int ShowRsvCard(QWidget *control, TPrms *bag)
{
    TA17RSV_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

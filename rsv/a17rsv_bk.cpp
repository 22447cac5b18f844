#include "rsv/a17rsv_bk.h"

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

enum Source { Title = 0, Register = 1 };

const CardTable &rsvCard()
{
    const int L = 245;
    const CardEditable notFormed = EditableUnless("formed");
    static const CardTable table = {
        {.kind = CardKind::Date, .name = "dDAT", .at = {L, 8, 100, 22}, .caption = "Дата", .captionWidth = 235,
         .field = "DAT", .source = Register, .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Label, .name = "tPER", .at = {355, 8, 130, 22}, .field = "PER_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Number, .name = "eKOR", .at = {540, 8, 50, 22}, .caption = "корр", .captionWidth = 40,
         .field = "KOR", .source = Register, .editable = notFormed, .length = 3, .captionBox = true},
        {.kind = CardKind::Text, .name = "eIFNS1", .at = {L, 38, 60, 22}, .caption = "Расчет направлен в ИФНС",
         .captionWidth = 235, .field = "IFNS1", .editable = notFormed, .mask = "9999", .captionBox = true},
        {.kind = CardKind::Text, .name = "eIFNS2", .at = {440, 38, 60, 22}, .caption = ",  получить в ИФНС",
         .captionWidth = 130, .field = "IFNS2", .editable = notFormed, .mask = "9999", .captionBox = true},
        {.kind = CardKind::Combo, .name = "cMESTO", .at = {L, 66, 420, 22}, .caption = "По месту",
         .captionWidth = 235, .field = "MESTO", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Check, .name = "cSTR", .at = {L, 94, 170, 22}, .caption = "Принято в ИФНС",
         .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        {.kind = CardKind::Number, .name = "eST1", .at = {L, 122, 60, 22}, .caption = "на", .captionWidth = 235,
         .field = "ST1", .editable = NotEditable, .length = 6, .captionBox = true},
        {.kind = CardKind::Number, .name = "eST2", .at = {590, 122, 60, 22},
         .caption = "страницах с приложением документов на ", .captionWidth = 280, .field = "ST2",
         .editable = notFormed, .length = 6, .captionBox = true},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 152, 170, 22}, .caption = "Организация",
         .captionWidth = 235, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}, .captionBox = true},
        {.kind = CardKind::Text, .name = "eORG", .at = {L, 180, 420, 22}, .caption = "Наименование",
         .captionWidth = 235, .field = "ORG", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eFML", .at = {L, 208, 110, 22}, .caption = "Физическое лицо [ФИО]",
         .captionWidth = 235, .field = "FML", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eIML", .at = {395, 208, 95, 22}, .caption = "Имя", .captionWidth = 35,
         .field = "IML", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eOTL", .at = {565, 208, 100, 22}, .caption = "Отчество", .captionWidth = 70,
         .field = "OTL", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eOKTMO", .at = {L, 236, 120, 22}, .caption = "ОКТМО", .captionWidth = 235,
         .field = "OKTMO", .source = Register, .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eINN", .at = {L, 264, 120, 22}, .caption = "ИНН", .captionWidth = 235,
         .field = "INN", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eKPP", .at = {405, 264, 90, 22}, .caption = "КПП", .captionWidth = 35,
         .field = "KPP", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eOKVED2", .at = {565, 264, 100, 22}, .caption = "ОКВЭД2",
         .captionWidth = 60, .field = "OKVED2", .editable = NotEditable, .captionBox = true},
        {.kind = CardKind::Text, .name = "eLIKV", .at = {L, 292, 40, 22},
         .caption = "Реорганизация (ликвидация): форма", .captionWidth = 235, .field = "LIKV",
         .editable = NotEditable, .picker = "likv", .hint = "Ins", .captionBox = true},
        {.kind = CardKind::Text, .name = "eINNL", .at = {405, 292, 110, 22}, .caption = ", организация: ИНН",
         .captionWidth = 120, .field = "INNL", .editable = notFormed, .mask = "9999999999", .captionBox = true},
        {.kind = CardKind::Text, .name = "eKPPL", .at = {565, 292, 100, 22}, .caption = "КПП", .captionWidth = 40,
         .field = "KPPL", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 324, 170, 22}, .caption = "Отчеты подтверждает",
         .captionWidth = 235, .field = "OTV", .editable = notFormed, .items = {"Плательщик", "Представитель"},
         .keys = {"1", "2"}, .captionBox = true},
        {.kind = CardKind::Text, .name = "eTLF", .at = {505, 324, 160, 22}, .caption = "Телефон", .captionWidth = 60,
         .field = "TLF", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eFMO", .at = {L, 352, 110, 22}, .caption = "[ФИО]", .captionWidth = 235,
         .field = "FMO", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eIMO", .at = {395, 352, 95, 22}, .caption = "Имя", .captionWidth = 35,
         .field = "IMO", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eOTO", .at = {565, 352, 100, 22}, .caption = "Отчество", .captionWidth = 70,
         .field = "OTO", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eORGO", .at = {L, 380, 420, 22}, .caption = "Организация представителя",
         .captionWidth = 235, .field = "ORGO", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eUNAM", .at = {L, 408, 420, 22},
         .caption = "Документ, подтвержд.полномочия", .captionWidth = 235, .field = "UNAM", .editable = notFormed,
         .captionBox = true},
        {.kind = CardKind::Text, .name = "eURIM", .at = {L, 436, 50, 22}, .caption = "серия", .captionWidth = 235,
         .field = "URIM", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eURUS", .at = {300, 436, 50, 22}, .field = "URUS", .editable = notFormed},
        {.kind = CardKind::Number, .name = "eUDOK", .at = {385, 436, 90, 22}, .caption = "№", .captionWidth = 25,
         .field = "UDOK", .editable = notFormed, .length = 8, .captionBox = true},
        {.kind = CardKind::Date, .name = "dUDAT", .at = {565, 436, 100, 22}, .caption = "выдан: когда",
         .captionWidth = 85, .field = "UDAT", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "eUKEM", .at = {L, 464, 420, 22}, .caption = "кем", .captionWidth = 235,
         .field = "UKEM", .editable = notFormed, .captionBox = true},
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 498, 420, 22}, .caption = "Примечание",
         .captionWidth = 235, .field = "PRM", .source = Register, .captionBox = true},
    };
    return table;
}

} // namespace

TA17RSV_bk::TA17RSV_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A17RSV_bk"));
    resize(690, 580);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(rsvCard());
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
    cMESTO->DropDownWidth = 550;
}

TA17RSV_bk::~TA17RSV_bk() = default;

void TA17RSV_bk::FormShow()
{
    RegisterSource->setDataSet(reg());
    DataSet = title();
    Formed = reg()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    FillPlaces();
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(rsvCard(), {.sources = {Tzr_bk::DataSource, RegisterSource},
                                 .conditions = {{"formed", Formed}},
                                 .handlers = {{"likv", [this] { eLIKVEditButtons0Click(); }}}});
    }
    Tzr_bk::FormShow();
}

void TA17RSV_bk::FillPlaces()
{
    // Only the places the file takes for this payer: an organisation's list differs
    // from an individual's.
    const bool organisation = title()->fieldByName(QStringLiteral("LIC"))->asString() == QLatin1String("ul");
    cMESTO->clear();
    cMESTO->KeyItems.clear();
    for (const TA17RSV_exp_class::Place &p : TA17RSV_exp_class::Places(organisation)) {
        cMESTO->KeyItems << p.code;
        cMESTO->addItem(p.text);
    }
    cMESTO->setMaxVisibleItems(10);
}

void TA17RSV_bk::eLIKVEditButtons0Click()
{
    if (Formed)
        return;
    const std::unique_ptr<TA17RSV_V_LIKV> chosen =
        TA17RSV_V_LIKV_fm::Choose(this, title()->value(QStringLiteral("LIKV")));
    if (chosen) {
        if (!title()->isEditing())
            title()->edit();
        title()->setValue(QStringLiteral("LIKV"), chosen->LIKV);
    }
    eLIKV->setFocus();
}

void TA17RSV_bk::BookSave()
{
    try {
        // The rows were written before the card opened: nothing new to write.
        SaveReportCard(reg(), title(), dDAT, [] { return true; }, QStringLiteral("Дата  \"   .   .   \"  ?"));
    } catch (const DbError &e) {
        ShowError(e.text());
    }
}

void TA17RSV_bk::BookCancel()
{
    Tzr_bk::BookCancel();
    if (reg()->isEditing())
        reg()->cancel();
}

int ShowRsvCard(QWidget *control, TPrms *bag)
{
    TA17RSV_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

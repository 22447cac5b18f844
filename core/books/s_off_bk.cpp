/*
 * Edits the one organisation row on a card built from a table. The constructor creates the editors
 * from OrganisationCardTable and fetches each by name; FormShow opens dm->qS_OFF when it is closed
 * and hands the same table to SetupEditors to bind the fields, so creation and binding rest on one
 * list. The address button passes its text to another card through a parameter bag and writes the
 * answer back through the editor's data link. OpenOrganisationCard shows the card over the main
 * window's panel and then sets the window title from the row.
 */
#include "core/books/s_off_bk.h"

#include "core/books/adr_bk.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/main_fm.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/ui/fieldlink.h"

// An entry's name must match the string the constructor passes to Editor, and the picker key
// "address" must match the handler key in FormShow. A Combo pairs items with keys by position:
// "Физическое лицо" stands second and so goes with "fl" in LIC. Reordering one list without the
// other would change what the stored keys mean on screen.
const CardTable &OrganisationCardTable()
{
    // Built on the first call and kept until the program ends, so a caller may hold the returned
    // reference.
    static const CardTable table = {
        {.kind = CardKind::Combo, .name = "cLIC", .at = {170, 6, 200, 20}, .caption = "Организация", .captionWidth = 170,
         .field = "LIC", .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {170, 32, 520, 36}, .caption = "Наименование", .captionWidth = 170,
         .field = "ORG"},
        {.kind = CardKind::Text, .name = "eFML", .at = {170, 74, 130, 20}, .caption = "Физическое лицо [ФИО]", .captionWidth = 170,
         .field = "FML"},
        {.kind = CardKind::Text, .name = "eIML", .at = {350, 74, 130, 20}, .caption = "Имя", .captionWidth = 40,
         .field = "IML"},
        {.kind = CardKind::Text, .name = "eOTL", .at = {560, 74, 130, 20}, .caption = "Отчество", .captionWidth = 70,
         .field = "OTL"},
        {.kind = CardKind::Text, .name = "eOGRN", .at = {170, 100, 130, 20}, .caption = "ОГРН(ИП)", .captionWidth = 170,
         .field = "OGRN", .mask = "999999999999999"},
        {.kind = CardKind::Text, .name = "eINN", .at = {170, 126, 110, 20}, .caption = "ИНН", .captionWidth = 170,
         .field = "INN", .mask = "999999999999", .rule = TextRule::Inn},
        {.kind = CardKind::Text, .name = "eKPP", .at = {360, 126, 90, 20}, .caption = "КПП", .captionWidth = 50,
         .field = "KPP", .mask = "999999999"},
        {.kind = CardKind::Text, .name = "eRPFR", .at = {170, 152, 130, 20}, .caption = "Регистр.номер в ПФР", .captionWidth = 170,
         .field = "RPFR", .mask = "999-999-999999"},
        {.kind = CardKind::Text, .name = "eRFMS", .at = {170, 178, 130, 20}, .caption = "Регистр.номер в ТФОМС", .captionWidth = 170,
         .field = "RFMS", .mask = "999999999999999"},
        {.kind = CardKind::Text, .name = "eRFSS", .at = {170, 204, 100, 20}, .caption = "Регистр.номер в ФСС", .captionWidth = 170,
         .field = "RFSS", .mask = "9999999999"},
        {.kind = CardKind::Text, .name = "eRFSSDK", .at = {290, 204, 100, 20}, .caption = "/", .captionWidth = 20,
         .field = "RFSSDK", .mask = "9999999999"},
        {.kind = CardKind::Text, .name = "eRFSSKP", .at = {430, 204, 60, 20}, .caption = "КП", .captionWidth = 40,
         .field = "RFSSKP", .mask = "99999"},
        {.kind = CardKind::Text, .name = "eOKTMO", .at = {170, 230, 110, 20}, .caption = "ОКТМО/ОКАТО", .captionWidth = 170,
         .field = "OKTMO", .mask = "99999999999"},
        {.kind = CardKind::Text, .name = "eOKATO", .at = {350, 230, 110, 20}, .caption = "ОКАТО", .captionWidth = 60,
         .field = "OKATO", .mask = "99999999999"},
        {.kind = CardKind::Text, .name = "eOKVED", .at = {170, 256, 80, 20}, .caption = "ОКВЭД", .captionWidth = 170,
         .field = "OKVED", .mask = "99.99.99"},
        {.kind = CardKind::Text, .name = "eOKVED2", .at = {280, 256, 80, 20}, .caption = "/2", .captionWidth = 30,
         .field = "OKVED2", .mask = "99.99.99"},
        {.kind = CardKind::Text, .name = "eOKPO", .at = {170, 282, 100, 20}, .caption = "ОКПО", .captionWidth = 170,
         .field = "OKPO", .mask = "9999999999"},
        {.kind = CardKind::Text, .name = "eOKOPF", .at = {340, 282, 60, 20}, .caption = "ОКОПФ", .captionWidth = 60,
         .field = "OKOPF", .mask = "99999"},
        {.kind = CardKind::Text, .name = "eOKFS", .at = {470, 282, 40, 20}, .caption = "ОКФС", .captionWidth = 50,
         .field = "OKFS", .mask = "99"},
        {.kind = CardKind::Text, .name = "eADR", .at = {170, 308, 410, 20}, .caption = "Адрес", .captionWidth = 170,
         .field = "ADR", .picker = "address"},
        {.kind = CardKind::Combo, .name = "cOTV", .at = {170, 334, 200, 20}, .caption = "Отчеты подтверждает", .captionWidth = 170,
         .field = "OTV", .items = {"Руководитель", "Представитель"}, .keys = {"1", "2"}},
        {.kind = CardKind::Text, .name = "eTLF", .at = {170, 360, 130, 20}, .caption = "Телефон", .captionWidth = 170,
         .field = "TLF"},
        {.kind = CardKind::Text, .name = "eFMO", .at = {170, 386, 130, 20}, .caption = "[ФИО]", .captionWidth = 170,
         .field = "FMO"},
        {.kind = CardKind::Text, .name = "eIMO", .at = {350, 386, 130, 20}, .caption = "Имя", .captionWidth = 40,
         .field = "IMO"},
        {.kind = CardKind::Text, .name = "eOTO", .at = {560, 386, 130, 20}, .caption = "Отчество", .captionWidth = 70,
         .field = "OTO"},
    };
    return table;
}

TS_OFF_bk::TS_OFF_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("TS_OFF_bk"));
    resize(710, 470);
    // The editors have to exist before the lookups below, which find them by the names given in
    // the table. Renaming an entry there means changing its lookup here too.
    CreateEditors(OrganisationCardTable());
    cLIC = Editor<TZRComboBoxEh>("cLIC");
    eORG = Editor<TZREditEh>("eORG");
    // A name of up to 120 characters reads whole on the editor's two lines.
    eORG->setWordWrap(true);
    eFML = Editor<TZREditEh>("eFML");
    eIML = Editor<TZREditEh>("eIML");
    eOTL = Editor<TZREditEh>("eOTL");
    eOGRN = Editor<TZREditEh>("eOGRN");
    eINN = Editor<TZREditEh>("eINN");
    eKPP = Editor<TZREditEh>("eKPP");
    eRPFR = Editor<TZREditEh>("eRPFR");
    eRFMS = Editor<TZREditEh>("eRFMS");
    eRFSS = Editor<TZREditEh>("eRFSS");
    eRFSSDK = Editor<TZREditEh>("eRFSSDK");
    eRFSSKP = Editor<TZREditEh>("eRFSSKP");
    eOKTMO = Editor<TZREditEh>("eOKTMO");
    eOKATO = Editor<TZREditEh>("eOKATO");
    eOKVED = Editor<TZREditEh>("eOKVED");
    eOKVED2 = Editor<TZREditEh>("eOKVED2");
    eOKPO = Editor<TZREditEh>("eOKPO");
    eOKOPF = Editor<TZREditEh>("eOKOPF");
    eOKFS = Editor<TZREditEh>("eOKFS");
    eADR = Editor<TZREditEh>("eADR");
    cOTV = Editor<TZRComboBoxEh>("cOTV");
    eTLF = Editor<TZREditEh>("eTLF");
    eFMO = Editor<TZREditEh>("eFMO");
    eIMO = Editor<TZREditEh>("eIMO");
    eOTO = Editor<TZREditEh>("eOTO");
    eOKVED->MaskMinimum = eOKVED2->MaskMinimum = 2;   // a code of any level: 01, 01.1, 01.11 ...
}

void TS_OFF_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Организация"));
    DataSet = &dm->qS_OFF;
    // A dataset that is already open is left as it is, so the card shows the row loaded earlier
    // without reading it again.
    if (!DataSet->isActive())
        DataSet->open();
    Buttons = bbSave;
    Tzr_bk::FormShow();
    // Binding and the address handler are set up once per card object. A later show of the same
    // object skips this block, so nothing is attached twice.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(OrganisationCardTable(),
                     {.sources = {DataSource}, .handlers = {{"address", [this] { eADREditButtons0Click(); }}}});
    }
    // Stands outside the once-only block so that each show, not just the first, puts the row's
    // present values into the editors.
    FieldDataLink::refreshAll(this);
    cLIC->setFocus();
}

// The bag carries the address both ways under the one key "ADR": the editor's text goes in, and
// the answer is read from the same place after ShowBook returns. ShowBook's own result is not
// looked at; a null "ADR" alone means that the field and the editor stay as they were.
void TS_OFF_bk::eADREditButtons0Click()
{
    TPrms prms;
    prms.SetValue(QStringLiteral("ADR"), eADR->text());
    TADRBlank *bk = nullptr;
    ShowBook(bk, 0, this, &prms);
    const QVariant adr = prms.GetValue(QStringLiteral("ADR"));
    // The field is written first and the editor follows only when setValue returns true, so the
    // card does not show an address the row did not take. The null test comes before it in the
    // condition, so a null answer never reaches the row. An empty text that is not null does pass
    // and is written like any other address.
    if (!adr.isNull() && eADR->DataLink()->setValue(adr.toString()))
        eADR->setText(adr.toString());
}

// The title step runs after the card has closed, however it was closed, because ShowBook's result
// is not used. Without a main window the card gets no parent and the title step is skipped.
void OpenOrganisationCard()
{
    TS_OFF_bk *bk = nullptr;
    ShowBook(bk, 0, Main_fm ? Main_fm->p1 : nullptr, nullptr);
    if (Main_fm && dm) {
        // A connection lost meanwhile leaves the title without the organisation, as
        // the menus are without the families.
        const bool connected = zr_dm && zr_dm->Connected;
        // The tests run left to right, so ORG is read only over a live connection and from an open
        // dataset that has a row. If one of them fails, org stays null and SetTitle gets an empty
        // text instead of a name left from before.
        const QVariant org = connected && dm->qS_OFF.isActive() && !dm->qS_OFF.isEmpty()
                                 ? dm->qS_OFF.value(QStringLiteral("ORG"))
                                 : QVariant();
        Main_fm->SetTitle(org.isNull() ? QString() : org.toString());
    }
}

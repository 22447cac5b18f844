/*
 * Describes the title card of a 2010-form report and hands it to the 2013 form's card class, which
 * does the work. The card table says where each editor stands, which field it edits and when it
 * may be changed; form2010 adds the data set, the fields taken from the organisation and the
 * functions that fill, copy or forget the report's rows. Both descriptions are static objects
 * built once, because they are passed on by address or reference. ShowA10Rsv1Card is the way in
 * from the form registry.
 */
#include "rsv1/a10/a10rsv1_bk.h"

#include "core/cardtable.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "rsv1/a10/a10rsv1_dm.h"

namespace {

// Register marks the editors that work on the register row: date, period, correction, acceptance
// mark and note. The others leave the source unset and belong to the report row.
enum Source { Report = 0, Register = 1 };

const CardTable &a10Card()
{
    // The table is built once, on the first call, and its address goes into form2010, so it must
    // stay static.
    static const CardTable t = [] {
        // The left edge shared by the first column of editors. Captions 180 wide fit to the left
        // of it, leaving 10 free.
        const int L = 190;
        // Fields under this rule can be changed until the report is formed; after that they are
        // locked so that the card keeps matching what was formed.
        const CardEditable notFormed = EditableUnless("formed");
        auto text = [&](const char *name, int x, int y, int w, const char *caption, int cw, const char *field,
                        CardEditable e) {
            return CardEditor{.kind = CardKind::Text, .name = name, .at = {x, y, w, 22}, .caption = caption,
                              .captionWidth = cw, .field = field, .editable = e};
        };
        // The width is fixed at 70 here, while len limits the input, for example 6 for the head
        // counts and 8 for the document number.
        auto number = [&](const char *name, int x, int y, const char *caption, int cw, const char *field, int len,
                          CardEditable e) {
            return CardEditor{.kind = CardKind::Number, .name = name, .at = {x, y, 70, 22}, .caption = caption,
                              .captionWidth = cw, .field = field, .editable = e, .length = len};
        };
        // Three kinds of editing rule meet here. Most entered fields lock once the report is
        // formed, but "Принято в ПФР" works the other way and opens only then, storing "*" or a
        // blank. The note sets no rule at all, so it is not tied to the formed state. In the
        // combos, items and keys pair by position: "Руководитель" is stored as "1" and
        // "Юридическое лицо" as "ul", so both lists must be changed together.
        return CardTable{
            {.kind = CardKind::Date, .name = "dDAT", .at = {60, 8, 100, 22}, .caption = "Дата", .captionWidth = 50,
             .field = "DAT", .source = Register, .editable = notFormed},
            {.kind = CardKind::Label, .name = "tPER", .at = {180, 8, 100, 22}, .field = "PER_G", .source = Register,
             .style = "color: blue"},
            {.kind = CardKind::Number, .name = "eKOR", .at = {330, 8, 50, 22}, .caption = "корр", .captionWidth = 40,
             .field = "KOR", .source = Register, .editable = notFormed, .length = 3},
            {.kind = CardKind::Check, .name = "cSTR", .at = {610, 8, 130, 22}, .caption = "Принято в ПФР",
             .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
            number("eKL1", L, 40, "Застрахованных лиц", 180, "KL1", 6, notFormed),
            number("eKL2", 460, 40, "Среднесписочная численность", 190, "KL2", 6, notFormed),
            text("eTAR", 690, 40, 40, "Тариф", 50, "TAR", NotEditable),
            number("eST1", L, 70, "Страниц", 180, "ST1", 6, NotEditable),
            number("eST2", 460, 70, "с приложением документов на ", 190, "ST2", 6, notFormed),
            {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 110, 170, 22}, .caption = "Организация",
             .captionWidth = 180, .field = "LIC", .editable = NotEditable,
             .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
            text("eORG", L, 138, 500, "Наименование", 180, "ORG", NotEditable),
            text("eFML", L, 166, 140, "Физическое лицо [ФИО]", 180, "FML", NotEditable),
            text("eIML", 370, 166, 120, "Имя", 35, "IML", NotEditable),
            text("eOTL", 565, 166, 125, "Отчество", 70, "OTL", NotEditable),
            text("eOGRN", L, 194, 130, "ОГРН(ИП)", 180, "OGRN", NotEditable),
            text("eINN", 400, 194, 110, "ИНН", 40, "INN", NotEditable),
            text("eKPP", 580, 194, 90, "КПП", 40, "KPP", NotEditable),
            text("eRPFR", L, 222, 130, "Регистр.номер в ПФР", 180, "RPFR", NotEditable),
            text("eRFMS", 520, 222, 150, "Регистр.номер в ТФОМС", 160, "RFMS", NotEditable),
            text("eOKATO", L, 250, 110, "ОКАТО", 180, "OKATO", NotEditable),
            text("eOKVED", 370, 250, 80, "ОКВЭД", 50, "OKVED", NotEditable),
            text("eOKPO", 510, 250, 100, "ОКПО", 50, "OKPO", NotEditable),
            // The 2010 form takes the two-digit code of the old classifier: an
            // organisation card holding the five-digit one leaves it to be typed here.
            text("eOKOPF", L, 278, 40, "ОКОПФ", 180, "OKOPF", notFormed),
            text("eOKFS", 300, 278, 40, "ОКФС", 50, "OKFS", NotEditable),
            text("eADR", L, 306, 500, "Адрес", 180, "ADR", NotEditable),
            {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 344, 170, 22}, .caption = "Отчеты подтверждает",
             .captionWidth = 180, .field = "OTV", .editable = notFormed,
             .items = {"Руководитель", "Представитель"}, .keys = {"1", "2"}},
            text("eTLF", 450, 344, 130, "Телефон", 70, "TLF", notFormed),
            text("eFMO", L, 372, 140, "[ФИО]", 180, "FMO", notFormed),
            text("eIMO", 370, 372, 120, "Имя", 35, "IMO", notFormed),
            text("eOTO", 565, 372, 125, "Отчество", 70, "OTO", notFormed),
            text("eUNAM", L, 400, 500, "Документ, подтвержд.полномочия", 180, "UNAM", notFormed),
            text("eURIM", L, 428, 80, "серия", 180, "URIM", notFormed),
            text("eURUS", 280, 428, 80, nullptr, 0, "URUS", notFormed),
            number("eUDOK", 420, 428, "№", 30, "UDOK", 8, notFormed),
            {.kind = CardKind::Date, .name = "dUDAT", .at = {580, 428, 100, 22}, .caption = "выдан: когда",
             .captionWidth = 90, .field = "UDAT", .editable = notFormed},
            text("eUKEM", L, 456, 500, "кем", 180, "UKEM", notFormed),
            {.kind = CardKind::Text, .name = "ePRM", .at = {L, 496, 500, 22}, .caption = "Примечание",
             .captionWidth = 180, .field = "PRM", .source = Register},
        };
    }();
    return t;
}

const Rsv1ReportCardForm &form2010()
{
    // The base class receives this object by reference in the constructor below, so it must
    // outlive the cards. The data module is reached through lambdas, which read its pointer when
    // called and not when this object is built. The tariff "00" is set here for a new report
    // because the card shows TAR as read-only and the user could not enter it.
    static const Rsv1ReportCardForm f{
        .objectName = "A10RSV1_bk",
        .card = &a10Card(),
        .report = [] { return A10RSV1_dm->qA10RSV1; },
        .organisationFields = &rsv1::a10::OrganisationFields(),
        .uniqueConstraint = "UNQ$A10RSV1",
        .newReportValues = [](::DataSet *report) { report->setValue(QStringLiteral("TAR"), QStringLiteral("00")); },
        .addDefaultRows = rsv1::a10::AddDefaultRows,
        .copyRows = rsv1::a10::CopyReportRows,
        .forgetRows = [] { A10RSV1_dm->ForgetReportRows(); },
    };
    return f;
}

} // namespace

const QStringList &rsv1::a10::OrganisationFields()
{
    // The fields a report takes from the organisation. Most are read-only on the card, so a wrong
    // value is corrected in the organisation's data; OKOPF, TLF, OTV, FMO, IMO and OTO can also be
    // changed on the card until the report is formed. A name added here must exist in the report's
    // data set.
    static const QStringList f = {QStringLiteral("LIC"),   QStringLiteral("ORG"),   QStringLiteral("FML"),
                                  QStringLiteral("IML"),   QStringLiteral("OTL"),   QStringLiteral("INN"),
                                  QStringLiteral("KPP"),   QStringLiteral("OGRN"),  QStringLiteral("RPFR"),
                                  QStringLiteral("RFMS"),  QStringLiteral("OKATO"), QStringLiteral("OKVED"),
                                  QStringLiteral("OKPO"),  QStringLiteral("OKOPF"), QStringLiteral("OKFS"),
                                  QStringLiteral("ADR"),   QStringLiteral("TLF"),   QStringLiteral("OTV"),
                                  QStringLiteral("FMO"),   QStringLiteral("IMO"),   QStringLiteral("OTO")};
    return f;
}

// Everything particular to this form comes through form2010; behaviour changed in the base class
// therefore reaches this card as well.
TA10RSV1_bk::TA10RSV1_bk(QWidget *parent) : TA13RSV1_bk(form2010(), parent) {}

int ShowA10Rsv1Card(QWidget *control, TPrms *bag)
{
    // The pointer starts null, and its type is what ties the shared ShowBook call to this card.
    // The bag is passed on unchanged, and the result of ShowBook is returned to the caller.
    TA10RSV1_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

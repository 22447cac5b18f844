#include "fss4/fss_bk.h"

#include "core/corrections.h"
#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_report.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/guards.h"

#include <algorithm>
#include <map>

namespace {

::DataSet *fssRegister() { return AFSS4_dm->qAFSS4; }

TFss4_dm *fssModule(FssEdition e)
{
    const FssEditionEntry *entry = FindFssEdition(e);
    return entry && entry->DataModule ? entry->DataModule() : nullptr;
}

enum Source { YearRow = 0, RegisterRow = 1 };

// The card's table for an edition and the "Шифр" codes it offers (none: hidden).
CardTable buildFssCard(FssEdition edition, const QStringList &codes)
{
    const int L = 190;
    const CardEditable unformed = EditableUnless("formed");
    const bool a12 = edition == FssEdition::A12;
    // The 2012-2014 forms name each part of the code "Шифр"; later ones the first only.
    const bool eachCodeNamed = a12 || edition == FssEdition::A14;
    auto text = [](const char *name, int x, int y, int w, const char *caption, int cw, const char *field,
                   CardEditable e) {
        return CardEditor{.kind = CardKind::Text, .name = name, .at = {x, y, w, 22}, .caption = caption,
                          .captionWidth = cw, .field = field, .editable = e};
    };
    auto number = [](const char *name, int x, int y, const char *caption, int cw, const char *field, int len,
                     CardEditable e) {
        return CardEditor{.kind = CardKind::Number, .name = name, .at = {x, y, 70, 22}, .caption = caption,
                          .captionWidth = cw, .field = field, .editable = e, .length = len};
    };
    // A headcount of six digits, on the row under the headings.
    auto count = [&](const char *name, int x, const char *caption, int cw, const char *field) {
        CardEditor e = number(name, x, 62, caption, cw, field, 6, unformed);
        e.at.setWidth(60);
        return e;
    };
    // The codes stand beside the Fund's number; the earlier forms, which name each part
    // of the code, have no room there and give them a row of their own under it.
    const int codesY = eachCodeNamed ? 294 : 266;
    // What follows the codes moves up by the row the codes do not take (none at all
    // when the report has no codes).
    const int dy = eachCodeNamed && !codes.isEmpty() ? 0 : -28;
    // A code list drops down whole.
    auto code = [&](const char *name, int x, const char *caption, int cw, const char *field, QStringList items,
                    int listWidth) {
        return CardEditor{.kind = CardKind::Combo, .name = name, .at = {x, codesY, 50, 22}, .caption = caption,
                          .captionWidth = cw, .field = field, .editable = unformed, .items = items, .keys = items,
                          .dropDownRows = int(items.size()), .dropDownWidth = listWidth};
    };
    CardTable t{
        {.kind = CardKind::Date, .name = "dDAT", .at = {60, 8, 100, 22}, .caption = "Дата", .captionWidth = 50,
         .field = "DAT", .source = RegisterRow, .editable = unformed},
        {.kind = CardKind::Label, .name = "tPER", .at = {170, 8, 110, 22}, .field = "PER_G", .source = RegisterRow,
         .style = "color: blue"},
        {.kind = CardKind::Number, .name = "eKOR", .at = {330, 8, 40, 22}, .caption = "корр", .captionWidth = 40,
         .field = "KOR", .source = RegisterRow, .editable = unformed, .length = 3},
        {.kind = CardKind::Number, .name = "eDOT", .at = {470, 8, 30, 22}, .caption = "обращение",
         .captionWidth = 80, .field = "DOT", .source = RegisterRow, .editable = unformed, .length = 2},
        {.kind = CardKind::Check, .name = "cSTR", .at = {530, 8, 150, 22}, .caption = "Принято в ФСС",
         .field = "STR", .source = RegisterRow, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        // The headcounts under their headings, as the form's title page names them.
        {.kind = CardKind::Title, .name = "lKL", .at = {10, 40, 170, 22},
         .caption = edition == FssEdition::A16 ? "Среднеспис численность" : "Численность работников"},
        // Each heading over its own headcount and that count's caption only: none
        // reaches over the box of the count beside it.
        {.kind = CardKind::Title, .name = "lKL2", .at = {255, 40, 110, 22}, .caption = "из них: женщин"},
        {.kind = CardKind::Title, .name = "lKL4", .at = {475, 40, 255, 22},
         .caption = "занятых на работах с вредными факторами"},
        count("eKL1", L, "Работников", 90, "KL1"),
        count("eKL2", 270, nullptr, 0, "KL2"),
        count("eKL3", 405, "инвалидов", 65, "KL3"),
        count("eKL4", 600, "занятых с опасными", 125, "KL4"),
        // The pages, the sheets attached and the cessation on one row.
        number("eST1", 80, 92, "Страниц", 70, "ST1", 6, NotEditable),
        number("eST2", 340, 92, "с приложением документов на ", 180, "ST2", 6, unformed),
        {.kind = CardKind::Title, .name = "lST2", .at = {415, 92, 50, 22}, .caption = "листах"},
        {.kind = CardKind::Check, .name = "cLIKV", .at = {480, 92, 220, 22}, .caption = "Прекращение деятельности",
         .field = "LIKV", .editable = unformed, .checked = "l", .unchecked = " "},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 126, 170, 22}, .caption = "Организация",
         .captionWidth = 180, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        text("eORG", L, 154, 550, "Наименование", 180, "ORG", NotEditable),
        text("eFML", L, 182, 140, "Физическое лицо [ФИО]", 180, "FML", NotEditable),
        text("eIML", 375, 182, 140, "Имя", 35, "IML", NotEditable),
        text("eOTL", 590, 182, 140, "Отчество", 70, "OTL", NotEditable),
        // The registration numbers: OGRN; INN, KPP and OKVED; the Fund's number.
        text("eOGRN", L, 210, 130, "ОГРН(ИП)", 180, "OGRN", NotEditable),
        text("eINN", L, 238, 110, "ИНН", 180, "INN", NotEditable),
        text("eKPP", 350, 238, 90, "КПП", 40, "KPP", NotEditable),
        text("eRFSS", L, 266, 100, "Регистр.номер в ФСС", 180, "RFSS", NotEditable),
        text("eRFSSDK", 310, 266, 100, "/", 14, "RFSSDK", NotEditable),
        text("eRFSSKP", 450, 266, 60, "КП", 30, "RFSSKP", NotEditable),
    };
    if (a12)
        t += text("eOKATO", 580, 266, 100, "ОКАТО", 60, "OKATO", NotEditable);
    t += text("eOKVED", 510, 238, 80, "ОКВЭД", 60, "OKVED", NotEditable);
    // The address and all below it stand one row higher when the codes take no row
    // of their own.
    const qsizetype below = t.size();
    t += text("eADR", L, 322, 550, "Адрес", 180, "ADR", NotEditable);
    if (!codes.isEmpty()) {
        if (eachCodeNamed) {
            t += code("cSH1", L, "Шифр", 180, "SH1", codes, 43);
            t += code("cSH2", 295, "Шифр", 45, "SH2", {"00", "01", "02", "03"}, 36);
            t += code("cSH3", 400, "Шифр", 45, "SH3", {"00", "01"}, 36);
        } else {
            t += code("cSH1", 570, "Шифр", 45, "SH1", codes, 43);
            t += code("cSH2", 625, nullptr, 0, "SH2", {"00", "01", "02", "03"}, 36);
            t += code("cSH3", 680, nullptr, 0, "SH3", {"00", "01"}, 36);
        }
    }
    t += {
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 356, 170, 22}, .caption = "Отчеты подтверждает",
         .captionWidth = 180, .field = "OTV", .editable = unformed,
         .items = {"Руководитель", "Представитель", "Правопреемник"}, .keys = {"1", "2", "3"}},
        text("eTLF", 450, 356, 130, "Телефон", 70, "TLF", unformed),
        text("eFMO", L, 384, 140, "[ФИО]", 180, "FMO", unformed),
        text("eIMO", 375, 384, 140, "Имя", 35, "IMO", unformed),
        text("eOTO", 590, 384, 140, "Отчество", 70, "OTO", unformed),
        text("eUNAM", L, 412, 500, "Документ, подтвержд.полномочия", 180, "UNAM", unformed),
        text("eURIM", L, 440, 80, "серия", 180, "URIM", unformed),
        text("eURUS", 280, 440, 80, nullptr, 0, "URUS", unformed),
        number("eUDOK", 400, 440, "№", 30, "UDOK", 8, unformed),
        {.kind = CardKind::Date, .name = "dUDAT", .at = {580, 440, 100, 22}, .caption = "выдан: когда",
         .captionWidth = 90, .field = "UDAT", .editable = unformed},
        text("eUKEM", L, 468, 500, "кем", 180, "UKEM", unformed),
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 506, 500, 22}, .caption = "Примечание",
         .captionWidth = 180, .field = "PRM", .source = RegisterRow},
    };
    if (!a12)
        t += CardEditor{.kind = CardKind::Check, .name = "cDATP", .at = {L, 536, 300, 22},
                        .caption = "Дата подписи в печатной форме", .field = "DATP", .checked = "1", .unchecked = "0"};
    for (qsizetype i = below; i < t.size(); ++i)
        if (t[i].at.y() > codesY)
            t[i].at.translate(0, dy);
    return t;
}

// One table per edition and list of codes, built once; a map keeps them in place.
const CardTable &fssCardOf(FssEdition edition, const QStringList &codes)
{
    static std::map<std::pair<int, QString>, CardTable> tables;
    const auto key = std::make_pair(int(edition), codes.join(QLatin1Char(' ')));
    auto it = tables.find(key);
    if (it == tables.end())
        it = tables.emplace(key, buildFssCard(edition, codes)).first;
    return it->second;
}

QStringList codesOfCurrent(FssEdition edition)
{
    return fss::InsurerCodes(edition, fssRegister()->value(QStringLiteral("NMP")).toInt());
}

}

TFss4_bk::TFss4_bk(QWidget *parent, FssEdition edition) : Tzr_bk(parent), m_edition(edition)
{
    setObjectName(QStringLiteral("%1FSS4_bk").arg(FssEditionName(edition)));
    const CardTable &table = fssCardOf(edition, codesOfCurrent(edition));
    // As high as its editors need: a card without a row of codes is lower.
    int bottom = 0;
    for (const CardEditor &e : table)
        bottom = std::max(bottom, e.at.bottom() + 1);
    resize(764, bottom + 54);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(table);
}

TFss4_bk::~TFss4_bk() = default;

void TFss4_bk::FormShow()
{
    RegisterSource->setDataSet(fssRegister());
    DataSet = fssModule(m_edition)->qYear;
    Formed = fssRegister()->value(QStringLiteral("STS")).toString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(fssCardOf(m_edition, codesOfCurrent(m_edition)),
                     {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
        // The correction number reads as the file writes it: "000", "001" ...
        Editor<TZRNumberEditEh>("eKOR")->DisplayFormat = QStringLiteral("000");
    }
    Tzr_bk::FormShow();
}

void TFss4_bk::BookSave()
{
    try {
        SaveReportCard(fssRegister(), DataSet, Editor<TZRDateTimeEditEh>("dDAT"), [] { return false; },
                       QStringLiteral("Принято в ФСС  \"   .   .   \"  ?"));
    } catch (const std::exception &e) {
        // A correction number typed that the period already has.
        if (!corrections::SayTaken(e, FssCorrections(), *fssRegister(), Editor<TZRNumberEditEh>("eKOR")))
            SayDbFailure(e);
    }
}

void TFss4_bk::FormClose()
{
    // The register row's changes go with the card, not with the first Esc, which may
    // only close a list.
    if (fssRegister()->isEditing())
        fssRegister()->cancel();
    Tzr_bk::FormClose();
}

int ShowFssCard(FssEdition edition, QWidget *control)
{
    TFss4_dm *dm = fssModule(edition);
    ::DataSet *reg = fssRegister();
    if (!dm || reg->isEmpty())
        return Tzr_bk::mrCancel;
    ::DataSet *year = dm->qYear;
    year->close();
    year->setParam(QStringLiteral("NMR_"), reg->value(QStringLiteral("NMR")));
    year->open();
    // What the card left unsaved is dropped, also when it failed.
    ScopeExit drop([year, reg] {
        if (year->isEditing())
            year->cancel();
        if (reg->isEditing())
            reg->cancel();
        year->close();
    });
    switch (edition) {
    case FssEdition::A12: { TA12FSS4_bk *bk = nullptr; return ShowBook(bk, 0, control, nullptr); }
    case FssEdition::A14: { TA14FSS4_bk *bk = nullptr; return ShowBook(bk, 0, control, nullptr); }
    case FssEdition::A15: { TA15FSS4_bk *bk = nullptr; return ShowBook(bk, 0, control, nullptr); }
    case FssEdition::A16: { TA16FSS4_bk *bk = nullptr; return ShowBook(bk, 0, control, nullptr); }
    case FssEdition::None: break;
    }
    return Tzr_bk::mrCancel;
}

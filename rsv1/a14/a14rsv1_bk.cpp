/*
 * Shows and saves the card with the title data of one RSV-1 report, and writes the report's rows
 * when it is a new one. The editors come from a table built once per form; the constructor creates
 * the widgets from it, and FormShow binds them to two datasets, the register row and the report
 * row. FormShow sets both datasets before it sets up the editors, and proposes the person count
 * last. A new report goes through WriteNewReport, which BookOpenInsert calls and BookSave hands to
 * SaveReportCard, so the first attempt and a repeated one write the same things.
 */
#include "rsv1/a14/a14rsv1_bk.h"

#include "core/corrections.h"
#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/prms.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/guards.h"

#include <QLabel>
#include <map>
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_new.h"

namespace {

::DataSet *header() { return A14RSV1_dm->qA14RSV1; }

// Editors marked FromRegister belong to the register row, the others to the report row. The names
// given here are also the keys by which the constructor fetches the widgets, so a renamed editor
// has to be renamed there too.
CardTable buildCard(const rsv1::CardCaptions &c)
{
    // Left edge of the main column of editors. The caption lies to the left of its editor: with x
    // = 190 and a caption width of 180 it begins at 10, as the date's does (60 - 50).
    const int L = 190;
    // The condition is only named here; FormShow supplies its value. The acceptance mark uses the
    // opposite rule, so it opens for entry just when the fields of the report close.
    const CardEditable notFormed = EditableUnless("formed");
    auto text = [&](const char *name, int x, int y, int w, const char *caption, int cw, const char *field,
                    CardEditable e) {
        return CardEditor{.kind = CardKind::Text, .name = name, .at = {x, y, w, 22}, .caption = caption,
                          .captionWidth = cw, .field = field, .editable = e};
    };
    auto number = [&](const char *name, int x, int y, const char *caption, int cw, const char *field, int len,
                      CardEditable e) {
        return CardEditor{.kind = CardKind::Number, .name = name, .at = {x, y, 70, 22}, .caption = caption,
                          .captionWidth = cw, .field = field, .editable = e, .length = len};
    };
    // Items and keys pair up by position: the field value "2" shows the third item of the
    // correction type, since the empty choice comes first. An entry added to one list needs its
    // partner at the same place in the other. The cleared check boxes store a value too, a space
    // or "0".
    return {
        {.kind = CardKind::Date, .name = "dDAT", .at = {60, 8, 100, 22}, .caption = "Дата", .captionWidth = 50,
         .field = "DAT", .source = FromRegister, .editable = notFormed},
        {.kind = CardKind::Label, .name = "tPER", .at = {180, 8, 100, 22}, .field = "PER_G", .source = FromRegister,
         .style = "color: blue"},
        {.kind = CardKind::Number, .name = "eKOR", .at = {335, 8, 45, 22}, .caption = c.kor, .captionWidth = 45,
         .field = "KOR", .source = FromRegister, .editable = notFormed, .length = 3},
        {.kind = CardKind::Combo, .name = "cKORT", .at = {440, 8, 183, 22}, .caption = c.kort, .captionWidth = 55,
         .field = "KORT", .editable = notFormed,
         .items = {"", " 1 - СВ на ОПС уплата", " 2 - СВ на ОПС начислено", " 3 - СВ на ОМС"},
         .keys = {"", "1", "2", "3"}, .dropDownWidth = 183},
        // The acceptance and the cessation stand at the end of the rows that have room.
        {.kind = CardKind::Check, .name = "cSTR", .at = {580, 40, 150, 22}, .caption = "Принято в ПФР",
         .field = "STR", .source = FromRegister, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        number("eKL1", L, 40, "Застрахованных лиц", 180, "KL1", 6, notFormed),
        number("eKL2", 470, 40, "Среднесписочная численность", 180, "KL2", 6, notFormed),
        number("eST1", L, 70, "Страниц", 180, "ST1", 6, NotEditable),
        number("eST2", 470, 70, "с приложением документов на ", 180, "ST2", 6, notFormed),
        {.kind = CardKind::Title, .name = "lST2", .at = {546, 70, 60, 22}, .caption = "листах"},
        {.kind = CardKind::Check, .name = "cLIKV", .at = {420, 110, 200, 22}, .caption = "Прекращение деятельности",
         .field = "LIKV", .editable = notFormed, .checked = "l", .unchecked = " "},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 110, 170, 22}, .caption = "Организация",
         .captionWidth = 180, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        text("eORG", L, 138, 500, "Наименование", 180, "ORG", NotEditable),
        text("eFML", L, 166, 140, "Физическое лицо [ФИО]", 180, "FML", NotEditable),
        text("eIML", 375, 166, 140, "Имя", 35, "IML", NotEditable),
        text("eOTL", 590, 166, 140, "Отчество", 70, "OTL", NotEditable),
        text("eINN", L, 194, 120, "ИНН", 180, "INN", NotEditable),
        text("eKPP", 360, 194, 100, "КПП", 40, "KPP", NotEditable),
        text("eRPFR", L, 222, 130, "Регистр.номер в ПФР", 180, "RPFR", NotEditable),
        text("eOKVED", 410, 222, 80, "ОКВЭД", 60, "OKVED", NotEditable),
        text("eOKPO", 560, 222, 100, "ОКПО", 50, "OKPO", NotEditable),
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 260, 170, 22}, .caption = "Отчеты подтверждает",
         .captionWidth = 180, .field = "OTV", .editable = notFormed,
         .items = {"Руководитель", "Представитель", "Правопреемник"}, .keys = {"1", "2", "3"}},
        text("eTLF", 450, 260, 130, "Телефон", 70, "TLF", notFormed),
        text("eFMO", L, 288, 140, "[ФИО]", 180, "FMO", notFormed),
        text("eIMO", 375, 288, 140, "Имя", 35, "IMO", notFormed),
        text("eOTO", 590, 288, 140, "Отчество", 70, "OTO", notFormed),
        text("eORGO", L, 316, 500, "Организация представителя", 180, "ORGO", notFormed),
        text("eUNAM", L, 344, 500, "Документ, подтвержд.полномочия", 180, "UNAM", notFormed),
        text("eURIM", L, 372, 80, "серия", 180, "URIM", notFormed),
        text("eURUS", 280, 372, 80, nullptr, 0, "URUS", notFormed),
        number("eUDOK", 420, 372, "№", 30, "UDOK", 8, notFormed),
        {.kind = CardKind::Date, .name = "dUDAT", .at = {580, 372, 100, 22}, .caption = "выдан: когда",
         .captionWidth = 90, .field = "UDAT", .editable = notFormed},
        text("eUKEM", L, 400, 500, "кем", 180, "UKEM", notFormed),
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 440, 500, 22}, .caption = "Примечание",
         .captionWidth = 180, .field = "PRM", .source = FromRegister},
        {.kind = CardKind::Check, .name = "cDATP", .at = {L, 470, 300, 22},
         .caption = "Дата подписи в печатной форме", .field = "DATP", .checked = "1", .unchecked = "0"},
    };
}

// One table per form, built once from the form's own captions.
const CardTable &cardOf(const rsv1::Rsv1Year &year)
{
    static std::map<int, CardTable> tables;   // a map keeps the tables where they are
    // The key is the form number alone, so the captions of the first year object seen with a
    // number serve every later one with the same number.
    auto it = tables.find(year.form);
    if (it == tables.end())
        it = tables.emplace(year.form, buildCard(year.card)).first;
    return it->second;
}

} // namespace

TA14RSV1_bk::TA14RSV1_bk(QWidget *parent) : TA14RSV1_bk(parent, rsv1::Year2014()) {}

// The widgets must exist before the members below can point to them, so CreateEditors comes first.
// The register source starts without a dataset and gets it in FormShow.
TA14RSV1_bk::TA14RSV1_bk(QWidget *parent, const rsv1::Rsv1Year &year) : Tzr_bk(parent), m_year(year)
{
    setObjectName(QStringLiteral("A14RSV1_bk"));
    resize(740, 560);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(cardOf(year));
    // Each type asked for has to match the kind the table gives that name: Date, Number, Combo,
    // Check and Text each have their own widget class, and the title after the sheet count is a
    // plain QLabel.
    dDAT = Editor<TZRDateTimeEditEh>("dDAT");
    dUDAT = Editor<TZRDateTimeEditEh>("dUDAT");
    tPER = Editor<TDBText>("tPER");
    eKOR = Editor<TZRNumberEditEh>("eKOR");
    eKL1 = Editor<TZRNumberEditEh>("eKL1");
    eKL2 = Editor<TZRNumberEditEh>("eKL2");
    eST1 = Editor<TZRNumberEditEh>("eST1");
    eST2 = Editor<TZRNumberEditEh>("eST2");
    eUDOK = Editor<TZRNumberEditEh>("eUDOK");
    cKORT = Editor<TZRComboBoxEh>("cKORT");
    cLIC = Editor<TZRComboBoxEh>("cLIC");
    cOTV = Editor<TZRComboBoxEh>("cOTV");
    cSTR = Editor<TZRCheckBoxEh>("cSTR");
    cLIKV = Editor<TZRCheckBoxEh>("cLIKV");
    cDATP = Editor<TZRCheckBoxEh>("cDATP");
    eORG = Editor<TZREditEh>("eORG");
    eFML = Editor<TZREditEh>("eFML");
    eIML = Editor<TZREditEh>("eIML");
    eOTL = Editor<TZREditEh>("eOTL");
    eINN = Editor<TZREditEh>("eINN");
    eKPP = Editor<TZREditEh>("eKPP");
    eRPFR = Editor<TZREditEh>("eRPFR");
    eOKVED = Editor<TZREditEh>("eOKVED");
    eOKPO = Editor<TZREditEh>("eOKPO");
    eTLF = Editor<TZREditEh>("eTLF");
    eFMO = Editor<TZREditEh>("eFMO");
    eIMO = Editor<TZREditEh>("eIMO");
    eOTO = Editor<TZREditEh>("eOTO");
    eORGO = Editor<TZREditEh>("eORGO");
    eUNAM = Editor<TZREditEh>("eUNAM");
    eURIM = Editor<TZREditEh>("eURIM");
    eURUS = Editor<TZREditEh>("eURUS");
    eUKEM = Editor<TZREditEh>("eUKEM");
    ePRM = Editor<TZREditEh>("ePRM");
    lST2 = Editor<QLabel>("lST2");
}

TA14RSV1_bk::~TA14RSV1_bk() = default;

void TA14RSV1_bk::FormShow()
{
    RegisterSource->setDataSet(Rsv1Register());
    DataSet = header();
    // "*" in the register's STS means the report is formed. This is read before the editors are
    // set up, because their "formed" condition takes its value from it.
    Formed = Rsv1Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;   // Esc still cancels
    // Editors are bound at the first showing only; later showings renew the datasets, the flag and
    // the title.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(cardOf(m_year), {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
        // The correction number reads as the file writes it: "000", "001" ...
        eKOR->DisplayFormat = QStringLiteral("000");
    }
    // The base class goes first: the proposal looks at the state the report row is left in and may
    // itself put that row into editing.
    Tzr_bk::FormShow();
    ProposePersonCount();
}

void TA14RSV1_bk::ProposePersonCount()
{
    // The calculation states how many insured persons it is for; left at 0 beside the
    // section 6 persons the Fund rejects it. Proposed, not saved: "Сохранить" keeps it.
    // Only on a stored report opened as it stands, not while a new one is being made.
    ::DataSet *h = header();
    // "_ins" holds "new" or "cpy" while a report is being made. With no parameter bag, or an empty
    // value, the report counts as a stored one.
    const bool making = Prms && !Prms->GetValue(QStringLiteral("_ins")).toString().isEmpty();
    // A count already entered is never replaced: with KL1 = 5 and 12 persons in section 6 the 5
    // stays, with KL1 = 0 the card proposes 12.
    if (Formed || making || h->state() != ::DataSet::Browse || h->isEmpty()
        || h->fieldByName(QStringLiteral("KL1"))->asInteger() != 0)
        return;
    const int persons = rsv1::Section6PersonCount(h->value(QStringLiteral("NMR")).toLongLong());
    // Leaving here keeps the row out of editing, so a report without such persons gets no unsaved
    // change from merely being opened.
    if (persons == 0)
        return;
    h->edit();
    h->setValue(QStringLiteral("KL1"), persons);
}

void TA14RSV1_bk::BookOpenInsert()
{
    // Once per showing: after a refused write the card stays open with the rows
    // unsaved, and only "Сохранить" writes them again.
    if (m_prepared)
        return;
    m_prepared = true;
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    ::DataSet *h = header();
    // The organisation's details are copied as text into the report row before it is written, so
    // they are stored with the new report.
    for (const QString &f : rsv1::OrganisationFields())
        h->setValue(f, off.fieldByName(f)->asString());
    if (WriteNewReport())
        dDAT->setFocus();
}

// Writes the register row and the report row, then what belongs under them: default rows for
// "new", the rows of another report for "cpy", nothing more for any other kind. Returns whether
// the write succeeded.
bool TA14RSV1_bk::WriteNewReport()
{
    const QString kind = Prms ? Prms->GetValue(QStringLiteral("_ins")).toString() : QString();
    // For a copy, the bag's NMR is the report copied from; the new report's own number is read
    // from the register row inside the callback.
    const QVariant source = Prms ? Prms->GetValue(QStringLiteral("NMR")) : QVariant();
    ::DataSet *h = header();
    ::DataSet *r = Rsv1Register();
    const bool ok = WriteNewRows({r, h}, [&] {
        const qint64 nmr = r->value(QStringLiteral("NMR")).toLongLong();
        const int period = r->value(QStringLiteral("NMP")).toInt();
        const QDate date = r->value(QStringLiteral("DAT")).toDate();
        if (kind == QLatin1String("new")) {
            rsv1::AddDefaultRows(nmr, period, date);
        } else if (kind == QLatin1String("cpy")) {
            WaitCursorScope wait;
            rsv1::CopyReportRows(source.toLongLong(), nmr, period, date);
        }
    }, QStringLiteral("UNQ$A14RSV1"));
    // After a refused write the report row is not read again, so what was entered stays in the
    // card for another attempt.
    if (ok) {
        A14RSV1_dm->ForgetReportRows();
        h->refresh();
    }
    return ok;
}

// Database errors end here as messages. A correction number already taken in the period is tried
// first, with its editor at hand; whatever SayTaken does not recognise is reported as a general
// failure.
void TA14RSV1_bk::BookSave()
{
    try {
        SaveReportCard(Rsv1Register(), header(), dDAT, [this] { return WriteNewReport(); });
    } catch (const std::exception &e) {
        // A correction number typed that the period already has.
        if (!corrections::SayTaken(e, Rsv1Corrections(), *Rsv1Register(), eKOR))
            SayDbFailure(e);
    }
}

void TA14RSV1_bk::BookCancel()
{
    // The base class knows the report row as its DataSet. The date and correction number are
    // edited in the register row, which has to be cancelled separately or the typed values would
    // stay pending there.
    Tzr_bk::BookCancel();
    if (Rsv1Register()->isEditing())
        Rsv1Register()->cancel();
}

int ShowA14Rsv1Card(QWidget *control, TPrms *bag)
{
    // The pointer is local and null at every call, so no card is carried over from an earlier one;
    // its type tells ShowBook which card is meant.
    TA14RSV1_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

/*
 * Edits one report that is spread over two rows, the register row and the report row, bound
 * through two data sources. A static table describes the editors; the constructor creates them
 * from it, and FormShow attaches the datasets and binds the editors on the first show. A new
 * report goes through BookOpenInsert, which fills the rows, asks for the month and calls
 * WriteNewReport; BookSave hands the same routine to SaveReportCard. Both datasets belong to the
 * data modules, so cancelling has to release the register row as well as the card's own.
 */
#include "ndfl/szvm/a16szvm_bk.h"
#include "ndfl/ndfl_helpers.h"

#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_v_per_fm.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

#include <QApplication>
#include <QCursor>

namespace {

::DataSet *szvmReport() { return A16SZVM_dm->qA16SZVM; }

// The card's two sources: the report row (the card's own) and the register row.
using ndflhelpers::Register;

// Entries marked Register work on the register row; those with a field but no source use the
// report row, the first in the list given to SetupEditors. The table is static, built at the first
// call and shared by later cards, so nothing specific to one report may go into it.
const CardTable &szvmCard()
{
    const int L = 170;   // editors start right of their captions
    // The condition is just a name here; FormShow supplies its value. The date, form type, office
    // code and signer lock once the report is formed, while the acceptance mark opens at that
    // point.
    const CardEditable notFormed = EditableUnless("formed");
    static const CardTable table = {
        {.kind = CardKind::Date, .name = "dDAT", .at = {40, 8, 100, 22}, .caption = "от", .captionWidth = 30,
         .field = "DAT", .source = Register, .editable = notFormed},
        {.kind = CardKind::Label, .name = "tPER", .at = {160, 8, 140, 22}, .field = "PER_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Check, .name = "cSTR", .at = {440, 8, 160, 22}, .caption = "Принято в ПФР",
         .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        {.kind = CardKind::Combo, .name = "cSVE", .at = {L, 40, 90, 22}, .caption = "Сведения: тип формы",
         .captionWidth = 160, .field = "SVE", .source = Register, .editable = notFormed,
         .items = {"ИСХД", "ДОП", "ОТМН"}, .keys = {"1", "2", "3"}},
        {.kind = CardKind::Text, .name = "eOPFR", .at = {450, 40, 70, 22}, .caption = "направлены в ТО ПФР",
         .captionWidth = 150, .field = "OPFR", .editable = notFormed, .mask = "999999"},
        {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 72, 170, 22}, .caption = "Организация",
         .captionWidth = 160, .field = "LIC", .editable = NotEditable,
         .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        // The name on two lines, wrapped on its words: a long name shows whole.
        {.kind = CardKind::Title, .name = "lORG", .at = {L - 160, 100, 155, 22}, .caption = "Наименование"},
        {.kind = CardKind::Label, .name = "eORG", .at = {L, 100, 420, 46}, .field = "ORG"},
        {.kind = CardKind::Text, .name = "eFML", .at = {L, 154, 130, 22}, .caption = "Физическое лицо [ФИО]",
         .captionWidth = 160, .field = "FML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIML", .at = {340, 154, 110, 22}, .caption = "Имя", .captionWidth = 30,
         .field = "IML", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOTL", .at = {480, 154, 110, 22}, .caption = "Отчество", .captionWidth = 25,
         .field = "OTL", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eINN", .at = {L, 184, 120, 22}, .caption = "ИНН", .captionWidth = 160,
         .field = "INN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eKPP", .at = {340, 184, 100, 22}, .caption = "КПП", .captionWidth = 30,
         .field = "KPP", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eRPFR", .at = {L, 214, 130, 22}, .caption = "Регистр.номер в ПФР",
         .captionWidth = 160, .field = "RPFR", .editable = NotEditable},
        {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 264, 170, 22}, .caption = "Отчеты подтверждает",
         .captionWidth = 160, .editable = NotEditable, .items = {"Руководитель"}, .keys = {""}},
        {.kind = CardKind::Text, .name = "eRFIO", .at = {L, 294, 200, 22}, .caption = "[ФИО]", .captionWidth = 160,
         .field = "RFIO", .editable = notFormed},
        {.kind = CardKind::Text, .name = "eRDLG", .at = {L, 324, 200, 22}, .caption = "[должность]",
         .captionWidth = 160, .field = "RDLG", .editable = notFormed},
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 374, 420, 22}, .caption = "Примечание",
         .captionWidth = 160, .field = "PRM", .source = Register},
        {.kind = CardKind::Check, .name = "cDATP", .at = {340, 409, 250, 22},
         .caption = "Дата подписи в печатной форме", .field = "DATP"},
    };
    return table;
}

} // namespace

TA16SZVM_bk::TA16SZVM_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16SZVM_bk"));
    resize(620, 494);
    RegisterSource = new ::DataSource(nullptr, this);

    // Editors are looked up by name, so CreateEditors comes first and each name below must match
    // one in the table.
    CreateEditors(szvmCard());
    dDAT = Editor<TZRDateTimeEditEh>("dDAT");
    tPER = Editor<TDBText>("tPER");
    cSTR = Editor<TZRCheckBoxEh>("cSTR");
    cSVE = Editor<TZRComboBoxEh>("cSVE");
    eOPFR = Editor<TZREditEh>("eOPFR");
    cLIC = Editor<TZRComboBoxEh>("cLIC");
    eORG = Editor<TDBText>("eORG");
    eORG->setWordWrap(true);
    eORG->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    eORG->setFrameShape(QFrame::StyledPanel);
    // A label does not fill its background by default; without this the read-only colour set below
    // would not show.
    eORG->setAutoFillBackground(true);
    {
        QPalette p = eORG->palette();
        p.setColor(QPalette::Window, ReadOnlyColor());
        eORG->setPalette(p);
    }
    eFML = Editor<TZREditEh>("eFML");
    eIML = Editor<TZREditEh>("eIML");
    eOTL = Editor<TZREditEh>("eOTL");
    eINN = Editor<TZREditEh>("eINN");
    eKPP = Editor<TZREditEh>("eKPP");
    eRPFR = Editor<TZREditEh>("eRPFR");
    cOTV = Editor<TZRComboBoxEh>("cOTV");
    eRFIO = Editor<TZREditEh>("eRFIO");
    eRDLG = Editor<TZREditEh>("eRDLG");
    ePRM = Editor<TZREditEh>("ePRM");
    cDATP = Editor<TZRCheckBoxEh>("cDATP");
}

TA16SZVM_bk::~TA16SZVM_bk() = default;

void TA16SZVM_bk::FormShow()
{
    RegisterSource->setDataSet(SzvmRegister());
    DataSet = szvmReport();
    // The formed mark is kept in the register row, not in the report row.
    Formed = SzvmRegister()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    // FormShow can run again for the same card; the editors are bound once, with the value Formed
    // has at that moment.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(szvmCard(), {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
    }
    Tzr_bk::FormShow();
}

void TA16SZVM_bk::BookOpenInsert()
{
    ::DataSet *r = SzvmRegister();
    ::DataSet *d = szvmReport();
    // 1-3: the employer's details as they stand now.
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    // These are copies: the report row keeps its own employer details, apart from the
    // organisation's record.
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR"})
        d->setValue(QLatin1String(f), off.fieldByName(QLatin1String(f))->asString());
    d->setValue(QStringLiteral("OPFR"), TA16SZVM_dm::OpfrOf(off.fieldByName(QStringLiteral("RPFR"))->asString()));
    d->setValue(QStringLiteral("DATP"), 1);

    // 4-5: the month.
    const std::unique_ptr<TA16SZVM_V_PER> month =
        TA16SZVM_V_PER_fm::ChooseMonth(this, r->fieldByName(QStringLiteral("PER"))->asString());
    // With no month chosen, the return keeps WriteNewReport from running, and the sent Escape
    // leaves the card as the user's own key would.
    if (!month) {
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    r->setValue(QStringLiteral("PER"), month->PER);

    // 6-7: the register row, the report row and, for a copy, the source's persons,
    // all or nothing.
    WriteNewReport();
}

bool TA16SZVM_bk::WriteNewReport()
{
    // Prms is null for an existing report. A bag whose "_ins" is "cpy" marks a copy, and its NMR
    // is then the source report's key.
    const bool copy = Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("cpy");
    ::DataSet *d = szvmReport();
    // The callback is part of the same write, so a failure while copying persons undoes the two
    // new rows too. The target key is read when the callback runs, not captured earlier.
    return WriteNewRows({SzvmRegister(), d}, [this, copy, d] {
        if (!copy)
            return;
        WaitCursorScope wait;
        TA16SZVM_dm::CopyPersons(Prms->GetValue(QStringLiteral("NMR")).toLongLong(),
                                 d->value(QStringLiteral("NMR")).toLongLong());
    }, QStringLiteral("UNQ$ASZVM"));
}

void TA16SZVM_bk::BookSave()
{
    // If the write at opening failed, both rows are still unsaved; passing WriteNewReport lets the
    // save write a new report whole, persons included.
    SaveReportCard(SzvmRegister(), szvmReport(), dDAT, [this] { return WriteNewReport(); });
}

void TA16SZVM_bk::BookCancel()
{
    // The base class handles the card's own dataset. The register row is in another one and may
    // still be in edit or insert state; left so, its unsaved values would stay in the register
    // behind the card.
    Tzr_bk::BookCancel();
    if (SzvmRegister()->isEditing())
        SzvmRegister()->cancel();
}

int ShowSzvmCard(QWidget *control, TPrms *bag)
{
    TA16SZVM_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

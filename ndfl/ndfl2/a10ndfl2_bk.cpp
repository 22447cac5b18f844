#include "ndfl/ndfl2/a10ndfl2_bk.h"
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
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

#include <QLabel>

namespace {

::DataSet *head() { return A10NDFL2_dm->qA10NDFL2; }

using ndflhelpers::Register;

const CardTable &ndfl2Card()
{
    const int L = 225;
    const CardEditable notFormed = EditableUnless("formed");
    static const CardTable table = {
        {.kind = CardKind::Label, .name = "tPER", .at = {8, 8, 130, 22}, .field = "PER_G", .source = Register,
         .style = "color: blue"},
        {.kind = CardKind::Date, .name = "dDAT", .at = {170, 8, 100, 22}, .caption = "от", .captionWidth = 25,
         .field = "DAT", .source = Register, .editable = notFormed},
        {.kind = CardKind::Number, .name = "eDOK", .at = {305, 8, 45, 22}, .caption = "№", .captionWidth = 20,
         .field = "DOK", .source = Register, .editable = notFormed, .length = 3},
        {.kind = CardKind::Number, .name = "eKOR", .at = {400, 8, 35, 22}, .caption = "корр", .captionWidth = 40,
         .field = "KOR", .source = Register, .editable = notFormed, .length = 2},
        {.kind = CardKind::Check, .name = "cSTR", .at = {460, 8, 170, 22}, .caption = "Принято в ИФНС",
         .field = "STR", .source = Register, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
        {.kind = CardKind::Combo, .name = "cSPP", .at = {L, 40, 60, 22}, .caption = "Сведения с признаком",
         .captionWidth = 215, .field = "SPP", .source = Register, .editable = notFormed, .items = {" 1 ", " 2 "},
         .keys = {"1", "2"}},
        {.kind = CardKind::Text, .name = "eIFNS1", .at = {L, 70, 60, 22}, .caption = "направлены в ИФНС",
         .captionWidth = 215, .field = "IFNS1", .editable = notFormed, .mask = "9999"},
        {.kind = CardKind::Text, .name = "eIFNS2", .at = {410, 70, 60, 22}, .caption = ",  получить в ИФНС",
         .captionWidth = 130, .field = "IFNS2", .editable = notFormed, .mask = "9999"},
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
        {.kind = CardKind::Text, .name = "eOKATO", .at = {L, 212, 120, 22}, .caption = "ОКТМО", .captionWidth = 215,
         .field = "OKATO", .source = Register, .editable = notFormed},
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
        {.kind = CardKind::Text, .name = "eFIOP", .at = {L, 364, 200, 22}, .caption = "[ФИО]", .captionWidth = 60,
         .field = "FIOP"},
        {.kind = CardKind::Text, .name = "eDLGP", .at = {435, 364, 200, 22}, .caption = "[должность]",
         .captionWidth = 80, .field = "DLGP"},
        {.kind = CardKind::Text, .name = "ePRM", .at = {L, 396, 410, 22}, .caption = "Примечание",
         .captionWidth = 215, .field = "PRM", .source = Register},
    };
    return table;
}

bool isCopy(TPrms *prms) { return prms && prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("cpy"); }
bool isNew(TPrms *prms) { return prms && prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("new"); }

} // namespace

QString TA10NDFL2_bk::TerritoryCaption(int nmp)
{
    const int y = nmp / 1000;
    return nmp > 0 && y >= 10 && y <= 12 ? QStringLiteral("ОКАТО") : QStringLiteral("ОКТМО");
}

TA10NDFL2_bk::TA10NDFL2_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10NDFL2_bk"));
    resize(660, 490);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(ndfl2Card());
    eOKATO = Editor<TZREditEh>("eOKATO");
    eFIOP = Editor<TZREditEh>("eFIOP");
    eDLGP = Editor<TZREditEh>("eDLGP");
    dDAT = Editor<TZRDateTimeEditEh>("dDAT");
    lFIOP = new QLabel(QStringLiteral("Справки 2-НДФЛ подписывает"), pBlank);
    lFIOP->setObjectName(QStringLiteral("lFIOP"));
    lFIOP->setGeometry(8, 366, 210, 20);
}

TA10NDFL2_bk::~TA10NDFL2_bk() = default;

void TA10NDFL2_bk::ShowTerritory()
{
    const int nmp = Ndfl2Register()->value(QStringLiteral("NMP")).toInt();
    eOKATO->Caption()->setCaption(TerritoryCaption(nmp));
    eOKATO->setVisible(nmp > 0);
    eOKATO->Caption()->setVisible(nmp > 0);
    // The certificate signer is on the certificates only until 2014.
    const bool signer = nmp == 0 || nmp / 1000 + 2000 < 2015;
    for (QWidget *w : {static_cast<QWidget *>(eFIOP), static_cast<QWidget *>(eDLGP), static_cast<QWidget *>(lFIOP),
                       static_cast<QWidget *>(eFIOP->Caption()), static_cast<QWidget *>(eDLGP->Caption())})
        w->setVisible(signer);
}

void TA10NDFL2_bk::FormShow()
{
    RegisterSource->setDataSet(Ndfl2Register());
    DataSet = head();
    Formed = Ndfl2Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(ndfl2Card(), {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
        // The correction number reads as the file writes it: "00", "01" ...
        Editor<TZRNumberEditEh>("eKOR")->DisplayFormat = QStringLiteral("00");
        // Registers are numbered from 1: 0 is refused naming the first number.
        Editor<TZRNumberEditEh>("eDOK")->MinValue = Decimal::fromInt(1);
    }
    ShowTerritory();
    Tzr_bk::FormShow();
}

void TA10NDFL2_bk::BookOpenInsert()
{
    ::DataSet *r = Ndfl2Register();
    ::DataSet *d = head();
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    const QString ifns = off.fieldByName(QStringLiteral("INN"))->asString().left(4);
    d->setValue(QStringLiteral("IFNS1"), ifns);
    d->setValue(QStringLiteral("IFNS2"), ifns);
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "TLF", "OTV", "FMO", "IMO", "OTO"})
        d->setValue(QLatin1String(f), off.fieldByName(QLatin1String(f))->asString());

    if (isNew(Prms)) {
        TV_PER_fm picker(this);
        picker.Prms->SetValue(QStringLiteral("FON_"), QStringLiteral("1"));
        picker.exec();
        const QVariant nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
        if (nmp.isNull() || !nmp.isValid()) {
            SendKeyStrokes(Qt::Key_Escape, 1);
            return;
        }
        r->setValue(QStringLiteral("NMP"), nmp);
        const bool okato = TerritoryCaption(nmp.toInt()) == QStringLiteral("ОКАТО");
        r->setValue(QStringLiteral("OKATO"),
                    off.fieldByName(okato ? QStringLiteral("OKATO") : QStringLiteral("OKTMO"))->asString());
    }
    ShowTerritory();
    WriteNewRegister();
}

bool TA10NDFL2_bk::WriteNewRegister()
{
    const bool copy = isCopy(Prms);
    ::DataSet *r = Ndfl2Register();
    ::DataSet *d = head();
    return WriteNewRows(
        {r, d},
        [this, copy, d] {
            if (!copy)
                return;
            WaitCursorScope wait;
            TA10NDFL2_dm::CopyCertificates(Prms->GetValue(QStringLiteral("NMR")).toLongLong(),
                                           d->value(QStringLiteral("NMR")).toLongLong());
        },
        QStringLiteral("UNQ$ANDFL2"),
        [r] {
            // The next number of the period, read where the insert sees it; two cards
            // taking the same number at once meet the unique index.
            const QVariant max = zr_dm->db.selectValue(QStringLiteral("select max(DOK) from ANDFL2 where NMP = :NMP"),
                                                       {{QStringLiteral("NMP"), r->value(QStringLiteral("NMP"))}});
            r->setValue(QStringLiteral("DOK"), max.isNull() || !max.isValid() ? 1 : max.toInt() + 1);
        });
}

void TA10NDFL2_bk::BookSave()
{
    try {
        SaveReportCard(Ndfl2Register(), head(), dDAT, [this] { return WriteNewRegister(); },
                       QStringLiteral("Принято в ИФНС  \"   .   .   \"  ?"));
    } catch (const std::exception &e) {
        SaySaveRefusal(e, QStringLiteral("UNQ$ANDFL2"), [this] { SayNumberTaken(); });
    }
}

void TA10NDFL2_bk::SayNumberTaken()
{
    ::DataSet *r = Ndfl2Register();
    const QVariant nmp = r->value(QStringLiteral("NMP"));
    const QVariant free = zr_dm->db.selectValue(QStringLiteral("select coalesce(max(DOK), 0) + 1 from ANDFL2 where NMP = :NMP"),
                                                {{QStringLiteral("NMP"), nmp}});
    ShowError(QStringLiteral("Повтор: «№» %1 — реестр 2-НДФЛ с этим номером за %2 год уже есть. Укажите в поле «№» "
                             "другой номер (свободен %3)")
                  .arg(r->value(QStringLiteral("DOK")).toInt())
                  .arg(nmp.toInt() / 1000 + 2000)
                  .arg(free.toInt()));
    if (QWidget *dok = Editor<TZRNumberEditEh>("eDOK"))
        dok->setFocus();
}

void TA10NDFL2_bk::BookCancel()
{
    Tzr_bk::BookCancel();
    if (Ndfl2Register()->isEditing())
        Ndfl2Register()->cancel();
}

int ShowNdfl2Card(QWidget *control, TPrms *bag)
{
    TA10NDFL2_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}

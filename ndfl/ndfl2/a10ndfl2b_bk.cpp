#include "ndfl/ndfl2/a10ndfl2b_bk.h"

#include "core/dberrortext.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"


namespace {

const QStringList kMonths = {"01 янв", "02 фев", "03 мар", "04 апр", "05 май", "06 июн",
                             "07 июл", "08 авг", "09 сен", "10 окт", "11 ноя", "12 дек"};
const QStringList kMonthKeys = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};

const CardTable &incomeCard()
{
    static const CardTable table = {
        {.kind = CardKind::Combo, .name = "cMES", .at = {80, 8, 90, 22}, .caption = "Месяц", .captionWidth = 70,
         .field = "MES", .items = kMonths, .keys = kMonthKeys},
        {.kind = CardKind::Text, .name = "eKDXD", .at = {80, 36, 60, 22}, .caption = "Дох", .captionWidth = 70,
         .field = "KOD", .mask = "9999"},
        {.kind = CardKind::Number, .name = "eSMM", .at = {80, 64, 120, 22}, .caption = "Сумма", .captionWidth = 70,
         .field = "SMM", .length = 10, .decimals = 2},
        {.kind = CardKind::Text, .name = "eKVCH", .at = {260, 36, 50, 22}, .caption = "Выч", .captionWidth = 40,
         .editable = NotEditable, .mask = "999"},
    };
    return table;
}

// The attached deduction: its income's month and code shown, its own code and amount.
const CardTable &deductionCard()
{
    static const CardTable table = {
        {.kind = CardKind::Combo, .name = "cMES", .at = {80, 8, 90, 22}, .caption = "Месяц", .captionWidth = 70,
         .editable = NotEditable, .items = kMonths, .keys = kMonthKeys},
        {.kind = CardKind::Text, .name = "eKDXD", .at = {80, 36, 60, 22}, .caption = "Дох", .captionWidth = 70,
         .editable = NotEditable, .mask = "9999"},
        // The keyboard starts in the deduction's code: the income's month and code
        // above it are only shown.
        {.kind = CardKind::Text, .name = "eKVCH", .at = {260, 36, 50, 22}, .caption = "Выч", .captionWidth = 40,
         .field = "KOD", .mask = "999"},
        {.kind = CardKind::Number, .name = "eSMM", .at = {80, 64, 120, 22}, .caption = "Сумма", .captionWidth = 70,
         .field = "SMM", .length = 10, .decimals = 2},
    };
    return table;
}

const CardTable &tableCard()
{
    static const CardTable table = {
        {.kind = CardKind::Text, .name = "eKVCH", .at = {80, 8, 50, 22}, .caption = "Выч", .captionWidth = 70,
         .field = "KOD", .mask = "000"},
        // The amount is the deduction's: "Сумма" heads it, "Вычет" captions it.
        {.kind = CardKind::Title, .name = "lSVCH", .at = {80, 34, 120, 16}, .caption = "Сумма"},
        {.kind = CardKind::Number, .name = "eSVCH", .at = {80, 52, 120, 22}, .caption = "Вычет", .captionWidth = 70,
         .field = "SMM", .length = 10, .decimals = 2},
    };
    return table;
}

// Saves a line: a zero amount sounds a tone, says the amount is wanting and stores
// nothing; a repeated line sounds the tone and says "Повтор" with the focus on the
// amount; other errors through `other`. The card stays open after an error.
void saveLine(Tzr_bk *bk, QWidget *amount, const std::function<void(const QString &)> &other)
{
    if (bk->DataSet->fieldByName(QStringLiteral("SMM"))->asDecimal().isZero()) {
        // The tone alone leaves the user guessing why nothing happened.
        PlayTone(400, 200, 20);
        ShowError(QStringLiteral("Укажите сумму"));
        amount->setFocus();
        return;
    }
    try {
        bk->Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const DbError *>(&e);
        const QString text = db ? db->text() : QString::fromUtf8(e.what());
        if (text.contains(QLatin1String("UNQ$ANDFL2B"), Qt::CaseInsensitive)) {
            PlayTone(400, 200, 20);
            ShowError(QStringLiteral("Повтор"));
            amount->setFocus();
        } else {
            other(DbErrorMessage(e));
        }
    }
}

} // namespace

TA10NDFL2B_bk::TA10NDFL2B_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10NDFL2B_bk"));
    resize(340, 130);
    Deduction = !A10NDFL2_dm->qA10NDFL2B->value(QStringLiteral("NBB")).isNull();
    CreateEditors(Deduction ? deductionCard() : incomeCard());
    cMES = Editor<TZRComboBoxEh>("cMES");
    eKDXD = Editor<TZREditEh>("eKDXD");
    eKVCH = Editor<TZREditEh>("eKVCH");
    eSMM = Editor<TZRNumberEditEh>("eSMM");
}

void TA10NDFL2B_bk::FormShow()
{
    DataSet = A10NDFL2_dm->qA10NDFL2B;
    setWindowTitle(QStringLiteral("  Доходы и вычеты ") + (Deduction ? QStringLiteral(" [вычет]") : QStringLiteral(" [доход]")));
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(Deduction ? deductionCard() : incomeCard(), {.sources = {Tzr_bk::DataSource}});
        // An income has no deduction code: its box stands empty and read only, without
        // its caption.
        if (!Deduction) {
            if (QWidget *caption = eKVCH->Caption())
                caption->hide();
        }
    }
    Tzr_bk::FormShow();
    if (Deduction) {
        // The income the deduction belongs to.
        const QVariant nbb = DataSet->value(QStringLiteral("NBB"));
        Query q(zr_dm->db, QStringLiteral("select MES, KOD, SMM from A10NDFL2B where NMB = :NBB"));
        q.setParam(QStringLiteral("NBB"), nbb);
        q.open();
        if (q.next()) {
            cMES->setCurrentIndex(int(kMonthKeys.indexOf(q.value(QStringLiteral("MES")).toString().trimmed())));
            eKDXD->setText(q.value(QStringLiteral("KOD")).toString().trimmed());
        }
    }
}

void TA10NDFL2B_bk::BookSave()
{
    saveLine(this, eSMM, [](const QString &text) { ShowError(text); });
}

TA10NDFL2C_bk::TA10NDFL2C_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10NDFL2C_bk"));
    resize(300, 118);
    CreateEditors(tableCard());
    eKVCH = Editor<TZREditEh>("eKVCH");
    eSVCH = Editor<TZRNumberEditEh>("eSVCH");
}

void TA10NDFL2C_bk::FormShow()
{
    DataSet = A10NDFL2_dm->qA10NDFL2C;
    setWindowTitle(QStringLiteral("  Стандартн, социальн и имуществ вычеты"));
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(tableCard(), {.sources = {Tzr_bk::DataSource}});
    }
    Tzr_bk::FormShow();
}

void TA10NDFL2C_bk::BookSave()
{
    saveLine(this, eSVCH, [](const QString &text) { ShowError(text); });
}

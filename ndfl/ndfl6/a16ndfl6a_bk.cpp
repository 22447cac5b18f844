/*
 * Two small windows over the section 2 rows in A16NDFL6_dm: one edits the current row, the other
 * shows the totals of the amounts. Both create their controls from a static card table in the
 * constructor, fetch them by name, and finish the set-up on the first FormShow, where m_setUp
 * keeps it from running again when the window is reopened. The edit window saves through the
 * dataset; the totals window only reads it.
 */
#include "ndfl/ndfl6/a16ndfl6a_bk.h"

#include "core/dbrefusal.h"
#include "core/dberrortext.h"
#include "core/zr_dm.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"

namespace {

// The names here must match those the constructor passes to Editor, and .field binds each control
// to its column. The income keeps two decimals, the tax is whole.
const CardTable &rowCard()
{
    static const CardTable table = {
        {.kind = CardKind::Date, .name = "dDDOH", .at = {260, 8, 110, 22}, .caption = "Дата факт. получ. дохода [100]",
         .captionWidth = 250, .field = "DDOH"},
        {.kind = CardKind::Date, .name = "dDUDN", .at = {260, 36, 110, 22}, .caption = "Дата удерж. налога [110]",
         .captionWidth = 250, .field = "DUDN"},
        {.kind = CardKind::Date, .name = "dDUPN", .at = {260, 64, 110, 22}, .caption = "Срок перечисл. налога [120]",
         .captionWidth = 250, .field = "DUPN"},
        {.kind = CardKind::Number, .name = "eDOH", .at = {260, 92, 130, 22},
         .caption = "Сумма факт. получ. дохода [130]", .captionWidth = 250, .field = "DOH", .length = 12,
         .decimals = 2},
        {.kind = CardKind::Number, .name = "eNAL", .at = {260, 120, 130, 22}, .caption = "Cумма удерж. налога [140]",
         .captionWidth = 250, .field = "NAL", .length = 9},
    };
    return table;
}

// No .field: the totals belong to no column, so FormShow fills them as text.
const CardTable &sumCard()
{
    static const CardTable table = {
        {.kind = CardKind::Number, .name = "eDOH", .at = {260, 8, 130, 22},
         .caption = "Сумма факт. получ. дохода [130]", .captionWidth = 250, .editable = NotEditable, .length = 11,
         .decimals = 2},
        {.kind = CardKind::Number, .name = "eNAL", .at = {260, 36, 130, 22}, .caption = "Cумма удерж. налога [140]",
         .captionWidth = 250, .editable = NotEditable, .length = 9},
    };
    return table;
}

} // namespace

TA16NDFL6A_bk::TA16NDFL6A_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16NDFL6A_bk"));
    resize(420, 200);
    CreateEditors(rowCard());
    dDDOH = Editor<TZRDateTimeEditEh>("dDDOH");
    dDUDN = Editor<TZRDateTimeEditEh>("dDUDN");
    dDUPN = Editor<TZRDateTimeEditEh>("dDUPN");
    eDOH = Editor<TZRNumberEditEh>("eDOH");
    eNAL = Editor<TZRNumberEditEh>("eNAL");
}

void TA16NDFL6A_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Даты и суммы получ. доходов и удерж. НДФЛ "));
    // Set before the base FormShow and the editor set-up, so that both find the dataset in place.
    DataSet = A16NDFL6_dm->qA16NDFL6A;
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(rowCard(), {.sources = {Tzr_bk::DataSource}});
    }
    Tzr_bk::FormShow();
}

void TA16NDFL6A_bk::BookSave()
{
    // Stops at the first missing date and puts the cursor there; nothing is posted. Problems
    // demands the same three dates for the file, while the amounts are not tested here.
    for (auto [edit, field] : {std::pair{dDDOH, "DDOH"}, std::pair{dDUDN, "DUDN"}, std::pair{dDUPN, "DUPN"}}) {
        if (DataSet->value(QLatin1String(field)).isNull()) {
            ShowError(QStringLiteral("Дата  \"   .   .   \"  ?"));
            edit->setFocus();
            return;
        }
    }
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        // The constraint name selects the answer for a repeated row: the tone and the message.
        // When the refusal has been dealt with, the cursor goes to the amount and the row can be
        // corrected.
        if (SaySaveRefusal(e, QStringLiteral("UNQ$A16NDFL6A"), [] {
                PlayTone(400, 200, 20);
                ShowError(QStringLiteral("Повтор"));
            }))
            eDOH->setFocus();
    }
}

TA16NDFL6A_sum::TA16NDFL6A_sum(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16NDFL6A_sum"));
    resize(420, 120);
    CreateEditors(sumCard());
    eDOH = Editor<TZRNumberEditEh>("eDOH");
    eNAL = Editor<TZRNumberEditEh>("eNAL");
}

void TA16NDFL6A_sum::Sums(::DataSet &rows, QVariant &doh, QVariant &nal)
{
    // The income starts with scale 2, so an empty or closed dataset still gives 0.00.
    Decimal sd(0, 2), sn;
    if (rows.isActive()) {
        const int fd = rows.fieldByName(QStringLiteral("DOH"))->index();
        const int fn = rows.fieldByName(QStringLiteral("NAL"))->index();
        // Reads rows by index, without moving the current one, so the list keeps its place. Nulls
        // are skipped: 1000.50, null and 200.25 give 1200.75.
        for (int i = 0; i < rows.recordCount(); ++i) {
            if (const std::optional<Decimal> v = Decimal::fromVariant(rows.valueAt(i, fd)))
                sd += *v;
            if (const std::optional<Decimal> v = Decimal::fromVariant(rows.valueAt(i, fn)))
                sn += *v;
        }
    }
    doh = sd.rescaled(2).toVariant();
    nal = sn.toVariant();
}

void TA16NDFL6A_sum::FormShow()
{
    setWindowTitle(QStringLiteral("  Сумма"));
    Buttons = bbCancel | bbClose;
    if (!m_setUp) {
        m_setUp = true;
        // No data sources, because these controls are not bound to the dataset.
        SetupEditors(sumCard(), {});
    }
    Tzr_bk::FormShow();
    QVariant doh, nal;
    // Computed on each showing, after the base FormShow, so the totals follow the rows as they are
    // now.
    Sums(*A16NDFL6_dm->qA16NDFL6A, doh, nal);
    // Formatted with the edit control's own decimal separator, since the value is handed over as
    // text.
    eDOH->setText(doh.value<Decimal>().toString(2, TZRNumberEditEh::DecimalSeparator));
    eNAL->setText(nal.value<Decimal>().toString(0, TZRNumberEditEh::DecimalSeparator));
}

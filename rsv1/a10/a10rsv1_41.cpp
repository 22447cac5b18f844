/*
 * Defines the card and the list window for the disabled employees of section 41 and registers the
 * list with the report window. Both are described as data and run by the shared classes of the
 * 2014 form; this code adds only its own check of the certificate's dates before saving. The list
 * and the card work on the same data set, so the card edits the list's current row.
 */
#include "rsv1/a10/a10rsv1_41.h"

#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "rsv1/a10/a10rsv1_calc.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sections.h"

namespace {

::DataSet *persons41()
{
    // The data module's pointer is read at each call, so the specifications below keep working if
    // the module is created after them.
    return A10RSV1_dm->qA10RSV1B;
}

RowCardSpec personCard41()
{
    // One rule locks the dates and the payment amounts together once the report is formed; the
    // names and the total are never editable here.
    const CardEditable entered = EditableUnless("formed");
    auto amount = [&](const char *name, int x, int y, const char *caption, int cw, const char *field, CardEditable e) {
        return CardEditor{.kind = CardKind::Number, .name = name, .at = {x, y, 90, 22}, .caption = caption,
                          .captionWidth = cw, .field = field, .editable = e, .length = 9};
    };
    // The amounts before the quarter and of its months are one line of a table, named
    // by the line's text and their column's heading.
    const char *const pays = "Суммы выплат";
    // The four payment cells share the height 92 and have no caption of their own. The line text
    // and the column heading are set instead, so each cell can still be named, for example "Суммы
    // выплат" with "1 мес".
    auto cell = [&](const char *name, int x, const char *column, const char *field) {
        CardEditor e = amount(name, x, 92, nullptr, 0, field, entered);
        e.line = pays;
        e.column = column;
        return e;
    };
    // The editor names are more than labels: BookSave finds "dDAT1" and "dDAT2" by them, and
    // requiredDate below refers to "dDAT1". Rename them in all these places together.
    CardTable t = {
        {.kind = CardKind::Text, .name = "eFM", .at = {60, 8, 160, 22}, .caption = "ФИО", .captionWidth = 50,
         .field = "FM", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIM", .at = {245, 8, 130, 22}, .caption = "И", .captionWidth = 20,
         .field = "IM", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOT", .at = {400, 8, 150, 22}, .caption = "О", .captionWidth = 20,
         .field = "OT", .editable = NotEditable},
        {.kind = CardKind::Date, .name = "dDAT1", .at = {180, 40, 100, 22}, .caption = "МедСправка ВТЭК с",
         .captionWidth = 170, .field = "DAT1", .editable = entered},
        {.kind = CardKind::Date, .name = "dDAT2", .at = {320, 40, 100, 22}, .caption = "по", .captionWidth = 30,
         .field = "DAT2", .editable = entered},
        cell("eSMN", 130, "на начало ОП", "SUMN"),
        cell("eSM1", 230, "1 мес", "SUM1"),
        cell("eSM2", 330, "2 мес", "SUM2"),
        cell("eSM3", 430, "3 мес", "SUM3"),
        amount("eSMG", 430, 124, "Всего с начала РП", 150, "SMG", NotEditable),
    };
    // The headings are drawn as labels at the same left edges as their cells, 130, 230, 330 and
    // 430. They end at 74 + 16 = 90, just above the cells at 92, so moving a cell means moving its
    // label too.
    return {.dataSet = persons41,
            .caption = QStringLiteral("  Карточка физического лица - инвалида"),
            .table = t,
            .labels = {{QRect(10, 92, 116, 22), QString::fromUtf8(pays)},
                       {QRect(130, 74, 90, 16), QStringLiteral("на начало ОП")},
                       {QRect(230, 74, 90, 16), QStringLiteral("1 мес")},
                       {QRect(330, 74, 90, 16), QStringLiteral("2 мес")},
                       {QRect(430, 74, 90, 16), QStringLiteral("3 мес")}},
            .unique = true,
            .requiredDate = "dDAT1",
            .student = true,
            .name = "A10RSV1_41_bk"};
}

} // namespace

TA10RSV1_41_bk::TA10RSV1_41_bk(QWidget *parent) : TA14RSV1_row_bk(personCard41(), parent) {}

void TA10RSV1_41_bk::BookSave()
{
    // The issue date first (the shared save asks for it), then the end date.
    auto *dat1 = Editor<TZRDateTimeEditEh>("dDAT1");
    auto *dat2 = Editor<TZRDateTimeEditEh>("dDAT2");
    // Only a filled first date with an empty second one is refused here. With the first date empty
    // the condition is false and the shared save asks for that date, so the user is led through
    // them in order.
    if (!DataSet->value(dat1->dataField()).toString().trimmed().isEmpty() &&
        DataSet->value(dat2->dataField()).toString().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Укажите дату"));
        // The focus goes to the empty date and the method returns before the shared save, so the
        // card's row is not saved.
        dat2->setFocus();
        return;
    }
    TA14RSV1_row_bk::BookSave();
}

ListWindowSpec rsv1::a10::PersonsWindow()
{
    // NMB is the list's key. The card function returns a new object on each call, and refuseFormed
    // keeps a formed report's list from gaining or losing rows.
    return {.name = QStringLiteral("A10RSV1_41_fm"),
            .title = SectionCaption(QStringLiteral("41")),
            .width = 700,
            .atMainRight = true,
            .lists = {{.name = "A10RSV1_41_frame",
                       .dataSet = persons41,
                       .key = "NMB",
                       .columns = {{"FIO_G", QStringLiteral("ФИО"), 0, 0},
                                   {"PER_G", QStringLiteral("Справка"), 0, 120},
                                   {"SMG", QStringLiteral("Всего"), 2, 75, QStringLiteral("#0 ")},
                                   {"SUM1", QStringLiteral("1 мес"), 2, 75, QStringLiteral("#0 ")},
                                   {"SUM2", QStringLiteral("2 мес"), 2, 75, QStringLiteral("#0 ")},
                                   {"SUM3", QStringLiteral("3 мес"), 2, 75, QStringLiteral("#0 ")}},
                       .card = [] { return new TA10RSV1_41_bk; },
                       .refuseFormed = true}}};
}

void rsv1::a10::RegisterPersonsList()
{
    // The number 2010 and the text "41" are the keys under which the report window finds this
    // editor, so they must match what it asks for.
    rsv1::RegisterSectionEditor(2010, QStringLiteral("41"), [](const rsv1::SectionCall &call) {
        // The specification is built afresh for each opening, and the window lives on the stack,
        // so exec must finish before the caller goes on.
        TA14RSV1_list_fm w(PersonsWindow(), call.nmr, call.owner);
        w.exec();
    });
}

// Cards declared as tables: a small table builds a real card bound to the
// organisation row (kinds, places, captions, values, tab order, read-only editors and
// their buttons), and a wrong row is refused naming the editor and the fault before
// anything is made or bound.
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_bk.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace testkit;

// Lets a QVariant hold a whole CardTable, which the addColumn<CardTable> and QFETCH calls below
// depend on. The macro has to stand at global scope, outside the unnamed namespace, and before the
// first use of the type there.
Q_DECLARE_METATYPE(CardTable)

namespace {

// A second source over the same row, for the kinds the organisation has no column of.
const char *kExtraSql = "select ORG, cast('2017-03-01' as date) as DAT, cast(12.5 as numeric(15,2)) as SUMMA, "
                        "cast('*' as char(1)) as STR from S_OFF";

// One shared table with a row for each case the tests look at. It is handed out by const
// reference, so a test that needs other settings copies it first, as altChordTypesNothing does.
const CardTable &smallCard()
{
    // The order of the rows matters: it is the tab order that the tests expect. A row without
    // .source binds to source 0, and .source = 1 means the second entry of the sources list given
    // to SetupEditors. The condition "locked" is used in both directions, so a single value of it
    // makes eORG and eADR read-only and dDAT editable.
    static const CardTable t = {
        {.kind = CardKind::Combo, .name = "cLIC", .at = {150, 6, 200, 20}, .caption = "Организация",
         .captionWidth = 140, .field = "LIC", .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {150, 32, 300, 20}, .caption = "Наименование",
         .captionWidth = 140, .field = "ORG", .editable = EditableUnless("locked")},
        {.kind = CardKind::Label, .name = "tORG", .at = {150, 58, 200, 20}, .field = "ORG", .source = 1,
         .style = "color: blue"},
        {.kind = CardKind::Text, .name = "eINN", .at = {150, 84, 120, 20}, .caption = "ИНН", .captionWidth = 140,
         .field = "INN", .mask = "999999999999", .hint = "ИНН организации"},
        {.kind = CardKind::Date, .name = "dDAT", .at = {150, 110, 100, 20}, .caption = "Дата", .captionWidth = 140,
         .field = "DAT", .source = 1, .editable = EditableWhen("locked")},
        {.kind = CardKind::Number, .name = "nSUMMA", .at = {150, 136, 100, 20}, .caption = "Сумма",
         .captionWidth = 140, .field = "SUMMA", .source = 1, .length = 10, .decimals = 2},
        {.kind = CardKind::Text, .name = "eADR", .at = {150, 162, 300, 20}, .caption = "Адрес", .captionWidth = 140,
         .field = "ADR", .editable = EditableUnless("locked"), .picker = "address"},
        {.kind = CardKind::Text, .name = "eTLF", .at = {150, 188, 120, 20}, .caption = "Телефон", .captionWidth = 140,
         .field = "TLF", .picker = "address"},
        {.kind = CardKind::Check, .name = "cSTR", .at = {150, 214, 200, 20}, .caption = "Принято", .field = "STR",
         .source = 1, .checked = "*", .unchecked = " "},
    };
    return t;
}

} // namespace

// QtTest runs each private slot as a test, except init, which it calls before every test and every
// data row, and the slots ending in _data, which supply the rows for the slot of the same name.
class TestCardTable : public QObject {
    Q_OBJECT

private slots:
    // Gives every test the same known values, whatever the test before it left in the row or the
    // dataset.
    void init()
    {
        // LIC is set to 'fl', the second key of the cLIC list, so the combo has to translate the
        // key into the caption "Физическое лицо" and cannot pass by merely showing its first item.
        zr_dm->db.execute("update S_OFF set LIC = 'fl', ORG = 'Ромашка', INN = '7707083893', ADR = '1,2,3', TLF = '123'");
        // The update goes straight to the database, past the dataset, so the dataset is closed and
        // opened again to read the new values.
        dm->qS_OFF.close();
        dm->qS_OFF.open();
    }

    void buildsARealCard()
    {
        // The second dataset and its source are declared before the card, so they are destroyed
        // after it and the editors bound to them never outlive their source.
        DataSet extra(zr_dm->db);
        extra.setObjectName("qEXTRA");
        extra.setSelectSql(QString::fromUtf8(kExtraSql));
        extra.open();
        DataSource extraSource(&extra);
        Tzr_bk card;
        card.setObjectName("TestCard");
        card.resize(480, 300);
        // Counts the runs of the "address" handler, which captures it by reference. Both eADR and
        // eTLF name that handler, so the count tells which button really worked.
        int picked = 0;

        // The three steps go in this order: the editors are made, the card gets its dataset, and
        // then the editors are bound through card.DataSource, which stands for that dataset in the
        // list of sources.
        card.CreateEditors(smallCard());
        card.DataSet = &dm->qS_OFF;
        // The position in .sources is the number a row gives in .source: 0 is the card's own
        // source, 1 is the extra one. With "locked" true, EditableUnless rows become read-only and
        // EditableWhen rows become editable.
        card.SetupEditors(smallCard(), {.sources = {card.DataSource, &extraSource},
                                        .conditions = {{"locked", true}},
                                        .handlers = {{"address", [&] { ++picked; }}}});
        card.show();
        card.activateWindow();
        // The checks of visibility, focus and Tab below mean something only in a shown and active
        // window. In a hidden one isVisible() would be false for every widget.
        QVERIFY(QTest::qWaitForWindowActive(&card));

        // Kinds, places, captions and texts as the table says.
        auto *cLIC = card.Editor<TZRComboBoxEh>("cLIC");
        auto *eORG = card.Editor<TZREditEh>("eORG");
        auto *tORG = card.Editor<TDBText>("tORG");
        auto *eINN = card.Editor<TZREditEh>("eINN");
        auto *dDAT = card.Editor<TZRDateTimeEditEh>("dDAT");
        auto *nSUMMA = card.Editor<TZRNumberEditEh>("nSUMMA");
        auto *eADR = card.Editor<TZREditEh>("eADR");
        auto *eTLF = card.Editor<TZREditEh>("eTLF");
        auto *cSTR = card.Editor<TZRCheckBoxEh>("cSTR");
        // Asking for an editor by the wrong type raises an error instead of returning null: cLIC
        // was made as a combo box, so it cannot be fetched as a TZREditEh.
        QVERIFY_THROWS_EXCEPTION(CardTableError, card.Editor<TZREditEh>("cLIC"));
        QCOMPARE(eORG->parentWidget(), card.pBlank);
        // Where the table puts them, as wide as it says or as their values need (the
        // list's longest item may widen what stands below it).
        QCOMPARE(eORG->pos(), QPoint(150, 32));
        QCOMPARE(eORG->height(), 20);
        // Only a lower bound is checked here, since an editor may be widened beyond its declared
        // 300, while its position and height must match the table exactly.
        QVERIFY(eORG->width() >= 300);
        QVERIFY(cLIC->width() >= 200);
        // A date editor is as wide as the table says or as a whole date needs.
        QCOMPARE(dDAT->geometry(), QRect(150, 110, std::max(100, dDAT->wholeDateWidth()), 20));
        QCOMPARE(eORG->Caption()->Caption(), QStringLiteral("Наименование"));
        // The caption stands to the left of the editor and begins captionWidth before it: 150 -
        // 140 = 10.
        QCOMPARE(eORG->Caption()->geometry().left(), 150 - 140);
        QVERIFY(!eORG->Caption()->CheckBox()->isVisible());
        QCOMPARE(eINN->toolTip(), QStringLiteral("ИНН организации"));
        QCOMPARE(eINN->editMask(), QStringLiteral("999999999999"));
        QCOMPARE(cSTR->text(), QStringLiteral("Принято"));
        QCOMPARE(tORG->styleSheet(), QStringLiteral("color: blue"));
        QCOMPARE(cLIC->count(), 2);
        // The keys run parallel to the items: index 0 is "ul" and index 1 is "fl", the one stored
        // in the row.
        QCOMPARE(cLIC->KeyItems, QStringList({"ul", "fl"}));
        QCOMPARE(nSUMMA->decimalPlaces(), 2);
        QCOMPARE(nSUMMA->maxLength(), 10);

        // Bound to the row: each editor shows its field, from its own source.
        QCOMPARE(cLIC->currentText(), QStringLiteral("Физическое лицо"));
        QCOMPARE(eORG->text(), QStringLiteral("Ромашка"));
        QCOMPARE(tORG->text(), QStringLiteral("Ромашка"));
        QCOMPARE(eINN->text(), QStringLiteral("7707083893"));
        QCOMPARE(dDAT->date(), QDate(2017, 3, 1));
        // Decimal(1250, 2) is 1250 with two decimal places, that is 12.50, equal to the 12.5
        // selected by the extra query.
        QVERIFY(nSUMMA->value() == Decimal(1250, 2));
        // The extra query returns "*" for STR, which is the .checked value of the cSTR row.
        QVERIFY(cSTR->isChecked());
        // eADR names no source and so gets the card's own, while dDAT asks for source 1 and gets
        // the extra one.
        QCOMPARE(eADR->dataSource(), card.DataSource);
        QCOMPARE(dDAT->dataSource(), &extraSource);

        // Read-only by a condition: no input, no tab stop, the read-only colour, and
        // a picker button that does nothing.
        for (ZRCaptioned *c : std::initializer_list<ZRCaptioned *>{eORG, eADR})
            QVERIFY(c->isReadOnlyEdit());
        // ClickFocus keeps the editor out of the Tab chain but still lets the mouse put the focus
        // in it.
        QCOMPARE(eORG->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(eORG->palette().color(QPalette::Base), ReadOnlyColor());
        QVERIFY(!eADR->EditButtons[0]->isEnabled());
        // The button is triggered although it is disabled: the count must stay at 0, so the
        // handler is unreachable from code as well as by a click.
        eADR->EditButtons[0]->trigger();
        QCOMPARE(picked, 0);
        // Editable with a picker: the value comes from the picker only.
        QVERIFY(eTLF->isReadOnlyEdit());
        // The eTLF row sets no .editable, only a picker. The text cannot be typed, yet the editor
        // keeps its tab stop, unlike eADR, which the condition locks.
        QCOMPARE(eTLF->focusPolicy(), Qt::StrongFocus);
        QVERIFY(eTLF->EditButtons[0]->isEnabled());
        eTLF->EditButtons[0]->trigger();
        QCOMPARE(picked, 1);
        QVERIFY(!dDAT->isReadOnlyEdit());                 // EditableWhen("locked")
        QCOMPARE(dDAT->palette().color(QPalette::Base), QColor(Qt::white));

        // Tab order is table order; read-only editors and the label are passed over.
        QStringList order;
        // TabControls() still lists the read-only eORG and eADR and leaves out only the label
        // tORG. The read-only ones are passed over later, when Tab is actually pressed.
        for (QWidget *w : card.TabControls())
            order << w->objectName();
        QCOMPARE(order, QStringList({"cLIC", "eORG", "eINN", "dDAT", "nSUMMA", "eADR", "eTLF", "cSTR"}));
        QCOMPARE(QApplication::focusWidget(), cLIC);
        QStringList visited;
        // Five presses cover the rest of the chain: of the eight controls, cLIC already has the
        // focus, and eORG and eADR are read-only, which leaves five to visit.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"eINN", "dDAT", "nSUMMA", "eTLF", "cSTR"}));
        // The dataset belongs to dm and is used by the other tests too, so the card lets go of it
        // before being destroyed at the end of this test.
        card.DataSet = nullptr;
        card.close();
    }

    // Each row pairs one good editor with one bad one and lists the fragments that the message
    // must contain: the editor's name, where it has one, and the fault.
    void wrongRowNamed_data()
    {
        QTest::addColumn<CardTable>("table");
        // A fault visible in the table alone is refused by CreateEditors. One that depends on
        // fields, sources, conditions or handlers shows only when SetupEditors receives them.
        QTest::addColumn<bool>("atCreate");        // refused by CreateEditors, else by SetupEditors
        QTest::addColumn<QStringList>("named");    // what the message must name
        const CardEditor ok{.kind = CardKind::Text, .name = "eORG", .at = {150, 6, 200, 20}, .field = "ORG"};
        // The good row comes first, so the faulty one is never the first in its table and the
        // check has to get past a valid row to find it.
        auto with = [&](CardEditor e) { return CardTable{ok, e}; };
        QTest::newRow("duplicate name")
            << with({.kind = CardKind::Text, .name = "eORG", .at = {150, 32, 200, 20}, .field = "INN"}) << true
            << QStringList{"eORG", "имя повторяется"};
        QTest::newRow("no name") << with({.kind = CardKind::Text, .at = {150, 32, 200, 20}}) << true
                                 << QStringList{"нет имени"};
        QTest::newRow("mask on a list")
            << with({.kind = CardKind::Combo, .name = "cLIC", .at = {150, 32, 200, 20}, .mask = "99"}) << true
            << QStringList{"cLIC", "маска"};
        // Two items against one key: the message must give both counts, 1 and 2.
        QTest::newRow("keys not matching items")
            << with({.kind = CardKind::Combo, .name = "cLIC", .at = {150, 32, 200, 20}, .items = {"a", "b"},
                     .keys = {"1"}})
            << true << QStringList{"cLIC", "ключей 1", "элементов списка 2"};
        QTest::newRow("number without length")
            << with({.kind = CardKind::Number, .name = "nSUM", .at = {150, 32, 200, 20}}) << true
            << QStringList{"nSUM", "длина"};
        QTest::newRow("unknown field")
            << with({.kind = CardKind::Text, .name = "eINN", .at = {150, 32, 200, 20}, .field = "INNN"}) << false
            << QStringList{"TestCard", "eINN", "INNN", "qS_OFF"};
        // The test passes a single source, so 0 is the only valid number and 3 is out of range.
        QTest::newRow("unknown source")
            << with({.kind = CardKind::Text, .name = "eINN", .at = {150, 32, 200, 20}, .field = "INN", .source = 3})
            << false << QStringList{"eINN", "источника данных 3"};
        // The test passes no conditions at all, so any name used in .editable is unknown at
        // binding.
        QTest::newRow("unknown condition")
            << with({.kind = CardKind::Text, .name = "eINN", .at = {150, 32, 200, 20}, .field = "INN",
                     .editable = EditableUnless("formed")})
            << false << QStringList{"eINN", "условие formed"};
        // The contradiction lies within the row itself, a picker on a field that is never
        // editable, so it is refused at creation without looking for a handler "likv".
        QTest::newRow("picker on a field that never changes")
            << with({.kind = CardKind::Text, .name = "eLIKV", .at = {150, 32, 200, 20}, .field = "ADR",
                     .editable = NotEditable, .picker = "likv"})
            << true << QStringList{"eLIKV", "кнопка выбора"};
        // The row is consistent by itself, and the fault appears only at binding, because the test
        // passes no handlers.
        QTest::newRow("unknown handler")
            << with({.kind = CardKind::Text, .name = "eADR", .at = {150, 32, 200, 20}, .field = "ADR",
                     .picker = "street"})
            << false << QStringList{"eADR", "действие street"};
    }

    void wrongRowNamed()
    {
        QFETCH(CardTable, table);
        QFETCH(bool, atCreate);
        QFETCH(QStringList, named);
        Tzr_bk card;
        card.setObjectName("TestCard");
        // The dataset is set before anything else, so that binding can look the fields up in it
        // and name it, as the "unknown field" row expects with qS_OFF.
        card.DataSet = &dm->qS_OFF;
        QString message;
        try {
            card.CreateEditors(table);
            // Reached only when CreateEditors did not throw. For a row that must be refused at
            // creation this is already a failure, and the test ends here.
            QVERIFY2(!atCreate, "the table was accepted");
            // Only the card's own source is given, with no conditions and no handlers; the rows
            // about unknown names rely on that.
            card.SetupEditors(table, {.sources = {card.DataSource}});
        } catch (const CardTableError &e) {
            message = e.message();
        }
        // An empty message means that neither call threw, so the faulty table went through.
        QVERIFY2(!message.isEmpty(), "no error raised");
        for (const QString &n : named)
            QVERIFY2(message.contains(n), qPrintable(message));
        // Refused before anything is made (a table) or bound (a binding).
        if (atCreate)
            QVERIFY(card.pBlank->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        else
            QVERIFY(card.TabControls().isEmpty());
        card.DataSet = nullptr;
    }

    // Covers both sides of the rule that table cells must declare their line and column: layouts
    // that are refused for lack of it, and similar ones that are accepted because they do not form
    // a table.
    void tablesDeclareTheirCells_data()
    {
        QTest::addColumn<CardTable>("table");
        QTest::addColumn<QStringList>("refused");   // what the refusal names; empty: accepted
        QTest::addColumn<QString>("editor");        // an accepted table: this editor's name
        QTest::addColumn<QString>("name");
        // Two lines of two amounts, the first cell of each line captioned by the line.
        const auto grid = [](bool lines, bool columns, bool captions, bool secondCaptioned = false) {
            // Cells are added line by line, so their indexes are 0 nA1, 1 nB1, 2 nA2, 3 nB2; the
            // variations below address them by these numbers. The arrays are local, but the table
            // keeps pointers to string literals, which stay valid after the lambda returns.
            CardTable t;
            const char *names[2][2] = {{"nA1", "nB1"}, {"nA2", "nB2"}};
            const char *codes[2] = {"010", "020"};
            const char *captionOf[2] = {"010 Всего", "020 В том числе"};
            const char *heads[2] = {"с начала РП", "4"};
            for (int l = 0; l < 2; ++l)
                for (int c = 0; c < 2; ++c) {
                    // Gives columns at x = 150 and 260 and lines at y = 30 and 56. Cells are 100
                    // wide, so 10 pixels remain between the columns.
                    CardEditor e{.kind = CardKind::Number, .name = names[l][c], .at = {150 + c * 110, 30 + l * 26, 100, 20},
                                 .length = 10, .decimals = 2};
                    if ((c == 0 && captions) || (c == 1 && secondCaptioned)) {
                        e.caption = c == 0 ? captionOf[l] : "Сумма";
                        // The caption of a second cell has to fit into the 10-pixel gap between
                        // the columns, hence 8.
                        e.captionWidth = c == 0 ? 140 : 8;
                    }
                    if (lines)
                        e.line = codes[l];
                    if (columns)
                        e.column = heads[c];
                    t << e;
                }
            return t;
        };
        QTest::newRow("cells without their line") << grid(false, true, false) << QStringList{"nA1", "ячейка таблицы без строки"}
                                                  << QString() << QString();
        QTest::newRow("cells without their column") << grid(true, false, true) << QStringList{"nA1", "ячейка таблицы без графы"}
                                                    << QString() << QString();
        QTest::newRow("first cells captioned by their line, nothing declared")
            << grid(false, false, true) << QStringList{"nA1", "без строки"} << QString() << QString();
        // The column heading goes into the name as it stands when it is words, while the heading
        // "4" in the next row is expected as "графа 4".
        QTest::newRow("a line's first cell, declared") << grid(true, true, true) << QStringList() << "nA1"
                                                       << "строка 010, с начала РП";
        QTest::newRow("a middle cell, declared") << grid(true, true, true) << QStringList() << "nB2" << "строка 020, графа 4";
        // The same four positions as in the refused case above, but the right-hand boxes have
        // captions of their own, so this is a form and each box is named by its caption.
        QTest::newRow("a form of captioned boxes in two columns")
            << grid(false, false, true, true) << QStringList() << "nB2" << "Сумма";
        CardTable row = grid(false, false, true);
        // Removing from the end keeps the smaller index valid. What remains is nA1 and nB1, a
        // single line.
        row.removeAt(3);
        row.removeAt(2);
        QTest::newRow("one line of boxes") << row << QStringList() << "nA1" << "010 Всего";
        CardTable column = grid(false, false, true);
        // Indexes 3 and 1 are the right-hand cells, so nA1 and nA2 remain, a single column.
        column.removeAt(3);
        column.removeAt(1);
        QTest::newRow("one column of boxes") << column << QStringList() << "nA2" << "020 В том числе";
        // The caption continues a sentence begun by the text before it. The leading comma and
        // space are dropped from the name, and the rest is kept word for word.
        QTest::newRow("a caption going on from the text before it")
            << CardTable{{.kind = CardKind::Number, .name = "nSPN", .at = {300, 30, 50, 20},
                          .caption = ", присвоен № справки 2-НДФЛ", .captionWidth = 200, .length = 5}}
            << QStringList() << "nSPN" << "присвоен № справки 2-НДФЛ";
        // Brackets, unlike a leading comma, stay in the name.
        QTest::newRow("a caption in brackets")
            << CardTable{{.kind = CardKind::Text, .name = "eFMO", .at = {300, 30, 150, 20}, .caption = "[ФИО]",
                          .captionWidth = 200, .length = 40}}
            << QStringList() << "eFMO" << "[ФИО]";
        CardTable shifted = grid(false, true, false);
        // The whole second line moves by 40 and 4 pixels: nA2 goes from (150, 56) to (190, 60). It
        // still overlaps nA1 between x = 190 and 250, so the cells must still count as a table and
        // be refused.
        shifted[2].at.translate(40, 4);
        shifted[3].at.translate(40, 4);
        CardTable computed = grid(false, false, true);
        // The layout is the one refused above for undeclared cells; making every cell NotEditable
        // is the only difference, and it is enough for the table to be accepted.
        for (CardEditor &e : computed)
            e.editable = NotEditable;
        QTest::newRow("computed cells, named by no message") << computed << QStringList() << "nA1" << "010 Всего";
        CardTable apart = grid(false, false, true);
        apart << CardEditor{.kind = CardKind::Text, .name = "eORG", .at = {150, 100, 300, 20}, .caption = "Наименование",
                            .captionWidth = 140, .length = 40};
        // The second line moves from y = 56 to 156, which leaves eORG at y = 100 between the two
        // lines and across both columns, so the boxes above and below it no longer make one table.
        apart[2].at.translate(0, 100);
        apart[3].at.translate(0, 100);
        QTest::newRow("boxes of one column with a box between them") << apart << QStringList() << "nA1" << "010 Всего";
        CardTable wide = grid(false, false, true);
        // nB2 now runs from x = 255 to 655 under nB1, which is only 100 wide. They overlap, but
        // the difference in extent keeps them from sharing a column.
        wide[3].at = QRect(255, 56, 400, 20);
        QTest::newRow("a wide box under a box is not in its column") << wide << QStringList() << "nA1" << "010 Всего";
        QTest::newRow("cells a little apart from their column") << shifted << QStringList{"nA1", "без строки"}
                                                                << QString() << QString();
    }

    // An editor that stands in a table (a row and a column shared with other editors,
    // the cells right of the first uncaptioned) declares its line and its column, or
    // the card is refused before any editor is made; declared, the cell is named by
    // both, its line's caption notwithstanding. A form of captioned boxes, one line
    // or one column of boxes is no table. A name never starts with a comma.
    void tablesDeclareTheirCells()
    {
        QFETCH(CardTable, table);
        QFETCH(QStringList, refused);
        QFETCH(QString, editor);
        QFETCH(QString, name);
        // No dataset is attached, because the check needs nothing but the table and is finished
        // within CreateEditors.
        Tzr_bk card;
        card.setObjectName("TestCard");
        QString message;
        try {
            card.CreateEditors(table);
        } catch (const CardTableError &e) {
            message = e.message();
        }
        // An empty list marks a table that must be accepted, so the two kinds of row part here. A
        // refused table must name the fault and leave pBlank without children.
        if (!refused.isEmpty()) {
            QVERIFY2(!message.isEmpty(), "the table was accepted");
            for (const QString &n : refused)
                QVERIFY2(message.contains(n), qPrintable(message));
            QVERIFY(card.pBlank->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QWidget *e = card.pBlank->findChild<QWidget *>(editor);
        QVERIFY(e);
        // The name is asked of the finished widget, so this also shows that the declared line and
        // column reached the editor.
        QCOMPARE(EditorCaption(e), name);
    }

    // An Alt chord that no command of the card takes types nothing into any editor:
    // every kind the table makes, each editable and with the keyboard, keeps its text,
    // choice or mark, and the row keeps its values. A text editor is tried typed as
    // well as picked (its picker typed too).
    void altChordTypesNothing()
    {
        // Works on a copy, since smallCard() returns the one static table that other tests read.
        CardTable table = smallCard();
        for (CardEditor &e : table) {
            // Overrides the conditions of the table, so that no editor keeps its value merely
            // because it is locked.
            e.editable = Editable;
            // Without .typed an editor with a picker refuses typing, as eTLF does in
            // buildsARealCard, and the chord would have nothing to prove there.
            if (e.picker)
                e.typed = true;
        }
        DataSet extra(zr_dm->db);
        extra.setSelectSql(QString::fromUtf8(kExtraSql));
        extra.open();
        DataSource extraSource(&extra);
        Tzr_bk card;
        card.resize(480, 300);
        card.CreateEditors(table);
        card.DataSet = &dm->qS_OFF;
        card.SetupEditors(table, {.sources = {card.DataSource, &extraSource},
                                  .conditions = {{"locked", false}},
                                  .handlers = {{"address", [] {}}}});
        card.show();
        card.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        // Reduces an editor to one string that can be compared before and after the keys: the
        // text, the index of the choice, or the mark as 0 or 1.
        const auto state = [](QWidget *w) {
            if (auto *l = qobject_cast<QLineEdit *>(w))
                return l->text();
            if (auto *c = qobject_cast<QComboBox *>(w))
                return QString::number(c->currentIndex());
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                return QString::number(b->isChecked());
            return QString();
        };
        // Faults are collected and reported together at the end, so one bad editor does not hide
        // the others.
        QStringList faults, tried;
        for (const CardEditor &e : table) {
            QWidget *w = card.pBlank->findChild<QWidget *>(QLatin1String(e.name));
            QVERIFY2(w, e.name);
            if (w->focusPolicy() == Qt::NoFocus)
                continue;                      // a label takes no keys
            // A read-only editor would pass without proving anything, so finding one is a fault in
            // itself. Combo boxes are exempt from this check.
            if (auto *z = dynamic_cast<ZRCaptioned *>(w); z && z->isReadOnlyEdit() && !qobject_cast<QComboBox *>(w))
                faults << QStringLiteral("%1 is read-only").arg(QLatin1String(e.name));
            w->setFocus();
            // The focus may arrive only after events are processed, so the check is retried for a
            // while instead of being made once.
            QTRY_COMPARE(QApplication::focusWidget(), w);
            if (auto *l = qobject_cast<QLineEdit *>(w))
                l->end(false);
            const QString before = state(w);
            // Only source 0 is dm->qS_OFF. For editors of the extra source the stored value stays
            // empty and is not compared below.
            const QVariant stored = e.source == 0 ? dm->qS_OFF.value(QLatin1String(e.field)) : QVariant();
            // Letters alone would not be enough: the mask of eINN takes digits only, so a 7 is
            // pressed as well.
            for (int k : {Qt::Key_S, Qt::Key_X, Qt::Key_7})
                testkit::key(w, k, Qt::AltModifier);
            tried << QLatin1String(e.name);
            if (state(w) != before)
                faults << QStringLiteral("%1: \"%2\" became \"%3\"").arg(QLatin1String(e.name), before, state(w));
            if (e.source == 0 && dm->qS_OFF.value(QLatin1String(e.field)) != stored)
                faults << QStringLiteral("%1 changed its field").arg(QLatin1String(e.name));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Guards against a test that passes by skipping editors: all of them but the label tORG
        // must have been tried.
        QCOMPARE(tried, QStringList({"cLIC", "eORG", "eINN", "dDAT", "nSUMMA", "eADR", "eTLF", "cSTR"}));
        // If an editor did put the shared dataset into editing, the change is dropped, so that it
        // is neither saved nor left open for the next test.
        if (dm->qS_OFF.isEditing())
            dm->qS_OFF.cancel();
        card.DataSet = nullptr;
        card.close();
    }

    // A card may be filled by several CreateEditors calls, so a name has to be unique in the whole
    // card and not just within one table. The kinds differ here, which shows that the name alone
    // decides.
    void editorNamesAreUniqueAcrossTables()
    {
        Tzr_bk card;
        card.CreateEditors({{.kind = CardKind::Text, .name = "eORG", .at = {150, 6, 200, 20}}});
        QVERIFY_THROWS_EXCEPTION(CardTableError,
                                 card.CreateEditors({{.kind = CardKind::Date, .name = "eORG", .at = {150, 32, 90, 20}}}));
        // The second call was refused before it made its date editor.
        QCOMPARE(card.pBlank->findChildren<TZRDateTimeEditEh *>().size(), 0);
    }
};

TESTKIT_REGISTER(TestCardTable)
#include "tst_cardtable.moc"

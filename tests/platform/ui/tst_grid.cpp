// The shared grid over rows of a real embedded database, offscreen: two-level titles,
// long titles wrapped on their words, column widths that hold the formatted values and
// the titles' words in the font in use, the tool-bar pictures of the list windows, and
// windows shown maximised.
#include "core/books/list_fm.h"
#include "core/zricons.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/windowstate.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QAction>
#include <QDate>
#include <QHash>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// A list window as the members build it, with every tool button.
class SampleList : public TList_fm {
public:
    using TList_fm::TList_fm;
    ::DataSet *ds = nullptr;

protected:
    void FormShow() override
    {
        PlaceWindow(QStringLiteral("  Список"), 400);
        SetupGrid(true);
        AddGridColumn(g, 1, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), QString());
        AddGridColumn(g, 2, QStringLiteral("NST"), 102, 1, QStringLiteral("СНИЛС"), QString());
        FinishColumns(false);
        SetupActions(kEnt | kIns | kOpe | kDel | kLeft | kRight | kAll);
        DataSet = ds;
        DataSet->close();
        OpenAndLocate(QStringLiteral("NMR"), false);
        SetResultFields(QStringLiteral("NMR"));
        BindGrid();
    }
};

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesAndTitlesFit_data();
    void valuesAndTitlesFit();
    void freeNumberColumnKeepsItsValues_data();
    void freeNumberColumnKeepsItsValues();
    void numberColumnsAsWideAsTheirDigits_data();
    void numberColumnsAsWideAsTheirDigits();
    void titlesSplitIntoTwoLevels();
    void fourLevelTitlesFit_data();
    void fourLevelTitlesFit();
    void longTitlesWrap_data();
    void longTitlesWrap();
    void pageScrolledIntoView_data();
    void pageScrolledIntoView();
    void widthsFollowTheFont();
    void picturesOfTheList();
    void pictureSurvivesBinding();
    void maximisedWindowsFillTheirArea();
    void newRowNotDrawnOverTheCurrent();
    void keysOverWholeRows_data();
    void keysOverWholeRows();
    void selectionDrawnOnlyWithTheKeyboard();
    void oneListShowsItsCurrentRow_data();
    void oneListShowsItsCurrentRow();
    void typingFindsTheFirstRow_data();
    void typingFindsTheFirstRow();
    void columnsFitTheWidth_data();
    void columnsFitTheWidth();
    void namesOnOneLine_data();
    void namesOnOneLine();
    void fixedColumnsKeepTheirWidths_data();
    void fixedColumnsKeepTheirWidths();
    void widthsByOneRuleAsRowsChange_data();
    void widthsByOneRuleAsRowsChange();
    void rowIndicatorMarksTheCurrentRow();

private:
    std::unique_ptr<Database> m_db;
    std::unique_ptr<::DataSet> openPersons();
    // Columns as the SZV-M report window and the classifier books lay them out.
    static void addPersonColumns(DBGrid &g);
    // The font of the current row of valuesAndTitlesFit_data.
    static QFont fontOfRow();
};

void TestGrid::initTestCase()
{
    m_db = std::make_unique<Database>();
    m_db->attach(testkit::emptyDatabase(QStringLiteral("grid")));
    m_db->execute(QStringLiteral(
        "create table T_PERSON (NMR integer not null primary key, FIO varchar(100), NPP integer,"
        " NST varchar(14), INN varchar(12), DR date, SPN smallint, AMT numeric(15,2), KUT varchar(5))"));
    m_db->execute(QStringLiteral("insert into T_PERSON values (1, 'Константинопольский К. К.', 1,"
                                 " '112-233-445 95', '500100732259', '2019-12-14', 32000, 1234567.89, 'НР')"));
    m_db->execute(QStringLiteral("insert into T_PERSON values (2, 'Ли А. Б.', 99999, '000-000-000 00',"
                                 " '000000000000', '2000-08-28', 8, -9876543.21, 'ВЖНР')"));
    m_db->execute(QStringLiteral("insert into T_PERSON values (3, 'Шишкина Ж. Щ.', null, null, null, null, null,"
                                 " null, null)"));
    // Rates and counts kept in columns as wide as an amount's, and an amount.
    m_db->execute(QStringLiteral("create table T_RATE (NMR integer not null primary key, RATE numeric(15,2), WRK integer,"
                                 " AMT numeric(15,2))"));
    m_db->execute(QStringLiteral("insert into T_RATE values (1, 99.99, 999999, -9999999.99)"));
    m_db->execute(QStringLiteral("insert into T_RATE values (2, 0.2, 0, 0)"));
    m_db->execute(QStringLiteral("create table T_REGION (REG varchar(2) not null primary key, NAM varchar(40))"));
    m_db->execute(QStringLiteral("insert into T_REGION values ('50', 'Московская обл')"));
    m_db->execute(QStringLiteral("insert into T_REGION values ('77', 'Москва г')"));
    m_db->execute(QStringLiteral("insert into T_REGION values ('78', 'Санкт-Петербург г')"));
    m_db->execute(QStringLiteral("insert into T_REGION values ('59', 'Пермский край')"));
}

std::unique_ptr<::DataSet> TestGrid::openPersons()
{
    auto ds = std::make_unique<::DataSet>(*m_db);
    ds->setSelectSql(QStringLiteral("select * from T_PERSON order by NMR"));
    ds->open();
    return ds;
}

void TestGrid::addPersonColumns(DBGrid &g)
{
    AddGridColumn(&g, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&g, 0, QStringLiteral("NPP"), 40, 2, QStringLiteral("Сведения|п/п"), QString());
    AddGridColumn(&g, 1, QStringLiteral("NST"), 102, 1, QStringLiteral("Сведения|СНИЛС"), QString());
    AddGridColumn(&g, 1, QStringLiteral("INN"), 95, 1, QStringLiteral("Сведения|ИНН"), QString());
    AddGridColumn(&g, 1, QStringLiteral("DR"), 70, 1, QStringLiteral("Дата рожд."), QString());
    AddGridColumn(&g, 1, QStringLiteral("SPN"), 30, 2, QStringLiteral("Таб."), QString());
    AddGridColumn(&g, 1, QStringLiteral("AMT"), 70, 2, QStringLiteral("Страховые взносы [ДТ]|пп.1"),
                  QStringLiteral("#0.00 ;-#0.00 ; "));
    AddGridColumn(&g, 1, QStringLiteral("KUT"), 30, 1, QStringLiteral("Страховые взносы [ДТ]|код"), QString());
}

void TestGrid::valuesAndTitlesFit_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("sans 11 px") << "DejaVu Sans" << 11 << false;
    QTest::newRow("sans 12 px") << "DejaVu Sans" << 12 << false;
    QTest::newRow("sans 16 px bold") << "DejaVu Sans" << 16 << true;
    QTest::newRow("mono 13 px") << "DejaVu Sans Mono" << 13 << false;
    QTest::newRow("serif 9 px") << "DejaVu Serif" << 9 << false;
}

QFont TestGrid::fontOfRow()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void TestGrid::valuesAndTitlesFit()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setFont(fontOfRow());
    grid.setDataSource(&src);
    addPersonColumns(grid);
    grid.resize(1600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Every cell's text is drawn whole: the item view draws it inside the cell less
    // the style's text margin on each side and elides what is wider.
    const QFontMetrics fm(grid.font());
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QList<DBGrid::Column> vis = grid.visibleColumns();
    QCOMPARE(grid.model()->rowCount(), 3);
    for (int c = 0; c < vis.size(); ++c) {
        if (vis[c].width > 0)
            QVERIFY2(grid.columnWidth(c) >= vis[c].width, qPrintable(vis[c].field));
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            const QString text = grid.cellText(r, c);
            const int room = grid.visualRect(grid.model()->index(r, c)).width() - 2 * textMargin;
            QVERIFY2(fm.horizontalAdvance(text) <= room,
                     qPrintable(QStringLiteral("%1 \"%2\": %3 > %4").arg(vis[c].field, text)
                                    .arg(fm.horizontalAdvance(text)).arg(room)));
        }
    }
    QCOMPARE(grid.cellText(0, 4), QStringLiteral("14.12.2019"));
    QCOMPARE(grid.cellText(1, 6), QStringLiteral("-9876543,21 "));

    // Every level of every title shows whole on its lines: the lowest in its column,
    // the upper one in its band.
    GridHeader *h = grid.header();
    const QFontMetrics hfm(h->font());
    QCOMPARE(testkit::titleFaults(&grid), QStringList());
    QVERIFY(h->height() >= 2 * hfm.height());
}

void TestGrid::freeNumberColumnKeepsItsValues_data()
{
    valuesAndTitlesFit_data();
}

// A free number column (the batch list's batch numbers) beside fixed columns that
// take the whole width in a larger font: its values stay whole, the grid scrolls
// sideways; with room again it stretches over what is left.
void TestGrid::freeNumberColumnKeepsItsValues()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setFont(fontOfRow());
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("NPP"), 0, 2, QStringLiteral("Пачка"), QStringLiteral("# "));
    AddGridColumn(&grid, 0, QStringLiteral("KUT"), 46, 0, QStringLiteral("Тип"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("SPN"), 53, 2, QStringLiteral("Кол-во"), QStringLiteral("# "));
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 80, 2, QStringLiteral("Выплаты|всего"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 80, 2, QStringLiteral("Выплаты|база ОПС"), QString());
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.resize(260, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const QFontMetrics fm(grid.font());
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const auto room = [&](int row) {
        return grid.visualRect(grid.model()->index(row, 0)).width() - 2 * textMargin;
    };
    QCOMPARE(grid.cellText(1, 0), QStringLiteral("99999 "));
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        QVERIFY2(fm.horizontalAdvance(grid.cellText(r, 0)) <= room(r),
                 qPrintable(QStringLiteral("\"%1\": %2 > %3").arg(grid.cellText(r, 0))
                                .arg(fm.horizontalAdvance(grid.cellText(r, 0))).arg(room(r))));
    QCOMPARE(grid.columnWidth(0), grid.freeMinimum(grid.columns().at(0)));

    grid.resize(1600, 200);
    QTRY_VERIFY(grid.columnWidth(0) > grid.freeMinimum(grid.columns().at(0)));
    int all = 0;
    for (int c = 0; c < grid.visibleColumns().size(); ++c)
        all += grid.columnWidth(c);
    QCOMPARE(all, grid.viewport()->width());
}

void TestGrid::numberColumnsAsWideAsTheirDigits_data()
{
    valuesAndTitlesFit_data();
}

// Free number columns with short titles in a grid too narrow for them: each is as
// wide as the widest value its field holds. A rate and a count whose whole digits the
// program gives (2 and 6) take the room of their own values, not an amount's; the
// amount, whose digits it does not give, keeps room for millions. Every value shows
// whole.
void TestGrid::numberColumnsAsWideAsTheirDigits()
{
    ::DataSet ds(*m_db);
    ds.setSelectSql(QStringLiteral("select * from T_RATE order by NMR"));
    ds.setWholeDigits(QStringLiteral("RATE"), 2);
    ds.setWholeDigits(QStringLiteral("WRK"), 6);
    ds.open();
    DataSource src(&ds);
    DBGrid grid;
    grid.setFont(fontOfRow());
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("RATE"), 0, 2, QStringLiteral("%"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("WRK"), 0, 2, QStringLiteral("Чел"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 0, 2, QStringLiteral("Сумма"), QStringLiteral("#0.00 ;-#0.00 ; "));
    grid.resize(60, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const QFontMetrics fm(grid.font());
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            const QString text = grid.cellText(r, c);
            const int room = grid.visualRect(grid.model()->index(r, c)).width() - 2 * textMargin;
            QVERIFY2(fm.horizontalAdvance(text) <= room,
                     qPrintable(QStringLiteral("\"%1\": %2 > %3").arg(text).arg(fm.horizontalAdvance(text)).arg(room)));
        }
    QCOMPARE(grid.cellText(0, 2), QStringLiteral("-9999999,99 "));
    // Not wider than their own values need beside an amount's column.
    const int digit = fm.horizontalAdvance(QLatin1Char('9'));
    QVERIFY2(grid.columnWidth(0) + 5 * digit <= grid.columnWidth(2),
             qPrintable(QStringLiteral("rate %1, amount %2").arg(grid.columnWidth(0)).arg(grid.columnWidth(2))));
    QVERIFY2(grid.columnWidth(1) + 3 * digit <= grid.columnWidth(2) + 1,
             qPrintable(QStringLiteral("count %1, amount %2").arg(grid.columnWidth(1)).arg(grid.columnWidth(2))));
}

void TestGrid::titlesSplitIntoTwoLevels()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    addPersonColumns(grid);
    grid.resize(1200, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridHeader *h = grid.header();
    QVERIFY(h->hasTwoLevels());
    QVERIFY(h->height() >= 2 * h->lineHeight());
    // "Сведения" spans п/п, СНИЛС and ИНН; the date's single title stands alone and
    // the two contribution columns share their band.
    QCOMPARE(h->band(1), std::make_pair(1, 3));
    QCOMPARE(h->band(2), std::make_pair(1, 3));
    QCOMPARE(h->band(4), std::make_pair(4, 4));
    QCOMPARE(h->band(6), std::make_pair(6, 7));
    QCOMPARE(h->bandRect(2).left(), h->sectionViewportPosition(1));
    QCOMPARE(h->bandRect(2).right(), h->sectionViewportPosition(3) + h->sectionSize(3) - 1);
    QVERIFY(!h->grab().isNull());

    // A page step leaves ИНН alone under "Сведения" and keeps its band to itself.
    for (DBGrid::Column &c : grid.columns())
        if (c.field == QLatin1String("NST"))
            c.visible = false;
    grid.layoutColumns();
    QCOMPARE(h->band(2), std::make_pair(1, 2));

    // A grid without "|" in its titles keeps one title line.
    DBGrid single;
    single.setDataSource(&src);
    AddGridColumn(&single, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&single, 0, QStringLiteral("INN"), 95, 1, QStringLiteral("ИНН"), QString());
    single.show();
    QVERIFY(QTest::qWaitForWindowExposed(&single));
    QVERIFY(!single.header()->hasTwoLevels());
    QVERIFY(single.header()->height() < 2 * single.header()->lineHeight());
}

void TestGrid::fourLevelTitlesFit_data()
{
    valuesAndTitlesFit_data();
}

// Titles of three and four levels (the sums of a report's section split by fund,
// period and part) beside a two-level and a one-level one: every level is drawn on
// its own lines, whole, over the band of the columns that share it and the levels
// above it.
void TestGrid::fourLevelTitlesFit()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setFont(fontOfRow());
    grid.setDataSource(&src);
    const QString ops = QStringLiteral("Суммы перерасчета страховых взносов|на ОПС|");
    AddGridColumn(&grid, 0, QStringLiteral("DR"), 70, 1, QStringLiteral("Год"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 60, 2, ops + QStringLiteral("за периоды c 2014 г.|всего"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 60, 2, ops + QStringLiteral("за периоды c 2014 г.|в т.ч. с превышения"),
                  QString());
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 60, 2, ops + QStringLiteral("накопительная часть"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("AMT"), 60, 2, QStringLiteral("Суммы перерасчета страховых взносов|на ОМС"),
                  QString());
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("Сведения|ФИО"), QString());
    grid.resize(1600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    GridHeader *h = grid.header();
    const QFontMetrics hfm(h->font());
    const int hm = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    QCOMPARE(h->depth(), 4);
    QVERIFY(h->height() >= 4 * hfm.height());
    // The bands: the fund over four columns, the period over two; the lowest levels
    // and a single title stand alone; "Сведения" is no part of the sums' band.
    QCOMPARE(h->band(1, 0), std::make_pair(1, 4));
    QCOMPARE(h->band(1, 1), std::make_pair(1, 3));
    QCOMPARE(h->band(2, 2), std::make_pair(1, 2));
    QCOMPARE(h->band(3, 2), std::make_pair(3, 3));
    QCOMPARE(h->band(0, 0), std::make_pair(0, 0));
    QCOMPARE(h->band(5, 0), std::make_pair(5, 5));

    const QImage picture = h->grab().toImage();
    for (int c = 0; c < grid.visibleColumns().size(); ++c) {
        const QStringList levels = GridHeader::splitTitle(grid.visibleColumns()[c].title).all;
        int below = 0;
        for (int level = 0; level < levels.size(); ++level) {
            const QRect r = h->bandRect(c, level);
            const QString which = QStringLiteral("%1 level %2 \"%3\"").arg(c).arg(level).arg(levels[level]);
            // Whole, on its own lines under the one above.
            for (const QString &line : h->lines(c, level))
                QVERIFY2(hfm.horizontalAdvance(line) <= r.width() - 2 * hm, qPrintable(which));
            QVERIFY2(r.height() >= int(h->lines(c, level).size()) * hfm.height(), qPrintable(which));
            QCOMPARE(r.top(), below);
            below = r.bottom() + 1;
            // Drawn: dark text pixels inside its line.
            bool ink = false;
            for (int y = r.top() + 2; y < r.bottom() - 1 && !ink; ++y)
                for (int x = r.left() + 2; x < r.right() - 1 && !ink; ++x)
                    ink = qGray(picture.pixel(x, y)) < 96;
            QVERIFY2(ink, qPrintable(which));
        }
        // The lowest level fills the row down to its bottom.
        QCOMPARE(below, h->viewport()->height());
    }
    QCOMPARE(testkit::titleFaults(&grid), QStringList());
}

void TestGrid::longTitlesWrap_data()
{
    valuesAndTitlesFit_data();
}

// A long title over a narrow column (the tariff columns of the 4-FSS lists) wraps on
// its spaces instead of widening the column: the column is as wide as its longest
// word, the title row grows to the lines, and they are drawn inside the column. A
// free column's title wraps when the window narrows and goes back to one line when
// it widens.
void TestGrid::longTitlesWrap()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setFont(fontOfRow());
    grid.setDataSource(&src);
    const QString tariff = QStringLiteral("Размер страхового тарифа с учетом скидки (надбавки) (%)");
    // Names have no sample value: the title alone sets the column's least width.
    AddGridColumn(&grid, 0, QStringLiteral("NPP"), 40, 2, QString(), QString());
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 20, 1, tariff, QString());
    AddGridColumn(&grid, 0, QStringLiteral("KUT"), 40, 1, QString(), QString());
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    GridHeader *h = grid.header();
    const QFontMetrics hfm(h->font());
    const int hm = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    int longest = 0;
    for (const QString &word : tariff.split(QLatin1Char(' ')))
        longest = std::max(longest, hfm.horizontalAdvance(word));
    // The margins and a pixel to spare on each side beside the longest word.
    QVERIFY2(grid.columnWidth(1) >= longest + 2 * hm, qPrintable(QString::number(grid.columnWidth(1))));
    QVERIFY2(grid.columnWidth(1) <= longest + 2 * hm + 2, qPrintable(QString::number(grid.columnWidth(1))));
    const QStringList lines = h->lines(1, 0);
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('/'))));
    QCOMPARE(testkit::titleFaults(&grid), QStringList());
    const int tall = hfm.height() + int(lines.size() - 1) * hfm.lineSpacing() + 2 * hm;
    QTRY_VERIFY2(h->height() >= tall, qPrintable(QStringLiteral("%1 < %2").arg(h->height()).arg(tall)));

    // Drawn on as many lines inside the column, nothing beside it: the ink of the
    // title reaches from its first line down to its last.
    const QImage picture = h->grab().toImage();
    const int left = h->sectionViewportPosition(1), right = left + h->sectionSize(1) - 1;
    int top = -1, bottom = -1;
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x) {
            if (qGray(picture.pixel(x, y)) >= 96)
                continue;
            QVERIFY2(x > left && x < right, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            top = top < 0 ? y : top;
            bottom = y;
        }
    QVERIFY(top >= 0);
    QVERIFY2(bottom - top >= int(lines.size() - 1) * hfm.lineSpacing(),
             qPrintable(QStringLiteral("ink from %1 to %2").arg(top).arg(bottom)));

    // A free column's title.
    DBGrid free;
    free.setFont(fontOfRow());
    free.setDataSource(&src);
    AddGridColumn(&free, 0, QStringLiteral("FIO"), 0, 1, QStringLiteral("Вид предпринимательской деятельности"), QString());
    AddGridColumn(&free, 0, QStringLiteral("KUT"), 40, 1, QStringLiteral("Код"), QString());
    free.resize(1600, 200);
    free.show();
    QVERIFY(QTest::qWaitForWindowExposed(&free));
    QTRY_COMPARE(free.header()->lines(0, 0).size(), 1);
    const int oneLine = free.header()->height();
    free.resize(free.columnWidth(1) + free.freeMinimum(free.columns().at(0)) + 20, 200);
    QTRY_VERIFY(free.header()->lines(0, 0).size() > 1);
    QTRY_VERIFY(free.header()->height() > oneLine);
    QCOMPARE(testkit::titleFaults(&free), QStringList());
    free.resize(1600, 200);
    QTRY_COMPARE(free.header()->height(), oneLine);
}

void TestGrid::pageScrolledIntoView_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("by pixel") << int(QAbstractItemView::ScrollPerPixel);
    QTest::newRow("by column") << int(QAbstractItemView::ScrollPerItem);
}

// A list whose columns come in pages, wider than its window. The columns shown with
// every page stand ahead of the pages and name the rows: they keep their place at
// the left edge and the page shown starts beside them when the grid gets its size,
// after each page step (also after the user scrolled away), and when the list is read
// anew; moving from row to row leaves the view where the user put it; Left on the
// first page goes back to the left edge. A grid without pages is left as it is.
void TestGrid::pageScrolledIntoView()
{
    QFETCH(int, mode);
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setHorizontalScrollMode(QAbstractItemView::ScrollMode(mode));
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 200, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("NST"), 102, 1, QStringLiteral("СНИЛС"), QString());
    AddGridColumn(&grid, 1, QStringLiteral("AMT"), 90, 2, QStringLiteral("Выплаты|всего"), QString());
    AddGridColumn(&grid, 1, QStringLiteral("NPP"), 60, 2, QStringLiteral("Выплаты|п/п"), QString());
    AddGridColumn(&grid, 2, QStringLiteral("DR"), 70, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(&grid, 2, QStringLiteral("INN"), 95, 1, QStringLiteral("ИНН"), QString());
    grid.setTag(1);
    grid.layoutColumns();
    grid.resize(330, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Where the first columns stand: the two shown with every page and the page's first.
    const auto placed = [&grid] {
        QStringList out;
        for (int c = 0; c < 3; ++c)
            out << QStringLiteral("%1 at %2").arg(grid.visibleColumns().at(c).field).arg(grid.columnViewportPosition(c));
        return out;
    };
    const auto besideThem = [&grid](const char *page) {
        return QStringList({QStringLiteral("FIO at 0"), QStringLiteral("NST at %1").arg(grid.columnWidth(0)),
                            QStringLiteral("%1 at %2").arg(QLatin1String(page)).arg(grid.columnWidth(0) + grid.columnWidth(1))});
    };
    int all = 0;
    for (int c = 0; c < grid.visibleColumns().size(); ++c)
        all += grid.columnWidth(c);
    QVERIFY2(all > grid.viewport()->width(), "the columns must not fit");
    QTest::qWait(20);
    QCOMPARE(placed(), besideThem("AMT"));
    QScrollBar *bar = grid.horizontalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(placed() != besideThem("AMT"));
    GridPageRight(&grid);
    QCOMPARE(grid.tag(), 2);
    QCOMPARE(placed(), besideThem("DR"));
    bar->setValue(bar->maximum());
    GridPageRight(&grid);
    QCOMPARE(placed(), besideThem("DR"));
    GridPageLeft(&grid);
    QCOMPARE(grid.tag(), 1);
    QCOMPARE(placed(), besideThem("AMT"));
    bar->setValue(bar->maximum());
    GridPageLeft(&grid);
    QCOMPARE(grid.tag(), 1);
    QCOMPARE(bar->value(), 0);
    // Moving from row to row leaves the view where it is; reading the list anew puts
    // the page back beside the names.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(bar->value(), scrolled);
    ds->close();
    ds->open();
    QTRY_COMPARE(placed(), besideThem("AMT"));

    grid.setTag(0);
    bar->setValue(bar->maximum());
    const int free = bar->value();
    grid.resize(320, 200);
    QTest::qWait(20);
    QCOMPARE(bar->value(), std::min(free, bar->maximum()));
}

void TestGrid::widthsFollowTheFont()
{
    // A long text column has no sample of its values: its designed width grows with
    // the font, is never narrower than designed, and follows a later change of font.
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 150, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("DR"), 30, 1, QStringLiteral("Дата"), QString());
    QVERIFY(grid.sampleText(grid.columns()[0]).isEmpty());
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(6);
    grid.setFont(small);
    QCOMPARE(grid.columnWidth(0), 150);
    QFont large(QStringLiteral("DejaVu Sans"));
    large.setPixelSize(22);
    grid.setFont(large);
    const double letter = QFontMetricsF(large).horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52;
    QVERIFY(grid.columnWidth(0) >= int(150 * letter / DBGrid::DesignedLetterWidth));
    QVERIFY(grid.columnWidth(1) > QFontMetrics(large).horizontalAdvance(QStringLiteral("00.00.0000")));
}

void TestGrid::picturesOfTheList()
{
    // Every numbered picture exists; with the program's theme installed it comes from
    // the theme, not from the style's stand-ins.
    for (int i = 0; i < ilEnableZR::Count; ++i) {
        QCOMPARE(ilEnableZR::Icon(i).isNull(), i == 16);
        if (i != 16 && QDir(QStringLiteral("/usr/share/icons/Tango")).exists())
            QVERIFY2(!ilEnableZR::Icon(i).name().isEmpty(), qPrintable(QString::number(i)));
    }

    auto ds = openPersons();
    SampleList list;
    list.ds = ds.get();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QList<std::pair<QToolButton *, QString>> buttons = {
        {list.tbIns, QStringLiteral("Создать")}, {list.tbOpe, QStringLiteral("Открыть")},
        {list.tbDel, QStringLiteral("Удалить")}, {list.tbLeft, QStringLiteral("Сдвиг влево")},
        {list.tbRight, QStringLiteral("Сдвиг вправо")}};
    for (const auto &[b, caption] : buttons) {
        QVERIFY(b->isVisible());
        QVERIFY2(!b->icon().isNull(), qPrintable(caption));
        QCOMPARE(b->toolTip(), caption);
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    QCOMPARE(list.tbIns->icon().name(), ilEnableZR::Icon(ilEnableZR::Create).name());
    QCOMPARE(list.tbRight->icon().name(), ilEnableZR::Icon(ilEnableZR::Right).name());
    list.reject();
}

void TestGrid::pictureSurvivesBinding()
{
    // The windows give a button its picture before or after its action is bound.
    QToolButton before, after;
    QAction a1, a2;
    SetToolButtonPicture(&before, ilEnableZR::Copy);
    BindAction(nullptr, QKeySequence(), &a1, [] {}, &before, QStringLiteral("Копия"));
    BindAction(nullptr, QKeySequence(), &a2, [] {}, &after, QStringLiteral("Копия"));
    SetToolButtonPicture(&after, ilEnableZR::Copy);
    for (QToolButton *b : {&before, &after}) {
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->icon().name(), ilEnableZR::Icon(ilEnableZR::Copy).name());
        QCOMPARE(b->toolTip(), QStringLiteral("Копия"));
    }
}

void TestGrid::maximisedWindowsFillTheirArea()
{
    // A top-level window takes the screen's available area itself, before any window
    // manager could do it.
    QDialog dlg;
    dlg.resize(200, 100);
    MaximizeWindow(&dlg);
    QCOMPARE(dlg.geometry(), dlg.screen()->availableGeometry());
    QVERIFY(dlg.windowState() & Qt::WindowMaximized);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.frameGeometry(), dlg.screen()->availableGeometry());

    QMdiArea area;
    area.resize(640, 480);
    area.show();
    auto *child = new QWidget;
    QMdiSubWindow *sub = area.addSubWindow(child, Qt::SubWindow | Qt::FramelessWindowHint);
    child->resize(100, 80);
    MaximizeWindow(child);
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->geometry(), area.viewport()->rect());
}

// While a new row is typed the grid keeps showing the current row as it is; the new
// row appears among the others once posted. An edited row shows what is typed.
void TestGrid::newRowNotDrawnOverTheCurrent()
{
    auto ds = openPersons();
    ds->setTable({"T_PERSON", {"NMR"}, {"FIO", "NPP"}});
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 200, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("NPP"), 60, 2, QStringLiteral("п/п"), QString());
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    ds->setRecNo(1);

    ds->insert();
    ds->setValue(QStringLiteral("NMR"), 4);
    ds->setValue(QStringLiteral("FIO"), QStringLiteral("Новиков Н. Н."));
    ds->setValue(QStringLiteral("NPP"), 7);
    grid.repaint();
    QCOMPARE(grid.model()->rowCount(), 3);
    QCOMPARE(grid.cellText(1, 0), QStringLiteral("Ли А. Б."));
    QCOMPARE(grid.cellText(1, 1), QStringLiteral("99999"));
    ds->post();
    QCOMPARE(grid.model()->rowCount(), 4);
    QStringList names;
    for (int r = 0; r < 4; ++r)
        names << grid.cellText(r, 0);
    QVERIFY2(names.contains(QStringLiteral("Новиков Н. Н.")) && names.contains(QStringLiteral("Ли А. Б.")),
             qPrintable(names.join(QStringLiteral(", "))));

    ds->locate(QStringLiteral("NMR"), 2);
    ds->edit();
    ds->setValue(QStringLiteral("FIO"), QStringLiteral("Ли-Ким А. Б."));
    QCOMPARE(grid.cellText(ds->recNo(), 0), QStringLiteral("Ли-Ким А. Б."));
    ds->cancel();
    m_db->execute(QStringLiteral("delete from T_PERSON where NMR = 4"));
}

void TestGrid::keysOverWholeRows_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");          // the current row after the key
    QTest::addColumn<QString>("focus");    // the control with the keyboard after the key
    QTest::addColumn<bool>("cells");       // a list that chooses cells, not rows
    QTest::newRow("End from the first row") << 0 << int(Qt::Key_End) << 0 << 2 << "g" << false;
    QTest::newRow("Home from the last row") << 2 << int(Qt::Key_Home) << 0 << 0 << "g" << false;
    QTest::newRow("Ctrl+End") << 0 << int(Qt::Key_End) << int(Qt::ControlModifier) << 2 << "g" << false;
    QTest::newRow("Ctrl+Home") << 1 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << "g" << false;
    QTest::newRow("Tab leaves forward") << 1 << int(Qt::Key_Tab) << 0 << 1 << "after" << false;
    QTest::newRow("Shift+Tab leaves back") << 1 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1 << "before" << false;
    QTest::newRow("cells: End from the first row") << 0 << int(Qt::Key_End) << 0 << 2 << "g" << true;
    QTest::newRow("cells: Home from the last row") << 2 << int(Qt::Key_Home) << 0 << 0 << "g" << true;
    QTest::newRow("cells: Ctrl+Home") << 1 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << "g" << true;
}

// A list of whole rows: Home and End go to its first and last row (the column
// staying), and Tab and Shift+Tab leave it for the controls around it, as nothing in
// it is edited. A list of cells goes to its first and last row as well, in the column
// it searches.
void TestGrid::keysOverWholeRows()
{
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    QFETCH(QString, focus);
    QFETCH(bool, cells);
    auto ds = openPersons();
    DataSource src(ds.get());
    QWidget window;
    auto *before = new QLineEdit(&window);
    before->setObjectName(QStringLiteral("before"));
    auto *grid = new DBGrid(&window);
    grid->setObjectName(QStringLiteral("g"));
    auto *after = new QLineEdit(&window);
    after->setObjectName(QStringLiteral("after"));
    grid->setDataSource(&src);
    addPersonColumns(*grid);
    if (cells)
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->layoutColumns();
    before->setGeometry(0, 0, 300, 22);
    grid->setGeometry(0, 30, 300, 150);
    after->setGeometry(0, 190, 300, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(startRow, 1));
    QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(grid->currentIndex().row(), row);
    QCOMPARE(grid->currentIndex().column(), 1);
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
}


// A list that shows its rows marked only while it has the keyboard: another control
// of its window takes the highlight away (the rows stay marked), a dialog over the
// window leaves it, and the list taking the keyboard back shows it again.
void TestGrid::selectionDrawnOnlyWithTheKeyboard()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    QWidget window;
    auto *grid = new DBGrid(&window);
    auto *edit = new QLineEdit(&window);
    grid->setDataSource(&src);
    addPersonColumns(*grid);
    grid->setAlwaysShowSelection(false);
    grid->setGeometry(0, 0, 400, 150);
    edit->setGeometry(0, 160, 400, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
    QVERIFY(testkit::highlightedPixels(grid) > 0);

    QDialog over(&window);
    over.show();
    QVERIFY(QTest::qWaitForWindowExposed(&over));
    QApplication::setActiveWindow(&over);
    QTRY_VERIFY(!grid->hasFocus());
    QVERIFY(grid->selectionShown());
    QVERIFY(testkit::highlightedPixels(grid) > 0);
    over.close();
    QApplication::setActiveWindow(&window);

    QTest::keyClick(grid, Qt::Key_Tab);
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
    QCOMPARE(testkit::highlightedPixels(grid), 0);
    grid->setFocus();
    QTRY_VERIFY(testkit::highlightedPixels(grid) > 0);

    // A list that always shows its rows keeps them highlighted without the keyboard.
    grid->setAlwaysShowSelection(true);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(testkit::highlightedPixels(grid) > 0);
}

void TestGrid::oneListShowsItsCurrentRow_data()
{
    QTest::addColumn<bool>("list");     // what has the keyboard over the window: a list, or an editor
    QTest::addColumn<bool>("shown");    // the list below still shows its current row
    QTest::newRow("a book's list over a register") << true << false;
    QTest::newRow("a card over a list") << false << true;
}

// A list window opened over another list (a book over a register) has the only current
// row drawn: the list below shows its row again once the keyboard is back. A card over
// a list leaves the list's row shown: it is the row the card is about.
void TestGrid::oneListShowsItsCurrentRow()
{
    QFETCH(bool, list);
    QFETCH(bool, shown);
    auto ds = openPersons();
    DataSource src(ds.get());
    QWidget window;
    auto *below = new DBGrid(&window);
    below->setDataSource(&src);
    addPersonColumns(*below);
    below->setGeometry(0, 0, 400, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    below->setFocus();
    QTRY_VERIFY(below->hasFocus());
    QVERIFY(testkit::highlightedPixels(below) > 0);

    auto books = openPersons();
    DataSource bookSrc(books.get());
    QDialog over(&window);
    QWidget *keyboard = nullptr;
    DBGrid *book = nullptr;
    if (list) {
        book = new DBGrid(&over);
        book->setDataSource(&bookSrc);
        addPersonColumns(*book);
        keyboard = book;
    } else {
        keyboard = new QLineEdit(&over);
    }
    keyboard->setGeometry(0, 0, 400, 150);
    over.show();
    QVERIFY(QTest::qWaitForWindowExposed(&over));
    QApplication::setActiveWindow(&over);
    keyboard->setFocus();
    QTRY_VERIFY(keyboard->hasFocus());
    QCOMPARE(below->selectionShown(), shown);
    QTRY_COMPARE(testkit::highlightedPixels(below) > 0, shown);
    if (book)
        QVERIFY(testkit::highlightedPixels(book) > 0);
    over.close();
    QApplication::setActiveWindow(&window);
    below->setFocus();
    QTRY_VERIFY(testkit::highlightedPixels(below) > 0);
}

void TestGrid::typingFindsTheFirstRow_data()
{
    QTest::addColumn<int>("column");     // searched: 0 the code, 1 the name
    QTest::addColumn<bool>("cells");     // a list that chooses cells, not rows
    QTest::addColumn<int>("current");    // the row current before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");  // the code of the row current after typing
    QTest::newRow("the current row matches") << 1 << false << 0 << "Мос" << "77";
    QTest::newRow("from the last row") << 1 << false << 3 << "Мос" << "77";
    QTest::newRow("the longer text") << 1 << false << 0 << "Моско" << "50";
    QTest::newRow("in the code column") << 0 << false << 3 << "7" << "77";
    QTest::newRow("no row matches") << 1 << false << 3 << "Ярос" << "78";
    QTest::newRow("a capital inside, with its Shift") << 1 << false << 0 << "Санкт-П" << "78";
    QTest::newRow("cells: the current row matches") << 1 << true << 0 << "Мос" << "77";
}

// Typing in a list finds the first row from the top whose value in the column searched
// starts with what was typed, wherever the current row stands (regions by name:
// "Москва г", "Московская обл", "Пермский край", "Санкт-Петербург г"). A capital
// letter comes with the Shift a keyboard presses first: typing goes on over it.
void TestGrid::typingFindsTheFirstRow()
{
    QFETCH(int, column);
    QFETCH(bool, cells);
    QFETCH(int, current);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    ::DataSet ds(*m_db);
    ds.setSelectSql(QStringLiteral("select * from T_REGION order by NAM"));
    ds.open();
    DataSource src(&ds);
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("REG"), 32, 1, QStringLiteral("Код"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("NAM"), 0, 0, QStringLiteral("Регион"), QString());
    if (cells)
        grid.setSelectionBehavior(QAbstractItemView::SelectItems);
    grid.resize(300, 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(current, column));
    for (const QChar ch : typed) {
        if (ch.isUpper())
            QTest::keyPress(&grid, Qt::Key_Shift, Qt::ShiftModifier);
        testkit::typeText(&grid, QString(ch));
        if (ch.isUpper())
            QTest::keyRelease(&grid, Qt::Key_Shift);
    }
    QCOMPARE(ds.value(QStringLiteral("REG")).toString(), found);
    QCOMPARE(grid.currentIndex().column(), column);
}

void TestGrid::columnsFitTheWidth_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("kept");   // the column that keeps its width; -1: none
    QTest::newRow("narrow columns grow") << QList<int>{46, 80, 80, 80} << 700 << -1;
    QTest::newRow("one column grows") << QList<int>{120} << 500 << -1;
    QTest::newRow("wide columns narrow") << QList<int>{200, 200, 200, 200} << 500 << -1;
    QTest::newRow("the others grow round a kept column") << QList<int>{46, 80, 80, 80} << 700 << 1;
    // (Room for the counts of the column narrowed: a figure is never cut.)
    QTest::newRow("the others narrow round a kept column") << QList<int>{200, 200, 200, 200} << 520 << 1;
}

// A grid that fits its columns to its width leaves no more than a pixel or two empty at
// its right and no column out of sight, on every page, and again after a resize;
// grown columns keep the proportions of the widths given. A column that keeps its
// width is neither grown nor narrowed: the others give way.
void TestGrid::columnsFitTheWidth()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, gridWidth);
    QFETCH(int, kept);
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QStringList fields = {QStringLiteral("NPP"), QStringLiteral("AMT"), QStringLiteral("SPN"), QStringLiteral("KUT")};
    for (int i = 0; i < widths.size(); ++i)
        AddGridColumn(&grid, i == 0 ? 0 : 1 + (i - 1) / 2, fields[i], widths[i], 2,
                      QStringLiteral("Сумма|%1").arg(i), QString());
    if (kept >= 0)
        grid.columns()[kept].keepWidth = true;
    grid.setFitToWidth(true);
    grid.resize(gridWidth, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const auto check = [&](const QString &where) {
        testkit::settle();
        int used = 0;
        QList<int> shown;
        for (int c = 0; c < grid.model()->columnCount(); ++c) {
            used += grid.columnWidth(c);
            shown << grid.columnWidth(c);
        }
        const int room = grid.viewport()->width();
        QVERIFY2(used <= room && used >= room - 2,
                 qPrintable(QStringLiteral("%1: columns %2 in %3").arg(where).arg(used).arg(room)));
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
        // Grown, every column keeps at least the width it was given.
        const QList<DBGrid::Column> vis = grid.visibleColumns();
        int given = 0;
        for (const DBGrid::Column &c : vis)
            given += grid.fittedWidth(c);
        for (int c = 0; c < vis.size() && given < room; ++c)
            QVERIFY2(shown[c] >= grid.fittedWidth(vis[c]),
                     qPrintable(QStringLiteral("%1: %2 shown %3 pixels, given %4").arg(where, vis[c].field)
                                    .arg(shown[c]).arg(grid.fittedWidth(vis[c]))));
        for (int c = 0; c < vis.size(); ++c)
            if (vis[c].keepWidth)
                QVERIFY2(shown[c] == grid.fittedWidth(vis[c]),
                         qPrintable(QStringLiteral("%1: %2 kept at %3 pixels, shown %4").arg(where, vis[c].field)
                                        .arg(grid.fittedWidth(vis[c])).arg(shown[c])));
    };
    check(QStringLiteral("first page"));
    GridPageRight(&grid);
    check(QStringLiteral("second page"));
    grid.resize(gridWidth + 150, 200);
    check(QStringLiteral("wider"));
    GridPageLeft(&grid);
    check(QStringLiteral("back on the first page"));
}

void TestGrid::namesOnOneLine_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<bool>("whole");
    QTest::newRow("room for the name") << 760 << true;
    QTest::newRow("room only in the widths given") << 560 << false;
    QTest::newRow("no room for the name") << 330 << false;
}

// A name column beside fixed columns wider than their values: the name shows whole
// where the grid has room for it beside the widths given, and is cut with an ellipsis
// on one line where it has not (the fixed columns keep their widths); the rows stay
// one line high.
void TestGrid::namesOnOneLine()
{
    QFETCH(int, gridWidth);
    QFETCH(bool, whole);
    m_db->execute(QStringLiteral("update T_PERSON set FIO = 'Константинопольская-Щедрина Е. А.' where NMR = 3"));
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("KUT"), 140, 1, QStringLiteral("Код"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("NPP"), 140, 2, QStringLiteral("п/п"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("SPN"), 140, 2, QStringLiteral("Таб."), QString());
    grid.resize(gridWidth, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    testkit::settle();
    const QString name = grid.cellText(2, 0);
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const bool fits = grid.fontMetrics().horizontalAdvance(name) <= grid.columnWidth(0) - 2 * textMargin;
    QCOMPARE(fits, whole);
    const QStringList faults = testkit::lineFaults(&grid);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        QCOMPARE(grid.rowHeight(r), grid.verticalHeader()->defaultSectionSize());
    m_db->execute(QStringLiteral("update T_PERSON set FIO = 'Шишкина Ж. Щ.' where NMR = 3"));
}

void TestGrid::fixedColumnsKeepTheirWidths_data()
{
    QTest::addColumn<bool>("filler");
    QTest::addColumn<int>("gridWidth");
    for (const bool filler : {false, true})
        for (const int width : {160, 220, 280, 340, 420, 600})
            QTest::newRow(qPrintable(QStringLiteral("%1 pixels%2").arg(width).arg(filler ? ", a filler" : "")))
                << filler << width;
}

// A name beside a fixed column (and a column that only fills the page out), the grid
// from too narrow for the name to wide: a fixed column gives up some of its given
// width only where that shows the name whole, never for a name cut all the same, and
// no value is cut where the grid has room.
void TestGrid::fixedColumnsKeepTheirWidths()
{
    QFETCH(bool, filler);
    QFETCH(int, gridWidth);
    m_db->execute(QStringLiteral("update T_PERSON set FIO = 'Константинопольская-Щедрина Е. А.' where NMR = 3"));
    const auto back = qScopeGuard([this] {
        m_db->execute(QStringLiteral("update T_PERSON set FIO = 'Шишкина Ж. Щ.' where NMR = 3"));
    });
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("SPN"), 65, 1, QStringLiteral("Тариф"), QString());
    if (filler)
        AddGridColumn(&grid, 0, QString(), 67, 1, QString(), QString());
    grid.resize(gridWidth, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    testkit::settle();
    const QStringList faults = testkit::cellFaults(&grid);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGrid::widthsByOneRuleAsRowsChange_data()
{
    QTest::addColumn<int>("gridWidth");
    for (const int width : {300, 420, 560, 800})
        QTest::newRow(qPrintable(QStringLiteral("%1 pixels").arg(width))) << width;
}

// A list of pages as the report windows lay them out (a name, columns shown with every
// page, pages of amounts and a filler), on every page and as its rows change (a row
// added, a value marked longer, a value made shorter again): the widths keep their
// rule each time (cellFaults), and the columns shown with every page keep one width.
void TestGrid::widthsByOneRuleAsRowsChange()
{
    QFETCH(int, gridWidth);
    MemTable t;
    t.addField(QStringLiteral("FIO"), FieldType::String, 100);
    t.addField(QStringLiteral("KAT"), FieldType::String, 10);
    t.addField(QStringLiteral("DGV"), FieldType::String, 10);
    t.addField(QStringLiteral("AMT"), FieldType::Decimal, 2);
    t.addField(QStringLiteral("DR"), FieldType::Date);
    t.open();
    const auto row = [&t](const QString &fio, const QString &dgv, const QString &amt) {
        t.append();
        t.setValue(QStringLiteral("FIO"), fio);
        t.setValue(QStringLiteral("KAT"), QStringLiteral("НР"));
        t.setValue(QStringLiteral("DGV"), dgv);
        t.setValue(QStringLiteral("AMT"), amt);
        t.setValue(QStringLiteral("DR"), QDate(1980, 5, 6));
        t.post();
    };
    row(QStringLiteral("Ли А. Б."), QString(), QStringLiteral("12.50"));
    row(QStringLiteral("Шишкина Ж. Щ."), QString(), QStringLiteral("100"));
    DataSource src(&t);
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("KAT"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(&grid, 0, QStringLiteral("DGV"), 32, 0, QStringLiteral("ГПД"), QString());
    AddGridColumn(&grid, 1, QStringLiteral("AMT"), 40, 2, QStringLiteral("Сумма|начислено"), QString());
    AddGridColumn(&grid, 1, QString(), 80, 0, QString(), QString());
    AddGridColumn(&grid, 1, QStringLiteral("DR"), 74, 1, QStringLiteral("Работник|ДатаРожд"), QString());
    AddGridColumn(&grid, 2, QStringLiteral("AMT"), 80, 2, QStringLiteral("Сумма|уплачено"), QString());
    AddGridColumn(&grid, 2, QString(), 145, 0, QString(), QString());
    grid.resize(gridWidth, 240);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QStringList faults;
    QHash<QString, int> widths;
    const auto look = [&](const QString &when) {
        testkit::settle();
        for (const QString &f : testkit::cellFaults(&grid) + testkit::pageWidthFaults(&grid, widths))
            faults << QStringLiteral("%1, page %2: %3").arg(when).arg(grid.tag()).arg(f);
    };
    const auto pages = [&](const QString &when) {
        look(when);
        GridPageRight(&grid);
        look(when);
        GridPageLeft(&grid);
        look(when);
    };
    pages(QStringLiteral("first shown"));
    row(QStringLiteral("Константинопольская-Щедрина Е. А."), QStringLiteral("ГПД"), QStringLiteral("-9876543.21"));
    pages(QStringLiteral("a row added"));
    t.setRecNo(0);
    t.edit();
    t.setValue(QStringLiteral("AMT"), QStringLiteral("123456789.01"));
    t.setValue(QStringLiteral("DGV"), QStringLiteral("ГПД"));
    t.post();
    pages(QStringLiteral("a row marked"));
    t.setRecNo(2);
    t.remove();
    pages(QStringLiteral("a row taken away"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The row indicator: a narrow column at the left, the list's columns beside it, that
// follows the current row.
void TestGrid::rowIndicatorMarksTheCurrentRow()
{
    auto ds = openPersons();
    DataSource src(ds.get());
    DBGrid grid;
    grid.setDataSource(&src);
    addPersonColumns(grid);
    QVERIFY(!grid.rowIndicator());
    grid.setRowIndicator(true);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    testkit::settle();
    QVERIFY(grid.rowIndicator());
    QHeaderView *v = grid.verticalHeader();
    QVERIFY(v->isVisible());
    QVERIFY2(v->width() >= 8 && v->width() <= 2 * grid.fontMetrics().height(), qPrintable(QString::number(v->width())));
    QCOMPARE(grid.viewport()->x(), v->x() + v->width());
    // The mark stands at the current row alone: ink in its section, none in the others.
    const auto inkAt = [&](int row) {
        const QImage img = v->viewport()->grab().toImage();
        const QRect r(0, v->sectionViewportPosition(row), v->width(), v->sectionSize(row));
        return testkit::inkIn(img, r.adjusted(2, 2, -2, -2)).left >= 0;
    };
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home);
    testkit::settle();
    QVERIFY(inkAt(0));
    QVERIFY(!inkAt(1));
    QTest::keyClick(&grid, Qt::Key_Down);
    testkit::settle();
    QVERIFY(!inkAt(0));
    QVERIFY(inkAt(1));
}

TESTKIT_MAIN(TestGrid)
#include "tst_grid.moc"

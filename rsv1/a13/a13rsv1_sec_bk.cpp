#include "rsv1/a13/a13rsv1_sec_bk.h"

#include "core/cardtable.h"
#include "core/rowsframe.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/arsv1_dm.h"

#include <QHash>
#include <algorithm>
#include <QLabel>

namespace {

// A line of a card: the code shown, the field stem ("P" + line + column) and one
// cell kind per column: e amount, n amount that may be below 0, k count, d date,
// c calculated amount, s calculated share, x none.
struct Line {
    const char *code, *line, *caption, *cells;
};

struct Card {
    bool tariffRow = false;          // 2.1: the tariff row, else the report row
    QStringList columns, headings;   // field suffixes and their headings
    QList<Line> lines;
};

QStringList names(std::initializer_list<const char *> ls)
{
    QStringList out;
    for (const char *l : ls)
        out << QString::fromUtf8(l);
    return out;
}

const QStringList Year = names({"N", "M1", "M2", "M3", "G"});
const QStringList YearHeads = names({"с начала РП\nдо посл. 3 мес.", "1 месяц", "2 месяц", "3 месяц", "с начала РП,\nвсего"});
const QStringList Counts = names({"G", "M1", "M2", "M3"});
const QStringList CountHeads = names({"с начала РП", "1 месяц", "2 месяц", "3 месяц"});
const QStringList Periods = names({"A", "B"});
const QStringList PeriodHeads = names({"предшествующий\nпериод", "текущий\nпериод"});

QHash<QString, Card> buildCards()
{
    QHash<QString, Card> c;
    c.insert(QStringLiteral("10"),
             {false, names({"PST", "PNK", "PD1", "PD2", "FMS"}),
              names({"страховая\nчасть", "накопительная\nчасть", "доп. тариф\nч.1 ст.58", "доп. тариф\nч.2 ст.58",
                     "ОМС"}),
              {{"100", "100", "Остаток на начало РП\n(+) задолженность, (-) переплата", "nnnnn"},
               {"110", "110", "Начислено с начала РП, всего", "ccccc"},
               {"111", "111", "   1 месяц", "ccccc"},
               {"112", "112", "   2 месяц", "ccccc"},
               {"113", "113", "   3 месяц", "ccccc"},
               {"114", "114", "   Итого за последние 3 месяца", "ccccc"},
               {"120", "120", "Доначислено с начала РП", "ccccc"},
               {"121", "121", "   в т.ч. с сумм превыш. предельную базу", "cxxxx"},
               {"130", "130", "Всего к уплате", "ccccc"},
               {"", "14N", "Уплачено до последних 3 месяцев", "eeeee"},
               {"140", "140", "Уплачено с начала РП, всего", "ccccc"},
               {"141", "141", "   1 месяц", "eeeee"},
               {"142", "142", "   2 месяц", "eeeee"},
               {"143", "143", "   3 месяц", "eeeee"},
               {"144", "144", "   Итого за последние 3 месяца", "ccccc"},
               {"145", "145", "Из уплаченного за прошлые периоды", "nnnnn"},
               {"150", "150", "Остаток на конец отчетного периода", "ccccc"}}});
    Card t21{true, Year, YearHeads, {}};
    for (const Line &l : {Line{"201", "201", "Выплаты: 1966 г.р. и старше", "eeeec"},
                          Line{"202", "202", "Выплаты: 1967 г.р. и моложе", "eeeec"},
                          Line{"203", "203", "Выплаты: временно пребывающим", "eeeec"},
                          Line{"211", "211", "Не подлежит: 1966 г.р. и старше", "eeeec"},
                          Line{"212", "212", "Не подлежит: 1967 г.р. и моложе", "eeeec"},
                          Line{"213", "213", "Не подлежит: временно пребывающим", "eeeec"},
                          Line{"221", "221", "Расходы: 1966 г.р. и старше", "eeeec"},
                          Line{"222", "222", "Расходы: 1967 г.р. и моложе", "eeeec"},
                          Line{"223", "223", "Расходы: временно пребывающим", "eeeec"},
                          Line{"231", "231", "Свыше базы: 1966 г.р. и старше", "eeeec"},
                          Line{"232", "232", "Свыше базы: 1967 г.р. и моложе", "eeeec"},
                          Line{"233", "233", "Свыше базы: временно пребывающим", "eeeec"},
                          Line{"240", "240", "База: 1966 г.р. и старше", "xcccc"},
                          Line{"241", "241", "База: 1967 г.р. и моложе", "xcccc"},
                          Line{"250", "250", "Страховая часть", "xcccc"},
                          Line{"251", "251", "Накопительная часть", "xcccc"},
                          Line{"252", "252", "С сумм свыше базы", "xcccc"},
                          Line{"260", "260", "Количество физлиц", "xkkkk"},
                          Line{"261", "261", "   из них свыше базы", "xkkkk"},
                          Line{"271", "271", "ОМС: выплаты", "eeeec"},
                          Line{"272", "272", "ОМС: не подлежит", "eeeec"},
                          Line{"273", "273", "ОМС: расходы", "eeeec"},
                          Line{"274", "274", "ОМС: свыше базы", "eeeec"},
                          Line{"275", "275", "ОМС: база", "xcccc"},
                          Line{"276", "276", "ОМС: начислено", "xcccc"}})
        t21.lines.append(l);
    c.insert(QStringLiteral("21"), t21);
    for (const auto &[raz, l0, rate] : {std::tuple{"22", 280, "4,0"}, std::tuple{"23", 290, "2,0"}}) {
        Card t{false, Year, YearHeads, {}};
        auto code = [&](int d) { return KeptName(QByteArray::number(l0 + d)); };
        t.lines = {{code(0), code(0), "Выплаты и иные вознаграждения", "eeeec"},
                   {code(1), code(1), "Не подлежащие обложению", "eeeec"},
                   {code(2), code(2), "Расходы, принимаемые к вычету", "eeeec"},
                   {code(3), code(3), "База для начисления", "xcccc"},
                   {code(4), code(4), KeptName(QByteArray("Начислено по тарифу ") + rate + " %"), "xcccc"}};
        c.insert(QLatin1String(raz), t);
        // The person counts have a column of their own layout: G and the months.
        Card persons{false, Counts, CountHeads, {{code(5), code(5), "Количество физлиц", "kkkk"}}};
        c.insert(QLatin1String(raz) + QLatin1Char('p'), persons);
    }
    c.insert(QStringLiteral("32"), {false, Counts, CountHeads,
                                    {{"321", "321", "Численность членов организации", "kkkk"},
                                     {"322", "322", "   в т.ч. инвалидов", "kkkk"},
                                     {"323", "323", "Доля инвалидов, %", "ssss"}}});
    c.insert(QStringLiteral("33"), {false, Counts, CountHeads,
                                    {{"331", "331", "Среднесписочная численность", "kkkk"},
                                     {"332", "332", "   в т.ч. инвалидов", "kkkk"},
                                     {"333", "333", "Доля инвалидов, %", "ssss"},
                                     {"334", "334", "Фонд оплаты труда", "kkkk"},
                                     {"335", "335", "   в т.ч. оплата труда инвалидов", "eeee"},
                                     {"336", "336", "Доля в фонде оплаты труда, %", "ssss"}}});
    c.insert(QStringLiteral("34"), {false, Periods, PeriodHeads,
                                    {{"1", "341", "Сумма доходов", "kk"},
                                     {"2", "342", "   в т.ч. от деятельности в области ИТ", "kk"},
                                     {"3", "343", "Доля доходов, %", "ss"},
                                     {"4", "344", "Среднесписочная численность", "kk"},
                                     {"5", "345", "Дата и номер записи в реестре", "dk"}}});
    c.insert(QStringLiteral("36"), {false, names({""}), names({"сумма"}),
                                    {{"1", "361", "Сумма доходов", "k"},
                                     {"2", "362", "   в т.ч. доходы по ст.58", "k"},
                                     {"3", "363", "Доля доходов, %", "s"}}});
    c.insert(QStringLiteral("37"), {false, Periods, PeriodHeads,
                                    {{"1", "371", "Сумма доходов", "kk"},
                                     {"2", "372", "   целевые поступления", "kk"},
                                     {"3", "373", "   гранты", "kk"},
                                     {"4", "374", "   доходы от видов деятельности", "kk"},
                                     {"5", "375", "Доля доходов, %", "ss"}}});
    c.insert(QStringLiteral("38"), {false, Periods, PeriodHeads,
                                    {{"1", "381", "Сумма доходов", "kk"},
                                     {"2", "382", "   в т.ч. от инжиниринговых услуг", "kk"},
                                     {"3", "383", "Доля доходов, %", "ss"},
                                     {"4", "384", "Среднесписочная численность", "kk"},
                                     {"5", "385", "Дата и номер положительного заключения", "dk"}}});
    return c;
}

const QHash<QString, Card> &cards()
{
    static const QHash<QString, Card> c = buildCards();
    return c;
}

::DataSet *reg() { return ARSV1_dm->qARSV1; }

// The editors of a card's lines at `y`, with their column headings; returns the
// bottom.
int addLines(CardTable &t, QList<QPair<QRect, QString>> &labels, const Card &card, int y)
{
    const int captionWidth = 300, cell = 110;
    for (int j = 0; j < card.columns.size(); ++j)
        labels.append({QRect(captionWidth + 50 + j * (cell + 4), y, cell, 36), card.headings[j]});
    y += 40;
    const CardEditable entered = EditableUnless("formed");
    for (const Line &l : card.lines) {
        labels.append({QRect(4, y, 40, 22), QString::fromUtf8(l.code)});
        labels.append({QRect(46, y, captionWidth, 22), QString::fromUtf8(l.caption)});
        for (int j = 0; j < card.columns.size(); ++j) {
            const char k = l.cells[j];
            if (k == 'x')
                continue;
            const QByteArray field = QByteArray("P") + l.line + card.columns[j].toLatin1();
            const QRect at(captionWidth + 50 + j * (cell + 4), y, cell, 22);
            if (k == 'd') {
                t.append({.kind = CardKind::Date, .name = KeptName("d" + field), .at = at,
                          .field = KeptName(field), .editable = entered});
                continue;
            }
            CardEditor e{.kind = CardKind::Number, .name = KeptName("e" + field), .at = at, .field = KeptName(field),
                         .editable = (k == 'c' || k == 's') ? NotEditable : entered,
                         .length = k == 'k' ? 10 : 15, .decimals = k == 'k' ? 0 : k == 's' ? 5 : 2,
                         .negative = k == 'n' || k == 'c'};
            t.append(e);
        }
        y += 24;
    }
    return y;
}

struct Layout {
    CardTable table;
    QList<QPair<QRect, QString>> labels;
    QList<QByteArray> negatives;
    int bottom = 0;
};

const Layout &layoutOf(const QString &raz)
{
    static QHash<QString, Layout> all;
    auto it = all.find(raz);
    if (it != all.end())
        return *it;
    Layout lay;
    int y = 8;
    if (raz == QLatin1String("21")) {
        lay.table.append({.kind = CardKind::Text, .name = "eTAR", .at = {120, y, 50, 22}, .caption = "Тариф",
                          .captionWidth = 60, .field = "TAR", .editable = NotEditable, .picker = "tar"});
        lay.table.append({.kind = CardKind::Label, .name = "tKAT", .at = {190, y, 300, 22}, .field = "KAT_G",
                          .style = "color: blue"});
        y += 30;
    }
    y = addLines(lay.table, lay.labels, cards().value(raz), y);
    if (cards().contains(raz + QLatin1Char('p')))
        y = addLines(lay.table, lay.labels, cards().value(raz + QLatin1Char('p')), y + 8);
    for (const Line &l : cards().value(raz).lines)
        if (QByteArray(l.cells).contains('n'))
            for (const QString &c : cards().value(raz).columns)
                lay.negatives.append("eP" + QByteArray(l.line) + c.toLatin1());
    lay.bottom = y;
    return *all.insert(raz, lay);
}

} // namespace

TA13RSV1_sec_bk::TA13RSV1_sec_bk(const QString &raz, QWidget *parent) : Tzr_bk(parent), Raz(raz)
{
    setObjectName(QStringLiteral("A13RSV1_%1_bk").arg(raz));
    const Layout &lay = layoutOf(raz);
    CreateEditors(lay.table);
    for (const auto &[at, caption] : lay.labels) {
        auto *l = new QLabel(caption, pBlank);
        l->setGeometry(at);
        l->setWordWrap(true);
    }
    // The caption column, then the widest table's cells and the margins.
    int columns = cards().value(raz).columns.size();
    if (cards().contains(raz + QLatin1Char('p')))
        columns = std::max(columns, int(cards().value(raz + QLatin1Char('p')).columns.size()));
    resize(std::max(500, 300 + 50 + columns * 114 + 40), lay.bottom + 80);
}

TA13RSV1_sec_bk::~TA13RSV1_sec_bk() = default;

void TA13RSV1_sec_bk::FormShow()
{
    DataSet = cards().value(Raz).tariffRow ? A13RSV1_dm->qA13RSV1A : A13RSV1_dm->qA13RSV1;
    Formed = reg()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(rsv1::a13::SectionTitle(Raz).trimmed().prepend(QStringLiteral("  ")));
    Buttons = Formed ? quint8(bbClose) : quint8(bbSave);
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(layoutOf(Raz).table, {.sources = {Tzr_bk::DataSource}, .conditions = {{"formed", Formed}},
                                            .handlers = {{QStringLiteral("tar"), [this] { ChooseTariff(); }}}});
        for (const QByteArray &n : layoutOf(Raz).negatives)
            if (auto *e = findChild<TZRNumberEditEh *>(QString::fromLatin1(n)))
                e->MinValue = Decimal::fromInt(-99999999);
        FollowComputedFields(this);
    }
    Tzr_bk::FormShow();
}

bool TA13RSV1_sec_bk::ChooseTariff()
{
    if (Formed)
        return false;
    const QVariant tar = rsv1::PickTariff(this, reg()->fieldByName(QStringLiteral("GOD"))->asString(),
                                          DataSet->value(QStringLiteral("TAR")));
    if (tar.isNull())
        return false;
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(QStringLiteral("TAR"), tar);
    try {
        DataSet->post();
        return true;
    } catch (const DbError &e) {
        ShowError(e.violates(QStringLiteral("UNQ$A13RSV1A")) ? QStringLiteral("Повтор") : e.text());
        return false;
    }
}

void TA13RSV1_sec_bk::BookOpenInsert()
{
    // A new 2.1 row is written with its tariff or not at all: without one the card
    // goes (in code, not by a key that could reach another window).
    if (!cards().value(Raz).tariffRow || m_asked)
        return;
    m_asked = true;
    if (!ChooseTariff())
        rsv1::AbandonNewRow(this);
}

void TA13RSV1_sec_bk::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const DbError &e) {
        ShowError(cards().value(Raz).tariffRow && e.violates(QStringLiteral("UNQ$A13RSV1A")) ? QStringLiteral("Повтор")
                                                                                           : e.text());
    }
}

QStringList rsv1::a13::CardSections()
{
    return names({"10", "21", "22", "23", "32", "33", "34", "36", "37", "38"});
}

void rsv1::a13::RegisterSectionCards()
{
    for (const QString &raz : CardSections())
        rsv1::RegisterSectionEditor(2013, raz, [raz](const rsv1::SectionCall &call) {
            ShowBookForm(new TA13RSV1_sec_bk(raz), 0, call.over, nullptr);
        });
}

/*
 * Turns a form's year and its list data into window descriptions, and gives the 3.1 person card
 * its behaviour. RegisterSectionLists ties each section code to a handler; when called, the
 * handler has ListWindow assemble the spec and runs the window modally. For 3.1 the spec carries a
 * factory that creates TA13RSV1_31_bk, laid out by PersonCard31. Datasets are passed as functions,
 * so the data module is asked at the time of use. The year and the lists are held by reference and
 * must outlive the registered handlers.
 */
#include "rsv1/a13/a13rsv1_lists.h"

#include "rsv1/a13/a13rsv1_year.h"

#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/rowsframe.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sections.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

const CardEditable entered31 = EditableUnless("formed");

// One entered amount of the card's single row: place, size and decimals are fixed, so callers
// differ only in field, x and length.
CardEditor amount31(const char *name, const char *field, int x, int length)
{
    return {.kind = CardKind::Number, .name = name, .at = {x, 76, 100, 22}, .field = field, .editable = entered31,
            .length = length, .decimals = 2};
}

QString listTitle(const rsv1::a13::FormYear &year, const QString &raz)
{
    // Trimming first gives exactly two leading spaces, whatever padding the section's title has.
    return QStringLiteral("  ") + year.sectionTitle(raz).trimmed();
}

// A name of the form's own: "A12RSV1" + `rest`, kept for the program's run.
const char *formName(const rsv1::a13::FormYear &year, const char *rest)
{
    // The joined byte array is a temporary that dies with this statement; KeptName is what lets
    // the specs hold a bare pointer to the text.
    return KeptName(year.prefix.toLatin1() + rest);
}

} // namespace

namespace rsv1::a13 {

// Lays the card out from the top: names at y 8, then the optional dates at 36, then headings and
// amounts. With the dates, everything below them moves down by 28, so the amounts stand at 104
// instead of 76.
RowCardSpec PersonCard31(const Persons31 &p)
{
    const CardEditable never = NotEditable;
    CardTable t = {{.kind = CardKind::Text, .name = "eFM", .at = {120, 8, 160, 22}, .caption = "ФИО", .captionWidth = 110,
                    .field = "FM", .editable = never},
                   {.kind = CardKind::Text, .name = "eIM", .at = {286, 8, 130, 22}, .field = "IM", .editable = never},
                   {.kind = CardKind::Text, .name = "eOT", .at = {422, 8, 150, 22}, .field = "OT", .editable = never}};
    int top = 0;
    if (p.datesOnCard) {
        t << CardEditor{.kind = CardKind::Date, .name = "dDAT1", .at = {180, 36, 100, 22}, .caption = "МедСправка ВТЭК с",
                        .captionWidth = 170, .field = "DAT1", .editable = entered31}
          << CardEditor{.kind = CardKind::Date, .name = "dDAT2", .at = {320, 36, 100, 22}, .caption = "по",
                        .captionWidth = 30, .field = "DAT2", .editable = entered31};
        top = 28;
    }
    // Takes the editor by value, so only the copy is shifted.
    auto moved = [top](CardEditor e) {
        e.at.translate(0, top);
        return e;
    };
    // The amounts are one line of a table: named by the group's heading and their own.
    const char *line = KeptName(p.amountHeads.value(0).toUtf8());
    // Heading 0 is the group's, so column n takes heading n + 1: SUM1 is column 2 and gets heading
    // 3, "в т.ч.: 1 мес" by default. A heading missing from the list gives an empty name.
    auto cell = [&p, line](CardEditor e, int column) {
        e.line = line;
        e.column = KeptName(p.amountHeads.value(column + 1).toUtf8());
        return e;
    };
    t << moved(cell(amount31("eSUMN", "SUMN", 8, 11), 0))
      << moved(cell({.kind = CardKind::Number, .name = "eSUMG", .at = {114, 76, 100, 22}, .field = "SUMG",
                     .editable = never, .length = 11, .decimals = 2},
                    1))
      << moved(cell(amount31("eSUM1", "SUM1", 220, 10), 2)) << moved(cell(amount31("eSUM2", "SUM2", 326, 10), 3))
      << moved(cell(amount31("eSUM3", "SUM3", 432, 10), 4));
    // The amounts' line title starts left of them, over the line it names.
    QList<QPair<QRect, QString>> labels{{QRect(4, 38 + top, 200, 16), p.amountHeads.value(0)}};
    // Must keep step with the editors' x above: 100 wide plus a gap of 6 gives 8, 114, 220, 326,
    // 432. A sixth heading would be drawn at 538 with no editor under it.
    int x = 8;
    for (const QString &c : p.amountHeads.mid(1)) {
        labels.append({QRect(x, 56 + top, 100, 16), c});
        x += 106;
    }
    // The required date is named only when dDAT1 was really added to the table above.
    return {.dataSet = p.rows,
            .caption = p.caption,
            .table = t,
            .labels = labels,
            .unique = true,
            .requiredDate = p.datesOnCard ? "dDAT1" : nullptr,
            .student = true,
            .name = p.cardName};
}

// A new certificate takes NMB from the person row current at that moment, so the persons dataset
// must stand on the owner. Both dataset functions are captured by value, because the callbacks run
// after this call has returned.
RowsFrameSpec CertificateList(const rsv1::RowsOf &certificates, const rsv1::RowsOf &persons)
{
    return {.name = "A13RSV1_31A_frame",
            .dataSet = certificates,
            .key = "NBA",
            .columns = {{"DT1_G", QStringLiteral("дата выдачи"), 1, 73},
                        {"DT2_G", QStringLiteral("дата окончания действия"), 1, 73}},
            .defaults = [persons](::DataSet &d) { d.setValue(QStringLiteral("NMB"), persons()->value(QStringLiteral("NMB"))); },
            .card = [certificates] {
                return new TA14RSV1_row_bk(
                    {.dataSet = certificates,
                     .caption = QStringLiteral("  Сведения из справки МСЭ, справки ВТЭК"),
                     .table = {{.kind = CardKind::Date, .name = "dDAT1", .at = {90, 8, 100, 22}, .caption = "Справка с",
                                .captionWidth = 80, .field = "DAT1", .editable = entered31},
                               {.kind = CardKind::Date, .name = "dDAT2", .at = {230, 8, 100, 22}, .caption = "по",
                                .captionWidth = 30, .field = "DAT2", .editable = entered31}},
                     .requiredDate = "dDAT1",
                     .name = "A13RSV1_31A_bk"});
            },
            .refuseFormed = true,
            .parent = "NMB",
            .title = "F2:   Справки",
            .titleLines = 2};
}

// The card and sums factories capture a copy of `p`: ListWindow passes a local that is gone by the
// time a card is opened.
RowsFrameSpec PersonList31(const char *name, const Persons31 &p, bool refuseFormed)
{
    // The bar separates heading levels, so columns whose texts begin alike share the upper
    // heading. SPR uses this prefix with nothing after it and so has no heading of its own.
    const QString who = p.certificateTitle + QLatin1Char('|');
    const QString pays = QStringLiteral("Суммы выплат и иных вознаграждений по каждому физическому лицу - инвалиду|");
    const QString last = pays + QStringLiteral("в том числе за последние три месяца отчетного периода|");
    // Built in steps because the optional SPR stands between the two date columns.
    QList<RowsColumn> columns{{"FIO_G", QStringLiteral("ФИО"), 0, 0}, {p.date1, who + QStringLiteral("дата выдачи"), 1, 65}};
    if (p.more)
        columns.append({"SPR", who, 1, 15});
    columns << RowsColumn{p.date2, who + QStringLiteral("дата окончания действия"), 1, 65}
            << RowsColumn{"SUMG_G", pays + QStringLiteral("всего с начала расчетного периода"), 2, 85}
            << RowsColumn{"SUM1_G", last + QStringLiteral("1 месяц"), 2, 78}
            << RowsColumn{"SUM2_G", last + QStringLiteral("2 месяц"), 2, 78}
            << RowsColumn{"SUM3_G", last + QStringLiteral("3 месяц"), 2, 78};
    return {.name = name,
            .dataSet = p.rows,
            .key = "NMB",
            .columns = columns,
            .keyLabels = {QStringLiteral("   ~"), QStringLiteral("s-сумма")},
            .card = [p] { return new TA13RSV1_31_bk(p); },
            .sums = [p] { return new TSums_bk({.dataSet = p.rows, .boxes = p.sums}); },
            .refuseFormed = refuseFormed,
            .selectionAlways = true};
}

// Built on the first call and kept for the program's run, so the reference may be handed to
// RegisterSectionLists. The caption is left empty here and ListWindow fills it from the section's
// title.
const FormLists &Lists2013()
{
    static const FormLists l = [] {
        FormLists l;
        // Members not named here keep the defaults of Persons31: dates in DT1_G and DT2_G, SPR
        // shown, no dates on the card.
        l.persons = {.certificateTitle = QStringLiteral("Сведения из справки МСЭ, справки ВТЭК"),
                     .sums = {{"SUMN", "на начало ОП", 11, 2, "Суммы выплат:"},
                              {"SUMG", "с начала РП", 11, 2},
                              {"SUM1", "в т.ч.: 1 мес", 11, 2},
                              {"SUM2", "2 мес", 11, 2},
                              {"SUM3", "3 мес", 11, 2}}};
        // The prefixes nest: PST_G gets four levels, down to "страховая часть|всего", while FMS_G
        // uses only the outer one and so stands beside "на ОПС", not under it.
        const QString sums = QStringLiteral("Сумма доначисленных страховых взносов (руб.коп.)|");
        const QString ops = sums + QStringLiteral("на ОПС|");
        const QString period = QStringLiteral("Период, за который выявлены и доначислены страховые взносы|");
        // Keys and items are matched by position: "1" belongs to " 1 - по актам проверок". Change
        // both lists together.
        l.section4 = {.basisKeys = {QStringLiteral("1"), QStringLiteral("2")},
                      .basisItems = {QStringLiteral(" 1 - по актам проверок"), QStringLiteral(" 2 - самостоятельно")},
                      .amounts = {{"PST", "Страховая часть: всего", nullptr},
                                  {"PMX", "в т.ч. с превышения", nullptr},
                                  {"PNK", "Накопительная часть", nullptr},
                                  {"PD1", "По дополнительному: ч.1 ст.58.3", nullptr},
                                  {"PD2", "тарифу: ч.2 ст.58.3", nullptr},
                                  {"FMS", "На ОМС", nullptr}},
                      .columns = {{"OSN", QStringLiteral("Основание для доначисления страховых взносов"), 1, 85},
                                  {"GOD", period + QStringLiteral("год"), 1, 85},
                                  {"MES_G", period + QStringLiteral("месяц"), 1, 0},
                                  {"PST_G", ops + QStringLiteral("страховая часть|всего"), 2, 85},
                                  {"PMX_G", ops + QStringLiteral("страховая часть|в т.ч. с превышения"), 2, 85},
                                  {"PNK_G", ops + QStringLiteral("накопительная часть"), 2, 85},
                                  {"PD1_G", ops + QStringLiteral("по дополнительному тарифу|ч.1 ст.58.3"), 2, 85},
                                  {"PD2_G", ops + QStringLiteral("по дополнительному тарифу|ч.2 ст.58.3"), 2, 85},
                                  {"FMS_G", sums + QStringLiteral("на ОМС"), 2, 85}}};
        return l;
    }();
    return l;
}

// The last branch takes whatever is not 31, 35 or 40, so a new section needs its own branch before
// it.
ListWindowSpec ListWindow(const FormYear &year, const FormLists &lists, const QString &raz)
{
    const FormYear *y = &year;
    ListWindowSpec s{.name = year.prefix + QStringLiteral("_%1_fm").arg(raz), .title = listTitle(year, raz)};
    if (raz == QLatin1String("31")) {
        // A copy, since `lists` is shared by every opening of the window and must stay without
        // datasets.
        Persons31 p = lists.persons;
        p.rows = [y] { return y->dm()->qA13RSV1B; };
        // Left unset for a year without certificates, which makes the card's constructor skip both
        // the list and F2.
        if (year.certificates)
            p.certificates = [y] { return y->dm()->qA13RSV1BA; };
        if (p.caption.isEmpty())
            p.caption = listTitle(year, raz);
        p.cardName = formName(year, "_31_bk");
        s.lists = {PersonList31(formName(year, "_31_frame"), p, true)};
    } else if (raz == QLatin1String("35")) {
        s.lists = {rsv1::ActivityList(formName(year, "_35_frame"), [y] { return y->dm()->qA13RSV1C; }, true)};
        s.header = [y] { return y->dm()->qA13RSV1; };
        // The line, 351, is fixed here; the year supplies only the ending of the field name.
        s.headerNumber = KeptName("P351" + year.registerNumber.toLatin1());
        s.headerDate = KeptName("P351" + year.registerDate.toLatin1());
    } else if (raz == QLatin1String("40")) {
        rsv1::Section4Form f = lists.section4;
        f.rows = [y] { return y->dm()->qA13RSV1D; };
        s.lists = {rsv1::Section4List(formName(year, "_40_frame"), f, true)};
    } else {
        // The 2012 window names its two frames after their places, not their kinds.
        const bool y12 = year.year == 2012;
        s.lists = rsv1::StudentLists(formName(year, y12 ? "_50_EFrame" : "_50E_frame"),
                                     formName(year, y12 ? "_50_FFrame" : "_50F_frame"),
                                     [y] { return y->dm()->qA13RSV1E; }, [y] { return y->dm()->qA13RSV1F; }, true);
    }
    return s;
}

// RegisterSectionLists walks these codes, and ListWindow must be able to build each of them.
QStringList ListSections()
{
    return {QStringLiteral("31"), QStringLiteral("35"), QStringLiteral("40"), QStringLiteral("50")};
}

void RegisterSectionLists(const FormYear &year, const FormLists &lists)
{
    // The handler outlives this loop, so `raz` is copied into it. Each call builds a fresh window
    // on the stack, and exec() holds the handler until it closes.
    for (const QString &raz : ListSections())
        rsv1::RegisterSectionEditor(year.year, raz, [&year, &lists, raz](const rsv1::SectionCall &call) {
            TA14RSV1_list_fm w(ListWindow(year, lists, raz), call.nmr, call.owner);
            w.exec();
        });
}

} // namespace rsv1::a13

// The base card is built first and then made taller for the list. The list's fixed top of 110
// clears the amounts, which end at 98, only when the dates are not on the card; with them the
// amounts would reach 126.
TA13RSV1_31_bk::TA13RSV1_31_bk(const rsv1::a13::Persons31 &p, QWidget *parent)
    : TA14RSV1_row_bk(rsv1::a13::PersonCard31(p), parent)
{
    if (!p.certificates)
        return;
    Certificates = new TRowsFrame(rsv1::a13::CertificateList(p.certificates, p.rows), pBlank);
    Certificates->setGeometry(8, 110, 420, 170);
    // Reached by F2 only, not by Tab.
    Certificates->g->setFocusPolicy(Qt::ClickFocus);
    resize(width(), height() + 180);
    aF2 = new QAction(this);
    aF2->setShortcut(QKeySequence(Qt::Key_F2));
    // The shortcut works from whichever editor of the card has the focus.
    aF2->setShortcutContext(Qt::WindowShortcut);
    connect(aF2, &QAction::triggered, this, [this] { aF2Execute(); });
    addAction(aF2);
}

void TA13RSV1_31_bk::FormShow()
{
    TA14RSV1_row_bk::FormShow();
    if (!Certificates)
        return;
    // Asked on each showing, so the list follows the report's state at that time rather than at
    // construction.
    Certificates->SetReadOnly(rsv1::ReportFormed());
    Certificates->Refresh();
}

// The person is posted before the focus moves, because new certificates take their NMB from that
// row. If finishing the edit or posting fails, the focus does not go to the list.
void TA13RSV1_31_bk::aF2Execute()
{
    if (!Certificates)
        return;
    if (DataSet->isEditing()) {
        if (!ZRFinishEditing(this))
            return;
        try {
            DataSet->post();
        } catch (const std::exception &e) {
            SaySaveRefusal(e, QStringLiteral("UNQ$") + DataSet->table().table);
            return;
        }
        Certificates->Refresh();
    }
    // F2 pressed again inside the list must not overwrite the remembered editor, or Esc would
    // return to the list itself.
    if (!Certificates->g->hasFocus())
        m_back = QApplication::focusWidget();
    Certificates->g->setFocus();
}

// Esc has two stages: from the certificates it only goes back to the card, and from the card it
// reaches the base class's cancel.
void TA13RSV1_31_bk::BookCancel()
{
    if (Certificates && Certificates->g->hasFocus()) {
        // m_back is null when the list was entered by a click without F2, or when the remembered
        // widget has been destroyed; it may also lie outside this card. The focus then goes to
        // eFM.
        QWidget *back = m_back && isAncestorOf(m_back) ? m_back.data() : Editor<QWidget>("eFM");
        back->setFocus();
        return;
    }
    TA14RSV1_row_bk::BookCancel();
}

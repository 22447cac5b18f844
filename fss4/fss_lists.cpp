/*
 * Shows and edits the tables of a 4-FSS report that hold a row per person (code 31), patent (45 or
 * 43) or receiving organisation (61). RegisterFssLists ties an edition's codes to a modal list
 * window; List describes that window's columns and Card the editors of one row, both choosing by
 * code and edition. The window builds its frame from the List spec, and the spec's card factory
 * builds a TFss4_row_bk from the Card spec. List, card and totals all work on the same data set of
 * the caller's data module, which must outlive the window. A formed report opens both list and
 * card read-only.
 */
#include "fss4/fss_lists.h"

#include "core/dbrefusal.h"
#include "core/books/s_paspo_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_table_bk.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The condition's name has to match the one TFss4_row_bk::FormShow passes to SetupEditors, where
// its value is supplied.
const CardEditable notFormed = EditableUnless("formed");

// An amount with two decimals, its editor named "e" and the field: SUM1 gives eSUM1. The editable
// flag also decides whether a minus is taken, since FormShow lowers the minimum of the editors
// marked negative.
CardEditor amount(const char *field, QRect at, int length, bool editable = true)
{
    return {.kind = CardKind::Number, .name = KeptName(QByteArray("e") + field), .at = at, .field = field,
            .editable = editable ? notFormed : NotEditable, .length = length, .decimals = 2, .negative = editable};
}

// The amounts row of the 3.1 (to 2014) and patent cards, at `y`.
void amountsRow(FssRowCardSpec &s, int y)
{
    // SUMG, the total from the start of the period, is shown but not typed in, so it is the one
    // amount here that is neither editable nor negative.
    s.table << amount("SUMN", {8, y + 20, 110, 22}, 11) << amount("SUMG", {124, y + 20, 110, 22}, 11, false)
            << amount("SUM1", {240, y + 20, 100, 22}, 10) << amount("SUM2", {346, y + 20, 100, 22}, 10)
            << amount("SUM3", {452, y + 20, 100, 22}, 10);
    s.labels << QPair<QRect, QString>{QRect(8, y - 16, 200, 16), QStringLiteral("Суммы выплат")}
             << QPair<QRect, QString>{QRect(8, y, 110, 16), QStringLiteral("на начало ТП")}
             << QPair<QRect, QString>{QRect(124, y, 110, 16), QStringLiteral("с начала РП")}
             << QPair<QRect, QString>{QRect(240, y, 100, 16), QStringLiteral("1 месяц")}
             << QPair<QRect, QString>{QRect(346, y, 100, 16), QStringLiteral("2 месяц")}
             << QPair<QRect, QString>{QRect(452, y, 100, 16), QStringLiteral("3 месяц")};
    // BookSave puts 0 into these fields when they are null. SUMG is left out because the card does
    // not write it.
    s.amounts = {QStringLiteral("SUMN"), QStringLiteral("SUM1"), QStringLiteral("SUM2"), QStringLiteral("SUM3")};
}

QString prefix(FssEdition e)
{
    return QStringLiteral("%1FSS4_").arg(FssEditionName(e));
}

// Up to 2014 the rows of table 31 are disabled persons with a certificate and amounts; from 2015
// they are foreign citizens with identity codes only. This one test switches the card, the list's
// columns and the window's placement, so the three stay in step.
bool persons2014(FssEdition e)
{
    return e == FssEdition::A12 || e == FssEdition::A14;
}

const QString pays = QStringLiteral("Суммы выплат и иных вознаграждений в пользу физических лиц|");

// The "|" separates the levels of a column heading, so head must end with one, or its text would
// run into the next level.
QList<RowsColumn> periodColumns(const QString &head)
{
    const QString last = head + QStringLiteral("в том числе за последние три месяца отчетного периода|");
    return {{"SUMG_G", head + QStringLiteral("всего с начала расчетного периода"), 2, 85},
            {"SUM1_G", last + QStringLiteral("1 месяц"), 2, 78},
            {"SUM2_G", last + QStringLiteral("2 месяц"), 2, 78},
            {"SUM3_G", last + QStringLiteral("3 месяц"), 2, 78}};
}

} // namespace

// --- cards --------------------------------------------------------------------------------

FssRowCardSpec TFss4_list_fm::Card(FssEdition e, const QString &code, TFss4_dm *dm)
{
    // A code that matches no branch below returns a spec with only its name. Such a spec is not
    // fit for a TFss4_row_bk, whose FormShow calls dataSet without testing it.
    FssRowCardSpec s;
    // For example A14 with code 45 gives "A14FSS4_45_bk".
    s.name = prefix(e) + code + QStringLiteral("_bk");
    if (code == QLatin1String("31")) {
        // The function holds the bare pointer and is called only when the card is shown, so the
        // data module has to live at least that long.
        s.dataSet = [dm] { return dm->qB; };
        // Built from the name of the edition's own child table, so each edition gets its own.
        // BookSave hands it to SaySaveRefusal when the post fails; the other codes leave it empty.
        s.duplicate = QStringLiteral("UNQ$") + dm->Edition().child(QStringLiteral("B"))->table;
        s.table = {{.kind = CardKind::Text, .name = "eFM", .at = {110, 8, 160, 22}, .caption = "ФИО", .captionWidth = 100,
                    .field = "FM", .editable = NotEditable},
                   {.kind = CardKind::Text, .name = "eIM", .at = {276, 8, 130, 22}, .field = "IM", .editable = NotEditable},
                   {.kind = CardKind::Text, .name = "eOT", .at = {412, 8, 150, 22}, .field = "OT", .editable = NotEditable}};
        // Each name is both a column of PASPO and a field of the row, because ChooseEmployee
        // copies one into the other under the same name. A list that is not empty is also what
        // makes a new row ask for an employee first.
        s.employeeFields = {QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")};
        if (persons2014(e)) {
            s.caption = QStringLiteral("  Карточка физического лица - инвалида");
            s.table << CardEditor{.kind = CardKind::Date, .name = "dDAT1", .at = {140, 40, 100, 22}, .caption = "МедСправка ВТЭК с",
                                  .captionWidth = 130, .field = "DAT1", .editable = notFormed}
                    << CardEditor{.kind = CardKind::Date, .name = "dDAT2", .at = {280, 40, 100, 22}, .caption = "по",
                                  .captionWidth = 30, .field = "DAT2", .editable = notFormed};
            amountsRow(s, 96);
            // The end of the certificate may stay empty.
            s.requiredDates = {QStringLiteral("dDAT1")};
        } else {
            s.caption = QStringLiteral("  Карточка иностранного гражданина");
            // The indexes rely on the order of the three name editors above: 1 is IM, 2 is OT.
            // Only this layout captions them.
            s.table[1].caption = "И";
            s.table[1].captionWidth = 14;
            s.table[2].caption = "О";
            s.table[2].captionWidth = 14;
            s.table << CardEditor{.kind = CardKind::Text, .name = "eINN", .at = {110, 40, 120, 22}, .caption = "ИНН",
                                  .captionWidth = 100, .field = "INN", .editable = NotEditable, .mask = "999999999999"}
                    << CardEditor{.kind = CardKind::Text, .name = "eNST", .at = {300, 40, 120, 22}, .caption = "СНИЛС",
                                  .captionWidth = 60, .field = "NST", .editable = NotEditable, .mask = "999-999-999 99"}
                    << CardEditor{.kind = CardKind::Text, .name = "eGRA", .at = {520, 40, 44, 22}, .caption = "Гражданство",
                                  .captionWidth = 90, .field = "GRA", .editable = NotEditable, .mask = "999"};
            // These three come from PASPO together with the name, which is why their editors are
            // not editable.
            s.employeeFields << QStringLiteral("INN") << QStringLiteral("NST") << QStringLiteral("GRA");
        }
    } else if (code == QLatin1String("45") || code == QLatin1String("43")) {
        s.dataSet = [dm] { return dm->qC; };
        s.caption = QStringLiteral("  Сведения о патенте");
        s.table = {{.kind = CardKind::Text, .name = "eDOK", .at = {110, 8, 130, 22}, .caption = "Патент №", .captionWidth = 100,
                    .field = "DOK", .editable = notFormed, .length = 13},
                   {.kind = CardKind::Text, .name = "ePAT", .at = {380, 8, 40, 22}, .caption = "вид деятельности",
                    .captionWidth = 130, .field = "PAT", .editable = notFormed, .length = 2},
                   {.kind = CardKind::Date, .name = "dDAT1", .at = {110, 40, 100, 22}, .caption = "Действует с ",
                    .captionWidth = 100, .field = "DAT1", .editable = notFormed},
                   {.kind = CardKind::Date, .name = "dDAT2", .at = {250, 40, 100, 22}, .caption = "по", .captionWidth = 30,
                    .field = "DAT2", .editable = notFormed}};
        // Has to follow the assignment to s.table, which would otherwise throw away the editors
        // appended here.
        amountsRow(s, 96);
        s.requiredDates = {QStringLiteral("dDAT1"), QStringLiteral("dDAT2")};
    } else if (code == QLatin1String("61")) {
        s.dataSet = [dm] { return dm->qD; };
        s.caption = QStringLiteral("  Сведения, необходимые для исчисления СВ страхователями, указанными п.2 ст.22 №125-ФЗ");
        // Editors are named "e" and the field here too; the parts declared below find them by that
        // name.
        auto num = [](const char *f, QRect at, const char *caption, int cw, int length, int decimals) {
            return CardEditor{.kind = CardKind::Number, .name = KeptName(QByteArray("e") + f), .at = at, .caption = caption,
                              .captionWidth = cw, .field = f, .editable = notFormed, .length = length, .decimals = decimals};
        };
        s.table = {{.kind = CardKind::Text, .name = "eRFSS", .at = {300, 8, 100, 22}, .caption = "Рег. номер в ФСС",
                    .captionWidth = 120, .field = "RFSS", .editable = notFormed, .mask = "9999999999"},
                   {.kind = CardKind::Text, .name = "eINN", .at = {450, 8, 120, 22}, .caption = "ИНН", .captionWidth = 40,
                    .field = "INN", .editable = notFormed, .mask = "999999999999"},
                   {.kind = CardKind::Text, .name = "eOKVED", .at = {640, 8, 80, 22}, .caption = "ОКВЭД", .captionWidth = 60,
                    .field = "OKVED", .editable = notFormed, .mask = "99.99.99"},
                   num("T61P05", {300, 40, 70, 22}, "Направлено работников", 290, 6, 0),
                   num("T61P14", {300, 68, 60, 22}, "Размер страхового тарифа (%)", 290, 4, 1),
                   num("T61P15", {300, 96, 60, 22}, "Размер страхового тарифа с учетом скидки (надбавки) (%)", 290, 5, 2)};
        const char *const base[] = {"T61P06", "T61P07", "T61P08", "T61P09", "T61P10", "T61P11", "T61P12", "T61P13"};
        const char *const months[] = {"Всего с начала расчетного периода", "1 месяц", "2 месяц", "3 месяц"};
        for (int i = 0; i < 8; ++i) {
            s.table << num(base[i], {140 + (i / 2) * 120, 180 + (i % 2) * 28, 110, 22}, nullptr, 0, 11, 2);
            // These editors have no caption of their own, so the words of their line and column
            // are given separately.
            s.table.last().line = i % 2 == 0 ? "База для начисления СВ" : "в т.ч. инвалиды";
            s.table.last().column = months[i / 2];
        }
        s.labels = {{QRect(8, 10, 150, 16), QStringLiteral("Принимающая организация")},
                    {QRect(8, 140, 200, 16), QStringLiteral("База для начисления СВ")},
                    {QRect(140, 144, 115, 32), QStringLiteral("Всего с начала\nрасчетного периода")},
                    {QRect(260, 120, 350, 40), QStringLiteral("В том числе за последние три месяца отчетного периода")},
                    {QRect(260, 160, 110, 16), QStringLiteral("1 месяц")},
                    {QRect(380, 160, 110, 16), QStringLiteral("2 месяц")},
                    {QRect(500, 160, 110, 16), QStringLiteral("3 месяц")},
                    {QRect(8, 210, 120, 16), QStringLiteral("в т.ч. инвалиды")}};
        // The base by periods: the three months as wide as each other.
        s.spanning = {QStringLiteral("В том числе за последние три месяца отчетного периода")};
        // The constructor moves onto a panel whatever lies wholly inside this rectangle, x 130 to
        // 629 and y 120 to 235. The last line of amounts ends at y = 229 and the last column at x
        // = 609, so both fit; an editor moved beyond the edge would stay outside the panel.
        s.block = QRect(130, 120, 500, 116);   // below the tariffs
        // Gives T61P05 to T61P15, the number padded to two digits: the count of workers and both
        // tariffs are stored as 0 when emptied, like the bases.
        for (int i = 5; i <= 15; ++i)
            s.amounts << QStringLiteral("T61P%1").arg(i, 2, 10, QLatin1Char('0'));
        // The disabled persons' base is a part of the base, period by period; the last
        // three months together are a part of the period's.
        for (int i = 0; i < 8; i += 2)
            s.parts.append({{QLatin1Char('e') + QLatin1String(base[i + 1])}, {QLatin1Char('e') + QLatin1String(base[i])}, {}, {}});
        for (int line = 0; line < 2; ++line)
            s.parts.append({{QLatin1Char('e') + QLatin1String(base[2 + line]), QLatin1Char('e') + QLatin1String(base[4 + line]),
                             QLatin1Char('e') + QLatin1String(base[6 + line])},
                            {QLatin1Char('e') + QLatin1String(base[line])}, {}, {}});
    }
    return s;
}

// Builds the widgets from the spec without touching any data; the data set, the binding and the
// read-only state wait for FormShow. The argument is moved from at once, so the body reads m_spec
// only.
TFss4_row_bk::TFss4_row_bk(FssRowCardSpec spec, QWidget *parent) : Tzr_bk(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.name);
    // The window's size follows the furthest editor; labels do not count. On the patent card SUM3
    // ends at x = 551 and y = 137, which gives a window of 591 by 207.
    int right = 0, bottom = 0;
    for (const CardEditor &e : m_spec.table) {
        right = std::max(right, e.at.right());
        bottom = std::max(bottom, e.at.bottom());
    }
    resize(right + 40, bottom + 70);
    CreateEditors(m_spec.table);
    DeclareParts(m_spec.parts);
    for (const auto &[at, text] : m_spec.labels) {
        auto *l = new QLabel(text, pBlank);
        l->setGeometry(at);
        // Compared by the whole text, so an entry of spanning has to repeat its label letter for
        // letter.
        if (m_spec.spanning.contains(text)) {
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        }
    }
    // Comes after the editors and labels are made, since it only moves widgets that already exist.
    if (m_spec.block.isValid()) {
        auto *panel = new QWidget(pBlank);
        panel->setObjectName(QStringLiteral("pBlock"));
        panel->setGeometry(m_spec.block);
        // Direct children only: the inner widgets of a compound editor travel with it and must not
        // be taken out of it. The list is complete before the loop starts, so changing parents
        // inside it does not upset the iteration.
        for (QWidget *w : pBlank->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != panel && !w->isWindow() && m_spec.block.contains(w->geometry())) {
                // Geometry is relative to the parent, so the panel's origin is taken off: an
                // editor at (140, 180) lands at (10, 60) on a panel at (130, 120).
                const QRect at = w->geometry().translated(-m_spec.block.topLeft());
                w->setParent(panel);
                w->setGeometry(at);
                // setParent hides a widget, so it has to be shown again.
                w->show();
            }
    }
}

// Settles the data set, the buttons and the editors before the base class shows the form; the
// focus and the question about the employee come after it.
void TFss4_row_bk::FormShow()
{
    const bool formed = FssReportFormed();
    DataSet = m_spec.dataSet();
    setWindowTitle(m_spec.caption);
    Buttons = formed ? quint8(bbCancel | bbClose) : quint8(bbSave);
    // The editors are bound at the first showing only, and keep the formed state they were given
    // then. The buttons above are chosen at every showing.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(m_spec.table, {.sources = {Tzr_bk::DataSource}, .conditions = {{QStringLiteral("formed"), formed}}});
        for (const CardEditor &e : m_spec.table)
            if (e.negative)
                Editor<TZRNumberEditEh>(e.name)->MinValue = Decimal::fromInt(-99999999);
        FollowComputedFields(this);
    }
    Tzr_bk::FormShow();
    // Nothing can be edited in a formed report, so the focus goes to the button that closes the
    // card.
    if (formed)
        bCancel->setFocus();
    if (DataSet && DataSet->state() == DataSet::Insert)
        BookOpenInsert();
}

// Patents and receiving organisations have no employee fields, so their new rows open without a
// question.
void TFss4_row_bk::BookOpenInsert()
{
    // A new row's employee first, asked once the card is up.
    if (!m_spec.employeeFields.isEmpty())
        AskOnceShown([this] { return ChooseEmployee(); });
}

// Asks until an employee who is not yet in this report is picked, then fills the row and returns
// true. Cancelling the choice returns false and leaves the row as it was.
bool TFss4_row_bk::ChooseEmployee()
{
    Database &db = zr_dm->db;
    // An identifier cannot be bound as a parameter, so the table's name does go into the text; it
    // comes from the data set's own definition, not from input.
    const QString table = DataSet->table().table;
    for (;;) {
        const QVariant ins = PickEmployee(this);
        if (ins.isNull())
            return false;
        // The new row must already carry its report's number: in SQL a comparison with null
        // matches nothing, and a repeat would go unnoticed.
        const QVariant nmr = DataSet->value(QStringLiteral("NMR"));
        // Bound values, never text joined into the statement.
        const QVariant found = db.selectValue(QStringLiteral("select first 1 NMR from %1 where NMR = :NMR and INS = :INS").arg(table),
                                              {{QStringLiteral("NMR"), nmr}, {QStringLiteral("INS"), ins}});
        if (found.isValid() && !found.isNull()) {
            ShowError(QStringLiteral("Повтор"));
            // A repeated person opens the choice again; the row has not been changed yet.
            continue;
        }
        // Set only once the check has passed. The person's details are then copied into the row,
        // one query per field, and nothing here refreshes them if PASPO changes later.
        DataSet->setValue(QStringLiteral("INS"), ins);
        for (const QString &f : m_spec.employeeFields) {
            const QVariant v = db.selectValue(QStringLiteral("select %1 from PASPO where INS = :INS").arg(f), {{QStringLiteral("INS"), ins}});
            // A person without, say, an INN gets empty text in place of null, the same as BookSave
            // does for text boxes left blank.
            DataSet->setValue(f, v.isValid() && !v.isNull() ? v : QVariant(QString()));
        }
        return true;
    }
}

// Works in a fixed order: finish the edit in progress, check the dates, fill what is empty, post,
// close. Any refusal on the way leaves the card open.
void TFss4_row_bk::BookSave()
{
    // Has to come first, because the checks below read the data set's fields and not the boxes,
    // and a value still being typed may not have reached its field.
    if (!ZRFinishEditing(this))
        return;
    for (const QString &name : m_spec.requiredDates) {
        // requiredDates holds the editors' names, such as dDAT1; the field behind each is asked of
        // the editor itself.
        auto *d = Editor<TZRDateTimeEditEh>(name.toLatin1().constData());
        if (DataSet->value(d->dataField()).isNull()) {
            ShowError(QStringLiteral("Укажите дату"));
            d->setFocus();
            return;
        }
    }
    // A row that is not being edited has nothing to fill or post; the card then simply closes with
    // mrOk.
    if (DataSet->isEditing()) {
        // An emptied amount counts as 0 and is stored so; an emptied code (a masked
        // box left blank reads as null) is stored as empty text, as the columns hold it.
        for (const QString &f : m_spec.amounts)
            if (DataSet->value(f).isNull())
                DataSet->setValue(f, 0);
        for (const CardEditor &e : m_spec.table)
            if (e.kind == CardKind::Text && e.field && DataSet->value(QLatin1String(e.field)).isNull())
                DataSet->setValue(QLatin1String(e.field), QString());
    }
    try {
        // Posted here, not by the base save: finishing the editors again would put
        // back the null of a blank masked box.
        if (DataSet->isEditing())
            DataSet->post();
        // Reached only when the post did not throw, so mrOk means the row was accepted.
        done(mrOk);
    } catch (const std::exception &e) {
        SaySaveRefusal(e, m_spec.duplicate);
    }
}

// --- lists --------------------------------------------------------------------------------

TFss4_paged_frame::TFss4_paged_frame(RowsFrameSpec spec, const QList<int> &pages, QWidget *parent)
    : TRowsFrame(std::move(spec), parent)
{
    // Pages are given by column position: 0 marks a column that stays on every page, other numbers
    // the page it belongs to. At the start the columns of 0 and 1 are visible. Columns beyond the
    // end of the shorter list are left alone.
    QList<DBGrid::Column> &cols = g->columns();
    for (int i = 0; i < cols.size() && i < pages.size(); ++i) {
        cols[i].tag = pages[i];
        cols[i].visible = pages[i] <= 1;
    }
    // The grid's own tag holds the current page, 1 to agree with the columns just made visible.
    // The page commands receive nothing but the grid, so their state has to travel in these tags.
    g->setTag(1);
    g->layoutColumns();
    // ShowFssToolPictures finds both buttons by these names.
    aLeft = AddCommand("tbLeft", nullptr, QKeySequence(Qt::Key_Left), QStringLiteral("Сдвиг влево"), [this] { GridPageLeft(g); });
    aRight = AddCommand("tbRight", nullptr, QKeySequence(Qt::Key_Right), QStringLiteral("Сдвиг вправо"), [this] { GridPageRight(g); });
}

RowsFrameSpec TFss4_list_fm::List(FssEdition e, const QString &code, TFss4_dm *dm)
{
    const QString frame = prefix(e) + code + QStringLiteral("_frame");
    RowsFrameSpec s{.name = KeptName(frame.toLatin1()), .refuseFormed = true, .allOrNone = true,
                    .selectionAlways = true};
    // Every call makes a new card with a fresh spec, so its one-time binding sees whether the
    // report is formed now.
    const auto card = [e, code, dm] { return new TFss4_row_bk(Card(e, code, dm)); };
    s.card = card;
    if (code == QLatin1String("31")) {
        s.dataSet = [dm] { return dm->qB; };
        s.key = "NMB";
        if (persons2014(e)) {
            const QString mse = QStringLiteral("Сведения из справки учреждения медико-социальной экспертизы, заключения ВТЭК|");
            s.columns = {{"FIO_G", QStringLiteral("ФИО"), 0, 0},
                         {"DAT1_G", mse + QStringLiteral("дата выдачи"), 1, 65},
                         {"DAT2_G", mse + QStringLiteral("дата окончания действия"), 1, 65}};
            s.columns += periodColumns(QStringLiteral("Суммы выплат и иных вознаграждений по каждому физическому лицу - инвалиду|"));
            // Labels given here also switch on the totals at the end of this method.
            s.keyLabels = {QStringLiteral("  ~"), QStringLiteral("s-сумма")};
        } else {
            s.columns = {{"FIO_G", QStringLiteral("ФИО физического лица - иностранного гражданина или лица без гражданства"), 0, 0},
                         {"INN", QStringLiteral("ИНН"), 1, 90},
                         {"NST", QStringLiteral("СНИЛС №"), 1, 105},
                         {"GRA", QStringLiteral("Гражданство"), 1, 90}};
            s.titlePointSize = 0;
        }
    } else if (code == QLatin1String("45") || code == QLatin1String("43")) {
        s.dataSet = [dm] { return dm->qC; };
        s.key = "NMC";
        s.columns = {{"DOK", QStringLiteral("№ патента"), 0, 105},
                     {"PAT", QStringLiteral("Вид предпринимательской деятельности"), 1, 0},
                     {"DAT1_G", QStringLiteral("Сведения из патента|дата начала действия"), 1, 65},
                     {"DAT2_G", QStringLiteral("Сведения из патента|дата окончания действия"), 1, 65}};
        s.columns += periodColumns(pays);
        s.keyLabels = {QStringLiteral("  ~"), QStringLiteral("s-сумма")};
    } else if (code == QLatin1String("61")) {
        s.dataSet = [dm] { return dm->qD; };
        s.key = "NMD";
        const QString org = QStringLiteral("Принимающая организация|");
        const QString base = QStringLiteral("База для начисления страховых взносов|");
        const QString last = base + QStringLiteral("в том числе за последние три месяца отчетного периода|");
        // The order counts: the window's constructor assigns pages by position, six columns that
        // stay, then four amounts for page 1 and four for page 2. A column added or moved here
        // needs the same change there.
        s.columns = {{"RFSS", org + QStringLiteral("Рег. номер в ФСС"), 1, 74},
                     {"INN", org + QStringLiteral("ИНН"), 1, 88},
                     {"OKVED_X", org + QStringLiteral("ОКВЭД"), 1, 60},
                     // The count takes what the fixed columns leave.
                     {"T61P05", QStringLiteral("Напра- влено работ- ников"), 1, 0},
                     // The tariff with its one decimal, as its card takes it.
                     {"T61P14", QStringLiteral("Размер страхового тарифа (%)"), 1, 85, QStringLiteral("0.0"), true},
                     {"T61P15", QStringLiteral("Размер страхового тарифа с учетом скидки (надбавки) (%)"), 1, 85, {}, true},
                     {"T61P06_G", base + QStringLiteral("всего с начала расчетного периода"), 2, 85},
                     {"T61P07_G", base + QStringLiteral("в т.ч. инвалиды"), 2, 85},
                     {"T61P08_G", last + QStringLiteral("1 месяц"), 2, 85},
                     {"T61P09_G", last + QStringLiteral("в т.ч. инвалиды"), 2, 85},
                     {"T61P10_G", QStringLiteral("База для начисления страховых взносов| в том числе за последние три месяца "
                                                 "отчетного периода|2 месяц"), 2, 85},
                     {"T61P11_G", QStringLiteral("База для начисления страховых взносов| в том числе за последние три месяца "
                                                 "отчетного периода|в т.ч. инвалиды"), 2, 85},
                     {"T61P12_G", last + QStringLiteral("3 месяц"), 2, 85},
                     {"T61P13_G", last + QStringLiteral("в т.ч. инвалиды"), 2, 85}};
        // Where the window is narrower than the organisation's columns and a page of
        // amounts, the widest give way; the two tariffs keep their width.
        s.fitWidth = true;
    } else {
        // An unknown code drops even the name and the card set above. The window's constructor
        // therefore tests dataSet before calling it.
        return {};
    }
    // Labels are set for disabled persons and for patents, the lists with SUMG to SUM3. Table 31
    // from 2015 and table 61 have none, so they get no totals.
    if (!s.keyLabels.isEmpty()) {
        // The totals: a sum beyond what an amount edit holds is shown whole.
        s.sums = [dm, code] {
            ::DataSet *rows = code == QLatin1String("31") ? dm->qB : dm->qC;
            // Of the codes that get here only 31 reads qB, so the choice above needs no third
            // case.
            return new TSums_bk({.dataSet = [rows] { return rows; },
                                 .boxes = {{"SUMG", "Всего с начала РП", 15, 2}, {"SUM1", "1 месяц", 15, 2},
                                           {"SUM2", "2 месяц", 15, 2}, {"SUM3", "3 месяц", 15, 2}},
                                 .inLine = true});
        };
        s.totalsAlways = true;
    }
    return s;
}

TFss4_list_fm::TFss4_list_fm(FssEdition edition, const QString &code, TFss4_dm *dm, QWidget *owner)
    : Tzr_fm(owner), m_edition(edition), m_code(code), m_dm(dm), m_report(owner ? owner->window() : nullptr)
{
    setObjectName(prefix(edition) + code + QStringLiteral("_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    // Used for the width loop below as well as for the frame. Whole digits are the editor's length
    // less the decimals and the point: 11 with 2 decimals gives 11 - 3 = 8, 4 with 1 decimal gives
    // 2, and 6 without decimals stays 6.
    const RowsFrameSpec spec = List(edition, code, dm);
    // The list's number columns as wide as the values the card lets a row take (a rate
    // of two whole digits is kept in a column as wide as an amount's).
    if (::DataSet *rows = spec.dataSet ? spec.dataSet() : nullptr)
        for (const CardEditor &e : Card(edition, code, dm).table)
            if (e.kind == CardKind::Number && e.field && e.length > 0)
                rows->setWholeDigits(QLatin1String(e.field), e.length - (e.decimals > 0 ? e.decimals + 1 : 0));
    if (code == QLatin1String("61"))
        Frame = new TFss4_paged_frame(spec, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, this);
    else
        Frame = new TRowsFrame(spec, this);
    root->addWidget(Frame, 1);
    // Looks the buttons up by name, so it can run only after the frame, with its paging commands
    // if it has them, is built.
    ShowFssToolPictures(Frame);
    // The name hint only where the rows are people: typing in the other lists (patents,
    // receiving organisations) finds no name.
    if (code == QLatin1String("31")) {
        auto *fio = new QLabel(QStringLiteral("ФИО   "), Frame->p2);
        fio->setStyleSheet(QStringLiteral("color: blue"));
        Frame->p2->layout()->addWidget(fio);
    }
}

void TFss4_list_fm::FormShow()
{
    // Placement, title and focus are set at the first showing only; a window the user has moved is
    // not put back when shown again.
    if (m_shown)
        return;
    m_shown = true;
    const bool formed = FssReportFormed();
    // The title comes from the current row of the report's list of tables, so that list must stand
    // on the table being opened. If it is closed or empty the title is blank.
    const QString title = m_dm->qDOC->isActive() && !m_dm->qDOC->isEmpty()
                              ? m_dm->qDOC->value(QStringLiteral("RAZ_G")).toString().trimmed()
                              : QString();
    setWindowTitle(QStringLiteral("  ") + title);
    if (m_report && m_report != this) {
        const QRect r = m_report->geometry();
        // The height cancels out, so both layouts start 25 below the report window's top. For a
        // window at (100, 50) of 1000 by 700 the older editions get x = 1099 - 11 - 775 = 313, y =
        // 75 and 775 by 650, near its right edge; the others get x = 100, y = 75 and 1000 by 675.
        if (persons2014(m_edition))
            setGeometry(r.right() - 11 - 775, r.top() + (r.height() - (r.height() - 50)) / 2, 775, r.height() - 50);
        else
            setGeometry(r.left(), r.top() + 25, r.width(), r.height() - 25);
    } else {
        resize(775, 500);
    }
    Frame->SetReadOnly(formed);
    // The report window opened the rows for the report already.
    const QVariant nmr = m_dm->qYear->isActive() && !m_dm->qYear->isEmpty() ? m_dm->qYear->value(QStringLiteral("NMR")) : QVariant();
    // Rows are read again only when they are closed or belong to another report. SetReport comes
    // before Refresh so that the reading uses the new number.
    if (Frame->Rows->param(QStringLiteral("NMR_")) != nmr || !Frame->Rows->isActive()) {
        Frame->SetReport(nmr);
        Frame->Refresh();
    }
    Frame->g->setFocus();
}

void ShowFssToolPictures(TRowsFrame *frame)
{
    using namespace ilEnableZR;
    const QList<std::pair<const char *, int>> pictures{{"tbIns", Create}, {"tbOpe", Open},  {"tbDel", Delete},
                                                       {"tbSum", Sum},    {"tbLeft", Left}, {"tbRight", Right}};
    // A name the frame has no button for is skipped, so one list of pictures serves both plain and
    // paged frames.
    for (const auto &[name, picture] : pictures)
        if (auto *b = frame->findChild<QToolButton *>(QLatin1String(name)))
            SetToolButtonPicture(b, picture);
}

void RegisterFssLists(FssEdition edition)
{
    QStringList codes{QStringLiteral("31")};
    // Patents are table 45 in 2014 and table 43 from 2015; Card and List treat the two codes
    // alike. A12 keeps only table 31, while A16 ends with 31, 43 and 61.
    if (edition == FssEdition::A14)
        codes << QStringLiteral("45");
    if (edition == FssEdition::A15 || edition == FssEdition::A16)
        codes << QStringLiteral("43");
    if (edition == FssEdition::A16)
        codes << QStringLiteral("61");
    // The edition is kept by value in the function, and the code arrives with the call. The window
    // lives on the stack: exec returns when it is closed, and it is destroyed before the caller
    // goes on.
    for (const QString &code : codes)
        RegisterFssTableEditor(edition, code, [edition](QWidget *owner, TFss4_dm *dm, const QString &c) {
            TFss4_list_fm w(edition, c, dm, owner);
            w.exec();
        });
}

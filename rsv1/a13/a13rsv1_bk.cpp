/*
 * Shows and writes the title page card of a report, working on two rows at once: the register row
 * and the report row. A static table describes the editors, the constructor creates them, and
 * FormShow binds them to the two datasets. For a new report or a copy, BookOpenInsert fills in the
 * organisation's details and WriteNewReport writes both rows together with their child rows;
 * saving can go through WriteNewReport again. What differs between forms comes in through
 * Rsv1ReportCardForm, whose hooks ReportCardForm builds from a FormYear.
 */
#include "rsv1/a13/a13rsv1_bk.h"

#include "core/corrections.h"
#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/prms.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/guards.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_new.h"

#include <QLabel>

namespace {

// The table is built on the first call and kept for the life of the program, because
// ReportCardForm hands out its address and the card keeps that pointer. Entries marked
// FromRegister belong to the register row, the others to the report row, so a new entry needs the
// mark if its field is in the register.
const CardTable &card()
{
    static const CardTable t = [] {
        const int L = 190;
        // The name "formed" must match the condition FormShow passes to SetupEditors. Editors with
        // this rule are locked once the report is formed; the acceptance mark cSTR uses the
        // opposite rule and opens only then.
        const CardEditable notFormed = EditableUnless("formed");
        auto text = [&](const char *name, int x, int y, int w, const char *caption, int cw, const char *field,
                        CardEditable e) {
            return CardEditor{.kind = CardKind::Text, .name = name, .at = {x, y, w, 22}, .caption = caption,
                              .captionWidth = cw, .field = field, .editable = e};
        };
        auto number = [&](const char *name, int x, int y, const char *caption, int cw, const char *field, int len,
                          CardEditable e) {
            return CardEditor{.kind = CardKind::Number, .name = name, .at = {x, y, 70, 22}, .caption = caption,
                              .captionWidth = cw, .field = field, .editable = e, .length = len};
        };
        return CardTable{
            {.kind = CardKind::Date, .name = "dDAT", .at = {60, 8, 100, 22}, .caption = "Дата", .captionWidth = 50,
             .field = "DAT", .source = FromRegister, .editable = notFormed},
            {.kind = CardKind::Label, .name = "tPER", .at = {180, 8, 100, 22}, .field = "PER_G", .source = FromRegister,
             .style = "color: blue"},
            {.kind = CardKind::Number, .name = "eKOR", .at = {330, 8, 50, 22}, .caption = "корр", .captionWidth = 40,
             .field = "KOR", .source = FromRegister, .editable = notFormed, .length = 3},
            {.kind = CardKind::Check, .name = "cSTR", .at = {620, 8, 130, 22}, .caption = "Принято в ПФР",
             .field = "STR", .source = FromRegister, .editable = EditableWhen("formed"), .checked = "*", .unchecked = " "},
            number("eKL1", L, 40, "Застрахованных лиц", 180, "KL1", 6, notFormed),
            number("eKL2", 460, 40, "Среднесписочная численность", 190, "KL2", 6, notFormed),
            number("eST1", L, 70, "Страниц", 180, "ST1", 6, NotEditable),
            number("eST2", 460, 70, "с приложением документов на ", 190, "ST2", 6, notFormed),
            {.kind = CardKind::Check, .name = "cLIKV", .at = {538, 40, 192, 22},
             .caption = "Прекращение деятельности", .field = "LIKV", .editable = notFormed, .checked = "l",
             .unchecked = " "},
            {.kind = CardKind::Combo, .name = "cLIC", .at = {L, 110, 170, 22}, .caption = "Организация",
             .captionWidth = 180, .field = "LIC", .editable = NotEditable,
             .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
            text("eORG", L, 138, 500, "Наименование", 180, "ORG", NotEditable),
            text("eFML", L, 166, 140, "Физическое лицо [ФИО]", 180, "FML", NotEditable),
            text("eIML", 370, 166, 120, "Имя", 35, "IML", NotEditable),
            text("eOTL", 565, 166, 125, "Отчество", 70, "OTL", NotEditable),
            text("eOGRN", L, 194, 130, "ОГРН(ИП)", 180, "OGRN", NotEditable),
            text("eINN", 400, 194, 110, "ИНН", 40, "INN", NotEditable),
            text("eKPP", 580, 194, 90, "КПП", 40, "KPP", NotEditable),
            text("eRPFR", L, 222, 130, "Регистр.номер в ПФР", 180, "RPFR", NotEditable),
            text("eOKATO", 400, 222, 110, "ОКАТО", 50, "OKATO", NotEditable),
            text("eOKVED", 580, 222, 90, "ОКВЭД", 50, "OKVED", NotEditable),
            text("eADR", L, 250, 500, "Адрес", 180, "ADR", NotEditable),
            {.kind = CardKind::Combo, .name = "cOTV", .at = {L, 288, 170, 22}, .caption = "Отчеты подтверждает",
             .captionWidth = 180, .field = "OTV", .editable = notFormed,
             .items = {"Руководитель", "Представитель", "Правопреемник"}, .keys = {"1", "2", "3"}},
            text("eTLF", 450, 288, 130, "Телефон", 70, "TLF", notFormed),
            text("eFMO", L, 316, 140, "[ФИО]", 180, "FMO", notFormed),
            text("eIMO", 370, 316, 120, "Имя", 35, "IMO", notFormed),
            text("eOTO", 565, 316, 125, "Отчество", 70, "OTO", notFormed),
            text("eORGO", L, 344, 500, "Организация представителя", 180, "ORGO", notFormed),
            text("eUNAM", L, 372, 500, "Документ, подтвержд.полномочия", 180, "UNAM", notFormed),
            text("eURIM", L, 400, 80, "серия", 180, "URIM", notFormed),
            text("eURUS", 280, 400, 80, nullptr, 0, "URUS", notFormed),
            number("eUDOK", 420, 400, "№", 30, "UDOK", 8, notFormed),
            {.kind = CardKind::Date, .name = "dUDAT", .at = {580, 400, 100, 22}, .caption = "выдан: когда",
             .captionWidth = 90, .field = "UDAT", .editable = notFormed},
            text("eUKEM", L, 428, 500, "кем", 180, "UKEM", notFormed),
            {.kind = CardKind::Text, .name = "ePRM", .at = {L, 468, 500, 22}, .caption = "Примечание",
             .captionWidth = 180, .field = "PRM", .source = FromRegister},
        };
    }();
    return t;
}

// The connection of the shared data module. The card calls the row writers below from inside the
// transaction of WriteNewRows, so they must not commit: the report would otherwise stay half
// written when a later statement fails.
Database &db()
{
    return zr_dm->db;
}

} // namespace

// Each name is used twice in BookOpenInsert, to read the organisation record and to set the report
// row, so a field added here must exist under the same name in both.
const QStringList &rsv1::a13::OrganisationFields()
{
    static const QStringList f = {QStringLiteral("LIC"),   QStringLiteral("ORG"),   QStringLiteral("FML"),
                                  QStringLiteral("IML"),   QStringLiteral("OTL"),   QStringLiteral("INN"),
                                  QStringLiteral("KPP"),   QStringLiteral("OGRN"),  QStringLiteral("RPFR"),
                                  QStringLiteral("OKATO"), QStringLiteral("OKVED"), QStringLiteral("ADR"),
                                  QStringLiteral("TLF"),   QStringLiteral("OTV"),   QStringLiteral("FMO"),
                                  QStringLiteral("IMO"),   QStringLiteral("OTO")};
    return f;
}

void rsv1::a13::AddDefaultRows(qint64 nmr)
{
    AddDefaultRows(Year2013(), nmr);
}

void rsv1::a13::CopyReportRows(qint64 source, qint64 target)
{
    CopyReportRows(Year2013(), source, target);
}

void rsv1::a13::AddDefaultRows(const FormYear &year, qint64 nmr)
{
    // The row key is drawn from the generator NMR_ID within the insert, as nothing else here needs
    // to know it. The columns not named are left to the table's own defaults.
    db().execute(QStringLiteral("insert into %1 (NMA, NMR, TAR) values (gen_id(NMR_ID, 1), :NMR, '01')")
                     .arg(year.table(QStringLiteral("A"))),
                 {{QStringLiteral("NMR"), nmr}});
}

// Takes one of two ways. Without certificates the six tables A to F are copied one after another;
// with them, table B is copied person by person, because each certificate must point to the new
// key of its person.
void rsv1::a13::CopyReportRows(const FormYear &year, qint64 source, qint64 target)
{
    const auto columns = [&year](const QString &t) { return year.columns.value(t); };
    const QString tA = year.table(QStringLiteral("A")), tB = year.table(QStringLiteral("B"));
    if (!year.certificates) {
        // Nothing of a copied row refers to another row: each table as it is.
        for (const QString &l : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                 QStringLiteral("E"), QStringLiteral("F")})
            rsv1::CopyChildRows(year.table(l), columns(year.table(l)), source, target);
        return;
    }
    // The persons first read, then each copied with its certificates under its new key.
    QList<qint64> persons;
    {
        // The whole key list is read before the first insert, so the loop below cannot meet rows
        // it has just written. The order by NMB makes the copies in the order of the source.
        Query q(db(), QStringLiteral("select NMB from %1 where NMR = :NMR order by NMB").arg(tB));
        q.setParam(QStringLiteral("NMR"), source);
        q.open();
        while (q.next())
            persons << q.value(0).toLongLong();
    }
    rsv1::CopyChildRows(tA, columns(tA), source, target);
    // Drops the first two columns, NMB and NMR, which the insert below supplies itself. The column
    // list of the persons table must therefore begin with these two: from NMB, NMR, X, Y the rest
    // is X, Y, while another order would name a key twice and lose a column.
    const QStringList personCols = columns(tB).mid(2);
    for (qint64 nmb : persons) {
        // Drawn here and not inside the SQL, because the person and the certificates both need the
        // same value.
        const qint64 key = zr_dm->NextId();
        // The single argument fills both places of %1, so the columns written and the columns read
        // cannot drift apart; only the two keys are replaced. The table names are fixed here and
        // in the next statement, so a form with `certificates` set must keep its persons and
        // certificates in these tables.
        db().execute(QStringLiteral("insert into A13RSV1B (NMB, NMR, %1) select :NEWB, :NEW, %1 from A13RSV1B "
                                    "where NMB = :OLDB")
                         .arg(personCols.join(QStringLiteral(", "))),
                     {{QStringLiteral("NEWB"), key}, {QStringLiteral("NEW"), target}, {QStringLiteral("OLDB"), nmb}});
        // Each certificate gets a key of its own and the new person key as its parent. A person
        // without certificates simply adds no rows.
        db().execute(QStringLiteral("insert into A13RSV1BA (NBA, NMB, DAT1, DAT2) select gen_id(NMR_ID, 1), :NEWB, "
                                    "DAT1, DAT2 from A13RSV1BA where NMB = :OLDB order by NBA"),
                     {{QStringLiteral("NEWB"), key}, {QStringLiteral("OLDB"), nmb}});
    }
    for (const QString &l : {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")})
        rsv1::CopyChildRows(year.table(l), columns(year.table(l)), source, target);
}

// The hooks hold a reference to `year`, not a copy, so the FormYear must outlive every card made
// from the result. The report row is asked for through the data module at each call, so no dataset
// pointer is kept from the time the hooks were made. The empty newReportValues makes
// BookOpenInsert skip that step.
Rsv1ReportCardForm rsv1::a13::ReportCardForm(const FormYear &year)
{
    return {
        .objectName = year.prefix + QStringLiteral("_bk"),
        .card = &card(),
        .report = [&year] { return year.dm()->qA13RSV1; },
        .organisationFields = &OrganisationFields(),
        .uniqueConstraint = year.uniqueName(),
        .newReportValues = {},
        .addDefaultRows = [&year](qint64 nmr) { AddDefaultRows(year, nmr); },
        .copyRows = [&year](qint64 source, qint64 target) { CopyReportRows(year, source, target); },
        .forgetRows = [&year] { year.dm()->ForgetReportRows(); },
    };
}

TA13RSV1_bk::TA13RSV1_bk(QWidget *parent) : TA13RSV1_bk(rsv1::a13::Year2013(), parent) {}

TA13RSV1_bk::TA13RSV1_bk(const rsv1::a13::FormYear &year, QWidget *parent)
    : TA13RSV1_bk(rsv1::a13::ReportCardForm(year), parent)
{
}

// The form is copied into m_form, so a temporary will do, as the constructor above passes; the
// card table and the field list it points to are not copied and must live as long as the card.
TA13RSV1_bk::TA13RSV1_bk(const Rsv1ReportCardForm &form, QWidget *parent) : Tzr_bk(parent), m_form(form)
{
    setObjectName(form.objectName);
    resize(730, 560);
    RegisterSource = new ::DataSource(nullptr, this);
    CreateEditors(*form.card);
    // The word that ends the caption of eST2, standing behind the number. It is placed by the
    // editor's geometry, so CreateEditors has to run first: with eST2 at x 460 and 70 wide,
    // right() is 529 and the word starts at 535.
    auto *tail = new QLabel(QStringLiteral("листах"), pBlank);
    tail->setObjectName(QStringLiteral("lST2"));
    const QWidget *st2 = Editor<TZRNumberEditEh>("eST2");
    tail->setGeometry(st2->geometry().right() + 6, st2->y(), 60, st2->height());
}

TA13RSV1_bk::~TA13RSV1_bk() = default;

void TA13RSV1_bk::FormShow()
{
    RegisterSource->setDataSet(Rsv1Register());
    DataSet = m_form.report();
    // Read before SetupEditors, which needs it to decide which editors are locked. "*" in STS
    // marks a formed report; any other value leaves the report open for editing.
    Formed = Rsv1Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(QStringLiteral("  Реквизиты отчета"));
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(*m_form.card, {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", Formed}}});
        Editor<TZRNumberEditEh>("eKOR")->DisplayFormat = QStringLiteral("000");
    }
    Tzr_bk::FormShow();
}

void TA13RSV1_bk::BookOpenInsert()
{
    // Once per showing: after a refused write only "Сохранить" writes again.
    if (m_prepared)
        return;
    m_prepared = true;
    ::DataSet &off = dm->qS_OFF;
    if (!off.isActive())
        off.open();
    // Done for a copy as well as for a new report: the title page takes the details from the
    // organisation record, not from the source report. The form's own starting values follow, and
    // only for "new".
    for (const QString &f : *m_form.organisationFields)
        m_form.report()->setValue(f, off.fieldByName(f)->asString());
    if (m_form.newReportValues && Prms && Prms->GetValue(QStringLiteral("_ins")).toString() == QLatin1String("new"))
        m_form.newReportValues(m_form.report());
    if (WriteNewReport())
        Editor<TZRDateTimeEditEh>("dDAT")->setFocus();
}

// Writes the register row and the report row, then in the same transaction the child rows that the
// bag asks for: "new" adds the default rows, "cpy" copies those of the report named by NMR. With
// no bag or another kind, just the two rows are written. Returns false when the write was refused.
bool TA13RSV1_bk::WriteNewReport()
{
    const QString kind = Prms ? Prms->GetValue(QStringLiteral("_ins")).toString() : QString();
    const QVariant source = Prms ? Prms->GetValue(QStringLiteral("NMR")) : QVariant();
    ::DataSet *h = m_form.report();
    ::DataSet *r = Rsv1Register();
    const bool ok = WriteNewRows({r, h}, [&] {
        // The new report's number is taken from the register row inside the callback, when that
        // row has been written. Copying report 17 into a register row numbered 20 thus calls
        // copyRows(17, 20).
        const qint64 nmr = r->value(QStringLiteral("NMR")).toLongLong();
        if (kind == QLatin1String("new")) {
            m_form.addDefaultRows(nmr);
        } else if (kind == QLatin1String("cpy")) {
            WaitCursorScope wait;
            m_form.copyRows(source.toLongLong(), nmr);
        }
    }, m_form.uniqueConstraint);
    // The child rows were written by SQL past the datasets, so what the data module holds is
    // dropped and the report row is read again. After a refusal both stay as they are, with the
    // entered values still in the card.
    if (ok) {
        m_form.forgetRows();
        h->refresh();
    }
    return ok;
}

void TA13RSV1_bk::BookSave()
{
    try {
        // WriteNewReport goes along as a callback so that a report whose first write was refused
        // can still be written from here, child rows included.
        SaveReportCard(Rsv1Register(), m_form.report(), Editor<TZRDateTimeEditEh>("dDAT"), [this] { return WriteNewReport(); });
    } catch (const std::exception &e) {
        // A correction number typed that the period already has.
        if (!corrections::SayTaken(e, Rsv1Corrections(), *Rsv1Register(), Editor<TZRNumberEditEh>("eKOR")))
            SayDbFailure(e);
    }
}

void TA13RSV1_bk::BookCancel()
{
    Tzr_bk::BookCancel();
    // The register row is a second dataset beside the card's DataSet, so its pending edits have to
    // be cancelled separately; otherwise a changed date or note would stay in the shared register
    // dataset after the card closes.
    if (Rsv1Register()->isEditing())
        Rsv1Register()->cancel();
}

int ShowA13Rsv1Card(QWidget *control, TPrms *bag)
{
    TA13RSV1_bk *bk = nullptr;
    // The type of `bk` is what tells ShowBook which card to show; its result is passed on
    // unchanged.
    return ShowBook(bk, 0, control, bag);
}

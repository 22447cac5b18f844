/*
 * Builds data-entry cards and windows over known data and hands them out as named lists. A typical
 * builder creates data modules in their global pointers, inserts a parent row and its children,
 * sets dataset parameters before opening, moves to the new row and then constructs the card. The
 * Shown it returns holds the widget and often a cleanup function, because the modules, the open
 * datasets and the inserted rows outlive the builder. The lists store functions, so no card exists
 * until a caller runs an entry. The helpers at the top choose a number editor on a card and read
 * its stored value straight from the database.
 */
#include "everycard.h"

#include "core/books/adr_bk.h"
#include "core/books/s_off_bk.h"
#include "core/prms.h"
#include "core/books/s_paspo_bk.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_bk.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "fss4/a12/a12fss4_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a15/a15fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_lists.h"
#include "fss4/fss_table_bk.h"
#include "fss4/fss_tables.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/a10ndfl2b_bk.h"
#include "ndfl/ndfl2/andfl2_buf.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "ndfl/ndfl6/a16ndfl6_bk.h"
#include "ndfl/ndfl6/a16ndfl6_bk2.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6a_bk.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62b_bk.h"
#include "personified/adv62/a10adv62c_fm.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63a_bk.h"
#include "personified/szvk/a02szvk_bk.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvkb_dok.h"
#include "personified/szvk/a02szvkc_bk.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/arsv_dm.h"
#include "rsv/rsvkit.h"

#include <QApplication>
#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace everycard {

// Shorthand for the database of the global zr_dm, which must exist before any builder or helper
// that reaches the database is called.
Database &db() { return zr_dm->db; }

// Finds the first number editor whose figure can be changed and saved on its own. Gives null when
// the widget is not a Tzr_bk, has no dataset, has no save action or has that action disabled, so
// callers must be ready for a card without such an editor.
TZRNumberEditEh *figureEditorOf(QWidget *card)
{
    auto *bk = qobject_cast<Tzr_bk *>(card);
    if (!bk || !bk->DataSet || !bk->aSave || !bk->aSave->isEnabled())
        return nullptr;
    // A figure that is a part of another, or a total of parts, may be refused for what
    // the others hold: the save would not reach the database.
    QStringList held;
    // Both sides of a sum are excluded by editor name: the parts as well as the totals they add up
    // to.
    for (const CardPart &p : bk->Parts())
        held << p.parts << p.totals;
    // An editor qualifies only if it is bound to a field, the field is stored rather than
    // calculated, and the field belongs to the card's own dataset. An editor bound to another
    // dataset would not be written by this card's save. The null check on field() has to stay
    // ahead of the two tests that dereference it.
    for (QWidget *w : bk->InputEditors())
        if (auto *n = qobject_cast<TZRNumberEditEh *>(w); n && n->DataLink()->field()
            && !n->DataLink()->field()->isCalculated() && &n->DataLink()->field()->dataSet() == bk->DataSet
            && !held.contains(n->objectName()))
            return n;
    return nullptr;
}

// Gives a small whole number that is sure to differ from the field's present value, so that
// entering it is a real change: 1 becomes 2, while 0, 2 or 1234567.89 become 1.
int otherFigure(const Field *f)
{
    return f->asDecimal() == Decimal::fromInt(1) ? 2 : 1;
}

// Reads `field` of the dataset's current row directly from its table, bypassing the dataset's own
// copy, so the answer shows what the database holds. `keyed` must point to a bool. It tells a
// dataset with no table or no keys, which cannot be looked up, from a row whose stored value is
// merely null.
QVariant storedValue(const DataSet *ds, const QString &field, bool *keyed)
{
    const TableColumns &t = ds->table();
    *keyed = !t.table.isEmpty() && !t.keys.isEmpty();
    // Without keys the where clause would be empty and the statement malformed, so the lookup ends
    // here with an invalid variant.
    if (!*keyed)
        return {};
    // One condition per key column, joined with "and". For keys NMA and NMR the clause reads "NMA
    // = :NMA and NMR = :NMR", with the parameters named after the columns.
    QStringList where;
    QVariantMap keys;
    for (const QString &k : t.keys) {
        where << QStringLiteral("%1 = :%1").arg(k);
        // The key values come from the row the dataset stands on now, so the dataset must not be
        // moved between the save and this lookup.
        keys.insert(k, ds->value(k));
    }
    // Column and table names cannot be bound as parameters and are put into the text; the key
    // values are bound. The three-argument arg() replaces the places in one pass, so a "%" inside
    // one of the names is not taken for another place.
    return db().selectValue(
        QStringLiteral("select %1 from %2 where %3").arg(field, t.table, where.join(QStringLiteral(" and "))), keys);
}

// Brings a stored value to Decimal so that it can be compared with a figure. A value that does not
// convert to Decimal goes through int, and an invalid variant therefore counts as 0.
Decimal asFigure(const QVariant &stored)
{
    return stored.canConvert<Decimal>() ? stored.value<Decimal>() : Decimal::fromInt(stored.toInt());
}

// --- the cards ---------------------------------------------------------------------

const CardTable &tableCard()
{
    // Built once on first use and returned by reference, so creating the editors and binding them
    // later work from the same descriptions. The entries of `items` and `keys` correspond by
    // position, two of each. cOTD names no field, unlike the other four.
    static const CardTable t = {
        {.kind = CardKind::Combo, .name = "cLIC", .at = {150, 6, 120, 20}, .caption = "Организация",
         .captionWidth = 80, .field = "LIC", .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {150, 32, 300, 20}, .caption = "Наименование",
         .captionWidth = 90, .field = "ORG"},
        {.kind = CardKind::Text, .name = "eINN", .at = {150, 58, 90, 20}, .caption = "ИНН", .captionWidth = 40,
         .field = "INN", .mask = "999999999999"},
        {.kind = CardKind::Text, .name = "eKPP", .at = {300, 58, 70, 20}, .caption = "КПП", .captionWidth = 40,
         .field = "KPP", .mask = "999999999"},
        {.kind = CardKind::Check, .name = "cOTD", .at = {150, 84, 60, 20}, .caption = "Обособленное подразделение"},
    };
    return t;
}

// A card made wholly from a table of descriptions: the constructor creates the editors, and the
// first showing binds them to the organisation dataset. Creation must come first, since binding
// refers to the editors of the same table.
class TableCard : public Tzr_bk {
public:
    TableCard()
    {
        resize(480, 150);
        CreateEditors(tableCard());
    }

protected:
    void FormShow() override
    {
        // Assigned before the binding and before the base FormShow, so that both run with the
        // card's dataset already in place.
        DataSet = &dm->qS_OFF;
        // FormShow can run again each time the card is shown, while the editors need binding once;
        // the flag keeps a second showing from repeating it.
        if (!m_setUp) {
            m_setUp = true;
            SetupEditors(tableCard(), CardBinding{{Tzr_bk::DataSource}, {}, {}});
        }
        // The base step comes last, when the dataset is set and the editors are bound.
        Tzr_bk::FormShow();
    }

private:
    // Becomes true on the first showing and is never reset, so the binding lasts as long as the
    // card.
    bool m_setUp = false;
};

Shown tableCardShown()
{
    // The dataset belongs to the shared `dm` and may still be open from an earlier card; closing
    // and opening it reads the rows afresh.
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    return card<TableCard>();
}

// The organisation card over the organisation row.
Shown organisationCard()
{
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    // The dataset is shared and outlives the card, so an edit the card leaves unfinished has to be
    // cancelled here, or the next user of qS_OFF would find it still in edit mode.
    return card<TS_OFF_bk>([] {
        if (dm->qS_OFF.isEditing())
            dm->qS_OFF.cancel();
    });
}

// The address card over an address of every part.
Shown addressCard()
{
    // Static because the card keeps a pointer to it after this function returns. One object serves
    // every call, and the value is set again each time, so changes made through an earlier card do
    // not carry over.
    static TPrms prms;
    // Nine places divided by commas. The third and the fifth are empty, but their commas must
    // stay, or the street and house would shift to other places.
    prms.SetValue(QStringLiteral("ADR"), QStringLiteral("123456,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,7,2,15"));
    Shown s = card<TADRBlank>();
    // The parameters are given once the card exists; the cast holds because the line above created
    // exactly a TADRBlank.
    static_cast<TADRBlank *>(s.card.get())->Prms = &prms;
    return s;
}

// The employee card over an employee kept with SNILS `nst`.
Shown employeeWithSnils(const QString &nst)
{
    // The key is drawn beforehand rather than in the statement, since it is needed again to find
    // the row in the list and to delete it at cleanup.
    const qint64 ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST, STS) values (:I, 'Константинопольская', "
                 "'Александра', 'Владимировна', '1975-04-12', :NST, ' ')", {{"I", ins}, {"NST", nst}});
    dm->qPASPO.close();
    // The list is opened with the same single blank that the row was given in STS. A different
    // value in one of the two places could leave the new employee out of the list.
    dm->qPASPO.setParam(QStringLiteral("STS_"), QStringLiteral(" "));
    dm->qPASPO.open();
    // A failed search only warns. The card is still built, but then over whichever row the list
    // stands on.
    if (!dm->qPASPO.locate(QStringLiteral("INS"), ins))
        qWarning("the employee is not in the list");
    // `ins` is captured by value because the cleanup runs after this function has returned. The
    // list is closed before its row is deleted, so it does not go on showing an employee who is
    // gone.
    return card<TS_PASPO_bk>([ins] {
        dm->qPASPO.close();
        db().execute("delete from PASPO where INS = :I", {{"I", ins}});
    });
}

Shown employeeCard()
{
    return employeeWithSnils(QStringLiteral("112-233-445 95"));
}

// An ADV-6-2 report of period `nmp` with one initial record of one employee.
Adv62::Adv62(int nmp, const char *sve)
{
    // The modules go into global pointers, where the cards and drop() find them; the register's
    // module is created first and dropped last.
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A10ADV62_dm = new TA10ADV62_dm(nullptr);
    nmr = db().nextId();
    // NMR ties the report together: the register row, the report row, the period row and the
    // record below carry the same key. The record also refers to the employee by INS, so the
    // employee is inserted before it.
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-04-10', 'adv-6-2', :P)",
                 {{"N", nmr}, {"P", nmp}});
    db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
    db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)",
                 {{"N", nmr}, {"P", nmp}});
    ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Сидоров', 'Пётр', 'Ильич', "
                 "'1970-05-01', '112-233-445 95')", {{"I", ins}});
    // Kept in the object as well as in the row: adv62Period() hangs its period line on this key.
    nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, AVT, VM1, PM1, STN) values "
                 "(:B, :N, :P, :I, 'НР', 't', :S, 'a', 1234567.89, 1234567.88, :STN)",
                 {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"S", QString::fromLatin1(sve)},
                  // the widest figures for an initial record's layout; a correcting
                  // record's charge as its editor takes it
                  {"STN", qstrcmp(sve, "3") == 0 ? QStringLiteral("9999999.99") : QStringLiteral("1000")}});
    // Parameters are set before open() because they decide which rows are fetched. The locate()
    // afterwards matters just as much, as the card is built over the current row of each dataset.
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    r->locate(QStringLiteral("NMR"), nmr);
    DataSet *b = A10ADV62_dm->qA10ADV62B;
    b->setParam(QStringLiteral("NMR_"), nmr);
    b->setParam(QStringLiteral("NMP_"), nmp);
    b->setParam(QStringLiteral("INS_"), ins);
    b->open();
    b->locate(QStringLiteral("NMB"), nmb);
}

// Needs no object, since the Adv62 that built the data is a local of the builder and is gone by
// the time the card is finished with. It works on the global modules alone, the dependent one
// first.
void Adv62::drop()
{
    dropModules(A10ADV62_dm, AVERTAN_dm);
}

Shown adv62Record(int nmp, const char *sve)
{
    // Only the constructor's effects are wanted here, that is the rows, the modules and the
    // datasets' positions; the object itself need not outlive the card.
    Adv62 a(nmp, sve);
    return card<TA10ADV62B_bk>(&Adv62::drop);
}

Shown adv62Period()
{
    Adv62 a(11303);
    // The line hangs on the record through NMB, and its dates, July to September 2011, lie in the
    // year of period 11303.
    db().execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P11, P11A, P14, P14A) values "
                 "(gen_id(NMR_ID, 1), :B, '2011-07-01', '2011-09-30', '', '', 'РКС', 1.5)", {{"B", a.nmb}});
    // The constructor opens the register and the record but not the period lines, so they are
    // opened here, before the card is built over them.
    DataSet *c = A10ADV62_dm->qA10ADV62C;
    c->setParam(QStringLiteral("NMB_"), a.nmb);
    c->open();
    Shown s = card<TA10ADV62C_bk>(&Adv62::drop);
    // Each entry joins an editor's name to a text expected beside it. One editor may have several
    // entries with different signs between name and text, as eP11 has with "=" and ">".
    s.captions = {"eP10=Прерван", "eNAM11=Льготные условия стажа",
                  "eP11=Особые условия труда:", "eP11>основание", "eP11A=код позиции списка",
                  "eP12=Исчисление стажа:", "eP12>основание",
                  "eP13=Досрочное НазнПенсии:", "eP13>основание", "eP13C=частьСтав",
                  "eNAM14=Территориальные условия:", "eP14=Код", "eP14>код",
                  "eP14A=Коэффициент", "eP14A>районный коэффициент"};
    return s;
}

// The amounts of an SZV-6-3 record of 2012 with sums in every month.
Shown szv63Amounts()
{
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A11SZV63_dm = new TA11SZV63_dm(nullptr);
    // The three keys are drawn together up front: the amounts row refers to the report and the
    // employee, and its own key is needed later to make it current.
    const qint64 nmr = db().nextId(), ins = db().nextId(), nma = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', 12501)", {{"N", nmr}});
    db().execute("insert into A11SZV63 (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО', '7701234564', "
                 "'770101001', '087-105-012345')", {{"N", nmr}});
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Иванов', 'Пётр', 'Ильич', '1970-05-01', "
                 "'112-233-445 95')", {{"I", ins}});
    // NMR and INS must repeat the keys of the rows inserted above, because the dataset below is
    // opened by that same pair.
    db().execute("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, S01, V12, S12) values "
                 "(:A, :N, :I, 'НР', 't', '3', 9999999.99, 1234567.89, 8888888.88, 7777777.77)",
                 {{"A", nma}, {"N", nmr}, {"I", ins}});
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    r->locate(QStringLiteral("NMR"), nmr);
    // Opened by report and employee, then moved to the one row inserted above, which the card
    // shows.
    DataSet *a = A11SZV63_dm->qA11SZV63A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->setParam(QStringLiteral("INS_"), ins);
    a->open();
    a->locate(QStringLiteral("NMA"), nma);
    return card<TA11SZV63A_bk>([] {
        dropModules(A11SZV63_dm, AVERTAN_dm);
    });
}

// An SZV-K report with one employee's document, one organisation and one period
// line with every code, and an additional line of that period; qA02SZVKA stands on
// the document, qA02SZVKB on the organisation, qA02SZVKC on the line (or the
// additional one).
struct Szvk {
    // The keys form a chain from parent to child: report, document, organisation, period line.
    // `ncc` is the key of the additional line, a row of the same table as the period line that
    // points to it through its NCC column.
    qint64 nmr = 0, nma = 0, nmb = 0, nmc = 0, ncc = 0;

    // `additional` chooses which of the two lines becomes current. `year` goes into GODP, and its
    // default, an invalid variant, stores a null there.
    explicit Szvk(bool additional, const QVariant &year = {})
    {
        AVERTAN_dm = new TAVERTAN_dm(nullptr);
        A02SZVK_dm = new TA02SZVK_dm(nullptr);
        nmr = db().nextId();
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP) values (:N, '2013-02-14', 'szv-k', 2001, :G)",
                     {{"N", nmr}, {"G", year}});
        db().execute("insert into A02SZVK (NMR, LIC, ORG) values (:N, 'ul', 'ООО')", {{"N", nmr}});
        const qint64 ins = db().nextId();
        db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Константинопольская', "
                     "'Александра', 'Владимировна', '1955-04-12', '112-233-445 95')", {{"I", ins}});
        nma = db().nextId();
        // The document copies number, names and birth date from the employee's row instead of
        // repeating them, so the two agree. The employee must already be inserted: with no
        // matching INS the select would yield nothing and no document would be created.
        db().execute("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR, P14, P14A) select :A, :N, INS, "
                     "'3', NST, FM, IM, OT, DR, 'РКС', 1.5 from PASPO where INS = :I",
                     {{"A", nma}, {"N", nmr}, {"I", ins}});
        nmb = db().nextId();
        db().execute("insert into A02SZVKB (NMB, NMA, ORG, P15) values (:B, :A, 'Завод имени Лихачёва', 'РАБОТА')",
                     {{"B", nmb}, {"A", nma}});
        nmc = db().nextId();
        // A single line carries every kind of code at once, so one card has a value for each of
        // its groups of editors.
        db().execute("insert into A02SZVKC (NMC, NMB, DAT1, DAT2, P14, P14A, P11, P11A, P12, P12A, P12B, P12C, P10, "
                     "P13, P13V, P13A, P13B, P13C, P13D, P13E, DLG) values (:C, :B, '1980-01-01', '1999-12-31', 'МКС', "
                     "1.7, '27-1', '1010100а-1753а', 'ЛЕТРАБ', 12, 11, 30, 'ДЕТИ', 'ВЫСЛ', 'd', 12, 11, 30, 1234, "
                     "1.25, 'Слесарь-инструментальщик')", {{"C", nmc}, {"B", nmb}});
        ncc = db().nextId();
        // Shares NMB with the period line, so both rows come with the same organisation, and takes
        // the period line's key in NCC, which marks it as belonging to that line. The period line
        // has to be inserted first.
        db().execute("insert into A02SZVKC (NMC, NMB, NCC, P11, P11A) values (:C, :B, :P, '27-2', '2290000а-1753')",
                     {{"C", ncc}, {"B", nmb}, {"P", nmc}});
        DataSet *r = AVERTAN_dm->qAVERTAN;
        r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        r->open();
        r->locate(QStringLiteral("NMR"), nmr);
        // From here the datasets are opened from parent to child, each with the key of the level
        // above and then moved to the row made here.
        DataSet *a = A02SZVK_dm->qA02SZVKA;
        a->setParam(QStringLiteral("NMR_"), nmr);
        a->setParam(QStringLiteral("NMD_"), QVariant());
        a->open();
        a->locate(QStringLiteral("NMA"), nma);
        DataSet *b = A02SZVK_dm->qA02SZVKB;
        b->setParam(QStringLiteral("NMA_"), nma);
        b->open();
        b->locate(QStringLiteral("NMB"), nmb);
        DataSet *c = A02SZVK_dm->qA02SZVKC;
        c->setParam(QStringLiteral("NMB_"), nmb);
        c->open();
        // Both lines are in this dataset, since both were inserted under `nmb`; the position alone
        // decides whether the card shows the period line or the additional one.
        c->locate(QStringLiteral("NMC"), additional ? ncc : nmc);
    }

    // Static for use as a plain cleanup function after the Szvk that built the data has gone.
    // Modules are dropped in the reverse of the order they were created in.
    static void drop()
    {
        dropModules(A02SZVK_dm, AVERTAN_dm);
    }
};

Shown szvkPeriod(bool additional)
{
    // The object may end with this function, since the card depends on the global modules that the
    // constructor has opened and positioned.
    Szvk s(additional);
    return card<TA02SZVKC_bk>(&Szvk::drop);
}

// The SZV-K report card over a report kept with the year `year`.
Shown szvkReport(const QString &year)
{
    Szvk s(false, year);
    // The constructor leaves this dataset closed, so the report row is opened here before its card
    // is built.
    DataSet *h = A02SZVK_dm->qA02SZVK;
    h->setParam(QStringLiteral("NMR_"), s.nmr);
    h->open();
    return card<TA02SZVK_bk>(&Szvk::drop);
}

// The report window the SZV-K windows take their places and sizes from.
QWidget *szvkOwner()
{
    // Created on the first call, not at program start, because a QWidget may be made only once the
    // QApplication exists. It is then kept for the rest of the run, so every window built on it
    // sees the same place and size, 800 by 600 at 20, 20.
    static QWidget *owner = [] {
        auto *w = new QWidget;
        w->setGeometry(20, 20, 800, 600);
        return w;
    }();
    return owner;
}

// The document window: its header stands above the organisation list.
Shown szvkDocument()
{
    Szvk s(false);
    auto w = std::make_unique<TA02SZVKB_dok>(szvkOwner(), s.nma);
    // The pointer is taken before the move: the braces below are evaluated left to right, so a
    // w.get() written there would already give null. Here the window itself also serves as the
    // blank.
    QWidget *blank = w.get();
    return {std::move(w), blank, &Szvk::drop};
}

// The organisation window: kind of activity and name above the period lines.
Shown szvkOrganisation()
{
    Szvk s(false);
    // Receives no key, unlike the document window; the Szvk constructor has already put the
    // organisation dataset on the right row.
    auto w = std::make_unique<TA02SZVKC_dok>(szvkOwner());
    QWidget *blank = w.get();
    return {std::move(w), blank, &Szvk::drop};
}

// The personified register's batch number at forming, over an ADV-6-2 report.
Shown firstBatchNumber()
{
    // The window is opened over an existing report, which the Adv62 constructor creates and makes
    // current in the register.
    Adv62 a(13301);
    return card<TAVERTAN_pch>(&Adv62::drop);
}

// A tax RSV report of the first quarter of 2017 with one Section 3 person, one row
// of each of the person's lists; the title row, the first tariff and the rows open.
Rsv::Rsv()
{
    // The register's module comes first and the edition's second; drop() releases them the other
    // way round.
    ARSV_dm = new TARSV_dm(nullptr);
    A17RSV_dm = new TA17RSV_dm(nullptr);
    nmr = rsvkit::newReport(rsvkit::quarter(2017, 1), QDate(2017, 4, 15));
    // The key is narrowed to int for the helpers below, so generator values have to stay within
    // the range of int.
    const int ins = int(db().nextId());
    rsvkit::addEmployee(ins, QStringLiteral("Константинопольская"), QStringLiteral("Александра"),
                        QStringLiteral("Владимировна"));
    // Kept as a member because the category and additional rows hang on it and the three Section 3
    // datasets below are positioned or opened by it.
    nm3 = rsvkit::addPerson(nmr, ins);
    rsvkit::addCategory(nm3, QStringLiteral("НР"), {{"VP1", 9999999.99}, {"OP1", 8888888.88}});
    rsvkit::addAdditional(nm3, QStringLiteral("21"), {{"DP1", 9999999.99}});
    rsvkit::openRegisterOn(nmr);
    DataSet *t = A17RSV_dm->qA17RSV;
    t->setParam(QStringLiteral("NMR_"), nmr);
    t->open();
    // Must be open before the next dataset, whose parameter is the NMA of the row this one stands
    // on after opening.
    DataSet *a = A17RSV_dm->qA17RSVA;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    DataSet *d = A17RSV_dm->qA17RSVA_DOC;
    d->setParam(QStringLiteral("NMA_"), a->value(QStringLiteral("NMA")));
    d->open();
    DataSet *p = A17RSV_dm->qA17RSVR3;
    p->setParam(QStringLiteral("NMR_"), nmr);
    p->open();
    p->locate(QStringLiteral("NM3"), nm3);
    // The two lists differ only in their table: both hang on the person, so both are opened with
    // the same key.
    for (DataSet *rows : {A17RSV_dm->qA17RSVR3A, A17RSV_dm->qA17RSVR3B}) {
        rows->setParam(QStringLiteral("NM3_"), nm3);
        rows->open();
    }
}

void Rsv::drop()
{
    dropModules(A17RSV_dm, ARSV_dm);
}


Shown ndfl2LoadOptions()
{
    // A single module is enough here: no report is inserted, so there are no rows to open or
    // delete.
    ANDFL2_dm = new TANDFL2_dm(nullptr);
    return card<TANDFL2_imp>([] {
        dropModules(ANDFL2_dm);
    });
}

// A 2-NDFL certificate with an income, a deduction attached to it and a deduction of
// the deduction table; the line `dxv` ("d" income, "a" attached, "v" deduction table)
// current in its table.
Shown ndfl2Line(char dxv)
{
    A10NDFL2_dm = new TA10NDFL2_dm(nullptr);
    // The key of the income line is drawn in advance because the deduction attached to it must
    // refer to it.
    const qint64 nmr = db().nextId(), ins = db().nextId(), nma = db().nextId(), income = db().nextId();
    db().execute("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP) values (:N, '2017-03-20', 1, 16101, 0, "
                 "'45383000', '1')", {{"N", nmr}});
    db().execute("insert into PASPO (INS, FM, IM) values (:I, 'Сидоров', 'Пётр')", {{"I", ins}});
    db().execute("insert into A10NDFL2A (NMA, NMR, INS, STA, AVT1, AVT2) values (:A, :N, :I, 13, 'a', 'a')",
                 {{"A", nma}, {"N", nmr}, {"I", ins}});
    // One statement serves three lines. The attached deduction is stored with DXV "d" just like
    // the income and differs by having the income's key in NBB; the argument's "a" is never
    // written to the table.
    const char *line = "insert into A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM) values (:B, :A, :X, :BB, :M, :K, 100)";
    db().execute(line, {{"B", income}, {"A", nma}, {"X", "d"}, {"BB", QVariant()}, {"M", "07"}, {"K", "2000"}});
    db().execute(line, {{"B", db().nextId()}, {"A", nma}, {"X", "d"}, {"BB", income}, {"M", ""}, {"K", "503"}});
    db().execute(line, {{"B", db().nextId()}, {"A", nma}, {"X", "v"}, {"BB", QVariant()}, {"M", ""}, {"K", "126"}});
    // The cleanup captures its keys by value and is handed to whichever card is built below. The
    // module is dropped before the rows are deleted, so its datasets are no longer open on them.
    const auto drop = [nmr, ins] {
        dropModules(A10NDFL2_dm);
        db().execute("delete from ANDFL2 where NMR = :N", {{"N", nmr}});
        db().execute("delete from PASPO where INS = :I", {{"I", ins}});
    };
    // Table deductions are read through a dataset of their own, while income and attached
    // deductions share the other one.
    DataSet *lines = dxv == 'v' ? A10NDFL2_dm->qA10NDFL2C : A10NDFL2_dm->qA10NDFL2B;
    lines->setParam(QStringLiteral("NMA_"), nma);
    lines->open();
    // With "a" the search looks for the line whose NBB holds the income's key, which only the
    // attached deduction has. With "d" no search is made and the dataset stays where opening left
    // it.
    if (dxv == 'a')
        lines->locate(QStringLiteral("NBB"), income);
    if (dxv == 'v') {
        Shown s = card<TA10NDFL2C_bk>(drop);
        s.captions = {"eKVCH=Выч", "eSVCH=Вычет", "eSVCH^Сумма"};
        return s;
    }
    Shown s = card<TA10NDFL2B_bk>(drop);
    s.captions = {"cMES=Месяц", "eKDXD=Дох", "eSMM=Сумма"};
    // The deduction code has a heading only on the attached line; for an income the entry names
    // the editor with no text after the sign.
    s.captions << (dxv == 'a' ? QStringLiteral("eKVCH=Выч") : QStringLiteral("eKVCH="));
    return s;
}

// A 2-NDFL register of 2017 with one certificate at 13 %, open on its card.
Shown ndfl2Certificate()
{
    // Both modules are needed, as this card works with the register row as well as the
    // certificate; ndfl2Line() manages with the second alone.
    ANDFL2_dm = new TANDFL2_dm(nullptr);
    A10NDFL2_dm = new TA10NDFL2_dm(nullptr);
    const qint64 nmr = db().nextId(), ins = db().nextId();
    db().execute("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP) values (:N, '2017-03-20', 1, 17101, 0, "
                 "'45383000', '1')", {{"N", nmr}});
    db().execute("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV) values (:N, '77', '7701', 'ul', "
                 "'ООО', '7701234560', '770101001', '1')", {{"N", nmr}});
    db().execute("insert into PASPO (INS, FM, IM) values (:I, 'Сидоров', 'Пётр')", {{"I", ins}});
    // The certificate's key is generated inside the statement and not kept, because the dataset
    // below finds the row by report and employee.
    db().execute("insert into A10NDFL2A (NMA, NMR, INS, STA, AVT1, AVT2) values (gen_id(NMR_ID, 1), :N, :I, 13, '', "
                 "'a')", {{"N", nmr}, {"I", ins}});
    DataSet *r = ANDFL2_dm->qANDFL2;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    r->locate(QStringLiteral("NMR"), nmr);
    // Report and employee together select the one certificate inserted above, so no locate() is
    // needed after opening.
    DataSet *a = A10NDFL2_dm->qA10NDFL2A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->setParam(QStringLiteral("INS_"), ins);
    a->open();
    return card<TA10NDFL2A_bk>([nmr, ins] {
        dropModules(A10NDFL2_dm, ANDFL2_dm);
        db().execute("delete from ANDFL2 where NMR = :N", {{"N", nmr}});
        db().execute("delete from PASPO where INS = :I", {{"I", ins}});
    });
}

// A 6-NDFL report of the first quarter of 2017 with one section 2 row, current in the
// register, and `Card` over it: the report's requisites or the section 2 row.
template <class Card>
Shown ndfl6Card()
{
    // The set-up does not depend on the template argument: the requisites, the section 2 row and
    // the report window are all built over the same report, and only the last step differs.
    ANDFL6_dm = new TANDFL6_dm(nullptr);
    A16NDFL6_dm = new TA16NDFL6_dm(nullptr);
    const qint64 nmr = db().nextId();
    db().execute("insert into ANDFL6 (NMR, DAT, NMP, OKTMO, KOR, STS, FNM1, FNM2, FNM3, PRM) values (:N, '2017-04-20', "
                 "17601, '45383000', 0, '', 'NO_NDFL6', '7701_7701_7701234560770101001_20170420', "
                 "'11111111-2222-3333-4444-555555555555', 'п')", {{"N", nmr}});
    db().execute("insert into A16NDFL6 (NMR, IFNS1, IFNS2, MESTO, LIC, ORG, INN, KPP, OTV) values (:N, '7701', "
                 "'7701', '212', 'ul', 'ООО', '7701234560', '770101001', '1')", {{"N", nmr}});
    db().execute("insert into A16NDFL6A (NMA, NMR, DDOH, DUDN, DUPN, DOH, NAL) values (gen_id(NMR_ID, 1), :N, "
                 "'2017-01-10', '2017-01-10', '2017-01-11', 1000.50, 130)", {{"N", nmr}});
    DataSet *r = ANDFL6_dm->qANDFL6;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    r->locate(QStringLiteral("NMR"), nmr);
    // Report and section 2 rows are opened by the report key alone. One row of each was inserted
    // under it, so each dataset stands on the right row at once.
    for (DataSet *d : {A16NDFL6_dm->qA16NDFL6, A16NDFL6_dm->qA16NDFL6A}) {
        d->setParam(QStringLiteral("NMR_"), nmr);
        d->open();
    }
    // A card may leave an edit open in any of the three datasets, for instance after a refused
    // save. Edits are cancelled from the section 2 row up to the register, then the modules are
    // dropped, and the report is deleted last.
    return card<Card>([nmr] {
        for (DataSet *d : {A16NDFL6_dm->qA16NDFL6A, A16NDFL6_dm->qA16NDFL6, ANDFL6_dm->qANDFL6})
            if (d->isEditing())
                d->cancel();
        dropModules(A16NDFL6_dm, ANDFL6_dm);
        db().execute("delete from ANDFL6 where NMR = :N", {{"N", nmr}});
    });
}

// A fresh 4-FSS report of period `nmp`, current in the register and open on its
// edition's data module, its list of tables on `code`; its key.
qint64 fssReport(int nmp, const QString &code, TFss4_dm *&dm)
{
    // Unlike the other reports' modules, these are created once, belong to the application and
    // stay for later cards. The five are made together, so testing the first is enough.
    if (!AFSS4_dm) {
        AFSS4_dm = new TAFSS4_dm(qApp);
        A12FSS4_dm = new TA12FSS4_dm(qApp);
        A14FSS4_dm = new TA14FSS4_dm(qApp);
        A15FSS4_dm = new TA15FSS4_dm(qApp);
        A16FSS4_dm = new TA16FSS4_dm(qApp);
    }
    const FssEdition edition = FssEditionForPeriod(nmp);
    // `dm` here is the caller's reference to be filled in and hides the global `dm`. The casts
    // give the branches of the conditional a common type. An edition other than A12, A14 or A15
    // falls to the A16 module.
    dm = edition == FssEdition::A12   ? static_cast<TFss4_dm *>(A12FSS4_dm)
                   : edition == FssEdition::A14 ? static_cast<TFss4_dm *>(A14FSS4_dm)
                   : edition == FssEdition::A15 ? static_cast<TFss4_dm *>(A15FSS4_dm)
                                                : static_cast<TFss4_dm *>(A16FSS4_dm);
    const qint64 nmr = db().nextId();
    // The thousands of the period give the year: for 16203, 16203 / 1000 is 16, so the report is
    // dated 10 December 2016.
    TAFSS4_dm::CreateReport(db(), nmr, QDate(2000 + nmp / 1000, 12, 10), nmp);
    DataSet *reg = AFSS4_dm->qAFSS4;
    // The register may be open from an earlier card and would not hold the row just created, so it
    // is reopened before the search.
    reg->close();
    reg->open();
    reg->locate(QStringLiteral("NMR"), nmr);
    dm->OpenReport(nmr);
    // Follows OpenReport(), since the list of tables searched here belongs to the report being
    // opened.
    dm->qDOC->locate(QStringLiteral("RAZ"), code);
    return nmr;
}

// The 4-FSS table editor of table `code` of a fresh report of period `nmp`.
Shown fssTable(int nmp, const QString &code)
{
    const FssEdition edition = FssEditionForPeriod(nmp);
    TFss4_dm *dm = nullptr;
    const qint64 nmr = fssReport(nmp, code, dm);
    const fss::TableDesc *desc = fss::FindFssTable(edition, code, nmp);
    // A code with no description for the period is a mistake in the calling list, and qFatal()
    // ends the run there, so the dereference below never meets null.
    if (!desc)
        qFatal("no 4-FSS table %s of %d", qPrintable(code), nmp);
    auto w = std::make_unique<TFss4_table_bk>(dm, *desc);
    // The blank is the inner widget holding the table, not the whole window, and is taken before
    // ownership of the window moves into the result.
    QWidget *blank = w->pBlank;
    // The report is closed before it is deleted. The modules remain, so without CloseReport() the
    // next card would start with datasets open on a deleted report.
    return {std::move(w), blank, [dm, nmr] {
                dm->CloseReport();
                db().execute("delete from AFSS4 where NMR = :N", {{"N", nmr}});
            }, true};
}

// The card of a new payment order of table 1 of a report of period `nmp`.
Shown fssOrder(int nmp)
{
    TFss4_dm *dm = nullptr;
    const qint64 nmr = fssReport(nmp, QStringLiteral("10"), dm);
    // The new order is left unposted: the card opens over a row still being inserted, and the
    // cleanup cancels it if the card has not saved it.
    dm->qA1->append();
    // The keys and defaults the orders' list gives a new order.
    dm->qA1->setValue(QStringLiteral("NMA"), db().nextId());
    dm->qA1->setValue(QStringLiteral("NMR"), nmr);
    dm->qA1->setValue(QStringLiteral("TBL"), QStringLiteral("1"));
    dm->qA1->setValue(QStringLiteral("MES"), QStringLiteral("1"));
    // The flag is true for editions of 2015 and later, which is why the lists include one order
    // before that year and one after.
    auto w = std::make_unique<TFss4_order_bk>(dm->qA1, dm->Edition().year >= 2015);
    QWidget *blank = w->pBlank;
    // Cancelling comes first, while the order's dataset is still open; then the report is closed
    // and its rows are deleted.
    return {std::move(w), blank, [dm, nmr] {
                if (dm->qA1->isEditing())
                    dm->qA1->cancel();
                dm->CloseReport();
                db().execute("delete from AFSS4 where NMR = :N", {{"N", nmr}});
            }};
}

// The card of a new 2016 table 6.1 row: the months' boxes under their headings, each
// as wide as the others.
Shown fssLeasedRow()
{
    TFss4_dm *dm = nullptr;
    const qint64 nmr = fssReport(16203, QStringLiteral("61"), dm);
    // As with a payment order, the row stays in insertion so that the card shows a new row. The
    // keys are set by hand because the list window that would supply them is not used here.
    dm->qD->append();
    // The keys the list gives a new row, so that the card can save it.
    dm->qD->setValue(QStringLiteral("NMR"), nmr);
    dm->qD->setValue(QStringLiteral("NMD"), db().nextId());
    // The code "61" must match the one given to fssReport(), so that the card's description and
    // the open table agree.
    auto w = std::make_unique<TFss4_row_bk>(TFss4_list_fm::Card(FssEdition::A16, QStringLiteral("61"), dm));
    QWidget *blank = w->pBlank;
    Shown s{std::move(w), blank, [dm, nmr] {
                if (dm->qD->isEditing())
                    dm->qD->cancel();
                dm->CloseReport();
                db().execute("delete from AFSS4 where NMR = :N", {{"N", nmr}});
            }};
    s.captions = {"eT61P08^1 месяц", "eT61P10^2 месяц", "eT61P12^3 месяц"};
    // Holds a bare pointer to the blank, so it may be called only while the card in this Shown
    // still exists. An empty list means that the widths agree.
    s.check = [blank] {
        QStringList faults;
        const auto width = [blank](const char *name) { return blank->findChild<QWidget *>(QLatin1String(name))->width(); };
        // Makes four comparisons: P08 with P10 and P12, then P09 with P11 and P13. If P08 were 60
        // pixels wide and P10 58, the list would get "eT61P08 60 pixels wide, eT61P10 58".
        for (const auto &[first, others] : {std::pair{"eT61P08", std::pair{"eT61P10", "eT61P12"}},
                                            std::pair{"eT61P09", std::pair{"eT61P11", "eT61P13"}}})
            for (const char *other : {others.first, others.second})
                if (width(first) != width(other))
                    faults << QStringLiteral("%1 %2 pixels wide, %3 %4").arg(QLatin1String(first)).arg(width(first))
                                  .arg(QLatin1String(other)).arg(width(other));
        return faults;
    };
    return s;
}

// Pairs a display name with a builder and a group name. Builders that take arguments are wrapped
// in lambdas, so the arguments are fixed now and the data is created when the entry is run.
QList<NamedCard> everyCard()
{
    QList<NamedCard> cards = {
        {QStringLiteral("table card"), tableCardShown, QStringLiteral("S_OFF")},
        {QStringLiteral("employee card"), employeeCard, QStringLiteral("PASPO")},
        {QStringLiteral("organisation card"), organisationCard, QStringLiteral("S_OFF")},
        {QStringLiteral("address card"), addressCard, QStringLiteral("address")},
        {QStringLiteral("ADV-6-2 record 2011"), [] { return adv62Record(11303); }, QStringLiteral("personified")},
        {QStringLiteral("ADV-6-2 record 2013"), [] { return adv62Record(13301); }, QStringLiteral("personified")},
        {QStringLiteral("ADV-6-2 correcting record 2013"), [] { return adv62Record(13301, "2"); }, QStringLiteral("personified")},
        {QStringLiteral("ADV-6-2 period of work"), adv62Period, QStringLiteral("personified")},
        {QStringLiteral("SZV-6-3 amounts"), szv63Amounts, QStringLiteral("personified")},
        {QStringLiteral("SZV-K period"), [] { return szvkPeriod(false); }, QStringLiteral("personified")},
        {QStringLiteral("SZV-K additional line"), [] { return szvkPeriod(true); }, QStringLiteral("personified")},
        {QStringLiteral("SZV-K document"), szvkDocument, QStringLiteral("personified")},
        {QStringLiteral("SZV-K organisation"), szvkOrganisation, QStringLiteral("personified")},
        {QStringLiteral("personified load options"), [] { return card<TAVERTAN_imp>(); }, QStringLiteral("personified")},
        {QStringLiteral("personified first batch number"), firstBatchNumber, QStringLiteral("personified")},
        {QStringLiteral("tax RSV section 1"), rsvCard<TA17RSV_R1_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 1.1"), rsvCard<TA17RSV_R1P01P_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 1.2"), rsvCard<TA17RSV_R1P01M_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 2"), rsvCard<TA17RSV_R1P02_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 3"), rsvCard<TA17RSV_R1P03_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 5"), rsvCard<TA17RSV_R1P05_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 6"), rsvCard<TA17RSV_R1P06_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV appendix 7"), rsvCard<TA17RSV_R1P07_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV section 3 person"), rsvCard<TA17RSV_R3_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV section 3 category row"), rsvCard<TA17RSV_R3A_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("tax RSV section 3 additional row"), rsvCard<TA17RSV_R3B_bk>, QStringLiteral("tax RSV")},
        {QStringLiteral("2-NDFL load options"), ndfl2LoadOptions, QStringLiteral("2-NDFL")},
        {QStringLiteral("2-NDFL income"), [] { return ndfl2Line('d'); }, QStringLiteral("2-NDFL")},
        {QStringLiteral("2-NDFL attached deduction"), [] { return ndfl2Line('a'); }, QStringLiteral("2-NDFL")},
        {QStringLiteral("2-NDFL deduction"), [] { return ndfl2Line('v'); }, QStringLiteral("2-NDFL")},
        {QStringLiteral("4-FSS 2016 table 6.1 row"), fssLeasedRow, QStringLiteral("4-FSS")},
    };
    // Adds an entry for every table that the edition lists for these periods, so a table added to
    // an edition gets its card without a change here.
    for (int nmp : {13201, 14201, 15201, 16203, 17203})
        for (const fss::TableDesc &d : fss::FssTables(FssEditionForPeriod(nmp), nmp)) {
            // Period 17203 contributes table 70 alone; its other tables are passed over.
            if (nmp == 17203 && d.code != QLatin1String("70"))
                continue;
            // The name has a fixed form, such as "4-FSS 16203 table 61", on which savingCards()
            // relies. Period and code are copied into the lambda because the loop variables are
            // gone when it runs.
            cards.append({QStringLiteral("4-FSS %1 table %2").arg(nmp).arg(d.code),
                          [nmp, code = d.code] { return fssTable(nmp, code); }, QStringLiteral("4-FSS")});
        }
    return cards;
}

// These cards are kept apart from everyCard(), so code that walks that list, savingCards()
// included, does not meet them.
QList<NamedCard> refusalCards()
{
    return {
        {QStringLiteral("6-NDFL requisites"), ndfl6Card<TA16NDFL6_bk>, QStringLiteral("6-NDFL")},
        {QStringLiteral("6-NDFL section 2 row"), ndfl6Card<TA16NDFL6A_bk>, QStringLiteral("6-NDFL")},
        {QStringLiteral("4-FSS 2014 payment order"), [] { return fssOrder(14201); }, QStringLiteral("4-FSS")},
        {QStringLiteral("4-FSS 2016 payment order"), [] { return fssOrder(16203); }, QStringLiteral("4-FSS")},
    };
}

// Built from the same 6-NDFL data as two of the refusal cards, but listed separately because it
// shows the report's window.
QList<NamedCard> windowCards()
{
    return {{QStringLiteral("6-NDFL report window"), ndfl6Card<TA16NDFL6_bk2>, QStringLiteral("6-NDFL")}};
}

// Thins out everyCard(): of the 4-FSS tables, the first of each period stays, and other cards pass
// unchanged in their original order.
QList<NamedCard> savingCards()
{
    QList<NamedCard> cards;
    QSet<QString> editions;
    // Captures the number between "4-FSS" and "table". "4-FSS 16203 table 61" gives "16203", while
    // the leased row's "4-FSS 2016 table 6.1 row" also matches but gives "2016", so it counts as a
    // group of its own and is kept.
    static const QRegularExpression table(QStringLiteral("^4-FSS (\\d+) table "));
    for (const NamedCard &c : everyCard()) {
        const QRegularExpressionMatch m = table.match(c.name);
        // A number already in the set means that a table of that period has been taken. Names that
        // do not match are never skipped.
        if (m.hasMatch() && editions.contains(m.captured(1)))
            continue;
        if (m.hasMatch())
            editions.insert(m.captured(1));
        cards << c;
    }
    return cards;
}

}

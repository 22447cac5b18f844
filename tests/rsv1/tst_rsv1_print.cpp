// The printed RSV-1 form: the title page's boxes as a table, the variables of each
// form's preparation, the real templates prepared over a stored report (its pages,
// the parts left out without data, figures on the pages, a report without section 6
// data), and the personal-record packs printed through the ADV-6-2 preparation.
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/avertan_dm.h"
#include "platform/report/render.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_pp.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_pp.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_new.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <optional>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_print {
#endif

using rsv1::BoxFill;

namespace {

Database &db() { return zr_dm->db; }

constexpr int Q1_2014 = 14401;   // RSV-1, 2014, first quarter
constexpr int Q2_2015 = 15402;   // RSV-1, 2015, half year

// A report made as "Создать" makes it: register and header rows, then the default
// rows of a new report (2.1 tariff "01", 2.4 basis "1", the section 6 register row).
qint64 newReport(int period, int kor, const QString &inn)
{
    const qint64 nmr = db().nextId();
    const QDate date(2000 + period / 1000 % 100, 4, 15);
    WriteScope w(db());
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, :D, :P, :K)"),
                 {{"N", nmr}, {"D", date}, {"P", period}, {"K", kor}});
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, LIC, ORG, INN, KPP, RPFR, OKVED, TLF, KL1, KL2, OTV, FMO, "
                                "IMO, OTO, DATP) values (:N, 'ul', 'ООО Печать', :I, '770101001', '087-105-012345', "
                                "'62.01', '8(495)123-45-67', 5, 4, '1', 'Петров', 'Пётр', 'Петрович', 0)"),
                 {{"N", nmr}, {"I", inn}});
    rsv1::AddDefaultRows(nmr, period, date);
    w.commit();
    return nmr;
}

// Section 2.1 amounts, a section 4 row and two students with a registry record.
void addFigures(qint64 nmr)
{
    db().execute(QStringLiteral("update A14RSV1A set P200N = 1000, P200M1 = 1234.56, P200M2 = 200, P200M3 = 300, "
                                "P207G = 2, P207M1 = 2 where NMR = :N"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, DOP, OPS) values "
                                "(gen_id(NMR_ID, 1), :N, '2013', '11', '1', '', 4321.09)"),
                 {{"N", nmr}});
    for (const char *fm : {"Студентов", "Отрядов"})
        db().execute(QStringLiteral("insert into A14RSV1E (NME, NMR, FM, IM, OT, DOK1, DAT1, SUMN, SUM1) values "
                                    "(gen_id(NMR_ID, 1), :N, :F, 'Семён', 'Ильич', 17, '2014-02-01', 0, 5000)"),
                     {{"N", nmr}, {"F", QString::fromUtf8(fm)}});
    db().execute(QStringLiteral("insert into A14RSV1F (NMF, NMR, DAT, DOK) values (gen_id(NMR_ID, 1), :N, '2014-01-20', 42)"),
                 {{"N", nmr}});
}

// Section 6: a reporting period and a formed pack of one person.
void addSection6(qint64 nmr, int period)
{
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", period - 100}});
    const qint64 pack = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM, SVE, KZL, OPS, STN) "
                                "values (:D, :N, :P, 77, 'rsv-1-6', '3', 1, 600, 132)"),
                 {{"D", pack}, {"N", nmr}, {"P", period - 100}});
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, 'Шестаков', 'Иван', 'Иванович', "
                                "'112-233-445 95')"),
                 {{"I", ins}});
    db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NMF, NZL, NST, FM, IM, OT) values "
                                "(gen_id(NMR_ID, 1), :N, :P, :I, '3', :D, 1, '112-233-445 95', 'Шестаков', 'Иван', "
                                "'Иванович')"),
                 {{"N", nmr}, {"P", period - 100}, {"I", ins}, {"D", pack}});
}

// Formed packs of the older forms with their statements: an SZV-6-2 pack (41) of two
// persons, an SZV-6-1 pack (42) and an SZV-6-4 pack (43) of one person each, whose
// second period of work was entered first and whose first period's additional line
// was entered last.
void addPackStatements(qint64 nmr)
{
    for (int nmp : {12302, 13304})
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                     {{"N", nmr}, {"P", nmp}});
    const auto pack = [&](int nmp, int pch, const char *frm) {
        const qint64 nmd = db().nextId();
        db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM, SVE, KAT, DGV, KZL) "
                                    "values (:D, :N, :P, :C, :F, '2', 'НР', 't', 1)"),
                     {{"D", nmd}, {"N", nmr}, {"P", nmp}, {"C", pch}, {"F", QString::fromUtf8(frm)}});
        return nmd;
    };
    const qint64 p62 = pack(12302, 41, "szv-6-2"), p61 = pack(12302, 42, "szv-6-1"), p64 = pack(13304, 43, "szv-6-4");
    // A record of an employee in pack `nmd` with its number there.
    const auto record = [&](qint64 nmd, int nmp, int nzl, const char *fm, const char *nst) {
        const qint64 ins = db().nextId(), nmb = db().nextId();
        db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, 'Иван', 'Петрович', :S)"),
                     {{"I", ins}, {"F", QString::fromUtf8(fm)}, {"S", QString::fromUtf8(nst)}});
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, NMD, NZL, ADR, STN, STU, "
                                    "NKN, NKU) values (:B, :N, :P, :I, 'НР', 't', '2', :D, :Z, "
                                    "'101000,77,,Москва г,,Тверская ул,1,,5', 1200.5, 1100.25, 300.75, 0.1)"),
                     {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"D", nmd}, {"Z", nzl}});
        return nmb;
    };
    // A period of work (or, with `ncc`, an additional line of that period) with its codes.
    const auto period = [&](qint64 nmb, const QVariant &ncc, const QVariant &d1, const QVariant &d2,
                            const QVariantMap &codes) {
        const qint64 nmc = db().nextId();
        QVariantMap all{{"NMC", nmc}, {"NMB", nmb}, {"NCC", ncc}, {"DAT1", d1}, {"DAT2", d2}};
        all.insert(codes);
        const QStringList cols = all.keys();
        db().execute(QStringLiteral("insert into A10ADV62C (%1) values (:%2)")
                         .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                     all);
        return nmc;
    };
    // The SZV-6-2 pack lists its persons in their order, not by name.
    const qint64 b2 = record(p62, 12302, 2, "Агеев", "111-111-111 11");
    period(b2, {}, QDate(2012, 4, 1), QDate(2012, 6, 30), {{"P14", "РКС"}});
    const qint64 b1 = record(p62, 12302, 1, "Яковлев", "222-222-222 22");
    period(b1, {}, QDate(2012, 5, 3), QDate(2012, 6, 15), {});
    for (auto [nmd, nmp, fm, nst] : {std::tuple{p61, 12302, "Волков", "333-333-333 33"},
                                     std::tuple{p64, 13304, "Громов", "444-444-444 44"}}) {
        const qint64 b = record(nmd, nmp, 1, fm, nst);
        const int year = nmp / 1000 + 2000, m1 = nmp == 13304 ? 10 : 4;
        period(b, {}, QDate(year, m1 + 1, 16), QDate(year, m1 + 2, 30), {{"P10", "ДЕТИ"}});
        const qint64 first = period(b, {}, QDate(year, m1, 1), QDate(year, m1 + 1, 15),
                                    {{"P14", "МКС"}, {"P14A", 1.5}});
        period(b, first, {}, {},
               {{"P11", "27-2"}, {"P11A", "2290000А-17541"}, {"P12", "ВОДОЛАЗ"}, {"P12V", "d"}, {"P12A", 3},
                {"P12B", 12}});
    }
    db().execute(QStringLiteral("update A10ADV62B set VM1 = 10000.10, VM2 = 20000.20, VM3 = 30000.33, PM1 = 0.1, "
                                "PM2 = 0.2, PM3 = 0.3, MM1 = 0, MM2 = 0, MM3 = 0, DA1 = 1.01, DA2 = 1.02, DA3 = 1.03, "
                                "DB1 = 0, DB2 = 0, DB3 = null, ADR = '123456,00,,Энск г,,Нагорная ул,7,2,' where NMD = :D"),
                 {{"D", p64}});
}

// The report's section 6 register row current, as the report window's print of the
// packs has it.
void openSection6Register(qint64 nmr)
{
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
}

// The register row current and the report's datasets open, as the report window has
// them.
void openReport(qint64 nmr)
{
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    TA14RSV1_dm *d = A14RSV1_dm;
    for (DataSet *ds : {d->qA14RSV1F, d->qA14RSV1E, d->qA14RSV1D, d->qA14RSV1C, d->qA14RSV1B, d->qA14RSV1A, d->qA14RSV1}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        if (ds == d->qA14RSV1F)
            ds->setParam(QStringLiteral("REP_"), QString());
        ds->open();
    }
}

QStringList arrayOf(const report::Variables &vars, const char *name)
{
    const report::Variables::Entry *e = vars.find(QLatin1String(name));
    if (!e || e->value.kind != report::Value::Array)
        return {QStringLiteral("<not an array>")};
    QStringList out;
    for (const report::Value &v : e->value.items)
        out << v.toDisplay();
    return out;
}

QString pageText(const report::PreparedPage &p)
{
    QStringList texts;
    for (const report::PageItem &it : p.items)
        if (it.kind == report::PageItem::Text && !it.text.isEmpty())
            texts << it.text;
    return texts.join(QLatin1Char('|'));
}

QString allText(const Tzr_pp &pp)
{
    QStringList pages;
    for (const report::PreparedPage &p : pp.frxReport.pages())
        pages << pageText(p);
    return pages.join(QStringLiteral("\n#page\n"));
}

// Prepares the form of the open report without showing it.
template <class Pp>
int prepare(Pp &pp, const char *name)
{
    pp.ReportName = QLatin1String(name);
    pp.ShowPreview = false;
    pp.FormShow();
    return pp.PageCount();
}

// `text` repeated to exactly n characters.
QString filledTo(const QString &text, int n)
{
    return text.repeated(n / int(text.size()) + 1).left(n);
}

struct ColumnDef {
    QString name;
    int type, scale, precision, chars;
};

// The columns of `table` as the database declares them.
QList<ColumnDef> columnsOf(const QString &table)
{
    DataSet meta(db());
    meta.setSelectSql(QStringLiteral("select trim(rf.RDB$FIELD_NAME) as N, f.RDB$FIELD_TYPE as T, "
                                     "coalesce(f.RDB$FIELD_SCALE, 0) as S, coalesce(f.RDB$FIELD_PRECISION, 0) as P, "
                                     "coalesce(f.RDB$CHARACTER_LENGTH, 0) as C from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                                     "on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = :T_"));
    meta.setParam(QStringLiteral("T_"), table);
    meta.open();
    QList<ColumnDef> out;
    const auto i = [&](const char *f) { return meta.fieldByName(QLatin1String(f))->asInteger(); };
    for (meta.first(); !meta.eof(); meta.next())
        out.append({meta.fieldByName(QStringLiteral("N"))->asString(), i("T"), -i("S"), i("P"), i("C")});
    return out;
}

// The longest value of each column of `table` a form prints: amounts of nine-digit
// roubles, rates and shares with all their places, counts and document numbers at
// their width, texts as long as the column (words for names and addresses, digits for
// codes and numbers). Keys, one- and two-character codes and dates are left out.
QVariantMap longestValues(const QString &table)
{
    static const QHash<QString, qint64> counts{{"KL1", 999999}, {"KL2", 999999}, {"ST1", 999}, {"ST2", 999},
                                               {"UDOK", 99999999}, {"DOK", 99999999}, {"DOK1", 99999999},
                                               {"DOK2", 99999999}, {"DXD", 999999999}, {"KZL", 99999}};
    QVariantMap out;
    for (const ColumnDef &c : columnsOf(table)) {
        if (c.type == 37 || c.type == 14) {   // a text
            if (c.chars > 2)
                out.insert(c.name, c.chars <= 15 ? QString(c.chars, QLatin1Char('9'))
                                                 : filledTo(QStringLiteral("Широкошумные Жемчужниковы дубравы "), c.chars).trimmed());
        } else if (c.scale > 0 || c.type == 16) {   // a decimal number
            QString t(qMin(c.precision - c.scale, 9), QLatin1Char('9'));
            if (c.scale > 0)
                t += QLatin1Char('.') + QString(c.scale, QLatin1Char('9'));
            out.insert(c.name, Decimal::parse(t)->toVariant());
        } else if (counts.contains(c.name)) {
            out.insert(c.name, counts.value(c.name));
        }
    }
    return out;
}

// Every row of `table` that `where` selects takes the longest values, but `keep`.
void lengthen(const QString &table, const QString &where, const QVariantMap &params, const QStringList &keep = {})
{
    QVariantMap v = longestValues(table);
    for (const QString &k : keep)
        v.remove(k);
    QStringList set;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        set << it.key() + QStringLiteral(" = :") + it.key();
    v.insert(params);
    db().execute(QStringLiteral("update %1 set %2 where %3").arg(table, set.join(QStringLiteral(", ")), where), v);
}

// A row of `table` with `fixed` values (its key among them) and the longest others.
void insertLongest(const QString &table, const QVariantMap &fixed)
{
    QVariantMap v = longestValues(table);
    for (const ColumnDef &c : columnsOf(table))
        if (fixed.contains(c.name))
            v.insert(c.name, fixed.value(c.name));
    const QStringList cols = v.keys();
    db().execute(QStringLiteral("insert into %1 (%2) values (:%3)")
                     .arg(table, cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                 v);
}

} // namespace

class TestRsv1Print : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void boxes_data();
    void boxes();
    void titleVariables();
    void otherTemplateSetsNothing();
    void pagesWithAndWithoutSection6();
    void noSection6RegisterRow();
    void figuresOnThePages();
    void form2015Prepares();
    void packFormsThroughAdv62();
    void packStatementsThroughAdv62_data();
    void packStatementsThroughAdv62();
    void longestValuesStayInTheirBoxes_data();
    void longestValuesStayInTheirBoxes();
};

void TestRsv1Print::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_print"));
    ARSV1_dm = new TARSV1_dm(qApp);
    A14RSV1_dm = new TA14RSV1_dm(qApp);
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    A14R6_dm = new TA14R6_dm(qApp);
    A13RSV1_dm = new TA13RSV1_dm(qApp);
    A12RSV1_dm = new TA12RSV1_dm(qApp);
    A10RSV1_dm = new TA10RSV1_dm(qApp);
    // The real templates of the source tree, where the program looks for them.
    for (const char *name : {"p_a14rsv1", "p_a15rsv1", "p_a14adv62", "p_a13adv62"})
        testkit::installTemplate(QLatin1String(name));
}

void TestRsv1Print::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    db().execute(QStringLiteral("delete from PASPO"));
}

void TestRsv1Print::cleanupTestCase()
{
    testkit::tearDownProgram();
}

void TestRsv1Print::boxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("fill");
    QTest::addColumn<QStringList>("expected");
    const int left = int(BoxFill::Left), zeros = int(BoxFill::RightZeros), dash = int(BoxFill::DashRight);
    QTest::newRow("correction 1") << "1" << 3 << zeros << QStringList{"0", "0", "1"};
    QTest::newRow("correction 12") << "12" << 3 << zeros << QStringList{"0", "1", "2"};
    QTest::newRow("correction 0") << "0" << 3 << zeros << QStringList{"0", "0", "0"};
    QTest::newRow("inn of ten digits") << "7701234567" << 12 << dash
                                       << QStringList{"7", "7", "0", "1", "2", "3", "4", "5", "6", "7", "-", "-"};
    QTest::newRow("inn of twelve digits") << "770123456789" << 12 << dash
                                          << QStringList{"7", "7", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("inn empty") << "" << 3 << dash << QStringList{"-", "-", "-"};
    QTest::newRow("empty st2") << "  -" << 3 << left << QStringList{" ", " ", "-"};
    QTest::newRow("count 5") << "     5" << 6 << left << QStringList{" ", " ", " ", " ", " ", "5"};
    QTest::newRow("shorter leaves boxes empty") << "62.01" << 8 << left << QStringList{"6", "2", ".", "0", "1", "", "", ""};
    // Whole, for the printed form to say that it does not fit.
    QTest::newRow("longer is kept whole") << "4951234567890123" << 15 << left
                                          << QStringList{"4", "9", "5", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                         "0", "1", "2", "3"};
    QTest::newRow("year") << "2014" << 4 << left << QStringList{"2", "0", "1", "4"};
}

void TestRsv1Print::boxes()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, fill);
    QFETCH(QStringList, expected);
    QCOMPARE(rsv1::BoxChars(text, count, BoxFill(fill)), expected);
}

// The twelve variables from a stored report: correction 1, a legal entity's INN,
// the empty sheet count of attachments, the telephone's digits.
void TestRsv1Print::titleVariables()
{
    const qint64 nmr = newReport(Q1_2014, 1, QStringLiteral("7701234567"));
    Rsv1PrintData data(nmr);
    openReport(nmr);
    TA14RSV1_pp pp;
    QVERIFY(prepare(pp, "p_a14rsv1") > 0);
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    const report::Variables &s = *pp.Script;
    QCOMPARE(arrayOf(s, "aKOR"), (QStringList{"0", "0", "1"}));
    QCOMPARE(arrayOf(s, "aINN"), (QStringList{"7", "7", "0", "1", "2", "3", "4", "5", "6", "7", "-", "-"}));
    QCOMPARE(arrayOf(s, "aST2"), (QStringList{" ", " ", "-"}));
    QCOMPARE(arrayOf(s, "aST1"), (QStringList{" ", " ", " ", " ", " ", "-"}));
    QCOMPARE(arrayOf(s, "aKL1"), (QStringList{" ", " ", " ", " ", " ", "5"}));
    QCOMPARE(arrayOf(s, "aTLF").join(QString()), QStringLiteral("84951234567"));
    QCOMPARE(arrayOf(s, "aTLF").size(), 15);
    QCOMPARE(arrayOf(s, "aGOD"), (QStringList{"2", "0", "1", "4"}));
    QCOMPARE(arrayOf(s, "aPER"), (QStringList{"3", ""}));
    QCOMPARE(arrayOf(s, "aRPFR").join(QString()), QStringLiteral("087-105-012345"));
    QCOMPARE(arrayOf(s, "aKPP").size(), 9);
    QCOMPARE(arrayOf(s, "aOKVED"), (QStringList{"6", "2", ".", "0", "1", "", "", ""}));
    // The title page prints the boxes one character each.
    const QString title = pageText(pp.frxReport.pages().first());
    QVERIFY2(title.contains(QStringLiteral("Номер корректировки|0|0|1|")), qPrintable(title));
    QVERIFY(title.contains(QStringLiteral("ИНН|7|7|0|1|2|3|4|5|6|7|-|-|КПП")));
    QVERIFY(title.contains(QStringLiteral("ООО Печать")));
}

// A preparation given the other form's template leaves the template's own values.
void TestRsv1Print::otherTemplateSetsNothing()
{
    const qint64 nmr = newReport(Q2_2015, 1, QStringLiteral("7701234567"));
    Rsv1PrintData data(nmr);
    openReport(nmr);
    {
        TA14RSV1_pp pp;
        prepare(pp, "p_a15rsv1");
        QCOMPARE(arrayOf(*pp.Script, "aKOR"), QStringList{QStringLiteral("<not an array>")});
        QCOMPARE(pp.Script->find(QStringLiteral("aKOR"))->value.toDisplay(), QString());
    }
    {
        TA15RSV1_pp pp;
        prepare(pp, "p_a14rsv1");
        QCOMPARE(arrayOf(*pp.Script, "aINN"), QStringList{QStringLiteral("<not an array>")});
        prepare(pp, "p_a15rsv1");
        QCOMPARE(arrayOf(*pp.Script, "aKOR"), (QStringList{"0", "0", "1"}));
    }
}

// An empty new report prints its title page and sections 1 and 2.1; section 6 data
// adds its part; the parts of sections without data are left out.
void TestRsv1Print::pagesWithAndWithoutSection6()
{
    const qint64 nmr = newReport(Q1_2014, 0, QStringLiteral("770123456789"));
    int without = 0;
    {
        Rsv1PrintData data(nmr);
        openReport(nmr);
        TA14RSV1_pp pp;
        without = prepare(pp, "p_a14rsv1");
        QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
        const QString text = allText(pp);
        QVERIFY(text.contains(QStringLiteral("Раздел 1.")));
        QVERIFY(text.contains(QStringLiteral("Подраздел 2.1.")));
        for (const char *absent : {"Раздел 4.", "Раздел 5.", "Раздел 6.", "Подраздел 2.2.", "Подраздел 2.4.", "Подраздел 2.5."})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
    }
    QCOMPARE(without, 3);   // title page, section 1, the tariff of 2.1

    addSection6(nmr, Q1_2014);
    Rsv1PrintData data(nmr);
    openReport(nmr);
    TA14RSV1_pp pp;
    const int with = prepare(pp, "p_a14rsv1");
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QCOMPARE(with, without + 2);   // 2.5 (the pack list) and section 6
    const QString last = pageText(pp.frxReport.pages().last());
    // Section 6 on the person's own sheet: the person, the pack's period and kind, and
    // the form's tables, empty ones with dashes.
    QVERIFY(last.contains(QStringLiteral("Раздел 6.")));
    QVERIFY(last.contains(QStringLiteral("|Фамилия|Шестаков|Имя|Иван|Отчество|Иванович|СНИЛС|112-233-445 95|")));
    QVERIFY(last.contains(QStringLiteral("|исходная|X|")));
    for (const char *part : {"6.4. ", "6.5. ", "6.7. ", "6.8. "})
        QVERIFY2(last.contains(QLatin1String("|") + QString::fromUtf8(part)), part);
    QVERIFY(last.contains(QStringLiteral("База, превышающая предельную величину|-|-|-|-|-|-|-|")));
    for (const report::PreparedPage &page : pp.frxReport.pages())
        for (const report::PageItem &it : page.items)
            QVERIFY2(report::textFits(it), qPrintable(it.text));
    // Page numbers in the boxes of every sheet.
    QVERIFY(last.contains(QStringLiteral("|0|0|%1").arg(with)));
}

// Without the section 6 register row the form still prepares, with the section 6
// part empty and the real number of pages.
void TestRsv1Print::noSection6RegisterRow()
{
    const qint64 nmr = newReport(Q1_2014, 0, QStringLiteral("770123456789"));
    db().execute(QStringLiteral("delete from AVERTAN where NMR = :N"), {{"N", nmr}});
    addFigures(nmr);
    Rsv1PrintData data(nmr);
    openReport(nmr);
    TA14RSV1_pp pp;
    const int pages = prepare(pp, "p_a14rsv1");
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QCOMPARE(pages, 5);   // title, section 1, 2.1, section 4, section 5
    QVERIFY(!allText(pp).contains(QStringLiteral("Раздел 6.")));
}

// Figures of the report on the prepared pages: a 2.1 amount with its three-month
// sum, section 4 in dash form, the students and the registry record; after the
// print the registry list is back in list mode and the print datasets are closed.
void TestRsv1Print::figuresOnThePages()
{
    const qint64 nmr = newReport(Q1_2014, 0, QStringLiteral("770123456789"));
    addFigures(nmr);
    {
        Rsv1PrintData data(nmr);
        openReport(nmr);
        TA14RSV1_pp pp;
        prepare(pp, "p_a14rsv1");
        QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
        const QString text = allText(pp);
        for (const char *figure : {"1234,56", "1734,56", "2734,56", "4321-09", "Студентов Семён Ильич",
                                   "Отрядов Семён Ильич", "5000-00", "|2013|11|"})
            QVERIFY2(text.contains(QString::fromUtf8(figure)), figure);
        QVERIFY(text.contains(QStringLiteral("Раздел 4.")));
        QVERIFY(text.contains(QStringLiteral("Раздел 5.")));
        // Subsection 2.1 of 2014 ends at line 215: the head count line is the 2015 form's.
        QVERIFY(text.contains(QStringLiteral("|215|")));
        QVERIFY(!text.contains(QStringLiteral("|216|")));
    }
    // The print's scope is over: its datasets closed, the registry list open as a list.
    QCOMPARE(A14RSV1_dm->qA14RSV1F->param(QStringLiteral("REP_")).toString(), QString());
    QVERIFY(A14RSV1_dm->qA14RSV1F->isActive());
    for (DataSet *ds : {A14RSV1_dm->qP_A14RSV1B, A14R6_dm->qP_A14RZD6, A10ADV62_dm->qP_A10ADV62_1, A10ADV62_dm->qA10ADV62})
        QVERIFY2(!ds->isActive(), qPrintable(ds->objectName()));
}

// The 2015 form: its own texts and the 2.1 medical-insurance lines 213-215 from
// P214-P216.
void TestRsv1Print::form2015Prepares()
{
    const qint64 nmr = newReport(Q2_2015, 0, QStringLiteral("770123456789"));
    db().execute(QStringLiteral("update A14RSV1A set P210M1 = 777.77, P216G = 9 where NMR = :N"), {{"N", nmr}});
    Rsv1PrintData data(nmr);
    openReport(nmr);
    TA15RSV1_pp pp;
    QCOMPARE(prepare(pp, "p_a15rsv1"), 3);
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    const QString text = allText(pp);
    QVERIFY(text.contains(QStringLiteral("Перерасчитано страховых взносов")));
    QVERIFY(text.contains(QStringLiteral("п.1 ч.1 ст.30")));
    QVERIFY(!text.contains(QStringLiteral("ст.27")));
    // Line 215 of 2015 holds the head count stored as P216.
    const QString page = pageText(pp.frxReport.pages().at(2));
    QVERIFY2(page.contains(QStringLiteral("215|9|")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("777,77")));
    QVERIFY(!page.contains(QStringLiteral("|216|")));
}

// The personal-record packs through the ADV-6-2 preparation with the datasets the
// report window opens: the inventory, then a sheet for each pack of a form that has
// packs.
void TestRsv1Print::packFormsThroughAdv62()
{
    const qint64 nmr = newReport(Q1_2014, 0, QStringLiteral("770123456789"));
    db().execute(QStringLiteral("update A10ADV62 set ORG = 'ООО Печать', RPFR = '087-105-012345' where NMR = :N"),
                 {{"N", nmr}});
    openSection6Register(nmr);
    {
        // Before forming: the inventory alone, no sheet for a form without packs.
        Adv62PackPrintData data(nmr, true);
        TA10ADV62_pp none;
        QCOMPARE(prepare(none, "p_a14adv62"), 1);
        QVERIFY2(none.frxReport.errors().isEmpty(), qPrintable(none.frxReport.errors().join('\n')));
    }
    for (int pch : {31, 32})
        db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM, SVE, KAT, DGV, KZL, VPL, OPS, STN) "
                                    "values (gen_id(NMR_ID, 1), :N, 13304, :C, 'szv-6-4', '2', 'НР', 'g', 1, 1500, 1500, "
                                    "240.5)"),
                     {{"N", nmr}, {"C", pch}});
    Adv62PackPrintData data(nmr, true);
    TA10ADV62_pp pp;
    QCOMPARE(prepare(pp, "p_a14adv62"), 3);   // the inventory and the two SZV-6-4 packs
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    const QString second = pageText(pp.frxReport.pages().at(1));
    QVERIFY(second.contains(QStringLiteral("АДВ-6-5")));
    QVERIFY(second.contains(QStringLiteral("|31|")));
    QVERIFY(second.contains(QStringLiteral("240,50")));
    QVERIFY(pageText(pp.frxReport.pages().at(2)).contains(QStringLiteral("|32|")));
    QVERIFY(!allText(pp).contains(QStringLiteral("СЗВ-6-2)")));
    AVERTAN_dm->qAVERTAN->close();
}

// Each pack's inventory sheet followed by the statements of its own persons: the
// SZV-6-2 list in the pack's order with sums and period, the SZV-6-1 and SZV-6-4
// statements with their periods by start, each additional line under its own
// period, and the SZV-6-4 quarter sums added exactly.
// The same packs under an RSV-1 report's pack print and under the ADV-6-2 inventory
// of 2013 (the 2010-2012 inventories have no SZV-6-4 packs and print the others the
// same way).
void TestRsv1Print::packStatementsThroughAdv62_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("RSV-1 packs") << "p_a14adv62";
    QTest::newRow("ADV-6-2 of 2013") << "p_a13adv62";
}

void TestRsv1Print::packStatementsThroughAdv62()
{
    QFETCH(QString, name);
    const qint64 nmr = newReport(Q1_2014, 0, QStringLiteral("770123456789"));
    addPackStatements(nmr);
    openSection6Register(nmr);
    TA10ADV62_dm *d = A10ADV62_dm;
    std::optional<Adv62PackPrintData> data(std::in_place, nmr, true);
    // The statements are open with the packs, for the current pack and person.
    QCOMPARE(d->qP_A10SZV62B->recordCount(), 2);
    QCOMPARE(d->qP_A13SZV64C1->recordCount(), 3);

    TA10ADV62_pp pp;
    QCOMPARE(prepare(pp, qPrintable(name)), 7);   // the inventory, then each pack's sheet and its statements
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QStringList pages;
    for (const report::PreparedPage &p : pp.frxReport.pages())
        pages << pageText(p);
    const auto at = [](const QString &page, const char *text) { return page.indexOf(QString::fromUtf8(text)); };

    // The inventory names the packs' kinds and contracts in words.
    QVERIFY2(pages[0].contains(QStringLiteral("|43|КОРР|НР|трудовой|1|")), qPrintable(pages[0]));
    for (const report::PageItem &it : pp.frxReport.pages().first().items)
        QVERIFY2(report::textFits(it), qPrintable(it.text));
    QFile tpl(Tzr_pp::TemplatePath(name));
    QVERIFY(tpl.open(QIODevice::ReadOnly));
    const QStringList cut = testkit::captionsCutOnScreen({pp.frxReport.pages().first()}, QString::fromUtf8(tpl.readAll()));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

    // SZV-6-2: pack 41's sheet, then its two persons in the pack's order.
    QVERIFY(pages[1].contains(QStringLiteral("СЗВ-6-2)")) && pages[1].contains(QStringLiteral("|41|")));
    const QString s62 = pages[2];
    QVERIFY2(s62.contains(QStringLiteral("пачки 41 (СЗВ-6-2)")), qPrintable(s62));
    QVERIFY2(at(s62, "|1|222-222-222 22|Яковлев Иван Петрович|1200,50|1100,25|300,75|0,10|03.05.2012 - 15.06.2012")
                 >= 0, qPrintable(s62));
    QVERIFY(at(s62, "|2|111-111-111 11|Агеев Иван Петрович|") > at(s62, "Яковлев"));
    QVERIFY(!s62.contains(QStringLiteral("Волков")));

    // SZV-6-1 and SZV-6-4: the statement of each pack's person under the pack, its
    // periods by start, the additional line under the first period.
    // The address with the region's name (none for a code without one), the house,
    // building and flat marked.
    for (auto [sheet, pch, fm, nst, adr, first, second] :
         {std::tuple{4, "42", "Волков", "333-333-333 33", "101000,Москва г,,Москва г,,Тверская ул,д.1,,кв.5",
                     "01.04.2012 - 15.05.2012", "16.05.2012 - 30.06.2012"},
          std::tuple{6, "43", "Громов", "444-444-444 44", "123456,,,Энск г,,Нагорная ул,д.7,корп.2,",
                     "01.10.2013 - 15.11.2013", "16.11.2013 - 30.12.2013"}}) {
        const QString page = pages[sheet];
        QVERIFY2(pages[sheet - 1].contains(QStringLiteral("|%1|").arg(QLatin1String(pch))), pch);
        QVERIFY2(page.contains(QStringLiteral("пачки %1 (").arg(QLatin1String(pch))), qPrintable(page));
        QVERIFY2(at(page, (QByteArray("1. ") + fm + " Иван Петрович|СНИЛС " + nst).constData()) >= 0, qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Адрес: %1|").arg(QString::fromUtf8(adr))), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("|1200,50|1100,25|300,75|0,10|")));
        const int p1 = at(page, (QByteArray("|1|") + first + "|МКС 1,50|").constData());
        const int line = at(page, "|---|");
        QVERIFY2(page.indexOf(QStringLiteral("27-2 2290000А-17541"), line) > line, qPrintable(page));
        QVERIFY2(page.indexOf(QStringLiteral("ВОДОЛАЗ 3 мес 12 дни"), line) > line, qPrintable(page));
        const int p2 = at(page, (QByteArray("|2|") + second + "|").constData());
        QVERIFY2(p1 >= 0 && line > p1 && p2 > line, qPrintable(page));
        // A leave code prints in place of the counted seniority.
        QVERIFY2(page.indexOf(QStringLiteral("ДЕТИ"), p2) > p2, qPrintable(page));
        QVERIFY(!page.contains(QLatin1String(pch[1] == '2' ? "Громов" : "Волков")));
    }
    // The quarter of the SZV-6-4 statement: each month and the quarter's exact sums;
    // a month left empty leaves its quarter empty.
    const QString s64 = pages[6];
    QVERIFY2(s64.contains(QStringLiteral("|1-й месяц|10000,10|0,10|0,00|1,01|0,00|2-й месяц|20000,20|0,20|0,00|1,02|"
                                         "0,00|3-й месяц|30000,33|0,30|0,00|1,03|Итого за квартал|60000,63|0,60|0,00|"
                                         "3,06|Страх. часть начисл.|")),
             qPrintable(s64));
    QVERIFY(!pages[4].contains(QStringLiteral("Итого за квартал")));

    d->qP_A13SZV64->first();
    QCOMPARE(d->qP_A13SZV64B->fieldByName(QStringLiteral("VKV"))->asDecimal(), *Decimal::parse(QStringLiteral("60000.63")));
    QCOMPARE(d->qP_A13SZV64B->fieldByName(QStringLiteral("PKV"))->asDecimal(), *Decimal::parse(QStringLiteral("0.6")));
    QVERIFY(d->qP_A13SZV64B->fieldByName(QStringLiteral("DBK"))->isNull());
    // The additional lines of one period alone, as the files read them: the first
    // period has its line, the second none.
    d->qP_A10SZV61->first();
    for (auto [c1, c2] : {std::pair{d->qP_A10SZV61C1, d->qP_A10SZV61C2}, std::pair{d->qP_A13SZV64C1, d->qP_A13SZV64C2}}) {
        QStringList lines;
        for (c1->first(); !c1->eof(); c1->next()) {
            if (!c1->fieldByName(QStringLiteral("NCC"))->isNull())
                continue;
            c2->close();
            c2->setParam(QStringLiteral("STS_"), QVariant());
            c2->setParam(QStringLiteral("NCC_"), c1->value(QStringLiteral("NMC")));
            c2->open();
            lines << QString::number(c2->recordCount()) + QLatin1Char(' ') + c2->value(QStringLiteral("P11A")).toString();
            c2->close();
        }
        QCOMPARE(lines, (QStringList{"1 2290000А-17541", "0 "}));
    }
    // The print's scope is over: the packs and their statements closed.
    data.reset();
    for (DataSet *ds : QList<DataSet *>{d->qA10ADV62, d->qP_A10SZV62, d->qP_A13SZV64} + d->PackStatementSets())
        QVERIFY2(!ds->isActive(), qPrintable(ds->objectName()));
    AVERTAN_dm->qAVERTAN->close();
}

void TestRsv1Print::longestValuesStayInTheirBoxes_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("approval");   // the title page's line of the order that approved the form
    QTest::addColumn<QStringList>("tooLong"); // boxes whose column is wider than they are
    // OKOPF's column keeps five characters, the 2010 form two boxes.
    QTest::newRow("p_a10rsv1") << 10403 << "Утверждена приказом Минздравсоцразвития России от 12 ноября 2009 г. № 894н"
                               << QStringList{"ОКОПФ"};
    QTest::newRow("p_a12rsv1") << 12402 << "Утверждена приказом Минздравсоцразвития России от 12 марта 2012 г. № 216н"
                               << QStringList{};
    QTest::newRow("p_a13rsv1") << 13402 << "Утверждена приказом Минтруда России от 28 декабря 2012 г. № 639н"
                               << QStringList{};
    QTest::newRow("p_a14rsv1") << Q1_2014 << "Утверждена постановлением Правления ПФР от 16 января 2014 г. № 2п"
                               << QStringList{};
    QTest::newRow("p_a15rsv1") << Q2_2015 << "Утверждена постановлением Правления ПФР от 4 июня 2015 г. № 194п"
                               << QStringList{};
}

// Every year's form over a report whose every value is as long as its column allows
// (the organisation's name of 120 letters, an address of 240, names of 25, amounts of
// nine-digit roubles, every list with a row): each text is printed whole inside its box
// (a code longer than the form's boxes for it is said instead, its boxes empty),
// under the line of the order that approved that year's form; the forms of 2010-2013
// print the address in its parts.
void TestRsv1Print::longestValuesStayInTheirBoxes()
{
    QFETCH(int, period);
    QFETCH(QString, approval);
    QFETCH(QStringList, tooLong);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    testkit::installTemplate(name);
    const QString org = filledTo(QStringLiteral("Общество с ограниченной ответственностью Широкошумные Дубравы "), 120).trimmed();
    const QString person = filledTo(QStringLiteral("Шереметьевская-Жемчужникова"), 25);
    const QString adr = QStringLiteral("123456,77,") + filledTo(QStringLiteral("Широкошумный р-н "), 50) + QLatin1Char(',')
                        + filledTo(QStringLiteral("Широкошумск г "), 50) + QLatin1Char(',')
                        + filledTo(QStringLiteral("Жемчужниково д "), 50) + QLatin1Char(',')
                        + filledTo(QStringLiteral("Широкошумная ул "), 50) + QStringLiteral(",1234567,12345,1234");
    const QVariantMap head{{"LIC", "ul"}, {"ORG", org}, {"OTV", "2"}, {"DATP", 1}, {"FMO", person}, {"IMO", person},
                           {"OTO", person}, {"INN", "770123456789"}};
    const auto ins = [&] {
        const int i = int(db().nextId());
        db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, :F, :F, '112-233-445 95')"),
                     {{"I", i}, {"F", person}});
        return i;
    };
    const auto openRegister = [](qint64 nmr) {
        DataSet *reg = ARSV1_dm->qARSV1;
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        return reg->locate(QStringLiteral("NMR"), nmr);
    };
    QVector<report::PreparedPage> pages;
    QStringList errors, unfit;
    const auto keep = [&](Tzr_pp &pp) {
        Tzr_dlgAnswers answers;
        pp.ShowPreview = false;
        pp.FormShow();
        pages = pp.frxReport.pages();
        errors = pp.frxReport.errors();
        for (const report::Report::Unfit &u : pp.frxReport.unfit())
            unfit << u.caption;
    };
    if (period >= Q1_2014) {
        const qint64 nmr = newReport(period, 999, QStringLiteral("770123456789"));
        addFigures(nmr);
        addSection6(nmr, period);
        addPackStatements(nmr);
        insertLongest(QStringLiteral("A14RSV1C"), {{"NMC", db().nextId()}, {"NMR", nmr}, {"OKVED", "62.01."}});
        const QVariantMap byReport{{"N", nmr}};
        for (const char *t : {"A14RSV1", "A14RSV1A", "A14RSV1B", "A14RSV1D", "A14RSV1E", "A14RSV1F", "A14R6B",
                              "A10ADV62D", "A10ADV62B"})
            lengthen(QLatin1String(t), QStringLiteral("NMR = :N"), byReport, {"NST", "ADR", "OKVED"});
        QVariantMap h = head;
        h.insert(QStringLiteral("N_"), nmr);
        db().execute(QStringLiteral("update A14RSV1 set LIC = :LIC, ORG = :ORG, OTV = :OTV, DATP = :DATP, FMO = :FMO, "
                                    "IMO = :IMO, OTO = :OTO, INN = :INN where NMR = :N_"), h);
        db().execute(QStringLiteral("update A10ADV62B set ADR = :A where NMR = :N"), {{"A", adr.left(240)}, {"N", nmr}});
        Rsv1PrintData data(nmr);
        openReport(nmr);
        if (period == Q1_2014) {
            TA14RSV1_pp pp;
            pp.ReportName = name;
            keep(pp);
        } else {
            TA15RSV1_pp pp;
            pp.ReportName = name;
            keep(pp);
        }
    } else if (period >= 12000) {
        const rsv1::a13::FormYear &year = period >= 13000 ? rsv1::a13::Year2013() : rsv1::a12::Year2012();
        const QString y = period >= 13000 ? QStringLiteral("A13RSV1") : QStringLiteral("A12RSV1");
        const qint64 nmr = db().nextId();
        db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2013-07-10', :P, 999)"),
                     {{"N", nmr}, {"P", period}});
        QVariantMap h = head;
        h.insert({{"NMR", nmr}, {"ADR", adr.left(240)}, {"OKVED", "62.01"}, {"TAR", "01"}});
        insertLongest(y, h);
        for (const char *tar : {"01", "02"})
            insertLongest(y + QLatin1Char('A'), {{"NMA", db().nextId()}, {"NMR", nmr}, {"TAR", tar}});
        for (int i = 0; i < 2; ++i) {
            const qint64 nmb = db().nextId();
            insertLongest(y + QLatin1Char('B'), {{"NMB", nmb}, {"NMR", nmr}, {"INS", ins()}, {"DAT1", QDate(2012, 1, 1)},
                                                 {"DAT2", QDate(2014, 1, 1)}});
            if (year.certificates)
                insertLongest(y + QStringLiteral("BA"), {{"NBA", db().nextId()}, {"NMB", nmb}, {"DAT1", QDate(2012, 1, 1)},
                                                         {"DAT2", QDate(2014, 1, 1)}});
        }
        insertLongest(y + QLatin1Char('C'), {{"NMC", db().nextId()}, {"NMR", nmr}, {"OKVED", "62.01."}});
        insertLongest(y + QLatin1Char('D'), {{"NMD", db().nextId()}, {"NMR", nmr}, {"GOD", "2012"}, {"MES", "11"}, {"OSN", "1"}});
        insertLongest(y + QLatin1Char('E'), {{"NME", db().nextId()}, {"NMR", nmr}, {"INS", ins()}, {"DAT1", QDate(2013, 2, 1)},
                                             {"DAT2", QDate(2013, 2, 1)}});
        insertLongest(y + QLatin1Char('F'), {{"NMF", db().nextId()}, {"NMR", nmr}, {"DAT", QDate(2013, 2, 1)}});
        QVERIFY(openRegister(nmr));
        A13Rsv1PrintData data(year, nmr);
        TA13RSV1_pp pp(year, nullptr);
        keep(pp);
    } else {
        const qint64 nmr = db().nextId();
        db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2011-10-10', :P, 999)"),
                     {{"N", nmr}, {"P", period}});
        QVariantMap h = head;
        h.insert({{"NMR", nmr}, {"ADR", adr.left(240)}, {"OKVED", "62.01"}, {"TAR", "01"}});
        insertLongest(QStringLiteral("A10RSV1"), h);
        for (const char *raz : {"2", "31", "32"})
            insertLongest(QStringLiteral("A10RSV1A"), {{"NMA", db().nextId()}, {"NMR", nmr}, {"RAZ", raz}, {"TAR", "01"}});
        for (int i = 0; i < 2; ++i)
            insertLongest(QStringLiteral("A10RSV1B"), {{"NMB", db().nextId()}, {"NMR", nmr}, {"INS", ins()},
                                                       {"DAT1", QDate(2010, 1, 1)}, {"DAT2", QDate(2011, 1, 1)}});
        QVERIFY(openRegister(nmr));
        OpenA10Rsv1PrintData(nmr);
        TA10RSV1_pp pp;
        keep(pp);
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // Codes whose column holds more than the form's boxes are said, not printed cut.
    QCOMPARE(unfit.join(QLatin1Char(',')), tooLong.join(QLatin1Char(',')));
    QVERIFY(pages.size() > 2);
    QStringList texts;
    for (const report::PreparedPage &page : pages)
        texts << pageText(page);
    const QString all = texts.join(QLatin1Char('|'));
    for (const QString &whole : {org, person})
        QVERIFY2(all.contains(whole), qPrintable(whole));
    QVERIFY(all.contains(QStringLiteral("999999999,99")) || all.contains(QStringLiteral("999999999")));
    const QString title = texts.first();
    QVERIFY2(title.contains(QLatin1Char('|') + approval + QLatin1Char('|')), qPrintable(title.left(200)));
    if (period < Q1_2014) {
        // The address in its parts, the region by its name.
        QVERIFY2(title.contains(QStringLiteral("|Почтовый индекс|123456|Регион|Москва г|Район|Широкошумный р-н")),
                 qPrintable(title));
        QVERIFY(title.contains(QStringLiteral("|Дом|1234567|Корпус|12345|Квартира|1234|")));
    }
    const QStringList over = testkit::overflowingTexts(pages);
    QVERIFY2(over.isEmpty(), qPrintable(QStringLiteral("%1\n").arg(over.size()) + over.join('\n')));
    // The preview draws on the screen, whose coarser letters may take a wrapped
    // caption to one more line than the paper: that line is still in its box.
    QFile tpl(Tzr_pp::TemplatePath(name));
    QVERIFY(tpl.open(QIODevice::ReadOnly));
    const QStringList cut = testkit::captionsCutOnScreen(pages, QString::fromUtf8(tpl.readAll()));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

TESTKIT_MAIN(TestRsv1Print)
#include "tst_rsv1_print.moc"
#ifndef Q_MOC_RUN
} }
#endif

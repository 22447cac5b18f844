// The printed SZV-6-3 and SZV-K forms of formed reports: every template prepared with
// the longest values its fields hold keeps each text inside its box; each form
// carries every box and line with its value (type of records, insurer, insured
// person, the year or the date of filling, the signature), and a section without
// data still prints its frame: a cancelling SZV-6-3 record's month table with blank
// cells, an SZV-K document without organisations and an organisation without periods
// with a row of dashes.
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "personified/avertan_dm.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63_doc.h"
#include "personified/szv63/a11szv63_ops.h"
#include "personified/szv63/a11szv63_pp.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvk_ops.h"
#include "personified/szvk/a02szvk_pp.h"
#include "personified/szvk/a02szvka_fm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QTest>
#include <tuple>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_szvprint {
#endif

namespace {

Database &printDb() { return zr_dm->db; }

constexpr int Year2012 = 12501;   // the SZV-6-3 period of 2012

// The text repeated to exactly n characters.
QString filled(const QString &text, int n) { return text.repeated(n / text.size() + 1).left(n); }

// Inserts a row of the named columns.
void insertRow(const QString &table, const QVariantMap &v)
{
    const QStringList cols = v.keys();
    printDb().execute(QStringLiteral("insert into %1 (%2) values (:%3)")
                          .arg(table, cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                      v);
}

qint64 person(const QString &fm, const QString &im, const QString &ot, const QString &nst)
{
    const qint64 ins = printDb().nextId();
    insertRow(QStringLiteral("PASPO"), {{"INS", ins}, {"FM", fm}, {"IM", im}, {"OT", ot},
                                        {"DR", QDate(1960, 5, 1)}, {"NST", nst}});
    return ins;
}

// The register row of the report, read again (forming changes it).
void locateRegister(qint64 nmr)
{
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    if (!reg->locate(QStringLiteral("NMR"), nmr))
        qFatal("register row not found");
}

// A register row of the form dated 14.02.2013 and its report row (ORG, INN, KPP, RPFR,
// RDLG, RFIO), positioned as the report window has them.
qint64 reportOf(const char *frm, const char *table, const QVariantMap &head, DataSet *own)
{
    const qint64 nmr = printDb().nextId();
    printDb().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP) values (:N, '2013-02-14', :F, :P, '2012')"),
                      {{"N", nmr}, {"F", QString::fromLatin1(frm)}, {"P", QString::fromLatin1(frm) == QLatin1String("szv-6-3") ? QVariant(Year2012) : QVariant()}});
    QVariantMap row = head;
    row.insert(QStringLiteral("NMR"), nmr);
    row.insert(QStringLiteral("LIC"), QStringLiteral("ul"));
    insertRow(QString::fromLatin1(table), row);
    locateRegister(nmr);
    own->close();
    own->setParam(QStringLiteral("NMR_"), nmr);
    own->open();
    return nmr;
}

const QVariantMap plainHead{{"ORG", QStringLiteral("ООО Печать")}, {"INN", QStringLiteral("7701234564")},
                            {"KPP", QStringLiteral("770101001")}, {"RPFR", QStringLiteral("087-105-012345")},
                            {"RDLG", QStringLiteral("Директор")}, {"RFIO", QStringLiteral("Петров П.П.")}};

QVariantMap longestHead()
{
    return {{"ORG", filled(QStringLiteral("Общество Широкошумные Дубравы Жемчужного Щита "), 120)},
            {"INN", QStringLiteral("7701234564")}, {"KPP", QStringLiteral("770101001")},
            {"RPFR", QStringLiteral("087-105-012345")}, {"RDLG", filled(QStringLiteral("Заместитель директора "), 25)},
            {"RFIO", filled(QStringLiteral("Шереметьевская Ж.Ш. "), 25)}};
}

// The SZV-6-3 print of the report as the report window makes it.
QVector<report::PreparedPage> szv63Pages(qint64 nmr, const QString &name)
{
    TA11SZV63_dm *d = A11SZV63_dm;
    for (DataSet *ds : {d->qP_A11ADV64, d->qP_A11SZV63, d->qP_A11SZV63V, d->qP_A11SZV63V_KAT}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
    }
    d->qP_A11ADV64->first();
    TA11SZV63_pp pp;
    pp.ReportName = name;
    pp.ShowPreview = false;
    pp.FormShow();
    for (DataSet *ds : {d->qP_A11SZV63V_KAT, d->qP_A11SZV63V, d->qP_A11SZV63, d->qP_A11ADV64})
        ds->close();
    if (!pp.frxReport.errors().isEmpty())
        qWarning("%s", qPrintable(pp.frxReport.errors().join('\n')));
    return pp.frxReport.errors().isEmpty() ? pp.frxReport.pages() : QVector<report::PreparedPage>();
}

QVector<report::PreparedPage> szvkPages(qint64 nmr)
{
    Tzr_dlgAnswers answers;
    TA02SZVK_pp pp(nullptr, nmr);
    if (!answers.Seen.isEmpty() || !pp.frxReport.errors().isEmpty()) {
        qWarning("%s", qPrintable(pp.frxReport.errors().join('\n')));
        return {};
    }
    return pp.frxReport.pages();
}

// The pages a report window's print item prepares, taken from the preview it opens.
template <class Window, class Print>
QVector<report::PreparedPage> printedThroughTheWindow(Window &window, QAction *Window::*item)
{
    QVector<report::PreparedPage> pages;
    testkit::when<Window>([&pages, item](Window *w) {
        QVERIFY((w->*item)->isEnabled());
        testkit::when<Print>([&pages](Print *pp) {
            QVERIFY2(pp->frxReport.errors().isEmpty(), qPrintable(pp->frxReport.errors().join('\n')));
            pages = pp->frxReport.pages();
            pp->close();
        });
        (w->*item)->trigger();
        testkit::settle();
        w->close();
    });
    window.exec();
    return pages;
}

// "Сведения, передаваемые в ПФР" chosen in the SZV-6-3 report window's print menu.
QVector<report::PreparedPage> szv63FormsThroughTheWindow(qint64 nmr)
{
    locateRegister(nmr);
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    return printedThroughTheWindow<TA11SZV63_doc, TA11SZV63_pp>(doc, &TA11SZV63_doc::miPrnForms);
}

QVector<report::PreparedPage> szvkFormsThroughTheWindow(qint64 nmr)
{
    locateRegister(nmr);
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    return printedThroughTheWindow<TA02SZVKA_fm, TA02SZVK_pp>(w, &TA02SZVKA_fm::miPrn);
}

// The n texts that follow the label on the page (the label itself first).
QStringList after(const QStringList &texts, const QString &label, int n)
{
    const int at = texts.indexOf(label);
    return at < 0 ? QStringList{QStringLiteral("нет: ") + label} : texts.mid(at, n + 1);
}

QStringList chars(const QString &s)
{
    QStringList out;
    for (const QChar c : s)
        out << QString(c);
    return out;
}

// Framed cells of the page that print no text, of the given width (a table's blank
// cells).
int blankCells(const report::PreparedPage &page, double width)
{
    int n = 0;
    for (const report::PageItem &it : page.items)
        if (it.kind == report::PageItem::Text && it.text.isEmpty() && it.frame.any() && qAbs(it.rect.width() - width) < 0.01)
            ++n;
    return n;
}

} // namespace

class TestSzvPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void szv63LongestValuesStayInTheirBoxes_data();
    void szv63LongestValuesStayInTheirBoxes();
    void szv63FormsWhole();
    void szvkLongestValuesStayInTheirBoxes();
    void szvkFormWhole();
    void szvkPeriodsHeaderOnEverySheet();
};

void TestSzvPrint::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("szv_print"));
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A11SZV63_dm = new TA11SZV63_dm(qApp);
    A02SZVK_dm = new TA02SZVK_dm(qApp);
    for (const char *name : {"p_a11szv63", "p_a11szv63v", "p_a02adv61", "p_a02adv61r", "p_a02szvk"})
        testkit::installTemplate(QLatin1String(name));
}

void TestSzvPrint::cleanupTestCase() { testkit::tearDownProgram(); }

void TestSzvPrint::init()
{
    testkit::resetSteps();
    testkit::closePopups(true);
}

// A report whose every text is as long as its column allows (names of 25 letters, the
// organisation's 120, the head's position and name of 25, categories of 4) and whose
// months all hold ten-digit roubles, in batches of both contracts and of a corrective
// type: no text runs past its box, and the longest values are printed whole.
void TestSzvPrint::szv63LongestValuesStayInTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("inventories and forms") << QStringLiteral("p_a11szv63");
    QTest::newRow("statement") << QStringLiteral("p_a11szv63v");
}

void TestSzvPrint::szv63LongestValuesStayInTheirBoxes()
{
    QFETCH(QString, name);
    static qint64 nmr = 0;
    const QString fm = filled(QStringLiteral("Шереметьевская-Жемчужникова"), 25);
    if (!nmr) {
        nmr = reportOf("szv-6-3", "A11SZV63", longestHead(), A11SZV63_dm->qA11SZV63);
        const qint64 ins = person(fm, filled(QStringLiteral("Шахмаржанушка"), 25), filled(QStringLiteral("Шахмаржановна"), 25),
                                  QStringLiteral("112-233-445 95"));
        for (const auto &[kat, dgv, sve] : {std::tuple{"ВЖНР", "t", "3"}, std::tuple{"ВПНР", "g", "3"}, std::tuple{"ВЖЭД", "t", "2"}}) {
            QVariantMap v{{"NMA", printDb().nextId()}, {"NMR", nmr}, {"INS", ins}, {"KAT", QString::fromUtf8(kat)},
                          {"DGV", QString::fromLatin1(dgv)}, {"SVE", QString::fromLatin1(sve)}};
            for (int m = 1; m <= 12; ++m) {
                v.insert(QStringLiteral("V%1").arg(m, 2, 10, QLatin1Char('0')), QVariant::fromValue(Decimal(999999999999, 2)));
                v.insert(QStringLiteral("S%1").arg(m, 2, 10, QLatin1Char('0')), QVariant::fromValue(Decimal(999999999999, 2)));
            }
            insertRow(QStringLiteral("A11SZV63A"), v);
        }
        QCOMPARE(szv63::FormReport(printDb(), nmr, 99997), 99999);
    }
    const QVector<report::PreparedPage> pages = szv63Pages(nmr, name);
    QVERIFY(!pages.isEmpty());
    const QStringList over = testkit::overflowingTexts(pages);
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
    QStringList all;
    for (const report::PreparedPage &p : pages)
        all << testkit::pageTexts(p);
    const QString text = all.join(QLatin1Char('|'));
    QVERIFY2(text.contains(fm), qPrintable(text.left(300)));
    QVERIFY(text.contains(longestHead().value("ORG").toString()));
    if (name == QLatin1String("p_a11szv63")) {
        QVERIFY(text.contains(QStringLiteral("|9999999999,99|9999999999,99|")));
        QVERIFY(text.contains(QStringLiteral("|119999999999,88|119999999999,88|")));
        QVERIFY(text.contains(longestHead().value("RFIO").toString().trimmed()));
    }
}

// A formed report of 2012 made on 14.02.2013: Иванов's initial labour record paid in
// March, Петров's cancelling civil-law record, printed from the report window's print
// menu. The batch's inventory carries the
// insurer, the year, the batch, its type and contract marks, the count, the batch's
// totals, the date and the head; each SZV-6-3 form the insurer, the person, the
// category, the marks, the months, the totals, the date of filling and the head; the
// cancelling form's month table keeps its cells, blank.
void TestSzvPrint::szv63FormsWhole()
{
    const qint64 nmr = reportOf("szv-6-3", "A11SZV63", plainHead, A11SZV63_dm->qA11SZV63);
    const qint64 ivanov = person(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"),
                                 QStringLiteral("112-233-445 95"));
    const qint64 petrov = person(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                                 QStringLiteral("112-233-446 96"));
    insertRow(QStringLiteral("A11SZV63A"), {{"NMA", printDb().nextId()}, {"NMR", nmr}, {"INS", ivanov}, {"KAT", "НР"},
                                            {"DGV", "t"}, {"SVE", "3"}, {"V03", QStringLiteral("1234.5")}, {"S03", 1000}});
    insertRow(QStringLiteral("A11SZV63A"), {{"NMA", printDb().nextId()}, {"NMR", nmr}, {"INS", petrov}, {"KAT", "НР"},
                                            {"DGV", "g"}, {"SVE", "1"}});
    QCOMPARE(szv63::FormReport(printDb(), nmr, 10000), 10001);
    const QVector<report::PreparedPage> pages = szv63FormsThroughTheWindow(nmr);
    QCOMPARE(testkit::failedSteps() + testkit::pendingSteps(), 0);
    QCOMPARE(pages.size(), 4);
    const QStringList over = testkit::overflowingTexts(pages);
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));

    const QStringList inventory = testkit::pageTexts(pages[0]);
    QCOMPARE(after(inventory, QStringLiteral("Регистрационный номер в ПФР"), 14),
             QStringList{"Регистрационный номер в ПФР"} + chars(QStringLiteral("087-105-012345")));
    QCOMPARE(after(inventory, QStringLiteral("Наименование"), 1), (QStringList{"Наименование", "ООО Печать"}));
    // The boxes a ten-digit INN leaves unused hold "-" on the inventory and on each form.
    QCOMPARE(after(inventory, QStringLiteral("ИНН"), 12), QStringList{"ИНН"} + chars(QStringLiteral("7701234564--")));
    QCOMPARE(after(inventory, QStringLiteral("КПП"), 9), QStringList{"КПП"} + chars(QStringLiteral("770101001")));
    QCOMPARE(after(inventory, QStringLiteral("Отчетный год"), 1), (QStringList{"Отчетный год", "2012"}));
    QCOMPARE(after(inventory, QStringLiteral("Номер пачки"), 1), (QStringList{"Номер пачки", "10000"}));
    QCOMPARE(after(inventory, QStringLiteral("Код категории"), 1), (QStringList{"Код категории", "НР"}));
    QCOMPARE(after(inventory, QStringLiteral("Исходная"), 2), (QStringList{"Исходная", "X", "Корректирующая"}));
    QCOMPARE(after(inventory, QStringLiteral("Трудовой"), 2), (QStringList{"Трудовой", "X", "Гражданско-правовой"}));
    QCOMPARE(after(inventory, QStringLiteral("Количество документов СЗВ-6-3 в пачке"), 1),
             (QStringList{"Количество документов СЗВ-6-3 в пачке", "1"}));
    QCOMPARE(after(inventory, QStringLiteral("Итого по пачке"), 2), (QStringList{"Итого по пачке", "1234,50", "1000,00"}));
    QCOMPARE(after(inventory, QStringLiteral("Дата составления"), 1), (QStringList{"Дата составления", "14.02.2013"}));
    QCOMPARE(after(inventory, QStringLiteral("Директор"), 2), (QStringList{"Директор", "Петров П.П.", "(должность руководителя)"}));

    const QStringList form = testkit::pageTexts(pages[1]);
    QCOMPARE(form.first(), QStringLiteral("Форма СЗВ-6-3"));
    QCOMPARE(after(form, QStringLiteral("Исходная"), 2), (QStringList{"Исходная", "X", "Корректирующая"}));
    QCOMPARE(after(form, QStringLiteral("Регистрационный номер в ПФР"), 14),
             QStringList{"Регистрационный номер в ПФР"} + chars(QStringLiteral("087-105-012345")));
    QCOMPARE(after(form, QStringLiteral("Наименование"), 1), (QStringList{"Наименование", "ООО Печать"}));
    QCOMPARE(after(form, QStringLiteral("ИНН"), 12), QStringList{"ИНН"} + chars(QStringLiteral("7701234564--")));
    QCOMPARE(after(form, QStringLiteral("Отчетный год"), 1), (QStringList{"Отчетный год", "2012"}));
    // The first record after the pack's inventory, as the file numbers it.
    QCOMPARE(after(form, QStringLiteral("Номер в пачке"), 1), (QStringList{"Номер в пачке", "2"}));
    QCOMPARE(after(form, QStringLiteral("Фамилия"), 5), (QStringList{"Фамилия", "Иванов", "Имя", "Иван", "Отчество", "Иванович"}));
    QCOMPARE(after(form, QStringLiteral("СНИЛС"), 1), (QStringList{"СНИЛС", "112-233-445 95"}));
    QCOMPARE(after(form, QStringLiteral("Код категории застрахованного лица"), 1),
             (QStringList{"Код категории застрахованного лица", "НР"}));
    QCOMPARE(after(form, QStringLiteral("Трудовой"), 2), (QStringList{"Трудовой", "X", "Гражданско-правовой"}));
    QCOMPARE(after(form, QStringLiteral("Март"), 3), (QStringList{"Март", "1234,50", "1000,00", "Апрель"}));
    QCOMPARE(after(form, QStringLiteral("Итого"), 2), (QStringList{"Итого", "1234,50", "1000,00"}));
    QCOMPARE(after(form, QStringLiteral("Дата заполнения"), 1), (QStringList{"Дата заполнения", "14.02.2013"}));
    QCOMPARE(after(form, QStringLiteral("Директор"), 2), (QStringList{"Директор", "Петров П.П.", "(должность руководителя)"}));

    // The cancelling record: its marks, and the month table printed with empty cells.
    QCOMPARE(testkit::pageTexts(pages[2]).first(), QStringLiteral("Форма АДВ-6-4"));
    const QStringList cancelled = testkit::pageTexts(pages[3]);
    QCOMPARE(after(cancelled, QStringLiteral("Отменяющая"), 1), (QStringList{"Отменяющая", "X"}));
    QCOMPARE(after(cancelled, QStringLiteral("Гражданско-правовой"), 1), (QStringList{"Гражданско-правовой", "X"}));
    QCOMPARE(after(cancelled, QStringLiteral("Фамилия"), 1), (QStringList{"Фамилия", "Петров"}));
    QCOMPARE(after(cancelled, QStringLiteral("Январь"), 1), (QStringList{"Январь", "Февраль"}));
    QCOMPARE(after(cancelled, QStringLiteral("Итого"), 1), (QStringList{"Итого", "Дата заполнения"}));
    QCOMPARE(blankCells(pages[3], 72), 13);
    QCOMPARE(blankCells(pages[3], 73), 13);
}

// An SZV-K report whose texts are as long as their columns allow (the organisation's
// name 120, a place of work 100, a position 100, names 25, every code at its width,
// the counted amounts and coefficients at their largest) in a period with an
// additional line and a period counted in hours: the pack's two inventory pages and
// the form keep every text inside its box and print the longest values whole.
void TestSzvPrint::szvkLongestValuesStayInTheirBoxes()
{
    const qint64 nmr = reportOf("szv-k", "A02SZVK", longestHead(), A02SZVK_dm->qA02SZVK);
    const QString fm = filled(QStringLiteral("Шереметьевская-Жемчужникова"), 25);
    const qint64 ins = person(fm, filled(QStringLiteral("Шахмаржанушка"), 25), filled(QStringLiteral("Шахмаржановна"), 25),
                              QStringLiteral("112-233-445 95"));
    const qint64 nma = printDb().nextId();
    printDb().execute(QStringLiteral("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR, P14, P14A) "
                                     "select :A, :N, INS, '2', NST, FM, IM, OT, DR, 'РКСМ', 999.99 from PASPO where INS = :I"),
                      {{"A", nma}, {"N", nmr}, {"I", ins}});
    const QString org = filled(QStringLiteral("Широкошумный Жемчужный Машиностроительный Завод "), 100);
    const QString dlg = filled(QStringLiteral("Машинист широкозахватной шагающей машины "), 100);
    const qint64 nmb = printDb().nextId();
    insertRow(QStringLiteral("A02SZVKB"), {{"NMB", nmb}, {"NMA", nma}, {"ORG", org}, {"P15", QStringLiteral("РАБОТАШЖЩМ")}});
    const QVariantMap codes{{"DLG", dlg}, {"P14", "РКСМ"}, {"P14A", 999.99}, {"P11", "27-ГД1"}, {"P11A", "2290000А-17541ЖШЩ"},
                            {"P12", "ВОДОЛАЗ"}, {"P12A", 99}, {"P12B", 9999}, {"P12C", 99}, {"P10", "ДЕТИШЖЩМЮЫ"},
                            {"P13", "ЛЕТЧИСПЫ"}, {"P13V", "d"}, {"P13A", 99}, {"P13B", 9999}, {"P13C", 99},
                            {"P13D", 9999}, {"P13E", 999.99}};
    const qint64 first = printDb().nextId();
    QVariantMap c = codes;
    c.insert({{"NMC", first}, {"NMB", nmb}, {"DAT1", QDate(1990, 1, 1)}, {"DAT2", QDate(1994, 12, 31)}});
    insertRow(QStringLiteral("A02SZVKC"), c);
    c = codes;
    c.insert({{"NMC", printDb().nextId()}, {"NMB", nmb}, {"NCC", first}});
    insertRow(QStringLiteral("A02SZVKC"), c);
    c = codes;
    c.insert({{"NMC", printDb().nextId()}, {"NMB", nmb}, {"DAT1", QDate(1995, 1, 1)}, {"DAT2", QDate(2001, 12, 31)},
              {"P13V", "m"}});
    insertRow(QStringLiteral("A02SZVKC"), c);
    szvk::FormReport(printDb(), nmr, 99999);
    const QVector<report::PreparedPage> pages = szvkPages(nmr);
    QVERIFY(pages.size() >= 3);
    const QStringList over = testkit::overflowingTexts(pages);
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
    QStringList all;
    for (const report::PreparedPage &p : pages)
        all << testkit::pageTexts(p);
    for (const QString &whole : {fm, org.trimmed(), QStringLiteral("Профессия, должность: ") + dlg.trimmed(),
                                 longestHead().value("ORG").toString(), QStringLiteral("27-ГД1 2290000А-17541ЖШЩ"),
                                 QStringLiteral("ВОДОЛАЗ 99 лет 9999 мес 99 дни"), QStringLiteral("ЛЕТЧИСПЫ 9999 час 99 мин"),
                                 QStringLiteral("РКСМ 999,99")})
        QVERIFY2(all.contains(whole), qPrintable(whole));
}

// A formed SZV-K report of two documents made on 14.02.2013: Горняков worked at a
// mine (a period with special conditions and his position) and at a plant whose
// periods were not entered; Пустов's document has no organisation; printed from the
// report window's print menu. Each pack's inventory back page names its count and,
// for the pack with special features of accounting, says so. Each form carries
// the type marks, its number in the pack, the insurer, the insured person, the
// conditions on 31.12.2001, the table with its columns, the totals, the date of
// filling and the head; the organisation without periods and the document without
// organisations print their rows with dashes.
void TestSzvPrint::szvkFormWhole()
{
    const qint64 nmr = reportOf("szv-k", "A02SZVK", plainHead, A02SZVK_dm->qA02SZVK);
    const auto document = [nmr](const QString &fm, const QString &nst) {
        const qint64 ins = person(fm, QStringLiteral("Пётр"), QStringLiteral("Ильич"), nst);
        const qint64 nma = printDb().nextId();
        printDb().execute(QStringLiteral("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR, P14, P14A) "
                                         "select :A, :N, INS, '3', NST, FM, IM, OT, DR, 'РКС', 1.5 from PASPO where INS = :I"),
                          {{"A", nma}, {"N", nmr}, {"I", ins}});
        return nma;
    };
    const qint64 miner = document(QStringLiteral("Горняков"), QStringLiteral("112-233-445 95"));
    document(QStringLiteral("Пустов"), QStringLiteral("112-233-446 96"));
    const qint64 mine = printDb().nextId();
    insertRow(QStringLiteral("A02SZVKB"), {{"NMB", mine}, {"NMA", miner}, {"ORG", "Шахта Северная"}, {"P15", "РАБОТА"}});
    insertRow(QStringLiteral("A02SZVKC"), {{"NMC", printDb().nextId()}, {"NMB", mine}, {"DAT1", QDate(1990, 1, 1)},
                                           {"DAT2", QDate(1994, 12, 31)}, {"P11", "27-1"}, {"P11A", "1010100а"},
                                           {"P14", "РКС"}, {"P14A", 1.5}, {"DLG", "Горнорабочий"}});
    insertRow(QStringLiteral("A02SZVKB"), {{"NMB", printDb().nextId()}, {"NMA", miner}, {"ORG", "Завод"}, {"P15", "РАБОТА"}});
    // The document with features and the one without go into packs of their own.
    QCOMPARE(szvk::FormReport(printDb(), nmr, 10000), 10001);
    const QVector<report::PreparedPage> pages = szvkFormsThroughTheWindow(nmr);
    QCOMPARE(testkit::failedSteps() + testkit::pendingSteps(), 0);
    QCOMPARE(pages.size(), 2 * (2 + 1));
    const QStringList over = testkit::overflowingTexts(pages);
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
    const auto pageWith = [&pages](const QString &text) {
        for (const report::PreparedPage &p : pages)
            if (testkit::pageTexts(p).contains(text))
                return testkit::pageTexts(p);
        return QStringList();
    };

    const QStringList back = testkit::pageTexts(pages[1]);
    QCOMPARE(after(back, QStringLiteral("Дата составления"), 1), (QStringList{"Дата составления", "14.02.2013"}));
    QCOMPARE(after(back, QStringLiteral("Директор"), 2), (QStringList{"Директор", "Петров П.П.", "(должность руководителя)"}));
    // The back page says in words which pack holds the documents with special
    // features of accounting (Горняков's, formed after the plain one); the pack's
    // mark itself is no text of the form, nor is any sentence the form does not carry:
    // the date of making follows at once.
    QCOMPARE(back.mid(0, 2), (QStringList{"Пачка 10000: документов СЗВ-К 1", "Дата составления"}));
    QCOMPARE(testkit::pageTexts(pages[4]).mid(0, 3),
             (QStringList{"Пачка 10001: документов СЗВ-К 1", "Документы с особенностями учета", "Дата составления"}));

    const QStringList form = pageWith(QStringLiteral("Горняков"));
    QVERIFY2(!form.isEmpty(), "no form of Горняков");
    QCOMPARE(form.first(), QStringLiteral("Форма СЗВ-К"));
    QCOMPARE(after(form, QStringLiteral("Исходная"), 2), (QStringList{"Исходная", "X", "Корректирующая"}));
    QCOMPARE(after(form, QStringLiteral("Номер в пачке"), 1), (QStringList{"Номер в пачке", "2"}));
    QCOMPARE(after(form, QStringLiteral("Страхователь"), 1), (QStringList{"Страхователь", "ООО Печать"}));
    QCOMPARE(after(form, QStringLiteral("Регистрационный номер в ПФР"), 14),
             QStringList{"Регистрационный номер в ПФР"} + chars(QStringLiteral("087-105-012345")));
    QCOMPARE(after(form, QStringLiteral("Страховой номер"), 14),
             QStringList{"Страховой номер"} + chars(QStringLiteral("112-233-445 95")));
    QCOMPARE(after(form, QStringLiteral("Фамилия"), 5), (QStringList{"Фамилия", "Горняков", "Имя", "Пётр", "Отчество", "Ильич"}));
    QCOMPARE(after(form, QStringLiteral("Дата рождения"), 1), (QStringList{"Дата рождения", "«01» мая 1960 г."}));
    QCOMPARE(after(form, QStringLiteral("Территориальные условия на 31.12.2001 (код, коэффициент)"), 1),
             (QStringList{"Территориальные условия на 31.12.2001 (код, коэффициент)", "РКС 1,50"}));
    QCOMPARE(after(form, QStringLiteral("№ стр."), 7),
             (QStringList{"№ стр.", "Период работы", "с", "по", "Территориальные условия (код, коэффициент)",
                          "Особые условия труда (код, позиция списка)",
                          "Исчисление трудового стажа (основание, дополнительные сведения)",
                          "Выслуга лет (основание, дополнительные сведения)"}));
    QCOMPARE(after(form, QStringLiteral("Шахта Северная"), 7),
             (QStringList{"Шахта Северная", "1", "01.01.1990", "31.12.1994", "РКС 1,50", "27-1 1010100А",
                          "Профессия, должность: Горнорабочий", "Вид деятельности: РАБОТА"}));
    QCOMPARE(after(form, QStringLiteral("Завод"), 8),
             (QStringList{"Завод", "-", "-", "-", "-", "-", "-", "-", "Итого стаж до 01.01.2002"}));
    QCOMPARE(after(form, QStringLiteral("Общий трудовой стаж"), 4), (QStringList{"Общий трудовой стаж", "-", "5", "0", "0"}));
    QCOMPARE(after(form, QStringLiteral("Дата заполнения"), 1), (QStringList{"Дата заполнения", "14.02.2013"}));
    QCOMPARE(after(form, QStringLiteral("Директор"), 2), (QStringList{"Директор", "Петров П.П.", "(должность руководителя)"}));

    const QStringList empty = pageWith(QStringLiteral("Пустов"));
    QVERIFY2(!empty.isEmpty(), "no form of Пустов");
    QCOMPARE(after(empty, QStringLiteral("Выслуга лет (основание, дополнительные сведения)"), 3),
             (QStringList{"Выслуга лет (основание, дополнительные сведения)", "-", "-", "Итого стаж до 01.01.2002"}));
    QCOMPARE(after(empty, QStringLiteral("Общий трудовой стаж"), 4), (QStringList{"Общий трудовой стаж", "-", "0", "0", "0"}));
}

// An SZV-K document of one organisation with 30 yearly periods: the table of periods
// runs onto a second sheet, which starts with the table's column header again and
// then the periods where the first sheet left off, numbered on. Printed from the report
// window's print menu.
void TestSzvPrint::szvkPeriodsHeaderOnEverySheet()
{
    const qint64 nmr = reportOf("szv-k", "A02SZVK", plainHead, A02SZVK_dm->qA02SZVK);
    const qint64 ins = person(QStringLiteral("Долгов"), QStringLiteral("Пётр"), QStringLiteral("Ильич"),
                              QStringLiteral("112-233-445 95"));
    const qint64 nma = printDb().nextId();
    printDb().execute(QStringLiteral("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR) "
                                     "select :A, :N, INS, '3', NST, FM, IM, OT, DR from PASPO where INS = :I"),
                      {{"A", nma}, {"N", nmr}, {"I", ins}});
    const qint64 nmb = printDb().nextId();
    insertRow(QStringLiteral("A02SZVKB"), {{"NMB", nmb}, {"NMA", nma}, {"ORG", "Завод"}, {"P15", "РАБОТА"}});
    for (int i = 0; i < 30; ++i)
        insertRow(QStringLiteral("A02SZVKC"), {{"NMC", printDb().nextId()}, {"NMB", nmb}, {"DAT1", QDate(1970 + i, 1, 1)},
                                               {"DAT2", QDate(1970 + i, 12, 31)}});
    szvk::FormReport(printDb(), nmr, 10000);
    const QVector<report::PreparedPage> pages = szvkFormsThroughTheWindow(nmr);
    QCOMPARE(testkit::failedSteps() + testkit::pendingSteps(), 0);
    QCOMPARE(pages.size(), 2 + 2);
    const QStringList header{"№ стр.", "Период работы", "с", "по", "Территориальные условия (код, коэффициент)",
                             "Особые условия труда (код, позиция списка)",
                             "Исчисление трудового стажа (основание, дополнительные сведения)",
                             "Выслуга лет (основание, дополнительные сведения)"};
    const QStringList first = testkit::pageTexts(pages[2]), second = testkit::pageTexts(pages[3]);
    QCOMPARE(after(first, header.first(), 7), header);
    QCOMPARE(second.mid(0, 8), header);
    // The row after the header on the second sheet goes on from the first sheet's last.
    const int next = second.value(8).toInt();
    QVERIFY2(next > 1 && next <= 30, qPrintable(second.value(8)));
    const QString start = QStringLiteral("01.01.%1").arg(1970 + next - 1);
    QCOMPARE(second.mid(8, 2), (QStringList{QString::number(next), start}));
    QVERIFY(first.contains(QStringLiteral("31.12.%1").arg(1970 + next - 2)));
    QVERIFY(!first.contains(start));
    QVERIFY(second.contains(QStringLiteral("Итого стаж до 01.01.2002")));
}

TESTKIT_MAIN(TestSzvPrint)
#include "tst_personified_szvprint.moc"
#ifndef Q_MOC_RUN
} }
#endif

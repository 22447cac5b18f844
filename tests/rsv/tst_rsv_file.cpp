// The contributions calculation's file: what its checks refuse (named, nothing
// written), the schema's embedded rules the golden files cannot show, a failed
// write that leaves an earlier file as it was, and through the real database and
// report window: forming (checks first, numbers, file name, one transaction),
// unforming, a tariff with its subsections, the file of a formed report valid
// against the schema, and printing from the temp folder.
#include "core/appinfo.h"
#include "core/requisites.h"
#include "core/taxxml.h"
#include "core/zr_dlg.h"
#include "platform/db/query.h"
#include "core/zrforms.h"
#include "core/zr_dm.h"
#include "core/mainwindow.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/taxprint/taxprint.h"
#include "platform/xml/linewriter.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_bk.h"
#include "rsv/a17rsv_doc.h"
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/a17rsv_r3_doc.h"
#include "rsv/a17rsv_v_fm.h"
#include "core/zrcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/db/memtable.h"
#include <QAction>
#include <QPushButton>
#include "rsv/a17rsv_exp.h"
#include "rsv/a17rsv_exp_class.h"
#include "rsv/arsv_dm.h"
#include "rsv_sample.h"
#include "rsvkit.h"
#include "testkit/copies.h"
#include "testkit/captions.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"
#include <QTimer>
#include <QMenu>
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv_file {
#endif

using namespace rsvkit;

namespace {

using Change = std::function<void(RsvFileData &)>;

// Insert replaces a value already under the key, so one helper serves both to add a field and to
// overwrite the sample's. Field names pass through QLatin1String and so must be plain ASCII;
// Cyrillic belongs in the value.
void header(RsvFileData &d, const char *f, const QVariant &v) { d.header.insert(QLatin1String(f), v); }

// Attributes of every element of a file, in document order: (element, attributes).
QList<QPair<QString, QXmlStreamAttributes>> elements(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&f);
    QList<QPair<QString, QXmlStreamAttributes>> out;
    // atEnd() also turns true once the reader meets an error, so a malformed file ends the loop
    // with the elements read up to that point and does not hang it. Validity is the schema check's
    // business, not this reader's.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement)
            out.append({r.name().toString(), r.attributes()});
    return out;
}

// Goes through the checks, not straight to WriteFile(), so a refused calculation leaves no file.
// The refusal is then just a warning in the log and the path is returned all the same: callers
// have to test that the file exists or validate it.
QString write(const QTemporaryDir &dir, const RsvFileData &d, const QString &name)
{
    TA17RSV_exp_class exp(dir.path(), name, d);
    const TRefusals problems = exp.CheckAndWriteFile();
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.Text()));
    return exp.FilePath();
}

// The texts of a prepared page, in the order the page holds them.
using testkit::pageTexts;

// The cells of the table row whose line code is the n-th text `code` on the page
// (n from 0), left to right, the code's own cell first; empty cells left out.
QStringList rowOf(const report::PreparedPage &page, const QString &code, int n = 0)
{
    const report::PageItem *at = nullptr;
    // n is counted down only on a matching text, because && stops before n-- otherwise. With n = 1
    // the first match compares 1 with 0 and leaves n at 0, and the second match is taken; that is
    // how the second "060" of a sheet is reached.
    for (const report::PageItem &item : page.items)
        if (item.kind == report::PageItem::Text && item.text == code && n-- == 0) {
            at = &item;
            break;
        }
    // An absent code gives an empty list, so the caller's comparison fails showing what was
    // expected, without a null pointer being followed.
    if (!at)
        return {};
    QList<const report::PageItem *> cells;
    // A row is not marked in the prepared page, so it is rebuilt from geometry: texts whose top
    // lies within 0.01 of the code's and that do not start left of it. Anything to the left, or
    // printed a little higher or lower in the same table line, is left out.
    for (const report::PageItem &item : page.items)
        if (item.kind == report::PageItem::Text && !item.text.isEmpty() && qAbs(item.rect.top() - at->rect.top()) < 0.01
            && item.rect.left() >= at->rect.left() - 0.01)
            cells << &item;
    // Items stand in the order the page holds them, which need not be left to right, so the cells
    // are put in reading order before their texts are taken.
    std::sort(cells.begin(), cells.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
    QStringList out;
    for (const report::PageItem *c : cells)
        out << c->text;
    return out;
}

// A calculation whose every text is as long as its column allows (names of 25
// letters, the organisation's 120, a document's series and number of 25, every code
// at its width), whose amounts run to ten-digit roubles and counts to the seven
// digits the format allows, with every appendix filled and a person paid in every
// month under two categories and an additional tariff.
RsvFileData longestCalculation(const QString &payer)
{
    // Repeats the text once more than the whole division says, then cuts. The organisation's 30
    // characters at n = 120 give 120 / 30 + 1 = 5 repeats, 150 characters, cut to 120. The text
    // must not be empty, as its length is the divisor.
    const auto fill = [](const QString &text, int n) { return text.repeated(n / text.size() + 1).left(n); };
    // Kept as strings so that the kopecks stay exact. 999.99 is the greatest share the checks let
    // through: refusals_data() has 1000.00 refused as above it.
    const QString big = QStringLiteral("9999999999.99"), share = QStringLiteral("999.99");
    const int many = 9999999;
    // Ten digits do not fit a 32-bit int, whose greatest value is 2147483647, hence qint64 here
    // while the counts stay int.
    const qint64 income = 9999999999;
    // Whatever is not "ul" is taken for a place code and starts from the entrepreneur's sample;
    // the code itself, "120" or "112", is put into MESTO below and decides which of the two kinds
    // of person is written.
    RsvFileData d = payer == QLatin1String("ul") ? rsvsample::organisation() : rsvsample::entrepreneur();
    const auto put = [&d](const QString &f, const QVariant &v) { d.header.insert(f, v); };
    if (payer == QLatin1String("ul")) {
        put(QStringLiteral("ORG"), fill(QStringLiteral("Общество Широкошумные Дубравы "), 120));
        // A representative signs with the document of his authority.
        put(QStringLiteral("OTV"), QStringLiteral("2"));
        put(QStringLiteral("UNAM"), fill(QStringLiteral("Доверенность Широкошумная "), 60));
        put(QStringLiteral("ORGO"), fill(QStringLiteral("Общество Жемчужные Представители "), 120));
        put(QStringLiteral("OKVED2"), QStringLiteral("62.01.19"));
    } else {
        put(QStringLiteral("MESTO"), payer);
        // All three name parts get the same 25 letters: the 23-letter surname and the first two
        // letters of its repeat. The test relies on this when it looks for FML three times, joined
        // by blanks.
        for (const char *f : {"FML", "IML", "OTL"})
            put(QLatin1String(f), fill(QStringLiteral("Широкошумов-Жемчужников"), 25));
        put(QStringLiteral("INN"), QStringLiteral("500100732259"));
        put(QStringLiteral("OKVED2"), QStringLiteral("47.11.19"));
    }
    for (const char *f : {"FMO", "IMO", "OTO"})
        put(QLatin1String(f), fill(QStringLiteral("Шахмаржановна"), 25));
    put(QStringLiteral("TLF"), QStringLiteral("8(495)123-45-67"));
    for (const char *p : {"P03", "P05"})
        for (int i = 0; i < 4; ++i)
            put(QLatin1String(p) + QString::number(i), big);
    // In each of the four columns exactly one of the two flags is set: column 2 has it on the P12
    // side, columns 0, 1 and 3 on the P11 side. The file has to show a column as payable or as an
    // excess, not both, so the flags must stay opposites.
    for (int i = 0; i < 4; ++i) {
        put(QStringLiteral("P11%1").arg(i), big);
        put(QStringLiteral("P11%1_PRN").arg(i), i != 2);
        put(QStringLiteral("P12%1").arg(i), big);
        put(QStringLiteral("P12%1_PRN").arg(i), i == 2);
    }
    // Suffixes of the five columns that the lines of Appendix 2 and of the tariffs share. A field
    // name is the line's prefix followed by one of these, as in P2P010G.
    static const char *const columns[] = {"G", "K", "1", "2", "3"};
    for (const char *c : columns) {
        put(QStringLiteral("P2P010") + QLatin1String(c), many);
        for (const char *l : {"020", "030", "040", "050", "051", "052", "053", "054", "060", "070", "080"})
            put(QStringLiteral("P2P") + QLatin1String(l) + QLatin1String(c), big);
        put(QStringLiteral("P2P090") + QLatin1String(c) + QStringLiteral("_P"), QStringLiteral("1"));
        put(QStringLiteral("P2P090") + QLatin1String(c) + QStringLiteral("_X"), big);
    }
    put(QStringLiteral("R1P03_P"), QStringLiteral("*"));
    // A line of this appendix has four fields told apart by the last digit: 1 and 2 are counts, 3
    // and 4 amounts. Mixing them up would put a fraction where the format wants a whole number.
    for (const char *l : {"010", "011", "020", "021", "030", "031", "040", "050", "060", "061", "062", "070", "080", "090",
                          "100", "110"}) {
        put(QStringLiteral("P3P") + QLatin1String(l) + QLatin1Char('1'), many);
        put(QStringLiteral("P3P") + QLatin1String(l) + QLatin1Char('2'), many);
        put(QStringLiteral("P3P") + QLatin1String(l) + QLatin1Char('3'), big);
        put(QStringLiteral("P3P") + QLatin1String(l) + QLatin1Char('4'), big);
    }
    for (const char *f : {"R1P05_P", "R1P06_P", "R1P07_P"})
        put(QLatin1String(f), QStringLiteral("*"));
    put(QStringLiteral("P5P0502"), QDate(2016, 12, 28));
    put(QStringLiteral("P5P0503"), QStringLiteral("АК-0000042"));
    for (const char *f : {"P5P0102", "P5P0103"})
        put(QLatin1String(f), many);
    for (const char *f : {"P5P0202", "P5P0203", "P5P0302", "P5P0303", "P6P0602", "P6P0702", "P7P0101", "P7P0102",
                          "P7P0201", "P7P0202", "P7P0301", "P7P0302", "P7P0401", "P7P0402"})
        put(QLatin1String(f), income);
    for (const char *f : {"P5P0402", "P5P0403", "P6P0802", "P7P0501", "P7P0502"})
        put(QLatin1String(f), share);
    // Taken by reference, so the sample's own tariffs are filled in place and keep their codes. A
    // loop over copies would leave the short sample values and the test would prove nothing about
    // width.
    for (QVariantMap &t : d.tariffs)
        for (const char *c : columns) {
            for (const char *l : {"P1010", "P1020", "P1021", "P2010", "P2020"})
                t.insert(QLatin1String(l) + QLatin1String(c), many);
            for (const char *l : {"P1030", "P1040", "P1050", "P1051", "P1060", "P1061", "P1062", "P2030", "P2040", "P2050",
                                  "P2060"})
                t.insert(QLatin1String(l) + QLatin1String(c), big);
        }
    RsvPerson p = rsvsample::person(many);
    p.row.insert(QStringLiteral("FM"), fill(QStringLiteral("Шереметьевская-Жемчужникова"), 25));
    p.row.insert(QStringLiteral("IM"), fill(QStringLiteral("Шахмаржанушка"), 25));
    p.row.insert(QStringLiteral("OT"), fill(QStringLiteral("Шахмаржановна"), 25));
    p.row.insert(QStringLiteral("NUDL"), fill(QStringLiteral("ШЖ-0123456789 "), 25));
    // The sample's categories go first, so that the person's total comes from the two added here
    // and nothing else.
    p.categories.clear();
    // Two categories with three months each give six month rows of 9999999999.99, hence a total of
    // 59999999999.94, one digit longer than any single amount. The test looks for exactly that
    // text.
    for (const char *kat : {"ВЖНР", "ВПНР"}) {
        QVariantMap c{{QStringLiteral("KAT"), QString::fromUtf8(kat)}};
        for (const char *s : {"VP", "OP", "GP", "SV"})
            for (int n = 1; n <= 3; ++n)
                c.insert(QLatin1String(s) + QString::number(n), big);
        p.categories << c;
    }
    QVariantMap a{{QStringLiteral("TAR"), QStringLiteral("21")}};
    for (const char *s : {"DP", "DV"})
        for (int n = 1; n <= 3; ++n)
            a.insert(QLatin1String(s) + QString::number(n), big);
    // The same row twice, each with three months, so the additional tariff's table is filled with
    // six month rows as well.
    p.additional = {a, a};
    // The one long person replaces the sample's persons; the test reads its expected surname and
    // document number from persons[0].
    d.persons = {p};
    return d;
}

const QDate Work(2017, 4, 15);

} // namespace

// The tests share one program, database and set of data modules, made in initTestCase(). Before
// each test init() closes the datasets and deletes the reports, but the organisation in S_OFF and
// the three employees in PASPO stay. A test that changes either must put it back, or the tests
// after it see the change. Functions ending in _data supply the rows for the test of the same
// name.
class TestRsvFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void codes();
    void refusals_data();
    void refusals();
    void embeddedRules();
    void failedWriteKeepsEarlierFile();

    void formNumbersNamesAndUnforms();
    void formRefusedChangesNothing();
    void formTakesTheOrganisationsOkved_data();
    void formTakesTheOrganisationsOkved();
    void formChecksWhatItWrites();
    void formChecksAgainWhatWasWrittenOtherwise();
    void formingRefusesAPersonsValueNamingTheEmployeeCard_data();
    void formingRefusesAPersonsValueNamingTheEmployeeCard();
    void formedReportFileIsValid();
    void tariffWithSubsectionsOrNothing();
    void printTakesTempFileAway();
    void formedReportShowsItsCopiesAndSaysTheMend();
    void printedFormWhole();
    void longestValuesStayInTheirBoxes_data();
    void longestValuesStayInTheirBoxes();
    void reportWindowTariffsAndForming();
    void exportDialogShowsTheName();
    void menuDownAgainAfterForming();
    void sectionThreeAddsWholeIdentity();
    void sectionThreeInsWithNoEmployeeSaysWhy();
    void titleCardOfFormedReport();
    void titleCardCaptions();
    void titleCardPlainTextShowsWhatIsTyped();
    void titleCardOffersThePayersPlaces_data();
    void titleCardOffersThePayersPlaces();

private:
    qint64 report(int persons);
    // The program is given this object's address, not a copy, so it has to live until
    // cleanupTestCase() takes the pointer back.
    testkit::StandInMain m_main{Work};
};

void TestRsvFile::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv_file"));
    SetMainWindow(&m_main);
    // The organisation the reports copy from. Its name has quotes and an ampersand on purpose, so
    // that the file has to escape them and the paper has to print them plain. INN and KPP run
    // together as 7701234567770101001 in the expected file names.
    db().execute(QStringLiteral(
        "update S_OFF set LIC = 'ul', ORG = 'ООО \"Вертан & Ко\"', INN = '7701234567', KPP = '770101001', "
        "OKTMO = '45383000', OKVED2 = '62.01', OTV = '1', FMO = 'Петров', IMO = 'Петр', TLF = '84951234567'"));
    // The employees' numbers deliberately differ from the order of their names: forming has to
    // number Иванов 1, Петрова 2 and Сидоров 3, although they are employees 2, 3 and 1. Петрова
    // has no patronymic, so an empty one is covered as well.
    const char *names[][3] = {{"Сидоров", "Сидор", "Сидорович"}, {"Иванов", "Иван", "Иванович"}, {"Петрова", "Анна", ""}};
    // The personal data must pass the check digits. The SNILS 112-233-44i weighs
    // 9+8+14+12+15+12+12+8 = 90 plus i, so its control number is 9i: 90, 91 and 92 for the three.
    // Another pattern of digits would need its control numbers worked out anew.
    for (int i = 0; i < 3; ++i) {
        addEmployee(i + 1, QString::fromUtf8(names[i][0]), QString::fromUtf8(names[i][1]), QString::fromUtf8(names[i][2]));
        set(QStringLiteral("PASPO"), QStringLiteral("INS"), i + 1,
            {{"DR", QDate(1970 + i, 1, 2)}, {"MG", i == 2 ? "g" : "m"}, {"GRA", "643"}, {"KUDL", "21"},
             {"NUDL", QStringLiteral("45 0%1 123456").arg(i)}, {"NST", QStringLiteral("112-233-44%1 9%1").arg(i)}});
    }
    // The modules belong to the application object, so no test deletes them. They keep their
    // datasets from test to test, which is why init() closes those of A17RSV_dm.
    ARSV_dm = new TARSV_dm(qApp);
    A17RSV_dm = new TA17RSV_dm(qApp);
}

void TestRsvFile::init()
{
    // Closed before the reports are deleted, so that no dataset goes into the next test still
    // holding rows of a report that is gone.
    for (DataSet *ds : A17RSV_dm->findChildren<DataSet *>())
        ds->close();
    db().execute(QStringLiteral("delete from ARSV"));
    // cleanup() compares the step counters with zero, so they must start afresh for each test;
    // otherwise one test's leftovers would be charged to the next.
    testkit::resetSteps();
}

void TestRsvFile::cleanup()
{
    // Events still queued are dealt with first, since they may run a step or fail one, and the
    // counts below would miss that.
    testkit::settle();
    // The presenters set by the tests are lambdas holding references to the tests' local
    // variables. Left in place, the next print would write into variables that no longer exist.
    taxprint::TaxDocPrinter::SetPresenter({});
    // A failed check inside a step returns from the step's lambda, not from the test, and a step
    // whose window did not open checks nothing at all. Comparing both counts here makes either
    // case fail the test.
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsvFile::cleanupTestCase()
{
    // Cleared before the program is taken down, in the reverse of the order of setting up.
    SetMainWindow(nullptr);
    testkit::tearDownProgram();
}

void TestRsvFile::codes()
{
    // The same last month gives different codes by the form of reorganisation: 21 for an ordinary
    // first quarter, 51 with form 3, and 90 for a year ended by form 0. A month that ends no
    // quarter gives an empty text, which the checks then report as the period.
    QCOMPARE(TA17RSV_exp_class::PeriodCode(QStringLiteral("03"), QString()), QStringLiteral("21"));
    QCOMPARE(TA17RSV_exp_class::PeriodCode(QStringLiteral("03"), QStringLiteral("3")), QStringLiteral("51"));
    QCOMPARE(TA17RSV_exp_class::PeriodCode(QStringLiteral("12"), QStringLiteral("0")), QStringLiteral("90"));
    QCOMPARE(TA17RSV_exp_class::PeriodCode(QStringLiteral("05"), QString()), QString());
    // The second argument is the month's place in the quarter, counted from 1, and the first is
    // the quarter's last month: 06 - 3 + 2 = 05 and 12 - 3 + 1 = 10. The result keeps its leading
    // zero.
    QCOMPARE(TA17RSV_exp_class::MonthCode(QStringLiteral("06"), 2), QStringLiteral("05"));
    QCOMPARE(TA17RSV_exp_class::MonthCode(QStringLiteral("12"), 1), QStringLiteral("10"));
    // Trailing dots of an unfinished code are dropped, so "47.." counts as class 47. A wrong shape
    // in the middle, such as 62.0.1, is refused and not repaired.
    QCOMPARE(TA17RSV_exp_class::OkvedText(QStringLiteral("47..")), QStringLiteral("47"));
    // Only "m" and "g" are a sex; anything else is refused, never made female.
    QCOMPARE(TA17RSV_exp_class::SexCode(QStringLiteral("m")), QStringLiteral("1"));
    QCOMPARE(TA17RSV_exp_class::SexCode(QStringLiteral("g")), QStringLiteral("2"));
    QCOMPARE(TA17RSV_exp_class::SexCode(QStringLiteral("M")), QString());
    // The blank before the control number becomes a hyphen, as the file writes it. With one
    // control digit instead of two the result is empty, so an incomplete number cannot slip into
    // the file.
    QCOMPARE(TA17RSV_exp_class::SnilsText(QStringLiteral("999-999-999 99")), QStringLiteral("999-999-999-99"));
    QCOMPARE(TA17RSV_exp_class::SnilsText(QStringLiteral("999-999-999 9")), QString());
}

void TestRsvFile::refusals_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("reason");
    // The change runs later, in refusals(), when this function has already returned. So both
    // helpers capture by value; the field name may stay a bare pointer because it is a string
    // literal.
    auto h = [](const char *f, QVariant v) { return Change([f, v](RsvFileData &d) { header(d, f, v); }); };
    // i is a place in the sample's list of persons, from 0, while the messages count from 1: p(1,
    // ...) is expected back as "Работник 2".
    auto p = [](int i, const char *f, QVariant v) {
        return Change([i, f, v](RsvFileData &d) { d.persons[i].row.insert(QLatin1String(f), v); });
    };
    QTest::newRow("tax office of two digits") << h("IFNS2", QStringLiteral("77")) << QStringLiteral("КодНО");
    QTest::newRow("file's tax office") << h("IFNS1", QStringLiteral("77")) << QStringLiteral("Расчет направлен в ИФНС");
    // The OKTMO, the period's months and the tariffs are members of their own and not header
    // fields, so these rows need a lambda instead of h().
    QTest::newRow("OKTMO of 7") << Change([](RsvFileData &d) { d.oktmo = QStringLiteral("4538200"); })
                                << QStringLiteral("ОКТМО");
    QTest::newRow("OKVED 62.0.1") << h("OKVED2", QStringLiteral("62.0.1")) << QStringLiteral("ОКВЭД");
    QTest::newRow("farm's place") << h("MESTO", QStringLiteral("124")) << QStringLiteral("ПоМесту");
    QTest::newRow("organisation at an entrepreneur's place") << h("MESTO", QStringLiteral("120"))
                                                             << QStringLiteral("ПоМесту (По месту) \"120\"");
    QTest::newRow("month ends no quarter") << Change([](RsvFileData &d) { d.ms2 = QStringLiteral("05"); })
                                           << QStringLiteral("Период");
    QTest::newRow("no name") << h("ORG", QStringLiteral("  ")) << QStringLiteral("НаимОрг");
    QTest::newRow("INN 00...") << h("INN", QStringLiteral("0012345678")) << QStringLiteral("ИННЮЛ (ИНН)");
    QTest::newRow("KPP of 8") << h("KPP", QStringLiteral("77010100")) << QStringLiteral("КПП \"77010100\"");
    // Just the form changes here; the sample's INNL and KPPL stay, and form 0 allows neither. The
    // row below is the reverse: the sample's form stays and its KPP is taken away. embeddedRules()
    // has the accepted version with both numbers emptied.
    QTest::newRow("liquidation with numbers") << h("LIKV", QStringLiteral("0")) << QStringLiteral("ФормРеорг 0");
    QTest::newRow("reorganisation without KPP") << h("KPPL", QString()) << QStringLiteral("КПП реорганизованной");
    QTest::newRow("signer 3") << h("OTV", QStringLiteral("3")) << QStringLiteral("ПрПодп");
    QTest::newRow("head without name") << h("IMO", QString()) << QStringLiteral("Подписант: Имя");
    // A representative must name the document of his authority; the sample is signed by someone
    // else and has none. Adding UNAM makes the same calculation acceptable, as embeddedRules()
    // does.
    QTest::newRow("representative without document") << h("OTV", QStringLiteral("2")) << QStringLiteral("НаимДок");
    QTest::newRow("no tariff") << Change([](RsvFileData &d) { d.tariffs.clear(); }) << QStringLiteral("нет ни одного тарифа");
    QTest::newRow("tariff 17") << Change([](RsvFileData &d) { d.tariffs[1].insert(QStringLiteral("TAR"), QStringLiteral("17")); })
                               << QStringLiteral("ТарифПлат \"17\"");
    // The expected text holds the whole path to the fault: the person's number, surname with
    // initials, and the field. A user with many persons finds the right one by it, so the wording
    // is part of what is tested.
    QTest::newRow("category of 2018") << Change([](RsvFileData &d) {
        d.persons[0].categories[1].insert(QStringLiteral("KAT"), QStringLiteral("ВЖКЛ"));
    }) << QStringLiteral("Работник 1 Иванов И.И.: Категория \"ВЖКЛ\"");
    QTest::newRow("additional tariff 05") << Change([](RsvFileData &d) {
        d.persons[0].additional[0].insert(QStringLiteral("TAR"), QStringLiteral("05"));
    }) << QStringLiteral("Доп. тариф \"05\"");
    // An additional tariff's payment needs a payment by category in the same month. The sample's
    // month 3 is paid under the second category alone, so its four amounts are set to 0.00, and
    // zeros count as no payment; the additional 100.00 then stands by itself.
    QTest::newRow("additional month alone") << Change([](RsvFileData &d) {
        d.persons[0].additional[0].insert(QStringLiteral("DP3"), QStringLiteral("100.00"));
        d.persons[0].categories[1].insert(QStringLiteral("VP3"), QStringLiteral("0.00"));
        d.persons[0].categories[1].insert(QStringLiteral("OP3"), QStringLiteral("0.00"));
        d.persons[0].categories[1].insert(QStringLiteral("GP3"), QStringLiteral("0.00"));
        d.persons[0].categories[1].insert(QStringLiteral("SV3"), QStringLiteral("0.00"));
    }) << QStringLiteral("месяц 3: нет выплат по категории");
    QTest::newRow("appendix 5 without register") << h("P5P0503", QString()) << QStringLiteral("Приложение 5, строка 050");
    // One hundredth above the greatest share allowed, 999.99, so the row tests the limit itself.
    QTest::newRow("appendix 5 share") << h("P5P0403", QStringLiteral("1000.00")) << QStringLiteral("больше 999.99");
    // One digit short: this fails by its shape. The control number is examined in a row further
    // down, with a number of full length, and the two give different messages.
    QTest::newRow("SNILS of 10") << p(1, "NST", QStringLiteral("123-456-789 6")) << QStringLiteral("Работник 2 Петрова А.: СНИЛС");
    QTest::newRow("INN of 10") << p(1, "INN", QStringLiteral("7712345678")) << QStringLiteral("ИНН \"7712345678\"");
    // Full length but a wrong control number. The digits 987654321 weighed by 9 down to 1 give
    // 285, and 285 - 2 * 101 = 83, so the number should end in 83; the row has 84.
    QTest::newRow("SNILS check digits") << p(2, "NST", QStringLiteral("987-654-321 84"))
                                        << QStringLiteral("Работник 3 Сидоров П.И.: СНИЛС 987-654-321-84 неверен: "
                                                          "не сходится контрольное число");
    // Twelve digits with the last one wrong. The first control digit holds: the weighed sum 291
    // leaves 5 on division by 11. The second sum is 317, which leaves 9, and the row ends in 8.
    QTest::newRow("INN check digits") << p(1, "INN", QStringLiteral("771234567858"))
                                      << QStringLiteral("Работник 2 Петрова А.: ИНН 771234567858 неверен: "
                                                        "не сходятся контрольные цифры");
    QTest::newRow("no birth date") << p(2, "DR", QVariant()) << QStringLiteral("Работник 3 Сидоров П.И.: Дата рождения");
    // The last day before 1900: a date that exists but is too early. The row above has no date at
    // all, and both are answered under the same field name.
    QTest::newRow("birth 1899") << p(2, "DR", QDate(1899, 12, 31)) << QStringLiteral("Дата рождения");
    QTest::newRow("citizenship") << p(2, "GRA", QString()) << QStringLiteral("Гражданство");
    QTest::newRow("document code") << p(2, "KUDL", QStringLiteral("1")) << QStringLiteral("Код документа");
    QTest::newRow("document number") << p(2, "NUDL", QString()) << QStringLiteral("Серия и номер");
    QTest::newRow("no name of person") << p(2, "IM", QString()) << QStringLiteral("Фамилия и имя");
    // The sex codes are told apart by case, so a capital letter is refused here just as SexCode()
    // gives an empty text for it in codes().
    QTest::newRow("sex M") << p(2, "MG", QStringLiteral("M")) << QStringLiteral("Пол");
    QTest::newRow("not numbered") << p(2, "NPP", 0) << QStringLiteral("нет номера");
    // The file is written in Windows-1251, which has no such character. The checks find this
    // before writing; failedWriteKeepsEarlierFile() goes round them to see the writer itself fail
    // on it.
    QTest::newRow("text outside 1251") << p(0, "FM", QStringLiteral("Ivanov漢")) << QStringLiteral("1251");
}

void TestRsvFile::refusals()
{
    QFETCH(Change, change);
    QFETCH(QString, reason);
    RsvFileData d = rsvsample::organisation();
    // The sample has to be without problems before the change; otherwise a refusal could come from
    // the sample and the row would prove nothing.
    QVERIFY(TA17RSV_exp_class::Problems(d).isEmpty());
    change(d);
    QTemporaryDir dir;
    TA17RSV_exp_class exp(dir.path(), QStringLiteral("F"), d);
    const TRefusals problems = exp.CheckAndWriteFile();
    // Looks for the reason among the problems instead of comparing the whole text, because one
    // change may break more than one rule at once.
    QVERIFY2(problems.Text().contains(reason), qPrintable(problems.Text()));
    // The folder must hold no file whatever, which also rules out a half-written one or a
    // temporary one under another name.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestRsvFile::embeddedRules()
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        RsvFileData data;
    };
    // Form 0 goes without the numbers of the reorganised organisation, so both are emptied; with
    // either left the checks would refuse the calculation and no file would be written.
    RsvFileData liquidation = rsvsample::organisation();
    header(liquidation, "LIKV", QStringLiteral("0"));
    header(liquidation, "INNL", QString());
    header(liquidation, "KPPL", QString());
    RsvFileData representative = rsvsample::organisation();
    header(representative, "OTV", QStringLiteral("2"));
    header(representative, "UNAM", QStringLiteral("Доверенность № 5"));
    // The same person as in the entrepreneur's case. The place code 112 alone makes the file
    // describe an individual instead.
    RsvFileData individual = rsvsample::entrepreneur();
    header(individual, "MESTO", QStringLiteral("112"));
    const QList<Case> cases = {{"org", rsvsample::organisation()}, {"liq", liquidation},
                               {"rep", representative}, {"ip", rsvsample::entrepreneur()}, {"fl", individual}};
    for (const Case &c : cases) {
        const QString name = QStringLiteral("NO_RASCHSV_") + QLatin1String(c.name);
        const QString path = write(dir, c.data, name);
        QVERIFY2(QFileInfo::exists(path), c.name);
        const QStringList errors = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromUtf8(rsvsample::Xsd)));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        const auto all = elements(path);
        // Holds the attributes of an element's first occurrence, enough for those that describe
        // the calculation as a whole. The list beside it keeps all names in document order,
        // repeats included, for the rules on what follows what.
        QHash<QString, QXmlStreamAttributes> first;
        QStringList names;
        for (const auto &[e, a] : all) {
            names << e;
            if (!first.contains(e))
                first.insert(e, a);
        }
        // ИдФайл is the file's name.
        QCOMPARE(first.value(QStringLiteral("Файл")).value(QStringLiteral("ИдФайл")).toString(), name);
        // Reorganisation 0: neither ИНН nor КПП; 1-7: both.
        if (names.contains(QStringLiteral("СвРеоргЮЛ"))) {
            const QXmlStreamAttributes r = first.value(QStringLiteral("СвРеоргЮЛ"));
            const bool zero = r.value(QStringLiteral("ФормРеорг")) == QStringLiteral("0");
            QCOMPARE(r.hasAttribute(QStringLiteral("ИННЮЛ")), !zero);
            QCOMPARE(r.hasAttribute(QStringLiteral("КПП")), !zero);
        }
        // Signer: a name unless an entrepreneur signs himself; a representative's document.
        const QString prPodp = first.value(QStringLiteral("Подписант")).value(QStringLiteral("ПрПодп")).toString();
        const bool ip = names.contains(QStringLiteral("НПИП")) || names.contains(QStringLiteral("НПФЛ"));
        // ФИО also names the payer and the persons of Section 3, so the signer's is searched for
        // from Подписант on and has to lie before РасчетСВ. A later one belongs to somebody else
        // and counts as no signer's name.
        const qsizetype signerName = names.indexOf(QStringLiteral("ФИО"), names.indexOf(QStringLiteral("Подписант")));
        QCOMPARE(signerName >= 0 && signerName < names.indexOf(QStringLiteral("РасчетСВ")),
                 !(ip && prPodp == QStringLiteral("1")));
        // Place 112 is an individual who is no entrepreneur; 120 an entrepreneur.
        const QString place = first.value(QStringLiteral("Документ")).value(QStringLiteral("ПоМесту")).toString();
        QCOMPARE(names.contains(QStringLiteral("НПФЛ")), place == QStringLiteral("112"));
        QCOMPARE(names.contains(QStringLiteral("НПИП")), place == QStringLiteral("120"));
        QCOMPARE(names.contains(QStringLiteral("СвПред")), prPodp == QStringLiteral("2"));
        // Each column of social insurance is either payable or an excess.
        const QXmlStreamAttributes pay = first.value(QStringLiteral("УплПерОСС"));
        const QXmlStreamAttributes excess = first.value(QStringLiteral("ПревРасхОСС"));
        // The two lists are paired by place: the same index is the same column, the period first
        // and then the three months. The comparison by != fails when a column is in both elements
        // and also when it is in neither.
        const char *payCols[] = {"СумСВУплПер", "СумСВУпл1М", "СумСВУпл2М", "СумСВУпл3М"};
        const char *excessCols[] = {"ПревРасхСВПер", "ПревРасхСВ1М", "ПревРасхСВ2М", "ПревРасхСВ3М"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(pay.hasAttribute(QString::fromUtf8(payCols[i])) != excess.hasAttribute(QString::fromUtf8(excessCols[i])),
                     c.name);
        // A month element in every СвВыпл and ВыплСВДоп written.
        for (int i = 0; i < names.size(); ++i) {
            if (names[i] == QStringLiteral("СвВыпл"))
                QCOMPARE(names.value(i + 1), QStringLiteral("СвВыплМК"));
            if (names[i] == QStringLiteral("ВыплСВДоп"))
                QCOMPARE(names.value(i + 1), QStringLiteral("ВыплСВДопМТ"));
        }
    }
}

void TestRsvFile::failedWriteKeepsEarlierFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("F.xml"));
    {
        // The inner block closes the file before the writer starts, so its bytes are on disk and
        // no open handle stands in the way of a replacement.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    RsvFileData d = rsvsample::organisation();
    // A person far down the file whose name the code page cannot hold: the writer
    // fails after much has been written.
    d.persons[2].row.insert(QStringLiteral("FM"), QStringLiteral("Sidorov漢"));
    // WriteFile() is called directly because CheckAndWriteFile() would refuse the character
    // beforehand and the writer's failure would not be reached.
    QVERIFY_THROWS_EXCEPTION(XmlWriteError, TA17RSV_exp_class(dir.path(), QStringLiteral("F"), d).WriteFile());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    // Besides the earlier content, the folder's list must be unchanged: a failed write may not
    // leave its own unfinished file next to the good one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("F.xml")});
}

// Makes a report for the first quarter of 2017 with the first employees of the book, so persons
// runs from 0 to the 3 that initTestCase() adds. Each has one category НР with 10000 in month 1
// and 22% of it, 2200, charged, and an empty NPP, which means not formed yet. The register is left
// standing on the report, as the windows and the export work from there.
qint64 TestRsvFile::report(int persons)
{
    const qint64 nmr = newReport(quarter(2017, 1), Work);
    for (int i = 1; i <= persons; ++i) {
        const qint64 nm3 = addPerson(nmr, i);
        set(QStringLiteral("A17RSVR3"), QStringLiteral("NM3"), nm3, {{"NPP", QVariant()}, {"OPS", "1"}, {"OMS", "1"}, {"OSS", "1"}});
        addCategory(nm3, QStringLiteral("НР"), {{"VP1", 10000}, {"OP1", 10000}, {"SV1", 2200}});
    }
    openRegisterOn(nmr);
    return nmr;
}

void TestRsvFile::formNumbersNamesAndUnforms()
{
    const qint64 nmr = report(3);
    const QVariantMap key = {{"N", nmr}};
    QVERIFY2(TA17RSV_doc::Form(nmr).isEmpty(), qPrintable(TA17RSV_doc::Form(nmr).Text()));
    // Numbered in name order, identity copied from the employee book.
    QCOMPARE(db().selectValue(QStringLiteral("select list(NPP || ':' || FM, ',') from (select NPP, FM from A17RSVR3 "
                                             "where NMR = :N order by NPP)"), key).toString(),
             QStringLiteral("1:Иванов,2:Петрова,3:Сидоров"));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and DR is not null and GRA = '643'"), key), 3);
    // The middle part of the name is made of the tax office twice, INN and KPP run together, and
    // the date. The "*" in STS is the mark of a formed report.
    QCOMPARE(db().selectValue(QStringLiteral("select FNM1 || '|' || FNM2 || '|' || STS from ARSV where NMR = :N"), key).toString(),
             QStringLiteral("NO_RASCHSV|7701_7701_7701234567770101001_20170415|*"));
    // The last part of the name is a GUID in capitals. It is new at each forming: unforming keeps
    // it, and forming again below has to give another, so two files of one report do not share a
    // name.
    const QString guid1 = db().selectValue(QStringLiteral("select FNM3 from ARSV where NMR = :N"), key).toString();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}$")).match(guid1).hasMatch());

    QVERIFY(TA17RSV_doc::Unform(nmr));
    // Unforming takes away the numbers and the mark but no persons: the three rows are still
    // there, as before forming.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP is null"), key), 3);
    QCOMPARE(db().selectValue(QStringLiteral("select STS from ARSV where NMR = :N"), key).toString().trimmed(), QString());
    QCOMPARE(db().selectValue(QStringLiteral("select FNM3 from ARSV where NMR = :N"), key).toString(), guid1);
    QVERIFY(TA17RSV_doc::Form(nmr).isEmpty());
    QVERIFY(db().selectValue(QStringLiteral("select FNM3 from ARSV where NMR = :N"), key).toString() != guid1);

    // Accepted: unforming refused, nothing changes.
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), nmr, {{"STR", "*"}});
    QVERIFY(!TA17RSV_doc::Unform(nmr));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP > 0"), key), 3);

    // An entrepreneur's name part ends with the 12-digit INN.
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), nmr, {{"STR", ""}, {"STS", ""}});
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr,
        {{"LIC", "fl"}, {"MESTO", "120"}, {"INN", "500100732259"}, {"FML", "Кузнецов"}, {"IML", "Олег"}});
    // The marks of acceptance and forming were cleared directly in the tables just above, since
    // unforming an accepted report is refused. For an entrepreneur no KPP follows the INN in the
    // name.
    QVERIFY2(TA17RSV_doc::Form(nmr).isEmpty(), qPrintable(TA17RSV_doc::Form(nmr).Text()));
    QCOMPARE(db().selectValue(QStringLiteral("select FNM2 from ARSV where NMR = :N"), key).toString(),
             QStringLiteral("7701_7701_500100732259_20170415"));
}

void TestRsvFile::formRefusedChangesNothing()
{
    const qint64 nmr = report(2);
    const QVariantMap key = {{"N", nmr}};
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"IFNS1", "77"}});
    // Two faults in two places: the header's tax office and the employee book. The book is put
    // back right after forming and before any check, because a failing check returns and would
    // leave the wrong sex for the tests that follow.
    db().execute(QStringLiteral("update PASPO set MG = 'x' where INS = 2"));
    const TRefusals problems = TA17RSV_doc::Form(nmr);
    db().execute(QStringLiteral("update PASPO set MG = 'm' where INS = 2"));
    // Both faults must come from one attempt: the checks go on after the first problem, so the
    // user can mend them all in one go.
    QVERIFY2(problems.Text().contains(QStringLiteral("Расчет направлен в ИФНС")), qPrintable(problems.Text()));
    QVERIFY2(problems.Text().contains(QStringLiteral("Иванов И.И.: Пол")), qPrintable(problems.Text()));
    // Joining with an empty field gives null in SQL, so each part is made a text first; otherwise
    // a half-filled row could look the same as an untouched one.
    QCOMPARE(db().selectValue(QStringLiteral("select coalesce(STS, '') || coalesce(FNM2, '') from ARSV where NMR = :N"), key)
                 .toString().trimmed(),
             QString());
    // The birth date is copied from the employee book by forming, so its absence shows that the
    // identity was not written either, not just the numbers.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP is null and DR is null"), key), 2);
    // The file takes the report's persons, not every employee of the book.
    QCOMPARE(count(QStringLiteral("select count(*) from PASPO")), 3);
    QCOMPARE(TA17RSV_exp_class::Load(nmr).persons.size(), 2);
}

void TestRsvFile::formTakesTheOrganisationsOkved_data()
{
    QTest::addColumn<QString>("column");         // the report's copy of the organisation's value
    QTest::addColumn<QString>("own");            // the report's value when forming
    QTest::addColumn<QString>("organisation");   // the organisation's by then
    QTest::addColumn<QString>("answer");         // to the one question: "Да", "Нет"; empty: none asked
    QTest::addColumn<QString>("formedWith");     // empty: refused
    QTest::addColumn<QString>("caption");        // the organisation card's caption of the field
    QTest::newRow("OKVED none, the organisation's filled in since") << "OKVED2" << "" << "47.11" << "Да" << "47.11" << "ОКВЭД /2";
    QTest::newRow("OKVED the file refuses, mended in the organisation") << "OKVED2" << "62.0.1" << "62.01" << "Да" << "62.01" << "ОКВЭД /2";
    QTest::newRow("OKVED its own code kept") << "OKVED2" << "62.01" << "47.11" << "Нет" << "62.01" << "ОКВЭД /2";
    QTest::newRow("OKVED none anywhere") << "OKVED2" << "" << "" << "" << "" << "ОКВЭД /2";
    QTest::newRow("KPP mended") << "KPP" << "" << "770101001" << "Да" << "770101001" << "КПП";
    QTest::newRow("KPP unmended") << "KPP" << "" << "" << "" << "" << "КПП";
    // Both values are wrong but different, so the question is still asked. With "Нет" the report
    // keeps "77" and is refused, and the message then speaks of the kept copy instead of the
    // organisation card.
    QTest::newRow("KPP kept wrong") << "KPP" << "77" << "7701" << "Нет" << "" << "КПП";
    QTest::newRow("INN mended") << "INN" << "0012345678" << "7701234567" << "Да" << "7701234567" << "ИНН";
    // The card has the same wrong value as the report: there is no difference to ask about, and
    // the refusal sends the user to the card.
    QTest::newRow("INN unmended") << "INN" << "0012345678" << "0012345678" << "" << "" << "ИНН";
    QTest::newRow("name mended") << "ORG" << "" << "ООО \"Вертан\"" << "Да" << "ООО \"Вертан\"" << "Наименование";
    QTest::newRow("name unmended") << "ORG" << "" << "" << "" << "" << "Наименование";
    QTest::newRow("OKTMO mended") << "OKTMO" << "4538" << "45383000" << "Да" << "45383000" << "ОКТМО/ОКАТО";
    QTest::newRow("OKTMO unmended") << "OKTMO" << "4538" << "4538" << "" << "" << "ОКТМО/ОКАТО";
}

// A report made while the organisation's card held no value the file takes (or
// another one) is formed once the card is mended, as the primary report it is (no
// correction number): "Сформировать" asks once, naming the field, the report's value
// and the card's, "Да" focused; "Нет" keeps the report's value (formed with it, or
// refused saying the report keeps its copy); with the card not mended the refusal
// says where the value is mended.
void TestRsvFile::formTakesTheOrganisationsOkved()
{
    QFETCH(QString, column);
    QFETCH(QString, own);
    QFETCH(QString, organisation);
    QFETCH(QString, answer);
    QFETCH(QString, formedWith);
    QFETCH(QString, caption);
    const qint64 nmr = report(1);
    const QVariantMap key = {{"N", nmr}};
    // OKTMO is kept in the register's row, the other fields in the calculation's own, so both the
    // preparation and the reading back must address the right table.
    const QString table = column == QLatin1String("OKTMO") ? QStringLiteral("ARSV") : QStringLiteral("A17RSV");
    set(table, QStringLiteral("NMR"), nmr, {{column, own}});
    // The organisation's value is shared by all tests. It is put back as soon as the window is
    // closed, ahead of the checks, which may return early.
    const QVariant before = db().selectValue(QStringLiteral("select first 1 %1 from S_OFF").arg(column));
    db().execute(QStringLiteral("update S_OFF set %1 = :O").arg(column), {{"O", organisation}});
    // Answers are used up in the order pushed: first the one about the cards' values, then the
    // confirmation of forming. The second is pushed just where forming is expected to get that
    // far.
    Tzr_dlgAnswers answers;
    if (!answer.isEmpty())
        answers.Push(answer == QStringLiteral("Да") ? Tzr_dlg::mrYes : Tzr_dlg::mrNo);   // the cards' values
    if (!formedWith.isEmpty())
        answers.Push(Tzr_dlg::mrYes);       // "Сформировать отчет"
    {
        // The window lives in its own block, so it is closed and destroyed before the tables are
        // read and the organisation's value is restored.
        TA17RSV_doc doc;
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&doc));
        doc.FormExecute();
        doc.close();
    }
    db().execute(QStringLiteral("update S_OFF set %1 = :O").arg(column), {{"O", before}});
    // The mark and the correction number in one text: "*|0" is a formed primary report and "|0"
    // one not formed. The 0 in both shows that taking a mended value does not turn the report into
    // a correction.
    const QString formed = db().selectValue(QStringLiteral("select trim(coalesce(STS, '')) || '|' || KOR from ARSV where NMR = :N"), key).toString();
    const QString stored = db().selectValue(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), key).toString();
    QVERIFY(!answers.Seen.isEmpty());
    // The place of the comparison among the dialogs seen, or -1 if it was not shown. It must be 0,
    // ahead of the confirmation, as that is the order in which the answers were pushed.
    const int asked = testkit::comparisonAsked(answers.Seen);
    if (answer.isEmpty()) {
        QCOMPARE(asked, -1);
    } else {
        QCOMPARE(asked, 0);
        QCOMPARE(answers.Seen.first().Text3, testkit::differenceLine(caption, own, organisation));
        QCOMPARE(answers.Seen.first().FocusButton, quint8(0));
    }
    if (formedWith.isEmpty()) {
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("= Запрет ="));
        const QString where = answer.isEmpty()
            ? QStringLiteral("(исправьте: закройте окно отчета, затем Справочники → Организация, поле «%1»)").arg(caption)
            : QStringLiteral("(%1)").arg(requisites::KeptCopyWords());
        QVERIFY2(answers.Seen.last().Text3.contains(where), qPrintable(answers.Seen.last().Text3));
        QCOMPARE(formed, QStringLiteral("|0"));
        // A refusal leaves the report's own value in the table, whichever way the question was
        // answered.
        QCOMPARE(stored, own);
        return;
    }
    QVERIFY2(answers.Seen.last().Text2 == QStringLiteral("Сформировать отчет"),
             qPrintable(answers.Seen.first().Text3 + '\n' + answers.Seen.last().Text3));
    QCOMPARE(formed, QStringLiteral("*|0"));
    QCOMPARE(stored, formedWith);
    // INN and KPP are part of the file's name, so a name made before the card's value was taken
    // would still carry the old one. The other fields do not show in it.
    if (column == QLatin1String("KPP") || column == QLatin1String("INN"))
        QVERIFY2(db().selectValue(QStringLiteral("select FNM2 from ARSV where NMR = :N"), key).toString().contains(formedWith),
                 qPrintable(db().selectValue(QStringLiteral("select FNM2 from ARSV where NMR = :N"), key).toString()));
}

void TestRsvFile::formChecksWhatItWrites()
{
    const qint64 nmr = report(3);
    const QVariantMap key = {{"N", nmr}};
    // Stored under another name, Petrova would come first; the employee book makes
    // her number 2, and her document code is wrong there.
    db().execute(QStringLiteral("update A17RSVR3 set FM = 'Аааа' where NMR = :N and INS = 3"), key);
    // The fault is in the employee book alone, so it is found just if the checks read what forming
    // would write and not the rows stored in the report.
    db().execute(QStringLiteral("update PASPO set KUDL = 'x' where INS = 3"));
    // Sidorov's rows with codes the format lacks, the later key first in the
    // database's order ("ё" before "я" in Windows-1251, after it in Unicode).
    const qint64 sidorov = db().selectValue(QStringLiteral("select NM3 from A17RSVR3 where NMR = :N and INS = 1"), key)
                               .toLongLong();
    // Added in the reverse of the expected order, so that an order of insertion would be noticed.
    addCategory(sidorov, QStringLiteral("я"), {{"VP1", 1}});
    addCategory(sidorov, QStringLiteral("ё"), {{"VP1", 1}});
    const TRefusals problems = TA17RSV_doc::Form(nmr);
    db().execute(QStringLiteral("update PASPO set KUDL = '21' where INS = 3"));
    // The whole list is compared, order included: persons by the number they would get, and within
    // a person the categories as the database sorts them. Петрова is number 2 by the book,
    // although her stored name would make her 1.
    QCOMPARE(problems.Lines(),
             QStringList({QStringLiteral("Работник 2 Петрова А.: Код документа \"x\": нужны 2 цифры (исправьте: %1)")
                                 .arg(requisites::CloseWindowWords()
                                      + requisites::OnEmployeeCard(requisites::EmployeeCardCaption(QStringLiteral("KUDL")))),
                          QStringLiteral("Работник 3 Сидоров С.С.: Категория \"ё\": нет в формате 5.01"),
                          QStringLiteral("Работник 3 Сидоров С.С.: Категория \"я\": нет в формате 5.01")}));
    // Nothing written: the stored name and the numbers stay.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP is null"), key), 3);
    QCOMPARE(db().selectValue(QStringLiteral("select FM from A17RSVR3 where NMR = :N and INS = 3"), key).toString(),
             QStringLiteral("Аааа"));
    QCOMPARE(db().selectValue(QStringLiteral("select coalesce(STS, '') from ARSV where NMR = :N"), key).toString().trimmed(),
             QString());
    // A person's rows come in the order the database gives them.
    const RsvFileData stored = TA17RSV_exp_class::Load(nmr);
    QCOMPARE(stored.persons.size(), 3);
    QStringList codes;
    for (const QVariantMap &c : stored.persons.at(2).categories)
        codes << c.value(QStringLiteral("KAT")).toString();
    // Compared first with the database's own order and then with fixed codes. The first holds for
    // the rule, the second makes sure the rule gives the order this test is about.
    QCOMPARE(codes.join(QLatin1Char(',')),
             db().selectValue(QStringLiteral("select list(KAT, ',') from (select KAT from A17RSVR3A where NM3 = :M "
                                             "order by KAT, NMA)"),
                              {{"M", sidorov}})
                 .toString());
    // In Windows-1251 the first letters are B8 for ё, CD for Н and FF for я. By Unicode they would
    // be 0451, 041D and 044F, giving НР, я, ё. So a sort done in the program and not in the
    // database would fail here.
    QCOMPARE(codes, QStringList({QStringLiteral("ё"), QStringLiteral("НР"), QStringLiteral("я")}));
}

// Section 3 reads its persons from the employee book at forming: a person's value the
// file refuses is refused naming the employee card's field where it is mended.
void TestRsvFile::formingRefusesAPersonsValueNamingTheEmployeeCard_data()
{
    // Each row spoils one column of one employee. The values are those the file's own checks
    // refuse in refusals_data(), here reached through the database.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("wrong");
    QTest::newRow("SNILS of 10") << QStringLiteral("NST") << QVariant(QStringLiteral("123-456-789 6"));
    QTest::newRow("SNILS check digits") << QStringLiteral("NST") << QVariant(QStringLiteral("987-654-321 84"));
    QTest::newRow("INN check digits") << QStringLiteral("INN") << QVariant(QStringLiteral("771234567858"));
    QTest::newRow("INN of 10") << QStringLiteral("INN") << QVariant(QStringLiteral("7712345678"));
    QTest::newRow("no birth date") << QStringLiteral("DR") << QVariant();
    QTest::newRow("citizenship") << QStringLiteral("GRA") << QVariant(QString());
    QTest::newRow("document code") << QStringLiteral("KUDL") << QVariant(QStringLiteral("1"));
    QTest::newRow("document number") << QStringLiteral("NUDL") << QVariant(QString());
    QTest::newRow("surname") << QStringLiteral("FM") << QVariant(QString());
    QTest::newRow("first name") << QStringLiteral("IM") << QVariant(QString());
    QTest::newRow("sex") << QStringLiteral("MG") << QVariant(QStringLiteral("M"));
}

void TestRsvFile::formingRefusesAPersonsValueNamingTheEmployeeCard()
{
    QFETCH(QString, column);
    QFETCH(QVariant, wrong);
    const qint64 nmr = report(3);
    // A column name cannot be a query parameter, so it is put into the text, while the value is
    // bound and keeps its type: a date, a text or null.
    const QVariant right = db().selectValue(QStringLiteral("select %1 from PASPO where INS = 1").arg(column));
    db().execute(QStringLiteral("update PASPO set %1 = :V where INS = 1").arg(column), {{"V", wrong}});
    // Restores the employee however the test ends, since a failing check returns from the middle
    // of it.
    const auto restore = qScopeGuard([&] {
        db().execute(QStringLiteral("update PASPO set %1 = :V where INS = 1").arg(column), {{"V", right}});
    });
    const TRefusals problems = TA17RSV_doc::Form(nmr);
    const QString caption = requisites::EmployeeCardCaption(column);
    // The caption comes from the same function as the message. Were it empty, the comparison of
    // the ending could agree while naming no field, so that is ruled out first.
    QVERIFY(!caption.isEmpty());
    // Three persons are in the report and one value is wrong, so exactly one problem is due:
    // neither a second message for the same fault nor one about the others.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.Text().endsWith(QStringLiteral(" (исправьте: %1)")
                                          .arg(requisites::CloseWindowWords() + requisites::OnEmployeeCard(caption))),
             qPrintable(problems.Text()));
    QCOMPARE(db().selectValue(QStringLiteral("select coalesce(STS, '') from ARSV where NMR = :N"), {{"N", nmr}})
                 .toString()
                 .trimmed(),
             QString());
}

void TestRsvFile::formChecksAgainWhatWasWrittenOtherwise()
{
    const qint64 nmr = report(3);
    const QVariantMap key = {{"N", nmr}};
    // AsFormed loads the report as forming would write it. Before forming the stored rows lack the
    // numbers and identities and so must differ from it; after forming the same question has to
    // give yes.
    QVERIFY(!TA17RSV_exp_class::StoredAsLoaded(TA17RSV_exp_class::Load(nmr, TA17RSV_exp_class::Persons::AsFormed)));
    QVERIFY2(TA17RSV_doc::Form(nmr).isEmpty(), qPrintable(TA17RSV_doc::Form(nmr).Text()));
    QVERIFY(TA17RSV_exp_class::StoredAsLoaded(TA17RSV_exp_class::Load(nmr, TA17RSV_exp_class::Persons::AsFormed)));
    QVERIFY(TA17RSV_doc::Unform(nmr));

    // What is written differs from what was checked (as when another session changes
    // an employee meanwhile): the stored rows are checked and refused, nothing stays.
    db().execute(QStringLiteral("create trigger TEST_A17RSVR3_BU for A17RSVR3 before update as begin "
                                "if (new.NPP > 0 and new.INS = 1) then new.GRA = '6'; end"));
    // The trigger changes a row just when it is being numbered and just for employee 1. The book
    // still says 643, so the checks before writing pass and only the second look at the stored
    // rows can find "6". It is dropped by the guard, as the table is shared by the tests that
    // follow.
    const auto dropTrigger = qScopeGuard([] { db().execute(QStringLiteral("drop trigger TEST_A17RSVR3_BU")); });
    const TRefusals problems = TA17RSV_doc::Form(nmr);
    QCOMPARE(problems.Lines(), QStringList{QStringLiteral("Работник 3 Сидоров С.С.: Гражданство \"6\": нужны 3 цифры (исправьте: %1)")
                                               .arg(requisites::CloseWindowWords()
                                                    + requisites::OnEmployeeCard(requisites::EmployeeCardCaption(QStringLiteral("GRA"))))});
    // The earlier forming left GRA at 643, and unforming kept it. Finding all three rows without a
    // number and with 643 shows that the whole transaction was taken back, the spoilt row
    // included.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP is null and GRA = '643'"), key), 3);
    QCOMPARE(db().selectValue(QStringLiteral("select coalesce(STS, '') from ARSV where NMR = :N"), key).toString().trimmed(),
             QString());
}

void TestRsvFile::formedReportFileIsValid()
{
    const qint64 nmr = report(3);
    const qint64 nm3 = db().selectValue(QStringLiteral("select NM3 from A17RSVR3 where NMR = :N and INS = 2"), {{"N", nmr}}).toLongLong();
    // Month 2 under a second category, 22% of 5000 being 1100, and below it the additional tariff
    // for the same month with 9%, 450. The additional payment needs the category's, or the month
    // would be refused.
    addCategory(nm3, QStringLiteral("ВЖНР"), {{"VP2", 5000}, {"OP2", 5000}, {"SV2", 1100}});
    addAdditional(nm3, QStringLiteral("21"), {{"DP2", 5000}, {"DV2", 450}});
    // Сидоров without payments.
    db().execute(QStringLiteral("delete from A17RSVR3A where NM3 = (select NM3 from A17RSVR3 where NMR = :N and INS = 1)"),
                 {{"N", nmr}});
    QVERIFY(TA17RSV_doc::Form(nmr).isEmpty());
    // From here the tables are written directly, after forming, so none of these values passed the
    // checks that forming makes; they have to pass those of the export.
    rsvkit::addTariff(nmr, QStringLiteral("06"));
    set(QStringLiteral("A17RSVA"), QStringLiteral("NMA"), firstTariff(nmr), {{"P1010G", 3}, {"P10301", 30000}});
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"P2P0201", 30000}, {"P2P0601", 870}, {"P2P0702", 1500}});
    // The export is given no report number and works from where the register stands, so the
    // register is opened anew after the direct writes.
    openRegisterOn(nmr);
    QTemporaryDir dir;
    const QString name = QStringLiteral("NO_RASCHSV_db");
    const TRefusals problems = TA17RSV_exp_class::Execute(dir.path(), name);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.Text()));
    const QString path = QDir(dir.path()).filePath(name + QStringLiteral(".xml"));
    const QStringList errors = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromUtf8(rsvsample::Xsd)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    const auto all = elements(path);
    int persons = 0, tariffs = 0;
    QStringList months;
    for (const auto &[e, a] : all) {
        // The comparison adds 1 or 0, which counts the elements without a branch for each name.
        persons += e == QStringLiteral("ПерсСвСтрахЛиц");
        tariffs += e == QStringLiteral("РасчСВ_ОПС_ОМС");
        if (e == QStringLiteral("СвВыплМК") || e == QStringLiteral("ВыплСВДопМТ"))
            months << a.value(QStringLiteral("Месяц")).toString();
        // Appendix 2's month 1 is payable: 870 charged against 0 paid out.
        if (e == QStringLiteral("УплПерОСС"))
            QCOMPARE(a.value(QStringLiteral("СумСВУпл1М")).toString(), QStringLiteral("870.00"));
        // Month 2 has 1500 of expenses against nothing charged, so the column has to turn to the
        // excess side; month 1 above stays on the payable one.
        if (e == QStringLiteral("ПревРасхОСС"))
            QCOMPARE(a.value(QStringLiteral("ПревРасхСВ2М")).toString(), QStringLiteral("1500.00"));
        // The last digit of the number and of the control number must be the same, as the
        // employees were made: \1 repeats what the brackets caught, so 112-233-441-91 fits and
        // 112-233-441-92 does not.
        if (e == QStringLiteral("ДанФЛПолуч"))
            QVERIFY(a.value(QStringLiteral("СНИЛС")).toString().contains(QRegularExpression(QStringLiteral("^112-233-44([0-2])-9\\1$"))));
    }
    QCOMPARE(persons, 3);
    QCOMPARE(tariffs, 2);
    // Иванов (ВЖНР 02, НР 01, the additional tariff 02), Петрова (01), Сидоров none.
    QCOMPARE(months, (QStringList{"02", "01", "02", "01"}));
}

void TestRsvFile::tariffWithSubsectionsOrNothing()
{
    const qint64 nmr = report(0);
    const QVariantMap key = {{"N", nmr}};
    // Two counts in one number: the tariffs times 100 plus their rows in A17RSVA2. 101 is one
    // tariff with its subsection and 202 two of each, while a tariff added without one would give
    // 201.
    auto rows = [&] {
        return count(QStringLiteral("select count(*) from A17RSVA where NMR = :N"), key) * 100
               + count(QStringLiteral("select count(*) from A17RSVA2 S join A17RSVA A on A.NMA = S.NMA where A.NMR = :N"), key);
    };
    QCOMPARE(rows(), 101);
    const qint64 nma = TA17RSV_doc::AddTariff(nmr, QStringLiteral("06"));
    QCOMPARE(rows(), 202);
    for (const char *t : {"A17RSVA1", "A17RSVA2", "A17RSVA3"})
        QCOMPARE(count(QStringLiteral("select count(*) from ") + QLatin1String(t) + QStringLiteral(" where NMA = :A"), {{"A", nma}}), 1);
    // A second row of the same tariff breaks the unique key. The error has to reach the caller as
    // that key's, since the window tells a repeat from other failures by it, and the count below
    // shows that no part of the tariff stayed.
    try {
        TA17RSV_doc::AddTariff(nmr, QStringLiteral("01"));
        QFAIL("a second tariff 01 was written");
    } catch (const DbError &e) {
        QVERIFY(IsDuplicateOf(e, QStringLiteral("UNQ$A17RSVA")));
    }
    QCOMPARE(rows(), 202);
}

void TestRsvFile::printTakesTempFileAway()
{
    const qint64 nmr = report(1);
    QVERIFY(TA17RSV_doc::Form(nmr).isEmpty());
    openRegisterOn(nmr);
    TA17RSV_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.show();
    QVERIFY(doc.Formed);
    const QString expected = doc.PrintFileName();
    // The print file's name has two underscores before the GUID, the exported file's has one. The
    // difference is used further down to tell which of the two names is on the paper.
    QVERIFY(expected.startsWith(QStringLiteral("NO_RASCHSV_7701_7701_7701234567770101001_20170415__")));
    QVERIFY(expected.endsWith(ARSV_dm->qARSV->value(QStringLiteral("FNM3")).toString()));
    const QString path = QDir(Tzr_dm::TempDir()).absoluteFilePath(expected + QStringLiteral(".xml"));
    // Without a template the component fails; the file it was given is gone all the same.
    const QString forms = ProgramFile(QStringLiteral("forms"));
    // The earlier tests may have left a template in the program's folder; removed, it makes the
    // print fail after the file has been written. That is the case in which a leftover in the temp
    // folder would go unnoticed.
    QFile::remove(QDir(forms).filePath(QStringLiteral("1151111.xml")));
    try {
        doc.PrintForm();
        QFAIL("printed without a template");
    } catch (const taxprint::TaxPrintError &e) {
        QCOMPARE(e.message(), QStringLiteral("Файл отчета не найден. ") + QDir(forms).filePath(QStringLiteral("1151111.xml")));
    }
    QVERIFY(!QFile::exists(path));
    // With the program's template: pages prepared from the file while it exists.
    QDir().mkpath(forms);
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/forms/1151111.xml"),
                        QDir(forms).filePath(QStringLiteral("1151111.xml"))));
    QString all;
    QStringList title;
    // The sheets of attached documents typed on the card reach the title page.
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"ST2", 7}});
    // The value was written past the dataset, which still holds the row it read before, so it is
    // read again before printing.
    A17RSV_dm->qA17RSV->refresh();
    // Takes the place of the preview. It runs while printing is under way, so the file still has
    // to exist here, and it is looked for again after PrintForm() has returned and has to be gone.
    taxprint::TaxDocPrinter::SetPresenter([&](report::Report &form, const QString &file) {
        QVERIFY(QFile::exists(file));
        QCOMPARE(QFileInfo(file).absoluteFilePath(), path);
        QVERIFY(form.pageCount() >= 1);
        title = pageTexts(form.pages().first());
        QStringList texts;
        for (const report::PreparedPage &page : form.pages())
            for (const report::PageItem &item : page.items)
                texts << item.text;
        all = texts.join(QLatin1Char('|'));
    });
    doc.PrintForm();
    // The number stands in three boxes just before the word "листах", one digit in each, so 7 is
    // read as 0, 0, 7. The check that at is at least 3 keeps the slice from starting before the
    // list.
    const int at = title.indexOf(QStringLiteral("листах"));
    QVERIFY(at >= 3);
    QCOMPARE(title.mid(at - 3, 3), (QStringList{"0", "0", "7"}));
    for (const char *expected : {"ООО \"Вертан & Ко\"", "Сидоров", "112-233-440-90", "2200.00", "НР"})
        QVERIFY2(all.contains(QString::fromUtf8(expected)), expected);
    // The title page names the file as the export writes it, not by the print file's name.
    const QString exported = RsvExportFileName();
    QVERIFY(exported.startsWith(QStringLiteral("NO_RASCHSV_7701_7701_7701234567770101001_20170415_")));
    QVERIFY2(all.contains(QStringLiteral("Файл: ") + exported + QStringLiteral("  Версия формата: 5.01")), qPrintable(all));
    // No text on any page has a double underscore, so the print file's name appears nowhere, not
    // even outside the line checked above.
    QVERIFY(!all.contains(QStringLiteral("__")));
    QVERIFY(!QFile::exists(path));
    doc.close();
}

// A formed report whose person and organisation were mended since (the employee's
// surname, the organisation's name): its window, section 3 list, status line and card,
// its paper and its file all carry what forming took; opening it, printing and
// exporting say once each what differs and how the cards' values are taken, and go on.
// Unformed and formed again with "Да", all of them carry the cards' values.
void TestRsvFile::formedReportShowsItsCopiesAndSaysTheMend()
{
    const qint64 nmr = report(3);
    QVERIFY(TA17RSV_doc::Form(nmr).isEmpty());
    openRegisterOn(nmr);
    const QString oldOrg = db().selectValue(QStringLiteral("select ORG from S_OFF")).toString();
    // The organisation and the employee are shared with the other tests. The organisation's name
    // was read beforehand; the surname is the one initTestCase() gave.
    const auto restore = qScopeGuard([&] {
        db().execute(QStringLiteral("update S_OFF set ORG = :V"), {{"V", oldOrg}});
        db().execute(QStringLiteral("update PASPO set FM = 'Сидоров' where INS = 1"));
    });
    db().execute(QStringLiteral("update S_OFF set ORG = 'ООО \"Вертан и сыновья\"'"));
    db().execute(QStringLiteral("update PASPO set FM = 'Сидорин' where INS = 1"));
    const QString forms = ProgramFile(QStringLiteral("forms"));
    QDir().mkpath(forms);
    QFile::remove(QDir(forms).filePath(QStringLiteral("1151111.xml")));
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/forms/1151111.xml"), QDir(forms).filePath(QStringLiteral("1151111.xml"))));
    QString printed;
    taxprint::TaxDocPrinter::SetPresenter([&](report::Report &form, const QString &) {
        QStringList texts;
        for (const report::PreparedPage &page : form.pages())
            for (const report::PageItem &item : page.items)
                texts << item.text;
        printed = texts.join(QLatin1Char('|'));
    });
    // What a window, paper and file carry: the person's surname, and the organisation's name.
    const auto sectionThree = [&] {
        QString shown;
        testkit::when<TA17RSV_R3_doc>([&](TA17RSV_R3_doc *w) {
            QVERIFY(A17RSV_dm->qA17RSVR3_DOC->locate(QStringLiteral("INS"), 1));
            w->g->selectRow(A17RSV_dm->qA17RSVR3_DOC->recNo());
            shown = A17RSV_dm->qA17RSVR3_DOC->value(QStringLiteral("FM")).toString() + QLatin1Char('|')
                    + w->lFIO_G->text().trimmed().section(QLatin1Char(' '), 0, 0);
            testkit::when<TA17RSV_R3_bk>([&](TA17RSV_R3_bk *bk) {
                shown += QLatin1Char('|') + bk->findChild<TZREditEh *>(QStringLiteral("eFM"))->text().trimmed();
                bk->aCancelExecute();
            });
            testkit::key(w->g, Qt::Key_Return);
            testkit::key(w, Qt::Key_Escape);
        });
        TA17RSV_R3_doc list;
        list.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        list.exec();
        return shown;
    };
    // Writes the file afresh from the stored report and says which surname and which
    // organisation's name it holds. Both surnames would come out one after the other, so a file
    // mixing old and new fails as plainly as a wrong one. The old name is looked for with its
    // ampersand escaped, as XML writes it.
    const auto fileSays = [&] {
        QTemporaryDir dir;
        TA17RSV_exp_class(dir.path(), QStringLiteral("f"), TA17RSV_exp_class::Load(nmr)).WriteFile();
        QFile f(dir.filePath(QStringLiteral("f.xml")));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QString xml = QStringDecoder("windows-1251").decode(f.readAll());
        return QString(xml.contains(QStringLiteral("Фамилия=\"Сидорин\"")) ? "Сидорин" : "")
               + (xml.contains(QStringLiteral("Фамилия=\"Сидоров\"")) ? "Сидоров" : "") + QLatin1Char('|')
               + (xml.contains(QStringLiteral("Вертан и сыновья")) ? "new" : "") + (xml.contains(QStringLiteral("Вертан &amp; Ко")) ? "old" : "");
    };
    const QString said = QStringList{requisites::DifferencesHeading(),
                                     testkit::differenceLine(QStringLiteral("Наименование"), oldOrg,
                                                             QStringLiteral("ООО \"Вертан и сыновья\"")),
                                     requisites::DifferencesWay()}
                             .join(QLatin1Char('\n'));
    // The window shows other dialogs as well, such as the confirmation of forming, so the notices
    // of differences are picked out by their heading.
    const auto notices = [&](const QList<Tzr_dlgSeen> &seen) {
        QStringList out;
        for (const Tzr_dlgSeen &d : seen)
            if (d.Text1 == requisites::DifferencesHeading())
                out << d.Text1 + QLatin1Char('\n') + d.Text2 + QLatin1Char('\n') + d.Text3;
        return out;
    };
    {
        Tzr_dlgAnswers answers;
        TA17RSV_doc doc;
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.show();
        QVERIFY(doc.Formed);
        // Opening the window is one notice, and each of printing and exporting adds one more: 1
        // here, 2 after the print and 3 at the end, all with the same text.
        QCOMPARE(notices(answers.Seen).size(), 1);
        const QString opening = notices(answers.Seen).first();
        QVERIFY2(opening.contains(testkit::differenceLine(QStringLiteral("ФИО: фамилия"), QStringLiteral("Сидоров"),
                                                          QStringLiteral("Сидорин"), QStringLiteral("Сидорин Сидор Сидорович"))),
                 qPrintable(opening));
        for (const QString &line : said.split(QLatin1Char('\n')))
            QVERIFY2(opening.contains(line), qPrintable(opening));
        QCOMPARE(sectionThree(), QStringLiteral("Сидоров|Сидоров|Сидоров"));
        doc.PrintExecute();
        QCOMPARE(notices(answers.Seen).size(), 2);
        QVERIFY2(printed.contains(QStringLiteral("Сидоров")) && !printed.contains(QStringLiteral("Сидорин")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Вертан & Ко")) && !printed.contains(QStringLiteral("сыновья")), qPrintable(printed));
        // The export shows a dialog that waits for the user, so the step that cancels it is queued
        // beforehand. The test is about the notice ahead of it and needs no file.
        testkit::whenNamed(QStringLiteral("A17RSV_exp"), [](QWidget *w) { static_cast<TExport_bk *>(w)->aCancel->trigger(); });
        doc.ExportExecute();
        QCOMPARE(testkit::pendingSteps(), 0);
        QCOMPARE(notices(answers.Seen), QStringList(3, opening));
        QCOMPARE(fileSays(), QStringLiteral("Сидоров|old"));
        // Taken by unforming, then forming and "Да" to the one question.
        answers.Push(Tzr_dlg::mrYes);   // Расформировать отчет
        // FormExecute() works both ways: on a formed report it unforms, after one question. The
        // second call forms and asks twice, about the cards' values and about forming.
        doc.FormExecute();
        QVERIFY(!doc.Formed);
        answers.Push(Tzr_dlg::mrYes);   // Взять значения из карточек
        answers.Push(Tzr_dlg::mrYes);   // Сформировать отчет
        doc.FormExecute();
        QVERIFY(doc.Formed);
        // All three answers must have been asked for; one left over would mean that a question was
        // not put.
        QCOMPARE(answers.Pending(), 0);
        doc.close();
    }
    // A new collector and a new window, after the block above has ended the first ones. The report
    // now agrees with the cards, so opening and printing have to pass without any notice.
    Tzr_dlgAnswers again;
    TA17RSV_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.show();
    QCOMPARE(sectionThree(), QStringLiteral("Сидорин|Сидорин|Сидорин"));
    doc.PrintExecute();
    QVERIFY2(printed.contains(QStringLiteral("Сидорин")) && printed.contains(QStringLiteral("сыновья")), qPrintable(printed));
    QCOMPARE(fileSays(), QStringLiteral("Сидорин|new"));
    QCOMPARE(notices(again.Seen), QStringList());
    doc.close();
}

// The form of a report with two tariffs, Appendices 2, 3, 5 and 7 and three persons,
// prepared from its file: the title page, Section 1, one Appendix 1 sheet per tariff
// with that tariff's lines, Appendix 2, the filled appendices only, and one Section 3
// sheet per person holding that person's identity and months only.
void TestRsvFile::printedFormWhole()
{
    QTemporaryDir dir;
    TA17RSV_exp_class(dir.path(), QLatin1String(rsvsample::NameOrganisation), rsvsample::organisation()).WriteFile();
    taxprint::TaxDocPrinter printer;
    printer.SetFormsFolder(QStringLiteral(VERTAN_SOURCE_DIR "/forms"));
    // Prepared straight from the written file with the program's own templates, without window or
    // database, so what is compared below comes from the sample alone.
    const auto form = printer.Prepare(QDir(dir.path()).filePath(QLatin1String(rsvsample::NameOrganisation) + ".xml"));
    QVERIFY2(form->errors().isEmpty(), qPrintable(form->errors().join('\n')));
    const auto &pages = form->pages();
    QStringList heads;
    for (const report::PreparedPage &page : pages) {
        const QStringList t = pageTexts(page);
        // The expression has to match a whole text, hence the ".*" at its end. A sheet without a
        // heading gives index -1, value() answers with an empty text, and the comparison of
        // headings shows which sheet it was.
        const QString head = t.value(t.indexOf(QRegularExpression(QStringLiteral("(Расчет по|Раздел|Приложение).*"))));
        heads << head.section(QLatin1Char('.'), 0, 0);
    }
    // Eleven sheets: eight up to Appendix 7, with one Appendix 1 for each of the two tariffs, and
    // three of Section 3. The title page has to print the same number, in boxes as 0, 1, 1. An
    // appendix without data has no sheet, so 4 and 6 are missing.
    QCOMPARE(heads, (QStringList{"Расчет по страховым взносам", "Раздел 1", "Приложение 1 к разделу 1",
                                 "Приложение 1 к разделу 1", "Приложение 2 к разделу 1", "Приложение 3 к разделу 1",
                                 "Приложение 5 к разделу 1", "Приложение 7 к разделу 1", "Раздел 3", "Раздел 3",
                                 "Раздел 3"}));
    // No value runs out of its box.
    const QStringList over = testkit::overflowingTexts(pages);
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char('\n'))));
    // The title page counts the sheets; the attached sheets are the signer's to fill in.
    {
        const QStringList t = pageTexts(pages[0]);
        const int at = t.indexOf(QStringLiteral("Расчет составлен на"));
        QVERIFY(at >= 0);
        QCOMPARE(t.mid(at + 1, 4), (QStringList{"0", "1", "1", "страницах с приложением подтверждающих документов или их копий на"}));
    }
    // Every sheet carries its number.
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY(pageTexts(pages[i]).join(QString()).contains(QStringLiteral("Стр.%1").arg(i + 1, 3, 10, QLatin1Char('0'))));

    // Section 1: the payable amounts and the social insurance lines with their months.
    QCOMPARE(rowOf(pages[1], "030"), (QStringList{"030", "26400.00"}));
    // The amounts follow from the sample's base of 20000 a month: 5.1% is 1020 and 2.9% is 580.
    // The contributions of 22% give the 4400 of Appendix 1.
    QCOMPARE(rowOf(pages[1], "053"), (QStringList{"053", "1020.00"}));
    QCOMPARE(rowOf(pages[1], "113"), (QStringList{"113", "580.00"}));
    QCOMPARE(rowOf(pages[1], "122"), (QStringList{"122", "580.00"}));
    QCOMPARE(rowOf(pages[1], "070"), (QStringList{"070", "-"}));
    // Of the payable and the excess lines, the months the file leaves out print as dashes.
    QCOMPARE(rowOf(pages[1], "110"), (QStringList{"110", "580.00"}));
    QCOMPARE(rowOf(pages[1], "120"), (QStringList{"120", "-"}));
    QCOMPARE(rowOf(pages[1], "121"), (QStringList{"121", "-"}));

    // Appendix 1 per tariff: 1.1 line 060 and 1.2 line 060 (the second "060").
    QCOMPARE(rowOf(pages[2], "001"), (QStringList{"001", "0", "1"}));
    QCOMPARE(rowOf(pages[2], "060"), (QStringList{"060", "4400.00", "4400.00", "4400.00", "4400.00", "4400.00"}));
    // The code 060 stands twice on this sheet; the last argument asks for the second, the one of
    // subsection 1.2.
    QCOMPARE(rowOf(pages[2], "060", 1), (QStringList{"060", "1020.00", "1020.00", "1020.00", "1020.00", "1020.00"}));
    QCOMPARE(rowOf(pages[2], "010"), (QStringList{"010", "2", "2", "2", "2", "2"}));
    QCOMPARE(rowOf(pages[3], "001"), (QStringList{"001", "0", "6"}));
    QCOMPARE(rowOf(pages[3], "060"), (QStringList{"060", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    QCOMPARE(rowOf(pages[3], "045"), (QStringList{"045", "-", "-", "-", "-", "-"}));

    // Appendix 2: contributions, expenses, and line 090 as sign over amount.
    QCOMPARE(rowOf(pages[4], "060"), (QStringList{"060", "580.00", "580.00", "580.00", "580.00", "580.00"}));
    QCOMPARE(rowOf(pages[4], "070"), (QStringList{"070", "1160.00", "1160.00", "0.00", "1160.00", "0.00"}));
    // The row gives the signs alone, since the amounts are printed lower and rowOf() takes texts
    // of one height. The 2 in the fourth place is month 2, where expenses of 1160 exceed the 580
    // charged.
    QCOMPARE(rowOf(pages[4], "090"), (QStringList{"090", "1", "1", "1", "2", "1"}));
    QCOMPARE(rowOf(pages[5], "010"), (QStringList{"010", "1", "5", "1160.00"}));
    // Line 020 is the benefits of foreign citizens staying in Russia, as the file's ПосВрНетрИн.
    QVERIFY(pageTexts(pages[5]).contains(QStringLiteral(
        "в том числе в пользу иностранных граждан и лиц без гражданства, временно пребывающих в Российской Федерации")));
    // The registry entry is the table's line 050: its date and number side by side.
    QCOMPARE(rowOf(pages[6], "050"), (QStringList{"050", "01.03.2016", "АК-0042"}));
    QCOMPARE(rowOf(pages[6], "040"), (QStringList{"040", "95.00", "95.83"}));
    QCOMPARE(rowOf(pages[7], "050"), (QStringList{"050", "80.00"}));

    // Section 3: each person's sheet with the person and the person's months only.
    struct Person {
        QString surname, number;
        QList<QStringList> months;
        QStringList extra;
    };
    const QList<Person> persons = {
        {"Иванов", "1",
         {{"04", "НР", "10000.00", "10000.00", "0.00", "2200.00"},
          {"05", "НР", "10000.00", "10000.00", "0.00", "2200.00"},
          {"06", "ВЖНР", "10000.00", "10000.00", "1000.00", "2200.00"}},
         {"04", "21", "10000.00", "900.00"}},
        {"Петрова", "2", {{"05", "НР", "-500.00", "-500.00", "0.00", "-110.00"}}, {"-", "-", "-", "-"}},
        {"Сидоров", "3", {{"-", "-", "-", "-", "-", "-"}}, {"-", "-", "-", "-"}},
    };
    // Section 3 begins after the eight sheets 0 to 7, so person i stands on page 8 + i. A sheet
    // added before it moves this number.
    for (int i = 0; i < persons.size(); ++i) {
        const report::PreparedPage &page = pages[8 + i];
        const Person &p = persons[i];
        QCOMPARE(rowOf(page, "080").value(1), p.surname);
        const QStringList texts = pageTexts(page);
        QCOMPARE(texts.value(texts.indexOf(QStringLiteral("Порядковый номер (040)")) + 1), p.number);
        // The month rows lie between the column headings of 3.2.1 and its total.
        const int from = texts.indexOf(QStringLiteral("Сумма исчисленных страховых взносов (240)")) + 1;
        // The rows are compared as one flat run of texts between the last column heading and the
        // total. So a row too many or too few fails as well as a wrong value, which a search for
        // single texts would miss.
        const int to = texts.indexOf(QStringLiteral("Всего за последние три месяца"));
        QStringList expected;
        for (const QStringList &m : p.months)
            expected << m;
        QCOMPARE(texts.mid(from, to - from), expected);
        const int extra = texts.indexOf(QStringLiteral("Сумма исчисленных страховых взносов (280)")) + 1;
        QCOMPARE(texts.mid(extra, 4), p.extra);
        // A sheet must not show another person's surname: values carried over from the sheet
        // before would appear here, even with its own rows right.
        for (const Person &other : persons)
            if (other.surname != p.surname)
                QVERIFY(!texts.contains(other.surname));
    }
}

// The form of a calculation of the longest values, for an organisation signed by a
// representative, an entrepreneur and an individual: a valid file whose every value
// is printed whole inside its box.
void TestRsvFile::longestValuesStayInTheirBoxes_data()
{
    QTest::addColumn<QString>("payer");
    QTest::newRow("organisation") << QStringLiteral("ul");
    QTest::newRow("entrepreneur") << QStringLiteral("120");
    QTest::newRow("individual") << QStringLiteral("112");
}

void TestRsvFile::longestValuesStayInTheirBoxes()
{
    QFETCH(QString, payer);
    const RsvFileData d = longestCalculation(payer);
    QTemporaryDir dir;
    const QString path = write(dir, d, QStringLiteral("NO_RASCHSV_long"));
    QVERIFY(QFileInfo::exists(path));
    const QStringList invalid = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromUtf8(rsvsample::Xsd)));
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    taxprint::TaxDocPrinter printer;
    printer.SetFormsFolder(QStringLiteral(VERTAN_SOURCE_DIR "/forms"));
    const auto form = printer.Prepare(path);
    QVERIFY2(form->errors().isEmpty(), qPrintable(form->errors().join('\n')));
    QStringList all;
    // The texts of all the sheets are pooled, since a value is looked for wherever it is printed;
    // whether it fits its box is judged per page by the call that follows.
    for (const report::PreparedPage &page : form->pages())
        all << testkit::pageTexts(page);
    const QStringList over = testkit::overflowingTexts(form->pages());
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char('\n'))));
    // The longest values are there, whole.
    const QString text = all.join(QLatin1Char('|'));
    // The second amount is the person's total of six month rows, 6 * 9999999999.99. It is computed
    // for the print and is the widest number on the form, so it shows best whether a column is
    // wide enough.
    QStringList whole = {QStringLiteral("9999999999.99"), QStringLiteral("59999999999.94"), d.persons[0].row["FM"].toString(),
                         d.persons[0].row["NUDL"].toString(), d.text("TLF"), d.text("OKVED2")};
    if (payer == QLatin1String("ul"))
        whole << d.text("ORG").trimmed() << d.text("UNAM") << d.text("ORGO");
    else
        whole << QStringList(3, d.text("FML")).join(QLatin1Char(' '));
    // The payer's number in the boxes of every sheet's head.
    QStringList digits;
    // The INN is printed a digit to a box, so it cannot be found as one text. Joined by the same
    // "|" as the pages' texts, and with its label in front, it is matched as a run of boxes.
    for (const QChar c : d.text("INN"))
        digits << QString(c);
    whole << QStringLiteral("ИНН|") + digits.join(QLatin1Char('|'));
    for (const QString &value : whole)
        QVERIFY2(text.contains(value), qPrintable(value));
}

namespace {

// Queues the choice and returns at once; the caller then opens the list of tariffs. Called after
// opening, it would come too late, as the list waits for the user. The row is selected in the grid
// too, because Return works on the grid's row.
void chooseTariff(const QString &code)
{
    testkit::when<TA17RSV_V_TAR_fm>([code](TA17RSV_V_TAR_fm *w) {
        QVERIFY(w->List->locate(QStringLiteral("TAR"), code));
        w->g->selectRow(w->List->recNo());
        QTest::keyClick(w->g, Qt::Key_Return);
    });
}

}

void TestRsvFile::reportWindowTariffsAndForming()
{
    const qint64 nmr = report(2);
    const QVariantMap key = {{"N", nmr}};
    TA17RSV_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.show();
    QVERIFY(!doc.Formed);
    QVERIFY(doc.aIns->isEnabled());
    QVERIFY(!doc.miExp->isEnabled());
    // Counted before anything is added, so that the new tariff must bring exactly one line to the
    // list.
    const int lines = A17RSV_dm->qA17RSV_DOC->recordCount();
    Tzr_dlgAnswers answers;
    // A tariff the report has: the tone and "= Повтор =" / "Тариф", still one row.
    chooseTariff(QStringLiteral("01"));
    doc.aInsExecute();
    testkit::settle();
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2 + '/' + answers.Seen.last().Text3, QStringLiteral("= Повтор =/Тариф"));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVA where NMR = :N"), key), 1);
    chooseTariff(QStringLiteral("06"));
    // The cursor is moved to the first line, so that finding it on the new tariff afterwards is
    // the work of the adding and not a leftover position.
    A17RSV_dm->qA17RSV_DOC->first();
    doc.aInsExecute();
    testkit::settle();
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVA where NMR = :N"), key), 2);
    QCOMPARE(A17RSV_dm->qA17RSV_DOC->recordCount(), lines + 1);
    // The list and its grid stand on the new tariff's line.
    QCOMPARE(A17RSV_dm->qA17RSV_DOC->value(QStringLiteral("NMA")),
             db().selectValue(QStringLiteral("select NMA from A17RSVA where NMR = :N and TAR = '06'"), key));
    // The dataset and the grid each keep a position; a list standing on the new line with the grid
    // elsewhere would make the next key act on the wrong tariff.
    QCOMPARE(doc.g->currentIndex().row(), A17RSV_dm->qA17RSV_DOC->recNo());

    // Forming a report the tax office would refuse: the reasons, nothing formed.
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"IFNS2", "77"}});
    // Forming is confirmed first and refused afterwards, so the refused attempt needs its answer
    // as well.
    answers.Push(Tzr_dlg::mrYes);
    doc.FormExecute();
    QVERIFY(!doc.Formed);
    QCOMPARE(db().selectValue(QStringLiteral("select coalesce(STS, '') from ARSV where NMR = :N"), key).toString().trimmed(), QString());
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"IFNS2", "7701"}});
    // The dialogs before took the activation away. The menu opens again once the window has the
    // keyboard, so it is made active and waited for.
    doc.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&doc));
    answers.Push(Tzr_dlg::mrYes);
    doc.FormExecute();
    QVERIFY(doc.Formed);
    // The keyboard user is back in "Отчет", on the item he used.
    QString reopenedOn;
    // An open menu holds the keyboard, so a timer reads its active item and closes it from within
    // the event loop that qWait() runs. 300 ms leave time for the menu to appear, and the wait of
    // 500 ms outlasts the timer.
    QTimer::singleShot(300, &doc, [&reopenedOn] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            reopenedOn = menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(no item)");
            menu->close();
        }
    });
    QTest::qWait(500);
    QCOMPARE(reopenedOn, QStringLiteral("Расформировать"));
    QVERIFY(!doc.aIns->isEnabled());
    QVERIFY(doc.miExp->isEnabled());
    QCOMPARE(doc.miForm->text(), QStringLiteral("Расформировать"));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP > 0"), key), 2);
    // Accepted: unforming refused with "= Запрет =" / "Принято в ИФНС".
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), nmr, {{"STR", "*"}});
    // The acceptance was written directly to the table, so the register's dataset has to read the
    // row again before the window can see it.
    ARSV_dm->qARSV->refresh();
    doc.FormExecute();
    QVERIFY(doc.Formed);
    QCOMPARE(answers.Seen.last().Text2 + '/' + answers.Seen.last().Text3, QStringLiteral("= Запрет =/Принято в ИФНС"));
    doc.close();
}

namespace {
// The export dialog over a name longer than any the register holds.
class LongNamedExport : public TA17RSV_exp {
public:
    using TA17RSV_exp::TA17RSV_exp;
    // Builds 140 characters in which the one at place i, from 0, is i % 10, so a character lost or
    // doubled at the break shows up in the comparison. Static, so that the test can have the name
    // without a dialog.
    static QString Name()
    {
        QString n;
        for (int i = 0; n.size() < 140; ++i)
            n += QString::number(i % 10);
        return n;
    }

protected:
    QString ReportFileName() override { return Name(); }
};
}

// The export dialog: "Каталог:" (Label3) over the folder, "Имя файла:" (Label2) over
// the name, shown as its characters 1 to 50, a blank, 51 to 150 and ".xml".
void TestRsvFile::exportDialogShowsTheName()
{
    const qint64 nmr = report(1);
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), nmr,
        {{"FNM1", "NO_RASCHSV"}, {"FNM2", "7701_7701_7701234567770101001_20170415"},
         {"FNM3", "0F8FAD5B-D9CB-469F-A165-70867728950E"}});
    openRegisterOn(nmr);
    // Makes the step that checks the dialog for a given name and then cancels it. The name is
    // captured by value, since the step runs after this function has returned.
    const auto look = [](const QString &name) {
        return [name](QWidget *w) {
            auto *exp = static_cast<TExport_bk *>(w);
            QCOMPARE(exp->findChild<QLabel *>(QStringLiteral("Label3")), exp->lDir);
            QCOMPARE(exp->lDir->text(), QStringLiteral("Каталог:"));
            QCOMPARE(exp->findChild<QLabel *>(QStringLiteral("Label2")), exp->lName);
            QCOMPARE(exp->lName->text(), QStringLiteral("Имя файла:"));
            // The stored name has 86 characters, so 50 stand before the blank and 36 after it. The
            // long one has 140, split into 50 and 90, which is the case where the second part
            // would be cut if it ended too early.
            QCOMPARE(exp->lFileName->text(), name.left(50) + QLatin1Char(' ') + name.mid(50, 100) + QStringLiteral(".xml"));
            exp->aCancel->trigger();
        };
    };
    const QString stored = QStringLiteral("NO_RASCHSV_7701_7701_7701234567770101001_20170415_0F8FAD5B-D9CB-469F-A165-70867728950E");
    testkit::whenNamed(QStringLiteral("A17RSV_exp"), look(stored));
    ShowRsvExport(nullptr);
    testkit::whenNamed(QStringLiteral("A17RSV_exp"), look(LongNamedExport::Name()));
    LongNamedExport *bk = nullptr;
    ShowBook(bk, 0, nullptr, nullptr);
    // Both steps must have run. A dialog that did not open would otherwise leave all the checks
    // above undone and the test green.
    QCOMPARE(testkit::pendingSteps(), 0);
}

// Forming and unforming chosen from "Отчет" with the keyboard, each confirmed in its
// question: the menu drops down again on the item used once the window has the
// keyboard back, and the list stays on the user's line.
void TestRsvFile::menuDownAgainAfterForming()
{
    const qint64 nmr = report(2);
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"IFNS2", "7701"}});
    TA17RSV_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.show();
    QVERIFY(QTest::qWaitForWindowActive(&doc));
    ::DataSet *l = A17RSV_dm->qA17RSV_DOC;
    const int first = l->recNo();
    doc.g->setFocus();
    // One line down from where the list opens, so that staying on the user's line can be told from
    // a return to the first.
    testkit::key(doc.g, Qt::Key_Down);
    const int row = l->recNo();
    QCOMPARE(row, first + 1);
    testkit::closePopups(false);
    // The first command's result is the second's starting point: forming has to leave the menu on
    // "Расформировать", which is then picked in the next round.
    for (const auto &[item, reopenedOn] : {std::pair{"Сформировать", "Расформировать"}, std::pair{"Расформировать", "Сформировать"}}) {
        // Both steps are queued before Alt+O opens the menu: one to pick the item from it and one
        // to press Yes in the question that follows.
        testkit::when<Tzr_dlg>([](Tzr_dlg *d) { QTest::mouseClick(d->bYes, Qt::LeftButton); });
        testkit::pickFromPopup(QString::fromUtf8(item));
        testkit::key(&doc, Qt::Key_O, Qt::AltModifier);
        // The row is read at the moment the menu is down again and not after the test has gone on.
        // The -1 is no valid row, so a menu that did not return fails the comparison.
        int rowThen = -1;
        QCOMPARE(testkit::menuAfterCommand([&] { rowThen = l->recNo(); }), QString::fromUtf8(reopenedOn));
        QCOMPARE(rowThen, row);
        QCOMPARE(doc.Formed, QString::fromUtf8(item) == QStringLiteral("Сформировать"));
    }
    doc.close();
}

void TestRsvFile::sectionThreeAddsWholeIdentity()
{
    const qint64 nmr = report(0);
    const qint64 nm3 = TA17RSV_R3_doc::AddPerson(nmr, 3);
    // Adding the same employee again returns the row already there, so a person has one row in a
    // report however often Ins is used.
    QCOMPARE(TA17RSV_R3_doc::AddPerson(nmr, 3), nm3);
    // Joined with || the result is null as soon as one field is null, so the one comparison also
    // proves that none of them was left out. The three flags at the end have to be 1 from the
    // start.
    QCOMPARE(db().selectValue(QStringLiteral("select FM || '|' || DR || '|' || MG || '|' || GRA || '|' || KUDL || '|' || NST "
                                             "|| '|' || OPS || OMS || OSS from A17RSVR3 where NM3 = :M"),
                              {{"M", nm3}}).toString(),
             QStringLiteral("Петрова|1972-01-02|g|643|21|112-233-442 92|111"));
    // Through the window: Ins on a grey employee adds them; the line is no longer grey.
    TA17RSV_R3_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.show();
    ::DataSet *l = A17RSV_dm->qA17RSVR3_DOC;
    QVERIFY(l->locate(QStringLiteral("INS"), 1));
    // The list shows employees who are not in the report as well; an empty NM3 tells them apart.
    // After Ins the same line must have one.
    QVERIFY(l->value(QStringLiteral("NM3")).isNull());
    // The card opens after the person is added and is cancelled here. The person stays, so adding
    // does not depend on saving the card.
    testkit::when<TA17RSV_R3_bk>([](TA17RSV_R3_bk *bk) { bk->aCancelExecute(); });
    doc.aInsExecute();
    QCOMPARE(l->value(QStringLiteral("INS")).toInt(), 1);
    QVERIFY(!l->value(QStringLiteral("NM3")).isNull());
    QCOMPARE(l->value(QStringLiteral("GRA")).toString(), QStringLiteral("643"));
    doc.close();
}

// Section 3 of a report while the employee book holds no employee in use: Ins by its
// key adds no one and says why, and where employees are added.
void TestRsvFile::sectionThreeInsWithNoEmployeeSaysWhy()
{
    const qint64 nmr = report(0);
    // The marks of all the employees are remembered one by one, since they need not be equal, and
    // are put back by the guard however the test ends.
    QList<std::pair<QVariant, QVariant>> was;
    {
        Query q(db(), QStringLiteral("select INS, STS from PASPO"));
        q.open();
        while (q.next())
            was.append({q.value(0), q.value(1)});
    }
    const auto restore = qScopeGuard([&] {
        for (const auto &[ins, sts] : was)
            db().execute(QStringLiteral("update PASPO set STS = :S where INS = :I"), {{"S", sts}, {"I", ins}});
    });
    // This mark takes an employee out of use. The rows remain in the book, yet the list of Section
    // 3 is empty, as checked below.
    db().execute(QStringLiteral("update PASPO set STS = '#'"));
    TA17RSV_R3_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    QVERIFY(A17RSV_dm->qA17RSVR3_DOC->isEmpty());
    Tzr_dlgAnswers answers;
    doc.g->setFocus();
    // Goes by the key and not by the action, so that pressing Ins on an empty list is shown to
    // give an answer and not silence.
    testkit::key(doc.g, Qt::Key_Insert);
    testkit::settle();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Нет работников"));
    QCOMPARE(answers.Seen.first().Text3, QStringLiteral("Добавьте работника: Справочники → Работники, Ins"));
    QCOMPARE(db().selectValue(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N"), {{"N", nmr}}).toInt(), 0);
    doc.close();
}

void TestRsvFile::titleCardOfFormedReport()
{
    const qint64 nmr = report(1);
    QVERIFY(TA17RSV_doc::Form(nmr).isEmpty());
    openRegisterOn(nmr);
    ::DataSet *t = A17RSV_dm->qA17RSV;
    // A parameter is taken when the dataset opens, so it is closed, given the report's number and
    // opened again; otherwise the card would stand on the row read before.
    t->close();
    t->setParam(QStringLiteral("NMR_"), nmr);
    t->open();
    testkit::when<TA17RSV_bk>([](TA17RSV_bk *bk) {
        QVERIFY(bk->Formed);
        QStringList editable;
        // All the widgets of the card are gone through, so a field added later is covered without
        // naming it here. ZRCaptioned is reached by dynamic_cast as the widget's other base; what
        // is neither a captioned editor nor a check box is passed over.
        for (QWidget *w : bk->pBlank->findChildren<QWidget *>()) {
            bool open = false;
            if (auto *c = dynamic_cast<ZRCaptioned *>(w))
                open = !c->isReadOnlyEdit();
            else if (auto *c = qobject_cast<TZRCheckBoxEh *>(w))
                open = !c->ReadOnly;
            else
                continue;
            if (open && w->isEnabled())
                editable << w->objectName();
        }
        // The order in which children are found has no meaning here, so the names are sorted
        // before the comparison.
        editable.sort();
        QCOMPARE(editable, (QStringList{"cSTR", "ePRM"}));
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    ShowRsvCard(nullptr, nullptr);
    // Not formed, without a date: the acceptance's blank date asked, nothing saved.
    QVERIFY(TA17RSV_doc::Unform(nmr));
    // Unforming changed the register's row in the table, and the card decides by the dataset, so
    // that is read again.
    ARSV_dm->qARSV->refresh();
    Tzr_dlgAnswers answers;
    testkit::when<TA17RSV_bk>([](TA17RSV_bk *bk) {
        bk->dDAT->setFocus();
        ARSV_dm->qARSV->edit();
        ARSV_dm->qARSV->setValue(QStringLiteral("DAT"), QVariant());
        // Saving with the date emptied has to be refused: the card stays open, asks about the
        // blank date, and is left by Escape. The last check reads the date from the table, where
        // the emptied one must not have arrived.
        bk->BookSave();
        QVERIFY(bk->isVisible());
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    ShowRsvCard(nullptr, nullptr);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Принято в ИФНС  \"   .   .   \"  ?"));
    QVERIFY(!db().selectValue(QStringLiteral("select DAT from ARSV where NMR = :N"), {{"N", nmr}}).isNull());
}

// Every caption of the title card as the form's own words, the card laid out whole
// within the program's first window width; the correction number as the file has it.
void TestRsvFile::titleCardCaptions()
{
    const QStringList captions = testkit::reportCardCaptions()
                                 + QStringList{"eKOR=корр", "eIFNS1=Расчет направлен в ИФНС",
                                               "eIFNS2=,  получить в ИФНС", "cMESTO=По месту",
                                               "cSTR=Принято в ИФНС", "eST1=на",
                                               "eST2=страницах с приложением документов на ", "eST2>листах",
                                               "eOKTMO=ОКТМО", "eOKVED2=ОКВЭД2",
                                               "eLIKV=Реорганизация (ликвидация): форма",
                                               "eINNL=, организация: ИНН", "eKPPL=КПП",
                                               "eORGO=Организация представителя"};
    const qint64 nmr = report(1);
    openRegisterOn(nmr);
    ::DataSet *t = A17RSV_dm->qA17RSV;
    t->close();
    t->setParam(QStringLiteral("NMR_"), nmr);
    t->open();
    testkit::when<TA17RSV_bk>([&captions](TA17RSV_bk *bk) {
        // The number is 0 but shows with three digits, as the file writes it.
        QCOMPARE(bk->Editor<TZRNumberEditEh>("eKOR")->text(), QStringLiteral("000"));
        const QStringList faults = testkit::readingFaults(bk, bk->pBlank, captions);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    ShowRsvCard(nullptr, nullptr);
}

// A plain text field shows the typed letters and nothing after them, while typed, after
// leaving it and when the card opens again on the saved value: no mask, no padding.
void TestRsvFile::titleCardPlainTextShowsWhatIsTyped()
{
    const QList<std::pair<const char *, QString>> typed = {
        {"eFMO", "Иванов"}, {"eIMO", "Ив"}, {"eOTO", "А"}, {"eTLF", "12-34"}, {"eKPPL", "7701"},
        {"eORGO", "ООО Р"}, {"eUNAM", "Дов."}, {"eURIM", "IV"}, {"eURUS", "МЮ"}, {"eUKEM", "ОВД"},
        {"ePRM", "тест"}};
    const qint64 nmr = report(1);
    openRegisterOn(nmr);
    ::DataSet *t = A17RSV_dm->qA17RSV;
    // Used before both openings of the card: the second has to read the saved row from the
    // database, not show what the dataset still holds from the first.
    auto reopen = [t, nmr] {
        t->close();
        t->setParam(QStringLiteral("NMR_"), nmr);
        t->open();
    };
    reopen();
    testkit::when<TA17RSV_bk>([&typed](TA17RSV_bk *bk) {
        for (const auto &[name, text] : typed) {
            auto *e = bk->Editor<TZREditEh>(name);
            // A mask is ruled out first, with the field's name in the message, since it is the
            // usual cause of blanks after the typed letters.
            QVERIFY2(e->inputMask().isEmpty(), qPrintable(QString::fromUtf8(name) + QLatin1Char(' ') + e->inputMask()));
            e->setFocus();
            // Selecting everything makes the typing replace what the field held, so the text
            // afterwards is the typed one and nothing else.
            e->selectAll();
            testkit::type(bk, text);
            // displayText() also has the blanks that a mask shows, which text() leaves out, so
            // padding the user would see is caught. It is compared while typing and again after
            // Tab, because leaving a field may reformat it.
            QCOMPARE(e->displayText(), text);
            testkit::key(bk, Qt::Key_Tab);
            QVERIFY2(!e->hasFocus(), name);
            QCOMPARE(e->displayText(), text);
        }
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    // The step ended with Ctrl+Return, so the card must come back as saved. Cancelled, it would
    // leave the tables as they were and the checks below would fail further from the cause.
    QCOMPARE(ShowRsvCard(nullptr, nullptr), int(Tzr_bk::mrOk));
    const QVariantMap key = {{"N", nmr}};
    QCOMPARE(db().selectValue(QStringLiteral("select FMO || '|' || IMO || '|' || URIM from A17RSV where NMR = :N"), key)
                 .toString(),
             QStringLiteral("Иванов|Ив|IV"));
    QCOMPARE(db().selectValue(QStringLiteral("select PRM from ARSV where NMR = :N"), key).toString(),
             QStringLiteral("тест"));
    reopen();
    testkit::when<TA17RSV_bk>([&typed](TA17RSV_bk *bk) {
        for (const auto &[name, text] : typed)
            QCOMPARE(bk->Editor<TZREditEh>(name)->displayText(), text);
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    ShowRsvCard(nullptr, nullptr);
}

void TestRsvFile::titleCardOffersThePayersPlaces_data()
{
    QTest::addColumn<QVariantMap>("payer");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("payerElement");
    QTest::newRow("organisation") << QVariantMap{{"LIC", "ul"}}
                                  << QStringList{"214", "216", "217", "222", "335", "350"} << "216" << "НПЮЛ";
    // One person serves two rows: the card offers a person all four places, and the place chosen
    // alone decides the element, 112 giving НПФЛ and 121 НПИП.
    const QVariantMap person = {{"LIC", "fl"}, {"INN", "500300123456"}, {"FML", "Кузнецов"}, {"IML", "Олег"}};
    QTest::newRow("individual, no entrepreneur") << person << QStringList{"112", "120", "121", "122"} << "112"
                                                 << "НПФЛ";
    QTest::newRow("entrepreneur") << person << QStringList{"112", "120", "121", "122"} << "121" << "НПИП";
}

void TestRsvFile::titleCardOffersThePayersPlaces()
{
    QFETCH(QVariantMap, payer);
    QFETCH(QStringList, offered);
    QFETCH(QString, chosen);
    QFETCH(QString, payerElement);
    const qint64 nmr = report(1);
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, payer);
    ::DataSet *t = A17RSV_dm->qA17RSV;
    t->close();
    t->setParam(QStringLiteral("NMR_"), nmr);
    t->open();
    testkit::when<TA17RSV_bk>([&](TA17RSV_bk *bk) {
        // Exactly the payer's places, each shown with its code first.
        QCOMPARE(bk->cMESTO->KeyItems, offered);
        QCOMPARE(bk->cMESTO->count(), offered.size());
        for (int i = 0; i < offered.size(); ++i)
            QVERIFY2(bk->cMESTO->itemText(i).startsWith(offered[i] + QLatin1Char(' ')), qPrintable(bk->cMESTO->itemText(i)));
        const int i = int(offered.indexOf(chosen));
        // Setting the index in code does not emit activated(), which Qt sends for a user's choice,
        // so it is emitted by hand for the card to take the code as if picked.
        bk->cMESTO->setCurrentIndex(i);
        emit bk->cMESTO->activated(i);
        bk->BookSave();
    });
    QCOMPARE(ShowRsvCard(nullptr, nullptr), int(Tzr_bk::mrOk));
    const QVariantMap key = {{"N", nmr}};
    QCOMPARE(db().selectValue(QStringLiteral("select MESTO from A17RSV where NMR = :N"), key).toString(), chosen);
    // Whatever the card offers, forming takes, and the file names the payer's kind.
    const TRefusals refusals = TA17RSV_doc::Form(nmr);
    QVERIFY2(refusals.isEmpty(), qPrintable(refusals.Text()));
    // Loaded after forming, so the file is made of what the card stored and forming accepted, and
    // the place goes the whole way from the card to the payer's element.
    RsvFileData d = TA17RSV_exp_class::Load(nmr);
    QTemporaryDir dir;
    const QString path = write(dir, d, QStringLiteral("NO_RASCHSV_place"));
    const QStringList errors = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromUtf8(rsvsample::Xsd)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QStringList names;
    for (const auto &[e, a] : elements(path))
        names << e;
    QVERIFY2(names.contains(payerElement), qPrintable(names.join(QLatin1Char(' '))));
}

TESTKIT_MAIN(TestRsvFile)
#include "tst_rsv_file.moc"
#ifndef Q_MOC_RUN
} }
#endif

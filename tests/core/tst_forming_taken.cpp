// What forming's one question about the cards takes ("Да") stays taken whatever refusal
// follows, in every family the program links: each declaration of what a report copies
// (core/requisites), walked from the registry. The comparison refuses to run inside
// another's write scope, where its commit would be rolled back with the refusal; on a
// report of the family, a card's value taken by "Да" is in the report after a refusal
// for another reason and a rolled-back write, and the next comparison asks nothing.
#include "core/books/s_off_bk.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zrforms.h"
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "platform/db/database.h"
#include "registerreports.h"
#include "testkit/copies.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/typing.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <utility>
#include <stdexcept>

#ifndef Q_MOC_RUN
namespace { namespace tst_forming_taken {
#endif

namespace {

Database &db() { return zr_dm->db; }

// The organisation card's name, as the comparison reads it.
const QString cardName = QStringLiteral("ООО \"Взято из карточки\"");

// The organisation's name mended on the card after a report of a declaration took
// its own: the report the fixture made, its copy and the card's value set (the card's
// put back when this goes).
struct NameMended {
    const requisites::Copy *copy = nullptr;
    QString table;
    QVariant key;
    QString before;
    ~NameMended()
    {
        if (copy)
            db().execute(QStringLiteral("update S_OFF set ORG = :V"), {{"V", before}});
    }
};

// Fails the running test, `m.copy` left null, where the fixture made no such report.
void mendName(NameMended &m, const requisites::Declaration &d, const QString &reportCopy, const QString &card)
{
    const requisites::CopiedFields &org = d.organisation;
    const requisites::Copy *orgName = org.find(QStringLiteral("ORG"));
    QVERIFY(orgName);
    m.table = orgName->table.isEmpty() ? org.table : orgName->table;
    m.key = db().selectValue(QStringLiteral("select first 1 %1 from %2").arg(org.key, m.table));
    QVERIFY2(m.key.isValid() && !m.key.isNull(), "the test's fixture makes no report of this form: add one");
    db().execute(QStringLiteral("update %1 set ORG = :V where %2 = :K").arg(m.table, org.key), {{"K", m.key}, {"V", reportCopy}});
    m.before = db().selectValue(QStringLiteral("select ORG from S_OFF")).toString();
    db().execute(QStringLiteral("update S_OFF set ORG = :V"), {{"V", card}});
    m.copy = orgName;
}

// The rows a label draws `paragraph` on, wrapped at its width as it wraps it.
QStringList drawnRows(const QLabel *label, const QString &paragraph)
{
    QTextLayout layout(paragraph, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList rows;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        rows << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return rows;
}

// The caption the organisation card draws beside the name.
QString drawnNameCaption()
{
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    QString caption;
    testkit::when<TS_OFF_bk>([&](TS_OFF_bk *card) {
        caption = card->eORG->Caption()->Caption();
        testkit::key(card, Qt::Key_Escape);
    });
    TS_OFF_bk *card = nullptr;
    ShowBook(card, 0, nullptr, nullptr);
    return caption;
}

} // namespace

class TestFormingTaken : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void yesStaysTakenWhateverRefusalFollows_data();
    void yesStaysTakenWhateverRefusalFollows();
    void formedReportSaysWhatDiffersOnce_data();
    void formedReportSaysWhatDiffersOnce();
    void noticeLinesReadWhole_data();
    void noticeLinesReadWhole();
};

void TestFormingTaken::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("forming_taken"));
    // A report of every register, and of the editions a register makes by its period.
    for (auto make : registerreports::makeReport)
        make(1);
    registerreports::makeEarlierEditionReports();
    registerreports::makePersonifiedReport(QStringLiteral("szv-k"));
    registerreports::makePersonifiedReport(QStringLiteral("szv-6-3"));
}

void TestFormingTaken::cleanupTestCase() { testkit::tearDownProgram(); }

void TestFormingTaken::yesStaysTakenWhateverRefusalFollows_data()
{
    QTest::addColumn<QString>("name");
    const QList<requisites::Declaration> all = requisites::Declarations();
    QVERIFY(!all.isEmpty());
    for (const requisites::Declaration &d : all)
        QTest::newRow(qPrintable(d.name)) << d.name;
}

void TestFormingTaken::yesStaysTakenWhateverRefusalFollows()
{
    QFETCH(QString, name);
    const requisites::Declaration d = testkit::declaration(name);
    const requisites::CopiedFields &org = d.organisation;
    // The writer refuses the report for a reason no card mends.
    const requisites::Check anotherReason = [](const QVariantHash &) {
        TRefusals out;
        out.Add(QStringLiteral("Справка (ставка 13): нет доходов"), QStringLiteral("Иванов Иван Иванович"));
        return out;
    };
    // Inside the write scope a forming might open around it: refused before a question.
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        WriteScope outer(db());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, requisites::CompareWithCards(db(), d, 0, nullptr));
        QCOMPARE(answers.Seen.size(), 0);
    }
    const requisites::Copy *orgName = org.find(QStringLiteral("ORG"));
    QVERIFY2(orgName, "the report copies no organisation name: the test needs another of its copies");
    const QString table = orgName->table.isEmpty() ? org.table : orgName->table;
    const QVariant key = db().selectValue(QStringLiteral("select first 1 %1 from %2").arg(org.key, table));
    QVERIFY2(key.isValid() && !key.isNull(), "the test's fixture makes no report of this form: add one");
    const QString reportName = QStringLiteral("select ORG from %1 where %2 = :K").arg(table, org.key);
    const QString setReportName = QStringLiteral("update %1 set ORG = :V where %2 = :K").arg(table, org.key);
    db().execute(setReportName, {{"K", key}, {"V", QStringLiteral("ООО \"Копия отчета\"")}});
    db().execute(QStringLiteral("update S_OFF set ORG = :V"), {{"V", cardName}});
    QList<Tzr_dlgSeen> first;
    TRefusals left;
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        left = requisites::CompareAndCheck(db(), d, key.toLongLong(), anotherReason, nullptr);
        first = answers.Seen;
    }
    QCOMPARE(testkit::comparisonAsked(first), 0);
    QVERIFY2(std::any_of(left.Items().begin(), left.Items().end(),
                         [](const TRefusal &r) { return r.Reason.contains(QStringLiteral("нет доходов")); }),
             qPrintable(left.Text()));
    // The forming refused goes no further: what it began to write is rolled back.
    {
        WriteScope refused(db());
        db().execute(setReportName, {{"K", key}, {"V", QStringLiteral("ООО \"Не сформировано\"")}});
    }
    QCOMPARE(db().selectValue(reportName, {{"K", key}}).toString(), cardName);
    Tzr_dlgAnswers again;
    requisites::CompareAndCheck(db(), d, key.toLongLong(), anotherReason, nullptr);
    QCOMPARE(testkit::comparisonAsked(again.Seen), -1);
}

void TestFormingTaken::formedReportSaysWhatDiffersOnce_data()
{
    yesStaysTakenWhateverRefusalFollows_data();
}

// What a formed report says where it is met, in every family: the organisation's name
// and a person's surname mended on the cards after the report took them, ONE message
// names each (the person by name) and the way to take the cards' values, and writes
// nothing into the report.
void TestFormingTaken::formedReportSaysWhatDiffersOnce()
{
    QFETCH(QString, name);
    const requisites::Declaration d = testkit::declaration(name);
    const requisites::CopiedFields &org = d.organisation;
    const QString reportCopy = QStringLiteral("ООО \"Копия отчета\"");
    NameMended mended;
    mendName(mended, d, reportCopy, cardName);
    if (!mended.copy)
        return;
    const requisites::Copy *orgName = mended.copy;
    const QString &table = mended.table;
    const QVariant &key = mended.key;
    QStringList expected{testkit::differenceLine(
        orgName->caption.isEmpty() ? requisites::CardCaption(orgName->orgColumn()) : orgName->caption, reportCopy, cardName)};
    // A person of the report whose surname the report keeps: his copy made to differ.
    const QString personCopy = QStringLiteral("Копиевский");
    QList<std::pair<QString, QVariant>> personRows;   // "table where employee column = :E", employee
    for (const requisites::CopiedPersons &p : d.persons) {
        if (!p.find(QStringLiteral("FM")))
            continue;
        const QVariant employee = db().selectValue(
            QStringLiteral("select first 1 r.%1 from %2 r join PASPO e on e.INS = r.%1 where r.%3 = :K and e.FM <> ''")
                .arg(p.employee, p.table, p.key),
            {{"K", key}});
        if (employee.isNull() || !employee.isValid())
            continue;
        db().execute(QStringLiteral("update %1 set FM = :V where %2 = :K and %3 = :E").arg(p.table, p.key, p.employee),
                     {{"K", key}, {"E", employee}, {"V", personCopy}});
        personRows.append({QStringLiteral("%1 where %2 = :K and %3 = :E").arg(p.table, p.key, p.employee), employee});
        const QString card = db().selectValue(QStringLiteral("select FM from PASPO where INS = :E"), {{"E", employee}}).toString();
        const QString whom = db().selectValue(QStringLiteral("select trim(FM) || ' ' || trim(IM) || ' ' || trim(OT) from PASPO "
                                                             "where INS = :E"), {{"E", employee}}).toString().simplified();
        expected << testkit::differenceLine(requisites::EmployeeCardCaption(QStringLiteral("FM")), personCopy,
                                            card.trimmed(), whom);
    }
    Tzr_dlgAnswers answers;
    QVERIFY(requisites::SayDifferences(db(), d, key.toLongLong(), nullptr));
    QCOMPARE(answers.Seen.size(), 1);
    const Tzr_dlgSeen &said = answers.Seen.first();
    QCOMPARE(said.Mode, quint8(2));   // one button "Закрыть": nothing to answer
    QCOMPARE(said.Text1, requisites::DifferencesHeading());
    for (const QString &line : expected)
        QVERIFY2(said.Text2.split(QLatin1Char('\n')).contains(line), qPrintable(line + QStringLiteral("\n not in:\n") + said.Text2));
    QCOMPARE(said.Text3, requisites::DifferencesWay());
    QVERIFY(said.Text3.contains(QStringLiteral("Расформировать")) && said.Text3.contains(QStringLiteral("Сформировать"))
            && said.Text3.contains(QStringLiteral("«Да»")));
    // Nothing written: the report keeps its copies.
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from %1 where %2 = :K").arg(table, org.key), {{"K", key}}).toString(),
             reportCopy);
    for (const auto &[rows, employee] : personRows)
        QCOMPARE(db().selectValue(QStringLiteral("select first 1 FM from %1").arg(rows), {{"K", key}, {"E", employee}})
                     .toString()
                     .trimmed(),
                 personCopy);
}

void TestFormingTaken::noticeLinesReadWhole_data()
{
    yesStaysTakenWhateverRefusalFollows_data();
}

// The notice of a formed report as the user reads it, in every family, over the main
// window of its first size: a name holding quotes and blanks stands whole in «» of its
// own, after the caption the organisation card draws, and where its long line wraps
// no value is cut over two rows.
void TestFormingTaken::noticeLinesReadWhole()
{
    QFETCH(QString, name);
    const requisites::Declaration d = testkit::declaration(name);
    const QString reportCopy = QStringLiteral("ООО \"Альфа\" торгово-закупочная компания \"Северная звезда\"");
    const QString card = QStringLiteral("ООО \"Бета\" торгово-закупочная компания \"Южный крест\" и партнеры");
    NameMended mended;
    mendName(mended, d, reportCopy, card);
    if (!mended.copy)
        return;
    const QString caption = drawnNameCaption();
    QVERIFY(!caption.isEmpty());
    testkit::StandInMain program{QDate(2017, 3, 20), {808, 600}};
    SetMainWindow(&program);
    const auto back = qScopeGuard([] { SetMainWindow(nullptr); });
    QString line;
    QStringList rows;
    testkit::when<Tzr_dlg>([&](Tzr_dlg *dlg) {
        for (const QString &l : dlg->lText2->text().split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("«%1»").arg(caption)))
                line = l;
        rows = drawnRows(dlg->lText2, line);
        testkit::key(dlg, Qt::Key_Escape);
    });
    QVERIFY(requisites::SayDifferences(db(), d, mended.key.toLongLong(), nullptr));
    const auto whole = [](QString v) { return v.replace(QLatin1Char(' '), QChar(0x00A0)); };
    QCOMPARE(line, QStringLiteral("«%1»: в отчете «%2», в карточке «%3»").arg(caption, whole(reportCopy), whole(card)));
    QVERIFY2(rows.size() > 1, qPrintable(line));   // the line is wider than the message
    for (const QString &row : rows)
        QVERIFY2(row.count(QStringLiteral("«")) == row.count(QStringLiteral("»")), qPrintable(rows.join(QStringLiteral(" / "))));
}

TESTKIT_MAIN(TestFormingTaken)
#include "tst_forming_taken.moc"
#ifndef Q_MOC_RUN
} }
#endif

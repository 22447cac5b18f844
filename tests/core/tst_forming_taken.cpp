// What forming's one question about the cards takes ("Да") stays taken whatever refusal
// follows, in every family the program links: each declaration of what a report copies
// (core/requisites), walked from the registry. The comparison refuses to run inside
// another's write scope, where its commit would be rolled back with the refusal; on a
// report of the family, a card's value taken by "Да" is in the report after a refusal
// for another reason and a rolled-back write, and the next comparison asks nothing. A
// value emptied on a person's card is offered and cleared like any other change.
#include "core/books/s_off_bk.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zrforms.h"
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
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

// The employee card's writes of a test, put back when it goes.
class PersonCard : public testkit::CardWrites {
public:
    using CardWrites::CardWrites;
    void set(const QString &column, const QVariant &employee, const QVariant &value) { write(column, employee, value); }
};

// Column `column` of `table`: whether it holds text, a date, and may be null.
struct ColumnType {
    bool text = false, date = false, nullable = true;
};
ColumnType columnType(const QString &table, const QString &column)
{
    Query q(db(), QStringLiteral("select f.RDB$FIELD_TYPE, coalesce(r.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
                                 "from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                 "where r.RDB$RELATION_NAME = :T and r.RDB$FIELD_NAME = :C"));
    q.setParams({{"T", table}, {"C", column}});
    q.open();
    if (!q.next())
        return {};
    const int type = q.value(0).toInt();
    return {.text = type == 14 || type == 37, .date = type == 12 || type == 35, .nullable = q.value(1).toInt() == 0};
}

// The value the report's copy is given before its card is emptied: what the report or
// the card holds, else one of the column's kind.
QVariant someValue(const QVariant &report, const QVariant &card, const ColumnType &type)
{
    for (const QVariant &v : {report, card})
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return v;
    if (type.date)
        return QDate(1980, 5, 17);
    return type.text ? QVariant(QStringLiteral("7")) : QVariant(7);
}

// A value column `column` of `table` may take by its foreign key (the first row of the
// table it refers to); null when it has none.
QVariant referred(const QString &table, const QString &column)
{
    Query q(db(), QStringLiteral(
                      "select trim(u.RDB$RELATION_NAME), trim(us.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS f "
                      "join RDB$INDEX_SEGMENTS fs on fs.RDB$INDEX_NAME = f.RDB$INDEX_NAME "
                      "join RDB$REF_CONSTRAINTS r on r.RDB$CONSTRAINT_NAME = f.RDB$CONSTRAINT_NAME "
                      "join RDB$RELATION_CONSTRAINTS u on u.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ "
                      "join RDB$INDEX_SEGMENTS us on us.RDB$INDEX_NAME = u.RDB$INDEX_NAME and us.RDB$FIELD_POSITION = fs.RDB$FIELD_POSITION "
                      "where f.RDB$RELATION_NAME = :T and f.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' and trim(fs.RDB$FIELD_NAME) = :C"));
    q.setParams({{"T", table}, {"C", column}});
    q.open();
    if (!q.next())
        return {};
    return db().selectValue(QStringLiteral("select first 1 %1 from %2").arg(q.value(1).toString(), q.value(0).toString()));
}

// A row of person `employee` in `p`'s table of report `key`, where the fixture made
// none: its copies as the employee card has them, its key a new number, each other
// column the table requires a value of its kind.
void addPersonRow(const requisites::CopiedPersons &p, qint64 key, const QVariant &employee)
{
    Query q(db(), QStringLiteral("select trim(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                                 "coalesce(r.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
                                 "iif(r.RDB$DEFAULT_SOURCE is null and f.RDB$DEFAULT_SOURCE is null, 0, 1) "
                                 "from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                 "where r.RDB$RELATION_NAME = :T and f.RDB$COMPUTED_SOURCE is null"));
    q.setParam(QStringLiteral("T"), p.table);
    q.open();
    QStringList columns;
    QVariantMap values;
    while (q.next()) {
        const QString column = q.value(0).toString();
        const int type = q.value(1).toInt();
        QVariant v;
        if (column == p.key)
            v = key;
        else if (column == p.employee)
            v = employee;
        else if (const requisites::Copy *c = p.find(column))
            v = db().selectValue(QStringLiteral("select %1 from PASPO where INS = :E").arg(c->orgColumn()), {{"E", employee}});
        else if (q.value(3).toInt() == 0 || q.value(4).toInt() == 1)
            continue;
        else if (const QVariant r = referred(p.table, column); !r.isNull())
            v = r;
        else if (type == 12 || type == 35)
            v = QDate(2014, 1, 1);
        else if (type == 14 || type == 37)
            v = QString(qMin(1, q.value(2).toInt()), QLatin1Char('1'));
        else
            v = type == 7 ? QVariant(1) : QVariant(db().nextId());
        columns << column;
        values.insert(QStringLiteral("V%1").arg(columns.size()), v);
    }
    QStringList params;
    for (qsizetype i = 1; i <= columns.size(); ++i)
        params << QStringLiteral(":V%1").arg(i);
    db().execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(p.table, columns.join(QStringLiteral(", ")),
                                                                      params.join(QStringLiteral(", "))),
                 values);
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
    void emptiedOnPersonCardIsTaken_data();
    void emptiedOnPersonCardIsTaken();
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

void TestFormingTaken::emptiedOnPersonCardIsTaken_data()
{
    QTest::addColumn<QString>("name");
    int rows = 0;
    for (const requisites::Declaration &d : requisites::Declarations())
        if (std::any_of(d.persons.begin(), d.persons.end(), [](const requisites::CopiedPersons &p) { return !p.renewedByForming; })) {
            QTest::newRow(qPrintable(d.name)) << d.name;
            ++rows;
        }
    QVERIFY(rows > 0);
}

// Every value a report copies from a person's employee card (a foreign address, a
// document, a name), emptied on the card after the report took it: forming's one
// question lists it, the person named, «в карточке «»», and "Да" clears the report's
// copy (the rows the copy is carried in), so that the report forms as the card says.
void TestFormingTaken::emptiedOnPersonCardIsTaken()
{
    QFETCH(QString, name);
    const requisites::Declaration d = testkit::declaration(name);
    for (const requisites::CopiedPersons &p : d.persons) {
        if (p.renewedByForming)
            continue;
        for (const requisites::Copy &c : p.fields) {
            const QString what = QStringLiteral("%1.%2").arg(p.table, c.column);
            // A person of one of the fixture's reports (one added where it has none),
            // in rows carrying the value (their mark set where the value is carried only
            // where it says so).
            const QString carried = c.carriedBy.isEmpty() ? QString()
                                                          : QStringLiteral(" and coalesce(%1, '') <> ''").arg(c.carriedBy);
            const QString anyRow = QStringLiteral("select first 1 r.%1, r.%2 from %3 r join PASPO e on e.INS = r.%2")
                                       .arg(p.key, p.employee, p.table);
            if (db().selectValue(anyRow).isNull()) {
                QVariant report = referred(p.table, p.key);
                if (report.isNull())
                    report = db().selectValue(QStringLiteral("select first 1 %1 from %2").arg(d.organisation.key, d.organisation.table));
                QVERIFY2(!report.isNull(), qPrintable(what + QStringLiteral(": the test's fixture makes no report of this form: add one")));
                addPersonRow(p, report.toLongLong(), db().selectValue(QStringLiteral("select first 1 INS from PASPO order by INS")));
            }
            Query found(db(), anyRow);
            found.open();
            QVERIFY2(found.next(), qPrintable(what));
            const qint64 key = found.value(0).toLongLong();
            const QVariant employee = found.value(1);
            const QString where = QStringLiteral("%1 = :K and %2 = :E%3").arg(p.key, p.employee, carried);
            const QString rows = p.table + QStringLiteral(" where ") + where;
            const QVariantMap who{{"K", key}, {"E", employee}};
            if (!c.carriedBy.isEmpty())
                db().execute(QStringLiteral("update %1 set %2 = '1' where %3 = :K and %4 = :E").arg(p.table, c.carriedBy, p.key, p.employee),
                             who);
            // Nothing else differs: the cards say what the report took, the value too.
            testkit::CardsAsReport same(db(), d, key);
            PersonCard card(db());
            const QVariant value = someValue(
                db().selectValue(QStringLiteral("select first 1 %1 from %2").arg(c.column, rows), who),
                db().selectValue(QStringLiteral("select %1 from PASPO where INS = :E").arg(c.orgColumn()), {{"E", employee}}),
                columnType(p.table, c.column));
            QVariantMap withValue = who;
            withValue.insert(QStringLiteral("V"), value);
            db().execute(QStringLiteral("update %1 set %2 = :V where %3").arg(p.table, c.column, where), withValue);
            card.set(c.orgColumn(), employee, value);
            // The card's field emptied as its editor leaves it: null where the column
            // allows it, else an empty text.
            const ColumnType onCard = columnType(QStringLiteral("PASPO"), c.orgColumn());
            card.set(c.orgColumn(), employee, onCard.nullable || !onCard.text ? QVariant() : QVariant(QString()));
            const QString person =
                db().selectValue(QStringLiteral("select coalesce(trim(FM), '') || ' ' || coalesce(trim(IM), '') || ' ' || "
                                                "coalesce(trim(OT), '') from PASPO where INS = :E"),
                                 {{"E", employee}})
                    .toString()
                    .trimmed();
            const QString caption = c.caption.isEmpty() ? requisites::EmployeeCardCaption(c.orgColumn()) : c.caption;
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            QCOMPARE(requisites::CompareWithCards(db(), d, key, nullptr), requisites::Taken::Yes);
            const int asked = testkit::comparisonAsked(answers.Seen);
            QVERIFY2(asked >= 0, qPrintable(what));
            const QString head = (person.isEmpty() ? QString() : person + QStringLiteral(", "))
                                 + QStringLiteral("«%1»: в отчете «").arg(caption);
            const QStringList lines = answers.Seen[asked].Text3.split(QLatin1Char('\n'));
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&](const QString &l) {
                                     return l.startsWith(head) && l.endsWith(QStringLiteral("», в карточке «»"));
                                 }),
                     qPrintable(what + QStringLiteral(": ") + answers.Seen[asked].Text3));
            // Cleared in every row of the person that carries it.
            Query left(db(), QStringLiteral("select %1 from %2").arg(c.column, rows));
            left.setParams(who);
            left.open();
            int seen = 0;
            while (left.next()) {
                ++seen;
                QVERIFY2(left.value(0).isNull() || left.value(0).toString().trimmed().isEmpty(),
                         qPrintable(what + QStringLiteral(" kept ") + left.value(0).toString()));
            }
            QVERIFY(seen > 0);
            // Taken: the next forming asks nothing of it.
            Tzr_dlgAnswers again;
            QCOMPARE(requisites::CompareWithCards(db(), d, key, nullptr), requisites::Taken::NothingDiffered);
        }
    }
}

TESTKIT_MAIN(TestFormingTaken)
#include "tst_forming_taken.moc"
#ifndef Q_MOC_RUN
} }
#endif

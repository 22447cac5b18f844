// The executable of "paper and file agree": the rows of every rows_<family>.cpp, run
// as one data-driven Qt Test over one database.
#include "paper.h"

#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/taxprint/taxprint.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/books/list_fm.h"
#include "core/families.h"
#include "core/mainwindow.h"
#include "core/module_mf.h"
#include "core/zr_bk.h"
#include "core/zr_pp.h"
#include "fss4/fss.h"
#include "ndfl/ndfl.h"
#include "personified/personified.h"
#include "platform/ui/dbgrid.h"
#include "rsv/rsv.h"
#include "rsv1/rsv1.h"
#include "testkit/commands.h"
#include "testkit/copies.h"
#include "testkit/mainwindow.h"
#include "testkit/typing.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>

namespace {

struct Row {
    QString file;
    int line;
    QString name;
    std::function<PaperCase()> make;
    QString declared;   // PAPER_FORMED_ROW: the declaration of the report's copies
    bool tableOnly;     // PAPER_TABLE_ROW
};

std::vector<Row> &rows()
{
    static std::vector<Row> r;
    return r;
}

}

namespace paper {

void need(bool condition, const QString &what)
{
    if (!condition)
        throw Failed(what.toStdString());
}

qint64 insertRow(const QString &table, const char *key, QVariantMap values)
{
    Database &db = zr_dm->db;
    const qint64 id = db.nextId();
    values.insert(QLatin1String(key), id);
    const QStringList cols = values.keys();
    db.execute(QStringLiteral("insert into %1 (%2) values (:%3)")
                   .arg(table, cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
               values);
    return id;
}

bool addRow(const char *file, int line, const char *name, std::function<PaperCase()> make, const char *declared,
            bool tableOnly)
{
    rows().push_back({QFileInfo(QString::fromUtf8(file)).fileName(), line, QString::fromUtf8(name), std::move(make),
                      declared ? QString::fromUtf8(declared) : QString(), tableOnly});
    return true;
}

QStringList windowRows(DataSet &ds, const QVariantMap &params, const QString &keptBy)
{
    ds.close();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (!keptBy.isEmpty() && ds.fieldByName(keptBy)->asString().isEmpty())
            continue;
        QStringList fields;
        for (int i = 0; i < ds.fieldCount(); ++i)
            fields << ds.field(i)->name() + QLatin1Char('=') + ds.field(i)->displayText();
        rows << fields.join(QLatin1Char('|'));
    }
    ds.close();
    return rows;
}

QVector<report::PreparedPage> taxFormPages(const QString &xml)
{
    taxprint::TaxDocPrinter printer;
    printer.SetFormsFolder(QStringLiteral(VERTAN_SOURCE_DIR "/forms"));
    return printer.Prepare(xml)->pages();
}

void addFiles(Shown &shown, const QStringList &files)
{
    for (int i = 0; i < files.size(); ++i)
        shown.insert(QStringLiteral("файл %1").arg(i + 1), testkit::xmlFields(files.at(i)));
}

QStringList texts(const QVector<report::PreparedPage> &pages)
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i)
        for (const QString &t : testkit::pageTexts(pages.at(i)))
            out << QStringLiteral("лист %1: ").arg(i + 1) + t;
    return out;
}

}

namespace {

void sortRows()
{
    std::stable_sort(rows().begin(), rows().end(), [](const Row &a, const Row &b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
}

// Row `i` made (formed, printed, exported), once per run: the paper test and the table
// of formed reports take the same report (a second of the same period would be refused).
const PaperCase &caseOf(int i)
{
    static std::map<int, PaperCase> made;
    const auto it = made.find(i);
    if (it != made.end())
        return it->second;
    return made.emplace(i, rows().at(i).make()).first->second;
}

// The print sets and files the table of formed reports reached.
QSet<QString> &reached()
{
    static QSet<QString> r;
    return r;
}

// A value as it is looked for among printed texts and file values: letters in one case,
// blanks and dashes gone (a number in boxes, a SNILS written without its dashes).
QString plain(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower())
        if (!c.isSpace() && c != QLatin1Char('-'))
            out += c;
    return out;
}

// Where `after` differs from `before`, line by line, leaving out the lines that differ
// between two printings of the same report (`moving`: a file's moment, its id).
QStringList changes(const QStringList &before, const QStringList &after, const QSet<int> &moving)
{
    QStringList out;
    if (before.size() != after.size()) {
        const QSet<QString> was(before.begin(), before.end()), now(after.begin(), after.end());
        for (const QString &t : after)
            if (!was.contains(t))
                out << QStringLiteral("now \"%1\"").arg(t);
        for (const QString &t : before)
            if (!now.contains(t))
                out << QStringLiteral("gone \"%1\"").arg(t);
        return out;
    }
    for (int i = 0; i < before.size(); ++i)
        if (before.at(i) != after.at(i) && !moving.contains(i))
            out << QStringLiteral("\"%1\" now \"%2\"").arg(before.at(i), after.at(i));
    return out;
}

// Every print set and file of the program: the templates of the reports folder and the
// tax forms.
QStringList printSets()
{
    QStringList out;
    for (const char *folder : {"/reports", "/forms"})
        for (const QFileInfo &f : QDir(QStringLiteral(VERTAN_SOURCE_DIR) + QLatin1String(folder))
                                      .entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            out << f.completeBaseName();
    return out;
}

}

// Lists by name, each a list of rows: what a formed report shows, by procedure call
// or by window and grid.
using Lists = QMap<QString, QStringList>;

// The lists of `before` that show after a mend the very rows they showed before it,
// in another order, one line each: a list ordered by something it does not show.
QStringList reordered(const Lists &before, const Lists &after, const QString &mend)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QStringList now = after.value(it.key());
        if (now == *it)
            continue;
        QStringList was = *it, is = now;
        std::sort(was.begin(), was.end());
        std::sort(is.begin(), is.end());
        if (was != is)
            continue;   // it shows other values now (the book's): its order may follow them
        int at = 0;
        while (it->at(at) == now.at(at))
            ++at;
        out << QStringLiteral("after the mend%1, %2: the same rows in another order, row %3 \"%4\" now \"%5\"")
                   .arg(mend, it.key())
                   .arg(at + 1)
                   .arg(it->at(at), now.at(at));
    }
    return out;
}

// Every selectable procedure of the database that lists persons (it returns an INS
// and a surname FM) and takes the report's key (NMR_), called for the report `key`
// with each combination of its other parameters: null, or a value of the column of
// that name in the rows of the report's persons (a period, a pack, a person); what
// each call lists. A call the procedure refuses lists nothing.
Lists procedureLists(Database &db, const requisites::Declaration &d, qint64 key)
{
    Lists out;
    Query procs(db, QStringLiteral(
        "select trim(P.RDB$PROCEDURE_NAME) from RDB$PROCEDURES P where P.RDB$PROCEDURE_TYPE = 1 "
        "and exists (select 1 from RDB$PROCEDURE_PARAMETERS X where X.RDB$PROCEDURE_NAME = P.RDB$PROCEDURE_NAME "
        "  and X.RDB$PARAMETER_TYPE = 1 and trim(X.RDB$PARAMETER_NAME) = 'INS') "
        "and exists (select 1 from RDB$PROCEDURE_PARAMETERS X where X.RDB$PROCEDURE_NAME = P.RDB$PROCEDURE_NAME "
        "  and X.RDB$PARAMETER_TYPE = 1 and trim(X.RDB$PARAMETER_NAME) = 'FM') "
        "and exists (select 1 from RDB$PROCEDURE_PARAMETERS X where X.RDB$PROCEDURE_NAME = P.RDB$PROCEDURE_NAME "
        "  and X.RDB$PARAMETER_TYPE = 0 and trim(X.RDB$PARAMETER_NAME) = 'NMR_') "
        "order by 1"));
    procs.open();
    QStringList names;
    while (procs.next())
        names << procs.value(0).toString();
    procs.close();
    // The values a parameter takes in the report's person rows.
    const auto valuesOf = [&](const QString &param) {
        QVariantList values{QVariant()};
        if (!param.endsWith(QLatin1Char('_')))
            return values;
        const QString column = param.chopped(1);
        for (const requisites::CopiedPersons &p : d.persons) {
            if (!db.selectValue(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where trim(RDB$RELATION_NAME) = :T "
                                               "and trim(RDB$FIELD_NAME) = :C"),
                                {{QStringLiteral("T"), p.table}, {QStringLiteral("C"), column}})
                     .toInt())
                continue;
            Query q(db, QStringLiteral("select first 3 distinct %1 from %2 where %3 = :K and %1 is not null")
                            .arg(column, p.table, p.key));
            q.setParam(QStringLiteral("K"), key);
            q.open();
            while (q.next())
                if (!values.contains(q.value(0)))
                    values << q.value(0);
        }
        return values;
    };
    for (const QString &name : names) {
        Query params(db, QStringLiteral("select trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS "
                                        "where trim(RDB$PROCEDURE_NAME) = :P and RDB$PARAMETER_TYPE = 0 "
                                        "order by RDB$PARAMETER_NUMBER"));
        params.setParam(QStringLiteral("P"), name);
        params.open();
        QStringList inputs;
        while (params.next())
            inputs << params.value(0).toString();
        params.close();
        // Every combination of the other parameters' values.
        QList<QVariantMap> calls{{{QStringLiteral("NMR_"), key}}};
        for (const QString &in : inputs) {
            if (in == QLatin1String("NMR_"))
                continue;
            QList<QVariantMap> more;
            for (const QVariant &v : valuesOf(in))
                for (QVariantMap c : calls) {
                    c.insert(in, v);
                    more << c;
                }
            calls = more;
        }
        QStringList marks;
        for (const QString &in : inputs)
            marks << QLatin1Char(':') + in;
        for (const QVariantMap &call : calls) {
            QStringList args;
            for (const QString &in : inputs)
                args << in + QLatin1Char('=') + (call.value(in).isNull() ? QStringLiteral("null") : call.value(in).toString());
            QStringList rows;
            try {
                Query q(db, QStringLiteral("select * from %1(%2)").arg(name, marks.join(QStringLiteral(", "))));
                for (auto it = call.cbegin(); it != call.cend(); ++it)
                    q.setParam(it.key(), it.value());
                q.open();
                while (q.next()) {
                    QStringList fields;
                    for (int i = 0; i < q.columnCount(); ++i)
                        fields << q.value(i).toString();
                    rows << fields.join(QLatin1Char('|'));
                }
            } catch (const std::exception &) {
                continue;
            }
            if (rows.size() > 1)
                out.insert(QStringLiteral("%1(%2)").arg(name, args.join(QStringLiteral(", "))), rows);
        }
    }
    return out;
}

// The rows every list of `window` draws, each row's cells as drawn, by `where` and the
// list's name.
void drawnLists(QWidget *window, const QString &where, Lists &out)
{
    testkit::settle();
    for (DBGrid *g : window->findChildren<DBGrid *>()) {
        if (!g->isVisible() || !g->model())
            continue;
        QStringList rows;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                cells << g->model()->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        // The same window met again (another row's): a name of its own.
        QString name = where + QStringLiteral(" / ") + g->objectName();
        for (int n = 2; out.contains(name); ++n)
            name = where + QStringLiteral(" / ") + g->objectName() + QStringLiteral(" (%1)").arg(n);
        if (rows.size() > 1)
            out.insert(name, rows);
    }
}

// How many person rows of the formed report `key` keep a name (a surname of their own).
int keptNames(Database &db, const requisites::Declaration &declared, qint64 key)
{
    int n = 0;
    for (const requisites::CopiedPersons &p : declared.persons)
        if (p.find(QStringLiteral("FM")))
            n += db.selectValue(QStringLiteral("select count(*) from %1 where %2 = :K").arg(p.table, p.key),
                                {{QStringLiteral("K"), key}})
                     .toInt();
    return n;
}

// The employee of a formed report whose book name sorts first among its persons,
// renamed in the book to sort last (the name the report keeps is left as it is), for
// the length of a test; nothing where the report keeps no persons.
class MovedInTheBook : public testkit::CardWrites {
public:
    MovedInTheBook(Database &db, const requisites::Declaration &declared, qint64 key) : CardWrites(db)
    {
        for (const requisites::CopiedPersons &p : declared.persons) {
            if (!p.find(QStringLiteral("FM")))
                continue;
            Query q(db, QStringLiteral("select first 1 E.INS, E.FM from %1 R join PASPO E on E.INS = R.%2 "
                                       "where R.%3 = :K order by E.FM, E.IM, E.OT, E.INS")
                            .arg(p.table, p.employee, p.key));
            q.setParam(QStringLiteral("K"), key);
            q.open();
            if (!q.next())
                continue;
            const QString was = q.value(1).toString().trimmed();
            write(QStringLiteral("FM"), q.value(0), QStringLiteral("Яшин") + was.left(30));
            m_said = QStringLiteral(" (\"%1\" renamed \"Яшин%1\" in the book)").arg(was.left(30));
            return;
        }
    }
    const QString &said() const { return m_said; }

private:
    QString m_said;
};

// Every employee but the persons of a formed report marked out of use ("#") for the
// length of a test, so that the report's lists, which show the employees in use, stand
// on its own persons.
class OnlyItsPersonsInUse : public testkit::CardWrites {
public:
    OnlyItsPersonsInUse(Database &db, const requisites::Declaration &declared, qint64 key) : CardWrites(db)
    {
        QStringList its;
        for (const requisites::CopiedPersons &p : declared.persons)
            its << QStringLiteral("exists (select 1 from %1 R where R.%2 = E.INS and R.%3 = :K)").arg(p.table, p.employee, p.key);
        Query q(db, QStringLiteral("select E.INS from PASPO E where coalesce(E.STS, '') <> '#'%1")
                        .arg(its.isEmpty() ? QString() : QStringLiteral(" and not (") + its.join(QStringLiteral(" or ")) + QLatin1Char(')')));
        if (!its.isEmpty())
            q.setParam(QStringLiteral("K"), key);
        q.open();
        QVariantList others;
        while (q.next())
            others << q.value(0);
        for (const QVariant &ins : others)
            write(QStringLiteral("STS"), ins, QStringLiteral("#"));
    }
};

// The formed report `key` opened from its register as its menu item and Return open
// it, in the stand-in main window with every family registered: `inReport` gets its
// window; then the window is closed and the register with it. A test function's
// check fails where the report is not reached.
void throughItsRegister(qint64 key, const std::function<void(QWidget *)> &inReport)
{
    static testkit::StandInMain program{QDate(2019, 7, 29), {1000, 700}};
    static const bool registered = [] {
        RegisterNdflFamily();
        RegisterPersonifiedFamily();
        RegisterRsv1Family();
        RegisterRsvFamily();
        RegisterFssFamily();
        return true;
    }();
    Q_UNUSED(registered);
    // The tax forms the program prints its files with, in its folder.
    const QDir forms(ProgramFile(QStringLiteral("forms")));
    QDir().mkpath(forms.path());
    for (const QFileInfo &f : QDir(QStringLiteral(VERTAN_SOURCE_DIR "/forms")).entryInfoList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(f.filePath(), forms.filePath(f.fileName()));
    SetMainWindow(&program);
    // The register that lists the report, as its menu item opens it.
    std::unique_ptr<QWidget> module;
    TModule_mf *mf = nullptr;
    for (int tag = MenuTag::Szvm; tag <= MenuTag::Personified && !mf; tag += 10) {
        const TFamilyRegistration *family = FindFamily(tag);
        if (!family)
            continue;
        module.reset(family->Create(nullptr));
        module->setAttribute(Qt::WA_DeleteOnClose, false);
        family->OpenRegister(module.get());
        mf = qobject_cast<TModule_mf *>(module.get());
        if (!mf || !mf->Register()->locate(QStringLiteral("NMR"), key))
            mf = nullptr;
    }
    QVERIFY2(mf, "no register lists the report");
    mf->show();
    QVERIFY(QTest::qWaitForWindowExposed(mf));
    mf->g->setCurrentIndex(mf->g->model()->index(mf->Register()->recNo(), 0));
    bool opened = false;
    testkit::whenModal([mf](QWidget *w) { return w != mf && !qobject_cast<Tzr_dlg *>(w); },
                       [&](QWidget *w) {
                           opened = true;
                           inReport(w);
                           for (int i = 0; i < 5 && w->isVisible(); ++i) {
                               testkit::key(w, Qt::Key_Escape);
                               testkit::settle();
                           }
                           if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                               dialog->reject();
                       });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(testkit::pendingSteps(), 0, 60000);
    mf->hide();
    module.reset();
    SetMainWindow(nullptr);
    QVERIFY2(opened, "the report's window did not open");
}

// One row of a data table per declaration of copies: the first report of the table
// made under it, where `take` (when given) takes it.
// VERTAN_PAPER_PART=k/n: a walk over every report runs as n ctests of their own, each
// well within its time: the one with k takes every n-th report, from the k-th (its
// index among all). Unset: every report.
bool inPart(int index)
{
    const QStringList part = qEnvironmentVariable("VERTAN_PAPER_PART").split(QLatin1Char('/'));
    const int k = part.value(0).toInt(), n = part.value(1).toInt();
    return n <= 0 || index % n == k - 1;
}

void declarationRows(const std::function<bool(const requisites::Declaration &, int)> &take = {})
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("row");
    sortRows();
    for (const requisites::Declaration &d : requisites::Declarations())
        for (int i = 0; i < int(rows().size()); ++i)
            if (rows().at(i).declared == d.name) {
                if (!take || take(d, i))
                    QTest::newRow(qPrintable(d.name)) << d.name << i;
                break;
            }
}

// The key of the formed report of row `row`; the test fails where it is not made.
qint64 formedKey(int row)
{
    try {
        return caseOf(row).formed.key;
    } catch (const std::exception &e) {
        QTest::qFail(e.what(), __FILE__, __LINE__);
        return 0;
    }
}

// VERTAN_PAPER_KEEP=<folder>: each row's PDF and files (every file of the exported
// file's folder) are copied there to be read.
void keep(const PaperCase &c)
{
    const QString folder = qEnvironmentVariable("VERTAN_PAPER_KEEP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QStringList files{c.pdf};
    const QFileInfo xml(c.xml);
    for (const QString &f : xml.dir().entryList(QDir::Files))
        files << xml.dir().filePath(f);
    for (const QString &f : files) {
        const QString to = QDir(folder).filePath(QFileInfo(f).fileName());
        QFile::remove(to);
        QFile::copy(f, to);
    }
}

class PaperTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        testkit::resetSteps();
    }
    void cleanup()
    {
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
    }

    void paperAndFileAgree_data()
    {
        QTest::addColumn<int>("row");
        sortRows();
        for (int i = 0; i < int(rows().size()); ++i)
            if (!rows().at(i).tableOnly)
                QTest::newRow(rows().at(i).name.toUtf8().constData()) << i;
    }

    void paperAndFileAgree()
    {
        QFETCH(int, row);
        PaperCase c;
        try {
            c = caseOf(row);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        if (QTest::currentTestFailed())
            return;
        keep(c);
        QVERIFY2(QFileInfo(c.pdf).size() > 0, qPrintable(QStringLiteral("no printed PDF: ") + c.pdf));
        QVERIFY2(QFileInfo(c.xml).size() > 0, qPrintable(QStringLiteral("no exported file: ") + c.xml));
        QVERIFY2(!c.values.isEmpty(), "the row names no value to look for");
        const QVector<QStringList> pages = testkit::pdfLines(c.pdf);
        QVERIFY2(!pages.isEmpty(), qPrintable(QStringLiteral("pdftotext read nothing from ") + c.pdf));
        const QStringList faults = testkit::paperFaults(pages, c.values);
        qInfo("%d values of the file looked for on %d printed pages", int(c.values.size()), int(pages.size()));
        // Each fault on a line of its own: a failure message is cut short.
        for (const QString &f : faults)
            qWarning().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 values not on paper (each above)").arg(faults.size()).arg(c.values.size())));
    }

    // A formed report, in every family the program declares copies for: every card
    // value it copied mended (the organisation card, and the employee card of each of
    // its persons), each of its print sets, files and windows reads as it read when
    // formed; formed again with «Да» to the one question, each carries the new values
    // where it carried the old ones.
    void formedReportKeepsItsCopies_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<int>("row");
        sortRows();
        const QList<requisites::Declaration> all = requisites::Declarations();
        QVERIFY(!all.isEmpty());
        for (const requisites::Declaration &d : all) {
            bool any = false;
            for (int i = 0; i < int(rows().size()); ++i)
                if (rows().at(i).declared == d.name) {
                    QTest::newRow(qPrintable(rows().at(i).name)) << d.name << i;
                    any = true;
                }
            if (!any)
                QTest::newRow(qPrintable(d.name)) << d.name << -1;
        }
    }

    void formedReportKeepsItsCopies()
    {
        QFETCH(QString, declared);
        QFETCH(int, row);
        QVERIFY2(row >= 0, "no row of test_paper makes a report of this declaration: add one with PAPER_FORMED_ROW");
        const requisites::Declaration d = testkit::declaration(declared);
        Database &db = zr_dm->db;
        PaperCase c;
        try {
            c = caseOf(row);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const FormedReport &f = c.formed;
        QVERIFY2(f.key && f.print && f.form, "the row fills no formed report");
        const auto print = [&] {
            paper::Shown shown;
            try {
                shown = f.print();
            } catch (const std::exception &e) {
                QTest::qFail(e.what(), __FILE__, __LINE__);
            }
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                for (const QString &set : it.key().split(QLatin1Char('+')))
                    reached().insert(set);
            return shown;
        };
        // The cards say what the report took (a fixture's report holds values of its own).
        testkit::CardsAsReport cards(db, d, f.key);
        const paper::Shown formed = print();
        QVERIFY(!formed.isEmpty());
        // What moves between two printings of the same report: left out of the comparison.
        QHash<QString, QSet<int>> moving;
        {
            const paper::Shown twice = print();
            for (auto it = formed.cbegin(); it != formed.cend(); ++it) {
                const QStringList &again = twice.value(it.key());
                for (int i = 0; i < it->size() && i < again.size(); ++i)
                    if (it->at(i) != again.at(i))
                        moving[it.key()].insert(i);
            }
        }
        testkit::MendedCards mended(db, d, f.key);
        QVERIFY2(!mended.mends().isEmpty(), "the report copied no card value to mend");
        QStringList faults;
        {
            // A person renamed in the book so that the book's name sorts elsewhere
            // than the one the report keeps: every list stays in the order it shows,
            // the windows' and every procedure's that lists the report's persons.
            const Lists listed = procedureLists(db, d, f.key);
            QVERIFY2(!listed.isEmpty(), "no procedure lists the report's persons");
            MovedInTheBook moved(db, d, f.key);
            const paper::Shown after = print();
            for (auto it = formed.cbegin(); it != formed.cend(); ++it)
                for (const QString &change : changes(*it, after.value(it.key()), moving.value(it.key())))
                    faults << QStringLiteral("after the mend%1, %2: %3").arg(moved.said(), it.key(), change);
            faults << reordered(listed, procedureLists(db, d, f.key), moved.said());
        }
        // Unformed and formed again, the cards' values taken by «Да».
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            QCOMPARE(requisites::CompareWithCards(db, d, f.key, nullptr), requisites::Taken::Yes);
            try {
                f.form();
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
        }
        const paper::Shown taken = print();
        for (auto it = formed.cbegin(); it != formed.cend(); ++it) {
            const QString was = plain(it->join(QLatin1Char('|'))), now = plain(taken.value(it.key()).join(QLatin1Char('|')));
            for (const testkit::MendedCards::Mend &m : mended.mends()) {
                // Where the old value stood, the new one stands now (the old one may
                // stand on inside a longer value: "Петров" in "Петрович").
                const QString old = plain(m.was), mend = plain(m.now);
                if (was.contains(old) && (!now.contains(mend) || now.count(old) >= was.count(old)))
                    faults << QStringLiteral("formed again, %1: %2 \"%3\" not in place of \"%4\"").arg(it.key(), m.card, m.now, m.was);
            }
        }
        for (const QString &fault : faults)
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 values not as the report keeps them (each above)").arg(faults.size())));
    }

    // A formed report whose cards were mended, opened from its register as the user
    // opens it: every command of its window, and of each window and card those
    // commands open (its records, statements, journal, certificates, two levels
    // down), is run as a user reaches it (testkit::runEveryCommand); each command
    // that shows the preview of a paper said the notice of what the report keeps
    // before it, whichever window's or card's print it is.
    void noticeBeforeEveryPaper_data() { declarationRows(); }

    void noticeBeforeEveryPaper()
    {
        QFETCH(QString, declared);
        QFETCH(int, row);
        const requisites::Declaration d = testkit::declaration(declared);
        Database &db = zr_dm->db;
        const qint64 key = formedKey(row);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(key, "the row fills no formed report");
        testkit::CardsAsReport cards(db, d, key);
        testkit::MendedCards mended(db, d, key);
        QVERIFY2(!mended.mends().isEmpty(), "the report copied no card value to mend");
        QVERIFY2(!requisites::Differences(db, d, key).isEmpty(), "nothing differs after the mend");

        // The report's persons are the employees in use: its lists stand on one of them.
        OnlyItsPersonsInUse inUse(db, d, key);
        Tzr_dlgAnswers answers;
        // Every question answered «Нет»: the walk prints, it changes nothing.
        Tzr_dlg::SetInterceptor([&answers](Tzr_dlg &dlg) {
            answers.Seen.append({.Mode = dlg.Mode, .FocusButton = dlg.FocusButton, .Text1 = dlg.Text1, .Text2 = dlg.Text2,
                                 .Text3 = dlg.Text3, .Geometry = dlg.geometry()});
            return dlg.Mode == 0 ? int(Tzr_dlg::mrNo) : int(Tzr_dlg::mrOk);
        });
        QStringList faults, printed;
        QSet<QString> walked;
        // Walks `window`: each command, and what it opens; a preview is met where the
        // command that showed it stands (the walk of a window between them, such as
        // the choice of what to print, aside).
        std::function<void(QWidget *, const QString &, int)> walk = [&](QWidget *window, const QString &where, int depth) {
            // The report's own card closes at its save: left out, so that the walk
            // goes on to its prints (a card over it, a choice of what to print among
            // them, is saved as the user saves it).
            if (auto *bk = depth == 0 ? qobject_cast<Tzr_bk *>(window) : nullptr)
                for (QObject *save : {static_cast<QObject *>(bk->aSave), static_cast<QObject *>(bk->bSave)})
                    if (save)
                        save->setProperty("zrDiscards", true);
            qsizetype from = answers.Seen.size();
            int command = -1;
            QList<std::pair<int, bool>> previews;   // the command, the notice said before it
            const auto runs = testkit::runEveryCommand(
                window, window->focusWidget() ? window->focusWidget() : window, answers,
                [&] {
                    ++command;
                    from = answers.Seen.size();
                },
                [&](QWidget *sub) {
                    if (qobject_cast<Tzr_pp *>(sub)) {
                        previews << std::pair{command, !testkit::differencesSaid(answers.Seen.mid(from)).isEmpty()};
                        return;
                    }
                    // A reference book's list prints no paper of the report.
                    const QString kind = QString::fromLatin1(sub->metaObject()->className());
                    if (depth >= 2 || walked.contains(kind) || qobject_cast<Tzr_dlg *>(sub) || qobject_cast<TList_fm *>(sub))
                        return;
                    walked.insert(kind);
                    const qsizetype before = from;
                    testkit::workOn(sub, [&] { walk(sub, where + QStringLiteral(" → ") + kind, depth + 1); });
                    from = before;
                },
                true);
            for (const auto &[index, said] : previews) {
                const QString name = where + QStringLiteral(": ") + runs.value(index).name;
                printed << name;
                if (!said)
                    faults << name + QStringLiteral(": the preview without the notice");
            }
        };
        throughItsRegister(key, [&](QWidget *w) {
            walked.insert(QString::fromLatin1(w->metaObject()->className()));
            walk(w, QString::fromLatin1(w->metaObject()->className()), 0);
        });
        if (QTest::currentTestFailed())
            return;
        qInfo().noquote() << "papers printed:" << printed.size() << printed.join(QStringLiteral("; "));
        QVERIFY2(!printed.isEmpty(), "no command of the report's windows printed a paper");
        for (const QString &f : faults)
            qWarning().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 papers without the notice (each above)").arg(faults.size())));
    }

    // A formed report opened from its register as the user opens it: every list of
    // its window and of each window its commands open, two levels down (its
    // periods, persons, documents, packs), read as drawn; then a person of the report
    // renamed in the book so that the book's name sorts elsewhere than the one the
    // report keeps, and the walk made again: every list showing the same rows shows
    // them in the same order.
    void everyListInTheOrderItShows_data()
    {
        int index = 0;
        // A report that keeps no person's name has no list a rename moves.
        declarationRows([&](const requisites::Declaration &d, int row) {
            if (!inPart(index++))
                return false;
            try {
                return keptNames(zr_dm->db, d, caseOf(row).formed.key) > 0;
            } catch (const std::exception &) {
                return true;   // its row says why it was not made
            }
        });
    }

    void everyListInTheOrderItShows()
    {
        QFETCH(QString, declared);
        QFETCH(int, row);
        const requisites::Declaration d = testkit::declaration(declared);
        Database &db = zr_dm->db;
        const qint64 key = formedKey(row);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(key, "the row fills no formed report");
        OnlyItsPersonsInUse inUse(db, d, key);
        // The commands of each window (by where it stands) that opened a window in
        // the first walk: the second walks those alone.
        QHash<QString, QSet<QString>> opening;
        const auto walkLists = [&](bool first) {
            Lists drawn;
            Tzr_dlgAnswers answers;
            // Every question answered «Нет»: the walk reads, it changes nothing.
            Tzr_dlg::SetInterceptor([](Tzr_dlg &dlg) { return dlg.Mode == 0 ? int(Tzr_dlg::mrNo) : int(Tzr_dlg::mrOk); });
            QSet<QString> walked;
            std::function<void(QWidget *, const QString &, int)> walk = [&](QWidget *window, const QString &where, int depth) {
                if (auto *bk = depth == 0 ? qobject_cast<Tzr_bk *>(window) : nullptr)
                    for (QObject *save : {static_cast<QObject *>(bk->aSave), static_cast<QObject *>(bk->bSave)})
                        if (save)
                            save->setProperty("zrDiscards", true);
                drawnLists(window, where, drawn);
                // What a command opens (the current row's window among them): its lists
                // read; walked in turn where it is a window not met before, two levels
                // down.
                bool opened = false;
                const auto into = [&](QWidget *sub) {
                    const QString kind = QString::fromLatin1(sub->metaObject()->className());
                    if (qobject_cast<Tzr_pp *>(sub) || qobject_cast<Tzr_dlg *>(sub) || qobject_cast<TList_fm *>(sub))
                        return;
                    opened = true;
                    const QString at = where + QStringLiteral(" → ") + kind;
                    if (depth >= 2 || walked.contains(kind)) {
                        drawnLists(sub, at, drawn);
                        return;
                    }
                    walked.insert(kind);
                    testkit::workOn(sub, [&] { walk(sub, at, depth + 1); });
                };
                // Every row of its lists opened as its current one is, by a
                // double-click (a report's every section, a period list's every
                // period); what a row opens walked on only where it lists something.
                for (DBGrid *g : depth < 2 ? window->findChildren<DBGrid *>() : QList<DBGrid *>()) {
                    const QPointer<DBGrid> grid(g);
                    for (int r = 0; grid && grid->window() == window && grid->isVisible() && window->isVisible()
                                    && grid->model() && r < grid->model()->rowCount();
                         ++r) {
                        const QModelIndex now = grid->currentIndex();
                        grid->setCurrentIndex(grid->model()->index(r, now.isValid() ? now.column() : 0));
                        testkit::runEveryCommand(
                            window, grid, answers, {},
                            [&](QWidget *sub) {
                                if (sub->findChildren<DBGrid *>().isEmpty())
                                    return;
                                into(sub);
                            },
                            true, [](const QString &name) { return name.startsWith(QLatin1String("double-click ")); });
                    }
                }
                if (!window->isVisible())
                    return;
                QString next, running;
                QSet<QString> &opens = opening[where];
                opened = false;
                testkit::runEveryCommand(
                    window, window->focusWidget() ? window->focusWidget() : window, answers,
                    [&] {
                        if (first && opened)
                            opens.insert(running);
                        opened = false;
                        running = next;
                    },
                    into, true,
                    [&](const QString &name) {
                        next = name;
                        return first || opens.contains(name);
                    });
                if (first && opened)
                    opens.insert(running);
            };
            throughItsRegister(key, [&](QWidget *w) {
                walked.insert(QString::fromLatin1(w->metaObject()->className()));
                walk(w, QString::fromLatin1(w->metaObject()->className()), 0);
            });
            return drawn;
        };
        const Lists before = walkLists(true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!before.isEmpty(), "the report's windows drew no list");
        QStringList faults;
        {
            MovedInTheBook moved(db, d, key);
            QVERIFY2(!moved.said().isEmpty(), "the report keeps no person to rename");
            const Lists after = walkLists(false);
            if (QTest::currentTestFailed())
                return;
            faults = reordered(before, after, moved.said());
        }
        qInfo().noquote() << "lists read:" << before.size() << QStringList(before.keys()).join(QStringLiteral("; "));
        for (const QString &f : faults)
            qWarning().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 lists in another order than they show (each above)").arg(faults.size())));
    }

    // Every print set of the program is in the table of formed reports: a template or
    // tax form no row prints fails here.
    void everyPrintSetIsFormedAndMended()
    {
        if (reached().isEmpty())
            for (int i = 0; i < int(rows().size()); ++i)
                if (!rows().at(i).declared.isEmpty())
                    try {
                        const PaperCase &c = caseOf(i);
                        if (c.formed.print)
                            for (const QString &sets : c.formed.print().keys())
                                for (const QString &set : sets.split(QLatin1Char('+')))
                                    reached().insert(set);
                    } catch (const std::exception &e) {
                        qWarning("%s: %s", qPrintable(rows().at(i).name), e.what());
                    }
        QStringList missing;
        for (const QString &set : printSets())
            if (!reached().contains(set))
                missing << set;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("print sets no row of the table prints: ") + missing.join(QStringLiteral(", "))));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The forming moments of the files come from the system's zone.
    qputenv("TZ", "Europe/Moscow");
    SetProgramDir(testkit::tempDir());
    testkit::setUpProgram(QStringLiteral("paper"));
    int failed;
    {
        PaperTest t;
        // The walks of every formed report's windows are ctests of their own
        // (test_paper_notice, `test_paper noticeBeforeEveryPaper`; test_paper_lists_N,
        // `test_paper everyListInTheOrderItShows`), and so is the table of formed
        // reports (test_paper_copies, `test_paper formedReportKeepsItsCopies`): run
        // bare, the executable runs every other function.
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (argc == 1)
            for (int i = t.metaObject()->methodOffset(); i < t.metaObject()->methodCount(); ++i) {
                const QMetaMethod m = t.metaObject()->method(i);
                const QString name = QString::fromLatin1(m.name());
                if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && !name.endsWith(QLatin1String("_data"))
                    && !QStringList{"init", "cleanup", "initTestCase", "cleanupTestCase", "noticeBeforeEveryPaper",
                                  "everyListInTheOrderItShows", "formedReportKeepsItsCopies"}.contains(name))
                    args << name;
            }
        failed = QTest::qExec(&t, args);
    }
    testkit::tearDownProgram();
    return failed;
}

#include "paper.moc"

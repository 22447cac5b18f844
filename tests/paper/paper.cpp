// The executable of "paper and file agree": the rows of every rows_<family>.cpp, run
// as one data-driven Qt Test over one database.
#include "paper.h"

#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

namespace {

struct Row {
    QString file;
    int line;
    QString name;
    std::function<PaperCase()> make;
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

bool addRow(const char *file, int line, const char *name, std::function<PaperCase()> make)
{
    rows().push_back({QFileInfo(QString::fromUtf8(file)).fileName(), line, QString::fromUtf8(name), std::move(make)});
    return true;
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
        std::stable_sort(rows().begin(), rows().end(), [](const Row &a, const Row &b) {
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        for (int i = 0; i < int(rows().size()); ++i)
            QTest::newRow(rows().at(i).name.toUtf8().constData()) << i;
    }

    void paperAndFileAgree()
    {
        QFETCH(int, row);
        PaperCase c;
        try {
            c = rows().at(row).make();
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
        failed = QTest::qExec(&t, argc, argv);
    }
    testkit::tearDownProgram();
    return failed;
}

#include "paper.moc"

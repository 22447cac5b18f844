// Every XML writer (each golden-file row: every family, form and kind of file) onto
// a disk that fills while it writes: what the export window says under "Файл не
// создан" names the file and says "на диске нет места", in Russian only, and nothing
// is left in the folder. Run as `test_xml_golden tst_full_disk`: the executable that
// has every family's writers.
#include "testkit/folders.h"
#include "testkit/goldenxml.h"

#include "core/dberrortext.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_full_disk {
#endif

class FullDiskTest : public QObject {
    Q_OBJECT
private slots:
    void everyWriterSaysTheFullDisk_data();
    void everyWriterSaysTheFullDisk();
};

void FullDiskTest::everyWriterSaysTheFullDisk_data()
{
    QTest::addColumn<int>("index");
    const auto &cases = testkit::goldenXmlCases();
    QVERIFY(!cases.empty());
    for (size_t i = 0; i < cases.size(); ++i) {
        const testkit::GoldenXmlCase &c = cases[i];
        QTest::newRow(qPrintable(c.family + QLatin1Char('/') + c.form + QLatin1Char('/') + c.fixture)) << int(i);
    }
}

void FullDiskTest::everyWriterSaysTheFullDisk()
{
    if (::geteuid() != 0)
        QSKIP("a small file system is mounted by the administrator only");
    QFETCH(int, index);
    const testkit::GoldenXmlCase &c = testkit::goldenXmlCases()[size_t(index)];
    QFile golden(QFileInfo(c.golden).isAbsolute() ? c.golden : testkit::sourceDir() + QStringLiteral("/tests/") + c.golden);
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const qint64 size = golden.size();
    QVERIFY(size > 0);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("e-otch"));
    testkit::SmallDisk disk(folder, 1024 * 1024);
    QVERIFY(disk.mounted());
    // Room for half the file (whole pages of the file system): the disk takes part of
    // a write and refuses the rest, as one that fills under the export.
    QVERIFY(disk.Fill(size / 2 / 4096 * 4096));

    QString said;
    QString file;
    try {
        c.write(folder, file);
    } catch (const std::exception &e) {
        said = DbErrorMessage(e);   // what the export window shows under "Файл не создан"
    }
    QVERIFY2(!said.isEmpty(), "a file written whole onto a full disk");
    QVERIFY2(said.startsWith(QStringLiteral("Не удалось записать файл ") + folder + QLatin1Char('/'))
                 && said.endsWith(QStringLiteral(": на диске нет места")),
             qPrintable(said));
    // Russian only: the file's name aside, no word of the system's English.
    QString words = said;
    words.remove(QRegularExpression(QRegularExpression::escape(folder) + QStringLiteral("/[^:]*")));
    QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(said));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

#include "tst_full_disk.moc"

#ifndef Q_MOC_RUN
} }
#endif

int fullDiskMain(int argc, char **argv)
{
    tst_full_disk::FullDiskTest test;
    return QTest::qExec(&test, argc, argv);
}

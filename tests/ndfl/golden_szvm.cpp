// SZV-M's rows of the golden-file-and-schema test.
#include "szvm_sample.h"
#include "testkit/goldenxml.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

namespace { namespace golden_szvm {

// QVERIFY and QCOMPARE return only from the lambda, so an early failure leaves file unassigned.
const bool added = testkit::addGoldenXml({
    QStringLiteral("szvm"), QStringLiteral("2017"), QStringLiteral("sample"),
    [](const QString &dir, QString &file) {
        const QString name =
            QStringLiteral("ПФР_087-105-012345_087012_СЗВ-М_20170405_0F8FAD5B-D9CB-469F-A165-70867728950E");
        const SzvmFileData d = szvmsample::sampleReport();
        QVERIFY(TA16SZVM_exp_class::Problems(d).isEmpty());
        // The zone is given here instead of being left to the machine's setting; the id must exist
        // in the system's time zone data.
        TA16SZVM_exp_class exp(dir, name, d, QTimeZone("Europe/Moscow"));
        exp.Run();
        file = QDir(dir).filePath(name + QStringLiteral(".xml"));
        QCOMPARE(exp.FilePath(), file);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Three bytes are enough, as the UTF-8 mark is EF BB BF; an empty file would pass this
        // check too.
        QVERIFY(!written.read(3).startsWith("\xEF\xBB\xBF"));   // no byte-order mark
        // Only the finished file is left in the folder.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);
    },
    QStringLiteral("ndfl/golden/szvm_sample.xml"),
    QString::fromUtf8(szvmsample::Xsd),
});

} }

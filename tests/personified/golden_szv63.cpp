// SZV-6-3's rows of the golden-file test: a batch of initial records (payments in
// March and July only, and a record without payments) and a cancelling batch, of an
// organisation whose name holds "&". The Fund publishes no schema of these
// documents: the files are compared byte for byte and parsed.
#include "szv63_sample.h"
#include "testkit/goldenxml.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace { namespace golden_szv63 {

testkit::GoldenXmlCase batchCase(int index, const char *fixture, const char *golden)
{
    return {QStringLiteral("szv63"), QStringLiteral("2012"), QString::fromLatin1(fixture),
            [index](const QString &dir, QString &file) {
                const szv63::ExportData d = szv63sample::report();
                QVERIFY(szv63::Problems(d).isEmpty());
                const QStringList paths = szv63::WriteFiles(dir, d);
                QCOMPARE(paths.size(), 2);
                file = paths[index];
            },
            QString::fromLatin1(golden), QString()};
}

const bool added = [] {
    testkit::addGoldenXml(batchCase(0, "initial", "personified/golden/szv63_2012_initial.xml"));
    testkit::addGoldenXml(batchCase(1, "cancelling", "personified/golden/szv63_2012_cancelling.xml"));
    return true;
}();

} }

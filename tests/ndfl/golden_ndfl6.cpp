// 6-NDFL's rows of the golden-file-and-schema test: format 5.01 and 5.02.
#include "ndfl6_sample.h"
#include "testkit/goldenxml.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace { namespace golden_ndfl6 {

// Fills file for the caller before the two comparisons, so a mismatch there still leaves the path
// set. QVERIFY2 returns from this function when Problems is not empty, and then nothing is written
// and file stays as it was. The folder must start empty, since its file count has to be 1.
void write(const QString &dir, QString &file, const QString &name, const Ndfl6FileData &d)
{
    QVERIFY2(TA16NDFL6_exp_class::Problems(d).isEmpty(), qPrintable(TA16NDFL6_exp_class::Problems(d).Text()));
    TA16NDFL6_exp_class exp(dir, name, d);
    exp.Run();
    file = QDir(dir).filePath(name + QStringLiteral(".xml"));
    QCOMPARE(exp.FilePath(), file);
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);   // only the finished file
}

// A namespace-scope constant, so the call runs during static initialisation, before any test.
const bool added501 = testkit::addGoldenXml({
    QStringLiteral("ndfl6"), QStringLiteral("5.01"), QStringLiteral("organisation"),
    [](const QString &dir, QString &file) {
        write(dir, file, QString::fromLatin1(ndfl6sample::Name2017), ndfl6sample::organisation2017());
    },
    QStringLiteral("ndfl/golden/ndfl6_501_organisation.xml"),
    QString::fromUtf8(ndfl6sample::Xsd501),
});

// The name is passed apart from the data, so Name2018 and entrepreneur2018 have to be kept in
// step.
const bool added502 = testkit::addGoldenXml({
    QStringLiteral("ndfl6"), QStringLiteral("5.02"), QStringLiteral("entrepreneur"),
    [](const QString &dir, QString &file) {
        write(dir, file, QString::fromLatin1(ndfl6sample::Name2018), ndfl6sample::entrepreneur2018());
    },
    QStringLiteral("ndfl/golden/ndfl6_502_entrepreneur.xml"),
    QString::fromUtf8(ndfl6sample::Xsd502),
});

} }

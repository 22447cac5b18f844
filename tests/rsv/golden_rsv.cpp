// The contributions calculation's rows of the golden-file-and-schema test.
#include "rsv_sample.h"
#include "testkit/goldenxml.h"

#include <QDir>
#include <QTest>

namespace { namespace golden_rsv {

// QVERIFY2 and QCOMPARE return from this function only, so the calling lambda carries on after a
// failure. A refusal leaves file as it came in; otherwise the path is set before the comparisons.
void write(const QString &dir, QString &file, const QString &name, const RsvFileData &d)
{
    const TRefusals problems = TA17RSV_exp_class::Problems(d);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.Text()));
    TA17RSV_exp_class exp(dir, name, d);
    exp.WriteFile();
    file = QDir(dir).filePath(name + QStringLiteral(".xml"));
    QCOMPARE(exp.FilePath(), file);
    // dir must be empty beforehand: one leftover file makes the count 2 and the test fails.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);
}

// The variable only gives the call a place to run, during static initialisation; its value is read
// nowhere here.
const bool addedOrganisation = testkit::addGoldenXml({
    QStringLiteral("rsv"), QStringLiteral("5.01"), QStringLiteral("organisation"),
    [](const QString &dir, QString &file) {
        write(dir, file, QString::fromLatin1(rsvsample::NameOrganisation), rsvsample::organisation());
    },
    QStringLiteral("rsv/golden/rsv_501_organisation.xml"),
    QString::fromUtf8(rsvsample::Xsd),
});

const bool addedEntrepreneur = testkit::addGoldenXml({
    QStringLiteral("rsv"), QStringLiteral("5.01"), QStringLiteral("entrepreneur"),
    [](const QString &dir, QString &file) {
        write(dir, file, QString::fromLatin1(rsvsample::NameEntrepreneur), rsvsample::entrepreneur());
    },
    QStringLiteral("rsv/golden/rsv_501_entrepreneur.xml"),
    QString::fromUtf8(rsvsample::Xsd),
});

} }

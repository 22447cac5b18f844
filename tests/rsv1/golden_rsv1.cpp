// RSV-1's rows of the golden-file-and-schema test: the calculation of each form and
// a pack file of each kind, validated against the Fund's check schemas (which
// declare no namespace) through a copy without the root's xmlns.
#include "rsv1exp_sample.h"
#include "testkit/goldenxml.h"

#include "core/zrexport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace { namespace golden_rsv1 {

using rsv1xml::ExportData;

// Writes the file of pack `pch` of the fixture (the calculation's own number: the
// calculation) and returns its path.
QString writeOne(const QString &dir, const ExportData &d, qint64 pch)
{
    const QString path = QDir(dir).filePath(rsv1xml::PackFileName(d, pch));
    // Through the program's own whole-file write.
    WriteFileWhole(path, [&](QIODevice &f) {
        if (pch == d.calc.pch) {
            rsv1xml::WriteRsv1File(f, d);
            return;
        }
        for (const pfr700::Szv6Pack &p : d.szv6)
            if (p.pch == pch)
                pfr700::WriteSzv6PackFile(f, d.report, p);
        for (const rsv1xml::R6Pack &p : d.section6)
            if (p.pch == pch)
                rsv1xml::WriteSection6Pack(f, d, p);
    });
    return path;
}

testkit::GoldenXmlCase fileCase(int form, const char *fixture, qint64 pch, const char *golden, const char *xsd)
{
    return {QStringLiteral("rsv1"), QString::number(form), QString::fromLatin1(fixture),
            [form, pch](const QString &dir, QString &file) {
                const ExportData d = rsv1sample::report(form);
                const TRefusals problems = rsv1xml::Problems(d);
                QVERIFY2(problems.isEmpty(), qPrintable(problems.Items().isEmpty() ? QString() : problems.Items().first().Line()));
                file = writeOne(dir, d, pch);
                QVERIFY(!file.isEmpty());
            },
            QString::fromLatin1(golden), QString::fromUtf8(xsd), true};
}

const bool added = [] {
    using namespace rsv1sample;
    testkit::addGoldenXml(fileCase(2014, "calculation", 7, "rsv1/golden/rsv1_2014_calculation.xml", CalcXsd2014));
    testkit::addGoldenXml(fileCase(2015, "calculation", 7, "rsv1/golden/rsv1_2015_calculation.xml", CalcXsd2015));
    testkit::addGoldenXml(fileCase(2014, "section6-initial", 14, "rsv1/golden/rsv1_2014_section6_initial.xml", Section6Xsd));
    testkit::addGoldenXml(fileCase(2014, "section6-corrective", 15, "rsv1/golden/rsv1_2014_section6_corrective.xml", Section6Xsd));
    testkit::addGoldenXml(fileCase(2015, "section6-initial", 14, "rsv1/golden/rsv1_2015_section6_initial.xml", Section6Xsd));
    testkit::addGoldenXml(fileCase(2015, "section6-corrective", 15, "rsv1/golden/rsv1_2015_section6_corrective.xml", Section6Xsd));
    testkit::addGoldenXml(fileCase(2014, "szv-6-2", 11, "rsv1/golden/rsv1_2014_szv62.xml", Szv6Xsd));
    testkit::addGoldenXml(fileCase(2014, "szv-6-1", 12, "rsv1/golden/rsv1_2014_szv61.xml", Szv6Xsd));
    testkit::addGoldenXml(fileCase(2014, "szv-6-4", 13, "rsv1/golden/rsv1_2014_szv64.xml", Szv64Xsd));
    return true;
}();

} }

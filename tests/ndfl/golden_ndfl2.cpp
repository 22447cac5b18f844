// 2-NDFL's rows of the golden-file-and-schema test: 5.04 against its schema (a
// representative, a rate-9 certificate, two certificates of one person, attached
// deductions, a notice, & and " in names; and correction 99), and one small file of
// each older format, which has no schema here.
#include "ndfl2_sample.h"
#include "testkit/goldenxml.h"

#include <QDir>
#include <QTest>

namespace { namespace golden_ndfl2 {

void write(const QString &dir, QString &file, const Ndfl2FileData &d)
{
    const TRefusals problems = TA10NDFL2_exp_class::Problems(d, TA10NDFL2_exp_class::Stage::Writing);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.Text()));
    TA10NDFL2_exp_class exp(dir, d);
    exp.Run();
    file = exp.FilePath();
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{d.fileName() + QStringLiteral(".xml")});
}

const bool added = [] {
    using testkit::addGoldenXml;
    const QString xsd = QString::fromLatin1(ndfl2sample::Xsd504);
    addGoldenXml({QStringLiteral("ndfl2"), QStringLiteral("5.04"), QStringLiteral("organisation"),
                  [](const QString &dir, QString &file) { write(dir, file, ndfl2sample::organisation2016()); },
                  QStringLiteral("ndfl/golden/ndfl2_504_organisation.xml"), xsd});
    addGoldenXml({QStringLiteral("ndfl2"), QStringLiteral("5.04"), QStringLiteral("correction99"),
                  [](const QString &dir, QString &file) { write(dir, file, ndfl2sample::cancelled2016()); },
                  QStringLiteral("ndfl/golden/ndfl2_504_kor99.xml"), xsd});
    for (const auto &[year, version] : {std::pair{2010, "5.01"}, std::pair{2011, "5.02"}, std::pair{2014, "5.03"}})
        addGoldenXml({QStringLiteral("ndfl2"), QLatin1String(version), QStringLiteral("small"),
                      [year = year](const QString &dir, QString &file) { write(dir, file, ndfl2sample::small(year)); },
                      QStringLiteral("ndfl/golden/ndfl2_%1_small.xml").arg(QString::fromLatin1(version).remove(QLatin1Char('.'))),
                      QString()});
    return true;
}();

} }

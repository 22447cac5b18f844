// SZV-6-3's rows of the golden-file test: a batch of initial records (payments in
// March and July only, and a record without payments) and a cancelling batch, of an
// organisation whose name holds "&". The Fund publishes no schema of these
// documents: the files are compared byte for byte and parsed.
#include "personified/a11szv63_ops.h"
#include "testkit/goldenxml.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

szv63::ExportData sample()
{
    szv63::ExportData d;
    d.report.inn = QStringLiteral("7701234564");
    d.report.kpp = QStringLiteral("770101001");
    d.report.org = QStringLiteral("ООО \"Ромашка & Ко\"");
    d.report.rpfr = QStringLiteral("087-105-012345");
    d.report.year = QStringLiteral("2012");
    d.report.date = QDate(2013, 2, 14);

    szv63::Batch initial;
    initial.pch = 10000;
    initial.kat = QStringLiteral("НР");
    initial.dgv = QStringLiteral("t");
    initial.sve = QStringLiteral("3");
    szv63::Record paid;
    paid.nzl = 1;
    paid.nst = QStringLiteral("112-233-445 95");
    paid.fm = QStringLiteral("Иванов");
    paid.im = QStringLiteral("Пётр");
    paid.ot = QStringLiteral("Ильич");
    paid.v[2] = Decimal(12345, 1);     // 1234.5 in March
    paid.s[2] = Decimal(1000, 0);
    paid.v[6] = Decimal(200, 0);       // July
    paid.s[6] = Decimal(200, 0);
    szv63::Record none;
    none.nzl = 2;
    none.nst = QStringLiteral("112-233-446 96");
    none.fm = QStringLiteral("Петрова");
    none.im = QStringLiteral("Анна");
    initial.records = {paid, none};
    initial.kzl = 2;
    initial.vpl = Decimal(14345, 1);
    initial.sop = Decimal(1200, 0);

    szv63::Batch cancelling;
    cancelling.pch = 10001;
    cancelling.kat = QStringLiteral("НР");
    cancelling.dgv = QStringLiteral("g");
    cancelling.sve = QStringLiteral("1");
    szv63::Record gone = paid;
    gone.nzl = 1;
    cancelling.records = {gone};
    cancelling.kzl = 1;
    d.batches = {initial, cancelling};
    return d;
}

testkit::GoldenXmlCase batchCase(int index, const char *fixture, const char *golden)
{
    return {QStringLiteral("szv63"), QStringLiteral("2012"), QString::fromLatin1(fixture),
            [index](const QString &dir, QString &file) {
                const szv63::ExportData d = sample();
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

}

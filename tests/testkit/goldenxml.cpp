/*
 * Keeps the rows that other sources add before main() and runs each as one row of a Qt data-driven
 * test. The data function passes only a row's index; the test looks the case up, has it write its
 * file into a temporary folder, compares the bytes with the golden file and then checks the XML. A
 * difference ends the row, so the schema is consulted only for a file equal to its golden one.
 */
#include "testkit/goldenxml.h"

#include "platform/common/codepage.h"
#include "testkit/testkit.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace testkit {

namespace {

std::vector<GoldenXmlCase> &cases()
{
    // Built on first use, so rows added by static initialisers of other sources find it ready
    // whatever order those run in.
    static std::vector<GoldenXmlCase> c;
    return c;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString shown(const QByteArray &line, bool cp1251)
{
    QByteArray l = line;
    if (l.endsWith('\r'))
        l.chop(1);
    return cp1251 ? Cp1251::decode(l) : QString::fromUtf8(l);
}

}

bool addGoldenXml(GoldenXmlCase c)
{
    cases().push_back(std::move(c));
    return true;
}

const std::vector<GoldenXmlCase> &goldenXmlCases() { return cases(); }

QString firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return {};
    // Only the first 200 bytes are searched, where an XML declaration stands.
    const bool cp1251 = expected.left(200).toLower().contains("windows-1251");
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        const QByteArray el = i < e.size() ? e[i] : QByteArray();
        const QByteArray al = i < a.size() ? a[i] : QByteArray();
        if (i < e.size() && i < a.size() && el == al)
            continue;
        // Splitting at LF leaves the CR on its line, so "a\r\nb" against "a\nb" reads as "a" CRLF
        // and "a" LF.
        auto side = [&](const QList<QByteArray> &lines, const QByteArray &l) {
            if (i >= lines.size())
                return QStringLiteral("(end of file)");
            QString s = QLatin1Char('"') + shown(l, cp1251) + QLatin1Char('"');
            // Only the line ending differs: say which.
            if (l.endsWith('\r'))
                s += QStringLiteral(" CRLF");
            else if (i + 1 < lines.size())
                s += QStringLiteral(" LF");
            return s;
        };
        // The two sides go into one arg() call, so a "%3" inside the first is not taken for a
        // place to fill.
        return QStringLiteral("line %1: expected %2, written %3")
            .arg(i + 1)
            .arg(side(e, el), side(a, al));
    }
    return QStringLiteral("the files differ");   // not reached: unequal files differ in some line
}

void GoldenXmlTest::goldenFileAndSchema_data()
{
    QTest::addColumn<int>("index");
    // Without this an executable linked with no rows would pass.
    QVERIFY2(!cases().empty(), "no golden XML rows were added");
    for (size_t i = 0; i < cases().size(); ++i) {
        const GoldenXmlCase &c = cases()[i];
        QTest::newRow(qPrintable(c.family + QLatin1Char('/') + c.form + QLatin1Char('/') + c.fixture)) << int(i);
    }
}

void GoldenXmlTest::goldenFileAndSchema()
{
    QFETCH(int, index);
    const GoldenXmlCase &c = cases()[size_t(index)];
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString file;
    c.write(dir.path(), file);
    // A failed QVERIFY inside write only leaves that function, so the failure has to be asked for
    // here.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!file.isEmpty() && QFileInfo::exists(file), qPrintable(QStringLiteral("no file written: \"%1\"").arg(file)));

    const QString goldenPath = QFileInfo(c.golden).isAbsolute() ? c.golden
                                                               : sourceDir() + QStringLiteral("/tests/") + c.golden;
    const QByteArray golden = readAll(goldenPath);
    QVERIFY2(!golden.isEmpty(), qPrintable(QStringLiteral("golden file missing or empty: %1").arg(goldenPath)));
    const QByteArray written = readAll(file);
    const QString difference = firstDifference(golden, written);
    if (!difference.isEmpty()) {
        const QFileInfo g(goldenPath);
        // The temporary folder is deleted with `dir`, so the written bytes are copied out:
        // szvm_sample.xml gets szvm_sample.actual.xml beside it.
        const QString actual = g.dir().filePath(g.completeBaseName() + QStringLiteral(".actual.") + g.suffix());
        QFile out(actual);
        if (out.open(QIODevice::WriteOnly))
            out.write(written);
        QFAIL(qPrintable(QStringLiteral("%1 differs from %2 at %3 (written file left as %4)")
                             .arg(QFileInfo(file).fileName(), c.golden, difference, actual)));
    }

    const QStringList errors = c.xsd.isEmpty() ? xsdcheck::parse(file)
                               : c.rootNamespaceRemoved
                                   ? xsdcheck::validateWithoutRootNamespace(file, xsdcheck::schemaPath(c.xsd))
                                   : xsdcheck::validate(file, xsdcheck::schemaPath(c.xsd));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

}

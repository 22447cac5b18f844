// The sample received files the program ships (vertan-samples) loaded as a newcomer
// loads them, through the RSV-1, ADV-6-2 and SZV-6-3 loads on a fresh database, and
// the reports the loads make exported again: every file the same, value for value,
// and the loads' logs name nothing they could not take. The RSV-1 samples pass their
// schemas first.
#include "received_samples.h"

#include "core/appinfo.h"
#include "core/pfr700/pfr700_read.h"
#include "core/pfr700/pfr700_scan.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/load/avertan_load.h"
#include "personified/readback_kit.h"
#include "personified/szv63/a11szv63_load.h"
#include "platform/db/database.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/arsv1_load.h"
#include "rsv1/rsv1.h"
#include "testkit/paperfile.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_samples {
#endif

namespace {

const QString kRpfr = QStringLiteral("087-102-123456");

Database &db() { return zr_dm->db; }

// Every value of a file but its own name ("path=value").
QStringList values(const QString &path)
{
    QStringList out;
    for (const QString &v : testkit::xmlFields(path))
        if (!v.startsWith(QStringLiteral("/ФайлПФР[1]/ИмяФайла[1]=")))
            out << v;
    return out;
}

// The files of an export by name; the calculation of an RSV-1 export (the first, named
// with the report's own number) as "calculation".
void collect(QMap<QString, QStringList> &into, const QStringList &written, bool rsv1)
{
    for (int i = 0; i < written.size(); ++i)
        into.insert(rsv1 && i == 0 ? QStringLiteral("calculation") : QFileInfo(written.at(i)).fileName().toUpper(),
                    values(written.at(i)));
}

// What a log names that its load did not take: refused persons, records and packs,
// figures a calculation states otherwise.
QStringList untaken(const QString &log)
{
    QStringList out;
    for (const QString &line : log.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral(" [-] ")) || line.startsWith(QStringLiteral(" [#] пачка")))
            out << line;
    return out;
}

} // namespace

class TestSamples : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("samples"));
        // The organisation the samples name, as a newcomer's card would hold it.
        db().execute(QStringLiteral("update S_OFF set RPFR = :R, INN = :I, KPP = :K, ORG = :O, LIC = 'ul', OKVED = :V, "
                                    "OTV = '1', FMO = :F, IMO = :M, OTO = :T"),
                     {{QStringLiteral("R"), kRpfr}, {QStringLiteral("I"), samples::kInn}, {QStringLiteral("K"), samples::kKpp},
                      {QStringLiteral("O"), samples::kOrg}, {QStringLiteral("V"), samples::kOkved},
                      {QStringLiteral("F"), samples::kHeadFm}, {QStringLiteral("M"), samples::kHeadIm},
                      {QStringLiteral("T"), samples::kHeadOt}});
        // A load counts the pages of the new RSV-1 report's printed form.
        RegisterRsv1Family();
        ARSV1_dm = new TARSV1_dm(qApp);
        A14RSV1_dm = new TA14RSV1_dm(qApp);
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        A10ADV62_dm = new TA10ADV62_dm(qApp);
        A14R6_dm = new TA14R6_dm(qApp);
        testkit::installTemplate(QStringLiteral("p_a14rsv1"));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    void samplesComeBackAsWritten()
    {
        QTemporaryDir buffer, out;
        const QStringList written = samples::WriteReceived(buffer.path(), kRpfr);
        QMap<QString, QStringList> sent;
        const QString calcFile = QFileInfo(written.first()).fileName();
        for (const QString &path : written) {
            const QString name = QFileInfo(path).fileName();
            if (name == samples::kBroken)
                continue;
            const QByteArray data = [&] {
                QFile f(path);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            const pfr700::DocKind kind = pfr700::ReadFileHeader(data, path).kind;
            const char *xsd = kind == pfr700::DocKind::Calculation ? "PFR_07.00/CheckPfr/РСВ2014.xsd"
                              : kind == pfr700::DocKind::Section6  ? "PFR_07.00/CheckPfr/РСВ2014_Раздел6.XSD"
                              : kind == pfr700::DocKind::Szv64     ? "PFR_07.00/CheckPfr/Szv_6_4.XSD"
                              : kind == pfr700::DocKind::Szv61     ? "PFR_07.00/CheckPfr/Szv_6.XSD"
                                                                   : nullptr;
            if (xsd) {
                const QStringList errors =
                    xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(xsd)));
                QVERIFY2(errors.isEmpty(), qPrintable(name + QLatin1Char('\n') + errors.join(QLatin1Char('\n'))));
            }
            sent.insert(name == calcFile ? QStringLiteral("calculation") : name.toUpper(), values(path));
        }

        // Loaded as the windows list them: the calculation with every pack it names, the
        // inventory with its packs, the SZV-6-3 year's packs; each exported again.
        QMap<QString, QStringList> back;
        QStringList logs;
        const pfr700::PeriodTable periods = pfr700::PeriodTable::Load();
        const pfr700::ScanResult rsv = pfr700::ScanImportFolder(buffer.path(), kRpfr, periods, pfr700::ScanFamily::Rsv1);
        const pfr700::ScanResult adv = pfr700::ScanImportFolder(buffer.path(), kRpfr, periods, pfr700::ScanFamily::Adv62);
        for (const pfr700::ScanCalc &c : rsv.calcs) {
            if (c.nmr.isNull())
                continue;
            QStringList names;
            for (const pfr700::ScanPack &p : rsv.packs)
                if (p.nmr == c.nmr)
                    names << p.fnm;
            rsv1::LoadOptions o;
            o.date = c.dat;
            o.accepted = QStringLiteral("*");
            o.calculation = c.fnm;
            const rsv1::LoadResult r = rsv1::LoadSection6Packs(buffer.path(), names, rsv.found, c.period.nmp - 100, o);
            QVERIFY2(r.nmr != 0, qPrintable(r.log));
            logs << r.log;
            collect(back, rsv1xml::WriteFiles(out.path(), rsv1xml::LoadExport(db(), r.nmr, 2014)),
                    true);
        }
        for (const pfr700::ScanCalc &c : adv.calcs) {
            if (c.nmr.isNull() && c.frm != QLatin1String("szv-6-3"))
                continue;
            const bool szv63 = c.frm == QLatin1String("szv-6-3");
            QStringList names;
            QDate made;
            for (const pfr700::ScanPack &p : szv63 ? adv.szv63Packs : adv.packs)
                if (szv63 ? p.nmp.toInt() == c.period.nmp : p.nmr == c.nmr) {
                    names << p.fnm;
                    made = p.dat;
                }
            avertan::Adv62LoadOptions o;
            o.date = szv63 ? made : c.dat;
            o.accepted = QStringLiteral("*");
            const avertan::Adv62LoadResult r = szv63 ? avertan::LoadSzv63Packs(buffer.path(), names, adv.found, c.period.nmp, o)
                                                     : avertan::LoadAdv62Packs(buffer.path(), names, adv.found, c.period.nmp, o);
            QVERIFY2(r.nmr != 0, qPrintable(r.log));
            logs << r.log;
            collect(back,
                    szv63 ? szv63::WriteFiles(out.path(), szv63::LoadExport(db(), r.nmr))
                          : adv62::WriteFiles(out.path(), adv62::LoadExport(db(), r.nmr)),
                    false);
        }
        QCOMPARE(logs.size(), 3);
        QStringList faults;
        for (const QString &log : logs)
            faults << untaken(log);
        QCOMPARE(back.keys(), sent.keys());
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            faults << readback::differences(it.key(), it.value(), back.value(it.key()));
        for (const QString &f : faults)   // each in full: the check's message is cut short
            qWarning().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

TESTKIT_MAIN(TestSamples)
#include "tst_samples.moc"
#ifndef Q_MOC_RUN
} }
#endif

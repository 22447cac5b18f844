// Loads of received RSV-1 files on a fresh database: the import folder's scan, the
// section 6 load with its sums, contributions, employees and log, one transaction
// per load. Every Fund file is validated against its check schema before it is read:
// the RSV-1 07.00 writer's own files (export, then load) and packs written here.
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "core/pfr700/pfr700_read.h"
#include "core/pfr700/pfr700_scan.h"
#include "personified/pfr700load_kit.h"
#include "personified/readback_kit.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/arsv1_load.h"
#include "rsv1/rsv1.h"
#include "rsv1exp_sample.h"
#include "rsv1load_sample.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/paperfile.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_load {
#endif

using namespace rsv1load;

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }
QString money(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}

QString golden(const char *name)
{
    return QStringLiteral(VERTAN_SOURCE_DIR "/tests/rsv1/golden/") + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QStringList kTables = {"ARSV1", "A14RSV1", "A14RSV1A", "A14RSV1B", "AVERTAN", "A10ADV62", "A10ADV62A",
                             "A10ADV62B", "A10ADV62C", "A10ADV62D", "A14R6B", "A14R6C", "A14R6D", "A14R6E", "PASPO"};

QStringList tableCounts() { return pfr700kit::tableCounts(kTables); }

rsv1::LoadOptions options(bool update = false)
{
    rsv1::LoadOptions o;
    o.date = QDate(2014, 10, 15);
    o.accepted = QStringLiteral("*");
    o.update = update;
    return o;
}

// A formed report of the program's own, as a user makes it, of the half-year of the
// year `form` (2014 or 2015): three insured persons, the calculation stating them; an
// initial section 6 pack of the three, one of them corrected for an earlier quarter
// (the first of 2014; of a 2015 report the last of 2014, the latest the Fund's schemas
// name) with an additional charge of 222.22 (which her initial record lists); and an
// SZV-6-4 record of the fourth quarter of 2013 charging 987.65 on the insurance part
// and 370.37 on the funded part. Formed with its page count as the report window
// forms it; its NMR.
qint64 formedReportWithCorrections(int form)
{
    const int period = (form - 2000) * 1000 + 402, own = period - 100, first = form == 2014 ? 14301 : 14304;
    const QString year = QString::number(form);
    const QDate date(form, 7, 15);
    const qint64 nmr = db().nextId();
    const QVariantMap n{{"N", nmr}, {"P", period}, {"D", date}};
    db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PRM, PCH, PCH2) values (:N, :D, :P, "
                 "(select coalesce(max(KOR) + 1, 0) from ARSV1 where NMP = :P), '', '', '', 0, 0)", n);
    QStringList cols{QStringLiteral("NMR"), QStringLiteral("DATP"), QStringLiteral("KL1"), QStringLiteral("KL2")},
        vals{QStringLiteral(":N"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")};
    for (const QString &f : rsv1::OrganisationFields()) {
        cols << f;
        vals << QStringLiteral("coalesce(%1, '')").arg(f);
    }
    db().execute(QStringLiteral("insert into A14RSV1 (%1) select first 1 %2 from S_OFF")
                     .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))), n);
    rsv1::AddDefaultRows(nmr, period, date);
    for (int nmp : {own, first, 13304})
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :Q)", {{"N", nmr}, {"Q", nmp}});
    const auto rate = [&](int nmp) {
        return Decimal::fromVariant(scalar("select S66 from V_KAT where KAT = 'НР' and GOD = (select GOD from V_PER "
                                           "where NMP = :P)", {{"P", nmp}})).value_or(Decimal());
    };
    const auto round = [](const Decimal &base, const Decimal &r) { return (base * r).divide(Decimal::fromInt(100), 2); };
    // A section 6 record: 30000.00 a month of the quarter after `before` earlier in
    // the year, its contributions as the card computes them, its quarter worked.
    const auto record = [&](qint64 ins, const QStringList &p, int nmp, const char *sve, const Decimal &before,
                            const Decimal &charged) {
        const qint64 nmb = db().nextId();
        db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT) values (:B, :N, :Q, :I, :E, :S, :F, :M, :O)",
                     {{"B", nmb}, {"N", nmr}, {"Q", nmp}, {"I", ins}, {"E", QString::fromLatin1(sve)}, {"S", p.at(3)},
                      {"F", p.at(0)}, {"M", p.at(1)}, {"O", p.at(2)}});
        const Decimal month = Decimal::fromInt(30000), r = rate(nmp);
        const Decimal all = before + month + month + month;
        db().execute("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, OPM2, OPM3, AVT, SVN, SVD) "
                     "values (gen_id(NMR_ID, 1), :B, 'НР', :V, :M, :M, :M, :V, :M, :M, :M, 'a', :S, :D)",
                     {{"B", nmb}, {"V", before.toVariant()}, {"M", month.toVariant()},
                      {"S", (round(all, r) - round(before, r)).toVariant()}, {"D", charged.toVariant()}});
        const QDate start(scalar("select GOD from V_PER where NMP = :P", {{"P", nmp}}).toInt(),
                          scalar("select MS1 from V_PER where NMP = :P", {{"P", nmp}}).toInt(), 1);
        db().execute("insert into A14R6E (NME, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, :D1, :D2)",
                     {{"B", nmb}, {"D1", start}, {"D2", start.addMonths(3).addDays(-1)}});
    };
    const QList<QStringList> staff{{"АЛЕКСЕЕВ", "АРТЕМ", "", "111-222-333 96"},
                                   {"БОРИСОВА", "ВЕРА", "ОЛЕГОВНА", "123-456-789 64"},
                                   {"ВИКТОРОВ", "ГЛЕБ", "", "987-654-321 83"}};
    QList<qint64> ins;
    for (const QStringList &p : staff) {
        ins << readback::addEmployee(p);
        record(ins.last(), p, own, "3", Decimal::fromInt(90000), Decimal());
    }
    record(ins.at(1), staff.at(1), first, "2", Decimal(), Decimal::fromInt(22222).divide(Decimal::fromInt(100), 2));
    // The SZV-6-4 record: the quarter's payments, contributions accrued and paid, the
    // additional charges of the correction, its quarter worked.
    const qint64 nmb = db().nextId();
    const QStringList &a = staff.at(0);
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, PM1, MM1, VM2, PM2, MM2, VM3, PM3, MM3, "
                 "STN, STU, NKN, NKU, SDN, SDU, NDN, NDU, NST, FM, IM, OT) values (:B, :N, 13304, :I, 'НР', 't', '2', "
                 "10000, 10000, 0, 10000, 10000, 0, 10000, 10000, 0, 4800, 4800, 1800, 1800, 987.65, 0, 370.37, 0, "
                 ":S, :F, :M, :O)",
                 {{"B", nmb}, {"N", nmr}, {"I", ins.at(0)}, {"S", a.at(3)}, {"F", a.at(0)}, {"M", a.at(1)}, {"O", a.at(2)}});
    db().execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, '2013-10-01', '2013-12-31')",
                 {{"B", nmb}});
    const Rsv1FormEntry *entry = FindRsv1Form(Rsv1FormForPeriod(period));
    const rsv1::FormedNumbers formed = rsv1::FormReport(nmr, 1, [&] { return entry->CountPages(nmr); }, nullptr);
    return formed.refused.isEmpty() ? nmr : 0;
}

// Every value of each file of an export ("path=value"), by the file's name; the
// calculation, whose name carries the report's own number, as "calculation"; each file
// checked against its schema first where the schemas know its period. Left out: the
// file's own name, and the calculation's correction number and type, which are the
// receiving database's (the next of the period there).
QMap<QString, QStringList> exportedValues(qint64 nmr, int form, const QString &dir, QStringList *invalid)
{
    QMap<QString, QStringList> out;
    const QStringList written = rsv1xml::WriteFiles(dir, rsv1xml::LoadExport(db(), nmr, form));
    for (int i = 0; i < written.size(); ++i) {
        const QString &path = written.at(i);
        const pfr700::DocKind kind = pfr700::ReadFileHeader(readAll(path), path).kind;
        const char *xsd = i == 0 ? (form == 2014 ? rsv1sample::CalcXsd2014 : rsv1sample::CalcXsd2015)
                          : kind == pfr700::DocKind::Section6 ? rsv1sample::Section6Xsd
                          : kind == pfr700::DocKind::Szv64    ? rsv1sample::Szv64Xsd
                                                              : rsv1sample::Szv6Xsd;
        // The SZV-6-4 schema names no reporting period after 2014.
        if (form == 2014 || kind != pfr700::DocKind::Szv64)
            for (const QString &e : xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(xsd))))
                *invalid << QFileInfo(path).fileName() + QStringLiteral(": ") + e;
        QStringList values;
        for (const QString &v : testkit::xmlFields(path))
            if (!v.startsWith(QStringLiteral("/ФайлПФР[1]/ИмяФайла[1]=")) && !v.contains(QStringLiteral("/НомерКорректировки[1]="))
                && !v.contains(QStringLiteral("/ТипКорректировки[1]=")))
                values << v;
        out.insert(i == 0 ? QStringLiteral("calculation") : QFileInfo(path).fileName(), values);
    }
    return out;
}

} // namespace

class TestRsv1Load : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The loads' log lies in the program folder: one of this process's own, not
        // the folder of the executables that other tests share.
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("rsv1load"));
        db().execute(QStringLiteral("update S_OFF set RPFR = :R, ORG = 'ООО ПРОБА', INN = '7701234564'"),
                     {{QStringLiteral("R"), kRpfr}});
        // The forms as the program has them: a load counts the pages of the new
        // report's printed form.
        RegisterRsv1Family();
        ARSV1_dm = new TARSV1_dm(qApp);
        A14RSV1_dm = new TA14RSV1_dm(qApp);
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        A10ADV62_dm = new TA10ADV62_dm(qApp);
        A14R6_dm = new TA14R6_dm(qApp);
        for (const char *name : {"p_a14rsv1", "p_a15rsv1"})
            testkit::installTemplate(QLatin1String(name));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    // The folder as received: the writer's Q2 2014 calculation naming its initial and
    // corrective section 6 packs, an SZV-6-4 pack no calculation names, another
    // organisation's pack, an XML that is not the Fund's and a malformed one.
    void scanTiesPacksToCalculations()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        const QString calc = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.XML");
        const QString ini = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00014-DPT-000000-DCK-00000.XML");
        const QString cor = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00015-DPT-000000-DCK-00000.XML");
        // The initial pack's file is named in lower case, the calculation names it in
        // upper case; the corrective pack's file was renamed, so the calculation's row
        // for it stays without period and the file itself is a pack no one names.
        QVERIFY(QFile::copy(golden("rsv1_2014_calculation.xml"), QDir(dir).filePath(calc)));
        // A second calculation naming the same packs, after them in name order.
        QVERIFY(QFile::copy(golden("rsv1_2014_calculation.xml"), QDir(dir).filePath(QStringLiteral("Z.xml"))));
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_initial.xml"), QDir(dir).filePath(ini.toLower())));
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_corrective.xml"), QDir(dir).filePath(QStringLiteral("A-") + cor)));
        QVERIFY(QFile::copy(golden("rsv1_2014_szv64.xml"), QDir(dir).filePath(QStringLiteral("szv64.xml"))));
        for (const char *n : {"rsv1_2014_calculation.xml", "rsv1_2014_section6_initial.xml", "rsv1_2014_szv64.xml"}) {
            const char *xsd = QByteArray(n).contains("calc") ? CalcXsd : QByteArray(n).contains("szv64") ? Szv64Xsd : Section6Xsd;
            QVERIFY2(xsdcheck::validateWithoutRootNamespace(golden(n), xsdcheck::schemaPath(QString::fromUtf8(xsd))).isEmpty(), n);
        }
        QVERIFY(!putPack(dir, QStringLiteral("other.xml"), section6Pack(3, {nrPerson("900-000-000 01", "А", "Б")}, true,
                                                                           QStringLiteral("ИСХОДНАЯ"), {}, "087-999-999999"))
                     .isEmpty());
        writeFile(QDir(dir).filePath(QStringLiteral("note.xml")), "<?xml version=\"1.0\"?><note>x</note>");
        writeFile(QDir(dir).filePath(QStringLiteral("broken.xml")), "<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>");
        const rsv1::ScanResult r = rsv1::ScanImportFolder(dir, kRpfr, rsv1::PeriodTable::Load());

        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors.first().startsWith(QStringLiteral("broken.xml, строка 1:")), qPrintable(r.errors.first()));
        // One calculation (Q2 2014, period 14402), one period row for the unclaimed
        // packs of Q1 2014 (the renamed corrective pack) and one for Q4 2013 (the
        // SZV-6-4 pack corrects that quarter).
        QStringList calcs;
        for (const rsv1::ScanCalc &c : r.calcs)
            calcs << QStringLiteral("%1 %2 %3 %4").arg(c.nmr.isNull() ? "-" : c.nmr.toString(), c.dat.toString("dd.MM.yyyy"))
                         .arg(c.period.nmp)
                         .arg(c.fnm);
        QCOMPARE(calcs, (QStringList{QStringLiteral("-  13304 "), QStringLiteral("-  14301 "),
                                     QStringLiteral("1 15.07.2014 14402 ") + calc,
                                     QStringLiteral("2 15.07.2014 14402 Z.xml")}));
        QStringList packs;
        for (const rsv1::ScanPack &p : r.packs)
            packs << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(p.nmr.isNull() ? "-" : p.nmr.toString(),
                                                          p.nmp.isNull() ? "-" : p.nmp.toString(), p.frm, p.sve)
                         .arg(p.kzl)
                         .arg(p.fnm);
        QCOMPARE(packs, (QStringList{QStringLiteral("- 13304 szv-6-4 2 1 szv64.xml"),
                                     QStringLiteral("- 14301 rsv-1-6 2 1 A-") + cor,
                                     QStringLiteral("1 -   0 ") + cor,
                                     QStringLiteral("1 14302 rsv-1-6 3 2 ") + ini.toLower(),
                                     QStringLiteral("2 -   0 ") + cor,
                                     QStringLiteral("2 14302 rsv-1-6 3 2 ") + ini.toLower()}));
        QVERIFY(!r.found.contains(QStringLiteral("other.xml")));
        QVERIFY(!r.found.contains(QStringLiteral("note.xml")));
    }

    // Export, then load: the writer's section 6 packs of Q2 2014 and its SZV-6-4 pack of
    // Q4 2013 become a new formed report with the next correction number, dated as the
    // dialog says, its persons, sums and periods of work and the SZV-6-4 records.
    void loadWriterPacks()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_initial.xml"), QDir(dir).filePath("ini.xml")));
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_corrective.xml"), QDir(dir).filePath("cor.xml")));
        QVERIFY(QFile::copy(golden("rsv1_2014_szv64.xml"), QDir(dir).filePath("szv64.xml")));
        db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS) values (gen_id(NMR_ID, 1), '2014-07-01', 14402, 0, '*')");
        const rsv1::LoadResult r =
            rsv1::LoadSection6Packs(dir, {"ini.xml", "cor.xml", "szv64.xml", "gone.xml"}, {"ini.xml", "cor.xml", "szv64.xml"},
                                    14302, options());
        // The SZV-6-4 record of ИВАНОВ, whom the initial pack added to the book just
        // before as "ИВАНОВ & СЫН": found by number, the surname differing.
        QCOMPARE(pfr700kit::block(r.log, QDir(dir).filePath("szv64.xml")),
                 QStringLiteral("Файл: %1\n     112-233-445 95    ; ИВАНОВ [#]; ИВАН; ИВАНОВИЧ; \n\n")
                         .arg(QDir(dir).filePath("szv64.xml")) +
                     pfr700kit::counts(1, 1, 0, 0, 1, false));
        QVariantMap k{{"N", r.nmr}};
        QCOMPARE(scalar("select NMP from ARSV1 where NMR = :N", k).toInt(), 14402);
        QCOMPARE(scalar("select KOR from ARSV1 where NMR = :N", k).toInt(), 1);
        QCOMPARE(scalar("select STS || STR || '|' || DAT || '|' || PCH || '-' || PCH2 from ARSV1 where NMR = :N", k).toString(),
                 QStringLiteral("**|2014-10-15|0-0"));
        QCOMPARE(scalar("select RPFR from A14RSV1 where NMR = :N", k).toString(), kRpfr);
        QCOMPARE(scalar("select ORG from A14RSV1 where NMR = :N", k).toString(), QStringLiteral("ООО ПРОБА"));
        QCOMPARE(count("select count(*) from A14RSV1A where NMR = :N and TAR = '01'", k), 1);
        QCOMPARE(count("select count(*) from A14RSV1B where NMR = :N and OSN = '1' and SAT = 's'", k), 1);
        QCOMPARE(scalar("select FRM || '|' || NMP || '|' || NMR6 || '|' || STS || STR || '|' || PCH1 || '-' || PCH2 || '|' || DAT "
                        "from AVERTAN where NMR = :N", k)
                     .toString(),
                 QStringLiteral("rsv-1-6|14302|%1|**|13-15|2014-10-15").arg(r.nmr));
        // Initial persons under the report's period, the correction under Q1.
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N and NMP = 14302 and SVE = '3'", k), 2);
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N and NMP = 14301 and SVE = '2'", k), 1);
        QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N", k), 3);
        QCOMPARE(scalar("select list(PCH || ':' || NMP || ':' || SVE || ':' || FRM || ':' || KZL, ' ') from "
                        "(select PCH, NMP, SVE, FRM, KZL from A10ADV62D where NMR = :N order by PCH)", k)
                     .toString(),
                 QStringLiteral("13:13304:2:szv-6-4:1 14:14302:3:rsv-1-6:2 15:14301:2:rsv-1-6:1"));
        // The packs' inventory states the insurer of the calculation and counts the packs loaded.
        QCOMPARE(scalar("select ORG || '|' || RPFR || '|' || KP1 || '|' || KP2 from A10ADV62 where NMR = :N", k).toString(),
                 QStringLiteral("ООО ПРОБА|%1|1|2").arg(kRpfr));
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N and NMP = 13304 and NST = '112-233-445 95'", k), 1);
        QCOMPARE(count("select count(*) from PASPO where NST = '112-233-445 95'"), 1);
        // ИВАНОВ's categories: НР 90000 for the half-year, 30000 in each of April-June.
        const QVariantMap ivanov{{"N", r.nmr}, {"S", QStringLiteral("112-233-445 95")}};
        QCOMPARE(money(scalar("select C.OPN from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N and B.NST = :S "
                              "and C.KAT = 'НР'", ivanov)),
                 QStringLiteral("0.00"));
        // The file's total 19800.00 against 19800.00 computed for НР and 13200.00 for
        // ВЖНР: the difference stands on НР, the code the export writes last, whatever
        // order the file lists them in; ВЖНР keeps its computed contributions.
        QCOMPARE(scalar("select list(KAT || ':' || SVN || ':' || AVT, ' ') from (select C.KAT, C.SVN, coalesce(C.AVT, '') "
                        "as AVT from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N and B.NST = :S order by C.KAT)",
                        ivanov)
                     .toString(),
                 QStringLiteral("ВЖНР:13200.00:a НР:6600.00:"));
        QCOMPARE(scalar("select list(D.KUT || ':' || D.DAN || ':' || D.DAM1 || ':' || D.DAM3, ' ') from A14R6D D join A14R6B B "
                        "on B.NMB = D.NMB where B.NMR = :N and B.NST = :S", ivanov)
                     .toString(),
                 QStringLiteral("В3.1:0.00:10000.00:20000.00"));
        // The period, its worked hours, and its line of additional information with its
        // length of service.
        QCOMPARE(scalar("select list(E.P12 || ':' || E.P12V || E.P12A || ':' || E.P12B || ':' || E.P13 || ':' || E.P13V "
                        "|| E.P13A || ':' || E.P13B || ':' || iif(E.NEE is null, '-', 'v') || coalesce(E.DAT1, ''), ' ') "
                        "from (select E.* from A14R6E E join A14R6B B on B.NMB = E.NMB where B.NMR = :N and B.NST = :S "
                        "order by E.NEE nulls first) E", ivanov)
                     .toString(),
                 QStringLiteral("СЕЗОН:m120:30::0:0:-2014-01-01 :0:0:27-ПДРК:d2:5:v"));
        // The empty patronymic is empty, not its end tag.
        QCOMPARE(count("select count(*) from PASPO where FM = 'ПЕТРОВА' and OT = '' and GRA = '643' and KUDL = '21'"), 1);
        QVERIFY(r.log.contains(QStringLiteral("Файл: %1 не существует\n").arg(QDir(dir).filePath("gone.xml"))));
        QCOMPARE(readAll(rsv1::LoadLogPath()), r.log.toUtf8());
    }

    // A received folder as the RSV-1 07.00 writer sends it: the Q2 2014 calculation names
    // its initial section 6 pack 14 and, as corrections, the SZV-6-1 pack 12 of Q3 2013
    // and the SZV-6-4 pack 13 of Q4 2013. The scan ties all three to the calculation and
    // one load keeps them all in one report; with the third file damaged the load keeps
    // nothing at all.
    void calculationPacksLoadTogether()
    {
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        rsv1xml::ExportData d = rsv1sample::report(2014);
        d.calc.packs1 = {initialPackRow(1, 14, 2, 180000, 39600)};
        d.calc.packs2 = {correctivePackRow(1, 12, 1, QStringLiteral("3"), QStringLiteral("2013")),
                         correctivePackRow(2, 13, 1, QStringLiteral("0"), QStringLiteral("2013"))};
        const QString calc = dir.filePath(rsv1xml::CalcFileName(d));
        {
            QFile f(calc);
            QVERIFY(f.open(QIODevice::WriteOnly));
            rsv1xml::WriteRsv1File(f, d);
        }
        QVERIFY(xsdcheck::validateWithoutRootNamespace(calc, xsdcheck::schemaPath(QString::fromUtf8(CalcXsd))).isEmpty());
        const QStringList names{rsv1xml::PackFileName(d, 12), rsv1xml::PackFileName(d, 14), rsv1xml::PackFileName(d, 13)};
        const char *files[] = {"rsv1_2014_szv61.xml", "rsv1_2014_section6_initial.xml", "rsv1_2014_szv64.xml"};
        for (int i = 0; i < 3; ++i)
            QVERIFY(QFile::copy(golden(files[i]), dir.filePath(names.at(i))));

        const rsv1::ScanResult scan = rsv1::ScanImportFolder(dir.path(), kRpfr, rsv1::PeriodTable::Load());
        QCOMPARE(scan.calcs.size(), 1);
        QStringList packs;
        for (const rsv1::ScanPack &p : scan.packs)
            if (p.nmr == scan.calcs.first().nmr)
                packs << p.frm + QLatin1Char(' ') + p.fnm;
        QCOMPARE(packs, (QStringList{QStringLiteral("szv-6-1 ") + names.at(0), QStringLiteral("szv-6-4 ") + names.at(2),
                                     QStringLiteral("rsv-1-6 ") + names.at(1)}));

        // The SZV-6-4 pack damaged: a date that is none.
        const QByteArray szv64 = readAll(dir.filePath(names.at(2)));
        QByteArray bad = szv64;
        const QByteArray made = *Cp1251::encode(QStringLiteral("<ДатаСоставления>"));
        QVERIFY(bad.contains(made));
        bad.replace(bad.indexOf(made) + made.size(), 10, "31.02.2014");
        writeFile(dir.filePath(names.at(2)), bad);
        const QStringList before = tableCounts();
        try {
            rsv1::LoadSection6Packs(dir.path(), names, scan.found, 14302, options());
            QFAIL("the load went through");
        } catch (const rsv1::LoadError &e) {
            QVERIFY2(e.text().startsWith(dir.filePath(names.at(2)) + QStringLiteral(", строка ")), qPrintable(e.text()));
        }
        QCOMPARE(tableCounts(), before);

        writeFile(dir.filePath(names.at(2)), szv64);
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(dir.path(), names, scan.found, 14302, options());
        const QVariantMap k{{"N", r.nmr}};
        QCOMPARE(scalar("select list(PCH || ':' || NMP || ':' || SVE || ':' || FRM || ':' || KZL, ' ') from "
                        "(select * from A10ADV62D where NMR = :N order by PCH)", k)
                     .toString(),
                 QStringLiteral("12:13303:2:szv-6-1:1 13:13304:2:szv-6-4:1 14:14302:3:rsv-1-6:2"));
        QCOMPARE(scalar("select list(NMP || ' ' || NST, '|') from (select * from A10ADV62B where NMR = :N order by NMP)", k)
                     .toString(),
                 QStringLiteral("13303 087-654-321 02|13304 112-233-445 95"));
        // Each SZV-6 record with its one insurance period.
        QCOMPARE(count("select count(*) from A10ADV62C C join A10ADV62B B on B.NMB = C.NMB where B.NMR = :N", k), 2);
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N", k), 2);
        QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N", k), 3);
        QCOMPARE(scalar("select STS || '|' || PCH || '-' || PCH2 from ARSV1 where NMR = :N", k).toString(),
                 QStringLiteral("*|0-0"));
        QCOMPARE(scalar("select PCH1 || '-' || PCH2 from AVERTAN where NMR = :N", k).toString(), QStringLiteral("12-14"));
    }

    // Load, then export: the received packs keep their numbers and the calculation
    // has none of its own (its file 00000, no pack's name); each section 6 pack
    // carries the count, base and contributions its received inventory states, summed
    // from its persons; the form's pages are counted; nothing is refused and every
    // file written passes the Fund's schema, 2.5 listing the packs with their sums.
    void loadedReportExports()
    {
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        QStringList names = putKnownSumPacks(dir.path());
        QCOMPARE(names.size(), 2);
        names.prepend(QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00013-DPT-000000-DCK-00000.XML"));
        QVERIFY(QFile::copy(golden("rsv1_2014_szv64.xml"), dir.filePath(names.first())));
        // The organisation's details the calculation needs, as its card would have them.
        db().execute(QStringLiteral("update S_OFF set LIC = 'ul', OKVED = '62.01', KPP = '770101001'"));
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(dir.path(), names, names, 14302, options());
        QVERIFY(r.nmr != 0);
        const QVariantMap k{{"N", r.nmr}};
        QCOMPARE(scalar("select PCH || '-' || PCH2 from ARSV1 where NMR = :N", k).toString(), QStringLiteral("0-0"));
        QCOMPARE(scalar("select PCH1 || '-' || PCH2 from AVERTAN where NMR = :N", k).toString(), QStringLiteral("13-15"));
        QVERIFY(scalar("select ST1 from A14RSV1 where NMR = :N", k).toInt() > 0);
        const QString inventory =
            QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/");
        const auto stated = [&](const QString &name) {
            const QString file = dir.filePath(name);
            QStringList v;
            for (const char *path : {"НомерПачки/Основной", "СоставДокументов/НаличиеДокументов/Количество",
                                     "БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную", "СтраховыхВзносовОПС"})
                v << testkit::xmlValues(file, inventory + QString::fromUtf8(path)).value(0);
            return v.join(QLatin1Char(' '));
        };
        QCOMPARE(scalar("select list(PCH || ' ' || KZL || ' ' || OPS || ' ' || STN, '|') from "
                        "(select * from A10ADV62D where NMR = :N and FRM = 'rsv-1-6' order by PCH)", k)
                     .toString(),
                 stated(names.at(1)) + QLatin1Char('|') + stated(names.at(2)));
        // The quarter's payments too: the base here, nothing above the limit.
        QCOMPARE(scalar("select VPL || ' ' || GPK || ' ' || OMX from A10ADV62D where NMR = :N and PCH = 14", k).toString(),
                 QStringLiteral("70000.00 0.00 0.00"));

        const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), r.nmr, 2014);
        const TRefusals problems = rsv1xml::Problems(d);
        QStringList refusals;
        for (const TRefusal &x : problems.Items())
            refusals << x.Line();
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(QLatin1Char('\n'))));
        QTemporaryDir out;
        const QStringList written = rsv1xml::WriteFiles(out.path(), d);
        QStringList numbers;
        for (const QString &f : written)
            numbers << QFileInfo(f).fileName().mid(38, 5);
        QCOMPARE(numbers, (QStringList{"00000", "00013", "00014", "00015"}));
        const char *schemas[] = {CalcXsd, Szv64Xsd, Section6Xsd, Section6Xsd};
        for (int i = 0; i < written.size(); ++i) {
            const QStringList errors =
                xsdcheck::validateWithoutRootNamespace(written.at(i), xsdcheck::schemaPath(QString::fromUtf8(schemas[i])));
            QVERIFY2(errors.isEmpty(), qPrintable(written.at(i) + QLatin1Char('\n') + errors.join(QLatin1Char('\n'))));
        }
        // 2.5 of the calculation: the initial pack's line by its file's name with the
        // base and contributions of its inventory; the written pack states them alike.
        const QString line = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/*/*/Раздел_2_5/"
                                            "ПереченьПачекИсходныхСведенийПУ/СведенияОпачкеИсходных/");
        QStringList listed;
        for (const char *path : {"ИмяФайла", "КоличествоЗЛвПачке", "БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную",
                                 "СтраховыхВзносовОПС"})
            listed << testkit::xmlValues(written.first(), line + QString::fromUtf8(path));
        QCOMPARE(listed.join(QLatin1Char(' ')), names.at(1) + QLatin1Char(' ') + stated(names.at(1)).section(QLatin1Char(' '), 1));
        QCOMPARE(testkit::xmlValues(written.at(2), inventory + QStringLiteral("СтраховыхВзносовОПС")),
                 testkit::xmlValues(dir.filePath(names.at(1)), inventory + QStringLiteral("СтраховыхВзносовОПС")));
    }

    // Section 6 contributions typed by hand on two categories of one person and a 0
    // typed for another: the pack sends what was typed (the 0 too), and export, load,
    // export and load again give the same figures each time, the file's total on the
    // category the export writes last, the typed 0 kept as typed.
    void typedContributionsComeBackAsTyped()
    {
        db().execute(QStringLiteral("update S_OFF set LIC = 'ul', OKVED = '62.01', KPP = '770101001'"));
        QTemporaryDir tmp;
        Person two = nrPerson(QStringLiteral("300-000-000 01"), QStringLiteral("ДВУХКАТЕГОРИЙНЫЙ"), QStringLiteral("ИВАН"));
        two.cats << Cat{QStringLiteral("ИТОГ"), {}, QStringLiteral("ВЖНР"), QStringLiteral("50000.00")};
        const Person zero = nrPerson(QStringLiteral("300-000-000 02"), QStringLiteral("НУЛЕВОЙ"), QStringLiteral("ПЕТР"));
        QVERIFY(!putPack(tmp.path(), QStringLiteral("typed.xml"), section6Pack(61, {two, zero})).isEmpty());
        const rsv1::LoadResult first = rsv1::LoadSection6Packs(tmp.path(), {"typed.xml"}, {"typed.xml"}, 14303, options());
        const QString person = QStringLiteral("(select NMB from A14R6B where NMR = :N and NST = :S)");
        const auto type = [&](const char *nst, const char *kat, const char *svn) {
            db().execute(QStringLiteral("update A14R6C set AVT = '', SVN = :V where KAT = :K and NMB = ") + person,
                         {{"N", first.nmr}, {"S", QString::fromUtf8(nst)}, {"K", QString::fromUtf8(kat)},
                          {"V", QVariant::fromValue(*Decimal::parse(QString::fromUtf8(svn)))}});
        };
        type("300-000-000 01", "НР", "10000.00");
        type("300-000-000 01", "ВЖНР", "5000.00");
        type("300-000-000 02", "НР", "0.00");
        db().execute(QStringLiteral("execute procedure A14R6_PACK_SUMS(:N)"), {{"N", first.nmr}});

        // The section 6 pack the report's export writes, its persons' totals and its
        // inventory's contributions.
        const auto exported = [&](qint64 nmr, QTemporaryDir &out, QString &name) {
            QStringList figures;
            for (const QString &path : rsv1xml::WriteFiles(out.path(), rsv1xml::LoadExport(db(), nmr, 2014))) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly) || pfr700::ReadFileHeader(f.readAll(), path).kind != pfr700::DocKind::Section6)
                    continue;
                name = QFileInfo(path).fileName();
                const QStringList errors = xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(Section6Xsd)));
                if (!errors.isEmpty())
                    figures << errors;
                figures << testkit::xmlValues(path, QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/"
                                                                   "СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ/СуммаВзносовНаОПС"))
                        << testkit::xmlValues(path, QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/"
                                                                   "СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/СтраховыхВзносовОПС"));
            }
            return figures.join(QLatin1Char(' '));
        };
        const auto split = [&](qint64 nmr) {
            return scalar(QStringLiteral("select list(FM || ':' || KAT || ':' || SVN || ':' || AVT, ' ') from (select B.FM, "
                                         "C.KAT, C.SVN, coalesce(C.AVT, '') as AVT from A14R6C C join A14R6B B on B.NMB = "
                                         "C.NMB where B.NMR = :N order by B.FM, C.KAT)"),
                          {{"N", nmr}})
                .toString();
        };
        QTemporaryDir out1, out2, out3;
        QString name1, name2, name3;
        const QString sent = exported(first.nmr, out1, name1);
        QCOMPARE(sent, QStringLiteral("15000.00 0.00 15000.00"));
        const rsv1::LoadResult second = rsv1::LoadSection6Packs(out1.path(), {name1}, {name1}, 14303, options());
        QCOMPARE(exported(second.nmr, out2, name2), sent);
        const rsv1::LoadResult third = rsv1::LoadSection6Packs(out2.path(), {name2}, {name2}, 14303, options());
        QCOMPARE(split(third.nmr), split(second.nmr));
        QCOMPARE(exported(third.nmr, out3, name3), sent);
        // The typed 0 stays typed; the total stands on ВЖНР's and НР's figures as the
        // file gives it.
        const QString loaded = split(second.nmr);
        QVERIFY2(loaded.contains(QStringLiteral("НУЛЕВОЙ:НР:0.00:")) && !loaded.contains(QStringLiteral("НУЛЕВОЙ:НР:0.00:a")),
                 qPrintable(loaded));
        QCOMPARE(scalar(QStringLiteral("select sum(C.SVN) from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N "
                                       "and B.NST = '300-000-000 01'"), {{"N", second.nmr}}).toString(),
                 QStringLiteral("15000.00"));
    }

    // A report the program formed and exported, with initial and corrective section 6
    // packs and a corrective SZV-6-4 pack of 2013, loaded into a fresh database with
    // its calculation and exported again: every file says what it said, the
    // calculation's insured persons and each row of its section 2.5 (the correction's
    // 222.22, the SZV-6-4 pack's 987.65 and 370.37) among them, and every file passes
    // its schema. The log takes the calculation without a difference to name.
    void receivedReportSendsWhatItReceived_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("2014") << 2014;
        QTest::newRow("2015") << 2015;
    }
    void receivedReportSendsWhatItReceived()
    {
        QFETCH(int, form);
        db().execute(QStringLiteral("update S_OFF set LIC = 'ul', OKVED = '62.01', KPP = '770101001'"));
        QTemporaryDir sent, again;
        QStringList invalid;
        const qint64 nmr = formedReportWithCorrections(form);
        QVERIFY(nmr != 0);
        const QMap<QString, QStringList> before = exportedValues(nmr, form, sent.path(), &invalid);
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
        QCOMPARE(before.size(), 4);   // the calculation, the SZV-6-4 pack, the two section 6 packs
        const QStringList &calc = before.value(QStringLiteral("calculation"));
        for (const char *v : {"/КоличествоЗЛ[1]=3", "/ДоначисленоСтраховыхВзносовОПС[1]=222.22",
                              "/ДоначисленоНаСтраховуюЧасть[1]=987.65", "/ДоначисленоНаНакопительнуюЧасть[1]=370.37"})
            QVERIFY2(!calc.filter(QString::fromUtf8(v)).isEmpty(), v);

        readback::FreshDatabase fresh(QStringLiteral("rsv1load-receiver") + QString::number(form));
        const rsv1::ScanResult scan = rsv1::ScanImportFolder(sent.path(), kRpfr, rsv1::PeriodTable::Load());
        QCOMPARE(scan.calcs.size(), 1);
        QStringList packs;
        for (const rsv1::ScanPack &p : scan.packs)
            if (p.nmr == scan.calcs.first().nmr)
                packs << p.fnm;
        QCOMPARE(packs.size(), 3);
        rsv1::LoadOptions o = options();
        o.date = QDate(form, 7, 15);
        o.calculation = scan.calcs.first().fnm;
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(sent.path(), packs, scan.found,
                                                           scan.calcs.first().period.nmp - 100, o);
        QVERIFY(r.nmr != 0);
        const QMap<QString, QStringList> after = exportedValues(r.nmr, form, again.path(), &invalid);
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QStringList faults = readback::differences(it.key(), it.value(), after.value(it.key()));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        QVERIFY2(r.log.startsWith(QStringLiteral("Расчет: %1\nЗастрахованных лиц: 3; среднесписочная численность: 3\n"
                                                 "Разделы расчета, кроме подраздела 2.5, не загружаются")
                                      .arg(QDir(sent.path()).filePath(o.calculation))),
                 qPrintable(r.log));
    }

    // The calculation's packs loaded in part, beside a pack it does not name: the log
    // says which of its packs the report's section 2.5 will not name, and which loaded
    // pack it will name that the calculation does not.
    void calculationLoadedInPartSaysSo()
    {
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        const QString calc = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.XML");
        const QString ini = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00014-DPT-000000-DCK-00000.XML");
        QVERIFY(QFile::copy(golden("rsv1_2014_calculation.xml"), dir.filePath(calc)));
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_initial.xml"), dir.filePath(ini)));
        QVERIFY(!putPack(tmp.path(), QStringLiteral("extra.xml"),
                         section6Pack(44, {nrPerson(QStringLiteral("300-000-000 44"), QStringLiteral("ЛИШНИЙ"),
                                                    QStringLiteral("ИВАН"), {}, QStringLiteral("04"), QStringLiteral("06"))}))
                     .isEmpty());
        rsv1::LoadOptions o = options();
        o.calculation = calc;
        const rsv1::LoadResult r =
            rsv1::LoadSection6Packs(tmp.path(), {ini, QStringLiteral("extra.xml")}, {calc, ini, QStringLiteral("extra.xml")},
                                    14302, o);
        QVERIFY(r.nmr != 0);
        const QString head = r.log.section(QStringLiteral("\nФайл: "), 0, 0);
        QVERIFY2(head.contains(QStringLiteral("\n [-] пачка PFR-700-Y-2014-ORG-087-102-123456-DCK-00015-DPT-000000-DCK-00000.XML "
                                              "не загружена: подраздел 2.5 отчета ее не называет\n")),
                 qPrintable(head));
        QVERIFY2(head.contains(QStringLiteral("\n [#] пачка EXTRA.XML в расчете не названа: подраздел 2.5 отчета ее называет\n")),
                 qPrintable(head));
        QCOMPARE(scalar("select KL1 || ' ' || KL2 from A14RSV1 where NMR = :N", {{"N", r.nmr}}).toString(),
                 QStringLiteral("12 11"));
    }

    // A corrective section 6 pack of the 2014 half-year correcting its first quarter,
    // loaded alone (no calculation names it): its row is the quarter it corrects, and
    // the report it makes is of the half-year it was reported in, its person correcting
    // the first quarter.
    void correctivePackAloneKeepsItsPeriod()
    {
        QTemporaryDir tmp;
        Pack pack;
        pack.pch = 71;
        pack.kind = QStringLiteral("КОРРЕКТИРУЮЩАЯ");
        pack.q = QStringLiteral("6");
        pack.corrQ = QStringLiteral("3");
        Person p = nrPerson(QStringLiteral("300-000-000 03"), QStringLiteral("ПОПРАВКИН"), QStringLiteral("ОЛЕГ"), {},
                            QStringLiteral("1"), QStringLiteral("3"));
        p.kind = pack.kind;
        p.corrQ = QStringLiteral("3");
        p.corrY = QStringLiteral("2014");
        pack.persons = {p};
        QVERIFY(!putPack(tmp.path(), QStringLiteral("k.xml"), section6Pack(pack)).isEmpty());
        const rsv1::ScanResult scan = rsv1::ScanImportFolder(tmp.path(), kRpfr, rsv1::PeriodTable::Load());
        QCOMPARE(scan.packs.size(), 1);
        QCOMPARE(scan.packs.first().nmp.toInt(), 14301);
        QString refusal;
        const QVariant period = pfr700::PacksReportPeriod(scan.packs, 14301, &refusal);
        QCOMPARE(period.toInt(), 14302);
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"k.xml"}, scan.found, period.toInt(), options());
        const QVariantMap k{{"N", r.nmr}};
        QCOMPARE(scalar("select NMP from ARSV1 where NMR = :N", k).toInt(), 14402);
        QCOMPARE(scalar("select list(NMP || ':' || SVE) from A14R6B where NMR = :N", k).toString(), QStringLiteral("14301:2"));
        // Packs of two reporting periods marked together are refused, saying so.
        QList<rsv1::ScanPack> two = scan.packs;
        two << scan.packs.first();
        two.last().reportNmp = 14301;
        QVERIFY(pfr700::PacksReportPeriod(two, 14301, &refusal).isNull());
        QVERIFY(!refusal.isEmpty());
    }

    // Section 6 packs loaded by an earlier program, without their sums, get them from
    // the update script of an installed database; packs with persons of no sums keep 0.
    void packsLoadedBeforeGetTheirSums()
    {
        QTemporaryDir tmp;
        const QStringList names = putKnownSumPacks(tmp.path());
        QCOMPARE(names.size(), 2);
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), names, names, 14302, options());
        const QVariantMap k{{"N", r.nmr}};
        const QString sums = QStringLiteral("select list(PCH || ' ' || KZL || ' ' || VPL || ' ' || OPS || ' ' || STN, '|') "
                                            "from (select * from A10ADV62D where NMR = :N order by PCH)");
        const QString loaded = scalar(sums, k).toString();
        QCOMPARE(loaded, QStringLiteral("14 2 70000.00 70000.00 15400.00|15 1 35000.00 35000.00 7700.00"));
        db().execute(QStringLiteral("update A10ADV62D set VPL = 0, OPS = 0, GPK = 0, OMX = 0, STN = 0 where NMR = :N"), k);
        db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190610_section6_pack_sums.sql"));
        QCOMPARE(scalar(sums, k).toString(), loaded);
        // The later script that defines the sums anew (with the additional charges of
        // corrective packs) runs after it, so the database keeps today's forming.
        db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190819_section6_corrections.sql"));
        QCOMPARE(scalar(sums, k).toString(), loaded);
    }

    // A load that would save no one's records keeps nothing: no report, no employee,
    // and the log ends saying so.
    void loadSavingNothingKeepsNothing_data()
    {
        QTest::addColumn<QByteArray>("pack");
        QTest::newRow("file gone") << QByteArray();
        QTest::newRow("pack without persons") << section6Pack(90, {});
        Person lost = nrPerson(QStringLiteral("990-000-000 01"), QStringLiteral("БЕЗПЕРИОДНЫЙ"), QStringLiteral("ЯН"));
        lost.kind = QStringLiteral("КОРРЕКТИРУЮЩАЯ");
        QTest::newRow("every person refused") << section6Pack(91, {lost});
    }
    void loadSavingNothingKeepsNothing()
    {
        QFETCH(QByteArray, pack);
        QTemporaryDir tmp;
        // Written as received: a pack without persons is no valid pack by the schema.
        if (!pack.isEmpty())
            writeFile(QDir(tmp.path()).filePath("e.xml"), pack);
        const QStringList before = tableCounts();
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"e.xml"}, {"e.xml"}, 14303, options());
        QCOMPARE(r.nmr, 0);
        QCOMPARE(tableCounts(), before);
        QVERIFY2(r.log.startsWith(QStringLiteral("Файл: ") + QDir(tmp.path()).filePath("e.xml")), qPrintable(r.log));
        QVERIFY2(r.log.endsWith(QStringLiteral("\nСведения не загружены: отчет не создан\n\n")), qPrintable(r.log));
        QCOMPARE(readAll(rsv1::LoadLogPath()), r.log.toUtf8());
    }

    // Packs of a period before 2014 (the SZV-6-4 pack of Q4 2013 that no calculation
    // names) would make a report of the 2013 form that no window opens: refused, with
    // nothing written.
    void earlierYearLoadsNothing()
    {
        QTemporaryDir tmp;
        QVERIFY(QFile::copy(golden("rsv1_2014_szv64.xml"), QDir(tmp.path()).filePath("szv64.xml")));
        const QStringList before = tableCounts();
        try {
            rsv1::LoadSection6Packs(tmp.path(), {"szv64.xml"}, {"szv64.xml"}, 13304, options());
            QFAIL("the load went through");
        } catch (const rsv1::LoadError &e) {
            QCOMPARE(e.text(), QStringLiteral("Пачки за 2013 год не загружаются в РСВ-1: расчет этого года без раздела 6"));
        }
        QCOMPARE(tableCounts(), before);
    }

    // Two workstations load one period at once: the other one's report holds the next
    // correction numbers, not yet committed; this load takes the number after them and
    // both reports stand.
    void correctionNumberTakenMeanwhile()
    {
        QTemporaryDir tmp;
        QVERIFY(!putPack(tmp.path(), "k.xml", section6Pack(95, {nrPerson(QStringLiteral("995-000-000 01"),
                                                                          QStringLiteral("ПАРАЛЛЕЛЬНЫЙ"), QStringLiteral("ИВАН"))}))
                     .isEmpty());
        const int next = scalar("select coalesce(max(KOR) + 1, 0) from ARSV1 where NMP = 14403").toInt();
        Database other;
        other.attach(db().databaseName());
        WriteScope theirs(other);
        for (int kor : {next, next + 1})
            other.execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PRM, PCH, PCH2) "
                                         "values (gen_id(NMR_ID, 1), '2014-10-20', 14403, :K, '', '', '', 0, 0)"),
                          {{QStringLiteral("K"), kor}});
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"k.xml"}, {"k.xml"}, 14303, options());
        theirs.commit();
        QCOMPARE(scalar("select KOR from ARSV1 where NMR = :N", {{"N", r.nmr}}).toInt(), next + 2);
        QCOMPARE(scalar("select list(KOR, ' ') from (select KOR from ARSV1 where NMP = 14403 and KOR >= :K order by KOR)",
                        {{"K", next}})
                     .toString(),
                 QStringLiteral("%1 %2 %3").arg(next).arg(next + 1).arg(next + 2));
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", r.nmr}}), 1);
    }

    // The worked example: category "НР", 100000.00 for the year, 20000.00 in month
    // "07", 15000.00 in month 9, rate 22: one row with OPN 65000.00, OPM1 20000.00,
    // OPM2 0, OPM3 15000.00 and SVN 22000.00 - 14300.00 = 7700.00; a cancelling
    // record of Q2 gets no contributions. With and without the root's namespace.
    void categoryExample_data()
    {
        QTest::addColumn<bool>("ns");
        QTest::newRow("xmlns") << true;
        QTest::newRow("no namespace") << false;
    }
    void categoryExample()
    {
        QFETCH(bool, ns);
        QTemporaryDir tmp;
        Person cancel = nrPerson(QStringLiteral("200-300-400 00"), QStringLiteral("ОТМЕНОВ"), QStringLiteral("ИВАН"));
        cancel.kind = QStringLiteral("ОТМЕНЯЮЩАЯ");
        cancel.corrQ = QStringLiteral("6");
        cancel.corrY = QStringLiteral("2014");
        Person lost = nrPerson(QStringLiteral("200-300-400 11"), QStringLiteral("БЕЗПЕРИОДОВ"), QStringLiteral("ИЛЬЯ"));
        lost.kind = QStringLiteral("КОРРЕКТИРУЮЩАЯ");
        const QString path = putPack(tmp.path(), QStringLiteral("p.xml"),
                                     section6Pack(21, {nrPerson(QStringLiteral("100-200-300 00"), QStringLiteral("ПРИМЕРОВ"),
                                                                QStringLiteral("ПЁТР")),
                                                       cancel, lost},
                                                  ns));
        QVERIFY(!path.isEmpty());
        // The second row finds the employees the first one added.
        const bool known = count("select count(*) from PASPO where NST = '200-300-400 11'") > 0;
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"p.xml"}, {"p.xml"}, 14303, options());
        const QVariantMap k{{"N", r.nmr}};
        QCOMPARE(scalar("select list(C.KAT || ' ' || C.OPN || ' ' || C.OPM1 || ' ' || C.OPM2 || ' ' || C.OPM3 || ' ' || C.SVN, '|') "
                        "from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N and B.SVE = '3'", k)
                     .toString(),
                 QStringLiteral("НР 65000.00 20000.00 0.00 15000.00 7700.00"));
        QCOMPARE(scalar("select list(B.NMP || ' ' || C.SVN || ' ' || C.OPN, '|') from A14R6C C join A14R6B B on B.NMB = C.NMB "
                        "where B.NMR = :N and B.SVE = '1'", k)
                     .toString(),
                 QStringLiteral("14302 0.00 65000.00"));
        QCOMPARE(scalar("select NMP from ARSV1 where NMR = :N", k).toInt(), 14403);
        // A correction that names no corrected period is not stored, and says why; the
        // employee its matching added stays, and its line says so.
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N", k), 2);
        QVERIFY2(r.log.contains((known ? QStringLiteral(" [-] ") : QStringLiteral(" [-] [+] ")) +
                                QStringLiteral("200-300-400 11    ; БЕЗПЕРИОДОВ; ИЛЬЯ; ; нет корректируемого отчетного периода\n")),
                 qPrintable(r.log));
        QCOMPARE(scalar("select list(E.P14 || ' ' || E.P14A || ' ' || E.P11 || ' ' || E.P11A || ' ' || E.DAT1, '|') from A14R6E E "
                        "join A14R6B B on B.NMB = E.NMB where B.NMR = :N and B.SVE = '3'", k)
                     .toString(),
                 QStringLiteral("РКС 0.70 27-1 1010100а-1754б 2014-07-01"));
    }

    // The reader alone: an insurance number of blanks stays the empty mask (it is no
    // number), an empty patronymic is empty, a month "07" is July, and a month that is
    // not one names its line.
    void readerValues()
    {
        QByteArray data = section6Pack(80, {nrPerson(QStringLiteral("123-456-789 00"), QStringLiteral("ЧТЕНИЕВ"),
                                                     QStringLiteral("ЯН"))});
        data.replace("123-456-789 00", "   -   -");
        const pfr700::Section6Pack p = pfr700::ReadSection6Pack(data, QStringLiteral("r.xml"));
        QCOMPARE(p.persons.size(), 1);
        QCOMPARE(p.persons.first().nst, QStringLiteral("   -   -"));
        QCOMPARE(p.persons.first().ot, QString());
        QCOMPARE(p.persons.first().categories.size(), 1);
        QCOMPARE(p.persons.first().categories.first().op.m1.toString(2, QLatin1Char('.')), QStringLiteral("20000.00"));
        QCOMPARE(p.persons.first().categories.first().op.before().toString(2, QLatin1Char('.')), QStringLiteral("65000.00"));
        data.replace("<\xcc\xe5\xf1\xff\xf6>07<", "<\xcc\xe5\xf1\xff\xf6>13<");
        QVERIFY(data.contains("13<"));
        try {
            pfr700::ReadSection6Pack(data, QStringLiteral("r.xml"));
            QFAIL("month 13 was read");
        } catch (const pfr700::Pfr700ReadError &e) {
            QCOMPARE(e.text(), QStringLiteral("r.xml, строка 7: <Месяц>: месяц \"13\" не от 1 до 12"));
        }
    }

    // Packs numbered 5, 7 and 6 give the range 5-7.
    void packRange()
    {
        QTemporaryDir tmp;
        QStringList names;
        int i = 0;
        for (int pch : {5, 7, 6}) {
            const QString n = QStringLiteral("r%1.xml").arg(pch);
            QVERIFY(!putPack(tmp.path(), n,
                             section6Pack(pch, {nrPerson(QStringLiteral("300-400-500 %1").arg(++i, 2, 10, QLatin1Char('0')),
                                                         QStringLiteral("ДИАПАЗОНОВ"), QStringLiteral("Я"))}))
                         .isEmpty());
            names << n;
        }
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), names, names, 14303, options());
        QCOMPARE(scalar("select PCH1 || '-' || PCH2 from AVERTAN where NMR = :N", {{"N", r.nmr}}).toString(),
                 QStringLiteral("5-7"));
        // Three packs of one period: one period row.
        QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N", {{"N", r.nmr}}), 1);
    }

    // Persons matched with the employee book: by number; by names where the book has
    // no number or "   -   -"; otherwise added. The log lines to the character, with
    // and without updating the book.
    void employeeMatching_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("report differences") << false;
        QTest::newRow("update") << true;
    }
    void employeeMatching()
    {
        QFETCH(bool, update);
        const QString tag = update ? QStringLiteral("У") : QStringLiteral("Н");
        // The other case's report of the same pack is not kept formed: the log here is
        // the employees' alone, no pack number of the year said as given twice.
        db().execute("delete from ARSV1");
        auto ins = [&](const QString &fm, const QString &im, const QString &ot, const QString &nst) {
            db().execute("insert into PASPO (INS, FM, IM, OT, NST) values (gen_id(NMR_ID, 1), :F, :I, :O, :S)",
                         {{"F", fm + tag}, {"I", im}, {"O", ot}, {"S", nst}});
        };
        const QString n1 = update ? QStringLiteral("500-000-000 01") : QStringLiteral("500-000-000 11");
        ins(QStringLiteral("НОМЕРОВ"), QStringLiteral("ИВАН"), QStringLiteral("ИВАНОВИЧ"), n1);
        ins(QStringLiteral("БезНомера"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"), QString());
        ins(QStringLiteral("ПРОЧЕРКОВ"), QStringLiteral("ОЛЕГ"), QString(), QStringLiteral("   -   -"));
        QTemporaryDir tmp;
        const QString n2 = update ? QStringLiteral("500-000-000 02") : QStringLiteral("500-000-000 12");
        const QString n3 = update ? QStringLiteral("500-000-000 03") : QStringLiteral("500-000-000 13");
        const QString n4 = update ? QStringLiteral("500-000-000 04") : QStringLiteral("500-000-000 14");
        QVERIFY(!putPack(tmp.path(), "m.xml",
                         section6Pack(30, {nrPerson(n1, QStringLiteral("НОМЕРОВ") + tag, QStringLiteral("ИВАН"),
                                                    QStringLiteral("ПЕТРОВИЧ")),
                                           nrPerson(n2, QStringLiteral("БЕЗНОМЕРА") + tag.toUpper(), QStringLiteral("АННА"),
                                                    QStringLiteral("СЕРГЕЕВНА")),
                                           nrPerson(n3, QStringLiteral("ПРОЧЕРКОВ") + tag, QStringLiteral("ОЛЕГ")),
                                           nrPerson(n4, QStringLiteral("НОВИКОВ") + tag, QStringLiteral("НИЛ"),
                                                    QStringLiteral("НИЛОВИЧ")),
                                           nrPerson(n4, QStringLiteral("НОВИКОВ") + tag, QStringLiteral("НИЛ"),
                                                    QStringLiteral("НИЛОВИЧ"))}))
                     .isEmpty());
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"m.xml"}, {"m.xml"}, 14303, options(update));
        const QString path = QDir(tmp.path()).filePath("m.xml");
        const QString diff = update ? QStringLiteral("Обновлено данных по работникам [#]: 1")
                                    : QStringLiteral("Несовпадений по данным работников [#]: 1");
        const QString expected =
            QStringLiteral("Файл: %1\n"
                           "     %2    ; НОМЕРОВ%3; ИВАН; ПЕТРОВИЧ [#]; \n\n"
                           "     %4 [*]; БЕЗНОМЕРА%5; АННА; СЕРГЕЕВНА; \n\n"
                           "     %8 [*]; ПРОЧЕРКОВ%3; ОЛЕГ; ; \n\n"
                           " [+] %6    ; НОВИКОВ%3; НИЛ; НИЛОВИЧ\n\n"
                           " [-] %6    ; НОВИКОВ%3; НИЛ; НИЛОВИЧ; уже есть сведения по работнику\n\n"
                           "Обработано индивидуальных сведений: 5\n"
                           "Добавлено индивидуальных сведений: 4\n"
                           "Добавлено новых работников [+]: 1\n"
                           "Добавлено данных по работникам [*]: 2\n"
                           "%7\n\n\n")
                .arg(path, n1, tag, n2, tag.toUpper(), n4, diff, n3);
        QCOMPARE(r.log, expected);
        // The refused duplicate left none of its rows; the first one has all of them.
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N and NST = :S", {{"N", r.nmr}, {"S", n4}}), 1);
        QCOMPARE(count("select count(*) from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N", {{"N", r.nmr}}), 4);
        QCOMPARE(count("select count(*) from A14R6E E join A14R6B B on B.NMB = E.NMB where B.NMR = :N", {{"N", r.nmr}}), 4);
        QCOMPARE(scalar("select KZL from A10ADV62D where NMR = :N", {{"N", r.nmr}}).toInt(), 4);
        QCOMPARE(scalar("select OT from PASPO where NST = :S", {{"S", n1}}).toString(),
                 update ? QStringLiteral("ПЕТРОВИЧ") : QStringLiteral("ИВАНОВИЧ"));
        QCOMPARE(scalar("select NST || '|' || OT from PASPO where FM = :F", {{"F", QStringLiteral("БезНомера") + tag}}).toString(),
                 n2 + QStringLiteral("|Сергеевна"));
        QCOMPARE(scalar("select GRA || KUDL || MG || '|' || iif(SPN is null, 'n', 'y') from PASPO where NST = :S", {{"S", n4}}).toString(),
                 QStringLiteral("64321|y"));
    }

    // Namesakes: the book's employee without a number is found by names for the first
    // person and gets that number; the second person of the same names with another
    // number is no longer that employee (it has a number now) and becomes a new one,
    // both records saved. Likewise after "   -   -".
    void namesakesAfterNumberFilled_data()
    {
        QTest::addColumn<QString>("bookNumber");
        QTest::addColumn<bool>("update");
        QTest::newRow("no number") << QString() << false;
        QTest::newRow("empty mask, updating") << QStringLiteral("   -   -") << true;
    }
    void namesakesAfterNumberFilled()
    {
        QFETCH(QString, bookNumber);
        QFETCH(bool, update);
        const QString fm = update ? QStringLiteral("ТЁЗКИНА") : QStringLiteral("ОДНОФАМИЛЬЦЕВА");
        pfr700kit::addEmployee(fm, QStringLiteral("МАРИЯ"), QString(), bookNumber);
        const QString n1 = update ? QStringLiteral("910-000-000 01") : QStringLiteral("920-000-000 01");
        const QString n2 = update ? QStringLiteral("910-000-000 02") : QStringLiteral("920-000-000 02");
        QTemporaryDir tmp;
        QVERIFY(!putPack(tmp.path(), "n.xml",
                         section6Pack(60, {nrPerson(n1, fm, QStringLiteral("МАРИЯ")), nrPerson(n2, fm, QStringLiteral("МАРИЯ"))}))
                     .isEmpty());
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"n.xml"}, {"n.xml"}, 14303, options(update));
        QVERIFY2(r.log.contains(QStringLiteral("\n     %1 [*]; %2; МАРИЯ; ; \n\n [+] %3    ; %2; МАРИЯ; \n").arg(n1, fm, n2)),
                 qPrintable(r.log));
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", r.nmr}}), 2);
        QCOMPARE(scalar("select list(NST, '|') from (select NST from PASPO where FM = :F order by INS)", {{"F", fm}}).toString(),
                 n1 + QLatin1Char('|') + n2);
    }

    // A value that does not convert in the last file stops the load: every table is as
    // before, and the error names the file, its line and the text.
    void failureLeavesNothing()
    {
        QTemporaryDir tmp;
        QVERIFY(!putPack(tmp.path(), "a.xml", section6Pack(40, {nrPerson(QStringLiteral("600-000-000 01"),
                                                                          QStringLiteral("ПЕРВЫЙ"), QStringLiteral("А"))}))
                     .isEmpty());
        QByteArray bad = section6Pack(41, {nrPerson(QStringLiteral("600-000-000 02"), QStringLiteral("ВТОРОЙ"), QStringLiteral("Б"))});
        bad.replace(*Cp1251::encode(QStringLiteral("<ДатаСоставления>10.10.2014")),
                    *Cp1251::encode(QStringLiteral("\n<ДатаСоставления>31.02.2014")));
        writeFile(QDir(tmp.path()).filePath("b.xml"), bad);
        const QStringList before = tableCounts();
        const QString last = scalar("select max(INS) from PASPO").toString();
        try {
            rsv1::LoadSection6Packs(tmp.path(), {"a.xml", "b.xml"}, {"a.xml", "b.xml"}, 14303, options());
            QFAIL("the load went through");
        } catch (const rsv1::LoadError &e) {
            QCOMPARE(e.text(), QStringLiteral("%1, строка 7: <ДатаСоставления>: \"31.02.2014\" не является датой")
                                   .arg(QDir(tmp.path()).filePath("b.xml")));
        }
        QCOMPARE(tableCounts(), before);
        QCOMPARE(scalar("select max(INS) from PASPO").toString(), last);
    }

    // Random damage through the real load: each damaged file loads whole (a new
    // formed report) or leaves every table as it was with a message naming it.
    void mutatedFilesLoadWholeOrNothing()
    {
        QTemporaryDir tmp;
        const QByteArray base = section6Pack(70, {nrPerson(QStringLiteral("800-000-000 01"), QStringLiteral("ПОРЧЕНОВ"),
                                                           QStringLiteral("А")),
                                                  nrPerson(QStringLiteral("800-000-000 02"), QStringLiteral("ПОРЧЕНОВА"),
                                                           QStringLiteral("Б"))});
        const QString path = QDir(tmp.path()).filePath("m.xml");
        QRandomGenerator rng(20141015);
        int loaded = 0, refused = 0;
        for (int i = 0; i < 30; ++i) {
            QByteArray m = base;
            const qsizetype from = m.indexOf(*Cp1251::encode(QStringLiteral("<СВЕДЕНИЯ_ПО_ПАЧКЕ")));
            QVERIFY(from > 0);
            // One or two characters of the values changed: digits, letters, signs.
            pfr700kit::damageDigits(m, from, rng);
            writeFile(path, m);
            const QStringList before = tableCounts();
            try {
                const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"m.xml"}, {"m.xml"}, 14303, options());
                QCOMPARE(scalar("select STS from ARSV1 where NMR = :N", {{"N", r.nmr}}).toString(), QStringLiteral("*"));
                ++loaded;
            } catch (const rsv1::LoadError &e) {
                QVERIFY2(e.text().startsWith(path), qPrintable(e.text()));
                QCOMPARE(tableCounts(), before);
                ++refused;
            }
        }
        QVERIFY(loaded > 0);
        QVERIFY(refused > 0);
    }

    // A pack the scan could not read, named by a calculation and chosen: the log says
    // why, as reading the file says it, not that the file does not exist.
    void unreadPackSaysItsCause_data()
    {
        QTest::addColumn<QByteArray>("content");   // null: no such file
        QTest::addColumn<QString>("cause");        // after "Файл: <path>"
        QTest::newRow("not XML") << QStringLiteral("Ведомость за июль\r\n").toUtf8()
                                 << QStringLiteral(", строка 1: файл поврежден: нет открывающего тега");
        QTest::newRow("cut short")
            << section6Pack(80, {nrPerson(QStringLiteral("810-000-000 01"), QStringLiteral("ОБРЫВОВ"), QStringLiteral("А"))})
                   .left(300)
            << QStringLiteral(", строка ");
        QTest::newRow("gone") << QByteArray() << QStringLiteral(" не существует");
    }
    void unreadPackSaysItsCause()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        QTemporaryDir tmp;
        const QString path = QDir(tmp.path()).filePath("p.xml");
        if (!content.isNull())
            writeFile(path, content);
        const rsv1::ScanResult scan = rsv1::ScanImportFolder(tmp.path(), kRpfr, rsv1::PeriodTable::Load());
        QVERIFY(!scan.found.contains(QStringLiteral("p.xml")));
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"p.xml"}, scan.found, 14303, options());
        const QString first = r.log.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(first.startsWith(QStringLiteral("Файл: ") + path + cause), qPrintable(first));
        // The cause the scan wrote to the error log, when it read the file.
        for (const QString &e : scan.errors)
            QVERIFY2(first.endsWith(e.section(QStringLiteral(", строка "), 1).prepend(QStringLiteral(", строка "))),
                     qPrintable(first + QLatin1Char('|') + e));
        QCOMPARE(scan.errors.size(), content.isNull() ? 0 : 1);
    }

    // A calculation names its packs in capitals, the writer writes them in small
    // letters: a listed pack that is no XML is named as it lies in the folder, with its
    // cause, not as missing. Of two files whose names differ only by case, neither
    // spelt as the calculation spells it, the first by name is the one named.
    void listedPackNamedWhateverItsCase_data()
    {
        QTest::addColumn<QStringList>("onDisk");   // the pack's file as the writer spells it, and others
        QTest::addColumn<int>("named");            // which of them the log names
        QTest::newRow("writer's spelling") << QStringList{QStringLiteral(".xml")} << 0;
        QTest::newRow("two spellings") << QStringList{QStringLiteral(".xml"), QStringLiteral(".Xml")} << 1;
    }
    void listedPackNamedWhateverItsCase()
    {
        QFETCH(QStringList, onDisk);
        QFETCH(int, named);
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        rsv1xml::ExportData d = rsv1sample::report(2014);
        d.calc.packs1 = {initialPackRow(1, 14, 1, 180000, 39600)};
        d.calc.packs2.clear();
        {
            QFile f(dir.filePath(rsv1xml::CalcFileName(d)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            rsv1xml::WriteRsv1File(f, d);
        }
        QString stem = rsv1xml::PackFileName(d, 14);
        QVERIFY(stem.endsWith(QStringLiteral(".xml")));
        stem.chop(4);
        for (const QString &ext : onDisk)
            writeFile(dir.filePath(stem + ext), QStringLiteral("Ведомость за июль\r\n").toUtf8());
        const rsv1::ScanResult scan = rsv1::ScanImportFolder(dir.path(), kRpfr, rsv1::PeriodTable::Load());
        QCOMPARE(scan.calcs.size(), 1);
        QStringList names;
        for (const rsv1::ScanPack &p : scan.packs)
            if (p.nmr == scan.calcs.first().nmr)
                names << p.fnm;
        // The pack as its calculation names it.
        QCOMPARE(names, QStringList{stem.toUpper() + QStringLiteral(".XML")});
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(dir.path(), names, scan.found, 14302, options());
        QCOMPARE(r.log.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Файл: %1, строка 1: файл поврежден: нет открывающего тега")
                     .arg(dir.filePath(stem + onDisk.at(named))));
    }

    // A person whose record is not saved (a repeat in the pack) is logged by his " [-] "
    // line, which shows what matching him changed in the employee book (the change
    // stays) with its marks; the counts count the marks the lines show.
    void countsFollowTheLinesShown_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("differing");
        QTest::addColumn<QString>("patronymic");   // the first employee's, after the load
        QTest::newRow("report differences") << false << 1 << 1 << QStringLiteral("ИВАНОВИЧ");
        QTest::newRow("update") << true << 1 << 2 << QStringLiteral("СЕМЕНОВИЧ");
    }
    void countsFollowTheLinesShown()
    {
        QFETCH(bool, update);
        QFETCH(int, filled);
        QFETCH(int, differing);
        QFETCH(QString, patronymic);
        const QString tag = update ? QStringLiteral("У") : QStringLiteral("Н");
        const QString n1 = update ? QStringLiteral("510-000-000 01") : QStringLiteral("520-000-000 01");
        const QString n2 = update ? QStringLiteral("510-000-000 02") : QStringLiteral("520-000-000 02");
        pfr700kit::addEmployee(QStringLiteral("ПОВТОРОВ") + tag, QStringLiteral("ИВАН"), QStringLiteral("ИВАНОВИЧ"), n1);
        QTemporaryDir tmp;
        QVERIFY(!putPack(tmp.path(), "r.xml",
                         section6Pack(31, {nrPerson(n1, QStringLiteral("ПОВТОРОВ") + tag, QStringLiteral("ИВАН"),
                                                    QStringLiteral("ПЕТРОВИЧ")),
                                           nrPerson(n1, QStringLiteral("ПОВТОРОВ") + tag, QStringLiteral("ИВАН"),
                                                    QStringLiteral("СЕМЕНОВИЧ")),
                                           nrPerson(n2, QStringLiteral("НОВЫЙ") + tag, QStringLiteral("НИЛ")),
                                           nrPerson(n2, QStringLiteral("НОВЫЙ") + tag, QStringLiteral("НИЛ"),
                                                    QStringLiteral("НИЛОВИЧ"))}))
                     .isEmpty());
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), {"r.xml"}, {"r.xml"}, 14303, options(update));
        const QString block = pfr700kit::block(r.log, QDir(tmp.path()).filePath("r.xml"));
        const QStringList shown = block.split(QLatin1Char('\n'));
        // The second patronymic overwrites the first only with the update; the fourth
        // record fills the patronymic the third left empty, in either case.
        QVERIFY2(shown.contains(QStringLiteral(" [-] %1    ; ПОВТОРОВ%2; ИВАН; СЕМЕНОВИЧ%3; уже есть сведения по работнику")
                                    .arg(n1, tag, update ? QStringLiteral(" [#]") : QString())),
                 qPrintable(block));
        QVERIFY2(shown.contains(QStringLiteral(" [-] %1    ; НОВЫЙ%2; НИЛ; НИЛОВИЧ [*]; уже есть сведения по работнику")
                                    .arg(n2, tag)),
                 qPrintable(block));
        QCOMPARE(block.count(QStringLiteral(" [-] ")), 2);
        // What the lines show, counted from them.
        const QString lines = block.section(QStringLiteral("Обработано"), 0, 0);
        QCOMPARE(lines.count(QStringLiteral(" [+] ")), 1);
        QCOMPARE(lines.count(QStringLiteral(" [*]")), filled);
        QCOMPARE(lines.count(QStringLiteral(" [#]")), differing);
        QVERIFY2(block.endsWith(pfr700kit::counts(4, 2, 1, filled, differing, update)), qPrintable(block));
        // The changes the refused records made stay in the book.
        QCOMPARE(scalar("select OT from PASPO where NST = :N", {{"N", n1}}).toString(), patronymic);
        QCOMPARE(scalar("select OT from PASPO where NST = :N", {{"N", n2}}).toString(), QStringLiteral("НИЛОВИЧ"));
    }

    // A name of the list is a name of the folder's files the scan read, never a path.
    void onlyScannedFilesOpen()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkdir("in");
        QVERIFY(!putPack(tmp.path(), "outside.xml", section6Pack(50, {nrPerson(QStringLiteral("700-000-000 01"),
                                                                               QStringLiteral("СНАРУЖИ"), QStringLiteral("В"))}))
                     .isEmpty());
        const QString in = QDir(tmp.path()).filePath("in");
        const rsv1::LoadResult r =
            rsv1::LoadSection6Packs(in, {"../outside.xml"}, {"../outside.xml"}, 14303, options());
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", r.nmr}}), 0);
        QVERIFY(r.log.startsWith(QStringLiteral("Файл: %1 не существует\n").arg(QDir(in).filePath("../outside.xml"))));
    }

    // The section 6 packs the program writes for a report of each form with section 6,
    // loaded into a fresh database of the same organisation, give the report's
    // section 6 back row by row: its packs, persons (a dismissal where the form
    // writes it), their sums by category with the contributions as the report kept
    // them (typed by hand, "р - вручн", or computed, "а - автом"), by additional
    // tariff, and their periods of work, each with the codes of every list the year
    // offers, its units and figures and its line of additional information. Every
    // column the database lists is compared but the keys, which each database gives
    // its own (NMR, NMB, NMC, NMD, NME, NMF, INS; NEE, the main period's key, stands
    // as the main period's dates; N11 and N14, keys of rows of the user's own books of
    // conditions, which a fresh folder need not hold). The log's counts are the rows
    // stored.
    void section6ReadsBackWhole_data()
    {
        QTest::addColumn<int>("period");
        // The last period of each form that has section 6: its report may correct an
        // earlier period of section 6.
        Query q(db(), QStringLiteral("select NMP from V_PER where FON = '4' order by NMP"));
        q.open();
        QMap<Rsv1Form, int> last;
        while (q.next()) {
            const Rsv1Form f = Rsv1FormForPeriod(q.value(0));
            if (f == Rsv1Form::A14 || f == Rsv1Form::A15)
                last.insert(f, q.value(0).toInt());
        }
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            QTest::newRow(qPrintable(QStringLiteral("%1 form").arg(Rsv1FormYear(it.key())))) << it.value();
    }
    void section6ReadsBackWhole()
    {
        QFETCH(int, period);
        const QString year = scalar("select GOD from V_PER where NMP = :P", {{"P", period}}).toString();
        const int packPeriod = period - 100;
        const int form = Rsv1FormYear(Rsv1FormForPeriod(period));
        const QDate from(year.toInt(), scalar("select MS1 from V_PER where NMP = :P", {{"P", period}}).toInt(), 1);
        const QDate date = from.addMonths(4);
        const qint64 nmr = db().nextId();
        const QVariantMap n{{"N", nmr}, {"P", period}, {"Q", packPeriod}, {"D", date}};
        db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PRM, PCH, PCH2) values (:N, :D, :P, 0, '', '*', '', 0, 0)", n);
        QStringList cols{QStringLiteral("NMR"), QStringLiteral("DATP")}, vals{QStringLiteral(":N"), QStringLiteral("1")};
        for (const QString &f : rsv1::OrganisationFields()) {
            cols << f;
            vals << QStringLiteral("coalesce(%1, '')").arg(f);
        }
        db().execute(QStringLiteral("insert into A14RSV1 (%1) select first 1 %2 from S_OFF")
                         .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))), n);
        rsv1::AddDefaultRows(nmr, period, date);
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :Q)", n);
        const auto rate = [&](const char *sql, const QString &code, int nmp) {
            const QVariant god = scalar("select GOD from V_PER where NMP = :P", {{"P", nmp}});
            return Decimal::fromVariant(scalar(QString::fromUtf8(sql), {{"C", code}, {"G", god}})).value_or(Decimal());
        };
        // The section 6 period the report corrects: the one before its own.
        const int corrected = scalar("select max(NMP) from V_PER where FON = '3' and NMP < :Q", {{"Q", packPeriod}}).toInt();
        QVERIFY(Rsv1FormForPeriod(corrected + 100) != Rsv1Form::None);
        // The contributions of a quarter as the card computes them.
        const auto computed = [](const Decimal &before, const Decimal &quarter, const Decimal &r) {
            const auto round = [&r](const Decimal &base) { return (base * r).divide(Decimal::fromInt(100), 2); };
            return round(before + quarter) - round(before);
        };
        const QString kat = QStringLiteral("НР");
        const QString kut = scalar("select first 1 KUT from V_KUT where GOD = :G order by KUT", {{"G", year}}).toString();
        QVERIFY(!kut.isEmpty());
        const Decimal base = Decimal::fromInt(100000), month = Decimal::fromInt(17500);
        // The first person's contributions are typed by hand; the second's computed; the
        // third corrects the period before, computed, with an additional charge typed.
        const QList<QStringList> persons{{"СИДОРОВА", "ЕЛЕНА", "ИГОРЕВНА", "112-233-445 95", "", "3"},
                                         {"КУЗНЕЦОВ", "ИВАН", "", "123-456-789 64", "a", "3"},
                                         {"ОРЛОВА", "НИНА", "", "123-456-790 55", "a", "2"}};
        const bool dismissal = rsv1xml::CalcYearOf(form).dismissal;
        int periods = 0;
        for (int i = 0; i < persons.size(); ++i) {
            const QStringList &p = persons.at(i);
            const qint64 ins = readback::addEmployee(p), nmb = db().nextId();
            const bool correction = p.at(5) == QLatin1String("2");
            const int own = correction ? corrected : packPeriod;
            db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT, STR) values (:B, :N, :Q, :I, :E, "
                         ":S, :F, :M, :O, :U)",
                         {{"B", nmb}, {"N", nmr}, {"Q", own}, {"I", ins}, {"E", p.at(5)}, {"S", p.at(3)}, {"F", p.at(0)},
                          {"M", p.at(1)}, {"O", p.at(2)}, {"U", dismissal && i == 0 ? QStringLiteral("u") : QString()}});
            const Decimal s66 = rate("select S66 from V_KAT where KAT = :C and GOD = :G", kat, own);
            const Decimal pp1 = rate("select PP1 from V_KUT where KUT = :C and GOD = :G", kut, own);
            QVERIFY(!s66.isZero() && !pp1.isZero());
            const bool typed = p.at(4).isEmpty();
            const Decimal svn = typed ? Decimal::fromInt(777777).divide(Decimal::fromInt(100), 2)
                                      : computed(base, month + month, s66);
            const Decimal svd = correction ? Decimal::fromInt(-12345).divide(Decimal::fromInt(100), 2) : Decimal();
            db().execute("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, OPM2, OPM3, AVT, SVN, SVD) "
                         "values (gen_id(NMR_ID, 1), :B, :K, :V, :M, 0, :M, :V, :M, 0, :M, :A, :S, :D)",
                         {{"B", nmb}, {"K", kat}, {"V", base.toVariant()}, {"M", month.toVariant()}, {"A", p.at(4)},
                          {"S", svn.toVariant()}, {"D", svd.toVariant()}});
            db().execute("insert into A14R6D (NMD, NMB, KUT, DAN, DAM1, DAM2, DAM3, AVT, D1N) values (gen_id(NMR_ID, 1), "
                         ":B, :K, :V, :M, 0, 0, 'a', :S)",
                         {{"B", nmb}, {"K", kut}, {"V", base.toVariant()}, {"M", month.toVariant()},
                          {"S", computed(base, month, pp1).toVariant()}});
            if (i == 0)
                periods = readback::insertPeriods("A14R6E", "NME", "NEE", nmb, year, from);
        }
        QVERIFY(periods > 1);
        const rsv1::FormedNumbers formed = rsv1::FormReport(nmr, 1, nullptr);
        QVERIFY(formed.pch2 > 1);
        const QStringList keys{"NMR", "NMB", "NMC", "NMD", "NME", "NEE", "NMF", "INS", "N11", "N14"};
        const QString person = QStringLiteral(" join A14R6B B on B.NMB = T.NMB where B.NMR = :N");
        const QStringList tables{
            "select T.* from A10ADV62D T where T.NMR = :N and T.FRM = 'rsv-1-6'",
            "select T.* from A14R6B T where T.NMR = :N",
            "select B.NZL as PERSON, T.* from A14R6C T" + person,
            "select B.NZL as PERSON, T.* from A14R6D T" + person,
            "select B.NZL as PERSON, M.DAT1 as MAIN1, M.DAT2 as MAIN2, T.* from A14R6E T "
            "join A14R6B B on B.NMB = T.NMB left join A14R6E M on M.NME = T.NEE where B.NMR = :N"};
        const auto report = [&](qint64 key) { return readback::report(tables, key, keys); };
        const QList<QStringList> source = report(nmr);
        QCOMPARE(source.last().size(), 2 * periods);
        const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, form);
        QTemporaryDir tmp;
        const QStringList written = rsv1xml::WriteFiles(tmp.path(), d);
        QStringList packs;
        for (int i = 1; i < written.size(); ++i)   // the calculation first
            packs << QFileInfo(written.at(i)).fileName();
        QCOMPARE(packs.size(), 2);   // the initial pack and the corrective one

        readback::FreshDatabase fresh(QStringLiteral("rsv1load-fresh"));
        rsv1::LoadOptions o = options();
        o.date = date;
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), packs, packs, packPeriod, o);
        QVERIFY(r.nmr != 0);
        const QStringList faults = readback::loadFaults(tables, source, report(r.nmr), r.log, int(persons.size()),
                                                        QStringLiteral("A14R6B"), r.nmr);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

TESTKIT_MAIN(TestRsv1Load)
#include "tst_rsv1_load.moc"
#ifndef Q_MOC_RUN
} }
#endif

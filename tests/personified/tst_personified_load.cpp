// Loads of received SZV-6-1, SZV-6-2 and SZV-6-4 packs into a new ADV-6-2 report on a
// fresh database: the ADV-6-2 writer's own files (export, then load) validated against
// the Fund's check schemas first, records saved whole or not at all, and a load that
// fails in its last file leaving every table as it was, with the file and line named.
#include "adv62_sample.h"
#include "pfr700load_kit.h"
#include "readback_kit.h"
#include "schemalimits.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_form.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/load/avertan_load.h"
#include "core/pfr700/pfr700_read.h"
#include "core/pfr700/pfr700_scan.h"
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_load {
#endif

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }
QString money(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("0.00");
}

// The writer's files of a report in `dir`, each validated against its check schema;
// the pack files' names (the inventory left out).
QStringList writeValidated(const QString &dir, const adv62::ExportData &d)
{
    const QStringList paths = adv62::WriteFiles(dir, d);
    QStringList names;
    for (int i = 1; i < paths.size(); ++i) {
        const pfr700::FileHeader h = [&] {
            QFile f(paths.at(i));
            return f.open(QIODevice::ReadOnly) ? pfr700::ReadFileHeader(f.readAll(), paths.at(i)) : pfr700::FileHeader{};
        }();
        const char *xsd = h.kind == pfr700::DocKind::Szv64 ? adv62sample::Szv64Xsd : adv62sample::Szv6Xsd;
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(paths.at(i), xsdcheck::schemaPath(QString::fromUtf8(xsd)));
        if (!errors.isEmpty())
            qWarning() << paths.at(i) << errors;
        if (h.kind == pfr700::DocKind::None || !errors.isEmpty())
            return {};
        names << QFileInfo(paths.at(i)).fileName();
    }
    return names;
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
}

const QStringList kTables = {"AVERTAN", "A10ADV62", "A10ADV62A", "A10ADV62B", "A10ADV62C", "A10ADV62D", "PASPO"};
QStringList tableCounts() { return pfr700kit::tableCounts(kTables); }

avertan::Adv62LoadOptions options(bool update = false)
{
    avertan::Adv62LoadOptions o;
    o.date = QDate(2012, 4, 20);
    o.accepted = QStringLiteral("*");
    o.update = update;
    return o;
}

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QStringDecoder("windows-1251")(f.readAll()) : QString();
}

void putText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(*Cp1251::encode(text));
}

// Every value of element `name` in `text` replaced by `value`; a free text's last
// letter made different for each occurrence, so that persons stay apart. The count.
int replaceValues(QString &text, const QString &name, const schemalimits::Limit &value)
{
    static const QString letters = QStringLiteral("АБВГДЕЖЗИКЛМНОП");
    const QRegularExpression re(QStringLiteral("<%1>[^<]*</%1>").arg(name));
    int n = 0;
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch m = re.match(text, at);
        if (!m.hasMatch())
            return n;
        QString v = value.longest;
        if (!value.enumerated)
            v[v.size() - 1] = letters.at(n % letters.size());
        const QString element = QStringLiteral("<%1>%2</%1>").arg(name, v);
        text.replace(m.capturedStart(), m.capturedLength(), element);
        at = m.capturedStart() + element.size();
        ++n;
    }
}

// The writer's packs of the 2012 sample report in `dir` (`names`); the first pack's path,
// Иванов's initial SZV-6-2 pack, empty when they were not written.
QString firstSamplePack(const QString &dir, QStringList &names)
{
    names = writeValidated(dir, adv62sample::report2012());
    return names.isEmpty() ? QString() : QDir(dir).filePath(names.first());
}

int periodCode(const QString &year, const QString &quarter)
{
    return (year.toInt() - 2000) * 1000 + 300 + quarter.toInt();
}

} // namespace

class TestPersonifiedLoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The loads' log lies in the program folder: one of this process's own, not
        // the folder of the executables that other tests share.
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("personifiedload"));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    // The writer's packs of a report loaded back: one formed report of the chosen
    // period, every pack with its period, kind, form and count, every record with
    // its person, sums, address and periods of work; the pack range.
    void exportLoadRoundTrip_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("2012 SZV-6-1, SZV-6-2") << 2012;
        QTest::newRow("2013 SZV-6-4") << 2013;
    }
    void exportLoadRoundTrip()
    {
        QFETCH(int, which);
        const adv62::ExportData d = which == 2012 ? adv62sample::report2012() : adv62sample::report2013();
        QTemporaryDir tmp;
        const QStringList names = writeValidated(tmp.path(), d);
        QCOMPARE(names.size(), d.packs.size());
        const int nmp = periodCode(d.report.year, d.report.quarter);
        const avertan::Adv62LoadResult r =
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), nmp, options());
        const QVariantMap key{{"N", r.nmr}};
        QCOMPARE(scalar("select FRM || '|' || NMP || '|' || STS || '|' || STR from AVERTAN where NMR = :N", key).toString(),
                 QStringLiteral("adv-6-2|%1|*|*").arg(nmp));
        qint64 lo = 0, hi = 0;
        for (const pfr700::Szv6Pack &p : d.packs) {
            lo = lo ? std::min(lo, p.pch) : p.pch;
            hi = std::max(hi, p.pch);
            const QVariantMap pk{{"N", r.nmr}, {"P", p.pch}};
            const int packNmp = p.sve == QLatin1String("3") ? nmp : periodCode(p.year, p.quarter);
            const QString frm = p.kind == pfr700::Szv6Kind::Szv64   ? QStringLiteral("szv-6-4")
                                : p.kind == pfr700::Szv6Kind::Szv61 ? QStringLiteral("szv-6-1")
                                                                    : QStringLiteral("szv-6-2");
            QCOMPARE(scalar("select NMP || '|' || SVE || '|' || KAT || '|' || FRM || '|' || KZL from A10ADV62D "
                            "where NMR = :N and PCH = :P", pk)
                         .toString(),
                     QStringLiteral("%1|%2|%3|%4|%5").arg(packNmp).arg(p.sve, p.kat, frm).arg(p.persons.size()));
            QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N and NMP = :P", {{"N", r.nmr}, {"P", packNmp}}), 1);
            int n = 0;
            for (const pfr700::Szv6Person &e : p.persons) {
                ++n;
                // Number 1 in a pack is its inventory.
                const QVariantMap bk{{"N", r.nmr}, {"P", p.pch}, {"Z", n + 1}};
                const QString where = QStringLiteral(" from A10ADV62B b join A10ADV62D d on d.NMD = b.NMD "
                                                     "where b.NMR = :N and d.PCH = :P and b.NZL = :Z");
                QCOMPARE(scalar("select b.NST || '|' || b.FM || '|' || b.IM || '|' || b.OT || '|' || b.SVE || '|' || "
                                "b.NMP || '|' || p.NST || '|' || p.FM from A10ADV62B b join A10ADV62D d on d.NMD = b.NMD "
                                "join PASPO p on p.INS = b.INS where b.NMR = :N and d.PCH = :P and b.NZL = :Z", bk)
                             .toString()
                             .toUpper(),
                         QStringLiteral("%1|%2|%3|%4|%5|%6|%1|%2").arg(e.nst, e.fm, e.im, e.ot, p.sve).arg(packNmp).toUpper());
                const QString w = QStringLiteral(" from A10ADV62B b join A10ADV62D d on d.NMD = b.NMD "
                                                 "where b.NMR = :N and d.PCH = :P and b.NZL = :Z");
                if (p.sve != QLatin1String("1")) {
                    QCOMPARE(money(scalar("select b.STN" + w, bk)), money(e.stn));
                    QCOMPARE(money(scalar("select b.STU" + w, bk)), money(e.stu));
                    QCOMPARE(money(scalar("select b.NKN" + w, bk)), money(e.nkn));
                    for (int m = 0; m < 3; ++m) {
                        const QString s = QString::number(m + 1);
                        QCOMPARE(money(scalar("select b.VM" + s + w, bk)), money(e.vm[m]));
                        QCOMPARE(money(scalar("select b.PM" + s + w, bk)), money(e.pm[m]));
                        QCOMPARE(money(scalar("select b.MM" + s + w, bk)), money(e.mm[m]));
                        QCOMPARE(money(scalar("select b.DA" + s + w, bk)), money(e.da[m]));
                        QCOMPARE(money(scalar("select b.DB" + s + w, bk)), money(e.db[m]));
                    }
                }
                if (!QString(e.adr).remove(QLatin1Char(',')).isEmpty())    // an empty address is not written
                    QCOMPARE(scalar("select b.ADR" + w, bk).toString().toUpper(), e.adr.toUpper());
                // SZV-6-2 files carry the periods of work in a form of their own; SZV-6-1
                // and SZV-6-4 files one to one.
                if (p.kind == pfr700::Szv6Kind::Szv62)
                    continue;
                // Each period with its lines of additional information under it.
                int lines = 0;
                for (const pfr700::Szv6Service &x : e.periods)
                    lines += 1 + int(x.components.size());
                QCOMPARE(count("select count(*) from A10ADV62C c join A10ADV62B b on b.NMB = c.NMB join A10ADV62D d "
                               "on d.NMD = b.NMD where b.NMR = :N and d.PCH = :P and b.NZL = :Z and c.NCC is null", bk),
                         int(e.periods.size()));
                QCOMPARE(count("select count(*) from A10ADV62C c join A10ADV62B b on b.NMB = c.NMB join A10ADV62D d "
                               "on d.NMD = b.NMD where b.NMR = :N and d.PCH = :P and b.NZL = :Z", bk),
                         lines);
                if (!e.periods.isEmpty())
                    QCOMPARE(scalar("select min(c.DAT1) from A10ADV62C c join A10ADV62B b on b.NMB = c.NMB join "
                                    "A10ADV62D d on d.NMD = b.NMD where b.NMR = :N and d.PCH = :P and b.NZL = :Z", bk)
                                 .toDate(),
                             e.periods.first().dat1);
            }
        }
        // The inventory takes the number before the first pack, the written one's
        // here, and the report the counts of initial and other packs it wrote.
        QCOMPARE(lo - 1, d.pch1);
        QCOMPARE(scalar("select PCH1 || '-' || PCH2 from AVERTAN where NMR = :N", key).toString(),
                 QStringLiteral("%1-%2").arg(d.pch1).arg(hi));
        QCOMPARE(scalar("select KP1 || '/' || KP2 from A10ADV62 where NMR = :N", key).toString(),
                 QStringLiteral("%1/%2").arg(d.kp1).arg(d.kp2));
        QVERIFY(r.log.startsWith(QStringLiteral("Файл: ") + QDir(tmp.path()).filePath(names.first())));
        QFile log(pfr700::LoadLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()), r.log);
    }

    // The same person twice in a pack: the second record is left out whole (none of
    // its periods of work stay) with the duplicate's line; a corrective pack of a
    // period the list lacks is not loaded and says why; a second load of the same
    // files finds the employees the first one added.
    void recordsSavedWholeOrNotAtAll()
    {
        adv62::ExportData d = adv62sample::report2012();
        QVector<pfr700::Szv6Pack> packs;
        for (pfr700::Szv6Pack p : d.packs) {
            if (p.pch == 10012)
                p.persons << p.persons.first();
            if (p.pch == 10012 || p.pch == 10013)
                packs << p;
        }
        d.packs = packs;
        QTemporaryDir tmp;
        const QStringList names = writeValidated(tmp.path(), d);
        QCOMPARE(names.size(), 2);
        const pfr700::Szv6Person &twice = d.packs.first().persons.first();
        const int periods = count("select count(*) from A10ADV62C");
        // The corrective pack's quarter (4th of 2011) taken out of the period list.
        db().execute("update V_PER set GOD = '1999' where NMP = 11304");
        const avertan::Adv62LoadResult r =
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 12301, options());
        db().execute("update V_PER set GOD = '2011' where NMP = 11304");
        const QVariantMap key{{"N", r.nmr}};
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", key), d.packs.first().persons.size() - 1);
        QCOMPARE(scalar("select KZL from A10ADV62D where NMR = :N and PCH = 10012", key).toInt(),
                 int(d.packs.first().persons.size()) - 1);
        QCOMPARE(count("select count(*) from A10ADV62D where NMR = :N and PCH = 10013", key), 0);
        QCOMPARE(count("select count(*) from A10ADV62C") - periods,
                 count("select count(*) from A10ADV62C c join A10ADV62B b on b.NMB = c.NMB where b.NMR = :N", key));
        const QStringList lines = r.log.split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QStringLiteral(" [-] %1    ; %2; %3; %4; уже есть сведения по работнику")
                                    .arg(twice.nst, twice.fm.toUpper(), twice.im.toUpper(), twice.ot.toUpper())),
                 qPrintable(r.log));
        QVERIFY(lines.contains(QStringLiteral(" [-] пачка без отчетного периода не загружена")));
        QVERIFY(lines.contains(QStringLiteral("Обработано индивидуальных сведений: %1").arg(d.packs.first().persons.size())));
        // Loaded before: every person is found by number, nothing added or differing.
        QVERIFY2(lines.contains(QStringLiteral("     %1    ; %2; %3; %4; ")
                                    .arg(twice.nst, twice.fm.toUpper(), twice.im.toUpper(), twice.ot.toUpper())),
                 qPrintable(r.log));
        QVERIFY(lines.contains(QStringLiteral("Добавлено новых работников [+]: 0")));
    }

    // One insurance number twice in a pack under two names, the second record refused
    // as a repeat: what matching it changed in the employee book stays, and its " [-] "
    // line shows each change with its mark; the counts count the marks shown.
    void refusedRecordShowsItsChanges_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("nst");
        QTest::addColumn<QStringList>("first");    // surname, first name, patronymic
        QTest::addColumn<QStringList>("second");   // of the refused record
        QTest::addColumn<QString>("refused");      // its line after the number
        QTest::addColumn<QString>("book");         // the employee after the load
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("differing");
        QTest::newRow("renamed by the update")
            << true << QStringLiteral("210-000-000 01") << QStringList{"ИВАНОВ", "ПЁТР", "ИЛЬИЧ"}
            << QStringList{"ИВАНОВ", "АННА", ""} << QStringLiteral("    ; ИВАНОВ; АННА [#]; ; уже есть сведения по работнику")
            << QStringLiteral("ИВАНОВ|АННА|ИЛЬИЧ") << 0 << 1;
        QTest::newRow("empty patronymic filled")
            << false << QStringLiteral("210-000-000 02") << QStringList{"ИВАНОВ", "ПЁТР", ""}
            << QStringList{"ИВАНОВ", "ПЁТР", "ИЛЬИЧ"}
            << QStringLiteral("    ; ИВАНОВ; ПЁТР; ИЛЬИЧ [*]; уже есть сведения по работнику")
            << QStringLiteral("ИВАНОВ|ПЁТР|ИЛЬИЧ") << 1 << 0;
    }
    void refusedRecordShowsItsChanges()
    {
        QFETCH(bool, update);
        QFETCH(QString, nst);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, refused);
        QFETCH(QString, book);
        QFETCH(int, filled);
        QFETCH(int, differing);
        adv62::ExportData d = adv62sample::report2012();
        QVector<pfr700::Szv6Pack> packs;
        for (pfr700::Szv6Pack p : d.packs)
            if (p.pch == 10012) {
                pfr700::Szv6Person a = p.persons.first();
                a.nst = nst;
                pfr700::Szv6Person b = a;
                a.fm = first.at(0), a.im = first.at(1), a.ot = first.at(2);
                b.fm = second.at(0), b.im = second.at(1), b.ot = second.at(2);
                p.persons = {a, b};
                packs << p;
            }
        d.packs = packs;
        QTemporaryDir tmp;
        const QStringList names = writeValidated(tmp.path(), d);
        QCOMPARE(names.size(), 1);
        const avertan::Adv62LoadResult r =
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 12301, options(update));
        const QString block = pfr700kit::block(r.log, QDir(tmp.path()).filePath(names.first()));
        const QStringList lines = block.split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QStringLiteral(" [+] ") + nst + QStringLiteral("    ; ") + first.join(QStringLiteral("; "))),
                 qPrintable(block));
        QVERIFY2(lines.contains(QStringLiteral(" [-] ") + nst + refused), qPrintable(block));
        QVERIFY2(block.endsWith(pfr700kit::counts(2, 1, 1, filled, differing, update)), qPrintable(block));
        QCOMPARE(scalar("select FM || '|' || IM || '|' || OT from PASPO where NST = :N", {{"N", nst}}).toString(), book);
    }

    // An inventory names its packs in capitals, the writer writes them in small
    // letters: a listed pack that is no XML is named as it lies in the folder, with its
    // cause, not as missing; the other packs load.
    void listedPackNamedWhateverItsCase()
    {
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        const QStringList written = writeValidated(tmp.path(), adv62sample::report2012());
        QCOMPARE(written.size(), 4);
        QVERIFY(written.first().endsWith(QStringLiteral(".xml")));
        {
            QFile f(dir.filePath(written.first()));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QStringLiteral("Ведомость за июль\r\n").toUtf8());
        }
        const pfr700::ScanResult scan = pfr700::ScanImportFolder(tmp.path(), QStringLiteral("087-105-012345"),
                                                                 pfr700::PeriodTable::Load(), pfr700::ScanFamily::Adv62);
        QStringList names;
        for (const pfr700::ScanCalc &c : scan.calcs)
            if (!c.nmr.isNull())
                for (const pfr700::ScanPack &p : scan.packs)
                    if (p.nmr == c.nmr)
                        names << p.fnm;
        // The damaged pack as its inventory names it.
        QVERIFY2(names.contains(written.first().toUpper()), qPrintable(names.join(QLatin1Char(' '))));
        QCOMPARE(names.size(), 4);
        const avertan::Adv62LoadResult r = avertan::LoadAdv62Packs(tmp.path(), names, scan.found, 12301, options());
        QVERIFY2(r.log.split(QLatin1Char('\n'))
                     .contains(QStringLiteral("Файл: %1, строка 1: файл поврежден: нет открывающего тега")
                                   .arg(dir.filePath(written.first()))),
                 qPrintable(r.log));
        QCOMPARE(count("select count(*) from A10ADV62D where NMR = :N", {{"N", r.nmr}}), 3);
    }

    // The folder as received: the writer's 2012 inventory with its four packs, two 2013
    // SZV-6-4 packs that no inventory names, a malformed file and a section 6 pack's
    // kind of file passed over; the inventory row of its quarter, its packs tied to it,
    // one period row per period of the others.
    void scanTiesPacksToInventory()
    {
        QTemporaryDir tmp;
        QVERIFY(!writeValidated(tmp.path(), adv62sample::report2012()).isEmpty());
        QVERIFY(!writeValidated(tmp.path(), adv62sample::report2013()).isEmpty());
        QFile::remove(QDir(tmp.path()).filePath(adv62::InventoryFileName(adv62sample::report2013())));
        QFile broken(QDir(tmp.path()).filePath(QStringLiteral("broken.xml")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>");
        broken.close();
        const pfr700::ScanResult r = pfr700::ScanImportFolder(tmp.path(), QStringLiteral("087-105-012345"),
                                                              pfr700::PeriodTable::Load(), pfr700::ScanFamily::Adv62);
        QCOMPARE(r.errors.size(), 1);
        QVERIFY(r.errors.first().contains(QStringLiteral("broken.xml")));
        QStringList calcs;
        for (const pfr700::ScanCalc &c : r.calcs)
            calcs << QStringLiteral("%1 %2 %3").arg(c.nmr.isNull() ? QStringLiteral("-") : QStringLiteral("inv")).arg(c.period.nmp)
                         .arg(c.dat.toString(Qt::ISODate));
        QCOMPARE(calcs.join(QLatin1String("; ")), QStringLiteral("- 13301 ; - 13303 ; inv 12301 2012-04-10"));
        QStringList packs;
        for (const pfr700::ScanPack &p : r.packs)
            packs << QStringLiteral("%1 %2 %3 %4").arg(p.nmr.isNull() ? QStringLiteral("-") : QStringLiteral("inv"),
                                                       p.nmp.toString(), p.frm, p.fnm.mid(38, 5));
        packs.sort();
        QCOMPARE(packs.join(QLatin1String("; ")),
                 QStringLiteral("- 13301 szv-6-4 10022; - 13303 szv-6-4 10021; inv 11303 szv-6-1 10014; "
                                "inv 11304 szv-6-1 10013; inv 12301 szv-6-1 10012; inv 12301 szv-6-1 10015"));
    }

    // The reader on the writer's files as received from elsewhere: a root without the
    // Fund's namespace and a month written "07" read the same; an "ИТОГ" row stores
    // nothing; an empty "Отчество" is empty, not its end tag.
    void readerValues()
    {
        auto golden = [](const char *name) {
            QFile f(QStringLiteral(VERTAN_SOURCE_DIR "/tests/personified/golden/") + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QByteArray bytes = golden("adv62_2013_szv64_initial.xml");
        const QByteArray month = *Cp1251::encode(QStringLiteral("<Месяц>7<"));
        QVERIFY(bytes.contains(month) && bytes.contains(" xmlns=\"http://schema.pfr.ru\""));
        bytes.replace(month, *Cp1251::encode(QStringLiteral("<Месяц>07<")));
        bytes.replace(" xmlns=\"http://schema.pfr.ru\"", "");
        const pfr700::Adv62Pack a = pfr700::ReadAdv62Pack(bytes, QStringLiteral("a.xml"));
        QCOMPARE(a.header.kind, pfr700::DocKind::Szv64);
        QCOMPARE(a.header.packNumber, 10021);
        QCOMPARE(a.persons.size(), 1);
        const pfr700::Adv62Person &p = a.persons.first();
        QCOMPARE(p.formKind, QStringLiteral("СЗВ-6-4"));
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5").arg(p.vm[0].toString(2, QLatin1Char('.')), p.vm[1].toString(2, QLatin1Char('.')),
                                                      p.vm[2].toString(2, QLatin1Char('.')), p.pm[0].toString(2, QLatin1Char('.')),
                                                      p.da[1].toString(2, QLatin1Char('.'))),
                 QStringLiteral("12.50 -0.50 0.00 10.00 7.25"));
        QCOMPARE(p.contract, QStringLiteral("ГРАЖДАНСКО-ПРАВОВОЙ"));
        const pfr700::Adv62Pack c = pfr700::ReadAdv62Pack(golden("adv62_2012_szv62_cancelling.xml"), QStringLiteral("c.xml"));
        QCOMPARE(c.header.kind, pfr700::DocKind::Szv61);
        QCOMPARE(c.persons.size(), 1);
        QCOMPARE(c.persons.first().fm + QLatin1Char('|') + c.persons.first().ot, QStringLiteral("ПЕТРОВА|"));
        QCOMPARE(c.persons.first().corrYear + c.persons.first().corrQuarter, QStringLiteral("20113"));
        // The ADV-6-2 inventory's header: its period, date and the packs it names.
        const pfr700::FileHeader h = pfr700::ReadFileHeader(golden("adv62_2012_inventory.xml"), QStringLiteral("i.xml"));
        QCOMPARE(h.kind, pfr700::DocKind::Adv62Inventory);
        QCOMPARE(h.rpfr + QLatin1Char('|') + h.year + h.quarter + QLatin1Char('|') + h.filled.toString(Qt::ISODate),
                 QStringLiteral("087-105-012345|20121|2012-04-10"));
        QStringList named;
        for (const pfr700::NamedPack &n : h.packs)
            named << n.fileName.mid(38, 5) + (n.corrective ? QStringLiteral("к") : QString());
        QCOMPARE(named.join(QLatin1Char(' ')), QStringLiteral("10012 10015 10013к 10014к"));
        QCOMPARE(pfr700::ReadFileHeader(golden("adv62_2012_szv61_initial.xml"), QStringLiteral("s.xml")).kind,
                 pfr700::DocKind::Szv61);
    }

    // A value that does not convert in the last file: the load stops naming the file
    // and its line, and every table is as before (the first file's packs, records and
    // new employees included). A name with a folder part is never opened.
    void failureLeavesNothing()
    {
        int line = 0;
        adv62::ExportData d = adv62sample::report2013();
        for (pfr700::Szv6Person &p : d.packs.first().persons) {
            p.fm = QStringLiteral("Новиков");
            p.nst = QStringLiteral("123-456-789 64");
        }
        QTemporaryDir tmp;
        QStringList names = writeValidated(tmp.path(), d);
        QCOMPARE(names.size(), 2);
        // The month of the first payment row made 13, in the pack that loads last.
        const QByteArray month = *Cp1251::encode(QStringLiteral("<Месяц>"));
        QString last;
        for (int i = 0; i < names.size() && last.isEmpty(); ++i) {
            QFile f(QDir(tmp.path()).filePath(names.at(i)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            const qsizetype pos = bytes.indexOf(month);
            if (pos < 0)
                continue;
            line = int(bytes.left(pos).count('\n')) + 1;
            bytes.insert(pos + month.size(), "1");    // "7" becomes "17"
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            last = f.fileName();
            names.move(i, names.size() - 1);
        }
        QVERIFY(!last.isEmpty());
        const QStringList before = tableCounts();
        try {
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 13303, options());
            QFAIL("the load did not stop");
        } catch (const pfr700::LoadError &e) {
            QVERIFY2(e.text().startsWith(last + QStringLiteral(", строка %1").arg(line)), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("\"17\"")), qPrintable(e.text()));
        }
        QCOMPARE(tableCounts(), before);
        QCOMPARE(count("select count(*) from PASPO where FM = 'Новиков'"), 0);

        names.replace(1, QStringLiteral("../") + QFileInfo(tmp.path()).fileName() + QLatin1Char('/') + names.at(1));
        const avertan::Adv62LoadResult r =
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 13303, options());
        QVERIFY(r.log.contains(QStringLiteral("не существует")));
        QCOMPARE(count("select count(*) from A10ADV62D where NMR = :N", {{"N", r.nmr}}), 1);
    }

    // Random damage through the real load: one of the 2012 report's four pack files
    // gets one or two characters of its values changed (digits, a letter, signs) or
    // is cut short. Each load either makes a whole formed report (as many records as
    // its log says were added) or leaves every table as it was with an error naming
    // the damaged file.
    void mutatedFilesLoadWholeOrNothing()
    {
        QTemporaryDir tmp;
        const QStringList names = writeValidated(tmp.path(), adv62sample::report2012());
        QCOMPARE(names.size(), 4);
        QList<QByteArray> originals;
        for (const QString &n : names) {
            QFile f(QDir(tmp.path()).filePath(n));
            QVERIFY(f.open(QIODevice::ReadOnly));
            originals << f.readAll();
        }
        const QStringList found = filesIn(tmp.path());
        const QByteArray inventory = *Cp1251::encode(QStringLiteral("<ВХОДЯЩАЯ_ОПИСЬ"));
        QRandomGenerator rng(20120420);
        int loaded = 0, refused = 0;
        for (int i = 0; i < 40; ++i) {
            const int which = int(rng.bounded(quint32(names.size())));
            QByteArray m = originals.at(which);
            const qsizetype from = m.indexOf(inventory);
            QVERIFY(from > 0);
            if (i % 4 == 3) {
                m.truncate(from + qsizetype(rng.bounded(quint32(m.size() - from))));
            } else {
                pfr700kit::damageDigits(m, from, rng);
            }
            for (int f = 0; f < names.size(); ++f) {
                QFile out(QDir(tmp.path()).filePath(names.at(f)));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(f == which ? m : originals.at(f));
            }
            const QString damaged = QDir(tmp.path()).filePath(names.at(which));
            const QStringList before = tableCounts();
            try {
                const avertan::Adv62LoadResult r = avertan::LoadAdv62Packs(tmp.path(), names, found, 12301, options());
                QCOMPARE(scalar("select STS from AVERTAN where NMR = :N", {{"N", r.nmr}}).toString(), QStringLiteral("*"));
                int added = 0;
                static const QRegularExpression addedLine(QStringLiteral("^Добавлено индивидуальных сведений: (\\d+)$"),
                                                          QRegularExpression::MultilineOption);
                for (auto it = addedLine.globalMatch(r.log); it.hasNext();)
                    added += it.next().captured(1).toInt();
                QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", r.nmr}}), added);
                QCOMPARE(scalar("select sum(KZL) from A10ADV62D where NMR = :N", {{"N", r.nmr}}).toInt(), added);
                ++loaded;
            } catch (const pfr700::LoadError &e) {
                QVERIFY2(e.text().startsWith(damaged), qPrintable(e.text()));
                QCOMPARE(tableCounts(), before);
                ++refused;
            }
        }
        QVERIFY(loaded > 0);
        QVERIFY(refused > 0);
    }

    // Every pack the program writes for a report of each year of the ADV-6-2 forms,
    // loaded into a fresh database of the same organisation, gives the report back
    // row by row: the register row, the report's own row, its periods, packs,
    // records and their periods of work, each period with the codes of every list
    // the year offers, its units and figures and its line of additional information.
    // Every column the database lists is compared but the keys, which each database
    // gives its own (NMR, NMA, NMB, NMC, NMD, INS; NCC, the main period's key, stands
    // as the main period's dates; N11 and N14, keys of rows of the user's own books
    // of conditions, which a fresh folder need not hold). The log's counts are the
    // rows stored.
    void everyFileReadsBackWhole_data()
    {
        QTest::addColumn<QString>("year");
        Query q(db(), QStringLiteral("select distinct GOD from V_PER where FON = '3' order by GOD"));
        q.open();
        while (q.next()) {
            const QString god = q.value(0).toString();
            // The years whose records go into SZV-6 packs; later ones into section 6.
            if (TA10ADV62_dm::PeriodKindText(god).contains(QStringLiteral("СЗВ")))
                QTest::newRow(qPrintable(god)) << god;
        }
    }
    void everyFileReadsBackWhole()
    {
        QFETCH(QString, year);
        const QVariantMap y{{"G", year}};
        const int nmp = scalar("select min(NMP) from V_PER where FON = '3' and GOD = :G", y).toInt();
        const QDate from(year.toInt(), scalar("select MS1 from V_PER where NMP = :P", {{"P", nmp}}).toInt(), 1);
        const bool monthly = TA10ADV62_dm::PeriodKindText(year).contains(QStringLiteral("6-4"));
        const qint64 nmr = db().nextId();
        const QVariantMap n{{"N", nmr}, {"P", nmp}, {"D", from.addMonths(4)}};
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM) values (:N, :D, 'adv-6-2', :P, '', '*', '')", n);
        db().execute("insert into A10ADV62 (NMR, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, OKPO) "
                     "select first 1 :N, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, OKPO from S_OFF", n);
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", n);
        // One person with periods of every code (an SZV-6-1 or SZV-6-4 pack), one with a
        // single plain period (SZV-6-2 up to 2012).
        const QList<QStringList> persons{{"ИВАНОВА", "АННА", "ПЕТРОВНА", "112-233-445 95"},
                                         {"ПЕТРОВ", "ОЛЕГ", "", "123-456-789 64"}};
        int periods = 0;
        for (int i = 0; i < persons.size(); ++i) {
            const QStringList &p = persons.at(i);
            const qint64 ins = readback::addEmployee(p), nmb = db().nextId();
            QVariantMap r{{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"F", p.at(0)}, {"M", p.at(1)}, {"O", p.at(2)},
                          {"S", p.at(3)}};
            for (int m = 1; m <= 3; ++m) {
                const auto money = [&](int v) { return monthly ? Decimal::fromInt(v).divide(Decimal::fromInt(100), 2).toVariant() : Decimal().toVariant(); };
                r.insert(QStringLiteral("VM%1").arg(m), money(1000000 + 12345 * m + i));
                r.insert(QStringLiteral("PM%1").arg(m), money(900000 + 12345 * m + i));
                r.insert(QStringLiteral("MM%1").arg(m), money(100000 + i));
            }
            db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, PM1, MM1, VM2, PM2, MM2, VM3, PM3, "
                         "MM3, STN, STU, NKN, NKU, NST, FM, IM, OT) values (:B, :N, :P, :I, 'НР', 't', '3', :VM1, :PM1, "
                         ":MM1, :VM2, :PM2, :MM2, :VM3, :PM3, :MM3, 6543.21, 6500.00, 1234.56, 1200.00, :S, :F, :M, :O)", r);
            if (i == 0)
                periods = readback::insertPeriods("A10ADV62C", "NMC", "NCC", nmb, year, from);
            else
                db().execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, :D1, :D2)",
                             {{"B", nmb}, {"D1", from}, {"D2", from.addMonths(3).addDays(-1)}});
        }
        QVERIFY(periods > 1);
        adv62::FormReport(db(), nmr, 1);
        // The rows of a report, each table by every column the database lists.
        const QStringList keys{"NMR", "NMA", "NMB", "NMC", "NCC", "NMD", "INS", "N11", "N14"};
        const QString parent = QStringLiteral(" join A10ADV62B B on B.NMB = T.NMB join A10ADV62D D on D.NMD = B.NMD ");
        const QStringList tables{
            "select T.* from AVERTAN T where T.NMR = :N",
            "select T.* from A10ADV62 T where T.NMR = :N",
            "select T.* from A10ADV62A T where T.NMR = :N",
            "select T.* from A10ADV62D T where T.NMR = :N",
            "select D.PCH as PACK, T.* from A10ADV62B T join A10ADV62D D on D.NMD = T.NMD where T.NMR = :N",
            "select D.PCH as PACK, B.NZL as RECORD, M.DAT1 as MAIN1, M.DAT2 as MAIN2, T.* from A10ADV62C T" + parent +
                "left join A10ADV62C M on M.NMC = T.NCC where B.NMR = :N"};
        const auto report = [&](qint64 key) { return readback::report(tables, key, keys); };
        const QList<QStringList> source = report(nmr);
        QCOMPARE(source.last().size(), 2 * periods + 1);
        const QDate date = scalar("select DAT from AVERTAN where NMR = :N", n).toDate();
        const adv62::ExportData d = adv62::LoadExport(db(), nmr);
        QTemporaryDir tmp;
        const QStringList names = adv62::WriteFiles(tmp.path(), d);
        QStringList packs;
        for (int i = 1; i < names.size(); ++i)   // the inventory first
            packs << QFileInfo(names.at(i)).fileName();
        QVERIFY(!packs.isEmpty());

        readback::FreshDatabase fresh(QStringLiteral("personifiedload-fresh"));
        avertan::Adv62LoadOptions o = options();
        o.date = date;
        const avertan::Adv62LoadResult r = avertan::LoadAdv62Packs(tmp.path(), packs, filesIn(tmp.path()), nmp, o);
        const QStringList faults = readback::loadFaults(tables, source, report(r.nmr), r.log, int(persons.size()),
                                                        QStringLiteral("A10ADV62B"), r.nmr);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every text a load keeps holds what the Fund's schemas allow its element: the
    // reading takes no less, and the column that keeps it holds what the reading takes.
    // Both sides are read, not listed: the schemas' types and the database's columns.
    void storedTextsHoldWhatTheSchemasAllow()
    {
        const QHash<QString, schemalimits::Limit> schema = schemalimits::ElementLimits();
        QVERIFY(schema.size() > 100);
        QStringList wrong;
        for (const pfr700::StoredText &f : pfr700::StoredTexts()) {
            const QString element = QString::fromUtf8(f.element), column = QString::fromUtf8(f.column);
            const int width = schemalimits::ColumnLength(db(), column);
            if (width < f.limit)
                wrong << QStringLiteral("%1: %2 holds %3, the reading takes %4").arg(element, column).arg(width).arg(f.limit);
            if (schema.value(element).length > f.limit)
                wrong << QStringLiteral("%1: the schemas allow %2, the reading takes %3")
                             .arg(element)
                             .arg(schema.value(element).length)
                             .arg(f.limit);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every procedure that hands a period's list position on takes it whole, in a new
    // database and in one brought up by the update script from the narrower shape.
    void listPositionWholeThroughEveryProcedure()
    {
        const QString narrow = QStringLiteral(
            "select list(trim(P.RDB$PROCEDURE_NAME)) from RDB$PROCEDURE_PARAMETERS P join RDB$FIELDS F on "
            "F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE where P.RDB$PARAMETER_NAME = 'P11A' and F.RDB$CHARACTER_LENGTH < 20");
        QCOMPARE(scalar(narrow).toString(), QString());
        // Every table's column too, the book the position is chosen from among them.
        QCOMPARE(scalar(QStringLiteral("select list(trim(R.RDB$RELATION_NAME)) from RDB$RELATION_FIELDS R join RDB$FIELDS F "
                                       "on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$FIELD_NAME = 'P11A' "
                                       "and F.RDB$CHARACTER_LENGTH < 20"))
                     .toString(),
                 QString());
        // The book's procedures as the previous release made them, brought up.
        db().execute(QStringLiteral("create or alter procedure V_P11_REF (NMR_ INTEGER) returns (NMR INTEGER, "
                                    "NAM VARCHAR(30), P11 VARCHAR(6), P11A VARCHAR(14), P12 VARCHAR(7), P12V VARCHAR(1), "
                                    "P13 VARCHAR(8), P13V VARCHAR(1), STS VARCHAR(1)) as begin suspend; end"));
        QCOMPARE(scalar(narrow).toString(), QStringLiteral("V_P11_REF"));
        db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190826_list_position_book.sql"));
        QCOMPARE(scalar(narrow).toString(), QString());
        QCOMPARE(schemalimits::ColumnLength(db(), QStringLiteral("V_P11.P11A")), 20);
        db().execute(QStringLiteral("create or alter procedure P_A14RZD6E2P (MAS_NME INTEGER) returns (P11A VARCHAR(14), "
                                    "P13C NUMERIC(5,2)) as begin suspend; end"));
        QCOMPARE(scalar(narrow).toString(), QStringLiteral("P_A14RZD6E2P"));
        db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190819_list_position_width.sql"));
        QCOMPARE(scalar(narrow).toString(), QString());
        for (const char *column : {"A10ADV62C.P11A", "A14R6E.P11A"})
            QCOMPARE(schemalimits::ColumnLength(db(), QString::fromUtf8(column)), 20);
        // The mark of a received address kept as text, on records made before it.
        QVERIFY(count("select count(*) from A10ADV62B") > 0);
        db().execute(QStringLiteral("alter table A10ADV62B drop ADT"));
        db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190819_received_address_text.sql"));
        QCOMPARE(schemalimits::ColumnLength(db(), QStringLiteral("A10ADV62B.ADT")), 1);
        QCOMPARE(count("select count(*) from A10ADV62B where ADT is distinct from ''"), 0);
    }

    // The writer's packs with every kept text at its schema maximum (the longest value
    // the schemas allow each element) load whole and go out again whole; one character
    // past the maximum refuses the load, naming the element, its line and the limit,
    // and nothing is written.
    void textsAtTheSchemasMaximumLoadWhole()
    {
        const QHash<QString, schemalimits::Limit> schema = schemalimits::ElementLimits();
        const adv62::ExportData d = adv62sample::report2012();
        QTemporaryDir tmp;
        const QStringList names = writeValidated(tmp.path(), d);
        QVERIFY(!names.isEmpty());
        const QStringList tables{"A10ADV62B", "A10ADV62C", "A10ADV62D", "PASPO"};
        QSet<QString> elements;
        for (const pfr700::StoredText &f : pfr700::StoredTexts())
            if (tables.contains(QString::fromUtf8(f.column).section(QLatin1Char('.'), 0, 0))
                && schema.contains(QString::fromUtf8(f.element)))
                elements << QString::fromUtf8(f.element);
        QHash<QString, int> placed;
        for (const QString &name : names) {
            const QString path = QDir(tmp.path()).filePath(name);
            QString text = fileText(path);
            for (const QString &e : std::as_const(elements))
                placed[e] += replaceValues(text, e, schema.value(e));
            putText(path, text);
        }
        // Updating the employee book: its names take the file's too.
        const avertan::Adv62LoadResult r =
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 12301, options(true));
        QVERIFY2(!r.log.contains(QStringLiteral("[-]")), qPrintable(r.log));
        for (const pfr700::StoredText &f : pfr700::StoredTexts()) {
            const QString element = QString::fromUtf8(f.element), column = QString::fromUtf8(f.column);
            if (!elements.contains(element) || !tables.contains(column.section(QLatin1Char('.'), 0, 0)))
                continue;
            QVERIFY2(placed.value(element) > 0, qPrintable(element + QStringLiteral(": in none of the files")));
            QCOMPARE(scalar(QStringLiteral("select max(char_length(%1)) from %2")
                                .arg(column.section(QLatin1Char('.'), 1), column.section(QLatin1Char('.'), 0, 0)))
                         .toInt(),
                     schema.value(element).length);
        }
        // Exported again, whole.
        const adv62::ExportData back = adv62::LoadExport(db(), r.nmr);
        QTemporaryDir out;
        QString written;
        for (const QString &path : adv62::WriteFiles(out.path(), back))
            written += fileText(path);
        QVERIFY(written.contains(QRegularExpression(
            QStringLiteral("<ПозицияСписка>[^<]{%1}</ПозицияСписка>").arg(schema.value(QStringLiteral("ПозицияСписка")).length))));

        // One past the list position's maximum.
        const QString path = QDir(tmp.path()).filePath(names.last());
        QString text = fileText(path);
        schemalimits::Limit over = schema.value(QStringLiteral("ПозицияСписка"));
        over.longest += QChar(0x0416);   // "Ж"
        over.enumerated = true;   // placed as it stands
        QCOMPARE(replaceValues(text, QStringLiteral("ПозицияСписка"), over), 1);
        putText(path, text);
        const QStringList before = tableCounts();
        try {
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 12301, options());
            QFAIL("loaded");
        } catch (const pfr700::LoadError &e) {
            QVERIFY2(e.text().startsWith(path + QStringLiteral(", строка ")), qPrintable(e.text()));
            QVERIFY2(e.text().endsWith(QStringLiteral("<ПозицияСписка>: \"%1\" длиннее %2 знаков")
                                           .arg(over.longest)
                                           .arg(over.length)),
                     qPrintable(e.text()));
        }
        QCOMPARE(tableCounts(), before);
        // A long value is quoted by its start only.
        schemalimits::Limit huge{5000, QString(5000, QChar(0x0416)), true};
        QCOMPARE(replaceValues(text, QStringLiteral("ПозицияСписка"), huge), 1);
        putText(path, text);
        try {
            avertan::LoadAdv62Packs(tmp.path(), names, filesIn(tmp.path()), 12301, options());
            QFAIL("loaded");
        } catch (const pfr700::LoadError &e) {
            QVERIFY2(e.text().endsWith(QStringLiteral("<ПозицияСписка>: \"%1…\" (5000 знаков) длиннее %2 знаков")
                                           .arg(QString(40, QChar(0x0416)))
                                           .arg(over.length)),
                     qPrintable(e.text().left(300)));
        }
        QCOMPARE(tableCounts(), before);
    }

    // An address of every kind the format gives, in place of Иванов's in the initial
    // SZV-6-2 pack: foreign and unstructured ones kept as their text (the index first)
    // and sent again as an unstructured address; a comma inside a part kept in its
    // part; a region the region book lacks, or parts longer together than the record
    // keeps, refuse the record with its cause and line, never stored short.
    void receivedAddressesKeptOrRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("stored");     // empty: the record refused
        QTest::addColumn<QString>("sent");       // the address as the file sends it again, or the refusal
        const QString ru = QStringLiteral("<АдресЗЛ><ТипАдреса>РОССИЙСКИЙ</ТипАдреса><Индекс>190000</Индекс><РоссийскийАдрес>"
                                          "%1<Улица><ГеографическоеНазвание>%2</ГеографическоеНазвание><Сокращение>УЛ"
                                          "</Сокращение></Улица><Дом><Номер>1</Номер></Дом></РоссийскийАдрес></АдресЗЛ>");
        const QString spb = QStringLiteral("<Регион><ГеографическоеНазвание>САНКТ-ПЕТЕРБУРГ</ГеографическоеНазвание>"
                                           "<Сокращение>Г</Сокращение></Регион>");
        QTest::newRow("foreign")
            << QStringLiteral("<АдресЗЛ><ТипАдреса>ИНОСТРАННЫЙ</ТипАдреса><Индекс>220030</Индекс><ИностранныйАдрес>"
                              "<КодСтраны>112</КодСтраны><НазваниеСтраны>БЕЛАРУСЬ</НазваниеСтраны><Адрес>Г. МИНСК, "
                              "УЛ. СОВЕТСКАЯ, Д. 1</Адрес></ИностранныйАдрес></АдресЗЛ>")
            << QStringLiteral("220030, БЕЛАРУСЬ, Г. МИНСК, УЛ. СОВЕТСКАЯ, Д. 1")
            << QStringLiteral("<ТипАдреса>НЕСТРУКТУРИРОВАННЫЙ</ТипАдреса><Индекс>220030</Индекс><НеструктурированныйАдрес>"
                              "<Адрес>БЕЛАРУСЬ, Г. МИНСК, УЛ. СОВЕТСКАЯ, Д. 1</Адрес>");
        QTest::newRow("unstructured")
            << QStringLiteral("<АдресЗЛ><ТипАдреса>НЕСТРУКТУРИРОВАННЫЙ</ТипАдреса><НеструктурированныйАдрес><Адрес>"
                              "Г. МОСКВА, УЛ. ТВЕРСКАЯ, Д. 1</Адрес></НеструктурированныйАдрес></АдресЗЛ>")
            << QStringLiteral("Г. МОСКВА, УЛ. ТВЕРСКАЯ, Д. 1")
            << QStringLiteral("<ТипАдреса>НЕСТРУКТУРИРОВАННЫЙ</ТипАдреса><НеструктурированныйАдрес>"
                              "<Адрес>Г. МОСКВА, УЛ. ТВЕРСКАЯ, Д. 1</Адрес>");
        QTest::newRow("comma inside a part")
            << ru.arg(spb, QStringLiteral("СОВЕТСКАЯ, 1-Я")) << QStringLiteral("190000,78,,,,СОВЕТСКАЯ 1-Я УЛ,1,,")
            << QStringLiteral("<ГеографическоеНазвание>СОВЕТСКАЯ 1-Я</ГеографическоеНазвание>");
        QTest::newRow("region not in the book")
            << ru.arg(QStringLiteral("<Регион><ГеографическоеНазвание>НЕТАКАЯ</ГеографическоеНазвание><Сокращение>ОБЛ"
                                     "</Сокращение></Регион>"),
                      QStringLiteral("ТВЕРСКАЯ"))
            << QString() << QStringLiteral("региона «НЕТАКАЯ ОБЛ» нет в справочнике регионов");
        QTest::newRow("parts at their maximum, too long together")
            << ru.arg(spb + QStringLiteral("<Город><ГеографическоеНазвание>%1</ГеографическоеНазвание></Город>")
                                .arg(QString(200, QChar(0x0416))),
                      QString(200, QChar(0x0416)))
            << QString()
            << QStringLiteral("длиннее 240 знаков");
    }
    void receivedAddressesKeptOrRefused()
    {
        QFETCH(QString, address);
        QFETCH(QString, stored);
        QFETCH(QString, sent);
        // The insurer's details the export writes.
        db().execute(QStringLiteral("update S_OFF set RPFR = '087-105-012345', INN = '7701234564', KPP = '770101001', "
                                    "ORG = 'ООО ПРОБА'"));
        QTemporaryDir tmp;
        QStringList names;
        const QString path = firstSamplePack(tmp.path(), names);
        QVERIFY(!path.isEmpty());
        QString text = fileText(path);
        const QRegularExpression block(QStringLiteral("<АдресЗЛ>.*?</АдресЗЛ>"),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = block.match(text);
        QVERIFY(m.hasMatch());
        text.replace(m.capturedStart(), m.capturedLength(), address);
        putText(path, text);
        const int line = int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(adv62sample::Szv6Xsd)));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        const avertan::Adv62LoadResult r = avertan::LoadAdv62Packs(tmp.path(), {names.first()}, filesIn(tmp.path()), 12301, options());
        const QVariantMap k{{"N", r.nmr}, {"S", QStringLiteral("112-233-445 95")}};
        if (stored.isEmpty()) {
            QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N and NST = :S", k), 0);
            QVERIFY2(r.log.contains(QStringLiteral(" [-] 112-233-445 95")), qPrintable(r.log));
            QVERIFY2(r.log.contains(QStringLiteral("адрес (строка %1)").arg(line)), qPrintable(r.log));
            QVERIFY2(r.log.contains(sent), qPrintable(r.log));
            return;
        }
        QCOMPARE(scalar("select ADR from A10ADV62B where NMR = :N and NST = :S", k).toString(), stored);
        // The loaded report goes out as it came, nothing refused.
        const adv62::ExportData back = adv62::LoadExport(db(), r.nmr);
        QVERIFY2(!adv62::Problems(back).Text().contains(QStringLiteral("адрес")), qPrintable(adv62::Problems(back).Text()));
        QTemporaryDir out;
        const QStringList written = adv62::WriteFiles(out.path(), back);
        QString all;
        for (int i = 1; i < written.size(); ++i) {
            const QStringList invalid = xsdcheck::validateWithoutRootNamespace(
                written.at(i), xsdcheck::schemaPath(QString::fromUtf8(adv62sample::Szv6Xsd)));
            QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
            all += fileText(written.at(i));
        }
        static const QRegularExpression between(QStringLiteral(">\\s+<"));
        all.replace(between, QStringLiteral("><"));
        QVERIFY2(all.contains(sent), qPrintable(all));
    }

    // An SZV-6-4 record whose contract is not its pack's (the pack's file sends the
    // pack's for all its records) is left out with its cause; a load that so stores
    // no record keeps nothing, not the employee it added either, and says so.
    void recordOfAnotherContractThanItsPack()
    {
        QTemporaryDir tmp;
        const QStringList names = writeValidated(tmp.path(), adv62sample::report2013());
        QVERIFY(!names.isEmpty());
        const QString path = QDir(tmp.path()).filePath(names.first());
        QString text = fileText(path);
        const QString civil = QStringLiteral("<ТипДоговора>ГРАЖДАНСКО-ПРАВОВОЙ</ТипДоговора>");
        QCOMPARE(text.count(civil), 2);   // the inventory's and the record's
        text.replace(text.lastIndexOf(civil), civil.size(), QStringLiteral("<ТипДоговора>ТРУДОВОЙ</ТипДоговора>"));
        putText(path, text);
        const QStringList before = tableCounts();
        const avertan::Adv62LoadResult r = avertan::LoadAdv62Packs(tmp.path(), {names.first()}, filesIn(tmp.path()), 13303, options());
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", r.nmr}}), 0);
        QVERIFY2(r.log.contains(QStringLiteral("; тип договора «ТРУДОВОЙ» не тот, что в описи пачки: «ГРАЖДАНСКО-ПРАВОВОЙ»\n")),
                 qPrintable(r.log));
        QCOMPARE(r.nmr, 0);
        QCOMPARE(tableCounts(), before);
        QVERIFY2(r.log.endsWith(pfr700::kNothingLoaded + QStringLiteral("\n\n")), qPrintable(r.log));
    }

    // An SZV-6-2 file sends one period of work and no special condition (a record with
    // them is an SZV-6-1's, as forming makes it): a received SZV-6-2 record with
    // privileged periods or with two periods would go out without them, so it is not
    // loaded and its line says why; the pack's other record is.
    void szv62RecordItsFileCannotSendRefused_data()
    {
        QTest::addColumn<QString>("periods");   // Иванов's periods of work, as the file gives them
        QTest::addColumn<QString>("cause");
        const QString start = QStringLiteral("<СтажевыйПериод><НомерСтроки>%1</НомерСтроки><ДатаНачалаПериода>%2"
                                             "</ДатаНачалаПериода><ДатаКонцаПериода>%3</ДатаКонцаПериода>");
        QTest::newRow("special conditions")
            << start.arg(QStringLiteral("1"), QStringLiteral("01.01.2012"), QStringLiteral("31.03.2012"))
                   + QStringLiteral("<КоличествоЛьготныхСоставляющих>1</КоличествоЛьготныхСоставляющих><ЛьготныйСтаж>"
                                    "<НомерСтроки>1</НомерСтроки><ОсобенностиУчета><ОсобыеУсловияТруда><ОснованиеОУТ>27-1"
                                    "</ОснованиеОУТ><ПозицияСписка>1010100А-1754Б</ПозицияСписка></ОсобыеУсловияТруда>"
                                    "</ОсобенностиУчета></ЛьготныйСтаж></СтажевыйПериод>")
            << QStringLiteral("СЗВ-6-2 не передает льготный стаж (27-1, 1010100А-1754Б): такие сведения подаются по форме СЗВ-6-1");
        QTest::newRow("two periods")
            << start.arg(QStringLiteral("1"), QStringLiteral("01.01.2012"), QStringLiteral("15.02.2012"))
                   + QStringLiteral("</СтажевыйПериод>")
                   + start.arg(QStringLiteral("2"), QStringLiteral("01.03.2012"), QStringLiteral("31.03.2012"))
                   + QStringLiteral("</СтажевыйПериод>")
            << QStringLiteral("СЗВ-6-2 передает один период работы, в записи их 2: такие сведения подаются по форме СЗВ-6-1");
    }
    void szv62RecordItsFileCannotSendRefused()
    {
        QFETCH(QString, periods);
        QFETCH(QString, cause);
        QTemporaryDir tmp;
        QStringList names;
        const QString path = firstSamplePack(tmp.path(), names);
        QVERIFY(!path.isEmpty());
        QString text = fileText(path);
        QVERIFY(text.contains(QStringLiteral("<ВидФормы>СЗВ-6-2</ВидФормы>")));
        const QRegularExpression own(QStringLiteral("<СтажевыйПериод>.*?</СтажевыйПериод>"),
                                     QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = own.match(text, text.indexOf(QStringLiteral("112-233-445 95")));
        QVERIFY(m.hasMatch());
        text.replace(m.capturedStart(), m.capturedLength(), periods);
        putText(path, text);
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(adv62sample::Szv6Xsd)));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        const avertan::Adv62LoadResult r = avertan::LoadAdv62Packs(tmp.path(), {names.first()}, filesIn(tmp.path()), 12301, options());
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N and NST = '112-233-445 95'", {{"N", r.nmr}}), 0);
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N and NST = '112-233-446 96'", {{"N", r.nmr}}), 1);
        // His line: not loaded (" [-] ", the employee's mark after it), and why.
        const QRegularExpression line(QStringLiteral("\n \\[-\\] [^\n]*112-233-445 95[^\n]*; ") + QRegularExpression::escape(cause)
                                      + QLatin1Char('\n'));
        QVERIFY2(r.log.contains(line), qPrintable(r.log));
    }

    // A person's insurance number with a letter among its digits refuses the file,
    // naming its line; nothing is written.
    void insuranceNumberWithALetterRefused()
    {
        QTemporaryDir tmp;
        QStringList names;
        const QString path = firstSamplePack(tmp.path(), names);
        QVERIFY(!path.isEmpty());
        QString text = fileText(path);
        const QString number = QStringLiteral("<СтраховойНомер>112-233-445 95</СтраховойНомер>");
        QVERIFY(text.contains(number));
        const int line = int(text.left(text.indexOf(number)).count(QLatin1Char('\n'))) + 1;
        text.replace(number, QStringLiteral("<СтраховойНомер>112-233-44A 95</СтраховойНомер>"));
        putText(path, text);
        const QStringList before = tableCounts();
        try {
            avertan::LoadAdv62Packs(tmp.path(), {names.first()}, filesIn(tmp.path()), 12301, options());
            QFAIL("loaded");
        } catch (const pfr700::LoadError &e) {
            QCOMPARE(e.text(), QStringLiteral("%1, строка %2: <СтраховойНомер>: СНИЛС \"112-233-44A 95\" неверен "
                                              "(нужно 999-999-999 99)")
                                   .arg(path)
                                   .arg(line));
        }
        QCOMPARE(tableCounts(), before);
    }
};

TESTKIT_MAIN(TestPersonifiedLoad)
#include "tst_personified_load.moc"
#ifndef Q_MOC_RUN
} }
#endif

// Pension Fund pack numbers of a year across own and received reports, in the order
// users meet them: an own SZV-K sent, then received ADV-6-2 files of the year (one
// whose numbers are free, one whose numbers collide), then own reports formed; and two
// workstations forming reports of one year at the same moment; a database installed
// before taking the update. What is checked is
// what the database keeps, the register list shows, the dialog offers, the export
// refuses and the files are named.
#include "adv62_sample.h"
#include "core/packnumbers.h"
#include "core/pfr700/pfr700_read.h"
#include "core/zr_dm.h"
#include "core/zrexport.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/load/avertan_load.h"
#include "personified/szvk/a02szvk_ops.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "core/prms.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/typing.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_pack_numbers {
#endif

namespace {

Database &db() { return zr_dm->db; }

// An own SZV-K of `year` formed and sent as the one pack `pch`.
qint64 sentSzvk(const QString &year, int pch)
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, GODP, STS, STR, PCH1, PCH2) "
                                "values (:N, '2013-01-15', 'szv-k', :G, '*', '*', :P, :P)"),
                 {{"N", nmr}, {"G", year}, {"P", pch}});
    db().execute(QStringLiteral("insert into A02SZVK (NMR, RPFR) values (:N, '087-105-012345')"), {{"N", nmr}});
    db().execute(QStringLiteral("insert into A02SZVKD (NMD, NMR, SVE, PCH, LGT, KZL) values (:D, :N, '3', :P, '', 1)"),
                 {{"D", db().nextId()}, {"N", nmr}, {"P", pch}});
    return nmr;
}

// The writer's files of an ADV-6-2 of 2012 whose inventory is `inventory` and whose
// four packs are numbered from `first`, each validated: the inventory's name first.
QStringList receivedAdv62(const QString &dir, int inventory, int first)
{
    adv62::ExportData d = adv62sample::report2012();
    d.pch1 = inventory;
    for (int i = 0; i < d.packs.size(); ++i)
        d.packs[i].pch = first + i;
    QStringList names;
    for (const QString &path : adv62::WriteFiles(dir, d)) {
        // The packs (SZV-6-1, SZV-6-2) against the Fund's schema.
        const QStringList errors =
            names.isEmpty() ? QStringList()
                            : xsdcheck::validateWithoutRootNamespace(
                                  path, xsdcheck::schemaPath(QString::fromUtf8(adv62sample::Szv6Xsd)));
        if (!errors.isEmpty()) {
            qWarning() << path << errors;
            return {};
        }
        names << QFileInfo(path).fileName();
    }
    return names;
}

avertan::Adv62LoadResult load(const QString &dir, const QStringList &files)
{
    avertan::Adv62LoadOptions o;
    o.date = QDate(2013, 2, 1);
    o.accepted = QStringLiteral("*");
    o.inventory = files.first();
    return avertan::LoadAdv62Packs(dir, files.mid(1), QDir(dir).entryList({QStringLiteral("*.xml")}, QDir::Files),
                                   12301, o);
}

QString range(qint64 nmr)
{
    Query q(db(), QStringLiteral("select PCH1, PCH2 from AVERTAN where NMR = :N"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    return q.next() ? q.value(0).toString() + QLatin1Char('-') + q.value(1).toString() : QString();
}

// ADV-6-2 report `nmr` formed from number `pch` as the forming command forms it: the
// numbers checked with the year's numbering held, all committed or, refused, nothing.
void formAdv62(Database &d, qint64 nmr, int pch)
{
    WriteScope w(d);
    adv62::FormReport(d, nmr, pch);
    packnumbers::Claim(d, nmr, QStringLiteral("Первая пачка №"));
    w.commit();
}

// What the register list shows in its "Пачка" column for report `nmr`.
QString listed(qint64 nmr)
{
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->close();
    r->open();
    return r->locate(QStringLiteral("NMR"), nmr) ? r->value(QStringLiteral("PCH_G")).toString() : QStringLiteral("?");
}

// What «Первая пачка №» offers when report `nmr` is formed: its dialog shown over the
// register on that row, read and left with Esc.
QString offered(qint64 nmr)
{
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->close();
    r->open();
    if (!r->locate(QStringLiteral("NMR"), nmr))
        return QStringLiteral("?");
    QString text;
    testkit::when<TAVERTAN_pch>([&text](TAVERTAN_pch *d) {
        text = d->ePCH->text();
        testkit::key(d, Qt::Key_Escape);
    });
    TPrms bag;
    TAVERTAN_pch *dialog = nullptr;
    ShowBook(dialog, 0, nullptr, &bag);
    return text;
}

// Numbers of the year that two reports hold.
QStringList twice(const QString &year)
{
    Query q(db(), QStringLiteral("select PCH, count(distinct NMR) from PFR_PCH_SEL(:G) group by PCH "
                                 "having count(distinct NMR) > 1 order by PCH"));
    q.setParam(QStringLiteral("G"), year);
    q.open();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestPackNumbers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("packnumbers"));
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        // The organisation whose files the scan takes: a loaded report's files carry its
        // registration number.
        db().execute(QStringLiteral("update S_OFF set RPFR = '087-105-012345'"));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }
    void init()
    {
        for (const char *t : {"A02SZVKD", "A02SZVK", "A10ADV62D", "A10ADV62B", "A10ADV62A", "A10ADV62", "AVERTAN"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // SZV-K 2012 sent as pack 10000; an ADV-6-2 of 2012 received with its inventory
    // 10005 and packs 10001-10004: it keeps every number its files give (the
    // inventory's too), in the database, the register and its files' names, and the
    // next own report is offered the number after the year's highest. A second received
    // ADV-6-2 numbered from 10000 is loaded and said: its log names the SZV-K, its
    // export and the SZV-K's refuse the number they would both carry; an own report
    // formed with a number the year gave is refused naming the holder and the number
    // free.
    void receivedNumbersKeptAndCollisionsSaid()
    {
        const qint64 szvk = sentSzvk(QStringLiteral("2012"), 10000);
        QTemporaryDir tmp;
        const QStringList files = receivedAdv62(tmp.path(), 10005, 10001);
        QCOMPARE(files.size(), 5);
        const avertan::Adv62LoadResult r = load(tmp.path(), files);
        QCOMPARE(range(r.nmr), QStringLiteral("10005-10005"));
        QCOMPARE(listed(r.nmr), QStringLiteral(" 10005 - 10005"));
        QVERIFY2(!r.log.contains(QStringLiteral("[!]")), qPrintable(r.log));
        // Sent again under the names it was received with.
        const adv62::ExportData back = adv62::LoadExport(db(), r.nmr);
        QCOMPARE(back.pch1, qint64(10005));
        QCOMPARE(adv62::FileNames(back), files);
        QVERIFY(twice(QStringLiteral("2012")).isEmpty());
        QCOMPARE(TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2012")), 10006);
        TRefusals none;
        packnumbers::AddExportRefusals(none, db(), r.nmr);
        QVERIFY2(none.isEmpty(), qPrintable(none.Text()));

        // Received with the SZV-K's number.
        QTemporaryDir tmp2;
        const avertan::Adv62LoadResult clash = load(tmp2.path(), receivedAdv62(tmp2.path(), 10000, 10006));
        QVERIFY2(clash.log.contains(QStringLiteral(" [!] пачка № 10000: СЗВ-К 2012 от 15.01.2013")), qPrintable(clash.log));
        QCOMPARE(range(clash.nmr), QStringLiteral("10000-10009"));
        QCOMPARE(twice(QStringLiteral("2012")), QStringList{QStringLiteral("10000")});
        for (const auto &[nmr, other] : {std::pair{clash.nmr, QStringLiteral("СЗВ-К 2012 от 15.01.2013")},
                                         std::pair{szvk, QStringLiteral("АДВ-6-2 01-03:2012 от 01.02.2013")}}) {
            TRefusals refused;
            packnumbers::AddExportRefusals(refused, db(), nmr);
            QCOMPARE(refused.Lines(),
                     QStringList{QStringLiteral("пачка № 10000 уже у отчета %1 (расформируйте и сформируйте заново "
                                                "один из них)")
                                     .arg(other)});
        }
        QCOMPARE(TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2012")), 10010);

        // An own ADV-6-2 (the first load unformed, formed again as the user would) given
        // a number the year holds: refused, nothing kept, the holder and the free number
        // named; given the number offered: formed.
        adv62::UnformReport(db(), r.nmr);
        try {
            formAdv62(db(), r.nmr, 10008);
            QFAIL("formed over another report's numbers");
        } catch (const PackNumberRefused &e) {
            QCOMPARE(NotFormedText(e), QStringLiteral("Отчет не сформирован\n"
                                                      "Пачка № 10008 уже у отчета АДВ-6-2 01-03:2012 от 01.02.2013\n"
                                                      "Пачка № 10009 уже у отчета АДВ-6-2 01-03:2012 от 01.02.2013\n"
                                                      "(«Первая пачка №»: сформируйте отчет заново, свободен № 10010)"));
        }
        QCOMPARE(range(r.nmr), QStringLiteral("0-0"));
        formAdv62(db(), r.nmr, TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2012")));
        QCOMPARE(range(r.nmr), QStringLiteral("10010-10014"));
        QCOMPARE(twice(QStringLiteral("2012")), QStringList{QStringLiteral("10000")});

        // Sent, then unformed: a new report is offered numbers after the ones it went
        // out with; the second received report, formed again by the user so that it no
        // longer carries the SZV-K's number, takes them. The dialog formed again on the
        // sent report offers its own first number, though the year holds higher ones now.
        adv62::UnformReport(db(), r.nmr);
        QCOMPARE(TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2012")), 10015);
        adv62::UnformReport(db(), clash.nmr);
        QCOMPARE(offered(clash.nmr), QStringLiteral("10015"));
        formAdv62(db(), clash.nmr, offered(clash.nmr).toInt());
        QCOMPARE(range(clash.nmr), QStringLiteral("10015-10019"));
        QVERIFY(twice(QStringLiteral("2012")).isEmpty());
        QCOMPARE(offered(r.nmr), QStringLiteral("10010"));
        formAdv62(db(), r.nmr, offered(r.nmr).toInt());
        QCOMPARE(range(r.nmr), QStringLiteral("10010-10014"));
        QCOMPARE(listed(r.nmr), QStringLiteral(" 10010 - 10014"));
        // The SZV-K sent keeps its number, and unformed it is offered that number again.
        QCOMPARE(range(szvk), QStringLiteral("10000-10000"));
        szvk::UnformReport(db(), szvk);
        QCOMPARE(offered(szvk), QStringLiteral("10000"));
        QCOMPARE(TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2012")), 10020);
    }

    // Two workstations form ADV-6-2 reports of one year at the same moment, each with
    // the number its dialog offered: the second is refused while the first holds the
    // year's numbering, and formed again it takes numbers after the first's.
    void twoSessionsFormOneYear()
    {
        QTemporaryDir a, b;
        const qint64 first = load(a.path(), receivedAdv62(a.path(), 10000, 10001)).nmr;
        const qint64 second = load(b.path(), receivedAdv62(b.path(), 10005, 10006)).nmr;
        adv62::UnformReport(db(), first);
        adv62::UnformReport(db(), second);
        Database other;
        other.attach(db().databaseName());
        const int offered = TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2012"));
        QCOMPARE(packnumbers::Proposal(other, QStringLiteral("2012"), false), offered);
        {
            WriteScope mine(db());
            adv62::FormReport(db(), first, offered);
            packnumbers::Claim(db(), first, QStringLiteral("Первая пачка №"));
            try {
                WriteScope theirs(other);
                adv62::FormReport(other, second, offered);
                packnumbers::Claim(other, second, QStringLiteral("Первая пачка №"));
                QFAIL("two workstations gave one year's numbers at once");
            } catch (const PackNumberRefused &e) {
                QCOMPARE(e.reason(), QStringLiteral("Номера пачек 2012 года сейчас дает другой пользователь: "
                                                    "сформируйте отчет еще раз, когда он закончит"));
            }
            mine.commit();
        }
        formAdv62(other, second, packnumbers::Proposal(other, QStringLiteral("2012"), false));
        QCOMPARE(range(first), QStringLiteral("%1-%2").arg(offered).arg(offered + 4));
        QCOMPARE(range(second), QStringLiteral("%1-%2").arg(offered + 5).arg(offered + 9));
        QVERIFY(twice(QStringLiteral("2012")).isEmpty());
    }

    // A database installed before this release (without the objects the pack numbers'
    // schema script makes, found from that script) takes the update as the installer
    // runs it: every object stands afterwards, the formed reports' numbers are kept as
    // the numbers they were last formed with, and the year's proposals read them.
    void installedDatabaseTakesTheUpdate()
    {
        QFile schemaScript(testkit::sourceDir() + QStringLiteral("/db/schema/0470_pfr_packs.sql"));
        QVERIFY(schemaScript.open(QIODevice::ReadOnly));
        static const QRegularExpression made(
            QStringLiteral("^\\s*(CREATE (TABLE|PROCEDURE|TRIGGER) (\\w+)|ALTER TABLE (\\w+) ADD (\\w+))"),
            QRegularExpression::MultilineOption);
        QStringList drops, objects;
        for (auto it = made.globalMatch(QString::fromUtf8(schemaScript.readAll())); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(2).isEmpty()) {
                drops.prepend(QStringLiteral("ALTER TABLE %1 DROP %2;").arg(m.captured(4), m.captured(5)));
                objects << m.captured(4) + QLatin1Char('.') + m.captured(5);
            } else {
                drops.prepend(QStringLiteral("DROP %1 %2;").arg(m.captured(2), m.captured(3)));
                objects << m.captured(3);
            }
        }
        QVERIFY2(objects.size() >= 10, qPrintable(objects.join(QLatin1Char(' '))));

        Database installed;
        installed.attach(testkit::freshDatabase(QStringLiteral("installed")));
        installed.executeScript(drops.join(QLatin1Char('\n')));
        const auto present = [&installed] {
            QStringList out;
            Query q(installed, QStringLiteral(
                "select trim(RDB$RELATION_NAME) from RDB$RELATIONS union all "
                "select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES union all "
                "select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS union all "
                "select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS"));
            q.open();
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        for (const QString &o : objects)
            QVERIFY2(!present().contains(o), qPrintable(o));
        // Reports formed before the update: an ADV-6-2 of 2012, an RSV-1 of 2014, and an
        // unformed one.
        installed.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, PCH1, PCH2) "
                                         "values (1, '2012-04-10', 'adv-6-2', 12301, '*', 10005, 10009)"));
        installed.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, PCH1, PCH2) "
                                         "values (2, '2012-07-10', 'adv-6-2', 12302, '', 0, 0)"));
        installed.execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, PCH, PCH2) "
                                         "values (3, '2014-07-20', 14302, 0, '*', 7, 15)"));

        try {
            installed.executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190826_pfr_pack_numbers.sql"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QStringList missing;
        for (const QString &o : objects)
            if (!present().contains(o))
                missing << o;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        QCOMPARE(installed.selectValue(QStringLiteral("select list(NMR || ':' || coalesce(PCHF, 0) || '-' || "
                                                      "coalesce(PCHL, 0), ' ') from (select NMR, PCHF, PCHL from "
                                                      "AVERTAN order by NMR)"))
                     .toString(),
                 QStringLiteral("1:10005-10009 2:0-0"));
        QCOMPARE(installed.selectValue(QStringLiteral("select PCHF || '-' || PCHL from ARSV1 where NMR = 3")).toString(),
                 QStringLiteral("7-15"));
        QCOMPARE(packnumbers::Proposal(installed, QStringLiteral("2012"), false), 10010);
        QCOMPARE(packnumbers::Proposal(installed, QStringLiteral("2014"), true), 16);
        installed.detach();
    }
};

TESTKIT_MAIN(TestPackNumbers)
#include "tst_pack_numbers.moc"
#ifndef Q_MOC_RUN
} }
#endif

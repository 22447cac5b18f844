// What an update says it changes in what was formed: a database of the previous
// release (today's schema with that release's definitions put back, tests/setup/
// previous_release.sql) with a year worked in it, updated by the installer with the
// real update scripts and figure rules: the memo and its log name every figure of a
// formed report the new release writes otherwise, before and after, and the
// certificate numbers two persons were given; the new program's file and paper carry
// the figures the memo gives as after; a number sent is kept by forming again.
#include "setup/installer.h"
#include "setupkit.h"

#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/render.h"
#include "readback_kit.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"
#include "rsv1exp_sample.h"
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

#include <algorithm>

#ifndef Q_MOC_RUN
namespace { namespace tst_setup_figures {
#endif

namespace {

using namespace setupkit;

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }

const QString kPerson = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ/");
const QString k252 = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/*/*/Раздел_2_5/ПереченьПачекКорректирующихСведенийПУ/"
                                    "СведенияОпачкеКорректирующих/");

// The version date of today's schema: the one the distribution brings.
QDate currentVersion()
{
    static const QDate v = selectValue(testkit::freshDatabase(QStringLiteral("figures-version")),
                                       QStringLiteral("select VER from S_OFF")).toDate();
    return v;
}

// The program's database becomes a fresh one of the previous release, with the
// organisation's card.
void previousRelease(const QString &name)
{
    db().detach();
    db().attach(testkit::freshDatabase(name));
    db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/tests/setup/previous_release.sql"));
    db().execute(QStringLiteral("update S_OFF set PRG = 'vertan', RPFR = '087-102-123456', ORG = 'ООО ПРОБА', "
                                "INN = '7701234560', KPP = '770101001', LIC = 'ul', OKVED = '62.01', OKTMO = '45383000'"));
}

// An RSV-1 report of 2014 for the half-year, formed: for Васильев an initial record of
// its quarter and, with `added`, a corrective one of the first quarter, charged and
// additionally charged as given; its key.
qint64 formedRsv1(const QString &charged, const QString &added = QString())
{
    const int period = 14402, own = 14302, earlier = 14301;
    const QDate date(2014, 7, 20);
    const qint64 nmr = db().nextId();
    const QVariantMap n{{"N", nmr}, {"P", period}, {"D", date}};
    db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PRM, PCH, PCH2) values (:N, :D, :P, 0, '', '', '', 0, 0)", n);
    QStringList cols{QStringLiteral("NMR"), QStringLiteral("DATP")}, vals{QStringLiteral(":N"), QStringLiteral("1")};
    for (const QString &f : rsv1::OrganisationFields()) {
        cols << f;
        vals << QStringLiteral("coalesce(%1, '')").arg(f);
    }
    db().execute(QStringLiteral("insert into A14RSV1 (%1) select first 1 %2 from S_OFF")
                     .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))), n);
    rsv1::AddDefaultRows(nmr, period, date);
    db().execute("update A14RSV1 set KL1 = 1 where NMR = :N", n);
    const QStringList person{"Васильев", "Петр", "Ильич", "112-233-445 95"};
    const qint64 ins = readback::addEmployee(person);
    struct Record {
        QString sve;
        int nmp;
        QString svn, svd;
    };
    QList<Record> records{{"3", own, charged, "0"}};
    if (!added.isEmpty())
        records << Record{"2", earlier, charged, added};
    for (const Record &r : records) {
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", r.nmp}});
        const qint64 nmb = db().nextId();
        db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT) values (:B, :N, :P, :I, :E, :S, "
                     ":F, :M, :O)",
                     {{"B", nmb}, {"N", nmr}, {"P", r.nmp}, {"I", ins}, {"E", r.sve}, {"S", person.at(3)},
                      {"F", person.at(0)}, {"M", person.at(1)}, {"O", person.at(2)}});
        db().execute("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, OPM2, OPM3, AVT, SVN, SVD) "
                     "values (gen_id(NMR_ID, 1), :B, 'НР', 0, 32000, 32000, 32000, 0, 32000, 32000, 32000, '', :S, :D)",
                     {{"B", nmb}, {"S", r.svn}, {"D", r.svd}});
    }
    const Rsv1FormEntry *entry = FindRsv1Form(Rsv1FormForPeriod(period));
    if (!entry || !entry->CountPages)
        qFatal("no RSV-1 form for 2014");
    rsv1::FormReport(nmr, 1, [&] { return entry->CountPages(nmr); });
    // Sent and accepted.
    db().execute("update ARSV1 set STR = '*' where NMR = :N", n);
    return nmr;
}

// Forming a register as the register window does it: the database numbers it.
void formNdfl2(qint64 nmr)
{
    db().execute(QStringLiteral("execute procedure A10NDFL2_SPN(:N)"), {{"N", nmr}});
    db().execute(QStringLiteral("update ANDFL2 set STS = '*', FNM1 = 'NO_NDFL2', "
                                "FNM2 = '7700_7701_7701234560770101001_20190301', FNM3 = :G where NMR = :N"),
                 {{"N", nmr}, {"G", QStringLiteral("11111111-2222-3333-4444-%1").arg(nmr, 12, 10, QLatin1Char('0'))}});
}

// A 2-NDFL register of 2018 (00) with one person's certificate, formed by the
// database's own numbering and sent; its key.
qint64 formedNdfl2(int dok, const QDate &date, const QString &fm, const QString &im, const QString &ot)
{
    const qint64 nmr = db().nextId();
    db().execute("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP) values (:N, :D, :K, 18101, 0, '45383000', '1')",
                 {{"N", nmr}, {"D", date}, {"K", dok}});
    db().execute("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV, FMO, IMO) values "
                 "(:N, '7700', '7701', 'ul', 'ООО ПРОБА', '7701234560', '770101001', '1', 'Петров', 'Петр')",
                 {{"N", nmr}});
    const qint64 ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, GRA, KUDL, NUDL) values (:I, :F, :M, :O, '1980-05-06', '643', "
                 "'21', '45 01 123456')",
                 {{"I", ins}, {"F", fm}, {"M", im}, {"O", ot}});
    const qint64 nma = db().nextId();
    db().execute("insert into A10NDFL2A (NMA, NMR, INS, STA, FM, IM, OT, DR, GRA, KUDL, NUDL, ADRRF, AVT1, AVT2, "
                 "SDO, SNB, SNI, SNU, SNO) values (:A, :N, :I, 13, :F, :M, :O, '1980-05-06', '643', '21', "
                 "'45 01 123456', '101000,77,,Москва г,,,,,', 'a', 'a', 1000, 1000, 130, 130, 130)",
                 {{"A", nma}, {"N", nmr}, {"I", ins}, {"F", fm.toUpper()}, {"M", im}, {"O", ot}});
    db().execute("insert into A10NDFL2B (NMB, NMA, DXV, MES, KOD, SMM) values (gen_id(NMR_ID, 1), :A, 'd', '01', "
                 "'2000', 1000)",
                 {{"A", nma}});
    formNdfl2(nmr);
    db().execute("update ANDFL2 set STR = '*' where NMR = :N", {{"N", nmr}});
    return nmr;
}

// The register's file as the program writes it: "surname number" per certificate.
QStringList ndfl2File(qint64 nmr, const QString &dir)
{
    TA10NDFL2_exp_class exp(dir, TA10NDFL2_exp_class::Load(nmr));
    exp.Run();
    const QStringList names = testkit::xmlValues(exp.FilePath(), QStringLiteral("Файл/Документ/ПолучДох/ФИО/@Фамилия"));
    const QStringList numbers = testkit::xmlValues(exp.FilePath(), QStringLiteral("Файл/Документ/@НомСпр"));
    QStringList out;
    for (int i = 0; i < names.size(); ++i)
        out << names.at(i) + QLatin1Char(' ') + numbers.value(i);
    return out;
}

// The printed RSV-1 form's pages, each as its texts joined by "|".
QStringList printedPages(qint64 nmr)
{
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    if (!reg->locate(QStringLiteral("NMR"), nmr))
        return {};
    Rsv1PrintData data(nmr);
    TA14RSV1_pp pp(nullptr);
    pp.ReportName = QStringLiteral("p_a14rsv1");
    pp.ShowPreview = false;
    pp.FormShow();
    QStringList pages;
    for (const report::PreparedPage &p : pp.frxReport.pages()) {
        QStringList texts;
        for (const report::PageItem &it : p.items)
            if (it.kind == report::PageItem::Text && !it.text.isEmpty())
                texts << it.text;
        pages << texts.join(QLatin1Char('|'));
    }
    return pages;
}

// The report's files as the program writes them, each checked against its schema;
// the calculation file first.
QStringList rsv1Files(qint64 nmr, const QString &dir)
{
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, 2014);
    const QStringList written = rsv1xml::WriteFiles(dir, d);
    for (int i = 0; i < written.size(); ++i) {
        const char *xsd = i == 0 ? rsv1sample::CalcXsd2014 : rsv1sample::Section6Xsd;
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(written.at(i), xsdcheck::schemaPath(QString::fromUtf8(xsd)));
        if (!errors.isEmpty())
            qWarning("%s", qPrintable(written.at(i) + QLatin1Char('\n') + errors.join(QLatin1Char('\n'))));
    }
    return written;
}

// The file of the pack of corrective (true) or initial records.
QString packFile(const QStringList &files, bool corrective)
{
    for (int i = 1; i < files.size(); ++i)
        if (testkit::xmlValues(files.at(i), QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_"
                                                           "РАЗДЕЛА_6/ТипСведений"))
                .contains(QStringLiteral("КОРРЕКТИРУЮЩАЯ"))
            == corrective)
            return files.at(i);
    return {};
}

QString ru(const QString &fileMoney) { return QString(fileMoney).replace(QLatin1Char('.'), QLatin1Char(',')); }

// An installed copy of the previous release on the program's database (detached),
// and a distribution of today's program with the real update scripts and figures.
struct Installed {
    QString copy, dist;
};
Installed install(const QString &name, const QString &figures = QString())
{
    const QString file = db().databaseName();
    db().detach();
    Installed in;
    in.copy = makeCopy(name + QStringLiteral("-copy"), QDate(2019, 8, 12));
    const QString live = in.copy + QStringLiteral("/data/vertan.fdb");
    QFile::remove(live);
    if (!QFile::copy(file, live))
        qFatal("cannot copy %s", qPrintable(file));
    QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    Scripts scripts;
    const QString updates = testkit::sourceDir() + QStringLiteral("/db/update");
    for (const QString &s : QDir(updates).entryList({QStringLiteral("*.sql")}, QDir::Files))
        scripts.append({s, readFile(updates + QLatin1Char('/') + s)});
    in.dist = makeDist(name + QStringLiteral("-dist"), currentVersion(), scripts);
    const QString from = figures.isEmpty() ? updates + QStringLiteral("/figures") : figures;
    for (const QString &f : QDir(from).entryList({QStringLiteral("*.sql")}, QDir::Files))
        writeFile(in.dist + QStringLiteral("/vertan/update/figures/") + f, readFile(from + QLatin1Char('/') + f));
    return in;
}

// Updates the copy; the memo.
QStringList update(const Installed &in)
{
    TInstaller installer;
    QStringList memo;
    load(installer, in.dist, &memo);
    installer.EvaluateTarget(in.copy);
    if (!installer.CanUpdate || !installer.RunChosen())
        qWarning("%s", qPrintable(installer.lProgVers + QLatin1Char('\n') + memo.join(QLatin1Char('\n'))));
    return memo;
}

// The memo of an update that found nothing to say: up to the shortcut's file.
int plainLength(const QStringList &memo)
{
    return int(memo.indexOf(QStringLiteral(" · Вертан.desktop"))) + 1;
}

} // namespace

class TestSetupFigures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("setupfigures"));
        RegisterRsv1Family();
        ARSV1_dm = new TARSV1_dm(qApp);
        A14RSV1_dm = new TA14RSV1_dm(qApp);
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        A10ADV62_dm = new TA10ADV62_dm(qApp);
        A14R6_dm = new TA14R6_dm(qApp);
        testkit::installTemplate(QStringLiteral("p_a14rsv1"));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    // A year worked in the previous release: its second 2-NDFL register numbered from
    // 1 again, an RSV-1 half-year with a correction of the first quarter sent. The
    // update names every figure the new release writes otherwise, as it was sent and as
    // it is now written, and the number two persons hold; what it names as now written
    // is what the new program's file and paper carry; a register formed again keeps
    // the number it was sent with.
    void updateSaysWhatItChanges()
    {
        previousRelease(QStringLiteral("figures-previous"));
        const qint64 first = formedNdfl2(1, QDate(2019, 3, 1), QStringLiteral("Васильев"), QStringLiteral("Василий"),
                                         QStringLiteral("Васильевич"));
        const qint64 second = formedNdfl2(2, QDate(2019, 3, 15), QStringLiteral("Егорова"), QStringLiteral("Елена"),
                                          QStringLiteral("Егоровна"));
        QCOMPARE(scalar("select list(SPN) from A10NDFL2A").toString(), QStringLiteral("1,1"));
        const qint64 nmr = formedRsv1(QStringLiteral("21120.00"), QStringLiteral("1320.00"));
        const QVariantMap n{{"N", nmr}};
        const QString initialPack =
            scalar("select PCH from A10ADV62D where NMR = :N and FRM = 'rsv-1-6' and SVE = '3'", n).toString();
        const QString correctivePack =
            scalar("select PCH from A10ADV62D where NMR = :N and FRM = 'rsv-1-6' and SVE = '2'", n).toString();
        QVERIFY(!initialPack.isEmpty() && !correctivePack.isEmpty());

        const Installed in = install(QStringLiteral("figures"));
        const QStringList memo = update(in);
        const int plain = plainLength(memo);
        QVERIFY2(plain > 0 && scalarOf(in, QStringLiteral("select VER from S_OFF")).toDate() == currentVersion(),
                 qPrintable(memo.join(QLatin1Char('\n'))));

        // By hand, from what the previous release wrote: the corrective record's 6.5
        // with its additional charge, every other quarter of the person in 6.6 with
        // that quarter's charge as the insurance part, 6.2 the pack's quarter on paper,
        // 6.6 not on paper, the corrective pack's 2.5.2 never summed. Now: 6.5 the
        // record's own charge, 6.6 on the initial record only, the additional charge
        // whole for the insurance part, 6.2 the report's half-year.
        const QString who = QStringLiteral("Васильев Петр Ильич");
        const QString initial = QStringLiteral("пачка № %1, %2, исходные: ").arg(initialPack, who);
        const QString corrective = QStringLiteral("пачка № %1, %2, корректирующие за 3/2014: ").arg(correctivePack, who);
        const QString six = QStringLiteral(" (всего / на страховую / на накопительную)");
        QStringList expected{
            QString(),
            QStringLiteral("Отчеты, сформированные до обновления, новая версия выводит иначе (в сданных отчетах остались "
                           "прежние цифры: исправьте их корректировкой)"),
            QStringLiteral(" · РСВ-1 ПФР за полугодие 2014"),
            QStringLiteral("     2.5.2 «Доначислено», пачка № %1 за 3/2014, в файле расчета и на бумаге: было 0,00, "
                           "стало 1 320,00").arg(correctivePack),
            QStringLiteral("     ") + initial + QStringLiteral("6.6 за 3/2014 в файле пачки") + six
                + QStringLiteral(": было 1 320,00 / 21 120,00 / 0,00, стало 1 320,00 / 1 320,00 / 0,00"),
            QStringLiteral("     ") + initial + QStringLiteral("6.6 за 3/2014 на бумаге") + six
                + QStringLiteral(": было нет, стало 1 320,00 / 1 320,00 / 0,00"),
            QStringLiteral("     ") + corrective
                + QStringLiteral("6.2 «Отчетный период (код)» / «Календарный год» на бумаге: было 3/2014, стало 6/2014"),
            QStringLiteral("     ") + corrective + QStringLiteral("6.5 в файле пачки: было 22 440,00, стало 21 120,00"),
            QStringLiteral("     ") + corrective + QStringLiteral("6.5 на бумаге: было 22 440,00, стало 21 120,00"),
            QStringLiteral("     ") + corrective + QStringLiteral("6.6 за 6/2014 в файле пачки") + six
                + QStringLiteral(": было 0,00 / 21 120,00 / 0,00, стало нет"),
        };
        // Within the report, by place (the packs' numbers order them).
        std::sort(expected.begin() + 3, expected.end());
        expected << QString()
                 << QStringLiteral("Номера справок 2-НДФЛ, данные двум лицам (каждое лицо сохраняет сданный номер; одну из "
                           "справок исправьте)")
                 << QStringLiteral(" · 2-НДФЛ за 2018, ОКТМО 45383000, ИНН 7701234560, КПП 770101001, справка № 1: ВАСИЛЬЕВ "
                           "Василий Васильевич (реестр № 1 от 01.03.2019) и ЕГОРОВА Елена Егоровна (реестр № 2 от "
                           "15.03.2019)")
                 << QString() << QStringLiteral("Журнал сравнения отчетов");
        const QStringList said = memo.mid(plain);
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(said.value(i) == expected.at(i), qPrintable(said.value(i) + QStringLiteral("\n≠ ") + expected.at(i)));
        QCOMPARE(said.size(), expected.size() + 1);
        // The log beside it, in the program's folder, holds the same lines.
        const QString log = said.last().mid(3);
        QCOMPARE(QFileInfo(log).absolutePath(), in.copy);
        const QStringList logged = QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'));
        for (const QString &l : expected.mid(0, expected.size() - 2))
            QVERIFY2(logged.contains(l), qPrintable(l));

        // The new program on the updated database writes what the memo gives as now.
        db().attach(in.copy + QStringLiteral("/data/vertan.fdb"));
        QTemporaryDir out;
        const QStringList files = rsv1Files(nmr, out.path());
        const QString corrFile = packFile(files, true), initFile = packFile(files, false);
        QCOMPARE(testkit::xmlValues(corrFile, kPerson + QStringLiteral("СуммаВзносовНаОПС")), QStringList{"21120.00"});
        QCOMPARE(testkit::xmlValues(corrFile, kPerson + QStringLiteral("СведенияОкорректировках/НомерСтроки")), QStringList{});
        const QString row = kPerson + QStringLiteral("СведенияОкорректировках/");
        QCOMPARE(testkit::xmlValues(initFile, row + QStringLiteral("Квартал"))
                     + testkit::xmlValues(initFile, row + QStringLiteral("СуммаДоначисленныхВзносовОПС"))
                     + testkit::xmlValues(initFile, row + QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую"))
                     + testkit::xmlValues(initFile, row + QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную")),
                 (QStringList{"3", "1320.00", "1320.00", "0.00"}));
        QCOMPARE(testkit::xmlValues(files.first(), k252 + QStringLiteral("ДоначисленоСтраховыхВзносовОПС")),
                 QStringList{"1320.00"});
        // On paper the same figures, the corrective record under the report's period.
        const QStringList pages = printedPages(nmr);
        QStringList sheets;
        for (const QString &p : pages)
            if (p.contains(QStringLiteral("6.1. Сведения о застрахованном лице")))
                sheets << p;
        QCOMPARE(sheets.size(), 2);
        for (const QString &s : sheets) {
            QVERIFY2(s.contains(QStringLiteral("6.2. Отчетный период (код)|6|Календарный год|2014")), qPrintable(s));
            QVERIFY2(s.contains(QStringLiteral("|") + ru(QStringLiteral("21120.00")) + QLatin1Char('|'))
                         || s.endsWith(QLatin1Char('|') + ru(QStringLiteral("21120.00"))),
                     qPrintable(s));
        }
        QVERIFY2(pages.join(QLatin1Char('\n')).contains(QStringLiteral("|3|2014|1320,00|1320,00|0,00|")),
                 qPrintable(pages.join(QLatin1Char('\n'))));

        // The certificate numbers as sent: each person keeps hers when a register is
        // formed again.
        QCOMPARE(ndfl2File(first, out.path()), QStringList{"ВАСИЛЬЕВ 1"});
        db().execute("update ANDFL2 set STS = '' where NMR = :N", {{"N", first}});
        formNdfl2(first);
        QCOMPARE(ndfl2File(first, out.path()), QStringList{"ВАСИЛЬЕВ 1"});
        QCOMPARE(ndfl2File(second, out.path()), QStringList{"ЕГОРОВА 1"});
        db().detach();
    }

    // An update that changes nothing formed says nothing more; a rule it cannot read
    // or run is named, and the update is made all the same.
    void nothingChangedNothingSaid_data()
    {
        QTest::addColumn<QByteArray>("rule");   // a figures file of its own; empty: the real ones
        QTest::addColumn<QStringList>("said");
        QTest::newRow("the real rules") << QByteArray() << QStringList{};
        QTest::newRow("a rule that fails")
            << QByteArray("-- figure broken ..\nSELECT R.X, R.Y, R.Z, R.V FROM NO_SUCH_TABLE R;\n")
            << QStringList{QString(), QStringLiteral("Отчеты до и после обновления не сравнены по правилам:"),
                           QStringLiteral(" · broken (mine.sql): ")};
        QTest::newRow("a header it cannot read")
            << QByteArray("-- figure broken 2019-13-01..\nSELECT 1 FROM RDB$DATABASE;\n")
            << QStringList{QString(), QStringLiteral("Отчеты до и после обновления не сравнены по правилам:"),
                           QStringLiteral(" · mine.sql, строка 1: -- figure broken 2019-13-01..")};
        QTest::newRow("a define it does not have")
            << QByteArray("-- define ONE\n1;\n-- figure broken ..\nSELECT {{ONE}}, {{TWO}} FROM RDB$DATABASE;\n")
            << QStringList{QString(), QStringLiteral("Отчеты до и после обновления не сравнены по правилам:"),
                           QStringLiteral(" · mine.sql, строка 3: {{TWO}} — нет такого define")};
    }
    void nothingChangedNothingSaid()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QStringList, said);
        // Formed reports whose figures stay: a 2-NDFL register, an RSV-1 report
        // without corrections.
        previousRelease(QStringLiteral("figures-same"));
        formedNdfl2(1, QDate(2019, 3, 1), QStringLiteral("Васильев"), QStringLiteral("Василий"),
                    QStringLiteral("Васильевич"));
        formedRsv1(QStringLiteral("21120.00"));
        QString figures;
        if (!rule.isEmpty()) {
            figures = newDir(QStringLiteral("figures"));
            writeFile(figures + QStringLiteral("/mine.sql"), rule);
        }
        const Installed in = install(QStringLiteral("same"), figures);
        const QStringList memo = update(in);
        const int plain = plainLength(memo);
        QVERIFY2(plain > 0, qPrintable(memo.join(QLatin1Char('\n'))));
        QCOMPARE(scalarOf(in, QStringLiteral("select VER from S_OFF")).toDate(), currentVersion());
        const QStringList more = memo.mid(plain);
        const QStringList logs = QDir(in.copy).entryList({QStringLiteral("update-*.log")}, QDir::Files);
        if (said.isEmpty()) {
            QVERIFY2(more.isEmpty(), qPrintable(more.join(QLatin1Char('\n'))));
            QVERIFY(logs.isEmpty());
            return;
        }
        // The rule named with the engine's text (or the line it cannot read), the log
        // named under it.
        QVERIFY2(more.size() == said.size() + 3 && more.mid(0, 2) == said.mid(0, 2) && more.at(2).startsWith(said.at(2)),
                 qPrintable(more.join(QLatin1Char('\n'))));
        QCOMPARE(logs.size(), 1);
        QCOMPARE(more.last(), QStringLiteral(" · ") + in.copy + QStringLiteral("/") + logs.first());
    }

    // More changes than the memo shows: the first ones there, then how many more the
    // log holds; the log has every one.
    void manyChangesGoToTheLog()
    {
        previousRelease(QStringLiteral("figures-many"));
        const QString figures = newDir(QStringLiteral("many"));
        writeFile(figures + QStringLiteral("/many.sql"),
                  "-- figure many ..2019-08-12\n"
                  "SELECT FIRST 45 'Отчет', 'строка ' || (1000 + NMP), NMP, CAST(NMP AS NUMERIC(18,2)) FROM V_PER;\n"
                  "-- figure many 2019-08-19..\n"
                  "SELECT FIRST 45 'Отчет', 'строка ' || (1000 + NMP), NMP, CAST(NMP + 1 AS NUMERIC(18,2)) FROM V_PER;\n");
        const Installed in = install(QStringLiteral("many"), figures);
        const QStringList memo = update(in);
        const QStringList more = memo.mid(plainLength(memo));
        const int limit = TInstaller::kFigureLines;
        QVERIFY2(more.size() == 3 + limit + 1 + 3, qPrintable(more.join(QLatin1Char('\n'))));
        QCOMPARE(more.at(3 + limit), QStringLiteral("     … и еще %1 — в журнале").arg(45 - limit));
        const QStringList logged = QString::fromUtf8(readFile(more.last().mid(3))).split(QLatin1Char('\n'));
        QCOMPARE(logged.filter(QStringLiteral(": было ")).size(), 45);
        QVERIFY(logged.filter(QStringLiteral("в журнале")).isEmpty());
    }

private:
    static QVariant scalarOf(const Installed &in, const QString &sql)
    {
        return selectValue(in.copy + QStringLiteral("/data/vertan.fdb"), sql);
    }
};

TESTKIT_MAIN(TestSetupFigures)
#include "tst_setup_figures.moc"
#ifndef Q_MOC_RUN
} }
#endif

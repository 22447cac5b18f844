// Section 6 corrections of earlier periods (RSV-1 2014 and 2015): an initial record of
// the report's quarter beside a corrective record of an earlier quarter for one person,
// and beside them one of a later quarter and a person with a correction alone. The
// contributions, the additional ones and where each goes are figured here by hand:
// 6.5 of each record, the packs' inventories, 6.6, 2.5.2 in the calculation file and
// on paper; the files checked against their schemas and loaded into a fresh database,
// with a correction row of a period no record corrects, as a received file may hold.
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/readback_kit.h"
#include "platform/common/codepage.h"
#include "platform/db/database.h"
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"
#include "platform/report/render.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/arsv1_load.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"
#include "rsv1exp_sample.h"
#include "testkit/paperfile.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_corrections {
#endif

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }

const QString kPerson = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ/");
const QString kInventory = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/");
const QString k252 = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/*/*/Раздел_2_5/ПереченьПачекКорректирующихСведенийПУ/");

// A record of section 6: the employee, its kind, its period and, on its one category,
// the contributions charged and additionally charged (typed, as on the card).
struct Record {
    int person;          // index into the persons
    QString sve;         // "3" initial, "2" corrective
    int nmp;             // its section 6 period
    QString svn, svd;
};

QString plus(const QString &a, const QString &b)
{
    return (*Decimal::parse(a) + *Decimal::parse(b)).toString(2, QLatin1Char('.'));
}

// The 6.6 rows of a person's statement in a pack file, one "quarter year total
// insurance funded type" text per row.
QStringList correctionRows(const QString &file)
{
    QStringList out;
    const QString row = kPerson + QStringLiteral("СведенияОкорректировках/");
    const QStringList type = testkit::xmlValues(file, row + QStringLiteral("ТипСтроки"));
    const QStringList quarter = testkit::xmlValues(file, row + QStringLiteral("Квартал"));
    const QStringList year = testkit::xmlValues(file, row + QStringLiteral("Год"));
    const QStringList all = testkit::xmlValues(file, row + QStringLiteral("СуммаДоначисленныхВзносовОПС"));
    const QStringList ins = testkit::xmlValues(file, row + QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую"));
    const QStringList fun = testkit::xmlValues(file, row + QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную"));
    int dated = 0;
    for (int i = 0; i < type.size(); ++i) {
        const bool total = type.at(i) == QStringLiteral("ИТОГ");
        out << (total ? QStringLiteral("- -") : quarter.value(dated) + QLatin1Char(' ') + year.value(dated)) + QLatin1Char(' ')
                   + all.value(i) + QLatin1Char(' ') + ins.value(i) + QLatin1Char(' ') + fun.value(i) + QLatin1Char(' ')
                   + type.at(i);
        if (!total)
            ++dated;
    }
    return out;
}

// What the files of a formed or loaded report state: per section 6 pack (by its
// corrected quarter, "ИСХД" for the initial one) the inventory's contributions, the
// person's 6.5 and 6.6; then the calculation's 2.5.2 rows and total.
QStringList statedInFiles(qint64 nmr, int form, const QString &dir, QStringList *packFiles = nullptr)
{
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, form);
    QStringList refusals;
    const TRefusals problems = rsv1xml::Problems(d);   // Items() is a view into it
    for (const TRefusal &x : problems.Items())
        refusals << x.Line();
    if (!refusals.isEmpty())
        return refusals;
    const QStringList written = rsv1xml::WriteFiles(dir, d);
    QStringList out;
    for (int i = 0; i < written.size(); ++i) {
        const QString &f = written.at(i);
        const char *xsd = i == 0 ? (form == 2014 ? rsv1sample::CalcXsd2014 : rsv1sample::CalcXsd2015) : rsv1sample::Section6Xsd;
        // The Fund's schemas here name corrected periods up to 2014: a pack correcting a
        // quarter of 2015 is left unchecked.
        const bool named = testkit::xmlValues(f, kInventory + QStringLiteral("КорректируемыйОтчетныйПериод/Год")).value(0).toInt() <= 2014;
        const QStringList errors =
            named ? xsdcheck::validateWithoutRootNamespace(f, xsdcheck::schemaPath(QString::fromUtf8(xsd))) : QStringList();
        if (!errors.isEmpty())
            return QStringList{f} + errors;
        if (i == 0)
            continue;
        if (packFiles)
            *packFiles << QFileInfo(f).fileName();
        const QString corrected =
            testkit::xmlValues(f, kInventory + QStringLiteral("КорректируемыйОтчетныйПериод/Квартал")).value(0, QStringLiteral("ИСХД"));
        const QStringList names = testkit::xmlValues(f, kPerson + QStringLiteral("ФИО/Фамилия"));
        out << QStringLiteral("pack %1: inventory %2, 6.5 %3 of %4")
                   .arg(corrected, testkit::xmlValues(f, kInventory + QStringLiteral("СтраховыхВзносовОПС")).join(QLatin1Char(',')),
                        testkit::xmlValues(f, kPerson + QStringLiteral("СуммаВзносовНаОПС")).join(QLatin1Char(',')),
                        names.join(QLatin1Char(',')));
        for (const QString &r : correctionRows(f))
            out << QStringLiteral("  6.6 ") + r;
    }
    const QString row = k252 + QStringLiteral("СведенияОпачкеКорректирующих/");
    const QStringList q = testkit::xmlValues(written.first(), row + QStringLiteral("КорректируемыйОтчетныйПериод/Квартал"));
    const QStringList s = testkit::xmlValues(written.first(), row + QStringLiteral("ДоначисленоСтраховыхВзносовОПС"));
    const QStringList s10 = testkit::xmlValues(written.first(), row + QStringLiteral("ДоначисленоНаСтраховуюЧасть"));
    for (int i = 0; i < q.size(); ++i)
        out << QStringLiteral("2.5.2 %1: %2 %3").arg(q.at(i), s.value(i), s10.value(i));
    out << QStringLiteral("2.5.2 total: ")
               + testkit::xmlValues(written.first(), k252 + QStringLiteral("ИтогоСведенияПоПачкамКорректирующих/"
                                                                          "ДоначисленоСтраховыхВзносовОПС"))
                     .join(QLatin1Char(','));
    return out;
}

QString pageText(const report::PreparedPage &p)
{
    QStringList texts;
    for (const report::PageItem &it : p.items)
        if (it.kind == report::PageItem::Text && !it.text.isEmpty())
            texts << it.text;
    return texts.join(QLatin1Char('|'));
}

// The printed form's pages of report `nmr`, each as its texts.
QStringList printedPages(qint64 nmr, int form)
{
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    if (!reg->locate(QStringLiteral("NMR"), nmr))
        return {};
    Rsv1PrintData data(nmr);
    std::unique_ptr<TA14RSV1_pp> pp(form == 2014 ? new TA14RSV1_pp(nullptr) : new TA15RSV1_pp(nullptr));
    pp->ReportName = form == 2014 ? QStringLiteral("p_a14rsv1") : QStringLiteral("p_a15rsv1");
    pp->ShowPreview = false;
    pp->FormShow();
    QStringList pages;
    for (const report::PreparedPage &p : pp->frxReport.pages())
        pages << pageText(p);
    if (!pp->frxReport.errors().isEmpty())
        pages.prepend(pp->frxReport.errors().join(QLatin1Char('\n')));
    return pages;
}

// A row of additional contributions for 2013's fourth quarter, as another program's
// file may list it on the initial record: 100,00 in all, 60,00 and 40,00 by part.
void addReceivedCorrection(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = Cp1251::decode(f.readAll());
    f.close();
    const QString at = QStringLiteral("<СведенияОкорректировках>");
    const qsizetype i = text.indexOf(at);
    QVERIFY(i > 0);
    text.insert(i, QStringLiteral("<СведенияОкорректировках><НомерСтроки>1</НомерСтроки><ТипСтроки>МЕСЦ</ТипСтроки>"
                                  "<Квартал>4</Квартал><Год>2013</Год><СуммаДоначисленныхВзносовОПС>100.00"
                                  "</СуммаДоначисленныхВзносовОПС><СуммаДоначисленныхВзносовНаСтраховую>60.00"
                                  "</СуммаДоначисленныхВзносовНаСтраховую><СуммаДоначисленныхВзносовНаНакопительную>"
                                  "40.00</СуммаДоначисленныхВзносовНаНакопительную></СведенияОкорректировках>"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(*Cp1251::encode(text));
}

} // namespace

class TestRsv1Corrections : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("rsv1corr"));
        db().execute(QStringLiteral("update S_OFF set RPFR = '087-102-123456', ORG = 'ООО ПРОБА', INN = '7701234564', "
                                    "KPP = '770101001', LIC = 'ul', OKVED = '62.01'"));
        RegisterRsv1Family();
        ARSV1_dm = new TARSV1_dm(qApp);
        A14RSV1_dm = new TA14RSV1_dm(qApp);
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        A10ADV62_dm = new TA10ADV62_dm(qApp);
        A14R6_dm = new TA14R6_dm(qApp);
        for (const char *name : {"p_a14rsv1", "p_a15rsv1"})
            testkit::installTemplate(QLatin1String(name));
    }
    void init()
    {
        for (const char *table : {"ARSV1", "AVERTAN", "PASPO"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    void correctionsAddUp_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("earlier");       // the corrected section 6 quarter
        QTest::addColumn<QString>("charged");   // its correction's «Начислено»
        QTest::addColumn<QString>("added");     // and «Доначислено»
        QTest::addColumn<bool>("more");         // a later quarter's correction and a person with a correction alone
        QTest::newRow("2014, earlier quarter") << 2014 << 14301 << "21459.51" << "464.43" << false;
        QTest::newRow("2014, and a later quarter") << 2014 << 14301 << "21459.51" << "464.43" << true;
        QTest::newRow("2015, a quarter of 2014") << 2015 << 14304 << "22217.33" << "244.52" << false;
        QTest::newRow("2015, and a later quarter") << 2015 << 15301 << "22217.33" << "244.52" << true;
    }
    void correctionsAddUp()
    {
        QFETCH(int, year);
        QFETCH(int, earlier);
        QFETCH(QString, charged);
        QFETCH(QString, added);
        QFETCH(bool, more);
        // The half-year report: its section 6 quarter is the second ("6"), the later
        // one the third ("9").
        const int period = (year - 2000) * 1000 + 402, own = period - 100;
        const int form = Rsv1FormYear(Rsv1FormForPeriod(period));
        QCOMPARE(form, year);
        const QString god = QString::number(year);
        // The corrected quarter's code and year, as the file and the paper give them.
        const QString cq = scalar("select PER from V_PER where NMP = :P", {{"P", earlier}}).toString().trimmed();
        const QString cy = scalar("select GOD from V_PER where NMP = :P", {{"P", earlier}}).toString();
        const QString corrected = cq + QLatin1Char(' ') + cy;
        const QDate date(year, 7, 20);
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
        db().execute("update A14RSV1 set KL1 = 2 where NMR = :N", n);

        const QList<QStringList> persons{{"Васильев", "Петр", "Ильич", "112-233-445 95"},
                                         {"Петрова", "Анна", "Юрьевна", "123-456-789 64"}};
        QList<qint64> ins;
        for (const QStringList &p : persons)
            ins << readback::addEmployee(p);
        QList<Record> records{{0, "3", own, "13200.00", "0"}, {0, "2", earlier, charged, added}};
        if (more)
            records << Record{0, "2", own + 1, "5000.00", "120.00"} << Record{1, "2", earlier, "3000.00", "-15.50"};
        QSet<int> periods;
        for (const Record &r : records) {
            const int nmp = r.nmp;
            if (!periods.contains(nmp))
                db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)",
                             {{"N", nmr}, {"P", nmp}});
            periods.insert(nmp);
            const QStringList &p = persons.at(r.person);
            const qint64 nmb = db().nextId();
            db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT) values (:B, :N, :P, :I, :E, :S, "
                         ":F, :M, :O)",
                         {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins.at(r.person)}, {"E", r.sve},
                          {"S", p.at(3)}, {"F", p.at(0)}, {"M", p.at(1)}, {"O", p.at(2)}});
            db().execute("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, OPM2, OPM3, AVT, SVN, SVD) "
                         "values (gen_id(NMR_ID, 1), :B, 'НР', 0, 30000, 30000, 30000, 0, 30000, 30000, 30000, '', :S, :D)",
                         {{"B", nmb}, {"S", r.svn}, {"D", r.svd}});
        }
        const Rsv1FormEntry *entry = FindRsv1Form(Rsv1FormForPeriod(period));
        QVERIFY(entry && entry->CountPages);
        QVERIFY(rsv1::FormReport(nmr, 1, [&] { return entry->CountPages(nmr); }).pch2 > 1);

        // By hand: each pack's inventory and its person's 6.5 are the records' own
        // «Начислено»; 6.6 stands on the initial record, the earlier quarter alone, its
        // «Доначислено» wholly for the insurance pension (2015 adds the total row); the
        // corrective records list nothing, but those no initial record of a later
        // quarter lists (a person without one, a later quarter), which list their own;
        // 2.5.2 gives each corrective pack's «Доначислено».
        QStringList expected{QStringLiteral("pack ИСХД: inventory 13200.00, 6.5 13200.00 of ВАСИЛЬЕВ"),
                             QStringLiteral("  6.6 %1 %2 %2 0.00 МЕСЦ").arg(corrected, added)};
        if (form == 2015)
            expected << QStringLiteral("  6.6 - - %1 %1 0.00 ИТОГ").arg(added);
        // The corrective packs: the earlier quarter's (with Петрова's record when there
        // is one) and the later one's, each «Начислено» / «Доначислено».
        QStringList packRows{QStringLiteral("13200.00/0.00")};
        if (!more) {
            expected << QStringLiteral("pack %1: inventory %2, 6.5 %2 of ВАСИЛЬЕВ").arg(cq, charged)
                     << QStringLiteral("2.5.2 %1: %2 0.00").arg(cq, added)
                     << QStringLiteral("2.5.2 total: ") + added;
            packRows << charged + QLatin1Char('/') + added;
        } else {
            // Persons of a pack in the order of their names.
            expected << QStringLiteral("pack %1: inventory %2, 6.5 %3,3000.00 of ВАСИЛЬЕВ,ПЕТРОВА")
                            .arg(cq, plus(charged, "3000"), charged)
                     << QStringLiteral("  6.6 %1 -15.50 -15.50 0.00 МЕСЦ").arg(corrected);
            if (form == 2015)
                expected << QStringLiteral("  6.6 - - -15.50 -15.50 0.00 ИТОГ");
            // The later quarter's correction, listed on no initial record, lists itself.
            expected << QStringLiteral("pack 9: inventory 5000.00, 6.5 5000.00 of ВАСИЛЬЕВ")
                     << QStringLiteral("  6.6 9 %1 120.00 120.00 0.00 МЕСЦ").arg(god);
            if (form == 2015)
                expected << QStringLiteral("  6.6 - - 120.00 120.00 0.00 ИТОГ");
            expected
                     << QStringLiteral("2.5.2 %1: %2 0.00").arg(cq, plus(added, "-15.50"))
                     << QStringLiteral("2.5.2 9: 120.00 0.00")
                     << QStringLiteral("2.5.2 total: ") + plus(added, "104.50");
            packRows << plus(charged, "3000") + QLatin1Char('/') + plus(added, "-15.50") << QStringLiteral("5000.00/120.00");
        }
        const QString earlier252 = more ? plus(added, "-15.50") : added;

        QTemporaryDir out;
        QStringList packs;
        const QStringList stated = statedInFiles(nmr, form, out.path(), &packs);
        QVERIFY2(stated == expected, qPrintable(stated.join(QLatin1Char('\n'))));
        // The database's pack rows say the same: each pack's own and additional charges.
        QCOMPARE(scalar("select list(STN || '/' || SDN, ' ') from (select STN, SDN from A10ADV62D where NMR = :N "
                        "and FRM = 'rsv-1-6' order by PCH)", n).toString(),
                 packRows.join(QLatin1Char(' ')));

        // On paper: 6.2 is the report's quarter on every record, the corrected one in
        // 6.3; 6.6 lists what the file lists; 2.5.2 its additional charge.
        const QStringList pages = printedPages(nmr, form);
        QVERIFY(!pages.isEmpty());
        QVERIFY2(!pages.first().contains(QLatin1Char('\n')), qPrintable(pages.first()));
        const QString ruAdded = QString(added).replace(QLatin1Char('.'), QLatin1Char(','));
        QStringList sheets;
        for (const QString &p : pages)
            if (p.contains(QStringLiteral("6.1. Сведения о застрахованном лице")))
                sheets << p;
        QCOMPARE(sheets.size(), int(records.size()));
        int initial = 0, corrective = 0;
        for (const QString &s : sheets) {
            QVERIFY2(s.contains(QStringLiteral("6.2. Отчетный период (код)|6|Календарный год|") + god), qPrintable(s));
            QVERIFY2(s.contains(QStringLiteral("6.6. Сведения о корректировках")), qPrintable(s));
            if (s.contains(QStringLiteral("исходная|X|"))) {
                ++initial;
                QVERIFY2(s.contains(QStringLiteral("|%1|%2|%3|%3|0,00|").arg(cq, cy, ruAdded)), qPrintable(s));
            } else if (s.contains(QStringLiteral("Корректируемый отчетный период (код)|%1|год|%2").arg(cq, cy))) {
                ++corrective;
                QVERIFY2(s.contains(QStringLiteral("|%1|%2|").arg(cq, cy)) == s.contains(QStringLiteral("Петрова")), qPrintable(s));
            } else {
                QVERIFY2(s.contains(QStringLiteral("Корректируемый отчетный период (код)|9|год|") + god), qPrintable(s));
                QVERIFY2(s.contains(QStringLiteral("|9|%1|120,00|120,00|0,00|").arg(god)), qPrintable(s));
            }
        }
        QCOMPARE(initial, 1);
        QCOMPARE(corrective, more ? 2 : 1);
        const QString all = pages.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("|%1|%2|%3|0,00|0,00|").arg(cq, cy, QString(earlier252).replace('.', ','))),
                 qPrintable(all));

        // The packs loaded into a fresh database give the same figures back; a row
        // of the received initial record for a period no record corrects is kept as
        // the file gives it and sent again.
        for (const QString &p : packs)
            if (!testkit::xmlValues(out.filePath(p), kInventory + QStringLiteral("ТипСведений")).contains(QStringLiteral("КОРРЕКТИРУЮЩАЯ")))
                addReceivedCorrection(out.filePath(p));
        readback::FreshDatabase fresh(QStringLiteral("rsv1corr-fresh"));
        rsv1::LoadOptions o;
        o.date = date;
        o.accepted = QStringLiteral("*");
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(out.path(), packs, packs, own, o);
        QVERIFY2(r.nmr != 0, qPrintable(r.log));
        QStringList received = expected;
        received.insert(1, QStringLiteral("  6.6 4 2013 100.00 60.00 40.00 МЕСЦ"));
        if (form == 2015)
            received[3] = QStringLiteral("  6.6 - - %1 %2 40.00 ИТОГ").arg(plus(added, "100"), plus(added, "60"));
        QTemporaryDir again;
        const QStringList restated = statedInFiles(r.nmr, form, again.path());
        QVERIFY2(restated == received, qPrintable(restated.join(QLatin1Char('\n'))));
        // A correction's «Доначислено» is its own again, «Начислено» as typed.
        QCOMPARE(scalar("select sum(C.SVN) || '/' || sum(C.SVD) from A14R6C C join A14R6B B on B.NMB = C.NMB "
                        "where B.NMR = :N and B.SVE = '2' and B.NMP = :P and B.FM = 'ВАСИЛЬЕВ'",
                        {{"N", r.nmr}, {"P", earlier}}).toString(),
                 charged + QLatin1Char('/') + added);
    }
};

TESTKIT_MAIN(TestRsv1Corrections)
#include "tst_rsv1_corrections.moc"
#ifndef Q_MOC_RUN
} }
#endif

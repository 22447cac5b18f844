// The 2-NDFL file on a fresh database, real files and real windows (offscreen): the
// format by year, the refusals (each naming the certificate, no file), forming
// refused, export through the register window (valid 5.04), the certificate numbers of a
// year (a second register, forming again, a loaded register, corrections), the scan of the buffer
// folder, the loader (marks, entities, rate blocks, refused files leaving nothing,
// a vanished file), the export -> load round trip, and random mutants of a file
// through the parser and the database.
#include "core/appinfo.h"
#include "core/books/s_paspo_bk.h"
#include "core/books/s_paspo_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrlog.h"
#include "core/zrcontrols.h"
#include "ndfl/ndfl2/a10ndfl2_doc.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2/a10ndfl2_pp.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/andfl2_buf.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "ndfl/ndfl2/andfl2_load.h"
#include "ndfl/ndfl2/andfl2_mf.h"
#include "ndfl/ndfl2/andfl2_parse.h"
#include "ndfl/ndfl2/ndfl2numbers.h"
#include "ndfl2_sample.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QTest>

#include <future>
#include <thread>

#ifndef Q_MOC_RUN
namespace { namespace tst_ndfl2_xml {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

int count(const QString &sql, const QVariantMap &params = {})
{
    const std::optional<Decimal> d = Decimal::fromVariant(db().selectValue(sql, params));
    return d ? int(d->toInt64Rounded()) : -1;
}

constexpr const char *kOrgInn = "7701234560";

QString bufferDir() { return testkit::tempDir() + QStringLiteral("/buffer"); }
QString outDir() { return testkit::tempDir() + QStringLiteral("/out"); }

void resetDir(const QString &dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
}

QByteArray cp1251(const QString &s) { return QStringEncoder("windows-1251").encode(s); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A 5.04 file of the organisation with the given Документ elements.
QByteArray file504(const QString &documents, const QString &year = QStringLiteral("2016"),
                   const QString &inn = QString::fromLatin1(kOrgInn), const QString &kpp = QStringLiteral("770101001"))
{
    return cp1251(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                 "<Файл xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ИдФайл=\"x\" "
                                 "ВерсПрог=\"t\" ВерсФорм=\"5.04\">\r\n"
                                 "   <СвРекв ОКТМО=\"45383000\" ОтчетГод=\"%1\" ПризнакФ=\"1\">\r\n"
                                 "      <СвЮЛ ИННЮЛ=\"%2\" КПП=\"%4\"/>\r\n"
                                 "   </СвРекв>\r\n%3</Файл>\r\n")
                      .arg(year, inn, documents, kpp));
}

// One Документ: the recipient, then the given rate blocks (each "rate|lines").
QString document(int number, const QString &fm, const QString &inn, const QStringList &blocks,
                 const QString &extra = QString(), const QString &dr = QStringLiteral("06.05.1980"))
{
    QString s = QStringLiteral("   <Документ КНД=\"1151078\" ДатаДок=\"01.03.2017\" НомСпр=\"%1\" ОтчетГод=\"2016\" "
                               "Признак=\"1\" НомКорр=\"00\" КодНО=\"7701\">\r\n"
                               "      <ПолучДох%2 Статус=\"1\" ДатаРожд=\"%3\" Гражд=\"643\">\r\n"
                               "         <ФИО Фамилия=\"%4\" Имя=\"Иван\" Отчество=\"Иванович\"/>\r\n"
                               "         <УдЛичнФЛ КодУдЛичн=\"21\" СерНомДок=\"45 01 123456\"%5/>\r\n"
                               "         <АдрМЖРФ Индекс=\"101000\" КодРегион=\"77\" Город=\"Москва г\"/>\r\n"
                               "      </ПолучДох>\r\n")
                    .arg(number)
                    .arg(inn.isEmpty() ? QString() : QStringLiteral(" ИННФЛ=\"%1\"").arg(inn), dr, fm, extra);
    for (const QString &b : blocks) {
        const QString rate = b.section(QLatin1Char('|'), 0, 0);
        const QString lines = b.section(QLatin1Char('|'), 1);
        s += QStringLiteral("      <СведДох Ставка=\"%1\">\r\n         <ДохВыч>\r\n%2         </ДохВыч>\r\n"
                            "         <СумИтНалПер СумДохОбщ=\"1000.00\" НалБаза=\"1000.00\" НалИсчисл=\"130\" "
                            "АвансПлатФикс=\"0\" НалУдерж=\"130\" НалПеречисл=\"130\" НалУдержЛиш=\"0\" "
                            "НалНеУдерж=\"0\"/>\r\n      </СведДох>\r\n")
                 .arg(rate, lines.isEmpty() ? QStringLiteral("            <СвСумДох Месяц=\"01\" КодДоход=\"2000\" "
                                                             "СумДоход=\"1000.00\"/>\r\n")
                                            : lines);
    }
    return s + QStringLiteral("   </Документ>\r\n");
}

struct Counts {
    int reg, certs, lines, persons;
    bool operator==(const Counts &) const = default;
};
Counts counts()
{
    return {count(QStringLiteral("select count(*) from ANDFL2")), count(QStringLiteral("select count(*) from A10NDFL2A")),
            count(QStringLiteral("select count(*) from A10NDFL2B")), count(QStringLiteral("select count(*) from PASPO"))};
}

qint64 makePerson(const QString &fm, const QString &inn, const QString &nudl = QStringLiteral("45 01 123456"))
{
    const qint64 ins = db().nextId();
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADR_P) values "
                                "(:I, :F, 'Иван', 'Иванович', :INN, '1980-05-06', '643', '21', :NUDL, "
                                "'101000,77,,Москва г,,,,,')"),
                 {{"I", ins}, {"F", fm}, {"INN", inn}, {"NUDL", nudl}});
    return ins;
}

Ndfl2LoadTarget target2016()
{
    Ndfl2LoadTarget t;
    t.Dat = QDate(2017, 3, 1);
    t.Str = QStringLiteral(" ");
    t.Nmp = 16101;
    t.Okato = QStringLiteral("45383000");
    t.Spp = QStringLiteral("1");
    return t;
}

// Loads the file through the import window's loader (no dialogs but its messages).
bool load(const QByteArray &bytes, bool update, QStringList &log, Tzr_dlgAnswers &answers,
          const QString &name = QStringLiteral("f.xml"))
{
    const QString path = bufferDir() + QLatin1Char('/') + name;
    writeFile(path, bytes);
    TANDFL2_buf w;
    const QString logName = testkit::tempDir() + QStringLiteral("/temp/andfl2.log");
    const bool ok = w.ImportNdfl2File(path, target2016(), update, logName);
    QFile f(logName);
    log.clear();
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        log = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    Q_UNUSED(answers);
    return ok;
}

QString joined(const QStringList &l) { return l.join(QLatin1Char('\n')); }

// The certificates stored: "rate:income code" of each income, by certificate and line.
QString storedIncomes()
{
    QStringList got;
    Query q(db(), QStringLiteral("select A.STA, B.KOD from A10NDFL2A A join A10NDFL2B B on B.NMA = A.NMA "
                                 "where B.DXV = 'd' order by A.NMA, B.NMB"));
    q.open();
    while (q.next())
        got << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    return got.join(QLatin1Char(' '));
}

} // namespace

class TestNdfl2Xml : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formatByYear_data();
    void formatByYear();
    void refusals_data();
    void refusals();
    void failedWriteKeepsEarlierFile();
    void formingRefusedNamesThePerson();
    void exportThroughRegisterWindow();
    void correctionCarriesTheNumberItCorrects_data();
    void correctionCarriesTheNumberItCorrects();
    void correctionOfACertificateNeverSentIsRefused_data();
    void correctionOfACertificateNeverSentIsRefused();
    void correctionFormedUnderAnotherNumberIsNotWritten();
    void secondRegisterContinuesTheYearsNumbers();
    void registerFormedAgainKeepsItsNumbers();
    void loadedRegisterKeepsTheFilesNumbers();
    void yearInTheOrderUsersMeetIt_data();
    void yearInTheOrderUsersMeetIt();
    void receivedFilesNumberedFromOne();
    void twoSessionsFormOneYearAtOnce();
    void sentNumbersKeptAfterTheUpdate_data();
    void sentNumbersKeptAfterTheUpdate();

    void scan_data();
    void scan();
    void loaderAccepts_data();
    void loaderAccepts();
    void dividendBlocksReadAsD13_data();
    void dividendBlocksReadAsD13();
    void loaderUpdatesOnlyWhenAsked_data();
    void loaderUpdatesOnlyWhenAsked();
    void loaderRefusesAndLeavesNothing_data();
    void loaderRefusesAndLeavesNothing();
    void vanishedFileCreatesNothing();
    void countsFollowTheLinesShown_data();
    void countsFollowTheLinesShown();
    void newPersonsPastTheCertificateNumbers_data();
    void newPersonsPastTheCertificateNumbers();
    void loadThroughImportWindow();
    void importWindowShowsNamesWhole();
    void blocksStoredAsTheFileSays_data();
    void blocksStoredAsTheFileSays();
    void everyNoticeKeptOrNamed();
    void everyTextFieldAtItsSchemaMaximum();
    void undecodableFileNamedWithItsCause();
    void longValueQuotedByItsStart();

    void roundTrip();
    void everyFormatReadsBackWhole_data();
    void everyFormatReadsBackWhole();
    void mutantsNeverCrashOrHalfLoad();
};

void TestNdfl2Xml::initTestCase()
{
    SetProgramDir(testkit::tempDir());
    QDir().mkpath(testkit::tempDir() + QStringLiteral("/temp"));
    testkit::setUpProgram(QStringLiteral("ndfl2_xml"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Вертан\"', INN = :INN, KPP = '770101001', "
                                "OKTMO = '45383000', OTV = '1', FMO = 'Петров', IMO = 'Петр'"),
                 {{"INN", QString::fromLatin1(kOrgInn)}});
    dm->qS_OFF.open();
    dm->qS_OFF.refresh();
    zr_dm->BufferDirValue = bufferDir();
    ANDFL2_dm = new TANDFL2_dm(qApp);
    A10NDFL2_dm = new TA10NDFL2_dm(qApp);
}

void TestNdfl2Xml::init()
{
    db().execute(QStringLiteral("delete from ANDFL2"));
    db().execute(QStringLiteral("delete from PASPO"));
    resetDir(bufferDir());
    resetDir(outDir());
    testkit::resetSteps();
    testkit::closePopups(true);
    testkit::activateOnStep(false);
}

void TestNdfl2Xml::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestNdfl2Xml::cleanupTestCase()
{
    testkit::tearDownProgram();
}

// ------------------------------------------------------------------- the file

void TestNdfl2Xml::formatByYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("territory");
    QTest::newRow("2010") << 2010 << "5.01" << "ОКАТО";
    QTest::newRow("2011") << 2011 << "5.02" << "ОКАТО";
    QTest::newRow("2012") << 2012 << "5.02" << "ОКАТО";
    QTest::newRow("2013") << 2013 << "5.03" << "ОКТМО";
    QTest::newRow("2014") << 2014 << "5.03" << "ОКТМО";
    QTest::newRow("2015") << 2015 << "5.04" << "ОКТМО";
    QTest::newRow("2017") << 2017 << "5.04" << "ОКТМО";
    QTest::newRow("2020 later years") << 2020 << "5.04" << "ОКТМО";
}

void TestNdfl2Xml::formatByYear()
{
    QFETCH(int, year);
    QFETCH(QString, version);
    QFETCH(QString, territory);
    TA10NDFL2_exp_class exp(outDir(), ndfl2sample::small(year));
    QVERIFY(exp.CheckAndRun().isEmpty());
    QFile f(exp.FilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QStringDecoder("windows-1251").decode(f.readAll());
    QVERIFY(text.contains(QStringLiteral("ВерсФорм=\"%1\"").arg(version)));
    QVERIFY(text.contains(QStringLiteral("<СвРекв %1=").arg(territory)));
    QVERIFY(text.contains(QStringLiteral("ВерсПрог=\"ZR ВЕРТАН_2.00\"")));
    QCOMPARE(text.contains(QStringLiteral("СумИтНалПер")), version == QLatin1String("5.04"));
    QCOMPARE(text.contains(QStringLiteral("НалПеречисл")), year >= 2011);
    QCOMPARE(QString::fromLatin1(Ndfl2FormatFor(year).version), version);
}

void TestNdfl2Xml::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("whom");
    const QString ivanov = QStringLiteral("Номер 1, Иванов Иван Иванович");
    const QString onil = QStringLiteral("Номер 2, O'Нил Джон");
    QTest::newRow("oktmo") << "okato=4538" << "ОКТМО" << "";
    QTest::newRow("kodno") << "ifns2=77" << "КодНО" << "";
    QTest::newRow("priznak") << "spp=3" << "ПризнакФ" << "";
    QTest::newRow("file name") << "fnm3=" << "ИдФайл" << "";
    QTest::newRow("inn ul") << "inn=77012345" << "ИННЮЛ" << "";
    QTest::newRow("kpp") << "kpp=7701" << "КПП" << "";
    QTest::newRow("org name") << "org=" << "НаимОрг" << "";
    QTest::newRow("signer name") << "fmo=" << "Подписант: Фамилия" << "";
    QTest::newRow("representative document") << "unam=" << "НаимДок" << "";
    QTest::newRow("signer kind") << "otv=3" << "ПрПодп" << "";
    QTest::newRow("status") << "sta=20" << "Статус" << ivanov;
    QTest::newRow("birth date") << "dr=" << "ДатаРожд" << ivanov;
    QTest::newRow("citizenship") << "gra=64" << "Гражд" << ivanov;
    QTest::newRow("surname") << "fm=" << "Фамилия" << "Номер 1,";
    QTest::newRow("document code") << "kudl=2" << "КодУдЛичн" << ivanov;
    QTest::newRow("document number") << "nudl=" << "СерНомДок" << ivanov;
    QTest::newRow("person inn") << "pinn=7712" << "ИННФЛ" << ivanov;
    QTest::newRow("person inn check digits") << "pinn=771234567858"
                                             << "ИНН 771234567858 неверен: не сходятся контрольные цифры" << ivanov;
    QTest::newRow("number") << "spn=0" << "НомСпр" << "Номер 0, Иванов";
    QTest::newRow("region") << "adrrf=101000,,,Москва г,,,,," << "КодРегион" << ivanov;
    // A four-digit index is not the address card's text: its pieces are not placed.
    QTest::newRow("index") << "adrrf=1010,77,,,,,,," << "адрес записан текстом, не по частям карточки адреса" << ivanov;
    QTest::newRow("address eight commas, a place's name for the region")
        << "adrrf=101000,г. Москва,,,,ул. Тверская,д. 1,,"
        << "адрес записан текстом, не по частям карточки адреса" << ivanov;
    QTest::newRow("address eight commas, a house with its mark")
        << "adrrf=101000,77,,,,Тверская ул,д. 1,,"
        << "адрес записан текстом, не по частям карточки адреса" << ivanov;
    QTest::newRow("street length") << "adrrf=101000,77,,,," + QString(51, QLatin1Char('x')) + ",,," << "Улица" << ivanov;
    QTest::newRow("house length") << "adrrf=101000,77,,,,,dom" + QString(20, QLatin1Char('x')) + ",," << "Дом" << ivanov;
    QTest::newRow("foreign address half") << "adrin=" << "АдрИНО" << onil;
    QTest::newRow("no incomes") << "incomes=" << "нет доходов (введите строки доходов справки" << ivanov;
    QTest::newRow("month") << "mes=13" << "Месяц" << ivanov;
    QTest::newRow("income code") << "kod=20000" << "КодДоход" << ivanov;
    QTest::newRow("deduction code") << "vkod=1260" << "КодВычет" << ivanov;
    QTest::newRow("notice without table") << "table=" << "Уведомление об ИмущВычете: нет вычетов (введите их в таблицу "
                                                         "вычетов справки: F3 в справке" << ivanov;
    QTest::newRow("notice incomplete") << "udoku=" << "Уведомление об ИмущВычете: нужны «№», «от» и «ИФНС» вместе"
                                       << ivanov;
    QTest::newRow("code page") << "fm=Иванов漢" << "windows-1251" << "Номер 1, Иванов漢";
    QTest::newRow("more than 3000") << "many=3001" << "3000" << "";
}

void TestNdfl2Xml::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QFETCH(QString, whom);
    Ndfl2FileData d = ndfl2sample::organisation2016();
    QVERIFY(TA10NDFL2_exp_class::Problems(d, TA10NDFL2_exp_class::Stage::Writing).isEmpty());
    const QString key = change.section(QLatin1Char('='), 0, 0), value = change.section(QLatin1Char('='), 1);
    Ndfl2Certificate &c = d.documents[0].certificates[0];
    QHash<QString, QString *> texts = {{"okato", &d.okato}, {"ifns2", &d.ifns2}, {"spp", &d.spp},
                                       {"fnm3", &d.fnm3},   {"inn", &d.inn},     {"kpp", &d.kpp},
                                       {"org", &d.org},     {"fmo", &d.fmo},     {"unam", &d.unam},
                                       {"otv", &d.otv},     {"gra", &c.gra},     {"fm", &c.fm},
                                       {"kudl", &c.kudl},   {"nudl", &c.nudl},   {"pinn", &c.inn},
                                       {"adrrf", &c.adrrf}, {"udoku", &c.udoku}};
    if (texts.contains(key))
        *texts.value(key) = value;
    else if (key == QLatin1String("sta"))
        c.sta = value.toInt();
    else if (key == QLatin1String("dr"))
        c.dr = QVariant();
    else if (key == QLatin1String("spn"))
        c.spn = d.documents[0].spn = 0;
    else if (key == QLatin1String("adrin"))
        d.documents[1].certificates[0].adrin.clear();
    else if (key == QLatin1String("incomes"))
        c.incomes.clear();
    else if (key == QLatin1String("mes"))
        c.incomes[0].mes = value;
    else if (key == QLatin1String("kod"))
        c.incomes[0].kod = value;
    else if (key == QLatin1String("vkod"))
        c.table[0].kod = value;
    else if (key == QLatin1String("table"))
        c.table.clear();
    else if (key == QLatin1String("many"))
        for (int i = 3; i <= value.toInt(); ++i)
            d.documents.append({i, i, {ndfl2sample::certificate(i, 13, QStringLiteral("Ф"), QStringLiteral("И"), QString())}});
    else
        QFAIL("unknown change");

    const TRefusals problems = TA10NDFL2_exp_class::Problems(d, TA10NDFL2_exp_class::Stage::Writing);
    bool found = false;
    for (const TRefusal &r : problems.Items())
        if (r.Reason.contains(reason) && (whom.isEmpty() ? r.Whom.isEmpty() : r.Whom.startsWith(whom)))
            found = true;
    QVERIFY2(found, qPrintable(problems.Text()));
    // Nothing is written, and an existing file of that name stays as it was.
    TA10NDFL2_exp_class exp(outDir(), d);
    writeFile(exp.FilePath(), "earlier");
    QVERIFY(!exp.CheckAndRun().isEmpty());
    QFile f(exp.FilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    QCOMPARE(QDir(outDir()).entryList(QDir::Files).size(), 1);
}

void TestNdfl2Xml::failedWriteKeepsEarlierFile()
{
    // Written without the checks, a name the code page cannot hold fails half-way:
    // the earlier file keeps its name and content and no temporary stays behind.
    Ndfl2FileData d = ndfl2sample::organisation2016();
    d.documents[1].certificates[0].fm = QStringLiteral("Нил漢");
    TA10NDFL2_exp_class exp(outDir(), d);
    writeFile(exp.FilePath(), "earlier");
    QVERIFY_THROWS_EXCEPTION(std::exception, exp.Run());
    QFile f(exp.FilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    QCOMPARE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(exp.FilePath()).fileName()});
}

namespace {

// A 2016 register in the database: the header as the organisation card gives it and
// one certificate per (person, rate), each with one income.
qint64 makeRegister(int dok = 1, int kor = 0, int year = 2016, const QString &okato = QStringLiteral("45383000"))
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP) "
                                "values (:N, '2017-03-01', :D, :P, :K, :O, '1')"),
                 {{"N", nmr}, {"D", dok}, {"P", (year - 2000) * 1000 + 101}, {"K", kor}, {"O", okato}});
    db().execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV, FMO, IMO) values "
                                "(:N, '7700', '7701', 'ul', 'ООО \"Вертан\"', :INN, '770101001', '1', 'Петров', 'Петр')"),
                 {{"N", nmr}, {"INN", QString::fromLatin1(kOrgInn)}});
    return nmr;
}

qint64 makeCertificate(qint64 nmr, qint64 ins, int sta, bool withIncome = true)
{
    const qint64 nma = db().nextId();
    db().execute(QStringLiteral("insert into A10NDFL2A (NMA, NMR, INS, STA, AVT1, AVT2, SDO, SNB, SNI, SNU, SNO) "
                                "values (:A, :N, :I, :S, 'a', 'a', 1000, 1000, 130, 130, 130)"),
                 {{"A", nma}, {"N", nmr}, {"I", ins}, {"S", sta}});
    if (withIncome)
        db().execute(QStringLiteral("insert into A10NDFL2B (NMB, NMA, DXV, MES, KOD, SMM) "
                                    "values (gen_id(NMR_ID, 1), :A, 'd', '01', '2000', 1000)"),
                     {{"A", nma}});
    return nma;
}

void formBySql(qint64 nmr)
{
    db().execute(QStringLiteral("execute procedure A10NDFL2_SPN(:N)"), {{"N", nmr}});
    db().execute(QStringLiteral("update ANDFL2 set STS = '*', FNM1 = 'NO_NDFL2', "
                                "FNM2 = '7700_7701_7701234560770101001_20170301', "
                                "FNM3 = '11111111-2222-3333-4444-555555555555' where NMR = :N"),
                 {{"N", nmr}});
}

// Runs `act` in the register window of register nmr.
void inRegisterWindow(qint64 nmr, const std::function<void(TA10NDFL2_doc *)> &act)
{
    TANDFL2_mf mf;
    mf.OpenRegister();
    QVERIFY(mf.Register()->locate(QStringLiteral("NMR"), nmr));
    when<TA10NDFL2_doc>([act](TA10NDFL2_doc *w) {
        act(w);
        w->close();
    });
    mf.aEntExecute();
}

// What forming register nmr in its window says, forming refused.
QString formingRefusal(qint64 nmr)
{
    Tzr_dlgAnswers answers;
    inRegisterWindow(nmr, [&](TA10NDFL2_doc *w) {
        w->ToggleForming();
        QVERIFY(!w->Formed);
    });
    return answers.Seen.isEmpty() ? QString() : answers.Seen.last().Text3;
}

} // namespace

void TestNdfl2Xml::formingRefusedNamesThePerson()
{
    const qint64 nmr = makeRegister();
    const qint64 good = makePerson(QStringLiteral("Андреев"), QStringLiteral("771234567859"));
    const qint64 bad = makePerson(QStringLiteral("Борисов"), QStringLiteral("771234567891"));
    makeCertificate(nmr, good, 13);
    makeCertificate(nmr, bad, 13, false);   // no incomes
    const QString shown = formingRefusal(nmr);
    QVERIFY2(shown.contains(QStringLiteral("Борисов Иван Иванович")) && shown.contains(QStringLiteral("нет доходов")),
             qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("Андреев")));
    QCOMPARE(db().selectValue(QStringLiteral("select STS from ANDFL2 where NMR = :N"), {{"N", nmr}}).toString(), QString());
}

void TestNdfl2Xml::exportThroughRegisterWindow()
{
    const qint64 nmr = makeRegister();
    makeCertificate(nmr, makePerson(QStringLiteral("Андреев"), QStringLiteral("771234567859")), 13);
    makeCertificate(nmr, makePerson(QStringLiteral("Борисов"), QString()), 35);
    formBySql(nmr);
    const QString path = outDir() + QStringLiteral("/NO_NDFL2_7700_7701_7701234560770101001_20170301_"
                                                   "11111111-2222-3333-4444-555555555555.xml");
    Tzr_dlgAnswers answers;
    inRegisterWindow(nmr, [&](TA10NDFL2_doc *w) {
        when<TA10NDFL2_exp>([&](TA10NDFL2_exp *exp) {
            QVERIFY(exp->lFileName->text().contains(QStringLiteral("NO_NDFL2_7700")));
            exp->eEOtchDir->setText(outDir());
            exp->aSave->trigger();
        });
        w->ExportRegister();
    });
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
    QVERIFY(QFile::exists(path));
    const QStringList errors = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

namespace {

// The register corrections correct: four persons of 2016, formed, numbered 1-4 by
// name (Ахмедова, Жукова, Иванов, Сидоров).
QHash<QString, qint64> sentRegister(qint64 &nmr)
{
    QHash<QString, qint64> persons;
    nmr = makeRegister();
    for (const char *fm : {"Сидоров", "Жукова", "Ахмедова", "Иванов"}) {
        const qint64 ins = makePerson(QString::fromUtf8(fm), QString());
        persons.insert(QString::fromUtf8(fm), ins);
        makeCertificate(nmr, ins, 13);
    }
    formBySql(nmr);
    return persons;
}

// A formed register of `year` and territory `okato` holding the person alone, as № 1.
void sentAlone(qint64 ins, int dok, int year, const QString &okato, int kor = 0)
{
    const qint64 nmr = makeRegister(dok, kor, year, okato);
    makeCertificate(nmr, ins, 13);
    formBySql(nmr);
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 1 where NMR = :N"), {{"N", nmr}});
}

QString saidOf(const Tzr_dlgAnswers &answers)
{
    QStringList out;
    for (const Tzr_dlgSeen &s : answers.Seen)
        out << s.Text2 + QLatin1Char('/') + s.Text3;
    return out.join(QLatin1Char('\n'));
}

} // namespace

void TestNdfl2Xml::correctionCarriesTheNumberItCorrects_data()
{
    QTest::addColumn<int>("kor");
    QTest::addColumn<QString>("person");
    QTest::addColumn<int>("number");
    QTest::newRow("cancellation 99 of № 2") << 99 << "Жукова" << 2;
    QTest::newRow("correction 01 of № 3") << 1 << "Иванов" << 3;
}

// A correction holding one person of the four, formed in its window, carries the
// number of the certificate it corrects (not 1, its place in its own list, nor the
// person's number in a register of another year or territory): in the database, the
// person list, the certificate card, the printed certificate and the file.
void TestNdfl2Xml::correctionCarriesTheNumberItCorrects()
{
    QFETCH(int, kor);
    QFETCH(QString, person);
    QFETCH(int, number);
    testkit::installTemplate(QStringLiteral("p_a15ndfl2a"));
    qint64 sent = 0;
    const qint64 ins = sentRegister(sent).value(person);
    QCOMPARE(count(QStringLiteral("select SPN from A10NDFL2A where NMR = :N and INS = :I"), {{"N", sent}, {"I", ins}}),
             number);
    sentAlone(ins, 1, 2015, QStringLiteral("45383000"));
    sentAlone(ins, 2, 2016, QStringLiteral("45000000"));
    const qint64 nmr = makeRegister(3, kor);
    makeCertificate(nmr, ins, 13);

    Tzr_dlgAnswers answers;
    QString listed, card;
    QStringList printed;
    inRegisterWindow(nmr, [&](TA10NDFL2_doc *w) {
        answers.Push(Tzr_dlg::mrYes);
        w->ToggleForming();
        QVERIFY2(w->Formed, qPrintable(saidOf(answers)));
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        listed = w->DataSet->value(QStringLiteral("SPN_G")).toString();
        when<TA10NDFL2A_bk>([&](TA10NDFL2A_bk *bk) {
            card = bk->findChild<TZRNumberEditEh *>(QStringLiteral("eSPN"))->text();
            when<TA10NDFL2_pp>([&](TA10NDFL2_pp *pp) {
                for (const report::PreparedPage &page : pp->frxReport.pages())
                    printed << testkit::pageTexts(page);
                pp->close();
            });
            testkit::key(bk, Qt::Key_P, Qt::ControlModifier);
            bk->aCancel->trigger();
        });
        w->aOpeExecute();
        when<TA10NDFL2_exp>([&](TA10NDFL2_exp *exp) {
            exp->eEOtchDir->setText(outDir());
            exp->aSave->trigger();
        });
        w->ExportRegister();
    });
    QCOMPARE(count(QStringLiteral("select max(SPN) from A10NDFL2A where NMR = :N"), {{"N", nmr}}), number);
    QCOMPARE(listed.trimmed(), QString::number(number));
    QCOMPARE(card.trimmed(), QString::number(number));
    const QString title = QStringLiteral("Справка о доходах физического лица за 2016 год № %1 от").arg(number);
    QVERIFY2(std::any_of(printed.begin(), printed.end(), [&](const QString &t) { return t.startsWith(title); }),
             qPrintable(printed.join(QLatin1Char('|'))));

    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
    const QStringList files = QDir(outDir()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString path = outDir() + QLatin1Char('/') + files.first();
    const QStringList errors = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QStringDecoder("windows-1251").decode(f.readAll());
    QStringList documents;
    static const QRegularExpression document(QStringLiteral("<Документ [^>]*НомСпр=\"([^\"]*)\"[^>]*НомКорр=\"([^\"]*)\""));
    for (auto it = document.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        documents << m.captured(1) + QLatin1Char('/') + m.captured(2);
    }
    QCOMPARE(documents, QStringList{QStringLiteral("%1/%2").arg(number).arg(kor, 2, 10, QLatin1Char('0'))});
    QVERIFY(text.contains(QStringLiteral("Фамилия=\"%1\"").arg(person)));
}

void TestNdfl2Xml::correctionOfACertificateNeverSentIsRefused_data()
{
    QTest::addColumn<QString>("elsewhere");   // where the person has a certificate besides the correction
    QTest::newRow("nowhere") << "";
    QTest::newRow("a register of the year before") << "2015";
    QTest::newRow("a register of another territory") << "45000000";
    QTest::newRow("a register not formed") << "not formed";
    QTest::newRow("a later correction") << "02";
}

// A correction 01 of a person whom no register it corrects holds (those of its year,
// agent, territory and sign with a lower correction number, formed) has no number to
// carry: forming refuses it, naming the person and the way on, and numbers nothing.
void TestNdfl2Xml::correctionOfACertificateNeverSentIsRefused()
{
    QFETCH(QString, elsewhere);
    qint64 sent = 0;
    sentRegister(sent);
    const qint64 ins = makePerson(QStringLiteral("Новикова"), QString());
    if (elsewhere == QLatin1String("2015"))
        sentAlone(ins, 1, 2015, QStringLiteral("45383000"));
    else if (elsewhere == QLatin1String("45000000"))
        sentAlone(ins, 2, 2016, elsewhere);
    else if (elsewhere == QLatin1String("02"))
        sentAlone(ins, 2, 2016, QStringLiteral("45383000"), 2);
    else if (elsewhere == QLatin1String("not formed")) {
        const qint64 other = makeRegister(2);
        makeCertificate(other, ins, 13);
        db().execute(QStringLiteral("update A10NDFL2A set SPN = 5 where NMR = :N"), {{"N", other}});
    }
    const qint64 nmr = makeRegister(3, 1);
    makeCertificate(nmr, ins, 13);
    const QString shown = formingRefusal(nmr);
    QVERIFY2(shown.contains(QStringLiteral("Новикова Иван Иванович"))
                 && shown.contains(QStringLiteral("НомСпр: нет справки, которую исправляет корректировка 01: работника "
                                                  "нет в сформированных реестрах 2016 года того же налогового агента "
                                                  "(ИНН, КПП), ОКТМО 45383000 и признака 1 с корректировкой меньше 01")),
             qPrintable(shown));
    // The way on, in the window the user stands in.
    QVERIFY2(shown.contains(QStringLiteral("(уберите его справку из корректировки: Del на строке работника в окне "
                                           "реестра; справку, которую подают впервые, подают в новом реестре с "
                                           "корректировкой 00: он продолжит номера справок года)")),
             qPrintable(shown));
    QCOMPARE(db().selectValue(QStringLiteral("select STS from ANDFL2 where NMR = :N"), {{"N", nmr}}).toString(), QString());
    QCOMPARE(count(QStringLiteral("select SPN from A10NDFL2A where NMR = :N"), {{"N", nmr}}), 0);
}

// A correction whose number is not the one of the certificate it corrects (formed
// so before the number was taken) is not written: the reason names both numbers.
void TestNdfl2Xml::correctionFormedUnderAnotherNumberIsNotWritten()
{
    qint64 sent = 0;
    const qint64 ins = sentRegister(sent).value(QStringLiteral("Жукова"));
    const qint64 nmr = makeRegister(2, 99);
    makeCertificate(nmr, ins, 13);
    formBySql(nmr);
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 1 where NMR = :N"), {{"N", nmr}});
    TA10NDFL2_exp_class exp(outDir(), TA10NDFL2_exp_class::Load(nmr));
    const TRefusals problems = exp.CheckAndRun();
    // The reason names the register to form again.
    QVERIFY2(problems.Text().contains(QStringLiteral("НомСпр 1: справка, которую исправляет корректировка 99, имеет № 2 "
                                                     "(в окне этого реестра, корректировки 99 от 01.03.2017, "
                                                     "расформируйте его и сформируйте заново: справка получит № 2)")),
             qPrintable(problems.Text()));
    QVERIFY(QDir(outDir()).entryList(QDir::Files).isEmpty());
}

namespace {

// The certificate number of each person of register nmr (by surname) as the database,
// the person list, the certificate card, the printed certificate and the file say it,
// "db/list/card/paper/file". The register is formed in its window first when it is not
// (unformed first when `again`), `answers` taking the questions; then every person's
// card is opened and printed and the register is exported (checked against the schema).
QMap<QString, QString> numbersShown(qint64 nmr, const QList<int> &answers, bool again = false)
{
    testkit::installTemplate(QStringLiteral("p_a15ndfl2a"));
    resetDir(outDir());
    QMap<QString, QStringList> seen;
    Tzr_dlgAnswers said;
    for (int a : answers)
        said.Push(a);
    inRegisterWindow(nmr, [&](TA10NDFL2_doc *w) {
        if (again) {
            QVERIFY(w->Formed);
            w->ToggleForming();
            QVERIFY(!w->Formed);
        }
        if (!w->Formed)
            w->ToggleForming();
        QVERIFY2(w->Formed, qPrintable(saidOf(said)));
        QList<QVariant> persons;
        ::DataSet *l = w->DataSet;
        for (l->first(); !l->eof(); l->next())
            if (l->value(QStringLiteral("KSP")).toInt() > 0)
                persons << l->value(QStringLiteral("INS"));
        static const QRegularExpression title(QStringLiteral("за 2016 год № (\\d+) от"));
        for (const QVariant &ins : persons) {
            QVERIFY(l->locate(QStringLiteral("INS"), ins));
            const QString fm = l->value(QStringLiteral("FM")).toString().trimmed();
            QString card, paper;
            when<TA10NDFL2A_bk>([&](TA10NDFL2A_bk *bk) {
                card = bk->findChild<TZRNumberEditEh *>(QStringLiteral("eSPN"))->text().trimmed();
                when<TA10NDFL2_pp>([&](TA10NDFL2_pp *pp) {
                    for (const report::PreparedPage &page : pp->frxReport.pages())
                        for (const QString &text : testkit::pageTexts(page))
                            if (const auto m = title.match(text); m.hasMatch() && paper.isEmpty())
                                paper = m.captured(1);
                    pp->close();
                });
                testkit::key(bk, Qt::Key_P, Qt::ControlModifier);
                bk->aCancel->trigger();
            });
            w->aOpeExecute();
            seen[fm] << l->value(QStringLiteral("SPN_G")).toString().trimmed() << card << paper;
        }
        when<TA10NDFL2_exp>([&](TA10NDFL2_exp *exp) {
            exp->eEOtchDir->setText(outDir());
            exp->aSave->trigger();
        });
        w->ExportRegister();
    });
    if (said.Seen.isEmpty() || said.Seen.last().Text2 != QStringLiteral("Файл создан"))
        return {{QStringLiteral("said"), saidOf(said)}};
    const QStringList files = QDir(outDir()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    if (files.size() != 1)
        return {{QStringLiteral("files"), files.join(QLatin1Char(' '))}};
    const QString path = outDir() + QLatin1Char('/') + files.first();
    const QStringList errors = xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
    if (!errors.isEmpty())
        return {{QStringLiteral("schema"), errors.join(QLatin1Char('\n'))}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{QStringLiteral("file"), path}};
    const QString text = QStringDecoder("windows-1251").decode(f.readAll());
    QMap<QString, QString> inFile;
    static const QRegularExpression document(
        QStringLiteral("<Документ [^>]*НомСпр=\"([^\"]*)\".*?<ПолучДох.*?Фамилия=\"([^\"]*)\""),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = document.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        inFile[m.captured(2)] += m.captured(1);
    }
    QMap<QString, QString> out;
    Query q(db(), QStringLiteral("select FM, min(SPN), max(SPN) from A10NDFL2A where NMR = :N group by FM"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    while (q.next()) {
        const QString fm = q.value(0).toString().trimmed();
        const QString stored = q.value(1) == q.value(2) ? q.value(1).toString() : QStringLiteral("two numbers");
        out.insert(fm, (QStringList{stored} + seen.value(fm) + QStringList{inFile.value(fm)}).join(QLatin1Char('/')));
    }
    return out;
}

// Each person's number said five times over, as numbersShown gives it.
QMap<QString, QString> sayFiveTimes(const QMap<QString, int> &numbers)
{
    QMap<QString, QString> out;
    for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it)
        out.insert(it.key(), QStringList(5, QString::number(it.value())).join(QLatin1Char('/')));
    return out;
}

// Persons of 2016 (agent, territory) holding one number in the registers: none.
QStringList sharedNumbers()
{
    QStringList out;
    Query q(db(), QStringLiteral("select A.SPN, count(distinct A.INS) from A10NDFL2A A join ANDFL2 R on R.NMR = A.NMR "
                                 "where R.NMP / 1000 = 16 group by A.SPN having count(distinct A.INS) > 1"));
    q.open();
    while (q.next())
        out << QStringLiteral("№ %1: %2 persons").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    return out;
}

// A register of 2016 holding the persons named, the ones not `known` new to the book
// (and known from now on).
qint64 registerOf(const QStringList &surnames, int dok, int kor, QHash<QString, qint64> &known)
{
    const qint64 nmr = makeRegister(dok, kor);
    for (const QString &fm : surnames) {
        if (!known.contains(fm))
            known.insert(fm, makePerson(fm, QString()));
        makeCertificate(nmr, known.value(fm), 13);
    }
    return nmr;
}

} // namespace

// A second 00 register of the year, made later for persons the first left out,
// continues after the year's numbers (Абрамова, first by name, does not take № 1,
// Жукова's); a correction holding a person of each carries both numbers. In the
// database, the list, the card, the paper and the file, and no two persons of the
// year share a number.
void TestNdfl2Xml::secondRegisterContinuesTheYearsNumbers()
{
    qint64 first = 0;
    QHash<QString, qint64> persons = sentRegister(first);
    const qint64 second = registerOf({QStringLiteral("Новикова"), QStringLiteral("Абрамова")}, 2, 0, persons);
    db().execute(QStringLiteral("update ANDFL2 set DAT = '2017-03-20' where NMR = :N"), {{"N", second}});
    const QMap<QString, QString> secondShown = numbersShown(second, {Tzr_dlg::mrYes});
    QCOMPARE(secondShown, sayFiveTimes({{QStringLiteral("Абрамова"), 5}, {QStringLiteral("Новикова"), 6}}));
    QCOMPARE(numbersShown(first, {}),
             sayFiveTimes({{QStringLiteral("Ахмедова"), 1}, {QStringLiteral("Жукова"), 2},
                           {QStringLiteral("Иванов"), 3}, {QStringLiteral("Сидоров"), 4}}));
    const qint64 correction = registerOf({QStringLiteral("Жукова"), QStringLiteral("Абрамова")}, 3, 1, persons);
    QCOMPARE(numbersShown(correction, {Tzr_dlg::mrYes}),
             sayFiveTimes({{QStringLiteral("Абрамова"), 5}, {QStringLiteral("Жукова"), 2}}));
    QCOMPARE(sharedNumbers(), QStringList());
}

// A register sent, unformed after a person's surname changed (Сидоров is now Абаев,
// first by name) and formed again with the card's values keeps every number it was
// sent with; a correction formed afterwards carries them.
void TestNdfl2Xml::registerFormedAgainKeepsItsNumbers()
{
    qint64 first = 0;
    QHash<QString, qint64> persons = sentRegister(first);
    persons.insert(QStringLiteral("Абаев"), persons.take(QStringLiteral("Сидоров")));
    db().execute(QStringLiteral("update PASPO set FM = 'Абаев' where INS = :I"), {{"I", persons.value(QStringLiteral("Абаев"))}});
    // The window says the card differs; unform; "Взять значения из карточек?"; form.
    const QMap<QString, QString> again =
        numbersShown(first, {Tzr_dlg::mrOk, Tzr_dlg::mrYes, Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true);
    QCOMPARE(again, sayFiveTimes({{QStringLiteral("Абаев"), 4}, {QStringLiteral("Ахмедова"), 1},
                                  {QStringLiteral("Жукова"), 2}, {QStringLiteral("Иванов"), 3}}));
    const qint64 correction = registerOf({QStringLiteral("Иванов"), QStringLiteral("Абаев")}, 2, 1, persons);
    QCOMPARE(numbersShown(correction, {Tzr_dlg::mrYes}),
             sayFiveTimes({{QStringLiteral("Абаев"), 4}, {QStringLiteral("Иванов"), 3}}));
    QCOMPARE(sharedNumbers(), QStringList());
}

// A register loaded from a received file keeps the file's numbers (7 and 3, not in
// name order), through the update of an installed database and when formed again;
// a second register of the year continues after the highest of them.
void TestNdfl2Xml::loadedRegisterKeepsTheFilesNumbers()
{
    QStringList log;
    Tzr_dlgAnswers quiet;
    QVERIFY(load(file504(document(7, QStringLiteral("Сидоров"), QString(), {QStringLiteral("13|")})
                         + document(3, QStringLiteral("Ахмедова"), QString(), {QStringLiteral("13|")})),
                 false, log, quiet));
    const qint64 loaded = db().selectValue(QStringLiteral("select max(NMR) from ANDFL2")).toLongLong();
    // As an earlier release loaded it (no agent, no scope of its numbers), then updated.
    db().execute(QStringLiteral("update ANDFL2 set SPS = null where NMR = :N"), {{"N", loaded}});
    db().execute(QStringLiteral("update A10NDFL2 set LIC = '', INN = '', KPP = '' where NMR = :N"), {{"N", loaded}});
    for (const char *script : {"20190819_ndfl2_year_numbers.sql", "20190826_ndfl2_number_owners.sql"})
        db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/") + QLatin1String(script));
    // The tax office codes, as the register card takes them.
    db().execute(QStringLiteral("update A10NDFL2 set IFNS1 = '7700', IFNS2 = '7701' where NMR = :N"), {{"N", loaded}});
    // Unform; "Взять значения из карточек?" (the header the file did not carry); form.
    QCOMPARE(numbersShown(loaded, {Tzr_dlg::mrYes, Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true),
             sayFiveTimes({{QStringLiteral("Ахмедова"), 3}, {QStringLiteral("Сидоров"), 7}}));
    QHash<QString, qint64> persons;
    const qint64 second = registerOf({QStringLiteral("Новикова")}, 2, 0, persons);
    QCOMPARE(numbersShown(second, {Tzr_dlg::mrYes}), sayFiveTimes({{QStringLiteral("Новикова"), 8}}));
    QCOMPARE(sharedNumbers(), QStringList());
}

namespace {

// Numbers that two persons hold among the registers the program itself sends (a
// received file may collide with them: the load names that).
QStringList sentSharedNumbers()
{
    QStringList out;
    Query q(db(), QStringLiteral("select A.SPN, count(distinct A.INS) from A10NDFL2A A join ANDFL2 R on R.NMR = A.NMR "
                                 "where R.NMP / 1000 = 16 and R.DOK > 0 and A.SPN > 0 group by A.SPN "
                                 "having count(distinct A.INS) > 1"));
    q.open();
    while (q.next())
        out << QStringLiteral("№ %1: %2 persons").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    return out;
}

// The persons a load added to the employee book, known by surname from now on.
void knowBook(QHash<QString, qint64> &known)
{
    Query q(db(), QStringLiteral("select FM, INS from PASPO"));
    q.open();
    while (q.next())
        if (!known.contains(q.value(0).toString()))
            known.insert(q.value(0).toString(), q.value(1).toLongLong());
}

QString lineOfLog(const QStringList &log, const QString &start)
{
    const QStringList found = log.filter(start);
    return found.isEmpty() ? QStringLiteral("(no line with \"%1\" in the log:\n%2)").arg(start, log.join(QLatin1Char('\n')))
                           : found.first();
}

} // namespace

void TestNdfl2Xml::yearInTheOrderUsersMeetIt_data()
{
    QTest::addColumn<bool>("receivedFirst");
    QTest::newRow("sent, then a received file that collides") << false;
    QTest::newRow("received first, then own registers") << true;
}

// A year of one agent and territory as users meet it: the program's 00 register
// (Жукова, Лукьянов, Федосеев) and another program's file (Федосеев № 1, Зайцев № 2),
// in either order; then the sent register formed again, a new 00 register and a
// correction 01. No number the program sends names two persons, none sent changes (the
// database, the list, the card, the paper, the file), the load names each collision
// and whose, and the correction follows the program's own sent numbers.
void TestNdfl2Xml::yearInTheOrderUsersMeetIt()
{
    QFETCH(bool, receivedFirst);
    QHash<QString, qint64> persons;
    const qint64 sent = registerOf({QStringLiteral("Жукова"), QStringLiteral("Лукьянов"), QStringLiteral("Федосеев")},
                                   1, 0, persons);
    const QByteArray received = file504(document(1, QStringLiteral("Федосеев"), QString(), {QStringLiteral("13|")})
                                        + document(2, QStringLiteral("Зайцев"), QString(), {QStringLiteral("13|")}));
    QStringList log;
    Tzr_dlgAnswers quiet;
    const QMap<QString, int> sentWith = receivedFirst
                                            ? QMap<QString, int>{{QStringLiteral("Жукова"), 3},
                                                                 {QStringLiteral("Лукьянов"), 4},
                                                                 {QStringLiteral("Федосеев"), 1}}
                                            : QMap<QString, int>{{QStringLiteral("Жукова"), 1},
                                                                 {QStringLiteral("Лукьянов"), 2},
                                                                 {QStringLiteral("Федосеев"), 3}};
    if (receivedFirst) {
        QVERIFY(load(received, false, log, quiet, QStringLiteral("other.xml")));
        QVERIFY2(log.contains(QStringLiteral("Номеров справок, которые уже у других работников года: 0")),
                 qPrintable(joined(log)));
        // Федосеев keeps the number the file gave him, his alone; the rest continue.
        QCOMPARE(numbersShown(sent, {Tzr_dlg::mrYes}), sayFiveTimes(sentWith));
    } else {
        QCOMPARE(numbersShown(sent, {Tzr_dlg::mrYes}), sayFiveTimes(sentWith));
        QVERIFY(load(received, false, log, quiet, QStringLiteral("other.xml")));
        // Each number of the file another person holds, and whose; the person the
        // program sent under another number.
        const QString taken = QStringLiteral("     № %1: этот номер того же года, налогового агента и ОКТМО уже у другого "
                                             "работника — %2 Иван Иванович (реестр 001 от 01.03.2017, корр 00); справка "
                                             "хранит номер файла, новым справкам года он не дается");
        QCOMPARE(lineOfLog(log, QStringLiteral("     № 1: ")), taken.arg(1).arg(QStringLiteral("Жукова")));
        QCOMPARE(lineOfLog(log, QStringLiteral("     № 2: ")), taken.arg(2).arg(QStringLiteral("Лукьянов")));
        QCOMPARE(lineOfLog(log, QStringLiteral("     № 1 в файле")),
                 QStringLiteral("     № 1 в файле, а программа отправила справку этого работника под № 3 (реестр 001 от "
                                "01.03.2017, корр 00): ее корректировки идут под № 3"));
        QVERIFY2(log.contains(QStringLiteral("Номеров справок, которые уже у других работников года: 2")),
                 qPrintable(joined(log)));
    }
    // The sent register, unformed and formed again, keeps every number it was sent with.
    QCOMPARE(numbersShown(sent, {Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true), sayFiveTimes(sentWith));
    // A new 00 register: Федосеев keeps the number the program sent him with; Зайцев
    // keeps the file's № 2 only while no other person holds it; Новикова continues
    // after every number of the year.
    knowBook(persons);
    const qint64 next = registerOf({QStringLiteral("Зайцев"), QStringLiteral("Новикова"), QStringLiteral("Федосеев")}, 2,
                                   0, persons);
    const int zaitsev = receivedFirst ? 2 : 4;
    QCOMPARE(numbersShown(next, {Tzr_dlg::mrYes}),
             sayFiveTimes({{QStringLiteral("Зайцев"), zaitsev},
                           {QStringLiteral("Новикова"), 5},
                           {QStringLiteral("Федосеев"), sentWith.value(QStringLiteral("Федосеев"))}}));
    // A correction carries the numbers the program sent them with.
    const qint64 correction = registerOf({QStringLiteral("Зайцев"), QStringLiteral("Федосеев")}, 3, 1, persons);
    QCOMPARE(numbersShown(correction, {Tzr_dlg::mrYes}),
             sayFiveTimes({{QStringLiteral("Зайцев"), zaitsev},
                           {QStringLiteral("Федосеев"), sentWith.value(QStringLiteral("Федосеев"))}}));
    QCOMPARE(sentSharedNumbers(), QStringList());
}

// Two received files of one year, each numbered from 1, and a file of a branch (the
// same INN, another КПП): the second file's log names the numbers the first holds and
// whose; the branch keeps its own agent (its numbers are not the head office's); the
// next own register's file carries every number once, none a received file gave
// another person.
void TestNdfl2Xml::receivedFilesNumberedFromOne()
{
    Tzr_dlgAnswers quiet;
    QStringList first, second, branch;
    QVERIFY(load(file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")})
                         + document(2, QStringLiteral("Петров"), QString(), {QStringLiteral("13|")})),
                 false, first, quiet, QStringLiteral("a.xml")));
    QVERIFY(load(file504(document(1, QStringLiteral("Сидоров"), QString(), {QStringLiteral("13|")})
                         + document(2, QStringLiteral("Козлов"), QString(), {QStringLiteral("13|")})),
                 false, second, quiet, QStringLiteral("b.xml")));
    QVERIFY(load(file504(document(1, QStringLiteral("Орлов"), QString(), {QStringLiteral("13|")}), QStringLiteral("2016"),
                         QString::fromLatin1(kOrgInn), QStringLiteral("770102001")),
                 false, branch, quiet, QStringLiteral("branch.xml")));
    const QString taken = QStringLiteral("     № %1: этот номер того же года, налогового агента и ОКТМО уже у другого "
                                         "работника — %2 Иван Иванович (полученный файл от 01.03.2017, корр 00); справка "
                                         "хранит номер файла, новым справкам года он не дается");
    QCOMPARE(lineOfLog(second, QStringLiteral("     № 1: ")), taken.arg(1).arg(QStringLiteral("Иванов")));
    QCOMPARE(lineOfLog(second, QStringLiteral("     № 2: ")), taken.arg(2).arg(QStringLiteral("Петров")));
    QVERIFY2(second.contains(QStringLiteral("Номеров справок, которые уже у других работников года: 2")),
             qPrintable(joined(second)));
    QVERIFY2(branch.contains(QStringLiteral("Номеров справок, которые уже у других работников года: 0")),
             qPrintable(joined(branch)));
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2 where INN = :INN and KPP = '770102001' and LIC = 'ul'"),
                   {{"INN", QString::fromLatin1(kOrgInn)}}),
             1);

    QHash<QString, qint64> persons;
    knowBook(persons);
    const qint64 own = registerOf({QStringLiteral("Иванов"), QStringLiteral("Новиков"), QStringLiteral("Орлов"),
                                   QStringLiteral("Сидоров")},
                                  1, 0, persons);
    QCOMPARE(numbersShown(own, {Tzr_dlg::mrYes}),
             sayFiveTimes({{QStringLiteral("Иванов"), 3}, {QStringLiteral("Новиков"), 4}, {QStringLiteral("Орлов"), 5},
                           {QStringLiteral("Сидоров"), 6}}));
    QCOMPARE(sentSharedNumbers(), QStringList());
}

// Two users forming registers of one year at the same moment, each in a session of its
// own: the first one's forming holds the year's numbers until it commits. The second
// waits for it and continues after its numbers; held past the wait, it is refused in
// words and numbers nothing. No number twice.
void TestNdfl2Xml::twoSessionsFormOneYearAtOnce()
{
    QHash<QString, qint64> persons;
    const qint64 theirs = registerOf({QStringLiteral("Андреев"), QStringLiteral("Борисов"), QStringLiteral("Власов")}, 1,
                                     0, persons);
    const qint64 ours = registerOf({QStringLiteral("Гусев"), QStringLiteral("Дёмин"), QStringLiteral("Ершов")}, 2, 0,
                                   persons);
    std::promise<void> numbered, go;
    std::future<void> goSaid = go.get_future();
    std::thread other([&, path = db().databaseName()] {
        Database session;
        session.attach(path);
        {
            Transaction t(session, Transaction::ReadWrite);
            Query spn(session, QStringLiteral("execute procedure A10NDFL2_SPN(:N)"));
            spn.setParam(QStringLiteral("N"), theirs);
            spn.execute(&t);
            numbered.set_value();
            goSaid.wait();
            QThread::msleep(300);
            t.commit();
        }
        session.detach();
    });
    bool released = false;
    const auto release = [&] {
        if (!released)
            go.set_value();
        released = true;
    };
    const auto joinOther = qScopeGuard([&] {
        release();
        if (other.joinable())
            other.join();
    });
    numbered.get_future().wait();
    const int wait = ndfl2numbers::WaitMs;
    const auto restore = qScopeGuard([wait] { ndfl2numbers::WaitMs = wait; });

    // Held past the wait: refused in words, nothing numbered.
    ndfl2numbers::WaitMs = 200;
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
    inRegisterWindow(ours, [&](TA10NDFL2_doc *w) {
        w->ToggleForming();
        QVERIFY(!w->Formed);
    });
    QVERIFY2(saidOf(answers).contains(QStringLiteral("Номера справок 2-НДФЛ 2016 года, ОКТМО 45383000 сейчас дает другой "
                                                     "пользователь")),
             qPrintable(saidOf(answers)));
    QCOMPARE(count(QStringLiteral("select max(SPN) from A10NDFL2A where NMR = :N"), {{"N", ours}}), 0);

    // The other commits while this one waits: this one continues after its numbers.
    ndfl2numbers::WaitMs = 20000;
    QElapsedTimer took;
    took.start();
    release();
    const QMap<QString, QString> shown = numbersShown(ours, {Tzr_dlg::mrYes});
    other.join();
    QVERIFY(took.elapsed() >= 250);
    QCOMPARE(shown, sayFiveTimes({{QStringLiteral("Гусев"), 4}, {QStringLiteral("Дёмин"), 5}, {QStringLiteral("Ершов"), 6}}));
    QCOMPARE(count(QStringLiteral("select max(SPN) from A10NDFL2A where NMR = :N"), {{"N", theirs}}), 3);
    QCOMPARE(sharedNumbers(), QStringList());
}

void TestNdfl2Xml::sentNumbersKeptAfterTheUpdate_data()
{
    QTest::addColumn<int>("formedAgainFirst");   // the register formed again first (1 or 2)
    QTest::newRow("register 1 formed again first") << 1;
    QTest::newRow("register 2 formed again first") << 2;
}

// A year the previous release left: register 1 sent with Васильев № 1 and Жуков № 2,
// register 2 sent later with Егорова under № 1 again. After the update the duplicate is
// listed (A10NDFL2_SPN_DUP); forming either register again keeps each person's sent
// number, whichever comes first. A register of that release holding both under № 1 is
// refused at the export and, unformed, at forming, naming both persons.
void TestNdfl2Xml::sentNumbersKeptAfterTheUpdate()
{
    QFETCH(int, formedAgainFirst);
    QHash<QString, qint64> persons;
    const qint64 one = registerOf({QStringLiteral("Васильев"), QStringLiteral("Жуков")}, 1, 0, persons);
    const qint64 two = registerOf({QStringLiteral("Егорова")}, 2, 0, persons);
    formBySql(one);
    formBySql(two);
    // What the previous release stored: numbers given twice, no scope of them.
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 1 where INS in (:V, :E)"),
                 {{"V", persons.value(QStringLiteral("Васильев"))}, {"E", persons.value(QStringLiteral("Егорова"))}});
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 2 where INS = :J"), {{"J", persons.value(QStringLiteral("Жуков"))}});
    db().execute(QStringLiteral("update ANDFL2 set SPS = null"));
    db().executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190826_ndfl2_number_owners.sql"));

    QStringList listed;
    Query q(db(), QStringLiteral("select SPN, NMR, FM, NMR2, FM2 from A10NDFL2_SPN_DUP(null)"));
    q.open();
    while (q.next())
        listed << QStringLiteral("%1 %2/%3 %4/%5")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toLongLong() == one ? 1 : 2)
                      .arg(q.value(2).toString())
                      .arg(q.value(3).toLongLong() == one ? 1 : 2)
                      .arg(q.value(4).toString());
    QCOMPARE(listed, QStringList{QStringLiteral("1 1/Васильев 2/Егорова")});

    const QMap<QString, QString> sentOne = sayFiveTimes({{QStringLiteral("Васильев"), 1}, {QStringLiteral("Жуков"), 2}});
    const QMap<QString, QString> sentTwo = sayFiveTimes({{QStringLiteral("Егорова"), 1}});
    if (formedAgainFirst == 1) {
        QCOMPARE(numbersShown(one, {Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true), sentOne);
        QCOMPARE(numbersShown(two, {Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true), sentTwo);
    } else {
        QCOMPARE(numbersShown(two, {Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true), sentTwo);
        QCOMPARE(numbersShown(one, {Tzr_dlg::mrYes, Tzr_dlg::mrYes}, true), sentOne);
    }

    // A register carrying one number twice: refused by the export, then by forming.
    const qint64 both = registerOf({QStringLiteral("Васильев"), QStringLiteral("Егорова")}, 3, 0, persons);
    formBySql(both);
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 1 where NMR = :N"), {{"N", both}});
    resetDir(outDir());
    const TRefusals exported = TA10NDFL2_exp_class(outDir(), TA10NDFL2_exp_class::Load(both)).CheckAndRun();
    QVERIFY2(exported.Text().contains(QStringLiteral("НомСпр 1: один номер у справок разных работников — Васильев Иван "
                                                     "Иванович и Егорова Иван Иванович")),
             qPrintable(exported.Text()));
    QVERIFY(QDir(outDir()).entryList(QDir::Files).isEmpty());
    db().execute(QStringLiteral("update ANDFL2 set STS = '' where NMR = :N"), {{"N", both}});
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
    inRegisterWindow(both, [&](TA10NDFL2_doc *w) {
        w->ToggleForming();
        QVERIFY(!w->Formed);
    });
    const QString refused = saidOf(answers);
    QVERIFY2(refused.contains(QStringLiteral("НомСпр 1: один номер у двух работников реестра — Васильев Иван Иванович и "
                                             "Егорова Иван Иванович")),
             qPrintable(refused));
    QCOMPARE(db().selectValue(QStringLiteral("select STS from ANDFL2 where NMR = :N"), {{"N", both}}).toString(), QString());
}

// ------------------------------------------------------------------- the import

void TestNdfl2Xml::scan_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("ifns");
    const QByteArray ok = file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")}));
    QTest::newRow("convention") << "NO_NDFL2_7700_7701_7701234560770101001_20160301_0F8FAD5B-D9CB-469F-A165-70867728950E.xml"
                                << ok << true << "01.03.2016" << "7700 7701";
    QTest::newRow("no date") << "ndfl2.xml" << ok << true << "" << " ";
    QTest::newRow("sixth part no date") << "NO_NDFL2_7700_7701_7701234560770101001_2016ABCD_x.xml" << ok << true << ""
                                        << "7700 7701";
    QTest::newRow("broken header") << "broken.xml" << ok.left(ok.indexOf(cp1251(QStringLiteral("<СвЮЛ")))) + "<СвЮЛ ИННЮЛ=\"77"
                                   << false << "" << "";
    // Only the header is read: a file damaged after it is listed (and refused when loaded).
    QTest::newRow("damaged after the header") << "late.xml" << ok.left(ok.size() - 40) << true << "" << " ";
    QTest::newRow("another agent") << "other.xml" << file504(QString(), QStringLiteral("2016"), QStringLiteral("7709999999"))
                                   << false << "" << "";
    QTest::newRow("year outside the periods") << "y.xml" << file504(QString(), QStringLiteral("2099")) << false << "" << "";
    QTest::newRow("5.06 layout") << "new.xml"
                                 << cp1251(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                                          "<Файл ИдФайл=\"x\" ВерсПрог=\"t\" ВерсФорм=\"5.06\">\r\n"
                                                          "<Документ КНД=\"1151078\" ОтчетГод=\"2016\"/></Файл>"))
                                 << false << "" << "";
}

void TestNdfl2Xml::scan()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, listed);
    QFETCH(QString, date);
    QFETCH(QString, ifns);
    writeFile(bufferDir() + QLatin1Char('/') + name, content);
    // A valid file beside it: the scan goes on past the one tested.
    writeFile(bufferDir() + QStringLiteral("/zz.xml"),
              file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")})));
    TANDFL2_buf w;
    w.show();
    MemTable *l = w.FileList;
    QVERIFY(l->locate(QStringLiteral("FNM"), QStringLiteral("zz.xml")));
    QCOMPARE(l->locate(QStringLiteral("FNM"), name), listed);
    if (listed) {
        if (date.isEmpty())
            QVERIFY(l->value(QStringLiteral("DAT")).isNull());
        else
            QCOMPARE(l->value(QStringLiteral("DAT_G")).toString().trimmed(), date);
        QCOMPARE(l->value(QStringLiteral("IFNS1")).toString() + QLatin1Char(' ') + l->value(QStringLiteral("IFNS2")).toString(),
                 ifns);
        QCOMPARE(l->value(QStringLiteral("FRM")).toString(), QStringLiteral("5.04"));
        QCOMPARE(l->value(QStringLiteral("OKATO")).toString(), QStringLiteral("45383000"));
        QCOMPARE(l->value(QStringLiteral("PER_G")).toString(), QStringLiteral("01-12:2016"));
    }
    w.close();
}

void TestNdfl2Xml::loaderAccepts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("certificates");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("logHas");
    const QString incomeWithDeductions = QStringLiteral(
        "            <СвСумДох Месяц=\"02\" КодДоход=\"2300\" СумДоход=\"500.50\">\r\n"
        "               <СвСумВыч КодВычет=\"503\" СумВычет=\"100.00\"/>\r\n"
        "               <СвСумВыч КодВычет=\"504\" СумВычет=\"50.25\"/>\r\n"
        "            </СвСумДох>\r\n");
    QTest::newRow("two rate blocks")
        << file504(document(1, QStringLiteral("Иванов"), QStringLiteral("771234567859"),
                            {QStringLiteral("13|") + incomeWithDeductions, QStringLiteral("30|")}))
        << 2 << 4
        << QStringList{" [+] 771234567859    ; Иванов; Иван; Иванович; 06.05.1980; 643; 21; 45 01 123456; 101000,77,,Москва г,,,,,",
                       "     справка № 1 загружена: ставки 13, 30",
                       "Обработано сведений о доходах: 1", "Добавлено сведений о доходах: 2",
                       "Добавлено новых работников [+]: 1"};
    // A certificate is stored whole or not at all: a block refused refuses the person's
    // whole Документ, the employee book included.
    QTest::newRow("repeated rate block refuses the whole certificate")
        << file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("30|"), QStringLiteral("30|") + incomeWithDeductions}))
        << 0 << 0
        << QStringList{" [-]     ; Иванов; Иван; Иванович; второй блок сведений о доходах по той же ставке в справке, "
                       "первый в строке 12 (ставка 30, строка 18): справка не загружена",
                       "     справка № 1 (строка 6): не записано ничего — ни сведений о доходах, ни данных работника в "
                       "справочник",
                       "Добавлено сведений о доходах: 0", "Отказано в загрузке справок [-]: 1",
                       "Добавлено новых работников [+]: 0"};
    QTest::newRow("repeated line refuses the whole certificate")
        << file504(document(1, QStringLiteral("Иванов"), QString(),
                            {QStringLiteral("13|") + incomeWithDeductions + incomeWithDeductions, QStringLiteral("30|")}))
        << 0 << 0
        << QStringList{" [-]     ; Иванов; Иван; Иванович; повторяется доход 2300 за месяц 02 (ставка 13, строка 12): "
                       "справка не загружена",
                       "Добавлено сведений о доходах: 0", "Добавлено новых работников [+]: 0"};
    QTest::newRow("entities decoded")
        << file504(document(1, QStringLiteral("О&apos;Нил &amp; &quot;Ко&quot;"), QString(), {QStringLiteral("13|")}))
        << 1 << 1 << QStringList{"О'Нил & \"Ко\""};
    QTest::newRow("same recipient twice: added, then found without marks")
        << file504(document(1, QStringLiteral("Петров"), QString(), {QStringLiteral("13|")})
                   + document(1, QStringLiteral("Петров"), QString(), {QStringLiteral("35|")}))
        << 2 << 2
        << QStringList{"     ; Петров; Иван; Иванович; 06.05.1980; 643; 21; 45 01 123456; 101000,77,,Москва г,,,,,; ",
                       "Добавлено новых работников [+]: 1", "Добавлено данных по работникам [*]: 0"};
    QTest::newRow("older totals element")
        << file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")})
                       .replace(QStringLiteral("СумИтНалПер"), QStringLiteral("СГДНалПер")))
        << 1 << 1 << QStringList{"Добавлено сведений о доходах: 1"};
}

void TestNdfl2Xml::loaderAccepts()
{
    QFETCH(QByteArray, file);
    QFETCH(int, certificates);
    QFETCH(int, lines);
    QFETCH(QStringList, logHas);
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY2(load(file, false, log, answers), qPrintable(joined(log)));
    QCOMPARE(answers.Seen.size(), 0);
    for (const QString &l : logHas)
        QVERIFY2(log.contains(l) || joined(log).contains(l), qPrintable(l + QStringLiteral("\n--- log:\n") + joined(log)));
    QCOMPARE(count(QStringLiteral("select count(*) from ANDFL2 where STS = '*' and FNM1 = 'NO_NDFL2' and DOK = 0")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2A")), certificates);
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2B")), lines);
    QCOMPARE(count(QStringLiteral("select count(*) from PASPO")), certificates == 0 ? 0 : 1);
    // Totals as the file gives them; attached deductions point at their income.
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2A where SDO = 1000 and SNI = 130")), certificates);
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2B D join A10NDFL2B I on I.NMB = D.NBB "
                                  "where I.KOD = '2300' and D.DXV = 'd' and D.MES = ''")),
             lines == 4 ? 2 : 0);
    if (QTest::currentDataTag() == QByteArray("entities decoded"))
        QCOMPARE(db().selectValue(QStringLiteral("select FM from PASPO")).toString(), QStringLiteral("О'Нил & \"Ко\""));
}

// From 2015 a dividend certificate («д13», rate 9) is written at Ставка 13 in a block of
// its own: read back at 9 whichever order the blocks come in, alone or beside the
// wages; the notice of the property deduction is kept with its certificate.
void TestNdfl2Xml::dividendBlocksReadAsD13_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("stored");   // rate:income code of each certificate, in file order
    const QString wages = QStringLiteral("13|            <СвСумДох Месяц=\"01\" КодДоход=\"2000\" СумДоход=\"1000.00\"/>\r\n");
    const QString dividends = QStringLiteral("13|            <СвСумДох Месяц=\"04\" КодДоход=\"1010\" СумДоход=\"1000.00\"/>\r\n");
    QTest::newRow("dividends first, as the program writes") << QStringList{dividends, wages} << "9:1010 13:2000";
    QTest::newRow("dividends after the wages") << QStringList{wages, dividends} << "13:2000 9:1010";
    QTest::newRow("dividends alone") << QStringList{dividends} << "9:1010";
    QTest::newRow("wages alone") << QStringList{wages} << "13:2000";
    QTest::newRow("dividends beside 35 %") << QStringList{QStringLiteral("35|"), dividends} << "35:2000 9:1010";
    // A file that writes the dividends at 9 itself: its block at 13 is the wages.
    QTest::newRow("dividends written at 9")
        << QStringList{QStringLiteral("9|") + dividends.section(QLatin1Char('|'), 1), dividends} << "9:1010 13:1010";
}

void TestNdfl2Xml::dividendBlocksReadAsD13()
{
    QFETCH(QStringList, blocks);
    QFETCH(QString, stored);
    const QString notice = QStringLiteral("         <НалВычССИ>\r\n            <ПредВычССИ КодВычет=\"311\" СумВычет=\"100.00\"/>\r\n"
                                          "            <УведИмущВыч НомерУвед=\"12/345\" ДатаУвед=\"15.02.2016\" "
                                          "ИФНСУвед=\"7702\"/>\r\n         </НалВычССИ>\r\n");
    QString doc = document(1, QStringLiteral("Иванов"), QString(), blocks);
    // The notice goes with the wages (a block with incomes of code 2000 at 13).
    const qsizetype wagesAt = doc.indexOf(QStringLiteral("КодДоход=\"2000\""));
    const qsizetype end = wagesAt < 0 ? -1 : doc.indexOf(QStringLiteral("</ДохВыч>\r\n"), wagesAt);
    const bool withNotice = stored.contains(QStringLiteral("13:2000"));
    if (withNotice)
        doc.insert(end + int(qstrlen("</ДохВыч>\r\n")), notice);
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY2(load(file504(doc), false, log, answers), qPrintable(joined(log)));
    QVERIFY2(!joined(log).contains(QStringLiteral(" [-] ")), qPrintable(joined(log)));
    QCOMPARE(storedIncomes(), stored);
    QVERIFY(log.contains(QStringLiteral("Добавлено сведений о доходах: %1").arg(blocks.size())));
    if (withNotice)
        QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2A where STA = 13 and UDOKU = '12/345' "
                                      "and UDATA = '2016-02-15' and UIFNS = '7702'")),
                 1);
}

void TestNdfl2Xml::loaderUpdatesOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("update off") << false;
    QTest::newRow("update on") << true;
}

void TestNdfl2Xml::loaderUpdatesOnlyWhenAsked()
{
    QFETCH(bool, update);
    // Found by INN though the surname differs in case only (no mark) and the
    // document differs; a second person without INN found by name takes the INN.
    const qint64 a = makePerson(QStringLiteral("ИВАНОВ"), QStringLiteral("771234567859"), QStringLiteral("00 00 000000"));
    const qint64 b = makePerson(QStringLiteral("Петров"), QString());
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY(load(file504(document(1, QStringLiteral("Иванов"), QStringLiteral("771234567859"), {QStringLiteral("13|")})
                         + document(2, QStringLiteral("Петров"), QStringLiteral("771234568027"), {QStringLiteral("13|")})),
                 update, log, answers));
    const QString mark = update ? QStringLiteral(" [*]") : QStringLiteral(" [#]");
    QVERIFY2(log.contains(QStringLiteral("     771234567859    ; Иванов; Иван; Иванович; 06.05.1980; 643; 21; 45 01 123456")
                          + mark + QStringLiteral("; 101000,77,,Москва г,,,,,; ")),
             qPrintable(joined(log)));
    QVERIFY2(log.contains(QStringLiteral("     771234568027 [*]; Петров; Иван; Иванович; 06.05.1980; 643; 21; 45 01 123456; "
                                         "101000,77,,Москва г,,,,,; ")),
             qPrintable(joined(log)));
    QVERIFY(log.contains(QStringLiteral("Добавлено данных по работникам [*]: 1")));
    QVERIFY(log.contains(update ? QStringLiteral("Обновлено данных по работникам [#]: 1")
                                : QStringLiteral("Несовпадений по данным работников [#]: 1")));
    QVERIFY(log.contains(QStringLiteral("Добавлено новых работников [+]: 0")));
    QCOMPARE(db().selectValue(QStringLiteral("select NUDL from PASPO where INS = :I"), {{"I", a}}).toString(),
             update ? QStringLiteral("45 01 123456") : QStringLiteral("00 00 000000"));
    QCOMPARE(db().selectValue(QStringLiteral("select FM from PASPO where INS = :I"), {{"I", a}}).toString(), QStringLiteral("ИВАНОВ"));
    QCOMPARE(db().selectValue(QStringLiteral("select INN from PASPO where INS = :I"), {{"I", b}}).toString(),
             QStringLiteral("771234568027"));
    // The certificate carries the file's values either way.
    QCOMPARE(db().selectValue(QStringLiteral("select NUDL from A10NDFL2A where INS = :I"), {{"I", a}}).toString(),
             QStringLiteral("45 01 123456"));
}

void TestNdfl2Xml::loaderRefusesAndLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    const QString one = document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")});
    const QString two = document(2, QStringLiteral("Петров"), QString(), {QStringLiteral("13|")});
    auto third = [&](const QString &bad) { return file504(one + two + bad); };
    // The third Документ starts on line 6 + 2 * 13.
    QTest::newRow("bad birth date")
        << third(document(3, QStringLiteral("Сидоров"), QString(), {QStringLiteral("13|")}, QString(), QStringLiteral("31.02.1980")))
        << "строка 33: ДатаРожд \"31.02.1980\"";
    QTest::newRow("unreadable number") << third(document(3, QStringLiteral("Сидоров"), QString(), {QStringLiteral("13|")})
                                                    .replace(QStringLiteral("НомСпр=\"3\""), QStringLiteral("НомСпр=\"3a\"")))
                                       << "строка 32: НомСпр \"3a\"";
    QTest::newRow("unreadable rate") << third(document(3, QStringLiteral("Сидоров"), QString(), {QStringLiteral("x|")}))
                                     << "Ставка \"x\"";
    QTest::newRow("decimal comma") << third(document(3, QStringLiteral("Сидоров"), QString(), {QStringLiteral("13|")})
                                                .replace(QStringLiteral("СумДоход=\"1000.00\""), QStringLiteral("СумДоход=\"1000,50\"")))
                                   << "СумДоход \"1000,50\": десятичная запятая";
    // As the employee card takes an INN: twelve digits whose check digits agree.
    QTest::newRow("INN with a letter") << third(document(3, QStringLiteral("Сидоров"), QStringLiteral("77123456785Z"),
                                                         {QStringLiteral("13|")}))
                                       << "строка 33: ИННФЛ: ИНН \"77123456785Z\" неверен (нужно 12 цифр)";
    QTest::newRow("INN whose check digits disagree")
        << third(document(3, QStringLiteral("Сидоров"), QStringLiteral("771234567850"), {QStringLiteral("13|")}))
        << "строка 33: ИННФЛ: ИНН 771234567850 неверен: не сходятся контрольные цифры";
    QTest::newRow("name longer than its column")
        << third(document(3, QString(41, QChar(0x0416)), QString(), {QStringLiteral("13|")})) << "длиннее 40 знаков";
    QTest::newRow("no recipient") << file504(one + two + QStringLiteral("   <Документ КНД=\"1151078\" НомСпр=\"3\"></Документ>\r\n"))
                                  << "строка 32: Документ (НомСпр 3): нет сведений о получателе";
    QTest::newRow("not well-formed") << file504(one + two).replace(cp1251(QStringLiteral("</Файл>")), cp1251(QStringLiteral("</Файлы>")))
                                     << "файл поврежден: закрывающий тег не соответствует открывающему";
    QTest::newRow("cut short") << file504(one + two).chopped(200) << "файл оборван: неожиданный конец документа";
    QTest::newRow("another agent") << file504(one, QStringLiteral("2016"), QStringLiteral("7709999999")) << "другого налогового агента";
}

void TestNdfl2Xml::loaderRefusesAndLeavesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    makePerson(QStringLiteral("Иванов"), QString());
    const Counts before = counts();
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY(!load(file, false, log, answers, QStringLiteral("bad.xml")));
    QCOMPARE(counts(), before);
    QCOMPARE(answers.Seen.size(), 1);
    const QString shown = answers.Seen.first().Text1 + answers.Seen.first().Text2 + answers.Seen.first().Text3;
    QVERIFY2(shown.contains(message) && shown.contains(QStringLiteral("bad.xml")), qPrintable(shown));
    QVERIFY(joined(log).contains(message));
}

void TestNdfl2Xml::vanishedFileCreatesNothing()
{
    TANDFL2_buf w;
    const QString logName = testkit::tempDir() + QStringLiteral("/temp/andfl2.log");
    const QString gone = bufferDir() + QStringLiteral("/gone.xml");
    const Counts before = counts();
    QVERIFY(!w.ImportNdfl2File(gone, target2016(), false, logName));
    QCOMPARE(counts(), before);
    QFile f(logName);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("Файл: %1 не существует\n\n\n").arg(gone));
}

// A person twice at one rate: the second certificate is left out, its line " [-] ".
// The counts of the log count the marks its lines show, not those of a line replaced.
void TestNdfl2Xml::countsFollowTheLinesShown_data()
{
    QTest::addColumn<bool>("known");   // the employee is in the book before the load
    QTest::newRow("known employee twice") << true;
    QTest::newRow("new employee twice") << false;
}

void TestNdfl2Xml::countsFollowTheLinesShown()
{
    QFETCH(bool, known);
    if (known)
        makePerson(QStringLiteral("Дважды"), QString());
    const QString twice = document(1, QStringLiteral("Дважды"), QString(), {QStringLiteral("13|")})
                          + document(2, QStringLiteral("Дважды"), QString(), {QStringLiteral("13|")},
                                     QStringLiteral(" "), QStringLiteral("07.07.1977"))
                                .replace(QStringLiteral("45 01 123456"), QStringLiteral("45 02 999999"));
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY(load(file504(twice), false, log, answers));
    QVERIFY2(joined(log).contains(QStringLiteral(" [-] ")), qPrintable(joined(log)));
    QString lines;
    QHash<QString, int> said;
    for (const QString &l : std::as_const(log)) {
        const qsizetype colon = l.lastIndexOf(QStringLiteral("]: "));
        if (colon > 0)
            said.insert(l.mid(colon - 2, 3), l.mid(colon + 3).toInt());
        else
            lines += l + QLatin1Char('\n');
    }
    for (const QString &mark : {QStringLiteral("[+]"), QStringLiteral("[*]"), QStringLiteral("[#]")})
        QVERIFY2(said.value(mark, -1) == lines.count(mark), qPrintable(mark + QLatin1Char('\n') + joined(log)));
}

// New persons of a received file take certificate numbers (1 to 32767) whatever the
// number generator stands at: one left past the range by hand starts again from the
// free numbers; more new persons than free numbers refuse the file in words, storing
// nothing and drawing back the numbers taken. Afterwards Ins in the employee book and
// the next load take the next free numbers, or say in words that none is left.
void TestNdfl2Xml::newPersonsPastTheCertificateNumbers_data()
{
    QTest::addColumn<int>("held");        // numbers 1..held belong to employees already
    QTest::addColumn<int>("generator");   // the generator's value, set by hand
    QTest::addColumn<int>("persons");     // new persons in the file
    QTest::addColumn<QList<int>>("numbers");   // theirs; none: the file is refused
    QTest::addColumn<int>("next");        // the next employee's (by Ins, then by a load); 0: none left
    QTest::newRow("more new persons than free numbers") << 32765 << 32765 << 3 << QList<int>{} << 32766;
    QTest::newRow("generator past the range") << 2 << 40000 << 3 << QList<int>{3, 4, 5} << 6;
    QTest::newRow("the last free numbers exactly") << 32764 << 32764 << 3 << QList<int>{32765, 32766, 32767} << 0;
}

void TestNdfl2Xml::newPersonsPastTheCertificateNumbers()
{
    QFETCH(int, held);
    QFETCH(int, generator);
    QFETCH(int, persons);
    QFETCH(QList<int>, numbers);
    QFETCH(int, next);
    // Numbers 1..held in one statement: the digits 0-9 joined five times.
    QStringList digit;
    for (int d = 0; d < 10; ++d)
        digit << QStringLiteral("select %1 as x from RDB$DATABASE").arg(d);
    const QString d = QLatin1Char('(') + digit.join(QStringLiteral(" union all ")) + QLatin1Char(')');
    db().execute(QStringLiteral("insert into PASPO (INS, FM, SPN) select -n, 'Занятый', n from "
                                "(select a.x + 10 * b.x + 100 * c.x + 1000 * e.x + 10000 * f.x as n "
                                "from %1 a, %1 b, %1 c, %1 e, %1 f) where n between 1 and :N")
                     .arg(d),
                 {{"N", held}});
    auto setGenerator = [](qint64 v) {
        db().execute(QStringLiteral("execute block (X bigint = :V) as declare d bigint; "
                                    "begin d = gen_id(PASPO_SPN, X - gen_id(PASPO_SPN, 0)); end"),
                     {{"V", v}});
    };
    auto generatorValue = [] {
        return db().selectValue(QStringLiteral("select gen_id(PASPO_SPN, 0) from RDB$DATABASE")).toLongLong();
    };
    auto numberOf = [](const QString &fm) {
        return count(QStringLiteral("select max(SPN) from PASPO where FM = :F"), {{"F", fm}});
    };
    // What the user reads, the file's path left out: Russian words, no engine's text.
    auto saysInWords = [](const Tzr_dlgSeen &seen, const QString &path) {
        QString words = seen.Text1 + seen.Text2 + seen.Text3;
        words.remove(path);
        QVERIFY2(words.contains(QStringLiteral("номер справки 2-НДФЛ"))
                     && !words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(words));
    };
    setGenerator(generator);
    const auto restore = qScopeGuard([&] { setGenerator(0); });

    QString docs;
    for (int i = 1; i <= persons; ++i)
        docs += document(i, QStringLiteral("Новый%1").arg(i), QString(), {QStringLiteral("13|")});
    const Counts before = counts();
    {
        Tzr_dlgAnswers answers;
        QStringList log;
        const bool loaded = load(file504(docs), false, log, answers, QStringLiteral("many.xml"));
        QCOMPARE(loaded, !numbers.isEmpty());
        if (loaded) {
            for (int i = 1; i <= persons; ++i)
                QCOMPARE(numberOf(QStringLiteral("Новый%1").arg(i)), numbers.at(i - 1));
        } else {
            QCOMPARE(counts(), before);
            QCOMPARE(generatorValue(), qint64(generator));   // the numbers drawn given back
            QCOMPARE(answers.Seen.size(), 1);
            saysInWords(answers.Seen.first(), bufferDir() + QStringLiteral("/many.xml"));
        }
    }

    // Ins in Справочники -> Работники.
    {
        Tzr_dlgAnswers answers;
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        testkit::when<TS_PASPO_fm>([](TS_PASPO_fm *w) { testkit::key(w, Qt::Key_Insert); });
        if (next) {
            testkit::when<TS_PASPO_bk>([](TS_PASPO_bk *bk) {
                bk->eFM->setFocus();
                testkit::typeText(bk->eFM, QStringLiteral("Принятый"));
                testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
            });
        }
        testkit::when<TS_PASPO_fm>([](TS_PASPO_fm *w) { testkit::key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        if (next) {
            QCOMPARE(answers.Seen.size(), 0);
            QCOMPARE(numberOf(QStringLiteral("Принятый")), next);
        } else {
            QCOMPARE(count(QStringLiteral("select count(*) from PASPO where FM = 'Принятый'")), 0);
            QCOMPARE(answers.Seen.size(), 1);
            saysInWords(answers.Seen.first(), QString());
        }
    }

    // The next load with a new person.
    {
        Tzr_dlgAnswers answers;
        QStringList log;
        const bool loaded = load(file504(document(1, QStringLiteral("Следующий"), QString(), {QStringLiteral("13|")})),
                                 false, log, answers, QStringLiteral("next.xml"));
        QCOMPARE(loaded, next != 0);
        if (next)
            QCOMPARE(numberOf(QStringLiteral("Следующий")), next + 1);
        else
            saysInWords(answers.Seen.value(0), bufferDir() + QStringLiteral("/next.xml"));
    }
}

void TestNdfl2Xml::loadThroughImportWindow()
{
    const QString name = QStringLiteral("NO_NDFL2_7700_7701_7701234560770101001_20160301_0F8FAD5B-D9CB-469F-A165-70867728950E.xml");
    writeFile(bufferDir() + QLatin1Char('/') + name,
              file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")})));
    TANDFL2_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    when<TANDFL2_buf>([](TANDFL2_buf *w) {
        QCOMPARE(w->FileList->recordCount(), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("  [*.xml ]"));
        // The keyboard is in the list, not on "Загрузить" (where Return would load).
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->g));
        when<TANDFL2_imp>([](TANDFL2_imp *bk) {
            QCOMPARE(bk->dDAT->date(), QDate(2016, 3, 1));
            QCOMPARE(bk->cPsp->currentText(), QStringLiteral(" не обновлять "));
            // The choice shows once made, either way.
            for (const QString &choice : {QStringLiteral("    обновлять "), QStringLiteral(" не обновлять ")}) {
                testkit::chooseItem(bk->cPsp, choice);
                QCOMPARE(bk->cPsp->currentText(), choice);
            }
            bk->dDAT->setDate(QDate());
            bk->aSave->trigger();   // refused: no date
            QVERIFY(bk->isVisible());
            bk->dDAT->setDate(QDate(2017, 3, 2));
            bk->cSTR->setChecked(true);
            bk->aSave->trigger();
        });
        when<Tzr_pp>([](Tzr_pp *pp) {
            QVERIFY(pp->PageCount() >= 1);
            pp->close();
        });
        w->aImp->trigger();
        w->close();
    });
    mf.aImpExecute();
    QCOMPARE(answers.Seen.first().Text2 + answers.Seen.first().Text3, QStringLiteral("Принято в ИФНС  \"   .   .   \"  ?"));
    // Formed, with no number, correction, note or file name of its own but "NO_NDFL2",
    // whatever the file was called, and a header row with the tax offices and the agent
    // the file is of (its INN and КПП) alone.
    QCOMPARE(count(QStringLiteral("select count(*) from ANDFL2 where STS = '*' and STR = '*' and DAT = '2017-03-02' "
                                  "and NMP = 16101 and DOK = 0 and KOR = 0 and PRM = '' and FNM1 = 'NO_NDFL2' "
                                  "and FNM2 = '' and FNM3 = ''")),
             1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2 where IFNS1 = '7700' and IFNS2 = '7701' and LIC = 'ul' "
                                  "and INN = :INN and KPP = '770101001' and coalesce(ORG, '') = '' "
                                  "and coalesce(FMO, '') = ''"),
                   {{"INN", QString::fromLatin1(kOrgInn)}}),
             1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2A")), 1);
    QVERIFY(QFile::exists(bufferDir() + QLatin1Char('/') + name));   // the buffer is left as it was
    // The loaded register, which has no number of its own, is listed by its date alone.
    mf.OpenRegister();
    QVERIFY(ANDFL2_dm->qANDFL2->locate(QStringLiteral("DAT"), QDate(2017, 3, 2)));
    QCOMPARE(ANDFL2_dm->qANDFL2->value("DOK_G").toString(), QStringLiteral(" 02.03.2017"));
}

// Two files of one long stem, a whole one and one cut short after its header, in a
// window over a main window of its first size: each name whole, told apart.
void TestNdfl2Xml::importWindowShowsNamesWhole()
{
    testkit::StandInMain main(QDate(2017, 3, 1), QSize(808, 600));
    SetMainWindow(&main);
    const auto restore = qScopeGuard([] { SetMainWindow(nullptr); });
    const QString stem = QStringLiteral("NO_NDFL2_7700_7701_7701234560770101001_20160301_21AB12D7-F088-4C6B-9D1F-70867728950E");
    const QByteArray whole = file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")}));
    writeFile(bufferDir() + QLatin1Char('/') + stem + QStringLiteral(".xml"), whole);
    writeFile(bufferDir() + QLatin1Char('/') + stem + QStringLiteral("_копия.xml"), whole.chopped(200));
    TANDFL2_buf w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    testkit::settle();
    QCOMPARE(w.FileList->recordCount(), 2);
    const QStringList faults = testkit::shownWholeFaults(&w, main.FrameGeometry());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

namespace {

// The line of the file on which the n-th (from 0) `tag` stands.
qint64 lineOf(const QByteArray &file, const QString &tag, int nth = 0)
{
    const QByteArray needle = cp1251(tag);
    qsizetype at = -1;
    for (int i = 0; i <= nth; ++i)
        if ((at = file.indexOf(needle, at + 1)) < 0)
            return -1;
    return file.left(at).count('\n') + 1;
}

// A 5.04 file as the tax office's schema takes it: each Документ also names its
// signer and its agent, which the loader passes over.
QByteArray valid504(const QString &documents)
{
    QString d = documents;
    d.replace(QStringLiteral("      <ПолучДох"),
              QStringLiteral("      <Подписант ПрПодп=\"1\"><ФИО Фамилия=\"Петров\" Имя=\"Петр\"/></Подписант>\r\n"
                             "      <СвНА ОКТМО=\"45383000\"><СвНАЮЛ НаимОрг=\"ООО Вертан\" ИННЮЛ=\"%1\" "
                             "КПП=\"770101001\"/></СвНА>\r\n      <ПолучДох")
                  .arg(QString::fromLatin1(kOrgInn)));
    return file504(d);
}

// What the 5.04 schema says of the file: nothing when it is valid.
QStringList schemaErrors(const QByteArray &bytes)
{
    const QString path = outDir() + QStringLiteral("/schema-check.xml");
    writeFile(path, bytes);
    return xsdcheck::validate(path, xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
}

QString income(const char *month, const char *code, const char *sum)
{
    return QStringLiteral("            <СвСумДох Месяц=\"%1\" КодДоход=\"%2\" СумДоход=\"%3\"/>\r\n")
        .arg(QLatin1String(month), QLatin1String(code), QLatin1String(sum));
}

QString shownText(const Tzr_dlgAnswers &answers)
{
    return answers.Seen.isEmpty() ? QString()
                                  : answers.Seen.first().Text1 + answers.Seen.first().Text2 + answers.Seen.first().Text3;
}

// The longest text the schema allows an attribute, and whether it is digits alone (a
// pattern or an integer), for every attribute of every element the schema declares
// ("Element/Attribute"), named types resolved.
struct SchemaLimit {
    int length = -1;
    bool digits = false;
};

QHash<QString, SchemaLimit> schemaLimits(const QString &xsd)
{
    QFile f(xsd);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    struct Attr {
        QString owner, name, type;
        SchemaLimit limit;
    };
    QList<Attr> attrs;
    QHash<QString, SchemaLimit> simpleTypes;
    QMultiHash<QString, QString> elementsOfType;   // a named complex type -> the elements of it
    QList<QPair<QString, QString>> stack;          // (tag, name) of the open schema elements
    QXmlStreamReader r(&f);
    auto limitHere = [&]() -> SchemaLimit * {
        for (qsizetype i = stack.size() - 1; i >= 0; --i) {
            if (stack.at(i).first == QLatin1String("attribute"))
                return &attrs.last().limit;
            if (stack.at(i).first == QLatin1String("simpleType") && !stack.at(i).second.isEmpty())
                return &simpleTypes[stack.at(i).second];
        }
        return nullptr;
    };
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString tag = r.name().toString();
            const QString name = r.attributes().value(QStringLiteral("name")).toString();
            const QString type = r.attributes().value(QStringLiteral("type")).toString();
            if (tag == QLatin1String("element") && !type.isEmpty())
                elementsOfType.insert(type, name);
            if (tag == QLatin1String("attribute")) {
                QString owner;
                for (qsizetype i = stack.size() - 1; i >= 0 && owner.isEmpty(); --i)
                    if (stack.at(i).first == QLatin1String("element") || stack.at(i).first == QLatin1String("complexType"))
                        owner = stack.at(i).second;
                attrs.append({owner, name, type, {}});
            }
            const QString value = r.attributes().value(QStringLiteral("value")).toString();
            if (SchemaLimit *l = limitHere()) {
                if (tag == QLatin1String("maxLength") || tag == QLatin1String("length") || tag == QLatin1String("totalDigits"))
                    l->length = std::max(l->length, value.toInt());
                if (tag == QLatin1String("pattern") || tag == QLatin1String("totalDigits"))
                    l->digits = true;
                // An attribute's type named by its restriction: resolved at the end, as
                // the named types may come later in the schema.
                const QString base = r.attributes().value(QStringLiteral("base")).toString();
                if (tag == QLatin1String("restriction") && !base.startsWith(QLatin1String("xs:"))
                    && !attrs.isEmpty() && l == &attrs.last().limit && attrs.last().type.isEmpty())
                    attrs.last().type = base;
            }
            stack.append({tag, name});
        } else if (r.isEndElement() && !stack.isEmpty()) {
            stack.removeLast();
        }
    }
    QHash<QString, SchemaLimit> out;
    for (Attr a : std::as_const(attrs)) {
        if (a.limit.length < 0 && simpleTypes.contains(a.type))
            a.limit = simpleTypes.value(a.type);
        const QStringList owners = elementsOfType.contains(a.owner) ? elementsOfType.values(a.owner) : QStringList{a.owner};
        for (const QString &o : owners)
            out.insert(o + QLatin1Char('/') + a.name, a.limit);
    }
    return out;
}

// The characters a text column of the database holds.
int columnWidth(const char *table, const char *column)
{
    return count(QStringLiteral("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F "
                                "on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = :T "
                                "and R.RDB$FIELD_NAME = :C"),
                 {{"T", QLatin1String(table)}, {"C", QLatin1String(column)}});
}

// A certificate that holds every text the loader stores, each "Element/Attribute" as
// `values` gives it, else an ordinary value.
QString everyTextDocument(const QHash<QString, QString> &values)
{
    auto tag = [&](int indent, const char *element, const QList<QPair<const char *, const char *>> &attributes,
                   const char *end) {
        QString s = QString(indent, QLatin1Char(' ')) + QLatin1Char('<') + QString::fromUtf8(element);
        for (const auto &[attribute, ordinary] : attributes) {
            const QString key = QString::fromUtf8(element) + QLatin1Char('/') + QString::fromUtf8(attribute);
            const QString v = values.value(key, QString::fromUtf8(ordinary));
            if (!v.isEmpty())
                s += QStringLiteral(" %1=\"%2\"").arg(QString::fromUtf8(attribute), v.toHtmlEscaped());
        }
        return s + QString::fromUtf8(end) + QStringLiteral("\r\n");
    };
    return QStringLiteral("   <Документ КНД=\"1151078\" ДатаДок=\"01.03.2017\" НомСпр=\"1\" ОтчетГод=\"2016\" Признак=\"1\" "
                          "НомКорр=\"00\" КодНО=\"7701\">\r\n")
           + tag(6, "ПолучДох", {{"ИННФЛ", "771234567859"}, {"Статус", "1"}, {"ДатаРожд", "06.05.1980"}, {"Гражд", "643"}}, ">")
           + tag(9, "ФИО", {{"Фамилия", "Максимов"}, {"Имя", "Иван"}, {"Отчество", "Иванович"}}, "/>")
           + tag(9, "УдЛичнФЛ", {{"КодУдЛичн", "21"}, {"СерНомДок", "45 01 123456"}}, "/>")
           + tag(9, "АдрМЖРФ", {{"Индекс", "101000"}, {"КодРегион", "77"}, {"Район", ""}, {"Город", "Москва г"},
                                {"НаселПункт", ""}, {"Улица", ""}, {"Дом", ""}, {"Корпус", ""}, {"Кварт", ""}}, "/>")
           + tag(9, "АдрИНО", {{"КодСтр", "276"}, {"АдрТекст", "Berlin"}}, "/>")
           + QStringLiteral("      </ПолучДох>\r\n      <СведДох Ставка=\"13\">\r\n         <ДохВыч>\r\n")
           + tag(12, "СвСумДох", {{"Месяц", "01"}, {"КодДоход", "2000"}, {"СумДоход", "1000.00"}}, ">")
           + tag(15, "СвСумВыч", {{"КодВычет", "503"}, {"СумВычет", "100.00"}}, "/>")
           + QStringLiteral("            </СвСумДох>\r\n         </ДохВыч>\r\n         <НалВычССИ>\r\n")
           + tag(12, "ПредВычССИ", {{"КодВычет", "311"}, {"СумВычет", "100.00"}}, "/>")
           + tag(12, "УведИмущВыч", {{"НомерУвед", "12/345"}, {"ДатаУвед", "15.02.2016"}, {"ИФНСУвед", "7702"}}, "/>")
           + QStringLiteral("         </НалВычССИ>\r\n"
                            "         <СумИтНалПер СумДохОбщ=\"1000.00\" НалБаза=\"800.00\" НалИсчисл=\"104\" "
                            "АвансПлатФикс=\"0\" НалУдерж=\"104\" НалПеречисл=\"104\" НалУдержЛиш=\"0\" НалНеУдерж=\"0\"/>\r\n"
                            "      </СведДох>\r\n   </Документ>\r\n");
}

} // namespace

// Blocks at one rate are stored as the file says: «д13» only for a block whose
// incomes are all dividends; a second block at the same rate (wages, or dividends
// mixed with other incomes) is refused on a line of its own naming both blocks'
// lines, and the log says which block became «д13».
void TestNdfl2Xml::blocksStoredAsTheFileSays_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("stored");   // rate:income code of each income stored
    QTest::addColumn<int>("refused");      // the block refused (from 0); -1: none
    QTest::addColumn<int>("dividends");    // the block stored as «д13»; -1: none
    const QString wages = QStringLiteral("13|") + income("01", "2000", "1000.00");
    const QString moreWages = QStringLiteral("13|") + income("02", "2000", "50001.00");
    const QString mixed = QStringLiteral("13|") + income("04", "1010", "5000.00") + income("05", "1530", "10000.00");
    const QString dividends = QStringLiteral("13|") + income("04", "1010", "1000.00");
    // A refused block refuses the certificate whole: nothing of it is stored or counted,
    // never its first block as if it were the whole (50 001,00 of 80 001,00).
    QTest::newRow("two blocks of wages at 13") << QStringList{wages, moreWages} << "" << 1 << -1;
    QTest::newRow("dividends mixed with 1530 before the wages") << QStringList{mixed, wages} << "" << 1 << -1;
    QTest::newRow("the wages before a mixed block") << QStringList{wages, mixed} << "" << 1 << -1;
    QTest::newRow("a mixed block alone") << QStringList{mixed} << "13:1010 13:1530" << -1 << -1;
    QTest::newRow("dividends after the wages") << QStringList{wages, dividends} << "13:2000 9:1010" << -1 << 1;
}

void TestNdfl2Xml::blocksStoredAsTheFileSays()
{
    QFETCH(QStringList, blocks);
    QFETCH(QString, stored);
    QFETCH(int, refused);
    QFETCH(int, dividends);
    const QByteArray file = valid504(document(1, QStringLiteral("Иванов"), QString(), blocks));
    const QStringList invalid = schemaErrors(file);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY2(load(file, false, log, answers), qPrintable(joined(log)));
    QCOMPARE(storedIncomes(), stored);
    const QString text = joined(log);
    const QStringList refusals = log.filter(QStringLiteral(" [-] "));
    QCOMPARE(refusals.size(), refused < 0 ? 0 : 1);
    if (refused >= 0)
        QCOMPARE(refusals.first(), QStringLiteral(" [-]     ; Иванов; Иван; Иванович; второй блок сведений о доходах по той "
                                                  "же ставке в справке, первый в строке %1 (ставка 13, строка %2): "
                                                  "справка не загружена")
                                       .arg(lineOf(file, QStringLiteral("<СведДох")))
                                       .arg(lineOf(file, QStringLiteral("<СведДох"), refused)));
    const QStringList becameD13 = log.filter(QStringLiteral("загружен как справка по ставке"));
    QCOMPARE(becameD13,
             dividends < 0 ? QStringList()
                           : QStringList{QStringLiteral("     строка %1: СведДох по ставке 13, все доходы с кодом 1010: "
                                                        "загружен как справка по ставке д13")
                                             .arg(lineOf(file, QStringLiteral("<СведДох"), dividends))});
    // The log and the register agree: what it says stored is stored, what it says refused
    // left nothing, in the register or the employee book.
    const int certificates = refused < 0 ? int(blocks.size()) : 0;
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2A")), certificates);
    QCOMPARE(count(QStringLiteral("select count(*) from PASPO")), refused < 0 ? 1 : 0);
    QVERIFY2(log.contains(QStringLiteral("Добавлено сведений о доходах: %1").arg(certificates)), qPrintable(text));
    QVERIFY2(log.contains(QStringLiteral("Отказано в загрузке справок [-]: %1").arg(refused < 0 ? 0 : 1)), qPrintable(text));
    QCOMPARE(log.filter(QStringLiteral("справка № 1 загружена")).size(), refused < 0 ? 1 : 0);
    QCOMPARE(log.filter(QStringLiteral("справка № 1 (строка %1): не записано ничего").arg(lineOf(file, QStringLiteral("<Документ")))).size(),
             refused < 0 ? 0 : 1);
}

// Two property notices and a social one in one block: the certificate keeps the first
// property notice whole (a number of 15 characters, the schema allows 20), and the log
// names each of the others with its line.
void TestNdfl2Xml::everyNoticeKeptOrNamed()
{
    QString doc = document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|") + income("01", "2000", "1000.00")});
    doc.insert(doc.indexOf(QStringLiteral("</ДохВыч>\r\n")) + int(qstrlen("</ДохВыч>\r\n")),
               QStringLiteral("         <НалВычССИ>\r\n"
                              "            <ПредВычССИ КодВычет=\"311\" СумВычет=\"100.00\"/>\r\n"
                              "            <УведСоцВыч НомерУвед=\"С-7\" ДатаУвед=\"10.01.2016\" ИФНСУвед=\"7703\"/>\r\n"
                              "            <УведИмущВыч НомерУвед=\"123456789012345\" ДатаУвед=\"15.02.2016\" "
                              "ИФНСУвед=\"7702\"/>\r\n"
                              "            <УведИмущВыч НомерУвед=\"2/2\" ДатаУвед=\"16.03.2016\" ИФНСУвед=\"7704\"/>\r\n"
                              "         </НалВычССИ>\r\n"));
    const QByteArray file = valid504(doc);
    const QStringList invalid = schemaErrors(file);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY2(load(file, false, log, answers), qPrintable(joined(log) + shownText(answers)));
    QCOMPARE(count(QStringLiteral("select count(*) from A10NDFL2A where UDOKU = '123456789012345' "
                                  "and UDATA = '2016-02-15' and UIFNS = '7702'")),
             1);
    const QStringList named = log.filter(QStringLiteral("не загружено"));
    QCOMPARE(named, (QStringList{QStringLiteral("     строка %1: УведСоцВыч № \"С-7\" от 10.01.2016, ИФНС \"7703\" не "
                                                "загружено: справка не хранит уведомлений о социальном вычете")
                                     .arg(lineOf(file, QStringLiteral("<УведСоцВыч"))),
                                 QStringLiteral("     строка %1: УведИмущВыч № \"2/2\" от 16.03.2016, ИФНС \"7704\" не "
                                                "загружено: справка хранит одно уведомление об имущественном вычете "
                                                "(загружено № 123456789012345)")
                                     .arg(lineOf(file, QStringLiteral("<УведИмущВыч"), 1))}));
}

// Every text the loader stores, at the longest the 5.04 schema allows it (the limits
// read from the schema, the widths from the database's own description of its
// columns): stored whole in the certificate and the employee book, or the file
// refused naming the field, its line and the width; never cut.
void TestNdfl2Xml::everyTextFieldAtItsSchemaMaximum()
{
    const QHash<QString, SchemaLimit> schema =
        schemaLimits(xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
    QVERIFY(!schema.isEmpty());
    int stored = 0, refused = 0;
    for (const Ndfl2TextField &f : Ndfl2TextFields()) {
        const QString element = QString::fromUtf8(f.element);
        const QString field = f.attribute ? QString::fromUtf8(f.attribute) : element;
        // What the loader refuses past is what its columns hold.
        QCOMPARE(f.width, columnWidth(f.table, f.column));
        if (f.bookColumn)
            QVERIFY2(columnWidth("PASPO", f.bookColumn) >= f.width, f.bookColumn);
        // The value at the schema's maximum: each part of an address joined by the loader.
        QHash<QString, QString> values;
        int longest = 0;
        for (auto it = schema.begin(); it != schema.end(); ++it) {
            const QString attribute = it.key().section(QLatin1Char('/'), 1);
            if (it.key().section(QLatin1Char('/'), 0, 0) != element || (f.attribute && attribute != field))
                continue;
            QVERIFY2(it->length > 0, qPrintable(it.key()));
            QString v = it->digits ? QString(it->length, QLatin1Char('1')) : QString(it->length, QChar(0x0416));
            if (attribute == QStringLiteral("ИННФЛ"))
                v = QStringLiteral("771234567859");
            else if (attribute == QStringLiteral("Месяц"))
                v = QStringLiteral("12");
            values.insert(it.key(), v);
            longest += int(v.size()) + (longest > 0 ? 1 : 0);
        }
        QVERIFY2(!values.isEmpty(), qPrintable(element + QLatin1Char('/') + field + QStringLiteral(": not in the schema")));
        const QByteArray file = valid504(everyTextDocument(values));
        const QStringList invalid = schemaErrors(file);
        QVERIFY2(invalid.isEmpty(), qPrintable(field + QLatin1Char('\n') + invalid.join(QLatin1Char('\n'))));

        db().execute(QStringLiteral("delete from ANDFL2"));
        db().execute(QStringLiteral("delete from PASPO"));
        Tzr_dlgAnswers answers;
        QStringList log;
        const bool loaded = load(file, false, log, answers);
        const QString said = shownText(answers);
        if (longest <= f.width) {
            QVERIFY2(loaded, qPrintable(field + QStringLiteral(": ") + said));
            const QString whole = f.attribute ? values.value(element + QLatin1Char('/') + field) : QString();
            QVERIFY2(count(QStringLiteral("select count(*) from %1 where %2 = :V").arg(QLatin1String(f.table), QLatin1String(f.column)),
                           {{"V", whole}}) == 1,
                     qPrintable(field));
            if (f.bookColumn)
                QVERIFY2(count(QStringLiteral("select count(*) from PASPO where %1 = :V").arg(QLatin1String(f.bookColumn)),
                               {{"V", whole}}) == 1,
                         qPrintable(field));
            ++stored;
        } else {
            QVERIFY2(!loaded, qPrintable(field));
            // The recipient's ФИО is the second of the file: the signer's comes first.
            const int nth = element == QStringLiteral("ФИО") ? 1 : 0;
            const QString line =
                QStringLiteral("строка %1: ").arg(lineOf(file, QLatin1Char('<') + element + QLatin1Char(' '), nth));
            QVERIFY2(said.contains(line + field) && said.contains(QStringLiteral("длиннее %1 знаков").arg(f.width)),
                     qPrintable(line + field + QStringLiteral(" / ") + said));
            ++refused;
        }
    }
    // The notice's number fits since its column was widened; names past 40, a
    // foreign address past 150 and a whole address past 240 are refused.
    QVERIFY(stored > 0);
    QVERIFY(refused > 0);
}

// A file that declares UTF-8 but is written in windows-1251 cannot be read: the scan
// names it in the error log with its cause, as the Pension Fund loaders name theirs,
// and lists the files beside it; loaded all the same, it is refused with that cause.
void TestNdfl2Xml::undecodableFileNamedWithItsCause()
{
    QByteArray wrong = file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")}));
    wrong.replace("encoding=\"windows-1251\"", "encoding=\"UTF-8\"");
    writeFile(bufferDir() + QStringLiteral("/declares-utf8.xml"), wrong);
    writeFile(bufferDir() + QStringLiteral("/zz.xml"),
              file504(document(1, QStringLiteral("Иванов"), QString(), {QStringLiteral("13|")})));
    const qsizetype logged = MainLog().Lines().size();
    {
        TANDFL2_buf w;
        w.show();
        QVERIFY(w.FileList->locate(QStringLiteral("FNM"), QStringLiteral("zz.xml")));
        QVERIFY(!w.FileList->locate(QStringLiteral("FNM"), QStringLiteral("declares-utf8.xml")));
        w.close();
    }
    const QString said = MainLog().Lines().mid(logged).join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QStringLiteral("declares-utf8.xml, строка ")) && said.contains(QStringLiteral("текст не в объявленной кодировке")),
             qPrintable(said));
    Tzr_dlgAnswers answers;
    QStringList log;
    const Counts before = counts();
    QVERIFY(!load(wrong, false, log, answers, QStringLiteral("declares-utf8.xml")));
    QCOMPARE(counts(), before);
    QVERIFY2(shownText(answers).contains(QStringLiteral("текст не в объявленной кодировке")), qPrintable(shownText(answers)));
}

// A value of 100 MB refused: the box and the log quote its start and its length, so
// that both stay small and readable.
void TestNdfl2Xml::longValueQuotedByItsStart()
{
    QByteArray file = file504(document(1, QStringLiteral("@@"), QString(), {QStringLiteral("13|")}));
    constexpr int length = 100 * 1024 * 1024;
    file.replace(file.indexOf("@@"), 2, QByteArray(length, char(0xC6)));   // "Ж" in windows-1251
    const Counts before = counts();
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY(!load(file, false, log, answers, QStringLiteral("long.xml")));
    file.clear();
    QCOMPARE(counts(), before);
    const QString said = shownText(answers);
    const QString quoted = QStringLiteral("строка 8: Фамилия \"%1…\" (%2 знаков): длиннее 40 знаков")
                               .arg(QString(40, QChar(0x0416)))
                               .arg(length);
    QVERIFY2(said.size() < 500 && said.contains(quoted), qPrintable(said.left(500)));
    QVERIFY(QFileInfo(testkit::tempDir() + QStringLiteral("/temp/andfl2.log")).size() < 2000);
    QVERIFY(joined(log).contains(quoted));
}

void TestNdfl2Xml::roundTrip()
{
    const qint64 nmr = makeRegister();
    const qint64 p1 = makePerson(QStringLiteral("Андреев"), QStringLiteral("771234567859"));
    const qint64 p2 = makePerson(QStringLiteral("Борисов \"Б&Б\""), QString());
    const qint64 a1 = makeCertificate(nmr, p1, 13);
    makeCertificate(nmr, p1, 35);
    const qint64 a3 = makeCertificate(nmr, p2, 13);
    const qint64 income = db().selectValue(QStringLiteral("select NMB from A10NDFL2B where NMA = :A"), {{"A", a1}}).toLongLong();
    for (const auto &[kod, smm] : {std::pair{"503", "100.00"}, std::pair{"504", "25.50"}})
        db().execute(QStringLiteral("insert into A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM) "
                                    "values (gen_id(NMR_ID, 1), :A, 'd', :B, '', :K, :S)"),
                     {{"A", a1}, {"B", income}, {"K", QLatin1String(kod)}, {"S", QLatin1String(smm)}});
    db().execute(QStringLiteral("insert into A10NDFL2B (NMB, NMA, DXV, MES, KOD, SMM) values "
                                "(gen_id(NMR_ID, 1), :A, 'v', '', '126', 1400)"),
                 {{"A", a3}});
    formBySql(nmr);

    TA10NDFL2_exp_class exp(outDir(), TA10NDFL2_exp_class::Load(nmr));
    const TRefusals problems = exp.CheckAndRun();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.Text()));
    const QStringList errors = xsdcheck::validate(exp.FilePath(), xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));

    QFile f(exp.FilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    Tzr_dlgAnswers answers;
    QStringList log;
    QVERIFY(load(f.readAll(), false, log, answers));
    QVERIFY2(log.contains(QStringLiteral("Добавлено новых работников [+]: 0")), qPrintable(joined(log)));
    QVERIFY(log.contains(QStringLiteral("Добавлено сведений о доходах: 3")));
    const qint64 loaded = db().selectValue(QStringLiteral("select max(NMR) from ANDFL2")).toLongLong();
    QVERIFY(loaded != nmr);
    auto rows = [](const QString &sql, qint64 n) {
        QStringList out;
        Query q(db(), sql);
        q.setParam(QStringLiteral("N"), n);
        q.open();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    auto certificates = [&rows](qint64 n) {
        return rows(QStringLiteral("select INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, SDO, "
                                   "SNB, SNI, SNU, SNO, SNL, SNN from A10NDFL2A where NMR = :N order by SPN, STA"),
                    n);
    };
    auto lines = [&rows](qint64 n) {
        return rows(QStringLiteral("select A.SPN, A.STA, B.DXV, B.MES, B.KOD, B.SMM, coalesce(I.KOD, '-') from A10NDFL2B B "
                                   "join A10NDFL2A A on A.NMA = B.NMA left join A10NDFL2B I on I.NMB = B.NBB "
                                   "where A.NMR = :N order by 1, 2, 3, 5, 4"),
                    n);
    };
    QCOMPARE(certificates(loaded), certificates(nmr));
    QCOMPARE(lines(loaded), lines(nmr));
    QCOMPARE(lines(nmr).size(), 6);
}

namespace {

// The columns of a table as the database declares them, in their order.
QStringList columnsOf(const QString &table)
{
    QStringList out;
    Query q(db(), QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T "
                                 "order by RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("T"), table);
    q.open();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

using Row = QMap<QString, QString>;

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (const std::optional<Decimal> d = Decimal::fromVariant(v); d && v.typeId() != QMetaType::QString)
        return d->normalized().toString();
    return v.toString();
}

// Every column of the certificates of register nmr but the keys: NMA (the row's own
// key), NMR (the register's) and INS (the employee's key, which the book the file is
// loaded into numbers itself; the person is compared through the certificate's own
// columns). By number and rate.
QVector<Row> certificateRows(qint64 nmr)
{
    const QStringList keys = {QStringLiteral("NMA"), QStringLiteral("NMR"), QStringLiteral("INS")};
    QVector<Row> out;
    Query q(db(), QStringLiteral("select * from A10NDFL2A where NMR = :N order by SPN, STA"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    const QStringList columns = columnsOf(QStringLiteral("A10NDFL2A"));
    while (q.next()) {
        Row r;
        for (const QString &c : columns)
            if (!keys.contains(c))
                r.insert(c, cellText(q.value(c)));
        out << r;
    }
    return out;
}

// Every column of the certificates' lines but the keys: NMB (the row's own), NMA (the
// certificate's: the line names its certificate by number and rate instead) and NBB
// (its income's key: an attached deduction names its income by month and code).
QStringList lineRows(qint64 nmr)
{
    const QStringList keys = {QStringLiteral("NMB"), QStringLiteral("NMA"), QStringLiteral("NBB")};
    QStringList out;
    Query q(db(), QStringLiteral("select B.*, A.SPN as CERT_SPN, A.STA as CERT_STA, I.MES as INCOME_MES, "
                                 "I.KOD as INCOME_KOD from A10NDFL2B B join A10NDFL2A A on A.NMA = B.NMA "
                                 "left join A10NDFL2B I on I.NMB = B.NBB where A.NMR = :N"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    const QStringList columns = columnsOf(QStringLiteral("A10NDFL2B"));
    while (q.next()) {
        QStringList cells = {QStringLiteral("certificate %1/%2").arg(cellText(q.value(QStringLiteral("CERT_SPN"))),
                                                                    cellText(q.value(QStringLiteral("CERT_STA")))),
                             QStringLiteral("income %1/%2").arg(cellText(q.value(QStringLiteral("INCOME_MES"))),
                                                               cellText(q.value(QStringLiteral("INCOME_KOD"))))};
        for (const QString &c : columns)
            if (!keys.contains(c))
                cells << c + QLatin1Char('=') + cellText(q.value(c));
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// A register of `year` as the program holds it: person 1 with a certificate at 13
// (two incomes, one with two attached deductions, two table deductions and the
// property notice; taxes computed) and one at 9 (dividends, «д13» from 2015; taxes
// typed by hand), person 2 abroad without INN at 30, person 3 at 35 (taxes withheld
// short, typed by hand). A correction is made of the same persons as the register
// `corrects` it is formed beside, as a correction is never formed alone.
struct WholePersons
{
    qint64 p1 = 0, p2 = 0, p3 = 0;
};

WholePersons makeWholePersons()
{
    WholePersons w;
    w.p1 = makePerson(QStringLiteral("Андреев"), QStringLiteral("771234567859"));
    w.p2 = makePerson(QStringLiteral("Браун"), QString(), QStringLiteral("C1234567"));
    db().execute(QStringLiteral("update PASPO set GRA = '276', KUDL = '10', KODIN = '276', ADRIN = 'Berlin, Hauptstr. 1', "
                                "ADR_P = '' where INS = :I"),
                 {{"I", w.p2}});
    w.p3 = makePerson(QStringLiteral("Васильев"), QStringLiteral("771234567922"));
    return w;
}

qint64 makeWholeRegister(int year, int kor, const WholePersons &persons)
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP) "
                                "values (:N, :DAT, :DOK, :NMP, :KOR, '45383000', '1')"),
                 {{"N", nmr}, {"DAT", QDate(year + 1, 3, 1)}, {"DOK", kor == 0 ? 1 : 2},
                  {"NMP", (year - 2000) * 1000 + 101}, {"KOR", kor}});
    db().execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV, FMO, IMO) values "
                                "(:N, '7700', '7701', 'ul', 'ООО \"Вертан\"', :INN, '770101001', '1', 'Петров', 'Петр')"),
                 {{"N", nmr}, {"INN", QString::fromLatin1(kOrgInn)}});
    const qint64 p1 = persons.p1, p2 = persons.p2, p3 = persons.p3;
    const bool y2010 = year < 2011;
    auto certificate = [&](qint64 ins, int sta, const char *avt, const QVariantMap &figures) {
        const qint64 nma = db().nextId();
        QVariantMap p = figures;
        p.insert(QStringLiteral("A"), nma);
        p.insert(QStringLiteral("N"), nmr);
        p.insert(QStringLiteral("I"), ins);
        p.insert(QStringLiteral("S"), sta);
        p.insert(QStringLiteral("AVT1"), QLatin1String(avt));
        p.insert(QStringLiteral("AVT2"), y2010 ? QString() : QString::fromLatin1(avt));
        if (y2010)
            p.insert(QStringLiteral("SNO"), 0);
        db().execute(QStringLiteral("insert into A10NDFL2A (NMA, NMR, INS, STA, AVT1, AVT2, SDO, SNB, SNI, SNU, SNO, SNL, "
                                    "SNN) values (:A, :N, :I, :S, :AVT1, :AVT2, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN)"),
                     p);
        return nma;
    };
    auto line = [](qint64 nma, const char *dxv, const QVariant &nbb, const char *mes, const char *kod, const char *smm) {
        const qint64 nmb = db().nextId();
        db().execute(QStringLiteral("insert into A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM) "
                                    "values (:B, :A, :D, :P, :M, :K, :S)"),
                     {{"B", nmb}, {"A", nma}, {"D", QLatin1String(dxv)}, {"P", nbb}, {"M", QLatin1String(mes)},
                      {"K", QLatin1String(kod)}, {"S", QLatin1String(smm)}});
        return nmb;
    };
    const QVariant none(QMetaType(QMetaType::LongLong));
    const qint64 wages = certificate(p1, 13, "a", {{"SDO", "152345.67"}, {"SNB", "148145.67"}, {"SNI", 19259},
                                                   {"SNU", 19259}, {"SNO", 19259}, {"SNL", 0}, {"SNN", 0}});
    const qint64 january = line(wages, "d", none, "01", "2000", "76172.83");
    line(wages, "d", january, "", "503", "4000.00");
    line(wages, "d", january, "", "504", "200.00");
    line(wages, "d", none, "02", "2000", "76172.84");
    line(wages, "v", none, "", "126", "1400.00");
    line(wages, "v", none, "", "311", "2600.00");
    db().execute(QStringLiteral("update A10NDFL2A set UDOKU = '12/345', UDATA = '2016-02-15', UIFNS = '7702' "
                                "where NMA = :A"),
                 {{"A", wages}});
    const qint64 dividends = certificate(p1, 9, "", {{"SDO", "50000.00"}, {"SNB", "50000.00"}, {"SNI", 6500},
                                                     {"SNU", 6400}, {"SNO", 6300}, {"SNL", 0}, {"SNN", 100}});
    line(dividends, "d", none, "04", "1010", "50000.00");
    const qint64 abroad = certificate(p2, 30, "a", {{"SDO", "30000.00"}, {"SNB", "30000.00"}, {"SNI", 9000},
                                                    {"SNU", 9000}, {"SNO", 9000}, {"SNL", 0}, {"SNN", 0}});
    line(abroad, "d", none, "03", "2000", "30000.00");
    const qint64 prize = certificate(p3, 35, "", {{"SDO", "10000.00"}, {"SNB", "10000.00"}, {"SNI", 3500},
                                                  {"SNU", 3000}, {"SNO", 2500}, {"SNL", 0}, {"SNN", 500}});
    line(prize, "d", none, "12", "2720", "10000.00");
    formBySql(nmr);
    return nmr;
}

} // namespace

// Every format the program writes (by year), and a cancellation: the register
// exported, the database emptied of it and of the employee book (as a fresh program
// folder of the same organisation), the file listed by the import window with its
// version and loaded; every column of every certificate and line compared with the
// source (a cancellation carries no incomes: its certificates keep the person, the
// number and the rate of the person's status), the correction number, and the log's
// counts against the rows stored.
void TestNdfl2Xml::everyFormatReadsBackWhole_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("kor");
    QTest::addColumn<QString>("version");
    for (const Ndfl2Format &f : Ndfl2Formats()) {
        QTest::addRow("%s (%d)", f.version, f.fromYear) << f.fromYear << 0 << QString::fromLatin1(f.version);
        QTest::addRow("%s (%d) correction 99", f.version, f.fromYear) << f.fromYear << 99 << QString::fromLatin1(f.version);
    }
}

void TestNdfl2Xml::everyFormatReadsBackWhole()
{
    QFETCH(int, year);
    QFETCH(int, kor);
    QFETCH(QString, version);
    const WholePersons people = makeWholePersons();
    if (kor != 0)
        makeWholeRegister(year, 0, people);
    const qint64 source = makeWholeRegister(year, kor, people);
    TA10NDFL2_exp_class exp(bufferDir(), TA10NDFL2_exp_class::Load(source));
    const TRefusals problems = exp.CheckAndRun();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.Text()));
    if (version == QLatin1String("5.04")) {
        const QStringList errors =
            xsdcheck::validate(exp.FilePath(), xsdcheck::schemaPath(QString::fromLatin1(ndfl2sample::Xsd504)));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }
    const QVector<Row> certificates = certificateRows(source);
    const QStringList lines = lineRows(source);
    QCOMPARE(certificates.size(), 4);
    QCOMPARE(lines.size(), 9);
    const int persons = 3;

    // A fresh program folder of the same organisation.
    db().execute(QStringLiteral("delete from ANDFL2"));
    db().execute(QStringLiteral("delete from PASPO"));

    TANDFL2_buf w;
    w.show();
    MemTable *l = w.FileList;
    QVERIFY2(l->locate(QStringLiteral("FNM"), QFileInfo(exp.FilePath()).fileName()), "the file is not listed");
    QCOMPARE(l->value(QStringLiteral("FRM")).toString(), version);
    Ndfl2LoadTarget target;
    target.Dat = QDate(year + 1, 3, 1);
    target.Str = QStringLiteral(" ");
    target.Nmp = l->value(QStringLiteral("NMP")).toInt();
    target.Okato = l->value(QStringLiteral("OKATO")).toString();
    target.Spp = l->value(QStringLiteral("SPP")).toString();
    target.Ifns1 = l->value(QStringLiteral("IFNS1")).toString();
    target.Ifns2 = l->value(QStringLiteral("IFNS2")).toString();
    const QString logName = testkit::tempDir() + QStringLiteral("/temp/andfl2.log");
    QVERIFY(w.ImportNdfl2File(exp.FilePath(), target, false, logName));
    w.close();
    const qint64 loaded = w.LoadedRegister;
    QVERIFY(loaded > 0);
    QFile f(logName);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList log = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));

    // The correction number where the format carries it (5.04).
    const int korCarried = version == QLatin1String("5.04") ? kor : 0;
    QCOMPARE(count(QStringLiteral("select KOR from ANDFL2 where NMR = :N"), {{"N", loaded}}), korCarried);

    const bool cancellation = korCarried == 99;
    if (!cancellation) {
        const QVector<Row> got = certificateRows(loaded);
        QCOMPARE(got.size(), certificates.size());
        for (int i = 0; i < got.size(); ++i)
            for (auto it = certificates.at(i).begin(); it != certificates.at(i).end(); ++it)
                QVERIFY2(got.at(i).value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("certificate %1, %2: %3 loaded, %4 written")
                                        .arg(i)
                                        .arg(it.key(), got.at(i).value(it.key()), it.value())));
        QCOMPARE(lineRows(loaded), lines);
    } else {
        // A cancellation carries no СведДох: one certificate per person, its columns
        // as the person's first certificate, but the rate its status stands for (the
        // first of person 1 is at 9, status 1: 13) and no figures, notice or lines.
        const QStringList figures = {"SDO", "SNB", "SNI", "SNU", "SNO", "SNL", "SNN"};
        const QStringList notice = {"UDATA", "UDOKU", "UIFNS"};
        QVector<Row> expected;
        QSet<QString> seen;
        for (Row r : certificates) {
            if (seen.contains(r.value(QStringLiteral("SPN"))))
                continue;
            seen.insert(r.value(QStringLiteral("SPN")));
            const int sta = r.value(QStringLiteral("STA")).toInt();
            r[QStringLiteral("STA")] = QString::number(sta == 30 ? 30 : 13);
            for (const QString &c : figures)
                r[c] = QStringLiteral("0");
            for (const QString &c : notice)
                r[c] = c == QLatin1String("UDATA") ? QStringLiteral("<null>") : QString();
            r[QStringLiteral("AVT1")] = r[QStringLiteral("AVT2")] = QStringLiteral("a");
            expected << r;
        }
        QCOMPARE(certificateRows(loaded), expected);
        QCOMPARE(lineRows(loaded), QStringList());
    }

    // The log: no certificate left out, and its counts are the rows stored.
    const QString text = joined(log);
    QVERIFY2(!text.contains(QStringLiteral(" [-] ")), qPrintable(text));
    const int stored = count(QStringLiteral("select count(*) from A10NDFL2A where NMR = :N"), {{"N", loaded}});
    QVERIFY2(log.contains(QStringLiteral("Добавлено сведений о доходах: %1").arg(stored)), qPrintable(text));
    QVERIFY2(log.contains(QStringLiteral("Добавлено новых работников [+]: %1").arg(persons)), qPrintable(text));
    QCOMPARE(count(QStringLiteral("select count(*) from PASPO")), persons);
    QCOMPARE(int(text.count(QStringLiteral(" [+] "))), persons);
    const int documents = version == QLatin1String("5.01") ? int(certificates.size()) : persons;
    QVERIFY2(log.contains(QStringLiteral("Обработано сведений о доходах: %1").arg(documents)), qPrintable(text));
}

void TestNdfl2Xml::mutantsNeverCrashOrHalfLoad()
{
    // A valid file of three certificates, cut, spliced and sprinkled at random with a
    // fixed seed: each mutant is either refused leaving every count as it was, or
    // loaded whole.
    const QByteArray base = file504(
        document(1, QStringLiteral("Иванов"), QStringLiteral("771234567859"), {QStringLiteral("13|"), QStringLiteral("30|")})
        + document(2, QStringLiteral("Петров &amp; сын"), QString(), {QStringLiteral("13|")})
        + document(3, QStringLiteral("Сидоров"), QString(), {QStringLiteral("35|")}));
    QVERIFY(!ParseNdfl2File(base, QStringLiteral("base")).Documents.isEmpty());
    const QList<QByteArray> tokens = {"<", ">", "\"", "/>", "&amp;", "&#x0;", ",", "=", "</Документ>", "<СведДох Ставка=\"13\">",
                                      "НомСпр=\"", "99999999999", "\xC0", "\r\n", "<СвСумВыч КодВычет=\"1\" СумВычет=\"1\"/>"};
    QRandomGenerator rnd(20161231);
    int loaded = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
        QByteArray m = base;
        const int edits = 1 + int(rnd.bounded(3));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rnd.bounded(m.size()));
            switch (rnd.bounded(4)) {
            case 0: m[at] = char(rnd.bounded(256)); break;
            case 1: m.remove(at, int(rnd.bounded(40))); break;
            case 2: m.insert(at, tokens.at(int(rnd.bounded(tokens.size())))); break;
            default: m.insert(at, m.mid(int(rnd.bounded(m.size())), int(rnd.bounded(200)))); break;
            }
        }
        const Counts before = counts();
        try {
            const Ndfl2ParsedFile file = ParseNdfl2File(m, QStringLiteral("mutant"));
            int blocks = 0, rows = 0;
            for (const TA2NDFLA &a : file.Documents)
                for (const TA2NDFLB &b : a.Rates) {
                    ++blocks;
                    for (const TA2NDFLC &c : b.Lines)
                        rows += 1 + int(c.Deductions.size());
                }
            try {
                const Ndfl2LoadResult r = WriteNdfl2Load(file, target2016(), rnd.bounded(2) == 1, QStringLiteral("mutant"));
                const Counts after = counts();
                QCOMPARE(after.reg, before.reg + 1);
                QCOMPARE(after.certs, before.certs + r.Counters.CertificatesAdded);
                QCOMPARE(after.persons, before.persons + r.Counters.EmployeesAdded);
                QCOMPARE(r.Counters.DocumentsRead, int(file.Documents.size()));
                if (r.Counters.CertificatesAdded == blocks)
                    QCOMPARE(after.lines, before.lines + rows);
                else
                    QVERIFY(after.lines < before.lines + rows);
                ++loaded;
            } catch (const std::exception &) {
                QCOMPARE(counts(), before);
                ++refused;
            }
        } catch (const Ndfl2ParseError &e) {
            QVERIFY(e.line() >= 1);
            QCOMPARE(counts(), before);
            ++refused;
        }
    }
    QVERIFY(loaded > 0);
    QVERIFY(refused > 0);
}

TESTKIT_MAIN(TestNdfl2Xml)
#include "tst_ndfl2_xml.moc"
#ifndef Q_MOC_RUN
} }
#endif

// The RSV-1 calculation of the 2013 form: the 2.1 contributions (two products
// rounded together), 2.2 and 2.3 at their fixed rates, section 1, the shares, texts
// and marks, on rows in memory and read back through the data module; the section
// list; a new report and a copy through the module window and the card, and a copy
// that fails midway leaving nothing; the lists of 3.1 (persons with certificates),
// 3.5, 4 and 5 through the report window.
#include "core/books/s_paspo_fm.h"
#include "core/address.h"
#include "core/zrfuncs.h"
#include "core/zr_pp.h"
#include "testkit/paperfile.h"
#include "testkit/printed.h"
#include "core/books/s_off_bk.h"
#include "core/books/kladr_fm.h"
#include "core/books/adr_bk.h"
#include "core/books/v_per_fm.h"
#include "core/rowsframe.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/common/codepage.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridheader.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a13/a13rsv1_lists.h"
#include "rsv1/a13/a13rsv1_pp.h"
#include "core/zrboxes.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "core/books/v_tar_fm.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "testkit/captions.h"
#include "testkit/copies.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/suite.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/goldenxml.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "rsv1tariff_check.h"
#include "testkit/xsdcheck.h"
#include "rsv1doc_schema.h"
#include "rsv1export_window.h"
#include "rsv1lists_check.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_a13 {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

QVariant dec(const QString &text)
{
    return Decimal::parse(text)->toVariant();
}

QString text(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    const auto a = Decimal::fromVariant(v);
    return a ? a->toString(a->scale() > 2 ? 5 : 2, QLatin1Char('.')) : QStringLiteral("null");
}

const QStringList NM = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList GM = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};

// "P201N=5.75 S66=22" -> the map; every amount not named is 0.
QVariantMap values(const QString &spec)
{
    QVariantMap m;
    for (const QString &pair : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0), v = pair.section(QLatin1Char('='), 1);
        m.insert(name, v.startsWith(QLatin1Char('"')) ? QVariant(v.mid(1, v.size() - 2)) : dec(v));
    }
    return m;
}

QVariantMap row21(const QString &spec)
{
    QVariantMap r;
    for (const char *l : {"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231", "P232",
                          "P233", "P271", "P272", "P273", "P274"})
        for (const QString &s : NM)
            r.insert(QLatin1String(l) + s, dec(QStringLiteral("0")));
    r.insert(QStringLiteral("TAR"), QStringLiteral("01"));
    // The 2013 rates of tariff "01".
    const QVariantMap rates = values(QStringLiteral("S66=22 S67=16 N67=6 SMX=10 FMS=5.1"));
    r.insert(rates);
    r.insert(values(spec));
    return r;
}

QVariantMap header(const QString &spec)
{
    QVariantMap h;
    for (const char *l : {"P100", "P14N", "P141", "P142", "P143", "P145"})
        for (const char *x : {"PST", "PNK", "PD1", "PD2", "FMS"})
            h.insert(QLatin1String(l) + QLatin1String(x), dec(QStringLiteral("0")));
    for (const char *l : {"P280", "P281", "P282", "P290", "P291", "P292"})
        for (const QString &s : NM)
            h.insert(QLatin1String(l) + s, dec(QStringLiteral("0")));
    for (const char *l : {"P285", "P295", "P321", "P322", "P331", "P332", "P334", "P335"})
        for (const QString &s : GM)
            h.insert(QLatin1String(l) + s, 0);
    for (const char *f : {"P341A", "P341B", "P342A", "P342B", "P344A", "P344B", "P345B", "P351B", "P361", "P362",
                          "P371A", "P371B", "P372A", "P372B", "P373A", "P373B", "P374A", "P374B", "P381A", "P381B",
                          "P382A", "P382B", "P384A", "P384B", "P385B", "KL1", "KL2", "ST1", "ST2", "UDOK"})
        h.insert(QLatin1String(f), 0);
    for (const char *f : {"P345A", "P351A", "P385A", "UDAT"})
        h.insert(QLatin1String(f), QVariant(QMetaType(QMetaType::QDate)));
    // The insurer as the file names it: forming refuses what the file would.
    h.insert(values(QStringLiteral("LIC=\"ul\" RPFR=\"087-123-456789\" INN=\"7701234560\" OKVED=\"62.01\" ORG=\"Вертан\" FMO=\"Петров\" IMO=\"Петр\" OTV=\"1\" ORGO=\"\"")));
    h.insert(values(spec));
    return h;
}

QVariantMap row4(const QString &spec)
{
    QVariantMap r = values(QStringLiteral("PST=0 PMX=0 PNK=0 PD1=0 PD2=0 FMS=0"));
    r.insert(QStringLiteral("GOD"), QStringLiteral("2012"));
    r.insert(QStringLiteral("MES"), QStringLiteral("11"));
    r.insert(QStringLiteral("OSN"), QStringLiteral("1"));
    r.insert(values(spec));
    return r;
}

// Each "NAME=value" of `expected` against `out`.
void compareAll(const QVariantMap &out, const QString &expected)
{
    for (const QString &pair : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0), want = pair.section(QLatin1Char('='), 1);
        QVERIFY2(out.contains(name), qPrintable(name));
        QCOMPARE(name + QLatin1Char('=') + text(out.value(name)), name + QLatin1Char('=') + want);
    }
}

qint64 registerRow(int nmp, int kor = 0)
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2013-07-10', :P, :K)"),
                 {{"N", nmr}, {"P", nmp}, {"K", kor}});
    return nmr;
}

void insertRow(const QString &table, const QString &key, const QVariantMap &values)
{
    const QStringList columns = rsv1::a13::Columns(table);
    QStringList cols, params;
    QVariantMap bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (columns.contains(it.key())) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
            bound.insert(it.key(), it.value());
        }
    cols << key;
    params << QStringLiteral("gen_id(NMR_ID, 1)");
    db().execute(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                 bound);
}

// A 2013 report (by default of the second quarter) with the rows given; its key.
qint64 storeReport(const QVariantMap &h, const QList<QVariantMap> &rows21, const QList<QVariantMap> &rows4,
                   int nmp = 13402, int kor = -1)
{
    const qint64 nmr = registerRow(nmp, kor >= 0 ? kor : int(db().nextId() % 30000));
    QVariantMap r = h;
    r.insert(QStringLiteral("NMR"), nmr);
    // As "Создать" makes it: the organisation's details as the card holds them.
    for (const QString &f : rsv1::a13::OrganisationFields())
        if (!r.contains(f))
            r.insert(f, db().selectValue(QStringLiteral("select first 1 coalesce(%1, '') from S_OFF").arg(f)));
    const QStringList columns = rsv1::a13::Columns(QStringLiteral("A13RSV1"));
    QStringList cols, params;
    QVariantMap bound;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        if (columns.contains(it.key())) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
            bound.insert(it.key(), it.value());
        }
    db().execute(QStringLiteral("insert into A13RSV1 (%1) values (%2)")
                     .arg(cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                 bound);
    int n = 0;
    for (QVariantMap row : rows21) {
        row.insert(QStringLiteral("NMR"), nmr);
        row.insert(QStringLiteral("TAR"), QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
        insertRow(QStringLiteral("A13RSV1A"), QStringLiteral("NMA"), row);
    }
    n = 0;
    for (QVariantMap row : rows4) {
        row.insert(QStringLiteral("NMR"), nmr);
        row.insert(QStringLiteral("MES"), QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
        insertRow(QStringLiteral("A13RSV1D"), QStringLiteral("NMD"), row);
    }
    return nmr;
}

int employee(const QString &fm)
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, :F, 'Иван', 'Петрович')"),
                 {{"I", ins}, {"F", fm}});
    return ins;
}

// A report with several rows in every table, the 3.1 persons with certificates.
qint64 reportWithRows()
{
    const qint64 nmr = storeReport(header(QStringLiteral("KL1=7 P361=3 P362=1")),
                                   {row21(QStringLiteral("P201M1=100.00")), row21(QStringLiteral("P202M2=50.00"))},
                                   {row4(QStringLiteral("PST=10.00")), row4(QStringLiteral("PMX=2.00"))});
    int day = 1;
    for (const char *fm : {"Абрамов", "Борисов"}) {
        const int ins = employee(QString::fromUtf8(fm));
        const qint64 nmb = db().nextId();
        db().execute(QStringLiteral("insert into A13RSV1B (NMB, NMR, INS, FM, SUMN, SUM1) values (:B, :N, :I, :F, 10, 1.5)"),
                     {{"B", nmb}, {"N", nmr}, {"I", ins}, {"F", QString::fromUtf8(fm)}});
        for (int k = 0; k < 2; ++k)
            db().execute(QStringLiteral("insert into A13RSV1BA (NBA, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, :D1, :D2)"),
                         {{"B", nmb}, {"D1", QDate(2012, 1, day)}, {"D2", QDate(2014, 1, day)}});
        ++day;
    }
    db().execute(QStringLiteral("insert into A13RSV1C (NMC, NMR, OKVED, NAM, DXD, PRC) values (gen_id(NMR_ID, 1), :N, '62.01.', 'Программы', 900, 90)"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A13RSV1E (NME, NMR, INS, FM, SUMN) values (gen_id(NMR_ID, 1), :N, 1, 'Студент', 5)"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A13RSV1F (NMF, NMR, DOK) values (gen_id(NMR_ID, 1), :N, 77)"), {{"N", nmr}});
    // Section 3.5's activities stand with the register entry's date the file asks for.
    db().execute(QStringLiteral("update A13RSV1 set P351A = '2013-01-15' where NMR = :N"), {{"N", nmr}});
    return nmr;
}

// What a report holds, table by table, without keys.
QStringList rowsOf(qint64 nmr)
{
    const QVariantMap n{{"N", nmr}};
    auto list = [&](const char *sql) { return db().selectValue(QString::fromUtf8(sql), n).toString(); };
    return {list("select list(TAR || ':' || P201M1 || ':' || P202M2, ',') from (select * from A13RSV1A where NMR = :N order by TAR)"),
            list("select list(FM || ':' || SUMN || ':' || SUM1, ',') from (select * from A13RSV1B where NMR = :N order by FM)"),
            list("select list(FM || ':' || DAT1, ',') from (select B.FM, C.DAT1 from A13RSV1B B join A13RSV1BA C "
                 "on C.NMB = B.NMB where B.NMR = :N order by B.FM, C.DAT1)"),
            list("select list(OKVED || ':' || DXD, ',') from A13RSV1C where NMR = :N"),
            list("select list(MES || ':' || PST || ':' || PMX, ',') from (select * from A13RSV1D where NMR = :N order by MES)"),
            list("select list(FM || ':' || SUMN, ',') from A13RSV1E where NMR = :N"),
            list("select list(DOK, ',') from A13RSV1F where NMR = :N")};
}

QString tableCounts()
{
    QStringList out;
    for (const char *t : {"ARSV1", "A13RSV1", "A13RSV1A", "A13RSV1B", "A13RSV1BA", "A13RSV1C", "A13RSV1D", "A13RSV1E",
                          "A13RSV1F"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(t))
                   .arg(db().selectValue(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt());
    return out.join(QStringLiteral(", "));
}

void choosePeriod(int nmp)
{
    when<TV_PER_fm>([nmp](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
        p->Choose();
    });
}

bool isCard(QWidget *w)
{
    return qobject_cast<TA13RSV1_bk *>(w) != nullptr;
}

bool isSectionCard(QWidget *w)
{
    return qobject_cast<TA13RSV1_sec_bk *>(w) != nullptr;
}

// The module window on a report and the report's window shown on it (not modal: the
// test drives it and closes it).
struct Window {
    TARSV1_mf mf;
    std::unique_ptr<TA13RSV1_doc> w;
    explicit Window(qint64 nmr)
    {
        mf.OpenRegister();
        if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
            qFatal("no register row");
        w = std::make_unique<TA13RSV1_doc>(&mf);
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->show();
    }
    ~Window() { w->close(); }
    bool line(const QString &raz) const { return w->List()->locate(QStringLiteral("RAZ"), raz); }
    QStringList lines() const
    {
        QStringList out;
        DataSet *l = w->List();
        for (l->first(); !l->eof(); l->next())
            out << l->value(QStringLiteral("RAZ")).toString();
        return out;
    }
};

int tariffs(qint64 nmr)
{
    return db().selectValue(QStringLiteral("select count(*) from A13RSV1A where NMR = :N"), {{"N", nmr}}).toInt();
}

// Answers the tariff picker with `choice` (empty: Esc).
void pickTariff(const QString &choice)
{
    when<TV_TAR_fm>([choice](TV_TAR_fm *fm) {
        QCOMPARE(fm->Prms->GetValue(QStringLiteral("GOD_")).toString(), QStringLiteral("2013"));
        if (choice.isEmpty()) {
            QTest::keyClick(fm, Qt::Key_Escape);
            return;
        }
        QVERIFY(fm->DataSet->locate(QStringLiteral("TAR"), choice));
        fm->Choose();
    });
}

void pickEmployee(int ins)
{
    when<TS_PASPO_fm>([ins](TS_PASPO_fm *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        w->Choose();
    });
}

// Types `text` into an amount editor of the card as a user does; Tab stores it.
void typeAmount(Tzr_bk *bk, const char *name, const QString &text)
{
    auto *e = bk->Editor<TZRNumberEditEh>(name);
    testkit::activate(bk);
    e->setFocus();
    e->selectAll();
    testkit::key(bk, Qt::Key_Backspace);
    testkit::typeText(e, text);
    testkit::key(bk, Qt::Key_Tab);
}

// Enter on the report window's line `raz`; `act` runs on the list window it opens,
// which is closed after it.
void withList(Window &f, const QString &raz, const std::function<void(TA14RSV1_list_fm *)> &act)
{
    QVERIFY(f.line(raz));
    bool seen = false;
    when<TA14RSV1_list_fm>([&](TA14RSV1_list_fm *w) {
        seen = true;
        act(w);
        w->done(QDialog::Rejected);
    });
    f.w->aEntExecute();
    QVERIFY(seen);
}

QString said(const Tzr_dlgSeen &s)
{
    return QStringList{s.Text1, s.Text2, s.Text3}.join(QLatin1Char('/'));
}

} // namespace

class TestRsv1A13 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void tariffRow_data();
    void tariffRow();
    void reportRow_data();
    void reportRow();
    void fromDatabase();
    void sectionList();
    void newReportThroughRegister();
    void copyEveryRowOnce();
    void copyFailureLeavesNothing();
    void windowLinesOpenTheirCards();
    void newTariffThroughCard();
    void newTariffStaysCurrent();
    void savedTariffChangedByKeys();
    void refusedTariffKeepsTyping();
    void tariffDeletedNeverTheLast();
    void formedRefusesChanges();
    void formAndUnform();
    void menuDownAgainListStays();
    void toolMenusDropOnTheirFirstItem();
    void titleBoxes();
    void printedFormPages();
    void failedPrintRestoresRegisterList();
    void exportGoldenAndTypes();
    void exportRefusals_data();
    void exportRefusals();
    void formingRefusesWhatTheFileWould_data();
    void formingRefusesWhatTheFileWould();
    void printRefusesAFreeTextAddress();
    void exportThroughWindow();
    void freeTextAddressThroughWindow();
    void freeTextAddressMendedAsTheRefusalSays();
    void everyAddressMendedAsTheRefusalSaysFormsInPlace_data();
    void everyAddressMendedAsTheRefusalSaysFormsInPlace();
    void formingOffersTheMendedCardsAddress_data();
    void formingOffersTheMendedCardsAddress();
    void everyCopyComparedWithItsCard_data();
    void everyCopyComparedWithItsCard();
    void listWindows_data();
    void listWindows();
    void personsWithCertificates();
    void personChosenTwice();
    void listsOfFormedReport_data();
    void listsOfFormedReport();
    void section4And5();
    void sectionCardsNameTheirRefusals();
    void periodTypedTooLongIsRefused();
    void hundredPercentMark_data();
    void hundredPercentMark();

private:
    testkit::StandInMain m_menu{QDate(2013, 10, 12)};
};

void TestRsv1A13::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_a13"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-123-456789', OGRN = '1027700000001', "
                                "OKATO = '45286555000', OKVED = '62.01', ADR = '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,1,,', "
                                "OTV = '1', FMO = 'Петров', IMO = 'Петр'"));
    dm->qS_OFF.open();
    SetMainWindow(&m_menu);
    // A certificate dated 01.01.1999 cannot be written: a copy fails midway.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'refused for the test';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_FAIL FOR A13RSV1BA BEFORE INSERT AS BEGIN "
                                      "IF (NEW.DAT1 = DATE '1999-01-01') THEN EXCEPTION E_TEST_FAIL; END^\n"
                                      // A section 4 row of 13.00 roubles cannot be deleted.
                                      "CREATE TRIGGER T_TEST_KEEP FOR A13RSV1D BEFORE DELETE AS BEGIN "
                                      "IF (OLD.PST = 13) THEN EXCEPTION E_TEST_FAIL; END^\n"
                                      "SET TERM ; ^\n"));
    RegisterRsv1Family();
    ARSV1_dm = new TARSV1_dm(qApp);
    A13RSV1_dm = new TA13RSV1_dm(qApp);
}

void TestRsv1A13::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from PASPO"));
    testkit::resetSteps();
    testkit::closePopups(true);
}

void TestRsv1A13::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1A13::cleanupTestCase()
{
    SetMainWindow(nullptr);
    delete A13RSV1_dm;
    delete A14RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1A13::tariffRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two bases rounded together, months by growth")
        << "P201N=1000.00 P202N=500.00 P201M1=333.33 P201M2=333.33 P201M3=333.33 P202M1=100.01 P202M2=100.01 P202M3=100.01"
        << "P240M1=333.33 P240G=1999.99 P241G=800.03 P250M1=89.33 P250M2=89.34 P250M3=89.33 P250G=568.00 "
           "P251M1=6.00 P251M2=6.00 P251M3=6.00 P251G=48.00";
    QTest::newRow("one base, months by growth") << "P201M1=100.03 P201M2=100.03 P201M3=100.03"
                                                << "P250M1=22.01 P250M2=22.00 P250M3=22.01 P250G=66.02";
    QTest::newRow("tie: 5.75 at 22 %") << "P201N=5.75" << "P250G=1.27 P250M1=0.00";
    QTest::newRow("tie: 4.75 at 6 %") << "P202N=4.75" << "P251G=0.29 P250G=0.76";
    QTest::newRow("tie: 1.45 above the limit at 10 %") << "P231M1=1.45" << "P252M1=0.15 P252G=0.15 P240M1=-1.45";
    QTest::newRow("tie: 25.00 at 5.1 %") << "P271N=25.00" << "P276G=1.28 P275G=25.00";
    QTest::newRow("tie: 1.47 at 22 % with 0.01 at 16 %, rounded together") << "P201N=1.47 P202N=0.01" << "P250G=0.33";
    QTest::newRow("foreigners count with the older, deductions subtract")
        << "P203M1=200.00 P213M1=50.00 P221M1=25.00 P212M2=10.00 P202M2=110.00"
        << "P240M1=125.00 P241M2=100.00 P250M1=27.50 P250M2=16.00 P251M2=6.00 P203G=200.00";
    QTest::newRow("a null amount: its sums null, contributions 0") << "P201N=null"
                                                                     << "P240G=null P250G=0.00 P250M1=0.00";
}

void TestRsv1A13::tariffRow()
{
    QFETCH(QString, row);
    QFETCH(QString, expected);
    QVariantMap r = row21(QString(row).replace(QStringLiteral("=null"), QStringLiteral("=0")));
    if (row.contains(QStringLiteral("=null")))
        r.insert(row.section(QLatin1Char('='), 0, 0), QVariant());
    QVariantMap out;
    rsv1::a13::Calc21(r, out);
    compareAll(out, expected);
}

void TestRsv1A13::reportRow_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("rows21");
    QTest::addColumn<QStringList>("rows4");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing: 110-114 zero, 2.2/2.3 marked")
        << "" << QStringList{} << QStringList{}
        << "P110PST=0.00 P114FMS=0.00 P110PD1=0.00 P120PST=0.00 R22_P=* R23_P=* R31_P= R40_P= R50_P=";
    QTest::newRow("two tariffs add into section 1, section 4 into 120/121")
        << "P100PST=50.00 P14NPST=200.00 P141PST=80.00"
        << QStringList{"P201M1=100.00 P231M2=10.00", "P201M1=200.00 P202M3=100.00"}
        << QStringList{"PST=10.00 PMX=3.00 FMS=1.00", "PST=5.00 PD1=2.00"}
        << "P111PST=66.00 P112PST=-1.20 P113PST=16.00 P110PST=80.80 P110PNK=6.00 P113PNK=6.00 "
           "P114PST=80.80 P120PST=15.00 P121PST=3.00 P120PD1=2.00 P120FMS=1.00 P130PST=145.80 P144PST=80.00 "
           "P110FMS=0.00 "
           "P140PST=280.00 P150PST=-134.20 R40_P=*";
    QTest::newRow("2.2 at 4 % and 2.3 at 2 %, ties")
        << "P280M1=0.13 P290M1=7.25" << QStringList{} << QStringList{}
        << "P283M1=0.13 P284M1=0.01 P284G=0.01 P294M1=0.15 P294G=0.15 P290G=7.25 P111PD1=0.01 P111PD2=0.15 "
           "P110PD2=0.15 P114PD2=0.15 P110PST=0.00";
    QTest::newRow("negative opening: -0.125 rounds away from zero") << "P290N=-6.25" << QStringList{} << QStringList{}
                                                                     << "P294G=-0.13 P110PD2=-0.13";
    QTest::newRow("2.2: deductions and not-subject lower the base")
        << "P280N=1000.00 P281N=100.00 P282N=400.00 P280M2=100.00 P281M2=20.00" << QStringList{} << QStringList{}
        << "P280G=1100.00 P281G=120.00 P283G=580.00 P283M2=80.00 P284G=23.20 P284M2=3.20";
    QTest::newRow("shares and marks of section 3")
        << "P361=3 P362=1 P381A=0 P382A=500 P321M1=4 P322M1=1 P371B=8 P372B=1 P373B=1 P374B=1"
        << QStringList{} << QStringList{}
        << "P363=33.33333 P383A=0.00000 R38_P=* R36_P=* P323M1=25.00000 R32_P=* P375B=37.50000 R37_P=* R33_P= "
           "R34_P= R35_P=";
}

void TestRsv1A13::reportRow()
{
    QFETCH(QString, head);
    QFETCH(QStringList, rows21);
    QFETCH(QStringList, rows4);
    QFETCH(QString, expected);
    QList<QVariantMap> r21, r4;
    for (const QString &s : rows21)
        r21 << row21(s);
    for (const QString &s : rows4)
        r4 << row4(s);
    const QVariantMap h = header(head);
    QVariantMap out;
    rsv1::a13::CalcHeader(rsv1::a13::Year2013(), h, r21, r4, out);
    rsv1::a13::Counts counts;
    counts.section4 = r4.size();
    rsv1::a13::HeaderTexts(rsv1::a13::Year2013(), h, counts, out);
    compareAll(out, expected);

    // The same through the data module over a stored report, with the child
    // datasets open on another report.
    const qint64 other = storeReport(header(QString()), {row21(QStringLiteral("P201M1=999.00"))}, {});
    const qint64 nmr = storeReport(h, r21, r4);
    A13RSV1_dm->qA13RSV1A->close();
    A13RSV1_dm->qA13RSV1A->setParam(QStringLiteral("NMR_"), other);
    A13RSV1_dm->qA13RSV1A->open();
    DataSet *q = A13RSV1_dm->qA13RSV1;
    q->close();
    q->setParam(QStringLiteral("NMR_"), nmr);
    q->open();
    compareAll(TA14RSV1_dm::RowValues(*q), expected);
    QCOMPARE(A13RSV1_dm->qA13RSV1A->param(QStringLiteral("NMR_")).toLongLong(), other);
    q->close();
    A13RSV1_dm->qA13RSV1A->close();
}

// The texts and rates as stored reports read them.
void TestRsv1A13::fromDatabase()
{
    const qint64 nmr = reportWithRows();
    db().execute(QStringLiteral("update A13RSV1 set LIC = '', KL1 = 0, ST1 = 12, TLF = '8(495)123-45-67', OTV = '2', "
                                "UNAM = 'Доверенность', UDOK = 15, ORGO = 'ООО Агент' where NMR = :N"),
                 {{"N", nmr}});
    DataSet *a = A13RSV1_dm->qA13RSV1A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    QCOMPARE(a->value(QStringLiteral("KAT_G")).toString(), QStringLiteral("22.0(10.0) 16.0(10.0):6.0  5.1 "));
    a->close();
    DataSet *q = A13RSV1_dm->qA13RSV1;
    q->setParam(QStringLiteral("NMR_"), nmr);
    q->open();
    compareAll(TA14RSV1_dm::RowValues(*q), QStringLiteral("TLF_P=84951234567 R31_P=* R35_P=* R40_P=* R50_P=* "
                                                          "P363=33.33333 P120PST=10.00 P121PST=2.00"));
    QCOMPARE(q->value(QStringLiteral("KL1_P")).toString(), QStringLiteral("     -"));
    QCOMPARE(q->value(QStringLiteral("ST1_P")).toString(), QStringLiteral(" 12"));
    QCOMPARE(q->value(QStringLiteral("OTV_P")).toString(), QStringLiteral("Доверенность №15 "));
    QCOMPARE(q->value(QStringLiteral("ORGO_P")).toString(), QStringLiteral("ООО Агент"));
    // Not a legal entity: the person's three names, as stored.
    QCOMPARE(q->value(QStringLiteral("ORG_P")).toString(), QStringLiteral("  "));
    q->close();
    DataSet *c = A13RSV1_dm->qA13RSV1C;
    c->setParam(QStringLiteral("NMR_"), nmr);
    c->open();
    QCOMPARE(c->value(QStringLiteral("NAM_G")).toString(), QStringLiteral("Программы (код ОКВЭД 62.01)"));
    c->close();
    DataSet *b = A13RSV1_dm->qA13RSV1B;
    b->setParam(QStringLiteral("NMR_"), nmr);
    b->open();
    QCOMPARE(b->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Абрамов  "));
    QCOMPARE(b->value(QStringLiteral("DT1_G")).toString(), QStringLiteral("01.01.12"));
    QCOMPARE(b->value(QStringLiteral("KSP")).toInt(), 2);
    QCOMPARE(text(b->value(QStringLiteral("SUMG"))), QStringLiteral("11.50"));
    // The certificate list follows the current person.
    A13RSV1_dm->qA13RSV1BA->open();
    QCOMPARE(A13RSV1_dm->qA13RSV1BA->recordCount(), 2);
    b->close();
}

// The section list: codes, captions and marks; deleting a 2.1 line deletes its
// tariff row.
void TestRsv1A13::sectionList()
{
    const qint64 nmr = storeReport(header(QStringLiteral("P361=1")), {row21(QString()), row21(QString())}, {});
    DataSet *l = A13RSV1_dm->qA13RSV1_DOC;
    l->setParam(QStringLiteral("NMR_"), nmr);
    l->open();
    QStringList seen;
    for (l->first(); !l->eof(); l->next())
        seen << l->value(QStringLiteral("RAZ")).toString() + QLatin1Char(':') + l->value(QStringLiteral("TAR_G")).toString();
    QCOMPARE(seen.join(QLatin1Char(' ')),
             QStringLiteral("10:* 21:01 21:02 22:* 23:* 31: 32: 33: 34: 35: 36:* 37: 38: 40: 50:"));
    QVERIFY(l->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    QCOMPARE(l->value(QStringLiteral("RAZ_G")).toString(), QStringLiteral("  2.1 Расчет страховых взносов по тарифу"));
    l->remove();
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from A13RSV1A where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("01"));
    l->close();
}

// "Создать" with a 2013 period opens the 2013 card; saved, the report has its
// organisation's details and one tariff row "01".
void TestRsv1A13::newReportThroughRegister()
{
    TARSV1_mf mf;
    mf.OpenRegister();
    choosePeriod(13402);
    testkit::whenModal(isCard, [](QWidget *w) {
        auto *bk = static_cast<TA13RSV1_bk *>(w);
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QCOMPARE(bk->Editor<TZREditEh>("eORG")->text(), QStringLiteral("ООО Вертан"));
        QCOMPARE(bk->Editor<TZREditEh>("eOKATO")->text(), QStringLiteral("45286555000"));
        // Every caption as the form words it and drawn whole beside its editor (the
        // names' second and third boxes too), the card within the first window.
        QStringList faults = testkit::readingFaults(
            bk, bk->pBlank,
            testkit::reportCardCaptions() + QStringList{"eKOR=корр", "cSTR=Принято в ПФР", "eKL1=Застрахованных лиц",
                                                        "eKL2=Среднесписочная численность", "eST1=Страниц",
                                                        "eST2=с приложением документов на ", "eST2>листах",
                                                        "cLIKV=Прекращение деятельности", "eOGRN=ОГРН(ИП)",
                                                        "eRPFR=Регистр.номер в ПФР", "eOKATO=ОКАТО", "eOKVED=ОКВЭД",
                                                        "eADR=Адрес", "eORGO=Организация представителя"});
        for (TZRCaption *c : bk->pBlank->findChildren<TZRCaption *>())
            if (c->isVisible() && c->width() < c->fontMetrics().horizontalAdvance(c->Caption()))
                faults << QStringLiteral("«%1» drawn in %2 pixels").arg(c->Caption()).arg(c->width());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Written when the card opened; the count entered is saved with the card.
        DataSet *h = A13RSV1_dm->qA13RSV1;
        h->edit();
        h->setValue(QStringLiteral("KL1"), 5);
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1 where NMP = 13402")).toLongLong();
    QVERIFY(nmr);
    const QVariantMap n{{"N", nmr}};
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from A13RSV1A where NMR = :N"), n).toString(),
             QStringLiteral("01"));
    QCOMPARE(db().selectValue(QStringLiteral("select ORG || '|' || OGRN || '|' || ADR || '|' || KL1 from A13RSV1 where NMR = :N"), n)
                 .toString(),
             QStringLiteral("ООО Вертан|1027700000001|101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,1,,|5"));
}

// Several rows in every table: exactly as many copies, certificates with their
// persons, the source untouched.
void TestRsv1A13::copyEveryRowOnce()
{
    const qint64 source = reportWithRows();
    const QStringList sourceRows = rowsOf(source);
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    testkit::whenModal(isCard, [](QWidget *w) { static_cast<TA13RSV1_bk *>(w)->aSave->trigger(); });
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aCpyExecute();
    const qint64 nmr =
        db().selectValue(QStringLiteral("select NMR from ARSV1 where NMR <> :S"), {{"S", source}}).toLongLong();
    QVERIFY(nmr);
    QCOMPARE(rowsOf(nmr), sourceRows);
    QCOMPARE(rowsOf(source), sourceRows);
    QCOMPARE(db().selectValue(QStringLiteral("select KL1 from A13RSV1 where NMR = :N"), {{"N", nmr}}).toInt(), 7);
}

// A copy that fails at its last certificate leaves nothing of the copy, and says so.
void TestRsv1A13::copyFailureLeavesNothing()
{
    const qint64 source = reportWithRows();
    db().execute(QStringLiteral("update A13RSV1BA set DAT1 = DATE '1999-01-01' where NBA = (select max(NBA) from A13RSV1BA)"));
    const QString before = tableCounts();
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal(isCard, [&](QWidget *w) {
        QVERIFY(answers.Seen.size() >= 2);
        static_cast<TA13RSV1_bk *>(w)->aCancel->trigger();
    });
    mf.aCpyExecute();
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(tableCounts(), before);
}

// "Выбрать" on a 2013 report opens its window: every section, a line per tariff;
// Enter opens the line's card on its own row.
void TestRsv1A13::windowLinesOpenTheirCards()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString()), row21(QString())}, {});
    {
        TARSV1_mf mf;
        mf.OpenRegister();
        QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
        QString opened;
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA13RSV1_doc *>(w); }, [&](QWidget *w) {
            opened = w->objectName();
            w->close();
        });
        mf.aEntExecute();
        QCOMPARE(opened, QStringLiteral("A13RSV1_doc"));
    }
    Window f(nmr);
    QCOMPARE(f.lines().join(QLatin1Char(' ')), QStringLiteral("10 21 21 22 23 31 32 33 34 35 36 37 38 40 50"));
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    testkit::whenModal(isSectionCard, [](QWidget *w) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(w);
        QCOMPARE(bk->Raz, QStringLiteral("21"));
        QCOMPARE(bk->DataSet->value(QStringLiteral("TAR")).toString(), QStringLiteral("02"));
        QCOMPARE(bk->findChild<QWidget *>(QStringLiteral("eP250G"))->isEnabled(), true);
        bk->DataSet->edit();
        bk->DataSet->setValue(QStringLiteral("P201M1"), dec(QStringLiteral("100.00")));
        // The contribution follows what is typed.
        QCOMPARE(text(bk->DataSet->value(QStringLiteral("P250M1"))), QStringLiteral("22.00"));
        bk->aSave->trigger();
    });
    f.w->aEntExecute();
    QCOMPARE(db().selectValue(QStringLiteral("select P201M1 from A13RSV1A where NMR = :N and TAR = '02'"), {{"N", nmr}})
                 .toString(),
             QStringLiteral("100.00"));
    // Section 1 shows what the tariff rows accrue, read anew after the card.
    QCOMPARE(text(A13RSV1_dm->qA13RSV1->value(QStringLiteral("P111PST"))), QStringLiteral("22.00"));
    QVERIFY(f.line(QStringLiteral("10")));
    testkit::whenModal(isSectionCard, [](QWidget *w) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(w);
        QCOMPARE(bk->Raz, QStringLiteral("10"));
        QVERIFY(bk->windowTitle().contains(QStringLiteral("1.   Расчет по начисленным")));
        QVERIFY(bk->findChild<QWidget *>(QStringLiteral("eP100PST")));
        bk->aCancel->trigger();
    });
    f.w->aEntExecute();
}

// Ins: the tariff is asked for at once; without one no row is left, a tariff the
// report has says "Повтор" and leaves none, a new one is written.
void TestRsv1A13::newTariffThroughCard()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    Window f(nmr);
    pickTariff(QString());
    f.w->aInsExecute();
    QCOMPARE(tariffs(nmr), 1);
    {
        Tzr_dlgAnswers answers;
        pickTariff(QStringLiteral("01"));
        f.w->aInsExecute();
        QCOMPARE(tariffs(nmr), 1);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Повтор"));
    }
    pickTariff(QStringLiteral("03"));
    testkit::whenModal(isSectionCard, [](QWidget *w) { static_cast<TA13RSV1_sec_bk *>(w)->aSave->trigger(); });
    f.w->aInsExecute();
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from (select TAR from A13RSV1A where NMR = :N order by TAR)"),
                              {{"N", nmr}}).toString(),
             QStringLiteral("01,03"));
    QCOMPARE(f.lines().count(QStringLiteral("21")), 2);
}

// Ins, a tariff chosen and the card saved: the window stands on the new 2.1 line.
void TestRsv1A13::newTariffStaysCurrent()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    Window f(nmr);
    rsv1test::CheckNewTariffStaysCurrent(f.w.get(), QStringLiteral("03"), isSectionCard);
    QCOMPARE(tariffs(nmr), 2);
}

// The tariff of a saved 2.1 row is changed by Ins and by its button, written at once.
void TestRsv1A13::savedTariffChangedByKeys()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString()), row21(QString())}, {});
    const qint64 nma = db().selectValue(QStringLiteral("select NMA from A13RSV1A where NMR = :N and TAR = '02'"),
                                        {{"N", nmr}}).toLongLong();
    Window f(nmr);
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    rsv1test::CheckTariffFieldByKeys(f.w.get(), QStringLiteral("03"), QStringLiteral("02"), [nma] {
        return db().selectValue(QStringLiteral("select TAR from A13RSV1A where NMA = :A"), {{"A", nma}}).toString();
    });
}

// A tariff another row has, chosen on a saved row after typing: "Повтор", and the
// card stays open with the code and the figure typed, nothing stored until accepted.
void TestRsv1A13::refusedTariffKeepsTyping()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString()), row21(QString())}, {});
    const qint64 nma = db().selectValue(QStringLiteral("select NMA from A13RSV1A where NMR = :N and TAR = '02'"),
                                        {{"N", nmr}}).toLongLong();
    Window f(nmr);
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    rsv1test::CheckRefusedTariffKeepsTyping(f.w.get(), QStringLiteral("01"), QStringLiteral("03"), [nma] {
        return db().selectValue(QStringLiteral("select TAR || ':' || cast(coalesce(P201N, 0) as integer) from A13RSV1A "
                                               "where NMA = :A"),
                                {{"A", nma}}).toString();
    });
}

void TestRsv1A13::tariffDeletedNeverTheLast()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString()), row21(QString())}, {});
    Window f(nmr);
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    f.w->aDelExecute();
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from A13RSV1A where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("01"));
    QVERIFY(f.line(QStringLiteral("21")));
    f.w->aDelExecute();
    QCOMPARE(tariffs(nmr), 1);
    QCOMPARE(answers.Seen.size(), 1);
}

void TestRsv1A13::formedRefusesChanges()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString()), row21(QString())}, {});
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);   // the cards as the report took them
    db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 5 where NMR = :N"), {{"N", nmr}});
    Window f(nmr);
    Tzr_dlgAnswers answers;
    f.w->aInsExecute();
    QVERIFY(f.line(QStringLiteral("21")));
    f.w->aDelExecute();
    QCOMPARE(answers.Seen.size(), 2);
    for (const Tzr_dlgSeen &seen : answers.Seen) {
        QCOMPARE(seen.Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(seen.Text3, QStringLiteral("Период закрыт"));
    }
    QCOMPARE(tariffs(nmr), 2);
    // The cards open read only, with "Закрыть".
    testkit::whenModal(isSectionCard, [](QWidget *w) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(w);
        QVERIFY(bk->Formed);
        QCOMPARE(bk->bCancel->text(), QStringLiteral("Закрыть"));
        bk->aCancel->trigger();
    });
    f.w->aEntExecute();
}

// Forming takes the pack number and the page count with the register row in one
// write; without pages (no template) nothing is formed; unforming undoes it but
// keeps the pack numbers.
void TestRsv1A13::formAndUnform()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    // A last pack number (a copy's) is the report's own: forming and unforming leave it.
    db().execute(QStringLiteral("update ARSV1 set PCH2 = 9 where NMR = :N"), {{"N", nmr}});
    auto state = [nmr] {
        return db().selectValue(QStringLiteral("select R.STS || ':' || R.PCH || ':' || A.ST1 || ':' || R.PCH2 from ARSV1 R "
                                               "join A13RSV1 A on A.NMR = R.NMR where R.NMR = :N"),
                                {{"N", nmr}}).toString();
    };
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);
    Window f(nmr);
    const auto printer = TA13RSV1_doc::Printer();
    TA13RSV1_doc::Printer() = [](QWidget *, bool) { return 0; };
    {
        Tzr_dlgAnswers answers;
        when<TARSV1_pch>([](TARSV1_pch *d) {
            d->ePCH1->setText(QStringLiteral("7"));
            d->aSave->trigger();
        });
        f.w->FormReport();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(state(), QStringLiteral(":0:0:9"));
        QVERIFY(!f.w->Formed);
    }
    TA13RSV1_doc::Printer() = [](QWidget *, bool) { return 4; };
    when<TARSV1_pch>([](TARSV1_pch *d) {
        d->ePCH1->setText(QStringLiteral("7"));
        d->aSave->trigger();
    });
    f.w->FormReport();
    QCOMPARE(state(), QStringLiteral("*:7:4:9"));
    QVERIFY(f.w->Formed);
    QVERIFY(f.w->windowTitle().contains(QStringLiteral("00007")));
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        f.w->FormReport();
    }
    QCOMPARE(state(), QStringLiteral(":7:0:9"));
    QVERIFY(!f.w->Formed);
    TA13RSV1_doc::Printer() = printer;
}

// Forming and unforming chosen from "Отчет" with the keyboard: the menu drops down
// again on the item used once the window has the keyboard back from the command's
// dialog, and the list stays on the user's line.
void TestRsv1A13::menuDownAgainListStays()
{
    const qint64 nmr = reportWithRows();
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);
    Window f(nmr);
    const auto restore = qScopeGuard([printer = TA13RSV1_doc::Printer()] { TA13RSV1_doc::Printer() = printer; });
    TA13RSV1_doc::Printer() = [](QWidget *, bool) { return 4; };
    testkit::closePopups(false);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    const int first = f.w->List()->recNo();
    f.w->g->setFocus();
    testkit::key(f.w->g, Qt::Key_Down);
    const int row = f.w->List()->recNo();
    QCOMPARE(row, first + 1);
    for (const auto &[item, reopenedOn] : {std::pair{"Сформировать", "Расформировать"}, std::pair{"Расформировать", "Сформировать"}}) {
        if (f.w->Formed)
            when<Tzr_dlg>([](Tzr_dlg *d) { QTest::mouseClick(d->bYes, Qt::LeftButton); });
        else
            when<TARSV1_pch>([](TARSV1_pch *d) { d->aSave->trigger(); });
        testkit::pickFromPopup(QString::fromUtf8(item));
        testkit::key(f.w.get(), Qt::Key_O, Qt::AltModifier);
        int rowThen = -1;
        QCOMPARE(testkit::menuAfterCommand([&] { rowThen = f.w->List()->recNo(); }), QString::fromUtf8(reopenedOn));
        QCOMPARE(rowThen, row);
        QCOMPARE(f.w->Formed, QString::fromUtf8(item) == QStringLiteral("Сформировать"));
    }
}

// Formed, each menu of the window's tool buttons (the prints among them) drops down
// on its first item that can run, by a click on its button and by its key.
void TestRsv1A13::toolMenusDropOnTheirFirstItem()
{
    const qint64 nmr = reportWithRows();
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);
    Window f(nmr);
    const auto restore = qScopeGuard([printer = TA13RSV1_doc::Printer()] { TA13RSV1_doc::Printer() = printer; });
    TA13RSV1_doc::Printer() = [](QWidget *, bool) { return 4; };
    testkit::closePopups(false);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    when<TARSV1_pch>([](TARSV1_pch *d) { d->aSave->trigger(); });
    f.w->FormReport();
    QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Расформировать"));
    QVERIFY(f.w->Formed);
    QStringList dropped;
    const QStringList faults = testkit::toolMenuFaults(f.w.get(), &dropped);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(dropped.contains(QStringLiteral("tbPrn click")), qPrintable(dropped.join(QStringLiteral(", "))));
}

void TestRsv1A13::titleBoxes()
{
    QStringList inn, okato;
    for (const rsv1::BoxVariable &b : rsv1::a13::TitleBoxes()) {
        if (QLatin1String(b.name) == QLatin1String("aINN"))
            inn = rsv1::BoxChars(QStringLiteral("7701234567"), b.boxes, b.fill);
        if (QLatin1String(b.name) == QLatin1String("aOKATO"))
            okato = rsv1::BoxChars(QStringLiteral("45286555"), b.boxes, b.fill);
    }
    QCOMPARE(inn.size(), 12);
    QCOMPARE(inn.mid(8), (QStringList{"6", "7", "-", "-"}));
    // An eight-digit OKATO leaves its last three boxes empty.
    QCOMPARE(okato, (QStringList{"4", "5", "2", "8", "6", "5", "5", "5", "", "", ""}));
}

namespace {
void installTemplate()
{
    testkit::installTemplate(QStringLiteral("p_a13rsv1"));
}
}

// The form over stored reports: a part whose mark is empty prints no sheet; each
// tariff has its own; forming stores the count the form prepares.
void TestRsv1A13::printedFormPages()
{
    installTemplate();
    const qint64 bare = storeReport(header(QString()), {row21(QString())}, {});
    const qint64 full = reportWithRows();
    // The form reads the register row of its report, as the report window has it.
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), bare));
    const int barePages = PrintA13Rsv1(nullptr, bare, false);
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), full));
    const int fullPages = PrintA13Rsv1(nullptr, full, false);
    // Title, section 1, the tariff, 2.2 and 2.3.
    QCOMPARE(barePages, 4);
    // One more tariff, section 3, 4 and 5.
    QCOMPARE(fullPages, 8);
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), full);
    Window f(full);
    when<TARSV1_pch>([](TARSV1_pch *d) {
        d->ePCH1->setText(QStringLiteral("12"));
        d->aSave->trigger();
    });
    f.w->FormReport();
    QCOMPARE(db().selectValue(QStringLiteral("select ST1 from A13RSV1 where NMR = :N"), {{"N", full}}).toInt(), fullPages);
    QVERIFY(f.w->windowTitle().contains(QStringLiteral("00012")));
}

void TestRsv1A13::failedPrintRestoresRegisterList()
{
    const QString tpl = Tzr_pp::TemplatePath(QStringLiteral("p_a13rsv1"));
    QDir().mkpath(QFileInfo(tpl).path());
    QFile::remove(tpl);
    {
        QFile broken(tpl);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<report><page><band dataset=");
    }
    const qint64 nmr = reportWithRows();
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
    int pages = -1;
    Tzr_dlgAnswers answers;
    try {
        pages = PrintA13Rsv1(nullptr, nmr, false);
    } catch (const std::exception &) {
    }
    QVERIFY(pages <= 0);
    QCOMPARE(answers.Seen.size(), 1);   // the template's fault, said
    QCOMPARE(A13RSV1_dm->qA13RSV1F->param(QStringLiteral("REP_")).toString(), QString());
    installTemplate();
}

namespace {

const char *const Doc13 =
    "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_СВ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_НАЧИНАЯ_С_2013_ГОДА";

// A formed report of the fourth quarter of 2013 (pack 7, correction 0) with a row in
// every list and a name full of markup characters.
qint64 exportFixture()
{
    const qint64 nmr = storeReport(
        header(QStringLiteral("KL1=7 KL2=6 ST1=4 P361=3 P362=1 P371A=250 P371B=250 P381A=0 P382A=500 "
                              "P341A=250 P341B=250 P100PST=-125.50 P141PST=10.00")),
        {row21(QStringLiteral("P201N=1000.00 P202N=500.00 P201M1=333.33 P201M2=333.33 P201M3=333.33 P202M1=100.01 "
                              "P202M2=100.01 P202M3=100.01"))},
        {row4(QStringLiteral("PST=10.00 PMX=2.00"))}, 13404, 0);
    db().execute(QStringLiteral(
                     "update A13RSV1 set RPFR = '087-123-456789', LIC = 'ul', ORG = :ORG, INN = '7701234567', "
                     "KPP = '770101001', OGRN = '1027700000001', OKATO = '45286555000', OKVED = '62.01.', "
                     "TLF = '8(495)123-45-67', ADR = '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,12 А,,5', OTV = '1', "
                     "FMO = 'Петров', IMO = 'Петр', OTO = '', P345A = '2013-02-01', P345B = 11, "
                     "P351A = '2013-03-01', P351B = 12, P385A = '2013-05-01', P385B = 13 where NMR = :N"),
                 {{"N", nmr}, {"ORG", QStringLiteral("ООО \"Рога & <Копыта>\"")}});
    db().execute(QStringLiteral("update A13RSV1D set MES = '03' where NMR = :N"), {{"N", nmr}});
    const qint64 nmb = db().nextId();
    db().execute(QStringLiteral("insert into A13RSV1B (NMB, NMR, INS, FM, IM, OT, SUMN, SUM1, SUM2, SUM3) "
                                "values (:B, :N, :I, 'Абрамов', 'Иван', '', 10, 1.5, 2, 3)"),
                 {{"B", nmb}, {"N", nmr}, {"I", employee(QStringLiteral("Абрамов"))}});
    db().execute(QStringLiteral("insert into A13RSV1BA (NBA, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, '2012-01-05', null)"),
                 {{"B", nmb}});
    db().execute(QStringLiteral("insert into A13RSV1BA (NBA, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, '2013-01-05', '2014-01-05')"),
                 {{"B", nmb}});
    db().execute(QStringLiteral("insert into A13RSV1C (NMC, NMR, OKVED, NAM, DXD, PRC) values "
                                "(gen_id(NMR_ID, 1), :N, '62.01.', 'Программы', 900, 90)"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A13RSV1E (NME, NMR, INS, FM, IM, SUMN, SUM1, DOK2, DAT2) values "
                                "(gen_id(NMR_ID, 1), :N, 1, 'Студентов', 'Олег', 5, 1, 44, '2013-09-01')"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A13RSV1F (NMF, NMR, DAT, DOK) values (gen_id(NMR_ID, 1), :N, '2013-04-01', 77)"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 7 where NMR = :N"), {{"N", nmr}});
    A13RSV1_dm->ForgetReportRows();
    return nmr;
}

} // namespace

// The file of a formed report byte for byte as the golden file, its document valid
// against the Fund's 2013 type; markup characters escaped, period 12 of the seed.
void TestRsv1A13::exportGoldenAndTypes()
{
    const qint64 nmr = exportFixture();
    const rsv1::a13xml::Export13 d = rsv1::a13xml::Load13(db(), nmr);
    QCOMPARE(d.per, QStringLiteral("12"));
    QVERIFY2(rsv1::a13xml::Problems13(d).isEmpty(), qPrintable(rsv1::a13xml::Problems13(d).Text()));
    QTemporaryDir dir;
    const QString path = rsv1::a13xml::WriteFile13(dir.path(), d);
    QCOMPARE(QFileInfo(path).fileName(),
             QStringLiteral("PFR-700-Y-2013-ORG-087-123-456789-DCK-00007-DPT-000000-DCK-00000.xml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray actual = f.readAll();
    const QString golden = QStringLiteral(VERTAN_SOURCE_DIR "/tests/rsv1/golden/rsv1_2013_calculation.xml");
    QFile g(golden);
    if (!g.open(QIODevice::ReadOnly)) {
        QFile out(golden + QStringLiteral(".actual"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
        QFAIL("no golden file: the written file is left beside it as .actual");
    }
    const QString diff = testkit::firstDifference(g.readAll(), actual);
    if (!diff.isEmpty()) {
        QFile out(golden + QStringLiteral(".actual"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QTemporaryDir schemas;
    const QString xsd = rsv1sample::documentSchema(schemas.path(), QString::fromUtf8(Doc13));
    QVERIFY(!xsd.isEmpty());
    const QStringList errors = xsdcheck::validateElement(path, QString::fromUtf8(Doc13), xsd);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // The same document with the period code "0" the list once gave is refused.
    QByteArray zero = actual;
    const auto cp = [](const char *utf8) { return *Cp1251::encode(QString::fromUtf8(utf8)); };
    zero.replace(cp("<КодОтчетногоПериода>12<"), cp("<КодОтчетногоПериода>0<"));
    QVERIFY(zero != actual);
    QFile z(QDir(schemas.path()).filePath(QStringLiteral("zero.xml")));
    QVERIFY(z.open(QIODevice::WriteOnly));
    z.write(zero);
    z.close();
    QVERIFY(!xsdcheck::validateElement(z.fileName(), QString::fromUtf8(Doc13), xsd).isEmpty());
}

void TestRsv1A13::exportRefusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("period 0 of an old list") << "update V_PER set PER = '0' where NMP = 13404"
                                             << "код отчетного периода \"0\"";
    QTest::newRow("no pages") << "update A13RSV1 set ST1 = 0" << "не указано количество страниц";
    QTest::newRow("no tariff") << "delete from A13RSV1A" << "нет ни одного тарифа";
    QTest::newRow("OKVED untrimmed") << "update A13RSV1 set OKVED = ' 62.01'" << "код по ОКВЭД";
    QTest::newRow("person without certificate") << "delete from A13RSV1BA" << "нет справки";
    QTest::newRow("3.5 without register date") << "update A13RSV1 set P351A = null" << "Раздел 3.5";
    QTest::newRow("3.5 without activities") << "delete from A13RSV1C" << "нет видов деятельности";
    QTest::newRow("section 4 before 2010") << "update A13RSV1D set GOD = '2009'" << "раньше 2010";
    QTest::newRow("student without register entry") << "delete from A13RSV1F" << "нет записи в реестре";
    QTest::newRow("representative without date") << "update A13RSV1 set OTV = '2'" << "дата выдачи документа";
    QTest::newRow("no confirming name") << "update A13RSV1 set FMO = ''" << "подтверждающего";
    QTest::newRow("payer name empty") << "update A13RSV1 set ORG = ''" << "наименование плательщика";
    QTest::newRow("registration number") << "update A13RSV1 set RPFR = '087-123-45678'" << "регистрационный номер";
    QTest::newRow("INN") << "update A13RSV1 set INN = '77012345'" << "ИНН";
    QTest::newRow("KPP") << "update A13RSV1 set KPP = '77010100'" << "КПП";
    QTest::newRow("OKATO") << "update A13RSV1 set OKATO = '4528A'" << "ОКАТО";
    // Older data: the organisation's address kept as free text.
    QTest::newRow("address as free text") << "update A13RSV1 set ADR = '125009, г. Москва, ул. Тверская, д. 1'"
                                          << "адрес записан текстом, не по частям карточки адреса";
    // The database holds Windows-1251 only: a text from elsewhere is put into the data read.
    QTest::newRow("outside Windows-1251") << "header:ORG_P=ООО Ω" << "знак \"Ω\" в поле ORG_P";
}

// Each reason the Fund's types would refuse is named; the dialog writes nothing then.
void TestRsv1A13::exportRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const qint64 nmr = exportFixture();
    if (!change.startsWith(QLatin1String("header:")))
        db().execute(change);
    rsv1::a13xml::Export13 d = rsv1::a13xml::Load13(db(), nmr);
    if (change.startsWith(QLatin1String("header:")))
        d.header.insert(change.mid(7).section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
    const TRefusals r = rsv1::a13xml::Problems13(d);
    db().execute(QStringLiteral("update V_PER set PER = '12' where NMP = 13404"));
    QVERIFY2(r.Text().contains(reason), qPrintable(r.Text()));
}

void TestRsv1A13::formingRefusesWhatTheFileWould_data()
{
    exportRefusals_data();
}

// Each of the file's refusals of a stored value is forming's, in the writer's words,
// before the pack number is asked: nothing formed. (The page count is forming's to
// write; a value put into the data read is no stored value.)
void TestRsv1A13::formingRefusesWhatTheFileWould()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    if (change.startsWith(QLatin1String("header:")) || change.contains(QLatin1String("ST1")))
        QSKIP("not a stored value forming leaves as it is");
    const qint64 nmr = exportFixture();
    rsv1::a13::UnformReport(nmr);
    db().execute(change);
    const auto period = qScopeGuard([] { db().execute(QStringLiteral("update V_PER set PER = '12' where NMP = 13404")); });
    rsv1test::CheckFormingRefused<Window>(nmr, rsv1::a13xml::Problems13(rsv1::a13xml::Load13(db(), nmr)).Text(), reason);
    QCOMPARE(db().selectValue(QStringLiteral("select STS from ARSV1 where NMR = :N"), {{"N", nmr}}).toString(), QString());
}

// The printed form of a report whose organisation address is free text is refused in
// the file's words, naming the organisation card's "Адрес": no preview opens, and
// "ул. Тверская" is never printed as the district.
void TestRsv1A13::printRefusesAFreeTextAddress()
{
    const qint64 nmr = exportFixture();
    db().execute(QStringLiteral("update A13RSV1 set ADR = '125009, г. Москва, ул. Тверская, д. 1' where NMR = :N"),
                 {{"N", nmr}});
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);   // the cards as the report took them
    Window f(nmr);
    Tzr_dlgAnswers answers;
    QCOMPARE(PrintA13Rsv1(f.w.get(), nmr, true), 0);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
    QCOMPARE(answers.Seen[0].Text3,
             QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно отчета, затем Справочники → "
                            "Организация, поле «Адрес», затем расформируйте и сформируйте отчет заново)"));
}

// "Выгрузить" of the report window opens the dialog, which writes the file and says
// "Файл создан"; with a refusal it lists the reasons and writes nothing.
void TestRsv1A13::exportThroughWindow()
{
    const qint64 nmr = exportFixture();
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);   // the cards as the report took them
    rsv1test::CheckExportThroughWindow<Window, TA13RSV1_exp>(
        nmr, QStringLiteral("PFR-700-Y-2013-ORG-087-123-456789-DCK-00007-DPT-000000-DCK-00000.xml"),
        QStringLiteral("не указано количество страниц"),
        [&] { db().execute(QStringLiteral("update A13RSV1 set ST1 = 0 where NMR = :N"), {{"N", nmr}}); },
        [&] {
            db().execute(QStringLiteral("update A13RSV1 set ST1 = 4 where NMR = :N"), {{"N", nmr}});
            A13RSV1_dm->ForgetReportRows();
        });
}

// A report that copied the organisation's address as free text (or another value the
// file refuses) is formed once the organisation card is mended: "Сформировать" asks
// whether to take the card's value, then asks for the pack number as usual; with the
// card unmended the refusal names the card's field.
void TestRsv1A13::formingOffersTheMendedCardsAddress_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("mended");   // empty: the card holds the refused value too
    QTest::addColumn<QString>("caption");
    QTest::newRow("address mended") << "ADR" << "125009, г. Москва, ул. Тверская, д. 1"
                                    << "101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,1,," << "Адрес";
    QTest::newRow("address unmended") << "ADR" << "125009, г. Москва, ул. Тверская, д. 1" << "" << "Адрес";
    QTest::newRow("registration number mended") << "RPFR" << "087-123" << "087-123-456789" << "Регистр.номер в ПФР";
    QTest::newRow("registration number unmended") << "RPFR" << "087-123" << "" << "Регистр.номер в ПФР";
    QTest::newRow("INN mended") << "INN" << "77012345" << "7701234567" << "ИНН";
    QTest::newRow("KPP unmended") << "KPP" << "77010100" << "" << "КПП";
}

void TestRsv1A13::formingOffersTheMendedCardsAddress()
{
    QFETCH(QString, column);
    QFETCH(QString, refused);
    QFETCH(QString, mended);
    QFETCH(QString, caption);
    const qint64 nmr = exportFixture();
    const QVariantMap k{{"N", nmr}, {"V", refused}};
    // The report otherwise as a report made from the card: only the value of the row differs.
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);
    db().execute(QStringLiteral("update ARSV1 set STS = '' where NMR = :N"), k);
    db().execute(QStringLiteral("update A13RSV1 set %1 = :V where NMR = :N").arg(column), k);
    const QVariant before = db().selectValue(QStringLiteral("select %1 from S_OFF").arg(column));
    db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", mended.isEmpty() ? refused : mended}});
    const auto restore = qScopeGuard([&, printer = TA13RSV1_doc::Printer()] {
        TA13RSV1_doc::Printer() = printer;
        db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", before}});
    });
    TA13RSV1_doc::Printer() = [](QWidget *, bool) { return 4; };
    bool packAsked = false;
    {
        Window f(nmr);
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        Tzr_dlgAnswers answers;
        if (!mended.isEmpty())
            answers.Push(Tzr_dlg::mrYes);   // the card's value
        if (!mended.isEmpty())
            when<TARSV1_pch>([&packAsked](TARSV1_pch *d) {
                packAsked = true;
                d->aSave->trigger();
            });
        f.w->FormReport();
        testkit::menuAfterCommand();
        QVERIFY(!answers.Seen.isEmpty());
        const int asked = testkit::comparisonAsked(answers.Seen);
        if (mended.isEmpty()) {
            // Nothing differs from the card: nothing asked, the refusal names the card's field.
            QCOMPARE(asked, -1);
            const Tzr_dlgSeen &first = answers.Seen.first();
            QCOMPARE(first.Text2, QStringLiteral("= Запрет ="));
            QVERIFY2(first.Text3.contains(QStringLiteral("Справочники → Организация, поле «%1»)").arg(caption)),
                     qPrintable(first.Text3));
            QVERIFY(!f.w->Formed);
            QVERIFY(!packAsked);
        } else {
            // Asked once, first, listing only the value that differs, "Да" focused.
            QCOMPARE(asked, 0);
            const QStringList lines = answers.Seen[asked].Text3.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QStringList listed = lines.filter(QStringLiteral("«"));
            QCOMPARE(listed.size(), 1);
            if (column != QLatin1String("ADR"))
                QCOMPARE(listed.first(), testkit::differenceLine(caption, refused, mended));
            else
                QVERIFY2(listed.first().startsWith(QStringLiteral("«%1»: в отчете").arg(caption)), qPrintable(listed.first()));
            QCOMPARE(answers.Seen[asked].FocusButton, quint8(0));
            QVERIFY(packAsked);
            QVERIFY(f.w->Formed);
        }
    }
    QCOMPARE(db().selectValue(QStringLiteral("select %1 from A13RSV1 where NMR = :N").arg(column), k).toString(),
             mended.isEmpty() ? refused : mended);
}

namespace {

// What following forming's refusal of an organisation address gave.
struct MendedAddress {
    QString refusal;          // forming's refusal
    QStringList shown;        // the address card's nine parts as it opened
    QString mended;           // the organisation's address as the cards saved it
    QString formed;           // the formed report's address
    QString question;         // forming's question whether to take the cards' values
    QStringList printed;      // "caption=value" of the title page's address
    QStringList file;         // "element=value" under АдресРегистрации
};

// The elements of АдресРегистрации, after the block's own path.
const QStringList kAddressElements = {
    "Индекс", "РоссийскийАдрес/Регион/ГеографическоеНазвание", "РоссийскийАдрес/Регион/Сокращение",
    "РоссийскийАдрес/Район/ГеографическоеНазвание", "РоссийскийАдрес/Район/Сокращение",
    "РоссийскийАдрес/Город/ГеографическоеНазвание", "РоссийскийАдрес/НаселенныйПункт/ГеографическоеНазвание",
    "РоссийскийАдрес/НаселенныйПункт/Сокращение", "РоссийскийАдрес/Улица/ГеографическоеНазвание",
    "РоссийскийАдрес/Улица/Сокращение", "РоссийскийАдрес/Дом/Номер", "РоссийскийАдрес/Корпус/Номер",
    "РоссийскийАдрес/Квартира/Номер"};

// The organisation's address (and the report's copy of it) set to `text`; forming
// refused; as the refusal says, the organisation card's «Адрес» opened by Ins, the
// region `region` chosen in the address card's picker, both cards saved; forming then
// takes the card's address ("Да") and forms; the title page printed and the file
// written.
void mendAddressAsTheRefusalSays(const QString &text, const QString &region, MendedAddress &out)
{
    installTemplate();
    const qint64 nmr = exportFixture();
    const QVariantMap k{{"N", nmr}, {"V", text}};
    db().execute(QStringLiteral("update ARSV1 set STS = '' where NMR = :N"), k);
    db().execute(QStringLiteral("update A13RSV1 set ADR = :V where NMR = :N"), k);
    const QVariant before = db().selectValue(QStringLiteral("select ADR from S_OFF"));
    db().execute(QStringLiteral("update S_OFF set ADR = :V"), k);
    const auto restore = qScopeGuard([&] {
        db().execute(QStringLiteral("update S_OFF set ADR = :V"), {{"V", before}});
        dm->qS_OFF.close();
    });
    // The rest of the card as the report copied it: only the address is left to mend.
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    Window f(nmr);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    {
        Tzr_dlgAnswers answers;
        f.w->FormReport();
        testkit::menuAfterCommand();
        QVERIFY(!answers.Seen.isEmpty());
        out.refusal = answers.Seen.first().Text3;
    }
    QVERIFY(!f.w->Formed);

    when<TS_OFF_bk>([](TS_OFF_bk *bk) {
        bk->eADR->setFocus();
        QTest::keyClick(bk->eADR, Qt::Key_Insert);
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    when<TADRBlank>([&](TADRBlank *adr) {
        for (TZREditEh *e : {adr->eIND, adr->eREG, adr->eRAI, adr->eGOR, adr->ePUN, adr->eULI, adr->eDOM, adr->eKOR, adr->eKVA})
            out.shown << e->text();
        adr->eREG->setFocus();
        when<TS_REG_fm>([&](TS_REG_fm *w) {
            QVERIFY(w->DataSet->locate(QStringLiteral("REG"), region));
            testkit::key(w, Qt::Key_Return);
        });
        QTest::keyClick(adr->eREG, Qt::Key_Insert);
        testkit::key(adr, Qt::Key_Return, Qt::ControlModifier);
    });
    TS_OFF_bk *card = nullptr;
    QCOMPARE(ShowBook(card, 0, nullptr, nullptr), int(Tzr_bk::mrOk));
    out.mended = db().selectValue(QStringLiteral("select ADR from S_OFF")).toString();

    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        when<TARSV1_pch>([](TARSV1_pch *d) { d->aSave->trigger(); });
        f.w->FormReport();
        testkit::menuAfterCommand();
        QVERIFY(f.w->Formed);
        QVERIFY(!answers.Seen.isEmpty());
        out.question = answers.Seen.first().Text3;
    }
    out.formed = db().selectValue(QStringLiteral("select ADR from A13RSV1 where NMR = :N"), k).toString();

    // The paper: each value after its own caption, no other caption's value there.
    QStringList title;
    testkit::whenModal([](QWidget *w) { return qobject_cast<Tzr_pp *>(w) != nullptr; }, [&](QWidget *m) {
        auto *pp = static_cast<Tzr_pp *>(m);
        if (pp->frxReport.pageCount() > 0)
            title = testkit::pageTexts(pp->frxReport.pages().first());
        testkit::key(pp, Qt::Key_Escape);
    });
    PrintA13Rsv1(f.w.get(), nmr, true);
    const QStringList captions = {"Почтовый индекс", "Регион", "Район", "Город", "Населенный пункт",
                                  "Улица", "Дом", "Корпус", "Квартира"};
    for (const QString &c : captions) {
        const qsizetype at = title.indexOf(c);
        QVERIFY2(at >= 0, qPrintable(c));
        const QString next = title.value(at + 1);
        out.printed << c + QLatin1Char('=') + (captions.contains(next) || next.startsWith(QStringLiteral("Численность")) ? QString() : next);
    }

    // The file: the same parts under their own elements.
    QTemporaryDir dir;
    const QString path = rsv1::a13xml::WriteFile13(dir.path(), rsv1::a13xml::Load13(db(), nmr));
    const QString adr = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/%1/АдресРегистрации/").arg(QString::fromUtf8(Doc13));
    for (const QString &e : kAddressElements)
        out.file << e + QLatin1Char('=') + testkit::xmlValues(path, adr + e).join(QLatin1Char('|'));
}

// The file's value of element `tail` of АдресРегистрации.
QString fileValue(const MendedAddress &m, const QString &tail)
{
    const QStringList found = m.file.filter(QRegularExpression(QStringLiteral("^%1=").arg(QRegularExpression::escape(tail))));
    return found.isEmpty() ? QStringLiteral("(not read)") : found.first().section(QLatin1Char('='), 1);
}

} // namespace

// An organisation address kept as free text, followed as forming's refusal says: the
// organisation card's «Адрес» opens the address card with each piece under its own
// caption, the region chosen there, both cards saved; forming then takes the card's
// address and forms; the paper and the file carry every part in its place.
void TestRsv1A13::freeTextAddressMendedAsTheRefusalSays()
{
    MendedAddress m;
    mendAddressAsTheRefusalSays(QStringLiteral("125009, г. Москва, ул. Тверская, д. 1"), QStringLiteral("77"), m);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m.refusal.contains(QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно "
                                               "отчета, затем Справочники → Организация, поле «Адрес»")),
             qPrintable(m.refusal));
    QCOMPARE(m.shown, (QStringList{"125009", "77", "", "", "", "Тверская ул", "1", "", ""}));
    QCOMPARE(m.mended, QStringLiteral("125009,77,,,,Тверская ул,1,,"));
    QCOMPARE(m.formed, m.mended);
    QCOMPARE(m.printed, (QStringList{"Почтовый индекс=125009", "Регион=Москва г", "Район=", "Город=",
                                     "Населенный пункт=", "Улица=Тверская ул", "Дом=1", "Корпус=", "Квартира="}));
    QCOMPARE(fileValue(m, "Индекс"), QStringLiteral("125009"));
    QCOMPARE(fileValue(m, "РоссийскийАдрес/Регион/ГеографическоеНазвание"), QStringLiteral("МОСКВА"));
    QCOMPARE(fileValue(m, "РоссийскийАдрес/Улица/ГеографическоеНазвание"), QStringLiteral("ТВЕРСКАЯ"));
    QCOMPARE(fileValue(m, "РоссийскийАдрес/Улица/Сокращение"), QStringLiteral("УЛ"));
    QCOMPARE(fileValue(m, "РоссийскийАдрес/Дом/Номер"), QStringLiteral("1"));
    for (const char *absent : {"РоссийскийАдрес/Район/ГеографическоеНазвание", "РоссийскийАдрес/Город/ГеографическоеНазвание",
                               "РоссийскийАдрес/Квартира/Номер"})
        QCOMPARE(fileValue(m, absent), QString());
}

// Addresses whatever their commas, the region by its name or its code, with a country,
// a district, a village, a building, a flat, a structure and an office: each refused at
// forming, mended in the card as the refusal says, then formed with every part under
// its own caption on paper and its own element in the file, nothing under another's.
void TestRsv1A13::everyAddressMendedAsTheRefusalSaysFormsInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");        // a fragment of forming's refusal
    QTest::addColumn<QString>("region");         // chosen in the card, as the refusal says
    QTest::addColumn<QString>("regionName");     // as the region classifier names it
    QTest::addColumn<QStringList>("parts");      // Ind Reg Rai Gor Pun Uli Dom Kor Kva, as the card shows them
    QTest::addColumn<QStringList>("file");       // the values of kAddressElements, in that order
    QTest::addColumn<QString>("reads");          // the card's address in forming's question
    const QString words = QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно отчета, затем Справочники → "
                                         "Организация, поле «Адрес»");
    QTest::newRow("country, federal city, district, building, flat, office")
        << "125009, Россия, г. Москва, р-н Тверской, ул. Тверская, д. 1, корп. 2, кв. 3, оф. 4"
        << words << "77" << "Москва г"
        << QStringList{"125009", "77", "Тверской р-н", "", "", "Тверская ул", "1", "2", "3"}
        << QStringList{"125009", "МОСКВА", "Г", "ТВЕРСКОЙ", "Р-Н", "", "", "", "ТВЕРСКАЯ", "УЛ", "1", "2", "3"}
        << "125009, Москва г, Тверской р-н, Тверская ул, д. 1, корп. 2, кв. 3";
    QTest::newRow("federal city by name, avenue, structure, office")
        << "190000, г. Санкт-Петербург, Адмиралтейский р-н, Невский пр-т, д. 28, корп. 1, стр. 2, кв. 7, оф. 5"
        << words << "78"
        << "Санкт-Петербург г"
        << QStringList{"190000", "78", "Адмиралтейский р-н", "", "", "Невский пр-кт", "28", "1", "7"}
        << QStringList{"190000", "САНКТ-ПЕТЕРБУРГ", "Г", "АДМИРАЛТЕЙСКИЙ", "Р-Н", "", "", "", "НЕВСКИЙ", "ПР-КТ",
                       "28", "1", "7"}
        << "190000, Санкт-Петербург г, Адмиралтейский р-н, Невский пр-кт, д. 28, корп. 1, кв. 7";
    QTest::newRow("eight commas, the region's code in place")
        << "125009, 77, г. Москва, ул. Тверская, д. 1, корп. 2, стр. 3, кв. 4, оф. 5" << words << "77" << "Москва г"
        << QStringList{"125009", "77", "", "", "", "Тверская ул", "1", "2", "4"}
        << QStringList{"125009", "МОСКВА", "Г", "", "", "", "", "", "ТВЕРСКАЯ", "УЛ", "1", "2", "4"}
        << "125009, Москва г, Тверская ул, д. 1, корп. 2, кв. 4";
    QTest::newRow("no index, a country, region by name, village")
        << "Россия, Московская обл, Раменский р-н, д. Ивановка, ул. Лесная, д. 3, корп. 1, кв. 2, оф. 1"
        << words << "50" << "Московская обл"
        << QStringList{"", "50", "Раменский р-н", "", "Ивановка д", "Лесная ул", "3", "1", "2"}
        << QStringList{"", "МОСКОВСКАЯ", "ОБЛ", "РАМЕНСКИЙ", "Р-Н", "", "ИВАНОВКА", "Д", "ЛЕСНАЯ", "УЛ", "3", "1", "2"}
        << "Московская обл, Раменский р-н, Ивановка д, Лесная ул, д. 3, корп. 1, кв. 2";
    QTest::newRow("no commas")
        << "г. Москва ул. Тверская д. 1 кв. 3" << words << "77" << "Москва г"
        << QStringList{"", "77", "", "", "", "Тверская ул", "1", "", "3"}
        << QStringList{"", "МОСКВА", "Г", "", "", "", "", "", "ТВЕРСКАЯ", "УЛ", "1", "", "3"}
        << "Москва г, Тверская ул, д. 1, кв. 3";
}

void TestRsv1A13::everyAddressMendedAsTheRefusalSaysFormsInPlace()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(QString, region);
    QFETCH(QString, regionName);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, file);
    QFETCH(QString, reads);
    QVERIFY(!Address::Of(text).whole());
    MendedAddress m;
    mendAddressAsTheRefusalSays(text, region, m);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m.refusal.contains(refusal), qPrintable(m.refusal));
    QCOMPARE(m.shown, parts);
    QCOMPARE(m.mended, parts.join(QLatin1Char(',')));
    QCOMPARE(m.formed, m.mended);
    const QString offered = testkit::differenceLine(QStringLiteral("Адрес"), text, reads);
    QVERIFY2(m.question.contains(offered), qPrintable(m.question));
    const QStringList captions = {"Почтовый индекс", "Регион", "Район", "Город", "Населенный пункт",
                                  "Улица", "Дом", "Корпус", "Квартира"};
    QStringList printed;
    for (int i = 0; i < captions.size(); ++i)
        printed << captions[i] + QLatin1Char('=') + (i == 1 ? regionName : parts[i]);
    QCOMPARE(m.printed, printed);
    QStringList expected;
    for (int i = 0; i < kAddressElements.size(); ++i)
        expected << kAddressElements[i] + QLatin1Char('=') + file.value(i);
    QCOMPARE(m.file, expected);
}

namespace {

// What a formed report gives out: its file, byte for byte, and its printed form's texts.
QStringList formedOutput(qint64 nmr)
{
    QTemporaryDir dir;
    QFile file(rsv1::a13xml::WriteFile13(dir.path(), rsv1::a13xml::Load13(db(), nmr)));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no file")};
    QStringList out{QString::fromLatin1(file.readAll().toBase64())};
    TARSV1_mf mf;
    mf.OpenRegister();
    if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
        return {QStringLiteral("no register row")};
    A13Rsv1PrintData data(rsv1::a13::Year2013(), nmr);
    TA13RSV1_pp pp(rsv1::a13::Year2013(), nullptr);
    pp.ShowPreview = false;
    pp.FormShow();
    for (const auto &page : pp.frxReport.pages())
        for (const report::PageItem &it : page.items)
            if (it.kind == report::PageItem::Text)
                out << it.text;
    return out;
}

}

void TestRsv1A13::everyCopyComparedWithItsCard_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("card");      // the card's column (PASPO's for a person's value)
    QTest::addColumn<bool>("person");
    QTest::addColumn<bool>("taken");        // "Да" to the cards' values
    const requisites::Declaration d = testkit::declaration(QStringLiteral("РСВ-1 2013"));
    for (bool taken : {true, false}) {
        for (const requisites::Copy &c : d.organisation.fields)
            QTest::addRow("%s.%s %s", qPrintable(d.organisation.table), qPrintable(c.column), taken ? "Да" : "Нет")
                << d.organisation.table << c.column << c.orgColumn() << false << taken;
        for (const requisites::CopiedPersons &p : d.persons)
            for (const requisites::Copy &c : p.fields)
                QTest::addRow("%s.%s %s", qPrintable(p.table), qPrintable(c.column), taken ? "Да" : "Нет")
                    << p.table << c.column << c.orgColumn() << true << taken;
    }
}

// Every value the 2013 form copies from the cards, as the program declares them: a
// report made while the card lacked it (empty in the report), the card filled since.
// Forming asks once, listing the value; "Да" forms the report with the card's value,
// its file and its printed form as those of a report made with the card filled;
// "Нет" keeps the report's empty copy (formed with it, or refused saying the report
// keeps its copy). A report that agrees with the cards is formed without a question.
void TestRsv1A13::everyCopyComparedWithItsCard()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, card);
    QFETCH(bool, person);
    QFETCH(bool, taken);
    installTemplate();
    const qint64 nmr = exportFixture();
    const QVariantMap n{{"N", nmr}};
    db().execute(QStringLiteral("update ARSV1 set STS = '' where NMR = :N"), n);
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);
    const auto restore = qScopeGuard([printer = TA13RSV1_doc::Printer()] { TA13RSV1_doc::Printer() = printer; });
    TA13RSV1_doc::Printer() = [](QWidget *, bool) { return 4; };
    const auto answerPack = [] { when<TARSV1_pch>([](TARSV1_pch *d) { d->aSave->trigger(); }); };
    {
        Window f(nmr);
        Tzr_dlgAnswers answers;
        answerPack();
        f.w->FormReport();
        QCOMPARE(testkit::comparisonAsked(answers.Seen), -1);   // nothing differs: nothing asked
        QVERIFY(f.w->Formed);
    }
    const QStringList reference = formedOutput(nmr);
    {
        Window f(nmr);
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        f.w->FormReport();
        QVERIFY(!f.w->Formed);
    }
    // The card's value as the report keeps it.
    const QVariant cardValue =
        person ? db().selectValue(QStringLiteral("select first 1 p.%1 from %2 r join PASPO p on p.INS = r.INS "
                                                 "where r.NMR = :N and p.%1 <> ''").arg(card, table), n)
               : db().selectValue(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), n);
    if (cardValue.isNull() || cardValue.toString().trimmed().isEmpty())
        QSKIP("the report has no such value to lack");
    db().execute(QStringLiteral("update %1 set %2 = '' where NMR = :N").arg(table, column), n);
    A13RSV1_dm->ForgetReportRows();
    const bool fileTakesEmpty = requisites::OfCopies(rsv1::a13xml::FormingProblems13(db(), nmr, rsv1::a13::Year2013(), {}))
                                    .isEmpty();
    {
        Window f(nmr);
        Tzr_dlgAnswers answers;
        if (!taken)
            answers.Push(Tzr_dlg::mrNo);
        if (taken || fileTakesEmpty)
            answerPack();
        f.w->FormReport();
        const int asked = testkit::comparisonAsked(answers.Seen);
        QCOMPARE(asked, 0);
        QVERIFY2(answers.Seen[asked].Text3.contains(QStringLiteral("в отчете «», в карточке")),
                 qPrintable(answers.Seen[asked].Text3));
        if (taken) {
            QVERIFY(f.w->Formed);
        } else {
            QCOMPARE(f.w->Formed, fileTakesEmpty);
            // A refusal the kept copy causes in another value (the kind kept empty: the
            // card's ОГРН then the wrong length) says the report keeps its copy too.
            if (!f.w->Formed)
                QVERIFY2(answers.Seen.last().Text3.contains(requisites::KeptCopyWords()),
                         qPrintable(answers.Seen.last().Text3));
        }
    }
    const QString stored = QStringLiteral("select first 1 %1 from %2 where NMR = :N and %1 <> ''").arg(column, table);
    if (!taken) {
        QVERIFY(db().selectValue(stored, n).isNull());
        return;
    }
    QCOMPARE(db().selectValue(stored, n), cardValue);
    QCOMPARE(formedOutput(nmr), reference);
}

// "Выгрузить" over a report whose organisation address is kept as free text (older
// data) refuses, naming the organisation card's field, and forms nothing; with the
// address chosen anew the file is formed.
void TestRsv1A13::freeTextAddressThroughWindow()
{
    const qint64 nmr = exportFixture();
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);   // the cards as the report took them
    const QVariant adr = db().selectValue(QStringLiteral("select ADR from A13RSV1 where NMR = :N"), {{"N", nmr}});
    rsv1test::CheckExportThroughWindow<Window, TA13RSV1_exp>(
        nmr, QStringLiteral("PFR-700-Y-2013-ORG-087-123-456789-DCK-00007-DPT-000000-DCK-00000.xml"),
        QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно отчета, затем Справочники → "
                       "Организация, поле «Адрес», затем расформируйте и сформируйте отчет заново)"),
        [&] {
            db().execute(QStringLiteral("update A13RSV1 set ADR = '125009, г. Москва, ул. Тверская, д. 1' where NMR = :N"),
                         {{"N", nmr}});
            db().execute(QStringLiteral("update S_OFF set ADR = '125009, г. Москва, ул. Тверская, д. 1'"));
        },
        [&] {
            db().execute(QStringLiteral("update S_OFF set ADR = :A"), {{"A", adr}});
            db().execute(QStringLiteral("update A13RSV1 set ADR = :A where NMR = :N"), {{"A", adr}, {"N", nmr}});
            A13RSV1_dm->ForgetReportRows();
        });
}

void TestRsv1A13::listWindows_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("caption");
    QTest::newRow("3.1") << "31" << 1 << "  3.1 Сведения, необходимые для применения тарифа";
    QTest::newRow("3.5") << "35" << 1 << "  3.5 Расчет условий";
    QTest::newRow("4") << "40" << 1 << "  4.   Суммы доначисленных страховых взносов";
    QTest::newRow("5") << "50" << 2 << "  5.   Сведения, необходимые";
}

// Enter on a list section of the report window opens its list window over the
// report's rows.
void TestRsv1A13::listWindows()
{
    QFETCH(QString, raz);
    QFETCH(int, frames);
    QFETCH(QString, caption);
    const qint64 nmr = reportWithRows();
    Window f(nmr);
    withList(f, raz, [&](TA14RSV1_list_fm *w) {
        QCOMPARE(w->objectName(), QStringLiteral("A13RSV1_%1_fm").arg(raz));
        QVERIFY2(w->windowTitle().startsWith(caption), qPrintable(w->windowTitle()));
        QCOMPARE(w->width(), 775);
        QCOMPARE(w->Frames.size(), frames);
        QVERIFY(w->Frames.first()->Rows->recordCount() >= 1);
        QCOMPARE(w->eP351B != nullptr, raz == QLatin1String("35"));
        if (w->eP351B) {
            // The media registry entry captioned in words, not by its fields' names.
            const QStringList faults = testkit::captionFaults(
                w, {QStringLiteral("eP351B=Запись в реестре СМИ  №"), QStringLiteral("dP351A=от")});
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
    });
}

// A person: the employee picker first; F2 saves the new person and moves to the
// certificates, a certificate without its date says "Укажите дату", Esc in the
// certificates returns to the card; the list shows the latest certificate; the
// totals in kopecks.
void TestRsv1A13::personsWithCertificates()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    const int ann = employee(QStringLiteral("Аннина"));
    Window f(nmr);
    QStringList seen;
    withList(f, QStringLiteral("31"), [&](TA14RSV1_list_fm *w) {
        TRowsFrame *list = w->Frames.first();
        pickEmployee(ann);
        when<TA13RSV1_31_bk>([&](TA13RSV1_31_bk *bk) {
            QCOMPARE(bk->Editor<TZREditEh>("eFM")->text().trimmed(), QStringLiteral("Аннина"));
            typeAmount(bk, "eSUMN", QStringLiteral("1000,01"));
            typeAmount(bk, "eSUM1", QStringLiteral("100,10"));
            QWidget *before = QApplication::focusWidget();
            QTest::keyClick(bk, Qt::Key_F2);
            // Saved before its certificates are entered.
            QCOMPARE(db().selectValue(QStringLiteral("select count(*) from A13RSV1B where NMR = :N"), {{"N", nmr}}).toInt(), 1);
            QVERIFY(bk->Certificates->g->hasFocus());
            Tzr_dlgAnswers answers;
            when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *c) {
                QCOMPARE(c->windowTitle(), QStringLiteral("  Сведения из справки МСЭ, справки ВТЭК"));
                c->aSaveExecute();
                QVERIFY(c->isVisible());
                c->DataSet->setValue(QStringLiteral("DAT1"), QDate(2012, 3, 4));
                c->DataSet->setValue(QStringLiteral("DAT2"), QDate(2014, 3, 4));
                c->aSaveExecute();
            });
            QTest::keyClick(bk->Certificates->g, Qt::Key_Insert);
            for (const Tzr_dlgSeen &a : answers.Seen)
                seen << said(a);
            QCOMPARE(bk->Certificates->Rows->recordCount(), 1);
            // Each date titled once: one cell wrapped on its words, not two stacked.
            GridHeader *h = bk->Certificates->g->header();
            QCOMPARE(h->depth(), 1);
            QCOMPARE(h->title(0), QStringLiteral("дата выдачи"));
            QCOMPARE(h->title(1), QStringLiteral("дата окончания действия"));
            // On two lines, as the list's titles are drawn: the column no narrower than
            // its given width and as wide as that needs.
            QCOMPARE(h->lines(1, 0).size(), 2);
            QVERIFY(bk->Certificates->g->columnWidth(1) >= bk->Certificates->g->fittedWidth(
                                                               bk->Certificates->g->visibleColumns().at(1)) - 1);
            // Esc in the certificates: back where F2 was pressed, the card stays.
            testkit::activate(bk);
            QVERIFY(bk->Certificates->g->hasFocus());
            QTest::keyClick(bk->Certificates->g, Qt::Key_Escape);
            QVERIFY(bk->isVisible());
            QCOMPARE(QApplication::focusWidget(), before);
            typeAmount(bk, "eSUM2", QStringLiteral("0,20"));
            bk->aSaveExecute();
        });
        list->aInsExecute();
        QCOMPARE(list->Rows->recordCount(), 1);
        QCOMPARE(list->Rows->value(QStringLiteral("SPR")).toString(), QStringLiteral("-"));
        QCOMPARE(list->Rows->value(QStringLiteral("DT1_G")).toString(), QStringLiteral("04.03.12"));
        when<TSums_bk>([&](TSums_bk *s) {
            seen << s->Box("SUMN")->text() + QLatin1Char(' ') + s->Box("SUMG")->text() + QLatin1Char(' ') +
                        s->Box("SUM1")->text();
            s->aCancelExecute();
        });
        list->aSumExecute();
    });
    QCOMPARE(seen, (QStringList{QStringLiteral("/Укажите дату/"), QStringLiteral("1000,01 1100,31 100,10")}));
    QCOMPARE(db().selectValue(QStringLiteral("select SUMN || ':' || SUM1 || ':' || SUM2 from A13RSV1B where NMR = :N"),
                              {{"N", nmr}}).toString(),
             QStringLiteral("1000.01:100.10:0.20"));
    QCOMPARE(db().selectValue(QStringLiteral("select list(C.DAT1) from A13RSV1BA C join A13RSV1B B on B.NMB = C.NMB "
                                             "where B.NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("2012-03-04"));
}

// An employee already in 3.1 says "Повтор" and the picker comes back; nothing chosen
// then closes the card in code and leaves no row; the list stays open.
void TestRsv1A13::personChosenTwice()
{
    const qint64 nmr = reportWithRows();
    const int ins = db().selectValue(QStringLiteral("select first 1 INS from A13RSV1B where NMR = :N"), {{"N", nmr}}).toInt();
    Window f(nmr);
    withList(f, QStringLiteral("31"), [&](TA14RSV1_list_fm *w) {
        TRowsFrame *list = w->Frames.first();
        Tzr_dlgAnswers answers;
        bool closed = false;
        pickEmployee(ins);
        // The card that opened the picker by itself closes once nothing is chosen.
        when<TS_PASPO_fm>([&closed](TS_PASPO_fm *p) {
            auto *bk = qobject_cast<TA13RSV1_31_bk *>(p->parentWidget());
            QVERIFY(bk);
            connect(bk, &QDialog::finished, [&closed](int r) { closed = r == Tzr_bk::mrCancel; });
            p->reject();
        });
        list->aInsExecute();
        QVERIFY(closed);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(said(answers.Seen[0]), QStringLiteral("/Повтор/"));
        QCOMPARE(list->Rows->recordCount(), 2);
        testkit::settle();
        QVERIFY(w->isVisible());
    });
    QCOMPARE(db().selectValue(QStringLiteral("select count(*) from A13RSV1B where NMR = :N"), {{"N", nmr}}).toInt(), 2);
}

void TestRsv1A13::listsOfFormedReport_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("table");
    QTest::newRow("3.1") << "31" << "A13RSV1B";
    QTest::newRow("3.5") << "35" << "A13RSV1C";
    QTest::newRow("4") << "40" << "A13RSV1D";
    QTest::newRow("5 students") << "50" << "A13RSV1E";
}

// A formed report: Ins and Del say "= Запрет =" / "Период закрыт" and change nothing;
// the row card opens read only with "Закрыть"; the totals still work.
void TestRsv1A13::listsOfFormedReport()
{
    QFETCH(QString, raz);
    QFETCH(QString, table);
    const qint64 nmr = reportWithRows();
    const testkit::CardsAsReport cards(db(), testkit::declaration(QStringLiteral("РСВ-1 2013")), nmr);   // the cards as the report took them
    db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 5 where NMR = :N"), {{"N", nmr}});
    const QString rows = QStringLiteral("select count(*) from %1 where NMR = :N").arg(table);
    const int before = db().selectValue(rows, {{"N", nmr}}).toInt();
    Window f(nmr);
    withList(f, raz, [](TA14RSV1_list_fm *w) {
        rsv1test::CheckFormedList(w->Frames.first(), [](TA14RSV1_row_bk *bk) {
            // The person's certificates refuse new ones too.
            if (auto *p = qobject_cast<TA13RSV1_31_bk *>(bk)) {
                Tzr_dlgAnswers inner;
                p->Certificates->aInsExecute();
                QCOMPARE(inner.Seen.size(), 1);
                QCOMPARE(p->Certificates->Rows->recordCount(), 2);
            }
        });
    });
    QCOMPARE(db().selectValue(rows, {{"N", nmr}}).toInt(), before);
}

// Section 4: a new row starts with basis "1" and month "01"; the same basis and
// month again is "Повтор" by the table's own constraint, named whole; several marked
// rows of which the database keeps one: the others go, "Запрет" once. Section 5: a
// registry entry needs its date.
void TestRsv1A13::section4And5()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    for (const char *pst : {"11", "13", "17"})
        db().execute(QStringLiteral("insert into A13RSV1D (NMD, NMR, GOD, MES, OSN, PST) values (gen_id(NMR_ID, 1), :N, "
                                    "'2012', :M, '2', :P)"),
                     {{"N", nmr}, {"M", QString::fromLatin1(pst)}, {"P", QString::fromLatin1(pst)}});
    Window f(nmr);
    QStringList seen;
    withList(f, QStringLiteral("40"), [&](TA14RSV1_list_fm *w) {
        TRowsFrame *list = w->Frames.first();
        for (int k = 0; k < 2; ++k) {
            Tzr_dlgAnswers answers;
            when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
                auto *osn = bk->Editor<TZRComboBoxEh>("cOSN");
                QCOMPARE(osn->count(), 2);
                QCOMPARE(osn->currentText(), QStringLiteral(" 1 - по актам проверок"));
                QCOMPARE(bk->DataSet->value(QStringLiteral("MES")).toString(), QStringLiteral("01"));
                QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("cDOP")));
                bk->DataSet->setValue(QStringLiteral("GOD"), QStringLiteral("2012"));
                typeAmount(bk, "ePD2", QStringLiteral("5,55"));
                bk->aSaveExecute();
                if (bk->isVisible())
                    bk->aCancelExecute();
            });
            list->aInsExecute();
            for (const Tzr_dlgSeen &a : answers.Seen)
                seen << said(a);
        }
        list->aAllExecute();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        list->aDelExecute();
        for (const Tzr_dlgSeen &a : answers.Seen)
            seen << said(a);
        QCOMPARE(list->Rows->recordCount(), 1);
    });
    QCOMPARE(seen, (QStringList{QStringLiteral("/Повтор/"), QStringLiteral("/Удалить \"выделенные\"/"),
                                QStringLiteral("/") + QStringLiteral("Запрет\nИз 4 выделенных удалено 3, не удалено 1. Строки, которые база данных не дает удалить "
                       "(на них ссылаются другие записи или их хранит правило базы данных), остались выделенными.") + QStringLiteral("/")}));
    QCOMPARE(db().selectValue(QStringLiteral("select list(PST) from A13RSV1D where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("13.00"));
    db().execute(QStringLiteral("insert into A13RSV1D (NMD, NMR, GOD, MES, OSN) values (gen_id(NMR_ID, 1), :N, '2012', '01', '1')"),
                 {{"N", nmr}});
    try {
        db().execute(QStringLiteral("insert into A13RSV1D (NMD, NMR, GOD, MES, OSN) values (gen_id(NMR_ID, 1), :N, '2012', '01', '1')"),
                     {{"N", nmr}});
        QFAIL("a second row of the same basis and month was written");
    } catch (const DbError &e) {
        QVERIFY(e.violates(QStringLiteral("UNQ$A13RSV1D")));
        QVERIFY(!e.violates(QStringLiteral("UNQ$A13RSV1")));
    }
    db().execute(QStringLiteral("update A13RSV1D set PST = 0 where NMR = :N"), {{"N", nmr}});

    withList(f, QStringLiteral("50"), [&](TA14RSV1_list_fm *w) {
        TRowsFrame *entries = w->Frames.last();
        testkit::activate(w);
        entries->g->setFocus();
        Tzr_dlgAnswers answers;
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            typeAmount(bk, "eDOK", QStringLiteral("12"));
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            bk->DataSet->setValue(QStringLiteral("DAT"), QDate(2013, 2, 3));
            bk->aSaveExecute();
        });
        QTest::keyClick(entries->g, Qt::Key_Insert);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(said(answers.Seen[0]), QStringLiteral("/Укажите дату/"));
    });
    QCOMPARE(db().selectValue(QStringLiteral("select DOK from A13RSV1F where NMR = :N"), {{"N", nmr}}).toInt(), 12);
}

void TestRsv1A13::hundredPercentMark_data()
{
    QTest::addColumn<QStringList>("shares");
    QTest::addColumn<bool>("shown");
    QTest::newRow("thirds: 99.99999") << QStringList{"33.33333", "33.33333", "33.33333"} << true;
    QTest::newRow("99.99999") << QStringList{"99.99999"} << true;
    QTest::newRow("100.000004 counts as 100") << QStringList{"50.000002", "50.000002"} << false;
    QTest::newRow("99.999996 counts as 100") << QStringList{"99.999996"} << false;
    QTest::newRow("100") << QStringList{"33.33333", "33.33333", "33.33334"} << false;
    QTest::newRow("no rows") << QStringList{} << true;
}

// The totals of the 3.5 activities: the shares' sum rounded to five decimals must be
// 100, else "# 100 %"; exact sums, whatever the rows hold.
void TestRsv1A13::hundredPercentMark()
{
    QFETCH(QStringList, shares);
    QFETCH(bool, shown);
    MemTable rows;
    rows.addField(QStringLiteral("DXD"), FieldType::Integer);
    rows.addField(QStringLiteral("PRC"), FieldType::Decimal, 6);
    rows.open();
    for (const QString &s : shares) {
        rows.append();
        rows.setValue(QStringLiteral("DXD"), 1);
        rows.setValue(QStringLiteral("PRC"), dec(s));
        rows.post();
    }
    // The 3.5 totals over these rows.
    auto *sums = new TSums_bk({.dataSet = [&rows] { return static_cast<DataSet *>(&rows); },
                               .boxes = {{"DXD", "Доход", 9, 0}, {"PRC", "Доля", 9, 5, nullptr, "%"}},
                               .hundred = "PRC"});
    bool seenShown = !shown;
    when<TSums_bk>([&](TSums_bk *s) {
        seenShown = !s->lHundred->isHidden();
        // "%" right after the share's box, the maroon mark clear of it.
        auto *percent = s->findChild<QLabel *>(QStringLiteral("lPRCUnit"));
        QVERIFY(percent && percent->text() == QStringLiteral("%"));
        const QRect box = s->Box("PRC")->geometry();
        QVERIFY(percent->geometry().left() > box.right() && percent->geometry().left() - box.right() < 10);
        QVERIFY(percent->geometry().right() < s->lHundred->geometry().left());
        s->aCancelExecute();
    });
    ShowBookForm(sums, 0, nullptr, nullptr);
    QCOMPARE(seenShown, shown);
}

// Every section card of the 2013 form, every editor with every refusal its kind has:
// the message names the field as the card draws it, a table's cell by its line code
// and its column's heading ("строка 201, 1 месяц"), never by the heading alone.
void TestRsv1A13::sectionCardsNameTheirRefusals()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    Window f(nmr);
    QStringList faults;
    int tried = 0;
    for (const QString &raz : rsv1::a13::CardSections()) {
        QVERIFY2(f.line(raz), qPrintable(raz));
        Tzr_dlgAnswers answers;
        bool shown = false;
        testkit::whenModal(isSectionCard, [&](QWidget *w) {
            auto *bk = static_cast<TA13RSV1_sec_bk *>(w);
            shown = true;
            testkit::activate(bk);
            int n = 0;
            for (const QString &fault : testkit::refusalNameFaults(bk, bk->pBlank, answers, &n))
                faults << raz + QStringLiteral(": ") + fault;
            tried += n;
            if (bk->DataSet->isEditing())
                bk->DataSet->cancel();
            bk->aCancel->trigger();
        });
        f.w->aEntExecute();
        QVERIFY2(shown, qPrintable(raz));
    }
    QVERIFY(tried > 100);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Section 4's year of four digits typed with a fifth: the fifth is refused in words,
// naming the field, not dropped without one; the four typed stay.
void TestRsv1A13::periodTypedTooLongIsRefused()
{
    const qint64 nmr = storeReport(header(QString()), {row21(QString())}, {});
    Window f(nmr);
    Tzr_dlgAnswers answers;
    QString held, caption, naming;
    withList(f, QStringLiteral("40"), [&](TA14RSV1_list_fm *w) {
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            auto *god = bk->Editor<TZREditEh>("eGOD");
            testkit::activate(bk);
            god->setFocus();
            QTest::keyClick(god, Qt::Key_Home);
            QTest::keyClicks(god, QStringLiteral("12345"));
            held = god->editValue().toString();
            caption = testkit::drawnCaption(bk, god);
            if (!answers.Seen.isEmpty())
                naming = testkit::namingFault(bk, god, answers.Seen[0].Text2);
            bk->aCancelExecute();
        });
        w->Frames.first()->aInsExecute();
    });
    QCOMPARE(caption, QStringLiteral("Период"));
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Текст \"12345\" не помещается в поле «Период»: не более 4 знаков, набрано 5"));
    QVERIFY2(naming.isEmpty(), qPrintable(naming));
    QCOMPARE(held, QStringLiteral("1234"));
}

TESTKIT_MAIN(TestRsv1A13)
#include "tst_rsv1_a13.moc"
#ifndef Q_MOC_RUN
} }
#endif

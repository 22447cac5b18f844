// The report window of the RSV-1 2014 and 2015 forms on a fresh database: which
// editor each line opens by form (through the section-editor table), new and deleted
// 2.1/2.4 rows and the refusals of a formed report, forming into packs with the page
// count of the prepared form (also without section 6), unforming, the refusal of an
// accepted report, and a failure in the middle of forming or unforming leaving the
// report, the window's actions and the cursor as they were.
#include "core/appinfo.h"
#include "core/books/oper_fm.h"
#include "core/books/s_okved_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "personified/adv62/a10adv62d_fm.h"
#include "rsv1/a14/a14rsv1_bk.h"
#include "rsv1/a14/a14rsv1_doc.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/r6/a14r6a_fm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "testkit/copies.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "platform/common/codepage.h"
#include "platform/report/template.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QPointer>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_report {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

int count(const QString &sql, const QVariantMap &params = {})
{
    return db().selectValue(sql, params).toInt();
}

// A printed form whose length follows the data it is printed from: a title with the
// 2.1 tariffs, then a sheet per section 6 pack with its persons.
const char *kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page width="210" height="297">
    <title height="20"><text x="0" y="0" w="100" h="6">[frxA14RSV1."ORG"]</text></title>
    <band dataset="frxA14RSV1A" height="10">
      <text x="0" y="0" w="100" h="6">[frxA14RSV1A."TAR"]</text>
    </band>
    <band dataset="frxP_A14RZD6" height="10" newpage="true">
      <text x="0" y="0" w="100" h="6">[frxP_A14RZD6."PCH"]</text>
      <band dataset="frxP_A14RZD6B" height="6"><text x="0" y="0" w="100" h="6">[frxP_A14RZD6B."FM"]</text></band>
    </band>
  </page>
</report>
)";

// Everything a report's forming touches, as text.
QString reportState(qint64 nmr)
{
    const QVariantMap n{{"N", nmr}};
    QStringList out;
    out << db().selectValue(QStringLiteral("select STS || '/' || PCH || '/' || PCH2 from ARSV1 where NMR = :N"), n).toString()
        << db().selectValue(QStringLiteral("select ST1 from A14RSV1 where NMR = :N"), n).toString()
        << db().selectValue(QStringLiteral("select list(PCH || ':' || FRM || ':' || KZL, ',') from "
                                           "(select PCH, FRM, KZL from A10ADV62D where NMR = :N order by PCH)"), n).toString()
        << db().selectValue(QStringLiteral("select list(coalesce(NMF, 0) || '.' || coalesce(NZL, 0), ',') from "
                                           "(select NMF, NZL from A14R6B where NMR = :N order by NMB)"), n).toString()
        << db().selectValue(QStringLiteral("select list(coalesce(NMD, 0) || '.' || coalesce(NZL, 0), ',') from "
                                           "(select NMD, NZL from A10ADV62B where NMR = :N order by NMB)"), n).toString();
    return out.join(QStringLiteral(" | "));
}

// An employee whose card holds the SNILS the report's rows copy: a card left without
// it would be a change forming offers to take (the report's copy cleared).
int employee(const QString &fm, const QString &nst = QStringLiteral("112-233-445 95"))
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, 'Иван', 'Петрович', :S)"),
                 {{"I", ins}, {"F", fm}, {"S", nst}});
    return ins;
}

// A report of period `nmp`: header, `tariffs` 2.1 rows, one 2.4 row, and (with
// section 6) its register row with `current` persons of the quarter and `earlier`
// corrective persons of the quarter before.
qint64 newReport(int nmp, int tariffs, bool section6, int current, int earlier, const QString &sts = QString(),
              const QString &str = QString())
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PCH, PCH2) values (:N, '2015-07-10', :P, 0, "
                                ":S, :R, :C, :C)"),
                 {{"N", nmr}, {"P", nmp}, {"S", sts}, {"R", str}, {"C", sts.isEmpty() ? 0 : 7}});
    // The insured persons stated as section 6 holds them (forming refuses 0 beside them),
    // the insurer as its files name it (forming refuses what the files would).
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, LIC, ORG, RPFR, INN, OKVED, OTV, ST1, KL1) values "
                                "(:N, 'ul', 'ООО Вертан', '087-123-456789', '7701234560', '62.01', '1', :S, :K)"),
                 {{"N", nmr}, {"S", sts.isEmpty() ? 0 : 5}, {"K", section6 ? current + earlier : 0}});
    // The insurer's numbers and code a file takes (a report copies them from the card).
    db().execute(QStringLiteral("update A14RSV1 set LIC = 'ul', RPFR = '087-123-456789', INN = '7701234567', "
                                "OKVED = '62.01' where NMR = :N"),
                 {{"N", nmr}});
    static const char *tars[] = {"01", "03", "06", "07"};
    for (int i = 0; i < tariffs; ++i)
        db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR) values (gen_id(NMR_ID, 1), :N, :T)"),
                     {{"N", nmr}, {"T", QLatin1String(tars[i])}});
    db().execute(QStringLiteral("insert into A14RSV1B (NMB, NMR, OSN, SAT) values (gen_id(NMR_ID, 1), :N, '1', 's')"),
                 {{"N", nmr}});
    if (section6) {
        db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, NMR6) values (:N, '2015-07-10', "
                                    "'rsv-1-6', :P, '', '', :N)"),
                     {{"N", nmr}, {"P", nmp - 100}});
        db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", nmr}});
        auto person = [&](int period, const char *sve, const QString &fm) {
            const qint64 nmb = db().nextId();
            db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM, IM, OT, NST) values "
                                        "(:B, :N, :P, :I, :S, :F, 'Иван', 'Петрович', '112-233-445 95')"),
                         {{"B", nmb}, {"N", nmr}, {"P", period}, {"I", employee(fm)}, {"S", QLatin1String(sve)}, {"F", fm}});
            db().execute(QStringLiteral("insert into A14R6C (NMC, NMB, KAT, OPN, OPM1, SVN) values (gen_id(NMR_ID, 1), :B, "
                                        "'НР', 100, 10, 22)"),
                         {{"B", nmb}});
        };
        for (int i = 0; i < current; ++i)
            person(nmp - 100, "3", QStringLiteral("Лицо%1").arg(current - i));
        for (int i = 0; i < earlier; ++i)
            person(nmp - 101, "2", QStringLiteral("Прежний%1").arg(i));
    }
    return nmr;
}

// Section 6 of report `nmr` filled as its windows fill it: the period row of `nmp`
// (the report's NMP - 100) and `n` persons of it, each with a category row whose
// base before the period (OPN) differs from its three months.
void fillSection6(qint64 nmr, int nmp, int n)
{
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", nmp}});
    for (int i = 0; i < n; ++i) {
        const qint64 nmb = db().nextId();
        const QString fm = QStringLiteral("Лицо%1").arg(i + 1);
        db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM, IM, OT, NST) values "
                                    "(:B, :N, :P, :I, '3', :F, 'Иван', 'Петрович', :S)"),
                     {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", employee(fm, QStringLiteral("112-233-44%1 9%1").arg(i + 1))},
                      {"F", fm}, {"S", QStringLiteral("112-233-44%1 9%1").arg(i + 1)}});
        db().execute(QStringLiteral("insert into A14R6C (NMC, NMB, KAT, OPN, OPM1, OPM2, OPM3, VPN, VPM1, VPM2, VPM3, "
                                    "SVN) values (gen_id(NMR_ID, 1), :B, 'НР', 1000, 100, 200.50, 300.25, 1000, "
                                    "100, 200.50, 300.25, 132.17)"),
                     {{"B", nmb}});
    }
}

// The texts of a prepared form, page by page.
QStringList pageTexts(const Tzr_pp &pp)
{
    QStringList pages;
    for (const report::PreparedPage &p : pp.frxReport.pages()) {
        QStringList texts;
        for (const report::PageItem &it : p.items)
            texts << it.text;
        pages << texts.join(QLatin1Char('|'));
    }
    return pages;
}

// A section editor that records what it was called on; "21"/"24" post the new row
// when `post` is set.
struct EditorCall {
    int form;
    QString raz;
    QVariant key;   // the positioned (or new) 2.1/2.4 row's key
    int state;
};
QList<EditorCall> g_calls;
bool g_post = false;

void registerEditors()
{
    for (int form : {2014, 2015}) {
        for (const rsv1::SectionCaption &c : rsv1::YearOfForm(form).sections) {
            const QString raz = QLatin1String(c.raz);
            rsv1::RegisterSectionEditor(form, raz, [form, raz](const rsv1::SectionCall &call) {
                QVERIFY(call.owner == rsv1::CurrentReportWindow());
                DataSet *ds = raz == QLatin1String("21") ? A14RSV1_dm->qA14RSV1A
                              : raz == QLatin1String("24") ? A14RSV1_dm->qA14RSV1B : nullptr;
                QVariant key;
                int state = 0;
                if (ds) {
                    key = ds->value(raz == QLatin1String("21") ? QStringLiteral("NMA") : QStringLiteral("NMB"));
                    state = int(ds->state());
                    if (ds->state() == DataSet::Insert && g_post) {
                        ds->setValue(raz == QLatin1String("21") ? QStringLiteral("TAR") : QStringLiteral("OSN"),
                                     raz == QLatin1String("21") ? QStringLiteral("03") : QStringLiteral("2"));
                        ds->post();
                    }
                }
                g_calls.append({form, raz, key, state});
            });
        }
    }
}

// The module window on the report, and the report's window shown on it (not modal:
// the test drives it and closes it).
struct Fixture {
    TARSV1_mf mf;
    std::unique_ptr<TA14RSV1_doc> w;
    explicit Fixture(qint64 nmr)
    {
        mf.OpenRegister();
        if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
            qFatal("no register row");
        const int form = Rsv1FormForPeriod(ARSV1_dm->qARSV1->value(QStringLiteral("NMP"))) == Rsv1Form::A14 ? 2014 : 2015;
        if (form == 2014)
            w = std::make_unique<TA14RSV1_doc>(&mf);
        else
            w = std::make_unique<TA15RSV1_doc>(&mf);
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->show();
    }
    ~Fixture() { w->close(); }
    DataSet *list() const { return w->List(); }
    bool line(const QString &raz) const { return list()->locate(QStringLiteral("RAZ"), raz); }
};

// Closes a menu from inside its own showing, every time after the first: the window
// system closes a pop-up that opens while the active window changes under it (the
// command's window has just closed).
class CloseWhileOpening : public QObject {
public:
    int shown = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && ++shown > 1)
            static_cast<QWidget *>(o)->hide();
        return false;
    }
};

// The page count of report `nmr` prepared through the print preparation itself.
int pagesOf(qint64 nmr, int form)
{
    Rsv1PrintData data(nmr);
    std::unique_ptr<TA14RSV1_pp> pp(form == 2014 ? new TA14RSV1_pp : new TA15RSV1_pp);
    pp->ReportName = QLatin1String(rsv1::YearOfForm(form).printTemplate);
    pp->ShowPreview = false;
    pp->FormShow();
    return pp->PageCount();
}

void answerPackNumber(int pch1)
{
    when<TARSV1_pch>([pch1](TARSV1_pch *d) {
        d->ePCH1->setText(QString::number(pch1));
        d->aSave->trigger();
    });
}

} // namespace

class TestRsv1Report : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void linesOpenTheirEditors_data();
    void linesOpenTheirEditors();
    void sectionListAsDrawn_data();
    void sectionListAsDrawn();
    void newRowThroughEditor();
    void newRowStaysCurrent_data();
    void newRowStaysCurrent();
    void formedRefusesInsDel();
    void onlyRowNotDeleted();
    void formAndUnform_data();
    void formAndUnform();
    void formingStopsAtTheLastPack();
    void formingRefusesWhatTheFilesWould_data();
    void formingRefusesWhatTheFilesWould();
    void formingTakesTheCardsName_data();
    void formingTakesTheCardsName();
    void everyCopyComparedWithItsCard_data();
    void everyCopyComparedWithItsCard();
    void acceptedNotUnformed();
    void printsWithoutSection6_data();
    void printsWithoutSection6();
    void failureLeavesReport_data();
    void failureLeavesReport();
    void filesAgreeWithThemselves();
    void personOutsidePacksRefused();
    void pageCountAsPrinted_data();
    void pageCountAsPrinted();
    void referenceBooksOfTheYear();
    void moduleWindowOpensByYear_data();
    void moduleWindowOpensByYear();
    void menuReopensAfterItsCommand_data();
    void menuReopensAfterItsCommand();
    void menuByKeyShowsItsFirstItem_data();
    void menuByKeyShowsItsFirstItem();
    void noSecondMenuOverAnOpenOne();
    void menuDownAgainListStays_data();
    void menuDownAgainListStays();

private:
    testkit::StandInMain m_main{QDate(2015, 10, 12)};
    QTemporaryDir m_dir;
};

void TestRsv1Report::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_report"));
    SetMainWindow(&m_main);
    SetProgramDir(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("reports"));
    for (const char *name : {"p_a14rsv1", "p_a15rsv1"}) {
        QFile f(Tzr_pp::TemplatePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
    }
    // A register row whose note is "fail" cannot be written: the last step of forming
    // and unforming fails after everything else was done.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'refused for the test';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_FAIL FOR ARSV1 BEFORE UPDATE AS BEGIN "
                                      "IF (OLD.PRM = 'fail') THEN EXCEPTION E_TEST_FAIL; END^\n"
                                      "SET TERM ; ^\n"));
    RegisterRsv1Family();
    registerEditors();
}

void TestRsv1Report::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    db().execute(QStringLiteral("delete from PASPO"));
    testkit::resetSteps();
    testkit::closePopups(true);
    g_calls.clear();
    g_post = false;
}

void TestRsv1Report::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestRsv1Report::cleanupTestCase()
{
    SetMainWindow(nullptr);
    testkit::useOwnProgramDir();
    testkit::tearDownProgram();
}

void TestRsv1Report::linesOpenTheirEditors_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<int>("form");
    QTest::newRow("2014") << 14402 << 2014;
    QTest::newRow("2015 first quarter: the 2014 form") << 15401 << 2014;
    QTest::newRow("2015 second quarter") << 15402 << 2015;
}

// Every line of the form's list opens the editor the form registered for its code
// (21/24 on their own row), 2.5 the pack list and 6 the section 6 periods of the
// report; the 2015 list has no 3.1, 3.2 and 3.4 of the 2014 form.
void TestRsv1Report::linesOpenTheirEditors()
{
    QFETCH(int, nmp);
    QFETCH(int, form);
    const qint64 nmr = newReport(nmp, 2, true, 0, 0);
    Fixture f(nmr);
    QCOMPARE(rsv1::CurrentReportWindow(), f.w.get());
    QStringList codes;
    for (f.list()->first(); !f.list()->eof(); f.list()->next())
        codes << f.list()->value(QStringLiteral("RAZ")).toString();
    for (const char *absent : {"31", "32", "34"})
        QCOMPARE(codes.contains(QLatin1String(absent)), form == 2014);
    QCOMPARE(codes.count(QStringLiteral("21")), 2);
    int row = 0;
    for (const QString &raz : codes) {
        f.list()->setRecNo(row++);
        const QVariant nma = f.list()->value(QStringLiteral("NMA"));
        g_calls.clear();
        QVariant listed;
        if (raz == QLatin1String("25"))
            when<TA10ADV62D_fm>([&](TA10ADV62D_fm *w) {
                listed = w->Prms->GetValue(QStringLiteral("NMR_"));
                w->close();
            });
        if (raz == QLatin1String("60"))
            when<TA14R6A_fm>([&](TA14R6A_fm *w) {
                listed = w->Prms->GetValue(QStringLiteral("NMR_"));
                w->close();
            });
        f.w->aEntExecute();
        QCOMPARE(f.list()->recNo(), row - 1);
        if (raz == QLatin1String("25") || raz == QLatin1String("60")) {
            QCOMPARE(listed.toLongLong(), nmr);
            QVERIFY(g_calls.isEmpty());
            continue;
        }
        QCOMPARE(g_calls.size(), 1);
        QCOMPARE(g_calls[0].form, form);
        QCOMPARE(g_calls[0].raz, raz);
        if (raz == QLatin1String("21") || raz == QLatin1String("24"))
            QCOMPARE(g_calls[0].key, nma);
    }
    QVERIFY(codes.contains(QStringLiteral("25")) && codes.contains(QStringLiteral("60")));
}

void TestRsv1Report::sectionListAsDrawn_data()
{
    QTest::addColumn<int>("nmp");
    QTest::newRow("2014") << 14402;
    QTest::newRow("2015") << 15402;
}

// The section list as drawn: its "  Раздел" heading at the left; a section without
// data grey in its title only, its tariff code as dark as any other.
void TestRsv1Report::sectionListAsDrawn()
{
    QFETCH(int, nmp);
    Fixture f(newReport(nmp, 2, true, 0, 0));
    DBGrid *g = f.w->g;
    testkit::settle();
    QHeaderView *h = g->horizontalHeader();
    const testkit::Ink title = testkit::inkIn(
        h->grab().toImage(), QRect(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height()).adjusted(1, 1, -1, -1));
    QVERIFY2(title.left >= 0 && title.left < 16, qPrintable(QStringLiteral("title %1 pixels in").arg(title.left)));
    int grey = -1;
    for (int r = 0; r < f.list()->recordCount() && grey < 0; ++r)
        if (g->rowValue(r, QStringLiteral("TAR_S")).toString() != QLatin1String("*")
            && !g->rowValue(r, QStringLiteral("TAR_G")).toString().trimmed().isEmpty())
            grey = r;
    QVERIFY(grey >= 0);
    f.list()->setRecNo(grey == 0 ? 1 : 0);   // the grey line not highlighted
    g->clearSelection();
    testkit::settle();
    const QImage cells = g->viewport()->grab().toImage();
    const auto cell = [g](int row, int column) {
        return g->visualRect(g->model()->index(row, column)).adjusted(1, 1, -1, -1);
    };
    QVERIFY2(testkit::inkIn(cells, cell(grey, 0)).darkest > 90, "the title of a section without data is grey");
    QVERIFY2(testkit::inkIn(cells, cell(grey, 1)).darkest < 70, "its tariff code is not");
}

// Ins: "Раздел 2.1" inserts a keyed row of the report for the editor; an editor that
// does not save leaves no row.
void TestRsv1Report::newRowThroughEditor()
{
    const qint64 nmr = newReport(14402, 1, true, 0, 0);
    Fixture f(nmr);
    for (bool post : {false, true}) {
        g_post = post;
        g_calls.clear();
        when<TOper_fm>([](TOper_fm *p) {
            QVERIFY(p->qOper->locate(QStringLiteral("T"), QStringLiteral("21")));
            p->Choose();
        });
        f.w->aInsExecute();
        QCOMPARE(g_calls.size(), 1);
        QCOMPARE(g_calls[0].state, int(DataSet::Insert));
        QVERIFY(g_calls[0].key.toLongLong() > 0);
        QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1A where NMR = :N"), {{"N", nmr}}), post ? 2 : 1);
        QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1A where NMA = :K"), {{"K", g_calls[0].key}}), post ? 1 : 0);
    }
}

void TestRsv1Report::newRowStaysCurrent_data()
{
    QTest::addColumn<int>("nmp");
    QTest::newRow("2014") << 14402;
    QTest::newRow("2015") << 15402;
}

// From the list's first line, Ins, each kind of line the choice offers ("21", "24")
// and its editor saving the new row: the list and its grid stand on the new line,
// drawn highlighted.
void TestRsv1Report::newRowStaysCurrent()
{
    QFETCH(int, nmp);
    Fixture f(newReport(nmp, 1, true, 0, 0));
    g_post = true;
    int offered = 1;
    for (int i = 0; i < offered; ++i) {
        g_calls.clear();
        QString chosen;
        when<TOper_fm>([&](TOper_fm *p) {
            offered = p->qOper->recordCount();
            p->qOper->setRecNo(i);
            chosen = p->qOper->value(QStringLiteral("T")).toString();
            p->Choose();
        });
        testkit::activate(f.w.get());
        f.w->g->setFocus();
        f.list()->first();
        testkit::key(f.w->g, Qt::Key_Insert);
        testkit::settle();
        QCOMPARE(g_calls.size(), 1);
        QCOMPARE(f.list()->value(QStringLiteral("RAZ")).toString(), chosen);
        QCOMPARE(f.list()->value(QStringLiteral("NMA")), g_calls[0].key);
        QCOMPARE(f.w->g->currentIndex().row(), f.list()->recNo());
        QVERIFY(testkit::highlightedPixels(f.w->g) > 0);
    }
    g_post = false;
    QCOMPARE(offered, 2);
}

void TestRsv1Report::formedRefusesInsDel()
{
    const qint64 nmr = newReport(14402, 2, true, 0, 0, QStringLiteral("*"));
    Fixture f(nmr);
    QVERIFY(!f.w->aIns->isEnabled());
    QVERIFY(f.w->miReport->isEnabled());
    QCOMPARE(f.w->miForm->text(), QStringLiteral("Расформировать"));
    QVERIFY(f.line(QStringLiteral("21")));
    Tzr_dlgAnswers answers;
    f.w->aInsExecute();
    f.w->aDelExecute();
    QCOMPARE(answers.Seen.size(), 2);
    for (const Tzr_dlgSeen &s : answers.Seen)
        QCOMPARE(s.Text2 + QLatin1Char('/') + s.Text3, QStringLiteral("= Запрет =/Период закрыт"));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1A where NMR = :N"), {{"N", nmr}}), 2);
}

// The only 2.1 tariff and the only 2.4 row are not deleted, and nothing is asked;
// of two tariffs (the second written from another workstation) one goes after "Да".
void TestRsv1Report::onlyRowNotDeleted()
{
    const qint64 nmr = newReport(15402, 1, true, 0, 0);
    Fixture f(nmr);
    Tzr_dlgAnswers answers;
    for (const char *raz : {"21", "24"}) {
        QVERIFY(f.line(QLatin1String(raz)));
        f.w->aDelExecute();
    }
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1A where NMR = :N"), {{"N", nmr}}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1B where NMR = :N"), {{"N", nmr}}), 1);
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR) values (gen_id(NMR_ID, 1), :N, '06')"), {{"N", nmr}});
    f.w->aEntExecute();   // any line re-reads the list
    QVERIFY(f.list()->locate(QStringLiteral("RAZ;TAR"), {QStringLiteral("21"), QStringLiteral("06")}));
    answers.Push(Tzr_dlg::mrYes);
    f.w->aDelExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить"));
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from A14RSV1A where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("01"));
}

// Section 6 packs are numbered after the calculation's own number: from 99999 the
// first would be 100000. Forming says why it stops, as every forming of packs does,
// and nothing is formed.
void TestRsv1Report::formingStopsAtTheLastPack()
{
    const qint64 nmr = newReport(15402, 1, true, 1, 0);
    const QString before = reportState(nmr);
    Fixture f(nmr);
    Tzr_dlgAnswers answers;
    answerPackNumber(99999);
    f.w->FormReport();
    QVERIFY(!f.w->Formed);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Отчет не сформирован\nНомер пачки больше 99999"));
    QCOMPARE(reportState(nmr), before);
}

void TestRsv1Report::formingRefusesWhatTheFilesWould_data()
{
    QTest::addColumn<QString>("change");   // on report :N, statements a line each
    QTest::addColumn<QString>("reason");
    // A copy of the organisation card's details: refused before the pack number is asked.
    QTest::addColumn<bool>("copied");
    QTest::newRow("phone of 15") << "update A14RSV1 set TLF = '849512345678901' where NMR = :N"
                                 << "Расчет: телефон \"849512345678901\" длиннее 14 знаков" << true;
    QTest::newRow("no OKVED") << "update A14RSV1 set OKVED = '' where NMR = :N" << "Расчет: не указан код по ОКВЭД" << true;
    // Without a SNILS in the report and on the card: the card is where it is mended.
    QTest::newRow("section 6 person without SNILS")
        << "update PASPO set NST = '' where INS in (select INS from A14R6B where NMR = :N);\n"
           "update A14R6B set NST = '' where NMR = :N"
        << "(раздел 6): СНИЛС \"\" неверен (нужно 999-999-999 99) "
           "(исправьте: закройте окно отчета, затем Справочники → Работники, поле «СНИЛС»)"
        << true;
    // The card holding the SNILS the report lost, declined: the report's own copy is why.
    QTest::newRow("section 6 SNILS of the card declined")
        << "update A14R6B set NST = '' where NMR = :N"
        << "(раздел 6): СНИЛС \"\" неверен (нужно 999-999-999 99) (отчет хранит свою копию; значение карточки "
           "будет взято ответом «Да» при следующем формировании)"
        << true;
}

// The calculation and its packs formed and read by the files' writer in one
// transaction: what the files would refuse is said in the writer's words and nothing
// stays formed.
void TestRsv1Report::formingRefusesWhatTheFilesWould()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QFETCH(bool, copied);
    const qint64 nmr = newReport(15402, 1, true, 1, 0);
    for (const QString &statement : change.split(QLatin1Char('\n')))
        db().execute(statement, {{"N", nmr}});
    const QString before = reportState(nmr);
    Fixture f(nmr);
    Tzr_dlgAnswers answers;
    if (copied)
        answers.Push(Tzr_dlg::mrNo);   // the card's value, where it holds a sound one, declined
    else
        answerPackNumber(20);
    f.w->FormReport();
    QVERIFY(!f.w->Formed);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text1, QStringLiteral("Отчет не сформирован: данные не пройдут проверку ПФР"));
    QVERIFY2(answers.Seen.last().Text3.contains(reason), qPrintable(answers.Seen.last().Text3));
    QCOMPARE(reportState(nmr), before);
}

// The organisation card holding what report `nmr` copied of it (its columns of the
// organisation's values), `changed` in place of the report's; given back when the
// returned guard goes.
auto cardOfReport(qint64 nmr, const QVariantMap &changed)
{
    QVariantMap before, card;
    for (const QString &f : rsv1::OrganisationFields()) {
        before.insert(f, db().selectValue(QStringLiteral("select first 1 %1 from S_OFF").arg(f)));
        card.insert(f, changed.contains(f) ? changed.value(f)
                                           : db().selectValue(QStringLiteral("select %1 from A14RSV1 where NMR = :N").arg(f),
                                                              {{"N", nmr}}));
    }
    const auto write = [](const QVariantMap &values) {
        for (auto it = values.begin(); it != values.end(); ++it)
            db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(it.key()), {{"V", it.value()}});
    };
    write(card);
    return qScopeGuard([before, write] { write(before); });
}

void TestRsv1Report::formingTakesTheCardsName_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<bool>("taken");   // "Да" to the card's values
    QTest::newRow("2014, Да") << 14402 << true;
    QTest::newRow("2015, Да") << 15402 << true;
    QTest::newRow("2014, Нет") << 14402 << false;
    QTest::newRow("2015, Нет") << 15402 << false;
}

// A report made while the organisation card had no name, the card mended since:
// forming asks to take the card's name; "Да" forms the report, and its file and its
// printed title carry the name; "Нет" keeps the report's empty name, which the file
// refuses, and nothing is formed.
void TestRsv1Report::formingTakesTheCardsName()
{
    QFETCH(int, nmp);
    QFETCH(bool, taken);
    const qint64 nmr = newReport(nmp, 1, true, 1, 0);
    const QVariantMap n{{"N", nmr}};
    const QString name = QStringLiteral("ООО Ромашка-Плюс");
    db().execute(QStringLiteral("update A14RSV1 set ORG = '' where NMR = :N"), n);
    const auto card = cardOfReport(nmr, {{"ORG", name}});
    Fixture f(nmr);
    Tzr_dlgAnswers answers;
    if (taken)
        answerPackNumber(20);
    else
        answers.Push(Tzr_dlg::mrNo);
    f.w->FormReport();
    // One question, listing the name the report lacks beside the card's.
    const int asked = testkit::comparisonAsked(answers.Seen);
    QCOMPARE(asked, 0);
    QVERIFY2(answers.Seen[asked].Text3.split(QLatin1Char('\n'))
                 .contains(testkit::differenceLine(requisites::CardCaption(QStringLiteral("ORG")), QString(), name)),
             qPrintable(answers.Seen[asked].Text3));
    QCOMPARE(f.w->Formed, taken);
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from A14RSV1 where NMR = :N"), n).toString(),
             taken ? name : QString());
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, f.w->Year().form);
    if (!taken) {
        QCOMPARE(answers.Seen.size(), 2);
        QVERIFY2(answers.Seen.last().Text3.contains(QStringLiteral("не указано наименование организации")),
                 qPrintable(answers.Seen.last().Text3));
        return;
    }
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY2(rsv1xml::Problems(d).isEmpty(), qPrintable(rsv1xml::Problems(d).Text()));
    QTemporaryDir out;
    const QStringList files = rsv1xml::WriteFiles(out.path(), d);
    QVERIFY(!files.isEmpty());
    QFile calc(files.first());
    QVERIFY(calc.open(QIODevice::ReadOnly));
    QVERIFY(Cp1251::decode(calc.readAll()).contains(
        QStringLiteral("<НаименованиеОрганизации>%1</НаименованиеОрганизации>").arg(name.toUpper())));
    // The form's own template: its title prints the name as the file writes it.
    const QString tpl = Tzr_pp::TemplatePath(QLatin1String(f.w->Year().printTemplate));
    QFile::remove(tpl);
    QVERIFY(QFile::copy(testkit::sourceDir() + QStringLiteral("/reports/%1.xml").arg(f.w->Year().printTemplate), tpl));
    ScopeExit back([tpl] {
        QFile::remove(tpl);
        QFile t(tpl);
        if (t.open(QIODevice::WriteOnly))
            t.write(kTemplate);
    });
    Rsv1PrintData data(nmr);
    std::unique_ptr<TA14RSV1_pp> pp(f.w->Year().form == 2014 ? new TA14RSV1_pp : new TA15RSV1_pp);
    pp->ReportName = QLatin1String(f.w->Year().printTemplate);
    pp->ShowPreview = false;
    pp->FormShow();
    QVERIFY2(pageTexts(*pp).first().contains(name), qPrintable(pageTexts(*pp).first()));
}

// The organisation card as a user fills it: every value the 2014 and 2015 forms copy.
const QVariantMap kCard = {{"LIC", "ul"},           {"ORG", "ООО Вертан"},      {"FML", "Иванов"},
                           {"IML", "Иван"},         {"OTL", "Иванович"},        {"INN", "7701234567"},
                           {"KPP", "770101001"},    {"RPFR", "087-123-456789"}, {"OKVED", "62.01"},
                           {"OKPO", "12345678"},    {"TLF", "84951234567"},     {"OTV", "1"},
                           {"FMO", "Петров"},       {"IMO", "Пётр"},            {"OTO", "Петрович"}};

// What forming of report `nmr` puts out: each file by name with its text, and the
// texts of the printed form's pages (the form's own template).
QStringList formedOutput(qint64 nmr, int form)
{
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, form);
    QTemporaryDir out;
    QStringList texts;
    for (const QString &path : rsv1xml::WriteFiles(out.path(), d)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            texts << QFileInfo(path).fileName() + QLatin1Char('\n') + Cp1251::decode(f.readAll());
    }
    const QString tpl = Tzr_pp::TemplatePath(QLatin1String(rsv1::YearOfForm(form).printTemplate));
    QFile::remove(tpl);
    QFile::copy(testkit::sourceDir() + QStringLiteral("/reports/%1.xml").arg(rsv1::YearOfForm(form).printTemplate), tpl);
    ScopeExit back([tpl] {
        QFile::remove(tpl);
        QFile t(tpl);
        if (t.open(QIODevice::WriteOnly))
            t.write(kTemplate);
    });
    Rsv1PrintData data(nmr);
    std::unique_ptr<TA14RSV1_pp> pp(form == 2014 ? new TA14RSV1_pp : new TA15RSV1_pp);
    pp->ReportName = QLatin1String(rsv1::YearOfForm(form).printTemplate);
    pp->ShowPreview = false;
    pp->FormShow();
    return texts + pageTexts(*pp);
}

void TestRsv1Report::everyCopyComparedWithItsCard_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("taken");   // "Да" to the cards' values
    const requisites::Declaration d = testkit::declaration(QStringLiteral("РСВ-1 2014-2015"));
    QList<std::pair<QString, QString>> copies;
    for (const requisites::Copy &c : d.organisation.fields)
        copies.append({d.organisation.table, c.column});
    for (const requisites::CopiedPersons &p : d.persons)
        for (const requisites::Copy &c : p.fields)
            copies.append({p.table, c.column});
    for (const auto &[table, column] : copies)
        for (int nmp : {14402, 15402})
            for (bool taken : {true, false})
                QTest::addRow("%d %s.%s %s", nmp / 1000 + 2000, qPrintable(table), qPrintable(column),
                              taken ? "Да" : "Нет")
                    << nmp << table << column << taken;
}

// Every value the 2014 and 2015 forms copy from the cards, as the program declares
// them: a report made while the card lacked it (empty in the report), the card
// filled since. Forming asks once, listing the value; "Да" forms the report with
// the card's value, its files and its printed form as those of a report made with
// the card filled; "Нет" keeps the report's empty copy (formed with it, or refused
// saying the report keeps its copy). A report that agrees with the cards is formed
// without a question.
void TestRsv1Report::everyCopyComparedWithItsCard()
{
    QFETCH(int, nmp);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, taken);
    const int form = Rsv1FormForPeriod(nmp) == Rsv1Form::A14 ? 2014 : 2015;
    const qint64 nmr = newReport(nmp, 1, true, 1, 0);
    const QVariantMap n{{"N", nmr}};
    db().execute(QStringLiteral("update PASPO set NST = '112-233-445 95' where INS in (select INS from A14R6B where NMR = :N)"), n);
    for (auto it = kCard.begin(); it != kCard.end(); ++it)
        db().execute(QStringLiteral("update A14RSV1 set %1 = :V where NMR = :N").arg(it.key()), {{"N", nmr}, {"V", it.value()}});
    const auto card = cardOfReport(nmr, {});
    const QString stored = QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table);
    QStringList reference;
    {
        Fixture f(nmr);
        Tzr_dlgAnswers answers;
        answerPackNumber(20);
        f.w->FormReport();
        QCOMPARE(testkit::comparisonAsked(answers.Seen), -1);   // nothing differs: nothing asked
        QVERIFY(f.w->Formed);
        reference = formedOutput(nmr, form);
        answers.Push(Tzr_dlg::mrYes);
        f.w->FormReport();
        QVERIFY(!f.w->Formed);
    }
    const QVariant cardValue = db().selectValue(stored, n);
    // A student of section 5 is listed only when the report has one.
    if (cardValue.isNull())
        QSKIP("the report has no row of this list");
    db().execute(QStringLiteral("update %1 set %2 = '' where NMR = :N").arg(table, column), n);
    // Whether the file can go with the value kept empty, as its writer says.
    const bool fileTakesEmpty =
        requisites::OfCopies(rsv1xml::Problems(rsv1xml::LoadExport(db(), nmr, form))).isEmpty();
    Fixture f(nmr);
    Tzr_dlgAnswers answers;
    if (taken)
        answerPackNumber(20);
    else
        answers.Push(Tzr_dlg::mrNo);
    if (!taken && fileTakesEmpty)
        answerPackNumber(20);
    f.w->FormReport();
    const int asked = testkit::comparisonAsked(answers.Seen);
    QCOMPARE(asked, 0);
    QVERIFY2(answers.Seen[asked].Text3.contains(QStringLiteral("в отчете «», в карточке")),
             qPrintable(answers.Seen[asked].Text3));
    if (taken) {
        QVERIFY(f.w->Formed);
        QCOMPARE(db().selectValue(stored, n), cardValue);
        QCOMPARE(formedOutput(nmr, form), reference);
        return;
    }
    QCOMPARE(db().selectValue(stored, n).toString(), QString());
    QCOMPARE(f.w->Formed, fileTakesEmpty);
    if (!f.w->Formed)
        QVERIFY2(answers.Seen.last().Text3.contains(requisites::KeptCopyWords()), qPrintable(answers.Seen.last().Text3));
}

void TestRsv1Report::formAndUnform_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<bool>("section6");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<QString>("packs");
    QTest::newRow("2014, two packs") << 14402 << true << 3 << 1 << "21:rsv-1-6:3,22:rsv-1-6:1";
    QTest::newRow("2015, more than a pack holds") << 15402 << true << 201 << 0 << "21:rsv-1-6:200,22:rsv-1-6:1";
    QTest::newRow("no person: PCH2 = PCH1") << 15402 << true << 0 << 0 << "";
    QTest::newRow("no section 6 register row") << 14402 << false << 0 << 0 << "";
}

// Forming numbers the packs after the calculation's own number, puts every person
// in a pack in name order, stores the page count of the prepared form and marks the
// register row; unforming undoes all of it but keeps the persons.
void TestRsv1Report::formAndUnform()
{
    QFETCH(int, nmp);
    QFETCH(bool, section6);
    QFETCH(int, current);
    QFETCH(int, earlier);
    QFETCH(QString, packs);
    const int form = Rsv1FormForPeriod(nmp) == Rsv1Form::A14 ? 2014 : 2015;
    const qint64 nmr = newReport(nmp, 2, section6, current, earlier);
    const QString before = reportState(nmr);
    Fixture f(nmr);
    const int unformedPages = pagesOf(nmr, form);
    QVERIFY(!f.w->miReport->isEnabled());
    QVERIFY(!f.w->miExport->isEnabled());
    answerPackNumber(20);
    f.w->FormReport();
    QVERIFY(f.w->Formed);
    const QVariantMap n{{"N", nmr}};
    const int packCount = packs.isEmpty() ? 0 : int(packs.count(QLatin1Char(',')) + 1);
    const int pch2 = 20 + packCount;
    QCOMPARE(db().selectValue(QStringLiteral("select STS || '/' || PCH || '/' || PCH2 from ARSV1 where NMR = :N"), n).toString(),
             QStringLiteral("*/20/%1").arg(pch2));
    QCOMPARE(db().selectValue(QStringLiteral("select list(PCH || ':' || FRM || ':' || KZL, ',') from "
                                             "(select PCH, FRM, KZL from A10ADV62D where NMR = :N order by PCH)"), n).toString(),
             packs);
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6B where NMR = :N and (NMF is null or NZL is null)"), n), 0);
    if (current > 1)   // name order: "Лицо1" first, after the pack's inventory
        QCOMPARE(count(QStringLiteral("select NZL from A14R6B where NMR = :N and FM = 'Лицо1'"), n), 2);
    // What the export writes: the calculation under PCH1, the packs above it with
    // their persons and sums.
    const rsv1xml::ExportData exported = rsv1xml::LoadExport(db(), nmr, form);
    QCOMPARE(exported.calc.pch, qint64(20));
    QCOMPARE(exported.section6.size(), packCount);
    int persons = 0;
    for (const rsv1xml::R6Pack &p : exported.section6)
        persons += p.persons.size();
    QCOMPARE(persons, current + earlier);
    if (packCount) {
        QCOMPARE(exported.section6.first().pch, qint64(21));
        // The base of the period's three months (OPN 100 before them is not in it).
        QCOMPARE(pfr700::MoneyText(exported.section6.first().ops),
                 QStringLiteral("%1.00").arg(10 * exported.section6.first().persons.size()));
    }
    // The page count is that of the form prepared for printing, over the packs just
    // made (a sheet at least: the title); a report without its section 6 register
    // row prints nothing and has none.
    const int st1 = count(QStringLiteral("select ST1 from A14RSV1 where NMR = :N"), n);
    QVERIFY(unformedPages >= 1);
    if (!section6)
        QCOMPARE(st1, 0);
    else if (packCount > 1)
        QVERIFY(st1 > unformedPages);
    else
        QCOMPARE(st1, unformedPages);
    if (section6)
        QCOMPARE(st1, pagesOf(nmr, form));
    // The window follows: caption with the pack range, menus, locks.
    QVERIFY(f.w->windowTitle().contains(QStringLiteral(" 00020 - %1").arg(pch2, 5, 10, QLatin1Char('0'))));
    QVERIFY(f.w->miReport->isEnabled());
    QVERIFY(f.w->miExport->isEnabled());
    QVERIFY(!f.w->aIns->isEnabled());
    QCOMPARE(f.w->miForm->text(), QStringLiteral("Расформировать"));
    // The list marks the sections as the database now has them: packs (2.5), periods (6).
    const auto marksFollow = [&] {
        for (auto [raz, table] : {std::pair{"25", "A10ADV62D"}, std::pair{"60", "A10ADV62A"}}) {
            const bool held = count(QStringLiteral("select count(*) from %1 where NMR = :N").arg(QLatin1String(table)), n) > 0;
            QVERIFY(f.line(QLatin1String(raz)));
            QCOMPARE(f.list()->value(QStringLiteral("TAR_S")).toString() == QLatin1String("*"), held);
        }
    };
    marksFollow();
    QCOMPARE(f.line(QStringLiteral("25")) && f.list()->value(QStringLiteral("TAR_S")).toString() == QLatin1String("*"),
             packCount > 0);

    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    f.w->FormReport();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Расформировать отчет"));
    QVERIFY(!f.w->Formed);
    QCOMPARE(reportState(nmr), before);
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6B where NMR = :N"), n), current + earlier);
    QVERIFY(f.w->aIns->isEnabled());
    QCOMPARE(f.w->miForm->text(), QStringLiteral("Сформировать"));
    marksFollow();
}

void TestRsv1Report::acceptedNotUnformed()
{
    const qint64 nmr = newReport(14402, 1, true, 2, 0, QStringLiteral("*"), QStringLiteral("*"));
    const QString before = reportState(nmr);
    Fixture f(nmr);
    QVERIFY(f.w->windowTitle().endsWith(QStringLiteral("  [Принято]")));
    Tzr_dlgAnswers answers;
    f.w->FormReport();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2 + QLatin1Char('/') + answers.Seen[0].Text3, QStringLiteral("= Запрет =/Принято в ПФР"));
    QVERIFY(f.w->Formed);
    QCOMPARE(reportState(nmr), before);
}

void TestRsv1Report::printsWithoutSection6_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("printClass");
    QTest::addColumn<bool>("section6");
    QTest::newRow("2014") << 14402 << "TA14RSV1_pp" << true;
    QTest::newRow("2015") << 15402 << "TA15RSV1_pp" << true;
    QTest::newRow("2014 without the section 6 row") << 14402 << "" << false;
    QTest::newRow("2015 without the section 6 row") << 15402 << "" << false;
}

// "Форма РСВ-1 ПФР" of a formed report previews the form's template through the
// form's print preparation; a report without its section 6 register row shows no
// preview (one would be met by no step and fail the test) and forming it stores no
// pages: each of its two prints says why, once, and nothing else.
void TestRsv1Report::printsWithoutSection6()
{
    QFETCH(int, nmp);
    QFETCH(QString, printClass);
    QFETCH(bool, section6);
    const qint64 nmr = newReport(nmp, 2, section6, 0, 0);
    Fixture f(nmr);
    answerPackNumber(20);
    f.w->FormReport();
    QVERIFY(f.w->Formed);
    const int st1 = count(QStringLiteral("select ST1 from A14RSV1 where NMR = :N"), {{"N", nmr}});
    int pages = 0;
    QString shown;
    if (section6) {
        when<TA14RSV1_pp>([&](TA14RSV1_pp *pp) {
            pages = pp->PageCount();
            shown = QLatin1String(pp->metaObject()->className()) + QLatin1Char(' ') + pp->ReportName;
            pp->close();
        });
        f.w->PrintForm();
        QCOMPARE(shown, printClass + QLatin1Char(' ') + QLatin1String(f.w->Year().printTemplate));
        QCOMPARE(pages, pagesOf(nmr, f.w->Year().form));
        QVERIFY(pages >= 1);
        QCOMPARE(st1, pages);
    } else {
        for (auto print : {&TA14RSV1_doc::PrintForm, &TA14RSV1_doc::PrintPersonalRecords}) {
            Tzr_dlgAnswers answers;
            (f.w.get()->*print)();
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
            QVERIFY2(answers.Seen[0].Text3.contains(QStringLiteral("нет раздела 6")), qPrintable(answers.Seen[0].Text3));
        }
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(st1, 0);
    }
    // The section 5 registry list is back on its list rows.
    QVERIFY(A14RSV1_dm->qA14RSV1F->param(QStringLiteral("REP_")).toString().isEmpty());
}

void TestRsv1Report::failureLeavesReport_data()
{
    QTest::addColumn<bool>("formed");
    QTest::newRow("forming") << false;
    QTest::newRow("unforming") << true;
}

// The register row is written last; when that fails, the packs made, the persons
// numbered and the page count stored before it are gone too, and the window's state,
// actions and cursor are back.
void TestRsv1Report::failureLeavesReport()
{
    QFETCH(bool, formed);
    const qint64 nmr = newReport(15402, 1, true, 3, 1);
    if (formed) {
        Fixture f(nmr);
        answerPackNumber(30);
        f.w->FormReport();
        QVERIFY(f.w->Formed);
    }
    db().execute(QStringLiteral("update ARSV1 set PRM = 'fail' where NMR = :N"), {{"N", nmr}});
    const QString before = reportState(nmr);
    QVERIFY(before.contains(formed ? QStringLiteral("rsv-1-6") : QStringLiteral("0.0")));
    Fixture f(nmr);
    Tzr_dlgAnswers answers;
    if (formed)
        answers.Push(Tzr_dlg::mrYes);
    else
        answerPackNumber(40);
    f.w->FormReport();
    QCOMPARE(answers.Seen.size(), formed ? 2 : 1);   // the question, the error
    QCOMPARE(reportState(nmr), before);
    QCOMPARE(f.w->Formed, formed);
    QCOMPARE(ARSV1_dm->qARSV1->value(QStringLiteral("STS")).toString(), formed ? QStringLiteral("*") : QString());
    QCOMPARE(f.w->miForm->text(), formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    QVERIFY(f.w->aEnt->isEnabled());
    QVERIFY(f.w->aMnu->isEnabled());
    QCOMPARE(f.w->aIns->isEnabled(), !formed);
    QVERIFY(!QApplication::overrideCursor());
}

// A 2014 half-year report with four section 6 persons whose base before the period
// (1000.00 each) differs from its three months (600.75): forming refuses while
// "Застрахованных лиц" is 0, the card proposes 4; once formed, section 2.5 of the
// calculation, the pack's inventory and the pack row state the base and the
// contributions of the same three months, to the kopeck, and the calculation says
// КоличествоЗЛ 4.
void TestRsv1Report::filesAgreeWithThemselves()
{
    const qint64 nmr = newReport(14402, 1, true, 0, 0);
    fillSection6(nmr, 14302, 4);
    db().execute(QStringLiteral("update A14RSV1 set KL1 = 0, LIC = 'ul', INN = '7701234567', KPP = '770101001', "
                                "RPFR = '087-105-012345', OKVED = '62.01', OTV = '1', FMO = 'Петров', IMO = 'Пётр' "
                                "where NMR = :N"),
                 {{"N", nmr}});
    const QVariantMap n{{"N", nmr}};
    Fixture f(nmr);
    {
        Tzr_dlgAnswers answers;
        f.w->FormReport();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
        // The field and where it is typed: the report's card, opened from the register.
        QCOMPARE(answers.Seen[0].Text3, QStringLiteral("\"Застрахованных лиц\" 0, в разделе 6: 4 (исправьте: закройте "
                                                       "окно отчета, затем Backspace на отчете в реестре, карточка "
                                                       "«Реквизиты отчета»)"));
        QVERIFY(!f.w->Formed);
        QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62D where NMR = :N"), n), 0);
    }
    when<TA14RSV1_bk>([](TA14RSV1_bk *bk) {
        QCOMPARE(bk->DataSet->value(QStringLiteral("KL1")).toInt(), 4);
        bk->aSaveExecute();
    });
    ShowA14Rsv1Card(f.w->g, nullptr);
    QCOMPARE(count(QStringLiteral("select KL1 from A14RSV1 where NMR = :N"), n), 4);

    answerPackNumber(20);
    f.w->FormReport();
    QVERIFY(f.w->Formed);
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, 2014);
    QCOMPARE(d.section6.size(), 1);
    QCOMPARE(d.calc.packs1.size(), 1);
    // 4 x (100.00 + 200.50 + 300.25) beside 4 x 132.17.
    QCOMPARE(pfr700::MoneyText(d.section6[0].ops), QStringLiteral("2403.00"));
    QCOMPARE(pfr700::MoneyText(d.section6[0].stn), QStringLiteral("528.68"));
    QCOMPARE(pfr700::MoneyText(d.calc.packs1[0].value(QStringLiteral("OPS"))), QStringLiteral("2403.00"));
    QCOMPARE(pfr700::MoneyText(d.calc.packs1[0].value(QStringLiteral("STN"))), QStringLiteral("528.68"));
    QCOMPARE(db().selectValue(QStringLiteral("select sum(C.OPM1 + C.OPM2 + C.OPM3) || '/' || sum(C.SVN) from A14R6C C "
                                             "join A14R6B B on B.NMB = C.NMB where B.NMR = :N"), n).toString(),
             QStringLiteral("2403.00/528.68"));
    QVERIFY2(rsv1xml::Problems(d).isEmpty(), qPrintable(rsv1xml::Problems(d).Text()));
    QTemporaryDir out;
    const QStringList files = rsv1xml::WriteFiles(out.path(), d);
    QCOMPARE(files.size(), 2);
    auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Cp1251::decode(file.readAll()) : QString();
    };
    const QString calc = read(files[0]), pack = read(files[1]);
    QCOMPARE(calc.count(QStringLiteral(">2403.00<")), 2);   // the pack and the total
    QCOMPARE(calc.count(QStringLiteral(">528.68<")), 2);
    QVERIFY(calc.contains(QStringLiteral("<КоличествоЗЛ>4</КоличествоЗЛ>")));
    QVERIFY(pack.contains(QStringLiteral("<БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную>2403.00<")));
    QVERIFY(pack.contains(QStringLiteral("<СтраховыхВзносовОПС>528.68<")));
    QVERIFY(!calc.contains(QStringLiteral(">6403.00<")) && !pack.contains(QStringLiteral(">6403.00<")));
}

// A person put into section 6 after forming (from a window that still read the report
// as unformed, or another workstation) is in no pack: the export refuses, naming them.
void TestRsv1Report::personOutsidePacksRefused()
{
    const qint64 nmr = newReport(15402, 1, true, 2, 0);
    {
        Fixture f(nmr);
        answerPackNumber(20);
        f.w->FormReport();
        QVERIFY(f.w->Formed);
    }
    auto unpacked = [](const TRefusals &r) {
        QStringList out;
        for (const TRefusal &x : r.Items())
            if (x.Reason.contains(QStringLiteral("ни в одну пачку")))
                out << x.Whom;
        return out;
    };
    QVERIFY(unpacked(rsv1xml::Problems(rsv1xml::LoadExport(db(), nmr, 2015))).isEmpty());
    db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM, IM, OT, NST) values "
                                "(gen_id(NMR_ID, 1), :N, 15302, :I, '3', 'Поздний', 'Пётр', 'Ильич', '112-233-445 95')"),
                 {{"N", nmr}, {"I", employee(QStringLiteral("Поздний"))}});
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, 2015);
    int persons = 0;
    for (const rsv1xml::R6Pack &p : d.section6)
        persons += p.persons.size();
    QCOMPARE(persons, 2);
    QCOMPARE(unpacked(rsv1xml::Problems(d)), QStringList{QStringLiteral("Поздний Пётр Ильич (раздел 6)")});
}

void TestRsv1Report::pageCountAsPrinted_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<bool>("filledFirst");
    QTest::newRow("2014, section 6 filled before the window opens") << 14402 << true;
    QTest::newRow("2014, section 6 filled while the window is open") << 14402 << false;
    QTest::newRow("2015, section 6 filled while the window is open") << 15402 << false;
}

// With the program's own templates: the page count stored at forming is that of the
// whole form as printing prepares it (section 2.5 and the section 6 packs included),
// whatever the window had read before; the preview right after forming, the preview
// after the window is opened anew and a preparation with nothing open all agree.
void TestRsv1Report::pageCountAsPrinted()
{
    QFETCH(int, nmp);
    QFETCH(bool, filledFirst);
    const int form = Rsv1FormForPeriod(nmp) == Rsv1Form::A14 ? 2014 : 2015;
    const QString name = QLatin1String(rsv1::YearOfForm(form).printTemplate);
    const QString tpl = Tzr_pp::TemplatePath(name);
    QFile::remove(tpl);
    QVERIFY(QFile::copy(testkit::sourceDir() + QStringLiteral("/reports/%1.xml").arg(name), tpl));
    ScopeExit back([tpl] {
        QFile::remove(tpl);
        QFile f(tpl);
        if (f.open(QIODevice::WriteOnly))
            f.write(kTemplate);
    });
    const qint64 nmr = newReport(nmp, 2, true, 0, 0);
    db().execute(QStringLiteral("update A14RSV1 set KL1 = 3 where NMR = :N"), {{"N", nmr}});
    if (filledFirst)
        fillSection6(nmr, nmp - 100, 3);
    int st1 = 0;
    QStringList formedPages;
    auto preview = [](Fixture &f) {
        QStringList texts;
        when<TA14RSV1_pp>([&texts](TA14RSV1_pp *pp) {
            texts = pageTexts(*pp);
            pp->close();
        });
        f.w->PrintForm();
        return texts;
    };
    {
        Fixture f(nmr);
        if (!filledFirst)
            fillSection6(nmr, nmp - 100, 3);
        answerPackNumber(20);
        f.w->FormReport();
        QVERIFY(f.w->Formed);
        st1 = count(QStringLiteral("select ST1 from A14RSV1 where NMR = :N"), {{"N", nmr}});
        formedPages = preview(f);
    }
    QCOMPARE(formedPages.size(), st1);
    QVERIFY(formedPages.filter(QStringLiteral("Подраздел 2.5")).size() == 1);
    QVERIFY(formedPages.filter(QStringLiteral("Лицо1")).size() >= 1);
    {
        Fixture f(nmr);
        QCOMPARE(preview(f), formedPages);
    }
    QCOMPARE(pagesOf(nmr, form), st1);
}

// "Тарифы" and "ОКВЭД" open as reference books of the report's year.
void TestRsv1Report::referenceBooksOfTheYear()
{
    const qint64 nmr = newReport(15402, 1, true, 0, 0);
    Fixture f(nmr);
    QStringList seen;
    auto record = [&seen](TCustom_fm *w) {
        seen << QLatin1String(w->metaObject()->className()) + QLatin1Char(' ')
                    + w->Prms->GetValue(QStringLiteral("_spr")).toString() + QLatin1Char(' ')
                    + w->Prms->GetValue(QStringLiteral("GOD_")).toString();
        w->close();
    };
    when<TV_TAR_fm>(record);
    f.w->ShowTariffs();
    when<TS_OKVED_fm>(record);
    f.w->ShowOkved();
    QCOMPARE(seen, QStringList({"TV_TAR_fm true 2015", "TS_OKVED_fm true 2015"}));
    QVERIFY(f.w->aSpr->isEnabled());
}

void TestRsv1Report::moduleWindowOpensByYear_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("window");
    QTest::newRow("2014") << 14403 << "A14RSV1_doc";
    QTest::newRow("2015 first quarter") << 15401 << "A14RSV1_doc";
    QTest::newRow("2015 third quarter") << 15403 << "A15RSV1_doc";
    QTest::newRow("2016") << 16401 << "A15RSV1_doc";
}

// "Выбрать" of the module window opens the form's window by the year rule.
void TestRsv1Report::moduleWindowOpensByYear()
{
    QFETCH(int, nmp);
    QFETCH(QString, window);
    const qint64 nmr = newReport(nmp, 1, true, 0, 0);
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
    QString opened;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA14RSV1_doc *>(w); }, [&](QWidget *w) {
        opened = w->objectName();
        QCOMPARE(static_cast<TA14RSV1_doc *>(w)->List()->param(QStringLiteral("NMR_")).toLongLong(), nmr);
        w->close();
    });
    mf.aEntExecute();
    QCOMPARE(opened, window);
    QVERIFY(!rsv1::CurrentReportWindow());
}

void TestRsv1Report::menuReopensAfterItsCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    QTest::newRow("preview") << "tbPrn" << "Форма РСВ-1 ПФР";
    QTest::newRow("export") << "tbMnu" << "Выгрузить  [*.xml ]";
}

// A menu item chosen with the mouse runs inside the menu's loop, and the window opens
// the menu again when the command is done. When the window system closed that menu as
// it opened, the menu's loop waited for ever: the report window could not return, the
// register window's actions stayed disabled, and the next main-menu choice freed
// windows whose loops were still running.
void TestRsv1Report::menuReopensAfterItsCommand()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    testkit::closePopups(false);   // the menus are this test's to open and close
    const qint64 nmr = newReport(14403, 1, true, 1, 0, QStringLiteral("*"));
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
    CloseWhileOpening closer;
    bool commandRan = false;
    QPointer<QWidget> report;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA14RSV1_doc *>(w); }, [&](QWidget *w) {
        report = w;
        auto *tb = w->findChild<QToolButton *>(button);
        QVERIFY(tb && tb->menu());
        tb->menu()->installEventFilter(&closer);
        testkit::clickPopupItem(item);
        // A menu loop that never ends never gives control back: end the run instead.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { qFatal("the menu's loop did not end"); });
        watchdog.start(20000);
        QTest::mouseClick(tb, Qt::LeftButton);
        QTRY_COMPARE(closer.shown, 2);   // opened again after the command
        watchdog.stop();
        QVERIFY(!tb->menu()->isVisible());
        QVERIFY(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The command's own window, closed as a user closes it.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA14RSV1_pp *>(w) || w->objectName().endsWith("_exp"); },
                       [&](QWidget *w) {
                           commandRan = true;
                           QTest::keyClick(w, Qt::Key_Escape);
                           // The window system gives the keyboard back to the report
                           // window; the offscreen platform leaves that to the test.
                           QVERIFY(report);
                           QApplication::setActiveWindow(report);
                       });
    mf.aEntExecute();
    QVERIFY(commandRan);
    QVERIFY(!rsv1::CurrentReportWindow());
    for (QAction *a : mf.Actions())
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
}

void TestRsv1Report::menuByKeyShowsItsFirstItem_data()
{
    QTest::addColumn<bool>("formed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("highlighted");
    QTest::newRow("Отчет, not formed") << false << int(Qt::Key_O) << int(Qt::AltModifier) << "Сформировать";
    QTest::newRow("Печать, formed") << true << int(Qt::Key_P) << int(Qt::ControlModifier) << "Форма РСВ-1 ПФР";
    QTest::newRow("Справочники") << false << int(Qt::Key_S) << int(Qt::AltModifier) << "Тарифы";
}

// A drop-down menu opened by its key shows its first item that can run highlighted,
// so that Return and the arrows act where the user sees.
void TestRsv1Report::menuByKeyShowsItsFirstItem()
{
    QFETCH(bool, formed);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, highlighted);
    testkit::closePopups(false);
    const qint64 nmr = newReport(14402, 2, true, 2, 0, formed ? QStringLiteral("*") : QString());
    Fixture f(nmr);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    f.w->g->setFocus();
    QString item = QStringLiteral("(no menu)");
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, [&item] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            item = menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(no item)");
            menu->close();
        }
    });
    probe.start();
    testkit::key(f.w->g, key, Qt::KeyboardModifiers(mods));
    probe.stop();
    QCOMPARE(item, highlighted);
}

// With "Отчет" dropped down, Ctrl+P ("Печать") does not drop its menu down over it:
// one drop-down at a time.
void TestRsv1Report::noSecondMenuOverAnOpenOne()
{
    testkit::closePopups(false);
    Fixture f(newReport(14402, 2, true, 2, 0, QStringLiteral("*")));
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    f.w->g->setFocus();
    QString over = QStringLiteral("(not probed)");
    bool pressed = false;
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || pressed)
            return;
        pressed = true;
        QTimer::singleShot(100, [&over, menu] {
            auto *top = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            over = top == menu ? QString() : top ? top->actions().value(0)->text() : QStringLiteral("(none)");
            while (QWidget *p = QApplication::activePopupWidget())
                p->close();
        });
        QTest::keyClick(menu, Qt::Key_P, Qt::ControlModifier);
    });
    probe.start();
    testkit::key(f.w->g, Qt::Key_O, Qt::AltModifier);
    probe.stop();
    QCOMPARE(over, QString());
}

void TestRsv1Report::menuDownAgainListStays_data()
{
    QTest::addColumn<bool>("formed");
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("reopenedOn");
    QTest::addColumn<bool>("formedAfter");
    QTest::newRow("forming") << false << int(Qt::Key_O) << "Сформировать" << "Расформировать" << true;
    QTest::newRow("unforming") << true << int(Qt::Key_O) << "Расформировать" << "Сформировать" << false;
    QTest::newRow("preview") << true << int(Qt::Key_P) << "Форма РСВ-1 ПФР" << "Форма РСВ-1 ПФР" << true;
    QTest::newRow("export") << true << int(Qt::Key_O) << "Выгрузить  [*.xml ]" << "Выгрузить  [*.xml ]" << true;
}

// A command chosen from the report window's menu leaves the menu dropped down on the
// item used and the list on the line the user was on, though the window gets the
// keyboard back only a moment after the command's own window closed.
void TestRsv1Report::menuDownAgainListStays()
{
    QFETCH(bool, formed);
    QFETCH(int, menuKey);
    QFETCH(QString, item);
    QFETCH(QString, reopenedOn);
    QFETCH(bool, formedAfter);
    testkit::closePopups(false);
    const qint64 nmr = newReport(14402, 2, true, 2, 0, formed ? QStringLiteral("*") : QString());
    Fixture f(nmr);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    const int first = f.list()->recNo();
    f.w->g->setFocus();
    testkit::key(f.w->g, Qt::Key_Down);
    const int row = f.list()->recNo();
    QCOMPARE(row, first + 1);
    if (item == QStringLiteral("Сформировать"))
        answerPackNumber(20);
    else if (item == QStringLiteral("Расформировать"))
        when<Tzr_dlg>([](Tzr_dlg *d) { QTest::mouseClick(d->bYes, Qt::LeftButton); });
    else   // the command's own window, closed as a user closes it
        testkit::whenModal([](QWidget *) { return true; }, [](QWidget *w) { testkit::key(w, Qt::Key_Escape); });
    testkit::pickFromPopup(item);
    testkit::key(f.w.get(), menuKey, menuKey == Qt::Key_O ? Qt::AltModifier : Qt::ControlModifier);
    int rowThen = -1;
    QCOMPARE(testkit::menuAfterCommand([&] { rowThen = f.list()->recNo(); }), reopenedOn);
    QCOMPARE(rowThen, row);
    QCOMPARE(f.w->Formed, formedAfter);
}

TESTKIT_MAIN(TestRsv1Report)
#include "tst_rsv1_report.moc"
#ifndef Q_MOC_RUN
} }
#endif

// The cards of sections 1 and 2 of an RSV-1 report, 2014 and 2015 form, opened as the
// report window opens them (through the section-editor table) over a report made by
// the new-report procedure: a new 2.1 or 2.4 row completed or dropped, the duplicate
// refusals, the editors' bounds, the 2015 field map, the totals that follow what is
// typed, a formed report read only. Every registered form has its whole table (year
// data, calculation document, section list, printed template, section editors and
// cards); a form without one fails at once, naming itself.
#include "core/books/oper_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "rsv1/a10/a10rsv1_calc.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_exp.h"
#include "rsv1/a14/a14rsv1_sec12_bk.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"
#include "testkit/commands.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_sections12 {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

QString money(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}

int count(const QString &sql, const QVariantMap &params = {})
{
    return db().selectValue(sql, params).toInt();
}

// The card's editor named `name`, or null.
template <class W>
W *find(QWidget *card, const QString &name)
{
    auto *bk = static_cast<Tzr_bk *>(card);
    return bk->pBlank->findChild<W *>(name, Qt::FindDirectChildrenOnly);
}

// Types `text` into a number editor and leaves it, as the user does.
void enter(QWidget *card, const char *editor, const QString &text)
{
    auto *e = find<TZRNumberEditEh>(card, QLatin1String(editor));
    QVERIFY2(e, editor);
    e->setFocus();
    e->selectAll();
    testkit::typeText(e, text);
    QVERIFY(e->finishEdit());
}

} // namespace

class TestRsv1Sections12 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void commandsWaitForARefusedFigure_data();
    void commandsWaitForARefusedFigure();
    void newRow_data();
    void newRow();
    void bounds_data();
    void bounds();
    void fieldMap_data();
    void fieldMap();
    void section1Totals();
    void tariffTotals();
    void basisPagesKeepTheirFields();
    void reportRowDuplicate_data();
    void reportRowDuplicate();
    void formedReadOnly_data();
    void formedReadOnly();
    void widerCardsNamedInReadme_data();
    void widerCardsNamedInReadme();
    void everyFormHasItsTables();
    void formWithoutTableRaises_data();
    void formWithoutTableRaises();

private:
    // A report of `form` made as "Создать" makes it: register row, header, the
    // default 2.1 row "01" and 2.4 row "1s"; its datasets open as the report window
    // holds them.
    void makeReport(int form);
    // Opens the card of section `raz` as the report window does: the section list on
    // its line, the 2.1 or 2.4 dataset on the default row (or on a new row).
    void openCard(int form, const QString &raz, bool newRow = false);

    QWidget m_window;   // the report window the cards stand over
    qint64 m_nmr = 0;
};

void TestRsv1Sections12::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_sections12"));
    ARSV1_dm = new TARSV1_dm(qApp);
    A14RSV1_dm = new TA14RSV1_dm(qApp);
    RegisterRsv1Family();
    // The tariffs "01" and "02" of 2014 and 2015 come with the database: 22 % up to
    // the limit, 10 % above it, 5.1 % medical.
    m_window.setGeometry(100, 100, 1100, 700);
    m_window.show();
    rsv1::SetCurrentReportWindow(&m_window);
}

void TestRsv1Sections12::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    testkit::resetSteps();
}

void TestRsv1Sections12::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1Sections12::cleanupTestCase()
{
    rsv1::SetCurrentReportWindow(nullptr);
    delete A14RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1Sections12::makeReport(int form)
{
    const int period = form == 2015 ? 15402 : 14402;
    m_nmr = db().nextId();
    {
        WriteScope scope(db());
        db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, :D, :P, 0, '', '')"),
                     {{"N", m_nmr}, {"D", QDate(2015, 7, 10)}, {"P", period}});
        db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'ООО Вертан')"), {{"N", m_nmr}});
        rsv1::AddDefaultRows(m_nmr, period, QDate(2015, 7, 10));
        scope.commit();
    }
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), m_nmr));
    for (DataSet *ds : {A14RSV1_dm->qA14RSV1, A14RSV1_dm->qA14RSV1A, A14RSV1_dm->qA14RSV1B, A14RSV1_dm->qA14RSV1_DOC,
                        A14RSV1_dm->qA15RSV1_DOC}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), m_nmr);
        ds->open();
    }
}

void TestRsv1Sections12::openCard(int form, const QString &raz, bool newRow)
{
    DataSet *list = form == 2015 ? A14RSV1_dm->qA15RSV1_DOC : A14RSV1_dm->qA14RSV1_DOC;
    QVERIFY(list->locate(QStringLiteral("RAZ"), raz));
    DataSet *rows = raz == QLatin1String("21") ? A14RSV1_dm->qA14RSV1A
                    : raz == QLatin1String("24") ? A14RSV1_dm->qA14RSV1B : nullptr;
    if (rows && newRow) {
        rows->insert();
        ClearDataFields(*rows);
        rows->setValue(raz == QLatin1String("21") ? QStringLiteral("NMA") : QStringLiteral("NMB"), db().nextId());
        rows->setValue(QStringLiteral("NMR"), m_nmr);
    } else if (rows) {
        rows->first();
    }
    const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(form, raz);
    QVERIFY(editor);
    (*editor)({&m_window, &m_window, m_nmr});
    testkit::settle();
}

// README names the cards wider than the main window at its first size (808 pixels):
// a section 1 or 2 card of the 2014 and 2015 forms is named there exactly when it is
// wider (`named`: how README names it among them).
void TestRsv1Sections12::widerCardsNamedInReadme_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("named");
    for (int form : {2014, 2015}) {
        const QByteArray f = QByteArray::number(form);
        QTest::newRow(f + " 1") << form << "10" << "section 1";
        QTest::newRow(f + " 2.1") << form << "21" << "2.1";
        QTest::newRow(f + " 2.2") << form << "22" << "2.2";
        QTest::newRow(f + " 2.3") << form << "23" << "2.3";
        QTest::newRow(f + " 2.4") << form << "24" << "2.4";
    }
}

void TestRsv1Sections12::widerCardsNamedInReadme()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QString, named);
    QFile readme(QStringLiteral(VERTAN_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    // The sentence that lists the wider cards.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("The tax RSV appendix cards [^.]*(?:\\.\\d[^.]*)*are wider\\.")).match(text);
    QVERIFY2(m.hasMatch(), "README lists no wider cards");
    const QString wider = m.captured(0);
    QVERIFY2(wider.contains(QLatin1String("RSV-1 2014-2015")), qPrintable(wider));
    const QString rsv1Part = wider.mid(wider.indexOf(QLatin1String("RSV-1 2014-2015")));
    makeReport(form);
    int width = 0;
    when<Tzr_bk>([&](Tzr_bk *bk) {
        width = bk->frameGeometry().width();
        bk->aCancel->trigger();
    });
    openCard(form, raz);
    QVERIFY(width > 0);
    QVERIFY2((width > 808) == rsv1Part.contains(named),
             qPrintable(QStringLiteral("%1 pixels; README: %2").arg(width).arg(wider)));
}

void TestRsv1Sections12::commandsWaitForARefusedFigure_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("editor");
    QTest::newRow("2014 section 1") << 2014 << "10" << "e14NPS";
}

// A section card of the report window with "12 345 678 901 234,56" (too long for the
// field) standing in an amount: no command of the card (its keys, buttons, menus,
// read from the card itself) runs past it, nothing is written, the figure stays with
// the keyboard in it.
void TestRsv1Sections12::commandsWaitForARefusedFigure()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QString, editor);
    makeReport(form);
    const QString before = testkit::programState();
    QStringList faults, tried;
    when<TA14RSV1_sec_bk>([&](TA14RSV1_sec_bk *bk) {
        Tzr_dlgAnswers answers;
        auto *e = find<TZRNumberEditEh>(bk, editor);
        QVERIFY(e);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        testkit::typeText(e, QStringLiteral("12 345 678 901 234,56"));
        faults = testkit::refusedFigureFaults(bk, e, answers, &tried);
        bk->done(Tzr_bk::mrCancel);
    });
    openCard(form, raz);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(testkit::programState(), before);
}

// A new 2.1 or 2.4 row: without a choice, or with a tariff or basis the report has
// already, no row is left; a fresh one is written at the choice and kept.
void TestRsv1Sections12::newRow_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("choice");     // empty: Esc in the picker
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");     // the rows of the report afterwards
    QTest::addColumn<QString>("shown");      // the basis and assessment lists of the kept row
    QTest::newRow("2014 2.1, no choice") << 2014 << "21" << "" << "" << "01" << "";
    QTest::newRow("2015 2.1, no choice") << 2015 << "21" << "" << "" << "01" << "";
    QTest::newRow("2014 2.1, duplicate") << 2014 << "21" << "01" << "Повтор" << "01" << "";
    QTest::newRow("2015 2.1, duplicate") << 2015 << "21" << "01" << "Повтор" << "01" << "";
    QTest::newRow("2014 2.1, new tariff") << 2014 << "21" << "02" << "" << "01 02" << "";
    QTest::newRow("2015 2.1, new tariff") << 2015 << "21" << "02" << "" << "01 02" << "";
    QTest::newRow("2014 2.4, no choice") << 2014 << "24" << "" << "" << "1s" << "";
    QTest::newRow("2015 2.4, duplicate") << 2015 << "24" << "1s" << "Повтор" << "1s" << "";
    QTest::newRow("2014 2.4, both assessments") << 2014 << "24" << "1" << "" << "1 1s"
                                                << "1 - пп.1 п.1 ст.27 | са - спецоценки и аттестации";
    QTest::newRow("2015 2.4, attestation") << 2015 << "24" << "2a" << "" << "1s 2a"
                                           << "2 - п.2-18 ч.1 ст.30 | а - аттестации";
}

void TestRsv1Sections12::newRow()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QString, choice);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    makeReport(form);
    if (raz == QLatin1String("21")) {
        when<TV_TAR_fm>([choice, form](TV_TAR_fm *fm) {
            QCOMPARE(fm->Prms->GetValue(QStringLiteral("GOD_")).toString(), QString::number(form));
            if (choice.isEmpty()) {
                QTest::keyClick(fm, Qt::Key_Escape);
                return;
            }
            QVERIFY(fm->DataSet->locate(QStringLiteral("TAR"), choice));
            fm->Choose();
        });
    } else {
        when<TOper_fm>([choice](TOper_fm *fm) {
            if (choice.isEmpty()) {
                QTest::keyClick(fm, Qt::Key_Escape);
                return;
            }
            QVERIFY(fm->DataSet->locate(QStringLiteral("T"), choice));
            fm->Choose();
        });
    }
    const bool kept = !choice.isEmpty() && message.isEmpty();
    QString rates;     // the blue rates of a new tariff's card
    if (kept)
        when<TA14RSV1_sec_bk>([raz, shown, &rates](TA14RSV1_sec_bk *bk) {
            if (raz == QLatin1String("24")) {
                QCOMPARE(find<TZRComboBoxEh>(bk, QStringLiteral("cOSN"))->currentText() + QStringLiteral(" | ") +
                             find<TZRComboBoxEh>(bk, QStringLiteral("cSAT"))->currentText(),
                         shown);
            } else {
                QCOMPARE(bk->DataSet->state(), DataSet::Browse);   // written at the choice
                rates = find<TDBText>(bk, QStringLiteral("lPRC"))->text();
            }
            bk->aSave->trigger();
        });
    Tzr_dlgAnswers answers;
    openCard(form, raz, true);
    QString said;
    for (const Tzr_dlgSeen &s : answers.Seen)
        said += s.Text1 + s.Text2 + s.Text3;
    QCOMPARE(said, message);
    const QVariantMap n{{"N", m_nmr}};
    const QString rows = raz == QLatin1String("21")
                             ? db().selectValue(QStringLiteral("select list(TAR, ' ') from (select TAR from A14RSV1A "
                                                               "where NMR = :N order by TAR)"), n).toString()
                             : db().selectValue(QStringLiteral("select list(OSN || SAT, ' ') from (select OSN, SAT from "
                                                               "A14RSV1B where NMR = :N order by OSN, SAT)"), n).toString();
    QCOMPARE(rows, stored);
    // The chosen tariff's rates showed on the card at once, as the saved row gives them.
    if (kept && raz == QLatin1String("21")) {
        DataSet *a = A14RSV1_dm->qA14RSV1A;
        a->close();
        a->open();
        QVERIFY(a->locate(QStringLiteral("TAR"), choice));
        QVERIFY(!a->value(QStringLiteral("KAT_G")).toString().trimmed().isEmpty());
        QCOMPARE(rates, a->value(QStringLiteral("KAT_G")).toString());
    }
    // "1" keeps an empty assessment, not a null one.
    if (choice == QLatin1String("1"))
        QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1B where NMR = :N and OSN = '1' and SAT = ''"), n), 1);
    DataSet *ds = raz == QLatin1String("21") ? A14RSV1_dm->qA14RSV1A : A14RSV1_dm->qA14RSV1B;
    QVERIFY(!ds->isEditing());
    QCOMPARE(ds->recordCount(), int(stored.split(QLatin1Char(' ')).size()));
}

// Each card's editors: lower and upper bound, decimals, and whether they take input.
void TestRsv1Sections12::bounds_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QStringList>("editors");   // "name min max decimals entered|computed"
    auto cell = [](const char *name, const char *bounds) { return QLatin1String(name) + QLatin1Char(' ') + QLatin1String(bounds); };
    const char *money12 = "0.00 999999999.99 2 entered", *money11 = "0.00 99999999.99 2 entered";
    const char *neg12 = "-99999999.00 999999999.99 2 entered";
    const char *computed12 = "0.00 999999999.99 2 computed", *computed11 = "0.00 99999999.99 2 computed";
    const char *persons = "0.00 999999.00 0 entered";
    QTest::newRow("2014 1") << 2014 << "10"
                            << QStringList{cell("e100PS", neg12), cell("e100MS", neg12), cell("e14NPS", money12),
                                           cell("e141PS", neg12), cell("e141ST", money12), cell("e140PS", computed12)};
    QTest::newRow("2015 1") << 2015 << "10"
                            << QStringList{cell("e14NPS", neg12), cell("e14NMS", neg12), cell("e143D2", money12),
                                           cell("e150MS", computed12)};
    QTest::newRow("2014 2.1") << 2014 << "21"
                              << QStringList{cell("eP200N", money12), cell("eP2003", computed12), cell("eP2004", money11),
                                             cell("eP2046", computed11), cell("eP2073", persons), cell("eP2085", persons),
                                             cell("eP213N", money12)};
    QTest::newRow("2015 2.1") << 2015 << "21" << QStringList{cell("eP2153", persons), cell("eP2146", computed11)};
    QTest::newRow("2014 2.2") << 2014 << "22" << QStringList{cell("eP220N", money12), cell("eP2233", computed12)};
    QTest::newRow("2015 2.2") << 2015 << "22" << QStringList{cell("eP2254", persons)};
    QTest::newRow("2014 2.3") << 2014 << "23" << QStringList{cell("eP2316", money11)};
    QTest::newRow("2015 2.3") << 2015 << "23" << QStringList{cell("eP2343", computed12)};
    QTest::newRow("2014 2.4") << 2014 << "24" << QStringList{cell("eP240N", money12)};
    QTest::newRow("2015 2.4") << 2015 << "24" << QStringList{cell("eP2693", persons), cell("eP2564", computed11)};
}

void TestRsv1Sections12::bounds()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QStringList, editors);
    makeReport(form);
    when<TA14RSV1_sec_bk>([editors](TA14RSV1_sec_bk *bk) {
        QStringList seen;
        for (const QString &expected : editors) {
            const QString name = expected.section(QLatin1Char(' '), 0, 0);
            auto *e = find<TZRNumberEditEh>(bk, name);
            QVERIFY2(e, qPrintable(name));
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(name, e->MinValue->toString(2, QLatin1Char('.')), e->MaxValue->toString(2, QLatin1Char('.')))
                        .arg(e->decimalPlaces())
                        .arg(e->focusPolicy() == Qt::StrongFocus && !e->isReadOnlyEdit() ? "entered" : "computed");
        }
        QCOMPARE(seen, editors);
        QVERIFY(bk->bSave->isVisible());
        QVERIFY(!bk->bCancel->isVisible());
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    openCard(form, raz);
}

// Which field an editor shows: the 2015 medical rows 213-215 are the fields of 214-216.
void TestRsv1Sections12::fieldMap_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QStringList>("editors");
    QTest::addColumn<QStringList>("fields");   // "" for no editor
    const QStringList medical = {"eP213N", "eP2133", "eP2136", "eP2143", "eP2144", "eP2153", "eP2156", "eP216N"};
    QTest::newRow("2014 2.1") << 2014 << "21" << medical
                              << QStringList{"P213N", "P213G", "P213M3", "P214G", "P214M1", "P215G", "P215M3", ""};
    QTest::newRow("2015 2.1") << 2015 << "21" << medical
                              << QStringList{"", "P214G", "P214M3", "P215G", "P215M1", "P216G", "P216M3", ""};
    QTest::newRow("2014 1") << 2014 << "10" << QStringList{"e14NPS", "e110ST", "e121MS", "e111D1"}
                            << QStringList{"P14NPS", "", "", "P111D1"};
    QTest::newRow("2014 2.4") << 2014 << "24" << QStringList{"eP2653", "eP2446", "eP242N"}
                              << QStringList{"P265G", "P244M3", ""};
}

void TestRsv1Sections12::fieldMap()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QStringList, editors);
    QFETCH(QStringList, fields);
    makeReport(form);
    when<TA14RSV1_sec_bk>([editors, fields](TA14RSV1_sec_bk *bk) {
        QStringList seen;
        for (const QString &name : editors) {
            auto *e = find<TZRNumberEditEh>(bk, name);
            seen << (e ? e->dataField() : QString());
        }
        QCOMPARE(seen, fields);
        // No editor of the card shows a field the form leaves out.
        for (TZRNumberEditEh *e : bk->pBlank->findChildren<TZRNumberEditEh *>())
            if (bk->objectName() == QLatin1String("A15RSV1_21_bk"))
                QVERIFY2(!e->dataField().startsWith(QLatin1String("P213")), qPrintable(e->objectName()));
        // The boxes of section 1 with nothing to hold show "X".
        if (auto *x = find<TZREditEh>(bk, QStringLiteral("e110ST")))
            QCOMPARE(x->text(), QStringLiteral("X"));
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    openCard(form, raz);
}

// Section 1: what is typed moves the paid total and the balance at once; the save
// writes the typed cells, negatives where the form allows them.
void TestRsv1Sections12::section1Totals()
{
    makeReport(2015);
    db().execute(QStringLiteral("update A14RSV1 set P100PS = 1000 where NMR = :N"), {{"N", m_nmr}});
    A14RSV1_dm->qA14RSV1->refresh();
    when<TA15RSV1_10_bk>([](TA15RSV1_10_bk *bk) {
        QCOMPARE(bk->windowTitle(), QStringLiteral("  ") + A14RSV1_dm->qA15RSV1_DOC->value("RAZ_G").toString().trimmed());
        enter(bk, "e14NPS", QStringLiteral("-30"));
        enter(bk, "e141PS", QStringLiteral("-50"));
        enter(bk, "e142PS", QStringLiteral("20"));
        // The computed cells follow at once.
        QCOMPARE(find<TZRNumberEditEh>(bk, QStringLiteral("e140PS"))->value()->toString(2, QLatin1Char('.')),
                 QStringLiteral("-60.00"));
        QCOMPARE(money(bk->DataSet->value("P150PS")), QStringLiteral("1060.00"));
        bk->aSave->trigger();
    });
    openCard(2015, QStringLiteral("10"));
    const QVariantMap n{{"N", m_nmr}};
    QCOMPARE(db().selectValue(QStringLiteral("select P14NPS || ' ' || P141PS || ' ' || P142PS "
                                             "from A14RSV1 where NMR = :N"), n).toString(),
             QStringLiteral("-30.00 -50.00 20.00"));
    QVERIFY(!A14RSV1_dm->qA14RSV1->isEditing());
    QCOMPARE(money(A14RSV1_dm->qA14RSV1->value("P150PS")), QStringLiteral("1060.00"));
}

// 2.1: the year-to-date total and the contributions follow the months; once the row
// is saved section 1 charges what it accrues.
void TestRsv1Sections12::tariffTotals()
{
    makeReport(2014);
    when<TA14RSV1_21_bk>([this](TA14RSV1_21_bk *bk) {
        QCOMPARE(bk->x(), m_window.x() + 2);
        // A row with a tariff: the focus on the first amount.
        QCOMPARE(QApplication::focusWidget(), find<QWidget>(bk, QStringLiteral("eP200N")));
        enter(bk, "eP200N", QStringLiteral("500"));
        enter(bk, "eP2004", QStringLiteral("1000"));
        enter(bk, "eP2104", QStringLiteral("1000"));
        QCOMPARE(money(bk->DataSet->value("P200G")), QStringLiteral("1500.00"));
        QCOMPARE(money(bk->DataSet->value("P205M1")), QStringLiteral("220.00"));
        QCOMPARE(find<TZRNumberEditEh>(bk, QStringLiteral("eP2053"))->value()->toString(2, QLatin1Char('.')),
                 QStringLiteral("330.00"));
        QCOMPARE(money(bk->DataSet->value("P215M1")), QStringLiteral("51.00"));
        bk->aSave->trigger();
    });
    openCard(2014, QStringLiteral("21"));
    // The window reads the report row again after the card.
    A14RSV1_dm->qA14RSV1->refresh();
    QCOMPARE(money(A14RSV1_dm->qA14RSV1->value("P110PS")), QStringLiteral("330.00"));
    QCOMPARE(money(A14RSV1_dm->qA14RSV1->value("P111PS")), QStringLiteral("220.00"));
    QCOMPARE(money(A14RSV1_dm->qA14RSV1->value("P111MS")), QStringLiteral("51.00"));
    QCOMPARE(money(A14RSV1_dm->qA14RSV1->value("P130PS")), QStringLiteral("330.00"));
}

// 2.4: each page shows its own class; switching pages changes nothing; the tab strip
// passes Enter and Down on to the next control.
void TestRsv1Sections12::basisPagesKeepTheirFields()
{
    makeReport(2014);
    when<TA14RSV1_24_bk>([](TA14RSV1_24_bk *bk) {
        QVERIFY(bk->pc);
        QCOMPARE(bk->pc->count(), 5);
        QCOMPARE(bk->pc->tabText(2), QStringLiteral("В3.3"));
        auto *o4 = find<TZRNumberEditEh>(bk, QStringLiteral("eP2404"));
        auto *v33 = find<TZRNumberEditEh>(bk, QStringLiteral("eP2524"));
        QVERIFY(o4->isVisible() && !v33->isVisible());
        // Each page's blue rate stands right-aligned against its contributions' G cell.
        for (const auto &[rate, cell] : {std::pair{"lO40", "eP2443"}, std::pair{"lV34", "eP2503"}}) {
            auto *l = find<TDBText>(bk, QLatin1String(rate));
            auto *g = find<QWidget>(bk, QLatin1String(cell));
            QVERIFY2(l->alignment() & Qt::AlignRight, rate);
            QVERIFY2(l->geometry().right() < g->geometry().left() && g->geometry().left() - l->geometry().right() <= 8,
                     rate);
        }
        enter(bk, "eP2404", QStringLiteral("100"));
        bk->pc->setCurrentIndex(2);
        QVERIFY(!o4->isVisible() && v33->isVisible());
        enter(bk, "eP2524", QStringLiteral("200"));
        QCOMPARE(money(bk->DataSet->value("P255M1")), QStringLiteral("200.00"));
        bk->pc->setFocus();
        QTest::keyClick(bk->pc, Qt::Key_Down);
        QVERIFY(QApplication::focusWidget() != bk->pc);
        bk->pc->setCurrentIndex(0);
        QCOMPARE(money(bk->DataSet->value("P240M1")), QStringLiteral("100.00"));
        QCOMPARE(money(bk->DataSet->value("P243M1")), QStringLiteral("100.00"));
        bk->aSave->trigger();
    });
    openCard(2014, QStringLiteral("24"));
    QCOMPARE(db().selectValue(QStringLiteral("select P240M1 || ' ' || P252M1 from A14RSV1B where NMR = :N"),
                              {{"N", m_nmr}}).toString(),
             QStringLiteral("100.00 200.00"));
}

// A save of the report row refused by the report table's own unique constraint says
// "Повтор"; a refusal naming another table's constraint (whose name begins the same)
// is said in the user's words as any other duplicate. Both leave the card open.
void TestRsv1Sections12::reportRowDuplicate_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("table");      // where the test trigger writes a duplicate
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("2014 2.2, the report row") << 2014 << "22" << "A14RSV1" << true;
    QTest::newRow("2015 2.3, the report row") << 2015 << "23" << "A14RSV1" << true;
    QTest::newRow("2014 2.2, a tariff row") << 2014 << "22" << "A14RSV1A" << false;
}

void TestRsv1Sections12::reportRowDuplicate()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QString, table);
    QFETCH(bool, duplicate);
    makeReport(form);
    // An update of the report row that sets P220N/P230N to 777 writes a second row of
    // `table` with the same unique key.
    const QString insert = table == QLatin1String("A14RSV1")
                               ? QStringLiteral("INSERT INTO A14RSV1 (NMR) VALUES (NEW.NMR);")
                               : QStringLiteral("INSERT INTO A14RSV1A (NMA, NMR, TAR) VALUES (GEN_ID(NMR_ID, 1), NEW.NMR, '01');");
    db().executeScript(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER T_TEST_DUP FOR A14RSV1 BEFORE UPDATE AS BEGIN "
                                      "IF (NEW.P220N = 777 OR NEW.P230N = 777) THEN BEGIN %1 END END^\nSET TERM ; ^\n")
                           .arg(insert));
    const char *editor = raz == QLatin1String("22") ? "eP220N" : "eP230N";
    QString said;
    when<TA14RSV1_sec_bk>([editor, &said](TA14RSV1_sec_bk *bk) {
        QCOMPARE(QApplication::focusWidget(), find<QWidget>(bk, QLatin1String(editor)));
        enter(bk, editor, QStringLiteral("777"));
        {
            Tzr_dlgAnswers answers;
            bk->aSave->trigger();
            QCOMPARE(answers.Seen.size(), 1);
            said = answers.Seen.first().Text1 + answers.Seen.first().Text2 + answers.Seen.first().Text3;
        }
        QVERIFY(bk->isVisible());
        QVERIFY(bk->DataSet->isEditing());
        QTest::keyClick(bk, Qt::Key_Escape);
    });
    openCard(form, raz);
    db().executeScript(QStringLiteral("DROP TRIGGER T_TEST_DUP;\n"));
    if (duplicate)
        QCOMPARE(said, QStringLiteral("Повтор"));
    else
        QCOMPARE(said, QStringLiteral("Нарушение уникального индекса таблицы базы данных"));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1 where NMR = :N and P220N + P230N = 0"), {{"N", m_nmr}}), 1);
}

// A formed report: every card read only with "Закрыть"; a tariff cannot be changed.
void TestRsv1Sections12::formedReadOnly_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    for (int form : {2014, 2015})
        for (const char *raz : {"10", "21", "22", "23", "24"})
            QTest::addRow("%d %s", form, raz) << form << QString::fromLatin1(raz);
}

void TestRsv1Sections12::formedReadOnly()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    makeReport(form);
    db().execute(QStringLiteral("update ARSV1 set STS = '*' where NMR = :N"), {{"N", m_nmr}});
    ARSV1_dm->qARSV1->refresh();
    when<TA14RSV1_sec_bk>([](TA14RSV1_sec_bk *bk) {
        QVERIFY(bk->Formed);
        QVERIFY(!bk->bSave->isVisible());
        QVERIFY(bk->bCancel->isVisible());
        QCOMPARE(bk->bCancel->text(), QStringLiteral("Закрыть"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bk->bCancel));
        for (TZRNumberEditEh *e : bk->pBlank->findChildren<TZRNumberEditEh *>())
            QVERIFY2(e->isReadOnlyEdit() && e->focusPolicy() != Qt::StrongFocus, qPrintable(e->objectName()));
        for (TZRComboBoxEh *c : bk->pBlank->findChildren<TZRComboBoxEh *>())
            QVERIFY2(c->focusPolicy() != Qt::StrongFocus, qPrintable(c->objectName()));
        if (auto *card = qobject_cast<TA14RSV1_21_bk *>(bk))
            QVERIFY(!card->eTAREditButtons0Click());   // no picker
        bk->aCancel->trigger();
    });
    openCard(form, raz);
}

// Walks the form registry as the family leaves it: each registered form has every
// table a report of it reads, and the tables agree with one another.
void TestRsv1Sections12::everyFormHasItsTables()
{
    const QList<Rsv1Form> registered = RegisteredRsv1Forms();
    QVERIFY(!registered.isEmpty());
    QSet<int> registeredYears;
    QSet<QString> templates;
    for (Rsv1Form f : registered) {
        const int form = Rsv1FormYear(f);
        const QByteArray which = "form " + QByteArray::number(form);
        registeredYears.insert(form);
        const Rsv1FormEntry *entry = FindRsv1Form(f);
        if (f == Rsv1Form::A10) {
            // The 2010 form has its own tables and data module, as the 2013 form; its
            // card writes a new report. It has its template, its export and an editor
            // for every line of its section list.
            QVERIFY2(entry->OpenReport && entry->ShowCard && entry->ReportDataSet && entry->ShowExport, which);
            QVERIFY(QFile::exists(QStringLiteral(VERTAN_SOURCE_DIR "/reports/p_a10rsv1.xml")));
            QVERIFY(!templates.contains(QStringLiteral("p_a10rsv1")));
            templates.insert(QStringLiteral("p_a10rsv1"));
            for (const rsv1::a10::Section &s : rsv1::a10::Sections())
                QVERIFY2(rsv1::FindSectionEditor(form, QLatin1String(s.raz)), qPrintable(which + " section " + s.raz));
            continue;
        }
        if (f == Rsv1Form::A13 || f == Rsv1Form::A12) {
            // The 2012 and 2013 forms have their own tables and data module; the card
            // writes a new report, so they have no procedure of their own for
            // "Создать". Each has its template, its document and a card, list or
            // editor registered for every section of its list.
            const rsv1::a13::FormYear &y = f == Rsv1Form::A13 ? rsv1::a13::Year2013() : rsv1::a12::Year2012();
            QCOMPARE(y.year, form);
            QVERIFY2(entry->OpenReport && entry->ShowCard && entry->ReportDataSet && entry->ShowExport, which);
            QVERIFY2(y.xml && y.dataModule, which);
            QVERIFY2(QFile::exists(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + y.templateName + QStringLiteral(".xml")),
                     which);
            QVERIFY(!templates.contains(y.templateName));
            templates.insert(y.templateName);
            for (const QString &raz : y.cardSections)
                QVERIFY2(!y.sectionTitle(raz).isEmpty(), qPrintable(which + " card " + raz.toLatin1()));
            for (const rsv1::a13::Section &s : y.sections)
                QVERIFY2(rsv1::FindSectionEditor(form, QLatin1String(s.raz)), qPrintable(which + " section " + s.raz));
            continue;
        }
        QVERIFY2(entry->OpenReport && entry->ShowCard && entry->ReportDataSet && entry->NewReport && entry->ShowExport,
                 which);

        const rsv1::Rsv1Year &year = rsv1::YearOfForm(form);
        QCOMPARE(year.form, form);
        QVERIFY2(year.card.kor && year.card.kort && !year.sections.isEmpty(), which);
        const rsv1xml::CalcYear &calc = rsv1xml::CalcYearOf(form);
        QCOMPARE(calc.form, form);
        QVERIFY2(calc.document && calc.section3 && calc.section4 && calc.pensionGroup, which);

        // The section list is read through the form's own procedure.
        QCOMPARE(A14RSV1_dm->SectionList(form)->objectName(), QLatin1String("q") + QLatin1String(year.listProcedure));

        // One template per form, present among the program's reports: a table copied
        // from the earlier year without its own name would print the earlier form.
        QVERIFY2(year.printTemplate, which);
        const QString tpl = QLatin1String(year.printTemplate);
        QVERIFY2(!templates.contains(tpl), qPrintable(tpl));
        templates.insert(tpl);
        QVERIFY2(QFile::exists(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + tpl + QStringLiteral(".xml")),
                 qPrintable(tpl));

        // Every section of the list opens something: 2.5 and 6 the report window opens
        // itself, 1 and 2 their cards, the others their editors.
        QStringList section3;
        for (const rsv1::SectionCaption &c : year.sections) {
            const QString raz = QLatin1String(c.raz);
            if (raz.startsWith(QLatin1Char('3')))
                section3 << raz;
            if (raz == QLatin1String("25") || raz == QLatin1String("60"))
                continue;
            QVERIFY2(rsv1::FindSectionEditor(form, raz), qPrintable(which + " section " + raz.toLatin1()));
            if (raz.startsWith(QLatin1Char('1')) || raz.startsWith(QLatin1Char('2')))
                QVERIFY2(rsv1::FindSectionCard(form, raz), qPrintable(which + " card " + raz.toLatin1()));
        }
        // The calculation document writes the parts of section 3 the list shows, and
        // the editors serve sections the list has.
        QCOMPARE(calc.section3Parts, section3);
        for (const QString &raz : year.editors.codes)
            QVERIFY2(!year.SectionTitle(raz).isEmpty(), qPrintable(which + " editor " + raz.toLatin1()));
        const rsv1::Section12OfYear &c12 = year.sec12;
        QVERIFY2(c12.articleD1 && c12.articleD2 && c12.caption120 && c12.cells14N, which);
        QCOMPARE(c12.medical21.size(), 3);
        QCOMPARE(c12.osnItems24.size(), 2);
    }
    // And no table waits for a form that was never registered.
    for (const rsv1::Rsv1Year *year : rsv1::Rsv1Years())
        QVERIFY2(registeredYears.contains(year->form), qPrintable(QString::number(year->form)));
    for (const rsv1xml::CalcYear *calc : rsv1xml::CalcYears())
        QVERIFY2(registeredYears.contains(calc->form), qPrintable(QString::number(calc->form)));
}

void TestRsv1Sections12::formWithoutTableRaises_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("form");
    // The 2013 form has its own tables beside these engines (and its export dialog).
    for (const char *table : {"year", "calculation", "section list", "export"}) {
        if (QLatin1String(table) != QLatin1String("export"))
            QTest::addRow("%s 2013", table) << QString::fromLatin1(table) << Rsv1FormYear(Rsv1Form::A13);
        QTest::addRow("%s 2016", table) << QString::fromLatin1(table) << 2016;
    }
}

// A form without its table is refused where it is looked up, with its name, and never
// served another year's data.
void TestRsv1Sections12::formWithoutTableRaises()
{
    QFETCH(QString, table);
    QFETCH(int, form);
    QString message;
    try {
        if (table == QLatin1String("year"))
            rsv1::YearOfForm(form);
        else if (table == QLatin1String("calculation"))
            rsv1xml::CalcYearOf(form);
        else if (table == QLatin1String("section list"))
            A14RSV1_dm->SectionList(form);
        else
            ShowRsv1Export(&m_window, form);
    } catch (const std::logic_error &e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.contains(QStringLiteral("RSV-1 form %1 ").arg(form)), qPrintable(message));
}

TESTKIT_MAIN(TestRsv1Sections12)
#include "tst_rsv1_sections12.moc"
#ifndef Q_MOC_RUN
} }
#endif

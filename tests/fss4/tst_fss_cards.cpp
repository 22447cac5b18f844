// The 4-FSS report card and report window offscreen, through the module window: a
// new first quarter's card with the organisation's details and default codes, a later
// quarter carried over and its card cancelled, a copy and a refused copy, the card's
// editors formed and unformed, its codes by edition and period, the empty date, Esc
// with a list open; the window's table codes going to the registered editors, its
// caption, forming on the printing template, a missing template and unforming an
// accepted report refused.
#include "core/books/v_per_fm.h"
#include "core/mainwindow.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "fss4/afss4_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss.h"
#include "fss4/fss_bk.h"
#include "fss4/fss_doc.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_report.h"
#include "fss4/fss_xml.h"
#include "fsskit.h"
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "testkit/copies.h"
#include "testkit/commands.h"
#include "testkit/captions.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace fsskit;
using testkit::when;

namespace {

void choosePeriod(int nmp)
{
    when<TV_PER_fm>([nmp](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
        p->Choose();
    });
}

QVariant value(const QString &sql, qint64 nmr)
{
    return db().selectValue(sql, {{"N", nmr}});
}

// The register shown, so that its keys reach it.
void showRegister(TAFSS4_mf &mf)
{
    mf.OpenRegister();
    mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mf));
}

// Whether a card's editor takes input.
bool takesInput(QWidget *w)
{
    if (auto *c = qobject_cast<TZRCheckBoxEh *>(w))
        return c->isEnabled() && !c->ReadOnly;
    if (auto *e = dynamic_cast<ZRCaptioned *>(w))
        return !e->isReadOnlyEdit() && w->isEnabled();
    return false;
}

QStringList inputEditors(Tzr_bk *bk)
{
    QStringList out;
    for (QWidget *w : bk->pBlank->findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (n.size() > 1 && QStringLiteral("edc").contains(n.at(0)) && n.at(1).isUpper() && takesInput(w))
            out << n;
    }
    out.sort();
    return out;
}

qint64 quarterWithFigures(int year, bool accepted)
{
    const qint64 q1 = newReport(quarter(year, 1), QDate(year, 4, 5));
    set(FssYearOf(FssEditionFor(year)).table, "NMR", q1,
        {{"T10P02N", dec("0")}, {"T10P02M1", dec("100")}, {"T10P02M2", dec("200")}, {"T10P02M3", dec("300")}, {"KL1", 4}});
    if (accepted)
        set("AFSS4", "NMR", q1, {{"STS", "*"}, {"STR", "*"}});
    return q1;
}

}

class TestFssCards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void newFirstQuarterCard();
    void carriedQuarterCancelKeepsCarried();
    void carriedFromTheLastAcceptedInTheRegistersOrder_data();
    void carriedFromTheLastAcceptedInTheRegistersOrder();
    void copyThenCardAndRefusedCopy();
    void commandsWaitForARefusedFigure_data();
    void commandsWaitForARefusedFigure();
    void cardEditors_data();
    void cardEditors();
    void cardNamesItsEditors_data();
    void cardNamesItsEditors();
    void cardCodesByEditionAndPeriod();
    void emptyDateRefusedThenSaved();
    void escClosesListThenCard();
    void windowDispatchesCodes_data();
    void windowDispatchesCodes();
    void formingOnThePrintingTemplate();
    void formingRefusesANumberTheFundHasNot_data();
    void formingRefusesANumberTheFundHasNot();
    void formingOffersTheMendedCardsValue_data();
    void formingOffersTheMendedCardsValue();
    void formingComparesEveryCopyWithTheCard_data();
    void formingComparesEveryCopyWithTheCard();
    void formingKeepsTheTableChosen();
    void menuDownAgainTableStays();
    void opensWithTheKeyboardInTheList();
    void oneReturnRunsTheMenuItem();
    void missingTemplateFormsNothing();

private:
    testkit::StandInMain m_main{QDate(2014, 7, 10), {1000, 700}};
};

void TestFssCards::initTestCase()
{
    SetMainWindow(&m_main);
    db().executeScript(QStringLiteral("SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_FSS_DUP FOR AFSS4 AFTER INSERT AS BEGIN "
                                      "IF (NEW.FNM = 'dup') THEN INSERT INTO A14FSS4 (NMR) VALUES (NEW.NMR); END^\n"
                                      "SET TERM ; ^\n"));
    // Filled as the file requires (name, OGRN, address, head), so that forming stops
    // only at what a test makes wrong.
    db().execute(QStringLiteral("update S_OFF set ORG = 'ООО \"Ромашка\"', INN = '7701234567', RFSS = '7701234567', "
                                "RFSSDK = '', TLF = '4951234567', OGRN = '1027700132195', "
                                "ADR = '125009,77,,г. Москва,,ул. Тверская,1,,', FMO = 'Петров', IMO = 'Пётр', "
                                "OTO = 'Петрович'"));
}

void TestFssCards::init()
{
    fsskit::startWindowTest();
}

void TestFssCards::cleanup()
{
    fsskit::finishWindowTest();
}

void TestFssCards::cleanupTestCase()
{
    db().execute(QStringLiteral("delete from AFSS4"));
    db().executeScript(QStringLiteral("DROP TRIGGER T_FSS_DUP;\n"));
    ClearFssEditions();
    RegisterFssFamily();
    SetMainWindow(nullptr);
}

// Ins with the first quarter of 2014: the card on the written report, with the
// organisation's details and "071", "00", "00".
void TestFssCards::newFirstQuarterCard()
{
    TAFSS4_mf mf;
    showRegister(mf);
    choosePeriod(quarter(2014, 1));
    when<TA14FSS4_bk>([](TA14FSS4_bk *bk) {
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QCOMPARE(bk->Editor<TZREditEh>("eORG")->text(), QStringLiteral("ООО \"Ромашка\""));
        QCOMPARE(bk->Editor<TZRComboBoxEh>("cSH1")->currentText(), QStringLiteral("071"));
        QCOMPARE(bk->Editor<TZRComboBoxEh>("cSH2")->currentText(), QStringLiteral("00"));
        QCOMPARE(bk->Editor<TZRComboBoxEh>("cSH3")->currentText(), QStringLiteral("00"));
        testkit::key(bk, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Insert);
    QCOMPARE(count("select count(*) from AFSS4"), 1);
    QCOMPARE(count("select count(*) from A14FSS4 where SH1 = '071' and ORG = 'ООО \"Ромашка\"'"), 1);
}

// The carried report is written whole before its card; the card's cancel drops only
// what the user typed there.
void TestFssCards::carriedQuarterCancelKeepsCarried()
{
    quarterWithFigures(2014, true);
    TAFSS4_mf mf;
    showRegister(mf);
    choosePeriod(quarter(2014, 2));
    when<TA14FSS4_bk>([](TA14FSS4_bk *bk) {
        auto *kl1 = bk->Editor<TZRNumberEditEh>("eKL1");
        QCOMPARE(kl1->text().trimmed(), QStringLiteral("0"));
        kl1->setFocus();
        testkit::typeText(kl1, QStringLiteral("25"));
        testkit::key(bk, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Insert);
    const qint64 q2 = AFSS4_dm->qAFSS4->value("NMR").toLongLong();
    QCOMPARE(value("select NMP from AFSS4 where NMR = :N", q2).toInt(), quarter(2014, 2));
    QCOMPARE(value("select T10P02N from A14FSS4 where NMR = :N", q2).toString(), QStringLiteral("600.00"));
    QCOMPARE(value("select T10P02M1 + T10P02M2 + T10P02M3 from A14FSS4 where NMR = :N", q2).toString(), QStringLiteral("0.00"));
    QCOMPARE(value("select KL1 from A14FSS4 where NMR = :N", q2).toInt(), 0);
}

void TestFssCards::carriedFromTheLastAcceptedInTheRegistersOrder_data()
{
    QTest::addColumn<bool>("byPeriod");   // Alt+I once: the register by period, else by date
    QTest::addColumn<QString>("carried");
    // The correction 1 is dated before the report it corrects: by date the first report
    // is the last row, by period the correction.
    QTest::newRow("by date") << false << "100.00";
    QTest::newRow("by period") << true << "300.00";
}

// Two accepted reports of the first quarter: the second quarter starts from the one a
// walk back from the register's last row meets first, not from the higher correction.
void TestFssCards::carriedFromTheLastAcceptedInTheRegistersOrder()
{
    QFETCH(bool, byPeriod);
    QFETCH(QString, carried);
    const qint64 first = newReport(quarter(2014, 1), QDate(2014, 5, 20));
    const qint64 correction = newReport(quarter(2014, 1), QDate(2014, 4, 5));
    QCOMPARE(value("select KOR from AFSS4 where NMR = :N", correction).toInt(), 1);
    set("A14FSS4", "NMR", first, {{"T10P02M1", dec("100")}});
    set("A14FSS4", "NMR", correction, {{"T10P02M1", dec("300")}});
    for (qint64 nmr : {first, correction})
        set("AFSS4", "NMR", nmr, {{"STS", "*"}, {"STR", "*"}});
    TAFSS4_mf mf;
    showRegister(mf);
    if (byPeriod)
        testkit::key(mf.g, Qt::Key_I, Qt::AltModifier);
    choosePeriod(quarter(2014, 2));
    when<TA14FSS4_bk>([](TA14FSS4_bk *bk) { testkit::key(bk, Qt::Key_Escape); });
    testkit::key(mf.g, Qt::Key_Insert);
    const qint64 q2 = AFSS4_dm->qAFSS4->value("NMR").toLongLong();
    QCOMPARE(value("select NMP from AFSS4 where NMR = :N", q2).toInt(), quarter(2014, 2));
    QCOMPARE(value("select T10P02N from A14FSS4 where NMR = :N", q2).toString(), carried);
}

// Alt+C writes the copy whole, then shows its card; a copy the database refuses
// leaves nothing and says "Повтор".
void TestFssCards::copyThenCardAndRefusedCopy()
{
    const qint64 src = quarterWithFigures(2014, true);
    addOrder("A14FSS4A", src, "1", "1", QDate(2014, 2, 1), "1", "5.00");
    TAFSS4_mf mf;
    showRegister(mf);
    QVERIFY(AFSS4_dm->qAFSS4->locate("NMR", src));
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        when<TA14FSS4_bk>([src](TA14FSS4_bk *bk) {
            QVERIFY(AFSS4_dm->qAFSS4->value("NMR").toLongLong() != src);
            QCOMPARE(bk->Editor<TZRNumberEditEh>("eKOR")->text().trimmed(), QStringLiteral("001"));
            QVERIFY(takesInput(bk->Editor<TZRDateTimeEditEh>("dDAT")));   // the copy is not formed
            testkit::key(bk, Qt::Key_Escape);
        });
        testkit::key(mf.g, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Копировать"));
    }
    QCOMPARE(count("select count(*) from AFSS4"), 2);
    QCOMPARE(count("select count(*) from A14FSS4A"), 2);
    QCOMPARE(count("select count(*) from AFSS4 where STS = '' and STR = '' and KOR = 1"), 1);

    set("AFSS4", "NMR", src, {{"FNM", "dup"}});
    QVERIFY(AFSS4_dm->qAFSS4->locate("NMR", src));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::key(mf.g, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[1].Text1 + answers.Seen[1].Text2 + answers.Seen[1].Text3, QStringLiteral("Повтор"));
    QCOMPARE(count("select count(*) from AFSS4"), 2);
    QCOMPARE(count("select count(*) from A14FSS4"), 2);
    QCOMPARE(count("select count(*) from A14FSS4A"), 2);
}

void TestFssCards::commandsWaitForARefusedFigure_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");   // one of the commands tried
    const QString save = QStringLiteral("key Ctrl+Return (Сохранить)");
    QTest::newRow("2014 workers") << 2014 << "eKL1" << "1 234 567" << save;
    QTest::newRow("2016 workers, a fraction") << 2016 << "eKL1" << "7,6" << "list cSH1 click";
    QTest::newRow("2017 correction number") << 2017 << "eKOR" << "1234" << save;
}

// A figure too long for its field (or a fraction of workers) standing in the report's
// card, opened from the register with Backspace: no command of the card (its keys,
// buttons, menus, list boxes, read from the card itself) runs past it, nothing is
// written, the figure stays with the keyboard in it.
void TestFssCards::commandsWaitForARefusedFigure()
{
    QFETCH(int, year);
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    const qint64 nmr = newReport(quarter(year, 2), QDate(year, 7, 1));
    const QString before = testkit::programState();
    TAFSS4_mf mf;
    showRegister(mf);
    QVERIFY(AFSS4_dm->qAFSS4->locate("NMR", nmr));
    QStringList faults, tried;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_bk *>(w); }, [&](QWidget *w) {
        auto *bk = static_cast<TFss4_bk *>(w);
        Tzr_dlgAnswers answers;
        faults = testkit::typedFigureFaults(bk, editor, typed, answers, &tried);
        bk->done(Tzr_bk::mrCancel);
    });
    testkit::key(mf.g, Qt::Key_Backspace);
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(tried.contains(command), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(testkit::programState(), before);
}

void TestFssCards::cardEditors_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("formed");
    QTest::addColumn<QString>("editable");
    const QString unformed = "cLIKV cOTV cSH1 cSH2 cSH3 dDAT dUDAT eDOT eFMO eIMO eKL1 eKL2 eKL3 eKL4 eKOR eOTO eST2 "
                             "eTLF eUDOK eUKEM eUNAM eURIM eURUS ePRM";
    QTest::newRow("2013 unformed") << 2013 << false << unformed;
    QTest::newRow("2013 formed") << 2013 << true << "cSTR ePRM";
    QTest::newRow("2014 unformed") << 2014 << false << unformed + " cDATP";
    QTest::newRow("2014 formed") << 2014 << true << "cDATP cSTR ePRM";
    QTest::newRow("2015 formed") << 2015 << true << "cDATP cSTR ePRM";
    QTest::newRow("2016 unformed") << 2016 << false << unformed + " cDATP";
    QTest::newRow("2017 unformed") << 2017 << false << QString(unformed + " cDATP").remove(" cSH1 cSH2 cSH3");
}

// Which editors take input, formed and not, per edition; the saved acceptance.
void TestFssCards::cardEditors()
{
    QFETCH(int, year);
    QFETCH(bool, formed);
    QFETCH(QString, editable);
    const qint64 nmr = newReport(quarter(year, 2), QDate(year, 7, 1));
    if (formed)
        set("AFSS4", "NMR", nmr, {{"STS", "*"}});
    TAFSS4_mf mf;
    showRegister(mf);
    QVERIFY(AFSS4_dm->qAFSS4->locate("NMR", nmr));
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_bk *>(w); }, [editable, formed](QWidget *w) {
        auto *bk = static_cast<TFss4_bk *>(w);
        QStringList want = editable.split(' ');
        want.sort();
        QCOMPARE(inputEditors(bk), want);
        if (formed) {
            bk->Editor<TZRCheckBoxEh>("cSTR")->click();
            bk->aSave->trigger();
        } else {
            testkit::key(bk, Qt::Key_Escape);
        }
    });
    testkit::key(mf.g, Qt::Key_Backspace);
    QCOMPARE(value("select STR from AFSS4 where NMR = :N", nmr).toString(), formed ? QStringLiteral("*") : QString());
}

void TestFssCards::cardNamesItsEditors_data()
{
    QTest::addColumn<int>("font");   // of testkit::layoutFonts(); -1 the default
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("captions");   // testkit::captionFaults
    // The rows of the card from the top, each the editors that stand on it.
    QTest::addColumn<QStringList>("rows");
    const QStringList head{"eST1 eST2 cLIKV", "cLIC", "eORG", "eFML eIML eOTL", "eOGRN"};
    const QStringList tail{"eADR", "cOTV eTLF"};
    const QString fund = QStringLiteral("eRFSS eRFSSDK eRFSSKP");
    const QStringList every = testkit::reportCardCaptions()
                              + QStringList{"eKOR=корр", "eDOT=обращение", "cSTR=Принято в ФСС",
                                            "eKL1=Работников", "eKL3=инвалидов", "eKL4=занятых с опасными",
                                            "eST1=Страниц", "eST2=с приложением документов на ", "eST2>листах",
                                            "cLIKV=Прекращение деятельности", "eOGRN=ОГРН(ИП)",
                                            "eRFSS=Регистр.номер в ФСС", "eRFSSDK=/", "eRFSSKP=КП",
                                            "eOKVED=ОКВЭД", "eADR=Адрес"};
    const QString datp = QStringLiteral("cDATP=Дата подписи в печатной форме");
    // Up to 2014 each part of the insurer's code is "Шифр", later the first only.
    const QStringList eachCode{"cSH1=Шифр", "cSH2=Шифр", "cSH3=Шифр"};
    const QStringList firstCode{"cSH1=Шифр", "cSH2=", "cSH3="};
    QTest::newRow("2013") << -1 << 2013 << every + eachCode + QStringList{"eOKATO=ОКАТО"}
                          << head + QStringList{"eINN eKPP eOKVED", fund + " eOKATO", "cSH1 cSH2 cSH3"} + tail;
    QTest::newRow("2014") << -1 << 2014 << every + eachCode + QStringList{datp}
                          << head + QStringList{"eINN eKPP eOKVED", fund, "cSH1 cSH2 cSH3"} + tail;
    QTest::newRow("2015") << -1 << 2015 << every + firstCode + QStringList{datp}
                          << head + QStringList{"eINN eKPP eOKVED", fund + " cSH1 cSH2 cSH3"} + tail;
    QTest::newRow("2016") << -1 << 2016 << every + firstCode + QStringList{datp}
                          << head + QStringList{"eINN eKPP eOKVED", fund + " cSH1 cSH2 cSH3"} + tail;
    QTest::newRow("2017") << -1 << 2017 << every + QStringList{datp} << head + QStringList{"eINN eKPP eOKVED", fund} + tail;
    // The 2016 and 2017 cards, their headcounts above all, in the fonts the cards are
    // laid out in.
    const QList<testkit::LayoutFont> &fonts = testkit::layoutFonts();
    for (int f = 0; f < fonts.size(); ++f) {
        QTest::addRow("2016, %s", fonts[f].name) << f << 2016 << every + firstCode + QStringList{datp}
                                               << head + QStringList{"eINN eKPP eOKVED", fund + " cSH1 cSH2 cSH3"} + tail;
        QTest::addRow("2017, %s", fonts[f].name) << f << 2017 << every + QStringList{datp}
                                               << head + QStringList{"eINN eKPP eOKVED", fund} + tail;
    }
}

// Every editor reads as the form names it, by the caption beside it and the heading
// over it, in the rows of the form from the top; nothing on the card runs over
// anything else, and no empty band stands between its rows.
void TestFssCards::cardNamesItsEditors()
{
    QFETCH(int, font);
    QFETCH(int, year);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, rows);
    if (font >= 0)
        testkit::useFont(&testkit::layoutFonts().at(font));
    const auto back = qScopeGuard([] { testkit::useFont(nullptr); });
    newReport(quarter(year, 2), QDate(year, 7, 1));
    TAFSS4_mf mf;
    showRegister(mf);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_bk *>(w); }, [&captions, &rows, font](QWidget *w) {
        auto *bk = static_cast<TFss4_bk *>(w);
        const auto editor = [bk](const char *name) { return bk->pBlank->findChild<QWidget *>(QLatin1String(name)); };
        // The nearest fixed text above the editor that stands over some of its width.
        const auto heading = [&](const char *name) {
            const QRect at = editor(name)->geometry();
            QString text;
            int bottom = -1;
            for (QLabel *l : bk->pBlank->findChildren<QLabel *>()) {
                const QRect r = l->geometry();
                if (l->isVisible() && r.bottom() < at.top() && r.bottom() > bottom && r.left() < at.right()
                    && r.right() > at.left()) {
                    bottom = r.bottom();
                    text = l->text();
                }
            }
            return text;
        };
        QCOMPARE(heading("eKL2"), QStringLiteral("из них: женщин"));
        QCOMPARE(heading("eKL4"), QStringLiteral("занятых на работах с вредными факторами"));
        // The headings of the counts stand over no other count.
        const QStringList counts{QStringLiteral("Численность работников"), QStringLiteral("Среднеспис численность"),
                                 QStringLiteral("из них: женщин"), QStringLiteral("занятых на работах с вредными факторами")};
        for (const char *other : {"eKL1", "eKL3"})
            QVERIFY2(!counts.contains(heading(other)), qPrintable(QLatin1String(other) + QStringLiteral(" under ") + heading(other)));
        QStringList order;
        int above = -1;
        for (const QString &row : rows) {
            const QStringList names = row.split(QLatin1Char(' '));
            const int y = editor(qPrintable(names.first()))->geometry().center().y();
            for (const QString &n : names)
                if (std::abs(editor(qPrintable(n))->geometry().center().y() - y) > 4)
                    order << n + QStringLiteral(" beside ") + names.first();
            if (y <= above)
                order << names.first() + QStringLiteral(" not below the row before");
            above = y;
        }
        // The rows of what is shown follow each other without an empty band.
        QList<QRect> shown;
        for (QWidget *c : bk->pBlank->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(bk))
                shown << c->geometry();
        std::sort(shown.begin(), shown.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        int bottom = shown.isEmpty() ? 0 : shown.first().bottom();
        for (const QRect &r : shown) {
            if (r.top() - bottom > 20)
                order << QStringLiteral("an empty band of %1 pixels above y %2").arg(r.top() - bottom).arg(r.top());
            bottom = std::max(bottom, r.bottom());
        }
        QVERIFY2(order.isEmpty(), qPrintable(order.join('\n')));
        // The card's own font keeps within the first window; every font keeps its
        // captions and labels whole and apart.
        const QStringList faults = font < 0 ? testkit::readingFaults(bk, bk->pBlank, captions)
                                            : testkit::captionFaults(bk, captions) + testkit::layoutFaults(bk, bk->pBlank);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        testkit::key(bk, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Backspace);
}

void TestFssCards::cardCodesByEditionAndPeriod()
{
    const QList<std::pair<int, int>> cases{{13201, 15}, {13202, 16}, {14203, 16}, {15202, 13}, {16204, 14}, {17202, 0}};
    for (const auto &[nmp, codes] : cases) {
        db().execute(QStringLiteral("delete from AFSS4"));
        newReport(nmp);
        TAFSS4_mf mf;
        showRegister(mf);
        testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_bk *>(w); }, [codes, nmp](QWidget *w) {
            auto *sh1 = w->findChild<TZRComboBoxEh *>(QStringLiteral("cSH1"));
            if (codes == 0) {
                QVERIFY2(!sh1, qPrintable(QString::number(nmp)));
                QVERIFY(!w->findChild<TZRComboBoxEh *>(QStringLiteral("cSH2")));
            } else {
                QVERIFY(sh1);
                QCOMPARE(sh1->count(), codes);
                QCOMPARE(sh1->findText(QStringLiteral("171")) >= 0, nmp >= 13202);
            }
            testkit::key(w, Qt::Key_Escape);
        });
        testkit::key(mf.g, Qt::Key_Backspace);
        testkit::settle();
    }
}

void TestFssCards::emptyDateRefusedThenSaved()
{
    const qint64 nmr = newReport(quarter(2016, 1), QDate(2016, 4, 1));
    TAFSS4_mf mf;
    showRegister(mf);
    Tzr_dlgAnswers answers;
    when<TA16FSS4_bk>([&answers](TA16FSS4_bk *bk) {
        AFSS4_dm->qAFSS4->edit();
        AFSS4_dm->qAFSS4->setValue("DAT", QVariant());
        bk->aSave->trigger();
        QVERIFY(bk->isVisible());
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text1 + answers.Seen[0].Text2 + answers.Seen[0].Text3,
                 QStringLiteral("Принято в ФСС  \"   .   .   \"  ?"));
        AFSS4_dm->qAFSS4->setValue("DAT", QDate(2016, 4, 20));
        bk->aSave->trigger();
    });
    testkit::key(mf.g, Qt::Key_Backspace);
    QCOMPARE(value("select DAT from AFSS4 where NMR = :N", nmr).toDate(), QDate(2016, 4, 20));
}

// Esc with a list open closes the list only; the register row's changes stay until
// the card closes, and go with it.
void TestFssCards::escClosesListThenCard()
{
    const qint64 nmr = newReport(quarter(2015, 2), QDate(2015, 7, 1));
    TAFSS4_mf mf;
    showRegister(mf);
    when<TA15FSS4_bk>([](TA15FSS4_bk *bk) {
        auto *prm = bk->Editor<TZREditEh>("ePRM");
        prm->setFocus();
        testkit::typeText(prm, QStringLiteral("заметка"));
        auto *otv = bk->Editor<TZRComboBoxEh>("cOTV");
        otv->setFocus();
        QTest::keyClick(otv, Qt::Key_Insert);   // opens the list
        QVERIFY(otv->view()->isVisible());
        testkit::key(bk, Qt::Key_Escape);
        testkit::settle();
        QVERIFY(!otv->view()->isVisible() && !otv->isListOpen());
        QVERIFY(bk->isVisible());
        QCOMPARE(AFSS4_dm->qAFSS4->value("PRM").toString(), QStringLiteral("заметка"));
        testkit::key(bk, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Backspace);
    QCOMPARE(value("select PRM from AFSS4 where NMR = :N", nmr).toString(), QString());
    QCOMPARE(AFSS4_dm->qAFSS4->value("PRM").toString(), QString());
}

void TestFssCards::windowDispatchesCodes_data()
{
    QTest::addColumn<int>("nmp");
    QTest::newRow("2013") << 13203;
    QTest::newRow("2014") << 14202;
    QTest::newRow("2015") << 15202;
    QTest::newRow("17203") << 17203;
}

// Enter on every line of the list: the editor registered for the edition and code
// runs for the codes the edition has tables for, nothing else; the year row and the
// marks are read again after it.
void TestFssCards::windowDispatchesCodes()
{
    QFETCH(int, nmp);
    const FssEdition e = FssEditionForPeriod(nmp);
    const QString table = FssYearOf(e).table;
    QStringList called;
    for (const char *code : {"10", "20", "30", "31", "40", "41", "42", "43", "44", "45", "50", "60", "61", "70", "80", "90", "A0"})
        RegisterFssTableEditor(e, QLatin1String(code), [&called, table](QWidget *, TFss4_dm *dm, const QString &c) {
            called << c;
            if (c == QLatin1String("20"))
                db().execute(QStringLiteral("update %1 set T20P01C = 123 where NMR = :N").arg(table),
                             {{"N", dm->qYear->value("NMR")}});
        });
    const qint64 nmr = newReport(nmp);
    set("AFSS4", "NMR", nmr, {{"STR", "*"}});
    TAFSS4_mf mf;
    showRegister(mf);
    QStringList listed;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        QVERIFY(doc->windowTitle().endsWith(QStringLiteral("  [Принято]")));
        TFss4_dm *dm = FindFssEdition(e)->DataModule();
        QVERIFY(dm->qYear->isActive());
        QVERIFY(dm->qA1->isActive());
        for (dm->qDOC->first(); !dm->qDOC->eof(); dm->qDOC->next()) {
            const QString code = dm->qDOC->value("RAZ").toString().trimmed();
            listed << code;
            testkit::key(doc->g, Qt::Key_Return);
            QCOMPARE(dm->qDOC->value("RAZ").toString().trimmed(), code);   // back on its line
            if (code == QLatin1String("20"))
                QCOMPARE(dm->qYear->value("T20P01C").toString(), QStringLiteral("123.00"));
        }
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    QVERIFY(!listed.isEmpty());
    QStringList want;
    for (const QString &code : listed)
        if (!fss::TableEditorName(e, code, nmp).isEmpty())
            want << code;
    QCOMPARE(called, want);
    ClearFssEditions();
    RegisterFssFamily();
}

// Forming counts the pages on the template the report prints on, names the file and
// marks the report in one go; an accepted report is not unformed; unforming clears
// the mark and the page count.
void TestFssCards::formingOnThePrintingTemplate()
{
    QStringList templates;
    RegisterFssEdition(FssEdition::A16, {.Print = [&templates](QWidget *, const QVariant &, const QString &name, bool preview) {
                                             templates << name + (preview ? "+" : "");
                                             return 3;
                                         }});
    db().execute("update S_OFF set RFSSDK = '7701234568'");
    const qint64 nmr = newReport(17203, QDate(2017, 10, 5));
    db().execute("update S_OFF set RFSSDK = ''");
    TAFSS4_mf mf;
    showRegister(mf);
    Tzr_dlgAnswers answers;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA16FSS4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        QVERIFY(!doc->miPrint->isEnabled());
        answers.Push(Tzr_dlg::mrYes);
        doc->FormOrUnform();
        QVERIFY(doc->Formed);
        QCOMPARE(doc->miForm->text(), QStringLiteral("Расформировать"));
        QVERIFY(doc->windowTitle().endsWith(QStringLiteral("  7701234568_2017_09")));
        doc->PrintReport();
        set("AFSS4", "NMR", nmr, {{"STR", "*"}});
        AFSS4_dm->qAFSS4->refresh();
        doc->FormOrUnform();
        QVERIFY(doc->Formed);
        QCOMPARE(answers.Seen.last().Text2 + "/" + answers.Seen.last().Text3, QStringLiteral("= Запрет =/Принято в ФСС"));
        set("AFSS4", "NMR", nmr, {{"STR", ""}});
        AFSS4_dm->qAFSS4->refresh();
        answers.Push(Tzr_dlg::mrYes);
        doc->FormOrUnform();
        QVERIFY(!doc->Formed);
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    QCOMPARE(templates, QStringList({"p_a17fss4_3", "p_a17fss4_3+"}));
    QCOMPARE(value("select STS || '/' || FNM from AFSS4 where NMR = :N", nmr).toString(), QStringLiteral("/7701234568_2017_09"));
    QCOMPARE(value("select ST1 from A15FSS4 where NMR = :N", nmr).toInt(), 0);
    ClearFssEditions();
    RegisterFssFamily();
}

// The file, its name and the printed pages name the insurer by the number its form
// takes: one not of the Fund's ten digits (the 4-digit "0001" typed into "/") is refused
// at "Сформировать", naming the card's box and what it holds, and nothing is formed.
void TestFssCards::formingRefusesANumberTheFundHasNot_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("rfss");
    QTest::addColumn<QString>("rfssdk");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("2016 additional number") << 16203 << "A15FSS4" << "7701234567" << "0001"
        << "Регистрационный номер в ФСС - 10 цифр: в поле «/» \"0001\" "
           "(исправьте: закройте окно отчета, затем Справочники → Организация, поле «Регистр.номер в ФСС /»)";
    QTest::newRow("2014 registration number") << 14201 << "A14FSS4" << "770123456" << "0001"
        << "Регистрационный номер в ФСС - 10 цифр: в поле «Регистр.номер в ФСС» \"770123456\" "
           "(исправьте: закройте окно отчета, затем Справочники → Организация, поле «Регистр.номер в ФСС»)";
    QTest::newRow("2013 none") << 13201 << "A12FSS4" << "" << ""
        << "Не указан регистрационный номер в ФСС: поле «Регистр.номер в ФСС» пусто "
           "(исправьте: закройте окно отчета, затем Справочники → Организация, поле «Регистр.номер в ФСС»)";
}

// Every check of the file on a value the report copied from the organisation card, in
// every edition: with the card mended since, "Сформировать" asks whether to take the
// card's value (the field, the report's value and the card's; "Да" focused) and forms
// the report with it, the file named by it; with the card unmended the refusal says
// where the value is mended. A second number typed by mistake and then cleared on the
// card is mended so too: the card's empty value is offered, and the report forms with
// its main number.
void TestFssCards::formingOffersTheMendedCardsValue_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("mended");   // empty: the card holds the refused value too
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("cleared");     // the card's field emptied: its empty value is the mended one
    struct Row {
        const char *name;
        int nmp;
        const char *column, *refused, *mended, *caption;
    };
    const Row rows[] = {
        {"2016 /", 16203, "RFSSDK", "0001", "7701234568", "Регистр.номер в ФСС /"},
        {"2017 /", 17203, "RFSSDK", "0001", "7701234568", "Регистр.номер в ФСС /"},
        {"2015 /", 15203, "RFSSDK", "12345", "7701234568", "Регистр.номер в ФСС /"},
        {"2014 number", 14201, "RFSS", "770123456", "7701234560", "Регистр.номер в ФСС"},
        {"2013 number empty", 13201, "RFSS", "", "7701234567", "Регистр.номер в ФСС"},
        {"2016 INN empty", 16203, "INN", "", "7701234567", "ИНН"},
        {"2013 INN empty", 13201, "INN", "", "7701234567", "ИНН"},
    };
    for (const Row &r : rows) {
        QTest::newRow((QByteArray(r.name) + " mended").constData())
            << r.nmp << r.column << r.refused << r.mended << r.caption << false;
        QTest::newRow((QByteArray(r.name) + " unmended").constData())
            << r.nmp << r.column << r.refused << QString() << r.caption << false;
        if (QByteArray(r.column) == "RFSSDK")
            QTest::newRow((QByteArray(r.name) + " cleared").constData())
                << r.nmp << r.column << r.refused << QString() << r.caption << true;
    }
    // An address of nine comma-separated pieces that are not the address card's parts
    // (a place's name where the region code stands, a house with its mark): the file
    // would put each piece under another part's name.
    QTest::newRow("2016 address free text unmended")
        << 16203 << "ADR" << "125009,г. Москва,,,,ул. Тверская,д. 1,," << QString() << "Адрес" << false;
    QTest::newRow("2014 address free text unmended")
        << 14201 << "ADR" << "125009,77,,,,Тверская ул,д. 1,," << QString() << "Адрес" << false;
}

void TestFssCards::formingOffersTheMendedCardsValue()
{
    QFETCH(int, nmp);
    QFETCH(QString, column);
    QFETCH(QString, refused);
    QFETCH(QString, mended);
    QFETCH(QString, caption);
    QFETCH(bool, cleared);
    RegisterFssEdition(FssEditionForPeriod(nmp), {.Print = [](QWidget *, const QVariant &, const QString &, bool) { return 3; }});
    const qint64 nmr = newReport(nmp, QDate(2017, 10, 5));
    const QString table = fss::CopiedFields(FssEditionForPeriod(nmp)).table;
    set(table, "NMR", nmr, {{column, refused}});
    const QString card = mended.isEmpty() && !cleared ? refused : mended;
    const QVariant cardAddress = db().selectValue(QStringLiteral("select first 1 ADR from S_OFF"));
    // The organisation card keeps a field emptied there as null.
    db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", cleared ? QVariant() : QVariant(card)}});
    TAFSS4_mf mf;
    showRegister(mf);
    testkit::closePopups(false);
    Tzr_dlgAnswers answers;
    const bool asked = !mended.isEmpty() || cleared;
    if (asked) {
        answers.Push(Tzr_dlg::mrYes);   // the card's value
        answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
    }
    bool formed = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(doc, Qt::Key_O, Qt::AltModifier);
        testkit::menuAfterCommand();
        formed = doc->Formed;
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    db().execute("update S_OFF set INN = '7701234567', RFSS = '7701234567', RFSSDK = ''");
    db().execute(QStringLiteral("update S_OFF set ADR = :A"), {{"A", cardAddress}});
    QVERIFY(!answers.Seen.isEmpty());
    const Tzr_dlgSeen &first = answers.Seen.first();
    if (!asked) {
        QCOMPARE(first.Text2, QStringLiteral("= Запрет ="));
        QVERIFY2(first.Text3.endsWith(QStringLiteral("(исправьте: закройте окно отчета, затем Справочники → Организация, поле «%1»)").arg(caption)),
                 qPrintable(first.Text3));
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY(!formed);
        QCOMPARE(value(QStringLiteral("select STS from AFSS4 where NMR = :N"), nmr).toString().trimmed(), QString());
        QCOMPARE(value(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), nmr).toString(), refused);
    } else {
        QCOMPARE(testkit::comparisonAsked(answers.Seen), 0);
        QCOMPARE(first.Text3, testkit::differenceLine(caption, refused, mended));
        QCOMPARE(first.FocusButton, quint8(0));
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[1].Text2, QStringLiteral("Сформировать отчет"));
        QVERIFY(formed);
        QCOMPARE(value(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), nmr).toString(), mended);
        // The file is named by the second number, or by the main one where it was cleared.
        const QString named = cleared ? value(QStringLiteral("select RFSS from %1 where NMR = :N").arg(table), nmr).toString()
                                      : mended;
        if (column != QLatin1String("INN"))
            QVERIFY2((!named.isEmpty() && value(QStringLiteral("select FNM from AFSS4 where NMR = :N"), nmr).toString().startsWith(named))
                         || nmp < 16000,
                     qPrintable(value(QStringLiteral("select FNM from AFSS4 where NMR = :N"), nmr).toString()));
    }
    ClearFssEditions();
    RegisterFssFamily();
}

// Every value a 2016 report copies from the organisation card and from its persons'
// employee cards, as the program declares them, the report made before the cards were
// mended: forming asks once, listing the card's caption, the report's value and the
// card's (an address as it reads, a person by name); "Да" forms with the card's value,
// into the file too; "Нет" keeps the report's copy: formed with it, or refused saying
// so. A value the file requires, empty in the report and on the card, is refused
// naming the card's field. Nothing is asked where nothing differs.
void TestFssCards::formingComparesEveryCopyWithTheCard_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("inFile");   // what the file then carries; empty: not checked
    QTest::addColumn<int>("answer");       // mrYes, mrNo; 0: the card empty too
    struct Value {
        const char *old, *card, *inFile;
    };
    const QHash<QString, Value> values = {
        {"LIC", {"", "ul", ""}},
        {"ORG", {"ООО Ромашка", "ООО \"Ромашка\"", "NAME=\"ООО &quot;Ромашка&quot;\""}},
        {"FML", {"", "Иванов", ""}},
        {"IML", {"", "Иван", ""}},
        {"OTL", {"", "Иванович", ""}},
        {"INN", {"", "7701234567", "INN=\"007701234567\""}},
        {"KPP", {"", "770101001", "KPP=\"770101001\""}},
        {"OGRN", {"", "1027700132195", "OGRN=\"001027700132195\""}},
        {"RFSS", {"", "7701234567", "REG_NUM=\"7701234567\""}},
        {"RFSSDK", {"0001", "7701234568", "REG_NUM=\"7701234568\""}},
        {"RFSSKP", {"", "12345", "KPS_NUM=\"12345\""}},
        {"OKVED", {"", "62.01", ""}},
        // An older report's address kept as text, which the file cannot lay out.
        {"ADR", {"125009, г. Москва, Тверская ул., д. 1", "125009,77,,г. Москва,,ул. Тверская,1,,", "Тверская"}},
        {"TLF", {"", "4951234567", "PHONE=\"4951234567\""}},
        {"OTV", {"", "1", ""}},
        {"FMO", {"", "Петров", "CEO=\"Петров"}},
        {"IMO", {"", "Пётр", "Пётр"}},
        {"OTO", {"", "Петрович", "Петрович"}},
        {"FM", {"Пертов", "Петров", "LNAME=\"Петров\""}},
        {"IM", {"Петр", "Пётр", "FNAME=\"Пётр\""}},
        {"OT", {"", "Петрович", "MNAME=\"Петрович\""}},
        {"INN#", {"", "500100732259", "INN=\"500100732259\""}},
        {"NST", {"112-23", "112-233-445 95", "112-233-445 95"}},
        {"GRA", {"", "643", "GR=\"643\""}},
    };
    QTest::newRow("nothing differs") << QString() << QString() << QString() << QString() << QString() << 1;
    const requisites::Declaration d = testkit::declaration(QStringLiteral("4-ФСС 2016–2017"));
    const auto add = [&](const QString &table, const QString &column, const QString &key, bool required) {
        // A value the table has not fails its rows: each declared value is tried.
        const Value v = values.value(key, {"", "", ""});
        for (int answer : {int(Tzr_dlg::mrYes), int(Tzr_dlg::mrNo)})
            QTest::newRow(qPrintable(table + '.' + column + (answer == Tzr_dlg::mrYes ? " Да" : " Нет")))
                << table << column << QString::fromUtf8(v.old) << QString::fromUtf8(v.card) << QString::fromUtf8(v.inFile)
                << answer;
        if (required)
            QTest::newRow(qPrintable(table + '.' + column + " empty on both"))
                << table << column << QString() << QString() << QString() << 0;
    };
    for (const requisites::Copy &c : d.organisation.fields)
        add(d.organisation.table, c.column, c.column, c.required && !c.requiredWhen);
    for (const requisites::CopiedPersons &p : d.persons)
        for (const requisites::Copy &c : p.fields)
            add(p.table, c.column, c.column == QLatin1String("INN") ? QStringLiteral("INN#") : c.column, c.required);
}

void TestFssCards::formingComparesEveryCopyWithTheCard()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, old);
    QFETCH(QString, card);
    QFETCH(QString, inFile);
    QFETCH(int, answer);
    QVERIFY2(column.isEmpty() || answer == 0 || !card.isEmpty(), "no card value for this copy in the test's table");
    QVERIFY2(testkit::declarationFaults(db()).isEmpty(), qPrintable(testkit::declarationFaults(db()).join('\n')));
    const bool person = table.endsWith('B');
    RegisterFssEdition(FssEdition::A16, {.Print = [](QWidget *, const QVariant &, const QString &, bool) { return 3; }});
    // The employee whose row table 4.3 lists.
    const qint64 ins = zr_dm->NextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, INN, NST, GRA) values "
                 "(:I, 'Петров', 'Пётр', 'Петрович', '500100732259', '112-233-445 95', '643')", {{"I", ins}});
    const QString cardTable = person ? QStringLiteral("PASPO") : QStringLiteral("S_OFF");
    const QString cardWhere = person ? QStringLiteral(" where INS = %1").arg(ins) : QString();
    const QVariant before = column.isEmpty() ? QVariant()
                                             : value(QStringLiteral("select %1 from %2%3").arg(column, cardTable, cardWhere), 0);
    const auto restore = qScopeGuard([&] {
        if (!column.isEmpty())
            db().execute(QStringLiteral("update %1 set %2 = :V%3").arg(cardTable, column, cardWhere), {{"V", before}});
        db().execute("delete from AFSS4");
        db().execute("delete from PASPO where INS = :I", {{"I", ins}});
        ClearFssEditions();
        RegisterFssFamily();
    });
    if (!column.isEmpty())
        db().execute(QStringLiteral("update %1 set %2 = :V%3").arg(cardTable, column, cardWhere), {{"V", card}});
    const qint64 nmr = newReport(16203, QDate(2016, 10, 5));
    db().execute("insert into A15FSS4B (NMB, NMR, INS, FM, IM, OT, INN, NST, GRA) select :B, :N, INS, FM, IM, OT, INN, "
                 "NST, GRA from PASPO where INS = :I",
                 {{"B", zr_dm->NextId()}, {"N", nmr}, {"I", ins}});
    if (!column.isEmpty())
        db().execute(QStringLiteral("update %1 set %2 = :V where NMR = :N").arg(table, column), {{"V", old}, {"N", nmr}});
    TAFSS4_mf mf;
    showRegister(mf);
    Tzr_dlgAnswers answers;
    bool formed = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        if (answer && !column.isEmpty())
            answers.Push(answer);               // the cards' values
        answers.Push(Tzr_dlg::mrYes);           // "Сформировать отчет"
        doc->FormOrUnform();
        formed = doc->Formed;
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    QStringList said;
    for (const Tzr_dlgSeen &d : answers.Seen)
        said << d.Text1 + '/' + d.Text2 + '/' + d.Text3;
    const int asked = testkit::comparisonAsked(answers.Seen);
    if (column.isEmpty() || answer == 0) {
        QVERIFY2(asked < 0, qPrintable(said.join('\n')));
        if (column.isEmpty()) {
            QVERIFY2(formed, qPrintable(said.join('\n')));
            return;
        }
        const QString caption = person ? requisites::EmployeeCardCaption(column) : requisites::CardCaption(column);
        QVERIFY(!formed);
        QVERIFY2(said.first().contains(QStringLiteral("«%1»").arg(caption))
                     && said.first().contains(person ? requisites::OnEmployeeCard(caption)
                                                     : QStringLiteral("Справочники → Организация, поле «%1»").arg(caption)),
                 qPrintable(said.join('\n')));
        return;
    }
    QVERIFY2(asked == 0, qPrintable(said.join('\n')));
    const Tzr_dlgSeen &question = answers.Seen[asked];
    QCOMPARE(question.FocusButton, quint8(0));
    QVERIFY2(!question.Text3.contains('\n'), qPrintable(question.Text3));   // the one value that differs
    const QString caption = person ? requisites::EmployeeCardCaption(column) : requisites::CardCaption(column);
    QVERIFY2(question.Text3.startsWith((person ? QStringLiteral("Петров Пётр Петрович, ") : QString())
                                       + testkit::differenceLine(caption, old, QString()).chopped(1)),
             qPrintable(question.Text3));
    if (column == QLatin1String("ADR"))   // as it reads, not as stored
        QVERIFY2(!question.Text3.contains(card) && question.Text3.contains(QStringLiteral("ул.\u00A0Тверская")),
                 qPrintable(question.Text3));
    const QString stored = value(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), nmr).toString();
    const QString file = Cp1251::decode(fss::xml::Text(fss::xml::Load(db(), nmr)));
    if (answer == Tzr_dlg::mrYes) {
        QVERIFY2(formed, qPrintable(said.join('\n')));
        QCOMPARE(stored.trimmed(), card);
        if (!inFile.isEmpty())
            QVERIFY2(file.contains(inFile), qPrintable(file.left(1500)));
        return;
    }
    QCOMPARE(stored.trimmed(), old);
    if (!formed)
        QVERIFY2(said.last().contains(requisites::KeptCopyWords()), qPrintable(said.join('\n')));
    // An address kept is refused for what is wrong with it: the words name the field.
    const requisites::Declaration declared = testkit::declaration(QStringLiteral("4-ФСС 2016–2017"));
    const requisites::Copy *copy = person ? nullptr : declared.organisation.find(column);
    if (!formed && copy && copy->shown == requisites::Copy::Shown::Address)
        QVERIFY2(said.last().section(requisites::KeptCopyWords(), 0, 0).contains(QStringLiteral("«%1»").arg(caption)),
                 qPrintable(said.join('\n')));
}

void TestFssCards::formingRefusesANumberTheFundHasNot()
{
    QFETCH(int, nmp);
    QFETCH(QString, table);
    QFETCH(QString, rfss);
    QFETCH(QString, rfssdk);
    QFETCH(QString, refusal);
    int printed = 0;
    RegisterFssEdition(FssEditionForPeriod(nmp), {.Print = [&printed](QWidget *, const QVariant &, const QString &, bool) {
                                                      ++printed;
                                                      return 3;
                                                  }});
    const qint64 nmr = newReport(nmp, QDate(2016, 10, 5));
    set(table, "NMR", nmr, {{"RFSS", rfss}, {"RFSSDK", rfssdk}});
    // The organisation's card holds the same numbers: nothing better to offer.
    db().execute("update S_OFF set RFSS = :R, RFSSDK = :D", {{"R", rfss}, {"D", rfssdk}});
    TAFSS4_mf mf;
    showRegister(mf);
    Tzr_dlgAnswers answers;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        answers.Push(Tzr_dlg::mrYes);
        doc->FormOrUnform();
        QVERIFY(!doc->Formed);
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    db().execute("update S_OFF set RFSS = '7701234567', RFSSDK = ''");
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.first().Text2 + "/" + answers.Seen.first().Text3, QStringLiteral("= Запрет =/") + refusal);
    QCOMPARE(printed, 0);
    QCOMPARE(value("select STS || FNM from AFSS4 where NMR = :N", nmr).toString(), QString());
    ClearFssEditions();
    RegisterFssFamily();
}

// Forming and unforming read the list of tables again on the table the user was on,
// whatever the printed form's preparation did with the list meanwhile.
void TestFssCards::formingKeepsTheTableChosen()
{
    testkit::installTemplate(QStringLiteral("p_a16fss4_3"));
    newReport(16203, QDate(2016, 10, 5));
    TAFSS4_mf mf;
    showRegister(mf);
    Tzr_dlgAnswers answers;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA16FSS4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        auto table = [doc] { return doc->g->model()->index(doc->g->currentIndex().row(), 0).data().toString(); };
        for (int i = 0; i < 15 && !table().contains(QStringLiteral("4.3")); ++i)
            testkit::key(doc->g, Qt::Key_Down);
        const QString chosen = table();
        QVERIFY2(chosen.contains(QStringLiteral("4.3")), qPrintable(chosen));
        answers.Push(Tzr_dlg::mrYes);
        doc->FormOrUnform();
        QVERIFY(doc->Formed);
        QCOMPARE(table(), chosen);
        answers.Push(Tzr_dlg::mrYes);
        doc->FormOrUnform();
        QVERIFY(!doc->Formed);
        QCOMPARE(table(), chosen);
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
}

// Forming and unforming chosen from "Отчет" with the keyboard, each confirmed in its
// question: the menu drops down again on the item used once the report window has the
// keyboard back, and the list stays on the table the user was on.
void TestFssCards::menuDownAgainTableStays()
{
    testkit::installTemplate(QStringLiteral("p_a16fss4_3"));
    newReport(16203, QDate(2016, 10, 5));
    TAFSS4_mf mf;
    showRegister(mf);
    testkit::closePopups(false);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA16FSS4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        auto table = [doc] { return doc->g->model()->index(doc->g->currentIndex().row(), 0).data().toString(); };
        for (int i = 0; i < 15 && !table().contains(QStringLiteral("4.3")); ++i)
            testkit::key(doc->g, Qt::Key_Down);
        const QString chosen = table();
        QVERIFY2(chosen.contains(QStringLiteral("4.3")), qPrintable(chosen));
        for (const auto &[item, reopenedOn] : {std::pair{"Сформировать", "Расформировать"}, std::pair{"Расформировать", "Сформировать"}}) {
            testkit::when<Tzr_dlg>([](Tzr_dlg *d) { QTest::mouseClick(d->bYes, Qt::LeftButton); });
            testkit::pickFromPopup(QString::fromUtf8(item));
            testkit::key(doc, Qt::Key_O, Qt::AltModifier);
            QString tableThen;
            QCOMPARE(testkit::menuAfterCommand([&] { tableThen = table(); }), QString::fromUtf8(reopenedOn));
            QCOMPARE(tableThen, chosen);
            QCOMPARE(doc->Formed, QString::fromUtf8(item) == QStringLiteral("Сформировать"));
        }
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
}

// The report window opens with the keyboard in its list of tables: Down and Up move
// it at once, before anything was clicked.
void TestFssCards::opensWithTheKeyboardInTheList()
{
    newReport(16203, QDate(2016, 10, 5));
    TAFSS4_mf mf;
    showRegister(mf);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA16FSS4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        QCOMPARE(doc->focusWidget(), doc->g);
        QCOMPARE(doc->g->currentIndex().row(), 0);
        testkit::key(doc, Qt::Key_Down);
        testkit::key(doc, Qt::Key_Down);
        QCOMPARE(doc->g->currentIndex().row(), 2);
        testkit::key(doc, Qt::Key_Up);
        QCOMPARE(doc->g->currentIndex().row(), 1);
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
}

// A menu dropped down by its key shows no item chosen; one Return runs its first item
// that can run (a second one was needed), and the menu drops down again after it.
void TestFssCards::oneReturnRunsTheMenuItem()
{
    newReport(16203, QDate(2016, 10, 5));
    TAFSS4_mf mf;
    showRegister(mf);
    testkit::closePopups(false);
    Tzr_dlgAnswers answers;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA16FSS4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        answers.Push(Tzr_dlg::mrNo);
        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(doc, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Сформировать отчет"));
        QVERIFY(!doc->Formed);
        QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Сформировать"));
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
}

// With no printed form (or its template unreadable) forming says so with the
// template's name and forms nothing.
void TestFssCards::missingTemplateFormsNothing()
{
    // A printed form whose template cannot be read prepares no page.
    QStringList asked;
    RegisterFssEdition(FssEdition::A12, {.Print = [&asked](QWidget *, const QVariant &, const QString &name, bool) {
                                             asked << name;
                                             return 0;
                                         }});
    const qint64 nmr = newReport(13201, QDate(2013, 4, 5));
    TAFSS4_mf mf;
    showRegister(mf);
    Tzr_dlgAnswers answers;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA12FSS4_doc *>(w); }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        answers.Push(Tzr_dlg::mrYes);
        doc->FormOrUnform();
        QVERIFY(!doc->Formed);
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[1].Text2, QStringLiteral("Файл отчета не найден."));
    QCOMPARE(answers.Seen[1].Text3, QStringLiteral("p_a12fss4"));
    QCOMPARE(value("select STS || FNM from AFSS4 where NMR = :N", nmr).toString(), QString());
    QCOMPARE(value("select ST1 from A12FSS4 where NMR = :N", nmr).toInt(), 0);
    QCOMPARE(asked, QStringList{"p_a12fss4"});
    ClearFssEditions();
    RegisterFssFamily();
}

TESTKIT_REGISTER(TestFssCards)
#include "tst_fss_cards.moc"

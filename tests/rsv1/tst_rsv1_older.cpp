// The report windows of the RSV-1 forms of 2010 to 2013 as a user meets them, one
// table over the 2011, 2012 and 2013 forms: the reference books under "Справочники",
// the pack numbers a copy keeps, "Печать" without its template, the section cards'
// bounds and place, the tariff cards' column headings, line captions and typing, the
// title card's "Прекращение деятельности", and a title-page
// value longer than its boxes, said and not printed cut.
#include "core/books/s_okved_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/custom_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_doc.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/rsv1.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_older {
#endif

namespace {

Database &db() { return zr_dm->db; }

// One of the three forms: a period of it, its report table, its window and template.
struct OldForm {
    int nmp;
    QString table;
    QString tariffRaz;
    QString templateName;
};

OldForm formOf(const QString &tag)
{
    if (tag.startsWith(QLatin1String("2011")))
        return {11403, QStringLiteral("A10RSV1"), QStringLiteral("2"), QStringLiteral("p_a10rsv1")};
    if (tag.startsWith(QLatin1String("2012")))
        return {12403, QStringLiteral("A12RSV1"), QStringLiteral("20"), QStringLiteral("p_a12rsv1")};
    return {13403, QStringLiteral("A13RSV1"), QStringLiteral("21"), QStringLiteral("p_a13rsv1")};
}

// A report as "Создать" leaves it: the register row, the report row with the
// organisation, the default rows of its form.
qint64 newReport(const OldForm &f, const QString &okopf = QStringLiteral("65"))
{
    const qint64 nmr = db().nextId();
    WriteScope scope(db());
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS) values (:N, '2013-10-10', :P, 0, '')"),
                 {{"N", nmr}, {"P", f.nmp}});
    db().execute(QStringLiteral("insert into %1 (NMR, LIC, ORG, INN, KPP, RPFR, OKATO, OKVED, OTV) values "
                                "(:N, 'ul', 'ООО Вертан', '7701234567', '770101001', '087-123-456789', "
                                "'45286555000', '62.01', '1')").arg(f.table),
                 {{"N", nmr}});
    if (f.table == QLatin1String("A10RSV1")) {
        db().execute(QStringLiteral("update A10RSV1 set TAR = '00', OKOPF = :O, OKFS = '16' where NMR = :N"),
                     {{"N", nmr}, {"O", okopf}});
        rsv1::a10::AddDefaultRows(nmr);
    } else {
        rsv1::a13::AddDefaultRows(f.table == QLatin1String("A12RSV1") ? rsv1::a12::Year2012() : rsv1::a13::Year2013(),
                                  nmr);
    }
    scope.commit();
    return nmr;
}

void markFormed(qint64 nmr)
{
    db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 7, PCH2 = 9 where NMR = :N"), {{"N", nmr}});
}

// The module window on the report and the report's window of its form over it.
struct Window {
    TARSV1_mf mf;
    std::unique_ptr<TA13RSV1_doc> w;
    Window(const OldForm &f, qint64 nmr)
    {
        mf.OpenRegister();
        if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
            qFatal("no register row");
        if (f.table == QLatin1String("A10RSV1"))
            w = std::make_unique<TA10RSV1_doc>(&mf);
        else if (f.table == QLatin1String("A12RSV1"))
            w = std::make_unique<TA13RSV1_doc>(rsv1::a12::Year2012(), &mf);
        else
            w = std::make_unique<TA13RSV1_doc>(&mf);
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->show();
        testkit::activate(w.get());
    }
    ~Window() { w->close(); }
};

QStringList menuTexts(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << a->text();
    return out;
}

bool isPreview(QWidget *w) { return qobject_cast<Tzr_pp *>(w) != nullptr; }

// Ctrl+P, "Форма РСВ-1 ПФР" in the window, as a user prints; what the print said (its
// messages answered) and the first page of the preview, closed by Esc. False when no
// preview came.
bool printByKeys(Window &w, QList<Tzr_dlgSeen> &said, QStringList &title)
{
    bool previewed = false;
    testkit::whenModal(isPreview, [&](QWidget *m) {
        auto *pp = static_cast<Tzr_pp *>(m);
        previewed = true;
        if (pp->frxReport.pageCount() > 0)
            title = testkit::pageTexts(pp->frxReport.pages().first());
        testkit::key(pp, Qt::Key_Escape);
    });
    Tzr_dlgAnswers answers;
    testkit::closePopups(false);    // the print menu is this test's to open
    testkit::pickFromPopup(QStringLiteral("Форма РСВ-1 ПФР"));
    testkit::key(w.w->g, Qt::Key_P, Qt::ControlModifier);
    const bool shown = QTest::qWaitFor([&] { return previewed; }, testkit::stepTimeout());
    testkit::closePopups(true);     // the menu the window drops down again
    testkit::settle();
    said = answers.Seen;
    return shown;
}

// Enter on the line `raz` of a new report of the form the current data tag names (a
// 2011 tariff line with a tariff); `act` gets the card that opens and the report
// window, and closes the card. False when no card came.
bool onSectionCard(const QString &raz, const std::function<void(QWidget *card, QWidget *report)> &act)
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    if (raz == f.tariffRaz && f.table == QLatin1String("A10RSV1"))
        db().execute(QStringLiteral("update A10RSV1A set TAR = '01'"));
    Window w(f, newReport(f));
    if (!w.w->List()->locate(QStringLiteral("RAZ"), raz))
        return false;
    bool opened = false;
    testkit::whenModal([](QWidget *m) { return qobject_cast<Tzr_bk *>(m) != nullptr; }, [&](QWidget *m) {
        opened = true;
        act(m, w.w.get());
    });
    testkit::key(w.w->g, Qt::Key_Return);
    testkit::settle();
    return opened;
}

class TestRsv1Older : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void referenceBooksByKeys_data();
    void referenceBooksByKeys();
    void copyKeepsPackNumbers_data();
    void copyKeepsPackNumbers();
    void printWithoutTemplate_data();
    void printWithoutTemplate();
    void sectionCardBounds_data();
    void sectionCardBounds();
    void tariffCardCaptions_data();
    void tariffCardCaptions();
    void cessationLabelWhole_data();
    void cessationLabelWhole();
    void titleValueLongerThanItsBoxes();

private:
    testkit::StandInMain m_main{QDate(2013, 10, 12)};
};

void TestRsv1Older::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_older"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-123-456789', OKATO = '45286555000', OKVED = '62.01'"));
    dm->qS_OFF.open();
    SetMainWindow(&m_main);
    RegisterRsv1Family();
    ARSV1_dm = new TARSV1_dm(qApp);
    A10RSV1_dm = new TA10RSV1_dm(qApp);
    A12RSV1_dm = new TA12RSV1_dm(qApp);
    A13RSV1_dm = new TA13RSV1_dm(qApp);
}

void TestRsv1Older::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    testkit::resetSteps();
    testkit::closePopups(true);
}

void TestRsv1Older::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1Older::cleanupTestCase()
{
    SetMainWindow(nullptr);
    delete A13RSV1_dm;
    delete A12RSV1_dm;
    delete A10RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1Older::referenceBooksByKeys_data()
{
    QTest::addColumn<QStringList>("items");   // "Справочники" in the window's menu
    QTest::addColumn<QStringList>("opened");  // what each item opened, as a reference book of the year
    QTest::newRow("2011") << QStringList{"Тарифы"} << QStringList{"TV_TAR_fm true 2011"};
    QTest::newRow("2012") << QStringList{"Тарифы", "ОКВЭД"}
                          << QStringList{"TV_TAR_fm true 2012", "TS_OKVED_fm true 2012"};
    QTest::newRow("2013") << QStringList{"Тарифы", "ОКВЭД"}
                          << QStringList{"TV_TAR_fm true 2013", "TS_OKVED_fm true 2013"};
}

// Alt+S drops "Справочники" down; each item shows its list to be read, not chosen from.
void TestRsv1Older::referenceBooksByKeys()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, opened);
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    Window w(f, newReport(f));
    QCOMPARE(menuTexts(w.w->pmSpr), items);
    QCOMPARE(w.w->tbSpr->menu(), w.w->pmSpr);
    QVERIFY(w.w->aSpr->isEnabled());
    QStringList seen;
    for (const QString &item : items) {
        testkit::whenModal([](QWidget *m) { return qobject_cast<TCustom_fm *>(m) != nullptr; }, [&seen](QWidget *m) {
            auto *fm = static_cast<TCustom_fm *>(m);
            seen << QLatin1String(fm->metaObject()->className()) + QLatin1Char(' ')
                        + fm->Prms->GetValue(QStringLiteral("_spr")).toString() + QLatin1Char(' ')
                        + fm->Prms->GetValue(QStringLiteral("GOD_")).toString();
            testkit::key(fm, Qt::Key_Escape);
        });
        const qsizetype before = seen.size();
        testkit::closePopups(false);    // the menu is this test's to open
        testkit::pickFromPopup(item);
        testkit::key(w.w->g, Qt::Key_S, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return seen.size() > before; }, testkit::stepTimeout()));
        testkit::closePopups(true);     // the menu the window drops down again after the command
        testkit::settle();
    }
    QCOMPARE(seen, opened);
}

void TestRsv1Older::copyKeepsPackNumbers_data()
{
    QTest::addColumn<int>("unused");
    QTest::newRow("2011") << 0;
    QTest::newRow("2012") << 0;
    QTest::newRow("2013") << 0;
}

// "Копия" of a formed report: a correction that is not formed and carries the
// source's pack numbers.
void TestRsv1Older::copyKeepsPackNumbers()
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    const qint64 source = newReport(f);
    markFormed(source);
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    testkit::whenModal([](QWidget *m) { return qobject_cast<Tzr_bk *>(m) != nullptr; },
                       [](QWidget *m) { testkit::key(m, Qt::Key_Return, Qt::ControlModifier); });
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aCpyExecute();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Копировать"));
    }
    QCOMPARE(db().selectValue(QStringLiteral("select list(STS || ':' || KOR || ':' || PCH || ':' || PCH2, ' ') from "
                                             "(select * from ARSV1 where NMR <> :N)"),
                              {{"N", source}})
                 .toString(),
             QStringLiteral(":1:7:9"));
    QCOMPARE(db().selectValue(QStringLiteral("select count(*) from %1").arg(f.table)).toInt(), 2);
}

void TestRsv1Older::printWithoutTemplate_data()
{
    copyKeepsPackNumbers_data();
}

// "Печать" of a formed report whose template is missing says so, with its name.
void TestRsv1Older::printWithoutTemplate()
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    QFile::remove(Tzr_pp::TemplatePath(f.templateName));
    const qint64 nmr = newReport(f);
    markFormed(nmr);
    Window w(f, nmr);
    QVERIFY(w.w->Formed);
    QList<Tzr_dlgSeen> said;
    QStringList title;
    QVERIFY(printByKeys(w, said, title));
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].Text2, QStringLiteral("Файл отчета не найден."));
    QCOMPARE(said[0].Text3, f.templateName);
}

void TestRsv1Older::sectionCardBounds_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QStringList>("lengths");   // "edit=length": the most it takes
    QTest::addColumn<bool>("atWindowEdge");     // the card stands at the report window's left edge + 2
    QTest::addColumn<bool>("footnote");         // "* Федеральный закон ..." under the table
    QTest::newRow("2013 2.1") << "21" << QStringList{"eP201N=12", "eP201M1=11", "eP201G=12", "eP260M1=6", "eP261G=6"}
                              << true << true;
    QTest::newRow("2013 2.2") << "22" << QStringList{"eP280N=12", "eP280M3=11", "eP285G=6"} << true << true;
    QTest::newRow("2013 1") << "10" << QStringList{"eP100PST=12", "eP141FMS=12"} << false << false;
    QTest::newRow("2013 3.3") << "33" << QStringList{"eP331G=6", "eP334M1=9", "eP335M1=12", "eP333G=8"} << false
                              << false;
    QTest::newRow("2012 2") << "20" << QStringList{"eP201N=12", "eP274M2=11", "eP260G=6"} << true << true;
    QTest::newRow("2012 3.4") << "34" << QStringList{"eP341A=9", "eP344B=6", "eP345N=8"} << false << false;
    QTest::newRow("2011 2") << "2" << QStringList{"eP201N=9", "eP201M1=9"} << false << false;
    QTest::newRow("2011 4.2") << "42" << QStringList{"eP421G=6", "eP427M1=9", "eP423G=8"} << false << false;
}

// Enter on a section line opens its card: each edit as long as its figure may be,
// the tariff caption "Кат", and the wide tariff tables at the report window's left.
void TestRsv1Older::sectionCardBounds()
{
    QFETCH(QString, raz);
    QFETCH(QStringList, lengths);
    QFETCH(bool, atWindowEdge);
    QFETCH(bool, footnote);
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(onSectionCard(raz, [&](QWidget *m, QWidget *report) {
        for (const QString &l : lengths) {
            const QStringList nameLength = l.split(QLatin1Char('='));
            auto *e = m->findChild<TZRNumberEditEh *>(nameLength[0]);
            QVERIFY2(e, qPrintable(nameLength[0]));
            QCOMPARE(e->maxLength(), nameLength[1].toInt());
        }
        QStringList labels;
        for (QLabel *label : m->findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels.contains(QStringLiteral("* Федеральный закон от 24 июля 2009 г. №212-ФЗ")), footnote);
        if (raz == f.tariffRaz) {
            auto *tar = m->findChild<TZREditEh *>(QStringLiteral("eTAR"));
            QVERIFY(tar);
            QCOMPARE(tar->Caption()->Caption(), QStringLiteral("Кат"));
        }
        if (atWindowEdge)
            QCOMPARE(m->x(), report->x() + 2);
        testkit::key(m, Qt::Key_Escape);
    }));
}

// The labels of a card that stand beside the editor `e` (`beside`: their rectangle
// takes in its vertical middle, left of it) or over it (their rectangle takes in its
// horizontal middle, above the table's first figures at `top` and below the tariff),
// in reading order, joined by " / ".
QString labelsAt(QWidget *card, QWidget *e, int top, bool beside)
{
    const QRect at(e->mapTo(card, QPoint()), e->size());
    QList<QLabel *> found;
    for (QLabel *l : card->findChildren<QLabel *>()) {
        const QRect r(l->mapTo(card, QPoint()), l->size());
        if (l->isVisible() && (beside ? r.right() < at.left() && r.top() <= at.center().y() && r.bottom() >= at.center().y()
                                      : r.bottom() < top && r.top() > top - 70 && r.left() <= at.center().x() &&
                                            r.right() >= at.center().x()))
            found << l;
    }
    const auto place = [card, beside](QLabel *l) {
        const QPoint p = l->mapTo(card, QPoint());
        return beside ? p.x() : p.y();
    };
    std::sort(found.begin(), found.end(), [&](QLabel *a, QLabel *b) { return place(a) < place(b); });
    QStringList texts;
    for (QLabel *l : found)
        texts << l->text();
    return texts.join(QStringLiteral(" / "));
}

void TestRsv1Older::tariffCardCaptions_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("first");          // the first line's field stem
    QTest::addColumn<QStringList>("captions");   // "editor=what stands beside it"
    const QString paid = QStringLiteral("ОПС: Сумма выплат и иных вознаграждений, начисленных в пользу физических "
                                        "лиц (ст.7)*");
    const QString base = QStringLiteral("База для начисления страховых взносов на ОПС");
    const QString charged = QStringLiteral("Начислено страховых взносов на ОПС");
    QTest::newRow("2013 2.1") << "21" << "P201"
                              << QStringList{"eP201N=201 / " + paid + " / 1966 г.р. и старше",
                                             "eP203M3=203 / " + paid + " / иностр и без гражд",
                                             "eP213N=213 / Суммы, не подлежащие обложению страховыми взносами (ст.9)* / "
                                             "иностр и без гражд",
                                             "eP223G=223 / Сумма расходов, принимаемых к вычету (ч.7 ст.8)* / иностр и "
                                             "без гражд",
                                             "eP233N=233 / Суммы, превышающие предельную величину базы для начисления "
                                             "страховых взносов (ст.8)* / иностр и без гражд",
                                             "eP240G=240 / " + base + " / на страховую часть",
                                             "eP241M1=241 / " + base + " / на накопительную часть",
                                             "eP250G=250 / " + charged + " / на страховую часть",
                                             "eP271N=271 / ОМС: Сумма выплат и иных вознаграждений (ст.7)*"};
    QTest::newRow("2013 2.2") << "22" << "P280" << QStringList{"eP285G=285 / Количество физлиц"};
    QTest::newRow("2012 2") << "20" << "P201"
                            << QStringList{"eP202N=202 / " + paid + " / 1967 г.р. и моложе",
                                           "eP213M2=213 / Суммы, не подлежащие обложению страховыми взносами (ст.9)* / "
                                           "иностр и без гражд",
                                           "eP240G=240 / " + base + " / 1966 г.р. и старше",
                                           "eP241G=241 / " + base + " / 1967 г.р. и моложе",
                                           "eP251M3=251 / " + charged + " / накопительная часть",
                                           "eP252G=252 / " + charged + " / с сумм, превыш предел",
                                           "eP260G=260 / Кол-во физ.лиц, по которым база превыс. предел (ст.8)*",
                                           "eP274N=274 / Суммы,превышающие предельную величину базы (ст.8)*"};
    QTest::newRow("2011 2") << "2" << "P201" << QStringList{"eP201N=201 /    лицам 1966 г.р. и старше"};
}

// The tariff tables of the three forms: the columns "на начало ОП" and "с начала
// РП" under "Всего", then the three months under "В т.ч. за последние три месяца
// ОП", the lines under their groups' captions; typed figures land in the column they
// are typed in, Tab goes left to right past the computed total.
void TestRsv1Older::tariffCardCaptions()
{
    QFETCH(QString, raz);
    QFETCH(QString, first);
    QFETCH(QStringList, captions);
    QVERIFY(onSectionCard(raz, [&](QWidget *m, QWidget *) {
        auto *bk = qobject_cast<TA13RSV1_sec_bk *>(m);
        QVERIFY(bk);
        const QStringList columns{"N", "G", "M1", "M2", "M3"};
        const QStringList heads{"Всего / на начало ОП", "Всего / с начала РП",
                                "В т.ч. за последние три месяца ОП / 1 месяц",
                                "В т.ч. за последние три месяца ОП / 2 месяц",
                                "В т.ч. за последние три месяца ОП / 3 месяц"};
        QList<QWidget *> cells;
        for (const QString &c : columns) {
            cells << m->findChild<QWidget *>(QStringLiteral("e") + first + c);
            QVERIFY2(cells.last(), qPrintable(first + c));
        }
        int top = m->height();
        for (TZRNumberEditEh *e : m->findChildren<TZRNumberEditEh *>())
            top = std::min(top, e->mapTo(m, QPoint()).y());
        for (int j = 0; j < columns.size(); ++j) {
            QCOMPARE(labelsAt(m, cells[j], top, false), heads[j]);
            if (j > 0)
                QVERIFY(cells[j]->mapTo(m, QPoint()).x() > cells[j - 1]->mapTo(m, QPoint()).x());
        }
        for (const QString &c : captions) {
            const QString name = c.section(QLatin1Char('='), 0, 0);
            auto *e = m->findChild<QWidget *>(name);
            QVERIFY2(e, qPrintable(name));
            QCOMPARE(labelsAt(m, e, 0, true), c.section(QLatin1Char('='), 1));
        }
        // Typed from the first figure on: N, then Tab to the first month, past the total.
        cells[0]->setFocus();
        testkit::type(m, QStringLiteral("100"));
        testkit::key(m, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cells[2]);
        testkit::type(m, QStringLiteral("5"));
        testkit::key(m, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cells[3]);
        testkit::type(m, QStringLiteral("7"));
        testkit::key(m, Qt::Key_Tab);
        const auto figure = [&](const char *c) { return bk->DataSet->fieldByName(first + QLatin1String(c))->asFloat(); };
        QCOMPARE(figure("N"), 100.0);
        QCOMPARE(figure("M1"), 5.0);
        QCOMPARE(figure("M2"), 7.0);
        QCOMPARE(figure("G"), 112.0);
        QStringList faults = testkit::layoutFaults(m, bk->pBlank);
        // The group captions and headings wrap: every line of them within the label.
        for (QLabel *l : bk->pBlank->findChildren<QLabel *>())
            if (l->wordWrap() && l->heightForWidth(l->width()) > l->height())
                faults << QStringLiteral("«%1»: %2 of %3 pixels high").arg(l->text()).arg(l->height()).arg(
                              l->heightForWidth(l->width()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        testkit::key(m, Qt::Key_Escape);
    }));
}

void TestRsv1Older::cessationLabelWhole_data()
{
    QTest::addColumn<int>("unused");
    QTest::newRow("2012") << 0;
    QTest::newRow("2013") << 0;
}

// The title card shows "Прекращение деятельности" whole beside its box.
void TestRsv1Older::cessationLabelWhole()
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    const qint64 nmr = newReport(f);
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
    bool seen = false;
    testkit::whenModal([](QWidget *m) { return qobject_cast<Tzr_bk *>(m) != nullptr; }, [&seen](QWidget *m) {
        auto *likv = m->findChild<QCheckBox *>(QStringLiteral("cLIKV"));
        QVERIFY(likv);
        QCOMPARE(likv->text(), QStringLiteral("Прекращение деятельности"));
        QVERIFY2(likv->sizeHint().width() <= likv->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(likv->sizeHint().width()).arg(likv->width())));
        QVERIFY(likv->geometry().right() < likv->parentWidget()->width());
        seen = true;
        testkit::key(m, Qt::Key_Escape);
    });
    mf.aOpeExecute();
    testkit::settle();
    QVERIFY(seen);
}

// A 2011 title page with an OKOPF of five characters for its two boxes: the print
// names it and leaves its boxes empty instead of printing "12".
void TestRsv1Older::titleValueLongerThanItsBoxes()
{
    const OldForm f = formOf(QStringLiteral("2011"));
    testkit::installTemplate(f.templateName);
    const qint64 nmr = newReport(f, QStringLiteral("12300"));
    markFormed(nmr);
    Window w(f, nmr);
    QList<Tzr_dlgSeen> said;
    QStringList title;
    QVERIFY(printByKeys(w, said, title));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].Text2.split(QLatin1Char('\n')).contains(QStringLiteral("ОКОПФ: 12300 — знаков 5, клеток 2")),
             qPrintable(said[0].Text1 + QLatin1Char('|') + said[0].Text2));
    const qsizetype at = title.indexOf(QStringLiteral("ОКОПФ"));
    QVERIFY(at >= 0 && at + 1 < title.size());
    QCOMPARE(title[at + 1], QStringLiteral("ОКФС"));
    // The value that fits beside it prints as ever.
    QCOMPARE(title.mid(at + 2, 2), (QStringList{"1", "6"}));
}

} // namespace

TESTKIT_MAIN(TestRsv1Older)
#include "tst_rsv1_older.moc"
#ifndef Q_MOC_RUN
} }
#endif

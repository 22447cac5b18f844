// SZV-M through its real windows, offscreen, on a fresh database: a report created
// from the register, filled from the employee book, formed and exported (the file
// byte for byte against a golden file and against the Fund's schema); the register
// order, copying with persons, deleting, unforming, and the commands that must
// leave nothing half done when they fail.
#include <QScopeGuard>

#include "core/appinfo.h"
#include "core/families.h"
#include "core/mainwindow.h"
#include "core/module_mf.h"
#include "core/dm.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zrcontrols.h"
#include "ndfl/szvm/a16szvm_bk.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_doc.h"
#include "ndfl/szvm/a16szvm_exp.h"
#include "ndfl/szvm/a16szvm_pp.h"
#include "ndfl/szvm/a16szvma_bk.h"
#include "ndfl/szvm/a16szvm_v_per.h"
#include "ndfl/szvm/a16szvm_v_per_fm.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "ndfl/szvm/aszvm_mf.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"
#include "testkit/copies.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <stdexcept>

#ifndef Q_MOC_RUN
namespace { namespace tst_szvm_windows {
#endif

using testkit::when;

namespace {

const char *SzvmXsd = "SZV-M/ОДВ_1_2018/ВС/Входящие/СЗВ-М_2017-01-01.xsd";

Database &db() { return zr_dm->db; }

QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    return db().selectValue(sql, params);
}

// count(*) is a BIGINT, which the data layer hands over as an exact Decimal.
int count(const QString &sql, const QVariantMap &params = {})
{
    const std::optional<Decimal> d = Decimal::fromVariant(scalar(sql, params));
    return d ? int(d->toInt64Rounded()) : -1;
}

// A register row, its report row and persons for the given employees, by SQL.
qint64 makeReport(const QDate &dat, const QString &god, const QString &per, const QString &sts = QString(),
                  const QString &str = QString(), const QList<int> &employees = {})
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ASZVM (NMR, DAT, GOD, PER, SVE, STS, STR, PRM, FNM1, FNM2, GUID) "
                                "values (:NMR, :DAT, :GOD, :PER, '1', :STS, :STR, 'примечание', :FNM1, :FNM2, :GUID)"),
                 {{"NMR", nmr}, {"DAT", dat}, {"GOD", god}, {"PER", per}, {"STS", sts}, {"STR", str},
                  {"FNM1", sts.isEmpty() ? QString() : QStringLiteral("ПФР")},
                  {"FNM2", sts.isEmpty() ? QString() : QStringLiteral("087-105-000001_087000_СЗВ-М_20170101")},
                  {"GUID", sts.isEmpty() ? QString() : QStringLiteral("11111111-2222-3333-4444-555555555555")}});
    // The organisation's details copied from its card, as a report made now has them.
    db().execute(QStringLiteral("insert into A16SZVM (NMR, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, OPFR, RDLG, RFIO, DATP) "
                                "select :NMR, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, '087105', 'Директор', "
                                "'Иванов И.И.', 0 from S_OFF"),
                 {{"NMR", nmr}});
    for (int ins : employees)
        db().execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS, NPP) values (gen_id(NMR_ID, 1), :NMR, :INS, 7)"),
                     {{"NMR", nmr}, {"INS", ins}});
    return nmr;
}

// Picks the month in the picker once it is shown.
void pickMonth(const QString &per, const QString &year = QString())
{
    when<TA16SZVM_V_PER_fm>([per, year](TA16SZVM_V_PER_fm *p) {
        if (!year.isEmpty()) {
            p->eGOD->setFocus();
            p->eGOD->selectAll();
            QTest::keyClicks(p->eGOD, year);
        }
        p->MonthList->locate(QStringLiteral("PER"), per);
        p->g->setFocus();
        p->Choose();
    });
}

// Acts on the report card once its new or copied report has been saved.
void whenCard(std::function<void(TA16SZVM_bk *)> act)
{
    testkit::whenModal(
        [](QWidget *w) {
            return qobject_cast<TA16SZVM_bk *>(w) && A16SZVM_dm->qA16SZVM->state() == DataSet::Browse;
        },
        [act](QWidget *w) { act(static_cast<TA16SZVM_bk *>(w)); });
}

struct Failure : std::runtime_error {
    Failure() : std::runtime_error("сбой команды") {}
};

// A module window of another shape over the SZV-M register: it loads files, has no
// column pages, leaves some rows alone, and its commands can fail half way.
class ProbeModule : public TModule_mf {
public:
    ProbeModule() : TModule_mf(nullptr, {.Load = true, .PageShifts = false})
    {
        ReportDataSet = A16SZVM_dm->qA16SZVM;
    }
    bool FailInCard = false, RowsChangeable = true;
    int Loads = 0, Cards = 0, Copies = 0;
    bool ActionsOff = false;   // seen while the command ran

protected:
    ::DataSet *RegisterDataSet() const override { return ASZVM_dm->qASZVM; }
    void AddColumns() override
    {
        AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
        AddGridColumn(g, 0, QStringLiteral("STR"), 16, 1, QString(), QString());
        AddGridColumn(g, 1, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
        ShowColumnAsCheckBox(g, QStringLiteral("STR"));
    }
    void OpenReport() override { RunOnReport(Register()->value(QStringLiteral("NMR")), [this] { card(); }); }
    void NewReport() override
    {
        Register()->insert();
        ClearDataFields(*Register());
        const qint64 nmr = zr_dm->NextId();
        Register()->setValue(QStringLiteral("NMR"), nmr);
        RunOnReport(nmr, [this, nmr] {
            ReportDataSet->insert();
            ClearDataFields(*ReportDataSet);
            ReportDataSet->setValue(QStringLiteral("NMR"), nmr);
            card();
        });
    }
    void OpenCard() override { RunOnReport(Register()->value(QStringLiteral("NMR")), [this] { card(); }); }
    void CopyReport() override
    {
        ++Copies;
        CopyRowAsNew(*Register());
        Register()->setValue(QStringLiteral("NMR"), zr_dm->NextId());
        card();
    }
    void LoadFiles() override
    {
        ++Loads;
        noteActions();
        makeReport(QDate(2017, 4, 1), "2017", "03");
    }
    bool CanChangeRow() const override { return RowsChangeable; }

private:
    void noteActions()
    {
        ActionsOff = !aIns->isEnabled() && !aImp->isEnabled() && !p2->findChild<QLabel *>()->isEnabled();
    }
    void card()
    {
        ++Cards;
        noteActions();
        if (FailInCard)
            throw Failure();
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSzvmWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registerDisplayFields_data();
    void registerDisplayFields();
    void monthList();

    void endToEndCreateFillFormExport();
    void createWithoutMonthLeavesNothing();
    void duplicateReportRefusedWhole();
    void registerOrderSwitch();
    void copyWithPersons();
    void copyRefusedAsDuplicateThenSavedWhole();
    void deleteRefusedWhenFormed();
    void deleteAsksThenCascades();
    void unformAndFormAgain();
    void formedReportKeepsWhatItFormed();
    void formingOffersTheMendedCardsValue_data();
    void formingOffersTheMendedCardsValue();
    void formingComparesEveryCopyWithTheCard_data();
    void formingComparesEveryCopyWithTheCard();
    void formingRefusedWithoutPersons();
    void formingFailureWritesNothing();
    void formingNumbersInAlphabetOrder();
    void exportRefusedNamingThePerson_data();
    void exportRefusedNamingThePerson();
    void printedForm();
    void menuItemOpensRegister();
    void exportFolderChecks_data();
    void exportFolderChecks();
    void personCard();
    void currentRowStaysHighlighted();
    void searchMarksOnlyTheRowFound_data();
    void searchMarksOnlyTheRowFound();
    void escGoesBackToTheMenu();
    void moduleBaseOfAnotherShape();
    void failedCommandLeavesRegisterAsItWas_data();
    void failedCommandLeavesRegisterAsItWas();
};

void TestSzvmWindows::initTestCase()
{
    // The forming moment's offset in the file comes from the system's zone.
    qputenv("TZ", "Europe/Moscow");
    SetProgramDir(testkit::tempDir());
    QFile ini(testkit::tempDir() + QStringLiteral("/vertan.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[e-otch]\r\ndir=\\e-otch\\szvm\r\n");
    ini.close();
    testkit::setUpProgram(QStringLiteral("szvm_windows"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Вертан & Ко\"', INN = '7701234560', "
                                "KPP = '770101001', RPFR = '087-105-012345'"));
    const char *employees[][6] = {
        {"1", "Петров", "Пётр", "Петрович", "112-233-445 95", "500100732259"},
        {"2", "Андреев", "Андрей", "", "123-456-789 64", ""},
        {"3", "О'Нил", "Шон", "Патрик", "987-654-321-83", "772800123496"},
        {"4", "Яковлев", "Яков", "Яковлевич", "111-111-111 45", ""},
    };
    for (auto &e : employees)
        db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST, INN, SPN, STS) "
                                    "values (:INS, :FM, :IM, :OT, :NST, :INN, :INS, :STS)"),
                     {{"INS", QString::fromUtf8(e[0]).toInt()}, {"FM", QString::fromUtf8(e[1])},
                      {"IM", QString::fromUtf8(e[2])}, {"OT", QString::fromUtf8(e[3])},
                      {"NST", QString::fromUtf8(e[4])}, {"INN", QString::fromUtf8(e[5])},
                      {"STS", QString::fromUtf8(e[0]) == QLatin1String("4") ? QStringLiteral("#") : QString()}});
    dm->qS_OFF.open();
}

void TestSzvmWindows::init()
{
    db().execute(QStringLiteral("delete from ASZVM"));
    testkit::resetSteps();
    testkit::closePopups(true);
    testkit::activateOnStep(false);
    ASZVM_dm = new TASZVM_dm(qApp);     // the module window replaces them
    A16SZVM_dm = new TA16SZVM_dm(qApp);
}

void TestSzvmWindows::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestSzvmWindows::cleanupTestCase()
{
    delete A16SZVM_dm;
    A16SZVM_dm = nullptr;
    delete ASZVM_dm;
    ASZVM_dm = nullptr;
    testkit::tearDownProgram();
}

void TestSzvmWindows::registerDisplayFields_data()
{
    QTest::addColumn<QString>("per");
    QTest::addColumn<QString>("sve");
    QTest::addColumn<QString>("sts");
    QTest::addColumn<QString>("perG");
    QTest::addColumn<QString>("sveG");
    QTest::addColumn<QString>("fnm");
    QTest::newRow("january, unformed") << "01" << "1" << "" << " янв : 2016 " << "ИСХД" << "";
    QTest::newRow("december, supplementary") << "12" << "2" << "" << " дек : 2016 " << "ДОП" << "";
    QTest::newRow("no month, cancelling, formed") << "" << "3" << "*" << "2016 " << "ОТМН"
                                                  << "ПФР_087-105-000001_087000_СЗВ-М_20170101_11111111-2222-3333-4444-555555555555";
    QTest::newRow("month 13, unknown type") << "13" << "9" << "" << "2016 " << "" << "";
}

void TestSzvmWindows::registerDisplayFields()
{
    QFETCH(QString, per);
    QFETCH(QString, sve);
    QFETCH(QString, sts);
    QFETCH(QString, perG);
    QFETCH(QString, sveG);
    QFETCH(QString, fnm);
    const qint64 nmr = makeReport(QDate(2016, 3, 4), "2016", per, sts);
    db().execute(QStringLiteral("update ASZVM set SVE = :SVE where NMR = :NMR"), {{"SVE", sve}, {"NMR", nmr}});
    DataSet *q = ASZVM_dm->qASZVM;
    q->close();
    q->setParam("IND_", "DAT");
    q->open();
    QCOMPARE(q->value("DAT_G").toString(), QStringLiteral("04.03.2016"));
    QCOMPARE(q->value("PER_G").toString(), perG);
    QCOMPARE(q->value("SVE_G").toString(), sveG);
    QCOMPARE(q->value("FNM").toString(), fnm);
    QCOMPARE(q->value("FNM1_G").toString(), sts.isEmpty() ? QString() : QStringLiteral(" ПФР"));
    q->close();
}

void TestSzvmWindows::monthList()
{
    MemTable *t = TA16SZVM_V_PER::BuildMonthTable(nullptr);
    QCOMPARE(t->recordCount(), 12);
    QCOMPARE(t->value("PER").toString(), QStringLiteral("01"));
    QCOMPARE(t->value("NAM").toString(), QStringLiteral(" январь"));
    delete t;
    QCOMPARE(TA16SZVM_V_PER::FindByPer(nullptr, "09")->NAMS, QStringLiteral("сен"));
    QVERIFY(!TA16SZVM_V_PER::FindByPer(nullptr, "9"));
    QVERIFY(!TA16SZVM_V_PER::FindByPer(nullptr, ""));
    QCOMPARE(TA16SZVM_dm::InitialsName("Андреев ", "Андрей", ""), QStringLiteral("Андреев А. ."));
    QCOMPARE(TA16SZVM_dm::OpfrOf("087-105-012345"), QStringLiteral("087105"));
    QCOMPARE(TA16SZVM_dm::OpfrOf("087-10"), QStringLiteral("08710"));
}

void TestSzvmWindows::endToEndCreateFillFormExport()
{
    TASZVM_mf mf;
    mf.OpenRegister();
    mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mf));
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));

    // Create: the card fills the employer, the picker gives March 2017.
    pickMonth("03", "2017");
    whenCard([](TA16SZVM_bk *bk) {
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QVERIFY(!bk->bCancel->isVisible());
        // The organisation's name on two lines wrapped on its words: a long name shows
        // whole, not only its tail.
        QCOMPARE(bk->eORG->text(), QStringLiteral("ООО \"Вертан & Ко\""));
        QVERIFY(bk->eORG->wordWrap());
        const QString shown = bk->eORG->text();
        bk->eORG->setText(QStringLiteral("Общество с ограниченной ответственностью \"Вертан и компания: "
                                         "учет, отчетность и кадры\""));
        const int needs = bk->eORG->heightForWidth(bk->eORG->width());
        QVERIFY2(needs > 0 && needs <= bk->eORG->height(),
                 qPrintable(QStringLiteral("%1 px of %2").arg(needs).arg(bk->eORG->height())));
        bk->eORG->setText(shown);
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(count("select count(*) from ASZVM"), 1);
    DataSet *reg = ASZVM_dm->qASZVM;
    QCOMPARE(reg->value("PER").toString(), QStringLiteral("03"));
    QCOMPARE(reg->value("GOD").toString(), QStringLiteral("2017"));
    QCOMPARE(reg->value("SVE").toString(), QStringLiteral("1"));
    QCOMPARE(reg->value("DAT").toDate(), QDate::currentDate());
    QCOMPARE(reg->value("PER_G").toString(), QStringLiteral(" мар : 2017 "));
    const qint64 nmr = reg->value("NMR").toLongLong();
    QCOMPARE(scalar("select OPFR from A16SZVM where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("087105"));
    QCOMPARE(scalar("select ORG from A16SZVM where NMR = :N", {{"N", nmr}}).toString(),
             QStringLiteral("ООО \"Вертан & Ко\""));
    QCOMPARE(scalar("select DATP from A16SZVM where NMR = :N", {{"N", nmr}}).toInt(), 1);

    // The report window: every offered employee added, the report formed, the file made.
    Tzr_dlgAnswers answers;
    QString exported;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        QCOMPARE(doc->windowTitle(), QStringLiteral("  ") + QDate::currentDate().toString("dd.MM.yyyy")
                                         + QStringLiteral("   мар : 2017  ИСХД"));
        QCOMPARE(doc->g->model()->rowCount(), 3);   // the switched-off employee is not offered
        QVERIFY(!doc->miExp->isEnabled());
        doc->aAllExecute();
        answers.Push(Tzr_dlg::mrYes);
        doc->aInsExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Добавить \"выделенные\""));
        QCOMPARE(answers.Seen.last().FocusButton, quint8(1));
        QCOMPARE(count("select count(*) from A16SZVMA where NMR = :N", {{"N", nmr}}), 3);

        answers.Push(Tzr_dlg::mrYes);
        doc->FormExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Сформировать отчет"));
        QVERIFY(doc->Formed);
        QVERIFY(doc->miExp->isEnabled());
        QVERIFY(!doc->aIns->isEnabled());
        QCOMPARE(doc->miForm->text(), QStringLiteral("Расформировать"));
        // Persons numbered in name order.
        QCOMPARE(scalar("select NPP from A16SZVMA where NMR = :N and INS = 2", {{"N", nmr}}).toInt(), 1);
        QCOMPARE(scalar("select NPP from A16SZVMA where NMR = :N and INS = 3", {{"N", nmr}}).toInt(), 2);
        QCOMPARE(scalar("select NPP from A16SZVMA where NMR = :N and INS = 1", {{"N", nmr}}).toInt(), 3);
        DataSet *r = ASZVM_dm->qASZVM;
        QCOMPARE(r->value("STS").toString(), QStringLiteral("*"));
        QCOMPARE(r->value("FNM1").toString(), QStringLiteral("ПФР"));
        QCOMPARE(r->value("FNM2").toString(),
                 QStringLiteral("087-105-012345_087105_СЗВ-М_") + QDate::currentDate().toString("yyyyMMdd"));
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(r->value("GUID").toString()).hasMatch());

        // A fixed date, moment and identifier, so that the file can be compared.
        db().execute(QStringLiteral("update ASZVM set DAT = '2017-04-05', TIM = '2017-04-05 14:07:09', "
                                    "GUID = '0F8FAD5B-D9CB-469F-A165-70867728950E', "
                                    "FNM2 = '087-105-012345_087105_СЗВ-М_20170405' where NMR = :N"),
                     {{"N", nmr}});
        r->refresh();

        when<TA16SZVM_exp>([&](TA16SZVM_exp *exp) {
            QCOMPARE(exp->eEOtchDir->text(), testkit::tempDir() + QStringLiteral("/e-otch/szvm"));
            QCOMPARE(exp->lFileName->text(),
                     QStringLiteral("ПФР_087-105-012345_087105_СЗВ-М_20170405_0F8FAD5B- D9CB-469F-A165-70867728950E.xml"));
            answers.Push(Tzr_dlg::mrYes);   // create the missing folder
            exp->aSave->trigger();
            exported = exp->eEOtchDir->text() + QLatin1Char('/') + exp->FileName + QStringLiteral(".xml");
        });
        doc->ExportExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
        doc->close();
    });
    mf.aEntExecute();
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(!A16SZVM_dm->qA16SZVM_DOC->isActive());   // the report window closed its list

    const QByteArray written = readAll(exported);
    const QString golden = QStringLiteral(VERTAN_SOURCE_DIR "/tests/ndfl/golden/szvm_e2e.xml");
    if (written != readAll(golden)) {
        QFile out(golden + QStringLiteral(".actual"));
        out.open(QIODevice::WriteOnly);
        out.write(written);
    }
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, readAll(golden));
    const QStringList errors = xsdcheck::validate(exported, xsdcheck::schemaPath(SzvmXsd));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

void TestSzvmWindows::createWithoutMonthLeavesNothing()
{
    TASZVM_mf mf;
    mf.OpenRegister();
    when<TA16SZVM_V_PER_fm>([](TA16SZVM_V_PER_fm *p) { p->reject(); });
    mf.aInsExecute();
    testkit::settle();
    QCOMPARE(count("select count(*) from ASZVM"), 0);
    QCOMPARE(count("select count(*) from A16SZVM"), 0);
    QCOMPARE(ASZVM_dm->qASZVM->recordCount(), 0);
}

void TestSzvmWindows::duplicateReportRefusedWhole()
{
    makeReport(QDate::currentDate(), "2017", "05");
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    pickMonth("05", "2017");
    testkit::whenModal([&](QWidget *w) { return qobject_cast<TA16SZVM_bk *>(w) && !answers.Seen.isEmpty(); },
                       [&](QWidget *w) {
        auto *bk = static_cast<TA16SZVM_bk *>(w);
        // The duplicate was refused and nothing of it saved; the card is still open
        // with both rows unsaved, and leaving it discards them.
        QVERIFY(!answers.Seen.isEmpty());
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Повтор"));
        QVERIFY(ASZVM_dm->qASZVM->isEditing());
        QVERIFY(A16SZVM_dm->qA16SZVM->isEditing());
        bk->aCancel->trigger();
    });
    mf.aInsExecute();
    QCOMPARE(count("select count(*) from ASZVM"), 1);
    QCOMPARE(count("select count(*) from A16SZVM"), 1);
    QCOMPARE(ASZVM_dm->qASZVM->recordCount(), 1);
}

void TestSzvmWindows::registerOrderSwitch()
{
    // By date: b, a; by period: a (Dec 2016), b (Jan 2017).
    const qint64 a = makeReport(QDate(2017, 1, 15), "2016", "12");
    const qint64 b = makeReport(QDate(2016, 12, 20), "2017", "01");
    TASZVM_mf mf;
    mf.OpenRegister();
    DataSet *q = ASZVM_dm->qASZVM;
    QCOMPARE(q->value("NMR").toLongLong(), a);   // the last row by date
    QCOMPARE(q->recNo(), 1);
    mf.aIndExecute();
    QCOMPARE(mf.lInd->text(), QStringLiteral("период"));
    QCOMPARE(q->value("NMR").toLongLong(), a);
    QCOMPARE(q->recNo(), 0);
    q->setRecNo(1);
    QCOMPARE(q->value("NMR").toLongLong(), b);
    mf.aIndExecute();
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));
    QCOMPARE(q->value("NMR").toLongLong(), b);
    QCOMPARE(q->recNo(), 0);
}

void TestSzvmWindows::copyWithPersons()
{
    const qint64 src = makeReport(QDate(2017, 2, 3), "2017", "01", "*", "*", {1, 3});
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    when<TA16SZVM_V_PER_fm>([](TA16SZVM_V_PER_fm *p) {
        QCOMPARE(p->MonthList->value("PER").toString(), QStringLiteral("01"));   // the source's month
        p->MonthList->locate(QStringLiteral("PER"), QStringLiteral("02"));
        p->Choose();
    });
    whenCard([](TA16SZVM_bk *bk) { bk->aSave->trigger(); });
    mf.aCpyExecute();
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Копировать"));
    QCOMPARE(answers.Seen.first().FocusButton, quint8(1));
    QCOMPARE(count("select count(*) from ASZVM"), 2);
    const qint64 cpy = scalar("select NMR from ASZVM where NMR <> :S", {{"S", src}}).toLongLong();
    QVERIFY(cpy > src);
    QVariantMap k{{"N", cpy}};
    QCOMPARE(scalar("select STS || '|' || STR || '|' || PRM || '|' || PER || '|' || SVE from ASZVM where NMR = :N", k)
                 .toString(), QStringLiteral("|||02|1"));
    QCOMPARE(scalar("select DAT from ASZVM where NMR = :N", k).toDate(), QDate::currentDate());
    // The employer's details are the current ones; the signer is the source's.
    QCOMPARE(scalar("select ORG || '|' || OPFR || '|' || DATP || '|' || RFIO || '|' || RDLG from A16SZVM where NMR = :N", k)
                 .toString(), QStringLiteral("ООО \"Вертан & Ко\"|087105|1|Иванов И.И.|Директор"));
    QCOMPARE(count("select count(*) from A16SZVMA where NMR = :N", k), 2);
    QCOMPARE(count("select count(*) from A16SZVMA where NMR = :N and INS in (1, 3)", k), 2);
    QCOMPARE(count("select count(*) from A16SZVMA where NMR = :S", {{"S", src}}), 2);
    DataSet *q = ASZVM_dm->qASZVM;
    QVERIFY(q->locate("NMR", cpy));
    QCOMPARE(q->value("FNM1_G").toString(), QString());
    QCOMPARE(q->value("GUID_G").toString(), QString());
}

// A copy of today's report for the same month is a duplicate; the user changes its
// form type on the still open card and saves: the copy is written whole, persons too.
void TestSzvmWindows::copyRefusedAsDuplicateThenSavedWhole()
{
    const qint64 src = makeReport(QDate::currentDate(), "2017", "01", QString(), QString(), {1, 3});
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    pickMonth("01");
    testkit::whenModal([&](QWidget *w) { return qobject_cast<TA16SZVM_bk *>(w) && answers.Seen.size() >= 2; },
                       [&](QWidget *w) {
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Повтор"));
        QCOMPARE(count("select count(*) from ASZVM"), 1);
        ASZVM_dm->qASZVM->setValue(QStringLiteral("SVE"), QStringLiteral("2"));
        static_cast<TA16SZVM_bk *>(w)->aSave->trigger();
    });
    mf.aCpyExecute();
    QCOMPARE(count("select count(*) from ASZVM"), 2);
    QCOMPARE(count("select count(*) from A16SZVM"), 2);
    const QVariantMap k{{"S", src}};
    QCOMPARE(scalar("select SVE from ASZVM where NMR <> :S", k).toString(), QStringLiteral("2"));
    QCOMPARE(count("select count(*) from A16SZVMA A join ASZVM R on R.NMR = A.NMR "
                   "where R.NMR <> :S and A.INS in (1, 3)", k), 2);
}

void TestSzvmWindows::deleteRefusedWhenFormed()
{
    makeReport(QDate(2017, 2, 3), "2017", "01", "*", "", {1});
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // would delete if it were asked
    mf.aDelExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("Сформирован отчет"));
    QCOMPARE(count("select count(*) from ASZVM"), 1);
}

void TestSzvmWindows::deleteAsksThenCascades()
{
    makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2});
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrNo);
    mf.aDelExecute();
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить"));
    QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
    QCOMPARE(count("select count(*) from ASZVM"), 1);
    answers.Push(Tzr_dlg::mrYes);
    mf.aDelExecute();
    QCOMPARE(count("select count(*) from ASZVM"), 0);
    QCOMPARE(count("select count(*) from A16SZVM"), 0);
    QCOMPARE(count("select count(*) from A16SZVMA"), 0);
    QVERIFY(ASZVM_dm->qASZVM->isEmpty());
    // An empty register: the commands that need a row do nothing.
    mf.aDelExecute();
    mf.aCpyExecute();
    mf.aOpeExecute();
    mf.aEntExecute();
    QCOMPARE(answers.Seen.size(), 2);
}

void TestSzvmWindows::unformAndFormAgain()
{
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "*", "*", {1, 2});
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    QVariantMap k{{"N", nmr}};
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        QVERIFY(doc->Formed);
        QVERIFY(doc->windowTitle().endsWith(QStringLiteral("  [Принято]")));
        doc->FormExecute();                       // accepted: refused
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Принято в ПФР"));
        QCOMPARE(scalar("select STS from ASZVM where NMR = :N", k).toString(), QStringLiteral("*"));

        db().execute(QStringLiteral("update ASZVM set STR = ' ' where NMR = :N"), k);
        ASZVM_dm->qASZVM->refresh();
        answers.Push(Tzr_dlg::mrYes);
        doc->FormExecute();                       // unform
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Расформировать отчет"));
        QVERIFY(!doc->Formed);
        QCOMPARE(scalar("select STS from ASZVM where NMR = :N", k).toString(), QString());
        QCOMPARE(doc->miForm->text(), QStringLiteral("Сформировать"));
        QVERIFY(doc->aIns->isEnabled());
        QVERIFY(!doc->miPrn->isEnabled());
        // The old file-name parts stay until the next forming.
        QCOMPARE(scalar("select GUID from ASZVM where NMR = :N", k).toString(),
                 QStringLiteral("11111111-2222-3333-4444-555555555555"));

        answers.Push(Tzr_dlg::mrYes);
        doc->FormExecute();                       // form again: new identifier, persons renumbered
        QVERIFY(doc->Formed);
        QVERIFY(scalar("select GUID from ASZVM where NMR = :N", k).toString()
                != QStringLiteral("11111111-2222-3333-4444-555555555555"));
        QCOMPARE(count("select count(*) from A16SZVMA where NMR = :N and NPP in (1, 2)", k), 2);
        doc->close();
    });
    mf.aEntExecute();
}

// A formed report keeps its persons as it formed them: the employee's surname mended
// afterwards, its list, status line, print data and file still carry the formed one,
// and opening it and exporting say once each what differs and how it is taken; after
// unforming and forming again all of them carry the card's.
void TestSzvmWindows::formedReportKeepsWhatItFormed()
{
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2});
    struct Restore {
        ~Restore() { db().execute(QStringLiteral("update PASPO set FM = 'Петров' where INS = 1")); }
    } restore;
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    const auto notices = [&] {
        QStringList out;
        for (const Tzr_dlgSeen &d : answers.Seen)
            if (d.Text1 == requisites::DifferencesHeading())
                out << d.Text2 + QLatin1Char('|') + d.Text3;
        return out;
    };
    // The list's surname and status line of employee 1, the print's, and the file's.
    const auto shown = [&](TA16SZVM_doc *doc, const QString &folder) {
        ::DataSet *l = A16SZVM_dm->qA16SZVM_DOC;
        l->locate(QStringLiteral("INS"), 1);
        doc->g->selectRow(l->recNo());
        QStringList out{l->value(QStringLiteral("FM")).toString(), doc->lFIO_G->text().trimmed().section(' ', 0, 0)};
        ::DataSet *per = A16SZVM_dm->qA16SZVMA;
        {
            OpenScope open(*per, {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("IND_"), QStringLiteral("NPP")}});
            per->locate(QStringLiteral("INS"), 1);
            out << per->value(QStringLiteral("FM")).toString();
        }
        QDir().mkpath(folder);
        QString exported;
        when<TA16SZVM_exp>([&](TA16SZVM_exp *exp) {
            exp->eEOtchDir->setText(folder);
            exp->aSave->trigger();
            exported = exp->eEOtchDir->text() + QLatin1Char('/') + exp->FileName + QStringLiteral(".xml");
        });
        doc->ExportExecute();
        const QString xml = QString::fromUtf8(readAll(exported));
        out << (xml.contains(QStringLiteral("<УТ:Фамилия>Петровский<")) ? QStringLiteral("Петровский")
                : xml.contains(QStringLiteral("<УТ:Фамилия>Петров<"))  ? QStringLiteral("Петров")
                                                                              : xml);
        return out.join(QLatin1Char('|'));
    };
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        answers.Push(Tzr_dlg::mrYes);   // Сформировать отчет
        doc->FormExecute();
        QVERIFY(doc->Formed);
        doc->close();
    });
    mf.aEntExecute();
    db().execute(QStringLiteral("update PASPO set FM = 'Петровский' where INS = 1"));
    const QString said = testkit::differenceLine(QStringLiteral("ФИО: фамилия"), QStringLiteral("Петров"),
                                                 QStringLiteral("Петровский"), QStringLiteral("Петровский Пётр Петрович"))
                         + QLatin1Char('|') + requisites::DifferencesWay();
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        QCOMPARE(notices(), QStringList{said});
        QCOMPARE(shown(doc, testkit::tempDir() + QStringLiteral("/kept1")), QStringLiteral("Петров|Петров|Петров|Петров"));
        QCOMPARE(notices(), QStringList(2, said));
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
        answers.Push(Tzr_dlg::mrYes);   // Расформировать отчет
        doc->FormExecute();
        QVERIFY(!doc->Formed);
        answers.Push(Tzr_dlg::mrYes);   // Сформировать отчет
        doc->FormExecute();
        QVERIFY(doc->Formed);
        QCOMPARE(answers.Pending(), 0);
        QCOMPARE(shown(doc, testkit::tempDir() + QStringLiteral("/kept2")),
                 QStringLiteral("Петровский|Петровский|Петровский|Петровский"));
        QCOMPARE(notices().size(), 2);
        doc->close();
    });
    mf.aEntExecute();
}

// Every check of the file on a value the report copied from the organisation card: a
// report made before the card was filled in (or with a wrong value) is formed once the
// card is mended, "Сформировать" asking first whether to take the card's value (the
// file name follows a new registration number); with the card unmended the refusal
// names the card's field.
void TestSzvmWindows::formingOffersTheMendedCardsValue_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("mended");   // empty: the card holds the refused value too
    QTest::addColumn<QString>("caption");
    struct Row {
        const char *name, *column, *refused, *mended, *caption;
    };
    const Row rows[] = {
        {"registration number empty", "RPFR", "", "087-105-012345", "Регистр.номер в ПФР"},
        {"registration number short", "RPFR", "087-105", "087-105-012345", "Регистр.номер в ПФР"},
        {"INN check digits", "INN", "7700000001", "7701234560", "ИНН"},
        {"INN short", "INN", "77012", "7701234560", "ИНН"},
        {"KPP", "KPP", "77000100", "770101001", "КПП"},
        {"name empty", "ORG", "", "ООО \"Вертан & Ко\"", "Наименование"},
    };
    for (const Row &r : rows) {
        QTest::newRow((QByteArray(r.name) + " mended").constData()) << r.column << r.refused << r.mended << r.caption;
        QTest::newRow((QByteArray(r.name) + " unmended").constData()) << r.column << r.refused << QString() << r.caption;
    }
}

void TestSzvmWindows::formingOffersTheMendedCardsValue()
{
    QFETCH(QString, column);
    QFETCH(QString, refused);
    QFETCH(QString, mended);
    QFETCH(QString, caption);
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2});
    const QVariantMap k{{"N", nmr}, {"V", refused}};
    db().execute(QStringLiteral("update A16SZVM set %1 = :V where NMR = :N").arg(column), k);
    const QVariant before = scalar(QStringLiteral("select %1 from S_OFF").arg(column), {});
    db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", mended.isEmpty() ? refused : mended}});
    TASZVM_mf mf;
    mf.OpenRegister();
    testkit::closePopups(false);
    Tzr_dlgAnswers answers;
    if (!mended.isEmpty()) {
        answers.Push(Tzr_dlg::mrYes);   // the card's value
        answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
    }
    bool formed = false;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(doc, Qt::Key_O, Qt::AltModifier);
        testkit::menuAfterCommand();
        formed = doc->Formed;
        doc->close();
    });
    mf.aEntExecute();
    db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", before}});
    QVERIFY(!answers.Seen.isEmpty());
    const Tzr_dlgSeen &first = answers.Seen.first();
    const QString stored = scalar(QStringLiteral("select %1 from A16SZVM where NMR = :N").arg(column), k).toString();
    if (mended.isEmpty()) {
        QCOMPARE(first.Text2, QStringLiteral("= Запрет ="));
        QVERIFY2(first.Text3.contains(QStringLiteral("(исправьте: закройте окно отчета, затем Справочники → Организация, поле «%1»)").arg(caption)),
                 qPrintable(first.Text3));
        QVERIFY(!formed);
        QCOMPARE(stored, refused);
        return;
    }
    QCOMPARE(first.Text2, QStringLiteral("Взять значения из карточек?"));
    QCOMPARE(first.Text3, testkit::differenceLine(caption, refused, mended));
    QCOMPARE(first.FocusButton, quint8(0));
    QStringList said;
    for (const Tzr_dlgSeen &d : answers.Seen)
        said << d.Text1 + '/' + d.Text2 + '/' + d.Text3;
    QVERIFY2(answers.Seen.size() == 2, qPrintable(said.join('\n')));
    QCOMPARE(answers.Seen[1].Text2, QStringLiteral("Сформировать отчет"));
    QVERIFY(formed);
    QCOMPARE(stored, mended);
    if (column == QLatin1String("RPFR"))
        QVERIFY2(scalar("select FNM2 from ASZVM where NMR = :N", k).toString().startsWith(QStringLiteral("087-105-012345_087105_СЗВ-М_")),
                 qPrintable(scalar("select FNM2 from ASZVM where NMR = :N", k).toString()));
}

// Every value the report copies from the organisation card, as the program declares
// them, in a report made before the card was mended: forming asks once, listing the
// card's caption with the report's value and the card's ("Да" focused). "Да" forms
// with the card's value, into the file too (its name follows the registration number);
// "Нет" keeps the report's copy: formed with it, or refused saying so. Nothing is
// asked where nothing differs.
void TestSzvmWindows::formingComparesEveryCopyWithTheCard_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("shown");     // the card's value as the question reads it
    QTest::addColumn<bool>("inFile");       // written into a legal entity's file
    QTest::addColumn<bool>("yes");
    struct Value {
        const char *old, *card, *shown;
        bool inFile;
    };
    const QHash<QString, Value> values = {
        {"LIC", {"", "ul", "Юридическое лицо", false}},
        {"ORG", {"ООО Ромашка", "ООО Ромашка-Плюс", "ООО Ромашка-Плюс", true}},
        {"FML", {"", "Иванов", "Иванов", false}},
        {"IML", {"", "Иван", "Иван", false}},
        {"OTL", {"", "Иванович", "Иванович", false}},
        {"INN", {"", "7701234560", "7701234560", true}},
        {"KPP", {"", "770101001", "770101001", true}},
        {"RPFR", {"087-105-000001", "087-105-012345", "087-105-012345", true}},
    };
    QTest::newRow("nothing differs") << QString() << QString() << QString() << QString() << false << true;
    for (const requisites::Copy &c : testkit::declaration(QStringLiteral("СЗВ-М")).organisation.fields) {
        // A value the table has not fails its rows: each declared value is tried.
        const Value v = values.value(c.column, {"", "", "", false});
        for (bool yes : {true, false})
            QTest::newRow(qPrintable(c.column + (yes ? " Да" : " Нет")))
                << c.column << QString::fromUtf8(v.old) << QString::fromUtf8(v.card) << QString::fromUtf8(v.shown)
                << v.inFile << yes;
    }
}

void TestSzvmWindows::formingComparesEveryCopyWithTheCard()
{
    QFETCH(QString, column);
    QFETCH(QString, old);
    QFETCH(QString, card);
    QFETCH(QString, shown);
    QFETCH(bool, inFile);
    QFETCH(bool, yes);
    QVERIFY2(column.isEmpty() || !card.isEmpty(), "no card value for this copy in the test's table");
    QVERIFY(testkit::declarationFaults(db()).isEmpty());
    const QString cardBefore = column.isEmpty() ? QString() : scalar(QStringLiteral("select %1 from S_OFF").arg(column)).toString();
    const auto restore = qScopeGuard([&] {
        if (!column.isEmpty())
            db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", cardBefore}});
    });
    if (!column.isEmpty())
        db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", card}});
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2});
    const QVariantMap k{{"N", nmr}, {"V", old}};
    if (!column.isEmpty())
        db().execute(QStringLiteral("update A16SZVM set %1 = :V where NMR = :N").arg(column), k);
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    QString exported;
    bool formed = false;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        if (!column.isEmpty())
            answers.Push(yes ? Tzr_dlg::mrYes : Tzr_dlg::mrNo);   // the cards' values
        answers.Push(Tzr_dlg::mrYes);                              // "Сформировать отчет"
        doc->FormExecute();
        formed = doc->Formed;
        if (formed) {
            when<TA16SZVM_exp>([&](TA16SZVM_exp *exp) {
                answers.Push(Tzr_dlg::mrYes);   // create the missing folder
                exp->aSave->trigger();
                exported = exp->eEOtchDir->text() + QLatin1Char('/') + exp->FileName + QStringLiteral(".xml");
            });
            doc->ExportExecute();
        }
        doc->close();
    });
    mf.aEntExecute();
    QStringList said;
    for (const Tzr_dlgSeen &d : answers.Seen)
        said << d.Text1 + '/' + d.Text2 + '/' + d.Text3;
    const int asked = testkit::comparisonAsked(answers.Seen);
    if (column.isEmpty()) {
        QVERIFY2(asked < 0, qPrintable(said.join('\n')));
        QVERIFY(formed);
        return;
    }
    QVERIFY2(asked == 0, qPrintable(said.join('\n')));
    QCOMPARE(answers.Seen[asked].FocusButton, quint8(0));
    QCOMPARE(answers.Seen[asked].Text3, testkit::differenceLine(requisites::CardCaption(column), old, shown));
    const QString stored = scalar(QStringLiteral("select %1 from A16SZVM where NMR = :N").arg(column), k).toString();
    const QByteArray file = readAll(exported);
    if (yes) {
        QVERIFY2(formed, qPrintable(said.join('\n')));
        QCOMPARE(stored, card);
        QVERIFY(!file.isEmpty());
        if (inFile)
            QVERIFY2(QString::fromUtf8(file).contains(card) || QString::fromUtf8(file).contains(QString(card).replace('"', "&quot;")),
                     file.constData());
        if (column == QLatin1String("RPFR")) {
            QCOMPARE(scalar("select OPFR from A16SZVM where NMR = :N", k).toString(), QStringLiteral("087105"));
            QVERIFY(scalar("select FNM2 from ASZVM where NMR = :N", k).toString().startsWith(card));
        }
        return;
    }
    QCOMPARE(stored, old);
    if (formed) {
        if (inFile && !old.isEmpty())
            QVERIFY2(QString::fromUtf8(file).contains(old), file.constData());
        return;
    }
    QVERIFY2(said.last().contains(requisites::KeptCopyWords()), qPrintable(said.join('\n')));
}

void TestSzvmWindows::formingRefusedWithoutPersons()
{
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01");
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        answers.Push(Tzr_dlg::mrYes);
        doc->FormExecute();
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Нет данных"));
        QVERIFY(!doc->Formed);
        doc->close();
    });
    mf.aEntExecute();
    QCOMPARE(scalar("select STS from ASZVM where NMR = :N", {{"N", nmr}}).toString(), QString());
}

// Forming numbers the persons in the order of the Russian alphabet, "Ё" after "Е"
// (the code page's byte order put "Ёжиков" before "Гончарук").
void TestSzvmWindows::formingNumbersInAlphabetOrder()
{
    const QStringList entered = {"Ястребов", "Ёжиков", "Жуков", "Ежов", "Гончарук"};
    QList<int> ins;
    for (const QString &fm : entered) {
        ins << 11 + int(ins.size());
        // Each with a SNILS of its own: forming refuses one the file would repeat.
        const QString nst = QStringLiteral("112-233-%1 %2").arg(440 + ins.last()).arg(82 + ins.last());
        db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, NST) values (:INS, :FM, 'Иван', :NST)"),
                     {{"INS", ins.last()}, {"FM", fm}, {"NST", nst}});
    }
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", ins);
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        answers.Push(Tzr_dlg::mrYes);
        doc->FormExecute();
        QVERIFY(doc->Formed);
        doc->close();
    });
    mf.aEntExecute();
    QStringList numbered;
    Query q(db(), QStringLiteral("select P.FM, A.NPP from A16SZVMA A join PASPO P on P.INS = A.INS "
                                 "where A.NMR = :N order by A.NPP"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    while (q.next()) {
        QCOMPARE(q.value(1).toInt(), int(numbered.size()) + 1);
        numbered << q.value(0).toString();
    }
    q.close();
    db().execute(QStringLiteral("delete from ASZVM where NMR = :N"), {{"N", nmr}});
    db().execute(QStringLiteral("delete from PASPO where INS between 11 and 15"));
    QCOMPARE(numbered, (QStringList{"Гончарук", "Ежов", "Ёжиков", "Жуков", "Ястребов"}));
}

void TestSzvmWindows::formingFailureWritesNothing()
{
    // A register row the database refuses to mark formed.
    db().executeScript(QStringLiteral(
        "CREATE EXCEPTION SZVM_TEST_REFUSED 'refused';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER SZVM_TEST_REFUSE FOR ASZVM BEFORE UPDATE AS BEGIN\n"
        "  IF (NEW.STS = '*' AND NEW.PRM = 'refuse') THEN EXCEPTION SZVM_TEST_REFUSED;\n"
        "END^\n"
        "SET TERM ; ^\n"));
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2, 3});
    QVariantMap k{{"N", nmr}};
    db().execute(QStringLiteral("update ASZVM set PRM = 'refuse' where NMR = :N"), k);
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        answers.Push(Tzr_dlg::mrYes);
        doc->FormExecute();
        QVERIFY(!doc->Formed);
        QCOMPARE(answers.Seen.size(), 2);         // the question, then the error
        QCOMPARE(ASZVM_dm->qASZVM->value("STS").toString(), QString());
        QVERIFY(!ASZVM_dm->qASZVM->isEditing());
        doc->close();
    });
    mf.aEntExecute();
    db().executeScript(QStringLiteral("DROP TRIGGER SZVM_TEST_REFUSE;\nDROP EXCEPTION SZVM_TEST_REFUSED;\n"));
    // The numbering was rolled back with the register row.
    QCOMPARE(count("select count(*) from A16SZVMA where NMR = :N and NPP = 7", k), 3);
    QCOMPARE(scalar("select STS || GUID from ASZVM where NMR = :N", k).toString(), QString());
}

void TestSzvmWindows::exportRefusedNamingThePerson_data()
{
    QTest::addColumn<QString>("spoil");   // applied to the report made for the test
    QTest::addColumn<QString>("mend");    // puts the employees back
    QTest::addColumn<QString>("reason");
    // A value the report copied from the organisation card: forming offers the card's
    // value for it (tested with the card's offer); the others forming refuses itself.
    QTest::addColumn<bool>("copied");
    QTest::newRow("person without SNILS")
        << "update PASPO set NST = '' where INS = 2" << "update PASPO set NST = '123-456-789 64' where INS = 2"
        << "1 Андреев Андрей: не указан СНИЛС (исправьте: закройте окно отчета, затем Справочники → Работники, "
           "поле «СНИЛС»)" << false;
    QTest::newRow("SNILS failing its check digits")
        << "update PASPO set NST = '112-233-445 00' where INS = 2" << "update PASPO set NST = '123-456-789 64' where INS = 2"
        << "1 Андреев Андрей: СНИЛС 112-233-445 00 неверен: не сходится контрольное число (исправьте: закройте окно "
           "отчета, затем Справочники → Работники, поле «СНИЛС»)" << false;
    QTest::newRow("person INN failing its check digits")
        << "update PASPO set INN = '500100732258' where INS = 1" << "update PASPO set INN = '500100732259' where INS = 1"
        << "2 Петров Пётр Петрович: ИНН 500100732258 неверен: не сходятся контрольные цифры (исправьте: закройте окно "
           "отчета, затем Справочники → Работники, поле «ИНН»)" << false;
    QTest::newRow("employer INN failing its check digit")
        << "update A16SZVM set INN = '7701234567'" << ""
        << "ИНН организации 7701234567 неверен: не сходятся контрольные цифры (исправьте: закройте окно отчета, затем "
           "Справочники → Организация, поле «ИНН», затем расформируйте и сформируйте отчет заново)"
        << true;
    QTest::newRow("year before 2016") << "update ASZVM set GOD = '2015'" << ""
                                      << "Год \"2015\" неверен (нужно 2016 или позже)" << false;
    QTest::newRow("form type") << "update ASZVM set SVE = '4'" << "" << "Тип формы \"4\" неверен" << false;
}

void TestSzvmWindows::exportRefusedNamingThePerson()
{
    QFETCH(QString, spoil);
    QFETCH(QString, mend);
    QFETCH(QString, reason);
    QFETCH(bool, copied);
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2});
    db().execute(spoil);
    struct Mend {
        QString sql;
        ~Mend() { if (!sql.isEmpty()) db().execute(sql); }
    } mendAfter{mend};
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    const QString folder = testkit::tempDir() + QStringLiteral("/refused");
    QDir().mkpath(folder);
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        // Forming refuses it first, in the same words, before its question: the
        // persons numbered as forming would number them.
        if (!copied) {
            doc->FormExecute();
            QVERIFY(!doc->Formed);
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen.last().Text1, QStringLiteral("Отчет не сформирован: данные не пройдут проверку ПФР"));
            QCOMPARE(answers.Seen.last().Text3, reason);
            QCOMPARE(scalar("select STS from ASZVM where NMR = :N", {{"N", nmr}}).toString(), QString());
        }
        // Formed before the value went wrong (as the database forms it): the export
        // refuses it in the same words.
        A16SZVM_dm->FormReport(*ASZVM_dm->qASZVM);
        QCOMPARE(scalar("select STS from ASZVM where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
        doc->Formed = true;   // as the window reads the register row
        doc->UpdateState();
        when<TA16SZVM_exp>([&](TA16SZVM_exp *exp) {
            exp->eEOtchDir->setText(folder);
            exp->aSave->trigger();
            QVERIFY(exp->isVisible());              // stays open: nothing was made
            exp->aCancel->trigger();
        });
        doc->ExportExecute();
        doc->close();
    });
    mf.aEntExecute();
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("= Запрет ="));
    // The one fault is the one reason given.
    QCOMPARE(answers.Seen.last().Text3, reason);
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
}

// The form as the print preparation lays it out from the three report data sources.
void TestSzvmWindows::printedForm()
{
    QDir().mkpath(testkit::tempDir() + QStringLiteral("/reports"));
    const QString tpl = testkit::tempDir() + QStringLiteral("/reports/p_a16szvm.xml");
    QFile::remove(tpl);
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/p_a16szvm.xml"), tpl));
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2, 3});
    db().execute(QStringLiteral("update A16SZVM set DATP = 1, ORG = 'Старое название', RPFR = '087-105-000001', "
                                "OPFR = '087000' where NMR = :N"),
                 {{"N", nmr}});
    DataSet *reg = ASZVM_dm->qASZVM;
    reg->setParam("IND_", "DAT");
    reg->open();
    A16SZVM_dm->FormReport(*reg);
    DataSet *rep = A16SZVM_dm->qA16SZVM;
    rep->setParam("NMR_", nmr);
    rep->open();
    DataSet *per = A16SZVM_dm->qA16SZVMA;
    per->setParam("NMR_", nmr);
    per->setParam("IND_", "NPP");
    per->open();

    TA16SZVM_pp pp;
    pp.ReportName = QStringLiteral("p_a16szvm");
    pp.ShowPreview = false;
    pp.FormShow();
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QCOMPARE(pp.PageCount(), 1);
    QStringList texts;
    for (const report::PageItem &i : pp.frxReport.pages().first().items)
        if (i.kind == report::PageItem::Text)
            texts << i.text;
    const QString all = texts.join(QLatin1Char('|'));
    QVERIFY2(all.contains(QStringLiteral("0|8|7|-|1|0|5|-|0|0|0|0|0|1")), qPrintable(all));   // РегНомер in boxes
    QVERIFY(all.contains(QStringLiteral("|0|1|")));                       // the month in two boxes
    QVERIFY(all.contains(QStringLiteral("|2|0|1|7|")));                   // the year in four boxes
    QVERIFY(texts.contains(QStringLiteral("исхд")));
    QVERIFY(texts.contains(QStringLiteral("Старое название")));
    QVERIFY(texts.contains(QStringLiteral("Андреев Андрей ")));         // number 1: name order
    QVERIFY(texts.contains(QStringLiteral("123-456-789 64")));
    QVERIFY(texts.contains(QStringLiteral("03.02.2017")));              // DATP = 1: the date of signing
    QVERIFY(texts.contains(QStringLiteral("Иванов И.И.")));
    const int first = texts.indexOf(QStringLiteral("Андреев Андрей "));
    const int third = texts.indexOf(QStringLiteral("Петров Пётр Петрович"));
    QVERIFY(first >= 0 && third > first);
    // The table's header: every wrapped title ends inside its frame, above the line
    // under it (the last line of column 4 ran into it on the screen): with room for
    // one line more than it takes here, as the preview and the printer break the
    // lines at their own resolution.
    int titles = 0;
    for (const report::PageItem &i : pp.frxReport.pages().first().items)
        if (i.kind == report::PageItem::Text && i.wrap && i.frame.any()) {
            titles += i.text.startsWith(QStringLiteral("ИНН (заполняется"));
            const QStringList lines = report::wrapLines(i.text, i.font, i.rect.width());
            QVERIFY2((lines.size() + 1) * report::lineHeightMm(i.font) <= i.rect.height(), qPrintable(lines.join(QLatin1Char('/'))));
        }
    QCOMPARE(titles, 1);
    per->close();
    rep->close();
    reg->close();
}

// The folder of the export dialog: too short, missing and created, missing and
// impossible to create; only a usable folder receives the file.
void TestSzvmWindows::exportFolderChecks_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");
    QTest::newRow("three characters") << "/tm" << "Неправильно указан каталог" << false;
    QTest::newRow("missing, created") << "new/deeper" << "Файл создан" << true;
    QTest::newRow("under a file") << "blocker/sub" << "Каталог НЕ создан" << false;
}

void TestSzvmWindows::exportFolderChecks()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QFETCH(bool, written);
    QTemporaryDir base;
    QFile blocker(base.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder.startsWith('/') ? folder : base.filePath(folder);
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1});
    db().execute(QStringLiteral("update A16SZVM set RPFR = '087-105-012345' where NMR = :N"), {{"N", nmr}});
    DataSet *reg = ASZVM_dm->qASZVM;
    reg->setParam("IND_", "DAT");
    reg->open();
    A16SZVM_dm->FormReport(*reg);
    Tzr_dlgAnswers answers;
    when<TA16SZVM_exp>([&](TA16SZVM_exp *exp) {
        exp->eEOtchDir->setText(path);
        answers.Push(Tzr_dlg::mrYes);    // create the folder when asked
        exp->aSave->trigger();
        if (exp->isVisible())
            exp->aCancel->trigger();
    });
    QWidget host;
    ShowSzvmExport(&host);
    QCOMPARE(answers.Seen.last().Text2, message);
    const QString file = path + QLatin1Char('/') + reg->value("FNM").toString() + QStringLiteral(".xml");
    QCOMPARE(QFile::exists(file), written);
    reg->close();
}

// The person card: the list's current person, read-only, one button "Закрыть".
void TestSzvmWindows::personCard()
{
    makeReport(QDate(2017, 2, 3), "2017", "01", "*", "", {1});
    db().execute(QStringLiteral("update A16SZVMA set NPP = 1"));
    TASZVM_mf mf;
    mf.OpenRegister();
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        QVERIFY(A16SZVM_dm->qA16SZVM_DOC->locate("INS", 1));
        QCOMPARE(A16SZVM_dm->qA16SZVM_DOC->value("FIO_G").toString(), QStringLiteral("Петров П. П."));
        QCOMPARE(A16SZVM_dm->qA16SZVM_DOC->value("NPP_G").toString(), QStringLiteral("1 "));
        when<TA16SZVMA_bk>([&](TA16SZVMA_bk *bk) {
            QCOMPARE(bk->windowTitle(), QStringLiteral("  Сведения о застрахованном лице"));
            QCOMPARE(bk->eFM->text(), QStringLiteral("Петров"));
            QCOMPARE(bk->eNST->text(), QStringLiteral("112-233-445 95"));
            QVERIFY(bk->eFM->isReadOnly());
            QVERIFY(!bk->bSave->isVisible());
            QCOMPARE(bk->bCancel->text(), QStringLiteral("Закрыть"));
            QCOMPARE(doc->lFIO_G->text(), QStringLiteral("  Петров Пётр Петрович"));
            bk->aCancel->trigger();
        });
        doc->aOpeExecute();
        // An employee who is not a person of the report: nothing to show, and the list
        // says why (the report is formed: no key to include him).
        QVERIFY(A16SZVM_dm->qA16SZVM_DOC->locate("INS", 2));
        QCOMPARE(A16SZVM_dm->qA16SZVM_DOC->value("NPP_G").toString(), QStringLiteral(" "));
        Tzr_dlgAnswers answers;
        doc->aOpeExecute();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Работник не включен в сведения"));
        QCOMPARE(answers.Seen[0].Text3, QString());
        doc->close();
    });
    mf.aEntExecute();
}

// The row Ins, Backspace and Del act on stays highlighted, by keys: Backspace on an
// employee who is not in the report (nothing opens, the list says why) and on a person (the card opens
// and closes), Ins and Del of marked rows (the marks go, the current row shows).
void TestSzvmWindows::currentRowStaysHighlighted()
{
    makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1});
    TASZVM_mf mf;
    mf.OpenRegister();
    QStringList seen;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        DataSet *l = A16SZVM_dm->qA16SZVM_DOC;
        // Which row is drawn highlighted, and the rows selected.
        const auto shown = [&](const char *step) {
            QStringList rows;
            for (const QModelIndex &i : doc->g->selectionModel()->selectedRows())
                rows << l->valueAt(i.row(), l->fieldByName(QStringLiteral("FM"))->index()).toString().trimmed();
            seen << QStringLiteral("%1: %2 %3 %4")
                        .arg(QLatin1String(step), l->value(QStringLiteral("FM")).toString().trimmed(), rows.join(QLatin1Char(',')),
                             testkit::highlightedPixels(doc->g) > 0 ? "drawn" : "not drawn");
        };
        testkit::activate(doc);
        doc->g->setFocus();
        shown("open");
        {
            Tzr_dlgAnswers answers;
            testkit::key(doc->g, Qt::Key_Backspace);   // Андреев, not in the report: says why
            QCOMPARE(answers.Seen.size(), 1);
        }
        shown("Backspace on grey");
        testkit::key(doc->g, Qt::Key_Down);
        testkit::key(doc->g, Qt::Key_Down);
        when<TA16SZVMA_bk>([](TA16SZVMA_bk *bk) { testkit::key(bk, Qt::Key_Escape); });
        testkit::key(doc->g, Qt::Key_Backspace);   // Петров, the report's person
        testkit::settle();
        shown("Backspace on a person");
        testkit::key(doc->g, Qt::Key_Up);
        testkit::key(doc->g, Qt::Key_A, Qt::ControlModifier);
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            testkit::key(doc->g, Qt::Key_Insert);
        }
        shown("Ins of marked");
        testkit::key(doc->g, Qt::Key_A, Qt::ControlModifier);
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            testkit::key(doc->g, Qt::Key_Delete);
        }
        shown("Del of marked");
        doc->close();
    });
    mf.aEntExecute();
    QCOMPARE(seen, (QStringList{QStringLiteral("open: Андреев Андреев drawn"),
                                QStringLiteral("Backspace on grey: Андреев Андреев drawn"),
                                QStringLiteral("Backspace on a person: Петров Петров drawn"),
                                QStringLiteral("Ins of marked: О'Нил О'Нил drawn"),
                                QStringLiteral("Del of marked: О'Нил О'Нил drawn")}));
}

void TestSzvmWindows::searchMarksOnlyTheRowFound_data()
{
    QTest::addColumn<int>("command");      // given after "Ан" (Андреев found); Del answered "Нет"
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shiftDown");
    QTest::addColumn<QList<int>>("marked");   // INS of the persons marked, in order
    QTest::newRow("Del, Нет") << int(Qt::Key_Delete) << 0 << "Пе" << false << QList<int>{1};
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "О'" << false << QList<int>{3};
    QTest::newRow("Shift+Down") << int(Qt::Key_Home) << 0 << "О'" << true << QList<int>{1, 3};
}

// The report's persons, by keys: a search after a command starts afresh and marks the
// person found alone (Shift+Down on from that one); Del asks about those and deletes
// them from the report, no other.
void TestSzvmWindows::searchMarksOnlyTheRowFound()
{
    QFETCH(int, command);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QFETCH(bool, shiftDown);
    QFETCH(QList<int>, marked);
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01", "", "", {1, 2, 3});
    TASZVM_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    if (command == Qt::Key_Delete)
        answers.Push(Tzr_dlg::mrNo);
    answers.Push(Tzr_dlg::mrYes);
    QList<int> found;
    when<TA16SZVM_doc>([&](TA16SZVM_doc *doc) {
        testkit::activate(doc);
        doc->g->setFocus();
        testkit::typeKeys(doc->g, QStringLiteral("Ан"));
        testkit::key(doc->g, command, Qt::KeyboardModifiers(modifiers));
        testkit::typeKeys(doc->g, typed);
        if (shiftDown)
            testkit::key(doc->g, Qt::Key_Down, Qt::ShiftModifier);
        for (const QModelIndex &i : doc->g->selectionModel()->selectedRows())
            found << doc->g->rowValue(i.row(), QStringLiteral("INS")).toInt();
        std::sort(found.begin(), found.end());
        testkit::key(doc->g, Qt::Key_Delete);
        doc->close();
    });
    mf.aEntExecute();
    QCOMPARE(found, marked);
    QCOMPARE(answers.Seen.last().Text2,
             marked.size() > 1 ? QStringLiteral("Удалить \"выделенные\"") : QStringLiteral("Удалить"));
    QList<int> left;
    Query q(db(), QStringLiteral("select INS from A16SZVMA where NMR = :N order by INS"));
    q.setParams({{"N", nmr}});
    q.open();
    while (q.next())
        left << q.value(0).toInt();
    QList<int> expected{1, 2, 3};
    for (const int ins : marked)
        expected.removeAll(ins);
    QCOMPARE(left, expected);
}

// The main menu's "СЗВ-М" (Tag 10) builds the module window through the registry.
void TestSzvmWindows::menuItemOpensRegister()
{
    makeReport(QDate(2017, 2, 3), "2017", "01");
    RegisterSzvmFamily();
    const TFamilyRegistration *family = FindFamily(10);
    QVERIFY(family);
    std::unique_ptr<QWidget> w(family->Create(nullptr));
    auto *mf = qobject_cast<TASZVM_mf *>(w.get());
    QVERIFY(mf);
    family->OpenRegister(w.get());
    QCOMPARE(ASZVM_dm->qASZVM->recordCount(), 1);
    QCOMPARE(mf->lInd->text(), QStringLiteral("дата"));
    QCOMPARE(mf->g->visibleColumns().size(), 6);   // page 0 and page 1
    QCOMPARE(mf->aCpy->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    UnregisterFamily(10);
}

// Esc closes the module window (its register closed) and hands the window's Tag back
// to the main window, which shows its menu again at the family's item.
void TestSzvmWindows::escGoesBackToTheMenu()
{
    makeReport(QDate(2017, 2, 3), "2017", "01");
    testkit::StandInMain menu{QDate(2017, 5, 6)};
    SetMainWindow(&menu);
    {
        TASZVM_mf mf;
        setTag(&mf, MenuTag::Szvm);
        mf.OpenRegister();
        mf.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mf));
        QCOMPARE(mf.aEsc->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(mf.windowTitle(), QString());
        QVERIFY(ASZVM_dm->qASZVM->isActive());
        mf.aEsc->trigger();
        QVERIFY(!mf.isVisible());
        QVERIFY(!ASZVM_dm->qASZVM->isActive());
        QCOMPARE(menu.Closed, QList<int>{MenuTag::Szvm});
    }
    SetMainWindow(nullptr);
}

// The base shaped for a family that loads files and has no column pages: its actions
// and hints, a load re-reading the register, rows the family does not let change,
// and the acceptance column's check box.
void TestSzvmWindows::moduleBaseOfAnotherShape()
{
    makeReport(QDate(2017, 2, 3), "2017", "01", "*", "*");
    makeReport(QDate(2017, 3, 3), "2017", "02", "", " ");
    ProbeModule mf;
    mf.OpenRegister();
    QVERIFY(!mf.aLeft && !mf.tbLeft && !mf.tbRigh);
    QCOMPARE(mf.Actions().size(), 8);
    QCOMPARE(mf.aImp->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    QCOMPARE(mf.aImp->text(), QStringLiteral("Загрузить  [*.xml ]"));
    QCOMPARE(mf.tbImp->defaultAction(), mf.aImp);
    QStringList hints;
    for (QLabel *l : mf.p2->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        hints << l->text();
    QVERIFY(hints.contains(QStringLiteral("x-загрузить  ")));
    QCOMPARE(hints.last(), QStringLiteral("дата"));

    auto *box = qobject_cast<CheckBoxDelegate *>(mf.g->itemDelegateForColumn(1));
    QVERIFY(box);
    QVERIFY(box->isChecked(0));    // "*": accepted
    QVERIFY(!box->isChecked(1));   // a cleared tick stores a blank

    // The register's last row (by date) is current; the first is formed and accepted.
    DataSet *q = ASZVM_dm->qASZVM;
    QVERIFY(!mf.IsFormed());
    q->first();
    QVERIFY(mf.IsFormed() && mf.IsAccepted());

    // Rows the family leaves alone: Del and Alt+C do nothing at all, not even refuse.
    Tzr_dlgAnswers answers;
    mf.RowsChangeable = false;
    mf.aDelExecute();
    mf.aCpyExecute();
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(mf.Copies, 0);

    mf.aImpExecute();
    QCOMPARE(mf.Loads, 1);
    QVERIFY(mf.ActionsOff);
    QVERIFY(mf.aImp->isEnabled());
    QCOMPARE(q->recordCount(), 3);   // the loaded report is listed
}

void TestSzvmWindows::failedCommandLeavesRegisterAsItWas_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Создать") << "ins";
    QTest::newRow("Открыть") << "ope";
    QTest::newRow("Выбрать") << "ent";
    QTest::newRow("Копия") << "cpy";
}

// The card fails half way: the error is shown, the rows inserted for it are cancelled,
// the report dataset is closed and the window's actions are on again; nothing is
// written and the register shows what it showed.
void TestSzvmWindows::failedCommandLeavesRegisterAsItWas()
{
    QFETCH(QString, command);
    const qint64 nmr = makeReport(QDate(2017, 2, 3), "2017", "01");
    ProbeModule mf;
    mf.OpenRegister();
    mf.FailInCard = true;
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Копировать"
    if (command == "ins")
        mf.aInsExecute();
    else if (command == "ope")
        mf.aOpeExecute();
    else if (command == "ent")
        mf.aEntExecute();
    else
        mf.aCpyExecute();
    QCOMPARE(mf.Cards, 1);
    QVERIFY(mf.ActionsOff);
    QVERIFY(!answers.Seen.isEmpty());
    QVERIFY2(answers.Seen.last().Text2.contains(QStringLiteral("сбой команды")), qPrintable(answers.Seen.last().Text2));
    DataSet *q = ASZVM_dm->qASZVM;
    QCOMPARE(q->state(), DataSet::Browse);
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->value("NMR").toLongLong(), nmr);
    QVERIFY(!A16SZVM_dm->qA16SZVM->isActive());
    for (QAction *a : mf.Actions())
        QVERIFY(a->isEnabled());
    for (QLabel *l : mf.p2->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY(l->isEnabled());
    QCOMPARE(count("select count(*) from ASZVM"), 1);
    QCOMPARE(count("select count(*) from A16SZVM"), 1);
}

TESTKIT_MAIN(TestSzvmWindows)
#include "tst_szvm_windows.moc"
#ifndef Q_MOC_RUN
} }
#endif

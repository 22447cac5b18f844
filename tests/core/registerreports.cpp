/*
 * Fills the program's database with sample reports of each family and starts the main window,
 * alone or on a chosen database file. The makers work through the shared `zr_dm` connection, which
 * has to be open before the first of them is called. A report hangs on one NMR: most makers draw
 * it with `nextId`, insert the register row, then the title row under the same key, then rows of
 * people or periods keyed to those; the 4-FSS and RSV reports leave that to `CreateReport` and to
 * the procedure ARSV_NEW. `startProgramOn` writes the settings first, goes through `startProgram`
 * and waits for the connection.
 */
#include "registerreports.h"

#include "core/appinfo.h"
#include "core/books/books_menu.h"
#include "core/main_fm.h"
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss.h"
#include "ndfl/ndfl.h"
#include "personified/personified.h"
#include "rsv/rsv.h"
#include "rsv1/rsv1.h"
#include "platform/db/database.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace registerreports {

namespace {

// `n` is both the day of May 2017 and the second digit of PER, so it has to be a single digit from
// 1: 3 gives 2017-05-03 and "03", while 10 would give the three-character "010".
void szvmReport(int n)
{
    const qint64 nmr = zr_dm->db.nextId();
    zr_dm->db.execute("insert into ASZVM (NMR, DAT, GOD, PER, SVE, STS, STR, PRM) values (:N, :D, '2017', :P, '1', '', '', '')",
                      {{"N", nmr}, {"D", QDate(2017, 5, n)}, {"P", QStringLiteral("0%1").arg(n)}});
    zr_dm->db.execute("insert into A16SZVM (NMR, LIC, ORG, INN, KPP, RPFR, OPFR, RDLG, RFIO, DATP) values (:N, 'ul', "
                      "'ООО \"Вертан\"', '7700000009', '770001001', '087-105-000001', '087000', 'Директор', "
                      "'Иванов И.И.', 0)",
                      {{"N", nmr}});
}

// The update names no row, so the number goes into the whole of S_OFF and is still there for
// whatever is made next. For `n` = 2 the report is dated 2016-10-02 and its period is 16202.
void fssReport(int n)
{
    // The insurer's number the Fund knows, so that forming gets as far as the database.
    zr_dm->db.execute(QStringLiteral("update S_OFF set RFSS = '1234567890'"));
    TAFSS4_dm::CreateReport(zr_dm->db, zr_dm->db.nextId(), QDate(2016, 10, n), 16200 + n);
}

void rsvReport(int n)
{
    WriteScope w(zr_dm->db);   // a selectable procedure that writes
    // The select is run for the rows the procedure writes; the KOR it returns is dropped.
    zr_dm->db.selectValue("select KOR from ARSV_NEW(:N, :D, :P)",
                          {{"N", zr_dm->db.nextId()}, {"D", QDate(2017, 4, n)}, {"P", 17700 + n}});
    w.commit();
}

void ndfl6Report(int n)
{
    const qint64 nmr = zr_dm->db.nextId();
    zr_dm->db.execute("insert into ANDFL6 (NMR, DAT, NMP, OKTMO, KOR, STS, STR, PRM) values (:N, :D, :P, '45383000', 0, "
                      "'', '', '')",
                      {{"N", nmr}, {"D", QDate(2017, 4, n)}, {"P", 17600 + n}});
    zr_dm->db.execute("insert into A16NDFL6 (NMR, IFNS1, IFNS2, MESTO, LIC, ORG, INN, KPP, OTV, FMO, IMO) values (:N, "
                      "'7701', '7701', '214', 'ul', 'ООО \"Вертан\"', '7701234560', '770101001', '1', 'Петров', 'Петр')",
                      {{"N", nmr}});
}

// Unlike its neighbours it keeps one period, 17101, for every `n`: the reports differ by the
// document number DOK and the day of March.
void ndfl2Report(int n)
{
    const qint64 nmr = zr_dm->db.nextId();
    zr_dm->db.execute("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP, STS) values (:N, :D, :K, 17101, 0, "
                      "'45383000', '1', '')",
                      {{"N", nmr}, {"D", QDate(2017, 3, n)}, {"K", n}});
    zr_dm->db.execute("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV) values (:N, '77', '7701', 'ul', "
                      "'ООО \"Вертан\"', '7701234560', '770101001', '1')",
                      {{"N", nmr}});
}

void rsv1Report(int n)
{
    const qint64 nmr = zr_dm->db.nextId();
    zr_dm->db.execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, :D, :P, 0, '', '')",
                      {{"N", nmr}, {"D", QDate(2015, 7, n)}, {"P", 15400 + n}});
    zr_dm->db.execute("insert into A14RSV1 (NMR, ORG) values (:N, 'ООО \"Вертан\"')", {{"N", nmr}});
}

// The period stands in both the register row and the A10ADV62A row, so the two have to change
// together. The key of the latter is drawn inside the statement, as nothing here refers to that
// row afterwards.
void adv62Report(int n)
{
    const qint64 nmr = zr_dm->db.nextId();
    zr_dm->db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) values (:N, :D, 'adv-6-2', "
                      ":P, '', '', '', 1, 1)",
                      {{"N", nmr}, {"D", QDate(2012, 10, n)}, {"P", 12300 + n}});
    zr_dm->db.execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
    zr_dm->db.execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", 12300 + n}});
}

}

// Callers pick a family by its place here, from 0 for SZV-M to 6 for ADV-6-2, so a new order
// changes which report an index makes. `n` serves as a day of the month in each of them, so it
// starts at 1.
void (*const makeReport[7])(int n) = {szvmReport, fssReport, rsvReport, ndfl6Report, ndfl2Report, rsv1Report,
                                      adv62Report};

// "szv-k" gives that report, any other `form` an SZV-6-3 one. The employee is added to PASPO in
// both cases, though only SZV-6-3 refers to it, and a second call adds the same person again under
// a new key. Returns the report's NMR.
qint64 makePersonifiedReport(const QString &form)
{
    Database &db = zr_dm->db;
    const qint64 nmr = db.nextId(), ins = db.nextId();
    db.execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Константинопольская', 'Александра', "
               "'Константиновна', '1970-05-01', '112-233-445 95')",
               {{"I", ins}});
    if (form == QLatin1String("szv-k")) {
        // This form is kept by the year in GODP and leaves NMP unset; the SZV-6-3 row below does
        // the reverse.
        db.execute("insert into AVERTAN (NMR, DAT, FRM, GODP) values (:N, '2013-02-14', 'szv-k', '2012')", {{"N", nmr}});
        db.execute("insert into A02SZVK (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО \"Вертан\"', "
                   "'7701234564', '770101001', '087-105-012345')",
                   {{"N", nmr}});
    } else {
        db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', 12400)", {{"N", nmr}});
        db.execute("insert into A11SZV63 (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО \"Вертан\"', "
                   "'7701234564', '770101001', '087-105-012345')",
                   {{"N", nmr}});
        db.execute("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, S01) values (:A, :N, :I, 'НР', 'g', '3', "
                   "1234567.89, 1234567.89)",
                   {{"A", db.nextId()}, {"N", nmr}, {"I", ins}});
    }
    return nmr;
}

namespace {

// Three employees of long names with a whole identity; their keys.
QList<qint64> longNamedEmployees()
{
    Database &db = zr_dm->db;
    const struct {
        const char *fm, *im, *ot, *inn, *nst;
    } people[] = {
        {"Константинопольская-Берг", "Елизавета-Александра", "Владиславовна", "770100000079", "112-233-445 95"},
        {"Римская-Корсакова", "Александра", "Константиновна", "770100000080", "112-233-446 96"},
        {"Иванов", "Иван", "Иванович", "770100000081", "112-233-447 97"},
    };
    // The keys keep the order of `people`, so the first one is the person of the longest name,
    // whom the ADV-6-2 record takes.
    QList<qint64> keys;
    for (const auto &p : people) {
        const qint64 ins = db.nextId();
        db.execute("insert into PASPO (INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL, INN, NST) values (:I, :F, :M, "
                   ":O, '1980-05-06', 'ж', '643', '21', '45 01 123456', '2001-02-03', 'ОВД района Хамовники города Москвы', "
                   ":INN, :NST)",
                   {{"I", ins}, {"F", QString::fromUtf8(p.fm)}, {"M", QString::fromUtf8(p.im)}, {"O", QString::fromUtf8(p.ot)},
                    {"INN", QString::fromLatin1(p.inn)}, {"NST", QString::fromLatin1(p.nst)}});
        keys << ins;
    }
    return keys;
}

} // namespace

// The three employees are inserted before the form is looked at, so each call adds them, even for
// "rsv-1-2014", which uses none. A form that is neither "rsv" nor "rsv-1-2014" falls through to
// ADV-6-2. Returns the NMR of the report.
qint64 makeReportWithRows(const QString &form)
{
    Database &db = zr_dm->db;
    const QList<qint64> people = longNamedEmployees();
    if (form == QLatin1String("rsv")) {
        const qint64 nmr = db.nextId();
        {
            // The block ends the write scope, already committed, before the plain inserts of the
            // Section 3 rows begin.
            WriteScope w(db);
            db.selectValue("select KOR from ARSV_NEW(:N, :D, :P)", {{"N", nmr}, {"D", QDate(2017, 4, 20)}, {"P", 17721}});
            w.commit();
        }
        int npp = 0;
        for (const qint64 ins : people) {
            const qint64 nm3 = db.nextId();
            // The identity is copied from PASPO by INS, so the report's row matches the employee
            // book letter for letter. NPP counts the people 1, 2, 3 in the order of their keys.
            db.execute("insert into A17RSVR3 (NM3, NMR, INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, INN, NST, OPS, OMS, OSS, "
                       "NPP) select :M, :N, INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, INN, NST, '1', '1', '1', :P from PASPO "
                       "where INS = :I",
                       {{"M", nm3}, {"N", nmr}, {"I", ins}, {"P", ++npp}});
            // Wide amounts: three of 33333333.33 come to 99999999.99, still eight whole digits,
            // and the same column over the three people comes to that sum too.
            db.execute("insert into A17RSVR3A (NMA, NM3, KAT, VP1, VP2, VP3, OP1, OP2, OP3, GP1, GP2, GP3, SV1, SV2, SV3) "
                       "values (:A, :M, 'НР', 33333333.33, 33333333.33, 33333333.33, 33333333.33, 33333333.33, "
                       "33333333.33, 3333333.33, 3333333.33, 3333333.33, 7333333.33, 7333333.33, 7333333.33)",
                       {{"A", db.nextId()}, {"M", nm3}});
        }
        return nmr;
    }
    if (form == QLatin1String("rsv-1-2014")) {
        // A 2014 report whose section 4 line holds amounts of seven, six and four
        // whole digits.
        const qint64 nmr = db.nextId();
        db.execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, '2014-07-20', 14402, 0, '', '')",
                   {{"N", nmr}});
        db.execute("insert into A14RSV1 (NMR, ORG) values (:N, 'ООО \"Вертан\"')", {{"N", nmr}});
        // The line belongs to January 2013, a year before the report's own.
        db.execute("insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, DOP, OPS, PMX, STR, SMX, NAK, D10, D20, D21, OMS) "
                   "values (gen_id(NMR_ID, 1), :N, '2013', '01', '1', '', 1234567.89, 987654.32, 5678.90, 0, 0, 0, 0, 0, 0)",
                   {{"N", nmr}});
        return nmr;
    }
    // ADV-6-2: the pack of the report made as the register's, an employee's record in
    // it and three periods of work, one under every code the list shows.
    const qint64 nmr = db.nextId(), nmb = db.nextId();
    db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) values (:N, '2012-10-20', 'adv-6-2', "
               "12309, '', '', '', 1, 1)",
               {{"N", nmr}});
    db.execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
    db.execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 12309)", {{"N", nmr}});
    db.execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, PM1, VM2, PM2, VM3, PM3) values (:B, :N, "
               "12309, :I, 'НР', 't', '3', 33333333.33, 33333333.33, 33333333.33, 33333333.33, 33333333.33, 33333333.33)",
               {{"B", nmb}, {"N", nmr}, {"I", people.first()}});
    // The three periods are July, August and September 2012, one after another without a gap or an
    // overlap. Each fills a different group of columns: P10 to P12B here, P10 with the P13 group
    // next, P14 and P14A last.
    db.execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P10, P11, P11A, P12, P12V, P12A, P12B) values (:C, :B, "
               "'2012-07-01', '2012-07-31', 'ДЕТИПРЕД', '27-ПД', '23200000-19756', 'ВОДОЛАЗ', 'm', 99999, 59)",
               {{"C", db.nextId()}, {"B", nmb}});
    db.execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P10, P13, P13V, P13A, P13B, P13C) values (:C, :B, "
               "'2012-08-01', '2012-08-31', 'ОТСТРАНЕН', 'ЛЕТРАБ', 'd', 99999, 9999, 99.99)",
               {{"C", db.nextId()}, {"B", nmb}});
    db.execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P14, P14A) values (:C, :B, '2012-09-01', '2012-09-30', "
               "'РКС', 99.99)",
               {{"C", db.nextId()}, {"B", nmb}});
    return nmr;
}

void makeEarlierEditionReports()
{
    Database &db = zr_dm->db;
    // The year comes out of the period's number by whole division: 12201 / 1000 + 2000 is 2012,
    // and 14201 gives 2014.
    for (int nmp : {12201, 14201})
        TAFSS4_dm::CreateReport(db, db.nextId(), QDate(nmp / 1000 + 2000, 10, 1), nmp);
    // Each period is paired with the title table of its own edition, so a new one needs both;
    // 10401 gives a report dated 2010-07-01 with its title row in A10RSV1.
    for (const auto &[nmp, table] : {std::pair{10401, "A10RSV1"}, std::pair{12401, "A12RSV1"}, std::pair{13401, "A13RSV1"}}) {
        const qint64 nmr = db.nextId();
        db.execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, :D, :P, 0, '', '')"),
                   {{"N", nmr}, {"D", QDate(nmp / 1000 + 2000, 7, 1)}, {"P", nmp}});
        // A table's name cannot be bound as a parameter, so it is put into the text of the
        // statement; the key is still bound.
        db.execute(QStringLiteral("insert into %1 (NMR) values (:N)").arg(QLatin1String(table)), {{"N", nmr}});
    }
}

// The families are registered before the main window is made. The window is returned shown but not
// necessarily connected yet, and it lives as long as the caller keeps the pointer.
std::unique_ptr<TMain_fm> startProgram()
{
    RegisterReferenceBooks();
    RegisterNdflFamily();
    RegisterPersonifiedFamily();
    RegisterRsv1Family();
    RegisterRsvFamily();
    RegisterFssFamily();
    auto main = std::make_unique<TMain_fm>();
    main->show();
    return main;
}

// Returns nullptr when the settings file cannot be opened or the window does not connect in time.
// `folder` is handed to the caller because a QTemporaryDir deletes its directory when destroyed:
// it has to outlive the window.
std::unique_ptr<TMain_fm> startProgramOn(const QString &database, std::unique_ptr<QTemporaryDir> &folder)
{
    folder = std::make_unique<QTemporaryDir>();
    // The order matters: the program's directory is set before the settings path is asked for, and
    // the file is closed, so its text is on disk, before the program starts.
    SetProgramDir(folder->path());
    QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return nullptr;
    ini.write(("[db]\r\npath=" + database + "\r\n").toUtf8());
    ini.close();
    std::unique_ptr<TMain_fm> main = startProgram();
    // The wait runs the event loop, which lets the window activate and connect, and gives up after
    // Qt's default of five seconds. On that failure the window is destroyed here, while the folder
    // stays with the caller.
    if (!QTest::qWaitFor([&main] { return main->Activated && main->zr_dm->Connected; }))
        return nullptr;
    return main;
}

}

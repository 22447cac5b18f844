#include "registerreports.h"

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

namespace registerreports {

namespace {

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

void fssReport(int n)
{
    // The insurer's number the Fund knows, so that forming gets as far as the database.
    zr_dm->db.execute(QStringLiteral("update S_OFF set RFSS = '1234567890'"));
    TAFSS4_dm::CreateReport(zr_dm->db, zr_dm->db.nextId(), QDate(2016, 10, n), 16200 + n);
}

void rsvReport(int n)
{
    WriteScope w(zr_dm->db);   // a selectable procedure that writes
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

void (*const makeReport[7])(int n) = {szvmReport, fssReport, rsvReport, ndfl6Report, ndfl2Report, rsv1Report,
                                      adv62Report};

qint64 makePersonifiedReport(const QString &form)
{
    Database &db = zr_dm->db;
    const qint64 nmr = db.nextId(), ins = db.nextId();
    db.execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Константинопольская', 'Александра', "
               "'Константиновна', '1970-05-01', '112-233-445 95')",
               {{"I", ins}});
    if (form == QLatin1String("szv-k")) {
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

}

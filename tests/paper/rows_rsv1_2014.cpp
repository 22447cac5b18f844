// RSV-1 of the 2014 and 2015 forms with section 6: a report of distinct values formed
// into packs (an SZV-6-4 corrective record of 2013, two section 6 persons of the
// quarter and one of the quarter before), its calculation and its packs' inventory
// printed, and its files exported. The calculation's title page and subsection 2.5
// and the section 6 persons' pages stand beside the calculation and the section 6
// pack file; the inventory beside the calculation's 2.5.
#include "paper.h"

#include "rsv1load_sample.h"

#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/avertan_dm.h"
#include "core/copy_source.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/arsv1_load.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_new.h"
#include "testkit/paperfile.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QHash>

namespace {

Database &db() { return zr_dm->db; }

struct Rsv1Files {
    qint64 nmr = 0;
    QString calc;            // the calculation's file
    QString section6;        // the file of the section 6 pack of the quarter's persons
    QString section6Corr;    // the file of the section 6 pack correcting the quarter before
    QString szv64;           // the file of the SZV-6-4 pack
    QString calcPdf, inventoryPdf;
};

void setUpModules()
{
    if (!ARSV1_dm)
        ARSV1_dm = new TARSV1_dm(qApp);
    if (!A14RSV1_dm)
        A14RSV1_dm = new TA14RSV1_dm(qApp);
    if (!AVERTAN_dm)
        AVERTAN_dm = new TAVERTAN_dm(qApp);
    if (!A10ADV62_dm)
        A10ADV62_dm = new TA10ADV62_dm(qApp);
    if (!A14R6_dm)
        A14R6_dm = new TA14R6_dm(qApp);
    for (const char *name : {"p_a14rsv1", "p_a15rsv1", "p_a14adv62"})
        testkit::installTemplate(QLatin1String(name));
}

qint64 employee(const char *fm, const char *im, const char *ot, const char *nst)
{
    const qint64 ins = db().nextId();
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, :N, :O, :S)"),
                 {{"I", ins}, {"F", QString::fromUtf8(fm)}, {"N", QString::fromUtf8(im)}, {"O", QString::fromUtf8(ot)},
                  {"S", QString::fromUtf8(nst)}});
    return ins;
}

// A section 6 person of period `nmp` with one category row whose every amount differs
// (`k` makes the persons' amounts differ from each other); the person's key.
qint64 section6Person(qint64 nmr, int nmp, const char *sve, const char *fm, const char *nst, int k)
{
    // Names as the file writes them (upper case), so they can be compared too.
    const qint64 ins = employee(fm, "ОЛЬГА", "ПЕТРОВНА", nst);
    const qint64 nmb = db().nextId();
    db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM, IM, OT, NST) "
                                "values (:B, :N, :P, :I, :S, :F, 'ОЛЬГА', 'ПЕТРОВНА', :T)"),
                 {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"S", QLatin1String(sve)},
                  {"F", QString::fromUtf8(fm)}, {"T", QString::fromUtf8(nst)}});
    QVariantMap v{{"B", nmb}};
    const char *columns[] = {"VPN", "VPM1", "VPM2", "VPM3", "OPN", "OPM1", "OPM2", "OPM3",
                             "GPN", "GPM1", "GPM2", "GPM3", "MXN", "MXM1", "MXM2", "MXM3", "SVN"};
    QStringList names, params;
    for (int i = 0; i < int(std::size(columns)); ++i) {
        const QString c = QLatin1String(columns[i]);
        names << c;
        params << QLatin1Char(':') + c;
        // 1000s by column, cents by person: 10101.11, 11101.12, ... 656.75 among them.
        v.insert(c, Decimal::parse(QStringLiteral("%1.%2").arg(10000 + 1000 * i + 101 * k).arg(11 + 16 * k + i))
                        ->toVariant());
    }
    db().execute(QStringLiteral("insert into A14R6C (NMC, NMB, KAT, %1) values (gen_id(NMR_ID, 1), :B, 'НР', %2)")
                     .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                 v);
    return nmb;
}

// The calculation of report `nmr` printed as its window prints it.
QVector<report::PreparedPage> calculationPages(qint64 nmr, int form)
{
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
    Rsv1PrintData data(nmr);
    std::unique_ptr<TA14RSV1_pp> pp(form == 2014 ? new TA14RSV1_pp : new TA15RSV1_pp);
    pp->ReportName = form == 2014 ? QStringLiteral("p_a14rsv1") : QStringLiteral("p_a15rsv1");
    pp->ShowPreview = false;
    pp->FormShow();
    paper::need(pp->frxReport.errors().isEmpty(), pp->frxReport.errors().join(QLatin1Char('\n')));
    return pp->frxReport.pages();
}

// The same as a PDF; its path.
QString printCalculation(qint64 nmr, int form, const QString &name)
{
    return testkit::printedPdf(calculationPages(nmr, form), name);
}

// The packs' inventory of report `nmr`, as the report window prints it after the calculation.
QVector<report::PreparedPage> inventoryPages(qint64 nmr)
{
    paper::need(rsv1::LocateSection6Register(nmr), QStringLiteral("the report has no section 6 row"));
    Adv62PackPrintData data(nmr, true);
    TA10ADV62_pp pp;
    pp.ReportName = QStringLiteral("p_a14adv62");
    pp.ShowPreview = false;
    pp.FormShow();
    paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
    return pp.frxReport.pages();
}

// A report of `form` made and formed into packs; its key.
qint64 formedReport(int form)
{
    setUpModules();
    const int nmp = form == 2014 ? 14402 : 15402;   // the half year
    const QDate date(form, 7, 14);
    const qint64 nmr = db().nextId();
    {
        WriteScope w(db());
        // Made on the work date and dated for the report later, as a user does: the
        // section 6 row is created with the day the report was made.
        const QDate made = QDate::currentDate();
        db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, :D, :P, 0)"),
                     {{"N", nmr}, {"D", made}, {"P", nmp}});
        db().execute(QStringLiteral("insert into A14RSV1 (NMR, LIC, ORG, INN, KPP, RPFR, OKVED, TLF, KL1, KL2, OTV, FMO, "
                                    "IMO, OTO, DATP) values (:N, 'ul', 'ООО ЛИСТОК', '7701234564', '770145001', "
                                    "'087-102-123456', '62.01', '8(495)765-43-21', 3, 4, '1', 'Листов', 'Лев', "
                                    "'Львович', 0)"),
                     {{"N", nmr}});
        rsv1::AddDefaultRows(nmr, nmp, made);
        db().execute(QStringLiteral("update ARSV1 set DAT = :D where NMR = :N"), {{"N", nmr}, {"D", date}});
        // Section 6: the quarter and the quarter before it; an SZV-6-4 record correcting 2013.
        for (int p : {nmp - 100, nmp - 101, 13304})
            db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                         {{"N", nmr}, {"P", p}});
        const qint64 first = section6Person(nmr, nmp - 100, "3", "АБРАМОВА", "112-233-445 95", 1);
        // A period of work in special conditions, its list position typed with a small letter.
        db().execute(QStringLiteral("insert into A14R6E (NME, NMB, DAT1, DAT2, P11, P11A) values "
                                    "(gen_id(NMR_ID, 1), :B, :D1, :D2, '27-1', '2290000а-18455')"),
                     {{"B", first}, {"D1", QDate(form, 4, 1)}, {"D2", QDate(form, 6, 30)}});
        section6Person(nmr, nmp - 100, "3", "БОРИСОВА", "123-456-789 64", 2);
        section6Person(nmr, nmp - 101, "2", "ВЛАСОВА", "987-654-321 83", 3);
        const qint64 ins = employee("ГРОМОВ", "ГЛЕБ", "САВВИЧ", "146-854-729 35");
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, VM2, VM3, PM1, PM2, "
                                    "PM3, MM1, MM2, MM3, STN, STU, NKN, NKU, SDN, SDU, NDN, NDU) values "
                                    "(gen_id(NMR_ID, 1), :N, 13304, :I, 'НР', 't', '2', 501.01, 502.02, 503.03, "
                                    "401.01, 402.02, 403.03, 0, 0, 0, 0, 0, 0, 0, 61.70, 0, 42.30, 0)"),
                     {{"N", nmr}, {"I", ins}});
        w.commit();
    }
    requisites::TakeCopies(db(), requisites::PersonsIn(QStringLiteral("A10ADV62B")), nmr, requisites::CopyRows::KeepingNone);   // as the window forms
    rsv1::FormReport(nmr, 77, nullptr);
    db().execute(QStringLiteral("update A14RSV1 set ST1 = 7 where NMR = :N"), {{"N", nmr}});
    return nmr;
}

// The files of report `nmr` written into a folder of their own, the calculation's first.
QStringList writtenFiles(qint64 nmr, int form, const QString &folder, rsv1xml::ExportData *data = nullptr)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, form);
    const QStringList files = rsv1xml::WriteFiles(folder, d);
    paper::need(!files.isEmpty(), QStringLiteral("no file was written"));
    if (data)
        *data = d;
    return files;
}

// The report of `form`, formed, printed and exported once.
Rsv1Files formed(int form)
{
    static QHash<int, Rsv1Files> done;
    if (done.contains(form))
        return done.value(form);
    Rsv1Files out;
    out.nmr = formedReport(form);
    const qint64 nmr = out.nmr;

    // Printed as the report window prints: the calculation, then the packs' inventory.
    const QString name = QStringLiteral("rsv1_%1").arg(form);
    out.calcPdf = printCalculation(nmr, form, name);
    out.inventoryPdf = testkit::printedPdf(inventoryPages(nmr), name + QStringLiteral("_packs"));

    const QString folder = testkit::tempDir() + QStringLiteral("/paper_") + name;
    rsv1xml::ExportData d;
    out.calc = writtenFiles(nmr, form, folder, &d).first();
    const auto packFile = [&](const char *where) {
        const QVariant pch = db().selectValue(QStringLiteral("select PCH from A10ADV62D where NMR = :N and %1")
                                                  .arg(QLatin1String(where)),
                                              {{"N", nmr}});
        const QString path = QDir(folder).filePath(rsv1xml::PackFileName(d, pch.toLongLong()));
        paper::need(QFile::exists(path), QStringLiteral("no pack file ") + path);
        return path;
    };
    out.section6 = packFile("FRM = 'rsv-1-6' and SVE = '3'");
    out.section6Corr = packFile("FRM = 'rsv-1-6' and SVE = '2'");
    out.szv64 = packFile("FRM = 'szv-6-4'");
    done.insert(form, out);
    return out;
}

// The report of `form` for the table of formed reports: its calculation, the packs'
// inventory and every file.
PaperCase formedForTable(int form)
{
    const qint64 nmr = formed(form).nmr;
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_table_rsv1_%1").arg(form);
    PaperCase c;
    c.formed = {nmr,
                [=] {
                    paper::Shown shown{{form == 2014 ? "p_a14rsv1" : "p_a15rsv1", paper::texts(calculationPages(nmr, form))},
                                       {"p_a14adv62", paper::texts(inventoryPages(nmr))}};
                    paper::addFiles(shown, writtenFiles(nmr, form, folder));
                    shown.insert(QStringLiteral("окно: qA14RSV1"), paper::windowRows(*A14RSV1_dm->qA14RSV1, {{"NMR_", nmr}}));
                    // Section 6 of each period: its persons' rows.
                    for (const int nmp : {form == 2014 ? 14302 : 15302, form == 2014 ? 14301 : 15301})
                        shown[QStringLiteral("окно: qA14R6B")] +=
                            paper::windowRows(*A14R6_dm->qA14R6B, {{"NMR_", nmr}, {"NMP_", nmp}, {"INS_", QVariant()}});
                    return shown;
                },
                [nmr] {
                    rsv1::UnformReport(nmr);
                    requisites::TakeCopies(db(), requisites::PersonsIn(QStringLiteral("A10ADV62B")), nmr, requisites::CopyRows::KeepingNone);
                    rsv1::FormReport(nmr, 77, nullptr);
                }};
    return c;
}

const QString kCalc = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/*/");
const QString k25 = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/*/*/Раздел_2_5/");

// Subsection 2.5: the counts, every pack's line by its file name, and the totals.
void addSection25(QVector<testkit::PaperValue> &v, const QString &xml)
{
    const QString p1 = k25 + QStringLiteral("ПереченьПачекИсходныхСведенийПУ/");
    const QString p2 = k25 + QStringLiteral("ПереченьПачекКорректирующихСведенийПУ/");
    testkit::addFileValues(v, xml, p1 + QStringLiteral("КоличествоПачек"), QStringLiteral("Количество пачек исходных"));
    testkit::addRecordValues(v, xml, p1 + QStringLiteral("СведенияОпачкеИсходных"), QStringLiteral("ИмяФайла"),
                             {QStringLiteral("НомерПП"),
                              QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"),
                              QStringLiteral("СтраховыхВзносовОПС"), QStringLiteral("КоличествоЗЛвПачке")});
    testkit::addFileValues(v, xml, p1 + QStringLiteral("ИтогоСведенияПоПачкам/*"), QStringLiteral("Итого"));
    testkit::addFileValues(v, xml, p2 + QStringLiteral("КоличествоПачек"), QStringLiteral("Количество пачек корректирующих"));
    testkit::addRecordValues(v, xml, p2 + QStringLiteral("СведенияОпачкеКорректирующих"), QStringLiteral("ИмяФайла"),
                             {QStringLiteral("НомерПП"), QStringLiteral("КорректируемыйОтчетныйПериод/Квартал"),
                              QStringLiteral("КорректируемыйОтчетныйПериод/Год"),
                              QStringLiteral("ДоначисленоСтраховыхВзносовОПС"),
                              QStringLiteral("ДоначисленоНаСтраховуюЧасть"),
                              QStringLiteral("ДоначисленоНаНакопительнуюЧасть"), QStringLiteral("КоличествоЗЛвПачке")});
    testkit::addFileValues(v, xml, p2 + QStringLiteral("ИтогоСведенияПоПачкамКорректирующих/*"),
                           QStringLiteral("Итого"));
}

PaperCase calculation(int form)
{
    const Rsv1Files f = formed(form);
    PaperCase c{f.calcPdf, f.calc, {}};
    const QString &x = f.calc;
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("РегистрационныйНомерПФР"),
                           QStringLiteral("Регистрационный номер в ПФР"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("НомерКорректировки"), QStringLiteral("Номер корректировки"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("КалендарныйГод"), QStringLiteral("Календарный год"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("ИННсимвольный"), QStringLiteral("ИНН"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("КПП"), QStringLiteral("КПП"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("Телефон"), QStringLiteral("Номер контактного телефона"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("КоличествоЗЛ"),
                           QStringLiteral("Численность застрахованных лиц"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("СреднесписочнаяЧисленность"),
                           QStringLiteral("Среднесписочная численность"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("КоличествоСтраниц"), QStringLiteral("Расчет представлен на"), 1);
    addSection25(c.values, x);
    return c;
}

// The section 6 pack of the quarter's persons beside the persons' pages of the
// calculation: each person's number in the pack, and the category's lines by code.
PaperCase section6(int form)
{
    const Rsv1Files f = formed(form);
    PaperCase c{f.calcPdf, f.section6, {}};
    const QString person = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ");
    const QStringList pack = testkit::xmlValues(f.section6, QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/"
                                                                           "СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/НомерПачки/Основной"));
    paper::need(pack.size() == 1, QStringLiteral("the pack file names no pack number"));
    for (const QString &n : testkit::xmlValues(f.section6, person + QStringLiteral("/НомерВпачке")))
        c.values << testkit::PaperValue{QStringLiteral("Пачка"), pack.first() + QStringLiteral(" / ") + n};
    testkit::addFileValues(c.values, f.section6, person + QStringLiteral("/СтраховойНомер"), QStringLiteral("СНИЛС"));
    testkit::addFileValues(c.values, f.section6, person + QStringLiteral("/ФИО/Фамилия"), QStringLiteral("Фамилия"));
    const QString sums = person + QStringLiteral("/СведенияОсуммеВыплатИвознагражденийВпользуЗЛ");
    testkit::addRecordValues(c.values, f.section6, sums, QStringLiteral("КодСтроки"),
                             {QStringLiteral("СуммаВыплатИныхВознаграждений"), QStringLiteral("НеПревышающиеВсего"),
                              QStringLiteral("НеПревышающиеПоДоговорам"), QStringLiteral("ПревышающиеПредельную")});
    // The category stands once, on the category's total line.
    testkit::addFileValues(c.values, f.section6, sums + QStringLiteral("/КодКатегории"),
                           QStringLiteral("Всего с начала"));
    // The periods of work (6.8) by their start: the special conditions, the list
    // position as the file writes it (in capitals).
    const QString period = person + QStringLiteral("/СтажевыйПериод");
    const QString conditions = QStringLiteral("ЛьготныйСтаж/ОсобенностиУчета/ОсобыеУсловияТруда/");
    testkit::addRecordValues(c.values, f.section6, period, QStringLiteral("ДатаНачалаПериода"),
                             {QStringLiteral("ДатаКонцаПериода"), conditions + QStringLiteral("ОснованиеОУТ")});
    const QStringList starts = testkit::xmlValues(f.section6, period + QStringLiteral("/ДатаНачалаПериода"));
    const QStringList positions = testkit::xmlValues(f.section6, period + QLatin1Char('/') + conditions + QStringLiteral("ПозицияСписка"));
    paper::need(starts.size() == 1 && positions.size() == 1, QStringLiteral("the pack file has not the one period of work"));
    c.values << testkit::PaperValue{starts.first(), positions.first(), 0, {}, true};
    return c;
}

// The SZV-6-4 pack's statements printed after the inventory beside the pack's file:
// each person's number in the pack on the person's line.
PaperCase szv64(int form)
{
    const Rsv1Files f = formed(form);
    PaperCase c{f.inventoryPdf, f.szv64, {}};
    testkit::addRecordValues(c.values, f.szv64,
                             QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/"
                                            "СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ"),
                             QStringLiteral("СтраховойНомер"), {QStringLiteral("НомерВпачке"), QStringLiteral("ФИО/Фамилия")});
    return c;
}

// The packs' inventory ("СЗВ-6-1(2), СЗВ-6-4") beside the calculation it goes with and
// the packs' own files: the insurer (the INN in its twelve boxes), each pack's line of
// subsection 2.5 by its file's name, the date each pack's file was made, a section 6
// pack's base and contributions and a corrective pack's base on that line, and the
// signer with the date of filling.
PaperCase inventory(int form)
{
    const Rsv1Files f = formed(form);
    PaperCase c{f.inventoryPdf, f.calc, {}};
    const QString &x = f.calc;
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("РегистрационныйНомерПФР"),
                           QStringLiteral("Регистрационный номер в ПФР"), 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("НаименованиеОрганизации"), QStringLiteral("Наименование"), 1);
    testkit::addBoxedValue(c.values, x, kCalc + QStringLiteral("ИННсимвольный"), QStringLiteral("ИНН"), 12, 1);
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("КПП"), QStringLiteral("КПП"), 1);
    testkit::addFileValues(c.values, x, k25 + QStringLiteral("ПереченьПачекИсходныхСведенийПУ/КоличествоПачек"),
                           QStringLiteral("Пачек исходных"), 1);
    testkit::addFileValues(c.values, x, k25 + QStringLiteral("ПереченьПачекКорректирующихСведенийПУ/КоличествоПачек"),
                           QStringLiteral("корректирующих"), 1);
    testkit::addRecordValues(c.values, x, k25 + QStringLiteral("ПереченьПачекИсходныхСведенийПУ/СведенияОпачкеИсходных"),
                             QStringLiteral("ИмяФайла"),
                             {QStringLiteral("НомерПП"),
                              QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"),
                              QStringLiteral("СтраховыхВзносовОПС"), QStringLiteral("КоличествоЗЛвПачке")},
                             1);
    testkit::addRecordValues(c.values, x,
                             k25 + QStringLiteral("ПереченьПачекКорректирующихСведенийПУ/СведенияОпачкеКорректирующих"),
                             QStringLiteral("ИмяФайла"),
                             {QStringLiteral("НомерПП"), QStringLiteral("КорректируемыйОтчетныйПериод/Квартал"),
                              QStringLiteral("КорректируемыйОтчетныйПериод/Год"),
                              QStringLiteral("ДоначисленоСтраховыхВзносовОПС"),
                              QStringLiteral("ДоначисленоНаСтраховуюЧасть"),
                              QStringLiteral("ДоначисленоНаНакопительнуюЧасть"), QStringLiteral("КоличествоЗЛвПачке")},
                             1);
    const QString pack = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/");
    for (const QString &file : {f.section6, f.section6Corr, f.szv64}) {
        const QString name = testkit::xmlValues(file, QStringLiteral("ФайлПФР/ИмяФайла")).value(0);
        testkit::addFileValues(c.values, file, pack + QStringLiteral("*/ДатаСоставления"), name, 1);
    }
    const QString name6 = testkit::xmlValues(f.section6, QStringLiteral("ФайлПФР/ИмяФайла")).value(0);
    for (const char *sum : {"БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную", "СтраховыхВзносовОПС"})
        testkit::addFileValues(c.values, f.section6,
                               pack + QStringLiteral("СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/") + QString::fromUtf8(sum), name6, 1);
    // The corrective packs' lines: each pack's base as its own inventory states it
    // (the section 6 pack of the quarter before, the SZV-6-4 pack correcting 2013).
    const QString base6 = QStringLiteral("СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/"
                                         "БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную");
    const QString base64 = QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ_И_ПО_СТРАХОВЫМ_ВЗНОСАМ/"
                                          "СуммаВыплатИвознагражденийВпользуЗЛ/"
                                          "СуммаВыплатНачисленыСтраховыеВзносыНеПревышающие");
    for (const auto &[file, base] : {std::pair{f.section6Corr, base6}, std::pair{f.szv64, base64}}) {
        const QString name = testkit::xmlValues(file, QStringLiteral("ФайлПФР/ИмяФайла")).value(0);
        paper::need(testkit::xmlValues(file, pack + base).size() == 1,
                    QStringLiteral("the corrective pack's inventory states no base: ") + name);
        testkit::addFileValues(c.values, file, pack + base, name, 1);
    }
    // The signer of the calculation by surname and initials, and the date of filling.
    const QString signer = kCalc + QStringLiteral("ФИОлицаПодтверждающегоСведения/");
    const QString surname = testkit::xmlValues(x, signer + QStringLiteral("Фамилия")).value(0);
    const QString initials = testkit::xmlValues(x, signer + QStringLiteral("Имя")).value(0).left(1) + QLatin1Char('.')
                             + testkit::xmlValues(x, signer + QStringLiteral("Отчество")).value(0).left(1) + QLatin1Char('.');
    paper::need(!surname.isEmpty(), QStringLiteral("the calculation names no signer"));
    c.values << testkit::PaperValue{surname, initials, 1};
    testkit::addFileValues(c.values, x, kCalc + QStringLiteral("ДатаЗаполнения"), QStringLiteral("Дата заполнения"), 1);
    // The SZV-6-4 pack's own inventory, on the sheet after the list, its INN boxed too.
    testkit::addBoxedValue(c.values, f.szv64, pack + QStringLiteral("*/СоставительПачки/НалоговыйНомер/ИНН"),
                           QStringLiteral("ИНН"), 12, 2);
    return c;
}

}

// A report loaded from received packs of known sums (the section 6 packs 14, initial,
// and 15, corrective), printed and exported: its 2.5 beside its calculation's file,
// and the initial pack's line beside the base and the contributions the received
// pack's own inventory states.
PaperCase loaded()
{
    setUpModules();
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_rsv1_loaded");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QStringList names = rsv1load::putKnownSumPacks(folder);
    paper::need(names.size() == 2, QStringLiteral("the received packs were not written"));
    rsv1::LoadOptions o;
    o.date = QDate(2014, 7, 20);
    o.accepted = QStringLiteral(" ");
    // The organisation's number as the received packs name it, so that 2.5 names
    // their files; the other rows keep the organisation as they found it.
    const QVariant rpfr = db().selectValue(QStringLiteral("select RPFR from S_OFF"));
    db().execute(QStringLiteral("update S_OFF set RPFR = :R"), {{"R", rsv1load::kRpfr}});
    const qint64 nmr = rsv1::LoadSection6Packs(folder, names, names, 14302, o).nmr;
    db().execute(QStringLiteral("update S_OFF set RPFR = :R"), {{"R", rpfr}});
    paper::need(nmr != 0, QStringLiteral("the load kept nothing"));
    PaperCase c{printCalculation(nmr, 2014, QStringLiteral("rsv1_loaded")), {}, {}};
    const QString out = folder + QStringLiteral("/export");
    QDir().mkpath(out);
    c.xml = rsv1xml::WriteFiles(out, rsv1xml::LoadExport(db(), nmr, 2014)).value(0);
    paper::need(!c.xml.isEmpty(), QStringLiteral("no file was written"));
    addSection25(c.values, c.xml);
    const QString inventory = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6/");
    const QString initial = QDir(folder).filePath(names.first());
    for (const char *sum : {"БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную", "СтраховыхВзносовОПС"})
        testkit::addFileValues(c.values, initial, inventory + QString::fromUtf8(sum), names.first());
    return c;
}

PAPER_ROW("РСВ-1 2014: расчет", [] { return calculation(2014); });
PAPER_ROW("РСВ-1 2014: загруженный расчет", loaded);
PAPER_ROW("РСВ-1 2014: пачка раздела 6", [] { return section6(2014); });
PAPER_ROW("РСВ-1 2014: опись пачек", [] { return inventory(2014); });
PAPER_ROW("РСВ-1 2014: пачка СЗВ-6-4", [] { return szv64(2014); });
PAPER_ROW("РСВ-1 2015: расчет", [] { return calculation(2015); });
PAPER_ROW("РСВ-1 2015: пачка раздела 6", [] { return section6(2015); });
PAPER_ROW("РСВ-1 2015: опись пачек", [] { return inventory(2015); });
PAPER_ROW("РСВ-1 2015: пачка СЗВ-6-4", [] { return szv64(2015); });
PAPER_TABLE_ROW("РСВ-1 2014", "РСВ-1 2014-2015", [] { return formedForTable(2014); });
PAPER_TABLE_ROW("РСВ-1 2015", "РСВ-1 2014-2015", [] { return formedForTable(2015); });

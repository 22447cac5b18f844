// RSV-1 of the 2010 form (a 2011 report), of 2012 and of 2013: a report of distinct
// figures formed, printed and exported. Every line code and figure of the file's
// sections 1 and 2 (the 2010 form also its imputed-income section 3, the 2013 form
// its additional tariff 2.2) stands on the printed line of that code; the count lines
// print no figure the file does not hold (persons are not added up over months); the
// title page carries the file's codes.
#include "paper.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_exp.h"
#include "rsv1/a10/a10rsv1_pp.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a13/a13rsv1_pp.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

namespace {

Database &oldDb() { return zr_dm->db; }

void oldModules()
{
    if (!ARSV1_dm)
        ARSV1_dm = new TARSV1_dm(qApp);
    if (!A10RSV1_dm)
        A10RSV1_dm = new TA10RSV1_dm(qApp);
    if (!A12RSV1_dm)
        A12RSV1_dm = new TA12RSV1_dm(qApp);
    if (!A13RSV1_dm)
        A13RSV1_dm = new TA13RSV1_dm(qApp);
}

// The register with the report's row current, as the report window has it.
void onRegisterRow(qint64 nmr)
{
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
}

// A report of the organisation's distinct codes: its register row and report row.
qint64 oldReport(int nmp, const QString &table, const QString &extra)
{
    const qint64 nmr = oldDb().nextId();
    oldDb().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS) values (:N, :D, :P, 2, '')"),
                    {{"N", nmr}, {"D", QDate(2000 + nmp / 1000, 10, 14)}, {"P", nmp}});
    oldDb().execute(QStringLiteral("insert into %1 (NMR, LIC, ORG, INN, KPP, OGRN, RPFR, OKATO, OKVED, TLF, ADR, OTV, "
                                   "FMO, IMO, OTO, KL1, KL2, ST2) values (:N, 'ul', 'ООО Бумажный Лист', '7712345678', "
                                   "'771201001', '1027712345678', '087-111-222333', '45286560000', '62.09', "
                                   "'84957654321', '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,12,,5', '1', 'Листов', 'Лев', "
                                   "'Львович', 23, 19, 3)").arg(table),
                    {{"N", nmr}});
    oldDb().execute(QStringLiteral("update %1 set %2 where NMR = :N").arg(table, extra), {{"N", nmr}});
    return nmr;
}

// Distinct figures of the digits 0 and 6 to 9, the `n`-th from `from`: a printed line
// code (100-530) cannot be read inside them or across two of them.
int distinctFigure(int from, int n)
{
    static const char digits[] = "06789";
    QString text;
    for (int k = n + 1; k > 0; k /= 5)
        text.prepend(QLatin1Char(digits[k % 5]));
    return from + text.toInt();
}

// The entered amounts of the lines `stems` of a section table: at the start of the
// period (N) and in each of the last three months, distinct from line to line.
QString entered(const QList<int> &stems, int from)
{
    QStringList set;
    int n = 0;
    for (const int stem : stems) {
        set << QStringLiteral("P%1N = %2, P%1M1 = %3, P%1M2 = %4, P%1M3 = %5")
                   .arg(stem)
                   .arg(distinctFigure(from * 10, n))
                   .arg(distinctFigure(from, n + 1))
                   .arg(distinctFigure(from, n + 2))
                   .arg(distinctFigure(from, n + 3));
        n += 4;
    }
    return set.join(QStringLiteral(", "));
}

// Each line of `records` (elements with a КодСтроки) as figures that stand on the
// printed line of its code.
void lineFigures(QVector<testkit::PaperValue> &values, const QString &xml, const QString &records,
                 const QStringList &fields)
{
    testkit::addRecordValues(values, xml, records, QStringLiteral("КодСтроки"), fields);
}

const QStringList Sums{QStringLiteral("РасчетСумм/СуммаВсегоСначалаРасчетногоПериода"),
                       QStringLiteral("РасчетСумм/СуммаПоследние1месяц"), QStringLiteral("РасчетСумм/СуммаПоследние2месяц"),
                       QStringLiteral("РасчетСумм/СуммаПоследние3месяц")};
const QStringList Counts{QStringLiteral("КоличествоЗЛ_Всего"), QStringLiteral("КоличествоЗЛ_1месяц"),
                         QStringLiteral("КоличествоЗЛ_2месяц"), QStringLiteral("КоличествоЗЛ_3месяц")};

// The figures printed on the line of `code` beyond those the file holds for it
// (a count of persons added up over the months, say).
QStringList figuresBeyondFile(const QVector<QStringList> &pages, const QString &code, QStringList file)
{
    static const QRegularExpression number(QStringLiteral("(?<![\\d,.])\\d+(?:[.,]\\d+)?(?![\\d,.])"));
    for (const QStringList &page : pages)
        for (const QString &line : page) {
            // A blank after the last word: a line that ends at its code prints nothing.
            const QString text = line.simplified() + QLatin1Char(' ');
            if (!text.contains(QLatin1Char(' ') + code + QLatin1Char(' ')))
                continue;
            const QString after = text.mid(text.indexOf(QLatin1Char(' ') + code + QLatin1Char(' ')) + code.size() + 2);
            QStringList beyond;
            for (auto it = number.globalMatch(after); it.hasNext();) {
                const QString n = it.next().captured();
                if (!file.removeOne(n))
                    beyond << n;
            }
            return beyond;
        }
    return {QStringLiteral("no line of ") + code};
}

void noFiguresBeyondFile(const QVector<QStringList> &pages, const QString &xml, const QString &record,
                         const QString &code)
{
    QStringList file;
    for (const QString &f : Counts)
        file << testkit::xmlValues(xml, record + QLatin1Char('/') + f);
    const QStringList beyond = figuresBeyondFile(pages, code, file);
    paper::need(beyond.isEmpty(),
                QStringLiteral("line %1 prints %2 beside the file's %3").arg(code, beyond.join(' '), file.join(' ')));
}

// The title page's codes as the file has them.
void titleValues(QVector<testkit::PaperValue> &values, const QString &xml, const QString &doc)
{
    const QList<QPair<const char *, const char *>> title{
        {"РегистрационныйНомерПФР", "Регистрационный номер в ПФР"}, {"ИНН", "ИНН"}, {"КПП", "КПП"},
        {"ОГРН", "ОГРН"}, {"КодПоОКАТО", "ОКАТО"}, {"КодПоОКВЭД", "ОКВЭД"}, {"КалендарныйГод", "Календарный год"}};
    for (const auto &[element, caption] : title)
        testkit::addFileValues(values, xml, doc + QString::fromUtf8(element), QString::fromUtf8(caption), 1);
}

const QString Doc = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/*/");

// The title page's codes and section 1 (`section`, its lines one or two levels down)
// with the funds of its columns.
PaperCase &headAndSection1(PaperCase &c, const QString &section, const QStringList &funds)
{
    titleValues(c.values, c.xml, Doc);
    lineFigures(c.values, c.xml, Doc + section + QStringLiteral("/*"), funds);
    lineFigures(c.values, c.xml, Doc + section + QStringLiteral("/*/*"), funds);
    return c;
}

// The pages prepared by `print`, whose messages (a value that does not fit, a
// template's error) fail the row.
template <class Print>
QVector<report::PreparedPage> printedQuietly(Print print)
{
    Tzr_dlgAnswers answers;
    const QVector<report::PreparedPage> pages = print();
    QStringList said;
    for (const Tzr_dlgSeen &s : answers.Seen)
        said << s.Text1 + QLatin1Char(' ') + s.Text2 + QLatin1Char(' ') + s.Text3;
    paper::need(said.isEmpty(), QStringLiteral("the print said: ") + said.join(QLatin1Char('\n')));
    paper::need(!pages.isEmpty(), QStringLiteral("nothing printed"));
    return pages;
}

// A 2012 or 2013 report formed (pages counted, pack 31), printed and exported.
PaperCase formedOf1213(const rsv1::a13::FormYear &year, qint64 nmr, const QString &name)
{
    testkit::installTemplate(year.templateName);
    oldDb().execute(QStringLiteral("update ARSV1 set KOR = 2 where NMR = :N"), {{"N", nmr}});
    year.dm()->ForgetReportRows();
    onRegisterRow(nmr);
    const auto form = [&year, nmr] {
        rsv1::a13::UnformReport(year, nmr);
        year.dm()->ForgetReportRows();
        onRegisterRow(nmr);
        const int pages = rsv1::a13::PrintForm(year, nullptr, nmr, false);
        paper::need(pages > 0, QStringLiteral("no pages to form"));
        rsv1::a13::FormReport(year, nmr, 31, pages);
    };
    form();
    const auto print = [&year, nmr] {
        onRegisterRow(nmr);
        return printedQuietly([&] {
            A13Rsv1PrintData data(year, nmr);
            TA13RSV1_pp pp(year, nullptr);
            pp.ShowPreview = false;
            pp.FormShow();
            return pp.frxReport.pages();
        });
    };
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_") + name;
    const auto written = [&year, nmr, folder] {
        const rsv1::a13xml::Export13 d = rsv1::a13xml::Load13(oldDb(), nmr, year);
        const TRefusals refused = rsv1::a13xml::Problems13(d);
        paper::need(refused.isEmpty(), QStringLiteral("the export refused: ") + refused.Text());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return rsv1::a13xml::WriteFile13(folder, d);
    };
    PaperCase c{testkit::printedPdf(print(), name), written(), {}};
    c.formed = {nmr, [=, &year] {
                    const QString file = written();
                    return paper::Shown{{year.templateName, paper::texts(print())},
                                        {"файл 1", testkit::xmlFields(file)}};
                },
                form};
    return c;
}

} // namespace

PAPER_FORMED_ROW("РСВ-1 2011 (форма 2010)", "РСВ-1 2010", [] {
    oldModules();
    testkit::installTemplate(QStringLiteral("p_a10rsv1"));
    const qint64 nmr = oldReport(11403, QStringLiteral("A10RSV1"),
                                 QStringLiteral("RFMS = '451234567890123', OKPO = '87654321', OKOPF = '47', "
                                                "OKFS = '16', TAR = '00', P100ST = -125, P100NK = 36, P100FM = 7, "
                                                "P100TM = 8, P14NST = 301, P141ST = 41, P142NK = 42, P143FM = 43"));
    rsv1::a10::AddDefaultRows(nmr);
    oldDb().execute(QStringLiteral("update A10RSV1A set %1 where NMR = :N and RAZ = '2'")
                        .arg(entered({201, 202, 211, 214, 217, 218}, 6000)),
                    {{"N", nmr}});
    // Imputed income: the lines above the base limit (363-365) carry figures of their own.
    oldDb().execute(QStringLiteral("update A10RSV1A set TAR = '01', %1 where NMR = :N and RAZ = '32'")
                        .arg(entered({201, 202, 212, 217, 218}, 7000)),
                    {{"N", nmr}});
    const auto form = [nmr] {
        rsv1::a10::UnformReport(nmr);
        onRegisterRow(nmr);
        const int pages = PrintA10Rsv1(nullptr, nmr, false);
        paper::need(pages > 0, QStringLiteral("no pages to form"));
        rsv1::a10::FormReport(nmr, 31, pages);
    };
    form();
    const auto print = [nmr] {
        onRegisterRow(nmr);
        return printedQuietly([&] {
            OpenA10Rsv1PrintData(nmr);
            TA10RSV1_pp pp;
            pp.ShowPreview = false;
            pp.FormShow();
            return pp.frxReport.pages();
        });
    };
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_rsv1_2011");
    const auto written = [nmr, folder] {
        const rsv1::a10xml::Export10 d = rsv1::a10xml::Load10(oldDb(), nmr);
        const TRefusals refused = rsv1::a10xml::Problems10(d);
        paper::need(refused.isEmpty(), QStringLiteral("the export refused: ") + refused.Text());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return rsv1::a10xml::WriteFile10(folder, d);
    };
    PaperCase c{testkit::printedPdf(print(), QStringLiteral("rsv1_2011")), written(), {}};
    c.formed = {nmr, [=] {
                    const QString file = written();
                    return paper::Shown{{"p_a10rsv1", paper::texts(print())},
                                        {"файл 1", testkit::xmlFields(file)}};
                },
                form};

    headAndSection1(c, QStringLiteral("РасчетПоНачисленнымИуплаченнымСтраховымВзносам"),
                    {QStringLiteral("ОПСстраховаяЧасть"), QStringLiteral("ОПСнакопительнаяЧасть"),
                     QStringLiteral("СтраховыеВзносыФФОМС"), QStringLiteral("СтраховыеВзносыТФОМС")});
    lineFigures(c.values, c.xml, Doc + QStringLiteral("РасчетСтраховыхВзносовПоУстановленномуТарифу/*/*"), Sums);
    lineFigures(c.values, c.xml, Doc + QStringLiteral("РасчетСтраховыхВзносовПоПониженномуТарифу/*/*"), Sums);
    // The signature's date is the file's filling date.
    testkit::addFileValues(c.values, c.xml, Doc + QStringLiteral("ДатаЗаполнения"), QStringLiteral("Подпись"), 1);
    // No entry in the register of accredited organisations: line 434 prints no number.
    const QStringList entry = figuresBeyondFile(testkit::pdfLines(c.pdf), QStringLiteral("434"), {});
    paper::need(entry.isEmpty(), QStringLiteral("line 434 prints %1 with no register entry").arg(entry.join(' ')));
    return c;
});

PAPER_FORMED_ROW("РСВ-1 2012", "РСВ-1 2012", [] {
    oldModules();
    const rsv1::a13::FormYear &year = rsv1::a12::Year2012();
    const qint64 nmr = oldReport(12403, QStringLiteral("A12RSV1"),
                                 QStringLiteral("P100STR = -125.50, P100NAK = 36.10, P100FMS = 7.20, P14NSTR = 301.30, "
                                                "P141STR = 41.40, P142NAK = 42.50, P143FMS = 43.60, P145STR = 14.70"));
    rsv1::a13::AddDefaultRows(year, nmr);
    // 260 counts the persons whose base went above the limit, by month: 5, 6 and 7 of 9.
    oldDb().execute(QStringLiteral("update A12RSV1A set %1, P260G = 9, P260M1 = 5, P260M2 = 6, P260M3 = 7 "
                                   "where NMR = :N")
                        .arg(entered({201, 202, 203, 211, 221, 231, 271, 272}, 6000)),
                    {{"N", nmr}});
    PaperCase c = formedOf1213(year, nmr, QStringLiteral("rsv1_2012"));

    headAndSection1(c, QStringLiteral("Раздел1РасчетПоНачисленнымУплаченным"),
                    {QStringLiteral("ОПСстраховаяЧасть"), QStringLiteral("ОПСнакопительнаяЧасть"),
                     QStringLiteral("СтраховыеВзносыОМС")});
    lineFigures(c.values, c.xml, Doc + QStringLiteral("Раздел2РасчетПоТарифу/*/*"), Sums + Counts);
    // The count line under the caption that says whom it counts.
    const QString above = Doc + QStringLiteral("Раздел2РасчетПоТарифу/НаОбязательноеПенсионноеСтрахование/"
                                               "КоличествоФЛпоКоторымБазаПревысилаПредел");
    testkit::addFileValues(c.values, c.xml, above + QStringLiteral("/КоличествоЗЛ_Всего"),
                           QStringLiteral("Кол-во физ.лиц, по которым база превыс. предел"));
    noFiguresBeyondFile(testkit::pdfLines(c.pdf), c.xml, above, QStringLiteral("260"));
    return c;
});

PAPER_FORMED_ROW("РСВ-1 2013", "РСВ-1 2013", [] {
    oldModules();
    const rsv1::a13::FormYear &year = rsv1::a13::Year2013();
    const qint64 nmr = oldReport(13403, QStringLiteral("A13RSV1"),
                                 QStringLiteral("P100PST = -125.50, P100PNK = 36.10, P100PD1 = 5.30, P100FMS = 7.20, "
                                                "P14NPST = 301.30, P141PST = 41.40, P142PNK = 42.50, P143FMS = 43.60, "
                                                "P145PST = 14.70, ") +
                                     entered({280, 281, 282}, 8000) +
                                     QStringLiteral(", P285G = 4, P285M1 = 1, P285M2 = 2, P285M3 = 3"));
    rsv1::a13::AddDefaultRows(year, nmr);
    oldDb().execute(QStringLiteral("update A13RSV1A set %1, P260G = 11, P260M1 = 8, P260M2 = 9, P260M3 = 10, "
                                   "P261G = 6, P261M1 = 3, P261M2 = 4, P261M3 = 5 where NMR = :N")
                        .arg(entered({201, 202, 203, 211, 221, 231, 271, 272}, 6000)),
                    {{"N", nmr}});
    PaperCase c = formedOf1213(year, nmr, QStringLiteral("rsv1_2013"));

    headAndSection1(c, QStringLiteral("Раздел1РасчетПоНачисленнымУплаченным"),
                    {QStringLiteral("ОПСстраховаяЧасть"), QStringLiteral("ОПСнакопительнаяЧасть"),
                     QStringLiteral("ОПСстраховаяЧастьПоДопТар1"), QStringLiteral("ОПСстраховаяЧастьПоДопТар2"),
                     QStringLiteral("СтраховыеВзносыОМС")});
    const QString s2 = Doc + QStringLiteral("Раздел2РасчетПоТарифуДопТарифу/");
    lineFigures(c.values, c.xml, s2 + QStringLiteral("Раздел2_1_РасчетСВпоТарифу/*/*"), Sums + Counts);
    lineFigures(c.values, c.xml, s2 + QStringLiteral("Раздел2_2_РасчетСВпоДопТарифуЧ_1/*"), Sums + Counts);
    const QString pension = Doc + QStringLiteral("Раздел2РасчетПоТарифуДопТарифу/Раздел2_1_РасчетСВпоТарифу/"
                                                 "НаОбязательноеПенсионноеСтрахование/");
    const QVector<QStringList> lines = testkit::pdfLines(c.pdf);
    noFiguresBeyondFile(lines, c.xml, pension + QStringLiteral("КоличествоФЛпоТарифу"), QStringLiteral("260"));
    noFiguresBeyondFile(lines, c.xml, pension + QStringLiteral("КоличествоФЛпоКоторымБазаПревысилаПредел"),
                        QStringLiteral("261"));
    noFiguresBeyondFile(lines, c.xml,
                        s2 + QStringLiteral("Раздел2_2_РасчетСВпоДопТарифуЧ_1/КоличествоФЛПоКоторымСВначисленыПоДопТарифу"),
                        QStringLiteral("285"));
    return c;
});

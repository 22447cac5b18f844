// SZV-6-3: a report of two employees' records of distinct monthly payments, formed
// into one pack, printed (the pack's inventory and each record's form) and exported.
#include "paper.h"

#include "core/zr_dm.h"
#include "personified/avertan_dm.h"
#include "core/copy_source.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63_ops.h"
#include "personified/szv63/a11szv63_pp.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "testkit/paperfile.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>

PAPER_FORMED_ROW("СЗВ-6-3 2012", "СЗВ-6-3", [] {
    Database &db = zr_dm->db;
    // The module pointers are global and outlive this row, so a module is created only when
    // nothing before has created it.
    if (!AVERTAN_dm)
        AVERTAN_dm = new TAVERTAN_dm(qApp);
    if (!A11SZV63_dm)
        A11SZV63_dm = new TA11SZV63_dm(qApp);
    testkit::installTemplate(QStringLiteral("p_a11szv63"));
    testkit::installTemplate(QStringLiteral("p_a11szv63v"));

    // One key ties together the register row in AVERTAN, the header in A11SZV63 and the records in
    // A11SZV63A. The print looks the report up in the register by this key, so without the AVERTAN
    // row it would stop at its own check.
    const qint64 nmr = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP) values (:N, '2013-02-14', 'szv-6-3', "
                              "12501, '2012')"),
               {{"N", nmr}});
    db.execute(QStringLiteral("insert into A11SZV63 (NMR, LIC, ORG, INN, KPP, RPFR, RDLG, RFIO) values (:N, 'ul', "
                              "'ООО ВЫПЛАТА', '7701234564', '770145001', '087-105-012345', 'Директор', 'Платов П.П.')"),
               {{"N", nmr}});
    // Names as the file writes them (upper case), so the names can be compared too.
    const char *persons[][3] = {{"АКИМОВ", "АРКАДИЙ", "112-233-445 95"}, {"БЕЛОВА", "ВЕРА", "123-456-789 64"}};
    // p picks the person and also shifts the months and the cents, so no month and no amount
    // occurs in both records and one person's sums can't pass for the other's.
    for (int p = 0; p < 2; ++p) {
        const qint64 ins = db.nextId();
        db.execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, :M, 'ИВАНОВИЧ', :S)"),
                   {{"I", ins}, {"F", QString::fromUtf8(persons[p][0])}, {"M", QString::fromUtf8(persons[p][1])},
                    {"S", QString::fromUtf8(persons[p][2])}});
        // Payments in months 2, 5 and 11 (the second person 3, 6 and 12): 1000s by month,
        // cents by person; the part charged a little less.
        QVariantMap v{{"A", db.nextId()}, {"N", nmr}, {"I", ins}};
        // The months differ between the persons, so the column names and placeholders are gathered
        // along with the bound values. For p = 0 and m = 2 the loop adds V02 and S02 with :V02 and
        // :S02.
        QStringList cols, params;
        for (int m : {2 + p, 5 + p, 11 + p}) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            cols << QLatin1Char('V') + mm << QLatin1Char('S') + mm;
            params << QStringLiteral(":V") + mm << QStringLiteral(":S") + mm;
            // With m = 2 and p = 0 this gives 2007.31 in V02 and 2003.52 in S02; with m = 12 and p
            // = 1, 12007.32 and 12003.53. The amount is put together as text and parsed, so no
            // binary fraction enters here.
            v.insert(QLatin1Char('V') + mm, Decimal::parse(QStringLiteral("%1.%2").arg(1000 * m + 7).arg(31 + p))->toVariant());
            v.insert(QLatin1Char('S') + mm, Decimal::parse(QStringLiteral("%1.%2").arg(1000 * m + 3).arg(52 + p))->toVariant());
        }
        // Only the names built in the loop go into the SQL text, while the amounts are bound. Both
        // persons get the same KAT, DGV and SVE, and the check in form demands a single pack.
        db.execute(QStringLiteral("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, %1) values (:A, :N, :I, 'НР', 't', "
                                  "'3', %2)")
                       .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                   v);
    }
    // Runs once below and can be run again through c.formed, so it first undoes any earlier
    // forming. FormReport is given 40 and must return 40; any other result fails the row.
    const auto form = [nmr] {
        szv63::UnformReport(zr_dm->db, nmr);
        requisites::TakeCopies(zr_dm->db, requisites::PersonsIn(QStringLiteral("A11SZV63A")), nmr, requisites::CopyRows::KeepingNone);   // as the window forms
        paper::need(szv63::FormReport(zr_dm->db, nmr, 40) == 40, QStringLiteral("the report was not formed into one pack"));
    };
    form();

    // Printed as the report window prints "Сведения, передаваемые в ПФР" and the statement.
    const auto printed = [nmr](const QString &name) {
        // The register is set on this report before the form's own sets are opened. Each set is
        // closed before its parameter changes, so the open that follows works with the new value.
        DataSet *reg = AVERTAN_dm->qAVERTAN;
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
        TA11SZV63_dm *d = A11SZV63_dm;
        // The order in these lists matters: the sets are opened from left to right, and the one at
        // index 1 is rewound before printing.
        const QList<DataSet *> sets = name == QLatin1String("p_a11szv63")
                                          ? QList<DataSet *>{d->qA11SZV63, d->qP_A11ADV64, d->qP_A11SZV63}
                                          : QList<DataSet *>{d->qA11SZV63, d->qP_A11SZV63V, d->qP_A11SZV63V_KAT};
        for (DataSet *ds : sets) {
            ds->close();
            ds->setParam(QStringLiteral("NMR_"), nmr);
            ds->open();
        }
        sets.at(1)->first();
        TA11SZV63_pp pp;
        pp.ReportName = name;
        pp.ShowPreview = false;
        // Called directly, as no window is shown here. The report name and the preview flag must
        // be set before it, and the data sets must still be open while it runs.
        pp.FormShow();
        // The sets close in the reverse of their opening order, the register last. The report's
        // errors are checked only afterwards, so a failed print doesn't leave them open.
        for (auto it = sets.crbegin(); it != sets.crend(); ++it)
            (*it)->close();
        reg->close();
        paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
        return pp.frxReport.pages();
    };
    // Only p_a11szv63 goes into the PDF; p_a11szv63v is printed by the closure in c.formed alone.
    const QString pdf = testkit::printedPdf(printed(QStringLiteral("p_a11szv63")), QStringLiteral("szv63"));

    const QString folder = testkit::tempDir() + QStringLiteral("/paper_szv63");
    const auto written = [nmr, folder] {
        // Emptying the folder keeps files of an earlier export from lying beside the new one. A
        // later call therefore also replaces the file that xml points to.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QStringList files = szv63::WriteFiles(folder, szv63::LoadExport(zr_dm->db, nmr));
        paper::need(files.size() == 1, QStringLiteral("not one pack file"));
        return files.first();
    };
    const QString xml = written();

    PaperCase c{pdf, xml, {}};
    // Takes the key, a closure that shows the report as it stands when called, and the closure
    // that forms it again. The first prints, exports and reads the window rows anew, since the pdf
    // and xml made above reflect only the first forming.
    c.formed = {nmr, [=] {
                    const QString file = written();
                    return paper::Shown{{"p_a11szv63", paper::texts(printed(QStringLiteral("p_a11szv63")))},
                                        {"p_a11szv63v", paper::texts(printed(QStringLiteral("p_a11szv63v")))},
                                        {"файл 1", testkit::xmlFields(file)},
                                        {"окно: qA11SZV63", paper::windowRows(*A11SZV63_dm->qA11SZV63, {{"NMR_", nmr}})},
                                        {"окно: qA11SZV63_DOC", paper::windowRows(*A11SZV63_dm->qA11SZV63_DOC, {{"NMR_", nmr}, {"NMB_", QVariant()}})},
                                        {"окно: qA11SZV63A", paper::windowRows(*A11SZV63_dm->qA11SZV63A, {{"NMR_", nmr}, {"INS_", QVariant()}})}};
                },
                form};
    const QString pack = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/");
    const QString inv = pack + QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ/");
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("СоставительПачки/РегистрационныйНомер"),
                           QStringLiteral("Регистрационный номер в ПФР"), 1);
    testkit::addBoxedValue(c.values, xml, inv + QStringLiteral("СоставительПачки/НалоговыйНомер/ИНН"), QStringLiteral("ИНН"), 12, 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("СоставительПачки/НалоговыйНомер/КПП"), QStringLiteral("КПП"), 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("НомерПачки/Основной"), QStringLiteral("Номер пачки"), 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("КодКатегории"), QStringLiteral("Код категории"), 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("ОтчетныйГод"), QStringLiteral("Отчетный год"), 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("ДатаСоставления"), QStringLiteral("Дата составления"), 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("СоставДокументов/НаличиеДокументов/Количество"),
                           QStringLiteral("Количество документов СЗВ-6-3 в пачке"), 1);
    // This sum and the next share a caption because both belong to the pack's total. The payments
    // inserted above add up to 18021.93 + 21021.96 = 39043.89 in all and 18010.56 + 21010.59 =
    // 39021.15 charged.
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("СуммаВыплатИвознаграждений/СуммаВыплатВсего"),
                           QStringLiteral("Итого по пачке"), 1);
    testkit::addFileValues(c.values, xml, inv + QStringLiteral("СуммаВыплатИвознаграждений/СуммаВыплатНачисленыСтраховыеВзносы"),
                           QStringLiteral("Итого по пачке"), 1);

    // Each record on a sheet of its own: its number in the pack, the person, and the
    // payments of each month on the month's line.
    const QString rec = pack + QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ");
    // The record paths carry no index, so one call covers the records of both persons.
    testkit::addFileValues(c.values, xml, rec + QStringLiteral("/НомерВпачке"), QStringLiteral("Номер в пачке"));
    testkit::addFileValues(c.values, xml, rec + QStringLiteral("/СтраховойНомер"), QStringLiteral("СНИЛС"));
    testkit::addFileValues(c.values, xml, rec + QStringLiteral("/ФИО/Фамилия"), QStringLiteral("Фамилия"));
    testkit::addFileValues(c.values, xml, rec + QStringLiteral("/ФИО/Имя"), QStringLiteral("Имя"));
    static const char *const months[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                         "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    const QString sums = rec + QStringLiteral("/СуммаВыплатИвознаграждений/");
    const QStringList kinds = testkit::xmlValues(xml, sums + QStringLiteral("ТипСтроки"));
    const QStringList month = testkit::xmlValues(xml, sums + QStringLiteral("Месяц"));
    const QStringList all = testkit::xmlValues(xml, sums + QStringLiteral("СуммаВыплатВсего"));
    const QStringList charged = testkit::xmlValues(xml, sums + QStringLiteral("СуммаВыплатНачисленыСтраховыеВзносы"));
    // The first three lists have one entry per sum line, but month has entries for the МЕСЯЦ lines
    // alone. The loop reads them by position with at(), so the sizes must agree before it starts.
    paper::need(kinds.size() == all.size() && all.size() == charged.size() && month.size() == kinds.count(QStringLiteral("МЕСЯЦ")),
                QStringLiteral("the records' sums are not whole"));
    // i counts the sum lines and m only the month lines. If a total follows the first person's
    // three months, it is i = 3 and leaves m at 3, so the next line, i = 4, takes month.at(3),
    // which is 3, Март.
    for (int i = 0, m = 0; i < kinds.size(); ++i) {
        // The clamp keeps the index within the twelve names: text that is not a number converts to
        // 0 and is read as 1, and 13 would be read as 12.
        const QString caption = kinds.at(i) == QStringLiteral("МЕСЯЦ")
                                    ? QString::fromUtf8(months[qBound(1, month.at(m++).toInt(), 12) - 1])
                                    : QStringLiteral("Итого");
        c.values << testkit::PaperValue{caption, all.at(i)} << testkit::PaperValue{caption, charged.at(i)};
    }
    return c;
});

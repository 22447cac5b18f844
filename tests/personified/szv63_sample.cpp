/*
 * Builds one fixed SZV-6-3 export in memory, its year and registration number taken from the
 * arguments and the rest constant. The second batch reuses the paid person of the first, and the
 * batch counts and totals are written by hand, so they must be kept in step with the records.
 */
#include "szv63_sample.h"

namespace szv63sample {

szv63::ExportData report(const QString &year, const QString &rpfr)
{
    szv63::ExportData d;
    d.report.inn = QStringLiteral("7701234564");
    d.report.kpp = QStringLiteral("770101001");
    d.report.org = QStringLiteral("ООО \"Ромашка & Ко\"");
    d.report.rpfr = rpfr;
    d.report.year = year;
    d.report.date = QDate(year.toInt() + 1, 2, 14);

    szv63::Batch initial;
    initial.pch = 10000;
    initial.kat = QStringLiteral("НР");
    initial.dgv = QStringLiteral("t");
    initial.sve = QStringLiteral("3");
    szv63::Record paid;
    paid.nzl = 2;   // numbered after the pack's inventory, as forming numbers them
    paid.nst = QStringLiteral("112-233-445 95");
    paid.fm = QStringLiteral("Иванов");
    paid.im = QStringLiteral("Пётр");
    paid.ot = QStringLiteral("Ильич");
    // Months are indexed from 0, and the second argument of Decimal counts the decimal places.
    paid.v[2] = Decimal(12345, 1);     // 1234.5 in March
    paid.s[2] = Decimal(1000, 0);
    paid.v[6] = Decimal(200, 0);       // July
    paid.s[6] = Decimal(200, 0);
    szv63::Record none;
    none.nzl = 3;
    none.nst = QStringLiteral("112-233-446 96");
    none.fm = QStringLiteral("Петрова");
    none.im = QStringLiteral("Анна");
    initial.records = {paid, none};
    initial.kzl = 2;
    // Sums over the records: 1234.5 + 200 = 1434.5 here, 1000 + 200 = 1200 below.
    initial.vpl = Decimal(14345, 1);
    initial.sop = Decimal(1200, 0);

    szv63::Batch cancelling;
    cancelling.pch = 10001;
    cancelling.kat = QStringLiteral("НР");
    cancelling.dgv = QStringLiteral("g");
    cancelling.sve = QStringLiteral("1");
    szv63::Record gone = paid;
    gone.nzl = 2;
    cancelling.records = {gone};
    cancelling.kzl = 1;
    d.batches = {initial, cancelling};
    return d;
}

}

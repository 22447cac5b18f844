/*
 * Derives the 2012 list windows from a copy of the 2013 ones, changing the 3.1 persons' list and
 * card and the section 4 rows. Settings not touched here stay as in 2013, so a change there
 * reaches this form too.
 */
#include "rsv1/a12/a12rsv1_lists.h"

const rsv1::a13::FormLists &rsv1::a12::Lists2012()
{
    static const rsv1::a13::FormLists l = [] {
        rsv1::a13::FormLists l = rsv1::a13::Lists2013();
        // A reference into the copy: the assignments below change l itself and leave the 2013
        // lists alone.
        rsv1::a13::Persons31 &p = l.persons;
        p.caption = QStringLiteral("  Карточка физического лица - инвалида");
        p.certificateTitle = QStringLiteral("Сведения из справки учреждения медико-социальной экспертизы, заключения ВТЭК");
        p.date1 = "DAT1_G";
        p.date2 = "DAT2_G";
        p.more = false;
        p.datesOnCard = true;
        p.sums = {{"SUMG", "Всего с начала РП", 11, 2},
                  {"SUM1", "1 месяц", 11, 2},
                  {"SUM2", "2 месяц", 11, 2},
                  {"SUM3", "3 месяц", 11, 2}};
        p.amountHeads = {QStringLiteral("Суммы выплат"), QStringLiteral("на начало ТП"), QStringLiteral("с начала РП"),
                         QStringLiteral("1 месяц"), QStringLiteral("2 месяц"), QStringLiteral("3 месяц")};

        rsv1::Section4Form &f = l.section4;
        // Bars separate the levels of a column heading. These prefixes are shared so that
        // neighbouring columns carry exactly the same group text: the STR_G heading has three
        // levels, the sums, the pension insurance and the insurance part.
        const QString period = QStringLiteral("Период, за который выявлены и доначислены страховые взносы|");
        const QString sums = QStringLiteral("Сумма доначисленных страховых взносов (руб.коп.)|");
        const QString ops = sums + QStringLiteral("страховые взносы на обязательное пенсионное страхование|");
        // The 2012 rows have no basis, so both the keys and the choices copied from 2013 are
        // emptied.
        f.basisKeys.clear();
        f.basisItems.clear();
        f.caption = QStringLiteral("  Карточка доначисленных страховых взносов");
        f.inLine = true;
        f.amounts = {{"STR", "СтрахЧасть", nullptr}, {"NAK", "НакопЧасть", nullptr}, {"FMS", "МедСтрах", nullptr}};
        f.columns = {{"GOD", period + QStringLiteral("год"), 1, 100},
                     {"MES_G", period + QStringLiteral("месяц"), 1, 0},
                     {"STR_G", ops + QStringLiteral("страховая часть"), 2, 170},
                     {"NAK_G", ops + QStringLiteral("накопительная часть"), 2, 170},
                     {"FMS_G", sums + QStringLiteral("страховые взносы на обязательное медицинское страхование"), 2, 170}};
        return l;
    }();
    return l;
}

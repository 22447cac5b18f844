/*
 * Builds one fixed SZV-M report with three persons numbered 1 to 3 in list order, returned as a
 * new value on each call.
 */
#include "szvm_sample.h"

namespace szvmsample {

SzvmFileData sampleReport()
{
    SzvmFileData d;
    d.sve = QStringLiteral("1");
    d.per = QStringLiteral("03");
    d.god = QStringLiteral("2017");
    d.dat = QDate(2017, 4, 5);
    d.guid = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    d.tim = QDateTime(QDate(2017, 4, 5), QTime(14, 7, 9));
    d.rpfr = QStringLiteral("087-105-012345");
    // Holds the quote, the ampersand and both angle brackets; the apostrophe, the remaining
    // character XML has an entity for, is in the second person's surname.
    d.org = QStringLiteral("ООО \"Вертан & <Партнеры>\"");
    d.inn = QStringLiteral("7701234567");
    d.kpp = QStringLiteral("770101001");
    d.persons = {
        {1, QStringLiteral("Андреев"), QStringLiteral("Андрей"), QStringLiteral("Андреевич"),
         QStringLiteral("112-233-445 95"), QStringLiteral("500100732259")},
        {2, QStringLiteral("О'Коннор"), QStringLiteral("Мэри \"Энн\""), QString(),
         QStringLiteral("123-456-789 64"), QString()},
        {3, QStringLiteral("Ёлкин"), QStringLiteral("Семён"), QStringLiteral("Петрович"),
         QStringLiteral("987-654-321-00"), QStringLiteral("772800123456")},
    };
    return d;
}

}

// The 4-FSS form of 2012 and 2013: the 2014 form less its differences. The title
// page has the organisation's OKATO and no signature-date choice, table 3 has no
// line 8, there is no table 4.5, and table 10 is titled after the certification of
// work places.
#include "fss4/fss_year.h"

namespace fss {

namespace {

Year make2012()
{
    Year y = Year2014();
    y.year = 2012;
    y.name = QStringLiteral("A12FSS4");
    y.table = QStringLiteral("A12FSS4");
    y.signatureDate = false;
    y.columns.removeIf([](const Column &c) { return c.name == QLatin1String("DATP") || c.name.startsWith(QLatin1String("T30P08")); });
    for (qsizetype i = 0; i < y.columns.size(); ++i)
        if (y.columns[i].name == QLatin1String("RFSSKP")) {
            y.columns.insert(i + 1, Column{QStringLiteral("OKATO"), Kind::Text, 11});
            break;
        }
    y.children.removeIf([](const Child &c) { return c.role == QLatin1String("C"); });
    for (Child &c : y.children)
        c.table.replace(QStringLiteral("A14"), QStringLiteral("A12"));
    RemoveSteps(y.steps, {QStringLiteral("T30P08G"), QStringLiteral("T45_P")});
    y.titles.removeIf([](const ListRow &r) { return r.raz == QLatin1String("45"); });
    y.titles.last().title = QStringLiteral("10.   Сведения о результатах аттестации рабочих мест и медицинских осмотрах работников");
    return y;
}

}

const Year &Year2012()
{
    static const Year y = make2012();
    return y;
}

}

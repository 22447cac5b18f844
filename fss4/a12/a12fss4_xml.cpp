// The 4-FSS file of the 2012-2013 form: the 2014 file less table 4.5 (no patents) and
// table 3's line 8, with the organisation's OKATO in the title. Below 13202 (version
// 0.4) the OKVED code stands in the title, not in tables 1 and 6, and there is no
// table 10; from 13202 (version 0.5) the tables carry it as in 2014.
#include "fss4/fss_xml.h"

namespace fss::xml {

namespace {

Layout make2013()
{
    Layout l = Layout2014();
    InsertAfter(l.title, QStringLiteral("OGRN"), Parse("OKATO=OKATO:t"));
    Remove(l.inf1Attrs, {QStringLiteral("S8"), QStringLiteral("S8_2"), QStringLiteral("S8_1"), QStringLiteral("S8_3")});
    l.patents = false;
    l.patent.clear();
    return l;
}

Layout make2012()
{
    Layout l = make2013();
    InsertAfter(l.title, QStringLiteral("OKATO"), Parse("OKVED=OKVED_X:t"));
    Remove(l.inf1Attrs, {QStringLiteral("OKVED")});
    Remove(l.infoAttrs, {QStringLiteral("OKVED"), QStringLiteral("ATT_C1"), QStringLiteral("ATT_C2"),
                         QStringLiteral("ATT_CL3"), QStringLiteral("ATT_CL4"), QStringLiteral("MED_C1"),
                         QStringLiteral("MED_C2")});
    return l;
}

}

const Layout &Layout2013()
{
    static const Layout l = make2013();
    return l;
}

const Layout &Layout2012()
{
    static const Layout l = make2012();
    return l;
}

}

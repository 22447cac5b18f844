/*
 * Builds the element names and line lists of the 2012 export file and opens the export window.
 * Xml2012 starts from a copy of the 2013 description and changes what differs, so whatever is not
 * assigned here follows the 2013 form. Year2012() keeps a pointer to the result.
 */
#include "rsv1/a12/a12rsv1_exp.h"

#include "core/zrforms.h"
#include "rsv1/a12/a12rsv1_year.h"

using rsv1::a13xml::Year2013Xml;
using rsv1xml::OmsRow;
using rsv1xml::Section1Group;

const Year2013Xml &rsv1::a12::Xml2012()
{
    // Built on first use and kept until exit, so pointers to it stay valid. Year2012() calls this
    // while building its own static, so nothing here may call Year2012() back.
    static const Year2013Xml y = [] {
        Year2013Xml y = rsv1::a13xml::Year2013();
        y.document = "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_СВ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_НАЧИНАЯ_С_2012_ГОДА";
        // Line 120 is one line: nothing above the base limit beside it.
        y.section1 = {
            {"ОстатокЗадолженностиНаНачалоРасчетногоПериода2012", "100", Section1Group::Full},
            {"НачисленоСначалаРасчетногоПериода2012", "110", Section1Group::Full, true},
            {"ДоначисленоСначалаРасчетногоПериода2012", "120", Section1Group::Full},
            {"ВсегоКуплате2012", "130", Section1Group::Full},
            {"УплаченоСначалаРасчетногоПериода2012", "140", Section1Group::Full, true},
            {"ВтомЧислеЗаПредыдущиеРасчетныеПериоды2012", "145", Section1Group::Full},
            {"ОстатокЗадолженностиНаКонецРасчетногоПериода2012", "150", Section1Group::Full},
        };
        // Order counts: the total from the start of the period, the three months, then their sum.
        y.section1Months = {QStringLiteral("ВсегоСначалаРасчетногоПериода2012"), QStringLiteral("ПоследниеТриМесяца1с2012"),
                            QStringLiteral("ПоследниеТриМесяца2с2012"), QStringLiteral("ПоследниеТриМесяца3с2012"),
                            QStringLiteral("ПоследниеТриМесяцаИтого2012")};
        y.section1Amounts = {QStringLiteral("ОПСстраховаяЧасть"), QStringLiteral("ОПСнакопительнаяЧасть"),
                             QStringLiteral("СтраховыеВзносыОМС")};
        // The bases by age and one count line: the persons above the limit, line 260.
        for (OmsRow &l : y.pension) {
            // Lines are found by code, not position; both keep their fields and change only the
            // element name, from the copied one to one by year of birth.
            const QByteArray code(l.code);
            if (code == "240")
                l.element = "БазаДляНачисленияСтраховыхВзносовНаОПС_1966старше";
            else if (code == "241")
                l.element = "БазаДляНачисленияСтраховыхВзносовНаОПС_1967моложе";
        }
        y.pension.removeIf([](const OmsRow &l) { return QByteArray(l.code) == "260" || QByteArray(l.code) == "261"; });
        y.pension.append({"КоличествоФЛпоКоторымБазаПревысилаПредел", "260", "P260", true});
        y.extra.clear();
        y.section2Group = nullptr;
        y.tariffElement = "Раздел2РасчетПоТарифу";
        y.section31 = "Раздел3_1_СведенияДляПримененияПониженногоТарифа_ФЛ_Инвалиду";
        y.tariffSection = "Раздел 2";
        y.section4Amounts = {{"STR", "ОПСстраховаяЧасть"}, {"NAK", "ОПСнакопительнаяЧасть"}, {"FMS", "СтраховыеВзносыОМС"}};
        y.section4Basis = false;
        y.section4Group = nullptr;
        return y;
    }();
    return y;
}

TA12RSV1_exp::TA12RSV1_exp(QWidget *parent) : TA13RSV1_exp(rsv1::a12::Year2012(), parent) {}

void ShowA12Rsv1Export(QWidget *control)
{
    // The null pointer only tells ShowBook which window class to open.
    TA12RSV1_exp *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
}

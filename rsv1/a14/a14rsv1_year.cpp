/*
 * Builds one constant record for each RSV-1 form, 2014 and 2015, with the data by which they
 * differ: procedure and template names, section captions, editor texts, rows of sections 1 and 2,
 * and the lists of fields treated specially when values are carried over. The 2015 parts mostly
 * start as copies of the 2014 ones and are then changed, so an edit to a 2014 helper usually
 * reaches both forms. Each record is built on first use and handed out by const reference. Callers
 * name a form directly or look it up by number through YearOfForm.
 */
#include "rsv1/a14/a14rsv1_year.h"

#include "rsv1/a14/a14rsv1_tables.h"

#include <stdexcept>

namespace rsv1 {

namespace {

// Lists shared by both forms, so a field added here affects both. P213 is left out because the
// forms treat it differently: Year2014 adds it to `roll21`, Year2015 to `zeroN21`.
CarryRules commonRules()
{
    CarryRules r;
    r.roll21 = Names({"P200", "P201", "P202", "P203", "P210", "P211", "P212"});
    r.zeroG21 = Names({"P207", "P208"});
    r.roll24 = Names({"P240", "P241", "P246", "P247", "P252", "P253", "P258", "P259", "P264", "P265"});
    r.zeroG24 = Names({"P245", "P251", "P257", "P263", "P269"});
    r.rollHeader = Names({"P220", "P221", "P230", "P231"});
    r.zeroGHeader = Names({"P225", "P235", "P321", "P322", "P331", "P332", "P334", "P335"});
    r.zeroHeader = Names({"P341A", "P342A", "P344A", "P341B", "P342B", "P344B", "P361", "P362", "P371A", "P372A",
                          "P373A", "P374A", "P371B", "P372B", "P373B", "P374B"});
    return r;
}

// The first value of a row is the key by which SectionTitle and sections2015 find it. Sections 21
// and 24 have null in the last two places, so code reading those must allow for it. A section
// added here also appears in the 2015 list unless it is skipped there.
QList<SectionCaption> sections2014()
{
    return {
        {"10", "  1.   Расчет по начисленным и уплаченным страховым взносам", "R10_S", "*"},
        {"21", "  2.1 Расчет страховых взносов по тарифу", nullptr, nullptr},
        {"22", "  2.2 Расчет страховых взносов по дополнительному тарифу, установленному в ч.1 ст.58 №212-ФЗ", "R22_S", "R22_P"},
        {"23", "  2.3 Расчет страховых взносов по дополнительному тарифу, установленному в ч.2 ст.58 №212-ФЗ", "R23_S", "R23_P"},
        {"24", "  2.4 Расчет страховых взносов по дополнительному тарифу, установленному в ч.2.1 ст.58 №212-ФЗ", nullptr, nullptr},
        {"25", "  2.5 Сведения по пачкам документов", "R25_S", "R25_P"},
        {"31", "  3.1 Расчет условий на право применения тарифа, установленного п.3 ч.1 ст.58 №212-ФЗ", "R31_S", "R31_P"},
        {"32", "  3.2 Расчет условий на право применения тарифа, установленного п.3 ч.1 ст.58 №212-ФЗ", "R32_S", "R32_P"},
        {"33", "  3.3 Расчет условий на право применения тарифа, установленного п.6 ч.1 ст.58 №212-ФЗ", "R33_S", "R33_P"},
        {"34", "  3.4 Расчет условий на право применения тарифа, установленного п.7 ч.1 ст.58 №212-ФЗ", "R34_S", "R34_P"},
        {"35", "  3.5 Расчет условий на право применения тарифа, установленного п.8 ч.1 ст.58 №212-ФЗ", "R35_S", "R35_P"},
        {"36", "  3.6 Расчет условий на право применения тарифа, установленного п.11 ч.1 ст.58 №212-ФЗ", "R36_S", "R36_P"},
        {"40", "  4.   Суммы доначисленных страховых взносов", "R40_S", "R40_P"},
        {"50", "  5.   Сведения, необходимые для применения положений п.1 ч.3 ст.9 №212-ФЗ", "R50_S", "R50_P"},
        {"60", "  6.   Сведения о сумме выплат и иных вознаграждений и страховом стаже застрахованного лица", "R60_S", "R60_P"},
    };
}

// Derives the 2015 list from the 2014 one: 31, 32 and 34 go, which turns 15 sections into 12, and
// four others get new captions.
QList<SectionCaption> sections2015()
{
    QList<SectionCaption> s;
    for (const SectionCaption &c : sections2014()) {
        const QString raz = QLatin1String(c.raz);
        if (raz == QLatin1String("31") || raz == QLatin1String("32") || raz == QLatin1String("34"))
            continue;
        // The key stays "33" although the caption now says 3.1, so the field names R33_S and R33_P
        // still fit. Code must therefore go by the key and not by the number shown to the user.
        if (raz == QLatin1String("33"))
            s.append({"33", "  3.1 Расчет условий на право применения тарифа, установленного п.6 ч.1 ст.58 №212-ФЗ", "R33_S", "R33_P"});
        else if (raz == QLatin1String("35"))
            s.append({"35", "  3.2 Расчет условий на право применения тарифа, установленного п.8 ч.1 ст.58 №212-ФЗ", "R35_S", "R35_P"});
        else if (raz == QLatin1String("36"))
            s.append({"36", "  3.3 Расчет условий на право применения тарифа, установленного п.11 ч.1 ст.58 №212-ФЗ", "R36_S", "R36_P"});
        else if (raz == QLatin1String("40"))
            s.append({"40", "  4.   Суммы перерасчета страховых взносов с начала расчетного периода", "R40_S", "R40_P"});
        else
            s.append(c);
    }
    return s;
}

} // namespace

// Fills only the parts built alike for both forms. The caller still has to set the print template,
// the card, the editors and the section 1 and 2 data, and add its own carry rules.
static Rsv1Year year(int form, const char *list, QList<SectionCaption> sections)
{
    Rsv1Year r;
    r.form = form;
    r.listProcedure = list;
    r.sections = std::move(sections);
    r.carry = commonRules();
    return r;
}

// Returns an empty string for a key the form lacks: "31" has a title in 2014 but none in 2015. The
// captions are Cyrillic, hence the conversion from UTF-8, while the keys are plain ASCII.
QString Rsv1Year::SectionTitle(const QString &raz) const
{
    for (const SectionCaption &c : sections)
        if (raz == QLatin1String(c.raz))
            return QString::fromUtf8(c.caption);
    return QString();
}

namespace {

// `basisKeys4` and `basisItems4` run in parallel, so a basis has to be added to both at the same
// position.
SectionEditorsOfYear editors2014()
{
    SectionEditorsOfYear e;
    e.codes = Names({"31", "32", "33", "34", "35", "36", "40", "50"});
    e.width4 = 775;
    e.basisKeys4 = Names({"1", "2", "3"});
    e.basisItems4 = QStringList{QStringLiteral("1 - акт камеральной проверки"), QStringLiteral("2 - акт выездной проверки"),
                                QStringLiteral("3 - самостоятельно")};
    e.basisTitle4 = QStringLiteral("Основание для доначисления страховых взносов");
    e.dopTitle4 = QStringLiteral("Код основания");
    e.periodTitle4 = QStringLiteral("Период, за который выявлены и доначислены страховые взносы");
    e.amountsTitle4 = QStringLiteral("Сумма доначисленных страховых взносов (руб.коп.)");
    return e;
}

SectionEditorsOfYear editors2015()
{
    SectionEditorsOfYear e = editors2014();
    // Replaces the copied list, leaving out the three sections that sections2015 drops; the two
    // must agree.
    e.codes = Names({"33", "35", "36", "40", "50"});
    e.width4 = 780;
    e.basisKeys4 << QStringLiteral("4");
    e.basisItems4 << QStringLiteral("4 - корректировка не признаваемая ошибкой");
    e.basisTitle4 = QStringLiteral("Осно вание для пере расчета стра ховых взно сов");
    e.dopTitle4 = QStringLiteral("Код осно вания");
    e.periodTitle4 = QStringLiteral("Период, за который производится перерасчет страховых взносов");
    e.amountsTitle4 = QStringLiteral("Суммы перерасчета страховых взносов (руб.коп.)");
    // Set for 2015 only; the 2014 record keeps the default of the type.
    e.refuseFormed = true;
    return e;
}

Section12OfYear section12of2014()
{
    Section12OfYear c;
    c.articleD1 = "пп.1\nп.1 ст.27";
    c.articleD2 = "пп.2-18\nп.1. ст.27";
    c.caption120 = " Доначислено СВ с начала РП";
    c.cells14N = "eeeeee";
    // Each row gives the line number on the form, the number of the stored field, the caption and
    // a five-character cell pattern. In 2014 the two numbers are equal; in 2015 they are not.
    c.medical21 = {{"213", "213", " Суммы,превышающие предельную величину базы \n(ст.8)*", "eceee"},
                   {"214", "214", " База для начисления страховых взносов на ОМС", "-cccc"},
                   {"215", "215", " Начислено страховых взносов на ОМС", "-cccc"}};
    c.osnItems24 = QStringList{QStringLiteral("1 - пп.1 п.1 ст.27"), QStringLiteral("2 - пп.2-18 п.1 ст.27")};
    return c;
}

Section12OfYear section12of2015()
{
    Section12OfYear c = section12of2014();
    c.articleD1 = "п.1 ч.1\nст.30";
    c.articleD2 = "п.2-18 ч.1. \nст.30";
    c.caption120 = " Перерасчитано СВ с начала РП";
    // The opening paid amounts may be below 0.
    c.cells14N = "nnnnnn";
    // The medical rows are numbered anew on the form; the fields keep their names.
    c.medical21 = {{"213", "214", " База для начисления страховых взносов на ОМС", "-cccc"},
                   {"214", "215", " Начислено страховых взносов на ОМС", "-cccc"},
                   {"215", "216", " Количество физлиц, с выплат которым начислены СВ", "-kkkk"}};
    c.osnItems24 = QStringList{QStringLiteral("1 - п.1 ч.1 ст.30"), QStringLiteral("2 - п.2-18 ч.1 ст.30")};
    return c;
}

} // namespace

// The static is initialised once, even with several threads calling, and is constant afterwards,
// so references to it stay good until the program ends.
const Rsv1Year &Year2014()
{
    static const Rsv1Year y = [] {
        Rsv1Year r = year(2014, "A14RSV1_DOC", sections2014());
        r.printTemplate = "p_a14rsv1";
        r.card = {"корр", "тип"};
        r.editors = editors2014();
        r.sec12 = section12of2014();
        // Line 213 carries its year-to-date total in the 2014 form.
        r.carry.roll21 << QStringLiteral("P213");
        return r;
    }();
    return y;
}

const Rsv1Year &Year2015()
{
    static const Rsv1Year y = [] {
        Rsv1Year r = year(2015, "A15RSV1_DOC", sections2015());
        r.printTemplate = "p_a15rsv1";
        r.card = {"уточн", "причина"};
        r.editors = editors2015();
        r.sec12 = section12of2015();
        // The 2015 form starts line 213 afresh each quarter and counts line 216 anew.
        r.carry.zeroN21 << QStringLiteral("P213");
        r.carry.zeroG21 << QStringLiteral("P216");
        return r;
    }();
    return y;
}

// The first call builds both records. A new form has to be listed here, or YearOfForm will not
// find it.
const QList<const Rsv1Year *> &Rsv1Years()
{
    static const QList<const Rsv1Year *> all{&Year2014(), &Year2015()};
    return all;
}

const Rsv1Year &YearOfForm(int form)
{
    for (const Rsv1Year *y : Rsv1Years())
        if (y->form == form)
            return *y;
    // Reached for a number such as 2013: an unknown form is a programming error and does not fall
    // back to a neighbouring year.
    throw std::logic_error("RSV-1 form " + std::to_string(form) + " has no year table");
}

}

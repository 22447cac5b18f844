/*
 * Fills the title page of the printed form from one table of variables per edition and runs the
 * print. PrintFss4 first opens the edition's datasets on the report, then lets a TFss4_pp prepare.
 * Its SetupReport reads the register row by query and the year row from the open data module,
 * passes both through PrintValues and sets the results in the report's script. The datasets must
 * therefore be open before the preparation starts, since otherwise the year row's variables are
 * worked out from an empty map.
 */
#include "fss4/fss_pp.h"
#include "core/address.h"

#include "core/zr_dm.h"
#include "core/zrboxes.h"
#include "core/zrfuncs.h"
#include "fss4/fss_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

namespace fss {

namespace {

// The base of every table entry: `when` stays Always and `templates` stays empty, so an entry is
// filled in each template of its edition until only(), marked() or the caller narrows it. The
// literals are read as Latin-1, so names must stay within it.
PrintVariable box(const char *name, PrintSource src, const char *field, int boxes, bool right = false)
{
    PrintVariable v;
    v.name = QLatin1String(name);
    v.source = src;
    v.field = QLatin1String(field);
    v.boxes = boxes;
    v.right = right;
    return v;
}

PrintVariable yearBox(const char *name, const char *field, int boxes, bool right = false)
{
    return box(name, PrintSource::Year, field, boxes, right);
}

// PrintValues turns off to the address branch before it looks at `boxes`, so the 0 here means one
// whole text and no array.
PrintVariable address(const char *name, const char *parts)
{
    return box(name, PrintSource::Address, parts, 0);
}

// Takes a copy and returns it changed, so it nests with marked(). An empty list sets no limit: the
// entry then goes to every template of the edition.
PrintVariable only(PrintVariable v, const QStringList &templates)
{
    v.templates = templates;
    return v;
}

// One mark is enough: with "*" in the first field and nothing in the second the boxes are filled.
PrintVariable marked(PrintVariable v, const QStringList &marks)
{
    v.when = PrintWhen::Marked;
    v.marks = marks;
    return v;
}

// The register row's boxes: the year, then the period or the application number.
QList<PrintVariable> periodBoxes()
{
    // Period and application number exclude each other. With DOT 0 the period is printed and aDOT
    // stays empty; with DOT 2 aPER stays empty and aDOT shows "0", "2".
    PrintVariable per = box("aPER", PrintSource::Register, "PER", 2);
    per.when = PrintWhen::NoApplication;
    PrintVariable dot = box("aDOT", PrintSource::Register, "DOT", 2, true);
    dot.when = PrintWhen::Application;
    // A right-aligned number shorter than its boxes gets zeros in front: a ten-digit INN fills the
    // twelve boxes as two zeros and its digits. KPP is left-aligned and gets none.
    return {box("aGOD", PrintSource::Register, "GOD", 4), per, dot, box("aKOR", PrintSource::Register, "KOR", 3, true),
            yearBox("aINN", "INN", 12, true), yearBox("aKPP", "KPP", 9), yearBox("aOGRN", "OGRN", 15, true),
            yearBox("aTLF", "TLF_P", 15)};
}

QList<PrintVariable> countBoxes()
{
    // All are left-aligned, so a count begins in its first box and no zeros are added in front.
    return {yearBox("aSH1", "SH1", 3), yearBox("aSH2", "SH2", 2),    yearBox("aSH3", "SH3", 2),
            yearBox("aKL1", "KL1_P", 6), yearBox("aKL2", "KL2_P", 6), yearBox("aKL3", "KL3_P", 6),
            yearBox("aKL4", "KL4_P", 6), yearBox("aST1", "ST1_P", 3), yearBox("aST2", "ST2_P", 3)};
}

QList<PrintVariable> addressTo2014()
{
    return {address("cInd", "Ind"), address("cReg", "Reg"), address("cRai", "Rai"), address("cGor", "Gor"),
            address("cPun", "Pun"),  address("cUli", "Uli"), address("cDom", "Dom"), address("cKor", "Kor"),
            address("cKva", "Kva")};
}

// 2012-2014: both registration numbers apart, the address in all its parts.
PrintEdition to2014(bool with2012)
{
    // Two templates share the 2012-2013 edition; the lists are kept apart because some variables
    // below belong to only one of the two.
    const QStringList a12{QStringLiteral("p_a12fss4")}, a13{QStringLiteral("p_a13fss4")};
    PrintEdition e;
    e.templates = with2012 ? QStringList{a12 + a13} : QStringList{QStringLiteral("p_a14fss4")};
    e.variables = {yearBox("aRFSS", "RFSS", 10), yearBox("aRFSSDK", "RFSSDK", 10), yearBox("aRFSSKP", "RFSSKP", 5)};
    e.variables += periodBoxes();
    if (with2012) {
        e.variables += yearBox("aOKATO", "OKATO", 11);
        // p_a13fss4 gets no aOKVED: there the code goes to aT10OKVED and aT60OKVED instead.
        e.variables += only(yearBox("aOKVED", "OKVED", 8), a12);
    } else {
        e.variables += yearBox("aOKVED", "OKVED", 8);
    }
    e.variables += addressTo2014();
    e.variables += countBoxes();
    // For 2012-2013 this keeps both table variables to p_a13fss4; for 2014 the list is empty and
    // lifts the limit.
    const QStringList okvedOn = with2012 ? a13 : QStringList();
    e.variables += only(marked(yearBox("aT10OKVED", "OKVED", 8), {QStringLiteral("T43_P"), QStringLiteral("T44_P")}), okvedOn);
    e.variables += only(yearBox("aT60OKVED", "OKVED", 8), okvedOn);
    return e;
}

// 2015 on: the subdivision's number replaces the organisation's when it is given,
// the address in fewer lines.
PrintEdition from2015(bool districtApart)
{
    PrintEdition e;
    e.templates = districtApart ? QStringList{QStringLiteral("p_a16fss4"), QStringLiteral("p_a16fss4_3"),
                                              QStringLiteral("p_a17fss4"), QStringLiteral("p_a17fss4_3")}
                                : QStringList{QStringLiteral("p_a15fss4")};
    e.variables = {yearBox("aRFSS", "RFSSDK|RFSS", 10), yearBox("aRFSSKP", "RFSSKP", 5)};
    e.variables += periodBoxes();
    e.variables += yearBox("aOKVED", "OKVED", 8);
    e.variables += address("cInd", "Ind");
    // The 2015 template has one line for region and district, so "Reg+Rai" is joined and no cRai
    // is set; the later ones take the two apart.
    if (districtApart)
        e.variables += {address("cReg", "Reg"), address("cRai", "Rai")};
    else
        e.variables += address("cReg", "Reg+Rai");
    e.variables += {address("cGor", "Gor+Pun"), address("cUli", "Uli"), address("cDom", "Dom"), address("cKor", "Kor"),
                    address("cKva", "Kva")};
    e.variables += countBoxes();
    // The marks are T41_P and T42_P here, where to2014 looks at T43_P and T44_P.
    e.variables += marked(yearBox("aT10OKVED", "OKVED", 8), {QStringLiteral("T41_P"), QStringLiteral("T42_P")});
    e.variables += yearBox("aT60OKVED", "OKVED", 8);
    return e;
}

// Built to be applied part after part: "A" and "B" give "A, B", while "A" and an empty part give
// "A", so an empty part leaves no stray comma.
QString joined(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() ? a + QStringLiteral(", ") + b : a + b;
}

}

const PrintEdition &PrintEdition2012()
{
    // Built on the first call and kept to the end of the program, so the returned reference stays
    // valid. The other three editions do the same.
    static const PrintEdition e = to2014(true);
    return e;
}

const PrintEdition &PrintEdition2014()
{
    static const PrintEdition e = to2014(false);
    return e;
}

const PrintEdition &PrintEdition2015()
{
    static const PrintEdition e = from2015(false);
    return e;
}

const PrintEdition &PrintEdition2016()
{
    static const PrintEdition e = from2015(true);
    return e;
}

const PrintEdition &PrintEditionOf(FssEdition edition)
{
    switch (edition) {
    case FssEdition::A12: return PrintEdition2012();
    case FssEdition::A14: return PrintEdition2014();
    case FssEdition::A15: return PrintEdition2015();
    case FssEdition::A16: return PrintEdition2016();
    case FssEdition::None: break;
    }
    throw std::logic_error("4-FSS edition None has no printed form");
}

// Works only from its arguments, apart from the call to `regionName`. A variable that is not for
// this template is absent from the result, while one that is for it but has nothing to show is
// present and empty; SetupReport sets only those present.
QHash<QString, QVariant> PrintValues(const PrintEdition &e, const QString &templateName, const QVariantMap &reg,
                                     const QVariantMap &year, const std::function<QString(const QString &)> &regionName)
{
    QHash<QString, QVariant> out;
    if (!e.templates.contains(templateName))
        return out;
    const Address adr = Address::Of(year.value(QStringLiteral("ADR")));
    // A register row without DOT counts as 0, an ordinary report with its period.
    const bool application = reg.value(QStringLiteral("DOT")).toInt() != 0;
    for (const PrintVariable &v : e.variables) {
        if (!v.templates.isEmpty() && !v.templates.contains(templateName))
            continue;
        if (v.source == PrintSource::Address) {
            // A text not of the card's parts is never laid out by its commas: its pieces
            // would stand in other parts' boxes. Forming refuses it and leads to the card.
            if (!adr.whole()) {
                out.insert(v.name, QString());
                continue;
            }
            QString text;
            // The region part holds a code and is replaced by its name, which is asked for only
            // when the code is not empty. "Reg+Rai" with a region named N and district R gives "N,
            // R", and without a district just "N".
            for (const QString &part : v.field.split(QLatin1Char('+'))) {
                const QString p = adr.value(part).trimmed();
                text = joined(text, part == QLatin1String("Reg") ? (p.isEmpty() ? QString() : regionName(p)) : p);
            }
            out.insert(v.name, text);
            continue;
        }
        bool filled = true;
        if (v.when == PrintWhen::NoApplication)
            filled = !application;
        else if (v.when == PrintWhen::Application)
            filled = application;
        else if (v.when == PrintWhen::Marked)
            filled = std::any_of(v.marks.begin(), v.marks.end(),
                                 [&](const QString &m) { return VarText(year.value(m)) == QLatin1String("*"); });
        QString text;
        const QVariantMap &row = v.source == PrintSource::Register ? reg : year;
        // A missing subdivision number counts as an empty one.
        for (const QString &f : v.field.split(QLatin1Char('|'))) {
            // A field without "|" is a list of one. If every candidate is empty, `text` ends empty
            // and the boxes stay blank.
            text = VarText(row.value(f));
            if (!text.isEmpty())
                break;
        }
        // A number not given (an entrepreneur's INN or OGRN not yet typed) leaves its
        // boxes empty: a row of zeros would state a number the insurer does not have.
        if (!filled || text.isEmpty())
            out.insert(v.name, TextChars(QString(), v.boxes, true));
        else
            out.insert(v.name, TextChars(text, v.boxes, !v.right));
    }
    return out;
}

QString RegionName(const QString &reg)
{
    return RegionNameOfCode(zr_dm->db, reg);
}

}

TFss4_pp::TFss4_pp(FssEdition edition, QWidget *owner) : Tzr_pp(owner), m_edition(edition)
{
    setObjectName(QStringLiteral("A%1FSS4_pp").arg(FssEditionName(edition).mid(1)));
}

void TFss4_pp::SetupReport()
{
    const fss::PrintEdition &e = fss::PrintEditionOf(m_edition);
    // For a template of another edition nothing is set or bound.
    if (!e.templates.contains(ReportName))
        return;
    QVariantMap reg, year;
    {
        // A query of its own, so it does not matter on which row a register window stands. If no
        // row comes back, `reg` stays empty.
        Query q(zr_dm->db, QStringLiteral("select * from AFSS4_REF(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), Nmr);
        q.open();
        if (q.next())
            for (const char *f : {"GOD", "PER", "DOT", "KOR"})
                reg.insert(QLatin1String(f), q.value(QLatin1String(f)));
    }
    const FssEditionEntry *entry = FindFssEdition(m_edition);
    TFss4_dm *dm = entry && entry->DataModule ? entry->DataModule() : nullptr;
    // The shared pages of the editions read one set of names.
    if (dm) {
        frxReport.setDataset(QStringLiteral("frxFSS4"), dm->qYear);
        // The last letter of the dataset's object name makes the shared name: one ending in B
        // becomes frxFSS4B. Renaming such a dataset would cut the templates off from it.
        for (::DataSet *ds : {dm->qB, dm->qC, dm->qD})
            if (ds)
                frxReport.setDataset(QStringLiteral("frxFSS4") + ds->objectName().right(1), ds);
    }
    if (dm && dm->qYear->isActive() && !dm->qYear->isEmpty())
        for (const QString &name : dm->qYear->fieldNames())
            year.insert(name, dm->qYear->value(name));
    const auto values = fss::PrintValues(e, ReportName, reg, year, fss::RegionName);
    // Walks the table and not the hash, because a QHash has no fixed order.
    for (const fss::PrintVariable &v : e.variables)
        if (values.contains(v.name))
            Script->set(v.name, values.value(v.name));
}

namespace {

// The edition's report datasets on report `nmr` while a print prepares, at their
// first rows; afterwards back on the report they were open on, or closed.
class FssPrintData {
public:
    FssPrintData(TFss4_dm *dm, const QVariant &nmr) : m_dm(dm)
    {
        // Both values must be taken before OpenReport, which puts the datasets on another report.
        m_wasOpen = dm->qYear->isActive();
        m_before = dm->qYear->param(QStringLiteral("NMR_"));
        dm->OpenReport(nmr);
        for (DataSet *ds : {dm->qA1, dm->qA7, dm->qB, dm->qC, dm->qD})
            if (ds)
                ds->first();
    }
    ~FssPrintData()
    {
        // A destructor must not let an exception out, which would end the program, so a failed
        // reopening is dropped here.
        try {
            if (!m_wasOpen)
                m_dm->CloseReport();
            else
                m_dm->OpenReport(m_before);
        } catch (...) {
        }
    }
    // A second copy would put the datasets back twice.
    FssPrintData(const FssPrintData &) = delete;
    FssPrintData &operator=(const FssPrintData &) = delete;

private:
    TFss4_dm *m_dm;
    bool m_wasOpen = false;
    QVariant m_before;
};

}

// Returns -1 when the address is refused, and 0 also when the edition has no data module.
int PrintFss4(FssEdition edition, QWidget *owner, const QVariant &nmr, const QString &templateName, bool preview)
{
    // Checked before any dataset is moved.
    if (!QFile::exists(Tzr_pp::TemplatePath(templateName)))
        return 0;
    const FssEditionEntry *entry = FindFssEdition(edition);
    TFss4_dm *dm = entry && entry->DataModule ? entry->DataModule() : nullptr;
    if (!dm)
        return 0;
    // Declared before `pp`, so it is destroyed after it: the datasets stay on this report until
    // the print is finished and its pages are counted.
    FssPrintData data(dm, nmr);
    // The title page lays the organisation's address out in its parts.
    if (preview) {
        const bool formed = zr_dm->db.selectValue(QStringLiteral("select STS from AFSS4_REF(:NMR_)"),
                                                  {{QStringLiteral("NMR_"), nmr}})
                                .toString()
                                .trimmed()
                            == QLatin1String("*");
        // Reads ADR from the year row `data` has just opened. A run without preview is not checked
        // here.
        if (RefusedOnPaper({{dm->qYear->value(QStringLiteral("ADR")), QStringLiteral("ADR")}}, formed, owner))
            return -1;
    }
    TFss4_pp pp(edition, owner);
    pp.Nmr = nmr;
    pp.ReportName = templateName;
    if (!preview) {
        pp.ShowPreview = false;
        pp.FormShow();
    } else {
        pp.exec();
    }
    return pp.PageCount();
}

void RegisterFssPrints()
{
    // `e` is captured by value, because the lambda is called long after the loop variable is gone.
    for (FssEdition e : {FssEdition::A12, FssEdition::A14, FssEdition::A15, FssEdition::A16})
        RegisterFssEdition(e, {.Print = [e](QWidget *owner, const QVariant &nmr, const QString &templateName, bool preview) {
                                   return PrintFss4(e, owner, nmr, templateName, preview);
                               }});
}

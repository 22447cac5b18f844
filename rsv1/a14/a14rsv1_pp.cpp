#include "rsv1/a14/a14rsv1_pp.h"

#include "core/zrboxes.h"
#include "core/zrfuncs.h"
#include "personified/field_values.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/arsv1_dm.h"

#include <QCoreApplication>

namespace rsv1 {

const QList<BoxVariable> &TitleBoxes()
{
    static const QList<BoxVariable> boxes{
        {"aRPFR", false, "RPFR", 14, BoxFill::Left},
        {"aGOD", true, "GOD", 4, BoxFill::Left},
        {"aPER", true, "PER", 2, BoxFill::Left},
        {"aKOR", true, "KOR", 3, BoxFill::RightZeros},
        {"aINN", false, "INN", 12, BoxFill::DashRight},
        {"aKPP", false, "KPP", 9, BoxFill::Left},
        {"aTLF", false, "TLF_P", 15, BoxFill::Left},
        {"aOKVED", false, "OKVED", 8, BoxFill::Left},
        {"aKL1", false, "KL1_P", 6, BoxFill::Left},
        {"aKL2", false, "KL2_P", 6, BoxFill::Left},
        {"aST1", false, "ST1_P", 6, BoxFill::Left},
        {"aST2", false, "ST2_P", 3, BoxFill::Left},
    };
    return boxes;
}

QStringList BoxChars(const QString &text, int boxes, BoxFill fill)
{
    switch (fill) {
    case BoxFill::RightZeros:
        return TextChars(text, boxes, false);
    case BoxFill::DashRight:
        return TextCharsFilled(text, boxes, QLatin1Char('-'));
    case BoxFill::Left:
        break;
    }
    return TextChars(text, boxes, true);
}

}

void rsv1::SetBoxVariables(report::Variables *script, const QList<BoxVariable> &boxes, const DataSet *reg,
                           const DataSet *body)
{
    for (const BoxVariable &b : boxes) {
        const QVariant v = (b.registerRow ? reg : body)->value(QLatin1String(b.field));
        script->set(QLatin1String(b.name), BoxChars(VarText(v), b.boxes, b.fill));
    }
}

using rsv1::Rsv1Year;
using rsv1::SetBoxVariables;
using rsv1::TitleBoxes;
using rsv1::Year2014;
using rsv1::Year2015;

TA14RSV1_pp::TA14RSV1_pp(QWidget *owner) : TA14RSV1_pp(owner, Year2014()) {}

TA14RSV1_pp::TA14RSV1_pp(QWidget *owner, const Rsv1Year &year) : Tzr_pp(owner), m_year(year)
{
    setObjectName(QStringLiteral("A%1RSV1_pp").arg(year.form % 100));
}

TA15RSV1_pp::TA15RSV1_pp(QWidget *owner) : TA14RSV1_pp(owner, Year2015()) {}

void rsv1::SetPackTotals(report::Variables *script, DataSet *initial, DataSet *corrective)
{
    // Each list's sums over its packs, as the file's totals of subsection 2.5 add
    // them; the lists are left at their first rows for the report to walk.
    const auto total = [script](DataSet *ds, const QString &prefix, const QStringList &fields) {
        QVector<Decimal> sums(fields.size());
        int lines = 0;
        if (ds && ds->isActive()) {
            for (ds->first(); !ds->eof(); ds->next()) {
                if (ds->fieldByName(QStringLiteral("PP"))->asInteger() == 0)
                    continue;
                ++lines;
                for (int i = 0; i < fields.size(); ++i)
                    sums[i] += fieldvalues::dec(ds->value(fields[i]));
            }
            ds->first();
        }
        script->set(prefix + QStringLiteral("CNT"), lines);
        for (int i = 0; i < fields.size(); ++i)
            script->set(prefix + fields[i], sums[i].toVariant());
    };
    total(initial, QStringLiteral("T251_"), {QStringLiteral("OPS"), QStringLiteral("STN"), QStringLiteral("KZL")});
    total(corrective, QStringLiteral("T252_"),
          {QStringLiteral("SDN14"), QStringLiteral("SDN10"), QStringLiteral("NDN10"), QStringLiteral("KZL")});
}

bool rsv1::LocateSection6Register(const QVariant &nmr)
{
    if (!AVERTAN_dm)
        AVERTAN_dm = new TAVERTAN_dm(qApp);
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    return reg->locate(QStringLiteral("NMR"), nmr);
}

void TA14RSV1_pp::SetupReport()
{
    if (ReportName != QLatin1String(m_year.printTemplate))
        return;
    SetBoxVariables(Script, TitleBoxes(), ARSV1_dm->qARSV1, A14RSV1_dm->qA14RSV1);
    rsv1::SetPackTotals(Script, A10ADV62_dm->qP_A10ADV62_1, A10ADV62_dm->qP_A10ADV62_2);
}

namespace {
void setRegistryPrint(const QString &rep)
{
    DataSet *f = A14RSV1_dm->qA14RSV1F;
    f->close();
    f->setParam(QStringLiteral("REP_"), rep);
    f->open();
    f->first();
}
}

Rsv1PrintData::Rsv1PrintData(const QVariant &nmr)
{
    TA14RSV1_dm *dm = A14RSV1_dm;
    // The report's own rows as the database has them now, whatever the window read
    // before (a report formed since holds packs its marks did not count): the page
    // count stored at forming and every later print prepare the same form.
    dm->ForgetReportRows();
    for (DataSet *ds : {dm->qA14RSV1, dm->qA14RSV1A, dm->qA14RSV1C, dm->qA14RSV1D, dm->qA14RSV1E}) {
        m_report.append({ds, ds->isActive(), ds->param(QStringLiteral("NMR_"))});
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        ds->first();
    }
    DataSet *f = dm->qA14RSV1F;
    m_report.append({f, f->isActive(), f->param(QStringLiteral("NMR_"))});
    f->setParam(QStringLiteral("NMR_"), nmr);
    auto reopen = [&](DataSet *ds) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        m_opened.append(ds);
    };
    // The pack file names of section 2.5 take their year from the section 6 register row.
    rsv1::LocateSection6Register(nmr);
    reopen(A10ADV62_dm->qA10ADV62);
    reopen(A10ADV62_dm->qP_A10ADV62_1);
    reopen(A10ADV62_dm->qP_A10ADV62_2);
    reopen(A14R6_dm->qP_A14RZD6);
    reopen(dm->qP_A14RSV1B);
    setRegistryPrint(QStringLiteral("1"));
}

Rsv1PrintData::~Rsv1PrintData()
{
    try {
        setRegistryPrint(QString());
    } catch (...) {
        // The list is re-read by its window; closing the print datasets matters more.
    }
    for (auto it = m_opened.crbegin(); it != m_opened.crend(); ++it)
        (*it)->close();
    // What was read inside a transaction that may yet be undone is not kept.
    if (A14RSV1_dm)
        A14RSV1_dm->ForgetReportRows();
    // A report dataset that was open for another report is so again; the others stay
    // open on this report, as a report window has them.
    for (auto it = m_report.crbegin(); it != m_report.crend(); ++it) {
        if (!it->wasOpen || it->nmr == it->ds->param(QStringLiteral("NMR_")))
            continue;
        try {
            it->ds->close();
            it->ds->setParam(QStringLiteral("NMR_"), it->nmr);
            it->ds->open();
        } catch (...) {
            // Left closed: its window opens it again.
        }
    }
}

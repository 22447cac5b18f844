#include "rsv1/a13/a13rsv1_pp.h"

#include "platform/db/dataset.h"
#include "rsv1/a10/a10rsv1_pp.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/arsv1_dm.h"

#include <QFile>

using rsv1::BoxVariable;

const QList<BoxVariable> &rsv1::a13::TitleBoxes()
{
    static const QList<BoxVariable> boxes{
        {"aRPFR", false, "RPFR", 14, BoxFill::Left},
        {"aGOD", true, "GOD", 4, BoxFill::Left},
        {"aPER", true, "PER", 2, BoxFill::Left},
        {"aKOR", true, "KOR", 3, BoxFill::RightZeros},
        // A ten-digit INN of an organisation leaves its last two boxes dashed.
        {"aINN", false, "INN", 12, BoxFill::DashRight},
        {"aKPP", false, "KPP", 9, BoxFill::Left},
        {"aOGRN", false, "OGRN", 15, BoxFill::DashRight},
        {"aOKATO", false, "OKATO", 11, BoxFill::Left},
        {"aOKVED", false, "OKVED", 8, BoxFill::Left},
        {"aTLF", false, "TLF_P", 15, BoxFill::Left},
        {"aKL1", false, "KL1_P", 6, BoxFill::Left},
        {"aKL2", false, "KL2_P", 6, BoxFill::Left},
        {"aST1", false, "ST1_P", 3, BoxFill::Left},
        {"aST2", false, "ST2_P", 3, BoxFill::Left},
    };
    return boxes;
}

TA13RSV1_pp::TA13RSV1_pp(QWidget *owner) : TA13RSV1_pp(rsv1::a13::Year2013(), owner) {}

TA13RSV1_pp::TA13RSV1_pp(const rsv1::a13::FormYear &year, QWidget *owner) : Tzr_pp(owner), Year(year)
{
    setObjectName(year.prefix + QStringLiteral("_pp"));
    ReportName = year.templateName;
}

void TA13RSV1_pp::SetupReport()
{
    if (ReportName != Year.templateName)
        return;
    SetBoxVariables(Script, rsv1::a13::TitleBoxes(), ARSV1_dm->qARSV1, Year.dm()->qA13RSV1);
    rsv1::a10::SetAddressVariables(Script, Address::Of(Year.dm()->qA13RSV1->value(QStringLiteral("ADR"))));
}

namespace {

void registerList(const rsv1::a13::FormYear &year, const QString &rep)
{
    DataSet *f = year.dm()->qA13RSV1F;
    f->close();
    f->setParam(QStringLiteral("REP_"), rep);
    f->open();
}

}

A13Rsv1PrintData::A13Rsv1PrintData(const QVariant &nmr) : A13Rsv1PrintData(rsv1::a13::Year2013(), nmr) {}

A13Rsv1PrintData::A13Rsv1PrintData(const rsv1::a13::FormYear &year, const QVariant &nmr) : m_year(year)
{
    TA13RSV1_dm *dm = year.dm();
    // The report as the database has it now: the page count stored at forming and
    // every later print prepare the same form.
    dm->ForgetReportRows();
    for (DataSet *ds : {dm->qA13RSV1A, year.certificates ? dm->qA13RSV1BA_P : dm->qA13RSV1B, dm->qA13RSV1C,
                        dm->qA13RSV1D, dm->qA13RSV1E, dm->qA13RSV1}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        ds->first();
    }
    dm->qA13RSV1F->setParam(QStringLiteral("NMR_"), nmr);
    registerList(year, QStringLiteral("1"));
}

A13Rsv1PrintData::~A13Rsv1PrintData()
{
    // A print that failed halfway must not leave the register list on its print rows.
    try {
        if (m_year.dm())
            registerList(m_year, QString());
    } catch (...) {
    }
}

int PrintA13Rsv1(QWidget *owner, const QVariant &nmr, bool preview)
{
    return rsv1::a13::PrintForm(rsv1::a13::Year2013(), owner, nmr, preview);
}

int rsv1::a13::PrintForm(const FormYear &year, QWidget *owner, const QVariant &nmr, bool preview)
{
    // Counted without a template the form has no pages; shown, the preview says
    // "Файл отчета не найден." with the template's name.
    if (!preview && !QFile::exists(Tzr_pp::TemplatePath(year.templateName)))
        return 0;
    A13Rsv1PrintData data(year, nmr);
    if (preview && rsv1::a10::RefusedAddress(nmr, year.dm()->qA13RSV1->value(QStringLiteral("ADR")), owner))
        return 0;
    TA13RSV1_pp pp(year, owner);
    if (!preview) {
        pp.ShowPreview = false;
        pp.FormShow();
        return pp.PageCount();
    }
    pp.exec();
    return pp.PageCount();
}

#include "rsv1/a13/a13rsv1_pp.h"

#include "platform/db/dataset.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/arsv1_dm.h"

#include <QFile>

using namespace rsv1;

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
        {"aOKATO", false, "OKATO", 11, BoxFill::DashRight},
        {"aOKVED", false, "OKVED", 8, BoxFill::Left},
        {"aTLF", false, "TLF_P", 15, BoxFill::Left},
        {"aKL1", false, "KL1_P", 6, BoxFill::Left},
        {"aKL2", false, "KL2_P", 6, BoxFill::Left},
        {"aST1", false, "ST1_P", 3, BoxFill::Left},
        {"aST2", false, "ST2_P", 3, BoxFill::Left},
    };
    return boxes;
}

TA13RSV1_pp::TA13RSV1_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("A13RSV1_pp"));
    ReportName = QStringLiteral("p_a13rsv1");
}

void TA13RSV1_pp::SetupReport()
{
    if (ReportName != QLatin1String("p_a13rsv1"))
        return;
    SetBoxVariables(Script, a13::TitleBoxes(), ARSV1_dm->qARSV1, A13RSV1_dm->qA13RSV1);
}

namespace {

void registerList(const QString &rep)
{
    DataSet *f = A13RSV1_dm->qA13RSV1F;
    f->close();
    f->setParam(QStringLiteral("REP_"), rep);
    f->open();
}

}

A13Rsv1PrintData::A13Rsv1PrintData(const QVariant &nmr)
{
    TA13RSV1_dm *dm = A13RSV1_dm;
    // The report as the database has it now: the page count stored at forming and
    // every later print prepare the same form.
    dm->ForgetReportRows();
    for (DataSet *ds : {dm->qA13RSV1A, dm->qA13RSV1BA_P, dm->qA13RSV1C, dm->qA13RSV1D, dm->qA13RSV1E,
                        dm->qA13RSV1}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        ds->first();
    }
    dm->qA13RSV1F->setParam(QStringLiteral("NMR_"), nmr);
    registerList(QStringLiteral("1"));
}

A13Rsv1PrintData::~A13Rsv1PrintData()
{
    // A print that failed halfway must not leave the register list on its print rows.
    try {
        if (A13RSV1_dm)
            registerList(QString());
    } catch (...) {
    }
}

int PrintA13Rsv1(QWidget *owner, const QVariant &nmr, bool preview)
{
    if (!QFile::exists(Tzr_pp::TemplatePath(QStringLiteral("p_a13rsv1"))))
        return 0;
    A13Rsv1PrintData data(nmr);
    TA13RSV1_pp pp(owner);
    if (!preview) {
        pp.ShowPreview = false;
        pp.FormShow();
        return pp.PageCount();
    }
    pp.exec();
    return pp.PageCount();
}

#include "rsv1/a14/a14rsv1_pp.h"

#include "personified/a10adv62_dm.h"
#include "platform/db/dataset.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14r6_dm.h"

TA14RSV1_pp::TA14RSV1_pp(QWidget *owner) : Tzr_pp(owner) {}

// The box variables are set by the form's print preparation (being built).
void TA14RSV1_pp::SetupReport() {}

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
    auto reopen = [&](DataSet *ds) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        m_opened.append(ds);
    };
    reopen(A10ADV62_dm->qA10ADV62);
    reopen(A10ADV62_dm->qP_A10ADV62_1);
    reopen(A10ADV62_dm->qP_A10ADV62_2);
    reopen(A14R6_dm->qP_A14RZD6);
    TA14RSV1_dm *dm = A14RSV1_dm;
    if (dm->qA14RSV1A->isActive())
        dm->qA14RSV1A->first();
    reopen(dm->qP_A14RSV1B);
    for (DataSet *ds : {dm->qA14RSV1C, dm->qA14RSV1D, dm->qA14RSV1E})
        if (ds->isActive())
            ds->first();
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
}

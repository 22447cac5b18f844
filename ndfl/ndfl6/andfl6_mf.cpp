#include "ndfl/ndfl6/andfl6_mf.h"

#include "core/dm.h"
#include "core/families.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl6/a16ndfl6_bk.h"
#include "ndfl/ndfl6/a16ndfl6_bk2.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>

TANDFL6_mf::TANDFL6_mf(QWidget *owner) : TModule_mf(owner)
{
    RenewDataModules(ANDFL6_dm, A16NDFL6_dm);
    ReportDataSet = A16NDFL6_dm->qA16NDFL6;

    setObjectName(QStringLiteral("ANDFL6_mf"));
}

TANDFL6_mf::~TANDFL6_mf() = default;

::DataSet *TANDFL6_mf::RegisterDataSet() const
{
    return ANDFL6_dm->qANDFL6;
}

void TANDFL6_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("OKTMO"), 88, 1, QStringLiteral("ОКТМО"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 104, 0, QStringLiteral("Период"), QString());
    AddFileColumns(74, QStringLiteral("FNM3_G"));
}

void TANDFL6_mf::OpenReport()
{
    RunOnReport(Register()->value(QStringLiteral("NMR")), [this] { ShowNdfl6Window(g); });
}

void TANDFL6_mf::NewReport()
{
    // The card copies the organisation's details, asks for the period, numbers the
    // correction and writes both rows; without a period nothing is written.
    NewReportWithCard({{QStringLiteral("NMP"), QVariant()}, {QStringLiteral("KOR"), 0}},
                      [](::DataSet &rep) {
                          ::DataSet &off = dm->qS_OFF;
                          if (!off.isActive())
                              off.open();
                          rep.setValue(QStringLiteral("MESTO"),
                                       off.fieldByName(QStringLiteral("LIC"))->asString() == QLatin1String("ul")
                                           ? QStringLiteral("214")
                                           : QStringLiteral("120"));
                      },
                      ShowNdfl6Card);
}

void TANDFL6_mf::OpenCard()
{
    OpenCardOf(ShowNdfl6Card);
}

void TANDFL6_mf::CopyReport()
{
    // The card refreshes the organisation's details, numbers the correction and
    // writes the register row, the report row and the source's section 2 rows in one
    // transaction.
    CopyReportWithCard(ShowNdfl6Card);
}

void RegisterNdfl6Family()
{
    RegisterFamilyWindow<TANDFL6_mf>(MenuTag::Ndfl6);
}

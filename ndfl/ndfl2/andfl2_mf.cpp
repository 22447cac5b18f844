/*
 * Supplies the 2-NDFL module window with its register list, grid columns and actions. Most of the
 * work is handed on: creating and copying go through the base window with the same card function,
 * while opening a register and loading files each bring up a window of their own. The list and the
 * report data come from two data modules that the constructor renews before anything uses them.
 */
#include "ndfl/ndfl2/andfl2_mf.h"

#include "core/families.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl2/a10ndfl2_bk.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_doc.h"
#include "ndfl/ndfl2/andfl2_buf.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>

TANDFL2_mf::TANDFL2_mf(QWidget *owner) : TModule_mf(owner, {.Load = true})
{
    RenewDataModules(ANDFL2_dm, A10NDFL2_dm);
    // Taken only after the renewal above: a data set fetched earlier would belong to the module
    // that was replaced.
    ReportDataSet = A10NDFL2_dm->qA10NDFL2;
    setObjectName(QStringLiteral("ANDFL2_mf"));
}

TANDFL2_mf::~TANDFL2_mf() = default;

::DataSet *TANDFL2_mf::RegisterDataSet() const
{
    return ANDFL2_dm->qANDFL2;
}

void TANDFL2_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DOK_G"), 97, 0, QStringLiteral("Реестр"), QString());
    AddGridColumn(g, 0, QStringLiteral("OKATO"), 88, 1, QStringLiteral("ОКТМО"), QString());
    AddGridColumn(g, 0, QStringLiteral("SPP"), 16, 1, QStringLiteral("П"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 104, 0, QStringLiteral("Период"), QString());
    AddFileColumns(74, QStringLiteral("FNM3_G"));
}

void TANDFL2_mf::OpenReport()
{
    // The report window is not shown directly but passed as a callback, together with the NMR read
    // from the register.
    RunOnReport(Register()->value(QStringLiteral("NMR")), [this] { ShowNdfl2Window(this); });
}

void TANDFL2_mf::NewReport()
{
    // The card asks for the period, numbers the register and writes both rows;
    // without a period nothing is written.
    NewReportWithCard({{QStringLiteral("NMP"), QVariant()}, {QStringLiteral("SPP"), QStringLiteral("1")},
                       {QStringLiteral("KOR"), 0}},
                      nullptr, ShowNdfl2Card);
}

void TANDFL2_mf::OpenCard()
{
    OpenCardOf(ShowNdfl2Card);
}

void TANDFL2_mf::CopyReport()
{
    // The card renumbers the register and writes it with the header and every
    // certificate in one transaction.
    CopyReportWithCard(ShowNdfl2Card);
}

void TANDFL2_mf::LoadFiles()
{
    ShowNdfl2Import(this);
}

void RegisterNdfl2Family()
{
    RegisterFamilyWindow<TANDFL2_mf>(MenuTag::Ndfl2);
}

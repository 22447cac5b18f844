#include "ndfl/szvm/aszvm_mf.h"

#include "core/families.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "ndfl/szvm/a16szvm_bk.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_doc.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>

TASZVM_mf::TASZVM_mf(QWidget *owner) : TModule_mf(owner)
{
    RenewDataModules(ASZVM_dm, A16SZVM_dm);
    ReportDataSet = A16SZVM_dm->qA16SZVM;

    setObjectName(QStringLiteral("ASZVM_mf"));
}

TASZVM_mf::~TASZVM_mf() = default;

::DataSet *TASZVM_mf::RegisterDataSet() const
{
    return ASZVM_dm->qASZVM;
}

void TASZVM_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 76, 2, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 50, 1, QStringLiteral("Тип"), QString());
    AddFileColumns(74, QStringLiteral("GUID_G"));
}

void TASZVM_mf::OpenReport()
{
    const QVariant nmr = Register()->value(QStringLiteral("NMR"));
    RunOnReport(nmr, [this, nmr] {
        TA16SZVM_doc doc(this);
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.exec();
    });
}

void TASZVM_mf::NewReport()
{
    // The card copies the organisation's details, asks for the month and posts both
    // rows; without a month both inserts are cancelled.
    NewReportWithCard({{QStringLiteral("GOD"), WorkDate().toString(QStringLiteral("yyyy"))},
                       {QStringLiteral("SVE"), QStringLiteral("1")}},
                      nullptr, ShowSzvmCard);
}

void TASZVM_mf::OpenCard()
{
    OpenCardOf(ShowSzvmCard);
}

void TASZVM_mf::CopyReport()
{
    // The card refreshes the organisation's details, asks for the month and writes
    // the register row, the report row and the source's persons in one transaction.
    CopyReportWithCard(ShowSzvmCard);
}

void RegisterSzvmFamily()
{
    RegisterFamilyWindow<TASZVM_mf>(MenuTag::Szvm);
}

/*
 * Runs the register window of the calculations: it picks a period and creates a report, copies
 * one, deletes one, and opens the report window or title card. Creating and copying follow one
 * path: take an id, write through a database procedure in a transaction, re-read the register,
 * move to the new row and show the card. The windows themselves are reached through the RsvWindows
 * callbacks, which may be unset.
 */
#include "rsv/arsv_mf.h"

#include "core/books/v_per_fm.h"
#include "core/families.h"
#include "core/prms.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/arsv_dm.h"

#include <QApplication>

TRsvWindows &RsvWindows()
{
    // A static inside the function exists from the first call on, so windows can register their
    // callbacks without depending on initialization order.
    static TRsvWindows windows;
    return windows;
}

TARSV_mf::TARSV_mf(QWidget *owner)
    : TModule_mf(owner, {.LeftKeys = {QStringLiteral("  Ent"), QStringLiteral("  Ins"), QStringLiteral("  Bs"),
                                      QStringLiteral("  Del"), QStringLiteral("   ~"), QStringLiteral("c-копия")}})
{
    // The old modules go in the reverse order of their creation, and each pointer is cleared at
    // once so that it never points to a deleted object.
    delete A17RSV_dm;
    A17RSV_dm = nullptr;
    delete ARSV_dm;
    ARSV_dm = nullptr;
    ARSV_dm = new TARSV_dm(qApp);
    A17RSV_dm = new TA17RSV_dm(qApp);
    // This must follow the re-creation above, since the data set belongs to the new A17RSV_dm.
    ReportDataSet = A17RSV_dm->qA17RSV;
    setObjectName(QStringLiteral("ARSV_mf"));
}

TARSV_mf::~TARSV_mf() = default;

::DataSet *TARSV_mf::RegisterDataSet() const
{
    return ARSV_dm->qARSV;
}

void TARSV_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 104, 0, QStringLiteral("Период"), QString());
    AddFileColumns(94, QStringLiteral("FNM3_G"));
}

void TARSV_mf::OpenReport()
{
    const QVariant nmr = Register()->value(QStringLiteral("NMR"));
    RunOnReport(nmr, [this, nmr] {
        if (RsvWindows().OpenReport)
            RsvWindows().OpenReport(this, nmr);
    });
}

void TARSV_mf::OpenCard()
{
    RunOnReport(Register()->value(QStringLiteral("NMR")), [this] {
        if (RsvWindows().ShowCard)
            RsvWindows().ShowCard(g, nullptr);
    });
}

namespace {

// Makes the new report current in the re-read register.
void showNewRow(::DataSet &reg, qint64 nmr)
{
    // The new row was written by a procedure, not through this data set, so it can be located only
    // after the re-read.
    reg.reopen();
    reg.locate(QStringLiteral("NMR"), nmr);
}

}

void TARSV_mf::NewReport()
{
    QVariant nmp;
    {
        TV_PER_fm picker(this);
        picker.Prms->SetValue(QStringLiteral("FON_"), QStringLiteral("7"));
        picker.exec();
        nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
    }
    // Closing the picker without a period ends here, before an id is taken or anything is written.
    if (nmp.isNull())
        return;

    // The id is taken outside the write, so a repeated attempt uses the same one and showNewRow
    // can find the row by it.
    const qint64 nmr = zr_dm->NextId();
    {
        WaitCursorScope wait;
        // A correction number another workstation takes at the same moment is read again.
        corrections::WriteWithFreshNumber(RsvCorrections(), [&] {
            // The transaction is opened inside the lambda so that each attempt has its own; the
            // commit must stay the last step.
            WriteScope w(zr_dm->db);
            zr_dm->db.selectValue(QStringLiteral("select KOR from ARSV_NEW(:NMR_, :DAT_, :NMP_)"),
                                  {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("DAT_"), WorkDate()},
                                   {QStringLiteral("NMP_"), nmp}});
            w.commit();
        });
    }
    showNewRow(*Register(), nmr);
    RunOnReport(nmr, [this] {
        if (!RsvWindows().ShowCard)
            return;
        // The bag lives only until this lambda returns, so ShowCard must not keep the pointer.
        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("new"));
        RsvWindows().ShowCard(g, &bag);
    });
}

void TARSV_mf::CopyReport()
{
    // The source key is read before the register moves, because after showNewRow the current row
    // is the copy.
    const QVariant source = Register()->value(QStringLiteral("NMR"));
    const qint64 nmr = zr_dm->NextId();
    {
        WaitCursorScope wait;
        corrections::WriteWithFreshNumber(RsvCorrections(), [&] {
            WriteScope w(zr_dm->db);
            zr_dm->db.selectValue(QStringLiteral("select KOR from ARSV_CPY(:SRC_, :NMR_, :DAT_)"),
                                  {{QStringLiteral("SRC_"), source}, {QStringLiteral("NMR_"), nmr},
                                   {QStringLiteral("DAT_"), WorkDate()}});
            w.commit();
        });
    }
    showNewRow(*Register(), nmr);
    RunOnReport(nmr, [this, source] {
        if (!RsvWindows().ShowCard)
            return;
        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("cpy"));
        // NMR in the bag names the source report; the copy is already the current register row.
        bag.SetValue(QStringLiteral("NMR"), source);
        RsvWindows().ShowCard(g, &bag);
    });
}

void TARSV_mf::DeleteRow()
{
    try {
        Register()->remove();
    } catch (const DbError &e) {
        // Rows that still depend on the report; any other refusal keeps its own text.
        if (!e.hasCode(FbCode::ForeignKey))
            throw;
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Есть сведения"), g);
    }
}

void RegisterRsvWindow()
{
    RegisterFamilyWindow<TARSV_mf>(MenuTag::Rsv);
}

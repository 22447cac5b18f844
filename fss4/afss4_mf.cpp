/*
 * Runs the register window of 4-FSS reports. A command on the current row turns its period code
 * into an edition and calls the function that edition has registered, if there is one. NewReport
 * asks for a period, has TAFSS4_dm::CreateReport write the report, moves the register to it and
 * hands over to the edition. All of this rests on the global data modules, which the constructor
 * creates anew.
 */
#include "fss4/afss4_mf.h"

#include "core/dbrefusal.h"
#include "core/books/v_per_fm.h"
#include "core/families.h"
#include "core/prms.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "fss4/a12/a12fss4_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a15/a15fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_report.h"
#include "platform/db/dberror.h"
#include "platform/ui/guards.h"
#include "platform/db/dataset.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>

namespace {

// The application owns the module, so it outlives the window and stays until the next window's
// constructor deletes it.
template <class T>
void recreate(T *&instance)
{
    instance = new T(qApp);
}

// Gives null when no edition is registered for the period, so callers test the entry first and
// then the function in it.
const FssEditionEntry *editionOf(const ::DataSet &reg)
{
    return FindFssEdition(FssEditionForPeriod(reg.value(QStringLiteral("NMP"))));
}

}

TAFSS4_mf::TAFSS4_mf(QWidget *owner) : TModule_mf(owner, {.PageShifts = false})
{
    // On the first opening the pointers are null and delete does nothing.
    delete A16FSS4_dm;
    delete A15FSS4_dm;
    delete A14FSS4_dm;
    delete A12FSS4_dm;
    delete AFSS4_dm;
    recreate(AFSS4_dm);
    recreate(A12FSS4_dm);
    recreate(A14FSS4_dm);
    recreate(A15FSS4_dm);
    recreate(A16FSS4_dm);
    setObjectName(QStringLiteral("AFSS4_mf"));
}

TAFSS4_mf::~TAFSS4_mf() = default;

::DataSet *TAFSS4_mf::RegisterDataSet() const
{
    return AFSS4_dm->qAFSS4;
}

void TAFSS4_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("PERK_G"), 120, 0, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("STR"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("FNM_G"), 144, 0, QStringLiteral("Файл"), QString());
    AddGridColumn(g, 0, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
    ShowColumnAsCheckBox(g, QStringLiteral("STR"));
}

void TAFSS4_mf::OpenReport()
{
    const FssEditionEntry *edition = editionOf(*Register());
    if (edition && edition->OpenReport)
        edition->OpenReport(this, Register()->value(QStringLiteral("NMR")));
}

void TAFSS4_mf::NewReport()
{
    QVariant nmp;
    {
        TV_PER_fm picker(this);
        picker.Prms->SetValue(QStringLiteral("FON_"), QStringLiteral("2"));
        picker.exec();
        nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
    }
    // The result of exec is not looked at; a null NMP is the sign that no period was chosen.
    if (nmp.isNull())
        return;
    if (FssEditionForPeriod(nmp) == FssEdition::None) {
        // Integer division leaves the year: a code of 11203 would be named as 2011.
        ShowInfo(QString(), QStringLiteral("Форма 4-ФСС за %1 год").arg(2000 + nmp.toInt() / 1000),
                 QStringLiteral("в программе недоступна"), g);
        return;
    }
    // A later quarter of the 2014 form and on starts from the accepted report of the
    // quarter before, written with the register row in one transaction.
    const FssEdition form = FssEditionForPeriod(nmp);
    // The 2012 form never carries over, so its previous report stays null and the lambda below
    // does nothing.
    const QVariant previous = form == FssEdition::A12 ? QVariant() : fss::PreviousReport(zr_dm->db, nmp.toInt(), Register()->param(QStringLiteral("IND_")).toString());
    // Taken once, before the write, so that retries inside CreateReport, the search in the
    // register and the edition's own step all use the same key.
    const qint64 nmr = zr_dm->NextId();
    try {
        WaitCursorScope wait;
        // Capturing by reference is enough, as CreateReport runs the lambda before it returns.
        TAFSS4_dm::CreateReport(zr_dm->db, nmr, WorkDate(), nmp.toInt(), [&] {
            if (!previous.isNull())
                fss::CarryOver(zr_dm->db, form, previous.toLongLong(), nmr);
        });
    } catch (const DbError &e) {
        // Nothing was written.
        fss::SayWriteRefusal(e, form);
        return;
    }
    // The row was written past the dataset, so it is found only after reopening. The edition is
    // then read from the current row, which must already be the new report.
    Register()->reopen();
    Register()->locate(QStringLiteral("NMR"), nmr);
    const FssEditionEntry *edition = editionOf(*Register());
    if (edition && edition->NewReport)
        edition->NewReport(g, nmp.toInt(), nmr);
}

void TAFSS4_mf::OpenCard()
{
    const FssEditionEntry *edition = editionOf(*Register());
    if (edition && edition->ShowCard)
        edition->ShowCard(g, nullptr);
}

void TAFSS4_mf::CopyReport()
{
    const FssEditionEntry *edition = editionOf(*Register());
    if (edition && edition->CopyReport)
        edition->CopyReport(g);
}

void RegisterFssModuleWindow()
{
    RegisterFamilyWindow<TAFSS4_mf>(MenuTag::Fss4);
}

/*
 * Turns the commands of the register window into work on the register's current row. The row's NMP
 * selects the entry of a yearly form, and the functions of that entry open, create or edit the
 * report. A new or copied report starts as two unposted rows, the register's and the form's, under
 * one NMR taken before either is filled; the form's card or its own NewReport carries on from
 * there. The constructor rebuilds the data modules first, so pointers to their data sets taken
 * earlier are no longer valid.
 */
#include "rsv1/arsv1_mf.h"

#include "core/dberrortext.h"
#include "core/books/v_per_fm.h"
#include "core/families.h"
#include "core/prms.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_forms.h"

#include <QApplication>

namespace {

// The holder is a local static, built on the first call, so SetRsv1Loader may be called during
// start-up whatever the order in which other static objects are built. Until then the function in
// it is empty.
std::function<void(QWidget *)> &loader()
{
    static std::function<void(QWidget *)> l;
    return l;
}

template <class T>
void recreate(T *&instance)
{
    // The pointer is null while the new module is being built, so code reached from its
    // constructor finds no module instead of a freed one.
    delete instance;
    instance = nullptr;
    instance = new T(qApp);
}

// The form of a report of period `nmp` when its card and report data are there.
const Rsv1FormEntry *cardForm(const QVariant &nmp)
{
    // A form that has only one of the two counts as absent. Callers can therefore test this single
    // pointer and then use both functions.
    const Rsv1FormEntry *form = FindRsv1Form(Rsv1FormForPeriod(nmp));
    return form && form->ShowCard && form->ReportDataSet ? form : nullptr;
}

TModuleOptions options()
{
    TModuleOptions o;
    o.Load = true;
    o.PageShifts = false;
    o.LeftKeys = {QStringLiteral("  Ent"), QStringLiteral("  Ins"), QStringLiteral("  Bs"), QStringLiteral("  Del"),
                  QStringLiteral("   ~"), QStringLiteral("c-копия")};
    return o;
}

} // namespace

void SetRsv1Loader(std::function<void(QWidget *owner)> l)
{
    loader() = std::move(l);
}

TARSV1_mf::TARSV1_mf(QWidget *owner) : TModule_mf(owner, options())
{
    // Freed in the reverse order of their creation; the personified module window
    // re-creates the shared three in its turn.
    delete A14R6_dm;
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    delete A14RSV1_dm;
    delete A13RSV1_dm;
    delete A12RSV1_dm;
    delete A10RSV1_dm;
    delete ARSV1_dm;
    // The destructor of each module deleted above has to clear its global pointer, as ~TA14R6_dm
    // does, because recreate deletes through the same pointer once more.
    recreate(ARSV1_dm);
    recreate(A10RSV1_dm);
    recreate(A12RSV1_dm);
    recreate(A13RSV1_dm);
    recreate(A14RSV1_dm);
    recreate(AVERTAN_dm);
    recreate(A10ADV62_dm);
    recreate(A14R6_dm);
    setObjectName(QStringLiteral("ARSV1_mf"));
}

TARSV1_mf::~TARSV1_mf() = default;

::DataSet *TARSV1_mf::RegisterDataSet() const
{
    // Read through the global on each call and not kept, so the window follows a module that has
    // been re-created.
    return ARSV1_dm->qARSV1;
}

void TARSV1_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("PERK_G"), 104, 0, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("STR"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("PCH_G"), 95, 0, QStringLiteral("Пачка"), QString());
    AddGridColumn(g, 0, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
    ShowColumnAsCheckBox(g, QStringLiteral("STR"));
}

void TARSV1_mf::OpenReport()
{
    // Looked up without cardForm: a form that has a report window but no card can still be opened.
    const Rsv1FormEntry *form = FindRsv1Form(Rsv1FormForPeriod(Register()->value(QStringLiteral("NMP"))));
    if (!form || !form->OpenReport)
        return;
    form->OpenReport(this, Register()->value(QStringLiteral("NMR")));
}

void TARSV1_mf::NewReport()
{
    QVariant nmp, god, ms1, ms2, per;
    {
        // The picker lives only in this block, so its values are copied out before it goes. Its
        // exec result is not looked at; an NMP still null afterwards means that no period was
        // chosen.
        TV_PER_fm picker(this);
        picker.Prms->SetValue(QStringLiteral("FON_"), QStringLiteral("4"));
        picker.exec();
        nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
        god = picker.Prms->GetValue(QStringLiteral("GOD"));
        ms1 = picker.Prms->GetValue(QStringLiteral("MS1"));
        ms2 = picker.Prms->GetValue(QStringLiteral("MS2"));
        per = picker.Prms->GetValue(QStringLiteral("PER"));
    }
    if (nmp.isNull())
        return;
    // Decided before the insert, so a refused period leaves no pending register row. The message
    // gets the year by integer division: a code of 14004 gives 14 and so 2014.
    const Rsv1FormEntry *form = cardForm(nmp);
    if (!form) {
        // A year whose form the program does not have: said so, nothing written.
        ShowInfo(QString(), QStringLiteral("Форма РСВ-1 за %1 год").arg(nmp.toInt() / 1000 + 2000),
                 QStringLiteral("в программе недоступна"), g);
        return;
    }

    ::DataSet *q = Register();
    q->insert();
    ClearDataFields(*q);
    // This key goes into the register row here and into the report row later, which is what ties
    // the two together.
    const qint64 nmr = zr_dm->NextId();
    q->setValue(QStringLiteral("NMR"), nmr);
    q->setValue(QStringLiteral("DAT"), WorkDate());
    q->setValue(QStringLiteral("NMP"), nmp);
    q->setValue(QStringLiteral("GOD"), god);
    q->setValue(QStringLiteral("MS1"), ms1);
    q->setValue(QStringLiteral("MS2"), ms2);
    q->setValue(QStringLiteral("PER"), per);
    q->setValue(QStringLiteral("PCH"), 0);
    q->setValue(QStringLiteral("PCH2"), 0);
    // The number another workstation takes meanwhile is caught when the row is
    // written (TARSV1_dm::PostNewRow).
    q->setValue(QStringLiteral("KOR"), TARSV1_dm::NextKor(nmp.toInt()));

    // A form with its own NewReport takes over at this point: the register row is filled but not
    // posted, and no report row has been started.
    if (form->NewReport) {
        form->NewReport(g, nmp.toInt(), nmr);
        return;
    }
    // The earlier forms: the card writes the register row with the report row.
    RunOnReport(form->ReportDataSet(), nmr, [&] {
        ::DataSet *rep = form->ReportDataSet();
        rep->insert();
        ClearDataFields(*rep);
        rep->setValue(QStringLiteral("NMR"), nmr);
        TPrms bag;
        // The card learns its task from _ins: "new" here, "cpy" in CopyReport. OpenCard passes no
        // bag at all, which stands for an existing report.
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("new"));
        form->ShowCard(g, &bag);
    });
}

void TARSV1_mf::OpenCard()
{
    const Rsv1FormEntry *form = cardForm(Register()->value(QStringLiteral("NMP")));
    if (!form)
        return;
    RunOnReport(form->ReportDataSet(), Register()->value(QStringLiteral("NMR")), [&] { form->ShowCard(g, nullptr); });
}

void TARSV1_mf::CopyReport()
{
    ::DataSet *q = Register();
    const Rsv1FormEntry *form = cardForm(q->value(QStringLiteral("NMP")));
    if (!form)
        return;
    // Taken before CopyRowAsNew, since the current row's NMR is overwritten below. The card gets
    // it in the bag to find what else is to be copied.
    const QVariant source = q->value(QStringLiteral("NMR"));
    TPrms bag;
    bag.SetValue(QStringLiteral("_ins"), QStringLiteral("cpy"));
    bag.SetValue(QStringLiteral("NMR"), source);

    const qint64 nmr = zr_dm->NextId();
    CopyRowAsNew(*q);
    // NMP stays as copied, so the copy becomes a further correction of the same period: when the
    // highest KOR is 2, it gets 3.
    q->setValue(QStringLiteral("NMR"), nmr);
    q->setValue(QStringLiteral("DAT"), WorkDate());
    q->setValue(QStringLiteral("STS"), QString());
    q->setValue(QStringLiteral("STR"), QString());
    q->setValue(QStringLiteral("PRM"), QString());
    // The pack numbers come with the copy; the copy is not formed, so they are not shown.
    q->setValue(QStringLiteral("KOR"), TARSV1_dm::NextKor(q->value(QStringLiteral("NMP")).toInt()));

    // The report row: the source's under the new key; the card completes the copy.
    ::DataSet *rep = form->ReportDataSet();
    // Runs on the source's key, not the new one: CopyRowAsNew needs the source row as the current
    // one, and the new NMR is set after the copy.
    RunOnReport(rep, source, [&] {
        CopyRowAsNew(*rep);
        rep->setValue(QStringLiteral("NMR"), nmr);
        form->ShowCard(g, &bag);
    });
}

void TARSV1_mf::LoadFiles()
{
    // Without a plugged-in loader the command does nothing.
    if (loader())
        loader()(this);
}

void TARSV1_mf::DeleteRow()
{
    try {
        // Nothing is checked beforehand; the database itself refuses the delete while other rows
        // refer to the report.
        Register()->remove();
    } catch (const DbError &e) {
        if (e.hasCode(FbCode::ForeignKey))
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Есть сведения"), g);
        else
            ShowDbErrorMessage(e);
    }
}

void RegisterRsv1ModuleWindow()
{
    RegisterFamilyWindow<TARSV1_mf>(MenuTag::Rsv1);
}

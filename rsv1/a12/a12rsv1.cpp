/*
 * Connects the 2012 form to the shared RSV-1 windows: its card, export, report window, printing,
 * section cards and lists, most of them driven by the description from Year2012().
 */
#include "rsv1/a12/a12rsv1.h"

#include "rsv1/a12/a12rsv1_bk.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_exp.h"
#include "rsv1/a12/a12rsv1_lists.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_pp.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/rsv1_forms.h"

void RegisterA12Rsv1Form()
{
    const rsv1::a13::FormYear &year = rsv1::a12::Year2012();
    // As in 2013, the card writes a new report with its first tariff row.
    RegisterRsv1Form(Rsv1Form::A12, {.ShowCard = ShowA12Rsv1Card,
                                     .ReportDataSet = [] { return A12RSV1_dm->qA12RSV1; },
                                     .ShowExport = ShowA12Rsv1Export});
    rsv1::a13::RegisterReportWindow(Rsv1Form::A12, year);
    // Capturing the year by reference is sound because Year2012() returns a static object. The
    // owner must be a TA13RSV1_doc: the cast is unchecked.
    TA13RSV1_doc::Printer(year.year) = [&year](QWidget *owner, bool preview) {
        return rsv1::a13::PrintForm(year, owner, static_cast<TA13RSV1_doc *>(owner)->Nmr(), preview);
    };
    TA13RSV1_doc::Exporter(year.year) = [](QWidget *owner) { ShowA12Rsv1Export(owner); };
    rsv1::a13::RegisterSectionCards(year);
    rsv1::a13::RegisterSectionLists(year, rsv1::a12::Lists2012());
}

/*
 * Connects the 2010 form to the program: the form registry gets its card, data set and export, and
 * the report window gets its section cards, export and printing.
 */
#include "rsv1/a10/a10rsv1.h"

#include "rsv1/a10/a10rsv1_41.h"
#include "rsv1/a10/a10rsv1_bk.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_doc.h"
#include "rsv1/a10/a10rsv1_exp.h"
#include "rsv1/a10/a10rsv1_pp.h"
#include "rsv1/a10/a10rsv1_sec_bk.h"
#include "rsv1/rsv1_forms.h"

void RegisterA10Rsv1Form()
{
    // As the 2013 form: the card writes the new report with its default rows.
    RegisterRsv1Form(Rsv1Form::A10, {.ShowCard = ShowA10Rsv1Card,
                                     .ReportDataSet = [] { return A10RSV1_dm->qA10RSV1; },
                                     .ShowExport = ShowA10Rsv1Export});
    RegisterA10Rsv1Window();
    rsv1::a10::RegisterSectionCards();
    rsv1::a10::RegisterPersonsList();
    TA10RSV1_doc::Exporter() = [](QWidget *owner) { ShowA10Rsv1Export(owner); };
    // The cast is unchecked, so the printer must be called with the TA10RSV1_doc window itself as
    // owner.
    TA10RSV1_doc::Printer() = [](QWidget *owner, bool preview) {
        return PrintA10Rsv1(owner, static_cast<TA10RSV1_doc *>(owner)->Nmr(), preview);
    };
}

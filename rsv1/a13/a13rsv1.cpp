/*
 * Enters the 2013 form in the form registry with its card, report data and export, and connects
 * its document window, section cards and section lists to the 2013 descriptions.
 */
#include "rsv1/a13/a13rsv1.h"

#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a13/a13rsv1_lists.h"
#include "rsv1/a13/a13rsv1_pp.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/rsv1_forms.h"

void RegisterA13Rsv1Form()
{
    // No procedure of its own for "Создать": the card writes the new report with its
    // first tariff row.
    RegisterRsv1Form(Rsv1Form::A13, {.ShowCard = ShowA13Rsv1Card,
                                     .ReportDataSet = [] { return A13RSV1_dm->qA13RSV1; },
                                     .ShowExport = ShowA13Rsv1Export});
    RegisterA13Rsv1Window();
    TA13RSV1_doc::Printer() = [](QWidget *owner, bool preview) {
        // The cast is unchecked: the hook must be called with a TA13RSV1_doc as owner, since the
        // report number to print is read from it.
        return PrintA13Rsv1(owner, static_cast<TA13RSV1_doc *>(owner)->Nmr(), preview);
    };
    TA13RSV1_doc::Exporter() = [](QWidget *owner) { ShowA13Rsv1Export(owner); };
    rsv1::a13::RegisterSectionCards(rsv1::a13::Year2013());
    rsv1::a13::RegisterSectionLists(rsv1::a13::Year2013(), rsv1::a13::Lists2013());
}

#include "rsv1/rsv1.h"

#include "rsv1/a10/a10rsv1.h"
#include "rsv1/a12/a12rsv1.h"
#include "rsv1/a13/a13rsv1.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_doc.h"
#include "rsv1/a14/a14rsv1_exp.h"
#include "rsv1/a14/a14rsv1_sec12_bk.h"
#include "rsv1/a14/a14rsv1_sec345.h"
#include "rsv1/r6/a14r6a_fm.h"
#include "rsv1/a15/a15rsv1_bk.h"
#include "rsv1/r6/arsv1_buf.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"

void RegisterRsv1Family()
{
    RegisterRsv1ModuleWindow();
    // "Загрузить" of the register: the received calculations and their packs.
    RegisterRsv1Loads();
    // Section 6 of the reports: reached from the personified-accounting register and
    // its pack list, and from the report windows through ShowSection6Periods.
    RegisterSection6Windows();
    // The 2010 form (2010 and 2011): its card, data and report window.
    RegisterA10Rsv1Form();
    // The 2012 form: its card, data, report window and section cards.
    RegisterA12Rsv1Form();
    // The 2013 form: its card, data and report window.
    RegisterA13Rsv1Form();
    // The 2014 form: its data and new-report procedure; its report window and card
    // register themselves where they are built.
    RegisterRsv1Form(Rsv1Form::A14, {.ReportDataSet = [] { return A14RSV1_dm->qA14RSV1; },
                                     .NewReport = rsv1::CreateRsv1Report2014});
    // The 2015 form: card, data and new-report procedure; the report window is
    // registered where it is built.
    RegisterRsv1Form(Rsv1Form::A15, {.ShowCard = ShowA15Rsv1Card,
                                     .ReportDataSet = [] { return A14RSV1_dm->qA14RSV1; },
                                     .NewReport = rsv1::CreateRsv1Report2015});
    // The report windows of both forms and the 2014 form's card.
    RegisterRsv1ReportWindows();
    // The export dialogs of both forms.
    RegisterRsv1Exports();
    // The cards of sections 1 and 2 of both forms, opened from the report windows.
    rsv1::RegisterSection12Cards();
    // The editors of sections 3 to 5 of both forms.
    rsv1::RegisterSectionEditors345();
}

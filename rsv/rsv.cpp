/*
 * Registers the family's module window first, then its report windows.
 */
#include "rsv/rsv.h"

#include "rsv/a17rsv_doc.h"
#include "rsv/arsv_mf.h"

void RegisterRsvFamily()
{
    RegisterRsvWindow();
    RegisterRsvReportWindows();
}

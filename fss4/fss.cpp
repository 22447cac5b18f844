/*
 * Registers the 4-FSS family: the module window, a data module getter for each of the four
 * editions, then report windows, prints, table editors and exports.
 */
#include "fss4/fss.h"

#include "fss4/a12/a12fss4_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a15/a15fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss_doc.h"
#include "fss4/fss_exp.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_pp.h"
#include "fss4/fss_table_bk.h"

void RegisterFssFamily()
{
    RegisterFssModuleWindow();
    // The editions' data; their windows, cards and new-report steps register where
    // they are built.
    RegisterFssEdition(FssEdition::A12, {.DataModule = [] { return static_cast<TFss4_dm *>(A12FSS4_dm); }});
    // The getter reads the global pointer when called, which matters because each new module
    // window replaces the modules.
    RegisterFssEdition(FssEdition::A14, {.DataModule = [] { return static_cast<TFss4_dm *>(A14FSS4_dm); }});
    RegisterFssEdition(FssEdition::A15, {.DataModule = [] { return static_cast<TFss4_dm *>(A15FSS4_dm); }});
    RegisterFssEdition(FssEdition::A16, {.DataModule = [] { return static_cast<TFss4_dm *>(A16FSS4_dm); }});
    RegisterFssReportWindows();
    RegisterFssPrints();
    RegisterFssTableEditors();
    RegisterFssExports();
}

/*
 * Registers this family by calling its two registration functions in turn.
 */
#include "personified/personified.h"

#include "personified/adv62/a10adv62a_doc.h"
#include "personified/avertan_mf.h"

void RegisterPersonifiedFamily()
{
    RegisterAvertanFamily();
    RegisterPeriodRecordsWindow();
}

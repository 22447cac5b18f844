#include "rsv/rsv.h"

#include "rsv/arsv_mf.h"

void RegisterRsvFamily()
{
    RegisterRsvWindow();
}

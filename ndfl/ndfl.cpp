#include "ndfl/ndfl.h"

#include "ndfl/aszvm_mf.h"

void RegisterNdflFamily()
{
    RegisterSzvmFamily();
}

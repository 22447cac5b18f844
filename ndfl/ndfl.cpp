#include "ndfl/ndfl.h"

#include "ndfl/andfl2_mf.h"
#include "ndfl/andfl6_mf.h"
#include "ndfl/aszvm_mf.h"

void RegisterNdflFamily()
{
    RegisterSzvmFamily();
    RegisterNdfl6Family();
    RegisterNdfl2Family();
}

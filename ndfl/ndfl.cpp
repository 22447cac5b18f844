#include "ndfl/ndfl.h"

#include "ndfl/ndfl2/andfl2_mf.h"
#include "ndfl/ndfl6/andfl6_mf.h"
#include "ndfl/szvm/aszvm_mf.h"

void RegisterNdflFamily()
{
    RegisterSzvmFamily();
    RegisterNdfl6Family();
    RegisterNdfl2Family();
}

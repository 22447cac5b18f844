#include "personified/personified.h"

#include "personified/avertan_mf.h"

void RegisterPersonifiedFamily()
{
    RegisterAvertanFamily();
}

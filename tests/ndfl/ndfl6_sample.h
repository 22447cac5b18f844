#pragma once
// The 6-NDFL reports the file tests write (test_ndfl_ndfl6_xml, the golden rows).
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"

namespace ndfl6sample {

inline const char *const Xsd501 = "NO_NDFL6/NO_NDFL6_1_152_00_05_01_02.xsd";
inline const char *const Xsd502 = "NO_NDFL6/NO_NDFL6_1_152_00_05_02_02.xsd";

// An organisation, first quarter of 2017: rates 13 and 30, three section 2 rows,
// a name with & and ", the director signing.
Ndfl6FileData organisation2017();
inline const char *const Name2017 = "NO_NDFL6_7701_7702_7701234560770101001_20170420_6F9619FF-8B86-D011-B42D-00C04FC964FF";

// An individual entrepreneur, the year 2018, reorganised (Период 90), signed by a
// representative with a document of authority.
Ndfl6FileData entrepreneur2018();
inline const char *const Name2018 = "NO_NDFL6_5001_5001_500100732259_20190115_0F8FAD5B-D9CB-469F-A165-70867728950E";

}

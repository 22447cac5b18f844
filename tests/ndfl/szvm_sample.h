#pragma once
// The SZV-M report the file tests write (test_ndfl_szvm_xml, the golden row).
#include "ndfl/szvm/a16szvm_exp_class.h"

namespace szvmsample {

// The Fund's schema of the file, below the schemas folder.
inline const char *const Xsd = "SZV-M/ОДВ_1_2018/ВС/Входящие/СЗВ-М_2017-01-01.xsd";

// A report as an organisation would send it: KPP given, one person with every
// detail, one without patronymic and taxpayer number whose name holds markup
// characters, one with a hyphenated SNILS.
SzvmFileData sampleReport();

}

#pragma once
// The RSV-1 fixture reports of the export tests, as plain data, one per form:
//   2014, half year ("6"), correction 2 of type 1, 15.07.2014, calculation pack 7;
//   the organisation's name and an address hold "&", "<" and a double quote;
//   every section: 2.1 with two tariffs, 2.2, 2.3, a 2.4 row with data and the
//   empty default one, 2.5 with initial and corrective packs, 3.1-3.6, 4 with two
//   rows, 5 with two students and a registry entry, a representative;
//   packs: 11 SZV-6-2 initial (a person with an address), 12 SZV-6-1 corrective,
//   13 SZV-6-4 corrective of the 4th quarter 2013, 14 section 6 initial (two persons: two
//   categories with months, a correction, an additional tariff, privileged periods),
//   15 section 6 corrective of the first quarter of 2014;
//   2015, year ("0"), the same data with a dismissed person and the 2015 sections.
#include "rsv1/a14/a14rsv1_xml.h"

namespace rsv1sample {

rsv1xml::ExportData report(int form);

inline constexpr const char *CalcXsd2014 = "PFR_07.00/CheckPfr/РСВ2014.xsd";
inline constexpr const char *CalcXsd2015 = "PFR_07.00/CheckPfr/РСВ2015.xsd";
inline constexpr const char *Section6Xsd = "PFR_07.00/CheckPfr/РСВ2014_Раздел6.XSD";
inline constexpr const char *Szv6Xsd = "PFR_07.00/CheckPfr/Szv_6.XSD";
inline constexpr const char *Szv64Xsd = "PFR_07.00/CheckPfr/Szv_6_4.XSD";

}

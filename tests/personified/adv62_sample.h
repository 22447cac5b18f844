#pragma once
// The ADV-6-2 fixture report of the output tests, as plain data:
//   2012, 1st quarter, 10.04.2012, inventory 10011; the organisation's name holds
//   "&" and a double quote;
//   10012 SZV-6-2 initial НР (one person with a full address, house "12 А");
//   10013 SZV-6-2 corrective НР of the 4th quarter 2011 (a continuation period);
//   10014 SZV-6-2 cancelling НР of the 3rd quarter 2011;
//   10015 SZV-6-1 initial ВЖНР (periods of work with codes and a component);
//   2013, 3rd quarter: 10021 SZV-6-4 initial (amounts 12.5, -0.5 and null),
//   10022 SZV-6-4 cancelling of the 1st quarter 2013.
#include "personified/adv62/a10adv62_xml.h"

namespace adv62sample {

adv62::ExportData report2012();
adv62::ExportData report2013();

// The pack of that number in the data.
const pfr700::Szv6Pack &pack(const adv62::ExportData &d, qint64 pch);

inline constexpr const char *Szv6Xsd = "PFR_07.00/CheckPfr/Szv_6.XSD";
inline constexpr const char *Szv64Xsd = "PFR_07.00/CheckPfr/Szv_6_4.XSD";

}

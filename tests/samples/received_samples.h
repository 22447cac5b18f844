#pragma once
// The sample received Pension Fund files that `vertan-samples` writes into a program's
// import folder, and the reports they hold as plain data: an RSV-1 2014 half-year
// calculation with the packs its section 2.5 names, an ADV-6-2 inventory of the first
// quarter of 2012 with its SZV-6-1/6-2 packs, the SZV-6-3 packs of 2012 and a malformed
// file. Each says what the program itself writes for the report a load of it makes,
// so that loading the samples and exporting the reports again gives the same files.
#include "personified/adv62/a10adv62_xml.h"
#include "personified/szv63/a11szv63_ops.h"
#include "rsv1/a14/a14rsv1_xml.h"

#include <QString>
#include <QStringList>

namespace samples {

// The insurer the samples name; the registration number is the program's own.
inline const QString kInn = QStringLiteral("7701234564");
inline const QString kKpp = QStringLiteral("770101001");
inline const QString kOrg = QStringLiteral("ООО ОБРАЗЕЦ");
inline const QString kOkved = QStringLiteral("62.01");
// Its head, who confirms the calculation.
inline const QString kHeadFm = QStringLiteral("Образцов"), kHeadIm = QStringLiteral("Олег"),
                     kHeadOt = QStringLiteral("Петрович");

// The RSV-1 2014 half-year report: two insured persons in the initial section 6 pack
// 14, the second of them corrected for the first quarter of 2014 in pack 15 (her initial
// record listing the correction's additional charge), the first corrected for the fourth
// quarter of 2013 in the SZV-6-4 pack 13; section 2.5 lists the three with their figures,
// the other sections as a loaded report leaves them; the calculation's own number 7.
rsv1xml::ExportData Rsv1Report(const QString &rpfr);
// The ADV-6-2 report of the first quarter of 2012 and the SZV-6-3 report of 2012.
adv62::ExportData Adv62Report(const QString &rpfr);
szv63::ExportData Szv63Report(const QString &rpfr);

// The name of the malformed sample.
inline const QString kBroken = QStringLiteral("broken.xml");

// Writes every sample into `folder` (it must exist); the paths written.
QStringList WriteReceived(const QString &folder, const QString &rpfr);

}

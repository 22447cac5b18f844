#pragma once
// A 4-FSS report in memory for the file tests: every column of the edition's year row
// filled (zeros, a negative, optional texts empty), its calculated fields from the
// real calculation, two payment orders in each of tables 1 and 7, two persons, two
// patents and two table 6.1 rows; "&", "<", ">" and '"' in the organisation's name,
// the head's name, the address and persons' names; an address whose region code
// (99) the region table lacks.
#include "fss4/fss_xml.h"

namespace fssxml {

fss::xml::Report SampleReport(int nmp);
// The period codes of the golden files, one per shape of the file.
QList<int> GoldenPeriods();
// "f4_12204.xml": the golden file of a period, below tests/fss4/golden/.
QString GoldenName(int nmp);

}

#pragma once
// Contributions calculations made in memory, for the file's golden tests: an
// organisation after reorganisation with two tariffs, Appendices 2 (a month of
// excess), 3, 5 and 7 and three persons (two categories and an additional tariff;
// no INN and no patronymic; no payments), and an entrepreneur who signs himself.
#include "rsv/a17rsv_exp_class.h"

namespace rsvsample {

constexpr const char *Xsd = "NO_RASCHSV/NO_RASCHSV_1_162_00_05_01_01.xsd";
constexpr const char *NameOrganisation =
    "NO_RASCHSV_7701_7701_7701234567770101001_20170715_0F6A3C1E-4B2D-4E8A-9C7B-1D2E3F405162";
constexpr const char *NameEntrepreneur =
    "NO_RASCHSV_5003_5003_500300123456_20170420_A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF";

RsvFileData organisation();
RsvFileData entrepreneur();
// A person who passes every check, numbered npp.
RsvPerson person(int npp);

}

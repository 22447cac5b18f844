#pragma once
// Check digits of the numbers every report carries: SNILS (the insured person's
// number), INN (the taxpayer number of an organisation or a person), OGRN and OGRNIP
// (the state registration numbers). The authorities check these digits on receipt,
// so a report is refused before its file is written when one of them fails.
//
// Each check takes the number as it is stored (separators allowed where the stored
// form has them) and says whether it is well formed and its check digits agree.
#include <QString>

// SNILS as "999-999-999 99" (or "999-999-999-99", or eleven digits). The first nine
// digits weighted 9 down to 1 and summed; the sum modulo 101, where 100 counts as
// 00, is the control number. Numbers up to 001-001-998 were issued before the rule
// and carry any control number.
bool SnilsValid(const QString &snils);
// The control number the first nine digits call for (0..99); -1 when the text is
// not nine digits.
int SnilsControlNumber(const QString &nineDigits);

enum class InnKind { Any, Organisation, Person };
// INN of 10 digits (an organisation: one check digit) or 12 digits (a person or an
// individual entrepreneur: two check digits); the kind narrows the length allowed.
bool InnValid(const QString &inn, InnKind kind = InnKind::Any);

// OGRN of 13 digits: the first twelve modulo 11, then modulo 10, is the last digit.
bool OgrnValid(const QString &ogrn);
// OGRNIP of 15 digits: the first fourteen modulo 13, then modulo 10, is the last digit.
bool OgrnipValid(const QString &ogrnip);

// The texts that refuse a number, shared by the cards (a warning at entry) and every
// export that writes a person's numbers (a refusal before the file is written).
// Each is empty when the number is fit.
// SNILS: "" when empty (whether one is required is the caller's rule), else the
// stored form 999-999-999 99 with agreeing check digits.
QString SnilsProblem(const QString &snils);
// The part of SnilsProblem a number's entry refuses (the check digits are warned
// about): "" when empty or of the stored form 999-999-999 99, whatever its digits.
QString SnilsFormProblem(const QString &snils);
// INN of the kind: 10 or 12 digits (a person: 12) with agreeing check digits.
QString InnProblem(const QString &inn, InnKind kind);

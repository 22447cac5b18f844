#pragma once
// What the RSV-1 forms copy from the organisation card and the employee cards, in the
// shape forming compares with the cards (core/requisites.h). Each form declares its
// copies beside its forming.
#include "core/requisites.h"

#include <QString>
#include <QStringList>

namespace rsv1 {

// The organisation's values `columns` kept in the report's `table` under the card's
// column names; the address (ADR) reads as an address in the question, and the
// values checked by the kind of organisation (LIC) follow from it.
requisites::CopiedFields OrganisationCopies(const QString &table, const QStringList &columns);

// A person list `table` of the report (keyed by NMR, the employee by INS): the
// employee's names it keeps (FM, IM, OT), and `more` of the employee card's columns
// kept under the same names (the insurance number NST).
requisites::CopiedPersons PersonCopies(const QString &table, const QStringList &more = {});

}

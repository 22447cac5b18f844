#pragma once
// The stored columns of the 2014-2015 calculation's tables, in table order, built
// from the form's lines (a line with its year-to-date or start amount and three
// months; section 1 lines by column). The data module declares its tables from
// these lists and the copy and carry-over statements are built from them.
#include <QStringList>

namespace rsv1 {

// Texts of UTF-8 literals.
QStringList Names(std::initializer_list<const char *> ls);
// Each line with each suffix, line by line: {"P100"}, {"N", "M1"} -> P100N, P100M1.
QStringList Expand(std::initializer_list<const char *> lines, const QStringList &suffixes);

// "P200" -> P200N, P200M1, P200M2, P200M3 (first = 'N'), or with 'G'.
QStringList LineColumns(const QString &line, QChar first);

// Section 1 columns of a line: PS, ST, NK, D1, D2, MS.
const QStringList &Section1Columns();

// Keys first: the key, then (children) NMR, then the rest.
const QStringList &HeaderColumns();     // A14RSV1, NMR first
const QStringList &Columns21();         // A14RSV1A: NMA, NMR, TAR, ...
const QStringList &Columns24();         // A14RSV1B
const QStringList &Columns34();         // A14RSV1C
const QStringList &Columns4();          // A14RSV1D
const QStringList &Columns5();          // A14RSV1E
const QStringList &Columns5Register();  // A14RSV1F

// Section 6.
const QStringList &PersonColumns();     // A14R6B
const QStringList &CategoryColumns();   // A14R6C
const QStringList &TariffColumns();     // A14R6D
const QStringList &WorkColumns();       // A14R6E

// The organisation's details a report takes from the organisation record.
const QStringList &OrganisationFields();

}

#pragma once
// Writing a read 2-NDFL file (ndfl/ndfl2/andfl2_parse.h) into a new formed register: the
// register row and its header with the agent the file is of (INN, КПП, kind), the
// recipients found in the employee book (by INN, else by name among those without INN)
// or added to it and reconciled with the file, one certificate per rate block with its
// lines, and the log of it all.
//
// Everything happens in one transaction: an error that ends the load leaves nothing.
// A Документ is stored whole or not at all: when the register's unique constraints
// would refuse one of its blocks as a repeat (a second certificate of the person at
// that rate, in it or in an earlier Документ; a repeated line; the second of two
// blocks at one rate), it is found before anything of the Документ is written, and
// neither the register nor the employee book takes anything of it. Its " [-] " line
// names every cause with its rate and line; a stored Документ has the person's line,
// which shows and counts what the employee book took, and a line saying which
// certificates were stored. The register keeps the file's correction number and
// numbers, and holds them in its scope (SPS); the numbers are then said against the
// scope under its lock: each one another person of the year, agent and territory holds
// (naming whose: which register, which person), and each person the program sent under
// another number. Each certificate keeps its stored rate (ResolveNdfl2Rates), the
// notice, and the taxes' automatic signs where the figures agree. A block stored at
// another rate than the file's («д13») and each notice a certificate does not keep (a
// second property notice, a social one) have a line of their own after the person's.
// The employee book is read once and looked up in maps; the inserts are prepared once.
#include "ndfl/ndfl2/andfl2_parse.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// The register the load creates.
struct Ndfl2LoadTarget {
    QDate Dat;
    QString Str;            // "*" accepted by the tax office, else " "
    int Nmp = 0;
    QString Okato, Spp, Ifns1, Ifns2;
};

struct Ndfl2LoadCounters {
    int DocumentsRead = 0, CertificatesAdded = 0, EmployeesAdded = 0, FieldsFilled = 0, FieldsDiffering = 0;
};

// An employee's columns as the load reconciles them.
struct Ndfl2Employee {
    qint64 INS = 0;
    QHash<QString, QString> Texts;   // FM, IM, OT, GRA, KUDL, NUDL, ADR_P, INN, KODIN, ADRIN
    QDate DR;
    bool Changed = false;
};

// One column reconciled with the file's value; `part` gets the column's piece of the
// log line: the value and its mark (" [*]" filled or replaced, " [#]" differing and
// kept, none when equal) and "; " ("; " alone for an empty value).
void MergeTextField(const QString &Value, Ndfl2Employee &employee, QString &Part, bool Update,
                    const QString &FieldName, Ndfl2LoadCounters &counters);
void MergeDateField(Ndfl2Employee &employee, QString &Part, bool Update, const QDate &Value,
                    Ndfl2LoadCounters &counters);

struct Ndfl2LoadResult {
    qint64 Nmr = 0;
    Ndfl2LoadCounters Counters;
    QStringList Log;        // "Файл: ...", a line and an empty line per certificate, the summary
};

// Writes the register and the file into it in one transaction. Throws (DbError or
// std::exception) and leaves nothing when the load cannot be completed.
Ndfl2LoadResult WriteNdfl2Load(const Ndfl2ParsedFile &file, const Ndfl2LoadTarget &target, bool update,
                               const QString &sourceName);

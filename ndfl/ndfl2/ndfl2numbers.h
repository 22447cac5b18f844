#pragma once
// Who holds a 2-NDFL certificate number. A number names one person's certificate in its
// scope: the year, the tax agent (INN, KPP) and the territory code (A10NDFL2_YEAR). The
// database gives the numbers (A10NDFL2_SPN) under the scope's lock row; this is the
// program's side of it: taking that lock in the open transaction, waiting a while for
// another user's forming or load of the same scope, and saying in words which numbers
// two persons hold (a received file, an earlier release) and whose they are.
#include "core/zrexport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class Database;

// Another user's forming or load held the scope longer than the wait: nothing was
// written. The text says so and what to do.
class Ndfl2NumbersBusy : public std::runtime_error {
public:
    explicit Ndfl2NumbersBusy(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

namespace ndfl2numbers {

// How long forming or a load waits for the scope another user holds (milliseconds).
extern int WaitMs;

// Takes the numbering scope of register `nmr` for the open WriteScope (A10NDFL2_SCOPE_LOCK):
// while another transaction holds it, tries again until it ends or WaitMs pass, then
// throws Ndfl2NumbersBusy. Any other refusal goes on as it is.
void TakeScope(Database &db, qint64 nmr);

// A register as a refusal or a log names it: "реестр 001 от 01.03.2017, корр 00", a
// received one "полученный файл от 01.03.2017, корр 00".
QString RegisterText(int dok, int kor, const QDate &dat);

// One number two persons hold in a scope (A10NDFL2_SPN_DUP): the first holder in the
// register asked about, the second anywhere in the scope.
struct Holder {
    qint64 nmr = 0, ins = 0;
    int dok = 0, kor = 0;
    QDate dat;
    QString fm, im, ot;
    QString name() const;           // "Жукова Анна Ивановна"
};
struct SharedNumber {
    int spn = 0;
    Holder first, second;
};
// The numbers register `nmr` gives that another person of its scope holds too (that
// register included), in the caller's transaction.
QList<SharedNumber> SharedNumbers(Database &db, qint64 nmr);

// Why register `nmr`, numbered, cannot go out: each number two of its persons carry,
// naming both and the way on. Empty when every number of it names one person.
TRefusals CarriedTwice(Database &db, qint64 nmr);

} // namespace ndfl2numbers

#pragma once
// A report's state as its register row holds it (STS "*": formed, STR "*": accepted by
// the authority) and the commands on it (form, unform, accept, delete, export): each
// acts on the state the database holds, never on a window's copy read before another
// user changed it. A card's save is guarded by the data layer (a changed row is never
// written over); a command checks the state first with Unchanged.
#include "platform/db/dataset.h"

#include <QList>
#include <QString>

class QWidget;

namespace reportstate {

// Whether `ds` writes a register of reports: its declared table has the key NMR and
// the columns STS and STR.
bool IsRegister(const DataSet &ds);

// The acceptance mark of the register `table` as its card names it ("Принято в ИФНС").
QString AcceptedCaption(const QString &table);

// The state of the report the register `reg` stands on, as the database holds it now.
// Inside a WriteScope it is read in the scope's transaction and locked there, so that
// no other user changes it before the command commits.
struct Stored {
    bool found = false;
    bool formed = false;
    bool accepted = false;
};
Stored Read(DataSet &reg);

// Before a command on the state of the report `reg` stands on: true when the database
// holds the state the window shows (`formed`, the window's own flag, when given; else
// the row's STS) and the acceptance the row shows. Where another user formed,
// unformed, accepted or deleted it since the window read it, the row is read again
// (`formed` takes the state read), the user is told what changed, and false is
// returned: the command does nothing.
bool Unchanged(DataSet &reg, bool *formed = nullptr);

// What changed in a register row, in words: "отчет расформирован", "поставлена
// отметка «Принято в ИФНС»"; empty when the state did not change.
QString StateWords(const QString &table, bool wasFormed, bool wasAccepted, const Stored &now);

// The words a refused save names another user's changes by (DataSet::setChangeWords):
// a register's state in words, every other field by the caption of the editor that
// shows it in the window being saved (or its display label), with the values read
// and stored.
QString ChangeWords(const DataSet &ds, const QList<DataSet::StoredChange> &changes);
// Makes ChangeWords the data layer's words; the core's data module calls it.
void InstallChangeWords();

}

#pragma once
// Correction numbers of a report kind. A tax office or a fund counts the corrections
// of one report: of one period, and where the report names it, of one ОКТМО (6-NDFL
// and the tax RSV by period and ОКТМО, 4-FSS and RSV-1 by period). The first report
// of such a scope is 000, each further one the scope's highest plus one. The register
// keeps the number unique in its scope (the constraint named here), so that two
// workstations giving a number at the same moment never both send it: the second
// takes the next one, or is refused in words.
#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

class Database;
class DataSet;
class QWidget;

struct CorrectionScope {
    QString table;           // the register: "ANDFL6"
    QString constraint;      // unique over `columns` and KOR: "UNQ$ANDFL6"
    // What tells one report from another besides the period NMP, with the name the
    // card gives it: {"OKTMO", "ОКТМО"}.
    QList<QPair<QString, QString>> columns;
};

namespace corrections {

// The next correction number of the scope `reg`'s row stands in (its NMP and columns),
// the row itself (its NMR) left out: 0 when the scope holds none.
int Next(Database &db, const CorrectionScope &s, const DataSet &reg);

// Runs `write`, which gives a correction number and writes it in one transaction, up to
// a few times while another workstation holds the number (the scope's constraint, or
// its row not yet committed): each try reads the number afresh. The last refusal is
// thrown on.
void WriteWithFreshNumber(const CorrectionScope &s, const std::function<void()> &write);

// Whether `e` refused the correction number of the scope, or a row of another
// workstation locked it (its number not yet committed).
bool IsTaken(const std::exception &e, const CorrectionScope &s);

// "Повтор: ..." naming the period, the scope's columns, the number and the way on
// (the field «корр» and the number still free), for the register row `reg`.
QString TakenText(Database &db, const CorrectionScope &s, const DataSet &reg);

// Says TakenText and puts the keyboard into `kor` when `e` is the refusal of a repeated
// number by the scope's constraint (true); false for any other failure, which the
// caller says.
bool SayTaken(const std::exception &e, const CorrectionScope &s, const DataSet &reg, QWidget *kor);

} // namespace corrections

#pragma once
// Every card and dialog of the families, each made by a factory over rows of its own
// on the program's connection (zr_dm), shown by the caller: the walk of the layout
// tests and of the tests that save a card over a lost connection.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Database;
class DataSet;
class Decimal;
class Field;
class QVariant;
class TZRNumberEditEh;

namespace everycard {

Database &db();

// A card or window made by a factory, its editors' panel, and what drops the
// factory's data once the window is gone.
struct Shown {
    std::unique_ptr<QWidget> card;
    QWidget *blank = nullptr;
    std::function<void()> cleanup;
    bool withinScreen = false;       // the window keeps within the screen (it scrolls if it must)
    QStringList captions;            // the texts it must show, as testkit::captionFaults takes them
    std::function<QStringList()> check;   // what else its layout must hold, one fault a line
};
// Deletes the data modules a factory made, the last made first.
template <class... Module>
void dropModules(Module *&...module)
{
    ((delete module, module = nullptr), ...);
}

template <class W>
Shown card(std::function<void()> cleanup = {})
{
    auto w = std::make_unique<W>();
    QWidget *blank = w->pBlank;
    return {std::move(w), blank, std::move(cleanup)};
}
using Factory = std::function<Shown()>;


// A card of the walk: its name, its factory and the data modules the factory makes
// and drops (two cards of one `modules` cannot stand open together).
struct NamedCard {
    QString name;
    Factory make;
    QString modules;
};
// Every card and dialog of the walk, and the 4-FSS table editors of every edition
// (the 2017 table 2 on its own).
QList<NamedCard> everyCard();
// Cards walked for their refusals alone: the 6-NDFL requisites and section 2 row,
// the 4-FSS payment order of the 2014 and 2016 editions.
QList<NamedCard> refusalCards();
// Report windows that are cards: the 6-NDFL report window.
QList<NamedCard> windowCards();
// Every card of the walk as its save goes: one 4-FSS table editor of each edition
// stands for the others (one class over one year row).
QList<NamedCard> savingCards();

// A save over a lost connection types a figure into the first number editor of the
// card's own row (a field of the dataset its save writes, not calculated, neither a
// part of another figure nor a total of one), where the card saves at all; nullptr
// when it has none.
TZRNumberEditEh *figureEditorOf(QWidget *card);
// A figure other than the one the field holds.
int otherFigure(const Field *f);
// The database's value of `field` in the row `ds` stands on, found by its table's key
// columns; `keyed` false (and nothing read) where the dataset declares no table or key.
QVariant storedValue(const DataSet *ds, const QString &field, bool *keyed);
// A stored figure (a NUMERIC or an INTEGER column) as a Decimal.
Decimal asFigure(const QVariant &stored);

// The employee card over an employee kept with SNILS `nst`, and over one with a
// valid SNILS.
Shown employeeWithSnils(const QString &nst);
Shown employeeCard();

// An ADV-6-2 report of period `nmp` with one initial record (`sve` "3") or a
// correcting one of one employee, its record list open on the record; `drop` drops
// its data modules.
struct Adv62 {
    qint64 nmr = 0, ins = 0, nmb = 0;
    explicit Adv62(int nmp, const char *sve = "3");
    static void drop();
};
Shown adv62Record(int nmp, const char *sve = "3");

// An SZV-K period line (or its additional line), the report card over a report kept
// with the year `year`, the document window.
Shown szvkPeriod(bool additional);
Shown szvkReport(const QString &year);
Shown szvkDocument();

// A tax RSV report of the first quarter of 2017 with one Section 3 person, one row of
// each of the person's lists; the title row, the first tariff and the rows open.
struct Rsv {
    qint64 nmr = 0, nm3 = 0;
    Rsv();
    static void drop();
};
template <class Card>
Shown rsvCard()
{
    Rsv r;
    return card<Card>(&Rsv::drop);
}

// A 2-NDFL certificate's line (`dxv`: "d" income, "a" attached deduction, "v" a
// deduction of the deduction table), and the certificate's card.
Shown ndfl2Line(char dxv);
Shown ndfl2Certificate();

// The 4-FSS table editor of table `code` of a fresh report of period `nmp`, and the
// card of a new 2016 table 6.1 row.
Shown fssTable(int nmp, const QString &code);
Shown fssLeasedRow();

}

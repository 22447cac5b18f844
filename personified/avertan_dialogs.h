#pragma once
// Two small dialogs every document kind of the family shares:
//  - TAVERTAN_pch, shown when a report is formed, proposes the first batch number
//    (one more than the highest of the year's formed documents of every kind, never
//    below 10000) and returns it in the bag as PCH1;
//  - TAVERTAN_imp, shown before a load of received files, returns in the bag the
//    date of the new register rows (DAT), whether they are accepted (STR "*" or a
//    blank) and whether employees already in the book are updated (UPD "upd" or "").
// Both are shown by ShowBook with a bag and post nothing.
//
// RunFormingCommand is the window side of "Сформировать" of every document kind.
#include "core/requisites.h"
#include "core/zr_bk.h"
#include "core/zrexport.h"

#include <functional>

class DataSet;
class MemTable;
class QLabel;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZRNumberEditEh;

class TAVERTAN_pch : public Tzr_bk {
    Q_OBJECT
public:
    explicit TAVERTAN_pch(QWidget *parent = nullptr);
    ~TAVERTAN_pch() override;

    QLabel *lCaption = nullptr;
    TZRNumberEditEh *ePCH = nullptr;

    // The first batch number for documents of `year` (the database decides).
    static int FirstBatchNumber(const QString &year);

    void BookSave() override;

protected:
    void FormShow() override;
};

class TAVERTAN_imp : public Tzr_bk {
    Q_OBJECT
public:
    explicit TAVERTAN_imp(QWidget *parent = nullptr);
    ~TAVERTAN_imp() override;

    TZRCheckBoxEh *cSTR = nullptr;
    TZRDateTimeEditEh *dDAT = nullptr;
    TZRComboBoxEh *cUPD = nullptr;
    QLabel *lBook = nullptr, *lNew = nullptr;
    MemTable *Options = nullptr;      // one row: DAT, STR as the editors show them

    void BookSave() override;

protected:
    void FormShow() override;
};

// What a document kind's forming does in the database.
struct FormingSteps {
    std::function<bool()> hasData;      // anything to form
    std::function<void(int)> form;      // into packs numbered from the given first one
    std::function<void()> unform;
    // What the kind's files would refuse in the report as just formed (the writer's
    // own check, read in the forming transaction); forming is undone while it is
    // not empty.
    std::function<TRefusals()> problems;
    // What the report copies from the organisation card and the employee cards (the
    // insurer's row keyed by NMR = `nmr`, the persons' rows): before the pack number is
    // asked, every copy is compared with its card in one question, then the insurer's
    // checks of the file lead a refusal to where it is mended (core/requisites.h); the
    // persons' refusals met after forming name the employee card's field.
    // `kppOfPersonToo`: the KPP is checked for a person too.
    requisites::Declaration (*copies)() = nullptr;
    qint64 nmr = 0;
    bool kppOfPersonToo = true;
    // The person rows (keyed by NMR) that take the SNILS and names of the employee
    // book at forming: a row that has none yet takes them before the comparison.
    QString firstCopiesIn = {};
};

// The insurer's details every document kind copies from the organisation card when
// the report is made, kept in `table` under the card's column names.
requisites::CopiedFields InsurerCopies(const QString &table);
// The person's values a kind copies into its rows `table` (keyed by NMR, the employee
// by INS) from the employee book, under the book's column names.
requisites::CopiedPersons PersonCopies(const QString &table, const QStringList &columns);

// "Сформировать" of a report window, "Расформировать" once formed: a report accepted
// by the Fund is refused ("Принято в ПФР"); unforming asks `unformQuestion` first;
// forming asks the first pack number (TAVERTAN_pch), says "Нет данных" when there is
// nothing to form, and on a database error (nothing formed) says "Отчет не
// сформирован"; what the files would refuse is listed and nothing stays formed. The
// register row `reg` is refreshed after a change or an error. A report another user
// formed, unformed or accepted since the window read it is said and left as the
// database holds it (reportstate::Unchanged), `formed` taking its state.
// Returns whether `formed` changed (or may have: the report was read again).
bool RunFormingCommand(QWidget *parent, DataSet *reg, bool &formed, const QString &unformQuestion,
                       const FormingSteps &steps);

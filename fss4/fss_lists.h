#pragma once
// The list tables of the 4-FSS editions, each a list window over the report's child
// rows with its card and, for the amounts, the totals window:
//
//   code  editions        rows                                         card
//   "31"  2012-2014       disabled employees (B), with their payments  employee picker, dates, amounts
//   "31"  2015 on         foreign citizens (B)                         employee picker, read only
//   "45"  2014            patents (C)                                  number, kind, dates, amounts
//   "43"  2015 on         patents (C)                                  as "45"
//   "61"  2016 on         organisations receiving workers (D)          codes, counts, base by month
//
// An employee stands once in table 3.1 of a report: the choice is looked up with
// bound parameters, and the database's unique (NMR, INS) refuses a repeat however it
// comes ("Повтор"). Several marked rows are deleted in one transaction or none is.
// An emptied amount is stored as 0. The 6.1 list pages its base columns with the
// arrow keys.
#include "core/cardtable.h"
#include "core/rowsframe.h"
#include "core/zr_bk.h"
#include "fss4/fss_forms.h"

#include <QPair>
#include <QRect>

class TFss4_dm;

struct FssRowCardSpec {
    std::function<::DataSet *()> dataSet;
    QString name;                            // object name ("A14FSS4_31_bk")
    QString caption;
    CardTable table;
    QList<QPair<QRect, QString>> labels;
    // Labels over several columns: they wrap on their words within their place, up
    // from its bottom, and widen none of the columns under them.
    QStringList spanning;
    // The editors and labels that stand within this place are one block on a panel of
    // their own: the font widens the block as a whole, so what the rows above need
    // never widens one of its columns alone.
    QRect block;
    QStringList requiredDates;               // editors that must hold a date, checked in order
    QStringList employeeFields;              // a new row's values from the employee book
    QString duplicate;                       // the unique constraint behind "Повтор"
    QStringList amounts;                     // stored as 0 when emptied
    QList<CardPart> parts;                   // figures within their totals
};

class TFss4_row_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TFss4_row_bk(FssRowCardSpec spec, QWidget *parent = nullptr);
    const FssRowCardSpec &Spec() const { return m_spec; }

    void BookOpenInsert() override;
    void BookSave() override;
    // The employee picker until an employee not yet in the report is chosen
    // ("Повтор" otherwise); false when nothing was chosen.
    bool ChooseEmployee();

protected:
    void FormShow() override;

private:
    FssRowCardSpec m_spec;
    bool m_setUp = false;
};

// A list whose columns come in pages (6.1): "Сдвиг влево" (Left), "Сдвиг вправо" (Right).
class TFss4_paged_frame : public TRowsFrame {
    Q_OBJECT
public:
    TFss4_paged_frame(RowsFrameSpec spec, const QList<int> &pages, QWidget *parent = nullptr);
    QAction *aLeft = nullptr, *aRight = nullptr;
};

class TFss4_list_fm : public Tzr_fm {
    Q_OBJECT
public:
    TFss4_list_fm(FssEdition edition, const QString &code, TFss4_dm *dm, QWidget *owner = nullptr);
    TRowsFrame *Frame = nullptr;

    // The list of a code of an edition; a null `name` when the edition has none.
    static RowsFrameSpec List(FssEdition edition, const QString &code, TFss4_dm *dm);
    static FssRowCardSpec Card(FssEdition edition, const QString &code, TFss4_dm *dm);

protected:
    void FormShow() override;

private:
    FssEdition m_edition;
    QString m_code;
    TFss4_dm *m_dm;
    QWidget *m_report;
    bool m_shown = false;
};

// The tool buttons of a 4-FSS list (create, open, delete, sum, the page shifts) show
// their pictures, as every other window's tool bar does.
void ShowFssToolPictures(TRowsFrame *frame);

// Registers the lists of the edition with the table editors.
void RegisterFssLists(FssEdition edition);

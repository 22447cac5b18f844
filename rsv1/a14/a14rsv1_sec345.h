#pragma once
// The editors of sections 3 to 5 of an RSV-1 report of the 2014 and the 2015 form:
// the cards of the section 3 blocks on the report's own row, the list windows of
// 3.4, 4 and 5 (lists of the core's TRowsFrame) with their row cards and totals.
// One class per role; what a year's
// form differs in (the sections it has, the section 4 bases and titles, the list's
// width, how a formed report answers "Создать" and "Удалить") is read from its
// Rsv1Year.
//
// The list windows, row cards and lists are data: a form of another year (2013 and
// earlier, with tables of their own) builds its windows from the same builders with
// its own datasets (rsv1::ActivityList, Section4List, StudentLists and ListWindowSpec).
//
// A formed report (the register row's STS "*") keeps its rows: the lists lock new and
// delete, the cards open read only with only "Закрыть"; totals still work.
#include "core/cardtable.h"
#include "core/rowsframe.h"
#include "core/zr_bk.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QVariant>
#include <functional>

class DataSet;
class DataSource;
class TZRDateTimeEditEh;
class TZRNumberEditEh;

namespace rsv1 {
struct Rsv1Year;

// Registers the editors of sections 3 to 5 of both forms with the report windows.
void RegisterSectionEditors345();

// Whether the current report (the register row) is formed.
bool ReportFormed();
}

// The card of one section 3 block on the report's own row (qA14RSV1): "31", "32",
// "33", "35", "36".
class TA14RSV1_3_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA14RSV1_3_bk(int form, const QString &raz, QWidget *parent = nullptr);
    // The card's editors (also what a test reads the bounds from).
    static CardTable Table(const QString &raz);

protected:
    void FormShow() override;

private:
    int m_form;
    QString m_raz;
    bool m_setUp = false;
};

// What a row card of a list is: its dataset, caption and editors, and the rules of
// its save.
struct RowCardSpec {
    std::function<::DataSet *()> dataSet;
    QString caption;
    CardTable table;
    QList<QPair<QRect, QString>> labels;     // headings on the card
    // The table's rows are unique: a save the database refuses by the constraint
    // "UNQ$" + the table's name (compared whole) says "Повтор".
    bool unique = false;
    const char *requiredDate = nullptr;      // an editor that must hold a date
    bool student = false;                    // a new row starts with the employee picker
    const char *name = nullptr;              // the card's object name; null: by its role
    // Amounts that are a part of another («в т.ч.» under its «всего»): the part is never
    // above its total; a save that would store one is refused naming both.
    QList<CardPart> parts;
};

namespace rsv1 {
using RowsOf = std::function<::DataSet *()>;

// A section 4 list of a form: its rows, the bases of the additional charge, whether
// it has the basis code DOP, the amounts (card, totals) and the grid's columns.
struct Section4Amount {
    const char *field, *caption, *heading;   // heading: a line above the group it starts
};
struct Section4Form {
    RowsOf rows;
    QStringList basisKeys, basisItems;       // none: the rows have no basis OSN
    bool dop = false;
    QList<Section4Amount> amounts;
    QList<RowsColumn> columns;
    QString caption;                         // the card's; empty: "  Доначисленные страховые взносы"
    // The card in one line: month ("Период") and year, then the amounts under their
    // captions as column headings; the totals card ("Сумма") likewise.
    bool inLine = false;
};

RowCardSpec ActivityCard(const RowsOf &rows);
RowCardSpec StudentCard(const RowsOf &rows);
RowCardSpec RegistryCard(const RowsOf &rows);
RowCardSpec Section4Card(const Section4Form &f);
// The amounts of `amounts` that are a part of the one before them («в т.ч.»).
QList<CardPart> Section4Parts(const QList<Section4Amount> &amounts);
// The month combo's keys "01" ... "12" and their texts.
QStringList MonthKeys();
QStringList MonthItems();

// The lists of a section window: the activities (3.4 of 2014, 3.5 of 2013), section 4,
// the students and the registry entries of section 5.
RowsFrameSpec ActivityList(const char *name, const RowsOf &rows, bool refuseFormed);
RowsFrameSpec Section4List(const char *name, const Section4Form &f, bool refuseFormed);
QList<RowsFrameSpec> StudentLists(const char *students, const char *entries, const RowsOf &studentRows,
                                  const RowsOf &entryRows, bool refuseFormed);
}

// A section window: its name, caption and width, its lists (one; or the students over
// the registry entries) and the report row whose media registry entry (number and
// date) it edits above the list, when it has one.
struct ListWindowSpec {
    QString name, title;
    int width = 775;
    // Placed against the main window (its client height less 45, 11 pixels from its
    // right edge) rather than within the report window.
    bool atMainRight = false;
    QList<RowsFrameSpec> lists;
    std::function<::DataSet *()> header;
    const char *headerNumber = "P351B", *headerDate = "P351A";   // the entry's fields on the header row
};

// A row card of 3.4, 4 or 5.
class TA14RSV1_row_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_row_bk(RowCardSpec spec, QWidget *parent = nullptr);
    const RowCardSpec &Spec() const { return m_spec; }

    void BookOpenInsert() override;
    void BookSave() override;
    // The student card's choice: the employee picker until an employee not yet in
    // the report is chosen ("Повтор" otherwise); false when nothing was chosen.
    bool ChooseStudent();

protected:
    void FormShow() override;

private:
    void ChooseActivity();
    RowCardSpec m_spec;
    bool m_setUp = false;
};

// The section window of 3.4 ("34", with the registry entry on the report row),
// 4 ("40") and 5 ("50", students and registry entries).
class TA14RSV1_list_fm : public Tzr_fm {
    Q_OBJECT
public:
    TA14RSV1_list_fm(int form, const QString &raz, const QVariant &nmr, QWidget *owner = nullptr);
    TA14RSV1_list_fm(ListWindowSpec spec, const QVariant &nmr, QWidget *owner = nullptr);

    QList<TRowsFrame *> Frames;
    TZRNumberEditEh *eP351B = nullptr;
    TZRDateTimeEditEh *dP351A = nullptr;

    // The lists of a section as the year's form has them.
    static QList<RowsFrameSpec> Lists(const rsv1::Rsv1Year &year, const QString &raz);
    // The window of a section of the 2014 or the 2015 form.
    static ListWindowSpec Spec(int form, const QString &raz);

protected:
    void FormShow() override;
    void FormClose() override;
    void reject() override;

private:
    ListWindowSpec m_spec;
    QVariant m_nmr;
    ::DataSource *m_header = nullptr;
    bool m_shown = false;
};

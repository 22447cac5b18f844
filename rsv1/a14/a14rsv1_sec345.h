#pragma once
// The editors of sections 3 to 5 of an RSV-1 report of the 2014 and the 2015 form:
// the cards of the section 3 blocks on the report's own row, the list windows of
// 3.4, 4 and 5 (lists of the core's TRowsFrame) with their row cards and totals.
// One class per role; what a year's
// form differs in (the sections it has, the section 4 bases and titles, the list's
// width, how a formed report answers "Создать" and "Удалить") is read from its
// Rsv1Year.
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
    QString duplicate;                       // the table's unique constraint ("Повтор")
    const char *requiredDate = nullptr;      // an editor that must hold a date
    bool student = false;                    // a new row starts with the employee picker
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
    bool m_asked = false;   // the employee was asked for (once per card)
};

// The section window of 3.4 ("34", with the registry entry on the report row),
// 4 ("40") and 5 ("50", students and registry entries).
class TA14RSV1_list_fm : public Tzr_fm {
    Q_OBJECT
public:
    TA14RSV1_list_fm(int form, const QString &raz, const QVariant &nmr, QWidget *owner = nullptr);

    QList<TRowsFrame *> Frames;
    TZRNumberEditEh *eP351B = nullptr;
    TZRDateTimeEditEh *dP351A = nullptr;

    // The lists of a section as the year's form has them.
    static QList<RowsFrameSpec> Lists(const rsv1::Rsv1Year &year, const QString &raz);

protected:
    void FormShow() override;
    void FormClose() override;
    void reject() override;

private:
    int m_form;
    QString m_raz;
    QVariant m_nmr;
    ::DataSource *m_header = nullptr;
    bool m_shown = false;
};

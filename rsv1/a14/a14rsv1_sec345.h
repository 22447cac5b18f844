#pragma once
// The editors of sections 3 to 5 of an RSV-1 report of the 2014 and the 2015 form:
// the cards of the section 3 blocks on the report's own row, the list windows of
// 3.4, 4 and 5 with their row cards and totals. One class per role; what a year's
// form differs in (the sections it has, the section 4 bases and titles, the list's
// width, how a formed report answers "Создать" and "Удалить") is read from its
// Rsv1Year.
//
// A formed report (the register row's STS "*") keeps its rows: the lists lock new and
// delete, the cards open read only with only "Закрыть"; totals still work.
#include "core/cardtable.h"
#include "core/zr_bk.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

class DBGrid;
class DataSet;
class DataSource;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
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

// What a totals window sums: one read-only box per field.
struct SumSpec {
    struct Box {
        const char *field;
        const char *caption;
        int length, decimals;
    };
    std::function<::DataSet *()> dataSet;
    QList<Box> boxes;
    const char *hundred = nullptr;   // a share field whose sum must be 100 ("# 100 %")
};

class TA14RSV1_sum : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_sum(SumSpec spec, QWidget *parent = nullptr);
    QLabel *lHundred = nullptr;   // "# 100 %"
    TZRNumberEditEh *Box(const char *field) const;

protected:
    void FormShow() override;

private:
    SumSpec m_spec;
    CardTable m_table;
    bool m_setUp = false;
};

struct ListColumn {
    const char *field;
    QString title;
    int align;   // 0 left, 1 centre, 2 right
    int width;   // 0 free
};

// One list of a section window: the grid over a dataset of the report, Ins, Bs, Del,
// the totals and Ctrl+A.
struct ListSpec {
    const char *name;                          // object name of the frame
    std::function<::DataSet *()> dataSet;
    const char *key;                           // the row's key field
    QList<ListColumn> columns;
    QStringList keyLabels;                     // the bottom bar after " Del"
    std::function<void(::DataSet &)> defaults; // a new row's values
    std::function<RowCardSpec()> card;
    std::function<SumSpec()> sums;             // none: no totals
    quint8 align = 0;                          // cards and questions: 0 centred, 1 right edge
    bool refuseFormed = false;
};

class TA14RSV1_list_frame : public QWidget {
    Q_OBJECT
public:
    explicit TA14RSV1_list_frame(ListSpec spec, QWidget *parent = nullptr);
    ~TA14RSV1_list_frame() override;

    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QToolBar *tb = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbSum = nullptr;
    QMenu *pm = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aSum = nullptr, *aAll = nullptr;
    ::DataSet *Rows = nullptr;

    void SetReadOnly(bool formed);
    void SetReport(const QVariant &nmr);
    void Refresh();

    void aInsExecute();
    void aOpeExecute();
    // The marked rows, or the current one: every row the database lets go is
    // deleted; when any stayed, "Запрет" once.
    void aDelExecute();
    void aSumExecute();
    void aAllExecute();
    bool Formed() const { return m_formed; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QList<QAction *> Actions() const;
    void Run(const std::function<void()> &command);
    bool Refused();
    int ShowCard();
    ListSpec m_spec;
    ::DataSource *m_source = nullptr;
    bool m_formed = false;
};

// The section window of 3.4 ("34", with the registry entry on the report row),
// 4 ("40") and 5 ("50", students and registry entries).
class TA14RSV1_list_fm : public Tzr_fm {
    Q_OBJECT
public:
    TA14RSV1_list_fm(int form, const QString &raz, const QVariant &nmr, QWidget *owner = nullptr);

    QList<TA14RSV1_list_frame *> Frames;
    TZRNumberEditEh *eP351B = nullptr;
    TZRDateTimeEditEh *dP351A = nullptr;

    // The lists of a section as the year's form has them.
    static QList<ListSpec> Lists(const rsv1::Rsv1Year &year, const QString &raz);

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

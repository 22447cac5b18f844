#pragma once
// One person of Section 3: the identity as the report keeps it with the three
// insurance marks (3.1), the monthly sums by insured category (3.2.1) and by
// additional tariff (3.2.2), each in a list of its own with its row card. The two
// lists are one design and so are the two row cards: a RowKind tells them apart.
// A row card computes the month's contributions from the base and the rate, or
// takes them as typed; the shown total is always the sum of the three months,
// which is what the report stores and exports. A formed report is read only.
#include "core/zr_bk.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

class DBGrid;
class QLabel;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRNumberEditEh;
struct CardEditor;

namespace rsvr3 {

// What tells the 3.2.1 rows from the 3.2.2 rows.
struct RowKind {
    const char *objectName;     // of the row card
    ::DataSet *(*rows)();       // A17RSV_dm's dataset of the rows
    const char *key;            // "NMA"
    const char *code;           // "KAT"
    const char *rate;           // computed rate in per cent: "PST"
    QStringList bases;          // the month bases the contributions follow
    QStringList contributions;  // the month contributions, in the same order
    const char *constraint;     // the duplicate's constraint
    const char *duplicate;      // what the duplicate message names
    const char *caption;        // the row card's caption
    const char *heading;        // the list's heading
    bool total;                 // the list's heading shows the sum of SVN
};

const RowKind &Categories();    // 3.2.1
const RowKind &Additional();    // 3.2.2

}

// A list of a person's 3.2.1 or 3.2.2 rows with Ins, Backspace and Del.
class TA17RSV_R3row_frame : public QWidget {
    Q_OBJECT
public:
    TA17RSV_R3row_frame(const rsvr3::RowKind &kind, QWidget *parent);
    ~TA17RSV_R3row_frame() override;

    const rsvr3::RowKind &Kind;
    QLabel *lTitle = nullptr, *lSVN = nullptr, *lIns = nullptr, *lOpe = nullptr, *lDel = nullptr;
    QWidget *p2 = nullptr;
    DBGrid *g = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr;
    ::DataSource *Source = nullptr;
    bool ReadOnly = false;

    ::DataSet *Rows() const;
    void SetPerson(const QVariant &nm3);
    void Refresh();
    void SetReadOnly(bool on);
    // The heading's total: the dash-formatted sum of SVN over the rows.
    void ShowTotal();

    void gEnter();
    void gExit();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void RunCommand(const std::function<void()> &command);
    void ShowCard();
};

class TA17RSV_R3A_frame : public TA17RSV_R3row_frame {
    Q_OBJECT
public:
    explicit TA17RSV_R3A_frame(QWidget *parent = nullptr);
};

class TA17RSV_R3B_frame : public TA17RSV_R3row_frame {
    Q_OBJECT
public:
    explicit TA17RSV_R3B_frame(QWidget *parent = nullptr);
};

// The card of one 3.2.1 or 3.2.2 row. A new row asks for its code first and is
// written as soon as one is chosen.
class TA17RSV_R3row_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA17RSV_R3row_bk(const rsvr3::RowKind &kind, QWidget *parent);
    ~TA17RSV_R3row_bk() override;

    const rsvr3::RowKind &Kind;
    TZRComboBoxEh *cAVT = nullptr;
    QList<TZRNumberEditEh *> Contributions;
    bool Formed = false;

    // Mode "a": each month's contribution is its base times the rate, rounded to
    // kopecks, and read only; any other mode: typed.
    void Calculate();
    void BookOpenInsert() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool m_setUp = false, m_calculating = false, m_closing = false;
};

class TA17RSV_R3A_bk : public TA17RSV_R3row_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R3A_bk(QWidget *parent = nullptr);
};

class TA17RSV_R3B_bk : public TA17RSV_R3row_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R3B_bk(QWidget *parent = nullptr);
};

// The person card: 3.1 read only but the three marks, and the two lists.
class TA17RSV_R3_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R3_bk(QWidget *parent = nullptr);
    ~TA17RSV_R3_bk() override;

    TZRCheckBoxEh *cOPS = nullptr;
    TA17RSV_R3A_frame *F2 = nullptr;
    TA17RSV_R3B_frame *F3 = nullptr;
    QLabel *lFIO = nullptr;
    QAction *aF1 = nullptr, *aF2 = nullptr, *aF3 = nullptr;
    bool Formed = false;

    void aF1Execute();
    void aF2Execute();
    void aF3Execute();
    void BookOpenInsert() override;
    void BookSave() override;
    // Posts the person row when it is being edited; a refusal is shown, false.
    bool PostPerson();

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

// Shows the person card on the report's person nm3 over `control`.
int ShowRsvPerson(QWidget *control, qint64 nmr, const QVariant &nm3);

#pragma once
// The cards of Section 1 and of Appendices 1 (subsections 1.1 and 1.2), 2, 3, 5, 6
// and 7: each a table of the form's lines and columns over one row (the report's
// title row, or a tariff row for 1.1 and 1.2). Entered figures are editable while
// the report is not formed; totals, bases, contributions and shares are computed by
// the data module and shown read only. A formed report opens every card read only
// with "Закрыть".
#include "core/zr_bk.h"

#include <QList>

struct CardEditor;
class TZREditEh;

namespace rsvr1 {
// One card: its object name, the dataset it edits, its lines and column headings.
struct FormCard;
}

class TA17RSV_form_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA17RSV_form_bk(const rsvr1::FormCard &card, QWidget *parent);
    ~TA17RSV_form_bk() override;

    bool Formed = false;

    // Posts and closes; a tariff the report has already is "Повтор", any other
    // refusal its own text, and the card stays open.
    void BookSave() override;

protected:
    void FormShow() override;
    const rsvr1::FormCard &Card;

private:
    bool m_setUp = false;
};

class TA17RSV_R1_bk : public TA17RSV_form_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R1_bk(QWidget *parent = nullptr);
};
class TA17RSV_R1P02_bk : public TA17RSV_form_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R1P02_bk(QWidget *parent = nullptr);
};
class TA17RSV_R1P03_bk : public TA17RSV_form_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R1P03_bk(QWidget *parent = nullptr);
};
class TA17RSV_R1P05_bk : public TA17RSV_form_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R1P05_bk(QWidget *parent = nullptr);
};
class TA17RSV_R1P06_bk : public TA17RSV_form_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R1P06_bk(QWidget *parent = nullptr);
};
class TA17RSV_R1P07_bk : public TA17RSV_form_bk {
    Q_OBJECT
public:
    explicit TA17RSV_R1P07_bk(QWidget *parent = nullptr);
};

// Subsections 1.1 and 1.2 of a tariff row; the tariff can be changed by its picker.
class TA17RSV_R1P01_card : public TA17RSV_form_bk {
    Q_OBJECT
public:
    using TA17RSV_form_bk::TA17RSV_form_bk;
    // The tariff picker: the chosen code written at once; false when it was refused.
    bool eTAREditButtons0Click();
    // Opened on a row being inserted: the tariff picker at once; a refused code
    // closes the card (Esc).
    void BookOpenInsert() override;

protected:
    void FormShow() override;
};
class TA17RSV_R1P01P_bk : public TA17RSV_R1P01_card {
    Q_OBJECT
public:
    explicit TA17RSV_R1P01P_bk(QWidget *parent = nullptr);
};
class TA17RSV_R1P01M_bk : public TA17RSV_R1P01_card {
    Q_OBJECT
public:
    explicit TA17RSV_R1P01M_bk(QWidget *parent = nullptr);
};

// Whether the register's current report is formed (its cards are read only then).
bool RsvReportFormed();

// Shows the card of a section-list line ("1", "1P02", "1P03", "1P05", "1P06",
// "1P07") over `control`; false for a line without one.
bool ShowRsvSectionCard(const QString &raz, QWidget *control);

#pragma once
// The cards of sections 1 and 2 of an RSV-1 report, 2014 and 2015 form: section 1,
// 2.2 and 2.3 on the report's own row, 2.1 on one tariff row, 2.4 on one row per
// basis and assessment. One engine draws every card from its form's data: the lines
// with their codes, captions and fields, the columns with their headings and bounds,
// the titles, the rate labels and the constraint a save may violate. A yearly form
// is a second set of data, not a second card.
//
// Entered cells are editable while the report is not formed; totals, bases and
// contributions are calculated fields of the report's data module and follow what
// is typed. A formed report (register STS "*") opens every card read only with
// "Закрыть". A save refused by the row's own unique constraint says "Повтор"; any
// other refusal says itself and the card stays open.
//
// The 2.1 and 2.4 cards also complete a row the report window has just inserted:
// the tariff, or the basis and assessment, is asked for at once and the row written;
// without a choice, or when the report has that tariff or basis already, the card
// closes and no row is left.
#include "core/zr_bk.h"

#include <QList>

class QLabel;
class QTabBar;

namespace rsv1 {
struct SectionCard;
// The card data of a form (2014 or 2015) and section code ("10", "21" ... "24").
const SectionCard *FindSectionCard(int form, const QString &raz);
// Registers the cards of sections 1 and 2 of both forms with the report windows.
void RegisterSection12Cards();
}

class TA14RSV1_sec_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA14RSV1_sec_bk(const rsv1::SectionCard &card, QWidget *parent);
    ~TA14RSV1_sec_bk() override;

    const rsv1::SectionCard &Card;
    bool Formed = false;
    QTabBar *pc = nullptr;            // 2.4: the pages of the classes of working conditions

    // Posts and closes; a refusal says why and the card stays open.
    void BookSave() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // "Повтор" for the card's own duplicate, the refusal's text otherwise.
    void ShowRefusal(const std::exception &e);
    // Once per showing: whether the new row's choice was asked already.
    bool FirstAsk();

private:
    void showPage(int page);
    bool m_setUp = false;
    bool m_asked = false;
    QList<QList<QWidget *>> m_pages;  // the widgets of each page (2.4)
};

class TA14RSV1_10_bk : public TA14RSV1_sec_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_10_bk(QWidget *parent = nullptr) : TA14RSV1_10_bk(2014, parent) {}

protected:
    TA14RSV1_10_bk(int form, QWidget *parent);
};
class TA15RSV1_10_bk : public TA14RSV1_10_bk {
    Q_OBJECT
public:
    explicit TA15RSV1_10_bk(QWidget *parent = nullptr) : TA14RSV1_10_bk(2015, parent) {}
};

class TA14RSV1_21_bk : public TA14RSV1_sec_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_21_bk(QWidget *parent = nullptr) : TA14RSV1_21_bk(2014, parent) {}
    // The tariff picker: the chosen code is written at once with the row; false
    // when nothing was chosen or the write was refused.
    bool eTAREditButtons0Click();
    void BookOpenInsert() override;

protected:
    TA14RSV1_21_bk(int form, QWidget *parent);
};
class TA15RSV1_21_bk : public TA14RSV1_21_bk {
    Q_OBJECT
public:
    explicit TA15RSV1_21_bk(QWidget *parent = nullptr) : TA14RSV1_21_bk(2015, parent) {}
};

class TA14RSV1_22_bk : public TA14RSV1_sec_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_22_bk(QWidget *parent = nullptr) : TA14RSV1_22_bk(2014, parent) {}

protected:
    TA14RSV1_22_bk(int form, QWidget *parent);
};
class TA15RSV1_22_bk : public TA14RSV1_22_bk {
    Q_OBJECT
public:
    explicit TA15RSV1_22_bk(QWidget *parent = nullptr) : TA14RSV1_22_bk(2015, parent) {}
};

class TA14RSV1_23_bk : public TA14RSV1_sec_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_23_bk(QWidget *parent = nullptr) : TA14RSV1_23_bk(2014, parent) {}

protected:
    TA14RSV1_23_bk(int form, QWidget *parent);
};
class TA15RSV1_23_bk : public TA14RSV1_23_bk {
    Q_OBJECT
public:
    explicit TA15RSV1_23_bk(QWidget *parent = nullptr) : TA14RSV1_23_bk(2015, parent) {}
};

class TA14RSV1_24_bk : public TA14RSV1_sec_bk {
    Q_OBJECT
public:
    explicit TA14RSV1_24_bk(QWidget *parent = nullptr) : TA14RSV1_24_bk(2014, parent) {}
    // Asks for the basis and assessment of a new row and writes it.
    void BookOpenInsert() override;

protected:
    TA14RSV1_24_bk(int form, QWidget *parent);
};
class TA15RSV1_24_bk : public TA14RSV1_24_bk {
    Q_OBJECT
public:
    explicit TA15RSV1_24_bk(QWidget *parent = nullptr) : TA14RSV1_24_bk(2015, parent) {}
};

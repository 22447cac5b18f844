#pragma once
// The print preparation of an RSV-1 report's form: the template "p_a14rsv1" (2014
// form) or "p_a15rsv1" (2015 form) over the report datasets the report window has
// opened, with the title page's box variables set from the register and report rows.
// The box variables are one table for both forms; what a form has of its own is the
// template it fills, named by the form's year table.
#include "core/zr_pp.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class DataSet;

namespace rsv1 {

struct Rsv1Year;

// How a value is spread over its boxes.
enum class BoxFill {
    Left,         // from the first box, the boxes after the text empty
    RightZeros,   // ending in the last box, "0" in the boxes in front
    DashRight,    // from the first box, "-" in the boxes after the text
};

// One boxed field of the title page: the script variable, the row it is read from
// (the register row or the report row), the field and the number of boxes.
struct BoxVariable {
    const char *name;
    bool registerRow;
    const char *field;
    int boxes;
    BoxFill fill;
};

// The twelve boxed fields, in the order they are set.
const QList<BoxVariable> &TitleBoxes();

// The boxes of one value's text (a null value is an empty text).
QStringList BoxChars(const QString &text, int boxes, BoxFill fill);

// Sets the script variables of `boxes` from the register row and the report row.
void SetBoxVariables(report::Variables *script, const QList<BoxVariable> &boxes, const DataSet *reg,
                     const DataSet *body);

// The counts and totals of subsection 2.5 as script variables: T251_CNT (lines),
// T251_OPS, T251_STN, T251_KZL over the initial packs' list, T252_CNT, T252_SDN14,
// T252_SDN10, T252_NDN10, T252_KZL over the corrective packs' list (each list's lines
// numbered 0 left out).
void SetPackTotals(report::Variables *script, DataSet *initial, DataSet *corrective);

// Makes the report's section 6 register row the current row of the personified
// register (its year and period name the packs on paper); false when it has none.
bool LocateSection6Register(const QVariant &nmr);

}

class TA14RSV1_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA14RSV1_pp(QWidget *owner = nullptr);
    // With the form's template name the twelve box variables are set from the current
    // rows of the register (ARSV1_dm->qARSV1) and the report (A14RSV1_dm->qA14RSV1);
    // with any other name none.
    void SetupReport() override;

protected:
    TA14RSV1_pp(QWidget *owner, const rsv1::Rsv1Year &year);

private:
    const rsv1::Rsv1Year &m_year;
};

class TA15RSV1_pp : public TA14RSV1_pp {
    Q_OBJECT
public:
    explicit TA15RSV1_pp(QWidget *owner = nullptr);
};

// The datasets a report's printed form reads, opened for report `nmr` while the scope
// lives: the report row and its section lists read anew from the database (at their
// first rows), the requisites and pack lists of section 2.5, the section 6 packs, the
// 2.4 print rows, and the section 5 registry list switched to its print rows ("1").
// When the scope ends the print datasets are closed (in reverse order), the registry
// list is back on its list rows, and a report dataset that was open for another
// report is so again (the others stay open on this report). A report without section 6 data prints with that part
// empty.
class Rsv1PrintData {
public:
    explicit Rsv1PrintData(const QVariant &nmr);
    ~Rsv1PrintData();
    Rsv1PrintData(const Rsv1PrintData &) = delete;
    Rsv1PrintData &operator=(const Rsv1PrintData &) = delete;

private:
    struct Before {
        DataSet *ds;
        bool wasOpen;
        QVariant nmr;
    };
    QList<DataSet *> m_opened;
    QList<Before> m_report;
};

#pragma once
// The printed form of an RSV-1 report of the 2013 form: the template "p_a13rsv1" over
// the report's datasets, with the title page's boxes set from the register and report
// rows (one table of box variables). A13Rsv1PrintData opens what the form reads for
// one report while it lives and puts the section 5 register list back on its list
// rows when it ends, whatever the print did.
#include "core/zr_pp.h"
#include "rsv1/a14/a14rsv1_pp.h"

#include <QList>
#include <QVariant>

class DataSet;

namespace rsv1::a13 {
struct FormYear;
// The boxed fields of the title page, in the order they are set (the same on
// every form of the family).
const QList<rsv1::BoxVariable> &TitleBoxes();
// The printed form of a form of the family, as PrintA13Rsv1.
int PrintForm(const FormYear &year, QWidget *owner, const QVariant &nmr, bool preview);
}

class TA13RSV1_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA13RSV1_pp(QWidget *owner = nullptr);
    TA13RSV1_pp(const rsv1::a13::FormYear &year, QWidget *owner);
    void SetupReport() override;

    const rsv1::a13::FormYear &Year;
};

class A13Rsv1PrintData {
public:
    explicit A13Rsv1PrintData(const QVariant &nmr);
    A13Rsv1PrintData(const rsv1::a13::FormYear &year, const QVariant &nmr);
    ~A13Rsv1PrintData();
    A13Rsv1PrintData(const A13Rsv1PrintData &) = delete;
    A13Rsv1PrintData &operator=(const A13Rsv1PrintData &) = delete;

private:
    const rsv1::a13::FormYear &m_year;
};

// The page count of report `nmr`'s form prepared without showing it (preview false),
// or the form shown (preview true, the count of its pages returned). 0 when the
// template is missing.
int PrintA13Rsv1(QWidget *owner, const QVariant &nmr, bool preview);

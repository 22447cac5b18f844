#pragma once
// The printed 4-FSS form: a template of the report's edition and period over the
// edition's datasets, with the title page's boxes and the address parts set from one
// table of variables per edition. The tables' cells, print texts and lists the
// templates read from the datasets themselves (frxA14FSS4, frxA14FSS4B ...).
//
//     edition   templates                                          preparation
//     2012-13   p_a12fss4 (to the first period of 2013), p_a13fss4  TA12FSS4_pp
//     2014      p_a14fss4                                          TA14FSS4_pp
//     2015      p_a15fss4                                          TA15FSS4_pp
//     2016 on   p_a16fss4, p_a16fss4_3, p_a17fss4, p_a17fss4_3      TA16FSS4_pp
#include "core/zr_pp.h"
#include "fss4/fss_forms.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace fss {

// Where a variable's value is read.
enum class PrintSource {
    Register,   // the register row (GOD, PER, DOT, KOR)
    Year,       // the year row, stored or calculated
    Address,    // parts of the year row's ADR: "Reg" is the region's name
};

// When a box variable holds its value; otherwise it is `boxes` empty texts.
enum class PrintWhen {
    Always,
    NoApplication,   // the register row's DOT is 0
    Application,     // DOT is not 0
    Marked,          // one of `marks` (year-row fields) is "*"
};

struct PrintVariable {
    QString name;
    PrintSource source = PrintSource::Year;
    // The field; "RFSSDK|RFSS": the first that is not empty. Address: the parts,
    // "Gor+Pun" joined by ", " when both are filled (else whichever is).
    QString field;
    int boxes = 0;                 // 0: a plain text
    bool right = false;            // right-aligned with "0" in front (an empty value: empty boxes)
    PrintWhen when = PrintWhen::Always;
    QStringList marks;
    QStringList templates;         // empty: every template of the edition
};

struct PrintEdition {
    QStringList templates;         // the templates the preparation fills
    QList<PrintVariable> variables;   // in the order they are set
};

const PrintEdition &PrintEdition2012();
const PrintEdition &PrintEdition2014();
const PrintEdition &PrintEdition2015();
const PrintEdition &PrintEdition2016();
const PrintEdition &PrintEditionOf(FssEdition edition);

// The values of the variables of template `templateName` (none for a template not
// the edition's): box arrays as QStringList, texts as QString. `regionName` gives the
// region classifier's name of a region code.
QHash<QString, QVariant> PrintValues(const PrintEdition &e, const QString &templateName, const QVariantMap &reg,
                                     const QVariantMap &year, const std::function<QString(const QString &)> &regionName);

// The trimmed name of the region of code `reg` in S_REG; empty when there is none.
QString RegionName(const QString &reg);

}

// The preparation of one edition: SetupReport sets the variables of its own
// templates from report `Nmr`'s register row (read by its key) and the current year
// row of the edition's data module.
class TFss4_pp : public Tzr_pp {
    Q_OBJECT
public:
    TFss4_pp(FssEdition edition, QWidget *owner);
    QVariant Nmr;
    void SetupReport() override;

private:
    FssEdition m_edition;
};

class TA12FSS4_pp : public TFss4_pp {
    Q_OBJECT
public:
    explicit TA12FSS4_pp(QWidget *owner = nullptr) : TFss4_pp(FssEdition::A12, owner) {}
};
class TA14FSS4_pp : public TFss4_pp {
    Q_OBJECT
public:
    explicit TA14FSS4_pp(QWidget *owner = nullptr) : TFss4_pp(FssEdition::A14, owner) {}
};
class TA15FSS4_pp : public TFss4_pp {
    Q_OBJECT
public:
    explicit TA15FSS4_pp(QWidget *owner = nullptr) : TFss4_pp(FssEdition::A15, owner) {}
};
class TA16FSS4_pp : public TFss4_pp {
    Q_OBJECT
public:
    explicit TA16FSS4_pp(QWidget *owner = nullptr) : TFss4_pp(FssEdition::A16, owner) {}
};

// The printed form of report `nmr` on `templateName`: the edition's datasets opened
// on the report while it prepares (and put back as they were after), shown when
// `preview`. Returns the page count; 0 when the template is missing or does not load.
int PrintFss4(FssEdition edition, QWidget *owner, const QVariant &nmr, const QString &templateName, bool preview);

// Registers every edition's Print entry.
void RegisterFssPrints();

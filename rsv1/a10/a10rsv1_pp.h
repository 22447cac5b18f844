#pragma once
// The printed form of an RSV-1 report of the 2010 form: the template "p_a10rsv1" over
// the report row, section 2, both section 3 tables and the 4.1 persons, with the
// title page's boxes set from the register and report rows (one table of box
// variables) and the parts of the address.
#include "core/zr_pp.h"
#include "core/address.h"
#include "core/zrfuncs.h"
#include "rsv1/a14/a14rsv1_pp.h"

#include <QHash>
#include <QPair>
#include <QVariant>

namespace rsv1::a10 {
// The boxed fields of the title page, in the order they are set.
const QList<rsv1::BoxVariable> &TitleBoxes();
// The title's address variables cInd, cReg, ... cKva of `adr`, in that order: each
// part, the region by its name in `regions` (by code).
QList<QPair<QString, QString>> AddressTexts(const Address &adr, const QHash<QString, QString> &regions);
// Sets those variables of the address `adr` in the template's script, the regions
// named as the region table names them.
void SetAddressVariables(report::Variables *script, const Address &adr);
// The printed form of report `nmr` of 2010-2013 whose address (`adr`, the
// organisation's) is not whole is refused before it shows, as every paper laying the
// parts out refuses it (RefusedOnPaper): true when refused, said over `owner`.
bool RefusedAddress(const QVariant &nmr, const QVariant &adr, QWidget *owner);
}

class TA10RSV1_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA10RSV1_pp(QWidget *owner = nullptr);
    void SetupReport() override;
};

// The report's row and lists opened, on their first rows, for the form of report `nmr`.
void OpenA10Rsv1PrintData(const QVariant &nmr);

// The page count of report `nmr`'s form prepared without showing it (preview false),
// or the form shown (preview true, the count of its pages returned). 0 when the
// template is missing.
int PrintA10Rsv1(QWidget *owner, const QVariant &nmr, bool preview);

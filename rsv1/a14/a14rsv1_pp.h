#pragma once
// The print preparation of an RSV-1 report's form: the template "p_a14rsv1" (2014
// form) or "p_a15rsv1" (2015 form) over the report datasets the report window has
// opened, with the title page's box variables set from the register and report rows.
#include "core/zr_pp.h"

#include <QList>
#include <QVariant>

class DataSet;

class TA14RSV1_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA14RSV1_pp(QWidget *owner = nullptr);
    void SetupReport() override;
};

class TA15RSV1_pp : public TA14RSV1_pp {
    Q_OBJECT
public:
    explicit TA15RSV1_pp(QWidget *owner = nullptr) : TA14RSV1_pp(owner) {}
};

// The datasets a report's printed form reads, opened for report `nmr` while the scope
// lives and closed (in reverse order) when it ends: the requisites and pack lists of
// section 2.5, the section 6 packs, the 2.4 print rows; the section lists are moved to
// their first rows and the section 5 registry list switched to its print rows ("1")
// and back. A report without section 6 data prints with that part empty.
class Rsv1PrintData {
public:
    explicit Rsv1PrintData(const QVariant &nmr);
    ~Rsv1PrintData();
    Rsv1PrintData(const Rsv1PrintData &) = delete;
    Rsv1PrintData &operator=(const Rsv1PrintData &) = delete;

private:
    QList<DataSet *> m_opened;
};

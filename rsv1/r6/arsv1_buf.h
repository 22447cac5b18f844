#pragma once
// The windows of "Загрузить" in the RSV-1 register: the shared scan and pack windows
// over RSV-1 calculations, loading section 6 packs into a new formed RSV-1 report.
#include "personified/load/pfr700_buf.h"
#include "rsv1/r6/arsv1_load.h"

class TARSV1_buf : public TPfr700_buf {
    Q_OBJECT
public:
    explicit TARSV1_buf(QWidget *owner = nullptr);

protected:
    TPfr700_bufPacks *NewPackWindow(const pfr700::ScanCalc &c) override;
    // A calculation's packs are of its quarter under the packs' period family.
    int PackPeriod(int nmp) const override { return nmp - 100; }
};

class TARSV1_bufRZD6 : public TPfr700_bufPacks {
    Q_OBJECT
public:
    TARSV1_bufRZD6(QWidget *owner, rsv1::ScanResult *scan);

protected:
    // The chosen calculation goes with its packs (none for a row of packs no
    // calculation names).
    void Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options) override;

private:
    rsv1::ScanResult *m_scan;
};

// Hooks the window into the RSV-1 register's "Загрузить".
void RegisterRsv1Loads();

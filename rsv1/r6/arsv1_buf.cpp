/*
 * Takes the user's choices from the scan window through the pack window to
 * rsv1::LoadSection6Packs, which does the database work.
 */
#include "rsv1/r6/arsv1_buf.h"

#include "core/zr_dm.h"
#include "core/prms.h"
#include "rsv1/arsv1_mf.h"

TARSV1_buf::TARSV1_buf(QWidget *owner)
    : TPfr700_buf(owner, QStringLiteral("ARSV1_buf"), pfr700::ScanFamily::Rsv1, QStringLiteral(" РСВ-1"))
{
}

// The pack window keeps a pointer to this window's Scan, so it must not outlive this window.
TPfr700_bufPacks *TARSV1_buf::NewPackWindow(const pfr700::ScanCalc &) { return new TARSV1_bufRZD6(this, &Scan); }

TARSV1_bufRZD6::TARSV1_bufRZD6(QWidget *owner, rsv1::ScanResult *scan)
    : TPfr700_bufPacks(owner, QStringLiteral("ARSV1_bufRZD6"), scan), m_scan(scan)
{
}

void TARSV1_bufRZD6::Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options)
{
    rsv1::LoadOptions o;
    o.date = options.GetValue(QStringLiteral("DAT")).toDate();
    o.accepted = Accepted(options);
    o.update = UpdateEmployees(options);
    // The chosen calculation comes from the global Prms, not from options; when it is null or
    // matches no scanned one, o.calculation stays empty and the packs load without a calculation
    // file.
    const QVariant calc = Prms->GetValue(QStringLiteral("NMR_"));
    if (!calc.isNull())
        for (const pfr700::ScanCalc &c : m_scan->calcs)
            if (c.nmr == calc)
                o.calculation = c.fnm;
    rsv1::LoadSection6Packs(zr_dm->BufferDir(), names, found, nmp, o);
}

void RegisterRsv1Loads()
{
    SetRsv1Loader([](QWidget *owner) {
        auto *w = new TARSV1_buf(owner);
        w->exec();
        delete w;
    });
}

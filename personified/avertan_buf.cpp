/*
 * Adapts the shared buffer window to the Adv62 scan family, supplying its pack window and turning
 * the options chosen there into one load call.
 */
#include "personified/avertan_buf.h"

#include "core/prms.h"
#include "core/zr_dm.h"
#include "personified/avertan_load.h"

TAVERTAN_buf::TAVERTAN_buf(QWidget *owner)
    : TPfr700_buf(owner, QStringLiteral("AVERTAN_buf"), pfr700::ScanFamily::Adv62, QStringLiteral(" АДВ-6-2"))
{
}

// The pack window receives a pointer to this window's own scan result, so Scan must outlive it.
TPfr700_bufPacks *TAVERTAN_buf::NewPackWindow() { return new TAVERTAN_bufADV62(this, &Scan); }

TAVERTAN_bufADV62::TAVERTAN_bufADV62(QWidget *owner, pfr700::ScanResult *scan)
    : TPfr700_bufPacks(owner, QStringLiteral("AVERTAN_bufADV62"), scan)
{
}

void TAVERTAN_bufADV62::Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options)
{
    avertan::Adv62LoadOptions o;
    o.date = options.GetValue(QStringLiteral("DAT")).toDate();
    o.accepted = Accepted(options);
    o.update = UpdateEmployees(options);
    avertan::LoadAdv62Packs(zr_dm->BufferDir(), names, found, nmp, o);
}

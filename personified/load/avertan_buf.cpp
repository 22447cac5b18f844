/*
 * Connects the shared scan and pack windows to the loaders of two report forms. The form code of
 * the scan picks the pack window, and that window passes its file names, the files found and the
 * period to its loader, together with the buffer folder and the options gathered by loadOptions.
 * Nothing is written to the database here.
 */
#include "personified/load/avertan_buf.h"

#include "core/prms.h"
#include "core/zr_dm.h"
#include "personified/szv63/a11szv63_load.h"
#include "core/pfr700/pfr700_load.h"

TAVERTAN_buf::TAVERTAN_buf(QWidget *owner)
    : TPfr700_buf(owner, QStringLiteral("AVERTAN_buf"), pfr700::ScanFamily::Adv62, QStringLiteral(" АДВ-6-2"))
{
}

TPfr700_bufPacks *TAVERTAN_buf::NewPackWindow(const pfr700::ScanCalc &c)
{
    if (c.frm == QLatin1String("szv-6-3"))
        return new TAVERTAN_bufSZV63(this, &Scan);
    return new TAVERTAN_bufADV62(this, &Scan);
}

namespace {

// DAT and FNM are read from the dialog's options here, while the other two values come from the
// calling window. A DAT that holds no date becomes an invalid QDate, which NewLoadedReport stores
// as null.
avertan::Adv62LoadOptions loadOptions(const TPrms &options, const QString &accepted, bool update)
{
    avertan::Adv62LoadOptions o;
    o.date = options.GetValue(QStringLiteral("DAT")).toDate();
    o.accepted = accepted;
    o.update = update;
    o.inventory = options.GetValue(QStringLiteral("FNM")).toString();
    return o;
}

} // namespace

TAVERTAN_bufADV62::TAVERTAN_bufADV62(QWidget *owner, pfr700::ScanResult *scan)
    : TPfr700_bufPacks(owner, QStringLiteral("AVERTAN_bufADV62"), scan)
{
}

void TAVERTAN_bufADV62::Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options)
{
    avertan::LoadAdv62Packs(zr_dm->BufferDir(), names, found, nmp,
                            loadOptions(options, Accepted(options), UpdateEmployees(options)));
}

TAVERTAN_bufSZV63::TAVERTAN_bufSZV63(QWidget *owner, pfr700::ScanResult *scan)
    : TPfr700_bufPacks(owner, QStringLiteral("AVERTAN_bufSZV63"), scan, &pfr700::ScanResult::szv63Packs)
{
    // Every pack of the list is of one year and form.
    PeriodAndFormColumns = false;
}

void TAVERTAN_bufSZV63::Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options)
{
    avertan::LoadSzv63Packs(zr_dm->BufferDir(), names, found, nmp,
                            loadOptions(options, Accepted(options), UpdateEmployees(options)));
}

QString TAVERTAN_bufSZV63::LogPath() const
{
    return pfr700::LoadLogPath(QStringLiteral("apersv.log"));
}

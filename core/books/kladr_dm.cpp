/*
 * Opens the address classifier, a database file of its own, and answers lookups by name and by
 * code. ConnectKladr has to succeed first: until then FindObject returns nothing and IndexOf an
 * empty string, without a query.
 */
#include "core/books/kladr_dm.h"

#include "core/zr_dm.h"
#include "platform/db/query.h"

Tsp_dm *sp_dm = nullptr;

Tsp_dm::Tsp_dm(QObject *owner) : QObject(owner), qKLADR(dbSpr, this), qSTREET(dbSpr, this)
{
    setObjectName(QStringLiteral("sp_dm"));
    qKLADR.setSelectSql(QStringLiteral("select COD, NAM, IND from KLADR_SEL(:COD_, :COD2_, :COD3_)"));
    qSTREET.setSelectSql(QStringLiteral("select COD, NAM, IND from STREET_SEL(:COD_)"));
    sp_dm = this;
}

Tsp_dm::~Tsp_dm()
{
    qKLADR.close();
    qSTREET.close();
    if (dbSpr.isAttached()) {
        try {
            dbSpr.detach();
        } catch (const std::exception &) {
            // the classifier is read only; nothing is lost when its detach fails
        }
    }
    // A newer module may have taken over sp_dm; its pointer is left alone.
    if (sp_dm == this)
        sp_dm = nullptr;
}

// A failed attach gives false instead of an exception, so a caller can go on without the
// classifier. A repeated call closes the queries and detaches before attaching again.
bool Tsp_dm::ConnectKladr()
{
    m_connected = false;
    qKLADR.close();
    qSTREET.close();
    try {
        if (dbSpr.isAttached())
            dbSpr.detach();
        if (!zr_dm)
            return false;
        const QString file = zr_dm->SpravDir() + QStringLiteral("/kladr.fdb");
        // Through a server the path reads server/port:file, for example
        // "srv/3050:C:/data/kladr.fdb"; otherwise the embedded engine opens the file itself.
        if (zr_dm->DbMode == QLatin1String("fbclient")) {
            dbSpr.attach(zr_dm->DbServer + QLatin1Char('/') + zr_dm->DbPort + QLatin1Char(':') + file,
                         zr_dm->DbUser, zr_dm->DbPassword);
        } else {
            Database::prepareEmbedded();
            dbSpr.attach(file, zr_dm->DbUser, zr_dm->DbPassword);
        }
        m_connected = true;
    } catch (const std::exception &) {
        m_connected = false;
    }
    return m_connected;
}

// Takes one entry whose code starts with prefix and whose name matches in any letter case. Query
// errors reach the caller, unlike those of ConnectKladr.
std::optional<Tsp_dm::Entry> Tsp_dm::FindObject(const QString &prefix, const QString &name, bool street)
{
    if (!m_connected)
        return std::nullopt;
    Query q(dbSpr, street
        ? QStringLiteral("select first 1 COD, NAM, IND from STREET "
                         "where COD starting with :PREFIX and upper(NAM) = upper(:NAM)")
        : QStringLiteral("select first 1 COD, NAM, IND from KLADR "
                         "where COD starting with :PREFIX and upper(NAM) = upper(:NAM)"));
    q.setParam(QStringLiteral("PREFIX"), prefix);
    q.setParam(QStringLiteral("NAM"), name);
    q.open();
    if (!q.next())
        return std::nullopt;
    return Entry{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

QString Tsp_dm::IndexOf(const QString &code, bool street)
{
    if (!m_connected)
        return {};
    Query q(dbSpr, street ? QStringLiteral("select first 1 IND from STREET where COD = :COD")
                          : QStringLiteral("select first 1 IND from KLADR where COD = :COD"));
    q.setParam(QStringLiteral("COD"), code);
    q.open();
    return q.next() ? q.value(0).toString() : QString();
}

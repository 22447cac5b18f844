/*
 * Reaches the Firebird client's interfaces and turns a failed call's status vector into a DbError.
 * A Status is passed to an API call, then check() throws if the call left errors in it.
 */
#include "platform/db/fbapi.h"
#include <ibase.h>
#include <QStringList>

using namespace Firebird;

namespace fbapi {

IMaster *master()
{
    // Fetched on first use and kept for later calls; the other two getters do the same and start
    // from this one.
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

IProvider *provider()
{
    static IProvider *p = master()->getDispatcher();
    return p;
}

Status::Status() : m_status(master()->getStatus()), m_w(m_status) {}

Status::~Status() { m_status->dispose(); }

bool Status::failed() const
{
    // Only the error bit counts, so a status holding just warnings is not a failure.
    return (const_cast<CheckStatusWrapper &>(m_w).getState() & IStatus::STATE_ERRORS) != 0;
}

void Status::check()
{
    if (failed())
        throw error();
}

DbError Status::error()
{
    const intptr_t *v = m_w.getErrors();
    QList<qint64> codes;
    QList<QStringList> args;
    int osError = 0;
    // The vector is a run of tags, each followed by its value: gds 335544344, string "read",
    // string "/data/x.fdb", end gives one code with two arguments.
    for (const intptr_t *p = v; *p != isc_arg_end;) {
        const intptr_t arg = *p++;
        if (arg == isc_arg_gds) {
            codes << qint64(*p++);
            // Each code opens its own list, even if it stays empty, because DbError::arguments()
            // finds the list by the code's position.
            args << QStringList();
        } else if (arg == isc_arg_unix) {
            osError = int(*p++);
        } else if (arg == isc_arg_cstring) {
            const auto length = qsizetype(p[0]);
            if (!args.isEmpty())
                args.last() << QString::fromUtf8(reinterpret_cast<const char *>(p[1]), length);
            // This tag has two values, length and pointer; skipping only one would read the
            // pointer as a tag.
            p += 2;
        } else if (arg == isc_arg_string) {
            if (!args.isEmpty())
                args.last() << QString::fromUtf8(reinterpret_cast<const char *>(*p));
            ++p;
        } else if (arg == isc_arg_number) {
            if (!args.isEmpty())
                args.last() << QString::number(qint64(*p));
            ++p;
        } else {
            ++p;   // isc_arg_interpreted, sql_state, warnings ...
        }
    }
    char buf[4096];
    util()->formatStatus(buf, sizeof buf, &m_w);
    QString text = QString::fromUtf8(buf).trimmed();
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(v)));
    char state[FB_SQLSTATE_SIZE] = {0};
    fb_sqlstate(state, reinterpret_cast<const ISC_STATUS *>(v));
    DbError e(text, codes, sqlCode, QString::fromLatin1(state));
    e.setOsError(osError);
    e.setArguments(args);
    return e;
}

}

/*
 * Keeps three replaceable callbacks in function-local statics, each created on first use, so that
 * registration works even from another file's static initializer. Setting one replaces the earlier
 * callback, and setting an empty one turns opening off again. Opening returns true once the
 * callback has run, whatever it did.
 */
#include "personified/period_records.h"

namespace {
PeriodRecordsOpener &periodOpener()
{
    static PeriodRecordsOpener f;
    return f;
}
Section6Opener &section6Opener()
{
    static Section6Opener f;
    return f;
}
}

void SetPeriodRecordsOpener(PeriodRecordsOpener opener) { periodOpener() = std::move(opener); }

bool OpenPeriodRecords(QWidget *owner, const QVariant &nmr, const QVariant &nmp)
{
    // Calling an empty std::function would throw, so this is tested first.
    if (!periodOpener())
        return false;
    periodOpener()(owner, nmr, nmp);
    return true;
}

void SetSection6Opener(Section6Opener opener) { section6Opener() = std::move(opener); }
bool HasSection6Opener() { return bool(section6Opener()); }

bool OpenSection6(QWidget *owner, const QVariant &nmr)
{
    if (!section6Opener())
        return false;
    section6Opener()(owner, nmr);
    return true;
}

namespace {
Section6PackOpener &section6PackOpener()
{
    static Section6PackOpener f;
    return f;
}
}

void SetSection6PackOpener(Section6PackOpener opener) { section6PackOpener() = std::move(opener); }

bool OpenSection6Pack(QWidget *owner, const Section6Pack &pack)
{
    if (!section6PackOpener())
        return false;
    section6PackOpener()(owner, pack);
    return true;
}

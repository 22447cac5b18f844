#pragma once
// Internal: access to the Firebird client's object API and its status vectors.
#include "platform/db/dberror.h"
#include <firebird/Interface.h>

namespace fbapi {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// A status object for one call chain; check() turns an error into DbError.
class Status {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::CheckStatusWrapper *operator&() { return &m_w; }
    Firebird::CheckStatusWrapper *get() { return &m_w; }
    bool failed() const;
    void check();                 // throws DbError when the last call failed
    DbError error();              // the error of the last call
    void reset() { m_w.init(); }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_w;
};

}

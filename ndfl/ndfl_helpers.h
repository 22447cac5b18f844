#pragma once
// Small pieces the family's report windows and cards share.
#include "platform/db/dataset.h"

#include <QLatin1String>
#include <QString>

namespace ndflhelpers {

// The data sources a report card binds, by index: its own row, then the register's.
enum CardSource { OwnRow = 0, Register = 1 };

inline QString text(::DataSet *ds, const char *field) { return ds->fieldByName(QLatin1String(field))->asString(); }

} // namespace ndflhelpers

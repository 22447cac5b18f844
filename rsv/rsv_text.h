#pragma once
// Text helpers the family's windows, cards and exports share.
#include "platform/db/dataset.h"

#include <QLatin1String>
#include <QString>

namespace rsvtext {

// A Latin-1 literal as a QString: field, parameter and element names.
inline QString S(const char *latin) { return QLatin1String(latin); }

inline QString text(::DataSet *ds, const char *f) { return ds->fieldByName(QLatin1String(f))->asString(); }

} // namespace rsvtext

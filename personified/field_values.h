#pragma once
// Field and value helpers the family's data modules, windows and exports share.
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"

#include <QLatin1String>
#include <QString>
#include <QVariant>

namespace fieldvalues {

// A value not given: unset or SQL null.
inline bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A money value; a null or a text that is no number counts as zero.
inline Decimal dec(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? *d : Decimal();
}

inline QString str(const DataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name))->asString(); }
// The same by a name made once (QStringLiteral): no text built per call, for the
// handlers that calculate every row of a long list.
inline QString str(const DataSet &ds, const QString &name) { return ds.fieldByName(name)->asString(); }

// A field's value as text (QVariant's own conversion, not the field's display text).
inline QString valueText(DataSet *ds, const char *name) { return ds->value(QLatin1String(name)).toString(); }

inline void set(DataSet &ds, const char *name, const QVariant &v) { ds.setValue(QLatin1String(name), v); }
inline void set(DataSet &ds, const QString &name, const QVariant &v) { ds.setValue(name, v); }

} // namespace fieldvalues

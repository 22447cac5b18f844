#pragma once
// The integer tag that windows keep on actions, labels, menu items and grid columns:
// a menu position, a column page, or 1 for a locked action. Stored as the dynamic
// property "tag" so that any QObject can carry it; an object without one has tag 0.
#include <QObject>
#include <QVariant>

inline int tagOf(const QObject *o)
{
    return o ? o->property("tag").toInt() : 0;
}

inline void setTag(QObject *o, int tag)
{
    if (o)
        o->setProperty("tag", tag);
}

#pragma once
// Parameter bag: the named values a caller hands to a window before showing it and
// reads back after the window has closed. Names compare without regard to the case
// of the Latin letters a-z only; every other character must match exactly.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// One entry of a bag. A new entry has an empty name and a null value.
class TPrmItem {
public:
    QString Name;
    QVariant Value;
};

class TPrms {
public:
    TPrms() = default;
    TPrms(const TPrms &) = delete;
    TPrms &operator=(const TPrms &) = delete;

    // Writes a copy of `value` into the first entry whose name equals `name`;
    // appends a new entry, spelled as given, when there is none.
    void SetValue(const QString &name, const QVariant &value);
    // A copy of the value under `name`; null when no entry has that name.
    QVariant GetValue(const QString &name) const;
    // Appends an entry with an empty name and a null value.
    TPrmItem *Add();
    // The entry at `index` (from 0); nullptr outside 0..Count()-1.
    TPrmItem *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }

    // True when the two names are one key of a bag.
    static bool SameName(const QString &a, const QString &b);

private:
    int indexOf(const QString &name) const;
    std::vector<std::unique_ptr<TPrmItem>> m_items;
};

/*
 * Keeps an ordered list of named values, searched from the start without regard to the case of
 * Latin letters; setting an unknown name appends an item, while reading one gives a null QVariant.
 */
#include "core/prms.h"

namespace {
// Only a-z are folded: "abc" matches "ABC", but Cyrillic letters must agree in case.
inline char16_t foldLatin(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}
}

bool TPrms::SameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.utf16());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.utf16());
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldLatin(pa[i]) != foldLatin(pb[i]))
            return false;
    return true;
}

int TPrms::indexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameName(m_items[size_t(i)]->Name, name))
            return i;
    return -1;
}

void TPrms::SetValue(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_items[size_t(i)]->Value = value;
        return;
    }
    TPrmItem *item = Add();
    item->Name = name;
    item->Value = value;
}

QVariant TPrms::GetValue(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_items[size_t(i)]->Value : QVariant();
}

// Each item is allocated on its own, so the returned pointer stays good while the list grows; the
// list keeps ownership.
TPrmItem *TPrms::Add()
{
    m_items.push_back(std::make_unique<TPrmItem>());
    return m_items.back().get();
}

TPrmItem *TPrms::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

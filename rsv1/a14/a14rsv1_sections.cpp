#include "rsv1/a14/a14rsv1_sections.h"

#include <QHash>
#include <QPointer>

namespace rsv1 {

namespace {
QHash<QString, SectionEditor> &editors()
{
    static QHash<QString, SectionEditor> table;
    return table;
}
QString keyOf(int form, const QString &raz) { return QString::number(form) + QLatin1Char('/') + raz; }
QPointer<QWidget> &current()
{
    static QPointer<QWidget> window;
    return window;
}
}

void RegisterSectionEditor(int form, const QString &raz, SectionEditor editor)
{
    editors().insert(keyOf(form, raz), std::move(editor));
}

const SectionEditor *FindSectionEditor(int form, const QString &raz)
{
    auto it = editors().constFind(keyOf(form, raz));
    return it == editors().constEnd() ? nullptr : &it.value();
}

QWidget *CurrentReportWindow() { return current(); }
void SetCurrentReportWindow(QWidget *window) { current() = window; }

}

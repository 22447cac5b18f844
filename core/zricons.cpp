/*
 * Turns a picture number into an icon and puts it on tool buttons. The number selects a table row,
 * whose theme names are tried in order before the widget style's pixmap; the icon found is cached
 * for the rest of the run. Theme setup happens once, on the first lookup that misses the cache. An
 * event filter on the button gives the picture to an action that arrives without one, so picture
 * and action can be set in either order.
 */
#include "core/zricons.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>

namespace {

// A row's position in the table is its picture number, so rows must not be reordered. Empty names
// mean no picture at all: for row 16 Icon returns before it reads the fallback.
struct Picture {
    const char *names;                  // theme names, tried in order, separated by blanks
    QStyle::StandardPixmap fallback;
};

// The freedesktop name of each picture first; then a name of the Tango theme where
// that theme has no picture of the standard name (it has no zoom pictures).
const Picture Pictures[ilEnableZR::Count] = {
    {"document-print fileprint", QStyle::SP_FileIcon},                                  // 0
    {"zoom-original edit-find", QStyle::SP_FileDialogContentsView},                     // 1
    {"zoom-fit-width format-justify-fill", QStyle::SP_ToolBarHorizontalExtensionButton},// 2
    {"zoom-fit-best view-fullscreen", QStyle::SP_TitleBarMaxButton},                    // 3
    {"zoom-in list-add", QStyle::SP_ArrowUp},                                           // 4
    {"zoom-out list-remove", QStyle::SP_ArrowDown},                                     // 5
    {"x-office-document", QStyle::SP_FileIcon},                                         // 6
    {"x-office-spreadsheet", QStyle::SP_FileIcon},                                      // 7
    {"application-pdf gnome-mime-application-pdf", QStyle::SP_FileIcon},               // 8
    {"text-html", QStyle::SP_FileIcon},                                                 // 9
    {"document-new", QStyle::SP_FileDialogNewFolder},                                   // 10
    {"document-open", QStyle::SP_DialogOpenButton},                                     // 11
    {"edit-delete", QStyle::SP_TrashIcon},                                              // 12
    {"emblem-unreadable", QStyle::SP_DialogCancelButton},                               // 13
    {"edit-copy", QStyle::SP_FileLinkIcon},                                             // 14
    {"accessories-calculator", QStyle::SP_FileDialogInfoView},                          // 15
    {"", QStyle::SP_CustomBase},                                                        // 16: none
    {"go-previous", QStyle::SP_ArrowLeft},                                              // 17
    {"go-next", QStyle::SP_ArrowRight},                                                 // 18
    {"document-import go-bottom", QStyle::SP_ArrowDown},                                // 19
};

const char *const ProgramTheme = "Tango";

// Makes the themes findable: the system's icon folders on the search path, the
// program's theme in use where the desktop sets none, and as the fallback otherwise.
void ensureThemes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    QStringList found = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                  QStandardPaths::LocateDirectory);
    found << QStringLiteral("/usr/share/icons");
    // Added behind the folders Qt already searches; the contains test avoids a second entry when
    // /usr/share/icons was also located.
    for (const QString &d : std::as_const(found))
        if (!paths.contains(d) && QDir(d).exists())
            paths << d;
    QIcon::setThemeSearchPaths(paths);
    // hicolor is only the base theme of the freedesktop standard, so it counts as none set. A real
    // desktop theme stays in use, and so does a fallback already chosen.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QLatin1String(ProgramTheme));
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QLatin1String(ProgramTheme));
}

// Keeps a button's picture when an action without one becomes its default action.
class PictureKeeper : public QObject {
public:
    PictureKeeper(QToolButton *button, int index) : QObject(button), m_index(index) {}
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

protected:
    // Runs before the button handles the event, so the action has its icon by the time the button
    // copies it. An action with its own icon keeps it.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionChanged) {
            QAction *a = static_cast<QActionEvent *>(e)->action();
            if (a && a->icon().isNull())
                a->setIcon(ilEnableZR::Icon(m_index));
        }
        return QObject::eventFilter(o, e);
    }

private:
    int m_index;
};

} // namespace

QStringList ilEnableZR::ThemeNames(int index)
{
    if (index < 0 || index >= Count)
        return {};
    return QString::fromLatin1(Pictures[index].names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QIcon ilEnableZR::Icon(int index)
{
    // An index outside 0 to 19 also gives an empty list, so the return below protects the array
    // accesses after it.
    const QStringList names = ThemeNames(index);
    if (names.isEmpty())
        return {};
    static QIcon cache[Count];
    if (!cache[index].isNull())
        return cache[index];
    ensureThemes();
    QIcon icon;
    // The current theme and the fallback theme are both searched for one name before the next is
    // tried: for 4, zoom-in from either wins over list-add.
    for (const QString &n : names) {
        if (QIcon::hasThemeIcon(n)) {
            icon = QIcon::fromTheme(n);
            break;
        }
    }
    if (icon.isNull() && qApp)
        icon = QApplication::style()->standardIcon(Pictures[index].fallback);
    // A null icon, as when no application object exists to supply a style, does not count as
    // cached, so a later call searches again.
    cache[index] = icon;
    return icon;
}

void SetToolButtonPicture(QToolButton *button, int index)
{
    if (!button)
        return;
    const QIcon icon = ilEnableZR::Icon(index);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    PictureKeeper *keeper = button->findChild<PictureKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    if (!keeper) {
        keeper = new PictureKeeper(button, index);
        button->installEventFilter(keeper);
    }
    keeper->setIndex(index);
    // An action already bound takes this picture even if it had another icon.
    if (QAction *a = button->defaultAction())
        a->setIcon(icon);
    button->setIcon(icon);
    // The icon-only style hides the caption, so it becomes the tool tip unless one is set.
    if (button->toolTip().isEmpty())
        button->setToolTip(button->text());
}

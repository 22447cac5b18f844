#include "core/zropen.h"

#include "core/zr_dlg.h"
#include "core/zrlog.h"
#include "platform/common/childprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {
// A page's address ("https://...", "mailto:..."), not a file path.
bool isAddress(const QString &target)
{
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}
}

void SayCannotOpen(const QString &target, QWidget *control, const QString &lead)
{
    QString first = lead, second, third;
    if (isAddress(target)) {
        if (first.isEmpty())
            first = QStringLiteral("Страницу открыть нечем:");
        second = target;
    } else {
        if (first.isEmpty())
            first = QStringLiteral("Файл открыть нечем:");
        const QFileInfo file(target);
        second = QDir::toNativeSeparators(file.absolutePath());
        third = file.fileName();
    }
    ShowInfo(first, second, third, control);
    try {
        // Found later in the log, but no error: the file was written.
        MainLog().AddNoteBlock(first + QLatin1Char(' ') + (isAddress(target) ? target : QDir::toNativeSeparators(target)));
    } catch (const std::exception &) {
        // A log that cannot be written loses the line; the user has been told.
    }
}

void OpenWithSystem(const QString &target, QWidget *control, const QString &lead)
{
    const QUrl url = isAddress(target) ? QUrl(target) : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    QPointer<QWidget> over = control;
    const bool started = childprocess::openUrl(url, [target, over, lead] { SayCannotOpen(target, over, lead); });
    if (!started)
        SayCannotOpen(target, control, lead);
}

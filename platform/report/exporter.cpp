#include "platform/report/exporter.h"

#include "platform/report/render.h"
#include "platform/common/ownfiles.h"

#include <QDir>
#include <cerrno>
#include <stdexcept>

namespace report {

QString exportFileName(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Pdf:
        return QStringLiteral("report.pdf");
    case ExportKind::Xlsx:
        return QStringLiteral("report.xlsx");
    case ExportKind::Odt:
        return QStringLiteral("report.odt");
    }
    return {};
}

QString exportToFolder(const QVector<PreparedPage> &pages, ExportKind kind, const QString &folder,
                       const QString &creator)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Папка %1 не создается").arg(folder).toStdString());
    const QString path = QDir(folder).filePath(exportFileName(kind));
    // A new file of this account, made in the folder (never through a link), takes
    // the name only when complete: an earlier file of that name, whoever's, lends it
    // neither its owner nor its rights.
    ownfiles::OwnSaveFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Файл %1 не записан: %2").arg(path, ownfiles::WriteErrorText(errno)).toStdString());
    exportTo(pages, kind, out, creator);
    if (out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        throw std::runtime_error(QStringLiteral("Файл %1 не записан").arg(path).toStdString());
    }
    errno = 0;
    if (!out.commit())
        throw std::runtime_error(
            QStringLiteral("Файл %1 не записан: %2").arg(path, ownfiles::WriteErrorText(errno)).toStdString());
    return path;
}

void exportTo(const QVector<PreparedPage> &pages, ExportKind kind, QIODevice &out, const QString &creator)
{
    switch (kind) {
    case ExportKind::Pdf:
        exportPdf(pages, out, creator);
        break;
    case ExportKind::Xlsx:
        exportXlsx(pages, out);
        break;
    case ExportKind::Odt:
        exportOdt(pages, out);
        break;
    }
}

} // namespace report

#include "platform/report/exporter.h"

#include "platform/report/render.h"


#include <QDir>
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
    switch (kind) {
    case ExportKind::Pdf:
        exportPdf(pages, path, creator);
        break;
    case ExportKind::Xlsx:
        exportXlsx(pages, path);
        break;
    case ExportKind::Odt:
        exportOdt(pages, path);
        break;
    }
    return path;
}

} // namespace report

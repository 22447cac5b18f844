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
    writeFileAnew(path, [&](QIODevice &out) { exportTo(pages, kind, out, creator); });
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

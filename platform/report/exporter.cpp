#include "platform/report/exporter.h"

#include "platform/report/render.h"
#include "platform/common/ownfiles.h"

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
    // A new file of this account, written where no other account can reach it, takes
    // the name only when complete: an earlier file of that name, whoever's, lends it
    // neither its owner nor its rights.
    int err = 0;
    bool written = false;
    QString writtenAs;
    try {
        written = ownfiles::WriteNewFile(path, [&](const QString &fresh) {
            writtenAs = fresh;
            writeFileAnew(fresh, [&](QIODevice &out) { exportTo(pages, kind, out, creator); });
        }, &err);
    } catch (const std::runtime_error &e) {
        // Said under the name the user knows, not the one it was written under.
        QString text = QString::fromStdString(e.what());
        if (!writtenAs.isEmpty())
            text.replace(writtenAs, path);
        throw std::runtime_error(text.toStdString());
    }
    if (!written)
        throw std::runtime_error(
            QStringLiteral("Файл %1 не записан: %2").arg(path, ownfiles::WriteErrorText(err)).toStdString());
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

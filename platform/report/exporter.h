#pragma once
// Exports of a prepared report into a folder under fixed names ("report.pdf",
// "report.xlsx", "report.odt"); an earlier file of the same name is replaced without
// a question, by a new file of this account (ownfiles::WriteNewFile): whoever left the
// earlier one, the new one lends other accounts no right. Opening the result with the system's program is a separate step, so
// that tests can export without starting anything.
#include "platform/report/template.h"

#include <QString>

namespace report {

enum class ExportKind { Pdf, Xlsx, Odt };

QString exportFileName(ExportKind kind);
// Writes the file into `folder` (created when missing) and returns its path; throws
// std::runtime_error naming the file when it cannot be written.
QString exportToFolder(const QVector<PreparedPage> &pages, ExportKind kind, const QString &folder,
                       const QString &creator = {});
// Writes the export into `out` (render.h says how a failure shows).
void exportTo(const QVector<PreparedPage> &pages, ExportKind kind, QIODevice &out, const QString &creator = {});

} // namespace report

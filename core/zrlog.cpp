#include "core/zrlog.h"

#include "core/appinfo.h"

#include <QDateTime>
#include <QFile>
#include <stdexcept>

QString TZRLog::FilePath() const
{
    return FileName.isEmpty() ? QString() : ProgramFile(FileName);
}

void TZRLog::Add(const QString &line)
{
    if (OnBeforeAdd)
        OnBeforeAdd(line);
    m_lines.append(line);
    if (!FileName.isEmpty()) {
        QFile f(FilePath());
        // Without AddLog the first line of this run replaces what earlier runs left.
        QIODevice::OpenMode mode = QIODevice::WriteOnly;
        mode |= (AddLog || m_started) ? QIODevice::Append : QIODevice::Truncate;
        if (!f.open(mode))
            throw std::runtime_error(("Cannot write the log file " + f.fileName() + ": "
                                      + f.errorString()).toStdString());
        const QByteArray bytes = line.toUtf8() + '\n';
        if (f.write(bytes) != bytes.size() || !f.flush())
            throw std::runtime_error(("Cannot write the log file " + f.fileName() + ": "
                                      + f.errorString()).toStdString());
        m_started = true;
    }
    if (OnAfterAdd)
        OnAfterAdd(line);
}

void TZRLog::AddExceptionBlock(const QString &message)
{
    const QString rule(50, QLatin1Char('='));
    Add(QString());
    Add(rule);
    Add(ApplicationTitle() + QLatin1Char(' ')
        + QDateTime::currentDateTime().toString(QStringLiteral("(yyyy-MM-dd_hh-mm)")));
    Add(rule);
    Add(QStringLiteral("Исключение: "));
    Add(message);
    Add(rule);
}

TZRLog &MainLog()
{
    static TZRLog log = [] {
        TZRLog l;
        l.FileName = QStringLiteral("vertan.err");
        return l;
    }();
    return log;
}

QString ExceptionMessage(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

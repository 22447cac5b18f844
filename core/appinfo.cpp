/*
 * Keeps the title and an optional program folder in function-local statics, created on first use,
 * so both can be set or read even during static initialisation.
 */
#include "core/appinfo.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
QString &appTitle()
{
    static QString title;
    return title;
}
}

QString ProgramDir()
{
    QString dir = programDirOverride();
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    // The root "/" stays whole: the size test stops the loop at one character.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

void SetProgramDir(const QString &dir)
{
    programDirOverride() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
}

QString ProgramFile(const QString &relative)
{
    return ProgramDir() + QLatin1Char('/') + relative;
}

QString ApplicationTitle()
{
    return appTitle();
}

void SetApplicationTitle(const QString &title)
{
    appTitle() = title;
}

#include "core/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const char *const kCatalogue = "qtbase_ru";
}

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString InstallQtTranslations(const QString &folder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return QStringLiteral("Перевод Qt не загружен: приложение еще не создано");
    const QString dir = folder.isEmpty() ? QtTranslationsFolder() : folder;
    const QString file = QDir(dir).filePath(QLatin1String(kCatalogue) + QStringLiteral(".qm"));
    // One catalogue a run: a second call (a test that starts the program's parts
    // again) keeps the one already loaded.
    if (app->findChild<QTranslator *>(QLatin1String(kCatalogue), Qt::FindDirectChildrenOnly))
        return QString();
    auto *translator = new QTranslator(app);
    translator->setObjectName(QLatin1String(kCatalogue));
    if (translator->load(QLatin1String(kCatalogue), dir) && QCoreApplication::installTranslator(translator))
        return QString();
    delete translator;
    const QString why = QFileInfo::exists(file) ? QStringLiteral("файл не читается или поврежден")
                                                : QStringLiteral("файла нет (пакет qt6-translations-l10n)");
    const QString warning = QStringLiteral("Предупреждение: перевод Qt не загружен, стандартные окна и меню "
                                           "будут на английском: %1: %2")
                                .arg(file, why);
    qWarning("%s", qPrintable(warning));
    return warning;
}

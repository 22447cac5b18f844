#include "core/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const char *const kCatalogue = "qtbase_ru";
const char *const kLeftovers = "latinLeftovers";

// What Qt's Russian catalogue leaves in English: "OK" in Latin letters on every
// standard button, and the kinds of entries in the file and folder dialogs ("Folder"
// in the type column, whose context the catalogue does not know). A user reads them
// in Cyrillic like every other text of the program.
class LatinLeftovers : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (!source)
            return QString();
        if (qstrcmp(source, "OK") == 0 || qstrcmp(source, "&OK") == 0)
            return QStringLiteral("ОК");
        if (context && qstrcmp(context, "QAbstractFileIconProvider") == 0) {
            if (qstrcmp(source, "Folder") == 0)
                return QStringLiteral("Папка");
            if (qstrcmp(source, "Drive") == 0)
                return QStringLiteral("Диск");
            if (qstrcmp(source, "Unknown") == 0)
                return QStringLiteral("Неизвестно");
        }
        return QString();
    }
};

// Searched before the catalogue (the last translator installed is asked first).
void installLeftovers(QCoreApplication *app)
{
    if (app->findChild<QTranslator *>(QLatin1String(kLeftovers), Qt::FindDirectChildrenOnly))
        return;
    auto *t = new LatinLeftovers(app);
    t->setObjectName(QLatin1String(kLeftovers));
    QCoreApplication::installTranslator(t);
}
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
    if (app->findChild<QTranslator *>(QLatin1String(kCatalogue), Qt::FindDirectChildrenOnly)) {
        installLeftovers(app);
        return QString();
    }
    auto *translator = new QTranslator(app);
    translator->setObjectName(QLatin1String(kCatalogue));
    if (translator->load(QLatin1String(kCatalogue), dir) && QCoreApplication::installTranslator(translator)) {
        installLeftovers(app);
        return QString();
    }
    delete translator;
    const QString why = QFileInfo::exists(file) ? QStringLiteral("файл не читается или поврежден")
                                                : QStringLiteral("файла нет (пакет qt6-translations-l10n)");
    const QString warning = QStringLiteral("Предупреждение: перевод Qt не загружен, стандартные окна и меню "
                                           "будут на английском: %1: %2")
                                .arg(file, why);
    qWarning("%s", qPrintable(warning));
    return warning;
}

#pragma once
// Qt's own texts in Russian: the standard dialogs (print, folder and file choice),
// the standard buttons and the right-click menu of every text field come from Qt's
// Russian catalogue, which the distribution installs into the system's translations
// folder. Both programs install it at their start, before any window is made.
#include <QString>

// The system's translations folder (Qt's own setting, QLibraryInfo).
QString QtTranslationsFolder();

// Loads Qt's Russian catalogue of its base module from `folder` (the system's folder
// when empty) into the running application. Returns an empty text when it is loaded;
// otherwise the warning, naming the file, which the caller writes into its log: the
// program starts all the same, with Qt's texts in English.
QString InstallQtTranslations(const QString &folder = QString());

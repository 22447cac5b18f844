#pragma once
// Opening a file or a web page with the desktop's program for it: the exports of the
// print preview, the pages of "О программе" and the site's address in the main window.
// Every such opening goes through OpenWithSystem, so a system that cannot open it
// (no opener at all, or none for this kind of file) is said the same way everywhere.
#include <QString>

class QWidget;

// Opens `target`, a file path or a page's address ("https://..."), with the system's
// program. When the system cannot, SayCannotOpen tells the user; xdg-open finds that
// out a moment later, and the message comes then.
void OpenWithSystem(const QString &target, QWidget *control, const QString &lead = QString());

// The information "<lead>" over `control` (centred on the window in use when it is
// gone): for a file, its folder and its name on the lines below; for a page, its
// address. The lead defaults to "Файл открыть нечем:" or "Страницу открыть нечем:";
// an export that has just written the file says "Файл записан, открыть его нечем:".
// The same words, in one line, go to the error log.
void SayCannotOpen(const QString &target, QWidget *control, const QString &lead = QString());

#pragma once
// The program's choices of a file or a folder: Qt's own dialog, the same on every
// desktop, wholly in Russian whatever the system's locale: its type column says
// "Папка", its sizes and dates are written as a Russian user reads them (14,50 МБ,
// 16.12.2026 18:40), and its columns are as wide as their titles and values at
// first size. Every file or folder dialog of the program comes from here.
#include <QString>

class QFileDialog;
class QWidget;

// The folder chosen in a dialog titled `title` that starts at `start`; empty on Cancel.
QString ZRChooseFolder(QWidget *parent, const QString &title, const QString &start);

// An existing file chosen in a dialog titled `title` that starts in `startFolder` and
// lists what `filter` names ("FB Database (*.fdb)"), with `suffix` added to a name
// typed without one; empty on Cancel.
QString ZRChooseFile(QWidget *parent, const QString &title, const QString &startFolder, const QString &filter,
                     const QString &suffix = QString());

// Sets up a dialog made elsewhere as the two above do (the dialogs' object name is
// "zrFileDialog").
void ZRSetUpFileDialog(QFileDialog *dialog);

#pragma once
// Where the program lives and what it calls itself: the program folder (the folder of
// the executable, which holds vertan.ini, data/, temp/, reports/ ...) and the
// application's title (the main window's caption, written into the error log).
#include <QString>

// The program folder, without a trailing slash. Tests and tools may point it at
// another folder with SetProgramDir; an empty value returns to the executable's folder.
QString ProgramDir();
void SetProgramDir(const QString &dir);

// A path inside the program folder: ProgramFile("temp") -> "<program folder>/temp".
QString ProgramFile(const QString &relative);

QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

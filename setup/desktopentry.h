#pragma once
// The shortcut of an installed program on Linux: a .desktop file in the user's
// applications folder (the menu entry) and, when the user has a desktop folder, on
// the desktop.
#include <QString>

// The applications folder ($XDG_DATA_HOME or ~/.local/share, then "applications").
QString ApplicationsFolder();
// The folder `xdg-user-dir DESKTOP` names, when it exists and is not the home folder;
// otherwise empty.
QString DesktopFolder();

// Exec= value that starts `program`: the path in double quotes, with the characters
// the desktop-entry format escapes inside quotes escaped.
QString DesktopExec(const QString &program);
// The program the Exec= value of a .desktop file starts (its first word, unquoted).
QString DesktopExecProgram(const QString &execValue);

// The name a menu shows for the entry: the link and the program's folder, so that
// the entries of several installed copies tell which copy each starts.
QString DesktopEntryName(const QString &link, const QString &program);
// In `folder`: the .desktop file whose Exec starts exactly `program` is written again
// under its own name; otherwise "<link>.desktop" or the first free "<link> (N).desktop"
// from N = 2 is written (Name = DesktopEntryName, Comment = desc, Exec, Path = the
// program's folder) and made executable. Returns the file's path; empty (with
// `error`) when it cannot be written.
QString MakeDesktopEntry(const QString &folder, const QString &program, const QString &link,
                         const QString &desc, QString *error = nullptr);

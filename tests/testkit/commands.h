#pragma once
// Every command of a window tried while a figure the window refused stands in one of
// its editors, reached as a user reaches it: each key of an action that works from
// that editor, each item of the window's menus chosen by Return, each push button and
// tool button clicked, each other page of its tab widgets clicked, each list box
// clicked, opened by Alt+Down and F4 and turned by the wheel. The commands are
// read from the window as it is shown, so a command added to it is tried too.
//
//     Tzr_dlgAnswers answers;                       // before the window is shown
//     ...                                           // the window up, the figure typed
//     const QStringList faults = testkit::refusedFigureFaults(window, editor, answers);
//     QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
//
// A command passes when it did nothing but say the editor's refusal: one message
// (the editor's own), no other window or menu, nothing written to the database or the
// program's folders, the window still up with the typed text in the editor and the
// keyboard in it.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class Tzr_dlgAnswers;

namespace testkit {

// The program's database (every row of every table, as a fingerprint) and the files
// of its folder (names and sizes, the database file aside), as one text.
QString programState();
// The database part of it alone.
QString programDatabaseState();

// One fault a line, each naming the command ("key Ctrl+P", "menu Сформировать",
// "button tbPrn", "page 15%"); `tried` gets every command tried.
QStringList refusedFigureFaults(QWidget *window, QWidget *editor, Tzr_dlgAnswers &answers,
                                QStringList *tried = nullptr);

// Every command of `window` found as above (the keyboard in `from`, its focus
// control), and a double-click on the current row of each of its lists, run in turn, each followed by closing whatever it opened; stops when
// the window is gone. Per command: its name, the messages said (each message's lines
// joined; questions among them, also in `asked`) and the windows and menus it opened.
struct CommandRun {
    QString name;
    QStringList said;
    QStringList asked;
    QStringList opened;
};
// `beforeEach`, when given, runs before each command (it may take the connection away).
// `into`, when given, gets each window a command opened, still up, before it is closed:
// a walk one level down.
// `leaveWindowsBelow`: a window that stood before the command, below `window`, is
// never closed as what the command opened (met active when the command closed
// `window`, a card's save): a walk that goes on in the windows below after it.
// `only`, when given, runs only the commands whose names it accepts (a walk made
// again along the commands a first walk found to open something).
QList<CommandRun> runEveryCommand(QWidget *window, QWidget *from, Tzr_dlgAnswers &answers,
                                  const std::function<void()> &beforeEach = {},
                                  const std::function<void(QWidget *)> &into = {}, bool leaveWindowsBelow = false,
                                  const std::function<bool(const QString &)> &only = {});

// The same, the keyboard first given to the number editor `name` of `window` and
// `typed` put over its text; a fault when the window has no such editor.
QStringList typedFigureFaults(QWidget *window, const QString &name, const QString &typed, Tzr_dlgAnswers &answers,
                              QStringList *tried = nullptr);

}

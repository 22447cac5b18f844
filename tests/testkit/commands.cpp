#include "testkit/commands.h"

#include "core/appinfo.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrguard.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

namespace testkit {

namespace {

QString databaseState(Database &db)
{
    // Each table: its row count and a sum of its columns' hashes, every column weighed
    // by its place (blobs aside), so that any value written anywhere shows. Tables and
    // columns by name: LIST gives them in whatever order the engine stored them, which
    // two databases of one schema need not share.
    const auto names = [&db](const QString &sql, const QVariantMap &params = {}) {
        Query q(db, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const QStringList tables = names(QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null order by RDB$RELATION_NAME"));
    QString state;
    for (const QString &table : tables) {
        static QHash<QString, QStringList> known;           // a table's columns, read once
        QStringList &columns = known[db.databaseName() + QLatin1Char('/') + table];
        if (columns.isEmpty())
            columns = names(QStringLiteral(
            "select trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where rf.RDB$RELATION_NAME = :T and f.RDB$FIELD_TYPE <> 261 order by rf.RDB$FIELD_NAME"), {{"T", table}});
        QStringList terms;
        int weight = 1;
        for (const QString &c : std::as_const(columns))
            terms << QStringLiteral("%1 * mod(hash(coalesce(cast(\"%2\" as varchar(1000)), '~')), 1000003)")
                         .arg(weight++)
                         .arg(c);
        const QString sum = terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" + "));
        state += table + QLatin1Char('=')
                 + db.selectValue(QStringLiteral("select count(*) || ':' || coalesce(sum(%1), 0) from \"%2\"")
                                      .arg(sum, table))
                       .toString()
                 + QLatin1Char('\n');
    }
    return state;
}

QString folderState(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.suffix().compare(QLatin1String("fdb"), Qt::CaseInsensitive) != 0)
            files << f.filePath() + QLatin1Char(' ') + QString::number(f.size());
    }
    files.sort();
    return files.join(QLatin1Char('\n'));
}

struct Command {
    QString name;
    std::function<void()> run;
    QPointer<QComboBox> list;       // a list box whose choice the command must leave
    int choice = -1;                // its choice before
    bool mayDoNothing = false;      // passes too when nothing at all happens (a wheel)
};

bool discards(QObject *o)
{
    if (o->property("zrDiscards").toBool())
        return true;
    auto *a = qobject_cast<QAction *>(o);
    return a && a->shortcuts().contains(QKeySequence(Qt::Key_Escape));
}

QString actionName(QAction *a)
{
    QString t = a->text();
    t.remove(QLatin1Char('&'));
    return t.trimmed().isEmpty() ? a->objectName() : t.trimmed();
}

// Where the action's key works, seen from `editor`: a window key anywhere in it, a
// panel's key inside the panel, a control's own key in that control.
bool keyReaches(QAction *a, QWidget *window, QWidget *editor)
{
    for (QObject *o : a->associatedObjects()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != window)
            continue;
        switch (a->shortcutContext()) {
        case Qt::WidgetShortcut:
            if (w == editor)
                return true;
            break;
        case Qt::WidgetWithChildrenShortcut:
            if (w == editor || w->isAncestorOf(editor))
                return true;
            break;
        default:
            return true;
        }
    }
    return false;
}

// A key the editor takes for its own editing (Backspace, Delete, a caret key): in it
// that key edits the text and runs no command.
bool editorTakes(QWidget *editor, QKeyCombination k)
{
    QKeyEvent e(QEvent::ShortcutOverride, k.key(), k.keyboardModifiers());
    e.ignore();
    QCoreApplication::sendEvent(editor, &e);
    return e.isAccepted();
}

QList<Command> commandsOf(QWidget *window, QWidget *editor)
{
    QList<Command> commands;
    QSet<QString> seen;
    const auto add = [&](const QString &name, std::function<void()> run) {
        if (!seen.contains(name)) {
            seen.insert(name);
            commands.append({name, std::move(run)});
        }
    };
    QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : window->actions())
        if (!actions.contains(a))
            actions << a;
    for (QAction *a : actions) {
        if (!a->isEnabled() || discards(a) || a->shortcut().isEmpty() || !keyReaches(a, window, editor))
            continue;
        const QKeyCombination k = a->shortcut()[0];
        if (editorTakes(editor, k))
            continue;
        add(QStringLiteral("key %1 (%2)").arg(a->shortcut().toString(QKeySequence::PortableText), actionName(a)),
            [window, k] { key(window, k.key(), k.keyboardModifiers()); });
    }
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        // A menu drops down from a control of this window, not of a pop-up inside it
        // (a calendar's month list).
        QWidget *from = menu->parentWidget();
        while (qobject_cast<QMenu *>(from))
            from = from->parentWidget();
        if (!from || from->window() != window)
            continue;
        for (QAction *a : menu->actions()) {
            if (!a->isVisible() || !a->isEnabled() || a->isSeparator() || a->menu() || discards(a))
                continue;
            add(QStringLiteral("menu %1").arg(actionName(a)), [window, menu, a = QPointer<QAction>(a)] {
                // Shown and answered at once: the kit's modal driver closes menus it
                // meets in its own time.
                menu->popup(window->mapToGlobal(QPoint(10, 10)));
                if (!menu->isVisible() || !a)
                    return;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
            });
        }
    }
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!(qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) || b->window() != window
            || !b->isVisibleTo(window) || !b->isEnabled() || discards(b) || qobject_cast<QTabBar *>(b->parentWidget()))
            continue;
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        add(QStringLiteral("button %1 (%2)").arg(name, b->text()), [b = QPointer<QAbstractButton>(b)] {
            if (b)
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        });
    }
    // A list box opens its list by a click, Alt+Down or F4, and a wheel turned over it
    // would change its choice.
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        auto *z = dynamic_cast<ZRCaptioned *>(box);
        if (box == editor || box->window() != window || !box->isVisibleTo(window) || !box->isEnabled()
            || (z && z->isReadOnlyEdit()))
            continue;
        const QString name = QStringLiteral("list %1").arg(box->objectName());
        const QPointer<QComboBox> b(box);
        const auto addList = [&](const QString &how, std::function<void()> run, bool mayDoNothing = false) {
            if (seen.contains(name + how))
                return;
            seen.insert(name + how);
            commands.append({name + how, std::move(run), b, box->currentIndex(), mayDoNothing});
        };
        addList(QStringLiteral(" click"), [b] {
            if (b)
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        });
        addList(QStringLiteral(" Alt+Down"), [b] {
            if (b)
                QTest::keyClick(b, Qt::Key_Down, Qt::AltModifier);
        });
        addList(QStringLiteral(" F4"), [b] {
            if (b)
                QTest::keyClick(b, Qt::Key_F4);
        });
        addList(QStringLiteral(" wheel"), [b] {
            if (!b)
                return;
            const QPointF at = b->rect().center();
            for (int notch : {-120, 120}) {
                QWheelEvent turn(at, b->mapToGlobal(at), {}, {0, notch}, Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false);
                QApplication::sendEvent(b, &turn);
            }
        }, true);
    }
    for (QTabBar *bar : window->findChildren<QTabBar *>())
        for (int i = 0; i < bar->count(); ++i)
            if (i != bar->currentIndex() && bar->window() == window)
                add(QStringLiteral("page %1").arg(bar->tabText(i)), [bar = QPointer<QTabBar>(bar), i] {
                if (bar)
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            });
    return commands;
}

// Runs a command and closes whatever it opens (a menu, a window other than `window`),
// so that a command that ran returns here; what it said and opened is noted.
// `into`, when given, gets each window the command opened before it is closed (the
// closer waits meanwhile, so that what `into` runs there is not closed under it).
CommandRun runClosing(QWidget *window, const Command &c, Tzr_dlgAnswers &answers,
                      const std::function<void(QWidget *)> &into = {}, bool leaveWindowsBelow = false)
{
    CommandRun run;
    run.name = c.name;
    // With `leaveWindowsBelow`, the windows already up, below `window`: a command that
    // closes `window` itself (a card's save) leaves one of them active, and it is not
    // the command's to close.
    QSet<QWidget *> up;
    if (leaveWindowsBelow)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                up.insert(w);
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&run, &closer, &into, &up, window] {
        if (QWidget *p = QApplication::activePopupWidget()) {
            run.opened << QStringLiteral("a menu");
            p->close();
        }
        QPointer<QWidget> m = QApplication::activeModalWidget();
        if (m && m != window && !window->isAncestorOf(m) && m->isVisible() && !up.contains(m)) {
            run.opened << QString::fromLatin1(m->metaObject()->className());
            if (into) {
                closer.stop();
                // A walk that throws fails the test and leaves the window to be closed
                // here all the same: left open, the command that opened it would never
                // return.
                try {
                    into(m);
                } catch (const std::exception &e) {
                    QTest::qFail(qPrintable(QStringLiteral("the walk of %1 threw: %2")
                                                .arg(QString::fromLatin1(m ? m->metaObject()->className() : "a window"),
                                                     QString::fromUtf8(e.what()))),
                                 __FILE__, __LINE__);
                }
                closer.start();
                // A window the walk left in a state that refuses Esc's close is
                // rejected, so that the command that opened it returns.
                if (auto *d = qobject_cast<QDialog *>(m.data()); d && d->isVisible())
                    d->done(QDialog::Rejected);
            }
            if (m && m->isVisible())
                m->close();
        }
    });
    const qsizetype said = answers.Seen.size();
    closer.start();
    c.run();
    settle();
    QTest::qWait(30);
    closer.stop();
    settle();
    for (qsizetype i = said; i < answers.Seen.size(); ++i) {
        const QString text = QStringList{answers.Seen[i].Text1, answers.Seen[i].Text2, answers.Seen[i].Text3}
                                 .join(QLatin1Char(' '))
                                 .simplified();
        run.said << text;
        if (answers.Seen[i].Mode == 0)   // "Да" and "Нет"
            run.asked << text;
    }
    return run;
}

QString refusalOf(QWidget *editor)
{
    if (auto *n = qobject_cast<TZRNumberEditEh *>(editor))
        return n->refusal();
    if (auto *t = qobject_cast<TZREditEh *>(editor))
        return t->refusal();
    if (auto *d = qobject_cast<TZRDateTimeEditEh *>(editor))
        return d->refusal();
    return {};
}

}

QString programState()
{
    QString s = folderState(ProgramDir());
    if (zr_dm && zr_dm->db.isAttached())
        s += QLatin1Char('\n') + databaseState(zr_dm->db);
    return s;
}

QString programDatabaseState()
{
    return zr_dm && zr_dm->db.isAttached() ? databaseState(zr_dm->db) : QString();
}

QStringList refusedFigureFaults(QWidget *window, QWidget *editor, Tzr_dlgAnswers &answers, QStringList *tried)
{
    QStringList faults;
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || !ZRUnacceptedEditors(window).contains(editor))
        return {QStringLiteral("%1 holds no refused figure").arg(editor->objectName())};
    const QString typed = line->text(), refusal = refusalOf(editor);
    const QString before = programState();
    const QList<Command> commands = commandsOf(window, editor);
    for (const Command &c : commands) {
        if (tried)
            *tried << c.name;
        const CommandRun run = runClosing(window, c, answers);
        QStringList wrong;
        const QStringList &messages = run.said;
        const QStringList &opened = run.opened;
        if (!(c.mayDoNothing && messages.isEmpty())
            && (messages.size() != 1 || !messages[0].contains(refusal.simplified())))
            wrong << QStringLiteral("said [%1]").arg(messages.join(QStringLiteral(" | ")));
        if (c.list && c.list->currentIndex() != c.choice)
            wrong << QStringLiteral("changed the list's choice to \"%1\"").arg(c.list->currentText());
        if (!opened.isEmpty())
            wrong << QStringLiteral("opened %1").arg(opened.join(QStringLiteral(", ")));
        if (!window->isVisible())
            wrong << QStringLiteral("closed the window");
        if (line->text() != typed)
            wrong << QStringLiteral("left \"%1\" in the editor").arg(line->text());
        if (!editor->isVisible())
            wrong << QStringLiteral("hid the editor");
        // The window's keyboard: a closed menu may leave the offscreen platform with no
        // active window until the next key.
        if (window->focusWidget() != editor)
            wrong << QStringLiteral("put the keyboard in %1")
                         .arg(window->focusWidget() ? window->focusWidget()->objectName() : QStringLiteral("nothing"));
        if (programState() != before)
            wrong << QStringLiteral("wrote to the database or the program's folders");
        if (!wrong.isEmpty())
            faults << c.name + QStringLiteral(": ") + wrong.join(QStringLiteral("; "));
        if (!window->isVisible())
            break;                                    // nothing left to try
    }
    if (commands.isEmpty())
        faults << QStringLiteral("no command found");
    return faults;
}

QList<CommandRun> runEveryCommand(QWidget *window, QWidget *from, Tzr_dlgAnswers &answers,
                                  const std::function<void()> &beforeEach, const std::function<void(QWidget *)> &into,
                                  bool leaveWindowsBelow, const std::function<bool(const QString &)> &only)
{
    QList<CommandRun> runs;
    QList<Command> commands = commandsOf(window, from);
    // A double-click on a list's current row opens it, as its Enter does.
    for (DBGrid *grid : window->findChildren<DBGrid *>()) {
        if (grid->window() != window || !grid->isVisibleTo(window) || !grid->model() || grid->model()->rowCount() == 0)
            continue;
        commands.append({QStringLiteral("double-click %1").arg(grid->objectName()), [grid = QPointer<DBGrid>(grid)] {
                             if (!grid || !grid->model() || grid->model()->rowCount() == 0)
                                 return;
                             QModelIndex at = grid->currentIndex();
                             if (!at.isValid())
                                 at = grid->model()->index(0, 0);
                             const QRect r = grid->visualRect(at);
                             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
                         }});
    }
    for (const Command &c : commands) {
        if (only && !only(c.name))
            continue;
        if (beforeEach)
            beforeEach();
        runs << runClosing(window, c, answers, into, leaveWindowsBelow);
        if (!window->isVisible())
            break;
    }
    return runs;
}

QStringList typedFigureFaults(QWidget *window, const QString &name, const QString &typed, Tzr_dlgAnswers &answers,
                              QStringList *tried)
{
    auto *e = window->findChild<TZRNumberEditEh *>(name);
    if (!e)
        return {QStringLiteral("no number editor %1").arg(name)};
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    typeText(e, typed);
    return refusedFigureFaults(window, e, answers, tried);
}

}

// The installer `setup`: the wizard, or with --target the same work from the command
// line: `setup --target <folder> [--yes]` prints what the folder holds and, with
// --yes, installs or updates, printing the progress lines; exit code 0 on success.
#include "setup/installer.h"
#include "setup/main_fm.h"

#include "setup/zrdlgform.h"

#include "core/qttranslations.h"
#include "core/zrfileutils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

static int runCli(const QString &target, bool yes)
{
    QTextStream out(stdout);
    auto print = [&out](const QString &text) {
        out << text << '\n';
        out.flush();
    };
    TInstaller installer;
    QString error;
    if (!installer.Load(QCoreApplication::applicationDirPath(), &error)) {
        print(QStringLiteral(" · ") + error);
        return 1;
    }
    installer.Memo = print;
    installer.ScriptStarts = [&print](const QString &file) { print(QStringLiteral(" · ") + file); };
    installer.EvaluateTarget(target);
    print(installer.Caption().trimmed());
    print(installer.TargetDir);
    if (!installer.lProgVers.isEmpty())
        print(QStringLiteral(" · ") + installer.lProgVers);
    if (!installer.lProgTodo.isEmpty())
        print(QStringLiteral(" · ") + installer.lProgTodo);
    if (!installer.CanInstall && !installer.CanUpdate)
        return 1;
    if (!yes) {
        print(installer.CanInstall ? QStringLiteral(" · Установить: --yes") : QStringLiteral(" · Обновить: --yes"));
        return 0;
    }
    return installer.RunChosen() ? 0 : 1;
}

int main(int argc, char **argv)
{
    // What it lays out is for the owner and group of the program only.
    KeepNewFilesFromOtherAccounts();
    QString target;
    bool cli = false, yes = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--target") && i + 1 < argc) {
            cli = true;
            target = QString::fromLocal8Bit(argv[++i]);
        } else if (a == QLatin1String("--yes")) {
            yes = true;
        }
    }
    if (cli) {
        QCoreApplication app(argc, argv);
        KeepFileNamesUtf8();
        return runCli(target, yes);
    }
    QApplication app(argc, argv);
    KeepFileNamesUtf8();
    QApplication::setApplicationName(QString());
    // The folder dialog behind "…" in Russian; without the catalogue the installer
    // still works (the warning goes to its standard error, it keeps no log).
    InstallQtTranslations();
    TInstaller installer;
    QString error;
    if (!installer.Load(QCoreApplication::applicationDirPath(), &error)) {
        setup::ShowErrorBox(error);
        return 1;
    }
    setup::TMain_fm wizard(installer);
    wizard.show();
    return app.exec();
}

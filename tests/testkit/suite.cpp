#include "testkit/suite.h"
#include "testkit/modal.h"
#include "testkit/shortcuts.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testkit {

namespace {

std::vector<std::function<QObject *()>> &registry()
{
    static std::vector<std::function<QObject *()>> r;
    return r;
}

std::map<std::string, TestMain> &mains()
{
    static std::map<std::string, TestMain> m;
    return m;
}

}

void registerTest(std::function<QObject *()> make)
{
    registry().push_back(std::move(make));
}

int runRegistered(int argc, char **argv)
{
    emulateWindowManager();
    watchShortcutClashes();
    int failed = 0;
    for (const auto &make : registry()) {
        QObject *t = make();
        failed += QTest::qExec(t, argc, argv);
        delete t;
    }
    return failed;
}

bool registerMain(const char *file, TestMain run)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString();
    if (!mains().emplace(name, run).second) {
        std::fprintf(stderr, "testkit: two test files named %s in one executable\n", name.c_str());
        std::abort();
    }
    return true;
}

int runFamily(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto &[name, run] : mains())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc > 1 && argv[1][0] != '-') {
        const auto it = mains().find(argv[1]);
        if (it == mains().end()) {
            std::fprintf(stderr, "%s: no test file %s here (--list names them)\n", argv[0], argv[1]);
            return 1;
        }
        // The class runs as if its file were the executable: argv[1] is dropped.
        std::vector<char *> args(argv, argv + argc);
        args.erase(args.begin() + 1);
        args.push_back(nullptr);
        return it->second(argc - 1, args.data());
    }
    // Every class in turn, each in a process of its own, as ctest runs them.
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QStringList options;
    for (int i = 1; i < argc; ++i)
        options << QString::fromLocal8Bit(argv[i]);
    int failed = 0;
    for (const auto &[name, run] : mains()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(self, QStringList{QString::fromStdString(name)} + options);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
            std::fprintf(stderr, "%s %s: crashed\n", argv[0], name.c_str());
            ++failed;
        } else {
            failed += p.exitCode();
        }
    }
    return failed;
}

}

/*
 * Runs the tests of one executable, whole or in part. registerTest collects factories that
 * runRegistered works through in one process, while registerMain collects entry points by file
 * name, which runFamily calls directly or starts as child processes. execSelected narrows one test
 * object to some of its functions. Registration must come before the run, and the runners return 0
 * when nothing failed.
 */
#include "testkit/suite.h"
#include "testkit/modal.h"
#include "testkit/shortcuts.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testkit {

namespace {

// Built on first use, so a registration made during static initialisation finds the list ready
// whatever the order of the source files.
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

// Picks test functions by the VERTAN_TEST_FUNCTIONS variable: "a,b" runs those two, "!a,b" all but
// those two. The chosen names are handed to QTest as if typed on the command line.
int execSelected(QObject *test, int argc, char **argv)
{
    const QString part = qEnvironmentVariable("VERTAN_TEST_FUNCTIONS");
    if (part.isEmpty())
        return QTest::qExec(test, argc, argv);
    const bool others = part.startsWith(QLatin1Char('!'));
    const QStringList listed = part.mid(others ? 1 : 0).split(QLatin1Char(','), Qt::SkipEmptyParts);
    static const QStringList fixtures = {QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                         QStringLiteral("init"), QStringLiteral("cleanup")};
    std::vector<QByteArray> names;
    const QMetaObject *mo = test->metaObject();
    // Starting at methodOffset leaves out inherited slots. The conditions below keep what QTest
    // takes for a test function: a private slot without parameters that is neither a fixture nor a
    // data function.
    for (int m = mo->methodOffset(); m < mo->methodCount(); ++m) {
        const QMetaMethod method = mo->method(m);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || name.endsWith(QLatin1String("_data")) || fixtures.contains(name))
            continue;
        // With "a,b" a listed name passes (true != false); with "!a,b" an unlisted one does (false
        // != true).
        if (listed.contains(name) != others)
            names.push_back(name.toLatin1());
    }
    // A misspelt name stops the run, also after "!", where it would otherwise exclude nothing
    // unnoticed.
    for (const QString &n : listed) {
        if (mo->indexOfSlot(qPrintable(n + QStringLiteral("()"))) < 0) {
            std::fprintf(stderr, "VERTAN_TEST_FUNCTIONS: %s has no test function %s\n", mo->className(), qPrintable(n));
            return 1;
        }
    }
    // Without this check QTest would get no names and run every function.
    if (names.empty()) {
        std::fprintf(stderr, "VERTAN_TEST_FUNCTIONS: no test function of %s left to run\n", mo->className());
        return 1;
    }
    // The pointers lead into the strings of names, which must neither change nor go away before
    // qExec returns.
    std::vector<char *> args(argv, argv + argc);
    for (QByteArray &n : names)
        args.push_back(n.data());
    return QTest::qExec(test, int(args.size()), args.data());
}

void registerTest(std::function<QObject *()> make)
{
    registry().push_back(std::move(make));
}

int runRegistered(int argc, char **argv)
{
    emulateWindowManager();
    watchShortcutClashes();
    // VERTAN_TEST_CLASSES splits one executable into several ctests, so that each keeps
    // well within its time under load: it names the classes a ctest runs, or, after
    // "!", those the other ctests run (this one runs every other class). Unset: all.
    const QString part = qEnvironmentVariable("VERTAN_TEST_CLASSES");
    const bool others = part.startsWith(QLatin1Char('!'));
    const QStringList named = part.mid(others ? 1 : 0).split(QLatin1Char(','), Qt::SkipEmptyParts);
    int failed = 0;
    for (const auto &make : registry()) {
        QObject *t = make();
        // The class name is known only from a made object, so classes left out are constructed and
        // deleted too.
        if (part.isEmpty() || named.contains(QLatin1String(t->metaObject()->className())) != others)
            failed += QTest::qExec(t, argc, argv);
        delete t;
    }
    return failed;
}

bool registerMain(const char *file, TestMain run)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString();
    // emplace keeps the earlier entry and reports false, so a second file of the same name ends
    // the program instead of being silently lost.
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
        // "prog cards -v2" reaches the entry point as "prog -v2" with a count of 2; the closing
        // null pointer is not counted, as in a real argv.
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
        // There is no time limit here. A child that cannot be started or crashes counts as one
        // failure, while one that ends normally adds its exit code: codes 2 and 0 and one crash
        // give 3.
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

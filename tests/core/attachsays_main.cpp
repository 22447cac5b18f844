// A process of its own that attaches to the database file named by its argument with
// the embedded engine, as the program does at its start, and writes on its output what
// the user would read of a failure (DbErrorMessage); nothing when it attaches. The
// engine's own codes and text go to its error output for the test's failure message.
// Run as another account, it meets the file rights that account has.
#include "core/dberrortext.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    try {
        Database db;
        db.attach(QString::fromLocal8Bit(argv[1]));
        db.detach();
    } catch (const std::exception &e) {
        if (const auto *dbe = dynamic_cast<const DbError *>(&e))
            for (qint64 code : dbe->codes())
                std::fprintf(stderr, "%lld %s\n", static_cast<long long>(code),
                             dbe->arguments(code).join(QLatin1Char('|')).toUtf8().constData());
        std::fprintf(stderr, "%s\n", e.what());
        std::fputs(DbErrorMessage(e).toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}

// vertan-mkdb <fdb path> <scripts dir> [user password]
// Creates a database (default character set WIN1251) and runs every *.sql of the
// folder in name order. Nothing is left behind when a script fails.
#include "platform/db/database.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: vertan-mkdb <fdb path> <scripts dir> [user password]\n");
        return 2;
    }
    const QString path = args[1];
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "vertan-mkdb: %s already exists\n", qPrintable(path));
        return 1;
    }
    try {
        Database::createFromScripts(path, args[2], args.value(3), args.value(4));
    } catch (const DbError &e) {
        std::fprintf(stderr, "vertan-mkdb: %s\n", e.text().toUtf8().constData());
        return 1;
    }
    return 0;
}

// A process of its own that holds a database file with an embedded attachment, as
// another copy of the program or a tool would: it attaches to the file named by its
// argument, writes "held" on its output and detaches when its input closes.
#include "platform/db/database.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    try {
        Database db;
        db.attach(QString::fromLocal8Bit(argv[1]));
        std::puts("held");
        std::fflush(stdout);
        char buf[256];
        while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
        }
        db.detach();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

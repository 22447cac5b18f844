// A plain driver for a fuzz target, run by CTest with the normal compiler: every seed
// file of the folders given, then a bounded number of random mutations of them (bytes
// changed, cut, repeated, spliced), with a fixed random seed so a failure repeats.
//     test_fuzz_pfr700read <mutations> <seed folder>...
// An exception that leaves the target fails the run, naming the input written to the
// temporary folder.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdint>
#include <cstdio>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

QByteArray mutate(QByteArray b, QRandomGenerator &rng, const QList<QByteArray> &seeds)
{
    const int steps = 1 + int(rng.bounded(4));
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        switch (rng.bounded(6)) {
        case 0: b[at] = char(rng.bounded(256)); break;                         // one byte
        case 1: b.truncate(at); break;                                           // cut
        case 2: b.remove(at, qsizetype(rng.bounded(64))); break;                 // hole
        case 3: b.insert(at, b.mid(qsizetype(rng.bounded(quint32(b.size()))), 80)); break;  // repeat
        case 4: {                                                                // digits
            static const char *const texts[] = {"99999999999999999", "-1", "", "07", "13", "31.02.2014", "1e5", "&amp;"};
            b.insert(at, texts[rng.bounded(8)]);
            break;
        }
        default: {                                                               // splice
            const QByteArray &o = seeds.at(qsizetype(rng.bounded(quint32(seeds.size()))));
            b = b.left(at) + o.mid(qsizetype(rng.bounded(quint32(o.size()))));
            break;
        }
        }
    }
    return b;
}

bool run(const QByteArray &input)
{
    try {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown exception\n");
    }
    const QString path = QDir::temp().filePath(QStringLiteral("fuzz-failure.xml"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(input);
    std::fprintf(stderr, "input written to %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const int mutations = args.at(1).toInt();
    QList<QByteArray> seeds;
    for (const QString &dir : args.mid(2))
        for (const QFileInfo &fi : QDir(dir).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly))
                seeds << f.readAll();
        }
    if (seeds.isEmpty())
        return 2;
    for (const QByteArray &s : seeds)
        if (!run(s))
            return 1;
    QRandomGenerator rng(20141015);
    for (int i = 0; i < mutations; ++i)
        if (!run(mutate(seeds.at(qsizetype(rng.bounded(quint32(seeds.size())))), rng, seeds)))
            return 1;
    std::printf("%lld seeds, %d mutations: no fault\n", static_cast<long long>(seeds.size()), mutations);
    return 0;
}

// libFuzzer target over the reading of a 2-NDFL file (the loader's first stage):
// any bytes must give certificates or Ndfl2ParseError, never a crash or a hang.
//
//     tests/ndfl/fuzz/run [seconds]      (builds with clang++ -fsanitize=fuzzer,address)
#include "ndfl/ndfl2/andfl2_parse.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const Ndfl2ParsedFile f = ParseNdfl2File(bytes, QStringLiteral("fuzz"));
        (void)f;
    } catch (const Ndfl2ParseError &) {
    }
    return 0;
}

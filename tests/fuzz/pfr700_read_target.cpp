// The fuzz target over the reading stage of received Pension Fund files: bytes ->
// XML tokenizer -> header, section 6, SZV-6 or SZV-6-3 records, nothing written. A file that is not what
// the format says must end in Pfr700ReadError; anything else (a crash, another
// exception, a sanitizer report, a hang) is a fault.
#include "core/pfr700/pfr700_read.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)pfr700::ReadFileHeader(bytes, QStringLiteral("fuzz.xml"));
    } catch (const pfr700::Pfr700ReadError &) {
    }
    try {
        (void)pfr700::ReadSection6Pack(bytes, QStringLiteral("fuzz.xml"));
    } catch (const pfr700::Pfr700ReadError &) {
    }
    try {
        (void)pfr700::ReadAdv62Pack(bytes, QStringLiteral("fuzz.xml"));
    } catch (const pfr700::Pfr700ReadError &) {
    }
    try {
        (void)pfr700::ReadSzv63Pack(bytes, QStringLiteral("fuzz.xml"));
    } catch (const pfr700::Pfr700ReadError &) {
    }
    return 0;
}

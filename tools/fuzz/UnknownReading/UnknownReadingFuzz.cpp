// The readings of bytes of unknown and local origin (names and texts from
// archives) over arbitrary bytes, with the Mac Roman guess behind them.
#include <QByteArray>
#include <QString>

#include <cstdlib>

#include "FuzzSupport.h"
#include "GBQCEncode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString unknown = GBQCEncode::fromUnknownFilepath(bytes);
    const QString local = GBQCEncode::fromLocalText(bytes);
    GBQCEncode::seemsMacRoman(bytes);

    // The pointer forms read the same bytes; a negative length stops at a NUL.
    if (GBQCEncode::fromUnknownText(bytes.constData(), bytes.size()) != unknown ||
        GBQCEncode::fromLocalFilepath(bytes.constData(), bytes.size()) != local)
        std::abort();
    const QByteArray toNul(bytes.constData());
    if (GBQCEncode::fromUnknownText(bytes.constData(), -1) != GBQCEncode::fromUnknownText(toNul))
        std::abort();

    // Valid UTF-8 without a mark reads as itself under both rules.
    if (!GBQCEncode::hasUtf16Bom(bytes) && !GBQCEncode::hasUtf8Bom(bytes) &&
        GBQCEncode::isValidUtf8(bytes)) {
        const QString utf8 = QString::fromUtf8(bytes.constData(), bytes.size());
        if (unknown != utf8 || local != utf8)
            std::abort();
    }
    return 0;
}

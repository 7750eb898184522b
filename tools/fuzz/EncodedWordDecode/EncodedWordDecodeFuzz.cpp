// The RFC 2047 decoder over arbitrary header bytes (the first byte picks the
// local flag), and the encoder's words read back by it.
#include <QByteArray>
#include <QString>

#include <cstdlib>

#include "FuzzSupport.h"
#include "GBQCEncode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const bool local = input.TakeByte() & 1;
    const QByteArray header(reinterpret_cast<const char*>(input.Rest()), int(input.RestSize()));
    const QString decoded = GBQCEncode::encodedWordDecode(header, local);
    if (!header.contains("=?") && !local && decoded != QString::fromLatin1(header))
        std::abort();

    // Words written in UTF-8 read back as the text, unless a word starts with
    // a byte-order mark, which the decoder takes away.
    const QString text = QString::fromUtf8(header.constData(), header.size());
    if (!text.contains(QChar(0xFEFF))) {
        const QByteArray words = GBQCEncode::encodedWordEncode(text, "utf-8");
        if (GBQCEncode::encodedWordDecode(words, local) != text)
            std::abort();
    }
    return 0;
}

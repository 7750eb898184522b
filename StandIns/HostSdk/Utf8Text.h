#pragma once
#include <string>

#include "HostSdkTypes.h"

class PMString;

namespace HostSdk {

// UTF-8 as the host reads and writes it.
class HOSTSDK_API Utf8Text {
public:
    // Well-formed UTF-8, and the three-byte forms of surrogate halves (CESU-8,
    // as some writers give text above U+FFFF): a high half followed by a low
    // one becomes their pair. A malformed sequence (its lead and the
    // continuation bytes that fitted) and a lone half each give U+FFFD.
    static std::u16string Decode(const char* bytes, size_t size);
    static std::u16string Decode(const std::string& bytes)
    {
        return Decode(bytes.data(), bytes.size());
    }
    // Pairs as four bytes; a lone half as U+FFFD.
    static std::string Encode(const std::u16string& text);
    static std::string Encode(const PMString& text);
};

}  // namespace HostSdk

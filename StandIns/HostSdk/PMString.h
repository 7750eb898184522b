#pragma once
#include <string>

#include "HostSdkTypes.h"

class IPMStream;

// The host's string: UTF-16 text with a flag saying whether the host
// translates it before showing it (true for a new string).
class HOSTSDK_API PMString {
public:
    // Encodings of ReadPlatformWriteUnicode.
    enum StringEncoding : int32_t {
        kEncodingPlatform = 0,  // one byte a character, Latin-1 here
        kEncodingUTF8 = 3
    };

    PMString();
    // A plain character string: each byte one character (the platform's
    // encoding, Latin-1 here).
    PMString(const char* plain);
    PMString(const char16_t* utf16);
    PMString(const char16_t* utf16, int32_t count);
    PMString(const PMString& other);
    PMString& operator=(const PMString& other);
    PMString& operator=(const char* plain);
    ~PMString();

    int32_t NumUTF16TextChars() const;
    // The characters, zero-terminated; `count` (when given) receives their
    // number. Valid until the string changes.
    const char16_t* GrabUTF16Buffer(int32_t* count = nullptr) const;

    // Replaces the text with the bytes the stream holds from its position to
    // its end or a zero byte, read in `encoding`. UTF-8 also takes the
    // three-byte forms of surrogate halves (as some UTF-8 writers give text
    // above U+FFFF) and pairs them; a malformed sequence or a lone half gives
    // U+FFFD.
    void ReadPlatformWriteUnicode(IPMStream* stream, int32_t encoding = kEncodingPlatform);

    void SetTranslatable(bool16 translatable);
    bool16 IsTranslatable() const;

    bool IsEmpty() const;
    bool operator==(const PMString& other) const;
    bool operator!=(const PMString& other) const { return !(*this == other); }

private:
    std::u16string fText;
    bool16 fTranslatable = kTrue;
};

// The empty string the host's calls take for an unused text.
HOSTSDK_API extern const PMString kNullString;

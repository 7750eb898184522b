#pragma once
#include <cstdint>

#include "GClipboard.h"

// The Windows clipboard. Each operation opens the clipboard without an owner
// window and closes it again; when it cannot be opened the operation does
// nothing more. Text goes on as Unicode (CF_UNICODETEXT) and 8-bit text in the
// platform's code page (CF_TEXT), with the platform's line ends, in moveable,
// shareable blocks that belong to the clipboard afterwards. Reading takes the
// text up to its terminating zero, and never past the end of its block: text
// another program put there without the zero is read to the block's end.
class PWin32Clipboard : public GClipboard {
public:
    PWin32Clipboard() = default;

    // Bytes of the 8-bit text before its terminating zero; 0 without one.
    int32_t GetTextLength() override;
    // Unicode text when there is some, else 8-bit text in the platform
    // encoding, else empty.
    void GetText(GString& text) override;
    // Unicode text followed by two zero bytes and the same text in the
    // platform encoding followed by one, offered together.
    void SetText(const GString& text) override;
    // The bytes followed by one zero byte, as 8-bit text.
    void SetText(const GBuffer& bytes) override;

protected:
    ~PWin32Clipboard() override = default;
};

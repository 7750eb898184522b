#pragma once
#include <cstdint>

class GBuffer;
class GString;

// The process-wide clipboard for text. The desktop services layer installs
// the platform's clipboard while it runs; outside it there is no instance.
// The operations report nothing: a clipboard that cannot be had leaves the
// text empty or the clipboard as it was.
class GClipboard {
public:
    GClipboard(const GClipboard&) = delete;
    GClipboard& operator=(const GClipboard&) = delete;

    // Null outside the desktop services.
    static GClipboard* GetInstance();
    // Deletes the present instance and installs the given one (null allowed).
    static void SetInstance(GClipboard* clipboard);

    // The length in bytes of the clipboard's 8-bit text.
    virtual int32_t GetTextLength() = 0;
    // The clipboard's text; empty when it holds none.
    virtual void GetText(GString& text) = 0;
    // Puts the text on the clipboard in every text form.
    virtual void SetText(const GString& text) = 0;
    // Puts the bytes on the clipboard as 8-bit text.
    virtual void SetText(const GBuffer& bytes) = 0;

protected:
    GClipboard() = default;
    // Only SetInstance deletes a clipboard.
    virtual ~GClipboard() = default;

private:
    static GClipboard* sInstance;
};

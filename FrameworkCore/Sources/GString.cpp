#include "GString.h"

#include <cstring>

#include "GASCIIEncoding.h"
#include "GStaticText.h"
#include "GUTF16Form.h"
#include "GUnicodeEncoding.h"

namespace {

// The name a string without an encoding reports; made on first use, as
// namespace-scope objects are the framework's ordered file's alone.
const GBuffer& NullEncodingName()
{
    static const GBuffer name = GStaticText("NULL");
    return name;
}

GUnicodeEncoding* Unicode()
{
    return GUnicodeEncoding::GetInstance();
}

// The encodings whose bytes AreCompatible checks.
const char* const cCheckedEncodings[] = {
    "ASCIIEncoding", "MacRomanEncoding", "PDFDocEncoding",
    "UnicodeEncoding", "WinAnsiEncoding", "UTF-8Encoding",
};

bool IsChecked(const GBuffer& name)
{
    for (const char* checked : cCheckedEncodings)
        if (size_t(name.GetLength()) == std::strlen(checked) &&
            std::memcmp(name.GetPtr(), checked, std::strlen(checked)) == 0)
            return true;
    return false;
}

}  // namespace

GString::GString(const char* text)
{
    if (text)
        mBytes = text;
    mEncoding = GASCIIEncoding::GetInstance();
}

GString::GString(const char* text, const GEncoding* encoding, bool normalize)
{
    Set(text, encoding, normalize);
}

GString::GString(const GBuffer& bytes, const GEncoding* encoding, bool normalize)
{
    Set(bytes, encoding, normalize);
}

GString::GString(const unsigned char* bytes, int32_t count, const GEncoding* encoding,
                 bool normalize)
{
    Set(bytes, count, encoding, normalize);
}

GString::GString(const GString& other) = default;

GString& GString::operator=(const GString& other) = default;

GString::~GString() = default;

void GString::Set(const char* text, const GEncoding* encoding, bool normalize)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    Set(bytes, bytes && encoding ? encoding->GetLength(bytes) : 0, encoding, normalize);
}

void GString::Set(const GBuffer& bytes, const GEncoding* encoding, bool normalize)
{
    mBytes = bytes;
    mEncoding = const_cast<GEncoding*>(encoding);
    Normalize(normalize);
}

void GString::Set(const unsigned char* bytes, int32_t count, const GEncoding* encoding,
                  bool normalize)
{
    if (bytes && count > 0)
        mBytes.Set(bytes, count);
    else
        mBytes.Clear();
    mEncoding = const_cast<GEncoding*>(encoding);
    Normalize(normalize);
}

const GBuffer& GString::GetEncodingName() const
{
    return mEncoding.IsNull() ? NullEncodingName() : mEncoding->GetASCIIDescription();
}

void GString::Clear()
{
    mBytes.Clear();
    mEncoding = nullptr;
}

int32_t GString::GetBuffer(GBuffer& out, const GEncoding* target) const
{
    if (mEncoding.IsNull()) {
        out.Clear();
        return 1;
    }
    if (target == mEncoding.Get()) {
        out = mBytes;
        return 1;
    }
    if (!target) {
        out.Clear();
        return 4;
    }
    GUnicodeEncoding* unicode = Unicode();
    if (target == unicode) {
        // Text that the conversion would only widen, and that nothing in it
        // composes, is widened here.
        int32_t widened = 1;
        if (GUTF16Form::Widen(*this, out, widened))
            return widened;
        // The bytes may be out's own (out aliasing this string's buffer).
        GBuffer utf16;
        const int32_t result = mEncoding->ConvertTo(mBytes, unicode, utf16);
        unicode->EnsureComposedUnicode(utf16);
        out.Swap(utf16);
        return result;
    }
    GBuffer converted;
    const int32_t result = target->ConvertFrom(mBytes, mEncoding.Get(), converted);
    out.Swap(converted);
    return result;
}

GBuffer GString::GetBuffer(const GEncoding* target) const
{
    GBuffer out;
    GetBuffer(out, target);
    return out;
}

void GString::EnsureUnicode() const
{
    GUnicodeEncoding* unicode = Unicode();
    if (!unicode || mEncoding.Get() == unicode)
        return;
    if (!mEncoding.IsNull()) {
        GBuffer utf16;
        mEncoding->ConvertTo(mBytes, unicode, utf16);
        unicode->EnsureComposedUnicode(utf16);
        mBytes.Swap(utf16);
    }
    mEncoding = unicode;
}

void GString::Normalize(bool compose)
{
    if (mEncoding.IsNull())
        return;
    if (compose) {
        mEncoding->Normalize(mBytes);
        return;
    }
    GUnicodeEncoding* unicode = Unicode();
    if (!unicode || mEncoding.Get() == unicode)
        return;
    GBuffer utf16;
    mEncoding->ConvertTo(mBytes, unicode, utf16);
    mBytes.Swap(utf16);
    mEncoding = unicode;
}

bool GString::AreCompatible(const GBuffer& bytes, const GEncoding* encoding)
{
    if (!encoding)
        return false;
    if (!IsChecked(encoding->GetASCIIDescription()))
        return true;
    GBuffer utf16;
    return encoding->ConvertTo(bytes, Unicode(), utf16) == 1;
}

GString& GString::operator+=(const GString& other)
{
    if (&other == this) {
        const GString copy(other);
        return *this += copy;
    }
    if (mEncoding.IsNull() || mBytes.IsEmpty()) {
        *this = other;
        return *this;
    }
    if (other.mEncoding.IsNull() || other.mBytes.IsEmpty())
        return *this;
    if (mEncoding.Get() == other.mEncoding.Get()) {
        mBytes += other.mBytes;
        return *this;
    }
    // Either side in another encoding: both go through composed UTF-16; the
    // join itself is not composed.
    EnsureUnicode();
    GBuffer utf16;
    other.GetBuffer(utf16, Unicode());
    mBytes += utf16;
    return *this;
}

GString operator+(const GString& a, const GString& b)
{
    GString sum(a);
    sum += b;
    return sum;
}

bool operator==(const GString& a, const GString& b)
{
    if (a.GetEncoding().Get() == b.GetEncoding().Get())
        return a.GetEncodedBuffer() == b.GetEncodedBuffer();
    if (GUnicodeEncoding::GetInstance()) {
        const int order = GUTF16Form::Compare(a, b);
        if (order != GUTF16Form::cUnknown)
            return order == 0;
    }
    GBuffer first;
    GBuffer second;
    a.GetBuffer(first, GUnicodeEncoding::GetInstance());
    b.GetBuffer(second, GUnicodeEncoding::GetInstance());
    return first == second;
}

bool operator!=(const GString& a, const GString& b)
{
    return !(a == b);
}

namespace {

int CompareBytes(const GBuffer& a, const GBuffer& b)
{
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

// The order of every pair that the bytes of one ASCII or UTF-8 encoding do
// not tell. Out of line, so that the shortcut in front of it stays small.
__attribute__((noinline)) int CompareOtherwise(const GString& a, const GString& b)
{
    const GEncoding* unicode = GUnicodeEncoding::GetInstance();
    if (unicode) {
        if (a.GetEncoding().Get() == unicode && b.GetEncoding().Get() == unicode)
            return CompareBytes(a.GetEncodedBuffer(), b.GetEncodedBuffer());
        const int order = GUTF16Form::Compare(a, b);
        if (order != GUTF16Form::cUnknown)
            return order;
    }
    GBuffer first;
    GBuffer second;
    a.GetBuffer(first, unicode);
    b.GetBuffer(second, unicode);
    return CompareBytes(first, second);
}

__attribute__((noinline)) bool IsLessOtherwise(const GString& a, const GString& b)
{
    return CompareOtherwise(a, b) < 0;
}

// The order by the bytes of one ASCII or UTF-8 encoding, or cUnknown.
__attribute__((always_inline)) inline int QuickOrder(const GString& a, const GString& b)
{
    // Without the Unicode encoding no text has a UTF-16 form to order by.
    return GUnicodeEncoding::GetInstance() ? GUTF16Form::OrderInOneEncoding(a, b) : GUTF16Form::cUnknown;
}

// Orders by the UTF-16 bytes in machine order, as GBuffer orders bytes. In
// line in each operator: the quick way makes no call.
__attribute__((always_inline)) inline int Compare(const GString& a, const GString& b)
{
    const int order = QuickOrder(a, b);
    return order != GUTF16Form::cUnknown ? order : CompareOtherwise(a, b);
}

}  // namespace

bool operator<(const GString& a, const GString& b)
{
    // The other way is a call in tail position.
    const int order = QuickOrder(a, b);
    return order != GUTF16Form::cUnknown ? order < 0 : IsLessOtherwise(a, b);
}

bool operator>(const GString& a, const GString& b)
{
    return Compare(a, b) > 0;
}

bool operator<=(const GString& a, const GString& b)
{
    return !(a > b);
}

bool operator>=(const GString& a, const GString& b)
{
    return !(a < b);
}

bool GString::IsLessThan(const GString& a, const GString& b)
{
    return a < b;
}

bool GString::IsLessThanIgnoreCase(const GString& a, const GString& b)
{
    GString first(a);
    GString second(b);
    first.ToLower();
    second.ToLower();
    return first < second;
}

uint32_t GString::GetHash() const
{
    GUnicodeEncoding* unicode = Unicode();
    if (mEncoding.Get() == unicode && unicode)
        return mBytes.GetHash();
    uint32_t hash = 0;
    if (unicode && GUTF16Form::Hash(*this, hash))
        return hash;
    return GetBuffer(unicode).GetHash();
}

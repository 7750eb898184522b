// Numbers to and from text: always ASCII text, written and read by GBuffer's
// locale-independent number text.
#include "GString.h"

#include "GASCIIEncoding.h"

namespace {

// Every number written or read here goes through this one ASCII encoding instance.
GEncoding* ASCII()
{
    return GASCIIEncoding::GetInstance();
}

}  // namespace

// Each constructor lets GBuffer build the number's text bytes and marks those bytes ASCII, so
// later conversions decode them correctly.
GString::GString(int32_t value) : mBytes(value), mEncoding(ASCII()) {}

GString::GString(uint32_t value) : mBytes(value), mEncoding(ASCII()) {}

GString::GString(int64_t value) : mBytes(value), mEncoding(ASCII()) {}

GString::GString(uint64_t value) : mBytes(value), mEncoding(ASCII()) {}

GString::GString(double value) : mBytes(value), mEncoding(ASCII()) {}

GString::GString(double value, const GBuffer& format) : mBytes(value, format), mEncoding(ASCII()) {}

GString::GString(double value, int32_t digits) : mEncoding(ASCII())
{
    mBytes.SetWithPrecision(value, digits);
}

// Each Set overwrites the bytes and resets the encoding to ASCII, because the earlier text may
// have been in any encoding.
void GString::Set(int32_t value)
{
    mBytes.Set(value);
    mEncoding = ASCII();
}

void GString::Set(uint32_t value)
{
    mBytes.Set(value);
    mEncoding = ASCII();
}

void GString::SetInt(int32_t value, int32_t digits)
{
    mBytes.Set(value, digits);
    mEncoding = ASCII();
}

void GString::Set(double value)
{
    mBytes.Set(value);
    mEncoding = ASCII();
}

void GString::Set(double value, const GBuffer& format)
{
    mBytes.Set(value, format);
    mEncoding = ASCII();
}

void GString::Set(double value, int32_t digits)
{
    mBytes.SetWithPrecision(value, digits);
    mEncoding = ASCII();
}

void GString::SetWithHighPrecision(double value)
{
    mBytes.SetWithHighPrecision(value);
    mEncoding = ASCII();
}

// The getters first convert the text to ASCII bytes, so text held in another encoding parses the
// same way; GBuffer then reads the number.
int32_t GString::GetInt32() const
{
    return GetBuffer(ASCII()).GetInt32();
}

int64_t GString::GetInt64() const
{
    return GetBuffer(ASCII()).GetInt64();
}

uint32_t GString::GetUInt32() const
{
    return GetBuffer(ASCII()).GetUInt32();
}

double GString::GetReal() const
{
    return GetBuffer(ASCII()).GetReal();
}

#pragma once
#include <string>

#include "EncodingTestSupport.h"
#include "GPlatformEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GShiftJISEncoding.h"
#include "GString.h"
#include "PWinPlatformEncodingFactory.h"

// Starts the platform encoding factory, then the shared encodings, as the core
// layer's start-up does, and stops them in the reverse order.
class StringsTest : public EncodingsTest {
protected:
    void SetUp() override
    {
        GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
        EncodingsTest::SetUp();
    }

    void TearDown() override
    {
        EncodingsTest::TearDown();
        GPlatformEncodingFactory::SetInstance(nullptr);
    }
};

// A string holding UTF-16 text in the Unicode encoding, composed.
inline GString UnicodeString(const std::u16string& text, bool normalize = true)
{
    return GString(Units(text), GUnicodeEncoding::GetInstance(), normalize);
}

// A string holding bytes in an encoding, kept in it.
inline GString EncodedString(const std::string& bytes, const GEncoding* encoding)
{
    return GString(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()),
                   encoding, true);
}

// The string's composed UTF-16 form.
inline std::u16string UnitsOf(const GString& text)
{
    return UnitsOf(text.GetBuffer(GUnicodeEncoding::GetInstance()));
}

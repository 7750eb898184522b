#pragma once
// The framework as the core layer starts it (the platform encodings, the
// shared encodings, the string pool), for tests of conversions that need it.
#include <gtest/gtest.h>

#include <string>

#include "EncodingTestSupport.h"
#include "GASCIIEncoding.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GStandardEncoding.h"
#include "GString.h"
#include "GStringPool.h"
#include "GStringPoolTable.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PWinPlatformEncodingFactory.h"
#include "SharedEncodings.h"

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
        StartSharedEncodings();
        GStringPool::Initialize();
    }

    void TearDown() override
    {
        GStringPool::Finalize();
        StopSharedEncodings();
        GPlatformEncodingFactory::SetInstance(nullptr);
    }
};

// Bytes from a string literal that may hold zero bytes: Bytes("a\0b", 3).
inline GBuffer Bytes(const char* bytes, int32_t count)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(bytes), count);
}

inline GBuffer Bytes(const std::string& bytes)
{
    return Bytes(bytes.data(), int32_t(bytes.size()));
}

inline std::string BytesOf(const GBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer), size_t(buffer.GetLength()));
}

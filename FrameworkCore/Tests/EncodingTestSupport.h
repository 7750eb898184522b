/*
 * Gives encoding tests a fixture that brings the shared encodings up before each test and down
 * after it. It also has helpers that move data between GBuffer and plain byte vectors, UTF-16
 * strings and std::string, and that read an encoding's glyph name for a code or its code for a
 * glyph name.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GASCIIEncoding.h"
#include "GBuffer.h"
#include "GCharCode.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GStandardEncoding.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "SharedEncodings.h"

// Starts the encodings as the core layer does (dictionaries first, then the
// shared encodings in start-up order) and stops them in shut-down order.
class EncodingsTest : public ::testing::Test {
protected:
    void SetUp() override { StartSharedEncodings(); }
    void TearDown() override { StopSharedEncodings(); }
};

inline GBuffer Bytes(const std::vector<unsigned char>& bytes)
{
    return GBuffer(bytes.data(), int32_t(bytes.size()));
}

inline GBuffer Units(const std::u16string& units)
{
    GBuffer buffer;
    for (char16_t unit : units)
        buffer += unit;
    return buffer;
}

inline std::vector<unsigned char> BytesOf(const GBuffer& buffer)
{
    const unsigned char* data = buffer.GetPtr();
    return std::vector<unsigned char>(data, data + buffer.GetLength());
}

inline std::u16string UnitsOf(const GBuffer& buffer)
{
    std::u16string units;
    // Reads two bytes per unit and drops an odd trailing byte: a 5-byte buffer yields 2 units.
    for (int32_t i = 0; i < buffer.GetLength() / 2; ++i)
        units += buffer.GetWordAt(i);
    return units;
}

inline std::string Text(const GBuffer& buffer)
{
    // The explicit length keeps embedded zero bytes and needs no terminator.
    return std::string(reinterpret_cast<const char*>(buffer.GetPtr()), size_t(buffer.GetLength()));
}

inline std::string GlyphName(const GEncoding& encoding, const GCharCode& code)
{
    GBuffer name;
    // The call's result is not checked, so the string is whatever the buffer holds afterwards.
    encoding.GetGlyphName(code, name);
    return Text(name);
}

inline GCharCode CharCode(const GEncoding& encoding, const char* name)
{
    GCharCode code;
    encoding.GetCharCode(GBuffer(name), code);
    return code;
}

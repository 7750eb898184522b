#pragma once
#include <cstdint>

#include "GBuffer.h"

// Reads and writes a buffer as a run of 8-bit or 16-bit characters, so that
// the byte and UTF-16 variants of the text operations share one body. A
// 16-bit view ignores an odd last byte; the callers carry it over unchanged.
template <class Unit>
struct GBufferTextUnits;

template <>
struct GBufferTextUnits<unsigned char> {
    static int32_t Count(const GBuffer& b) { return b.GetLength(); }
    static unsigned char At(const GBuffer& b, int32_t i) { return b[i]; }
    static void Put(GBuffer& b, unsigned char c) { b += c; }
    static void CopyTail(const GBuffer&, GBuffer&) {}
};

template <>
struct GBufferTextUnits<char16_t> {
    static int32_t Count(const GBuffer& b) { return b.GetLength() / 2; }
    static char16_t At(const GBuffer& b, int32_t i) { return b.GetWordAt(i); }
    static void Put(GBuffer& b, char16_t c) { b += c; }
    static void CopyTail(const GBuffer& from, GBuffer& to)
    {
        if (from.GetLength() % 2 != 0)
            to += from[from.GetLength() - 1];
    }
};

#pragma once

// Text helpers of the framework.
// The string utilities complete this class; only the white-space test that
// the byte buffer's number reading needs is here so far.
class GStringSupport {
public:
    // White space is exactly space, tab, line feed, carriage return, vertical
    // tab and backspace; form feed is not.
    static bool IsWhiteSpace(unsigned char c) { return IsWhiteSpace(char16_t(c)); }
    static bool IsWhiteSpace(char16_t c)
    {
        return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x0B || c == 0x08;
    }
};

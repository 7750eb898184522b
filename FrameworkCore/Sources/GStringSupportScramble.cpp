/*
 * Converts text to a string of ASCII hex digits and back. Scramble writes the UTF-8 bytes through
 * an encrypting stream into memory, then hex-encodes them. DeScramble reverses the chain, and any
 * GException it meets yields an empty string.
 */
#include "GStringSupport.h"

#include "GASCIIEncoding.h"
#include "GDecryptInStream.h"
#include "GEncryptOutStream.h"
#include "GException.h"
#include "GHexDecode.h"
#include "GHexEncode.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GUTF8Encoding.h"

GString GStringSupport::Scramble(const GString& text)
{
    GBuffer scrambled;
    {
        GMemoryOutStream target(scrambled);
        GEncryptOutStream encrypt(target);
        encrypt.Write(text.GetBuffer(GUTF8Encoding::GetInstance()));
    }
    GMemoryInStream source(scrambled);
    GHexEncode hex(source, true);
    GBuffer digits;
    // One request takes every digit and the end marker.
    hex.Read(digits, 2 * scrambled.GetLength() + 1);
    return GString(digits, GASCIIEncoding::GetInstance(), true);
}

GString GStringSupport::DeScramble(const GString& text)
{
    try {
        const GBuffer digits = text.GetBuffer(GASCIIEncoding::GetInstance());
        GMemoryInStream source(digits);
        GHexDecode hex(source);
        GDecryptInStream decrypt(hex);
        GBuffer bytes;
        // The number of hex digits is used as the amount requested.
        decrypt.Read(bytes, digits.GetLength());
        return GString(bytes, GUTF8Encoding::GetInstance(), true);
    } catch (const GException&) {
        return GString();
    }
}

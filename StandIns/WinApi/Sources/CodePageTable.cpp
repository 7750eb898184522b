// Code page tables from ICU's converters.
#include "CodePageTable.h"

#include <unicode/ucnv.h>

#include "StandInLifetime.h"

namespace StandIn {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

const uint16_t kUnmapped = 0xFFFF;  // no byte sequence is 0xFF 0xFF

// ICU's names of the tables that match Windows' code pages.
const char* ConverterName(UINT codePage)
{
    switch (codePage) {
    case 1252:
        return "windows-1252";
    case 932:
        return "windows-31j";
    case 437:
        return "ibm-437";
    case 850:
        return "ibm-850";
    case 10000:
        return "macintosh";
    default:
        return nullptr;
    }
}

struct ByteMapping {
    unsigned char byte;
    char16_t unit;
};

// Where ICU's tables, IBM's for the DOS code pages and 932, differ from
// Windows': IBM rotates 0x1A, 0x1C and 0x7F among three control codes where
// Windows maps each to itself, and Windows' 437 has the micro sign at 0xE6
// where IBM has the Greek mu.
const ByteMapping kControlCodes[] = {{0x1A, 0x001A}, {0x1C, 0x001C}, {0x7F, 0x007F}};
const ByteMapping kMicroSign[] = {{0xE6, 0x00B5}};

// ICU's reading of `count` bytes when it is exactly one UTF-16 unit, else
// kUndefined; `truncated` tells that the bytes begin a longer sequence.
char16_t DecodeOne(UConverter* converter, const char* bytes, int count, bool* truncated)
{
    UChar out[4];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, out, 4, bytes, count, &error);
    if (truncated)
        *truncated = error == U_TRUNCATED_CHAR_FOUND;
    return U_SUCCESS(error) && length == 1 ? char16_t(out[0]) : CodePageTable::kUndefined;
}

// ICU's bytes for one unit, exact mappings only, or kUnmapped.
uint16_t EncodeOne(UConverter* converter, char16_t unit)
{
    const UChar in = unit;
    char out[4];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, out, 4, &in, 1, &error);
    if (U_FAILURE(error) || length < 1 || length > 2)
        return kUnmapped;
    if (length == 1)
        return uint8_t(out[0]);
    return uint16_t(uint8_t(out[0]) << 8 | uint8_t(out[1]));
}

}  // namespace

CodePageTable::CodePageTable(UINT codePage) : mCodePage(codePage)
{
    for (char16_t& unit : mSingle)
        unit = kUndefined;
}

const CodePageTable* CodePageTable::Find(UINT codePage)
{
    auto make = [](UINT number) -> const CodePageTable* {
        auto* table = new CodePageTable(number);
        if (table->Build(ConverterName(number)))
            return StandIn::KeepForProcess(table);
        delete table;
        return nullptr;
    };
    // Built once each, kept for the process's life (or the module's).
    switch (codePage) {
    case 1252: {
        static const CodePageTable* const table = make(1252);
        return table;
    }
    case 932: {
        static const CodePageTable* const table = make(932);
        return table;
    }
    case 437: {
        static const CodePageTable* const table = make(437);
        return table;
    }
    case 850: {
        static const CodePageTable* const table = make(850);
        return table;
    }
    case 10000: {
        static const CodePageTable* const table = make(10000);
        return table;
    }
    default:
        return nullptr;
    }
}

char16_t CodePageTable::ToUnicode(unsigned char lead, unsigned char trail) const
{
    if (mDouble.empty() || !mLeadBytes[lead])
        return kUndefined;
    return mDouble[size_t(lead) << 8 | trail];
}

int CodePageTable::FromUnicode(char16_t unit, unsigned char bytes[2]) const
{
    const uint16_t value = mFromUnicode[unit];
    if (value == kUnmapped)
        return 0;
    if (value <= 0xFF) {
        bytes[0] = uint8_t(value);
        return 1;
    }
    bytes[0] = uint8_t(value >> 8);
    bytes[1] = uint8_t(value);
    return 2;
}

bool CodePageTable::Build(const char* converterName)
{
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open(converterName, &error));
    if (U_FAILURE(error))
        return false;
    // Only exact mappings in both directions: no look-alikes.
    ucnv_setFallback(converter.get(), FALSE);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &error);
    if (U_FAILURE(error))
        return false;

    bool anyLeadByte = false;
    for (int byte = 0; byte < 256; ++byte) {
        const char in = char(byte);
        bool truncated = false;
        mSingle[byte] = DecodeOne(converter.get(), &in, 1, &truncated);
        mLeadBytes[byte] = truncated;
        anyLeadByte = anyLeadByte || truncated;
    }
    if (anyLeadByte) {
        BuildDoubleBytes(converter.get());
    }
    if (mCodePage == 437 || mCodePage == 850 || mCodePage == 932) {
        for (const ByteMapping& entry : kControlCodes)
            Remap(entry.byte, entry.unit);
    }
    if (mCodePage == 437) {
        for (const ByteMapping& entry : kMicroSign)
            Remap(entry.byte, entry.unit);
    }
    if (!anyLeadByte)
        DeriveFromUnicodeBySingleBytes();
    return true;
}

void CodePageTable::BuildDoubleBytes(UConverter* converter)
{
    // Windows reads what a double-byte page lacks as its katakana middle dot.
    mUnicodeDefault = 0x30FB;
    mDouble.assign(size_t(1) << 16, kUndefined);
    for (int lead = 0; lead < 256; ++lead) {
        if (!mLeadBytes[lead])
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char in[2] = {char(lead), char(trail)};
            mDouble[size_t(lead) << 8 | trail] = DecodeOne(converter, in, 2, nullptr);
        }
    }
    // Several byte pairs can read as one character; the way back is ICU's,
    // where it leads back to the character: ICU applies its one-way
    // mappings for private-use characters even with fallbacks off.
    mFromUnicode.assign(size_t(1) << 16, kUnmapped);
    for (uint32_t unit = 0; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const uint16_t bytes = EncodeOne(converter, char16_t(unit));
        if (bytes == kUnmapped)
            continue;
        const char16_t back = bytes <= 0xFF ? mSingle[bytes] : ToUnicode(bytes >> 8, bytes & 0xFF);
        if (back == unit)
            mFromUnicode[unit] = bytes;
    }
}

// Maps a single byte to another unit, both ways once the way back exists.
void CodePageTable::Remap(unsigned char byte, char16_t unit)
{
    const char16_t previous = mSingle[byte];
    mSingle[byte] = unit;
    if (mFromUnicode.empty())
        return;
    if (previous != kUndefined && mFromUnicode[previous] == byte)
        mFromUnicode[previous] = kUnmapped;
    mFromUnicode[unit] = byte;
}

void CodePageTable::DeriveFromUnicodeBySingleBytes()
{
    mFromUnicode.assign(size_t(1) << 16, kUnmapped);
    for (int byte = 0; byte < 256; ++byte)
        if (mSingle[byte] != kUndefined)
            mFromUnicode[mSingle[byte]] = uint16_t(byte);
}

}  // namespace StandIn

// The platform code pages against ICU's converters on the same text: code
// page 1252 bytes to UTF-16, and UTF-16 to code page 932 (Shift-JIS).
#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "FoundationsBenchSupport.h"
#include "GBuffer.h"
#include "GPlatformEncoding.h"
#include "GShiftJISEncoding.h"
#include "GUnicodeEncoding.h"

namespace {

const int cRepeats = 2000;

// About 64 KiB of West European text with the characters 1252 adds.
std::string Text1252()
{
    std::string text;
    for (int i = 0; i < cRepeats; ++i)
        text += "Gr\xF6\xDF" "e \x80 12, \x93zitiert\x94 \x96 caf\xE9 na\xEFve ";
    return text;
}

// Japanese text with ASCII between, as UTF-16.
std::u16string TextJapanese()
{
    std::u16string text;
    for (int i = 0; i < cRepeats; ++i)
        text += u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 No. 12, \u3072\u3089\u304C\u306A ";
    return text;
}

struct Converter {
    explicit Converter(const char* name)
    {
        UErrorCode error = U_ZERO_ERROR;
        handle = ucnv_open(name, &error);
    }
    ~Converter() { ucnv_close(handle); }
    UConverter* handle;
};

void PlatformDecode1252(benchmark::State& state)
{
    FoundationsBench::Start();
    const std::string text = Text1252();
    const GBuffer bytes(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
    GPlatformEncoding* encoding = GPlatformEncoding::GetInstance();
    GBuffer units;
    for (auto _ : state) {
        encoding->ConvertTo(bytes, GUnicodeEncoding::GetInstance(), units);
        benchmark::DoNotOptimize(units.GetRawData());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void IcuDecode1252(benchmark::State& state)
{
    const std::string text = Text1252();
    Converter converter("windows-1252");
    std::vector<UChar> units(text.size() + 1);
    for (auto _ : state) {
        UErrorCode error = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_toUChars(converter.handle, units.data(), int32_t(units.size()),
                                               text.data(), int32_t(text.size()), &error));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void PlatformEncode932(benchmark::State& state)
{
    FoundationsBench::Start();
    const std::u16string text = TextJapanese();
    const GBuffer units(reinterpret_cast<const unsigned char*>(text.data()), int32_t(2 * text.size()));
    GPlatformEncoding* encoding = GShiftJISEncoding::GetInstance();
    GBuffer bytes;
    for (auto _ : state) {
        encoding->ConvertFromUnicode(units, bytes);
        benchmark::DoNotOptimize(bytes.GetRawData());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(2 * text.size()));
}

void IcuEncode932(benchmark::State& state)
{
    const std::u16string text = TextJapanese();
    Converter converter("windows-31j");
    std::vector<char> bytes(2 * text.size() + 2);
    for (auto _ : state) {
        UErrorCode error = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_fromUChars(converter.handle, bytes.data(), int32_t(bytes.size()),
                                                 text.data(), int32_t(text.size()), &error));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(2 * text.size()));
}

}  // namespace

BENCHMARK(PlatformDecode1252);
BENCHMARK(IcuDecode1252);
BENCHMARK(PlatformEncode932);
BENCHMARK(IcuEncode932);

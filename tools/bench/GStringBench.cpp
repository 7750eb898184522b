// GString order, hash and equality against std::string and std::u16string:
// the same texts, ASCII and UTF-8 (Latin letters with accents), compared
// pairwise (neighbours in a list of similar texts) and hashed. GString orders
// and hashes by UTF-16 forms, so its peers for UTF-8 text are also the
// standard strings after converting to UTF-16.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "FoundationsBenchSupport.h"
#include "GASCIIEncoding.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"

namespace {

const int cTexts = 1000;

std::vector<std::string> AsciiTexts()
{
    return FoundationsBench::NumberedTexts("Preferences/General/Measurement unit ", cTexts);
}

std::vector<std::string> Utf8Texts()
{
    return FoundationsBench::NumberedTexts("Einstellungen/Allgemein/Gr\xC3\xB6\xC3\x9F" "e der Ma\xC3\x9F" "einheit ", cTexts);
}

// The UTF-16 text of UTF-8 bytes (forms of one to three bytes), as a
// program converting with the standard strings would.
std::u16string Widened(const std::string& utf8)
{
    std::u16string units(utf8.size(), u'\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t count = utf8.size();
    char16_t* out = &units[0];
    size_t written = 0;
    for (size_t i = 0; i < count;) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            out[written++] = char16_t(lead);
            i += 1;
        } else if (lead < 0xE0 && i + 1 < count) {
            out[written++] = char16_t(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if (i + 2 < count) {
            out[written++] = char16_t(((lead & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            break;
        }
    }
    units.resize(written);
    return units;
}

std::vector<GString> Strings(const std::vector<std::string>& texts, const GEncoding* encoding)
{
    std::vector<GString> strings;
    for (const std::string& text : texts)
        strings.emplace_back(text.c_str(), encoding, true);
    return strings;
}

// Kind 0: ASCII texts in the ASCII encoding; 1: UTF-8 texts with accents;
// 2: the ASCII texts in the UTF-8 encoding.
std::vector<std::string> Texts(int kind)
{
    return kind == 1 ? Utf8Texts() : AsciiTexts();
}

const GEncoding* EncodingOf(int kind)
{
    return kind == 0 ? static_cast<const GEncoding*>(GASCIIEncoding::GetInstance())
                     : static_cast<const GEncoding*>(GUTF8Encoding::GetInstance());
}

void GStringLess(benchmark::State& state)
{
    FoundationsBench::Start();
    const std::vector<GString> strings = Strings(Texts(int(state.range(0))), EncodingOf(int(state.range(0))));
    for (auto _ : state) {
        int less = 0;
        for (size_t i = 1; i < strings.size(); ++i)
            less += strings[i - 1] < strings[i];
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(state.iterations() * (cTexts - 1));
}

void StdStringLess(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(int(state.range(0)));
    for (auto _ : state) {
        int less = 0;
        for (size_t i = 1; i < texts.size(); ++i)
            less += texts[i - 1] < texts[i];
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(state.iterations() * (cTexts - 1));
}

// What ordering the UTF-8 texts by their UTF-16 forms costs with the
// standard strings: both converted, then compared.
void StdU16StringConvertLess(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(int(state.range(0)));
    for (auto _ : state) {
        int less = 0;
        for (size_t i = 1; i < texts.size(); ++i)
            less += Widened(texts[i - 1]) < Widened(texts[i]);
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(state.iterations() * (cTexts - 1));
}

void GStringEqual(benchmark::State& state)
{
    FoundationsBench::Start();
    const std::vector<GString> strings = Strings(Texts(int(state.range(0))), EncodingOf(int(state.range(0))));
    const std::vector<GString> copies = Strings(Texts(int(state.range(0))), EncodingOf(int(state.range(0))));
    for (auto _ : state) {
        int equal = 0;
        for (size_t i = 0; i < strings.size(); ++i)
            equal += strings[i] == copies[i];
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * cTexts);
}

void StdStringEqual(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(int(state.range(0)));
    const std::vector<std::string> copies = Texts(int(state.range(0)));
    for (auto _ : state) {
        int equal = 0;
        for (size_t i = 0; i < texts.size(); ++i)
            equal += texts[i] == copies[i];
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * cTexts);
}

void GStringHash(benchmark::State& state)
{
    FoundationsBench::Start();
    const std::vector<GString> strings = Strings(Texts(int(state.range(0))), EncodingOf(int(state.range(0))));
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const GString& s : strings)
            sum += s.GetHash();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * cTexts);
}

void StdStringHash(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(int(state.range(0)));
    const std::hash<std::string> hash;
    for (auto _ : state) {
        size_t sum = 0;
        for (const std::string& s : texts)
            sum += hash(s);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * cTexts);
}

// A UTF-8 string against the UTF-16 string of the same text.
void GStringEqualUtf8Utf16(benchmark::State& state)
{
    FoundationsBench::Start();
    const std::vector<std::string> texts = Utf8Texts();
    std::vector<GString> utf8 = Strings(texts, GUTF8Encoding::GetInstance());
    std::vector<GString> utf16;
    for (const std::string& text : texts) {
        const std::u16string units = Widened(text);
        utf16.emplace_back(reinterpret_cast<const unsigned char*>(units.data()), int32_t(2 * units.size()),
                           GUnicodeEncoding::GetInstance(), true);
    }
    for (auto _ : state) {
        int equal = 0;
        for (size_t i = 0; i < utf8.size(); ++i)
            equal += utf8[i] == utf16[i];
        benchmark::DoNotOptimize(equal);
    }
    if (!(utf8[0] == utf16[0]))
        state.SkipWithError("the texts differ");
    state.SetItemsProcessed(state.iterations() * cTexts);
}

void StdU16StringEqual(benchmark::State& state)
{
    std::vector<std::u16string> texts, copies;
    for (const std::string& text : Utf8Texts()) {
        texts.push_back(Widened(text));
        copies.push_back(Widened(text));
    }
    for (auto _ : state) {
        int equal = 0;
        for (size_t i = 0; i < texts.size(); ++i)
            equal += texts[i] == copies[i];
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * cTexts);
}

// The UTF-8 text converted once, then compared with the UTF-16 string.
void StdU16StringConvertEqual(benchmark::State& state)
{
    const std::vector<std::string> texts = Utf8Texts();
    std::vector<std::u16string> utf16;
    for (const std::string& text : texts)
        utf16.push_back(Widened(text));
    for (auto _ : state) {
        int equal = 0;
        for (size_t i = 0; i < texts.size(); ++i)
            equal += Widened(texts[i]) == utf16[i];
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * cTexts);
}

}  // namespace

// Argument 0: ASCII texts in the ASCII encoding; 1: UTF-8 texts with
// accents; 2: ASCII texts in the UTF-8 encoding.
BENCHMARK(GStringLess)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(StdStringLess)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(StdU16StringConvertLess)->Arg(1);
BENCHMARK(GStringEqual)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(StdStringEqual)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(GStringHash)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(StdStringHash)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(GStringEqualUtf8Utf16);
BENCHMARK(StdU16StringEqual);
BENCHMARK(StdU16StringConvertEqual);

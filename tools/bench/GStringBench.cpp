// GString order, hash and equality against std::string and std::u16string:
// the same texts, ASCII and UTF-8 (Latin letters with accents), compared
// pairwise (neighbours in a list of similar texts) and hashed.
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

std::u16string Widened(const std::string& utf8)
{
    std::u16string units;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            units += char16_t(lead);
            i += 1;
        } else {
            units += char16_t(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
        }
    }
    return units;
}

std::vector<GString> Strings(const std::vector<std::string>& texts, const GEncoding* encoding)
{
    std::vector<GString> strings;
    for (const std::string& text : texts)
        strings.emplace_back(text.c_str(), encoding, true);
    return strings;
}

std::vector<std::string> Texts(int kind)
{
    return kind == 0 ? AsciiTexts() : Utf8Texts();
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

}  // namespace

// Argument 0: ASCII texts in the ASCII encoding; 1: UTF-8 texts.
BENCHMARK(GStringLess)->Arg(0)->Arg(1);
BENCHMARK(StdStringLess)->Arg(0)->Arg(1);
BENCHMARK(GStringEqual)->Arg(0)->Arg(1);
BENCHMARK(StdStringEqual)->Arg(0)->Arg(1);
BENCHMARK(GStringHash)->Arg(0)->Arg(1);
BENCHMARK(StdStringHash)->Arg(0)->Arg(1);
BENCHMARK(GStringEqualUtf8Utf16);
BENCHMARK(StdU16StringEqual);

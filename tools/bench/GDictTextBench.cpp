// The dictionary text form against fprintf and fgets + sscanf: a dictionary
// of n entries (keys "key0" ... and a short ASCII value each) written to a
// UTF-8 file and read back into a dictionary, at 100,000 and 1,000,000
// entries. The peers write and read the same lines (the reader fills a
// std::unordered_map, as the framework's reader fills its dictionary).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "FoundationsBenchSupport.h"
#include "GASCIIEncoding.h"
#include "GBin2TextStream.h"
#include "GBuffer.h"
#include "GBufferedInStreamDecorator.h"
#include "GBufferedOutStreamDecorator.h"
#include "GDict.h"
#include "GDictIterator.h"
#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GPathName.h"
#include "GString.h"
#include "GText2BinStream.h"
#include "GUTF8Encoding.h"

namespace {

struct Entries {
    std::vector<std::pair<std::string, std::string>> pairs;  // in the dictionary's order
    GDict<GBuffer, GString> dict;
};

const Entries& EntriesOf(int n)
{
    static std::unordered_map<int, Entries*> made;
    Entries*& entries = made[n];
    if (entries)
        return *entries;
    entries = new Entries;
    const std::vector<std::string> keys = FoundationsBench::NumberedTexts("key", n);
    for (int i = 0; i < n; ++i) {
        const std::string value = "value number " + std::to_string(i) + " of the benchmark";
        entries->dict.Set(GBuffer(keys[size_t(i)].c_str()), GString(value.c_str()));
    }
    GDictIterator<GBuffer, GString> walk(entries->dict);
    GBuffer key;
    GString value;
    while (walk.GetNext(key, value))
        entries->pairs.emplace_back(std::string(key), std::string(value.GetEncodedBuffer()));
    return *entries;
}

std::string PosixFile(const char* name, int n)
{
    return FoundationsBench::Start() + "/drive_c/" + name + std::to_string(n) + ".txt";
}

GPathName FrameworkFile(const char* name, int n)
{
    return GPathName(("C:/" + std::string(name) + std::to_string(n) + ".txt").c_str());
}

void WriteDictText(const GPathName& path, const GDict<GBuffer, GString>& dict, bool buffered)
{
    GFileOutStream file(path, true);
    if (buffered) {
        GBufferedOutStreamDecorator buffer(file, 65536);
        GText2BinStream text(buffer, GUTF8Encoding::GetInstance());
        dict.WriteToStream(text);
        buffer.Flush();
    } else {
        GText2BinStream text(file, GUTF8Encoding::GetInstance());
        dict.WriteToStream(text);
    }
}

// Argument: entries; the second argument 1 writes through a buffer.
void DictTextWrite(benchmark::State& state)
{
    FoundationsBench::Start();
    const int n = int(state.range(0));
    const Entries& entries = EntriesOf(n);
    const GPathName path = FrameworkFile("written", n);
    for (auto _ : state)
        WriteDictText(path, entries.dict, state.range(1) != 0);
    state.SetItemsProcessed(state.iterations() * n);
}

void FprintfWrite(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Entries& entries = EntriesOf(n);
    const std::string path = PosixFile("printed", n);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fprintf(file, "#BEGINDICT\r\n");
        for (const auto& pair : entries.pairs)
            std::fprintf(file, "\"%s\" \"%s\"\r\n", pair.first.c_str(), pair.second.c_str());
        std::fprintf(file, "#ENDDICT\r\n");
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

const GPathName& ReadableFile(int n)
{
    static std::unordered_map<int, GPathName> files;
    GPathName& path = files[n];
    if (path.IsEmpty()) {
        path = FrameworkFile("readable", n);
        WriteDictText(path, EntriesOf(n).dict, true);
    }
    return path;
}

void DictTextRead(benchmark::State& state)
{
    FoundationsBench::Start();
    const int n = int(state.range(0));
    const GPathName& path = ReadableFile(n);
    for (auto _ : state) {
        GFileInStream file(path);
        GBufferedInStreamDecorator buffer(file, 65536);
        GBin2TextStream text(buffer, GUTF8Encoding::GetInstance());
        GDict<GBuffer, GString> dict;
        if (!dict.ReadFromStream(text) || dict.GetCount() != n)
            state.SkipWithError("the dictionary was not read whole");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void FgetsSscanfRead(benchmark::State& state)
{
    FoundationsBench::Start();
    const int n = int(state.range(0));
    ReadableFile(n);
    const std::string path = PosixFile("readable", n);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        std::unordered_map<std::string, std::string> dict;
        char line[1024], key[512], value[512];
        while (std::fgets(line, sizeof line, file))
            if (std::sscanf(line, "\"%511[^\"]\" \"%511[^\"]\"", key, value) == 2)
                dict[key] = value;
        std::fclose(file);
        if (dict.size() != size_t(n))
            state.SkipWithError("the dictionary was not read whole");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(DictTextWrite)->Args({100000, 1})->Args({1000000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(FprintfWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DictTextRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FgetsSscanfRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

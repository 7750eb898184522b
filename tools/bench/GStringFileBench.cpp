// Parsing a UTF-16 string file of 100,000 entries into the string pool,
// against reading the same file line by line with the text reader it is
// built on (the floor: no grammar, no pool).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "GASCIIEncoding.h"
#include "GBin2TextStream.h"
#include "GBufferSupport.h"
#include "GBufferedInStreamDecorator.h"
#include "GException.h"
#include "GFileInStream.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GStandardEncoding.h"
#include "GStringFileReader.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PWinPlatformEncodingFactory.h"
#include "../testing/SharedEncodings.h"

namespace {

// Entries are numbered from 10000 to 10000 + cEntries - 1, so every number in the file has five
// digits.
const int cEntries = 100000;

// Starts the text services once and writes the file into a private sandbox.
const GPathName& StringFile()
{
    // The path is also the once-only flag: it stays empty until the first call completes, so both
    // benchmarks share one sandbox, one start of the services and one file.
    static GPathName path;
    if (!path.IsEmpty())
        return path;
    // Static so that the exit handler, a lambda without captures, can reach it; mkdtemp overwrites
    // the X's in place, so afterwards it holds the created directory's name.
    static char pattern[] = "/tmp/standin-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    setenv("STANDIN_ROOT", root.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    });
    // The services start before any GString or GPathName below is built.
    GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
    StartSharedEncodings();
    GBufferSupport::SetLineEnding(true, true);
    GStringPool::Initialize();
    GException::Initialize();

    std::u16string text = u"\uFEFFStringTable German UnicodeEncoding\r\n";
    for (int i = 0; i < cEntries; ++i) {
        const std::string number = std::to_string(10000 + i);
        text += u"\tString\t" + std::u16string(number.begin(), number.end()) +
                u",\t\"Gr\u00F6\u00DFe des Fensters Nummer " + std::u16string(number.begin(), number.end()) +
                u" \u2013 \\\"zitiert\\\"\"\r\n";
    }
    text += u"EndStringTable\r\n";
    std::filesystem::create_directories(root + "/drive_c");
    std::ofstream out(root + "/drive_c/bench.lng", std::ios::binary);
    // Each UTF-16 unit goes out low byte first, so the file, led by its byte order mark, is UTF-16
    // little-endian.
    for (char16_t unit : text)
        out.put(char(unit & 0xFF)).put(char(unit >> 8));
    // The file was written under the sandbox's drive_c folder and is read back by this drive path.
    path = GPathName("C:/bench.lng");
    return path;
}

void ParseStringFile(benchmark::State& state)
{
    const GPathName& path = StringFile();
    for (auto _ : state) {
        GStringFileReader reader(path);
        reader.ParseStringFile();
    }
    // Checks, after timing, that the parse reached the last entry, number 10000 + 99999 = 109999,
    // under the key deDE in the pool.
    if (GStringPool::GetString(GString("deDE"), 10000 + cEntries - 1).IsEmpty())
        state.SkipWithError("the last entry was not read");
    // Counted per entry, not per line: the floor reads cEntries + 2 lines a pass (header and end
    // line) but reports the same count, so the two rates compare.
    state.SetItemsProcessed(state.iterations() * cEntries);
}

void ReadLinesFloor(benchmark::State& state)
{
    const GPathName& path = StringFile();
    for (auto _ : state) {
        GFileInStream file(path);
        // A 524288-byte (512 KiB) buffer sits between the file and the text stream.
        GBufferedInStreamDecorator buffered(file, 524288);
        GBin2TextStream text(buffered, nullptr);
        GString line;
        int lines = 0;
        while (text.ReadLine(line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * cEntries);
}

}  // namespace

BENCHMARK(ParseStringFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLinesFloor)->Unit(benchmark::kMillisecond);

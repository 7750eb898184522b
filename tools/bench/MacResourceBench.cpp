// Resource-fork look-ups and detection on forks of 1,024 and 65,536 entries:
// the type of the last code among n types, the resource of the last id among
// n resources of one type, and the content-kind detection of a fork of n
// resources. The peer reads the same bytes held in memory directly, as a
// program without the framework would. Linear time means the 65,536 runs
// take about 64 times the 1,024 ones.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "GBuffer.h"
#include "GMacResource.h"
#include "GMemoryInStream.h"
#include "GStreamSupport.h"

namespace {

std::string BE16(uint32_t v)
{
    return std::string{char(v >> 8), char(v)};
}

std::string BE32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

uint32_t Read16(const std::string& s, size_t at)
{
    return uint32_t((unsigned char)s[at]) << 8 | (unsigned char)s[at + 1];
}

uint32_t Read32(const std::string& s, size_t at)
{
    return Read16(s, at) << 16 | Read16(s, at + 2);
}

std::string Code(uint32_t i)
{
    return std::string{'T', char('A' + i / 4096 % 16), char('A' + i / 64 % 64), char('!' + i % 64)};
}

uint32_t CodeNumber(const std::string& code)
{
    return Read32(code, 0);
}

// n types of one resource each (their reference offsets all 0): enough for
// the type look-up, which never follows them. The map counts types in 16
// bits: 65,535 is the most it holds (a stored 0xFFFF counts as none).
std::string ForkOfTypes(uint32_t n)
{
    std::string typeList = BE16(n - 1);
    for (uint32_t i = 0; i < n; ++i)
        typeList += Code(i) + BE16(0) + BE16(0);
    const std::string map = std::string(24, '\0') + BE16(28) + BE16(uint32_t(28 + typeList.size()) & 0xFFFF) + typeList;
    return BE32(16) + BE32(16) + BE32(0) + BE32(uint32_t(map.size())) + map;
}

// One type of n empty resources with ids 0, 1, ... (as 16-bit numbers),
// without names.
std::string ForkOfResources(uint32_t n)
{
    std::string data;
    std::string references;
    for (uint32_t i = 0; i < n; ++i) {
        references += BE16(i & 0xFFFF) + BE16(0xFFFF) + BE32(uint32_t(data.size())) + BE32(0);
        data += BE32(0);
    }
    // The name list (one unused name) comes before the references: its
    // 16-bit offset could not reach past 65,536 of them.
    const std::string typeList = BE16(0) + "POST" + BE16(n - 1) + BE16(12);
    const std::string map = std::string(24, '\0') + BE16(28) + BE16(38) + typeList + "\x01x" + references;
    const uint32_t mapOffset = uint32_t(16 + data.size());
    return BE32(16) + BE32(mapOffset) + BE32(uint32_t(data.size())) + BE32(uint32_t(map.size())) + data + map;
}

GBuffer Bytes(const std::string& s)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()));
}

void MacResourceGetType(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const GBuffer bytes = Bytes(ForkOfTypes(n));
    const uint32_t last = CodeNumber(Code(n - 1));
    for (auto _ : state) {
        GMacResource fork(new GMemoryInStream(bytes));
        benchmark::DoNotOptimize(fork.GetType(last).GetNumItems());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void DirectGetType(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const std::string fork = ForkOfTypes(n);
    const std::string last = Code(n - 1);
    for (auto _ : state) {
        const size_t map = Read32(fork, 4);
        const size_t list = map + Read16(fork, map + 24);
        const uint32_t count = Read16(fork, map + 28) + 1;
        int32_t found = -1;
        for (uint32_t i = 0; i < count && found < 0; ++i)
            if (std::memcmp(fork.data() + list + 2 + 8 * i, last.data(), 4) == 0)
                found = int32_t(i);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void MacResourceGetData(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const GBuffer bytes = Bytes(ForkOfResources(n));
    const int16_t last = int16_t((n - 1) & 0xFFFF);
    for (auto _ : state) {
        GMacResource fork(new GMemoryInStream(bytes));
        benchmark::DoNotOptimize(fork.GetData(CodeNumber("POST"), last).GetOffset());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void DirectGetData(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const std::string fork = ForkOfResources(n);
    const uint32_t last = (n - 1) & 0xFFFF;
    for (auto _ : state) {
        const size_t data = Read32(fork, 0);
        const size_t map = Read32(fork, 4);
        const size_t list = map + Read16(fork, map + 24);
        const size_t references = list + Read16(fork, list + 8);
        const uint32_t count = Read16(fork, list + 6) + 1;
        uint32_t length = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t entry = references + 12 * i;
            if (Read16(fork, entry) == last) {
                length = Read32(fork, data + (Read32(fork, entry + 4) & 0xFFFFFF));
                break;
            }
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void MacResourceDetect(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const GBuffer bytes = Bytes(ForkOfResources(n));
    for (auto _ : state) {
        GMemoryInStream stream(bytes);
        const GTypeEnums::Types kind = GStreamSupport::GetStreamType(stream);
        if (kind != GTypeEnums::cMacResourceFork)
            state.SkipWithError("not taken for a resource fork");
        benchmark::DoNotOptimize(kind);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The same rules as the detection's, straight over the bytes.
void DirectCheck(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const std::string fork = ForkOfResources(n);
    for (auto _ : state) {
        const uint64_t length = fork.size();
        const uint64_t data = Read32(fork, 0), map = Read32(fork, 4);
        const uint64_t dataEnd = data + Read32(fork, 8), mapEnd = map + Read32(fork, 12);
        bool ok = dataEnd <= length && mapEnd <= length && (dataEnd <= map || mapEnd <= data);
        const uint64_t list = map + Read16(fork, map + 24), names = map + Read16(fork, map + 26);
        const uint32_t types = Read16(fork, map + 28) + 1;
        ok = ok && map < list && list < mapEnd && map < names && names <= mapEnd;
        for (uint32_t t = 0; ok && t < types; ++t) {
            const size_t entry = list + 2 + 8 * t;
            const uint64_t references = list + Read16(fork, entry + 6);
            const uint32_t count = Read16(fork, entry + 4) + 1;
            ok = map < references && references < mapEnd && references + 12 * uint64_t(count) <= length;
            for (uint32_t r = 0; ok && r < count; ++r) {
                const uint64_t field = data + (Read32(fork, references + 12 * r + 4) & 0xFFFFFF);
                ok = field + 4 <= length && Read32(fork, field) <= dataEnd - data && dataEnd < length;
            }
        }
        if (!ok)
            state.SkipWithError("not taken for a resource fork");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(MacResourceGetType)->Arg(1024)->Arg(65535);
BENCHMARK(DirectGetType)->Arg(1024)->Arg(65535);
BENCHMARK(MacResourceGetData)->Arg(1024)->Arg(65536);
BENCHMARK(DirectGetData)->Arg(1024)->Arg(65536);
BENCHMARK(MacResourceDetect)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);
BENCHMARK(DirectCheck)->Arg(1024)->Arg(65536);

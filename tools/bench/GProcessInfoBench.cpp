// GProcessInfo::GetProcessIDs (the snapshot way) over the machine's
// processes, against the plain scan a program would make on this platform:
// list /proc and read each process's executable link.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "GASCIIEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GProcessInfo.h"
#include "GUnicodeEncoding.h"
#include "PWinPlatformEncodingFactory.h"
#include "PWinProcessInfo.h"

namespace {

// The encodings that text needs, started once as the core layer would.
void StartTextOnce()
{
    static const bool started = [] {
        GUnicodeEncoding::Initialize();
        GASCIIEncoding::SetInstance(new GASCIIEncoding);
        GUnicodeEncoding::SetInstance(new GUnicodeEncoding);
        GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
        return true;
    }();
    (void)started;
}

std::string OwnImageLeaf()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    return std::strrchr(path, '/') + 1;
}

std::vector<int32_t> PlainScan(const std::string& leaf)
{
    std::vector<int32_t> ids;
    DIR* folder = opendir("/proc");
    if (!folder)
        return ids;
    char path[sizeof(dirent::d_name) + 16], target[4096];
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        std::snprintf(path, sizeof path, "/proc/%s/exe", entry->d_name);
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        const char* slash = std::strrchr(target, '/');
        if (leaf == (slash ? slash + 1 : target))
            ids.push_back(std::atoi(entry->d_name));
    }
    closedir(folder);
    return ids;
}

void ProcessIDsBySnapshot(benchmark::State& state)
{
    StartTextOnce();
    PWinProcessInfo info;
    const GString name(OwnImageLeaf().c_str());
    GTable<int32_t> ids;
    for (auto _ : state) {
        info.GetProcessIDs(name, ids, false);
        benchmark::DoNotOptimize(ids.GetCount());
    }
    if (ids.GetCount() < 1)
        state.SkipWithError("the benchmark did not find itself");
}

void ProcessIDsByPlainScan(benchmark::State& state)
{
    const std::string leaf = OwnImageLeaf();
    std::vector<int32_t> ids;
    for (auto _ : state) {
        ids = PlainScan(leaf);
        benchmark::DoNotOptimize(ids.size());
    }
    if (ids.empty())
        state.SkipWithError("the scan did not find the benchmark");
}

}  // namespace

BENCHMARK(ProcessIDsBySnapshot);
BENCHMARK(ProcessIDsByPlainScan);

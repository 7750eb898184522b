// Folder listings against std::filesystem: a tree of n files in folders of
// 1,000, listed whole (every kind, descending into the folders) by
// GFileSystemIterator, and by the recursive directory iterator with a
// stat(2) per entry, as a program needs for each entry's attributes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "FoundationsBenchSupport.h"
#include "GFileSystemIterator.h"
#include "GPathName.h"

namespace {

const int cPerFolder = 1000;

std::string TreeName(int n)
{
    return "tree" + std::to_string(n);
}

// Makes the tree once.
const std::string& Tree(int n)
{
    static std::string made[2];
    std::string& path = made[n >= 50000 ? 1 : 0];
    if (!path.empty())
        return path;
    path = FoundationsBench::Start() + "/drive_c/" + TreeName(n);
    for (int i = 0; i < n; ++i) {
        const std::string folder = path + "/folder" + std::to_string(i / cPerFolder);
        if (i % cPerFolder == 0)
            std::filesystem::create_directories(folder);
        const int fd = open((folder + "/file" + std::to_string(i) + ".txt").c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC, 0644);
        close(fd);
    }
    return path;
}

void GFileSystemIteratorList(benchmark::State& state)
{
    const int n = int(state.range(0));
    Tree(n);
    const GPathName folder(("C:/" + TreeName(n)).c_str());
    for (auto _ : state) {
        int64_t entries = 0;
        for (GFileSystemIterator it(folder, -1, 2); it != GFileSystemIterator(); ++it)
            ++entries;
        if (entries != n + (n + cPerFolder - 1) / cPerFolder)
            state.SkipWithError("the listing is not whole");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void RecursiveDirectoryIteratorStat(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& tree = Tree(n);
    for (auto _ : state) {
        int64_t entries = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
            struct stat info;
            if (stat(entry.path().c_str(), &info) == 0)
                ++entries;
        }
        if (entries != n + (n + cPerFolder - 1) / cPerFolder)
            state.SkipWithError("the listing is not whole");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(GFileSystemIteratorList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecursiveDirectoryIteratorStat)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

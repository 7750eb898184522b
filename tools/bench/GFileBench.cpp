// File streams against the system calls they stand on: 4 KiB reads of a
// 16 MiB file through GFileInStream against read(2), and 4 KiB writes
// through GFileOutStream against write(2), each starting over at the
// beginning of the file when it has been read or written whole.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FoundationsBenchSupport.h"
#include "GBuffer.h"
#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GPathName.h"

namespace {

const int cBlock = 4096;
const int cBlocks = 4096;  // 16 MiB

const std::string& PosixData()
{
    static std::string path;
    if (path.empty()) {
        path = FoundationsBench::Start() + "/drive_c/data.bin";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<char> block(cBlock, 'x');
        for (int i = 0; i < cBlocks; ++i)
            if (write(fd, block.data(), block.size()) != cBlock)
                break;
        close(fd);
    }
    return path;
}

void GFileInStreamRead4K(benchmark::State& state)
{
    PosixData();
    GFileInStream in(GPathName("C:/data.bin"));
    GBuffer block;
    for (auto _ : state) {
        if (in.Read(block, cBlock) < 1) {
            in.Reset();
            in.Read(block, cBlock);
        }
        benchmark::DoNotOptimize(block.GetRawData());
    }
    state.SetBytesProcessed(state.iterations() * cBlock);
}

void Read4K(benchmark::State& state)
{
    const int fd = open(PosixData().c_str(), O_RDONLY);
    std::vector<char> block(cBlock);
    for (auto _ : state) {
        if (read(fd, block.data(), cBlock) < 1) {
            lseek(fd, 0, SEEK_SET);
            benchmark::DoNotOptimize(read(fd, block.data(), cBlock));
        }
        benchmark::DoNotOptimize(block.data());
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * cBlock);
}

void GFileOutStreamWrite4K(benchmark::State& state)
{
    FoundationsBench::Start();
    GFileOutStream out(GPathName("C:/written.bin"), true);
    GBuffer block;
    block.SetLength(cBlock);
    for (int i = 0; i < cBlock; ++i)
        block.GetWritePtr()[i] = 'y';
    int written = 0;
    for (auto _ : state) {
        if (++written == cBlocks) {
            written = 0;
            out.Reset();
        }
        out.Write(block);
    }
    state.SetBytesProcessed(state.iterations() * cBlock);
}

void Write4K(benchmark::State& state)
{
    const std::string path = FoundationsBench::Start() + "/drive_c/written-posix.bin";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char> block(cBlock, 'y');
    int written = 0;
    for (auto _ : state) {
        if (++written == cBlocks) {
            written = 0;
            lseek(fd, 0, SEEK_SET);
        }
        benchmark::DoNotOptimize(write(fd, block.data(), cBlock));
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * cBlock);
}

}  // namespace

BENCHMARK(GFileInStreamRead4K);
BENCHMARK(Read4K);
BENCHMARK(GFileOutStreamWrite4K);
BENCHMARK(Write4K);

// The JBIG2 filter against the jbig2dec library in embedded mode, on the
// eight CCITT test charts of jbigkit-testdata (1728 x 2376 pixels each), each
// page coded once as a template-0 region with TPGDON, once as an MMR region
// (libtiff's Group 4 code) and as a text page in both codings (every
// 8-connected component a symbol of one dictionary, placed by one text
// region). Both decode the same stream from memory
// into a whole page. Run with --benchmark_repetitions to get medians.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JBIG2BenchRuns.h"
#include "JBIG2SymbolEncoder.h"
#include "JBIG2TestEncoder.h"

// The process's environment, handed to every spawned tool so that it runs with the benchmark's own
// variables, such as TMPDIR.
extern char** environ;

namespace {

using JBIG2TestEncoder::Picture;

// Runs the argument vector and waits; true on exit status 0.
bool Run(const std::vector<std::string>& argv)
{
    // The pointers come from c_str() of the caller's strings, so they stay valid while argv lives,
    // which covers the spawn and the wait. The trailing null ends the vector, as posix_spawnp
    // requires.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A spawn failure, such as a tool missing from PATH, returns false before this line, and a
    // child killed by a signal fails WIFEXITED.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempPath(const std::string& name)
{
    const char* dir = getenv("TMPDIR");
    // The process id keeps concurrent benchmark processes off each other's files, and TMPDIR is
    // used instead of /tmp when it is set.
    return std::string(dir ? dir : "/tmp") + "/jbig2bench-" + std::to_string(getpid()) + "-" + name;
}

// Reads n bytes at offset at as one unsigned number, big- or little-endian. Bytes past the end
// count as 0, so a truncated TIFF gives zeros instead of reading out of range. Example: bytes 01
// 02 with n 2 give 0x0102 big-endian and 0x0201 little-endian.
uint32_t Get(const std::string& t, size_t at, int n, bool big)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t b = at + size_t(i) < t.size() ? uint8_t(t[at + size_t(i)]) : 0;
        v |= big ? b << (8 * (n - 1 - i)) : b << (8 * i);
    }
    return v;
}

// The single strip of a TIFF file.
std::string Strip(const std::string& tiff)
{
    // "MM" marks a big-endian TIFF, and anything else is read little-endian. The word at offset 4
    // is the first IFD's offset, and only that IFD is read.
    const bool big = tiff.compare(0, 2, "MM") == 0;
    const uint32_t ifd = Get(tiff, 4, 4, big);
    const uint32_t entries = Get(tiff, ifd, 2, big);
    uint32_t offset = 0, count = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        // After the 2-byte entry count, each entry is 12 bytes: tag, type, value count, then the
        // value field. A type 3 (SHORT) value sits in the field's first 2 bytes.
        const size_t e = ifd + 2 + size_t(i) * 12;
        const uint32_t tag = Get(tiff, e, 2, big), type = Get(tiff, e + 2, 2, big);
        const uint32_t value = type == 3 ? Get(tiff, e + 8, 2, big) : Get(tiff, e + 8, 4, big);
        // Tags 273 and 279 are StripOffsets and StripByteCounts. Taking their value fields
        // directly as offset and length needs a single strip, which the -rowsperstrip argument
        // below asks for. With either tag absent, substr gives an empty strip.
        if (tag == 273)
            offset = value;
        if (tag == 279)
            count = value;
    }
    return tiff.substr(offset, count);
}

using Stream = JBIG2BenchStream;

// Chart n (1 to 8) as a page stream, arithmetic or MMR.
const Stream& ChartStream(int n, bool mmr)
{
    // One cached stream per chart and coding, built on first use before the timed loop: slot
    // (n-1)*2 + mmr, so chart 3 in MMR is slot 5. Non-empty data marks a built slot, and the
    // vector never grows, so returned references stay valid.
    static std::vector<Stream> streams(16);
    Stream& s = streams[size_t((n - 1) * 2 + (mmr ? 1 : 0))];
    if (!s.data.empty())
        return s;
    const std::string pbm = TempPath("chart.pbm");
    const std::string tif = TempPath("chart.tif");
    Picture p;
    if (!Run({"jbgtopbm", "/usr/share/jbigkit-testdata/ccitt" + std::to_string(n) + ".jbg", pbm}) ||
        !JBIG2TestEncoder::FromPBM(ReadFile(pbm), p)) {
        fprintf(stderr, "chart %d cannot be read (jbigkit-bin, jbigkit-testdata)\n", n);
        abort();
    }
    using namespace JBIG2TestEncoder;
    s.data = Segment(0, 48, {}, PageInformation(uint32_t(p.width), uint32_t(p.height), 0));
    if (mmr) {
        // pnmtotiff writes the TIFF to its standard output: run it through a
        // file descriptor of ours.
        pid_t pid;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, tif.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // -g4 selects Group 4 (MMR) compression. A rows-per-strip count above the chart's 2,376
        // rows keeps the image in one strip for Strip. The file action set up above makes
        // pnmtotiff's standard output land in the TIFF file.
        std::vector<std::string> argv{"pnmtotiff", "-g4", "-rowsperstrip", "1000000", pbm};
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(&a[0]);
        args.push_back(nullptr);
        int status = 1;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
            waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        s.data += Segment(1, 38, {}, MMRRegionData(p, 0, 0, 0, Strip(ReadFile(tif))));
    } else {
        int at[8];
        NominalAt(0, at);
        s.data += Segment(1, 38, {}, GenericRegionData(p, 0, 0, 0, 0, at, true));
    }
    // The expected decoded size is one bit per pixel, with rows padded to whole bytes. For 1728 x
    // 2376 this is 216 bytes per row times 2,376 rows, or 513,216 bytes.
    s.pageBytes = size_t(p.height) * size_t((p.width + 7) / 8);
    std::remove(pbm.c_str());
    std::remove(tif.c_str());
    return s;
}

// The picture's 8-connected components, each with only its own pixels.
std::vector<JBIG2TestEncoder::Component> Components(const Picture& p)
{
    // label holds -1 for pixels not yet reached, and otherwise the index in out of the owning
    // component.
    std::vector<int32_t> label(p.pixels.size(), -1);
    std::vector<JBIG2TestEncoder::Component> out;
    std::vector<std::pair<int32_t, int32_t>> stack, members;
    for (int32_t y0 = 0; y0 < p.height; ++y0)
        for (int32_t x0 = 0; x0 < p.width; ++x0) {
            const size_t i0 = size_t(y0) * size_t(p.width) + size_t(x0);
            if (!p.pixels[i0] || label[i0] >= 0)
                continue;
            const int32_t id = int32_t(out.size());
            label[i0] = id;
            // An explicit stack keeps large components from exhausting the call stack. Pixels are
            // labelled when pushed, so each one is pushed and collected exactly once.
            stack.assign(1, {x0, y0});
            members.clear();
            int32_t minX = x0, maxX = x0, minY = y0, maxY = y0;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                members.push_back({x, y});
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                // The loop covers the eight neighbours plus the pixel itself, which is already
                // labelled and so skipped. Diagonal contact joins pixels: (0,0) and (1,1) form one
                // 2 x 2 component.
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height)
                            continue;
                        const size_t n = size_t(ny) * size_t(p.width) + size_t(nx);
                        if (p.pixels[n] && label[n] < 0) {
                            label[n] = id;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            JBIG2TestEncoder::Component c;
            c.x = minX;
            c.y = minY;
            // The bitmap spans the bounding box but gets only this component's members, so pixels
            // of other components inside the box stay white.
            c.bitmap = Picture(maxX - minX + 1, maxY - minY + 1);
            for (const auto& [x, y] : members)
                c.bitmap.Set(x - minX, y - minY, 1);
            out.push_back(std::move(c));
        }
    return out;
}

// Chart n as a text page, arithmetic or Huffman coded.
const Stream& TextStream(int n, bool huffman)
{
    // This cache is separate from ChartStream's and indexed the same way, with slot (n-1)*2 +
    // huffman.
    static std::vector<Stream> streams(16);
    Stream& s = streams[size_t((n - 1) * 2 + (huffman ? 1 : 0))];
    if (!s.data.empty())
        return s;
    const std::string pbm = TempPath("chart.pbm");
    Picture p;
    if (!Run({"jbgtopbm", "/usr/share/jbigkit-testdata/ccitt" + std::to_string(n) + ".jbg", pbm}) ||
        !JBIG2TestEncoder::FromPBM(ReadFile(pbm), p)) {
        fprintf(stderr, "chart %d cannot be read (jbigkit-bin, jbigkit-testdata)\n", n);
        abort();
    }
    std::remove(pbm.c_str());
    s.data = JBIG2TestEncoder::TextPageStream(p.width, p.height, Components(p), huffman);
    s.pageBytes = size_t(p.height) * size_t((p.width + 7) / 8);
    return s;
}

void BM_JBIG2Generic_Ours(benchmark::State& state)
{
    // state.range(0) is the chart number from DenseRange. The stream is built, or fetched from the
    // cache, before the timed loop starts.
    DecodeWithFilter(state, ChartStream(int(state.range(0)), false));
}
void BM_JBIG2Generic_Jbig2dec(benchmark::State& state)
{
    DecodeWithJbig2dec(state, ChartStream(int(state.range(0)), false));
}
void BM_JBIG2MMR_Ours(benchmark::State& state)
{
    DecodeWithFilter(state, ChartStream(int(state.range(0)), true));
}
void BM_JBIG2MMR_Jbig2dec(benchmark::State& state)
{
    DecodeWithJbig2dec(state, ChartStream(int(state.range(0)), true));
}
void BM_JBIG2Text_Ours(benchmark::State& state)
{
    DecodeWithFilter(state, TextStream(int(state.range(0)), false));
}
void BM_JBIG2Text_Jbig2dec(benchmark::State& state)
{
    DecodeWithJbig2dec(state, TextStream(int(state.range(0)), false));
}
void BM_JBIG2TextHuffman_Ours(benchmark::State& state)
{
    DecodeWithFilter(state, TextStream(int(state.range(0)), true));
}
void BM_JBIG2TextHuffman_Jbig2dec(benchmark::State& state)
{
    DecodeWithJbig2dec(state, TextStream(int(state.range(0)), true));
}

// DenseRange(1, 8) registers one run per chart. Each Ours and Jbig2dec pair gets the same
// arguments, so their results line up chart by chart.
BENCHMARK(BM_JBIG2Generic_Ours)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2Generic_Jbig2dec)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2MMR_Ours)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2MMR_Jbig2dec)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2Text_Ours)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2Text_Jbig2dec)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2TextHuffman_Ours)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2TextHuffman_Jbig2dec)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

}  // namespace

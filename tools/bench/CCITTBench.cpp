// The fax filters on the eight CCITT test charts (jbigkit-testdata, turned
// into pages by jbgtopbm when the benchmark starts) against libtiff's fax
// codec on the same data: decoding a strip (TIFFReadEncodedStrip from a TIFF
// file in memory) and encoding the page into one (TIFFWriteEncodedStrip), in
// Group 4 and in one- and two-dimensional Group 3 with end-of-line codes.
// The pages and their codings are made before the timed loops. Run with
// --benchmark_repetitions to get medians.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GCCITTDecode.h"
#include "GCCITTEncode.h"
#include "GMemoryInStream.h"

extern char** environ;

namespace {

const int cWidth = 1728;
const int cHeight = 2376;
const int cRowBytes = cWidth / 8;

std::string Chart(int n)
{
    char folder[] = "/tmp/ccittbenchXXXXXX";
    if (!mkdtemp(folder))
        return std::string();
    const std::string out = std::string(folder) + "/chart.pbm";
    const std::string in = "/usr/share/jbigkit-testdata/ccitt" + std::to_string(n) + ".jbg";
    const char* argv[] = {"jbgtopbm", in.c_str(), out.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "jbgtopbm", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) != pid)
        return std::string();
    std::ifstream f(out, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    unlink(out.c_str());
    rmdir(folder);
    const std::string pbm = text.str();
    // "P4", width, height, one blank, then the rows.
    size_t pos = 2;
    for (int field = 0; field < 2; ++field) {
        while (pos < pbm.size() && isspace(static_cast<unsigned char>(pbm[pos])))
            ++pos;
        while (pos < pbm.size() && isdigit(static_cast<unsigned char>(pbm[pos])))
            ++pos;
    }
    return pbm.substr(pos + 1);
}

const std::vector<std::string>& Pages()
{
    static std::vector<std::string> pages;
    if (pages.empty())
        for (int n = 1; n <= 8; ++n)
            pages.push_back(Chart(n));
    return pages;
}

// A TIFF file in memory for libtiff.
struct Memory {
    std::string bytes;
    toff_t pos = 0;
};

tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t n)
{
    Memory* m = static_cast<Memory*>(h);
    const tsize_t k = std::max<tsize_t>(0, std::min<tsize_t>(n, tsize_t(m->bytes.size()) - tsize_t(m->pos)));
    std::memcpy(buf, m->bytes.data() + m->pos, size_t(k));
    m->pos += toff_t(k);
    return k;
}

tsize_t MemWrite(thandle_t h, tdata_t buf, tsize_t n)
{
    Memory* m = static_cast<Memory*>(h);
    if (m->pos + toff_t(n) > m->bytes.size())
        m->bytes.resize(size_t(m->pos + toff_t(n)));
    std::memcpy(&m->bytes[size_t(m->pos)], buf, size_t(n));
    m->pos += toff_t(n);
    return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    Memory* m = static_cast<Memory*>(h);
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->bytes.size() + off;
    return m->pos;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* Open(Memory& m, const char* mode)
{
    return TIFFClientOpen("bench", mode, &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
}

// The codings compared.
enum Coding { eGroup4, eGroup3TwoD, eGroup3OneD };

void SetTags(TIFF* t, Coding coding)
{
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, cWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, cHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, cHeight);
    TIFFSetField(t, TIFFTAG_COMPRESSION, coding == eGroup4 ? COMPRESSION_CCITTFAX4 : COMPRESSION_CCITTFAX3);
    if (coding != eGroup4)
        TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, coding == eGroup3TwoD ? GROUP3OPT_2DENCODING : 0);
}

std::string LibtiffEncode(const std::string& page, Coding coding)
{
    Memory m;
    TIFF* t = Open(m, "w");
    SetTags(t, coding);
    TIFFWriteEncodedStrip(t, 0, const_cast<char*>(page.data()), tsize_t(page.size()));
    TIFFClose(t);
    return m.bytes;
}

// The strip of a one-strip file libtiff wrote.
std::string StripOf(const std::string& file)
{
    Memory m{file, 0};
    TIFF* t = Open(m, "r");
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
    std::string strip = file.substr(size_t(offsets[0]), size_t(counts[0]));
    TIFFClose(t);
    return strip;
}

struct Coded {
    std::string file, strip;
};

const std::vector<Coded>& CodedPages(Coding coding)
{
    static std::vector<Coded> coded[3];
    std::vector<Coded>& c = coded[coding];
    if (c.empty())
        for (const std::string& page : Pages()) {
            const std::string file = LibtiffEncode(page, coding);
            c.push_back(Coded{file, StripOf(file)});
        }
    return c;
}

// The filters' K for each coding.
int32_t KOf(Coding coding)
{
    return coding == eGroup4 ? -1 : coding == eGroup3TwoD ? 1 : 0;
}

GInStream* Decoder(const GBuffer& strip, Coding coding)
{
    // A TIFF strip carries no end mark: the rows are given.
    const bool group4 = coding == eGroup4;
    return new GCCITTDecode(new GMemoryInStream(strip), KOf(coding), !group4, false, cWidth, cHeight, group4, true, 0);
}

void DecodeFilter(benchmark::State& state, Coding coding)
{
    std::vector<GBuffer> strips;
    for (const Coded& c : CodedPages(coding))
        strips.emplace_back(reinterpret_cast<const unsigned char*>(c.strip.data()), int32_t(c.strip.size()));
    GBuffer out;
    for (auto _ : state) {
        for (const GBuffer& strip : strips) {
            GInStream* d = Decoder(strip, coding);
            int64_t total = 0;
            for (int32_t n; (n = d->Read(out, 1 << 20)) > 0;)
                total += n;
            delete d;
            if (total != int64_t(cRowBytes) * cHeight)
                state.SkipWithError("short decoding");
        }
    }
}

void DecodeLibtiff(benchmark::State& state, Coding coding)
{
    std::vector<unsigned char> page(size_t(cRowBytes) * cHeight);
    CodedPages(coding);
    for (auto _ : state) {
        for (const Coded& c : CodedPages(coding)) {
            Memory m{c.file, 0};
            TIFF* t = Open(m, "r");
            if (TIFFReadEncodedStrip(t, 0, page.data(), tsize_t(page.size())) != tsize_t(page.size()))
                state.SkipWithError("libtiff failed");
            TIFFClose(t);
            benchmark::DoNotOptimize(page.data());
        }
    }
}

void EncodeFilter(benchmark::State& state, Coding coding)
{
    std::vector<GBuffer> pages;
    for (const std::string& p : Pages())
        pages.emplace_back(reinterpret_cast<const unsigned char*>(p.data()), int32_t(p.size()));
    GBuffer out;
    for (auto _ : state) {
        for (const GBuffer& page : pages) {
            GCCITTEncode e(new GMemoryInStream(page), KOf(coding), coding != eGroup4, false, cWidth, cHeight, false,
                           true, 0);
            while (e.Read(out, 1 << 20) > 0)
                benchmark::DoNotOptimize(out.GetPtr());
        }
    }
}

void EncodeLibtiff(benchmark::State& state, Coding coding)
{
    Pages();
    for (auto _ : state)
        for (const std::string& page : Pages())
            benchmark::DoNotOptimize(LibtiffEncode(page, coding).size());
}

void BM_CCITTDecodeGroup4_Filter(benchmark::State& s) { DecodeFilter(s, eGroup4); }
void BM_CCITTDecodeGroup4_Libtiff(benchmark::State& s) { DecodeLibtiff(s, eGroup4); }
void BM_CCITTDecodeGroup3TwoD_Filter(benchmark::State& s) { DecodeFilter(s, eGroup3TwoD); }
void BM_CCITTDecodeGroup3TwoD_Libtiff(benchmark::State& s) { DecodeLibtiff(s, eGroup3TwoD); }
void BM_CCITTDecodeGroup3OneD_Filter(benchmark::State& s) { DecodeFilter(s, eGroup3OneD); }
void BM_CCITTDecodeGroup3OneD_Libtiff(benchmark::State& s) { DecodeLibtiff(s, eGroup3OneD); }
void BM_CCITTEncodeGroup4_Filter(benchmark::State& s) { EncodeFilter(s, eGroup4); }
void BM_CCITTEncodeGroup4_Libtiff(benchmark::State& s) { EncodeLibtiff(s, eGroup4); }
void BM_CCITTEncodeGroup3TwoD_Filter(benchmark::State& s) { EncodeFilter(s, eGroup3TwoD); }
void BM_CCITTEncodeGroup3TwoD_Libtiff(benchmark::State& s) { EncodeLibtiff(s, eGroup3TwoD); }
void BM_CCITTEncodeGroup3OneD_Filter(benchmark::State& s) { EncodeFilter(s, eGroup3OneD); }
void BM_CCITTEncodeGroup3OneD_Libtiff(benchmark::State& s) { EncodeLibtiff(s, eGroup3OneD); }
BENCHMARK(BM_CCITTDecodeGroup4_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTDecodeGroup4_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTDecodeGroup3TwoD_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTDecodeGroup3TwoD_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTDecodeGroup3OneD_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTDecodeGroup3OneD_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTEncodeGroup4_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTEncodeGroup4_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTEncodeGroup3TwoD_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTEncodeGroup3TwoD_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTEncodeGroup3OneD_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCITTEncodeGroup3OneD_Libtiff)->Unit(benchmark::kMillisecond);

}  // namespace

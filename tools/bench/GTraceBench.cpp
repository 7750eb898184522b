// The trace against the C library: a record for a category that is off (the
// cost every switched-off trace call pays), and a written record against
// fprintf and fflush of the same bytes into a file of the same folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "GASCIIEncoding.h"
#include "GDateTime.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GPlatformEncodingFactory.h"
#include "GStringPool.h"
#include "GTrace.h"
#include "GUnicodeEncoding.h"
#include "GUTF8Encoding.h"
#include "GWinAnsiEncoding.h"
#include "PWin32FileSystemImp.h"
#include "PWinPlatformEncodingFactory.h"
#include "StandIn.h"

namespace {

const char* const cMessage = "a message of a usual length for a trace record";

// A sandbox of its own, the encodings, the string pool and the date texts,
// as the core layer starts them; the trace reads the given settings.
class TraceSetup {
public:
    explicit TraceSetup(const std::string& defaults)
    {
        char pattern[] = "/tmp/trace-bench-XXXXXX";
        mRoot = mkdtemp(pattern);
        setenv("STANDIN_ROOT", mRoot.c_str(), 1);
        GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
        GUnicodeEncoding::Initialize();
        GASCIIEncoding::SetInstance(new GASCIIEncoding);
        GUnicodeEncoding::SetInstance(new GUnicodeEncoding);
        GUTF8Encoding::SetInstance(new GUTF8Encoding);
        GWinAnsiEncoding::SetInstance(new GWinAnsiEncoding);
        GStringPool::Initialize();
        GDateTime::Initialize();
        std::string debug;
        StandIn::ToPosixPath(
            StandIn::ToUtf16(std::string(GFileSystemBase<PWin32FileSystemImp>::GetDebugFolder()
                                             .GetWin32PathString()
                                             .GetBuffer(GUTF8Encoding::GetInstance()))),
            debug);
        mDebugFolder = debug;
        std::filesystem::create_directories(mDebugFolder);
        const std::string leaf = std::filesystem::read_symlink("/proc/self/exe").filename().string();
        std::ofstream(mDebugFolder + "/" + leaf + ".tpr", std::ios::binary)
            << "#BEGINPREFS\r\n\"Defaults\"\r\n#BEGINDICT\r\n" << defaults << "#ENDDICT\r\n#ENDPREFS\r\n";
        GTrace::SetInstance(new GTrace);
    }
    ~TraceSetup()
    {
        GTrace::SetInstance(nullptr);
        GStringPool::Finalize();
        GUnicodeEncoding::Finalize();
        GWinAnsiEncoding::SetInstance(nullptr);
        GUTF8Encoding::SetInstance(nullptr);
        GUnicodeEncoding::SetInstance(nullptr);
        GASCIIEncoding::SetInstance(nullptr);
        GPlatformEncodingFactory::SetInstance(nullptr);
        std::filesystem::remove_all(mRoot);
    }
    const std::string& DebugFolder() const { return mDebugFolder; }

private:
    std::string mRoot;
    std::string mDebugFolder;
};

void TraceCategoryOff(benchmark::State& state)
{
    TraceSetup setup("\"Log\" \"FALSE\"\r\n");
    GTrace& trace = *GTrace::GetInstance();
    const GBuffer category("Export");
    const GCodeLocation location(__FILE__, __LINE__, __func__);
    for (auto _ : state)
        trace.Trace(category, location, cMessage);
}
BENCHMARK(TraceCategoryOff);

void TraceRecordWritten(benchmark::State& state)
{
    TraceSetup setup("\"Log\" \"TRUE\"\r\n");
    GTrace& trace = *GTrace::GetInstance();
    const GBuffer category("Export");
    const GCodeLocation location(__FILE__, __LINE__, __func__);
    for (auto _ : state)
        trace.Trace(category, location, cMessage);
}
BENCHMARK(TraceRecordWritten);

// The log's own file is written through to the disk at every record (its
// open mode asks for it); this one, opened by the file stream's default mode,
// is not, like the C library's file below.
void TraceRecordWrittenCached(benchmark::State& state)
{
    TraceSetup setup("\"Log\" \"TRUE\"\r\n");
    GTrace::SetInstance(nullptr);
    GPathName log = GFileSystemBase<PWin32FileSystemImp>::GetDebugFolder();
    log /= GPathName("cached.tra");
    GTrace::SetInstance(new GTrace(GAutoPtr<GOutStream>(new GFileOutStream(log, true))));
    GTrace& trace = *GTrace::GetInstance();
    const GBuffer category("Export");
    const GCodeLocation location(__FILE__, __LINE__, __func__);
    for (auto _ : state)
        trace.Trace(category, location, cMessage);
}
BENCHMARK(TraceRecordWrittenCached);

// The same record formatted and written by the C library: prefix, category,
// location, local time and message, flushed after each record, and with
// `sync` written through to the disk as the log is.
void FprintfRecord(benchmark::State& state, bool sync)
{
    TraceSetup setup("\"Log\" \"FALSE\"\r\n");
    FILE* file = std::fopen((setup.DebugFolder() + "/peer.log").c_str(), "wb");
    const int line = __LINE__;
    for (auto _ : state) {
        const std::time_t now = std::time(nullptr);
        std::tm local;
        localtime_r(&now, &local);
        std::fprintf(file, "\n%s%s %s:%d@%s %02d:%02d:%02d %s", " *** ", "Export", "GTraceBench.cpp", line,
                     __func__, local.tm_hour, local.tm_min, local.tm_sec, cMessage);
        std::fflush(file);
        if (sync)
            fdatasync(fileno(file));
    }
    std::fclose(file);
}

void FprintfRecordWritten(benchmark::State& state)
{
    FprintfRecord(state, false);
}
BENCHMARK(FprintfRecordWritten);

void FprintfRecordWrittenThrough(benchmark::State& state)
{
    FprintfRecord(state, true);
}
BENCHMARK(FprintfRecordWrittenThrough);

}  // namespace

// The export dialog's listing of the Ostranes (GVPTSaveAsSupport's
// GetPluginOstranes, then GetDisplayName for each name) over registries of
// 20 and 500 entries, against the floor of that work: one reading of the
// registry file and one parse of each value's dictionary text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GBasicFrameworkCoreLayer.h"
#include "GDict.h"
#include "GPPRegistry.h"
#include "GPrefSharedFileModule.h"
#include "GQStringSupport.h"
#include "GTable.h"
#include "GUnicodeEncoding.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"

namespace {

// Turns a multi-line dictionary into one quoted value: CR is dropped, LF becomes backslash-n, and
// quotes and backslashes get a backslash. Example: the text a"b CR LF becomes a\"b\n.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// A registry of `count` plug-in Ostranes, written as the printer processor
// writes it (UTF-16 with its mark, CR LF).
void WriteRegistry(int count)
{
    std::string text = "#BEGINPREFS\r\n\r\n\"PrinterProcessorRegistry\"\r\n#BEGINDICT\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string value = "#BEGINDICT\r\n\"ActorName\" \"Ostrane " + n +
                                  "\"\r\n\"ApplicationPath\" \"C:/Program Files/Ostrane/Ostrane" + n +
                                  ".exe\"\r\n\"ContextFilePath\" \"C:/Ostranes/Package" + n +
                                  ".zip\"\r\n\"IsVirtualPrinter\" \"false\"\r\n\"IsPlugin\" \"true\"\r\n"
                                  "\"PDFSettings\" \"Press Quality " + n + "\"\r\n\"OstraneName\" \"Workflow " + n +
                                  "\"\r\n\"OstraneIconPath\" \"C:/Ostranes/Icon" + n + ".png\"\r\n#ENDDICT\r\n";
        // Each key is 100000 + i followed by "ab0c", so keys are distinct and, for these counts,
        // all the same length: entry 7 gets "100007ab0c".
        text += "\"" + std::to_string(100000 + i) + "ab0c\" \"" + Escaped(value) + "\"\r\n";
    }
    text += "#ENDDICT\r\n\r\n#ENDPREFS\r\n";
    // This writes UTF-16LE: the FF FE mark, then each byte followed by a zero byte. That encodes
    // each character correctly only because all of the text is ASCII.
    std::string bytes = "\xFF\xFE";
    for (char c : text)
        bytes += std::string{c, '\0'};
    const std::string path = GQStringSupport::ToQString(GPPRegistry::GetRegistryPath()).toStdString();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The file is truncated and fully rewritten, so no entries from an earlier, larger registry
    // remain.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Start(int count)
{
    // The temporary root and the support layer are set up once per process, with STANDIN_ROOT set
    // before Initialize runs. Either failure aborts, since no run can proceed.
    static bool started = false;
    if (!started) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ostrane-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("STANDIN_ROOT", pattern.c_str(), 1);
        if (!GVPTSupportLayer::Initialize())
            std::abort();
        started = true;
    }
    // The registry is rewritten on every call, so each argument's run, 20 or 500, reads exactly
    // that many entries before its timed loop.
    WriteRegistry(count);
}

void OstraneListing(benchmark::State& state)
{
    Start(int(state.range(0)));
    for (auto _ : state) {
        GTable<GString> names;
        GVPTSaveAsSupport::GetPluginOstranes(names);
        int shown = 0;
        for (int32_t i = 0; i < names.GetCount(); ++i) {
            GString text;
            shown += GVPTSaveAsSupport::GetDisplayName(names[i], text) ? 1 : 0;
        }
        // Only names whose GetDisplayName succeeds are counted, and any count other than range(0)
        // marks the run failed.
        if (shown != state.range(0))
            state.SkipWithError("not every Ostrane was listed");
    }
}

// One reading of the file, one parse of each value.
void OstraneListingFloor(benchmark::State& state)
{
    Start(int(state.range(0)));
    for (auto _ : state) {
        // The module is opened afresh in each iteration, so reading and decoding the registry file
        // is timed every time.
        GPrefSharedFileModule module(GPPRegistry::GetRegistryPath(), GUnicodeEncoding::GetInstance());
        GTable<GBuffer> keys;
        const GBuffer group("PrinterProcessorRegistry");
        module.GetGroupPreferences(group, keys);
        int parsed = 0;
        for (int32_t i = 0; i < keys.GetCount(); ++i) {
            GDict<GBuffer, GString> record;
            parsed += record.FromString(module.Get(group, keys[i])) ? 1 : 0;
        }
        if (parsed != state.range(0))
            state.SkipWithError("not every value parsed");
    }
}

}  // namespace

BENCHMARK(OstraneListing)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(OstraneListingFloor)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

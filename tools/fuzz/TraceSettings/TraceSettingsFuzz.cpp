// The trace's settings file (.tpr) of arbitrary bytes: reading it never
// fails; every category's logging and alert flags are what the file's groups
// say (its own group's "Log" and "Assert", else the defaults of its kind from
// the group "Defaults"), as the preference reader reads the same file; and a
// record is written exactly for a logged category, made of a line feed, the
// indentation, the prefix, the category and, last, the message.
#include <cstdlib>
#include <string>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GFileSystemBase.h"
#include "GMemoryOutStream.h"
#include "GPlatformEncoding.h"
#include "GPrefFileModule.h"
#include "GTrace.h"
#include "PWin32FileSystemImp.h"

namespace {

using FileSystem = GFileSystemBase<PWin32FileSystemImp>;

struct Flags {
    bool log, alert;
};

// "1"/"TRUE" and "0"/"FALSE" in any case set a flag; other values leave it.
void Apply(const GPrefModule& prefs, const GBuffer& group, const char* key, bool& flag)
{
    GString value = prefs.Get(group, GBuffer(key));
    value.ToUpper();
    if (value == GString("1") || value == GString("TRUE"))
        flag = true;
    else if (value == GString("0") || value == GString("FALSE"))
        flag = false;
}

Flags Expected(const GPrefModule& prefs, const GBuffer& category)
{
    const GBuffer defaults("Defaults");
    const std::string name(reinterpret_cast<const char*>(category.GetPtr()), size_t(category.GetLength()));
    const bool assertion = name.size() >= 2 && name.compare(name.size() - 2, 2, "AS") == 0;
    const bool detail = name.size() >= 2 && name.compare(name.size() - 2, 2, "DE") == 0;
    Flags flags{false, false};
    Apply(prefs, defaults, assertion ? "LogAssert" : detail ? "LogDetail" : "Log", flags.log);
    Apply(prefs, defaults, assertion ? "AssertOnAssert" : detail ? "AssertOnDetail" : "AssertOnLog", flags.alert);
    GTable<GBuffer> groups;
    prefs.GetGroupNames(groups);
    for (int32_t i = 0; i < groups.GetCount(); ++i)
        if (groups[i] == category && !(category == defaults)) {
            Apply(prefs, category, "Log", flags.log);
            Apply(prefs, category, "Assert", flags.alert);
        }
    return flags;
}

std::string Text(const GBuffer& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

void CheckCategory(GTrace& trace, const GBuffer& written, const GPrefModule& prefs, const GBuffer& category)
{
    const Flags flags = Expected(prefs, category);
    if (trace.GetNeedsLogging(category) != flags.log || trace.GetAlertOnLog(category) != flags.alert)
        std::abort();
    const size_t before = size_t(written.GetLength());
    trace.Trace(category, GCodeLocation("fuzz.cpp", 1, "Fuzz"), "the message");
    const std::string record = Text(written).substr(before);
    if (flags.log != !record.empty())
        std::abort();
    if (flags.log && (record[0] != '\n' || record.find(Text(category)) == std::string::npos ||
                      record.compare(record.size() - 11, 11, "the message") != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    static const GPathName settings = [] {
        const GPathName folder = FileSystem::GetDebugFolder();
        FileSystem::CreateFolder(folder);
        return folder / GPathName(FileSystem::GetSpecialPath(-6).GetLeafWithoutExtension() + GString(".tpr"));
    }();
    const GPathName file = FuzzInputFile("settings.tpr", data, size);
    FileSystem::CopyAndRenameFile(file, settings, true, false);

    GBuffer written;
    GTrace trace(GAutoPtr<GOutStream>(new GMemoryOutStream(written)));
    const GPrefFileModule prefs(settings, nullptr);
    GTable<GBuffer> groups;
    prefs.GetGroupNames(groups);
    for (int32_t i = 0; i < groups.GetCount() && i < 16; ++i)
        CheckCategory(trace, written, prefs, groups[i]);
    for (const char* category : {"Plain", "CheckAS", "DumpDE", "Defaults"})
        CheckCategory(trace, written, prefs, GBuffer(category));
    return 0;
}

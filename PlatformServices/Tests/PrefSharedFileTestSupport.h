#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GPrefFileModule.h"
#include "GPrefSharedFileModule.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "LockFileTestSupport.h"
#include "PrefTestSupport.h"

// Shared preference file tests: files below C:/prefs, the lock waits recorded
// instead of slept (children that race for real sleep again).
class PrefSharedFileTest : public FileObjectTest {
protected:
    void SetUp() override
    {
        FileObjectTest::SetUp();
        std::filesystem::remove_all(CPosix("prefs"));
        std::filesystem::create_directories(CPosix("prefs"));
        LockWaitRecorder::Install();
    }
    void TearDown() override
    {
        LockWaitRecorder::Remove();
        FileObjectTest::TearDown();
    }

    static const GEncoding* Unicode() { return GUnicodeEncoding::GetInstance(); }

    // The preference text of a file holding one group, as the module writes
    // it in UTF-16: the byte-order mark, then CR LF line ends.
    static std::string OneGroupFile(const std::u16string& group,
                                    const std::u16string& entries)
    {
        return "\xFF\xFE" + Utf16LE(u"#BEGINPREFS\r\n\r\n\"" + group + u"\"\r\n#BEGINDICT\r\n" +
                                    entries + u"#ENDDICT\r\n\r\n#ENDPREFS\r\n");
    }
};

// Runs `work` in a child and reports its end: 0 when it returned, 1 when it
// threw a framework exception.
inline void RunAndExit(const std::function<void()>& work)
{
    try {
        work();
    } catch (const GException&) {
        _exit(1);
    }
    _exit(0);
}

// Both file-backed modules, for tests that hold for either: the file module
// in UTF-8, the shared one in UTF-16.
struct PrefFileModuleKind {
    const char* name;
    std::function<std::unique_ptr<GPrefModule>(const GPathName&)> open;
};

inline const std::vector<PrefFileModuleKind>& PrefFileModules()
{
    static const std::vector<PrefFileModuleKind> kinds = {
        {"file module",
         [](const GPathName& path) { return std::make_unique<GPrefFileModule>(path, GUTF8Encoding::GetInstance()); }},
        {"shared file module",
         [](const GPathName& path) {
             return std::make_unique<GPrefSharedFileModule>(path, GUnicodeEncoding::GetInstance());
         }},
    };
    return kinds;
}

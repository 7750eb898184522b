// NTFS streams are not emulated: a path naming a stream fails as on a volume
// without streams, and the native module whose query lists streams is not
// there, so callers take their data-fork-only fall-backs.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "FileTestSupport.h"

namespace {

using namespace FileTests;

TEST(StreamNames, APathWithAStreamSuffixIsAnInvalidName)
{
    std::filesystem::create_directories(StandIn::DriveCFolder());
    WriteText(CPosix("plain.txt"), "data");
    const std::u16string file = CPath("plain.txt");
    for (const std::u16string& path : {file + u":Zone.Identifier:$DATA", file + u":rsrc", file + u"::$DATA",
                                       u"\\\\?\\" + file + u":rsrc:$DATA", CPath("missing.txt") + u":rsrc"}) {
        for (DWORD disposition : {DWORD(CREATE_NEW), DWORD(CREATE_ALWAYS), DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS)}) {
            SetLastError(0);
            const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
            EXPECT_EQ(handle, INVALID_HANDLE_VALUE) << StandIn::ToUtf8(path);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME)) << StandIn::ToUtf8(path);
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
        }
    }
    // Nothing named with a colon was made beside the file, and the file kept its bytes.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(StandIn::DriveCFolder())) {
        EXPECT_EQ(entry.path().filename().string().find(':'), std::string::npos) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(ReadText(CPosix("plain.txt")), "data");
}

TEST(StreamNames, TheNativeModuleIsNotThere)
{
    for (const char* name : {"ntdll.dll", "ntdll", "NTDLL.DLL"}) {
        SetLastError(0);
        EXPECT_EQ(GetModuleHandleA(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND)) << name;
    }
    EXPECT_NE(GetModuleHandleA("kernel32.dll"), nullptr) << "the module look-up itself works";
}

}  // namespace

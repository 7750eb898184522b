#pragma once
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GDateTime.h"
#include "GFileSystemBase.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"
#include "PWin32FileSystemImp.h"
#include "PWin32SystemException.h"
#include "PathTestSupport.h"
#include "TestSandbox.h"

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

// File-system tests: the shared encodings, COM on the test thread, and a work
// folder C:/work (drive C: is <sandbox>/drive_c).
class FileSystemTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        std::filesystem::create_directories(Posix("C:/work"));
    }
    void TearDown() override
    {
        GFileSystem::RemoveAllSpecialPaths();
        CoUninitialize();
        PathTest::TearDown();
    }

    static std::string Utf8(const GString& text)
    {
        const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
        return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
    }
    static std::string Portable8(const GPathName& path) { return Utf8(path.GetCrossPlatformString()); }

    // The POSIX file behind a portable path on drive C:.
    static std::string Posix(const std::string& portable)
    {
        EXPECT_EQ(portable.compare(0, 3, "C:/"), 0) << portable;
        return TestSandboxRoot() + "/drive_c/" + portable.substr(3);
    }
    static std::string Posix(const char* portable) { return Posix(std::string(portable)); }
    static std::string Posix(const GPathName& path) { return Posix(Portable8(path)); }

    static void Write(const std::string& portable, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(Posix(portable)).parent_path());
        std::ofstream(Posix(portable), std::ios::binary) << text;
    }
    static bool Exists(const std::string& portable)
    {
        struct stat info;
        return lstat(Posix(portable).c_str(), &info) == 0;
    }
};

// With the framework's messages as well, so that failures can be read in full.
class FileSystemMessagesTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GStringPool::Initialize();
        GException::Initialize();
    }
    void TearDown() override
    {
        GStringPool::Finalize();
        FileSystemTest::TearDown();
    }
};

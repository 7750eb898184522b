#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../FrameworkCore/Tests/StringPoolTestSupport.h"
#include "GBuffer.h"
#include "GException.h"
#include "GPathName.h"
#include "PWin32SystemException.h"
#include "StandIn.h"

// File tests work on drive C:, which is the sandbox's drive_c folder; paths
// need the shared encodings and failures their texts, as the core layer
// starts them.
class FileObjectTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GException::Initialize();
    }

    // "dir/name" below C: as a framework path and as the POSIX path that
    // stands for it.
    static GPathName CPath(const std::string& below) { return GPathName(("C:/" + below).c_str()); }
    static std::string CPosix(const std::string& below)
    {
        return StandIn::DriveCFolder() + "/" + below;
    }

    static void WriteText(const std::string& below, const std::string& text)
    {
        const std::string posix = CPosix(below);
        std::filesystem::create_directories(posix.substr(0, posix.rfind('/')));
        std::ofstream out(posix, std::ios::binary | std::ios::trunc);
        out << text;
    }

    static std::string ReadText(const std::string& below)
    {
        std::ifstream in(CPosix(below), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool Exists(const std::string& below) { return access(CPosix(below).c_str(), F_OK) == 0; }

    // A handle of another opener, as Windows code elsewhere would take it.
    static HANDLE OpenOther(const std::string& below, DWORD access, DWORD share)
    {
        std::u16string path = u"C:\\" + StandIn::ToUtf16(below);
        for (char16_t& unit : path)
            if (unit == u'/')
                unit = u'\\';
        return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // Whether another opener gets the file with that access and share mode;
    // the handle is closed again at once.
    static bool OtherCanOpen(const std::string& below, DWORD access, DWORD share)
    {
        const HANDLE handle = OpenOther(below, access, share);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(handle);
        return true;
    }
};

inline GBuffer Chars(const std::string& text)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
}

inline std::string TextOf(const GBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetPtr()), size_t(buffer.GetLength()));
}

// The Windows error code of the PWin32SystemException that `action` throws;
// 0 when it throws nothing, -1 for any other exception.
template <class Action>
int32_t SystemErrorOf(Action action)
{
    try {
        action();
    } catch (const PWin32SystemException& e) {
        return e.GetSystemErrorCode();
    } catch (...) {
        return -1;
    }
    return 0;
}

// The full description of the framework exception that `action` throws, as
// UTF-8; empty when it throws none.
template <class Action>
std::string FullDescriptionOf(Action action)
{
    try {
        action();
    } catch (const GException& e) {
        return Text(e.GetFullDescription().GetBuffer(GUTF8Encoding::GetInstance()));
    }
    return std::string();
}

// The id of the framework exception that `action` throws; 0 when it throws
// none.
template <class Action>
int32_t ExceptionIdOf(Action action)
{
    try {
        action();
    } catch (const GException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

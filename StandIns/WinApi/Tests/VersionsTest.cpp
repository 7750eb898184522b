// The version calls: what Windows versions report, and what the version
// verification answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Settings {
    Settings(const char* version, const char* product)
    {
        setenv("STANDIN_WINVER", version, 1);
        setenv("STANDIN_PRODUCT", product, 1);
    }
    ~Settings()
    {
        unsetenv("STANDIN_WINVER");
        unsetenv("STANDIN_PRODUCT");
    }
};

OSVERSIONINFOEXA ReportedVersion()
{
    OSVERSIONINFOEXA info;
    std::memset(&info, 0x55, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info)));
    return info;
}

// Whether the system is exactly major.minor, as the verification tells.
bool IsExactly(DWORD major, DWORD minor)
{
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_EQUAL);
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
}

TEST(Versions, DefaultIsWindows7ServicePack1Workstation)
{
    const OSVERSIONINFOEXA info = ReportedVersion();
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 7601u);
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 1");
    EXPECT_EQ(info.wServicePackMajor, 1);
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
    // Build in the high word, minor and major in the low bytes, top bit clear.
    EXPECT_EQ(GetVersion(), (7601u << 16) | (1u << 8) | 6u);
}

struct ReportCase {
    const char* setting;
    DWORD major, minor, build;
};

// From 6.3 on, the version calls report Windows 8 (6.2.9200).
TEST(Versions, LaterSystemsReportWindows8)
{
    const ReportCase cases[] = {
        {"5.1.2600", 5, 1, 2600}, {"6.2.9200", 6, 2, 9200},  {"6.3.9600", 6, 2, 9200},
        {"10.0.19045", 6, 2, 9200}, {"6.0", 6, 0, 0},
    };
    for (const ReportCase& c : cases) {
        Settings settings(c.setting, "server");
        const OSVERSIONINFOEXA info = ReportedVersion();
        EXPECT_EQ(info.dwMajorVersion, c.major) << c.setting;
        EXPECT_EQ(info.dwMinorVersion, c.minor) << c.setting;
        EXPECT_EQ(info.dwBuildNumber, c.build) << c.setting;
        EXPECT_EQ(info.wProductType, VER_NT_SERVER) << c.setting;
        EXPECT_EQ(GetVersion() & 0xFFFF, c.minor << 8 | c.major) << c.setting;
    }
}

TEST(Versions, VerificationTellsTheTruth)
{
    Settings settings("6.3.9600", "workstation");
    EXPECT_TRUE(IsExactly(6, 3));
    SetLastError(0);
    EXPECT_FALSE(IsExactly(6, 2));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_OLD_WIN_VERSION));
}

struct VerifyCase {
    DWORD major, minor;
    WORD servicePack;
    BYTE condition;
    bool expected;
};

// Major, minor and service pack compare as one number on 6.1 SP1.
TEST(Versions, VerificationComparesVersionsAsOneNumber)
{
    const VerifyCase cases[] = {
        {6, 0, 0, VER_GREATER_EQUAL, true},  {6, 1, 1, VER_GREATER_EQUAL, true},
        {6, 1, 2, VER_GREATER_EQUAL, false}, {5, 2, 3, VER_GREATER_EQUAL, true},
        {6, 2, 0, VER_GREATER_EQUAL, false}, {6, 1, 1, VER_GREATER, false},
        {6, 1, 0, VER_GREATER, true},        {6, 2, 0, VER_LESS, true},
        {6, 1, 1, VER_LESS_EQUAL, true},     {6, 1, 1, VER_EQUAL, true},
        {7, 0, 0, VER_LESS, true},
    };
    for (const VerifyCase& c : cases) {
        OSVERSIONINFOEXW info = {};
        info.dwOSVersionInfoSize = sizeof info;
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        info.wServicePackMajor = c.servicePack;
        ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, c.condition);
        mask = VerSetConditionMask(mask, VER_MINORVERSION, c.condition);
        mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, c.condition);
        const DWORD type = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR;
        EXPECT_EQ(VerifyVersionInfoW(&info, type, mask) != FALSE, c.expected)
            << c.major << "." << c.minor << " SP" << c.servicePack << " condition "
            << int(c.condition);
    }
}

TEST(Versions, VerificationOfProductTypeBuildAndPlatform)
{
    for (const char* product : {"workstation", "server"}) {
        Settings settings("6.1.7601", product);
        OSVERSIONINFOEXW info = {};
        info.dwOSVersionInfoSize = sizeof info;
        info.wProductType = VER_NT_WORKSTATION;
        const ULONGLONG equal = VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
        EXPECT_EQ(VerifyVersionInfoW(&info, VER_PRODUCT_TYPE, equal) != FALSE,
                  std::string(product) == "workstation")
            << product;
    }
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwBuildNumber = 7600;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    ULONGLONG mask = VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER);
    mask = VerSetConditionMask(mask, VER_PLATFORMID, VER_EQUAL);
    EXPECT_TRUE(VerifyVersionInfoW(&info, VER_BUILDNUMBER | VER_PLATFORMID, mask));
    info.dwBuildNumber = 7601;
    EXPECT_FALSE(VerifyVersionInfoW(&info, VER_BUILDNUMBER | VER_PLATFORMID, mask));
}

// Three bits per test, at three times the test bit's position.
TEST(Versions, ConditionMaskLayout)
{
    EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL), 1ull);
    EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 3ull << 3);
    EXPECT_EQ(VerSetConditionMask(0, VER_SERVICEPACKMAJOR, VER_LESS), 4ull << 15);
    EXPECT_EQ(VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL), 1ull << 21);
    EXPECT_EQ(VerSetConditionMask(1ull, VER_SUITENAME, VER_AND), 1ull | 6ull << 18);
}

TEST(Versions, FailuresSetTheLastError)
{
    OSVERSIONINFOA small = {};
    small.dwOSVersionInfoSize = sizeof small - 1;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExA(&small));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    OSVERSIONINFOEXW info = {};
    SetLastError(0);
    EXPECT_FALSE(VerifyVersionInfoW(&info, VER_MAJORVERSION, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_ARGUMENTS));
    SetLastError(0);
    EXPECT_FALSE(VerifyVersionInfoW(&info, VER_MAJORVERSION,
                                    VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_ARGUMENTS));

    for (const char* version : {"seven", "6", "6.1.x", "6.1.7601.1"}) {
        Settings settings(version, "workstation");
        OSVERSIONINFOA plain = {};
        plain.dwOSVersionInfoSize = sizeof plain;
        SetLastError(0);
        EXPECT_FALSE(GetVersionExA(&plain)) << version;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED)) << version;
    }
    Settings settings("6.1.7601", "domain controller");
    OSVERSIONINFOA plain = {};
    plain.dwOSVersionInfoSize = sizeof plain;
    EXPECT_FALSE(GetVersionExA(&plain));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

}  // namespace

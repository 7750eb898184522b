// Memory figures against /proc/meminfo read here.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The /proc/meminfo fields in bytes.
std::map<std::string, unsigned long long> MemInfo()
{
    std::map<std::string, unsigned long long> fields;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        unsigned long long kilobytes = 0;
        words >> name >> kilobytes;
        fields[name.substr(0, name.size() - 1)] = kilobytes * 1024;
    }
    return fields;
}

unsigned long long At32Bits(unsigned long long value)
{
    return value < 0xFFFFFFFFull ? value : 0xFFFFFFFFull;
}

TEST(MemoryStatus, ExtendedFiguresAreThoseOfProcMeminfo)
{
    auto info = MemInfo();
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    const unsigned long long total = info["MemTotal"];
    const unsigned long long tolerance = total / 20;
    EXPECT_EQ(status.ullTotalPhys, total);
    EXPECT_NEAR(double(status.ullAvailPhys), double(info["MemAvailable"]), double(tolerance));
    EXPECT_EQ(status.ullTotalPageFile, total + info["SwapTotal"]);
    EXPECT_NEAR(double(status.ullAvailPageFile), double(info["MemAvailable"] + info["SwapFree"]),
                double(tolerance));
    EXPECT_EQ(status.ullTotalVirtual, 0x7FFFFFFE0000ull);
    EXPECT_LT(status.ullAvailVirtual, status.ullTotalVirtual);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    status.dwLength = sizeof status - 1;
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(MemoryStatus, PlainFiguresAreThoseAThirtyTwoBitProcessSees)
{
    auto info = MemInfo();
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof status);
    const unsigned long long total = info["MemTotal"];
    EXPECT_EQ(status.dwTotalPhys, At32Bits(total));
    EXPECT_EQ(status.dwTotalPageFile, At32Bits(total + info["SwapTotal"]));
    EXPECT_NEAR(double(status.dwAvailPhys), double(At32Bits(info["MemAvailable"])), double(total / 20));
    EXPECT_LE(status.dwAvailPageFile, 0xFFFFFFFFull);
    EXPECT_EQ(status.dwTotalVirtual, 0x7FFE0000u);
    EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
}

}  // namespace

#include "PSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "TestChild.h"

// Reaches the helpers behind the members that join with the framework's text
// and table types.
class PSystemTestAccess {
public:
    static const char* UserLanguageCode() { return PSystem::UserLanguageCode(); }
    static bool GatherEtherAddresses(std::vector<std::array<uint8_t, 6>>& addresses)
    {
        return PSystem::GatherEtherAddresses(addresses);
    }
    static std::string FormatEtherAddress(const std::array<uint8_t, 6>& address)
    {
        return PSystem::FormatEtherAddress(address);
    }
    static std::string AppNameFromPath(const std::u16string& path)
    {
        char* name = PSystem::AppNameFromPath(path);
        const std::string text(name);
        delete[] name;
        return text;
    }
};

namespace {

// The OS code of a system, found in a fresh process because it is kept once
// computed.
int32_t OSCodeOf(const char* version, const char* product)
{
    const std::string code = RunInChild([&] {
        setenv("STANDIN_WINVER", version, 1);
        setenv("STANDIN_PRODUCT", product, 1);
        return std::to_string(PSystem::GetOSCode());
    });
    return code.compare(0, 5, "child") == 0 ? -1 : std::stoi(code);
}

struct OSCase {
    const char* version;
    int32_t workstation;
    int32_t server;
};

TEST(PSystem, OSCodeOfEveryVersion)
{
    const OSCase cases[] = {
        {"5.0.2195", 3003, 3004}, {"5.1.2600", 3005, 3006},  {"5.2.3790", 3007, 3008},
        {"5.3.0", 3000, 3000},    {"6.0.6002", 3009, 3010},  {"6.1.7600", 3011, 3012},
        {"6.1.7601", 3011, 3012}, {"6.2.9200", 3013, 3014},  {"6.3.9600", 3015, 3016},
        {"6.4.9841", 3000, 3000}, {"10.0.19045", 3000, 3000}, {"4.0.1381", 3000, 3000},
    };
    for (const OSCase& c : cases) {
        EXPECT_EQ(OSCodeOf(c.version, "workstation"), c.workstation) << c.version;
        EXPECT_EQ(OSCodeOf(c.version, "server"), c.server) << c.version << " server";
    }
}

// Windows 8.1 says 6.2 through the version call; the verification tells.
TEST(PSystem, Windows81IsToldApartFromWindows8)
{
    const std::string seen = RunInChild([] {
        setenv("STANDIN_WINVER", "6.3.9600", 1);
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = sizeof info;
        GetVersionExA(&info);
        return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) +
               " " + std::to_string(PSystem::GetOSCode());
    });
    EXPECT_EQ(seen, "6.2 3015");
}

TEST(PSystem, UnknownVersionIsNotKept)
{
    const std::string seen = RunInChild([] {
        setenv("STANDIN_WINVER", "unknown", 1);
        std::string codes = std::to_string(PSystem::GetOSCode());
        setenv("STANDIN_WINVER", "6.1.7601", 1);
        codes += " " + std::to_string(PSystem::GetOSCode());
        setenv("STANDIN_WINVER", "6.0.6002", 1);  // a known code stays
        codes += " " + std::to_string(PSystem::GetOSCode());
        return codes;
    });
    EXPECT_EQ(seen, "0 3011 3011");
}

TEST(PSystem, ServerUnlessConfirmedWorkstation)
{
    EXPECT_FALSE(PSystem::IsWindowsServer());
    setenv("STANDIN_PRODUCT", "server", 1);
    EXPECT_TRUE(PSystem::IsWindowsServer());
    setenv("STANDIN_PRODUCT", "unknown", 1);  // the system cannot confirm
    EXPECT_TRUE(PSystem::IsWindowsServer());
    unsetenv("STANDIN_PRODUCT");
    EXPECT_TRUE(PSystem::IsNTOrBetter());
}

struct JapaneseCase {
    const char* version;
    const char* product;
    const char* codePage;
    bool expected;
};

TEST(PSystem, JapaneseUIOnOlderSystemsOnlyWithTheJapaneseCodePage)
{
    const JapaneseCase cases[] = {
        {"5.0.2195", "workstation", "932", true},  {"5.1.2600", "workstation", "1252", false},
        {"5.1.2600", "workstation", "932", true},  {"5.2.3790", "server", "1252", false},
        {"5.2.3790", "server", "932", true},       {"6.0.6002", "workstation", "1252", true},
        {"6.1.7601", "server", "1252", true},      {"unknown", "workstation", "1252", true},
    };
    for (const JapaneseCase& c : cases) {
        const std::string seen = RunInChild([&] {
            setenv("STANDIN_WINVER", c.version, 1);
            setenv("STANDIN_PRODUCT", c.product, 1);
            setenv("STANDIN_ACP", c.codePage, 1);
            return std::string(PSystem::IsJapaneseUIEnabled() ? "yes" : "no");
        });
        EXPECT_EQ(seen, c.expected ? "yes" : "no") << c.version << " " << c.codePage;
    }
}

TEST(PSystem, WindowsConventions)
{
    EXPECT_TRUE(PSystem::Initialize());
    EXPECT_EQ(PSystem::GetPlatformCode(), 2);
    bool cr = false;
    bool lf = false;
    PSystem::GetLineEndingConventions(cr, lf);
    EXPECT_TRUE(cr);
    EXPECT_TRUE(lf);
    EXPECT_TRUE(PSystem::GetLineEndingNeedsCR());
    EXPECT_TRUE(PSystem::GetLineEndingNeedsLF());
    EXPECT_EQ(PSystem::GetMachineByteOrder(), 0);
    EXPECT_EQ(PSystem::GetPathSeparator(), u'\\');
    EXPECT_EQ(PSystem::GetVolumeSeparator(), u':');
    EXPECT_EQ(PSystem::GetExtensionSeparator(), u'.');
    const std::pair<char16_t, int32_t> separators[] = {
        {u':', 1}, {u'\\', 2}, {u'/', 0}, {u'.', 0}, {u'a', 0}, {u'\0', 0}, {0xFF3C, 0},
    };
    for (const auto& s : separators)
        EXPECT_EQ(PSystem::IsComponentSeparator(s.first), s.second) << int(s.first);
    PSystem::Finalize();
}

TEST(PSystem, SleepsReturn)
{
    // A negative time does not wait (it would wrap to 49 days).
    PSystem::MilliSleep(-1);
    PSystem::Sleep(-1);
    PSystem::Sleep(0);
    PSystem::MilliSleep(1);
    SUCCEED();
}

std::string ExecutableName()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    std::string text(path, size_t(length > 0 ? length : 0));
    return text.substr(text.rfind('/') + 1);
}

TEST(PSystem, ModulePathsAndAppName)
{
    char expected[4096] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, expected, sizeof expected), 0u);
    char* module = PSystem::CreateModulePath();
    char* dll = PSystem::CreateDLLPath();
    char* app = PSystem::CreateAppName();
    EXPECT_STREQ(module, expected);
    EXPECT_STREQ(dll, expected);  // no module set: the executable
    EXPECT_EQ(std::string(app), ExecutableName()) << "a file name without extension stays whole";
    delete[] module;
    delete[] dll;
    delete[] app;

    EXPECT_EQ(PSystem::GetHInstance(), nullptr);
    PSystem::SetHInstance(GetModuleHandleA("kernel32"));
    EXPECT_EQ(PSystem::GetHInstance(), GetModuleHandleA("kernel32"));
    dll = PSystem::CreateDLLPath();
    app = PSystem::CreateAppName();
    module = PSystem::CreateModulePath();
    EXPECT_STREQ(dll, "C:\\Windows\\system32\\kernel32.dll");
    EXPECT_STREQ(app, "kernel32");
    EXPECT_STREQ(module, expected);
    delete[] module;
    delete[] dll;
    delete[] app;
    PSystem::SetHInstance(nullptr);
}

TEST(PSystem, AppNameIsCutByCharactersNotBytes)
{
    EXPECT_EQ(PSystemTestAccess::AppNameFromPath(u"C:\\Program Files\\Tool.v2\\Host.exe"), "Host");
    EXPECT_EQ(PSystemTestAccess::AppNameFromPath(u"C:\\Folder.d\\Host"), "Host");
    EXPECT_EQ(PSystemTestAccess::AppNameFromPath(u"Host.tar.gz"), "Host.tar");
    EXPECT_EQ(PSystemTestAccess::AppNameFromPath(u""), "");
    // In code page 932 the katakana SO is 0x83 0x5C: its second byte is a
    // backslash, which a byte-wise search would cut at.
    setenv("STANDIN_ACP", "932", 1);
    EXPECT_EQ(PSystemTestAccess::AppNameFromPath(u"C:\\Data\\\u30BD\u30D5\u30C8.exe"),
              "\x83\x5C\x83\x74\x83\x67");
    unsetenv("STANDIN_ACP");
}

int ProcessorLinesInCpuInfo()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        if (line.compare(0, 9, "processor") == 0)
            ++count;
    return count;
}

TEST(PSystem, MachineQuestions)
{
    EXPECT_EQ(PSystem::GetNumberOfProcessors(), ProcessorLinesInCpuInfo());
    EXPECT_FALSE(PSystem::IsWow64()) << "a native process";
    EXPECT_EQ(PSystem::IsUserAnAdmin(), geteuid() == 0);
}

struct LanguageCase {
    const char* tag;
    const char* code;
};

TEST(PSystem, LanguageTable)
{
    const LanguageCase cases[] = {
        {"ar-AE", "arAE"}, {"ar-SA", "arAE"}, {"zh-CN", "zhCN"}, {"zh-TW", "zhCN"},
        {"cs-CZ", "csCZ"}, {"da-DK", "daDA"}, {"de-DE", "deDE"}, {"de-AT", "deDE"},
        {"el-GR", "elGR"}, {"es-ES", "esES"}, {"es-MX", "esES"}, {"fi-FI", "fiFI"},
        {"fr-FR", "frFR"}, {"fr-CA", "frFR"}, {"he-IL", "heIL"}, {"hu-HU", "huHU"},
        {"it-IT", "itIT"}, {"ja-JP", "jaJA"}, {"ko-KR", "koKR"}, {"nl-NL", "nlNL"},
        {"nl-BE", "nlNL"}, {"nb-NO", "noNO"}, {"nn-NO", "noNO"}, {"pl-PL", "plPL"},
        {"pt-BR", "ptBR"}, {"pt-PT", "ptBR"}, {"ru-RU", "ruRU"}, {"sv-SE", "svSE"},
        {"tr-TR", "trTR"}, {"en-US", "enUS"}, {"en-GB", "enUS"}, {"uk-UA", "enUS"},
        {"th-TH", "enUS"},
    };
    for (const LanguageCase& c : cases) {
        setenv("STANDIN_LANGUAGE", c.tag, 1);
        EXPECT_STREQ(PSystemTestAccess::UserLanguageCode(), c.code) << c.tag;
    }
    unsetenv("STANDIN_LANGUAGE");
}

struct FormatCase {
    std::array<uint8_t, 6> address;
    const char* text;
};

TEST(PSystem, EtherAddressText)
{
    const FormatCase cases[] = {
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00:1a:2b:3c:4d:5eN"},
        {{0x44, 0x45, 0x53, 0x54, 0x00, 0x00}, "44:45:53:54:00:00M"},
        {{0x44, 0x45, 0x53, 0x54, 0x00, 0xFF}, "44:45:53:54:00:ffM"},
        {{0x44, 0x45, 0x53, 0x54, 0x01, 0x00}, "44:45:53:54:01:00N"},
        {{0x45, 0x45, 0x53, 0x54, 0x00, 0x00}, "45:45:53:54:00:00N"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "ff:ff:ff:ff:ff:ffN"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(PSystemTestAccess::FormatEtherAddress(c.address), c.text);
}

std::string GatheredText()
{
    std::vector<std::array<uint8_t, 6>> addresses;
    if (!PSystemTestAccess::GatherEtherAddresses(addresses))
        return "false";
    std::string text;
    for (const auto& address : addresses)
        text += PSystemTestAccess::FormatEtherAddress(address) + " ";
    return text;
}

TEST(PSystem, EtherAddressesOfEthernetAdaptersOnly)
{
    const std::string seen = RunInOwnNetwork(
        {{"ip", "tuntap", "add", "dev", "tap0", "mode", "tap"},
         {"ip", "link", "set", "dev", "tap0", "address", "00:1a:2b:3c:4d:5e"},
         {"ip", "tuntap", "add", "dev", "tun0", "mode", "tun"},
         {"ip", "tuntap", "add", "dev", "tap1", "mode", "tap"},
         {"ip", "link", "set", "dev", "tap1", "address", "44:45:53:54:00:07"},
         {"ip", "link", "set", "dev", "lo", "up"}},
        [] {
            const std::string first = GatheredText();
            // Gathered once: a later adapter is not seen.
            if (std::system("ip tuntap add dev tap2 mode tap") != 0)
                return std::string("ip failed");
            return first + "| " + GatheredText();
        });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "00:1a:2b:3c:4d:5eN 44:45:53:54:00:07M | 00:1a:2b:3c:4d:5eN 44:45:53:54:00:07M ");
}

TEST(PSystem, EtherAddressesNotRememberedWhenThereAreNone)
{
    const std::string seen =
        RunInOwnNetwork({{"ip", "link", "set", "dev", "lo", "up"}}, [] {
            const std::string first = GatheredText();
            if (std::system("ip tuntap add dev tap0 mode tap && "
                            "ip link set dev tap0 address 00:1a:2b:3c:4d:5e") != 0)
                return std::string("ip failed");
            return first + " | " + GatheredText();
        });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "false | 00:1a:2b:3c:4d:5eN ");
}

}  // namespace

// PSystem's answers in framework text, byte strings and tables, from the
// stand-in's settings (STANDIN_LOGON, STANDIN_HOST, STANDIN_LANGUAGE) and
// adapters made in a network namespace of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "GTable.h"
#include "PSystem.h"
#include "TestChild.h"

namespace {

using PSystemTextTest = StringsTest;

std::string Utf8(const GString& text)
{
    return Text(text.GetBuffer(GUTF8Encoding::GetInstance()));
}

TEST_F(PSystemTextTest, LogonNameFromTheSettings)
{
    GString name;
    setenv("STANDIN_LOGON", "abcdefghijklmnopqrst", 1);
    ASSERT_TRUE(PSystem::GetLogonName(name));
    EXPECT_EQ(name.GetLength(), 20) << "no terminator character";
    EXPECT_EQ(name, GString("abcdefghijklmnopqrst"));
    EXPECT_EQ(Text(name.GetEncodingName()), "UnicodeEncoding");

    setenv("STANDIN_LOGON", "J\xC3\xBCrgen", 1);
    ASSERT_TRUE(PSystem::GetLogonName(name));
    EXPECT_EQ(name, UnicodeString(u"J\u00FCrgen"));

    // Longer than the 255 units the query is given: no name.
    setenv("STANDIN_LOGON", std::string(300, 'u').c_str(), 1);
    EXPECT_FALSE(PSystem::GetLogonName(name));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(name.GetEncoding().IsNull());
    unsetenv("STANDIN_LOGON");
}

TEST_F(PSystemTextTest, NetworkNameIsTheDnsHostName)
{
    GString name;
    setenv("STANDIN_HOST", "build-host.example.org", 1);
    ASSERT_TRUE(PSystem::GetNetworkName(name));
    EXPECT_EQ(Utf8(name), "build-host");
    setenv("STANDIN_HOST", "Quorvel-Workstation-With-A-Long-Name", 1);
    ASSERT_TRUE(PSystem::GetNetworkName(name));
    EXPECT_EQ(Utf8(name), "Quorvel-Workstation-With-A-Long-Name") << "not cut like a NetBIOS name";
    unsetenv("STANDIN_HOST");
}

GTable<GBuffer> Codes(std::initializer_list<const char*> codes)
{
    GTable<GBuffer> table;
    for (const char* code : codes)
        table.Append(GBuffer(code));
    return table;
}

TEST_F(PSystemTextTest, PreferredLanguageAmongTheSupportedOnes)
{
    struct Case {
        const char* tag;
        GTable<GBuffer> supported;
        const char* expected;
    };
    const Case cases[] = {
        {"de-DE", Codes({"enUS", "deDE"}), "deDE"},
        {"de-AT", Codes({"deDE"}), "deDE"},
        {"de-DE", Codes({"enUS", "frFR"}), "enUS"},
        {"pt-PT", Codes({"ptBR"}), "ptBR"},
        {"pt-BR", Codes({"ptPT"}), "enUS"},
        {"ja-JP", Codes({"jaJA", "enUS"}), "jaJA"},
        {"ja-JP", Codes({"jaJP"}), "enUS"},
        {"da-DK", Codes({"daDA"}), "daDA"},
        {"th-TH", Codes({"thTH"}), "enUS"},
        {"fr-FR", Codes({}), "enUS"},
    };
    for (const Case& c : cases) {
        setenv("STANDIN_LANGUAGE", c.tag, 1);
        GBuffer code("old");
        PSystem::GetPreferredLanguage(c.supported, code);
        EXPECT_EQ(Text(code), c.expected) << c.tag;
    }
    unsetenv("STANDIN_LANGUAGE");
}

TEST_F(PSystemTextTest, ModulePathsAsUTF16)
{
    WCHAR expected[4096] = {};
    const DWORD length = GetModuleFileNameW(nullptr, expected, 4096);
    ASSERT_GT(length, 0u);
    const GBuffer module = PSystem::CreateModulePathUnicode();
    EXPECT_EQ(UnitsOf(module), std::u16string(expected, length));
    EXPECT_EQ(UnitsOf(PSystem::CreateDLLPathUnicode()), UnitsOf(module)) << "no module set";
    char* narrow = PSystem::CreateModulePath();
    EXPECT_EQ(GString(module, GUnicodeEncoding::GetInstance(), true),
              GString(narrow, GPlatformEncoding::GetInstance(), true));
    delete[] narrow;

    PSystem::SetHInstance(GetModuleHandleA("kernel32"));
    EXPECT_EQ(UnitsOf(PSystem::CreateDLLPathUnicode()), u"C:\\Windows\\system32\\kernel32.dll");
    EXPECT_EQ(UnitsOf(PSystem::CreateModulePathUnicode()), UnitsOf(module));
    PSystem::SetHInstance(nullptr);
}

// The adapters' addresses as the framework's tables, seen in a child with its
// own adapters; "false" when the list cannot be read.
std::string AddressesAsText()
{
    GTable<GString> texts;
    texts.Append(GString("stale"));
    if (!PSystem::GetEtherAddress(texts))
        return "false " + std::to_string(texts.GetCount());
    std::string seen;
    for (int32_t i = 0; i < texts.GetCount(); ++i)
        seen += Utf8(texts[i]) + " ";
    return seen;
}

std::string AddressesAsBytes()
{
    GTable<GBuffer> addresses;
    addresses.Append(GBuffer("stale"));
    if (!PSystem::GetEtherAddress(addresses))
        return "false " + Text(addresses[0]);
    std::string seen;
    for (int32_t i = 0; i < addresses.GetCount(); ++i) {
        seen += std::to_string(addresses[i].GetLength()) + ":";
        for (unsigned char byte : BytesOf(addresses[i]))
            seen += std::to_string(int(byte)) + ".";
        seen += " ";
    }
    return seen;
}

TEST_F(PSystemTextTest, EtherAddressesAsBytesAndText)
{
    const std::string seen = RunInOwnNetwork(
        {{"ip", "tuntap", "add", "dev", "tap0", "mode", "tap"},
         {"ip", "link", "set", "dev", "tap0", "address", "00:1a:2b:3c:4d:5e"},
         {"ip", "tuntap", "add", "dev", "tap1", "mode", "tap"},
         {"ip", "link", "set", "dev", "tap1", "address", "44:45:53:54:00:07"},
         {"ip", "link", "set", "dev", "lo", "up"}},
        [] { return AddressesAsText() + "| " + AddressesAsBytes(); });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "00:1a:2b:3c:4d:5eN 44:45:53:54:00:07M | "
                    "6:0.26.43.60.77.94. 6:68.69.83.84.0.7. ");
}

TEST_F(PSystemTextTest, NoAdaptersGiveFalse)
{
    const std::string seen = RunInOwnNetwork({{"ip", "link", "set", "dev", "lo", "up"}}, [] {
        return AddressesAsText() + " | " + AddressesAsBytes();
    });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "false 0 | false stale") << "the text table is emptied, the byte table kept";
}

}  // namespace

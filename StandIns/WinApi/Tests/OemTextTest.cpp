// OemToCharW and OemToCharBuffW against glibc's iconv tables of the OEM code
// pages, under the default and a chosen STANDIN_OEMCP.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iconv.h>
#include <string>

namespace {

// Every byte 0x01..0xFF once, then a terminating NUL.
std::string AllBytes()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

std::u16string IconvDecode(const char* charset, const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", charset);
    EXPECT_NE(cd, iconv_t(-1)) << charset;
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), size_t(-1));
    iconv_close(cd);
    return std::u16string(reinterpret_cast<const char16_t*>(out.data()),
                          (out.size() - outLeft) / 2);
}

class OemTextTest : public ::testing::TestWithParam<const char*> {};

TEST(OemText, DefaultOemCodePageIs437)
{
    unsetenv("STANDIN_OEMCP");
    const std::string bytes = AllBytes();
    std::u16string out(bytes.size() + 1, u'\xFFFF');
    ASSERT_TRUE(OemToCharW(bytes.c_str(), out.data()));
    EXPECT_EQ(out.substr(0, bytes.size()), IconvDecode("CP437", bytes));
    EXPECT_EQ(out[bytes.size()], u'\0');
    // Spot values from the published table: 0x81 u-umlaut, 0xC9 a box corner.
    EXPECT_EQ(out[0x81 - 1], u'\u00FC');
    EXPECT_EQ(out[0xC9 - 1], u'\u2554');
}

TEST_P(OemTextTest, FollowsTheSetting)
{
    const std::string page = GetParam();
    setenv("STANDIN_OEMCP", page.c_str(), 1);
    const std::string bytes = AllBytes();
    std::u16string out(bytes.size(), u'\0');
    ASSERT_TRUE(OemToCharBuffW(bytes.data(), out.data(), DWORD(bytes.size())));
    EXPECT_EQ(out, IconvDecode(("CP" + page).c_str(), bytes));
}

INSTANTIATE_TEST_SUITE_P(Pages, OemTextTest, ::testing::Values("437", "850"));

TEST(OemText, StringFormStopsAtTheTerminator)
{
    unsetenv("STANDIN_OEMCP");
    const char source[] = "\x8e" "b\0cd";
    char16_t out[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    ASSERT_TRUE(OemToCharW(source, out));
    EXPECT_EQ(std::u16string(out, 4), std::u16string(u"\u00C4b\0x", 4));
}

TEST(OemText, BufferFormConvertsExactlyTheLengthWithNuls)
{
    unsetenv("STANDIN_OEMCP");
    const char source[] = "a\0\x9b" "z";
    char16_t out[5] = {u'x', u'x', u'x', u'x', u'x'};
    ASSERT_TRUE(OemToCharBuffW(source, out, 3));
    EXPECT_EQ(std::u16string(out, 5), std::u16string(u"a\0\u00A2xx", 5));
    // Nothing to convert is a success that writes nothing.
    ASSERT_TRUE(OemToCharBuffW(source, out, 0));
    EXPECT_EQ(out[0], u'a');
}

TEST(OemText, RefusesMissingAndOverlappingBuffers)
{
    char16_t out[4] = {};
    SetLastError(0);
    EXPECT_FALSE(OemToCharW(nullptr, out));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(OemToCharW("ab", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(OemToCharBuffW(nullptr, out, 2));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    alignas(char16_t) char buffer[16] = "abcd";
    SetLastError(0);
    EXPECT_FALSE(OemToCharBuffW(buffer, reinterpret_cast<LPWSTR>(buffer + 2), 4));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace

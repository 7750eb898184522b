// Lead bytes against the published ranges of code page 932 and iconv's CP932:
// a lead byte alone is no character, and it takes a trail byte to make one.
#include <windows.h>

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

bool IconvReadsWhole(const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == iconv_t(-1))
        return false;
    char out[16];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out;
    size_t outLeft = sizeof out;
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return result != size_t(-1) && inLeft == 0;
}

}  // namespace

TEST(LeadBytes, CodePage932HasThePublishedLeadBytes)
{
    for (int b = 0; b < 256; ++b) {
        const bool published = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByteEx(932, BYTE(b)) != FALSE, published) << b;
        // The lead bytes that carry characters need a trail byte in iconv too.
        if (published && b <= 0xEA) {
            EXPECT_FALSE(IconvReadsWhole(std::string(1, char(b)))) << b;
        }
    }
}

TEST(LeadBytes, SingleByteCodePagesAndUtf8HaveNone)
{
    for (UINT codePage : {1252u, 437u, 850u, 10000u, UINT(CP_UTF8)})
        for (int b = 0; b < 256; ++b)
            ASSERT_FALSE(IsDBCSLeadByteEx(codePage, BYTE(b))) << codePage << " " << b;
}

TEST(LeadBytes, TheAnsiCodePageFollowsTheSetting)
{
    setenv("STANDIN_ACP", "932", 1);
    EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0x83));
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_ACP, 0x5C));
    setenv("STANDIN_ACP", "1252", 1);
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_ACP, 0x83));
}

TEST(LeadBytes, AnUnknownCodePageFails)
{
    SetLastError(0);
    EXPECT_FALSE(IsDBCSLeadByteEx(54321, 0x83));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

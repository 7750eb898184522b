// File names and paths made valid for the local file system or for any.
#include <gtest/gtest.h>

#include "EncodingTestSupport.h"
#include "GBQCEncode.h"

using namespace GBQCEncode;

namespace {

struct Case {
    QString input;
    QString local;
    QString any;
};

}  // namespace

TEST(GBQCEncodeNormalize, FileNames)
{
    const Case cases[] = {
        {U("a:b/c\\d?.."), U("a_b_c_d_"), U("a_b_c_d_..")},
        {U("*?\"<>|"), U("______"), U("______")},
        {QString::fromLatin1("a\x01" "b\x1F" "c\x7F" "d", 7), U("a_b_c_d"), U("a_b_c_d")},
        {QString::fromUtf16(u"a\0b", 3), U("a_b"), U("a_b")},
        {U("x\xEF\xBF\xBDy\xEF\xBF\xBC"), U("x_y_"), U("x_y_")},  // U+FFFD, U+FFFC
        {U("..."), U(""), U("...")},
        {U(".hidden"), U(".hidden"), U(".hidden")},
        {U("name. ."), U("name. "), U("name. .")},  // only dots go, blanks stay
        {U("caf\x65\xCC\x81"), U("café"), U("caf\x65\xCC\x81")},
        {U("café"), U("café"), U("caf\x65\xCC\x81")},
        {U(""), U(""), U("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeFilenameForLocal(c.input), c.local) << c.input.toStdString();
        EXPECT_EQ(normalizeFilenameForAny(c.input), c.any) << c.input.toStdString();
    }
}

// Path separators survive; trailing dots go from the end of the whole path
// only; in a local path every colon but a leading drive's becomes "_".
TEST(GBQCEncodeNormalize, FilePaths)
{
    const Case cases[] = {
        {U("C:\\x:y\\z."), U("C:\\x_y\\z"), U("C:\\x:y\\z.")},
        {U("c:/x:y/z"), U("c:/x_y/z"), U("c:/x:y/z")},
        {U("\\\\server\\share:1\\a:b"), U("\\\\server\\share_1\\a_b"), U("\\\\server\\share:1\\a:b")},
        {U("C:x:y"), U("C_x_y"), U("C:x:y")},      // no separator after the drive
        {U("1:\\x"), U("1_\\x"), U("1:\\x")},      // no letter
        {U("a.\\b.."), U("a.\\b"), U("a.\\b..")},
        {U("dir/f?le*.txt."), U("dir/f_le_.txt"), U("dir/f_le_.txt.")},
        {U("d\x09ir/e\xCC\x81"), U("d_ir/é"), U("d_ir/e\xCC\x81")},
        // Trailing dots go before the forbidden characters are replaced.
        {U("a?."), U("a_"), U("a_.")},
        {U("a.?"), U("a._"), U("a._")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeFilepathForLocal(c.input), c.local) << c.input.toStdString();
        EXPECT_EQ(normalizeFilepathForAny(c.input), c.any) << c.input.toStdString();
    }
    EXPECT_EQ(normalizeFilepathForLocalToUtf8(U("C:\\e\xCC\x81:.")), Hex("43 3A 5C C3 A9 5F"));
}

TEST(GBQCEncodeNormalize, DotsAndColonsAlone)
{
    EXPECT_EQ(normalizeDotAtBegin(U(".profile")), U(".profile"));
    EXPECT_EQ(normalizeDotAtBegin(U("a:b.")), U("a:b."));
    EXPECT_EQ(normalizeColonInRelativePath(U("C:\\a:b/c:")), U("C_\\a_b/c_"));
    EXPECT_EQ(normalizeColonInRelativePath(U("no colon.")), U("no colon."));
}

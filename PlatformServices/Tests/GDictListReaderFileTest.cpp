#include "GDictListReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GroupsTestSupport.h"

namespace {

typedef GDict<GBuffer, GString> Group;
typedef GDict<GBuffer, Group> Groups;
typedef GroupContents Contents;

using DictListFile = FileObjectTest;

// A list that ReadFile must replace.
void FillWithOldContent(Groups& groups)
{
    Group old;
    old.Set(GBuffer("key"), GString("old"));
    groups.Set(GBuffer("Old"), old);
}

bool ReadFile(Groups& target, const GPathName& file, const GEncoding* encoding)
{
    GDictBufferReader<GBuffer, GString> reader(target, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    return reader.ReadFile(file, encoding);
}

const char* const cTwoGroups =
    "#BEGINPREFS\r\n"
    "\"General\"\r\n#BEGINDICT\r\n\"Unit\" \"mm\"\r\n\"Name\" \"caf\xC3\xA9\"\r\n#ENDDICT\r\n"
    "\"Window\"\r\n#BEGINDICT\r\n\"Left\" \"10\"\r\n#ENDDICT\r\n"
    "#ENDPREFS\r\n";

const Contents cTwoGroupsRead = {
    {"General", {{"Unit", u"mm"}, {"Name", u"caf\u00E9"}}},
    {"Window", {{"Left", u"10"}}},
};

}  // namespace

TEST_F(DictListFile, AFileIsReadInTheGivenEncoding)
{
    WriteText("prefs/list.prefs", cTwoGroups);
    Groups target;
    FillWithOldContent(target);
    EXPECT_TRUE(ReadFile(target, CPath("prefs/list.prefs"), GUTF8Encoding::GetInstance()));
    EXPECT_EQ(ContentsOf(target), cTwoGroupsRead);
}

TEST_F(DictListFile, WithoutAnEncodingTheByteOrderMarkTells)
{
    const std::u16string text =
        u"#BEGINPREFS\r\n\"General\"\r\n#BEGINDICT\r\n\"Unit\" \"mm\"\r\n\"Name\" \"caf\u00E9\"\r\n"
        u"#ENDDICT\r\n\"Window\"\r\n#BEGINDICT\r\n\"Left\" \"10\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
        bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
    WriteText("list.prefs", bytes);
    Groups target;
    EXPECT_TRUE(ReadFile(target, CPath("list.prefs"), nullptr));
    EXPECT_EQ(ContentsOf(target), cTwoGroupsRead);
}

TEST_F(DictListFile, AMissingFileGivesAnEmptyListAndTrue)
{
    WriteText("folder/other.txt", "");
    for (const char* missing : {"missing.prefs", "nofolder/missing.prefs", "folder"}) {
        Groups target;
        FillWithOldContent(target);
        EXPECT_TRUE(ReadFile(target, CPath(missing), GUTF8Encoding::GetInstance())) << missing;
        EXPECT_EQ(target.GetCount(), 0) << missing;
    }
}

TEST_F(DictListFile, ABrokenThirdGroupKeepsTheFirstTwo)
{
    WriteText("list.prefs",
              "#BEGINPREFS\r\n"
              "\"A\"\r\n#BEGINDICT\r\n\"k\" \"1\"\r\n#ENDDICT\r\n"
              "\"B\"\r\n#BEGINDICT\r\n\"k\" \"2\"\r\n#ENDDICT\r\n"
              "\"C\"\r\n#BEGINDICT\r\n\"k\"\r\n#ENDDICT\r\n"
              "#ENDPREFS\r\n");
    Groups target;
    EXPECT_TRUE(ReadFile(target, CPath("list.prefs"), GUTF8Encoding::GetInstance()));
    EXPECT_EQ(ContentsOf(target), (Contents{{"A", {{"k", u"1"}}}, {"B", {{"k", u"2"}}}}));
}

TEST_F(DictListFile, AFileWithoutTheBeginWordGivesFalse)
{
    WriteText("list.prefs", "#BEGINDICT\r\n\"k\" \"1\"\r\n#ENDDICT\r\n");
    Groups target;
    FillWithOldContent(target);
    EXPECT_FALSE(ReadFile(target, CPath("list.prefs"), GUTF8Encoding::GetInstance()));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST_F(DictListFile, AFileThatCannotBeOpenedRaises)
{
    WriteText("list.prefs", cTwoGroups);
    const HANDLE holder = OpenOther("list.prefs", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Groups target;
    EXPECT_EQ(SystemErrorOf([&] { ReadFile(target, CPath("list.prefs"), nullptr); }),
              ERROR_SHARING_VIOLATION);
    CloseHandle(holder);
    EXPECT_EQ(ExceptionIdOf([&] { ReadFile(target, GPathName("relative.prefs"), nullptr); }), 40068)
        << "a relative path is refused before any file is touched";
}

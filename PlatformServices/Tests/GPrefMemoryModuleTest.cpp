/*
 * Tests how GPrefMemoryModule turns its preferences into text held in a GString and reads them
 * back. The writer's output, read back, gives the same groups, and the reader decodes by the
 * string's own encoding. A malformed text yields only the groups read before the fault. FlushPrefs
 * and Refresh work against the stored text: Refresh goes back to what the last flush stored, and a
 * flush of a clean module stores nothing. Every module built from text starts out not dirty.
 */
#include "GPrefMemoryModule.h"

#include <gtest/gtest.h>

#include <string>

#include "PrefTestSupport.h"

using namespace std::string_literals;

namespace {

using PrefMemoryModule = FileObjectTest;

// Returns the module's text as UTF-16 units, after checking that GetPrefsData labels it with the
// Unicode encoding, so the u"" literals in the tests can be compared directly.
std::u16string PrefsData(const GPrefMemoryModule& module)
{
    GString text;
    module.GetPrefsData(text);
    EXPECT_EQ(TextOf(text.GetEncodingName()), TextOf(GUnicodeEncoding::GetInstance()->GetASCIIDescription()));
    return UnitsOf(text);
}

}  // namespace

TEST_F(PrefMemoryModule, TheDataOfAnEmptyModuleIsTheBareList)
{
    GPrefMemoryModule empty;
    // Even an empty module writes the begin word, a blank line and the end word, each line ending
    // in CR LF.
    EXPECT_EQ(PrefsData(empty), u"#BEGINPREFS\r\n\r\n#ENDPREFS\r\n");

    GString text;
    empty.GetPrefsData(text);
    // Reading that bare list back gives no groups, and reading alone leaves the module clean.
    GPrefMemoryModule fromText(text);
    EXPECT_TRUE(ContentsOf(fromText).empty());
    EXPECT_FALSE(fromText.IsDirty());
}

TEST_F(PrefMemoryModule, AwkwardValuesComeBackIdentical)
{
    GPrefMemoryModule module;
    SetAll(module, cAwkwardPrefs);
    GString text;
    module.GetPrefsData(text);
    // Building from text reads every group; the copy is not dirty because reading is not a change.
    GPrefMemoryModule copy(text);
    EXPECT_EQ(ContentsOf(copy), cAwkwardPrefs);
    EXPECT_FALSE(copy.IsDirty());
    // A second generation too: nothing drifts from one writing to the next.
    GString again;
    copy.GetPrefsData(again);
    EXPECT_EQ(ContentsOf(GPrefMemoryModule(again)), cAwkwardPrefs);
}

TEST_F(PrefMemoryModule, TheTextIsReadInTheStringsOwnEncoding)
{
    // The same list in three forms: UTF-8 bytes, UTF-16 units and single-byte WinAnsi bytes. Each
    // case wraps one form in a GString of its encoding and gives the value the reader must
    // produce; the WinAnsi case expects its own second character.
    const std::string utf8 = "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xC3\xA9\xE4\xB8\xAD\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    const std::u16string units = u"#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\u00E9\u4E2D\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    const std::string winAnsi = "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xE9\x80\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    const struct {
        const char* name;
        GString text;
        std::u16string value;
    } cases[] = {
        {"UTF-8 kept", EncodedString(utf8, GUTF8Encoding::GetInstance()), u"\u00E9\u4E2D"},
        {"Unicode", UnicodeString(units), u"\u00E9\u4E2D"},
        {"Unicode with its mark", UnicodeString(u"\uFEFF" + units), u"\u00E9\u4E2D"},
        {"WinAnsi kept", EncodedString(winAnsi, GWinAnsiEncoding::GetInstance()), u"\u00E9\u20AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader must decode by the GString's encoding, and in the marked Unicode case the
        // leading byte order mark must not become part of the first word.
        GPrefMemoryModule module(c.text);
        EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", c.value}}}}));
        EXPECT_FALSE(module.IsDirty());
    }
}

TEST_F(PrefMemoryModule, FlushStoresAndRefreshGoesBackToTheStoredGroups)
{
    // Words here are separated by spaces as well as by line ends, and the reader accepts both.
    GPrefMemoryModule module(GString("#BEGINPREFS \"G\" #BEGINDICT\r\n\"k\" \"stored\"\r\n#ENDDICT #ENDPREFS"));
    ASSERT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"stored"}}}}));

    module.Set(GBuffer("G"), GBuffer("k"), GString("unflushed"));
    // Refresh drops the unflushed Set and clears the dirty flag, going back to the stored text.
    module.Refresh();
    EXPECT_FALSE(module.IsDirty());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"stored"}}}}));

    module.Set(GBuffer("G"), GBuffer("k"), GString("flushed"));
    // A removal of a group that is not there goes in before the flush and must not disturb what is
    // stored.
    module.RemoveGroup(GBuffer("Nothing"));
    module.FlushPrefs();
    EXPECT_FALSE(module.IsDirty());
    module.Set(GBuffer("H"), GBuffer("x"), GString("later"));
    // Refresh now goes back to the flushed state, not to the text the module was built from, so
    // the later group H is gone.
    module.Refresh();
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"flushed"}}}}));
}

TEST_F(PrefMemoryModule, AFlushOfACleanModuleStoresNothing)
{
    GPrefMemoryModule module(GString("#BEGINPREFS \"G\" #BEGINDICT\r\n\"k\" \"stored\"\r\n#ENDDICT #ENDPREFS"));
    module.Set(GBuffer("G"), GBuffer("k"), GString("changed"));
    // With the flag cleared by hand, FlushPrefs stores nothing, so Refresh returns "stored" even
    // though memory held "changed".
    module.SetDirty(false);
    module.FlushPrefs();
    module.Refresh();
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"stored"}}}}));
}

// How the reader takes texts that are not quite what the writer makes.
TEST_F(PrefMemoryModule, ReaderTolerance)
{
    // Well-formed group blocks that the cases join together; a2 repeats group A with a different
    // key.
    const std::string a = "\"A\"\r\n#BEGINDICT\r\n\"k\" \"1\"\r\n#ENDDICT\r\n";
    const std::string a2 = "\"A\"\r\n#BEGINDICT\r\n\"m\" \"2\"\r\n#ENDDICT\r\n";
    const std::string b = "\"B\"\r\n#BEGINDICT\r\n\"k\" \"3\"\r\n#ENDDICT\r\n";
    const struct {
        const char* name;
        std::string text;
        PrefContents groups;
    } cases[] = {
        {"as written", "#BEGINPREFS\r\n\r\n" + a + "\r\n" + b + "\r\n#ENDPREFS\r\n",
         {{"A", {{"k", u"1"}}}, {"B", {{"k", u"3"}}}}},
        {"a group twice keeps its second block", "#BEGINPREFS\r\n" + a + b + a2 + "#ENDPREFS\r\n",
         {{"A", {{"m", u"2"}}}, {"B", {{"k", u"3"}}}}},
        {"no end word after a complete group", "#BEGINPREFS\r\n" + a + b, {{"A", {{"k", u"1"}}}, {"B", {{"k", u"3"}}}}},
        {"first word is a dictionary's", "#BEGINDICT\r\n" + a + "#ENDPREFS\r\n", {}},
        {"begin word in another case", "#beginprefs\r\n" + a + "#ENDPREFS\r\n", {}},
        {"nothing at all", "", {}},
        {"only white space", " \t\r\n ", {}},
        {"leading white space", "\r\n  \t#BEGINPREFS\r\n" + a + "#ENDPREFS", {{"A", {{"k", u"1"}}}}},
        {"empty list", "#BEGINPREFS\r\n#ENDPREFS\r\n", {}},
        {"empty block", "#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n#ENDDICT\r\n" + b + "#ENDPREFS", {{"A", {}}, {"B", {{"k", u"3"}}}}},
        {"LF line ends", "#BEGINPREFS\n\"A\"\n#BEGINDICT\n\"k\" \"1\"\n#ENDDICT\n#ENDPREFS\n", {{"A", {{"k", u"1"}}}}},
        {"malformed group is dropped and ends the reading",
         "#BEGINPREFS\r\n" + a + "\"C\"\r\n#BEGINDICT\r\n\"k\"\r\n#ENDDICT\r\n" + b + "#ENDPREFS\r\n",
         {{"A", {{"k", u"1"}}}}},
        {"a group without a block", "#BEGINPREFS\r\n" + a + "\"C\"\r\n#ENDPREFS\r\n", {{"A", {{"k", u"1"}}}}},
        {"text breaks off inside a block", "#BEGINPREFS\r\n" + a + "\"B\"\r\n#BEGINDICT\r\n\"k\" \"3", {{"A", {{"k", u"1"}}}}},
        {"stray word between groups keeps the groups before", "#BEGINPREFS\r\n" + a + "junk\r\n" + b + "#ENDPREFS\r\n",
         {{"A", {{"k", u"1"}}}}},
        {"text after the end word is ignored", "#BEGINPREFS\r\n" + a + "#ENDPREFS\r\n" + b, {{"A", {{"k", u"1"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text is read as UTF-8. The begin word must match exactly and be the first word
        // after any white space. Reading stops at the first malformed group or stray word and
        // keeps the groups before it. Text after the end word is ignored, and a missing end word
        // after complete groups is accepted. In every case the module stays clean.
        GPrefMemoryModule module(EncodedString(c.text, GUTF8Encoding::GetInstance()));
        EXPECT_EQ(ContentsOf(module), c.groups);
        EXPECT_FALSE(module.IsDirty());
    }
}

TEST_F(PrefMemoryModule, AStringWithoutAnEncodingIsTheEmptyText)
{
    // A default GString has no encoding; the module takes it as empty text and still writes the
    // bare list.
    GPrefMemoryModule module{GString()};
    EXPECT_TRUE(ContentsOf(module).empty());
    EXPECT_EQ(PrefsData(module), u"#BEGINPREFS\r\n\r\n#ENDPREFS\r\n");
}

/*
 * Tests the behaviour GPrefModule gives its modules, exercised through GPrefMemoryModule: lookups,
 * Set and removals with the dirty flag, listings, UpdateWith merging, temporary use and the text
 * GetPrefsDataToStream writes. StartUsingTempModule and EndUsingTempModule nest. Only the
 * outermost end restores, and the changes survive if any end in the nest keeps them. SetIgnoreTemp
 * writes past a temporary use, so a discarding end does not undo it. Golden texts pin the exact
 * format, including blank lines, CR LF and escapes.
 */
#include "GPrefModule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GMemoryOutStream.h"
#include "GPrefMemoryModule.h"
#include "GWinAnsiEncoding.h"
#include "PrefTestSupport.h"

using namespace std::string_literals;

namespace {

using PrefModule = FileObjectTest;

const GBuffer cGeneral("General");
const GBuffer cUnit("Unit");

// Reads a value as UTF-16 units; a missing group or key reads as the shared empty string, giving
// u"".
std::u16string ValueOf(const GPrefModule& module, const char* group, const char* key)
{
    return UnitsOf(module.Get(GBuffer(group), GBuffer(key)));
}

// Writes the module through a GMemoryOutStream into a byte buffer and returns those bytes, so
// goldens compare byte for byte, with any mark and zero bytes included.
std::string PrefsText(const GPrefModule& module, const GEncoding* encoding)
{
    GBuffer bytes;
    GMemoryOutStream out(bytes);
    module.GetPrefsDataToStream(out, encoding);
    return TextOf(bytes);
}

}  // namespace

TEST_F(PrefModule, AMissingGroupOrKeyReadsAsTheSharedEmptyText)
{
    GPrefMemoryModule module;
    module.Set(cGeneral, cUnit, GString("mm"));
    // Get returns a reference, and a missing group or key must give the address of
    // GString::cEmptyString itself; the test compares addresses, not contents.
    EXPECT_EQ(&module.Get(GBuffer("Other"), cUnit), &GString::cEmptyString);
    EXPECT_EQ(&module.Get(cGeneral, GBuffer("Other")), &GString::cEmptyString);
    EXPECT_FALSE(module.Has(GBuffer("Other"), cUnit));
    EXPECT_FALSE(module.Has(cGeneral, GBuffer("Other")));
    EXPECT_TRUE(module.Has(cGeneral, cUnit));
    EXPECT_EQ(ValueOf(module, "General", "Unit"), u"mm");
}

TEST_F(PrefModule, SetCreatesTheGroupReplacesTheValueAndMarksDirty)
{
    GPrefMemoryModule module;
    EXPECT_FALSE(module.IsDirty());
    module.Set(cGeneral, cUnit, GString("mm"));
    EXPECT_TRUE(module.IsDirty());
    // Replacing a value leaves one entry under the key; the new value has a character outside
    // ASCII and is given in UTF-16.
    module.Set(cGeneral, cUnit, UnicodeString(u"\u00B5m"));
    module.Set(cGeneral, GBuffer("Empty"), GString(""));
    EXPECT_TRUE(module.Has(cGeneral, GBuffer("Empty"))) << "an empty value is still a value";
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"General", {{"Unit", u"\u00B5m"}, {"Empty", u""}}}}));
    // SetDirty sets the flag either way without touching the contents.
    module.SetDirty(false);
    EXPECT_FALSE(module.IsDirty());
    module.SetDirty(true);
    EXPECT_TRUE(module.IsDirty());
}

TEST_F(PrefModule, RemovalsMarkDirtyEvenWhenNothingIsFound)
{
    GPrefMemoryModule module;
    // The cases run in order on this one module, so each case's "after" builds on the previous
    // one; removing B's last key leaves B as an empty group.
    SetAll(module, {{"A", {{"a", u"1"}, {"b", u"2"}}}, {"B", {{"c", u"3"}}}});
    const struct {
        const char* name;
        void (*remove)(GPrefModule&);
        PrefContents after;
    } cases[] = {
        {"missing group", [](GPrefModule& m) { m.RemoveGroup(GBuffer("Z")); },
         {{"A", {{"a", u"1"}, {"b", u"2"}}}, {"B", {{"c", u"3"}}}}},
        {"missing key", [](GPrefModule& m) { m.Remove(GBuffer("A"), GBuffer("z")); },
         {{"A", {{"a", u"1"}, {"b", u"2"}}}, {"B", {{"c", u"3"}}}}},
        {"key of a missing group", [](GPrefModule& m) { m.Remove(GBuffer("Z"), GBuffer("a")); },
         {{"A", {{"a", u"1"}, {"b", u"2"}}}, {"B", {{"c", u"3"}}}}},
        {"one key", [](GPrefModule& m) { m.Remove(GBuffer("A"), GBuffer("a")); },
         {{"A", {{"b", u"2"}}}, {"B", {{"c", u"3"}}}}},
        {"last key keeps its group", [](GPrefModule& m) { m.Remove(GBuffer("B"), GBuffer("c")); },
         {{"A", {{"b", u"2"}}}, {"B", {}}}},
        {"whole group", [](GPrefModule& m) { m.RemoveGroup(GBuffer("A")); }, {{"B", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the flag first means the check below sees only this removal, which marks dirty
        // even when nothing was found.
        module.SetDirty(false);
        c.remove(module);
        EXPECT_TRUE(module.IsDirty());
        EXPECT_EQ(ContentsOf(module), c.after);
    }
}

TEST_F(PrefModule, ListingsAppendAndGroupCopiesReplace)
{
    GPrefMemoryModule module;
    SetAll(module, {{"A", {{"a", u"1"}, {"b", u"2"}}}, {"B", {{"c", u"3"}}}});

    GTable<GBuffer> names;
    // The listings append rather than clear, so "before" stays at index 0; the order of the names
    // is not fixed, hence the set comparison.
    names.Append(GBuffer("before"));
    module.GetGroupNames(names);
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_EQ(TextOf(names[0]), "before");
    EXPECT_EQ(std::set<std::string>({TextOf(names[1]), TextOf(names[2])}), std::set<std::string>({"A", "B"}));

    GTable<GBuffer> keys;
    keys.Append(GBuffer("before"));
    module.GetGroupPreferences(GBuffer("A"), keys);
    // A missing group appends nothing to the key list.
    module.GetGroupPreferences(GBuffer("missing"), keys);
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(TextOf(keys[0]), "before");
    EXPECT_EQ(std::set<std::string>({TextOf(keys[1]), TextOf(keys[2])}), std::set<std::string>({"a", "b"}));

    GPrefModule::Group entries;
    // The Group overload replaces the dictionary instead: the old entry goes, and a missing group
    // leaves it empty.
    entries.Set(GBuffer("old"), GString("x"));
    module.GetGroupPreferences(GBuffer("B"), entries);
    EXPECT_EQ(entries.GetCount(), 1);
    ASSERT_NE(entries.Lookup(GBuffer("c")), nullptr);
    EXPECT_EQ(UnitsOf(*entries.Lookup(GBuffer("c"))), u"3");
    module.GetGroupPreferences(GBuffer("missing"), entries);
    EXPECT_EQ(entries.GetCount(), 0) << "a missing group still empties the dictionary";
}

TEST_F(PrefModule, UpdateWithMergesGroupsAndMarksDirty)
{
    GPrefMemoryModule module;
    SetAll(module, {{"A", {{"a", u"1"}, {"b", u"2"}}}, {"B", {{"c", u"3"}}}});
    module.SetDirty(false);
    GPrefMemoryModule other;
    SetAll(other, {{"A", {{"b", u"20"}, {"n", u"new"}}}, {"C", {{"d", u"4"}}}});
    // UpdateWith copies each group of other into module, overwriting matching keys and keeping the
    // rest; other itself is left unchanged.
    module.UpdateWith(&other);
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"a", u"1"}, {"b", u"20"}, {"n", u"new"}}},
                                                {"B", {{"c", u"3"}}},
                                                {"C", {{"d", u"4"}}}}));
    EXPECT_EQ(ContentsOf(other), (PrefContents{{"A", {{"b", u"20"}, {"n", u"new"}}}, {"C", {{"d", u"4"}}}}));
    // Updating with itself or with null leaves the three groups as they are.
    module.UpdateWith(&module);
    module.UpdateWith(nullptr);
    EXPECT_EQ(ContentsOf(module).size(), 3u);
}

TEST_F(PrefModule, ADiscardingEndRestoresValuesAndTheDirtyFlag)
{
    // Run with the flag both clear and set before the temporary use, because a discarding end must
    // give back whichever it was.
    for (bool dirtyBefore : {false, true}) {
        SCOPED_TRACE(dirtyBefore);
        GPrefMemoryModule module;
        SetAll(module, {{"A", {{"a", u"1"}}}});
        module.SetDirty(dirtyBefore);
        module.StartUsingTempModule();
        module.Set(GBuffer("A"), GBuffer("a"), GString("changed"));
        module.Set(GBuffer("New"), GBuffer("k"), GString("v"));
        // Even a removal of a missing key counts as a change during temporary use.
        module.Remove(GBuffer("A"), GBuffer("gone"));
        EXPECT_TRUE(module.IsDirty());
        // A discarding end restores the contents and the flag from the start, which also drops the
        // new group.
        module.EndUsingTempModule(false);
        EXPECT_EQ(module.IsDirty(), dirtyBefore);
        EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"a", u"1"}}}}));
    }
}

TEST_F(PrefModule, AKeepingEndKeepsTheChanges)
{
    GPrefMemoryModule module;
    SetAll(module, {{"A", {{"a", u"1"}}}});
    module.SetDirty(false);
    module.StartUsingTempModule();
    module.RemoveGroup(GBuffer("A"));
    module.Set(GBuffer("B"), GBuffer("b"), GString("2"));
    // A keeping end leaves both the changes and the dirty flag.
    module.EndUsingTempModule(true);
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"B", {{"b", u"2"}}}}));
    // A later temporary use starts afresh: its own discarding end goes back to
    // the state after the first one.
    module.StartUsingTempModule();
    module.Set(GBuffer("B"), GBuffer("b"), GString("3"));
    module.EndUsingTempModule(false);
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"B", {{"b", u"2"}}}}));
}

TEST_F(PrefModule, SetIgnoreTempSurvivesADiscardingEnd)
{
    GPrefMemoryModule module;
    SetAll(module, {{"A", {{"a", u"1"}}}});
    module.SetDirty(false);
    module.StartUsingTempModule();
    module.Set(GBuffer("A"), GBuffer("a"), GString("thrown away"));
    // SetIgnoreTemp writes both to the visible contents and to what a discarding end restores,
    // whether into an existing group or a new one.
    module.SetIgnoreTemp(GBuffer("A"), GBuffer("kept"), GString("k"));
    module.SetIgnoreTemp(GBuffer("Fresh"), GBuffer("x"), GString("y"));
    EXPECT_EQ(ValueOf(module, "A", "kept"), u"k") << "visible during the temporary use too";
    module.EndUsingTempModule(false);
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"a", u"1"}, {"kept", u"k"}}}, {"Fresh", {{"x", u"y"}}}}));
}

TEST_F(PrefModule, SetIgnoreTempOutsideATemporaryUseIsASet)
{
    GPrefMemoryModule module;
    module.SetIgnoreTemp(GBuffer("A"), GBuffer("a"), GString("1"));
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"a", u"1"}}}}));
}

TEST_F(PrefModule, NestedTemporaryUsesKeepWhenAnyEndKeeps)
{
    const struct {
        bool inner;
        bool outer;
        bool kept;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inner) + " then " + std::to_string(c.outer));
        GPrefMemoryModule module;
        SetAll(module, {{"A", {{"a", u"1"}}}});
        module.SetDirty(false);
        module.StartUsingTempModule();
        module.Set(GBuffer("A"), GBuffer("a"), GString("outer"));
        module.StartUsingTempModule();
        module.Set(GBuffer("A"), GBuffer("b"), GString("inner"));
        // The inner end never restores, whatever it is passed.
        module.EndUsingTempModule(c.inner);
        EXPECT_EQ(ValueOf(module, "A", "b"), u"inner") << "an inner end never restores";
        module.EndUsingTempModule(c.outer);
        EXPECT_EQ(module.IsDirty(), c.kept);
        const PrefContents kept = {{"A", {{"a", u"outer"}, {"b", u"inner"}}}};
        const PrefContents discarded = {{"A", {{"a", u"1"}}}};
        EXPECT_EQ(ContentsOf(module), c.kept ? kept : discarded);
    }
}

TEST_F(PrefModule, AnEndWithoutAStartChangesNothing)
{
    GPrefMemoryModule module;
    SetAll(module, {{"A", {{"a", u"1"}}}});
    // An end with no start in effect is ignored: the contents and the dirty flag left by SetAll
    // stay as they are.
    module.EndUsingTempModule(false);
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"a", u"1"}}}}));
    // The unbalanced end must not swallow the next start.
    module.StartUsingTempModule();
    module.Set(GBuffer("A"), GBuffer("a"), GString("2"));
    module.EndUsingTempModule(false);
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"a", u"1"}}}}));
}

// The group without entries is left out.
TEST_F(PrefModule, GoldenUtf16TextLeavesOutTheEmptyGroup)
{
    GPrefMemoryModule module;
    module.Set(GBuffer("E"), GBuffer("x"), GString("gone"));
    // Group E is left with no entries, and the writer leaves it out of the text.
    module.Remove(GBuffer("E"), GBuffer("x"));
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"\u00E9\u4E2D"));
    EXPECT_EQ(PrefsText(module, GUnicodeEncoding::GetInstance()), cOneGroupUtf16Golden);
}

TEST_F(PrefModule, GoldenTextsInOtherEncodings)
{
    // In the escapes case, tab, quote and backslash are escaped, and a CR LF inside a value is
    // written as a single \n escape. With a null encoding the writer still produces text rather
    // than failing.
    const struct {
        const char* name;
        const GEncoding* encoding;
        std::u16string value;
        std::string expected;
    } cases[] = {
        {"UTF-8 has no mark", GUTF8Encoding::GetInstance(), u"\u00E9\u4E2D",
         "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xC3\xA9\xE4\xB8\xAD\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n"},
        {"WinAnsi", GWinAnsiEncoding::GetInstance(), u"\u00E9\u20AC",
         "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xE9\x80\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n"},
        {"escapes", GUTF8Encoding::GetInstance(), u"t\tq\"b\\n\r\nend",
         "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"t\\tq\\\"b\\\\n\\nend\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n"},
        {"empty value", GUTF8Encoding::GetInstance(), u"",
         "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n"},
        {"no encoding keeps every character", nullptr, u"\u4E2D",
         "\xFF\xFE#\0B\0E\0G\0I\0N\0P\0R\0E\0F\0S\0\r\0\n\0\r\0\n\0\"\0G\0\"\0\r\0\n\0"
         "#\0B\0E\0G\0I\0N\0D\0I\0C\0T\0\r\0\n\0\"\0k\0\"\0 \0\"\0\x2D\x4E\"\0\r\0\n\0"
         "#\0E\0N\0D\0D\0I\0C\0T\0\r\0\n\0\r\0\n\0#\0E\0N\0D\0P\0R\0E\0F\0S\0\r\0\n\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GPrefMemoryModule module;
        module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(c.value));
        // Each text opens with the begin word and a blank line. Blank lines separate the group
        // blocks, and the end word follows a blank line.
        EXPECT_EQ(PrefsText(module, c.encoding), c.expected);
    }
}

TEST_F(PrefModule, GroupsAreWrittenInTheirListingOrder)
{
    GPrefMemoryModule module;
    // Eight groups, each with one key whose value is the group's name.
    const char* const names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"};
    for (const char* name : names)
        module.Set(GBuffer(name), GBuffer("k"), GString(name));
    GTable<GBuffer> listed;
    // The expected text is built in GetGroupNames' order, which ties the writer to the listing
    // order without fixing what that order is.
    module.GetGroupNames(listed);
    std::string expected = "#BEGINPREFS\r\n";
    for (int32_t i = 0; i < listed.GetCount(); ++i)
        expected += "\r\n\"" + TextOf(listed[i]) + "\"\r\n#BEGINDICT\r\n\"k\" \"" + TextOf(listed[i]) +
                    "\"\r\n#ENDDICT\r\n";
    expected += "\r\n#ENDPREFS\r\n";
    EXPECT_EQ(PrefsText(module, GUTF8Encoding::GetInstance()), expected);
}

/*
 * Tests a preferences store bound to one file and an encoding: it reads the file's groups of
 * quoted key/value pairs when constructed and on Refresh. Set, Remove and RemoveGroup change it in
 * memory and mark it dirty, and FlushPrefs or SaveAs write it back. The FileObjectTest fixture
 * supplies the file helpers (WriteText, ReadText, CPath, Exists). The tests cover byte-order-mark
 * detection, the dirty flag and when writes happen, and failures: a file held by another handle, a
 * relative path, and a size limit that cuts a write short. A module whose first read failed reads
 * the file again before it writes.
 */
#include "GPrefFileModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GWinAnsiEncoding.h"
#include "PrefTestSupport.h"
#include "TestChild.h"
#include "TestLimits.h"

using namespace std::string_literals;

namespace {

class PrefFileModule : public FileObjectTest {
protected:
    // C:/user.uprefs holding the groups A and G, read first while another
    // program held it.
    static std::unique_ptr<GPrefFileModule> ModuleOnAFileHeldAtItsFirstRead()
    {
        WriteText("user.uprefs", "#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"a\" \"keep-me\"\r\n#ENDDICT\r\n"
                                 "\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
        // Another handle holds the file open, so the constructor's read fails with a sharing
        // violation.
        const HANDLE holder = OpenOther("user.uprefs", GENERIC_READ | GENERIC_WRITE, 0);
        EXPECT_NE(holder, INVALID_HANDLE_VALUE);
        auto module = std::make_unique<GPrefFileModule>(CPath("user.uprefs"), GUTF8Encoding::GetInstance());
        // The holder is closed before returning, so the tests' later flushes can open the file.
        CloseHandle(holder);
        // The failed first read leaves the module with no groups.
        EXPECT_TRUE(ContentsOf(*module).empty());
        return module;
    }
};

// Shorthands for the encoding singletons. Elsewhere a null encoding means none was given and the
// reader detects one.
const GEncoding* Unicode()
{
    return GUnicodeEncoding::GetInstance();
}

const GEncoding* Utf8Encoding()
{
    return GUTF8Encoding::GetInstance();
}

}  // namespace

TEST_F(PrefFileModule, AMissingFileGivesAnEmptyCleanModuleThatWritesNothing)
{
    // Neither the file nor its folder exists.
    GPrefFileModule module(CPath("prefs/user.uprefs"), Unicode());
    EXPECT_TRUE(ContentsOf(module).empty());
    EXPECT_FALSE(module.IsDirty());
    // A clean module flushes nothing, so neither the file nor the folder is created.
    module.FlushPrefs();
    EXPECT_FALSE(Exists("prefs/user.uprefs"));
    EXPECT_FALSE(Exists("prefs")) << "not even the folder is made";

    // Set makes the module dirty. The flush then creates the folder and the file, writes the
    // golden UTF-16 text and clears the flag.
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"\u00E9\u4E2D"));
    module.FlushPrefs();
    EXPECT_FALSE(module.IsDirty());
    EXPECT_EQ(ReadText("prefs/user.uprefs"), cOneGroupUtf16Golden);
}

TEST_F(PrefFileModule, TheFileHoldsTheGoldenTextWithoutEmptyGroups)
{
    GPrefFileModule module(CPath("user.uprefs"), Unicode());
    // Group E gets one key and then loses it. The output still equals the one-group golden text,
    // so a group left with no keys is not written.
    module.Set(GBuffer("E"), GBuffer("x"), GString("gone"));
    module.Remove(GBuffer("E"), GBuffer("x"));
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"\u00E9\u4E2D"));
    module.FlushPrefs();
    EXPECT_EQ(ReadText("user.uprefs"), cOneGroupUtf16Golden);
}

TEST_F(PrefFileModule, AwkwardValuesComeBackIdenticalThroughTheFile)
{
    for (const GEncoding* encoding : {Unicode(), Utf8Encoding()}) {
        SCOPED_TRACE(TextOf(encoding->GetASCIIDescription()));
        {
            // The writer lives in its own block, so it is destroyed before the file is read back.
            // The flush is explicit, since destruction does not write.
            GPrefFileModule writer(CPath("round.uprefs"), encoding);
            SetAll(writer, cAwkwardPrefs);
            writer.FlushPrefs();
        }
        GPrefFileModule sameEncoding(CPath("round.uprefs"), encoding);
        EXPECT_EQ(ContentsOf(sameEncoding), cAwkwardPrefs);
        EXPECT_FALSE(sameEncoding.IsDirty());
        // Only the UTF-16 file is also read with no encoding given. Its byte-order mark must be
        // enough to decode it.
        if (encoding == Unicode()) {
            GPrefFileModule detecting(CPath("round.uprefs"), nullptr);
            EXPECT_EQ(ContentsOf(detecting), cAwkwardPrefs) << "the byte-order mark tells the encoding";
        }
    }
}

TEST_F(PrefFileModule, EveryEncodingTheReaderDetects)
{
    const struct {
        const char* name;
        std::string bytes;
        const GEncoding* encoding;
    } cases[] = {
        {"UTF-16 little-endian, detected", "\xFF\xFE" + Utf16LE(cEuroPrefs), nullptr},
        {"UTF-16 little-endian, given", "\xFF\xFE" + Utf16LE(cEuroPrefs), Unicode()},
        {"UTF-16 little-endian without a mark, given", Utf16LE(cEuroPrefs), Unicode()},
        {"UTF-16 big-endian, detected", "\xFE\xFF" + Utf16BE(cEuroPrefs), nullptr},
        {"UTF-16 big-endian, given", "\xFE\xFF" + Utf16BE(cEuroPrefs), Unicode()},
        {"UTF-8 with its mark, detected", "\xEF\xBB\xBF" + cEuroPrefsUtf8, nullptr},
        {"UTF-8 with its mark, given", "\xEF\xBB\xBF" + cEuroPrefsUtf8, Utf8Encoding()},
        {"UTF-8 without a mark, given", cEuroPrefsUtf8, Utf8Encoding()},
        {"no mark: the platform encoding", cEuroPrefsWindows1252, nullptr},
        {"WinAnsi, given", cEuroPrefsWindows1252, GWinAnsiEncoding::GetInstance()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("in.prefs", c.bytes);
        GPrefFileModule module(CPath("in.prefs"), c.encoding);
        // Every row must give one group G whose key k holds the same two characters.
        EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"\u00E9\u20AC"}}}}));
    }
}

TEST_F(PrefFileModule, NothingIsWrittenWhenNotDirty)
{
    const std::string outside = "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"outside\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    WriteText("user.uprefs", "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
    GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
    // The file changes behind the module's back after it was read.
    WriteText("user.uprefs", outside);
    module.FlushPrefs();
    EXPECT_EQ(ReadText("user.uprefs"), outside);

    // The Set makes the module dirty, but SetDirty(false) clears that, so this flush also writes
    // nothing.
    module.Set(GBuffer("G"), GBuffer("k"), GString("mine"));
    module.SetDirty(false);
    module.FlushPrefs();
    EXPECT_EQ(ReadText("user.uprefs"), outside);

    // Forcing the flag on writes the module's own contents over the outside text. The writer's
    // form, with CRLF lines and a blank line after #BEGINPREFS and before #ENDPREFS, differs from
    // the hand-written input.
    module.SetDirty(true);
    module.FlushPrefs();
    EXPECT_EQ(ReadText("user.uprefs"),
              "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"mine\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
}

TEST_F(PrefFileModule, RefreshDropsUnflushedChangesAndDestructionDoesNotFlush)
{
    WriteText("user.uprefs", "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
    {
        GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
        module.Set(GBuffer("G"), GBuffer("k"), GString("changed"));
        module.Set(GBuffer("H"), GBuffer("x"), GString("new"));
        // Refresh reads the file again. It drops the change to G, drops the new group H and clears
        // the dirty flag.
        module.Refresh();
        EXPECT_FALSE(module.IsDirty());
        EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"v"}}}}));
        // This change is never flushed. The module's destruction at the block's end does not write
        // it, as the reread below shows.
        module.Set(GBuffer("G"), GBuffer("k"), GString("dropped"));
    }
    GPrefFileModule again(CPath("user.uprefs"), Utf8Encoding());
    EXPECT_EQ(ContentsOf(again), (PrefContents{{"G", {{"k", u"v"}}}}));
}

TEST_F(PrefFileModule, RefreshOfARemovedFileEmptiesTheModule)
{
    WriteText("user.uprefs", "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
    GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
    ASSERT_EQ(ContentsOf(module).size(), 1u);
    // Once the file is gone, Refresh leaves the module empty: it neither keeps the old groups nor
    // raises.
    std::filesystem::remove(CPosix("user.uprefs"));
    module.Refresh();
    EXPECT_TRUE(ContentsOf(module).empty());
}

TEST_F(PrefFileModule, SaveAsWritesTheNewPathAndKeepsIt)
{
    WriteText("old.uprefs", "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
    const std::string oldBytes = ReadText("old.uprefs");
    GPrefFileModule module(CPath("old.uprefs"), Utf8Encoding());
    EXPECT_FALSE(module.IsDirty());
    // SaveAs writes even though the module is clean, and it makes the new path the module's own.
    // The missing "copies" folder is created.
    module.SaveAs(CPath("copies/new.uprefs"));
    EXPECT_FALSE(module.IsDirty());
    EXPECT_EQ(module.GetPathName(), CPath("copies/new.uprefs"));
    EXPECT_EQ(ReadText("copies/new.uprefs"),
              "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n")
        << "written although nothing had changed";

    // The next flush goes to the new path only, and the old file keeps its bytes.
    module.Set(GBuffer("G"), GBuffer("k"), GString("w"));
    module.FlushPrefs();
    EXPECT_EQ(ReadText("old.uprefs"), oldBytes);
    EXPECT_EQ(ReadText("copies/new.uprefs"),
              "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"w\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
}

TEST_F(PrefFileModule, AnUnreadableFileLeavesTheFirstReadEmptyAndLaterOnesRaise)
{
    const std::string text = "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    WriteText("user.uprefs", text);
    // The holder keeps every later open of the file failing until it is closed.
    const HANDLE holder = OpenOther("user.uprefs", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The constructor's failed read raises nothing. The module is simply empty and clean.
    GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
    EXPECT_TRUE(ContentsOf(module).empty());
    EXPECT_FALSE(module.IsDirty());

    // Refresh, unlike the constructor, raises the system error.
    EXPECT_EQ(SystemErrorOf([&] { module.Refresh(); }), ERROR_SHARING_VIOLATION);
    module.Set(GBuffer("G"), GBuffer("k"), GString("w"));
    // A module that could not read the file reads it again before it writes,
    // so that its text does not replace what it never saw.
    EXPECT_EQ(SystemErrorOf([&] { module.FlushPrefs(); }), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(module.IsDirty()) << "a failed write leaves the changes to write";
    // Neither the ".tmp" name nor any other temporary is left beside the file.
    EXPECT_FALSE(Exists("user.uprefs.tmp"));
    EXPECT_EQ(TemporariesBeside(CPosix(""), "user.uprefs"), std::vector<std::string>{});
    CloseHandle(holder);
    EXPECT_EQ(ReadText("user.uprefs"), text) << "the file stays as it was";

    // With the holder gone, the flush rereads the file and writes it. A new reader sees k changed
    // to w.
    module.FlushPrefs();
    EXPECT_FALSE(module.IsDirty());
    GPrefFileModule reader(CPath("user.uprefs"), Utf8Encoding());
    EXPECT_EQ(ContentsOf(reader), (PrefContents{{"G", {{"k", u"w"}}}}));
}

// The file was held by another program while the module read it first; the
// save, once the file is free, keeps the group the module never saw.
TEST_F(PrefFileModule, AFileHeldAtTheFirstReadIsReadAgainAtTheSaveAndKeepsItsOtherGroups)
{
    const std::unique_ptr<GPrefFileModule> held = ModuleOnAFileHeldAtItsFirstRead();
    GPrefFileModule& module = *held;
    // The flush reads the file it could not read before and merges into it. Group A comes from the
    // file, and G carries the module's change.
    module.Set(GBuffer("G"), GBuffer("k"), GString("w"));
    module.FlushPrefs();
    const PrefContents expected = {{"A", {{"a", u"keep-me"}}}, {"G", {{"k", u"w"}}}};
    EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("user.uprefs"), Utf8Encoding())), expected);
    EXPECT_EQ(ContentsOf(module), expected) << "the module holds what it wrote";
    EXPECT_FALSE(module.IsDirty());
    EXPECT_FALSE(Exists("user.uprefs.damaged")) << "the file was whole";

    // From now on the module knows the file: a removal is written as one.
    module.RemoveGroup(GBuffer("A"));
    module.FlushPrefs();
    EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("user.uprefs"), Utf8Encoding())),
              (PrefContents{{"G", {{"k", u"w"}}}}));
}

// A save inside a temporary use that is then thrown away: the groups go back
// to those of the module that never read the file, and so does the next save.
TEST_F(PrefFileModule, ADiscardedTemporaryUseAroundASaveAfterAFailedReadKeepsTheFile)
{
    const std::unique_ptr<GPrefFileModule> held = ModuleOnAFileHeldAtItsFirstRead();
    GPrefFileModule& module = *held;
    // Changes made during the temporary use, flush included, are thrown away by
    // EndUsingTempModule(false). The module goes back to the empty groups it had after its failed
    // read.
    module.StartUsingTempModule();
    module.Set(GBuffer("G"), GBuffer("k"), GString("temporary"));
    module.FlushPrefs();
    module.EndUsingTempModule(false);
    EXPECT_TRUE(ContentsOf(module).empty());

    // The later save still reads the file first, so group A survives beside the new G.
    module.Set(GBuffer("G"), GBuffer("k"), GString("w"));
    module.FlushPrefs();
    EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("user.uprefs"), Utf8Encoding())),
              (PrefContents{{"A", {{"a", u"keep-me"}}}, {"G", {{"k", u"w"}}}}));
}

TEST_F(PrefFileModule, ARelativePathGivesAnEmptyModuleAndRaisesOnFlush)
{
    // A relative path gives an empty module. The flush raises an exception id (ExceptionIdOf), not
    // a system error.
    GPrefFileModule module(GPathName("relative.uprefs"), Utf8Encoding());
    EXPECT_TRUE(ContentsOf(module).empty());
    module.Set(GBuffer("G"), GBuffer("k"), GString("v"));
    EXPECT_EQ(ExceptionIdOf([&] { module.FlushPrefs(); }), 40068);
}

TEST_F(PrefFileModule, ABrokenFileKeepsTheGroupsBeforeTheBreak)
{
    // The text breaks off inside group B. Group A, complete before the break, is kept, and B is
    // dropped.
    WriteText("user.uprefs",
              "#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"k\" \"1\"\r\n#ENDDICT\r\n\"B\"\r\n#BEGINDICT\r\n\"k\"");
    GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
    EXPECT_EQ(ContentsOf(module), (PrefContents{{"A", {{"k", u"1"}}}}));
}

TEST_F(PrefFileModule, TheFileIsWrittenInTheEncodingLastSet)
{
    GPrefFileModule module(CPath("user.uprefs"), Unicode());
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"\u00E9\u4E2D"));
    // The encoding changes after the value was set. The flush uses UTF-8, and the expected bytes
    // show no byte-order mark before #BEGINPREFS.
    module.SetEncoding(Utf8Encoding());
    module.FlushPrefs();
    EXPECT_EQ(ReadText("user.uprefs"),
              "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xC3\xA9\xE4\xB8\xAD\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
}

TEST_F(PrefFileModule, AModuleWithoutAnEncodingLosesNoCharacter)
{
    {
        // With no encoding given, the writer puts a UTF-16 little-endian mark first. A reader with
        // no encoding given detects it and gets every value back.
        GPrefFileModule writer(CPath("user.uprefs"), nullptr);
        SetAll(writer, cAwkwardPrefs);
        writer.FlushPrefs();
    }
    EXPECT_EQ(ReadText("user.uprefs").substr(0, 2), "\xFF\xFE");
    GPrefFileModule reader(CPath("user.uprefs"), nullptr);
    EXPECT_EQ(ContentsOf(reader), cAwkwardPrefs);
}

// A write that breaks off part-way, as on a full disk, leaves the file as it
// was: the process may write no more than a few kilobytes, less than the text.
TEST_F(PrefFileModule, AWriteThatBreaksOffLeavesTheOldFileWhole)
{
    WriteText("user.uprefs", "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
    const std::string oldBytes = ReadText("user.uprefs");
    // The work runs in a child process, so the size limit applies only there. 400 keys with
    // 60-character values come to far more than the 4096-byte limit.
    const std::string outcome = RunInChild([&] {
        GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
        for (int i = 0; i < 400; ++i)
            module.Set(GBuffer("G"), GBuffer(("key" + std::to_string(i)).c_str()),
                       GString(std::string(60, char('a' + i % 26)).c_str()));
        const FileSizeLimit limit(4096);
        const int32_t error = SystemErrorOf([&] { module.FlushPrefs(); });
        // "failed" needs both a reported system error and changes still waiting to be written.
        return std::string(error != 0 && module.IsDirty() ? "failed" : "written");
    });
    EXPECT_EQ(outcome, "failed");
    // Back in the parent, the old file is unchanged and the failed write removed its temporary.
    EXPECT_EQ(ReadText("user.uprefs"), oldBytes);
    EXPECT_FALSE(Exists("user.uprefs.tmp"));
    EXPECT_EQ(TemporariesBeside(CPosix(""), "user.uprefs"), std::vector<std::string>{}) << "the failed write removed its own";

    // Without the limit the same write goes through and leaves nothing beside the file.
    GPrefFileModule module(CPath("user.uprefs"), Utf8Encoding());
    module.Set(GBuffer("G"), GBuffer("k"), GString("w"));
    module.FlushPrefs();
    EXPECT_EQ(ReadText("user.uprefs"),
              "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"w\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
    EXPECT_FALSE(Exists("user.uprefs.tmp"));
    EXPECT_EQ(TemporariesBeside(CPosix(""), "user.uprefs"), std::vector<std::string>{});
}

// Values whose Shift-JIS bytes end in 0x5C, a backslash in ASCII, come back
// from a file in code page 932. Bytes from Python's cp932 codec.
TEST_F(PrefFileModule, ShiftJISValuesComeBackThroughTheFile)
{
    GEncoding* sjis = GShiftJISEncoding::GetInstance();
    ASSERT_NE(sjis, nullptr);
    // The values include a backslash after a kanji, quotes around a value and a repeated
    // character.
    const PrefContents values = {
        {"G", {{"a", u"\u30BD"}, {"b", u"\u8868\\"}, {"c", u"\"\u80FD\""}, {"d", u"\u5341\u5341"}}}};
    {
        GPrefFileModule writer(CPath("sjis.uprefs"), sjis);
        writer.Set(GBuffer("G"), GBuffer("a"), UnicodeString(u"\u30BD"));
        writer.FlushPrefs();
    }
    // The single value's second byte is 0x5C. It must appear as it is in the file, with no
    // escaping added.
    EXPECT_EQ(ReadText("sjis.uprefs"),
              "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"a\" \"\x83\x5C\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
    {
        GPrefFileModule writer(CPath("sjis.uprefs"), sjis);
        // This writer reads the one-value file and sets all four values over it. Reading back in
        // code page 932 must give them unchanged.
        SetAll(writer, values);
        writer.FlushPrefs();
    }
    GPrefFileModule reader(CPath("sjis.uprefs"), sjis);
    EXPECT_EQ(ContentsOf(reader), values);
}

// A file whose byte-order mark names another encoding than the module's (as
// after a change of the store's encoding, or from another program) is read in
// the mark's encoding; the module's own encoding is for files without one.
TEST_F(PrefFileModule, AByteOrderMarkTellsTheEncodingWhateverTheModules)
{
    const GEncoding* windows1252 = GWinAnsiEncoding::GetInstance();
    const struct {
        const char* name;
        std::string bytes;
        const GEncoding* encoding;
    } cases[] = {
        {"UTF-16 little-endian, UTF-8 module", "\xFF\xFE" + Utf16LE(cEuroPrefs), Utf8Encoding()},
        {"UTF-16 big-endian, UTF-8 module", "\xFE\xFF" + Utf16BE(cEuroPrefs), Utf8Encoding()},
        {"UTF-16, Windows-1252 module", "\xFF\xFE" + Utf16LE(cEuroPrefs), windows1252},
        {"UTF-8 with its mark, UTF-16 module", "\xEF\xBB\xBF" + cEuroPrefsUtf8, Unicode()},
        {"UTF-8 with its mark, Windows-1252 module", "\xEF\xBB\xBF" + cEuroPrefsUtf8, windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("in.prefs", c.bytes);
        GPrefFileModule module(CPath("in.prefs"), c.encoding);
        EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"\u00E9\u20AC"}}}}));
    }

    // The store's encoding changes after the module wrote its file in UTF-16.
    GPrefFileModule module(CPath("user.uprefs"), Unicode());
    SetAll(module, cAwkwardPrefs);
    module.FlushPrefs();
    // The store's encoding changes after the UTF-16 file was written. Refresh reads the file by
    // its mark, so every value comes back.
    module.SetEncoding(Utf8Encoding());
    module.Refresh();
    EXPECT_EQ(ContentsOf(module), cAwkwardPrefs);
}

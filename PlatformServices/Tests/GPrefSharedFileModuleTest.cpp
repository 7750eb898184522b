/*
 * Tests a preference module that keeps its groups in one file and coordinates through a lock file
 * named beside it. Each test builds modules on paths under prefs, sets or removes values, flushes,
 * and then checks the file's bytes, the lock file and the module's dirty flag through the
 * fixture's helpers. Several tests open two modules on one path to show that a flush merges only
 * that module's own changes into what is on disk, and that Refresh reads the file again. Locking
 * is observed through LockWaitRecorder's list of waits and through a child process that holds the
 * lock, and the encoding tests write in one encoding and read back in others.
 */
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "GLockFile.h"
#include "GPrefFileModule.h"
#include "GShiftJISEncoding.h"
#include "GUTF8Encoding.h"
#include "GWinAnsiEncoding.h"
#include "PrefSharedFileTestSupport.h"

using namespace std::string_literals;

namespace {

// Wraps a C string in a GBuffer so group and key names stay short at the call sites.
GBuffer B(const char* text)
{
    return GBuffer(text);
}

// Reads one key through Get and turns it into UTF-16 units with UnitsOf; a key the module lacks
// compares equal to u"", as the reader test below relies on.
std::u16string ValueOf(const GPrefModule& module, const char* group, const char* key)
{
    return UnitsOf(module.Get(B(group), B(key)));
}

}  // namespace

TEST_F(PrefSharedFileTest, AModuleOnAMissingFileIsEmptyAndMakesNoLockFile)
{
    GPrefSharedFileModule module(CPath("prefs/Missing.prefs"), Unicode());
    EXPECT_TRUE(ContentsOf(module).empty());
    EXPECT_FALSE(module.IsDirty());
    // Neither a refresh nor a flush of a clean module on a missing file may create anything, so
    // both Exists checks below must be false.
    module.Refresh();
    module.FlushPrefs();
    EXPECT_FALSE(Exists("prefs/Missing.prefs"));
    EXPECT_FALSE(Exists("prefs/Missing.prefslock"));
}

TEST_F(PrefSharedFileTest, FlushingACleanModuleTouchesNeitherFile)
{
    const std::string text = OneGroupFile(u"G", u"\"k\" \"v\"\r\n");
    WriteText("prefs/Clean.prefs", text);
    GPrefSharedFileModule module(CPath("prefs/Clean.prefs"), Unicode());
    ASSERT_EQ(ValueOf(module, "G", "k"), u"v");
    // The read at construction may have left a lock file behind; removing it lets the later check
    // show that the flush alone made none.
    std::filesystem::remove(CPosix("prefs/Clean.prefslock"));
    struct stat before, after;
    ASSERT_EQ(stat(CPosix("prefs/Clean.prefs").c_str(), &before), 0);
    module.FlushPrefs();
    EXPECT_FALSE(Exists("prefs/Clean.prefslock"));
    // A write would have put a new file in its place.
    ASSERT_EQ(stat(CPosix("prefs/Clean.prefs").c_str(), &after), 0);
    // An unchanged inode, together with unchanged bytes, shows the clean flush did not replace the
    // file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadText("prefs/Clean.prefs"), text);
}

// The folders do not exist yet: the first write makes them.
TEST_F(PrefSharedFileTest, TheLockFileNameAddsLockToTheExtension)
{
    // Worked cases of the lock name: with an extension, "lock" is appended directly
    // ("Quorvel.uprefs" gives "Quorvel.uprefslock"); with no dot, ".lock" is added ("Registry"); a
    // leading dot alone counts as no extension (".hidden" gives ".hidden.lock"); a trailing dot
    // takes "lock" right after it.
    const struct {
        const char* file;
        const char* lock;
    } rows[] = {
        {"QuorvelPrinterProcessor.prefs", "QuorvelPrinterProcessor.prefslock"},
        {"Quorvel.uprefs", "Quorvel.uprefslock"},
        {"Registry", "Registry.lock"},
        {"many.dots.here.x", "many.dots.here.xlock"},
        {".hidden", ".hidden.lock"},
        {"trailing.", "trailing.lock"},
    };
    for (const auto& row : rows) {
        // Each row gets its own folder, so the entry count below sees only this file and its lock.
        const std::string folder = "prefs/"s + row.file + ".d/";
        GPrefSharedFileModule module(CPath(folder + row.file), Unicode());
        module.Set(B("G"), B("k"), UnicodeString(u"v"));
        module.FlushPrefs();
        EXPECT_TRUE(Exists(folder + row.lock)) << row.file;
        // Exactly two entries: the preference file and its lock, with no temporary left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(CPosix(folder)),
                                std::filesystem::directory_iterator()),
                  2)
            << row.file;
    }
}

TEST_F(PrefSharedFileTest, AWrittenFileIsUtf16PreferenceTextWithAByteOrderMark)
{
    GPrefSharedFileModule module(CPath("prefs/Written.prefs"), Unicode());
    // A value with non-ASCII characters and plain quotes checks both the UTF-16 output and the
    // escaping of quotes as backslash-quote.
    module.Set(B("Group"), B("Key"), UnicodeString(u"Gr\u00FC\u00DFe \u20AC \"q\""));
    ASSERT_TRUE(module.IsDirty());
    module.FlushPrefs();
    EXPECT_FALSE(module.IsDirty());
    EXPECT_EQ(ReadText("prefs/Written.prefs"),
              OneGroupFile(u"Group", u"\"Key\" \"Gr\u00FC\u00DFe \u20AC \\\"q\\\"\"\r\n"));
    // The lock file exists after a write but holds no bytes.
    EXPECT_EQ(ReadText("prefs/Written.prefslock"), "");
    EXPECT_FALSE(Exists("prefs/Written.prefs.tmp"));
    EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "Written.prefs"), std::vector<std::string>{});
}

TEST_F(PrefSharedFileTest, AUtf8FileWithAByteOrderMarkIsRead)
{
    // The file starts with a UTF-8 byte-order mark, while the module is built with Unicode(); the
    // expected contents show the mark, not the module's encoding, decides how it is read.
    WriteText("prefs/Utf8.prefs",
              "\xEF\xBB\xBF#BEGINPREFS\r\n\r\n\"Ostranes\"\r\n#BEGINDICT\r\n"
              "\"Name\" \"Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
    GPrefSharedFileModule module(CPath("prefs/Utf8.prefs"), Unicode());
    EXPECT_EQ(ContentsOf(module),
              (PrefContents{{"Ostranes", {{"Name", u"Caf\u00E9 \u4E2D\u6587"}}}}));
}

TEST_F(PrefSharedFileTest, ASecondModuleSeesAFlushedValueOnConstructionAndRefresh)
{
    GPrefSharedFileModule writer(CPath("prefs/Seen.prefs"), Unicode());
    GPrefSharedFileModule reader(CPath("prefs/Seen.prefs"), Unicode());
    writer.Set(B("G"), B("k"), UnicodeString(u"first"));
    writer.FlushPrefs();
    // A module built after the flush reads the value at construction.
    EXPECT_EQ(ValueOf(GPrefSharedFileModule(CPath("prefs/Seen.prefs"), Unicode()), "G", "k"), u"first");
    // This reader read the file before the flush and keeps that snapshot until Refresh.
    EXPECT_EQ(ValueOf(reader, "G", "k"), u"");
    reader.Refresh();
    EXPECT_EQ(ValueOf(reader, "G", "k"), u"first");
    // Refresh drops what was not flushed.
    reader.Set(B("G"), B("k"), UnicodeString(u"unsaved"));
    reader.Refresh();
    EXPECT_EQ(ValueOf(reader, "G", "k"), u"first");
    // Refresh also clears the dirty flag set by the unsaved change.
    EXPECT_FALSE(reader.IsDirty());
}

TEST_F(PrefSharedFileTest, WritingFewerGroupsLeavesNoTraceOfTheOldOnes)
{
    GPrefSharedFileModule module(CPath("prefs/Fewer.prefs"), Unicode());
    module.Set(B("Kept"), B("k"), UnicodeString(u"v"));
    // The 500-character value makes the first text much longer than the second, so any leftover
    // bytes of the old text would show in the comparison.
    module.Set(B("Dropped"), B("long key"), UnicodeString(std::u16string(500, u'x')));
    module.Set(B("Emptied"), B("gone"), UnicodeString(u"soon"));
    module.FlushPrefs();
    module.RemoveGroup(B("Dropped"));
    // Removing a group's only key drops the group from the written file, as the expected text
    // holds only Kept.
    module.Remove(B("Emptied"), B("gone"));
    module.FlushPrefs();
    EXPECT_EQ(ReadText("prefs/Fewer.prefs"), OneGroupFile(u"Kept", u"\"k\" \"v\"\r\n"));
}

TEST_F(PrefSharedFileTest, AMalformedFileKeepsTheGroupsBeforeTheFault)
{
    // Group B's dictionary has a key line without a value; reading stops there, so B is lost and
    // so is C, though C itself is well formed.
    WriteText("prefs/Broken.prefs", "\xFF\xFE" + Utf16LE(u"#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n"
                                                         u"\"a\" \"1\"\r\n#ENDDICT\r\n\"B\"\r\n"
                                                         u"#BEGINDICT\r\n\"b\"\r\n#ENDDICT\r\n"
                                                         u"\"C\"\r\n#BEGINDICT\r\n\"c\" \"3\"\r\n"
                                                         u"#ENDDICT\r\n#ENDPREFS\r\n"));
    // Text without the #BEGINPREFS header yields no groups at all.
    WriteText("prefs/NotPrefs.prefs", "#BEGINDICT\r\n\"a\" \"1\"\r\n#ENDDICT\r\n");
    GPrefSharedFileModule broken(CPath("prefs/Broken.prefs"), Unicode());
    EXPECT_EQ(ContentsOf(broken), (PrefContents{{"A", {{"a", u"1"}}}}));
    GPrefSharedFileModule notPrefs(CPath("prefs/NotPrefs.prefs"), Unicode());
    EXPECT_TRUE(ContentsOf(notPrefs).empty());
}

TEST_F(PrefSharedFileTest, LockErrorsAreSwallowedAtConstructionAndRaisedLater)
{
    WriteText("prefs/Blocked.prefs", OneGroupFile(u"G", u"\"k\" \"v\"\r\n"));
    // A folder in the lock file's place can never be opened.
    std::filesystem::create_directories(CPosix("prefs/Blocked.prefslock"));
    // A limit of 300 leaves room for two waits of 150, which the recorder shows before the lock is
    // given up.
    GLockByFile::SetWaitLimit(300);
    GPrefSharedFileModule module(CPath("prefs/Blocked.prefs"), Unicode());
    // Construction swallows the lock error and leaves the module empty instead of reading the file
    // unlocked.
    EXPECT_TRUE(ContentsOf(module).empty());
    EXPECT_EQ(LockWaitRecorder::waits, std::vector<int32_t>(2, 150));
    EXPECT_EQ(ThrownId([&] { module.Refresh(); }), 40092);
    module.Set(B("G"), B("k"), UnicodeString(u"new"));
    EXPECT_EQ(ThrownId([&] { module.FlushPrefs(); }), 40092);
    // The failed flush keeps the change pending and leaves the file's old text in place.
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ReadText("prefs/Blocked.prefs"), OneGroupFile(u"G", u"\"k\" \"v\"\r\n"));
}

TEST_F(PrefSharedFileTest, AFailedWriteLeavesTheModuleDirtyAndTheLockFree)
{
    const std::string old = OneGroupFile(u"G", u"\"k\" \"v\"\r\n");
    WriteText("prefs/ReadOnly.prefs", old);
    GPrefSharedFileModule module(CPath("prefs/ReadOnly.prefs"), Unicode());
    const std::u16string file = u"C:\\prefs\\ReadOnly.prefs";
    // Marking the file read-only makes replacing it fail, so the flush throws a Win32 system
    // error.
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<const WCHAR*>(file.c_str()),
                                   FILE_ATTRIBUTE_READONLY));
    module.Set(B("G"), B("k"), UnicodeString(u"changed"));
    EXPECT_EQ(ThrownId([&] { module.FlushPrefs(); }), int32_t(PWin32SystemException::cID));
    EXPECT_TRUE(module.IsDirty());
    EXPECT_EQ(ValueOf(module, "G", "k"), u"changed");
    EXPECT_EQ(ReadText("prefs/ReadOnly.prefs"), old);
    EXPECT_FALSE(Exists("prefs/ReadOnly.prefs.tmp"));
    EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "ReadOnly.prefs"), std::vector<std::string>{});
    // Taking the exclusive lock right away shows that the failed flush released its lock.
    GLockFile lock(CPath("prefs/ReadOnly.prefslock"));
    EXPECT_TRUE(lock.Lock(GLockFile::cExclusiveLock));
    lock.UnLock();
    // Once the file can be replaced, the same changes are written.
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<const WCHAR*>(file.c_str()),
                                   FILE_ATTRIBUTE_NORMAL));
    // The pending change survived the failure, so a plain retry writes it.
    module.FlushPrefs();
    EXPECT_FALSE(module.IsDirty());
    EXPECT_EQ(ReadText("prefs/ReadOnly.prefs"), OneGroupFile(u"G", u"\"k\" \"changed\"\r\n"));
}

TEST_F(PrefSharedFileTest, AWriteAppliesOnlyThisModulesChangesToTheFile)
{
    GPrefSharedFileModule setup(CPath("prefs/Merge.prefs"), Unicode());
    SetAll(setup, {{"G", {{"a", u"1"}, {"b", u"2"}, {"c", u"3"}}}, {"H", {{"x", u"1"}}},
                   {"I", {{"y", u"1"}}}});
    setup.FlushPrefs();

    GPrefSharedFileModule first(CPath("prefs/Merge.prefs"), Unicode());
    GPrefSharedFileModule second(CPath("prefs/Merge.prefs"), Unicode());
    // The first module changes a, removes b and adds group New, then flushes before the second
    // module writes.
    first.Set(B("G"), B("a"), UnicodeString(u"10"));
    first.Remove(B("G"), B("b"));
    first.Set(B("New"), B("n"), UnicodeString(u"1"));
    first.FlushPrefs();

    // The second module read the file before those changes and makes its own.
    second.Set(B("G"), B("c"), UnicodeString(u"3"));  // unchanged: the file's value stands
    second.Set(B("G"), B("d"), UnicodeString(u"4"));
    second.RemoveGroup(B("H"));
    second.RemoveGroup(B("I"));
    second.Set(B("I"), B("z"), UnicodeString(u"9"));  // a group made anew
    second.FlushPrefs();

    // The merge keeps the first module's a=10, its removal of b and its group New, beside the
    // second module's d and its group changes.
    const PrefContents expected = {{"G", {{"a", u"10"}, {"c", u"3"}, {"d", u"4"}}},
                                   {"I", {{"z", u"9"}}},
                                   {"New", {{"n", u"1"}}}};
    EXPECT_EQ(ContentsOf(GPrefSharedFileModule(CPath("prefs/Merge.prefs"), Unicode())), expected);
    // The written result is the writer's content now.
    EXPECT_EQ(ContentsOf(second), expected);
    EXPECT_FALSE(second.IsDirty());

    // The same key changed by both: the later write wins.
    first.Set(B("G"), B("a"), UnicodeString(u"first"));
    second.Set(B("G"), B("a"), UnicodeString(u"second"));
    first.FlushPrefs();
    // Both modules changed G/a; the second flush lands last and its value is the one the first
    // module reads back.
    second.FlushPrefs();
    first.Refresh();
    EXPECT_EQ(ValueOf(first, "G", "a"), u"second");
}

TEST_F(PrefSharedFileTest, ReadingTakesTheSharedLockAndWritingTheExclusiveOne)
{
    WriteText("prefs/Locks.prefs", OneGroupFile(u"G", u"\"k\" \"v\"\r\n"));
    auto other = StartLockHolder("C:/prefs/Locks.prefslock");
    ASSERT_EQ(other->Ask('s'), 'y');
    // Readers share.
    GPrefSharedFileModule module(CPath("prefs/Locks.prefs"), Unicode());
    module.Refresh();
    EXPECT_EQ(ValueOf(module, "G", "k"), u"v");
    // No waits: the module's read got its shared lock on the first try while the other process
    // held one.
    EXPECT_EQ(LockWaitRecorder::waits, std::vector<int32_t>{});
    // A writer waits for the reader to finish.
    LockWaitRecorder::onWait = [&](size_t waits) {
        if (waits == 2) {
            ASSERT_EQ(other->Ask('u'), 'u');
        }
    };
    module.Set(B("G"), B("k"), UnicodeString(u"w"));
    module.FlushPrefs();
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 3);
    EXPECT_EQ(LockWaitRecorder::waits, std::vector<int32_t>(2, 150));
    EXPECT_EQ(other->Ask('s'), 'y');
}

TEST_F(PrefSharedFileTest, ADiscardedTemporaryUseAroundAReadOrWriteKeepsWhatOthersStored)
{
    // The module reads or writes the file inside a temporary use that is then
    // thrown away; what another module stored meanwhile must survive the
    // module's next write.
    for (const bool writeInside : {false, true}) {
        SCOPED_TRACE(writeInside ? "write inside" : "read inside");
        const GPathName path = CPath(writeInside ? "prefs/TempWrite.prefs" : "prefs/TempRead.prefs");
        GPrefSharedFileModule setup(path, Unicode());
        SetAll(setup, {{"G", {{"a", u"1"}}}});
        setup.FlushPrefs();

        GPrefSharedFileModule module(path, Unicode());
        GPrefSharedFileModule other(path, Unicode());
        // From here the reads and writes happen inside the temporary use, while the other module
        // stores x and group H.
        module.StartUsingTempModule();
        SetAll(other, {{"G", {{"x", u"9"}}}, {"H", {{"y", u"8"}}}});
        other.FlushPrefs();
        if (writeInside) {
            module.Set(B("G"), B("t"), UnicodeString(u"temporary"));
            module.FlushPrefs();
        } else {
            module.Refresh();
        }
        module.EndUsingTempModule(false);
        // Discarding the temporary use leaves nothing pending.
        EXPECT_FALSE(module.IsDirty());

        module.Set(B("G"), B("a"), UnicodeString(u"5"));
        module.FlushPrefs();
        // The next write must merge with the other module's x and H instead of bringing back the
        // state seen inside the discarded use.
        PrefContents contents = ContentsOf(GPrefSharedFileModule(path, Unicode()));
        EXPECT_EQ(contents["G"]["a"], u"5");
        EXPECT_EQ(contents["G"]["x"], u"9");
        EXPECT_EQ(contents["H"]["y"], u"8");
    }
}

namespace {

// Values each encoding can carry, with the characters that its text form
// has to escape.
const PrefContents cLatinPrefs = {
    {"Latin",
     {{"accents", u"caf\u00E9 \u00FC\u00DF \u00C0"},
      {"euro and quotes", u"\u20AC \u201Cq\u201D \"plain\""},
      {"backslashes", u"C:\\dir\\n\\"},
      {"line ends", u"one\r\ntwo\r\n"},
      {"tab", u"a\tb"}}},
};
const PrefContents cJapanesePrefs = {
    {"G", {{"a", u"\u30BD"}, {"b", u"\u8868\\"}, {"c", u"\"\u80FD\""}, {"d", u"\u5341\u5341"}}}};

struct WritingEncoding {
    const char* name;
    const GEncoding* encoding;
    const PrefContents* values;
    bool peersReadIt;  // a reader that goes by the byte-order mark alone
};

// A text's lines in sorted order: a save that merges may write the groups
// and keys in another order.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Sorting makes the comparison ignore order but still catch any changed, added or lost line;
    // each line keeps its trailing \r because getline splits only at \n.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Made when the encodings have started.
std::vector<WritingEncoding> WritingEncodings()
{
    // The two Unicode encodings carry the shared awkward set, while Windows-1252 and Shift-JIS get
    // sets limited to characters they can encode.
    return {
        {"UTF-8", GUTF8Encoding::GetInstance(), &cAwkwardPrefs, true},
        {"UTF-16", GUnicodeEncoding::GetInstance(), &cAwkwardPrefs, true},
        {"Windows-1252", GWinAnsiEncoding::GetInstance(), &cLatinPrefs, true},
        {"Shift-JIS", GShiftJISEncoding::GetInstance(), &cJapanesePrefs, false},
    };
}

}  // namespace

// What a module writes, a fresh module of the same construction reads back
// unchanged, and reading and saving it again changes no byte.
TEST_F(PrefSharedFileTest, AValueWrittenInTheModulesEncodingIsReadBackUnchanged)
{
    for (const auto& c : WritingEncodings()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.encoding, nullptr);
        const GPathName path = CPath(std::string("prefs/") + c.name + ".prefs");
        {
            GPrefSharedFileModule writer(path, c.encoding);
            SetAll(writer, *c.values);
            writer.FlushPrefs();
        }
        const std::string written = ReadText(std::string("prefs/") + c.name + ".prefs");
        {
            GPrefSharedFileModule reader(path, c.encoding);
            EXPECT_EQ(ContentsOf(reader), *c.values);
            // Forcing the dirty flag makes the flush encode the values just read again, so the
            // line comparison checks that a round trip changes no line.
            reader.SetDirty(true);
            reader.FlushPrefs();
        }
        EXPECT_EQ(LinesOf(ReadText(std::string("prefs/") + c.name + ".prefs")), LinesOf(written))
            << "a save encodes nothing again";
        GPrefSharedFileModule again(path, c.encoding);
        EXPECT_EQ(ContentsOf(again), *c.values);
        if (c.peersReadIt) {
            // A plain file module given no encoding reads the file the way other programs do;
            // Shift-JIS has no mark such a reader could go by.
            EXPECT_EQ(ContentsOf(GPrefFileModule(path, nullptr)), *c.values) << "as other programs read it";
        }
    }
}

// Files written before: with a byte-order mark, and without one in the
// platform's code page or (by a module in UTF-8) in UTF-8.
TEST_F(PrefSharedFileTest, FilesWrittenBeforeAreReadInTheirEncoding)
{
    const GEncoding* utf8Module = GUTF8Encoding::GetInstance();
    const GEncoding* windowsModule = GWinAnsiEncoding::GetInstance();
    const struct {
        const char* name;
        std::string bytes;
        const GEncoding* encoding;
    } cases[] = {
        {"UTF-16 with its mark, UTF-8 module", "\xFF\xFE" + Utf16LE(cEuroPrefs), utf8Module},
        {"UTF-16 with its mark, Windows-1252 module", "\xFF\xFE" + Utf16LE(cEuroPrefs), windowsModule},
        {"UTF-8 with its mark, UTF-16 module", "\xEF\xBB\xBF" + cEuroPrefsUtf8, Unicode()},
        {"UTF-8 with its mark, Windows-1252 module", "\xEF\xBB\xBF" + cEuroPrefsUtf8, windowsModule},
        {"UTF-8 without a mark, UTF-8 module", cEuroPrefsUtf8, utf8Module},
        {"Windows-1252, UTF-8 module", cEuroPrefsWindows1252, utf8Module},
        {"Windows-1252, UTF-16 module", cEuroPrefsWindows1252, Unicode()},
        {"Windows-1252, Windows-1252 module", cEuroPrefsWindows1252, windowsModule},
    };
    // Every case rewrites one file and must yield é and € under G/k: a byte-order mark decides
    // over the module's encoding, and markless Windows-1252 bytes read correctly even in a UTF-8
    // module.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("prefs/Before.prefs", c.bytes);
        GPrefSharedFileModule module(CPath("prefs/Before.prefs"), c.encoding);
        EXPECT_EQ(ContentsOf(module), (PrefContents{{"G", {{"k", u"\u00E9\u20AC"}}}}));
    }
}

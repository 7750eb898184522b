// Replacing a preference file: several processes writing one file through
// file modules of their own, each a forked child, while the test reads the
// file's bytes.
#include "GPrefFileModule.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "GPrefTemporaryFile.h"
#include "GUnicodeEncoding.h"
#include "PrefTestSupport.h"
#include "TestChild.h"

namespace {

class PrefFileProcess : public FileObjectTest {};

const char* const cFile = "prefs/user.uprefs";
const int cSeedKeys = 20;

GPathName UserPath()
{
    return GPathName("C:/prefs/user.uprefs");
}

std::string SeedKey(int i)
{
    return "r" + std::to_string(i);
}

// What the reads of the file's bytes saw while the writers ran.
struct Sightings {
    int reads = 0;
    int empty = 0;
    int withoutSeed = 0;  // group R or its last key missing
    int cutShort = 0;     // not ending with the end marker's line
};

bool Holds(const std::string& bytes, const std::u16string& text)
{
    return bytes.find(Utf16LE(text)) != std::string::npos;
}

bool EndsWith(const std::string& bytes, const std::u16string& text)
{
    const std::string end = Utf16LE(text);
    return bytes.size() >= end.size() && bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

void Look(const std::string& bytes, Sightings& seen)
{
    ++seen.reads;
    if (bytes.empty()) {
        ++seen.empty;
        return;
    }
    if (!Holds(bytes, u"\"R\"\r\n#BEGINDICT\r\n") || !Holds(bytes, u"\"" + StandIn::ToUtf16(SeedKey(cSeedKeys - 1)) + u"\" \"seed\""))
        ++seen.withoutSeed;
    if (!EndsWith(bytes, u"#ENDPREFS\r\n"))
        ++seen.cutShort;
}

// A writer that reads the file, tells 'r' when it found group R ('x' when
// not), waits for a byte and then sets keys of a group of its own, flushing
// after each as a program would, going on after a failed flush; it exits
// with 0 when every flush succeeded.
std::unique_ptr<ChildProcess> StartWriter(int writer, int flushes)
{
    return std::make_unique<ChildProcess>([writer, flushes](ChildProcess& self) {
        GPrefFileModule module(UserPath(), GUnicodeEncoding::GetInstance());
        self.Send(ContentsOf(module).count("R") ? 'r' : 'x');
        self.Receive();
        const GBuffer group(("W" + std::to_string(writer)).c_str());
        bool failed = false;
        for (int i = 0; i < flushes; ++i) {
            module.Set(group, GBuffer(("k" + std::to_string(i)).c_str()), UnicodeString(u"value"));
            try {
                module.FlushPrefs();
            } catch (const GException&) {
                failed = true;
            }
        }
        _exit(failed ? 1 : 0);
    });
}

}  // namespace

// Every writer replaces the file with a whole text of its own: a reader finds
// the old text or one writer's new one, never an empty or cut file, and the
// writers leave nothing beside it.
TEST_F(PrefFileProcess, WritersAtOnceNeverLeaveTheFileEmptyOrCutShort)
{
    const int cWriters = 8, cFlushes = 200;
    {
        GPrefFileModule seed(UserPath(), GUnicodeEncoding::GetInstance());
        for (int i = 0; i < cSeedKeys; ++i)
            seed.Set(GBuffer("R"), GBuffer(SeedKey(i).c_str()), UnicodeString(u"seed"));
        seed.FlushPrefs();
    }
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < cWriters; ++w)
        writers.push_back(StartWriter(w, cFlushes));
    for (auto& writer : writers)
        ASSERT_EQ(writer->Receive(), 'r');

    // The watcher reads the bytes as any program would, without the
    // stand-in's share modes, so that it never gets in the writers' way.
    std::atomic<bool> done(false);
    Sightings seen;
    std::thread watcher([&] {
        while (!done.load())
            Look(ReadText(cFile), seen);
    });
    for (auto& writer : writers)
        writer->Send('g');
    int failed = 0;
    for (auto& writer : writers)
        failed += writer->Wait() != 0;
    done = true;
    watcher.join();

    EXPECT_EQ(failed, 0) << "every flush reports success";
    EXPECT_GT(seen.reads, 0);
    EXPECT_EQ(seen.empty, 0) << "of " << seen.reads << " reads";
    EXPECT_EQ(seen.withoutSeed, 0) << "of " << seen.reads << " reads";
    EXPECT_EQ(seen.cutShort, 0) << "of " << seen.reads << " reads";

    // The last rename brought in one writer's whole text: the seed and that
    // writer's every key.
    const PrefContents last = ContentsOf(GPrefFileModule(UserPath(), GUnicodeEncoding::GetInstance()));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last.at("R").size(), size_t(cSeedKeys));
    EXPECT_EQ(std::prev(last.end())->second.size(), size_t(cFlushes));
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(CPosix("prefs")))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"user.uprefs"});
}

// What a write finds beside the file: only a temporary of this module's kind,
// untouched for the stale age and held open by nobody, is a dead writer's
// leftover and goes.
TEST_F(PrefFileProcess, OnlyAnOldTemporaryThatNobodyHoldsIsRemovedAsALeftover)
{
    const struct {
        const char* name;
        bool old;
        bool held;
        bool folder;
        bool removed;
    } cases[] = {
        {"user.uprefs.123-4.tmp", true, false, false, true},
        {"user.uprefs.0-0.tmp", true, false, false, true},
        {"user.uprefs.123-5.tmp", false, false, false, false},
        {"user.uprefs.123-6.tmp", true, true, false, false},
        {"user.uprefs.123-7.tmp", true, false, true, false},
        {"user.uprefs.tmp", true, false, false, false},
        {"user.uprefs.12-x.tmp", true, false, false, false},
        {"user.uprefs.-1.tmp", true, false, false, false},
        {"user.uprefs.1-.tmp", true, false, false, false},
        {"user.uprefs.1-2-3.tmp", true, false, false, false},
        {"user.uprefs.1-2.tmp.keep", true, false, false, false},
        {"user.uprefs.damaged.1-2.tmp", true, false, false, false},
        {"other.uprefs.1-2.tmp", true, false, false, false},
        {"User.uprefs.1-2.tmp", true, false, false, false},
    };
    WriteText(cFile, "");
    std::vector<HANDLE> holders;
    for (const auto& c : cases) {
        const std::string below = std::string("prefs/") + c.name;
        if (c.folder)
            std::filesystem::create_directories(CPosix(below + "/inside"));
        else
            WriteText(below, "left");
        if (c.old)
            AgeByAnHour(CPosix(below));
        if (c.held) {
            holders.push_back(OpenOther(below, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
            ASSERT_NE(holders.back(), INVALID_HANDLE_VALUE);
        }
    }
    GPrefFileModule module(UserPath(), GUnicodeEncoding::GetInstance());
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"v"));
    module.FlushPrefs();
    for (const auto& c : cases)
        EXPECT_EQ(Exists(std::string("prefs/") + c.name), !c.removed) << c.name;
    for (HANDLE holder : holders)
        CloseHandle(holder);

    // Released and old: the next write takes it as a leftover.
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"w"));
    module.FlushPrefs();
    EXPECT_FALSE(Exists("prefs/user.uprefs.123-6.tmp"));
    EXPECT_TRUE(Exists("prefs/user.uprefs.123-5.tmp"));

    // The stale age is a setting: at 0 every temporary nobody holds goes.
    GPrefTemporaryFile::SetStaleAge(0);
    module.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"x"));
    module.FlushPrefs();
    GPrefTemporaryFile::SetStaleAge(600);
    EXPECT_FALSE(Exists("prefs/user.uprefs.123-5.tmp"));
    EXPECT_EQ(ContentsOf(GPrefFileModule(UserPath(), GUnicodeEncoding::GetInstance())),
              (PrefContents{{"G", {{"k", u"x"}}}}));
}

// A writer killed part-way through its text (by the file-size limit's signal)
// leaves the file whole and one temporary of its own beside it.
TEST_F(PrefFileProcess, AWriterKilledWhileWritingLeavesTheFileWholeAndOneTemporary)
{
    {
        GPrefFileModule seed(UserPath(), GUnicodeEncoding::GetInstance());
        seed.Set(GBuffer("G"), GBuffer("k"), UnicodeString(u"before"));
        seed.FlushPrefs();
    }
    const std::string before = ReadText(cFile);
    const std::string outcome = RunInChild([] {
        GPrefFileModule module(UserPath(), GUnicodeEncoding::GetInstance());
        for (int i = 0; i < 400; ++i)
            module.Set(GBuffer("G"), GBuffer(("key" + std::to_string(i)).c_str()),
                       UnicodeString(std::u16string(60, char16_t(u'a' + i % 26))));
        const rlimit noCore = {0, 0}, limit = {4096, 4096};
        signal(SIGXFSZ, SIG_DFL);
        if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("no limit");
        module.FlushPrefs();
        return std::string("written");
    });
    EXPECT_EQ(outcome.rfind("child failed", 0), 0u) << outcome;
    EXPECT_EQ(ReadText(cFile), before);
    const std::vector<std::string> left = TemporariesBeside(CPosix("prefs"), "user.uprefs");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ReadText("prefs/" + left[0]).size(), 4096u);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(CPosix("prefs")))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside.size(), 2u);
}

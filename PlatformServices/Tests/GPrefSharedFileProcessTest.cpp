// Several processes on one shared preference file, each a forked child.
#include "GPrefFileModule.h"
#include "PrefSharedFileTestSupport.h"

namespace {

GBuffer B(const std::string& text)
{
    return GBuffer(text.c_str());
}

const char* const cFile = "prefs/Shared.prefs";

GPathName SharedPath()
{
    return GPathName("C:/prefs/Shared.prefs");
}

// The child that the write pause reports to; it then waits for a byte.
ChildProcess* gPausedWriter = nullptr;

void PauseAndTell()
{
    gPausedWriter->Send('p');
    gPausedWriter->Receive();
}

// A child that reads the file, says 'r', waits for a byte, sets `key` in
// group "G" and writes, then says 'w' ('e' on an error); it pauses inside
// the write when `pause` is set.
std::unique_ptr<ChildProcess> StartWriter(const std::string& key, bool pause)
{
    return std::make_unique<ChildProcess>([key, pause](ChildProcess& self) {
        LockWaitRecorder::Remove();
        try {
            GPrefSharedFileModule module(SharedPath(), GUnicodeEncoding::GetInstance());
            self.Send('r');
            self.Receive();
            module.Set(B("G"), B(key), UnicodeString(u"from " + StandIn::ToUtf16(key)));
            for (int i = 0; i < 200; ++i)
                module.Set(B("Bulk"), B(key + std::to_string(i)), UnicodeString(std::u16string(40, u'b')));
            if (pause) {
                gPausedWriter = &self;
                GPrefSharedFileModule::SetWritePause(&PauseAndTell);
            }
            module.FlushPrefs();
            self.Send('w');
        } catch (const GException&) {
            self.Send('e');
        }
        self.Receive();
    });
}

}  // namespace

TEST_F(PrefSharedFileTest, TwoProcessesAddingDifferentKeysBothKeepThem)
{
    {
        GPrefSharedFileModule setup(SharedPath(), Unicode());
        setup.Set(B("G"), B("old"), UnicodeString(u"kept"));
        setup.FlushPrefs();
    }
    auto first = StartWriter("first", false);
    auto second = StartWriter("second", false);
    // Both have read the file before either writes.
    ASSERT_EQ(first->Receive(), 'r');
    ASSERT_EQ(second->Receive(), 'r');
    ASSERT_EQ(first->Ask('g'), 'w');
    ASSERT_EQ(second->Ask('g'), 'w');

    GPrefSharedFileModule reader(SharedPath(), Unicode());
    const PrefContents contents = ContentsOf(reader);
    EXPECT_EQ(contents.at("G"), (std::map<std::string, std::u16string>{
                                    {"old", u"kept"}, {"first", u"from first"}, {"second", u"from second"}}));
    EXPECT_EQ(contents.at("Bulk").size(), 400u);
}

TEST_F(PrefSharedFileTest, ProcessesWritingAtWillLoseNoKey)
{
    const int cWriters = 3, cWrites = 15;
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < cWriters; ++w)
        writers.push_back(std::make_unique<ChildProcess>([w](ChildProcess& self) {
            LockWaitRecorder::Remove();  // real 150 ms waits between tries
            self.Receive();
            RunAndExit([&] {
                GPrefSharedFileModule module(SharedPath(), GUnicodeEncoding::GetInstance());
                for (int i = 0; i < cWrites; ++i) {
                    const std::string key = "w" + std::to_string(w) + "k" + std::to_string(i);
                    module.Set(B("G"), B(key), UnicodeString(u"v"));
                    module.FlushPrefs();
                }
            });
        }));
    for (auto& writer : writers)
        writer->Send('g');
    for (auto& writer : writers)
        EXPECT_EQ(writer->Wait(), 0);

    GPrefSharedFileModule reader(SharedPath(), Unicode());
    const PrefContents contents = ContentsOf(reader);
    ASSERT_EQ(contents.count("G"), 1u);
    EXPECT_EQ(contents.at("G").size(), size_t(cWriters * cWrites));
    for (int w = 0; w < cWriters; ++w)
        for (int i = 0; i < cWrites; ++i)
            EXPECT_EQ(contents.at("G").count("w" + std::to_string(w) + "k" + std::to_string(i)), 1u);
}

TEST_F(PrefSharedFileTest, AWriterKilledMidwayLeavesTheOldFileWhole)
{
    {
        GPrefSharedFileModule setup(SharedPath(), Unicode());
        setup.Set(B("G"), B("old"), UnicodeString(u"whole"));
        setup.FlushPrefs();
    }
    const std::string old = ReadText(cFile);
    auto writer = StartWriter("killed", true);
    ASSERT_EQ(writer->Receive(), 'r');
    ASSERT_EQ(writer->Ask('g'), 'p');
    // Paused inside the write, holding the exclusive lock: its new text is
    // on disk beside the preference file, under a name of its own.
    const std::vector<std::string> temporaries = TemporariesBeside(CPosix("prefs"), "Shared.prefs");
    ASSERT_EQ(temporaries.size(), 1u);
    const std::string temporary = "prefs/" + temporaries[0];
    EXPECT_NE(temporaries[0].find("." + std::to_string(writer->Pid()) + "-"), std::string::npos);
    EXPECT_GT(ReadText(temporary).size(), old.size());
    writer->Kill();

    EXPECT_EQ(ReadText(cFile), old);
    GPrefSharedFileModule survivor(SharedPath(), Unicode());
    EXPECT_EQ(ContentsOf(survivor), (PrefContents{{"G", {{"old", u"whole"}}}}));
    // The dead writer's lock went with it, and its hold on its temporary: the
    // next write removes the leftover once it is older than the stale age.
    survivor.Set(B("G"), B("after"), UnicodeString(u"yes"));
    survivor.FlushPrefs();
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 1);
    EXPECT_TRUE(Exists(temporary)) << "too new to be judged";
    AgeByAnHour(CPosix(temporary));
    survivor.Set(B("G"), B("later"), UnicodeString(u"too"));
    survivor.FlushPrefs();
    EXPECT_FALSE(Exists(temporary));
    EXPECT_FALSE(Exists("prefs/Shared.prefs.tmp"));
    EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "Shared.prefs"), std::vector<std::string>{});
    GPrefSharedFileModule reader(SharedPath(), Unicode());
    EXPECT_EQ(ContentsOf(reader),
              (PrefContents{{"G", {{"old", u"whole"}, {"after", u"yes"}, {"later", u"too"}}}}));
}

TEST_F(PrefSharedFileTest, AReaderBlockedByAWriterGetsTheWholeNewFileAfterTheRelease)
{
    {
        GPrefSharedFileModule setup(SharedPath(), Unicode());
        setup.Set(B("G"), B("old"), UnicodeString(u"before"));
        setup.FlushPrefs();
    }
    GPrefSharedFileModule reader(SharedPath(), Unicode());
    auto writer = StartWriter("new", true);
    ASSERT_EQ(writer->Receive(), 'r');
    ASSERT_EQ(writer->Ask('g'), 'p');
    // The writer holds the exclusive lock until it is let go during the
    // reader's second wait; it has finished when it says 'w'.
    LockWaitRecorder::onWait = [&](size_t waits) {
        if (waits == 2) {
            ASSERT_EQ(writer->Ask('c'), 'w');
        }
    };
    reader.Refresh();
    EXPECT_EQ(LockWaitRecorder::waits, std::vector<int32_t>(2, 150));
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 3);
    const PrefContents contents = ContentsOf(reader);
    EXPECT_EQ(contents.at("G"), (std::map<std::string, std::u16string>{{"old", u"before"}, {"new", u"from new"}}));
    EXPECT_EQ(contents.at("Bulk").size(), 200u);
    for (const auto& entry : contents.at("Bulk"))
        EXPECT_EQ(entry.second, std::u16string(40, u'b'));
}

// A writer that takes long is alive: another program's write beside it leaves
// its temporary alone, however old, and its own rename then goes through.
TEST_F(PrefSharedFileTest, AnOldTemporaryThatALiveWriterHoldsIsLeftAlone)
{
    {
        GPrefSharedFileModule setup(SharedPath(), Unicode());
        setup.Set(B("G"), B("old"), UnicodeString(u"whole"));
        setup.FlushPrefs();
    }
    auto writer = StartWriter("slow", true);
    ASSERT_EQ(writer->Receive(), 'r');
    ASSERT_EQ(writer->Ask('g'), 'p');
    const std::vector<std::string> temporaries = TemporariesBeside(CPosix("prefs"), "Shared.prefs");
    ASSERT_EQ(temporaries.size(), 1u);
    const std::string temporary = "prefs/" + temporaries[0];
    const std::string itsText = ReadText(temporary);
    AgeByAnHour(CPosix(temporary));

    // A file module on the same file takes no lock file.
    GPrefFileModule other(SharedPath(), Unicode());
    other.Set(B("G"), B("other"), UnicodeString(u"meanwhile"));
    other.FlushPrefs();
    EXPECT_EQ(ReadText(temporary), itsText);

    ASSERT_EQ(writer->Ask('c'), 'w');
    EXPECT_EQ(ReadText(cFile), itsText);
    EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "Shared.prefs"), std::vector<std::string>{});
}

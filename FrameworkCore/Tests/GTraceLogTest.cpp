// Where the trace's log goes: the unnumbered file, numbered files beside a
// file another process holds open, and the failure when none can be made.
#include "../../StandIns/WinApi/Tests/FileTestSupport.h"
#include "GException.h"
#include "TraceTestSupport.h"

namespace {

const std::string cLogged = Prefs({{"Defaults", {{"Log", "TRUE"}, {"LogTime", "FALSE"}, {"LogLocation", "FALSE"}}}});

std::u16string WindowsPath(const std::string& posix)
{
    return StandIn::ToWindowsPath(posix);
}

}  // namespace

class TraceLogTest : public TraceTest {
protected:
    // Opens the log with the first record.
    void TraceOnce(const char* message)
    {
        GTrace::SetInstance(new GTrace);
        GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), message);
    }

    // The full description of what a record of the category raises; empty
    // when nothing is raised.
    std::u16string ThrownDescription(const char* category)
    {
        try {
            GTrace::GetInstance()->Trace(GBuffer(category), Nowhere(), "m");
        } catch (const GException& e) {
            return UnitsOf(e.GetFullDescription());
        }
        return std::u16string();
    }

    // Another process holds the file open for reading, sharing everything.
    void Hold(FileTests::FileHolder& holder, int slot, const std::string& posix)
    {
        ASSERT_TRUE(holder.Running());
        ASSERT_EQ(holder.Open(slot, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              OPEN_EXISTING, WindowsPath(posix))
                      .result,
                  1u);
    }
};

TEST_F(TraceLogTest, FirstRecordOpensTheUnnumberedLogAndEmptiesIt)
{
    WriteSettings(cLogged);
    WriteFile(DebugFile(".tra"), "left from before");
    TraceOnce("m");
    EXPECT_EQ(ReadFile(DebugFile(".tra")), "\n *** Cat m");
    EXPECT_FALSE(Exists(DebugFile(" (0).tra")));
}

TEST_F(TraceLogTest, LogHeldByAnotherProcessGoesToTheNumberedFiles)
{
    WriteSettings(cLogged);
    WriteFile(DebugFile(".tra"), "held");
    FileTests::FileHolder holder;
    Hold(holder, 1, DebugFile(".tra"));
    TraceOnce("first");
    GTrace::SetInstance(nullptr);
    EXPECT_EQ(ReadFile(DebugFile(".tra")), "held");
    EXPECT_EQ(ReadFile(DebugFile(" (0).tra")), "\n *** Cat first");

    Hold(holder, 2, DebugFile(" (0).tra"));
    TraceOnce("second");
    GTrace::SetInstance(nullptr);
    EXPECT_EQ(ReadFile(DebugFile(" (0).tra")), "\n *** Cat first");
    EXPECT_EQ(ReadFile(DebugFile(" (1).tra")), "\n *** Cat second");

    // Once let go, the unnumbered log is used again.
    holder.Close(1);
    holder.Close(2);
    TraceOnce("third");
    EXPECT_EQ(ReadFile(DebugFile(".tra")), "\n *** Cat third");
}

TEST_F(TraceLogTest, AlwaysUseNewFileTakesTheFirstNumberedFileNotHeld)
{
    WriteSettings(Prefs({{"Defaults",
                          {{"Log", "TRUE"}, {"LogTime", "FALSE"}, {"LogLocation", "FALSE"}, {"AlwaysUseNewFile", "1"}}}}));
    // Without an unnumbered file, that one is made.
    TraceOnce("first");
    GTrace::SetInstance(nullptr);
    EXPECT_EQ(ReadFile(DebugFile(".tra")), "\n *** Cat first");
    // With it, the numbered file 0, emptied when it is there already.
    WriteFile(DebugFile(" (0).tra"), "an older log, longer than the record");
    TraceOnce("second");
    GTrace::SetInstance(nullptr);
    EXPECT_EQ(ReadFile(DebugFile(".tra")), "\n *** Cat first");
    EXPECT_EQ(ReadFile(DebugFile(" (0).tra")), "\n *** Cat second");
    EXPECT_FALSE(Exists(DebugFile(" (1).tra")));
}

TEST_F(TraceLogTest, UnwritableDebugFolderRaisesWithItsPath)
{
    WriteSettings(cLogged);
    GTrace::SetInstance(new GTrace);
    // The folder gives way to a plain file: nothing can be made in it.
    std::filesystem::remove_all(mDebugFolder);
    WriteFile(mDebugFolder, "not a folder");
    EXPECT_EQ(ThrownDescription("Cat").find(WindowsPath(mDebugFolder) + u": "), 0u);
    // Records that are not written open nothing and raise nothing.
    EXPECT_EQ(ThrownDescription("QuietDE"), u"");
    EXPECT_EQ(ReadFile(mDebugFolder), "not a folder");
}

TEST_F(TraceLogTest, LogThatCannotBeOpenedRaisesWithItsPath)
{
    WriteSettings(cLogged);
    // A folder where the log would be: it is not a file, and it cannot be
    // opened as one, whatever its number.
    std::filesystem::create_directories(DebugFile(".tra"));
    GTrace::SetInstance(new GTrace);
    EXPECT_EQ(ThrownDescription("Cat").find(WindowsPath(DebugFile(".tra")) + u": "), 0u);
    EXPECT_FALSE(Exists(DebugFile(" (0).tra")));
}

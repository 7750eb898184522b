// Trace operations: the re-entry guard and the lock between threads, stream
// data after a record, assertions, blocks, the assertion callback and the
// installed instance.
#include <map>
#include <set>
#include <thread>

#include "GCallbackAssert.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GTraceBlock.h"
#include "TraceTestSupport.h"

namespace {

// Plain and assertion records are logged without time or location, so each record reads "\n ***
// Category message".
const std::string cPlainRecords =
    Prefs({{"Defaults", {{"Log", "TRUE"}, {"LogAssert", "TRUE"}, {"LogTime", "FALSE"}, {"LogLocation", "0"}}}});

// A stream that traces again from inside its own write, as code that the
// writing runs might.
class EchoingStream : public GOutStream {
public:
    // mOut is not owned; the buffer must outlive the stream.
    explicit EchoingStream(GBuffer& out) : mOut(&out) {}
    int32_t Write(const GBuffer& data) override
    {
        // This runs while the outer Trace is still writing, and the test expects the nested call
        // to add nothing to out.
        GTrace::GetInstance()->Trace(GBuffer("Cat"), GCodeLocation(nullptr, 0, nullptr), "nested");
        *mOut += data;
        // Reports the whole buffer as written.
        return data.GetLength();
    }

private:
    GBuffer* mOut;
};

// Counts its own deletions into the caller's int, which shows which object deletes it and how
// often.
class CountingCallback : public GCallbackAssert {
public:
    explicit CountingCallback(int& deleted) : mDeleted(&deleted) {}
    ~CountingCallback() override { ++*mDeleted; }
    void Assert(const char*, const char*, int32_t) override {}

private:
    int* mDeleted;
};

}  // namespace

// Eight threads each write 1000 records at the same time into one log. Every line must be one
// whole record, appear once, and keep its thread's order.
TEST_F(TraceTest, EightThreadsWriteWholeRecordsEachOnce)
{
    WriteSettings(cPlainRecords);
    GTrace::SetInstance(new GTrace);
    const int threads = 8, records = 1000;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int r = 0; r < records; ++r) {
                const std::string message = "thread " + std::to_string(t) + " record " + std::to_string(r);
                GTrace::GetInstance()->Trace(GBuffer("Cat"), GCodeLocation(nullptr, 0, nullptr), message.c_str());
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    GTrace::SetInstance(nullptr);

    // Every record starts with "\n", so the file opens with an empty line.
    std::istringstream log(ReadFile(DebugFile(".tra")));
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line, "");
    std::map<std::string, int> seen;
    std::vector<int> next(threads, 0);
    while (std::getline(log, line)) {
        ++seen[line];
        int t = -1, r = -1;
        char rest = 0;
        // A result of 2 means nothing follows the record number; a line with two records run
        // together would also fill rest and return 3.
        ASSERT_EQ(std::sscanf(line.c_str(), " *** Cat thread %d record %d%c", &t, &r, &rest), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        // Each thread's records keep their order.
        EXPECT_EQ(r, next[t]++) << line;
    }
    // 8 × 1000 = 8000 distinct lines, each counted once below.
    EXPECT_EQ(seen.size(), size_t(threads * records));
    for (const auto& entry : seen)
        EXPECT_EQ(entry.second, 1) << entry.first;
}

TEST_F(TraceTest, ATraceInsideATraceWritesNothing)
{
    WriteSettings(cPlainRecords);
    GBuffer out;
    GTrace::SetInstance(new GTrace(GAutoPtr<GOutStream>(new EchoingStream(out))));
    GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), "outer");
    EXPECT_EQ(Text(out), "\n *** Cat outer");
    {
        // The first lock on a thread gets the guard, and a second one while the first lives does
        // not. Once both are gone a new lock gets it again, and with no instance installed no lock
        // does.
        GTraceLock outer;
        EXPECT_TRUE(outer.GetIsOK());
        GTraceLock inner;
        EXPECT_FALSE(inner.GetIsOK());
    }
    EXPECT_TRUE(GTraceLock().GetIsOK());
    GTrace::SetInstance(nullptr);
    EXPECT_FALSE(GTraceLock().GetIsOK());
}

TEST_F(TraceTest, StreamDataFollowsOnlyAWrittenRecord)
{
    WriteSettings(cPlainRecords);
    GBuffer out;
    GTrace::SetInstance(new GTrace(GAutoPtr<GOutStream>(new GMemoryOutStream(out))));
    GTrace& trace = *GTrace::GetInstance();
    GBuffer source("0123456789");
    GMemoryInStream stream(source);

    // A record in a category that is not logged leaves the next stream data unwritten.
    trace.Trace(GBuffer("QuietDE"), Nowhere(), "not written");
    trace.TraceStreamData(&stream, 4);
    EXPECT_EQ(Text(out), "");

    trace.Trace(GBuffer("Cat"), Nowhere(), "written");
    // Each call writes up to count bytes from the stream's start: 4 gives "0123", and 100 gives
    // all ten bytes.
    trace.TraceStreamData(&stream, 4);
    trace.TraceStreamData(&stream, 100);
    EXPECT_EQ(Text(out), "\n *** Cat written01230123456789");
    // The stream itself has not moved.
    GBuffer read;
    ASSERT_EQ(stream.Read(read, 3), 3);
    EXPECT_EQ(Text(read), "012");

    // Marking the last record as unwritten suppresses stream data in the same way.
    trace.SetLastLogged(false);
    trace.TraceStreamData(&stream, 4);
    EXPECT_EQ(Text(out), "\n *** Cat written01230123456789");
}

TEST_F(TraceTest, AssertionsAreRecordsOfTheirOwnCategory)
{
    // An assertion with no instance installed is simply passed over.
    GTrace::TraceAssert("without a trace", Nowhere());
    WriteSettings(cPlainRecords);
    GBuffer out;
    GTrace::SetInstance(new GTrace(GAutoPtr<GOutStream>(new GMemoryOutStream(out))));
    GTrace::TraceAssert("x > 0", Nowhere());
    // Assertions are written in the category "AssertAS", which LogAssert switches.
    EXPECT_EQ(Text(out), "\n *** AssertAS x > 0");
}

TEST_F(TraceTest, BlocksWriteBeginningAndEndingAroundAnIndent)
{
    WriteSettings(cPlainRecords);
    GBuffer out;
    GTrace::SetInstance(new GTrace(GAutoPtr<GOutStream>(new GMemoryOutStream(out))));
    {
        // Each block writes "Beginning:" at the current indent and then indents one space. They
        // end in reverse order, each writing "Ending:" back at its own indent.
        GTraceBlock outer(GBuffer("Cat"), GBuffer("Outer"), Nowhere());
        GTraceBlock inner(GBuffer("Cat"), GBuffer("Inner"), Nowhere());
        GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), "work");
    }
    GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), "after");
    EXPECT_EQ(Text(out),
              "\n *** Cat Beginning:Outer"
              "\n  *** Cat Beginning:Inner"
              "\n   *** Cat work"
              "\n  *** Cat Ending:Inner"
              "\n *** Cat Ending:Outer"
              "\n *** Cat after");
}

TEST_F(TraceTest, BlocksDoNothingWithoutATrace)
{
    GTraceBlock block(GBuffer("Cat"), GBuffer("Block"), Nowhere());
    EXPECT_EQ(GTrace::GetInstance(), nullptr);
}

// The block's end record, written when the scope closes, must not throw even though the new trace
// cannot open its log. The next plain record does throw GException.
TEST_F(TraceTest, BlockEndPassesOverALogThatCannotBeOpened)
{
    WriteSettings(cPlainRecords);
    GTrace::SetInstance(new GTrace);
    {
        GTraceBlock block(GBuffer("Cat"), GBuffer("Block"), Nowhere());
        // A new trace has not opened its log yet, and now it cannot.
        GTrace::SetInstance(new GTrace);
        std::filesystem::remove_all(mDebugFolder);
        WriteFile(mDebugFolder, "not a folder");
    }
    EXPECT_THROW(GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), "m"), GException);
}

// Setting the same callback again deletes nothing, while a new one deletes the old (1). The copy
// takes the callback over and deletes it at its end (2), and the source does not delete it a
// second time.
TEST_F(TraceTest, AssertCallbackIsOwnedOnceSet)
{
    int deleted = 0;
    {
        GTrace trace;
        auto* first = new CountingCallback(deleted);
        trace.SetAssertCallback(first);
        trace.SetAssertCallback(first);
        EXPECT_EQ(trace.GetAssertCallback(), first);
        EXPECT_EQ(deleted, 0);
        trace.SetAssertCallback(new CountingCallback(deleted));
        EXPECT_EQ(deleted, 1);
        // A copy takes the callback over; the source keeps it without owning it.
        {
            GTrace copy(trace);
            EXPECT_EQ(copy.GetAssertCallback(), trace.GetAssertCallback());
        }
        EXPECT_EQ(deleted, 2);
    }
    EXPECT_EQ(deleted, 2);
}

// The copy keeps the category settings, the prefix and the indent. The one-space indent plus "> "
// gives "\n > Cat m", written to out after the original is gone.
TEST_F(TraceTest, CopiesKeepSettingsAndTakeTheStreamOver)
{
    WriteSettings(Prefs({{"Defaults", {{"Log", "TRUE"}, {"LogTime", "FALSE"}, {"LogLocation", "0"}, {"Prefix", "> "}}},
                         {"QuietDE", {{"Log", "0"}}}}));
    GBuffer out;
    {
        GTrace original(GAutoPtr<GOutStream>(new GMemoryOutStream(out)));
        original.AddIndent();
        GTrace::SetInstance(new GTrace(original));
    }
    GTrace& copy = *GTrace::GetInstance();
    EXPECT_FALSE(copy.GetNeedsLogging(GBuffer("QuietDE")));
    copy.Trace(GBuffer("Cat"), Nowhere(), "m");
    EXPECT_EQ(Text(out), "\n > Cat m");
}

// Installing the same pointer again keeps it alive. A new instance deletes the one it replaces,
// seen through the callback's count, and nullptr leaves no instance.
TEST_F(TraceTest, SetInstanceReplacesAndDeletes)
{
    int deleted = 0;
    auto* first = new GTrace;
    first->SetAssertCallback(new CountingCallback(deleted));
    GTrace::SetInstance(first);
    GTrace::SetInstance(first);
    EXPECT_EQ(GTrace::GetInstance(), first);
    EXPECT_EQ(deleted, 0);
    GTrace::SetInstance(new GTrace);
    EXPECT_EQ(deleted, 1);
    GTrace::SetInstance(nullptr);
    EXPECT_EQ(GTrace::GetInstance(), nullptr);
}

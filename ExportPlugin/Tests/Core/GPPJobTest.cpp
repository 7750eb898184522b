/*
 * Tests GPPJob records and the sending of jobs to printer processor programs that the test support
 * starts. Every test runs inside the support layer that ExportTest sets up. Records are checked
 * three ways: by a round trip through ToText, by their literal text, and through an independent
 * Python reader. Jobs are sent through GVPTSaveAsSupport::SendJob or GPPJobNotifier. What reached
 * a processor shows up as job files in the folder it was started with. WaitForJobs polls that
 * folder because the files may appear after the send has returned.
 */
#include "GPPJob.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../../StandIns/PrinterProcessor/Tests/PrinterProcessorTestSupport.h"
#include "ExportTestSupport.h"
#include "GPPJobNotifier.h"
#include "GVPTSaveAsSupport.h"
#include "HelperProcess.h"
#include "PSystem.h"

using namespace ExportTests;

namespace {

class Job : public ExportTest {
protected:
    // Each test gets its own folder under the sandbox root, so that a processor has a place to
    // write; create_directories does nothing when the folder already exists.
    static std::string JobsFolder(const std::string& name)
    {
        const std::string folder = TestSandboxRoot() + "/" + name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    // The job files of a folder, once as many as expected are there (or
    // after a generous wait).
    static std::vector<std::string> WaitForJobs(const std::string& folder, size_t count)
    {
        // Polls every 10 ms for at most 400 rounds, about 4 seconds, and stops as soon as count
        // files are there; the list may still be shorter than count, and the caller's size check
        // then reports that.
        for (int i = 0; i < 400 && PrinterProcessorTests::JobFiles(folder).size() < count; ++i)
            usleep(10000);
        return PrinterProcessorTests::JobFiles(folder);
    }
    // The record as the independent reader parses it.
    static std::string Parsed(const std::string& file)
    {
        // Callers compare the reader's output as text; when the reader fails, both of its streams
        // go into the failure message.
        const RunResult run = RunProgram({"python3", "-I", JOB_RECORD_SCRIPT, file});
        EXPECT_EQ(run.exitCode, 0) << run.output << run.error;
        return run.output;
    }
    // The logon name that the sender is expected to store as UserName, read through the same
    // platform call.
    static std::string Logon()
    {
        GString logon;
        PSystem::GetLogonName(logon);
        return Utf8Of(logon);
    }
};

// Takes UTF-8 texts so that tests can write non-ASCII names as byte escapes.
GPPJob MakeJob(const std::string& user, const std::string& path, const std::string& printer,
               const std::string& port, int32_t copies)
{
    return GPPJob(Utf8(user), GPathName(Utf8(path)), Utf8(printer), Utf8(port), copies);
}

}  // namespace

TEST_F(Job, RecordsRoundTripThroughTheirText)
{
    // The cases cover quotes, backslashes, a tab, CR LF, multibyte UTF-8 and the largest int32
    // copy count, which are the characters a quoted record must escape.
    const GPPJob cases[] = {
        MakeJob("plain", "C:/Temp/a.pdf", "Proof", "10987", 1),
        MakeJob("O'Brien \"Q\" \\ back\\slash", "C:/Temp/My \"Docs\"/caf\xC3\xA9.pdf",
                "Pr\xC3\xBC" "fung \xE4\xB8\xAD \"x\"", "10987", 3),
        MakeJob("tab\there", "Z:/tmp/a b/y.pdf", "line\r\nend", "port", 2147483647),
    };
    for (const GPPJob& job : cases) {
        GString text;
        job.ToText(text);
        // Parsing the text back must restore every field; the path is compared both as a GPathName
        // and as its cross-platform text.
        const GPPJob back(text);
        EXPECT_EQ(Utf8Of(back.GetUserName()), Utf8Of(job.GetUserName()));
        EXPECT_EQ(back.GetJobPath(), job.GetJobPath());
        EXPECT_EQ(Utf8Of(back.GetJobPath().GetCrossPlatformString()), Utf8Of(job.GetJobPath().GetCrossPlatformString()));
        EXPECT_EQ(Utf8Of(back.GetPrinterName()), Utf8Of(job.GetPrinterName()));
        EXPECT_EQ(Utf8Of(back.GetPortName()), Utf8Of(job.GetPortName()));
        EXPECT_EQ(back.GetCopyCount(), job.GetCopyCount());
        // Copy construction followed by assignment from the original exercises both copy
        // operations on a filled job.
        GPPJob copy = back;
        copy = job;
        EXPECT_EQ(Utf8Of(copy.GetUserName()), Utf8Of(job.GetUserName()));
    }
}

TEST_F(Job, TheRecordHoldsTheFiveKeysWithANativePath)
{
    const GPPJob job = MakeJob("user", "C:/Temp/user/Proof/Doc.pdf", "Proof", "10987", 1);
    GString text;
    job.ToText(text);
    const std::string record = Utf8Of(text);
    // 12 is the length of "#BEGINDICT\r\n" and 10 the length of "#ENDDICT\r\n", so the record must
    // open and close with exactly these lines.
    EXPECT_EQ(record.compare(0, 12, "#BEGINDICT\r\n"), 0) << record;
    EXPECT_EQ(record.substr(record.size() - 10), "#ENDDICT\r\n") << record;
    for (const char* line : {"\"UserName\" \"user\"\r\n", "\"JobPath\" \"C:\\\\Temp\\\\user\\\\Proof\\\\Doc.pdf\"\r\n",
                             "\"PrinterName\" \"Proof\"\r\n", "\"PortName\" \"10987\"\r\n",
                             "\"CopyCount\" \"1\"\r\n"})
        EXPECT_NE(record.find(line), std::string::npos) << line << " in " << record;
    // Seven line ends are the begin line, the five keys and the end line, so no other lines can be
    // present.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 7);
}

TEST_F(Job, ValidityNeedsEveryTextAndACopy)
{
    // Each case carries a name so that a failed expectation shows which case it was.
    const struct {
        const char* name;
        GPPJob job;
        bool valid;
    } cases[] = {
        {"complete", MakeJob("u", "C:/a.pdf", "P", "10987", 1), true},
        {"many copies", MakeJob("u", "C:/a.pdf", "P", "10987", 99), true},
        {"no user", MakeJob("", "C:/a.pdf", "P", "10987", 1), false},
        {"no path", GPPJob(GString("u"), GPathName(), GString("P"), GString("10987"), 1), false},
        {"no printer", MakeJob("u", "C:/a.pdf", "", "10987", 1), false},
        {"no port", MakeJob("u", "C:/a.pdf", "P", "", 1), false},
        {"no copies", MakeJob("u", "C:/a.pdf", "P", "10987", 0), false},
        {"negative copies", MakeJob("u", "C:/a.pdf", "P", "10987", -1), false},
        {"copy count 0 in the text", GPPJob(Utf8("#BEGINDICT\r\n\"UserName\" \"u\"\r\n\"JobPath\" \"C:\\\\a.pdf\"\r\n"
                                                 "\"PrinterName\" \"P\"\r\n\"PortName\" \"1\"\r\n"
                                                 "\"CopyCount\" \"0\"\r\n#ENDDICT\r\n")),
         false},
        {"copy count missing in the text", GPPJob(Utf8("#BEGINDICT\r\n\"UserName\" \"u\"\r\n\"JobPath\" \"C:\\\\a.pdf\"\r\n"
                                                       "\"PrinterName\" \"P\"\r\n\"PortName\" \"1\"\r\n#ENDDICT\r\n")),
         false},
        {"copy count 2 in the text", GPPJob(Utf8("#BEGINDICT\r\n\"UserName\" \"u\"\r\n\"JobPath\" \"C:\\\\a.pdf\"\r\n"
                                                 "\"PrinterName\" \"P\"\r\n\"PortName\" \"1\"\r\n"
                                                 "\"CopyCount\" \"2\"\r\n#ENDDICT\r\n")),
         true},
        {"not a record", GPPJob(GString("nonsense")), false},
    };
    // A job is valid only when all four texts are non-empty and the copy count is at least 1; a
    // parsed record with CopyCount 0 or without CopyCount is invalid, and so is text that is not a
    // record.
    for (const auto& c : cases)
        EXPECT_EQ(c.job.IsValid(), c.valid) << c.name;
}

TEST_F(Job, ThePortIsOneTextMadeOnce)
{
    EXPECT_EQ(Utf8Of(GPPJob::GetDefaultPortName()), "10987");
    // Comparing the addresses of two calls checks that both calls return the same stored object.
    EXPECT_EQ(&GPPJob::GetDefaultPortName(), &GPPJob::GetDefaultPortName());
}

TEST_F(Job, WithoutAPrinterProcessorNothingIsSent)
{
    // With no processor running, both the send by printer name and the empty message report
    // failure.
    EXPECT_FALSE(GVPTSaveAsSupport::SendJob(GString("Proof"), GPathName("C:/a.pdf")));
    const GPPJob job = MakeJob("u", "C:/a.pdf", "P", "10987", 1);
    EXPECT_FALSE(GPPJobNotifier(job).SendEmpty(true));
}

TEST_F(Job, ThePrinterProcessorStoresTheRecordAsUTF8Text)
{
    const std::string jobs = JobsFolder("jobs");
    PrinterProcessorTests::PrinterProcessor processor(jobs);
    // An ID of 0 means the processor did not start, and the rest of the test would be meaningless.
    ASSERT_NE(processor.ID(), 0);
    // The folder and file names contain quotes and a UTF-8 letter, so the test checks that they
    // survive escaping and the UTF-8 storage.
    const GPathName pdf = GVPTSaveAsSupport::GetUserTempFolder() / Utf8("Proof \"1\"/Caf\xC3\xA9.pdf");
    ASSERT_TRUE(GVPTSaveAsSupport::SendJob(Utf8("Proof \"1\" \xC3\xBC"), pdf));
    const std::vector<std::string> files = WaitForJobs(jobs, 1);
    ASSERT_EQ(files.size(), 1u);
    // The file name must contain -145-, while the empty message in a later test gives -146-.
    EXPECT_NE(files[0].find("-145-"), std::string::npos) << files[0];
    const std::string native = Utf8Of(pdf.GetNativePathString());
    std::string escapedNative;
    // Escapes as the reader prints inside a JSON string: C:\a becomes C:\\a and a quote becomes
    // \".
    for (char c : native) {
        if (c == '\\' || c == '"')
            escapedNative += '\\';
        escapedNative += c;
    }
    // The reader prints the keys sorted; CopyCount is "1" and PortName is the default port,
    // because SendJob was given only the printer and the path.
    EXPECT_EQ(Parsed(jobs + "/" + files[0]),
              "{\"CopyCount\": \"1\", \"JobPath\": \"" + escapedNative +
                  "\", \"PortName\": \"10987\", \"PrinterName\": \"Proof \\\"1\\\" \xC3\xBC\", \"UserName\": \"" +
                  Logon() + "\"}");
    EXPECT_EQ(native.compare(0, 3, "C:\\"), 0) << native;
}

TEST_F(Job, TwoListeningPrinterProcessorsBothGetTheJob)
{
    const std::string first = JobsFolder("first"), second = JobsFolder("second");
    PrinterProcessorTests::PrinterProcessor one(first), two(second);
    ASSERT_NE(one.ID(), 0);
    ASSERT_NE(two.ID(), 0);
    ASSERT_TRUE(GVPTSaveAsSupport::SendJob(GString("Proof"), GPathName("C:/a.pdf")));
    ASSERT_EQ(WaitForJobs(first, 1).size(), 1u);
    ASSERT_EQ(WaitForJobs(second, 1).size(), 1u);
    // Both processors must receive byte-for-byte the same record.
    EXPECT_EQ(PrinterProcessorTests::ReadWholeFile(first + "/" + PrinterProcessorTests::JobFiles(first)[0]),
              PrinterProcessorTests::ReadWholeFile(second + "/" + PrinterProcessorTests::JobFiles(second)[0]));
}

TEST_F(Job, PrinterProcessorsThatDoNotListenOrReadGetNothing)
{
    // Each mode gets its own folder; SCOPED_TRACE tags any failure with the mode.
    for (const char* mode : {"--no-listen", "--no-read"}) {
        SCOPED_TRACE(mode);
        const std::string jobs = JobsFolder(std::string("jobs") + mode);
        PrinterProcessorTests::PrinterProcessor processor(jobs, {mode});
        ASSERT_NE(processor.ID(), 0);
        // When the one processor neither takes nor reads the message, the send fails and no file
        // is written.
        EXPECT_FALSE(GVPTSaveAsSupport::SendJob(GString("Proof"), GPathName("C:/a.pdf")));
        EXPECT_TRUE(PrinterProcessorTests::JobFiles(jobs).empty());
    }
}

TEST_F(Job, TheEmptyMessageReachesThePrinterProcessor)
{
    const std::string jobs = JobsFolder("jobs");
    PrinterProcessorTests::PrinterProcessor processor(jobs);
    const GPPJob job = MakeJob("u", "C:/a.pdf", "P", "10987", 1);
    // Here SendEmpty(false) succeeds with a processor running, and the file it produces has no
    // content.
    ASSERT_TRUE(GPPJobNotifier(job).SendEmpty(false));
    const std::vector<std::string> files = WaitForJobs(jobs, 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("-146-"), std::string::npos) << files[0];
    EXPECT_TRUE(PrinterProcessorTests::ReadWholeFile(jobs + "/" + files[0]).empty());
}

TEST_F(Job, AProgramNamedLikeThePrinterProcessorDoesNotSendToItself)
{
    // The probe runs under this exact file name; the test checks that it never receives its own
    // message.
    const std::string probe = TestSandboxRoot() + "/probe/VedoridUrizireriZuz.exe";
    std::filesystem::create_directories(TestSandboxRoot() + "/probe");
    ASSERT_TRUE(CopyProgram(SELF_SEND_PROBE, probe));
    {
        const RunResult alone = RunProgram({probe});
        EXPECT_EQ(alone.exitCode, 0) << alone.error;
        // Alone, the probe finds no processor, so it neither sends nor receives.
        EXPECT_EQ(alone.output, "sent 0\nreceived 0\n");
    }
    const std::string jobs = JobsFolder("jobs");
    PrinterProcessorTests::PrinterProcessor processor(jobs);
    ASSERT_NE(processor.ID(), 0);
    const RunResult beside = RunProgram({probe});
    EXPECT_EQ(beside.exitCode, 0) << beside.error;
    // Beside a processor, the probe sends once and still receives nothing itself.
    EXPECT_EQ(beside.output, "sent 1\nreceived 0\n");
    EXPECT_EQ(WaitForJobs(jobs, 1).size(), 1u);
}

TEST_F(Job, ASendThatFailsAfterOneThatWorkedStillCountsAsSent)
{
    const std::string good = JobsFolder("good"), stuck = JobsFolder("stuck");
    // The snapshot lists processes by ascending id, and the reading one must
    // come first. Process ids wrap (at 32768 here) in a long run: start the
    // pair again, in that order, until the ids follow the starts.
    std::optional<PrinterProcessorTests::PrinterProcessor> reading, notReading;
    // Loops while no pair has started yet or the ids are out of order, for at most five starts.
    for (int start = 0; start < 5 && (!reading || notReading->ID() < reading->ID()); ++start) {
        // Both old processes are stopped before the new ones start, so the restart draws fresh ids
        // in start order.
        notReading.reset();
        reading.reset();
        reading.emplace(good);
        notReading.emplace(stuck, std::vector<std::string>{"--no-read"});
        ASSERT_NE(reading->ID(), 0);
        ASSERT_NE(notReading->ID(), 0);
    }
    // If five tries never give ascending ids, the test stops here rather than run with the wrong
    // order.
    ASSERT_LT(reading->ID(), notReading->ID());
    // The send reports success even though the second processor never reads, because the first
    // delivery worked.
    EXPECT_TRUE(GVPTSaveAsSupport::SendJob(GString("Proof"), GPathName("C:/a.pdf")));
    EXPECT_EQ(WaitForJobs(good, 1).size(), 1u);
    EXPECT_TRUE(PrinterProcessorTests::JobFiles(stuck).empty());
}

TEST_F(Job, AJobThatFindsThePrinterProcessorsQueueFullIsNotReportedSent)
{
    const std::string jobs = JobsFolder("jobs");
    PrinterProcessorTests::PrinterProcessor processor(jobs, {"--no-read"});
    ASSERT_NE(processor.ID(), 0);
    // Opens the queue block of the not-reading processor, found by its id and session registration
    // id.
    PrinterProcessorTests::HeldQueue held(processor.ID(), processor.SessionRegistrationID());
    ASSERT_TRUE(held.block.IsOpen());
    // The record is written at offset 8, and the word at offset 4 is set to 8 plus the record's
    // size, so the queue reads as already holding this 32740-byte record.
    const std::string full = PrinterProcessorTests::QueueRecord(4242, 777, std::string(32740, 'o'));
    held.block.SetBytes(8, full);
    held.block.SetWord(4, 8 + int32_t(full.size()));
    EXPECT_FALSE(GVPTSaveAsSupport::SendJob(GString("Proof"), GPathName("C:/a.pdf")));
    // A failed send must leave the held bytes exactly as they were.
    EXPECT_EQ(held.block.Bytes(8, held.block.Word(4) - 8), full) << "the queue holds only what it held";
    EXPECT_TRUE(PrinterProcessorTests::JobFiles(jobs).empty());
}

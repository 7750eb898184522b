// The core layer's start-up and shut-down: nesting, what each step leaves
// behind and takes away, failures, COM and threads.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AllocatorProbe.h"
#include "GASCIIEncoding.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GBasicSignals.h"
#include "GBufferSupport.h"
#include "GCommand.h"
#include "GFileType.h"
#include "GIPCManager.h"
#include "GIdleTimeManager.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GMemoryOutStream.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GProcessInfo.h"
#include "GProgressCenter.h"
#include "GShMemID.h"
#include "GSimpleException.h"
#include "GStandardEncoding.h"
#include "GStreamSupport.h"
#include "GString.h"
#include "GStringPool.h"
#include "GStringPoolDataStruct.h"
#include "GStringPoolSupport.h"
#include "GSystemInfo.h"
#include "GText2BinStream.h"
#include "GTrace.h"
#include "GTypeEnums.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GUserMessageHandler.h"
#include "GWinAnsiEncoding.h"
#include "PWin32PlatformLayer.h"
#include "StringTestSupport.h"

namespace {

// Reads a GString as its UTF-16 units so that texts compare with u"..." literals.
std::u16string Units(const GString& text)
{
    return UnitsOf(text);
}

// What the start-up installs, as the rest of the framework reaches it.
struct Services {
    // One flag per group of services, each true when the framework can reach it.
    bool encodings, platform, texts, idleManager, trace, progress, fileTypes, shMemIDs, messaging;
};

// Probes each service through the accessor the rest of the framework uses, without starting
// anything.
Services Look()
{
    Services s;
    s.encodings = GASCIIEncoding::GetInstance() && GMacRomanEncoding::GetInstance() &&
                  GPDFDocEncoding::GetInstance() && GUnicodeEncoding::GetInstance() &&
                  GMacExpertEncoding::GetInstance() && GStandardEncoding::GetInstance() &&
                  GUTF8Encoding::GetInstance() && GWinAnsiEncoding::GetInstance();
    s.platform = GPlatformEncodingFactory::GetInstance() && GProcessInfo::GetInstance() &&
                 GSystemInfo::GetInstance();
    GString english;
    // Texts count as up when the English pool has id 921032.
    s.texts = GStringPool::GetString(GString("enUS"), 921032, english);
    s.idleManager = GIdleTimeManager::GetInstance() != nullptr;
    s.trace = GTrace::GetInstance() != nullptr;
    s.progress = GProgressCenter::GetInstance() != nullptr;
    // File types and shared-memory ids count as up when entry 1 of each is registered.
    s.fileTypes = GFileType::GetFromUserID(1) != nullptr;
    s.shMemIDs = !GShMemID::GetSpecialID(1).IsEmpty();
    s.messaging = GIPCManager::GetInstance() != nullptr;
    return s;
}

// Every group must match up, so a half-started or half-stopped core fails here, labelled with
// when.
void ExpectAll(bool up, const char* when)
{
    const Services s = Look();
    EXPECT_EQ(s.encodings, up) << when;
    EXPECT_EQ(s.platform, up) << when;
    EXPECT_EQ(s.texts, up) << when;
    EXPECT_EQ(s.idleManager, up) << when;
    EXPECT_EQ(s.trace, up) << when;
    EXPECT_EQ(s.progress, up) << when;
    EXPECT_EQ(s.fileTypes, up) << when;
    EXPECT_EQ(s.shMemIDs, up) << when;
    EXPECT_EQ(s.messaging, up) << when;
}

int32_t Count()
{
    return GBasicFrameworkCoreLayer::GetInitializeCount();
}

// Creates a shell link through COM on the calling thread: the result.
HRESULT CreateShellLink()
{
    // Returns the HRESULT rather than the link, so tests can tell CO_E_NOTINITIALIZED from S_OK on
    // the calling thread.
    IShellLinkW* link = nullptr;
    const HRESULT result =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(&link));
    // The link is released at once; only whether COM could make it matters.
    if (link)
        link->Release();
    return result;
}

TEST(CoreLayer, NestedStartsKeepTheCoreUntilTheLastStop)
{
    // Nothing from an earlier test may still be running.
    ExpectAll(false, "before the start");
    // Both starts succeed; the second only raises the count.
    EXPECT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    EXPECT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    EXPECT_EQ(Count(), 2);
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(Count(), 1);
    // Starts are counted: a stop with one start left keeps every service.
    ExpectAll(true, "one start left");
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(Count(), 0);
    ExpectAll(false, "after the last stop");
}

TEST(CoreLayer, EachStepsEffectIsThereAfterTheStartAndGoneAfterTheStop)
{
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    ExpectAll(true, "after the start");
    // The core starts the platform layer exactly once.
    EXPECT_EQ(PWin32PlatformLayer::GetInitializeCount(), 1);
    EXPECT_EQ(Units(GStringPool::GetString(GString("enUS"), 921032)), u"English");
    EXPECT_EQ(Units(GStringPool::GetString(GString("enUS"), 921033)), u"English");
    // Pool texts read without a language carry the WinAnsi encoding.
    EXPECT_EQ(GStringPool::GetString(921032).GetEncoding().Get(), GWinAnsiEncoding::GetInstance());
    // Special shared-memory id 201 is the one named "GIPC".
    EXPECT_TRUE(GShMemID::GetSpecialID(201) == GShMemID("GIPC"));

    // The platform line end in a text writer.
    GBuffer written;
    {
        // The writers go out of scope before the buffer is read.
        GMemoryOutStream bytes(written);
        GText2BinStream text(bytes, GWinAnsiEncoding::GetInstance());
        text.Write("a");
        text.WriteEOL();
    }
    // WriteEOL writes the platform's CR LF.
    EXPECT_EQ(std::string(static_cast<const char*>(written), size_t(written.GetLength())), "a\r\n");

    GBasicFrameworkCoreLayer::Finalize();
    ExpectAll(false, "after the stop");
    EXPECT_EQ(PWin32PlatformLayer::GetInitializeCount(), 0);
}

// Logs its run and its deletion.
class RecordedCommand : public GCommand {
public:
    // The log is held by reference and must outlive the command.
    RecordedCommand(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    // Destruction is logged too, so tests see whether a queued command was deleted unrun.
    ~RecordedCommand() override { mLog.push_back("delete " + mName); }
    void Execute() override { mLog.push_back("run " + mName); }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

TEST(CoreLayer, TheStopDeletesQueuedUserMessagesUnrun)
{
    std::vector<std::string> log;
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    GUserMessageHandler::GetInstance().RegisterMessage(GAutoPtr<GCommand>(new RecordedCommand(log, "first")));
    // Idle time runs the queued command, which is then deleted.
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(log, (std::vector<std::string>{"run first", "delete first"})) << "the handler runs while up";
    GUserMessageHandler::GetInstance().RegisterMessage(GAutoPtr<GCommand>(new RecordedCommand(log, "second")));
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(log, (std::vector<std::string>{"run first", "delete first", "delete second"}));
}

TEST(CoreLayer, ExtraStopsKeepTheCountAtZeroAndReleaseTheFreeLists)
{
    // A stop with nothing started leaves the count at 0 rather than going negative.
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(Count(), 0);
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    GBasicFrameworkCoreLayer::Finalize();
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(Count(), 0);
    ExpectAll(false, "after the extra stop");
    EXPECT_TRUE(GBasicFrameworkCoreLayer::Initialize()) << "one start still starts";
    EXPECT_EQ(Count(), 1);
    GBasicFrameworkCoreLayer::Finalize();
#if !GALLOCATOR_PASSTHROUGH
    // A block of a free-list size, cached on release; any stop returns it.
    const unsigned size = 200;
    // A freed 200-byte block goes onto its class's free list rather than back to the heap.
    GAllocator::GetInstance().Free(GAllocator::GetInstance().Alloc(size), size);
    const int32_t sizeClass = AllocatorProbe::Index(size);
    ASSERT_NE(AllocatorProbe::FreeListHead(unsigned(sizeClass)), nullptr);
    // A stop at count 0 still releases the allocator's free lists, returning the cached block.
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(AllocatorProbe::FreeListHead(unsigned(sizeClass)), nullptr);
#endif
}

TEST(CoreLayer, RestartsAfterAFullStop)
{
    // Three full start-stop rounds check that stopping leaves nothing that blocks a later start.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize()) << round;
        ExpectAll(true, "restarted");
        // Each restart brings the texts back.
        EXPECT_EQ(Units(GStringPool::GetString(921032)), u"English") << round;
        EXPECT_EQ(Units(GStreamSupport::StreamTypeToGString(GTypeEnums::cPDF)),
                  u"Portable Document Format (PDF)");
        GBasicFrameworkCoreLayer::Finalize();
        ExpectAll(false, "stopped");
    }
}

TEST(CoreLayer, TheScopeObjectStartsTheCoreForItsLife)
{
    {
        // Construction starts the core and destruction stops it, nesting like Initialize and
        // Finalize.
        GBasicFrameworkCoreLayer outer;
        EXPECT_EQ(Count(), 1);
        ExpectAll(true, "inside the scope");
        {
            GBasicFrameworkCoreLayer inner;
            EXPECT_EQ(Count(), 2);
        }
        EXPECT_EQ(Count(), 1);
        ExpectAll(true, "inner scope left");
    }
    EXPECT_EQ(Count(), 0);
    ExpectAll(false, "after the scope");
}

// The content kinds' texts (7200 on) as the core's start registers them.
const std::pair<GTypeEnums::Types, const char16_t*> cKindTexts[] = {
    {GTypeEnums::cNotImplemented, u"Not Implemented"},
    {GTypeEnums::cEmpty, u"Empty"},
    {GTypeEnums::cPDF, u"Portable Document Format (PDF)"},
    {GTypeEnums::cPostScript, u"PostScript"},
    {GTypeEnums::cEPS, u"Extended PostScript"},
    {GTypeEnums::cJPEG, u"JPG"},
    {GTypeEnums::cGIF, u"GIF"},
    {GTypeEnums::cTIFF, u"TIFF"},
    {GTypeEnums::cBitmap, u"Bitmap"},
    {GTypeEnums::cCMap, u"CMap"},
    {GTypeEnums::cMMType1, u"MMType1"},
    {GTypeEnums::cWinType1, u"WinType1"},
    {GTypeEnums::cPSType1, u"PS Type1"},
    {GTypeEnums::cOpenTypeCFF, u"OpenType CFF"},
    {GTypeEnums::cTrueType, u"TrueType"},
    {GTypeEnums::cOpenTypeCFFTrueType, u"OpenType CFF TrueType"},
    {GTypeEnums::cTrueTypeCollection, u"TrueType Collection"},
    {GTypeEnums::cType1MacSFNT, u"Type1 Mac SFNT"},
    {GTypeEnums::cTrueTypeMac, u"TrueType Mac"},
    {GTypeEnums::cMacResourceFork, u"Mac Resource Fork"},
    {GTypeEnums::cICCProfile, u"ICC Profile"},
    {GTypeEnums::cFontMetrics, u"FontMetrics"},
};

TEST(CoreLayer, EveryContentKindHasItsTextInTheCurrentLanguage)
{
    // The scope object keeps the core running for the whole test.
    GBasicFrameworkCoreLayer core;
    EXPECT_EQ(Units(GStringPool::GetString(7200)), u"Undefined");
    // Each kind maps to its text through StreamTypeToGString in the current language.
    for (const auto& kind : cKindTexts)
        EXPECT_EQ(Units(GStreamSupport::StreamTypeToGString(kind.first)), kind.second) << int(kind.first);

    // A second language translates two kinds; the others fall back to English.
    const GStringPoolDataStruct german[] = {
        {7203, "Portable Document Format (PDF-Datei)"},
        {7209, "Bitmap-Bild"},
    };
    // Registers two German texts with the WinAnsi encoding, under the ids of PDF and Bitmap.
    GStringPoolSupport::AddStringPoolData(GBuffer("deDE"), "WinAnsiEncoding", german, 2, false);
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    for (const auto& kind : cKindTexts) {
        const std::u16string expected = kind.first == GTypeEnums::cPDF   ? u"Portable Document Format (PDF-Datei)"
                                        : kind.first == GTypeEnums::cBitmap ? u"Bitmap-Bild"
                                                                         : kind.second;
        EXPECT_EQ(Units(GStreamSupport::StreamTypeToGString(kind.first)), expected) << int(kind.first);
    }
}

// A preference module whose flush fails the way a caller chooses.
class FailingFlushModule : public GPrefMemoryModule {
public:
    explicit FailingFlushModule(bool frameworkError) : mFrameworkError(frameworkError) {}
    // Throws a framework exception or a standard one, as chosen at construction.
    void FlushPrefs() override
    {
        if (mFrameworkError)
            throw GSimpleException(40001);
        throw std::runtime_error("flush failed");
    }

private:
    bool mFrameworkError;
};

TEST(CoreLayer, AFailingStopStepLetsTheOthersRunThenPassesItsException)
{
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    // Installs the failing module as preference module 7 before stopping.
    GPreferences::SetPrefModule(7, new FailingFlushModule(false), true);
    // The standard exception reaches the caller only after every other stop step ran: count 0,
    // services gone, module 7 removed.
    EXPECT_THROW(GBasicFrameworkCoreLayer::Finalize(), std::runtime_error);
    EXPECT_EQ(Count(), 0);
    ExpectAll(false, "after the failed stop");
    EXPECT_EQ(GPreferences::GetPrefModule(7), nullptr);

    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize()) << "a later start starts afresh";
    ExpectAll(true, "restarted");
    GPreferences::SetPrefModule(7, new FailingFlushModule(true), true);
    // A GSimpleException from the flush is not passed on.
    EXPECT_NO_THROW(GBasicFrameworkCoreLayer::Finalize()) << "unwritable preferences do not stop the stop";
    ExpectAll(false, "after the stop");
}

TEST(CoreLayer, ComIsUpForTheThreadBetweenTheStartAndTheLastStop)
{
    // COM is not initialized on this thread before the core starts.
    EXPECT_EQ(CreateShellLink(), CO_E_NOTINITIALIZED);
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    EXPECT_EQ(CreateShellLink(), S_OK);
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    GBasicFrameworkCoreLayer::Finalize();
    EXPECT_EQ(CreateShellLink(), S_OK) << "the core still runs";
    GBasicFrameworkCoreLayer::Finalize();
    // The last stop uninitializes the COM that the start set up.
    EXPECT_EQ(CreateShellLink(), CO_E_NOTINITIALIZED);
}

TEST(CoreLayer, AThreadInTheMultiThreadedApartmentKeepsItsCom)
{
    // Both start as E_FAIL so that an unrun assignment shows.
    HRESULT own = E_FAIL, afterStop = E_FAIL;
    std::thread([&] {
        // The thread joins the multithreaded apartment itself before starting the core.
        own = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (GBasicFrameworkCoreLayer::Initialize())
            GBasicFrameworkCoreLayer::Finalize();
        // Creating a link after the stop shows whether COM is still initialized on this thread.
        afterStop = CreateShellLink();
        CoUninitialize();
    }).join();
    EXPECT_EQ(own, S_OK);
    // The core's stop left the thread's own COM in place.
    EXPECT_EQ(afterStop, S_OK);
}

TEST(CoreLayer, ALastStopOnAnotherThreadLeavesTheFirstThreadsComAlone)
{
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    // The last stop runs on another thread, so it does not uninitialize COM on this thread.
    std::thread([] { GBasicFrameworkCoreLayer::Finalize(); }).join();
    // A stop from any thread counts against the shared start count.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(CreateShellLink(), S_OK) << "COM belongs to this thread";
    // The test itself ends the COM that the first start set up on this thread.
    CoUninitialize();
    EXPECT_EQ(CreateShellLink(), CO_E_NOTINITIALIZED);
}

TEST(CoreLayer, EightThreadsStartingAndStoppingInRandomPairsEndAtZero)
{
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    // Eight threads each take 60 random steps of starting or stopping.
    for (unsigned t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failed] {
            // A fixed seed per thread makes each run's sequence repeatable.
            std::mt19937 random(1234 + t);
            int32_t held = 0;
            for (int i = 0; i < 60; ++i) {
                // A thread with no start held always starts, so its stops never outnumber its
                // starts.
                if (held == 0 || random() % 2 == 0) {
                    // Every start must succeed even while other threads stop.
                    if (!GBasicFrameworkCoreLayer::Initialize())
                        failed = true;
                    ++held;
                } else {
                    GBasicFrameworkCoreLayer::Finalize();
                    --held;
                }
                // Other threads may add to the count, but it may never fall below what this thread
                // holds.
                if (GBasicFrameworkCoreLayer::GetInitializeCount() < held)
                    failed = true;
            }
            // Stops what this thread still holds, so the count returns to 0 after all joins.
            while (held-- > 0)
                GBasicFrameworkCoreLayer::Finalize();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);
    // All threads released their starts, so the core is fully down.
    EXPECT_EQ(Count(), 0);
    ExpectAll(false, "after every thread stopped");
}

// Runs the helper program with its arguments: the exit code, or -1.
int RunChild(const char* mode, const std::string& deletionLog = std::string())
{
    // CORE_LAYER_CHILD is the helper program's path, supplied at build time.
    std::string program = CORE_LAYER_CHILD;
    std::string argument(mode);
    std::string log(deletionLog);
    // posix_spawn needs writable argument strings; without a log, the list ends after the mode.
    char* const arguments[] = {program.data(), &argument[0], log.empty() ? nullptr : &log[0], nullptr};
    pid_t pid = -1;
    // A failed spawn returns -1 without waiting.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    // A child that did not exit normally, such as one killed by a signal, counts as -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(CoreLayer, AProcessMayEndWithTheCoreRunningOrStopped)
{
    // Under the sanitizers a report makes the exit code other than 0.
    EXPECT_EQ(RunChild("keep"), 0);
    EXPECT_EQ(RunChild("finalize"), 0);
}

// The lines of a file, sorted.
std::vector<std::string> SortedLines(const std::string& path)
{
    // A missing file yields no lines, so the comparison below fails.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What the preferences own is deleted whether the core stops first or the
// process simply ends: the owning tables delete it as they go at exit.
TEST(CoreLayer, OwnedPreferenceModulesAndSubstitutionsAreDeletedAlsoWhenTheProcessEndsWithTheCoreRunning)
{
    // The process id in the name keeps parallel runs from sharing files.
    const std::string prefix = testing::TempDir() + "/deleted-" + std::to_string(getpid());
    const std::string keep = prefix + "-keep.txt";
    const std::string finalize = prefix + "-finalize.txt";
    // Leftovers from an earlier run are removed so that only this run's lines are read.
    std::remove(keep.c_str());
    std::remove(finalize.c_str());
    // The keep run ends with the core still running and the finalize run stops it first; each
    // writes its deletions to its own file.
    ASSERT_EQ(RunChild("keep", keep), 0);
    ASSERT_EQ(RunChild("finalize", finalize), 0);
    const std::vector<std::string> both = {"module", "substitution"};
    // Sorted because the deletion order is not fixed; both modes must delete the module and the
    // substitution.
    EXPECT_EQ(SortedLines(finalize), both);
    EXPECT_EQ(SortedLines(keep), both);
    std::remove(keep.c_str());
    std::remove(finalize.c_str());
}

}  // namespace

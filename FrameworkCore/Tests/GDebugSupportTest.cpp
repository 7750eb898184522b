// The stack dump, checked line by line and against nm's view of this
// program's symbols.
#include <windows.h>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GDebugSupport.h"
#include "StandIn.h"
#include "StringTestSupport.h"

// Handed to posix_spawnp, so children see switches set here with setenv.
extern char** environ;

// Exported (the test program exports its symbols) and never inlined, each
// calling the next, so that each has a frame of its own on the stack.
__attribute__((noinline)) void StackDumpProbeInner(GString& dump)
{
    dump = GDebugSupport::GetStackDump();
    // An empty asm with a memory clobber after the call keeps work after it, so the call cannot be
    // turned into a jump that replaces this function's frame.
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void StackDumpProbeMiddle(GString& dump, int depth)
{
    StackDumpProbeInner(dump);
    asm volatile("" ::: "memory");
    (void)depth;
}

__attribute__((noinline)) void StackDumpProbeOuter(GString& dump)
{
    StackDumpProbeMiddle(dump, 2);
    asm volatile("" ::: "memory");
}

namespace {

// The probes' names as the demangled dump and nm spell them, innermost first.
const char* const cProbes[] = {"StackDumpProbeInner(GString&)", "StackDumpProbeMiddle(GString&, int)",
                               "StackDumpProbeOuter(GString&)"};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string ExecutablePath()
{
    char buffer[4096];
    // readlink writes no terminator, so only its length is used; on failure the path is empty.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

uintptr_t ExecutableLoadAddress()
{
    std::ifstream maps("/proc/self/maps");
    const std::string exe = ExecutablePath();
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= exe.size() && line.compare(line.size() - exe.size(), exe.size(), exe) == 0)
            return uintptr_t(std::strtoull(line.c_str(), nullptr, 16));
    return 0;
}

// What a program run by argument vector writes to its standard output.
std::string Output(const std::vector<std::string>& command)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = -1;
    // posix_spawnp searches PATH, so a bare "nm" is found.
    const int started = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char buffer[65536];
    ssize_t n;
    while (started == 0 && (n = read(channel[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    close(channel[0]);
    if (started == 0)
        waitpid(child, nullptr, 0);
    return output;
}

// nm's demangled names of this program's defined functions, with their
// addresses relative to the load address.
std::map<std::string, uintptr_t> NmSymbols()
{
    std::map<std::string, uintptr_t> symbols;
    std::istringstream nm(Output({"nm", "-C", "--defined-only", ExecutablePath()}));
    std::string line;
    while (std::getline(nm, line)) {
        // Lines are taken in nm's 64-bit layout: sixteen hex digits, a space, a type letter, a
        // space, then the name from column 19. Other lines are skipped, and a name seen twice
        // keeps its last address.
        if (line.size() < 20 || line[16] != ' ' || line[18] != ' ')
            continue;
        symbols[line.substr(19)] = uintptr_t(std::strtoull(line.substr(0, 16).c_str(), nullptr, 16));
    }
    return symbols;
}

struct FrameLine {
    uintptr_t address = 0;
    std::string module;
    std::string symbol;
    long long displacement = 0;
};

bool ParseFrame(const std::string& line, FrameLine& frame)
{
    // Groups: an upper-case hex address of eight to sixteen digits, the module up to "! ", a lazy
    // symbol, and an optional " + N bytes" displacement split off the end.
    static const std::regex pattern("([0-9A-F]{8,16}): (.*)! (.*?)(?: \\+ (\\d+) bytes)?");
    std::smatch match;
    if (!std::regex_match(line, match, pattern))
        return false;
    frame.address = uintptr_t(std::strtoull(match[1].str().c_str(), nullptr, 16));
    frame.module = match[2];
    frame.symbol = match[3];
    frame.displacement = match[4].matched ? std::stoll(match[4]) : 0;
    return true;
}

class FailSwitch {
public:
    // STANDIN_FAIL holds the given comma-separated calls for as long as the object lives and is
    // removed when it goes out of scope; copying is deleted so that it is removed only once.
    explicit FailSwitch(const char* calls) { setenv("STANDIN_FAIL", calls, 1); }
    ~FailSwitch() { unsetenv("STANDIN_FAIL"); }
    FailSwitch(const FailSwitch&) = delete;
    FailSwitch& operator=(const FailSwitch&) = delete;
};

// Outside a fresh process: runs the current test again in a new process of
// this program, expects it to pass and returns true. Inside: false.
bool RanInFreshProcess()
{
    // In the child the variable is set, so the test runs its own body there.
    if (std::getenv("STACK_DUMP_TEST_FRESH"))
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    setenv("STACK_DUMP_TEST_FRESH", "1", 1);
    const std::string output = Output({ExecutablePath(), filter});
    // The variable is needed only by the child, which has already got it through environ.
    unsetenv("STACK_DUMP_TEST_FRESH");
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    return true;
}

std::string Dump()
{
    GString dump;
    StackDumpProbeOuter(dump);
    return Text(dump.GetBuffer(GUTF8Encoding::GetInstance()));
}

}  // namespace

class StackDumpTest : public StringsTest {};

TEST_F(StackDumpTest, EveryLineHasTheFormatAndTheProbesComeInnermostFirst)
{
    const std::vector<std::string> lines = Lines(Dump());
    // The two markers and three probe lines make five; at least one frame more is required.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.front(), "=== begin stack dump ===");
    EXPECT_EQ(lines.back(), "=== end stack dump ===");
    // A module of up to 94 characters followed by "! ", or "<unknown module>"; a symbol of 1 to
    // 126 characters, or "<unknown symbol>".
    static const std::regex format(
        "[0-9A-F]{8,16}: (?:[^\\n]{0,94}! |<unknown module>)(?:[^\\n]{1,126}|<unknown symbol>)");
    std::vector<size_t> found;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], format)) << lines[i];
        for (const char* probe : cProbes)
            if (lines[i].find(std::string("! ") + probe + " + ") != std::string::npos)
                found.push_back(i);
    }
    ASSERT_EQ(found.size(), 3u);
    // The probes must sit on consecutive lines, innermost first, as their calls nest.
    EXPECT_EQ(found[1], found[0] + 1);
    EXPECT_EQ(found[2], found[1] + 1);
    EXPECT_NE(lines[found[0]].find(cProbes[0]), std::string::npos);
    EXPECT_NE(lines[found[2]].find(cProbes[2]), std::string::npos);
    // The module is the program's Windows path after its first backslash.
    const std::string windows = StandIn::ToUtf8(StandIn::ToWindowsPath(ExecutablePath()));
    FrameLine frame;
    ASSERT_TRUE(ParseFrame(lines[found[0]], frame));
    // The module is cut to 94 characters, the same limit the format allows.
    EXPECT_EQ(frame.module, windows.substr(windows.find('\\') + 1, 94));
}

TEST_F(StackDumpTest, SymbolsAndDisplacementsAgreeWithNm)
{
    const std::vector<std::string> lines = Lines(Dump());
    const std::map<std::string, uintptr_t> symbols = NmSymbols();
    ASSERT_FALSE(symbols.empty()) << "nm gave nothing";
    const uintptr_t load = ExecutableLoadAddress();
    int checked = 0;
    for (const std::string& line : lines) {
        FrameLine frame;
        if (!ParseFrame(line, frame))
            continue;
        for (const char* probe : cProbes) {
            if (frame.symbol != probe)
                continue;
            const auto nm = symbols.find(probe);
            ASSERT_NE(nm, symbols.end()) << probe;
            EXPECT_GT(frame.displacement, 0) << line;
            // The address minus the load address and the displacement is the function's start,
            // which must be nm's address for it.
            EXPECT_EQ(frame.address - load - uintptr_t(frame.displacement), nm->second) << line;
            ++checked;
        }
    }
    // Each probe must be found exactly once.
    EXPECT_EQ(checked, 3);
}

TEST_F(StackDumpTest, WithoutContextCaptureByNameTheThreadContextServes)
{
    FailSwitch off("RtlCaptureContext");
    const std::string dump = Dump();
    for (const char* probe : cProbes)
        EXPECT_NE(dump.find(probe), std::string::npos) << probe;
}

TEST_F(StackDumpTest, WithoutAnyContextTheDumpIsEmpty)
{
    FailSwitch off("RtlCaptureContext,GetThreadContext");
    // With both calls failing, no frame is listed and only the markers are left.
    EXPECT_EQ(Dump(), "=== begin stack dump ===\n=== end stack dump ===\n");
}

TEST_F(StackDumpTest, HandlerFailureIsToldAndTriedAgainNextTime)
{
    // The handler, once started, stays so: this needs a process that has
    // made no dump yet.
    if (RanInFreshProcess())
        return;
    {
        FailSwitch off("SymInitialize");
        EXPECT_EQ(Dump(),
                  "=== begin stack dump ===\n"
                  "Error: IMAGEHLP.DLL was not found; GetLastError() returned 126\n"
                  "=== end stack dump ===\n");
    }
    // After the switch is removed, the next dump must list the probes.
    EXPECT_NE(Dump().find(cProbes[0]), std::string::npos);
}

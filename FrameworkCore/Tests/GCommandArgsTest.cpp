/*
 * Tests GCommandArgs, which turns an argument vector of UTF-16 texts into a list of cleaned
 * strings. Quotes are taken off, empty arguments are dropped and, when escapes are on, backslash
 * sequences become characters. Cleaned builds the pointer array from the given texts and reads
 * each result back as UTF-16 units, and each case is checked with escapes off and on. RunEcho
 * starts the helper program named by COMMAND_ARGS_ECHO, with escapes switched through an
 * environment variable, so that a real process's command line takes the whole path.
 */
#include "GCommandArgs.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "GBufferSupport.h"
#include "StringTestSupport.h"

extern char** environ;

namespace {

using GCommandArgsTest = StringsTest;

std::vector<std::u16string> Cleaned(const std::vector<std::u16string>& given, bool processEscapes)
{
    // The pointers point into the strings of `given`, so they stay valid only while it lives,
    // which covers the construction of args below.
    std::vector<const char16_t*> pointers;
    for (const std::u16string& text : given)
        pointers.push_back(text.c_str());
    // processEscapes decides whether backslash sequences are decoded or kept as written.
    const GCommandArgs args(int(pointers.size()), pointers.data(), processEscapes);
    std::vector<std::u16string> result;
    for (int32_t i = 0; i < args.Get().GetCount(); ++i) {
        // Each kept argument must come back in the Unicode encoding.
        EXPECT_EQ(args.Get()[i].GetEncoding().Get(), GUnicodeEncoding::GetInstance());
        result.push_back(UnitsOf(args.Get()[i]));
    }
    return result;
}

// One given argument with the lists expected with escapes off and on; an empty list means the
// argument is dropped.
struct CleanCase {
    std::u16string given;
    std::vector<std::u16string> plain;     // without escapes
    std::vector<std::u16string> escaped;   // with escapes
};

TEST_F(GCommandArgsTest, CleansEachArgument)
{
    // Worked cases: "\"ab" opens with a quote and is three units long, so its first and last units
    // go and "a" is left. "\"" and "\"\"" are two units or fewer and stay whole. "a\\tb" keeps its
    // backslash without escapes and holds a tab with them, and a lone trailing backslash stays
    // either way.
    const CleanCase cases[] = {
        {u"\"a b\"", {u"a b"}, {u"a b"}},
        {u"\"", {u"\""}, {u"\""}},
        {u"\"\"", {u"\"\""}, {u"\"\""}},
        {u"\"ab", {u"a"}, {u"a"}},
        {u"\"abc'", {u"abc"}, {u"abc"}},
        {u"", {}, {}},
        {u"plain", {u"plain"}, {u"plain"}},
        {u"a\\tb", {u"a\\tb"}, {u"a\tb"}},
        {u"\"x\\\"y\"", {u"x\\\"y"}, {u"x\"y"}},
        {u"c:\\\\dir\\q", {u"c:\\\\dir\\q"}, {u"c:\\dir\\q"}},
        {u"end\\", {u"end\\"}, {u"end\\"}},
        {u"\u00e9t\u00e9 \U0001F600", {u"\u00e9t\u00e9 \U0001F600"}, {u"\u00e9t\u00e9 \U0001F600"}},
    };
    // Each case is run as a vector of one argument, once per escape setting.
    for (const CleanCase& c : cases) {
        EXPECT_EQ(Cleaned({c.given}, false), c.plain);
        EXPECT_EQ(Cleaned({c.given}, true), c.escaped);
    }
}

TEST_F(GCommandArgsTest, KeepsTheOrderAndDropsEmptyArguments)
{
    const std::vector<std::u16string> expected = {u"prog", u"one", u"two", u"three"};
    // Empty arguments at the start, middle and end all vanish, the others keep their order, and
    // "two" loses its quotes.
    EXPECT_EQ(Cleaned({u"prog", u"", u"one", u"\"two\"", u"", u"three", u""}, false), expected);
    EXPECT_EQ(Cleaned({}, false), std::vector<std::u16string>{});
    // A negative count with a null array gives an empty list.
    const GCommandArgs none(-3, static_cast<const char16_t**>(nullptr), true);
    EXPECT_EQ(none.Get().GetCount(), 0);
}

TEST_F(GCommandArgsTest, EscapedLineEndIsThePlatformsOne)
{
    // With this line-ending setting, the escape \n must expand to the two units \r\n.
    GBufferSupport::SetLineEnding(true, true);
    EXPECT_EQ(Cleaned({u"a\\nb"}, true), std::vector<std::u16string>{u"a\r\nb"});
}

// Runs the echo helper with the argument vector given (argv[0] included) and
// returns the lines it wrote: the arguments GCommandArgs found.
std::vector<std::string> RunEcho(const std::vector<std::string>& argv, bool escapes)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {"no pipe"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to the pipe's write end, and the read end is closed in the
    // child so that only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> arguments;
    for (const std::string& a : argv)
        arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    // The escape switch is put ahead of the inherited variables.
    std::vector<std::string> environment = {escapes ? "COMMAND_ARGS_ESCAPES=1" : "COMMAND_ARGS_ESCAPES=0"};
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> envp;
    // envp points into the strings of `environment`, which must not grow or shrink after this.
    for (std::string& e : environment)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, COMMAND_ARGS_ECHO, &actions, nullptr, arguments.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its own write end before reading; otherwise read would never see end of
    // file.
    close(pipeFds[1]);
    std::string output;
    char chunk[512];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof(chunk))) > 0)
        output.append(chunk, size_t(n));
    close(pipeFds[0]);
    // A failed start returns one marker line, which cannot equal any expected list.
    if (spawned != 0)
        return {"not started"};
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on '\n'; text after the last newline is dropped, so the helper must end each argument
    // with a newline.
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

// A second process's own command line goes through the platform's joining and
// splitting and then the cleaning: quotes, blanks, backslashes and empty
// arguments all come through as the argument vector had them.
TEST(GCommandArgs, TakesTheProcessesOwnCommandLine)
{
    // argv[0] holds a space, the empty argument must be dropped, "\"ab" must become "a", and the
    // last argument is a two-byte UTF-8 character.
    const std::vector<std::string> argv = {"/opt/some tool/echo", "a b",   "",       "\"quoted\"", R"(x\ty)",
                                           "\"",                  "\"ab", R"(c:\dir\)", "\xC3\xA9"};
    const std::vector<std::string> plain = {"/opt/some tool/echo", "a b", "quoted", R"(x\ty)", "\"",
                                            "a",                   R"(c:\dir\)", "\xC3\xA9"};
    EXPECT_EQ(RunEcho(argv, false), plain);
    std::vector<std::string> escaped = plain;
    // Only the fourth kept argument differs with escapes: its \t becomes a tab, while the other
    // backslashes stay as they are.
    escaped[3] = "x\ty";
    EXPECT_EQ(RunEcho(argv, true), escaped);
}

}  // namespace

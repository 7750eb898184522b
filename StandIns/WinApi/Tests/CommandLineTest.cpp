#include <windows.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "StandIn.h"

extern char** environ;

namespace {

std::vector<std::u16string> SplitLine(const char16_t* line)
{
    int count = -1;
    LPWSTR* pieces = CommandLineToArgvW(line, &count);
    std::vector<std::u16string> result;
    if (!pieces)
        return result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(pieces[i]);
    EXPECT_EQ(pieces[count], nullptr) << "the array ends in a null pointer";
    LocalFree(pieces);
    return result;
}

struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> expected;
};

// Arguments after the program name: the published examples of the Windows
// argument rules, then the corners of quoting and white space.
TEST(CommandLineToArgvW, SplitsArgumentsByTheWindowsRules)
{
    const SplitCase cases[] = {
        {uR"(p "abc" d e)", {u"p", u"abc", u"d", u"e"}},
        {uR"(p a\\b d"e f"g h)", {u"p", uR"(a\\b)", u"de fg", u"h"}},
        {uR"(p a\\\"b c d)", {u"p", uR"(a\"b)", u"c", u"d"}},
        {uR"(p a\\\\"b c" d e)", {u"p", uR"(a\\b c)", u"d", u"e"}},
        // Two quotes inside a quoted part: one literal quote, and the part ends.
        {uR"(p a"b"" c d)", {u"p", uR"(ab")", u"c", u"d"}},
        {uR"(p "a""b")", {u"p", uR"(a"b)"}},
        {uR"(p "" x)", {u"p", u"", u"x"}},
        {uR"(p a\ b)", {u"p", uR"(a\)", u"b"}},
        {uR"(p \\\\")", {u"p", uR"(\\)"}},
        {uR"(p \\\\\")", {u"p", uR"(\\")"}},
        {u"p \t tabs\tand  spaces \t", {u"p", u"tabs", u"and", u"spaces"}},
        {uR"(p "a b"c)", {u"p", u"a bc"}},
        {uR"(p "open to the end)", {u"p", u"open to the end"}},
        {u"p", {u"p"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitLine(c.line), c.expected) << StandIn::ToUtf8(c.line);
}

// The program name knows no escapes: a quoted one runs to the next quote, an
// unquoted one to the first blank.
TEST(CommandLineToArgvW, ReadsTheProgramNameWithoutEscapes)
{
    const SplitCase cases[] = {
        {uR"("C:\Program Files\x.exe" a)", {uR"(C:\Program Files\x.exe)", u"a"}},
        {uR"("C:\dir\" "b c")", {uR"(C:\dir\)", u"b c"}},
        {uR"(C:\dir\x"y.exe "q r")", {uR"(C:\dir\x"y.exe)", u"q r"}},
        {uR"("unterminated program)", {u"unterminated program"}},
        {u" leading blank", {u"", u"leading", u"blank"}},
        {u"\tx", {u"", u"x"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitLine(c.line), c.expected) << StandIn::ToUtf8(c.line);
}

TEST(CommandLineToArgvW, EmptyLineGivesTheExecutable)
{
    WCHAR path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(sizeof(path) / sizeof(path[0])));
    ASSERT_GT(n, 0u);
    const std::vector<std::u16string> expected = {std::u16string(path, n)};
    EXPECT_EQ(SplitLine(u""), expected);
    EXPECT_EQ(SplitLine(nullptr), expected);
}

TEST(CommandLineToArgvW, NullCountFails)
{
    SetLastError(0);
    EXPECT_EQ(CommandLineToArgvW(u"a b", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Runs the echo helper with the given argument vector (argv[0] included) and
// returns its output lines: the command line, then the split arguments.
std::vector<std::string> RunEcho(const std::vector<std::string>& argv)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> pointers;
    for (const std::string& a : argv)
        pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, WINAPI_COMMAND_LINE_ECHO, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char chunk[512];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof(chunk))) > 0)
        output.append(chunk, size_t(n));
    close(pipeFds[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

struct EchoCase {
    std::vector<std::string> argv;
    const char* expectedLine;
};

// A second process sees its argument vector as one Windows command line,
// quoted so that splitting it gives the same arguments back.
TEST(GetCommandLineW, JoinsTheArgumentVectorByTheWindowsRules)
{
    const EchoCase cases[] = {
        {{"prog", "plain", "two words", ""}, R"(prog plain "two words" "")"},
        {{"prog", R"(quote"inside)", R"(trail\)", R"(end with\)"},
         R"(prog "quote\"inside" trail\ "end with\\")"},
        {{"prog", R"(back\\"q)", "tab\there", R"(a\b)"}, "prog \"back\\\\\\\\\\\"q\" \"tab\there\" a\\b"},
        {{"my prog", "x"}, R"("my prog" x)"},
        {{R"(C:\dir\echo.exe)", "\xC3\xA9t\xC3\xA9"}, "C:\\dir\\echo.exe \xC3\xA9t\xC3\xA9"},
    };
    for (const EchoCase& c : cases) {
        const std::vector<std::string> lines = RunEcho(c.argv);
        ASSERT_EQ(lines.size(), c.argv.size() + 1) << c.expectedLine;
        EXPECT_EQ(lines[0], c.expectedLine);
        const std::vector<std::string> split(lines.begin() + 1, lines.end());
        EXPECT_EQ(split, c.argv) << c.expectedLine;
    }
}

TEST(GetCommandLineW, IsTheSameTextOnEveryCall)
{
    const LPWSTR first = GetCommandLineW();
    EXPECT_EQ(GetCommandLineW(), first);
    EXPECT_FALSE(std::u16string(first).empty());
}

}  // namespace

// The host program run as a second process on the test module: the host's
// sequence in the ledger, every kind of user step acting on a real dialog,
// and each kind of failure giving its own exit code.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <sstream>

#include "HostAppRun.h"
#include "HostAppRunner.h"
#include "TestSandbox.h"

namespace {

const char kDocument[] =
    "name \"Brochure.final.indd\"\n"
    "pages 4\n"
    "unit 4613\n";

// The user's whole way through the test module's dialog.
const char kDialogSession[] =
    "refresh\n"
    "expect-action 0x7E0004 disabled\n"
    "open doc.txt\n"
    "refresh\n"
    "expect-action 0x7E0004 enabled \"Test Export\xE2\x80\xA6\" \"Alt+Shift+T\"\n"
    "perform 0x7E0004\n"
    "  dialog \"Test Export\"\n"
    "  host-window disabled\n"
    "  record\n"
    "  choose \"Beta\"\n"
    "  click \"Range\"\n"
    "  type \"Pages:\" \"2-3\"\n"
    "  expand \"More options\"\n"
    "  hold-alt\n"
    "  record\n"
    "  release-alt\n"
    "  record\n"
    "  screenshot \"test-export\"\n"
    "  click \"OK\"\n"
    "  box \"Confirm\" \"Export to Beta, pages 2-3, with marks\" \"Yes\"\n"
    "end\n"
    "perform 0x7E0000\n"
    "  alert \"HostApp test module\"\n"
    "end\n"
    "close\n"
    "refresh\n"
    "expect-action 0x7E0004 disabled\n";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The ledger's records as "object<TAB>call<TAB>arguments<TAB>result".
std::vector<std::string> LedgerCalls(const std::string& ledger)
{
    std::vector<std::string> calls;
    for (const std::string& line : Lines(ledger)) {
        if (line.empty())
            break;  // the summary follows
        std::vector<std::string> fields;
        std::istringstream in(line);
        std::string field;
        while (std::getline(in, field, '\t'))
            fields.push_back(field);
        if (fields.size() >= 7 && fields[0] != "sequence")
            calls.push_back(fields[1] + "\t" + fields[4] + "\t" + fields[5] + "\t" + fields[6]);
    }
    return calls;
}

// The operation's name in a line of LedgerCalls.
std::string CallName(const std::string& call)
{
    const size_t start = call.find('\t') + 1;
    return call.substr(start, call.find('\t', start) - start);
}

// The lines the n-th "record" step wrote in the transcript.
std::vector<std::string> Shown(const std::string& transcript, size_t record)
{
    std::vector<std::string> shown;
    size_t seen = 0;
    bool inside = false;
    for (const std::string& line : Lines(transcript)) {
        if (line == "> record") {
            inside = ++seen == record;
            continue;
        }
        if (inside && line.compare(0, 8, "  shows ") == 0)
            shown.push_back(line.substr(8));
        else if (inside)
            break;
    }
    return shown;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// An independent reading of a PNG file with Python's zlib: the signature,
// every chunk's CRC, the header, and image data that inflates to exactly one
// filter byte and one row of pixels per line.
const char kPngCheck[] = R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
pos, chunks, idat = 8, [], b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) & 0xffffffff == crc, 'crc'
    chunks.append(kind)
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    if kind == b'IDAT':
        idat += body
    pos += 12 + length
assert chunks[0] == b'IHDR' and chunks[-1] == b'IEND', 'chunks'
channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
assert depth == 8, 'depth'
assert len(zlib.decompress(idat)) == height * (1 + width * channels), 'rows'
print('%dx%d' % (width, height))
)";

}  // namespace

TEST(HostAppTest, TheHostSequenceIsInTheLedgerInOrder)
{
    const HostAppResult result = RunHostApp(kDialogSession, {{"doc.txt", kDocument}});
    ASSERT_EQ(result.exitCode, 0) << result.transcript;
    // The host's own steps and the module's notes, in the order they came.
    std::vector<std::string> host;
    for (const std::string& call : LedgerCalls(result.ledger))
        if (call.compare(0, 8, "HostApp\t") == 0 || call.compare(0, 11, "TestModule\t") == 0)
            host.push_back(call);
    const std::vector<std::string> expected = {
        "HostApp\tCreateWindowExW\t\"HostApp\"\tmain window",
        "TestModule\tnote\tstatics constructed\t",
        std::string("HostApp\tdlopen\t") + HOSTAPP_TEST_MODULE + "\tloaded",
        "HostApp\tGetPlugIn\t\tHostAppTestModule 8257536",
        "HostApp\tRegisterFactory\t0x7E0000, 20010\t",
        "HostApp\tRegisterFactory\t0x7E0003, 20011\t",
        "HostApp\tCreateInstance\t0x7E0003\tstartupService#1",
        "HostApp\tOnStartup\tstartupService#1\t",
        "TestModule\tnote\tapplication made\t",
        "HostApp\tCreateInstance\t0x7E0000\tactionComponent#1",
        "HostApp\tRefreshActionStates\tactionStateList#1\t",
        "HostApp\tRefreshActionStates\tactionStateList#2\t",
        "HostApp\tPerformAction\t0x7E0004\t",
        "TestModule\tnote\tdialog accepted\t",
        "HostApp\tPerformAction\t0x7E0000\t",
        "HostApp\tRefreshActionStates\tactionStateList#3\t",
        "HostApp\tDestroyInstance\tactionComponent#1\t0 plug-in references held",
        "TestModule\tnote\tapplication deleted\t",
        "HostApp\tOnShutdown\tstartupService#1\t",
        "HostApp\tDestroyInstance\tstartupService#1\t0 plug-in references held",
        "HostApp\tdlclose\t\tbegins",
        "TestModule\tnote\tstatics destroyed\t",
        "HostApp\tdlclose\t\tdone",
    };
    EXPECT_EQ(host, expected);
    // The start-up's host calls sit between OnStartup and the component.
    const auto calls = LedgerCalls(result.ledger);
    std::string startup;
    bool inside = false;
    for (const std::string& call : calls) {
        if (call.compare(0, 18, "HostApp\tOnStartup\t") == 0)
            inside = true;
        else if (call.compare(0, 8, "HostApp\t") == 0 || call.compare(0, 11, "TestModule\t") == 0)
            inside = false;
        else if (inside)
            startup += CallName(call) + ";";
    }
    EXPECT_EQ(startup,
              "GetExecutionContextSession;QueryApplication;QueryActionManager;Release;"
              "QueryInterface;IsValidAction;AddAction;AddMenuItem;Release;Release;");
    EXPECT_TRUE(Contains(result.ledger, "\nbalanced: yes\n")) << result.ledger;
}

TEST(HostAppTest, EachStepKindActsOnTheDialog)
{
    const HostAppResult result = RunHostApp(kDialogSession, {{"doc.txt", kDocument}});
    ASSERT_EQ(result.exitCode, 0) << result.transcript;
    const std::string& transcript = result.transcript;
    // Refresh: state, name and shortcut, before and after the document.
    EXPECT_TRUE(Contains(transcript, "action 0x7E0004 \"Test Export\xE2\x80\xA6\" disabled shortcut "
                                     "\"Alt+Shift+T\"\n> expect-action"));
    EXPECT_TRUE(Contains(transcript, "document \"Brochure.final.indd\" open, 4 pages\n"));
    EXPECT_TRUE(Contains(transcript, "action 0x7E0004 \"Test Export\xE2\x80\xA6\" enabled"));
    EXPECT_TRUE(Contains(transcript, "dialog \"Test Export\" shown; the host window is disabled\n"));

    const std::vector<std::string> before = {
        "label \"Printer:\"",
        "combo \"Alpha\", \"Beta\", \"Gamma\" current \"Alpha\"",
        "radio \"All pages\" checked",
        "radio \"Range\" unchecked",
        "label \"Pages:\"",
        "field \"Pages:\" \"\" disabled",
        "button \"More options\" off",
        "button \"OK\"",
        "button \"Cancel\"",
    };
    EXPECT_EQ(Shown(transcript, 1), before);
    // Chosen, clicked, typed, expanded, and Alt held (Cancel offers Reset).
    const std::vector<std::string> altHeld = {
        "label \"Printer:\"",
        "combo \"Alpha\", \"Beta\", \"Gamma\" current \"Beta\"",
        "radio \"All pages\" unchecked",
        "radio \"Range\" checked",
        "label \"Pages:\"",
        "field \"Pages:\" \"2-3\"",
        "button \"More options\" on",
        "label \"Marks: crop and bleed\"",
        "button \"OK\"",
        "button \"Reset\"",
    };
    EXPECT_EQ(Shown(transcript, 2), altHeld);
    std::vector<std::string> released = altHeld;
    released.back() = "button \"Cancel\"";
    EXPECT_EQ(Shown(transcript, 3), released);
    // The nested box says what the dialog was given, and its button closes it.
    EXPECT_TRUE(Contains(transcript, "box \"Confirm\" \"Export to Beta, pages 2-3, with marks\" "
                                     "buttons \"Yes\", \"No\"\n> press \"Yes\"\n"));
    EXPECT_TRUE(Contains(result.ledger, "TestModule\t-\t-\tnote\tdialog accepted"));
    // The alert was answered with button 1 and recorded with its arguments.
    EXPECT_TRUE(Contains(transcript, "alert \"HostApp test module\" buttons \"OK\" answered 1\n"));
    EXPECT_TRUE(Contains(result.ledger, "CAlert::ModalAlert\t\"HostApp test module\", \"OK\", \"\", "
                                        "\"\", 1, 1\t"));
    EXPECT_TRUE(Contains(transcript, "\nexit code 0\n"));
}

TEST(HostAppTest, AScreenshotDecodesAsPng)
{
    // Kept with the widget tests' screenshots, which scripts/screenshots
    // gathers into one page.
    std::string script = kDialogSession;
    const std::string name = "HostAppTest.AScreenshotDecodesAsPng";
    script.replace(script.find("\"test-export\""), 13, "\"" + name + "\"");
    const std::string png = std::string(HOSTAPP_TEST_OUTPUT) + "/" + name + ".png";
    std::remove(png.c_str());  // no earlier run's file
    const HostAppResult result = RunHostApp(script, {{"doc.txt", kDocument}},
                                            {"--screenshots", HOSTAPP_TEST_OUTPUT});
    ASSERT_EQ(result.exitCode, 0) << result.transcript;
    struct stat info {};
    ASSERT_EQ(stat(png.c_str(), &info), 0) << result.transcript;
    const std::string checker = TestSandboxRoot() + "/pngcheck.py";
    WriteWholeFile(checker, kPngCheck);
    std::string size;
    ASSERT_EQ(RunProgram({"python3", checker, png}, &size), 0);
    // The dialog's own size: some hundred pixels either way.
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
    EXPECT_GT(width, 100);
    EXPECT_GT(height, 100);
}

namespace {

struct FailureCase {
    const char* name;
    const char* script;
    std::vector<std::string> extra;
    int code;
    const char* said;  // in the transcript
};

}  // namespace

TEST(HostAppTest, EachFailureGivesItsExitCode)
{
    const FailureCase cases[] = {
        {"a box no step expects", "perform 0x7E0005\nend\n", {}, HostAppRun::kUnexpectedBox,
         "a window no step waits for: message box \"Surprise\" \"Nobody expected this.\""},
        {"a box where the dialog was expected",
         "perform 0x7E0005\n  dialog \"Test Export\"\nend\n", {}, HostAppRun::kUnexpectedBox,
         "message box \"Surprise\" \"Nobody expected this.\" came instead"},
        {"a nested box no step expects",
         "perform 0x7E0004\n  dialog \"Test Export\"\n  click \"OK\"\nend\n", {},
         HostAppRun::kUnexpectedBox,
         "a window no step waits for: message box \"Confirm\" \"Export to Alpha, pages all\""},
        {"an alert no step expects", "perform 0x7E0000\nend\n", {}, HostAppRun::kUnexpectedBox,
         "an alert no step expected: HostApp test module"},
        {"a dialog that never closes", "perform 0x7E0004\n  dialog \"Test Export\"\nend\n",
         {"--watchdog", "1"}, HostAppRun::kWatchdog, "  rejecting window \"Test Export\""},
        {"a dialog that never comes", "perform 0x7E0006\n  dialog \"Test Export\"\nend\n",
         {}, HostAppRun::kExpectation,
         "line 2: dialog \"Test Export\": no window is open (the action returned)"},
        {"a forgotten release", "perform 0x7E0006\nend\n", {}, HostAppRun::kUnbalanced,
         "the ledger does not balance: 118846 (1)"},
        {"an exception that leaves the plug-in", "perform 0x7E0007\nend\n", {},
         HostAppRun::kException, "an exception left PerformAction: thrown by the test module"},
        {"another title", "perform 0x7E0004\n  dialog \"Export\"\nend\n", {},
         HostAppRun::kExpectation, "the dialog is titled \"Test Export\""},
        {"a button that is not there",
         "perform 0x7E0004\n  dialog \"Test Export\"\n  click \"Apply\"\nend\n", {},
         HostAppRun::kExpectation, "line 3: click \"Apply\": no button \"Apply\""},
        {"a file that is not there",
         "perform 0x7E0004\n  dialog \"Test Export\"\n  file \"C:\\\\missing.txt\" present\nend\n", {},
         HostAppRun::kExpectation, "line 3: file \"C:\\\\missing.txt\" \"present\": no such file"},
        {"a disabled field",
         "perform 0x7E0004\n  dialog \"Test Export\"\n  type \"Pages:\" \"1\"\nend\n", {},
         HostAppRun::kExpectation, "no enabled field \"Pages:\""},
        {"an action disabled, not enabled", "refresh\nexpect-action 0x7E0004 enabled\n", {},
         HostAppRun::kExpectation, "line 2: the action is disabled"},
        {"another alert", "perform 0x7E0000\n  alert \"About\"\nend\n", {},
         HostAppRun::kExpectation, "the alert said \"HostApp test module\""},
        {"a script outside the form", "perform 0x7E0004\n  dialog\nend\n", {},
         HostAppRun::kBadScript, "line 2: wrong number of words for \"dialog\""},
        {"a document file that is missing", "open missing.txt\n", {}, HostAppRun::kBadScript,
         "cannot read the document file"},
        {"an unknown option", "refresh\n", {"--fast"}, HostAppRun::kUsage, ""},
        {"a watchdog of no time", "refresh\n", {"--watchdog", "0"}, HostAppRun::kUsage, ""},
    };
    for (const FailureCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        const HostAppResult result = RunHostApp(entry.script, {}, entry.extra);
        EXPECT_EQ(result.exitCode, entry.code) << result.transcript;
        EXPECT_TRUE(Contains(result.transcript, entry.said)) << result.transcript;
        if (entry.code != HostAppRun::kUsage) {
            EXPECT_TRUE(Contains(result.transcript, "\nexit code " + std::to_string(entry.code) + "\n"))
                << result.transcript;
        }
    }
}

TEST(HostAppTest, AFailedStepRejectsTheOpenWindowsAndTheModuleStillUnloads)
{
    const HostAppResult result =
        RunHostApp("perform 0x7E0004\n  dialog \"Test Export\"\n  click \"Apply\"\nend\n"
                   "refresh\n");
    // The missing button ends the run at once; nothing after it is played.
    ASSERT_EQ(result.exitCode, HostAppRun::kExpectation) << result.transcript;
    EXPECT_FALSE(Contains(result.transcript, "> refresh"));
    EXPECT_TRUE(Contains(result.ledger, "TestModule\t-\t-\tnote\tdialog rejected"));
    EXPECT_TRUE(Contains(result.ledger, "note\tstatics destroyed\t\t\n"));
    EXPECT_TRUE(Contains(result.ledger, "\nbalanced: yes\n")) << result.ledger;
}

TEST(HostAppTest, FailureSwitchesReachTheModuleThroughTheSharedHost)
{
    // Without the menu manager the start-up adds nothing: the host knows no
    // action, and the refresh has none to show.
    setenv("HOSTSDK_FAIL", "53764", 1);
    const HostAppResult result =
        RunHostApp("refresh\nexpect-action 0x7E0004 disabled\n", {{"doc.txt", kDocument}});
    unsetenv("HOSTSDK_FAIL");
    EXPECT_EQ(result.exitCode, HostAppRun::kExpectation) << result.transcript;
    EXPECT_TRUE(Contains(result.transcript, "line 2: the host knows no action 0x7E0004"));
    EXPECT_FALSE(Contains(result.transcript, "\naction "));
    EXPECT_TRUE(Contains(result.ledger, "\tQueryInterface\t53764\tnull (switched)\t"))
        << result.ledger;
    EXPECT_FALSE(Contains(result.ledger, "AddAction"));
    EXPECT_TRUE(Contains(result.ledger, "\nbalanced: yes\n"));
}

TEST(HostAppTest, TheStepsWaitForAnApplicationThePlugInMakesLate)
{
    setenv("HOSTAPP_TEST_LATE_APPLICATION", "1", 1);
    const HostAppResult result = RunHostApp(
        "perform 0x7E0004\n  dialog \"Test Export\"\n  click \"Cancel\"\nend\n");
    unsetenv("HOSTAPP_TEST_LATE_APPLICATION");
    EXPECT_EQ(result.exitCode, 0) << result.transcript;
    const auto calls = LedgerCalls(result.ledger);
    const auto made = std::find(calls.begin(), calls.end(), "TestModule\tnote\tapplication made\t");
    const auto performed =
        std::find(calls.begin(), calls.end(), "HostApp\tPerformAction\t0x7E0004\t");
    EXPECT_LT(performed, made);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TestModule\tnote\tdialog rejected\t"),
              calls.end());
}

TEST(HostAppTest, AComponentTheFactoryDidNotMakeLeavesTheHostGoingWithoutIt)
{
    setenv("HOSTAPP_TEST_NO_COMPONENT", "1", 1);
    const HostAppResult result =
        RunHostApp("refresh\nperform 0x7E0004\nend\nstartup\nrefresh\n");
    unsetenv("HOSTAPP_TEST_NO_COMPONENT");
    EXPECT_EQ(result.exitCode, 0) << result.transcript;
    const std::vector<std::string> lines = Lines(result.transcript);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "the action component is unavailable"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "the action component is unavailable: nothing refreshed"),
              2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "  the action component is unavailable: nothing performed"),
              1);
    const auto calls = LedgerCalls(result.ledger);
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "HostApp\tCreateInstance\t0x7E0000\tnull (the factory made nothing)"),
              calls.end());
    // The second start-up finds the action known and adds nothing.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return CallName(call) == "OnStartup"; }),
              2);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return CallName(call) == "AddAction"; }),
              1);
}

TEST(HostAppTest, AModuleThatCannotBeLoadedGivesItsExitCode)
{
    const std::string script = TestSandboxRoot() + "/refresh.txt";
    WriteWholeFile(script, "refresh\n");
    const std::string transcript = TestSandboxRoot() + "/refresh.transcript";
    EXPECT_EQ(RunProgram({HOSTAPP_PROGRAM, "--transcript", transcript,
                          TestSandboxRoot() + "/no-module.so", script}),
              HostAppRun::kModuleFailed);
    EXPECT_TRUE(Contains(ReadWholeFile(transcript), "dlopen: "));
    // A shared library without the entry.
    EXPECT_EQ(RunProgram({HOSTAPP_PROGRAM, "--transcript", transcript, HOSTAPP_SDK_LIBRARY, script}),
              HostAppRun::kModuleFailed);
    EXPECT_TRUE(Contains(ReadWholeFile(transcript), "the module exports no GetPlugIn"));
}

TEST(HostAppTest, TheUsageListsEveryExitCode)
{
    const std::string usage = HostAppRun::GetUsage();
    for (int code = 0; code <= 9; ++code)
        EXPECT_TRUE(Contains(usage, "\n  " + std::to_string(code) + "  ")) << code;
}

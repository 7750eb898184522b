// The session script's form: steps, the user's steps inside a perform, and
// texts outside the form refused with their line.
#include <gtest/gtest.h>

#include "SessionScript.h"

// Checks SessionScript::Parse on well-formed text: comment lines and trailing comments are
// skipped, top-level steps land in the output vector, and the lines between a perform and its end
// become that perform's userSteps. Each step keeps its kind, its quoted arguments unescaped, an
// action id read from decimal or 0x hexadecimal, and its 1-based line in the whole text, so
// comment lines still count. GetText writes a step back with its escapes restored.
TEST(SessionScriptTest, StepsAndTheUserStepsOfAPerformAreRead)
{
    const std::string text =
        "# a session\n"
        "open \"my doc.txt\"\n"
        "refresh   # comment\n"
        "expect-action 0x198C04 enabled \"Export to Ostrane...\" \"Alt+Shift+E\"\n"
        "perform 1665548\n"
        "  dialog \"Export to Ostrane\"\n"
        "  type \"Range:\" \"1-\\\"2\\\"\"\n"
        "  box \"Title\" \"Text\" \"OK\"\n"
        "  alert \"About\"\n"
        "  screenshot \"first\"\n"
        "end\n"
        "close\n";
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(SessionScript::Parse(text, steps, error)) << error;
    // Five top-level steps: open, refresh, expect-action, perform and close. The leading comment
    // line yields no step, and the five lines inside the perform appear only under it.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, ScriptStep::kOpen);
    EXPECT_EQ(steps[0].arguments, std::vector<std::string>{"my doc.txt"});
    EXPECT_EQ(steps[2].kind, ScriptStep::kExpectAction);
    EXPECT_EQ(steps[2].action, 0x198C04u);
    EXPECT_EQ(steps[3].kind, ScriptStep::kPerform);
    EXPECT_EQ(steps[3].action, 1665548u);
    EXPECT_EQ(steps[3].line, 5);
    ASSERT_EQ(steps[3].userSteps.size(), 5u);
    EXPECT_EQ(steps[3].userSteps[1].kind, ScriptStep::kType);
    // The script text carries backslash-quote escapes, and the parsed argument holds plain quotes:
    // 1-"2".
    EXPECT_EQ(steps[3].userSteps[1].arguments, (std::vector<std::string>{"Range:", "1-\"2\""}));
    EXPECT_EQ(steps[3].userSteps[1].GetText(), "type \"Range:\" \"1-\\\"2\\\"\"");
    EXPECT_EQ(steps[3].userSteps[2].kind, ScriptStep::kBox);
    EXPECT_FALSE(steps[3].userSteps[3].NeedsWindow());
    EXPECT_EQ(steps[3].userSteps[4].line, 10);
    EXPECT_EQ(steps[4].kind, ScriptStep::kClose);
}

// A message text of several lines, as a box shows it, and as the transcript
// writes the step again.
TEST(SessionScriptTest, ABoxTextHoldsLineBreaks)
{
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(SessionScript::Parse("perform 1\n  box \"T\" \"Missing:\\n    1. A\\n\" \"OK\"\nend\n", steps,
                                     error))
        << error;
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].userSteps.size(), 1u);
    // The script's backslash-n escapes become real line breaks in the argument, and GetText turns
    // them back into backslash-n.
    EXPECT_EQ(steps[0].userSteps[0].arguments[1], "Missing:\n    1. A\n");
    EXPECT_EQ(steps[0].userSteps[0].GetText(), "box \"T\" \"Missing:\\n    1. A\\n\" \"OK\"");
}

// Each malformed text must make Parse return false and set error to the message prefixed with its
// 1-based line.
TEST(SessionScriptTest, TextsOutsideTheFormAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"fly\n", "line 1: unknown step \"fly\""},
        {"refresh\nclick \"OK\"\n", "line 2: \"click\" belongs inside a perform"},
        {"perform 1\n  refresh\nend\n", "line 2: \"refresh\" inside a perform (missing \"end\")"},
        {"perform 1\n  record\n", "line 2: perform without \"end\""},
        {"end\n", "line 1: \"end\" without a perform"},
        {"perform 0\nend\n", "line 1: an action id, decimal or 0x hexadecimal"},
        {"perform -5\nend\n", "line 1: an action id, decimal or 0x hexadecimal"},
        {"perform 0x1G\nend\n", "line 1: an action id, decimal or 0x hexadecimal"},
        {"perform 4294967296\nend\n", "line 1: an action id, decimal or 0x hexadecimal"},
        {"expect-action 5 maybe\n", "line 1: expect-action: enabled or disabled"},
        {"perform 1\n  host-window grey\nend\n", "line 2: host-window: enabled or disabled"},
        {"perform 1\n  file \"C:\\\\x.txt\" here\nend\n", "line 2: file: present or absent"},
        {"perform 1\n  file \"C:\\\\x.txt\"\nend\n", "line 2: wrong number of words for \"file\""},
        {"perform 1\n  screenshot \"../up\"\nend\n",
         "line 2: screenshot: a plain file name without folders"},
        {"perform 1\n  screenshot \"a/b\"\nend\n",
         "line 2: screenshot: a plain file name without folders"},
        {"perform 1\n  box \"T\" \"X\"\nend\n", "line 2: wrong number of words for \"box\""},
        {"open\n", "line 1: wrong number of words for \"open\""},
        {"open \"unclosed\n", "line 1: unclosed quote or bad escape"},
    };
    for (const auto& entry : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(SessionScript::Parse(entry.text, steps, error)) << entry.text;
        EXPECT_EQ(error, entry.error) << entry.text;
        EXPECT_TRUE(steps.empty());
    }
}

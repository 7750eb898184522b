// Tool-tip layout: line ends and breaks after the 80th character of a line.
#include <gtest/gtest.h>

#include "EncodingTestSupport.h"
#include "GBQCStringSupport.h"

using GBQCStringSupport::FormatToolTip;

namespace {

// Builds a run of one character, used to make lines of known length.
QString Repeat(int count, char c)
{
    return QString(count, QLatin1Char(c));
}

TEST(FormatToolTip, BreaksOnlyAtTheFirstChanceAfterEightyCharacters)
{
    // In "the 80th a space" the space raises the count only to 80, which is not above 80, so no
    // break happens. In "the 81st a space" the count reaches 81 at the space, which becomes LF.
    const struct {
        const char* name;
        QString text;
        QString laidOut;
    } cases[] = {
        {"100 letters: never cut", Repeat(100, 'a'), Repeat(100, 'a')},
        {"the 85th of 90 a space", Repeat(84, 'a') + " " + Repeat(5, 'b'), Repeat(84, 'a') + "\n" + Repeat(5, 'b')},
        {"the 81st a space", Repeat(80, 'a') + " b", Repeat(80, 'a') + "\nb"},
        {"the 80th a space: no break", Repeat(79, 'a') + " " + Repeat(20, 'b'), Repeat(79, 'a') + " " + Repeat(20, 'b')},
        {"behind punctuation", Repeat(81, 'a') + ",b", Repeat(81, 'a') + ",\nb"},
        {"behind a slash", Repeat(90, 'a') + "/b/c", Repeat(90, 'a') + "/\nb/c"},
        {"behind a backslash", Repeat(90, 'a') + "\\b", Repeat(90, 'a') + "\\\nb"},
        {"a long word, then a blank", Repeat(100, 'a') + " b c", Repeat(100, 'a') + "\nb c"},
        {"a tab is white space", Repeat(85, 'a') + "\tb", Repeat(85, 'a') + "\nb"},
        {"lines count from their break", Repeat(70, 'a') + "\n" + Repeat(70, 'b') + " c",
         Repeat(70, 'a') + "\n" + Repeat(70, 'b') + " c"},
        {"a second break",
         Repeat(81, 'a') + " " + Repeat(81, 'b') + " c",
         Repeat(81, 'a') + "\n" + Repeat(81, 'b') + "\nc"},
    };
    // The case name is printed when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(FormatToolTip(c.text), c.laidOut) << c.name;
}

TEST(FormatToolTip, LineEndsAndTrimming)
{
    // CR LF and lone CR each become LF, and an existing LF stays as it is.
    EXPECT_EQ(FormatToolTip(U("a\r\nb\rc\nd")), U("a\nb\nc\nd"));
    // Trimming drops the leading CR LF and spaces and the trailing " \t\r\n". Inside, "\r\r\n"
    // becomes two LFs: the first CR is alone, and the next one begins a CR LF.
    EXPECT_EQ(FormatToolTip(U("\r\n  x\r\r\ny \t\r\n")), U("x\n\ny"));
    // A CR LF line end starts a new line count.
    EXPECT_EQ(FormatToolTip(Repeat(70, 'a') + "\r\n" + Repeat(70, 'b') + " c"),
              Repeat(70, 'a') + "\n" + Repeat(70, 'b') + " c");
    // A lone CR also restarts the count, so the 72 characters after it stay on one line.
    EXPECT_EQ(FormatToolTip(Repeat(70, 'a') + "\r" + Repeat(70, 'b') + " c"),
              Repeat(70, 'a') + "\n" + Repeat(70, 'b') + " c");
    // An empty input comes back empty.
    EXPECT_EQ(FormatToolTip(QString()), QString());
}

}  // namespace

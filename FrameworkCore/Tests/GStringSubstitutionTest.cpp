// GString's placeholders "%1" to "%9" and "%s".
#include "GTable.h"
#include "StringTestSupport.h"

namespace {

using GStringSubstitutionTest = StringsTest;

// One table row: the template text, the parameters handed in as %1, %2 and so on in order, and the
// text expected after substitution.
struct Case {
    const char* text;
    std::vector<const char*> params;
    const char* expected;
};

TEST_F(GStringSubstitutionTest, PlaceholdersTakeTheirParameters)
{
    // The rows pin the edge cases: only one digit is read after %, so "%10" with one parameter
    // gives "x0"; a placeholder without a parameter stays as written; "%%" is no escape, as in
    // "%1%%2" the second % starts "%2"; "%s" takes parameters in turn from the first, apart from
    // numbered ones ("%s %1 %s" gives "a a b"); and inserted text is never scanned again ("%1 %2"
    // with "%2" first gives "%2 b").
    const Case cases[] = {
        {"File %1 of %2", {"3", "7"}, "File 3 of 7"},
        {"%2-%1", {"a", "b"}, "b-a"},
        {"%s and %s", {"x", "y"}, "x and y"},
        {"%1 %s", {"a", "b"}, "a a"},
        {"%s %1 %s", {"a", "b"}, "a a b"},
        {"%1%%2", {"x", "y"}, "x%y"},
        {"%10", {"x"}, "x0"},
        {"%3 %2", {"a", "b"}, "%3 b"},
        {"%s %s %s", {"x"}, "x %s %s"},
        {"%0 %% %a %", {"x"}, "%0 %% %a %"},
        {"%1 %2", {"%2", "b"}, "%2 b"},
        {"%s%s", {"%s", "y"}, "%sy"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
        {"%1%1", {"ab"}, "abab"},
        {"no placeholders", {"x"}, "no placeholders"},
        {"%1", {}, "%1"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases) {
        // The strings are all made before any pointer is taken, because emplace_back may move
        // earlier elements and leave pointers to them dangling.
        std::vector<GString> values;
        for (const char* param : c.params)
            values.emplace_back(param);
        GTable<const GString*> params;
        for (const GString& value : values)
            params.Append(&value);
        GString text(c.text);
        // SubstituteParams works in place and returns the same object, and the result is left in
        // the Unicode encoding even though the template was built from plain ASCII text.
        GString& result = text.SubstituteParams(params);
        EXPECT_EQ(&result, &text);
        EXPECT_EQ(text, GString(c.expected)) << c.text;
        EXPECT_EQ(Text(text.GetEncodingName()), "UnicodeEncoding") << c.text;
    }
}

TEST_F(GStringSubstitutionTest, ShortFormsAndTheNullTerminatedList)
{
    GString one("<%1>");
    EXPECT_EQ(one.SubstituteParams(GString("a")), GString("<a>"));
    GString two("%2%1");
    EXPECT_EQ(two.SubstituteParams(GString("a"), GString("b")), GString("ba"));
    GString three("%3%2%1");
    EXPECT_EQ(three.SubstituteParams(GString("a"), GString("b"), GString("c")), GString("cba"));

    const GString a("a");
    const GString b("b");
    const GString c("c");
    const GString d("d");
    GString listed("%4%3%2%1 %s");
    // The pointer list ends at the first null pointer; a null first entry leaves no parameters, so
    // "%1" below stays as it is.
    EXPECT_EQ(listed.SubstituteParams(&a, &b, &c, &d, static_cast<const GString*>(nullptr)),
              GString("dcba a"));
    GString none("%1");
    EXPECT_EQ(none.SubstituteParams(static_cast<const GString*>(nullptr)), GString("%1"));

    GString self("[%1]");
    // A string passed as its own parameter inserts its text as it was before substitution, and the
    // inserted "%1" is not replaced again.
    self.SubstituteParams(self);
    EXPECT_EQ(self, GString("[[%1]]"));
}

TEST_F(GStringSubstitutionTest, TextsInAnyEncodingAndTheResultComposed)
{
    // Template and parameters each use a different encoding; the expected units show all of them
    // converted into one UTF-16 result.
    GString text = EncodedString("%1 co\xFBte %2", GWinAnsiEncoding::GetInstance());
    text.SubstituteParams(EncodedString("\x82\xA0", GShiftJISEncoding::GetInstance()),
                          EncodedString("\xE2\x82\xAC", GUTF8Encoding::GetInstance()));
    EXPECT_EQ(UnitsOf(text.GetEncodedBuffer()), u"\u3042 co\u00FBte \u20AC");

    GString accent = UnicodeString(u"e%1");
    accent.SubstituteParams(UnicodeString(u"\u0301", false));
    EXPECT_EQ(UnitsOf(accent.GetEncodedBuffer()), u"\u00E9") << "composed across the insertion";
}

TEST_F(GStringSubstitutionTest, CountsPlaceholders)
{
    // Each "%1" to "%9" and "%s" counts once: "%%1" counts one because the second % starts "%1",
    // and "%0%10" counts only the "%1".
    const std::pair<const char*, int32_t> cases[] = {
        {"File %1 of %2", 2}, {"%1 %s %% %a %9 %", 3}, {"%%1", 1}, {"%", 0}, {"", 0},
        {"%s%s%s", 3}, {"%0%10", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GString(c.first).GetNumSubstitutes(), c.second) << c.first;
    EXPECT_EQ(UnicodeString(u"\u3042%1\u3044%s").GetNumSubstitutes(), 2);
    EXPECT_EQ(GString().GetNumSubstitutes(), 0);
}

}  // namespace

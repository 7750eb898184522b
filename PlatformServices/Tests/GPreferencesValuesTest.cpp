// Typed values in the preference store: the text each type is stored as, and
// the value read back from it.
#include "PreferencesTestSupport.h"

#include <cstdint>
#include <limits>

#include "GDateTime.h"
#include "GPlatformEncoding.h"
#include "GStringSupport.h"
#include "GVariableSubstitution.h"

namespace {

using Log = std::vector<std::string>;

// Each test writes through GPreferences::Set at level -3. It checks both the raw text held by the
// recording module and the typed value read back.
class ValuesTest : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        mUser = Install(-3);
    }
    std::string Stored(const char* key) const { return Text(mUser->Get("g", key)); }

    RecordingModule* mUser = nullptr;
};

// Builds a GString from a UTF-16 literal, so the cases can hold characters beyond ASCII.
GString Utf16(const std::u16string& units)
{
    return UnicodeString(units);
}

TEST_F(ValuesTest, LongsAreDecimalText)
{
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {-1, "-1"}, {12345, "12345"},
        {std::numeric_limits<int32_t>::max(), "2147483647"},
        {std::numeric_limits<int32_t>::min(), "-2147483648"},
    };
    // Each case checks three things: the stored text, the getter that returns the value, and the
    // out-parameter getter. The out-parameter starts at 99, so a value the getter left untouched
    // would show.
    for (const auto& c : cases) {
        GPreferences::Set(-3, "g", "k", c.value);
        EXPECT_EQ(Stored("k"), c.text);
        EXPECT_EQ(GPreferences::GetInt32("g", "k"), c.value);
        int32_t out = 99;
        GPreferences::Get("g", "k", out);
        EXPECT_EQ(out, c.value);
    }
    // A missing key reads as 0. Text that is not a number reads as whatever GString::GetInt32
    // makes of it, so the getter adds no parsing of its own.
    EXPECT_EQ(GPreferences::GetInt32("g", "missing"), 0);
    mUser->Set("g", "text", GString("12abc"));
    EXPECT_EQ(GPreferences::GetInt32("g", "text"), GString("12abc").GetInt32());
}

TEST_F(ValuesTest, BoolsAreTrueOrFalse)
{
    GPreferences::Set(-3, "g", "yes", true);
    GPreferences::Set(-3, "g", "no", false);
    EXPECT_EQ(Stored("yes"), "true");
    EXPECT_EQ(Stored("no"), "false");
    EXPECT_TRUE(GPreferences::GetBool("g", "yes"));
    EXPECT_FALSE(GPreferences::GetBool("g", "no"));
    EXPECT_FALSE(GPreferences::GetBool("g", "missing"));
    bool out = true;
    GPreferences::Get("g", "no", out);
    EXPECT_FALSE(out);
    GPreferences::Get("g", "yes", out);
    EXPECT_TRUE(out);
    // Only the exact lowercase text counts as true, so "True" reads as false.
    mUser->Set("g", "capital", GString("True"));
    EXPECT_FALSE(GPreferences::GetBool("g", "capital"));
}

TEST_F(ValuesTest, DoublesKeepFifteenFractionDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},           {-2.0, "-2"},           {0.0, "0"},
        {123456.0, "1.23456e05"}, {2.5e-7, "2.5e-07"}, {0.1234567, "0.1234567"},
        {1e300, "1e300"},
    };
    // Whole values drop the fraction, and large or small magnitudes take an exponent with at least
    // two digits; for example, 123456.0 becomes 1.23456e05 and 2.5e-7 becomes 2.5e-07.
    for (const auto& c : cases) {
        GPreferences::Set(-3, "g", "k", c.value);
        EXPECT_EQ(Stored("k"), c.text);
        EXPECT_EQ(GPreferences::GetReal("g", "k"), c.value);
        double out = -1;
        GPreferences::Get("g", "k", out);
        EXPECT_EQ(out, c.value);
    }
    // 1/3 is cut to fifteen fraction digits, so the value read back is only within 1e-15 of the
    // original.
    GPreferences::Set(-3, "g", "third", 1.0 / 3.0);
    EXPECT_EQ(Stored("third"), "0.333333333333333");
    EXPECT_NEAR(GPreferences::GetReal("g", "third"), 1.0 / 3.0, 1e-15);
    EXPECT_EQ(GPreferences::GetReal("g", "missing"), 0.0);
}

TEST_F(ValuesTest, TextsAndCStrings)
{
    const GString text = Utf16(u"Gr\u00FC\u00DFe \u65E5\u672C \"q\"\t\\");
    GPreferences::Set(-3, "g", "text", text);
    EXPECT_TRUE(GPreferences::Get("g", "text") == text);
    // The out-parameter starts as stale text, so the later read of a missing key is seen to clear
    // it.
    GString out("stale");
    GPreferences::Get("g", "text", out);
    EXPECT_TRUE(out == text);
    GPreferences::Get("g", "missing", out);
    EXPECT_TRUE(out.IsEmpty());

    GPreferences::Set(-3, "g", "c", "plain");
    EXPECT_EQ(Stored("c"), "plain");
    // A null C string still creates the key, and that key reads back as empty text.
    GPreferences::Set(-3, "g", "null", static_cast<const char*>(nullptr));
    EXPECT_TRUE(mUser->Has("g", "null"));
    EXPECT_TRUE(GPreferences::Get("g", "null").IsEmpty());
}

TEST_F(ValuesTest, ScrambledValuesAreHexOfTheScrambledBytes)
{
    // Known stored forms: 'A' scrambles to 0x31; U+00E9 (C3 A9 in UTF-8) to AF 59.
    GPreferences::SetScramble(-3, "g", "a", GString("A"));
    GPreferences::SetScramble(-3, "g", "e", Utf16(u"\u00E9"));
    // Scrambled text is stored as the lowercase hex of the scrambled bytes, followed by a trailing
    // '>'.
    EXPECT_EQ(Stored("a"), "31>");
    EXPECT_EQ(Stored("e"), "af59>");
    EXPECT_TRUE(GPreferences::GetUnscramble("g", "e") == Utf16(u"\u00E9"));

    const GString secret = Utf16(u"pa\u00DF w\u00F6rd \u65E5\u672C");
    GPreferences::SetScramble(-3, "g", "secret", secret);
    EXPECT_NE(Stored("secret"), Text(secret));
    EXPECT_TRUE(GPreferences::GetUnscramble("g", "secret") == secret);

    // Integers are scrambled through their decimal text, including both int32 extremes.
    for (int32_t value : {0, 42, -2147483647 - 1, 2147483647}) {
        GPreferences::SetScramble(-3, "g", "n", value);
        EXPECT_EQ(Stored("n"), Text(GStringSupport::Scramble(GString(value)))) << value;
        EXPECT_EQ(GPreferences::GetUnscrambleInt32("g", "n"), value);
    }

    // Text that does not decode reads as empty.
    mUser->Set("g", "bad", GString("xyz"));
    EXPECT_TRUE(GPreferences::GetUnscramble("g", "bad").IsEmpty());
    // The integer getter gives 0 for the same undecodable text.
    EXPECT_EQ(GPreferences::GetUnscrambleInt32("g", "bad"), 0);
    EXPECT_TRUE(GPreferences::GetUnscramble("g", "missing").IsEmpty());
}

TEST_F(ValuesTest, DatesArePDFDateText)
{
    // Day, month and year come first: 5, 3, 2015 is stored as 20150305. The offset of one hour
    // appears as +01'00'.
    const GDateTime zoned(5, 3, 2015, 14, 3, 9, 1, 1, 0);
    GPreferences::Set(-3, "g", "zoned", zoned);
    EXPECT_EQ(Stored("zoned"), "D:20150305140309+01'00'");
    // The stored value carries the platform encoding.
    EXPECT_EQ(mUser->Get("g", "zoned").GetEncoding().Get(), GPlatformEncoding::GetInstance());

    const GDateTime utc(5, 3, 2015, 13, 3, 9, true);
    // A zero offset is stored with the Z suffix.
    GPreferences::Set(-3, "g", "utc", GDateTime(5, 3, 2015, 13, 3, 9, 1, 0, 0));
    EXPECT_EQ(Stored("utc"), "D:20150305130309Z");

    GDateTime out(false);
    EXPECT_TRUE(GPreferences::Get("g", "zoned", out));
    EXPECT_TRUE(out == zoned);
    // Comparison is by moment, so 14:03:09 at +01:00 equals 13:03:09 UTC. The value read back
    // still keeps its own offset of one hour.
    EXPECT_TRUE(out == utc) << "the same moment";
    EXPECT_EQ(out.GetOffsetHours(), 1);
    EXPECT_TRUE(GPreferences::GetDateTime("g", "utc") == utc);

    // Text that is no date leaves the value alone.
    mUser->Set("g", "bad", GString("tomorrow"));
    GDateTime kept(1, 2, 2003, 4, 5, 6, true);
    EXPECT_FALSE(GPreferences::Get("g", "bad", kept));
    EXPECT_TRUE(kept == GDateTime(1, 2, 2003, 4, 5, 6, true));

    // Nothing readable: the current time.
    const GDateTime before(true);
    const GDateTime missing = GPreferences::GetDateTime("g", "missing");
    // A missing key gives a time within a day of one taken just before the read, and not within a
    // day of GDateTime(false).
    EXPECT_TRUE(AreEqual(missing, before, 24 * 3600.0));
    EXPECT_FALSE(AreEqual(missing, GDateTime(false), 24 * 3600.0));
}

// Replaces one folder text by a token, and records its calls.
class FolderTokens : public GVariableSubstitution {
public:
    // Keeps the folder text, the token that replaces it, whether it takes part for paths, and a
    // reference to a log owned by the fixture.
    FolderTokens(const char* folder, const char* token, bool paths, Log& log)
        : mFolder(folder), mToken(token), mPaths(paths), mLog(log)
    {
    }
    // The call is logged before the replacement, so the log records every call, even when the text
    // holds no folder.
    void ToVariables(GString& text) override
    {
        mLog.push_back("to " + Utf8(mToken));
        text.Replace(0, mFolder, mToken);
    }
    void FromVariables(GString& text) override
    {
        mLog.push_back("from " + Utf8(mToken));
        text.Replace(0, mToken, mFolder);
    }
    // Takes part only for path strings, and only when built with paths true; a substitutor built
    // with false is never called for a path.
    bool WillProcessStringTypes(StringType type) override { return mPaths && (type & kPathNameString) != 0; }

private:
    // Converts the token to UTF-8 bytes, because the log holds std::string.
    static std::string Utf8(const GString& text)
    {
        const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
        return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
    }
    GString mFolder;
    GString mToken;
    bool mPaths;
    Log& mLog;
};

class PathsTest : public ValuesTest {
protected:
    // Each substitutor is added after the ones before it, and that order is the order in which
    // both directions run.
    void AddTokens(const char* folder, const char* token, bool paths = true)
    {
        GPreferences::AddVariableSubstitution(
            GAutoPtr<GVariableSubstitution, GDeletePtr>(new FolderTokens(folder, token, paths, mCalls)));
    }
    // A single log shared by every FolderTokens added through AddTokens.
    Log mCalls;
};

TEST_F(PathsTest, PathsWithoutSubstitutorsAreCrossPlatformText)
{
    // With no substitutor, the path is stored as its portable text, unchanged.
    GPreferences::Set(-3, "g", "p", GPathName("C:/Users/me/file.txt"));
    EXPECT_EQ(Stored("p"), "C:/Users/me/file.txt");
    EXPECT_TRUE(GPreferences::GetPathName("g", "p") == GPathName("C:/Users/me/file.txt"));
    GPreferences::Set(-3, "g", "share", GPathName("//server/share/a b"));
    // The out path starts as stale text, so the read is seen to replace it.
    GPathName out("C:/stale");
    GPreferences::Get("g", "share", out);
    EXPECT_EQ(Portable(out), u"//server/share/a b");
    EXPECT_TRUE(GPreferences::GetPathName("g", "missing").IsEmpty());
}

TEST_F(PathsTest, FoldersBecomeTokensAndBack)
{
    AddTokens("C:/Users/me/AppData", "%AppData%");
    AddTokens("C:/Temp", "%Temp%");
    // This substitutor matches "C:/", the start of every path here. It is built for non-path
    // strings, so it must stay out of both the log and the stored texts.
    AddTokens("C:/", "%NotForPaths%", false);

    GPreferences::Set(-3, "g", "p", GPathName("C:/Users/me/AppData/Quorvel/x.prefs"));
    EXPECT_EQ(Stored("p"), "%AppData%/Quorvel/x.prefs");
    GPreferences::Set(-3, "g", "t", GPathName("C:/Temp/job/out.pdf"));
    EXPECT_EQ(Stored("t"), "%Temp%/job/out.pdf");
    GPreferences::Set(-3, "g", "other", GPathName("D:/Users/me/AppData"));
    EXPECT_EQ(Stored("other"), "D:/Users/me/AppData");
    // Each of the three Set calls runs both path substitutors in order, which gives six calls. The
    // third path holds neither folder and is stored unchanged.
    EXPECT_EQ(mCalls, (Log{"to %AppData%", "to %Temp%", "to %AppData%", "to %Temp%", "to %AppData%", "to %Temp%"}))
        << "only path substitutors, in the order they were added";

    mCalls.clear();
    EXPECT_TRUE(GPreferences::GetPathName("g", "p") == GPathName("C:/Users/me/AppData/Quorvel/x.prefs"));
    // A single read runs FromVariables on each path substitutor, in the same order as writing.
    EXPECT_EQ(mCalls, (Log{"from %AppData%", "from %Temp%"})) << "reading uses the same order";

    // A token stored by hand, as another machine would have written it.
    mUser->Set("g", "moved", GString("%Temp%/a.txt"));
    GPathName out;
    GPreferences::Get("g", "moved", out);
    // The token written by hand is expanded to the folder of this substitutor.
    EXPECT_EQ(Portable(out), u"C:/Temp/a.txt");
}

}  // namespace

// Which categories the trace writes, as its settings file says, and the
// record bytes those settings shape.
#include <ctime>
#include <optional>
#include <regex>

#include "GMemoryOutStream.h"
#include "TraceTestSupport.h"

namespace {

// Each case is one settings file and what it should give: pairs in logged are checked against
// GetNeedsLogging and pairs in alerted against GetAlertOnLog. A settings value of nullopt means no
// settings file is written at all.
struct SettingsCase {
    const char* name;
    std::optional<std::string> settings;
    std::vector<std::pair<const char*, bool>> logged;
    std::vector<std::pair<const char*, bool>> alerted;
};

// Records written into memory instead of a log file.
GTrace* MemoryTrace(GBuffer& out)
{
    // The records go into out, so out must outlive the trace. Callers hand the trace to
    // SetInstance, which deletes the instance it replaces.
    return new GTrace(GAutoPtr<GOutStream>(new GMemoryOutStream(out)));
}

}  // namespace

TEST_F(TraceTest, SettingsDecideWhatIsLoggedAndAlerted)
{
    // The cases show categories ending in "AS" following LogAssert and those ending in "DE"
    // following LogDetail, while "A" and the empty name count as plain. In the "yes" case,
    // KeptDE's "yes" leaves it at LogDetail's 1, so it is logged. OnAS's "1" turns it on even
    // though LogAssert's "yes" leaves assertions off. The broken file stops inside BadDE's group,
    // so Defaults is kept and BadDE is not.
    const SettingsCase cases[] = {
        {"no settings file", std::nullopt, {{"Plain", false}, {"CheckAS", false}, {"DetailDE", false}}, {}},
        {"only Log TRUE",
         Prefs({{"Defaults", {{"Log", "TRUE"}}}}),
         {{"Plain", true}, {"CheckAS", false}, {"DetailDE", false}, {"A", true}, {"", true}, {"AS", false}},
         {{"Plain", false}, {"CheckAS", false}}},
        {"one detail category with Log 1",
         Prefs({{"Defaults", {{"Log", "TRUE"}}}, {"DetailDE", {{"Log", "1"}}}}),
         {{"Plain", true}, {"DetailDE", true}, {"OtherDE", false}, {"CheckAS", false}},
         {}},
        {"spellings of true",
         Prefs({{"Defaults", {{"Log", "true"}, {"LogAssert", "True"}, {"LogDetail", "TRUE"}}}}),
         {{"Plain", true}, {"CheckAS", true}, {"DetailDE", true}},
         {}},
        {"yes keeps the default, 0 and FALSE switch off",
         Prefs({{"Defaults", {{"Log", "1"}, {"LogAssert", "yes"}, {"LogDetail", "1"}}},
                {"KeptDE", {{"Log", "yes"}}},
                {"OffDE", {{"Log", "0"}}},
                {"OffPlain", {{"Log", "false"}}},
                {"OnAS", {{"Log", "1"}}}}),
         {{"Plain", true}, {"CheckAS", false}, {"KeptDE", true}, {"OffDE", false}, {"OffPlain", false},
          {"OnAS", true}},
         {}},
        {"alerts by kind and by category",
         Prefs({{"Defaults", {{"AssertOnAssert", "TRUE"}, {"AssertOnDetail", "no"}}},
                {"LoudDE", {{"Assert", "1"}}},
                {"QuietAS", {{"Assert", "FALSE"}}}}),
         {{"LoudDE", false}, {"QuietAS", false}},
         {{"Plain", false}, {"CheckAS", true}, {"DetailDE", false}, {"LoudDE", true}, {"QuietAS", false}}},
        {"broken settings keep the groups read before the fault",
         "#BEGINPREFS\r\n\"Defaults\"\r\n#BEGINDICT\r\n\"Log\" \"TRUE\"\r\n#ENDDICT\r\n\"BadDE\"\r\n#BEGINDICT\r\n\"Log\" \"1\"\r\n",
         {{"Plain", true}, {"BadDE", false}},
         {}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case with no settings would read the file left by the case before it.
        std::filesystem::remove(DebugFile(".tpr"));
        if (c.settings)
            WriteSettings(*c.settings);
        // A fresh trace is built after the file is written, so it sees only this case's settings.
        GTrace trace;
        for (const auto& category : c.logged)
            EXPECT_EQ(trace.GetNeedsLogging(GBuffer(category.first)), category.second) << category.first;
        for (const auto& category : c.alerted)
            EXPECT_EQ(trace.GetAlertOnLog(GBuffer(category.first)), category.second) << category.first;
    }
}

// With no settings file, neither a plain record nor an assertion writes anything, and the debug
// folder is not even created.
TEST_F(TraceTest, WithoutSettingsNothingIsWrittenAndNoLogIsMade)
{
    GTrace::SetInstance(new GTrace);
    GTrace::GetInstance()->Trace(GBuffer("Plain"), Nowhere(), "message");
    GTrace::TraceAssert("assertion", Nowhere());
    GTrace::SetInstance(nullptr);
    EXPECT_FALSE(Exists(mDebugFolder));
}

TEST_F(TraceTest, RecordBytesWithoutLocationAndTime)
{
    // The indent is two spaces per level. The prefix takes the place of the default " *** ", and
    // the location given to "deep" is not written because LogLocation is off.
    WriteSettings(Prefs({{"Defaults",
                          {{"Log", "TRUE"}, {"Indent", "  "}, {"Prefix", "## "}, {"LogLocation", "FALSE"},
                           {"LogTime", "0"}}}}));
    GTrace::SetInstance(new GTrace);
    GTrace& trace = *GTrace::GetInstance();
    trace.Trace(GBuffer("Cat"), Nowhere(), "first");
    for (int i = 0; i < 3; ++i)
        trace.AddIndent();
    trace.Trace(GBuffer("Cat"), GCodeLocation("x.cpp", 1, "F"), GBuffer("deep"));
    trace.RemoveIndent();
    trace.Trace(GBuffer("Cat"), Nowhere(), "");
    // Each record opens with a newline. Three indents give six spaces and one removed leaves four;
    // an empty message still leaves the category and its trailing space.
    EXPECT_EQ(ReadFile(DebugFile(".tra")), "\n## Cat first\n      ## Cat deep\n    ## Cat ");
}

TEST_F(TraceTest, RecordsGoToTheGivenStream)
{
    WriteSettings(Prefs({{"Defaults", {{"Log", "TRUE"}, {"LogTime", "FALSE"}}}}));
    GBuffer out;
    // Records go into out and no log file is made, as the last check confirms.
    GTrace::SetInstance(MemoryTrace(out));
    GTrace& trace = *GTrace::GetInstance();
    const struct {
        GCodeLocation location;
        const char* expected;
    } cases[] = {
        {GCodeLocation("C:\\src\\deep\\GThing.cpp", 42, nullptr), "\n *** Cat GThing.cpp:42 m"},
        {GCodeLocation("/work/src/GOther.cpp", 7, "GOther::Run"), "\n *** Cat GOther.cpp:7@GOther::Run m"},
        {GCodeLocation("plain.cpp", 0, "F"), "\n *** Cat plain.cpp:0@F m"},
        {GCodeLocation(nullptr, 12, nullptr), "\n *** Cat :12 m"},
    };
    for (const auto& c : cases) {
        // Cleared so that each record is compared on its own.
        out.Clear();
        trace.Trace(GBuffer("Cat"), c.location, "m");
        EXPECT_EQ(Text(out), c.expected);
    }
    EXPECT_FALSE(Exists(DebugFile(".tra")));
}

TEST_F(TraceTest, RecordsCarryTheLocalTime)
{
    WriteSettings(Prefs({{"Defaults", {{"Log", "TRUE"}, {"LogLocation", "FALSE"}}}}));
    GBuffer out;
    GTrace::SetInstance(MemoryTrace(out));
    // Reads the local wall clock as "HH:MM:SS" with the POSIX localtime_r.
    auto clock = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local;
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        return std::string(text);
    };
    const std::string before = clock();
    GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), "m");
    const std::string after = clock();
    const std::string record = Text(out);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(record, match, std::regex("\n \\*\\*\\* Cat (\\d\\d:\\d\\d:\\d\\d) m")))
        << record;
    // Any second from the reading before to the one after: a loaded machine
    // may hold the process for seconds between them. "HH:MM:SS" texts order
    // as the times do, unless midnight passed in between.
    const std::string stamp = match[1];
    // Example: before "23:59:59" and after "00:00:01" give before > after, so a stamp passes if it
    // is at or after before, or at or before after; "00:00:00" passes.
    const bool inTime = before <= after ? before <= stamp && stamp <= after : before <= stamp || stamp <= after;
    EXPECT_TRUE(inTime) << stamp << " " << before << " " << after;
}

// The same settings are written twice, once as UTF-16 with a byte-order mark and once as one byte
// per character. Both must give the same prefix bytes and the same Quiet category.
TEST_F(TraceTest, SettingsInUtf16WithMarkOrInTheSystemCodePage)
{
    // The prefix holds U+00BB, which the system code page (1252) writes 0xBB.
    const std::string utf8 = Prefs({{"Defaults", {{"Log", "TRUE"}, {"LogTime", "FALSE"}, {"LogLocation", "FALSE"},
                                                  {"Prefix", "\xC2\xBB "}}},
                                    {"Quiet", {{"Log", "0"}}}});
    // FF FE marks little-endian UTF-16, so each unit is written low byte then high byte.
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit : StandIn::ToUtf16(utf8))
        utf16 += std::string{char(unit & 0xFF), char(unit >> 8)};
    // Each unit is cut to one byte; every character here is below U+0100, so U+00BB becomes the
    // single byte 0xBB.
    std::string winAnsi;
    for (const char16_t unit : StandIn::ToUtf16(utf8))
        winAnsi += char(unit);
    for (const std::string& bytes : {utf16, winAnsi}) {
        WriteSettings(bytes);
        GBuffer out;
        // The trace is built on a memory stream and then copied into the instance; the copy takes
        // the stream over, so out still receives the records.
        GTrace trace(GAutoPtr<GOutStream>(new GMemoryOutStream(out)));
        GTrace::SetInstance(new GTrace(trace));
        GTrace::GetInstance()->Trace(GBuffer("Cat"), Nowhere(), "m");
        // For both encodings the record holds the prefix as the byte 0xBB followed by a space.
        EXPECT_EQ(Text(out), "\n\xBB Cat m");
        EXPECT_FALSE(GTrace::GetInstance()->GetNeedsLogging(GBuffer("Quiet")));
        GTrace::SetInstance(nullptr);
    }
}

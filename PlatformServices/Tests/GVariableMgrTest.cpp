// Variable expansion: the tokens and their values, the splitting of texts into
// pieces, path tokens and separators, file-name-friendly values, selections.
#include <set>
#include <vector>

#include "GVariableMgr.h"
#include "VariableTestSupport.h"

namespace {

// Fixed values: the current time is 00:30:00 on 6 March 2015 in a zone two
// hours ahead of UTC (22:30:00 on 5 March in UTC).
class FixedVariableMgr : public GVariableMgr {
public:
    // Passes the file-name-friendly flag and the category unchanged to GVariableMgr.
    FixedVariableMgr(bool friendly = false, VariableCategories category = kAllVariables)
        : GVariableMgr(friendly, category), now(6, 3, 2015, 0, 30, 0, 1, 2, 0)
    {
    }

    GDateTime GetCurrentDateTime() override { return now; }
    void GetUserName(GString& out) override { out = GString("Jane Doe"); }
    void GetUserCompany(GString& out) override { out = GString("ACME: <Labs>"); }
    // The name holds each character that friendly mode replaces: slash, quote, question mark,
    // asterisk, bar and backslash.
    void GetCurrentDocumentName(GString& out) override { out = GString("Plan 3/4 \"final\"?*|\\.indd"); }
    void GetUniqueID(GString& out) override { out = GString("ID-42"); }
    // Answers one extra token itself and leaves every other token to the base class.
    bool GetCustomVariable(const GString& token, GString& value) override
    {
        if (token == GString("%Project%")) {
            value = GString("Atlas:2");
            return true;
        }
        return GVariableMgr::GetCustomVariable(token, value);
    }

    using GVariableMgr::DeselectVar;
    using GVariableMgr::SelectVar;

    // Public, so a test can change the current time between reads.
    GDateTime now;
};

using VariableMgr = VariableTest;

// The out text starts as "left over", so the tests see that a failed expansion empties it.
std::string Expanded(GVariableMgr& manager, const char* input, bool expectSuccess = true)
{
    GString out("left over");
    EXPECT_EQ(manager.ExpandVars(GString(input), out), expectSuccess) << input;
    return Utf8Text(out);
}

// On a miss, GetVar puts the token itself into out, as the "%Nope%" cases expect.
std::string Value(GVariableMgr& manager, const char* token, bool expectFound = true)
{
    GString out("left over");
    EXPECT_EQ(manager.GetVar(GString(token), out), expectFound) << token;
    return Utf8Text(out);
}

TEST_F(VariableMgr, EveryTokenHasItsValue)
{
    FixedVariableMgr manager;
    const struct {
        const char* token;
        std::string value;
    } table[] = {
        {"%Date%", "2015-03-06"},  // the local date, not the UTC one
        {"%Time%", "00:30:00"},
        {"%User Name%", "Jane Doe"},
        {"%User Company%", "ACME: <Labs>"},
        {"%Desktop%", "C:\\Users\\tester\\Desktop"},
        {"%My Documents%", "C:\\Users\\tester\\Documents"},
        {"%Program Files%", "C:\\Program Files"},
        {"%Temp%", "C:\\Users\\tester\\AppData\\Local\\Temp"},
        {"%Unique ID%", "ID-42"},
        {"%Current Document Name%", "Plan 3/4 \"final\"?*|\\.indd"},
        {"%System Disk%", "C:"},
    };
    for (const auto& row : table)
        EXPECT_EQ(Value(manager, row.token), row.value) << row.token;
}

TEST_F(VariableMgr, TheDateIsTheLocalDateOfTheZoneOfTheCurrentTime)
{
    FixedVariableMgr manager;
    const struct {
        GDateTime when;
        const char* date;
        const char* time;
    } table[] = {
        // 23:59:59 on New Year's Eve five hours behind UTC: 2016 in UTC.
        {GDateTime(31, 12, 2015, 23, 59, 59, -1, 5, 0), "2015-12-31", "23:59:59"},
        {GDateTime(1, 1, 2016, 0, 0, 0, 1, 5, 30), "2016-01-01", "00:00:00"},
        {GDateTime(9, 7, 987, 8, 5, 1, 1, 0, 0), "0987-07-09", "08:05:01"},
    };
    // Each date and time come from the zone of the given time. 23:59:59 at five hours behind UTC
    // stays on 31 December although UTC is already in 2016, and the year 987 is padded to four
    // digits.
    for (const auto& row : table) {
        manager.now = row.when;
        EXPECT_EQ(Value(manager, "%Date%"), row.date);
        EXPECT_EQ(Value(manager, "%Time%"), row.time);
    }
}

TEST_F(VariableMgr, PercentSignsUnknownTokensAndPlainText)
{
    FixedVariableMgr manager;
    // "%%" gives one percent sign. A lone '%' or an unknown token fails the whole expansion and
    // empties out.
    EXPECT_EQ(Expanded(manager, "100%% sure"), "100% sure");
    EXPECT_EQ(Expanded(manager, "%%"), "%");
    EXPECT_EQ(Expanded(manager, "%%%%x"), "%%x");
    EXPECT_EQ(Expanded(manager, "no tokens here"), "no tokens here");
    EXPECT_EQ(Expanded(manager, ""), "");
    EXPECT_EQ(Expanded(manager, "50% off", false), "");
    EXPECT_EQ(Expanded(manager, "%", false), "");
    EXPECT_EQ(Expanded(manager, "%Date% and %Nope%", false), "");
    EXPECT_EQ(Expanded(manager, "%User Name%, %Project%"), "Jane Doe, Atlas:2") << "a derived class's token";
    // Adjacent tokens are joined with nothing between them.
    EXPECT_EQ(Expanded(manager, "%Date%%Time%"), "2015-03-0600:30:00");
    // After "%Unique ID%", "%%" gives a percent sign, and the next '%' starts "%User Name%".
    EXPECT_EQ(Expanded(manager, "[%Unique ID%%%%User Name%]"), "[ID-42%Jane Doe]");
    EXPECT_EQ(Value(manager, "%Nope%", false), "%Nope%");
    EXPECT_EQ(Value(manager, "%date%", false), "%date%") << "tokens are matched exactly";
    EXPECT_EQ(Value(manager, "%Project%"), "Atlas:2");
}

TEST_F(VariableMgr, APathTokenIsFollowedByExactlyOneSeparator)
{
    FixedVariableMgr manager;
    const std::string temp = "C:\\Users\\tester\\AppData\\Local\\Temp";
    // A folder token's value is always followed by one backslash. An existing backslash is taken
    // for it, a missing one is added, and one is added even at the end of the text.
    EXPECT_EQ(Expanded(manager, "%Temp%\\out.pdf"), temp + "\\out.pdf");
    EXPECT_EQ(Expanded(manager, "%Temp%out.pdf"), temp + "\\out.pdf");
    EXPECT_EQ(Expanded(manager, "%Temp%"), temp + "\\");
    EXPECT_EQ(Expanded(manager, "%Temp%\\\\x"), temp + "\\\\x") << "only one separator is dropped";
    EXPECT_EQ(Expanded(manager, "%System Disk%\\a\\b"), "C:\\a\\b");
    // A folder token followed directly by a text token gets its separator before the date.
    EXPECT_EQ(Expanded(manager, "%Desktop%%Date%.pdf"), "C:\\Users\\tester\\Desktop\\2015-03-06.pdf");
    // A text token ends the folder: its separator stays.
    EXPECT_EQ(Expanded(manager, "%Date%\\x"), "2015-03-06\\x");
    // "%%" after a folder token is not a separator, so a backslash is added before the percent
    // sign.
    EXPECT_EQ(Expanded(manager, "%Temp%%%\\x"), temp + "\\%\\x");
}

TEST_F(VariableMgr, FileNameFriendlyValuesReplaceWhatFileNamesCannotHold)
{
    FixedVariableMgr manager(true);
    // The date has nothing to replace, while the colons of the time become underscores.
    EXPECT_EQ(Value(manager, "%Date%"), "2015-03-06");
    EXPECT_EQ(Value(manager, "%Current Document Name%"), "Plan 3_4 _final_____.indd");
    EXPECT_EQ(Value(manager, "%User Company%"), "ACME_ _Labs_");
    EXPECT_EQ(Value(manager, "%Time%"), "00_30_00");
    // Folders are never changed that way.
    EXPECT_EQ(Value(manager, "%Desktop%"), "C:\\Users\\tester\\Desktop");
    EXPECT_EQ(Value(manager, "%System Disk%"), "C:");
    // In friendly mode the folder keeps its backslashes, and only the document name after it
    // changes.
    EXPECT_EQ(Expanded(manager, "%Desktop%%Current Document Name%"),
              "C:\\Users\\tester\\Desktop\\Plan 3_4 _final_____.indd");
    // Custom tokens are the derived class's own business.
    EXPECT_EQ(Value(manager, "%Project%"), "Atlas:2");
}

TEST_F(VariableMgr, CategoriesSelectTheTokens)
{
    // Tokens are compared as sets, because the order of GetVars is not checked.
    const std::set<std::string> text = {"%Date%", "%Time%", "%User Name%", "%User Company%",
                                        "%Unique ID%", "%Current Document Name%"};
    const std::set<std::string> paths = {"%Desktop%", "%My Documents%", "%Program Files%", "%Temp%",
                                         "%System Disk%"};
    std::set<std::string> all = text;
    all.insert(paths.begin(), paths.end());
    const struct {
        GVariableMgr::VariableCategories category;
        std::set<std::string> expected;
    } table[] = {
        {GVariableMgr::kTextVariables, text},
        {GVariableMgr::kPathVariables, paths},
        {GVariableMgr::kAllVariables, all},
        {GVariableMgr::VariableCategories(0), {}},
        {GVariableMgr::VariableCategories(4), {}},
    };
    // Category 0 and category 4 each select no token at all.
    for (const auto& row : table) {
        FixedVariableMgr manager(false, row.category);
        // The existing entry shows whether GetVars appends to the table or clears it.
        GTable<GString> tokens;
        tokens.Append(GString("kept"));
        manager.GetVars(tokens);
        ASSERT_GE(tokens.GetCount(), 1);
        EXPECT_EQ(Utf8(tokens[0]), "kept") << "appended, not emptied";
        std::set<std::string> found;
        for (int32_t i = 1; i < tokens.GetCount(); ++i)
            found.insert(Utf8(tokens[i]));
        EXPECT_EQ(found, row.expected) << row.category;
        EXPECT_EQ(size_t(tokens.GetCount() - 1), row.expected.size()) << "each token once";
    }
}

TEST_F(VariableMgr, SelectingPathsDropsTheDateAndIsPathVarKnowsTheKinds)
{
    FixedVariableMgr manager;
    // IsPathVar is true only for a selected built-in folder token. A custom token such as
    // %Project% is not one.
    EXPECT_TRUE(manager.IsPathVar(GString("%Temp%")));
    EXPECT_FALSE(manager.IsPathVar(GString("%Date%")));
    EXPECT_FALSE(manager.IsPathVar(GString("%Project%")));
    // Selecting the folder category removes the text tokens, so %Date% is then unknown to both
    // GetVar and ExpandVars.
    manager.SelectVars(GVariableMgr::kPathVariables);
    EXPECT_EQ(Value(manager, "%Date%", false), "%Date%");
    EXPECT_EQ(Expanded(manager, "%Date%", false), "");
    EXPECT_TRUE(manager.IsPathVar(GString("%Temp%")));
    manager.SelectVars(GVariableMgr::kTextVariables);
    EXPECT_FALSE(manager.IsPathVar(GString("%Temp%"))) << "not selected";
    // An unselected folder token is unknown.
    EXPECT_EQ(Expanded(manager, "%Temp%", false), "");
}

TEST_F(VariableMgr, SelectAndDeselectOneVariable)
{
    FixedVariableMgr manager(false, GVariableMgr::kTextVariables);
    // Starting from the six text tokens, %Time% is removed and %Temp% added, so GetVars still
    // gives six.
    manager.DeselectVar(GVariableMgr::kTime);
    manager.DeselectVar(GVariableMgr::kTemp);  // not selected: nothing
    EXPECT_EQ(Value(manager, "%Time%", false), "%Time%");
    EXPECT_EQ(Value(manager, "%Date%"), "2015-03-06");
    manager.SelectVar(GVariableMgr::kTemp);
    EXPECT_TRUE(manager.IsPathVar(GString("%Temp%")));
    manager.SelectVar(GVariableMgr::Variables(11));  // no such variable: nothing
    manager.SelectVar(GVariableMgr::Variables(-1));
    GTable<GString> tokens;
    manager.GetVars(tokens);
    EXPECT_EQ(tokens.GetCount(), 6);
}

TEST_F(VariableMgr, AllValuesAtOnceGoThroughGetVar)
{
    // Counts the values asked for through GetVar.
    class Counting : public FixedVariableMgr {
    public:
        // Counts each call. GetVars with a dictionary asks for each of the 11 built-in tokens
        // through this method and keeps the existing %Other% entry, for 12 in all.
        bool GetVar(const GString& token, GString& value) override
        {
            ++calls;
            return FixedVariableMgr::GetVar(token, value);
        }
        int calls = 0;
    } manager;
    GDict<GString, GString> values;
    values.Set(GString("%Other%"), GString("kept"));
    manager.GetVars(values);
    EXPECT_EQ(manager.calls, 11);
    EXPECT_EQ(values.GetCount(), 12);
    const struct {
        const char* token;
        const char* value;
    } table[] = {
        {"%Date%", "2015-03-06"}, {"%User Name%", "Jane Doe"}, {"%System Disk%", "C:"},
        {"%Temp%", "C:\\Users\\tester\\AppData\\Local\\Temp"}, {"%Other%", "kept"},
    };
    for (const auto& row : table) {
        const GString* value = values.Lookup(GString(row.token));
        ASSERT_NE(value, nullptr) << row.token;
        EXPECT_EQ(Utf8(*value), row.value);
    }
}

TEST_F(VariableMgr, ExtractVarsListsTheTokenPiecesInOrder)
{
    FixedVariableMgr manager;
    GTable<GString> tokens;
    tokens.Append(GString("stale"));
    // The old entry "stale" is gone afterwards. Each complete token is listed, known or not, while
    // "%%" is skipped, and "%unterminated" has no closing '%' and is not listed.
    manager.ExtractVars(GString("x%Date%y%Nope%%%%Date%%unterminated"), tokens);
    std::vector<std::string> found;
    for (int32_t i = 0; i < tokens.GetCount(); ++i)
        found.push_back(Utf8(tokens[i]));
    EXPECT_EQ(found, (std::vector<std::string>{"%Date%", "%Nope%", "%Date%"}));
    // A text whose only '%' signs are "%%" gives an empty table.
    manager.ExtractVars(GString("100%% plain"), tokens);
    EXPECT_EQ(tokens.GetCount(), 0);
}

TEST_F(VariableMgr, TextIsTakenAsUTF16Characters)
{
    FixedVariableMgr manager;
    GString out;
    // A character outside the basic plane (two units) before "%%".
    ASSERT_TRUE(manager.ExpandVars(UnicodeString(u"\u00E9t\u00E9 %Date% \U0001F600%%"), out));
    // The two units of the emoji pass through unchanged, and the "%%" after them still gives one
    // '%'.
    EXPECT_EQ(UnitsOf(out), u"\u00E9t\u00E9 2015-03-06 \U0001F600%");
    ASSERT_TRUE(manager.ExpandVars(UnicodeString(u"\u2030%%\u2025%Temp%\u3000"), out));
    // The other non-ASCII characters are not taken for '%', and the folder value gets its
    // backslash before the U+3000 that follows it.
    EXPECT_EQ(UnitsOf(out), u"\u2030%\u2025C:\\Users\\tester\\AppData\\Local\\Temp\\\u3000");
}

TEST_F(VariableMgr, ACopyKeepsItsSelectionAndFriendliness)
{
    FixedVariableMgr original(true, GVariableMgr::kTextVariables);
    // The copy keeps the selection and friendliness the original had when copied, so later
    // selections on the original do not reach it.
    FixedVariableMgr copy(original);
    original.SelectVars(GVariableMgr::kPathVariables);
    EXPECT_EQ(Value(copy, "%Time%"), "00_30_00");
    EXPECT_EQ(Value(copy, "%Temp%", false), "%Temp%");
    FixedVariableMgr assigned;
    // Assignment copies the selection the original has now, which is folders only.
    assigned = original;
    EXPECT_EQ(Value(assigned, "%Time%", false), "%Time%");
    EXPECT_TRUE(assigned.IsPathVar(GString("%Temp%")));
}

}  // namespace

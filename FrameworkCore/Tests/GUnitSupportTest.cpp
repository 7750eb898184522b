// Measurement units: the unit table, symbols, the default unit kept in the
// user's preferences and announced on signal 105, and lengths formatted in it
// (also under a decimal-comma locale and inside localisable messages).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GBasicSignals.h"
#include "GEmptyMessage.h"
#include "GLngString.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GQuorvelGeneralPrefs.h"
#include "GReceiver.h"
#include "GSimpleException.h"
#include "GUnitSupport.h"
#include "StringPoolTestSupport.h"
#include "TestLocale.h"

namespace {

// Lengths in points, formatted in every unit with 0 to 4 digits. Expected
// texts computed with Python's decimal module: the exact quotient by the
// unit's factor (72/2.54 and 72/25.4 as exact fractions), rounded half up
// with one more digit for picas, inches and centimetres, trailing zeros and
// point dropped. No value lies near a rounding tie.
const struct {
    // The unit code, 0 to 4 in the order points, picas, inches, centimetres, millimetres, as the
    // factor and symbol table below shows.
    GUnitSupport::Unit unit;
    double points;
    // Indexed by the digit count passed to the formatters. For example, 100 pt in picas is 100/12
    // = 8.333…; picas get one digit more, so 0 digits gives "8.3". 612 pt in inches is exactly
    // 8.5, so trailing zeros vanish and every count reads "8.5".
    const char* texts[5];
} cFormatted[] = {
    {0, 100, {"100", "100", "100", "100", "100"}},
    {0, 612, {"612", "612", "612", "612", "612"}},
    {0, 7.3, {"7", "7.3", "7.3", "7.3", "7.3"}},
    {0, 0.31, {"0", "0.3", "0.31", "0.31", "0.31"}},
    {0, -37.7, {"-38", "-37.7", "-37.7", "-37.7", "-37.7"}},
    {0, 12345.67, {"12346", "12345.7", "12345.67", "12345.67", "12345.67"}},
    {1, 100, {"8.3", "8.33", "8.333", "8.3333", "8.33333"}},
    {1, 612, {"51", "51", "51", "51", "51"}},
    {1, 7.3, {"0.6", "0.61", "0.608", "0.6083", "0.60833"}},
    {1, 0.31, {"0", "0.03", "0.026", "0.0258", "0.02583"}},
    {1, -37.7, {"-3.1", "-3.14", "-3.142", "-3.1417", "-3.14167"}},
    {1, 12345.67, {"1028.8", "1028.81", "1028.806", "1028.8058", "1028.80583"}},
    {2, 100, {"1.4", "1.39", "1.389", "1.3889", "1.38889"}},
    {2, 612, {"8.5", "8.5", "8.5", "8.5", "8.5"}},
    {2, 7.3, {"0.1", "0.1", "0.101", "0.1014", "0.10139"}},
    {2, 0.31, {"0", "0", "0.004", "0.0043", "0.00431"}},
    {2, -37.7, {"-0.5", "-0.52", "-0.524", "-0.5236", "-0.52361"}},
    {2, 12345.67, {"171.5", "171.47", "171.468", "171.4676", "171.46764"}},
    {3, 100, {"3.5", "3.53", "3.528", "3.5278", "3.52778"}},
    {3, 612, {"21.6", "21.59", "21.59", "21.59", "21.59"}},
    {3, 7.3, {"0.3", "0.26", "0.258", "0.2575", "0.25753"}},
    {3, 0.31, {"0", "0.01", "0.011", "0.0109", "0.01094"}},
    {3, -37.7, {"-1.3", "-1.33", "-1.33", "-1.33", "-1.32997"}},
    {3, 12345.67, {"435.5", "435.53", "435.528", "435.5278", "435.5278"}},
    {4, 100, {"35", "35.3", "35.28", "35.278", "35.2778"}},
    {4, 612, {"216", "215.9", "215.9", "215.9", "215.9"}},
    {4, 7.3, {"3", "2.6", "2.58", "2.575", "2.5753"}},
    {4, 0.31, {"0", "0.1", "0.11", "0.109", "0.1094"}},
    {4, -37.7, {"-13", "-13.3", "-13.3", "-13.3", "-13.2997"}},
    {4, 12345.67, {"4355", "4355.3", "4355.28", "4355.278", "4355.278"}},
};

// Each test starts with an empty in-memory user module, so a unit stored by one test never reaches
// the next.
class UnitSupportTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        // A fresh module per test, installed as the user module before any test body stores or
        // reads a preference.
        mUser = new GPrefMemoryModule;
        GPreferences::SetPrefModule(GPreferences::cUserModuleID, mUser, true);
    }

    void TearDown() override
    {
        // Torn down in the reverse order of SetUp: the user module goes before the string pool.
        GPreferences::RemovePrefModule(GPreferences::cUserModuleID);
        StringPoolTest::TearDown();
    }

    static void Store(const char* key, const char* value)
    {
        // Writes under the "General" group; the keys used are "Unit" for a symbol and "2" for a
        // numeric code, the two that GetDefaultUnitCode is seen to consult.
        GPreferences::Set(GPreferences::cUserModuleID, GBuffer("General"), GBuffer(key), GString(value));
    }

    // The text's bytes, after checking that it is ASCII text.
    static std::string Ascii(const GString& text)
    {
        // Symbols and formatted values must come back ASCII-encoded, so a wrong encoding fails
        // here rather than passing on matching bytes.
        EXPECT_EQ(Text(text.GetEncodingName()), "ASCIIEncoding");
        return Text(text.GetEncodedBuffer());
    }

    GPrefMemoryModule* mUser = nullptr;
};

// Records the default unit as the receivers of 105 see it.
class UnitWatcher : public GReceiver<GEmptyMessage> {
public:
    // Subscribing in the constructor means a watcher records only changes made after it is built.
    UnitWatcher() { Subscribe(GBasicSignals::cPreferencesChangedSignal); }
    // One entry per signal, in arrival order.
    std::vector<std::string> mSeen;

private:
    void Receive(int32_t, const GEmptyMessage&) override
    {
        // Reads the unit back from the preferences while the signal is delivered, so each entry
        // shows whether the new value was already stored when receivers were told.
        mSeen.push_back(Text(GUnitSupport::GetDefaultUnitSymbol().GetEncodedBuffer()));
    }
};

// The symbols need the shared encodings, as everywhere after the core starts.
class UnitTable : public StringsTest {};

// Factors are points per unit: 1 in = 72 pt, 1 cm = 72/2.54 pt, 1 mm = 72/25.4 pt. Codes outside 0
// to 4 fall back to points.
TEST_F(UnitTable, FactorsAndSymbolsByCode)
{
    const struct {
        GUnitSupport::Unit code;
        double factor;
        const char* symbol;
    } cases[] = {
        {0, 1.0, "pt"},
        {1, 12.0, "p"},
        {2, 72.0, "in"},
        {3, 28.346456692913385, "cm"},
        {4, 2.834645669291339, "mm"},
        // Outside the table: points.
        {5, 1.0, "pt"},
        {-1, 1.0, "pt"},
        {1000, 1.0, "pt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Exact double comparison: the factor must be the same double as the literal, not merely
        // close to it.
        EXPECT_EQ(GUnitSupport::GetFactorForUnitCode(c.code), c.factor);
        const GString symbol = GUnitSupport::GetSymbolForUnitCode(c.code);
        EXPECT_EQ(Text(symbol.GetEncodingName()), "ASCIIEncoding");
        EXPECT_EQ(Text(symbol.GetEncodedBuffer()), c.symbol);
    }
}

// Lookup compares encoded bytes after conversion to ASCII, so case, a trailing space or a longer
// word all miss; a Unicode "cm" converts and matches, "µm" does not.
TEST_F(UnitSupportTest, SymbolsCompareByteForByte)
{
    const struct {
        GString symbol;
        bool known;
        GUnitSupport::Unit code;
    } cases[] = {
        {GString("pt"), true, 0},
        {GString("p"), true, 1},
        {GString("in"), true, 2},
        {GString("cm"), true, 3},
        {GString("mm"), true, 4},
        {UnicodeString(u"cm"), true, 3},  // converted to ASCII first
        {GString("IN"), false, 0},
        {GString("in "), false, 0},
        {GString("inch"), false, 0},
        {GString(""), false, 0},
        {UnicodeString(u"\u00B5m"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.symbol));
        // The one-argument form answers 0 (points) for any unknown symbol, indistinguishable from
        // "pt" itself.
        EXPECT_EQ(GUnitSupport::GetUnitCodeForSymbol(c.symbol), c.code);
        // A sentinel other than any unit code shows that the two-argument form writes the code
        // only when it returns true.
        GUnitSupport::Unit code = 77;
        EXPECT_EQ(GUnitSupport::GetUnitCodeForSymbol(c.symbol, code), c.known);
        EXPECT_EQ(code, c.known ? c.code : 77) << "untouched when unknown";
    }
}

// The names go into the enUS pool at 1300 plus the unit code, as WinAnsi text; id 1305 being empty
// shows that exactly five are registered.
TEST_F(UnitSupportTest, InitializeRegistersTheUnitNamesInEnglish)
{
    GUnitSupport::Initialize();
    const char* const names[] = {"Points", "Picas", "Inches", "Centimeters", "Millimeters"};
    for (int32_t i = 0; i < 5; ++i) {
        const GString& name = GStringPool::GetString(GString("enUS"), 1300 + i);
        EXPECT_EQ(Utf8(name), names[i]);
        EXPECT_EQ(Text(name.GetEncodingName()), "WinAnsiEncoding");
    }
    EXPECT_TRUE(GStringPool::GetString(GString("enUS"), 1305).IsEmpty());
}

// Each case changes the stored keys and reads at once, so a cached value would fail the cases
// after the first.
TEST_F(UnitSupportTest, TheDefaultUnitIsReadFromThePreferencesOnEveryCall)
{
    EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), 0) << "nothing stored: points";
    EXPECT_EQ(Ascii(GUnitSupport::GetDefaultUnitSymbol()), "pt");

    const struct {
        const char* unit;    // under "Unit", or null
        const char* legacy;  // under "2", or null
        GUnitSupport::Unit code;
    } cases[] = {
        {nullptr, "2", 2},  // the old key holds the code
        {nullptr, "4", 4},
        {nullptr, "0", 0},
        {nullptr, "5", 0},  // no unit has the code: points
        {nullptr, "-1", 0},
        {nullptr, "cm", 0},  // no number
        {"cm", nullptr, 3},
        {"cm", "2", 3},  // "Unit" wins
        {"IN", "2", 0},  // an unknown symbol gives points, not the old key
        {"", "2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit ? c.unit : "-") + "/" + (c.legacy ? c.legacy : "-"));
        // Removes the whole group so keys from the previous case do not carry over.
        GPreferences::Remove(GPreferences::cUserModuleID, GBuffer("General"));
        if (c.unit)
            Store("Unit", c.unit);
        if (c.legacy)
            Store("2", c.legacy);
        // For example "cm" with "2" gives 3 because "Unit" wins, while "IN" with "2" gives 0: an
        // unknown "Unit" yields points instead of falling back to the old key.
        EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), c.code);
        // Factor and symbol follow the code derived from the same preferences.
        EXPECT_EQ(GUnitSupport::GetDefaultUnitFactor(), GUnitSupport::GetFactorForUnitCode(c.code));
        EXPECT_EQ(Text(GUnitSupport::GetDefaultUnitSymbol().GetEncodedBuffer()),
                  Text(GUnitSupport::GetSymbolForUnitCode(c.code).GetEncodedBuffer()));
    }
}

// The watcher reads the unit during the signal and sees "mm", so the symbol is stored before
// receivers are told, all before SetDefaultUnitCode returns.
TEST_F(UnitSupportTest, SettingTheDefaultUnitStoresItsSymbolAndTellsReceiversBeforeReturning)
{
    UnitWatcher watcher;
    GUnitSupport::SetDefaultUnitCode(4);
    EXPECT_EQ(watcher.mSeen, (std::vector<std::string>{"mm"})) << "the receivers saw the new unit";
    EXPECT_EQ(Utf8(GPreferences::Get(GPreferences::cUserModuleID, GQuorvelGeneralPrefs::cGroupIDGeneralPrefs,
                                      GQuorvelGeneralPrefs::cPrefIDUnit)),
              "mm");
    EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), 4);

    GUnitSupport::SetDefaultUnitCode(1);
    // An unknown code is stored as "pt" and still announced, as the third entry shows.
    GUnitSupport::SetDefaultUnitCode(9);  // no such unit: stored as points
    EXPECT_EQ(watcher.mSeen, (std::vector<std::string>{"mm", "p", "pt"}));
    EXPECT_EQ(Utf8(GPreferences::Get(GPreferences::cUserModuleID, GBuffer("General"), GBuffer("Unit"))), "pt");
}

// Without a user module the setter throws GSimpleException 40017 and sends no signal, so nothing
// announces a change that was never stored.
TEST_F(UnitSupportTest, SettingTheDefaultUnitWithoutTheUserModuleFailsAndSendsNothing)
{
    GPreferences::RemovePrefModule(GPreferences::cUserModuleID);
    UnitWatcher watcher;
    try {
        GUnitSupport::SetDefaultUnitCode(2);
        ADD_FAILURE() << "no exception";
    } catch (const GSimpleException& e) {
        EXPECT_EQ(e.GetExceptionID(), 40017);
    }
    EXPECT_TRUE(watcher.mSeen.empty());
}

// The formatters convert from points into the default unit. 100 pt is 1.3888… in; inches get one
// digit more, so 2 digits gives "1.389".
TEST_F(UnitSupportTest, TheExamplesOfTheUnits)
{
    GUnitSupport::SetDefaultUnitCode(2);
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithUnit(72, 2)), "1 in");
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithUnit(100, 2)), "1.389 in");
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithUnit(GSizeBase<double>(612, 792), 2)), "(8.5, 11) in");
    // A size prints as "(w, h)". A rectangle prints its first and third arguments, then its second
    // and fourth: (72, 144, 216, 288) becomes (1, 3, 2, 4).
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithUnit(GRectBase<double>(0, 0, 612, 792), 2)), "(0, 8.5, 0, 11) in");
    // The x pair first, then the y pair.
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithUnit(GRectBase<double>(72, 144, 216, 288), 2)), "(1, 3, 2, 4) in");

    GUnitSupport::SetDefaultUnitCode(4);
    // Millimetres get no extra digit: 72 pt is exactly 25.4 mm, shown with 1 digit.
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithoutUnit(72, 1)), "25.4");
    GString out("stale");
    // The overloads with an out-parameter replace its old text entirely.
    GUnitSupport::FormatValueWithUnit(out, 72, 1);
    EXPECT_EQ(Ascii(out), "25.4 mm");
    // 100 pt is 35.277… mm, which rounds to "35" with 0 digits.
    GUnitSupport::FormatValueWithoutUnit(out, 100, 0);
    EXPECT_EQ(Ascii(out), "35");

    // To points, whatever the default unit: at most six fraction digits.
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueToPointsWithoutUnit(1, 3)), "28.346457");
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueToPointsWithoutUnit(2.5, 1)), "30");
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueToPointsWithoutUnit(1, 4)), "2.834646");
    GUnitSupport::FormatValueToPointsWithoutUnit(out, -0.5, 2);
    EXPECT_EQ(Ascii(out), "-36");
}

// The formatters use the default unit, so each row sets it first. The text with the unit must be
// the bare text, one space, then the symbol.
void CheckFormattedTable()
{
    for (const auto& c : cFormatted) {
        GUnitSupport::SetDefaultUnitCode(c.unit);
        const std::string symbol = Text(GUnitSupport::GetSymbolForUnitCode(c.unit).GetEncodedBuffer());
        for (int32_t digits = 0; digits < 5; ++digits) {
            SCOPED_TRACE("unit " + std::to_string(c.unit) + ", " + std::to_string(c.points) + " pt, " +
                         std::to_string(digits) + " digits");
            EXPECT_EQ(Text(GUnitSupport::FormatValueWithoutUnit(c.points, digits).GetEncodedBuffer()),
                      c.texts[digits]);
            EXPECT_EQ(Text(GUnitSupport::FormatValueWithUnit(c.points, digits).GetEncodedBuffer()),
                      std::string(c.texts[digits]) + " " + symbol);
        }
    }
}

TEST_F(UnitSupportTest, ValuesInEveryUnitWithZeroToFourDigits)
{
    CheckFormattedTable();
}

// CLocaleRestorer returns the process to its previous locale when the test ends. Under a
// decimal-comma locale the output must still use a point.
TEST_F(UnitSupportTest, TheTextsDoNotDependOnTheProcessLocale)
{
    CLocaleRestorer restore;
    ASSERT_TRUE(UseDecimalCommaLocale()) << "needs localedef and the de_DE sources (package locales)";
    CheckFormattedTable();
    // 612 pt and 792 pt divided by 72/2.54 give exactly 21.59 and 27.94 cm.
    GUnitSupport::SetDefaultUnitCode(3);
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueWithUnit(GSizeBase<double>(612, 792), 2)), "(21.59, 27.94) cm");
    // 1.5 cm is 42.519685 pt after six fraction digits.
    EXPECT_EQ(Ascii(GUnitSupport::FormatValueToPointsWithoutUnit(1.5, 3)), "42.519685");
}

// AddMeasurement keeps points; the text is formatted anew on each GetReadableString, so the same
// message follows later changes of the default unit.
TEST_F(UnitSupportTest, MeasurementsInMessagesShowInTheDefaultUnit)
{
    GLngString message(GString("Width %1, bleed %2"));
    message.AddMeasurement(612);
    message.AddMeasurement(8.5);
    EXPECT_EQ(Utf8(message.GetReadableString()), "Width 612 pt, bleed 8.5 pt");

    // The unit current when the message is shown counts, with four digits
    // (five for the coarse units).
    GUnitSupport::SetDefaultUnitCode(4);
    // 8.5 pt is 2.998611… mm, shown with four digits as "2.9986"; 612 pt is exactly 215.9 mm.
    EXPECT_EQ(Utf8(message.GetReadableString()), "Width 215.9 mm, bleed 2.9986 mm");
    GUnitSupport::SetDefaultUnitCode(2);
    // Inches get five digits: 8.5/72 = 0.1180555… gives "0.11806".
    EXPECT_EQ(Utf8(message.GetReadableString()), "Width 8.5 in, bleed 0.11806 in");
}

}  // namespace

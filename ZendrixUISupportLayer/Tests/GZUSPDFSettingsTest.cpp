/*
 * Checks how GZUSPDFSettings turns texts in the "PluginSettings" group of a GPrefModule into
 * flags, codes and numbers, and turns them back into texts. A table of text cases drives one test
 * through each key's getter and setter. For each row it checks the value read, that reading leaves
 * the module unchanged and clean, and the text and encoding the setter then stores. Other tests
 * write every setting and read it back through the module's serialized text, confirm that a
 * same-named key in another group is ignored, and walk a table of stored pairs to see which keys
 * the equality operators compare. SetUp initializes the framework core layer and TearDown
 * finalizes it, around every test.
 */
#include "GZUSPDFSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GPrefMemoryModule.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"

namespace {

// The only group the tests store into and inspect; the other-groups test depends on the settings
// class looking nowhere else.
const char cGroup[] = "PluginSettings";

// Goes through UTF-8 bytes so that stored texts compare against plain string literals, whatever
// encoding the GString carries.
std::string Utf8Of(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

// Yields the encoding name a GString carries, so the text test can tell that flags are stored as
// ASCII and codes as UTF-8.
std::string EncodingOf(const GString& text)
{
    const GBuffer& name = text.GetEncodingName();
    return std::string(reinterpret_cast<const char*>(name.GetPtr()), size_t(name.GetLength()));
}

// A stored text as a preference file in UTF-16 would hold it.
GString Stored(const std::string& utf8)
{
    // Decoding from UTF-8 and re-encoding with GUnicodeEncoding gives every stored value an
    // encoding the setters never write, so the table also shows that reading goes by content and
    // not by encoding.
    GString text(utf8.c_str(), GUTF8Encoding::GetInstance(), false);
    GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    return GString(units, GUnicodeEncoding::GetInstance(), false);
}

// ASSERT in SetUp ends the test at once if the core layer fails to start, before any module is
// used.
class PDFSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize()); }
    void TearDown() override { GBasicFrameworkCoreLayer::Finalize(); }

    // Every stored value passes through Stored, so each module the tests build holds UTF-16 texts.
    void Store(GPrefModule& module, const char* key, const std::string& utf8)
    {
        module.Set(GBuffer(cGroup), GBuffer(key), Stored(utf8));
    }
    bool Has(const GPrefModule& module, const char* key) const
    {
        return module.Has(GBuffer(cGroup), GBuffer(key));
    }
    const GString& Get(const GPrefModule& module, const char* key) const
    {
        return module.Get(GBuffer(cGroup), GBuffer(key));
    }
};

// One accessor pair of the class, with every kind of value carried as a
// double (flags 0 or 1, codes, numbers), so that one table covers every key.
struct Accessor {
    std::function<double(const GZUSPDFSettings&)> get;
    std::function<void(GZUSPDFSettings&, double)> set;
};

// True and false become 1.0 and 0.0; any nonzero double sets the flag, so a table value of 1
// writes true.
Accessor Flag(bool (GZUSPDFSettings::*get)() const, void (GZUSPDFSettings::*set)(bool))
{
    return {[get](const GZUSPDFSettings& s) { return (s.*get)() ? 1.0 : 0.0; },
            [set](GZUSPDFSettings& s, double v) { (s.*set)(v != 0); }};
}
// The double is truncated to int32_t, which is how rows pass out-of-range codes such as 7 and -1
// to the setter.
Accessor Code(int32_t (GZUSPDFSettings::*get)() const, void (GZUSPDFSettings::*set)(int32_t))
{
    return {[get](const GZUSPDFSettings& s) { return double((s.*get)()); },
            [set](GZUSPDFSettings& s, double v) { (s.*set)(int32_t(v)); }};
}
// Numbers pass through unchanged in both directions.
Accessor Number(double (GZUSPDFSettings::*get)() const, void (GZUSPDFSettings::*set)(double))
{
    return {[get](const GZUSPDFSettings& s) { return (s.*get)(); },
            [set](GZUSPDFSettings& s, double v) { (s.*set)(v); }};
}

// A written value equal to this means "write back what was just read"; no row uses it as a real
// value.
const double cWriteWhatWasRead = 1e300;
// A row with this stored text starts with the key absent from the module.
const char* const cMissing = nullptr;

// A key's stored text (or none), what it reads as, a value written (the
// value read unless given) and the text then stored with its encoding
// ("" for any encoding).
struct TextCase {
    const char* key;
    Accessor accessor;
    // cMissing here makes the loop skip storing, and makes it expect the key still absent after
    // reading.
    const char* stored;
    double read;
    double written;
    // Compared with the UTF-8 of the stored GString after the setter runs.
    const char* writtenText;
    // An empty string turns off the encoding check, which the number rows use.
    const char* writtenEncoding;
};

const std::vector<TextCase>& TextCases()
{
    using S = GZUSPDFSettings;
    const Accessor user = Flag(&S::GetUserSettings, &S::SetUserSettings);
    const Accessor choice = Code(&S::GetBleedChoice, &S::SetBleedChoice);
    const Accessor weight = Code(&S::GetMarkWeight, &S::SetMarkWeight);
    const double same = cWriteWhatWasRead;
    const char* ascii = "ASCIIEncoding";
    const char* utf8 = "UTF-8Encoding";
    // Built once as a function-local static. The rows show that flags read 1 only from the exact
    // text "true", so "TRUE", " true", "1" and "yes" read 0 and are written back as "false". Bleed
    // choice names map to 0, 1 and 2 with matching case, unknown texts read 0, and codes 7 and -1
    // are written as "BleedNotSet". A missing or unknown mark weight reads 1, and code 3 is
    // written as "MarkWeight025". Numbers read 0 from empty, missing or "abc" texts. They are
    // written in shortest form, so 12.50 becomes "12.5" and 1/3 becomes "0.333333".
    static const std::vector<TextCase> cases = {
        {"UserSettings", user, cMissing, 0, same, "false", ascii},
        {"UserSettings", user, "true", 1, same, "true", ascii},
        {"UserSettings", user, "TRUE", 0, same, "false", ascii},
        {"UserSettings", user, "True", 0, same, "false", ascii},
        {"UserSettings", user, " true", 0, same, "false", ascii},
        {"UserSettings", user, "1", 0, same, "false", ascii},
        {"BleedSlugArea", Flag(&S::GetBleedSlugArea, &S::SetBleedSlugArea), "true", 1, 0, "false", ascii},
        {"PrintSpreads", Flag(&S::GetPrintSpreads, &S::SetPrintSpreads), "true", 1, same, "true", ascii},
        {"PrinterMarks", Flag(&S::GetPrinterMarks, &S::SetPrinterMarks), "false", 0, 1, "true", ascii},
        {"Trim", Flag(&S::GetTrim, &S::SetTrim), "true", 1, same, "true", ascii},
        {"Bleed", Flag(&S::GetBleed, &S::SetBleed), "true", 1, same, "true", ascii},
        {"PrinterRegistration", Flag(&S::GetPrinterRegistration, &S::SetPrinterRegistration), "true", 1, same,
         "true", ascii},
        {"ColorBars", Flag(&S::GetColorBars, &S::SetColorBars), "yes", 0, same, "false", ascii},
        {"PageInfo", Flag(&S::GetPageInfo, &S::SetPageInfo), cMissing, 0, 1, "true", ascii},
        {"BleedChoice", choice, cMissing, 0, same, "BleedNotSet", utf8},
        {"BleedChoice", choice, "BleedValueSet", 1, same, "BleedValueSet", utf8},
        {"BleedChoice", choice, "BleedUseDocSettingsSet", 2, same, "BleedUseDocSettingsSet", utf8},
        {"BleedChoice", choice, "BleedNotSet", 0, same, "BleedNotSet", utf8},
        {"BleedChoice", choice, "bleedvalueset", 0, same, "BleedNotSet", utf8},
        {"BleedChoice", choice, "BLEEDUSEDOCSETTINGSSET", 0, 1, "BleedValueSet", utf8},
        {"BleedChoice", choice, "1", 0, 2, "BleedUseDocSettingsSet", utf8},
        {"BleedChoice", choice, cMissing, 0, 7, "BleedNotSet", utf8},
        {"BleedChoice", choice, cMissing, 0, -1, "BleedNotSet", utf8},
        {"MarkWeight", weight, cMissing, 1, same, "MarkWeight025", utf8},
        {"MarkWeight", weight, "MarkWeight0125", 0, same, "MarkWeight0125", utf8},
        {"MarkWeight", weight, "MarkWeight025", 1, same, "MarkWeight025", utf8},
        {"MarkWeight", weight, "MarkWeight050", 2, same, "MarkWeight050", utf8},
        {"MarkWeight", weight, "markweight050", 1, same, "MarkWeight025", utf8},
        {"MarkWeight", weight, "0.5", 1, 3, "MarkWeight025", utf8},
        {"BleedTopValue", Number(&S::GetBleedTopValue, &S::SetBleedTopValue), cMissing, 0, same, "0", ""},
        {"BleedTopValue", Number(&S::GetBleedTopValue, &S::SetBleedTopValue), "9", 9, same, "9", ""},
        {"BleedBottomValue", Number(&S::GetBleedBottomValue, &S::SetBleedBottomValue), "12.50", 12.5, same,
         "12.5", ""},
        {"BleedInsideValue", Number(&S::GetBleedInsideValue, &S::SetBleedInsideValue), "-3.25", -3.25, same,
         "-3.25", ""},
        {"BleedOutsideValue", Number(&S::GetBleedOutsideValue, &S::SetBleedOutsideValue), "", 0, 1.0 / 3.0,
         "0.333333", ""},
        {"MarkOffset", Number(&S::GetMarkOffset, &S::SetMarkOffset), "6.0", 6, same, "6", ""},
        {"MarkOffset", Number(&S::GetMarkOffset, &S::SetMarkOffset), "abc", 0, 6.1, "6.1", ""},
    };
    return cases;
}

}  // namespace

TEST_F(PDFSettings, TextsReadAndWrittenAsTheTableSays)
{
    for (const TextCase& c : TextCases()) {
        // The trace names the key and its stored text, so a failing row can be found among
        // repeated keys.
        SCOPED_TRACE(std::string(c.key) + (c.stored ? std::string(" = \"") + c.stored + "\"" : " missing"));
        GPrefMemoryModule module;
        if (c.stored) {
            Store(module, c.key, c.stored);
            // Clearing the dirty mark after storing means the IsDirty check after reading sees
            // only what the settings object did.
            module.SetDirty(false);
        }
        GZUSPDFSettings settings(&module);
        const double read = c.accessor.get(settings);
        EXPECT_DOUBLE_EQ(read, c.read);
        // Reading writes nothing back.
        EXPECT_EQ(Has(module, c.key), c.stored != nullptr);
        EXPECT_FALSE(module.IsDirty());

        // For example, the "TRUE" row reads 0, writes false back and must then find "false"
        // stored.
        c.accessor.set(settings, c.written == cWriteWhatWasRead ? read : c.written);
        // The key must exist before Get, since even rows with a missing key end with it written.
        ASSERT_TRUE(Has(module, c.key));
        EXPECT_EQ(Utf8Of(Get(module, c.key)), c.writtenText);
        if (*c.writtenEncoding) {
            EXPECT_EQ(EncodingOf(Get(module, c.key)), c.writtenEncoding);
        }
        EXPECT_TRUE(module.IsDirty());
        // Exactly the one key of the one group.
        GTable<GBuffer> keys;
        module.GetGroupPreferences(GBuffer(cGroup), keys);
        // One key in one group means the setter wrote only its own key and made no other group.
        EXPECT_EQ(keys.GetCount(), 1);
        GTable<GBuffer> groups;
        module.GetGroupNames(groups);
        EXPECT_EQ(groups.GetCount(), 1);
    }
}

// Every setting gets a value unlike what a missing key reads (flags false, mark weight 1, numbers
// 0), so a key lost on the way fails its check. The round trip goes through GetPrefsData and a new
// module built from that text, so the module's text format is covered as well.
TEST_F(PDFSettings, EveryWrittenValueReadsBack)
{
    GPrefMemoryModule module;
    GZUSPDFSettings settings(&module);
    settings.SetUserSettings(true);
    settings.SetBleedChoice(2);
    settings.SetBleedTopValue(1.5);
    settings.SetBleedBottomValue(2.5);
    settings.SetBleedInsideValue(3.5);
    settings.SetBleedOutsideValue(4.5);
    settings.SetBleedSlugArea(true);
    settings.SetPrintSpreads(true);
    settings.SetPrinterMarks(true);
    settings.SetTrim(true);
    settings.SetBleed(true);
    settings.SetPrinterRegistration(true);
    settings.SetColorBars(true);
    settings.SetPageInfo(true);
    settings.SetMarkWeight(0);
    settings.SetMarkOffset(7.25);

    // Through the preference text, as a package's settings would come.
    GString text;
    module.GetPrefsData(text);
    GPrefMemoryModule copy(text);
    const GZUSPDFSettings read(&copy);
    EXPECT_TRUE(read.GetUserSettings());
    EXPECT_EQ(read.GetBleedChoice(), 2);
    EXPECT_DOUBLE_EQ(read.GetBleedTopValue(), 1.5);
    EXPECT_DOUBLE_EQ(read.GetBleedBottomValue(), 2.5);
    EXPECT_DOUBLE_EQ(read.GetBleedInsideValue(), 3.5);
    EXPECT_DOUBLE_EQ(read.GetBleedOutsideValue(), 4.5);
    EXPECT_TRUE(read.GetBleedSlugArea());
    EXPECT_TRUE(read.GetPrintSpreads());
    EXPECT_TRUE(read.GetPrinterMarks());
    EXPECT_TRUE(read.GetTrim());
    EXPECT_TRUE(read.GetBleed());
    EXPECT_TRUE(read.GetPrinterRegistration());
    EXPECT_TRUE(read.GetColorBars());
    EXPECT_TRUE(read.GetPageInfo());
    EXPECT_EQ(read.GetMarkWeight(), 0);
    EXPECT_DOUBLE_EQ(read.GetMarkOffset(), 7.25);
    // Equality must agree with the getters once every compared key matches.
    EXPECT_TRUE(read == settings);
}

TEST_F(PDFSettings, OtherGroupsAreNeitherReadNorWritten)
{
    GPrefMemoryModule module;
    // Stored directly rather than through Store, in a group the settings class does not use.
    module.Set(GBuffer("OtherSettings"), GBuffer("UserSettings"), GString("true"));
    GZUSPDFSettings settings(&module);
    EXPECT_FALSE(settings.GetUserSettings());
    settings.SetUserSettings(false);
    // The setter wrote into "PluginSettings", so the other group's text is still "true".
    EXPECT_EQ(Utf8Of(module.Get(GBuffer("OtherSettings"), GBuffer("UserSettings"))), "true");
}

namespace {

// Each side lists key and stored-text pairs for its own module; equal is the expected result of
// ==.
struct CompareCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> left;
    std::vector<std::pair<const char*, std::string>> right;
    bool equal;
};

const std::vector<CompareCase>& CompareCases()
{
    // The rows show that the mark offset and the slug area are not compared. Bleed values count
    // only when both choices read 1, and then the texts count, since "3" and "3.0" differ. Flags
    // and codes compare as read, so "TRUE" equals "false", two unknown choice texts are both 0,
    // and a missing weight equals "MarkWeight025".
    static const std::vector<CompareCase> cases = {
        {"both empty", {}, {}, true},
        {"only the mark offset differs", {{"MarkOffset", "3"}}, {{"MarkOffset", "9"}}, true},
        {"only the slug area differs", {{"BleedSlugArea", "true"}}, {}, true},
        {"bleed modes differ", {{"BleedChoice", "BleedValueSet"}}, {}, false},
        {"unknown mode texts are both 0", {{"BleedChoice", "bleedvalueset"}}, {{"BleedChoice", "x"}}, true},
        {"mode 1, texts 3 and 3.0", {{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "3"}},
         {{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "3.0"}}, false},
        {"mode 1, bottom differs", {{"BleedChoice", "BleedValueSet"}, {"BleedBottomValue", "1"}},
         {{"BleedChoice", "BleedValueSet"}}, false},
        {"mode 1, inside differs", {{"BleedChoice", "BleedValueSet"}, {"BleedInsideValue", "1"}},
         {{"BleedChoice", "BleedValueSet"}, {"BleedInsideValue", "2"}}, false},
        {"mode 1, outside differs", {{"BleedChoice", "BleedValueSet"}, {"BleedOutsideValue", "1"}},
         {{"BleedChoice", "BleedValueSet"}, {"BleedOutsideValue", "2"}}, false},
        {"mode 1, same texts", {{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "3.0"}},
         {{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "3.0"}}, true},
        {"mode 2 ignores the values", {{"BleedChoice", "BleedUseDocSettingsSet"}, {"BleedTopValue", "3"}},
         {{"BleedChoice", "BleedUseDocSettingsSet"}, {"BleedTopValue", "4"}}, true},
        {"mode 0 ignores the values", {{"BleedTopValue", "3"}}, {{"BleedTopValue", "4"}}, true},
        {"print spreads", {{"PrintSpreads", "true"}}, {}, false},
        {"printer marks", {{"PrinterMarks", "true"}}, {}, false},
        {"trim", {{"Trim", "true"}}, {}, false},
        {"bleed marks", {{"Bleed", "true"}}, {}, false},
        {"registration", {{"PrinterRegistration", "true"}}, {}, false},
        {"colour bars", {{"ColorBars", "true"}}, {}, false},
        {"page information", {{"PageInfo", "true"}}, {}, false},
        {"user settings", {{"UserSettings", "true"}}, {}, false},
        {"flags compare as read", {{"Trim", "TRUE"}}, {{"Trim", "false"}}, true},
        {"mark weights", {{"MarkWeight", "MarkWeight050"}}, {}, false},
        {"missing weight is 0.25", {{"MarkWeight", "MarkWeight025"}}, {}, true},
    };
    return cases;
}

}  // namespace

TEST_F(PDFSettings, EqualityFollowsTheComparedKeys)
{
    for (const CompareCase& c : CompareCases()) {
        SCOPED_TRACE(c.name);
        GPrefMemoryModule left, right;
        for (const auto& entry : c.left)
            Store(left, entry.first, entry.second);
        for (const auto& entry : c.right)
            Store(right, entry.first, entry.second);
        const GZUSPDFSettings a(&left), b(&right);
        // Both orders and != are checked, so the operators must be symmetric and opposite to each
        // other.
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}

// Registry keys over the stand-in's registry: opening, the status, typed
// values, the value classes by type, multi-string splitting and both walks.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "GASCIIEncoding.h"
#include "GUTF8Encoding.h"
#include "PRegistryDataBinary.h"
#include "PRegistryDataInt32.h"
#include "PRegistryDataNone.h"
#include "PRegistryDataString.h"
#include "PRegistryDataStringTable.h"
#include "PRegistryKey.h"
#include "StandInRegistry.h"

namespace {

class RegistryKey : public StringsTest {
protected:
    static GString Str(const std::u16string& text) { return UnicodeString(text, false); }
    static std::u16string Units16(const GString& text) { return UnitsOf(text); }

    static GBuffer Bytes(const std::vector<unsigned char>& bytes)
    {
        return GBuffer(bytes.data(), int32_t(bytes.size()));
    }

    // A fresh key below HKEY_CURRENT_USER, made with every right.
    static PRegistryKey Made(const std::u16string& path)
    {
        PRegistryKey key(HKEY_CURRENT_USER, Str(path), KEY_ALL_ACCESS);
        EXPECT_TRUE(key.Create());
        return key;
    }

    static std::vector<std::u16string> Texts(const GTable<GString>& table)
    {
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < table.GetCount(); ++i)
            texts.push_back(UnitsOf(table[i]));
        return texts;
    }
};

TEST_F(RegistryKey, ARegisteredExtensionNamesItsClass)
{
    const PRegistryKey key(HKEY_CLASSES_ROOT, GString(".txt"), KEY_READ);
    ASSERT_TRUE(key.Exists());
    EXPECT_EQ(key.GetStatus(), 0);
    GString text;
    int32_t type = 0;
    ASSERT_TRUE(key.QueryString(GString(), text, 100, type));
    EXPECT_EQ(Units16(text), u"txtfile");
    EXPECT_EQ(type, REG_SZ);
}

TEST_F(RegistryKey, StatusOfOpensCreatesAndCloses)
{
    PRegistryKey never;
    EXPECT_FALSE(never.Exists());
    EXPECT_EQ(never.GetStatus(), 21);
    PRegistryKey missing(HKEY_CURRENT_USER, GString("Missing\\Key"), KEY_READ);
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.GetStatus(), ERROR_FILE_NOT_FOUND);
    // Create makes the key with its missing parents; a second Create is true at once.
    EXPECT_TRUE(missing.Create());
    EXPECT_EQ(missing.GetStatus(), 0);
    EXPECT_TRUE(missing.Create());
    // Set to a key that cannot be opened closes this one first.
    EXPECT_FALSE(missing.Set(PRegistryKey(HKEY_CURRENT_USER, GString("Nowhere"), KEY_READ)));
    EXPECT_EQ(missing.GetStatus(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(missing.Set(PRegistryKey(HKEY_CURRENT_USER, GString("MISSING\\key"), KEY_READ)));
    // A key opened under an unopened parent has no valid handle to go by.
    const PRegistryKey orphan(never, GString("Missing"), KEY_READ);
    EXPECT_EQ(orphan.GetStatus(), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKey, CopiesAndAssignmentsOpenHandlesOfTheirOwn)
{
    PRegistryKey original = Made(u"Software\\Copies");
    ASSERT_TRUE(original.SetInt32(GString("n"), 5));
    PRegistryKey copy(original);
    PRegistryKey assigned;
    assigned = original;
    original.Set(PRegistryKey());  // closes the original's handle
    EXPECT_FALSE(original.Exists());
    for (const PRegistryKey* key : {&copy, &assigned}) {
        int32_t value = 0;
        EXPECT_TRUE(key->QueryInt32(GString("n"), value));
        EXPECT_EQ(value, 5);
    }
    // The path of the second form lies below the other key's parent.
    const PRegistryKey sibling(copy, GString("Software"), KEY_READ);
    EXPECT_TRUE(sibling.Exists());
    const PRegistryKey below(copy, GString("Copies"), KEY_READ);
    EXPECT_FALSE(below.Exists());
    // Assignment does not carry a walk.
    ASSERT_TRUE(copy.BeginEnumerateValue());
    PRegistryKey target;
    target = copy;
    GString name;
    EXPECT_EQ(target.NextValue(name), nullptr);
    std::unique_ptr<PRegistryData> first(copy.NextValue(name));
    EXPECT_NE(first, nullptr);
}

TEST_F(RegistryKey, TypedReadsAndWrites)
{
    PRegistryKey key = Made(u"Software\\Typed");
    ASSERT_TRUE(key.SetInt32(GString("Number"), -7));
    ASSERT_TRUE(key.SetString(GString("Text"), Str(u"Grüße, Κόσμε"), REG_SZ));
    ASSERT_TRUE(key.SetBuffer(GString("Bytes"), Bytes({1, 0, 2}), REG_BINARY));
    int32_t number = 0;
    EXPECT_TRUE(key.QueryInt32(GString("Number"), number));
    EXPECT_EQ(number, -7);
    // A string read as a number: the read works, the type does not.
    number = 99;
    EXPECT_FALSE(key.QueryInt32(GString("Text"), number));
    GString text;
    int32_t type = 0;
    ASSERT_TRUE(key.QueryString(GString("TEXT"), text, 200, type));
    EXPECT_EQ(Units16(text), u"Grüße, Κόσμε");
    EXPECT_EQ(type, REG_SZ);
    // Too small a limit fails and empties the text.
    EXPECT_FALSE(key.QueryString(GString("Text"), text, 6, type));
    EXPECT_TRUE(text.IsEmpty());
    GBuffer bytes("junk");
    int32_t length = 10;
    ASSERT_TRUE(key.QueryBuffer(GString("Bytes"), bytes, length, type));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_TRUE(bytes == Bytes({1, 0, 2}));
    length = 2;
    EXPECT_FALSE(key.QueryBuffer(GString("Bytes"), bytes, length, type));
    EXPECT_TRUE(bytes.IsEmpty());
    length = 10;
    EXPECT_FALSE(key.QueryBuffer(GString("None"), bytes, length, type));
    // A key opened for reading refuses writes.
    PRegistryKey reader(HKEY_CURRENT_USER, GString("Software\\Typed"), KEY_READ);
    EXPECT_FALSE(reader.SetInt32(GString("Number"), 1));
    EXPECT_TRUE(reader.QueryInt32(GString("Number"), number));
    EXPECT_EQ(number, -7);
}

// Without a limit a text is read whole, however long; a missing value or
// key still fails and empties the text.
TEST_F(RegistryKey, AWholeTextReadHasNoLimit)
{
    PRegistryKey key = Made(u"Software\\Whole");
    const std::u16string longText = std::u16string(40000, u'\u03ba') + u"end";
    ASSERT_TRUE(key.SetString(GString("Long"), Str(longText), REG_SZ));
    ASSERT_TRUE(key.SetString(GString("Empty"), GString(), REG_EXPAND_SZ));
    GString text;
    int32_t type = 0;
    ASSERT_TRUE(key.QueryString(GString("long"), text, type));
    EXPECT_EQ(Units16(text), longText);
    EXPECT_EQ(type, REG_SZ);
    ASSERT_TRUE(key.QueryString(GString("Empty"), text, type));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(type, REG_EXPAND_SZ);
    text = GString("junk");
    EXPECT_FALSE(key.QueryString(GString("None"), text, type));
    EXPECT_TRUE(text.IsEmpty());
    const PRegistryKey missing(HKEY_CURRENT_USER, GString("Software\\NoSuchKey"), KEY_READ);
    text = GString("junk");
    EXPECT_FALSE(missing.QueryString(GString(), text, type));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(RegistryKey, QueryGivesTheClassOfTheValuesType)
{
    PRegistryKey key = Made(u"Software\\Query");
    ASSERT_TRUE(key.SetBuffer(GString("none"), Bytes({9, 8}), REG_NONE));
    ASSERT_TRUE(key.SetString(GString("sz"), Str(u"text"), REG_SZ));
    ASSERT_TRUE(key.SetBuffer(GString("bin"), Bytes({7}), REG_BINARY));
    ASSERT_TRUE(key.SetInt32(GString("dword"), 0x12345678));
    ASSERT_TRUE(key.SetBuffer(GString("multi"), Bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}), REG_MULTI_SZ));
    ASSERT_TRUE(key.SetString(GString("expand"), Str(u"%TEMP%"), REG_EXPAND_SZ));
    ASSERT_TRUE(key.SetBuffer(GString("qword"), Bytes({1, 2, 3, 4, 5, 6, 7, 8}), REG_QWORD));

    std::unique_ptr<PRegistryData> none(key.Query(GString("none")));
    ASSERT_NE(dynamic_cast<PRegistryDataNone*>(none.get()), nullptr);
    EXPECT_EQ(none->GetType(), 0);
    EXPECT_TRUE(static_cast<PRegistryDataNone&>(*none).GetData() == Bytes({9, 8}));
    std::unique_ptr<PRegistryData> sz(key.Query(GString("sz")));
    ASSERT_NE(dynamic_cast<PRegistryDataString*>(sz.get()), nullptr);
    EXPECT_EQ(Units16(static_cast<PRegistryDataString&>(*sz).GetString()), u"text");
    std::unique_ptr<PRegistryData> bin(key.Query(GString("bin")));
    ASSERT_NE(dynamic_cast<PRegistryDataBinary*>(bin.get()), nullptr);
    EXPECT_EQ(bin->GetType(), 3);
    std::unique_ptr<PRegistryData> dword(key.Query(GString("dword")));
    ASSERT_NE(dynamic_cast<PRegistryDataInt32*>(dword.get()), nullptr);
    EXPECT_EQ(static_cast<PRegistryDataInt32&>(*dword).GetValue(), 0x12345678);
    std::unique_ptr<PRegistryData> multi(key.Query(GString("multi")));
    ASSERT_NE(dynamic_cast<PRegistryDataStringTable*>(multi.get()), nullptr);
    EXPECT_EQ(Texts(static_cast<PRegistryDataStringTable&>(*multi).GetStrings()),
              (std::vector<std::u16string>{u"a", u"b", u""}));
    EXPECT_EQ(key.Query(GString("expand")), nullptr);
    EXPECT_EQ(key.Query(GString("qword")), nullptr);
    EXPECT_EQ(key.Query(GString("missing")), nullptr);
}

TEST_F(RegistryKey, MultiStringDataSplitsByItsWidth)
{
    PRegistryKey key = Made(u"Software\\Multi");
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        // UTF-16: even, at least 4 bytes, ending with four zero bytes.
        {{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}, {u"a", u"b", u""}},
        {{0x9A, 0x03, 0, 0, 0, 0}, {u"Κ", u""}},
        // 8-bit otherwise.
        {{'x', 0, 'y', 0, 0}, {u"x", u"y", u""}},
        {{'x', 0, 'y', 0}, {u"x", u"y"}},
        {{'o', 'n', 'e'}, {u"one"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(key.SetBuffer(GString("m"), Bytes(c.bytes), REG_MULTI_SZ));
        std::unique_ptr<PRegistryData> data(key.Query(GString("m")));
        ASSERT_NE(dynamic_cast<PRegistryDataStringTable*>(data.get()), nullptr);
        EXPECT_EQ(Texts(static_cast<PRegistryDataStringTable&>(*data).GetStrings()), c.texts);
    }
}

TEST_F(RegistryKey, WalkingSubkeysGivesEachOpened)
{
    PRegistryKey parent = Made(u"Software\\Walk");
    for (const char* name : {"Beta", "Alpha"}) {
        PRegistryKey made(HKEY_CURRENT_USER, GString("Software\\Walk\\") + GString(name), KEY_ALL_ACCESS);
        ASSERT_TRUE(made.Create());
        ASSERT_TRUE(made.SetString(GString("Name"), GString(name), REG_SZ));
    }
    PRegistryKey unopened;
    EXPECT_FALSE(unopened.BeginEnumerateRegistryKey());
    PRegistryKey target;
    EXPECT_FALSE(parent.NextRegistryKey(target));  // no walk begun
    ASSERT_TRUE(parent.BeginEnumerateRegistryKey(KEY_READ));
    std::vector<std::u16string> names;
    while (parent.NextRegistryKey(target)) {
        ASSERT_TRUE(target.Exists());
        GString name;
        int32_t type = 0;
        ASSERT_TRUE(target.QueryString(GString("Name"), name, 100, type));
        names.push_back(UnitsOf(name));
        // Opened with the walk's rights.
        EXPECT_FALSE(target.SetInt32(GString("x"), 1));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Beta"}));
    EXPECT_FALSE(parent.NextRegistryKey(target));
    // Begun again, the walk starts over.
    ASSERT_TRUE(parent.BeginEnumerateRegistryKey(KEY_READ));
    EXPECT_TRUE(parent.NextRegistryKey(target));
    parent.EndEnumerateRegistryKey();
    EXPECT_FALSE(parent.NextRegistryKey(target));
}

TEST_F(RegistryKey, WalkingValuesGoesOnPastTypesWithoutAClass)
{
    PRegistryKey key = Made(u"Software\\Values");
    ASSERT_TRUE(key.SetInt32(GString("Small"), 42));
    ASSERT_TRUE(key.SetBuffer(GString("Wide"), Bytes({1, 2, 3, 4, 5, 6, 7, 8}), REG_QWORD));
    ASSERT_TRUE(key.SetString(GString("Last"), Str(u"end"), REG_SZ));
    ASSERT_TRUE(key.BeginEnumerateValue());
    GString name;
    std::unique_ptr<PRegistryData> small(key.NextValue(name));
    EXPECT_EQ(Units16(name), u"Small");
    ASSERT_NE(dynamic_cast<PRegistryDataInt32*>(small.get()), nullptr);
    EXPECT_EQ(static_cast<PRegistryDataInt32&>(*small).GetValue(), 42);
    EXPECT_EQ(key.NextValue(name), nullptr);
    EXPECT_EQ(Units16(name), u"Wide");
    std::unique_ptr<PRegistryData> last(key.NextValue(name));
    EXPECT_EQ(Units16(name), u"Last");
    ASSERT_NE(dynamic_cast<PRegistryDataString*>(last.get()), nullptr);
    EXPECT_EQ(Units16(static_cast<PRegistryDataString&>(*last).GetString()), u"end");
    EXPECT_EQ(key.NextValue(name), nullptr);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(key.NextValue(name), nullptr);
}

TEST_F(RegistryKey, AWalkDeliversLargeValuesAndLongNamesWhole)
{
    PRegistryKey key = Made(u"Software\\Large");
    std::vector<unsigned char> large(4096);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<unsigned char>(i * 7);
    const std::u16string longName(1500, u'n');
    ASSERT_TRUE(key.SetBuffer(GString("Large"), Bytes(large), REG_BINARY));
    ASSERT_TRUE(key.SetInt32(Str(longName), 3));
    ASSERT_TRUE(key.SetInt32(GString("After"), 4));
    ASSERT_TRUE(key.BeginEnumerateValue());
    GString name;
    std::unique_ptr<PRegistryData> first(key.NextValue(name));
    ASSERT_NE(dynamic_cast<PRegistryDataBinary*>(first.get()), nullptr);
    EXPECT_TRUE(static_cast<PRegistryDataBinary&>(*first).GetData() == Bytes(large));
    std::unique_ptr<PRegistryData> second(key.NextValue(name));
    EXPECT_EQ(Units16(name), longName);
    ASSERT_NE(dynamic_cast<PRegistryDataInt32*>(second.get()), nullptr);
    std::unique_ptr<PRegistryData> third(key.NextValue(name));
    EXPECT_EQ(Units16(name), u"After");
    ASSERT_NE(third, nullptr);
}

TEST_F(RegistryKey, GreekNamesAndTextsRoundTrip)
{
    PRegistryKey key = Made(u"Software\\Κλειδί");
    ASSERT_TRUE(key.SetString(Str(u"Όνομα"), Str(u"Αλφάβητο"), REG_SZ));
    const PRegistryKey reopened(HKEY_CURRENT_USER, Str(u"SOFTWARE\\ΚΛΕΙΔΊ"), KEY_READ);
    ASSERT_TRUE(reopened.Exists());
    std::unique_ptr<PRegistryData> value(reopened.Query(Str(u"όνομα")));
    ASSERT_NE(dynamic_cast<PRegistryDataString*>(value.get()), nullptr);
    EXPECT_EQ(Units16(static_cast<PRegistryDataString&>(*value).GetString()), u"Αλφάβητο");
    PRegistryKey values(reopened);
    ASSERT_TRUE(values.BeginEnumerateValue());
    GString name;
    std::unique_ptr<PRegistryData> walked(values.NextValue(name));
    EXPECT_EQ(Units16(name), u"Όνομα");
}

}  // namespace

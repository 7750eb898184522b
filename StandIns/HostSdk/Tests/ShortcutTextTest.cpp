// Shortcut texts: modifiers in any order and case, one key, and the texts
// the host rejects; through the utilities' op 5 as the plug-in calls it.
#include "HostSdkFixture.h"
#include "IShortcutUtils.h"
#include "ShortcutText.h"
#include "UtilsBoss.h"

using HostSdk::ShortcutText;

namespace {

// One accepted text with the key kind, code and modifier bits Parse must give, and the canonical
// text Format must make from them.
struct Accepted {
    const char16_t* text;
    VirtualKey::Kind kind;
    char16_t code;
    int16_t modifiers;
    const char* canonical;
};

// Modifiers may come in any order and case and are written back as Ctrl, Alt, Shift; a letter is
// stored upper-case, so "shift+ALT+e" gives code 'E' and "Alt+Shift+E"; named keys such as
// "pagedown" get their canonical spelling.
const Accepted kAccepted[] = {
    {u"Alt+Shift+E", VirtualKey::kCharacter, u'E', kShortcutAlt | kShortcutShift, "Alt+Shift+E"},
    {u"Shift+Alt+E", VirtualKey::kCharacter, u'E', kShortcutAlt | kShortcutShift, "Alt+Shift+E"},
    {u"shift+ALT+e", VirtualKey::kCharacter, u'E', kShortcutAlt | kShortcutShift, "Alt+Shift+E"},
    {u"Shift+Ctrl+Alt+F5", VirtualKey::kNamed, 0x74,
     kShortcutControl | kShortcutAlt | kShortcutShift, "Ctrl+Alt+Shift+F5"},
    {u"E", VirtualKey::kCharacter, u'E', 0, "E"},
    {u"Ctrl+1", VirtualKey::kCharacter, u'1', kShortcutControl, "Ctrl+1"},
    {u"Ctrl+/", VirtualKey::kCharacter, u'/', kShortcutControl, "Ctrl+/"},
    {u"Alt+pagedown", VirtualKey::kNamed, 0x22, kShortcutAlt, "Alt+PageDown"},
    {u"Ctrl+Shift+Tab", VirtualKey::kNamed, 0x09, kShortcutControl | kShortcutShift,
     "Ctrl+Shift+Tab"},
    {u"F15", VirtualKey::kNamed, 0x7E, 0, "F15"},
};

// Rejected: empty text, a missing key or modifier beside a plus, a repeated or unknown modifier,
// the key before a modifier, a two-letter key, spaces, F16, a non-ASCII letter, modifiers with no
// key, and a space as the key.
const char16_t* const kRejected[] = {
    u"",        u"Alt+",          u"+E",         u"Alt+Alt+E",   u"Super+E",
    u"E+Alt",   u"Alt+Shift+EE",  u"Alt+Foo",    u"Alt + E",     u"Ctrl+F16",
    u"Alt+\u00C9", u"Ctrl+Alt",   u"Alt++",      u"Ctrl+ ",      u"Shift+Shift+Shift+A"};

}  // namespace

TEST(ShortcutTextTest, ModifiersInAnyOrderGiveOneKeyAndItsBits)
{
    for (const Accepted& entry : kAccepted) {
        const std::u16string text = entry.text;
        SCOPED_TRACE(entry.canonical);
        VirtualKey key;
        // Outputs start at -1 and false, values Parse must overwrite.
        int16_t modifiers = -1;
        bool named = false;
        ASSERT_TRUE(ShortcutText::Parse(text, key, modifiers, named));
        EXPECT_EQ(key.GetKind(), entry.kind);
        EXPECT_EQ(key.GetCode(), entry.code);
        EXPECT_EQ(modifiers, entry.modifiers);
        EXPECT_EQ(named, entry.kind == VirtualKey::kNamed);
        EXPECT_EQ(ShortcutText::Format(key, modifiers), entry.canonical);
    }
}

TEST(ShortcutTextTest, TextsOutsideTheGrammarAreRejectedAndLeaveTheOutputs)
{
    for (const char16_t* text : kRejected) {
        VirtualKey key;
        // Outputs start at values no rejected text would produce, so any write by a failing Parse
        // shows.
        key.Set(VirtualKey::kCharacter, u'Q');
        int16_t modifiers = 42;
        bool named = true;
        EXPECT_FALSE(ShortcutText::Parse(text, key, modifiers, named))
            << std::string(std::u16string(text).begin(), std::u16string(text).end());
        EXPECT_EQ(key.GetCode(), u'Q');
        EXPECT_EQ(modifiers, 42);
        EXPECT_TRUE(named);
    }
}

TEST(ShortcutTextTest, TheKeyIsThreeBytesKindThenCodeLowByteFirst)
{
    VirtualKey key;
    ASSERT_TRUE([&] {
        int16_t modifiers = 0;
        bool named = false;
        return ShortcutText::Parse(u"F10", key, modifiers, named);
    }());
    // F10 comes out as three bytes: the kind kNamed, then code 0x79 low byte first, then the high
    // byte 0x00.
    EXPECT_EQ(key.bytes[0], VirtualKey::kNamed);
    EXPECT_EQ(key.bytes[1], 0x79);
    EXPECT_EQ(key.bytes[2], 0x00);
}

TEST_F(HostSdkTest, TheUtilitiesParseAsTheHostDoesAndRejectUnknownTexts)
{
    auto* utils = static_cast<IShortcutUtils*>(UtilsBoss::QueryUtils(IShortcutUtils::kDefaultIID));
    ASSERT_NE(utils, nullptr);
    VirtualKey key;
    int16_t modifiers = 0;
    bool16 named = kTrue;
    EXPECT_EQ(utils->ParseShortcutString(PMString("Shift+Alt+E"), &key, &modifiers, &named),
              kSuccess);
    EXPECT_EQ(key.GetCode(), u'E');
    EXPECT_EQ(modifiers, kShortcutAlt | kShortcutShift);
    EXPECT_EQ(named, kFalse);
    // On success the ledger records the canonical text.
    EXPECT_EQ(LastRecord().result, "kSuccess \"Alt+Shift+E\"");

    // Unlike ShortcutText::Parse, the utility clears its outputs on failure: the key's kind
    // becomes kNone and the modifiers 0.
    EXPECT_EQ(utils->ParseShortcutString(PMString("Hyper+E"), &key, &modifiers, &named), kFailure);
    EXPECT_EQ(key.GetKind(), VirtualKey::kNone);
    EXPECT_EQ(modifiers, 0);
    EXPECT_EQ(LastRecord().result, "kFailure");
    // Null outputs are skipped.
    EXPECT_EQ(utils->ParseShortcutString(PMString("Ctrl+Home"), nullptr, nullptr, nullptr), kSuccess);
    utils->Release();
}

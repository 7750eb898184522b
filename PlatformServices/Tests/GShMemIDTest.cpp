// Identifiers of shared kernel objects, their special table and the name
// prefixes.
#include "GShMemID.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "GIPPrefix.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "SharedMemoryTestSupport.h"
#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "TestChild.h"

namespace {

using namespace SharedMemoryTests;

// Texts need the encodings as the core layer starts them.
using ShMemIDs = StringsTest;

// A candidate identifier text, and whether GShMemID accepts it.
struct TextCase {
    const char* text;
    bool valid;
};

TEST_F(ShMemIDs, OnlyLettersDigitsAndUnderscore)
{
    const TextCase cases[] = {
        {"", true},      {"P1234MQ99", true}, {"a_Z_09", true}, {"a-b", false},      {"a b", false},
        {"a.b", false},  {"a\\b", false},     {"a/b", false},   {"\xC3\xA9t\xC3\xA9", false},
        {"tab\t", false}, {"%41", false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A valid text raises nothing, which shows as 0. Each invalid text raises 40162 from every
        // one of the three constructors: C string, buffer and UTF-8 GString.
        const int32_t expected = c.valid ? 0 : 40162;
        EXPECT_EQ(RaisedID([&] { GShMemID id(c.text); }), expected);
        EXPECT_EQ(RaisedID([&] { GShMemID id{GBuffer(c.text)}; }), expected);
        EXPECT_EQ(RaisedID([&] { GShMemID id{GString(c.text, GUTF8Encoding::GetInstance(), true)}; }), expected);
    }
    // An empty text is valid and gives an empty identifier, like the default constructor.
    EXPECT_TRUE(GShMemID("").IsEmpty());
    EXPECT_TRUE(GShMemID().IsEmpty());
    EXPECT_EQ(TextOf(GShMemID("P1234MQ99")), "P1234MQ99");
}

TEST_F(ShMemIDs, ABufferWithAZeroByteIsRefused)
{
    // A buffer keeps its three-byte length, so the zero byte inside it is checked as a character
    // and refused.
    const unsigned char bytes[] = {'a', 0, 'b'};
    EXPECT_EQ(RaisedID([&] { GShMemID id{GBuffer(bytes, 3)}; }), 40162);
}

TEST_F(ShMemIDs, TextMustBeASCIIAndComeBackUnchanged)
{
    // Valid letters in UTF-16 convert; a letter beyond ASCII does not.
    const char16_t plain[] = u"Queue_7";
    const char16_t accented[] = u"Caf\u00E9";
    // The lengths are in bytes of UTF-16 data: 14 for the seven units of "Queue_7", and 8 for the
    // four units of the accented word.
    const GString fromUnicode(reinterpret_cast<const unsigned char*>(plain), 14, GUnicodeEncoding::GetInstance(), true);
    EXPECT_EQ(TextOf(GShMemID(fromUnicode)), "Queue_7");
    const GString notASCII(reinterpret_cast<const unsigned char*>(accented), 8, GUnicodeEncoding::GetInstance(), true);
    EXPECT_EQ(RaisedID([&] { GShMemID id(notASCII); }), 40162);
    EXPECT_TRUE(GShMemID(GString()).IsEmpty());
}

TEST_F(ShMemIDs, JoinsWithoutSeparator)
{
    // += changes the identifier in place. + leaves its operands alone, so id is still "P4711"
    // after joined is built.
    GShMemID id("P");
    id += GShMemID("4711");
    const GShMemID joined = id + GShMemID("MQ") + GShMemID("123");
    EXPECT_EQ(TextOf(joined), "P4711MQ123");
    EXPECT_EQ(TextOf(id), "P4711");
    EXPECT_EQ(TextOf(GShMemID() + GShMemID("x")), "x");
}

TEST_F(ShMemIDs, SpecialIDsLiveFromInitializeToFinalize)
{
    // Before Initialize the special table is empty, so even a number listed below gives an empty
    // identifier.
    EXPECT_TRUE(GShMemID::GetSpecialID(201).IsEmpty());
    GShMemID::Initialize();
    // The numbers 0, 4, 999 and -1 have no entry and give an empty identifier.
    const std::pair<int32_t, const char*> table[] = {
        {1, "P"}, {2, "G"}, {3, "M"}, {101, "MQ"}, {102, "PS"}, {201, "GIPC"}, {202, "GIPCTest"},
        {0, ""},  {4, ""},  {999, ""}, {-1, ""},
    };
    for (const auto& entry : table)
        EXPECT_EQ(TextOf(GShMemID::GetSpecialID(entry.first)), entry.second) << entry.first;
    GShMemID::Initialize();  // again: the same table
    EXPECT_EQ(TextOf(GShMemID::GetSpecialID(202)), "GIPCTest");
    // Finalize empties the table again, so entry 1 is empty afterwards.
    GShMemID::Finalize();
    EXPECT_TRUE(GShMemID::GetSpecialID(1).IsEmpty());
}

TEST_F(ShMemIDs, MaxLengthFollowsTheMutexPrefix)
{
    const std::pair<const char*, const char*> systems[] = {
        {"5.0.2195", "254"}, {"5.1.2600", "254"}, {"5.2.3790", "254"},  // 3003, 3005, 3007/3008
        {"6.0.6002", "247"}, {"6.1.7601", "247"}, {"6.3.9600", "247"},
    };
    for (const auto& system : systems) {
        for (const char* product : {"workstation", "server"}) {
            // Each combination runs in a child process, so its environment settings reach no other
            // case. Across the cases, only the version string changes the expected length, not the
            // product.
            const std::string length = RunInChild([&] {
                setenv("STANDIN_WINVER", system.first, 1);
                setenv("STANDIN_PRODUCT", product, 1);
                return std::to_string(int32_t(GShMemID::cMaxLength));
            });
            EXPECT_EQ(length, system.second) << system.first << " " << product;
        }
    }
}

// Each of the four known prefix IDs gives a fixed text, while IDs 4 and -1 give a null pointer.
TEST(GIPPrefix, TheFourPrefixes)
{
    EXPECT_STREQ(GIPPrefix::GetPrefix(GIPPrefix::cDefault), "QvlDef");
    EXPECT_STREQ(GIPPrefix::GetPrefix(GIPPrefix::cMutex), "QvlMtx");
    EXPECT_STREQ(GIPPrefix::GetPrefix(GIPPrefix::cSharedMemory), "QvlShD");
    EXPECT_STREQ(GIPPrefix::GetPrefix(GIPPrefix::cSharedMemoryLock), "QvlShL");
    EXPECT_EQ(GIPPrefix::GetPrefix(GIPPrefix::ID(4)), nullptr);
    EXPECT_EQ(GIPPrefix::GetPrefix(GIPPrefix::ID(-1)), nullptr);
}

}  // namespace

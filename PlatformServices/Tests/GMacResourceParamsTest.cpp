/*
 * Tests how GMacResourceData turns its resource ID, offset, length and name bytes into string
 * parameters and back. GetParams writes four entries, including a signed ID and an offset beyond
 * the int32 range. SetParams changes only the fields whose keys are present. On writing, a name is
 * stored in the first encoding that can hold it, Mac Roman before Shift-JIS. On reading, name
 * bytes are decoded as Mac Roman first.
 */
#include <gtest/gtest.h>

#include "GDict.h"
#include "GMacResourceData.h"
#include "GShiftJISEncoding.h"
#include "GMacRomanEncoding.h"
#include "GString.h"
#include "MacResourceTestSupport.h"
#include "../../FrameworkCore/Tests/StringTestSupport.h"

namespace {

using namespace MacResourceTest;

// The fixture reuses the shared resource-fork test base with nothing added.
class GMacResourceParamsTest : public MacResourceTestBase {};

GString Value(const GDict<GString, GString>& params, const char* key)
{
    // An absent key yields "<missing>", so a failing check shows the gap instead of dereferencing
    // null.
    const GString* value = params.Lookup(GString(key));
    return value ? *value : GString("<missing>");
}

TEST_F(GMacResourceParamsTest, GetParamsWritesNumbersAndAMacRomanName)
{
    GMacResourceData data;
    data.SetResourceID(-2);
    // 4000000000 is above the int32 maximum, so the written text shows whether the offset is kept
    // without wrapping.
    data.SetOffset(4000000000u);
    data.SetLength(17);
    data.SetName(GBuffer("Caf\x8E"));  // "Café" in Mac Roman
    GDict<GString, GString> params;
    data.GetParams(params);
    EXPECT_EQ(params.GetCount(), 4);
    EXPECT_EQ(Value(params, "MacResourceID"), GString("-2"));
    EXPECT_EQ(Value(params, "MacResourceOffset"), GString("4000000000"));
    EXPECT_EQ(Value(params, "MacResourceLength"), GString("17"));
    EXPECT_EQ(Value(params, "MacResourceName"), UnicodeString(u"Caf\u00E9"));
}

TEST_F(GMacResourceParamsTest, SetParamsSetsOnlyThePresentFields)
{
    GMacResourceData data;
    // These prior values show that keys missing from params leave their fields untouched.
    data.SetResourceID(9);
    data.SetName(GBuffer("old"));
    GDict<GString, GString> params;
    params.Set(GString("MacResourceOffset"), GString("4000000000"));
    params.Set(GString("MacResourceLength"), GString("12"));
    data.SetParams(params);
    EXPECT_EQ(data.GetResourceID(), 9);
    EXPECT_EQ(StreamTest::Str(data.GetName()), "old");
    EXPECT_EQ(data.GetOffset(), 4000000000u);
    EXPECT_EQ(data.GetLength(), 12u);
    // Adding the ID key changes the ID only on the next SetParams call.
    params.Set(GString("MacResourceID"), GString("501"));
    data.SetParams(params);
    EXPECT_EQ(data.GetResourceID(), 501);
}

// A Japanese name is no Mac Roman text: it is stored as Shift-JIS, the next
// encoding of the list; a Latin name stays Mac Roman. The bytes come from the
// encodings' own tables.
TEST_F(GMacResourceParamsTest, NamesTakeTheFirstEncodingThatHoldsThem)
{
    const struct {
        std::u16string text;
        const GEncoding* encoding;
    } cases[] = {{u"Caf\u00E9 \u2122", GMacRomanEncoding::GetInstance()},
                 {u"\u65E5\u672C\u8A9E", GShiftJISEncoding::GetInstance()}};
    for (const auto& c : cases) {
        const GString text = UnicodeString(c.text);
        GDict<GString, GString> params;
        params.Set(GString("MacResourceName"), text);
        GMacResourceData data;
        data.SetParams(params);
        GBuffer expected;
        // Asserting the return of 1 stops the case when the conversion fails, before any
        // comparison.
        ASSERT_EQ(text.GetBuffer(expected, c.encoding), 1);
        EXPECT_EQ(StreamTest::Str(data.GetName()), StreamTest::Str(expected));
        GDict<GString, GString> back;
        data.GetParams(back);
        // The round trip is checked only for Mac Roman, since reading tries Mac Roman first, as
        // the end of this test shows.
        if (c.encoding == GMacRomanEncoding::GetInstance()) {
            EXPECT_EQ(Value(back, "MacResourceName"), text);
        }
    }
    // Shift-JIS bytes are also Mac Roman text, which comes first on reading.
    GMacResourceData japanese;
    japanese.SetName(GBuffer("\x93\xFA\x96\x7B"));
    GDict<GString, GString> params;
    japanese.GetParams(params);
    // The expected text is the same four bytes read as Mac Roman.
    EXPECT_EQ(Value(params, "MacResourceName"), GString("\x93\xFA\x96\x7B", GMacRomanEncoding::GetInstance(), true));
}

}  // namespace

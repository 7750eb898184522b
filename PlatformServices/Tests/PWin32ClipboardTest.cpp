// The clipboard through the desktop services' instance, checked against the
// raw blocks the session clipboard holds, within one process and across two.
#include <gtest/gtest.h>

#include <string>

#include "ClipboardTestSupport.h"
#include "GBuffer.h"
#include "GClipboard.h"
#include "GDesktopServicesLayer.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "HelperProcess.h"
#include "PWin32Clipboard.h"
#include "TestChild.h"

using namespace ClipboardTests;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GDesktopServicesLayer::Initialize());
        clipboard = GClipboard::GetInstance();
        ASSERT_NE(clipboard, nullptr);
    }
    void TearDown() override { GDesktopServicesLayer::Finalize(); }

    static GString Text(const std::u16string& units)
    {
        return GString(reinterpret_cast<const unsigned char*>(units.data()), int32_t(units.size() * 2),
                       GUnicodeEncoding::GetInstance(), false);
    }
    static std::string Utf8(const GString& text)
    {
        const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
        return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
    }
    std::string ClipboardText()
    {
        GString text;
        clipboard->GetText(text);
        return Utf8(text);
    }

    GClipboard* clipboard = nullptr;
};

TEST_F(ClipboardTest, TwoLinesJoinedByLineFeedAreOfferedAsUnicodeAndEightBitTextWithCrLf)
{
    clipboard->SetText(Text(u"first line\nsecond \u00e9"));
    EXPECT_EQ(RawFormat(CF_UNICODETEXT), Utf16Bytes(std::u16string(u"first line\r\nsecond \u00e9") + u'\0'));
    EXPECT_EQ(RawFormat(CF_TEXT), std::string("first line\r\nsecond \xe9", 20) + '\0');
    EXPECT_EQ(ClipboardText(), "first line\r\nsecond \xc3\xa9") << "the Unicode form is read back";
    EXPECT_EQ(clipboard->GetTextLength(), 20);
}

TEST_F(ClipboardTest, BytesGoOnAsEightBitTextOnly)
{
    clipboard->SetText(Text(u"replaced"));
    clipboard->SetText(GBuffer("caf\xe9"));
    EXPECT_EQ(RawFormat(CF_TEXT), std::string("caf\xe9", 4) + '\0');
    EXPECT_FALSE(RawFormat(CF_UNICODETEXT)) << "the clipboard was emptied first";
    EXPECT_EQ(ClipboardText(), "caf\xc3\xa9") << "read in the platform encoding";
    EXPECT_EQ(clipboard->GetTextLength(), 4);
}

TEST_F(ClipboardTest, EightBitTextFromAnotherProgramIsReadInThePlatformEncoding)
{
    ASSERT_TRUE(PutRaw(CF_TEXT, std::string("na\xefve\0tail", 10)));
    EXPECT_EQ(ClipboardText(), "na\xc3\xafve") << "up to the terminating zero";
    EXPECT_EQ(clipboard->GetTextLength(), 5);
}

TEST_F(ClipboardTest, AClipboardWithoutTextGivesAnEmptyText)
{
    ASSERT_TRUE(PutRaw(7 /* CF_OEMTEXT */, std::string("x\0", 2)));
    GString text("left over");
    clipboard->GetText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(clipboard->GetTextLength(), 0);
}

TEST_F(ClipboardTest, BlocksWithoutTheirTerminatingZeroAreReadToTheirEndOnly)
{
    // Put by another process, each format in a block of exactly its bytes.
    EXPECT_EQ(RunInChild([] { return PutRaw(CF_TEXT, "abc") ? "put" : "failed"; }), "put");
    EXPECT_EQ(clipboard->GetTextLength(), 3);
    EXPECT_EQ(ClipboardText(), "abc");
    EXPECT_EQ(RunInChild([] { return PutRaw(CF_UNICODETEXT, Utf16Bytes(u"xy\u00fc")) ? "put" : "failed"; }),
              "put");
    EXPECT_EQ(ClipboardText(), "xy\xc3\xbc");
    // An odd last byte is no whole unit.
    ASSERT_TRUE(PutRaw(CF_UNICODETEXT, Utf16Bytes(u"pq") + "r"));
    EXPECT_EQ(ClipboardText(), "pq");
}

TEST_F(ClipboardTest, TextSetInOneProcessIsReadInAnother)
{
    clipboard->SetText(Text(u"from the parent \u20ac"));
    const std::string read = RunInChild([this] { return ClipboardText(); });
    EXPECT_EQ(read, "from the parent \xe2\x82\xac");
    EXPECT_EQ(RunInChild([this] {
                  clipboard->SetText(Text(u"from the child"));
                  return std::string("set");
              }),
              "set");
    EXPECT_EQ(ClipboardText(), "from the child");
}

TEST_F(ClipboardTest, WhileAnotherProcessHoldsTheClipboardNothingIsReadOrChanged)
{
    clipboard->SetText(Text(u"before"));
    {
        HelperProcess holder(WINAPI_CLIPBOARD_HOLDER);
        ASSERT_TRUE(holder.Started());
        EXPECT_EQ(ClipboardText(), "") << "cannot be opened";
        EXPECT_EQ(clipboard->GetTextLength(), 0);
        clipboard->SetText(Text(u"after"));
        clipboard->SetText(GBuffer("bytes"));
        EXPECT_EQ(holder.Reap(), 0);
    }
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(RawFormat(CF_TEXT), std::string("before") + '\0');
}

}  // namespace

// The file-table drag data: the payload's bytes, the table read back, the
// standard file drags, and hostile payloads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "GBufferSupport.h"
#include "GPathName.h"
#include "GQUISupport.h"
#include "GUnicodeEncoding.h"
#include "../../PlatformServices/Tests/PathTestSupport.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// UTF-16LE bytes of a text, written out unit by unit.
QByteArray Utf16LE(const std::u16string& text)
{
    QByteArray bytes;
    for (char16_t unit : text) {
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

QByteArray Utf16BE(const std::u16string& text)
{
    QByteArray bytes;
    for (char16_t unit : text) {
        bytes.append(char(unit >> 8));
        bytes.append(char(unit & 0xFF));
    }
    return bytes;
}

std::unique_ptr<QMimeData> FileTable(const QByteArray& payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("quorvel/filetable"), payload);
    return data;
}

class GQUIFileTableDragTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // As the platform layer sets it at start-up.
        GBufferSupport::SetLineEnding(true, true);
    }

    static std::vector<std::u16string> Read(const QMimeData* data, bool expected = true)
    {
        GTable<GPathName> paths;
        paths.Append(Path(u"C:/left/over"));
        EXPECT_EQ(GQUISupport::ReadFileTableMimeData(data, paths), expected);
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < paths.GetCount(); ++i)
            texts.push_back(Portable(paths[i]));
        return texts;
    }
};

TEST_F(GQUIFileTableDragTest, PayloadIsTheTableTextOfEachPathOnceInUtf16LE)
{
    GTable<GPathName> paths;
    paths.Append(Path(u"C:/Docs/Report.pdf"));
    paths.Append(Path(u"C:/Docs/Say \"hi\" back\\slash.pdf"));
    paths.Append(Path(u"C:/Docs/Report.pdf"));
    paths.Append(GPathName(UnicodeString(u"C:/Docs/Cafe\u0301.pdf", false)));
    paths.Append(Path(u"C:/Docs/Caf\u00e9.pdf"));
    ASSERT_EQ(paths[3].GetCrossPlatformString().GetBuffer(GUnicodeEncoding::GetInstance()).GetLength(),
              int32_t(sizeof(u"C:/Docs/Cafe\u0301.pdf") - 2));

    std::unique_ptr<QMimeData> data(GQUISupport::CreateFileTableMimeData(paths));
    EXPECT_THAT(data->formats(), ElementsAre("quorvel/filetable"));
    const QByteArray expected = Utf16LE(
        u"\uFEFF#BEGINTABLE\r\n"
        u"\"C:/Docs/Report.pdf\"\r\n"
        u"\"C:/Docs/Say \\\"hi\\\" back\\\\slash.pdf\"\r\n"
        u"\"C:/Docs/Caf\u00e9.pdf\"\r\n"
        u"#ENDTABLE\r\n");
    EXPECT_EQ(data->data(QStringLiteral("quorvel/filetable")).toHex(' ').toStdString(),
              expected.toHex(' ').toStdString());

    EXPECT_THAT(Read(data.get()),
                ElementsAre(u"C:/Docs/Report.pdf", u"C:/Docs/Say \"hi\" back\\slash.pdf",
                            u"C:/Docs/Caf\u00e9.pdf"));

    GTable<GPathName> none;
    std::unique_ptr<QMimeData> empty(GQUISupport::CreateFileTableMimeData(none));
    EXPECT_EQ(empty->data(QStringLiteral("quorvel/filetable")),
              Utf16LE(u"\uFEFF#BEGINTABLE\r\n#ENDTABLE\r\n"));
    EXPECT_THAT(Read(empty.get()), IsEmpty());
}

// Payloads written by hand as other writers may make them.
TEST_F(GQUIFileTableDragTest, ReaderTakesTableTextsInEitherByteOrderComposed)
{
    const struct {
        const char* what;
        QByteArray payload;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"decomposed", Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/Cafe\u0301\"\r\n#ENDTABLE\r\n"),
         {u"C:/Caf\u00e9"}},
        {"repeats kept", Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/a\"\r\n\"C:/a\"\r\n#ENDTABLE\r\n"),
         {u"C:/a", u"C:/a"}},
        {"big-endian", Utf16BE(u"\uFEFF#BEGINTABLE\r\n\"C:/x y\"\r\n\"Z:/etc\"\r\n#ENDTABLE\r\n"),
         {u"C:/x y", u"Z:/etc"}},
        {"LF only", Utf16LE(u"\uFEFF#BEGINTABLE\n\"C:/a\"\n#ENDTABLE\n"), {u"C:/a"}},
        {"zero unit ends it",
         Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/a\"\r\n") + QByteArray(2, '\0') +
             Utf16LE(u"\"C:/b\"\r\n#ENDTABLE\r\n"),
         {u"C:/a"}},
        {"odd last byte dropped",
         Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/a\"\r\n#ENDTABLE\r\n") + QByteArray(1, 'x'),
         {u"C:/a"}},
        {"no end marker", Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/a\"\r\n\"C:/b\""), {u"C:/a", u"C:/b"}},
        {"open quote", Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/a\"\r\n\"C:/b"), {u"C:/a"}},
        // Without a mark the text is taken in the platform's code page.
        {"unmarked eight-bit", QByteArray("#BEGINTABLE\r\n\"C:/Caf\xe9\"\r\n#ENDTABLE\r\n"),
         {u"C:/Caf\u00e9"}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Read(FileTable(c.payload).get()), ElementsAreArray(c.expected)) << c.what;
}

TEST_F(GQUIFileTableDragTest, PayloadsThatAreNoTableTextGiveFalseAndNoPaths)
{
    const struct {
        const char* what;
        QByteArray payload;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray(1, '#')},
        {"mark only", Utf16LE(u"\uFEFF")},
        {"no begin marker", Utf16LE(u"\uFEFF\"C:/a\"\r\n#ENDTABLE\r\n")},
        {"dictionary", Utf16LE(u"\uFEFF#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n")},
        {"zero first", QByteArray(2, '\0') + Utf16LE(u"#BEGINTABLE\r\n")},
        {"unmarked UTF-16", Utf16LE(u"#BEGINTABLE\r\n\"C:/a\"\r\n#ENDTABLE\r\n")},
        {"lone surrogates", Utf16LE(u"\uFEFF") + QByteArray("\x00\xD8\x00\xDC\x00\xD8", 6)},
        {"1 MB of units", Utf16LE(u"\uFEFF" + std::u16string(512 * 1024, u'A'))},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Read(FileTable(c.payload).get(), false), IsEmpty()) << c.what;
}

TEST_F(GQUIFileTableDragTest, LargeHostilePayloadsEndWithATable)
{
    // One quoted text of half a million units, never closed.
    const std::u16string longText(512 * 1024, u'x');
    const auto open = Read(FileTable(Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/a\"\r\n\"" + longText)).get());
    EXPECT_THAT(open, ElementsAre(u"C:/a"));
    // The same text closed is one path.
    const auto closed = Read(FileTable(Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/" + longText + u"\"\r\n#ENDTABLE\r\n")).get());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].size(), longText.size() + 3);
    // A table of many short texts.
    std::u16string many = u"\uFEFF#BEGINTABLE\r\n";
    for (int i = 0; i < 20000; ++i)
        many += u"\"C:/f\"\r\n";
    EXPECT_EQ(Read(FileTable(Utf16LE(many)).get()).size(), 20000u);
}

TEST_F(GQUIFileTableDragTest, FileManagerDragsGiveTheirLocalFilesInWindowsForm)
{
    const QString driveC = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) + QStringLiteral("/drive_c");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(driveC + QStringLiteral("/Docs/Caf\u00e9 1.pdf")),
                  QUrl(QStringLiteral("https://example.com/remote.pdf")),
                  QUrl::fromLocalFile(QStringLiteral("/etc/hosts"))});
    EXPECT_THAT(Read(&data), ElementsAre(u"C:/Docs/Caf\u00e9 1.pdf", u"Z:/etc/hosts"));

    // The file table wins over the list when both are there.
    std::unique_ptr<QMimeData> both = FileTable(Utf16LE(u"\uFEFF#BEGINTABLE\r\n\"C:/t\"\r\n#ENDTABLE\r\n"));
    both->setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hosts"))});
    EXPECT_THAT(Read(both.get()), ElementsAre(u"C:/t"));
}

TEST_F(GQUIFileTableDragTest, OtherDataGivesFalseAndEmptiesThePaths)
{
    QMimeData text;
    text.setText(QStringLiteral("C:/not/a/drag"));
    EXPECT_THAT(Read(&text, false), IsEmpty());
    EXPECT_THAT(Read(nullptr, false), IsEmpty());
}

}  // namespace

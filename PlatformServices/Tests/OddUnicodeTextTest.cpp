// UTF-16 text of an odd number of bytes ends in half a unit. Every Windows
// call gets the text's whole units only: the half unit is dropped, and no call
// reads beyond the text's block (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GLockFile.h"
#include "GPrefFileModule.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"
#include "PrefTestSupport.h"
#include "../Win32/Sources/PWin32FileSystemText.h"
#include "TestSandbox.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

// The units of `whole` followed by the half unit `tail`: one byte alone, or
// a whole unit and then one byte (texts of 1 and 3 bytes after the whole part).
GString OddText(const std::u16string& whole, const std::string& tail)
{
    std::string bytes(reinterpret_cast<const char*>(whole.data()), 2 * whole.size());
    bytes += tail;
    return GString(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()),
                   GUnicodeEncoding::GetInstance(), false);
}

std::u16string Units(const GString& text)
{
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    return std::u16string(reinterpret_cast<const char16_t*>(units.GetPtr()), size_t(units.GetLength() / 2));
}

struct Tail {
    const char* bytes;
    int length;
    const char* meaning;  // what the whole units of the tail say
};

// A one-byte tail ('Q' alone) and a three-byte one ('x', then 'Q' alone).
const Tail cTails[] = {{"Q", 1, ""}, {"x\0Q", 3, "x"}};

class OddUnicodeText : public FileObjectTest {
protected:
    static GPathName OddPath(const std::u16string& whole, const Tail& tail)
    {
        const GString text = OddText(whole, std::string(tail.bytes, size_t(tail.length)));
        EXPECT_EQ(text.GetEncodedBuffer().GetLength() % 2, 1) << "the text keeps its half unit";
        return GPathName(text);
    }
    static std::u16string Wide(const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); }
};

}  // namespace

// The path drops the half unit as it normalises its text, so that names made
// from it (a leaf replaced, an extension added) stay whole units too; and the
// text handed to a Windows call is bounded by whole units whatever it holds.
TEST_F(OddUnicodeText, PathsAndWindowsCallsTakeTheWholeUnits)
{
    for (const Tail& tail : cTails) {
        SCOPED_TRACE(tail.meaning);
        const std::u16string whole = u"C:/dir/name" + Wide(tail.meaning);
        GPathName path = OddPath(u"C:/dir/name", tail);
        EXPECT_EQ(Units(path.GetCrossPlatformString()), whole);
        EXPECT_EQ(path.GetCrossPlatformString().GetEncodedBuffer().GetLength() % 2, 0);
        EXPECT_EQ(path, GPathName(UnicodeString(whole)));
        path.ReplaceLeaf(path.GetLeaf() + GString(".tmp"));
        EXPECT_EQ(Units(path.GetCrossPlatformString()), whole + u".tmp");

        const GString odd = OddText(u"C:\\dir\\name", std::string(tail.bytes, size_t(tail.length)));
        EXPECT_EQ(PWin32FileSystemText::Wide(odd), u"C:\\dir\\name" + Wide(tail.meaning));
    }
}

TEST_F(OddUnicodeText, AFileIsMadeOpenedAndMeasuredUnderTheWholeUnits)
{
    for (const Tail& tail : cTails) {
        const std::string name = std::string("odd/name") + tail.meaning;
        SCOPED_TRACE(name);
        const GPathName path = OddPath(u"C:/odd/name", tail);
        {
            GFileOutStream out(path, true);
            out.Write(GBuffer("content"));
        }
        EXPECT_EQ(ReadText(name), "content");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(CPosix("odd")),
                                std::filesystem::directory_iterator()),
                  1)
            << "no other file was made";
        EXPECT_TRUE(FileSystem::FileExists(path));
        GFileInStream in(path);
        GBuffer data;
        EXPECT_EQ(in.Read(data, 100), 7);
        EXPECT_EQ(in.GetLength(), 7);
        std::filesystem::remove_all(CPosix("odd"));
    }
}

TEST_F(OddUnicodeText, ALockFileLiesUnderTheWholeUnits)
{
    for (const Tail& tail : cTails) {
        const std::string name = std::string("locks/held") + tail.meaning;
        SCOPED_TRACE(name);
        std::filesystem::create_directories(CPosix("locks"));
        GLockFile lock(OddPath(u"C:/locks/held", tail));
        ASSERT_TRUE(lock.Lock(GLockFile::cExclusiveLock));
        EXPECT_TRUE(Exists(name));
        EXPECT_FALSE(OtherCanOpen(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE))
            << "the lock holds that very file";
        lock.UnLock();
        std::filesystem::remove_all(CPosix("locks"));
    }
}

TEST_F(OddUnicodeText, APreferenceFileIsWrittenAndReadUnderTheWholeUnits)
{
    for (const Tail& tail : cTails) {
        const std::string name = std::string("prefs/user") + tail.meaning;
        SCOPED_TRACE(name);
        {
            GPrefFileModule writer(OddPath(u"C:/prefs/user", tail), GUTF8Encoding::GetInstance());
            writer.Set(GBuffer("G"), GBuffer("k"), GString("v"));
            writer.FlushPrefs();
        }
        EXPECT_EQ(ReadText(name),
                  "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
        GPrefFileModule reader(OddPath(u"C:/prefs/user", tail), GUTF8Encoding::GetInstance());
        EXPECT_EQ(ContentsOf(reader), (PrefContents{{"G", {{"k", u"v"}}}}));
        std::filesystem::remove_all(CPosix("prefs"));
    }
}

TEST_F(OddUnicodeText, TheUniversalNameOfANetworkPathEndsWithTheWholeUnits)
{
    const std::string share = TestSandboxRoot() + "/servers/projects";
    std::filesystem::create_directories(share);
    setenv("STANDIN_NETDRIVES", ("N:=\\\\fileserver\\projects=>" + share).c_str(), 1);
    for (const Tail& tail : cTails) {
        SCOPED_TRACE(tail.meaning);
        EXPECT_EQ(Units(OddPath(u"N:/dir/f", tail).GetUNCPathString()),
                  u"\\\\fileserver\\projects\\dir\\f" + Wide(tail.meaning));
        EXPECT_EQ(Units(OddPath(u"C:/dir/f", tail).GetUNCPathString()).substr(0, 2), u"\\\\");
    }
}

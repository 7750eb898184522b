// The path seam between Qt's POSIX paths and the Win32 forms the stand-in
// takes: both ways over a table, and a file crossing from a Win32 call to Qt.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "EncodingTestSupport.h"
#include "GBQCNativePath.h"
#include "TestSandbox.h"

using namespace GBQCNativePath;

namespace {

QString Backslashed(QString path)
{
    return path.replace(u'/', u'\\');
}

class NativePathTest : public ::testing::Test {
protected:
    NativePathTest()
        : mRoot(QString::fromStdString(TestSandboxRoot())),
          mNetDrives("STANDIN_NETDRIVES",
                     "N:=\\\\server\\share=>" + TestSandboxRoot() + "/net;" +
                         "\\\\files\\docs=>" + TestSandboxRoot() + "/docs"),
          mHost("STANDIN_HOST", "testhost")
    {
    }
    const QString mRoot;

private:
    ScopedEnvironment mNetDrives;
    ScopedEnvironment mHost;
};

}  // namespace

TEST_F(NativePathTest, ToWin32)
{
    const struct {
        QString qt;
        QString win32;
    } cases[] = {
        {mRoot + "/drive_c/Users/x.txt", U("C:\\Users\\x.txt")},
        {mRoot + "/drive_c", U("C:\\")},
        {mRoot + "/drive_c_not/x", "Z:" + Backslashed(mRoot) + "\\drive_c_not\\x"},
        {U("/tmp/a b/é.txt"), U("Z:\\tmp\\a b\\é.txt")},
        {U("/"), U("Z:\\")},
        {mRoot + "/net/reports/q1.pdf", U("N:\\reports\\q1.pdf")},
        {mRoot + "/docs/a", U("\\\\files\\docs\\a")},
        {mRoot, "Z:" + Backslashed(mRoot)},
        // Texts in drive or UNC form keep their text with backslashes.
        {U("C:/a/b"), U("C:\\a\\b")},
        {U("q:\\a/b"), U("q:\\a\\b")},
        {U("//server/share/x"), U("\\\\server\\share\\x")},
        {U("\\\\?\\C:\\very\\long"), U("\\\\?\\C:\\very\\long")},
        {U("//?/C:/x"), U("\\\\?\\C:\\x")},
        {U("\\\\?\\UNC\\server\\share\\x"), U("\\\\?\\UNC\\server\\share\\x")},
        // Relative paths change their separators only.
        {U("a/b/c.txt"), U("a\\b\\c.txt")},
        {U("../up"), U("..\\up")},
        {U("name"), U("name")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toWin32(c.qt), c.win32) << c.qt.toStdString();
}

TEST_F(NativePathTest, FromWin32)
{
    const struct {
        QString win32;
        QString qt;
    } cases[] = {
        {U("C:\\Users\\x.txt"), mRoot + "/drive_c/Users/x.txt"},
        {U("c:/Users/x.txt"), mRoot + "/drive_c/Users/x.txt"},
        {U("C:\\"), mRoot + "/drive_c"},
        {U("Z:\\tmp\\a b\\é.txt"), U("/tmp/a b/é.txt")},
        {U("Z:\\"), U("/")},
        {U("N:\\reports\\q1.pdf"), mRoot + "/net/reports/q1.pdf"},
        {U("\\\\server\\share\\reports"), mRoot + "/net/reports"},
        {U("\\\\files\\docs\\a"), mRoot + "/docs/a"},
        {U("\\\\TESTHOST\\C$\\Windows"), mRoot + "/drive_c/Windows"},
        {U("\\\\?\\C:\\very\\long"), mRoot + "/drive_c/very/long"},
        {U("\\\\?\\UNC\\server\\share\\x"), mRoot + "/net/x"},
        // What no drive or share maps keeps its text with forward slashes.
        {U("Q:\\x\\y"), U("Q:/x/y")},
        {U("\\\\nowhere\\share\\x"), U("//nowhere/share/x")},
        {U("C:relative\\x"), U("C:relative/x")},
        {U("a\\b\\c.txt"), U("a/b/c.txt")},
        {U("\\rooted"), U("/rooted")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromWin32(c.win32), c.qt) << c.win32.toStdString();
}

TEST_F(NativePathTest, AbsolutePathsGoThereAndBack)
{
    const QString paths[] = {mRoot + "/drive_c/Program Files/x", mRoot + "/net/a/b",
                             mRoot + "/docs/c", U("/usr/share/doc"), U("/tmp/ä ö/ü"), U("/")};
    for (const QString& path : paths)
        EXPECT_EQ(fromWin32(toWin32(path)), path) << path.toStdString();
}

// A file made by a Win32 call on a path that came through the seam is the
// file Qt reads at the POSIX path, and a folder a Win32 call names comes back
// as a folder Qt sees.
TEST_F(NativePathTest, FilesCrossBetweenWin32AndQt)
{
    const QString folder = mRoot + "/drive_c/Users/Shared ä";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/from win32.txt";
    const QString win32 = toWin32(path);
    ASSERT_EQ(win32, U("C:\\Users\\Shared ä\\from win32.txt"));
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(win32.utf16()), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    const char text[] = "written through CreateFileW";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text, sizeof text - 1, &written, nullptr));
    CloseHandle(file);

    QFile qtFile(path);
    ASSERT_TRUE(qtFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(qtFile.readAll(), QByteArray(text));

    WCHAR buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    ASSERT_GT(length, 0u);
    const QString temp = fromWin32(QString::fromUtf16(buffer, int(length)));
    EXPECT_TRUE(temp.startsWith(mRoot + "/drive_c/")) << temp.toStdString();
    EXPECT_TRUE(QFileInfo(temp).isDir()) << temp.toStdString();
}

// What a tree copy gives, against the same copy made with QFile::copy for
// every file: the same bytes, permissions, dates and attributes for every file
// and folder of a tree with companions, old dates, read-only, hidden and
// executable files, an empty file, a link and a file larger than one block.
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <utime.h>

#include <functional>

#include "FileHandlerTestSupport.h"
#include "FrameworkTestSupport.h"
#include "GBQCNativePath.h"

using namespace FileHandlerTests;

namespace {

const WCHAR* Wide(const QString& text)
{
    return reinterpret_cast<const WCHAR*>(text.utf16());
}

// The file copy the handler was specified with: QFile::copy itself.
class QtFileCopies : public Quorvel::FileHandlerPrimitives {
public:
    QtFileCopies() : mPrevious(Install(this)) {}
    ~QtFileCopies() override { Install(mPrevious == this ? nullptr : mPrevious); }
    bool copyFile(const QString& source, const QString& destination, QString& error) override
    {
        QFile file(source);
        const bool copied = file.copy(destination);
        error = file.errorString();
        return copied;
    }

private:
    FileHandlerPrimitives* mPrevious;
};

QString Attributes(const QString& path)
{
    return QString::number(GetFileAttributesW(Wide(GBQCNativePath::toWin32(path))), 16);
}

// The creation and last-write times the Win32 calls see.
QString Win32Times(const QString& path)
{
    const HANDLE handle =
        CreateFileW(Wide(GBQCNativePath::toWin32(path)), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return "unreadable";
    FILETIME created, written;
    const BOOL read = GetFileTime(handle, &created, nullptr, &written);
    CloseHandle(handle);
    if (!read)
        return "unreadable";
    return QString("%1.%2/%3.%4")
        .arg(created.dwHighDateTime)
        .arg(created.dwLowDateTime)
        .arg(written.dwHighDateTime)
        .arg(written.dwLowDateTime);
}

// One line per entry of a copied tree, relative to it. A file made by the
// copy is dated at the copy, so its dates show only as "new" when they fall
// at or after `start`.
QStringList Describe(const QString& root, qint64 start)
{
    QStringList lines;
    const QDir base(root);
    std::function<void(const QString&)> walk = [&](const QString& folder) {
        for (const QFileInfo& entry : QDir(folder).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                 QDir::Name)) {
            const QString path = entry.absoluteFilePath();
            struct stat info;
            if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
                lines << base.relativeFilePath(path) + " unreadable";
                continue;
            }
            QString line = base.relativeFilePath(path) +
                           QString(" mode=%1 attributes=").arg(info.st_mode, 0, 8) +
                           Attributes(path);
            if (S_ISDIR(info.st_mode)) {
                line += " times=" + Win32Times(path) +
                        QString(" mtime=%1").arg(qint64(info.st_mtime));
                lines << line;
                walk(path);
                continue;
            }
            const qint64 written = qint64(info.st_mtime) * 1000 + info.st_mtim.tv_nsec / 1000000;
            line += QString(" size=%1 sha1=").arg(qint64(info.st_size)) +
                    QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha1).toHex() +
                    (written >= start ? " new" : QString(" mtime=%1").arg(written));
            lines << line;
        }
    };
    walk(root);
    return lines;
}

void SetDate(const QString& path, time_t when)
{
    const struct utimbuf times = {when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

class FileHandlerCopyResult : public FrameworkTest {
protected:
    void MakeSource()
    {
        WriteFile(Work("src/a.txt"), "alpha");
        WriteFile(Work("src/._a.txt"), "fork a");
        WriteFile(Work("src/empty.bin"), QByteArray());
        QByteArray big(300 * 1024 + 17, 0);
        QRandomGenerator random(85);
        for (char& byte : big)
            byte = char(random.bounded(256));
        WriteFile(Work("src/big.bin"), big);
        WriteFile(Work("src/read-only.txt"), "chmod 444");
        ASSERT_TRUE(QFile::setPermissions(Work("src/read-only.txt"), QFile::ReadOwner |
                                                                         QFile::ReadGroup |
                                                                         QFile::ReadOther));
        // Modes where the owner's rights, the user's and the special bits differ.
        for (const auto& file : {std::make_pair("tool.sh", 0750), std::make_pair("group-only", 070),
                                 std::make_pair("no-rights", 0), std::make_pair("set-user", 04755),
                                 std::make_pair("other-exec", 0601)}) {
            WriteFile(Work("src/") + file.first, file.first);
            ASSERT_EQ(chmod(QFile::encodeName(Work("src/") + file.first).constData(),
                            mode_t(file.second)),
                      0);
        }
        WriteFile(Work("src/attribute-read-only.txt"), "read-only attribute");
        ASSERT_TRUE(SetFileAttributesW(
            Wide(GBQCNativePath::toWin32(Work("src/attribute-read-only.txt"))),
            FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
        WriteFile(Work("src/hidden.txt"), "hidden attribute");
        ASSERT_TRUE(SetFileAttributesW(Wide(GBQCNativePath::toWin32(Work("src/hidden.txt"))),
                                       FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(QFile::link(Work("src/a.txt"), Work("src/link-to-a")));
        WriteFile(Work("src/sub/b.txt"), "beta");
        WriteFile(Work("src/sub/._b.txt"), "fork b");
        WriteFile(Work("src/sub/deeper/c.txt"), "gamma");
        WriteFile(Work("src/._sub"), "fork of sub");
        QDir().mkpath(Work("src/empty"));
        WriteFile(Work("._src"), "fork of the folder");
        SetDate(Work("src/a.txt"), 946684800);  // 2000-01-01
        SetDate(Work("src/big.bin"), 978307200);  // 2001-01-01
        SetDate(Work("src/sub/deeper"), 1009843200);  // 2002-01-01
        SetDate(Work("src/sub"), 1041379200);  // 2003-01-01
        SetDate(Work("src/empty"), 1072915200);  // 2004-01-01
        SetDate(Work("src"), 1104537600);  // 2005-01-01
    }

    TestHandler handler;
    LogJournal journal;
};

TEST_F(FileHandlerCopyResult, ATreeCopyGivesWhatQtsFileCopyGives)
{
    MakeSource();
    QDir().mkpath(Work("ours"));
    QDir().mkpath(Work("qt"));
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 1000;
    ASSERT_TRUE(handler.copy(Work("src"), Work("ours/copy"), nullptr));
    {
        QtFileCopies qtCopies;
        ASSERT_TRUE(handler.copy(Work("src"), Work("qt/copy"), nullptr));
    }
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
    const QStringList ours = Describe(Work("ours"), start);
    EXPECT_EQ(ours, Describe(Work("qt"), start));
    EXPECT_EQ(Tree(Work("ours/copy")), Tree(Work("src")));
    EXPECT_EQ(ReadFile(Work("ours/._copy")), QByteArray("fork of the folder"));
    // Every file of the copy is new; every folder keeps its source's dates.
    for (const QString& line : ours)
        EXPECT_TRUE(line.contains(" new") || line.contains(" times=")) << line.toStdString();
    EXPECT_EQ(QFileInfo(Work("ours/copy/sub/deeper")).lastModified().toSecsSinceEpoch(),
              1009843200);
}

// One file at a time, also onto an existing destination and for a file
// without a companion; the failures of the general path stay its own.
TEST_F(FileHandlerCopyResult, AFileCopyGivesWhatQtsFileCopyGives)
{
    MakeSource();
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 1000;
    for (const char* name :
         {"a.txt", "big.bin", "read-only.txt", "tool.sh", "group-only", "no-rights", "set-user",
          "other-exec", "empty.bin", "attribute-read-only.txt", "hidden.txt", "link-to-a"}) {
        SCOPED_TRACE(name);
        WriteFile(Work("ours/") + name, "in the way");
        WriteFile(Work("qt/") + name, "in the way");
        ASSERT_TRUE(handler.copy(Work("src/") + name, Work("ours/") + name, nullptr));
        QtFileCopies qtCopies;
        ASSERT_TRUE(handler.copy(Work("src/") + name, Work("qt/") + name, nullptr));
    }
    EXPECT_EQ(Describe(Work("ours"), start), Describe(Work("qt"), start));
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

TEST_F(FileHandlerCopyResult, FailuresGiveQtsErrorTexts)
{
    WriteFile(Work("elsewhere/x.txt"), "x");
    ASSERT_TRUE(QFile::link(Work("elsewhere"), Work("folder-link")));
    ASSERT_TRUE(QFile::link(Work("missing"), Work("dangling-link")));
    QDir().mkpath(Work("dst"));
    for (const char* name : {"folder-link", "dangling-link"}) {
        SCOPED_TRACE(name);
        journal.lines.clear();
        EXPECT_FALSE(handler.copy(Work(name), Work("dst/") + name, nullptr));
        QFile expected(Work(name));
        ASSERT_FALSE(expected.copy(Work("dst/.~#~") + name));
        EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert,
                                                        "Can't copy file: " + Work("dst/.~#~") +
                                                            name + expected.errorString(),
                                                        "FileHandler::copyFile"}}));
    }
    EXPECT_TRUE(Names(Work("dst")).isEmpty());
}

}  // namespace

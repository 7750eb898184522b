// The file copy without a flush to disk: what it copies itself, and what it
// leaves, untouched, to QFile::copy.

#include <sys/stat.h>
#include <unistd.h>

#include "FileHandlerTestSupport.h"
#include "Sources/UnflushedFileCopy.h"
#include "TestChild.h"

using namespace FileHandlerTests;

namespace {

using Quorvel::CopyFileUnflushed;

// Bytes of every size around the kernel's and the fallback's block sizes.
TEST(UnflushedFileCopy, CopiesTheBytesOfFilesOfEverySize)
{
    for (int size : {0, 1, 4095, 4096, 65535, 65536, 65537, 1 << 20}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 131) ^ (i >> 8));
        const QString source = Work(QString("in-%1").arg(size));
        const QString copy = Work(QString("out-%1").arg(size));
        WriteFile(source, bytes);
        ASSERT_TRUE(CopyFileUnflushed(source, copy));
        EXPECT_EQ(ReadFile(copy), bytes);
    }
}

// A kernel's own file calls itself empty and still has bytes to read.
TEST(UnflushedFileCopy, ReadsAFileThatCallsItselfEmptyToItsEnd)
{
    ASSERT_EQ(QFileInfo("/proc/self/status").size(), 0);
    ASSERT_TRUE(CopyFileUnflushed("/proc/self/status", Work("status")));
    EXPECT_TRUE(ReadFile(Work("status")).startsWith("Name:"));
}

// Nothing is made or changed where QFile::copy is left to answer.
TEST(UnflushedFileCopy, LeavesEverythingElseToQtsCopy)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("taken.txt"), "taken");
    QDir().mkpath(Work("folder"));
    ASSERT_EQ(mkfifo(QFile::encodeName(Work("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Work("missing"), Work("dangling")));
    struct Case {
        const char* what;
        QString source;
        QString destination;
    };
    const Case cases[] = {
        {"an existing destination", Work("a.txt"), Work("taken.txt")},
        {"a destination behind a dangling link", Work("a.txt"), Work("dangling")},
        {"a missing source", Work("missing"), Work("new1")},
        {"a folder", Work("folder"), Work("new2")},
        {"a pipe, without waiting for a writer", Work("pipe"), Work("new3")},
        {"a missing destination folder", Work("a.txt"), Work("nowhere/new4")},
    };
    const QStringList before = Names(Work());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In a child that an alarm ends should the call wait (for the
        // pipe's writer, say): a watchdog, not a speed goal, which a loaded
        // machine holding the process could miss.
        const std::string outcome = RunInChild([&] {
            alarm(20);
            return std::string(CopyFileUnflushed(c.source, c.destination) ? "copied" : "left to Qt");
        });
        EXPECT_EQ(outcome, "left to Qt");
        EXPECT_EQ(Names(Work()), before);
    }
    EXPECT_EQ(ReadFile(Work("taken.txt")), QByteArray("taken"));
    EXPECT_TRUE(QFileInfo(Work("dangling")).isSymLink());
    EXPECT_FALSE(Exists(Work("missing")));
}

}  // namespace

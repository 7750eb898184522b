// An archive that gains entries, or is made anew over an existing one, stays
// whole until the new one is: a write that runs out of room leaves the old
// archive as it was (Info-ZIP's unzip lists and tests it) and no copy beside
// it; a success leaves nothing beside it either.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>
#include <string>

#include "TestChild.h"
#include "TestLimits.h"
#include "ZipArchiver.h"
#include "ZipHelper.h"
#include "ZipWriterTestSupport.h"

using namespace ZipTest;

namespace {

const rlim_t kWriteLimit = 64 * 1024;

// The folder of an archive of three entries made by Info-ZIP's zip, and a
// 200 KiB source of random bytes (which do not deflate below the limit).
struct ReplaceScene {
    QString folder;
    QString archive;
    QString big;
    QByteArray archiveBytes;
};

ReplaceScene MakeReplaceScene()
{
    ReplaceScene scene;
    const QString old = Folder("old");
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        EXPECT_TRUE(WriteFile(old + "/" + name, QByteArray("old entry ") + name));
    scene.folder = Folder("archives");
    scene.archive = scene.folder + "/kept.zip";
    const RunResult made =
        RunProgram("zip", {"-q", scene.archive, "one.txt", "two.txt", "three.txt"}, old);
    EXPECT_EQ(made.exitCode, 0) << made.output.constData();
    scene.archiveBytes = ReadFile(scene.archive);
    QByteArray random(200 * 1024, '\0');
    QRandomGenerator generator(102);
    for (char& c : random)
        c = char(generator.bounded(256));
    scene.big = Folder("sources") + "/big.bin";
    EXPECT_TRUE(WriteFile(scene.big, random));
    return scene;
}

// What Info-ZIP's unzip finds: the listing of names and the test's verdict.
QString UnzipNames(const QString& archive)
{
    const RunResult listed = RunProgram("unzip", {"-Z1", archive});
    return listed.exitCode == 0 ? QString::fromUtf8(listed.output).trimmed()
                                : QStringLiteral("<not a zip: %1>").arg(listed.exitCode);
}

int UnzipTest(const QString& archive)
{
    return RunProgram("unzip", {"-tq", archive}).exitCode;
}

struct ReplaceWay {
    const char* name;
    // Adds the big source to the archive (or makes it anew with it); the
    // outcome as text: the results of the calls and the lines logged.
    std::function<std::string(const ReplaceScene&)> run;
    // The names the archive holds after a run without limit.
    QString namesAfter;
    // The outcome of a run under the limit.
    std::function<std::string(const ReplaceScene&)> failed;
};

std::string ReplaceLoggedLines(const RecordingLogger& log)
{
    std::string text;
    for (const RecordingLogger::Line& line : log.Lines())
        text += "\n" + line.location.toStdString() + " | " + line.message.toStdString();
    return text;
}

std::string ReplaceLogLine(const char* location, const char* text, const QString& path)
{
    return std::string("\n") + location + " | " + text + path.toStdString();
}

std::string ArchiverFailed(const ReplaceScene& scene)
{
    return "true false false" +
           ReplaceLogLine("Quorvel::ZipArchiver::AddFile", "Error in writing file in the zipfile: ",
                scene.big) +
           ReplaceLogLine("Quorvel::ZipArchiver::FinishWriting", "Error in closing file: ", scene.archive);
}

// The archiver's three calls, appending to the archive or making it anew.
std::string WriteWithArchiver(const ReplaceScene& scene, bool append)
{
    RecordingLogger log;
    Quorvel::ZipArchiver archiver(scene.archive);
    std::string text = archiver.StartWriting(append, QString(), 6) ? "true" : "false";
    text += archiver.AddFile(scene.big, "big.bin") ? " true" : " false";
    text += archiver.FinishWriting() ? " true" : " false";
    return text + ReplaceLoggedLines(log);
}

const ReplaceWay kReplaceWays[] = {
    {"addFilesToZip",
     [](const ReplaceScene& scene) {
         RecordingLogger log;
         const bool added = ZipHelper::addFilesToZip({QFileInfo(scene.big)}, scene.archive,
                                                     QDir(QFileInfo(scene.big).path()), false,
                                                     QString(), 6, QString());
         return std::string(added ? "true" : "false") + ReplaceLoggedLines(log);
     },
     "one.txt\ntwo.txt\nthree.txt\nbig.bin",
     [](const ReplaceScene& scene) {
         return "false" + ReplaceLogLine("ZipHelper::addFilesToZip", "Error in writing file in the zipfile: ",
                               scene.big) +
                ReplaceLogLine("ZipHelper::addFilesToZip", "Error in closing file: ", scene.archive);
     }},
    {"ZipArchiver appending", [](const ReplaceScene& scene) { return WriteWithArchiver(scene, true); },
     "one.txt\ntwo.txt\nthree.txt\nbig.bin", ArchiverFailed},
    {"ZipArchiver making anew", [](const ReplaceScene& scene) { return WriteWithArchiver(scene, false); },
     "big.bin", ArchiverFailed},
};

TEST(ZipArchiveReplace, AWriteThatRunsOutOfRoomLeavesTheOldArchiveWhole)
{
    for (const ReplaceWay& way : kReplaceWays) {
        SCOPED_TRACE(way.name);
        const ReplaceScene scene = MakeReplaceScene();
        ASSERT_EQ(UnzipNames(scene.archive), "one.txt\ntwo.txt\nthree.txt");
        const std::string outcome = RunInChild([&] {
            FileSizeLimit limit(kWriteLimit);
            return way.run(scene);
        });
        // The calls fail as a write past the limit has always failed them.
        EXPECT_EQ(outcome, way.failed(scene));
        EXPECT_EQ(ReadFile(scene.archive), scene.archiveBytes);
        EXPECT_EQ(UnzipNames(scene.archive), "one.txt\ntwo.txt\nthree.txt");
        EXPECT_EQ(UnzipTest(scene.archive), 0);
        // Nothing of the attempt stays beside the archive.
        EXPECT_EQ(QDir(scene.folder).entryList(QDir::AllEntries | QDir::Hidden |
                                               QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"kept.zip"});
        QDir(scene.folder).removeRecursively();
    }
}

TEST(ZipArchiveReplace, AWholeWriteReplacesTheArchiveAndLeavesNothingBeside)
{
    for (const ReplaceWay& way : kReplaceWays) {
        SCOPED_TRACE(way.name);
        const ReplaceScene scene = MakeReplaceScene();
        const std::string outcome = way.run(scene);
        EXPECT_EQ(outcome, way.name == std::string("addFilesToZip") ? "true" : "true true true");
        EXPECT_EQ(UnzipNames(scene.archive), way.namesAfter);
        EXPECT_EQ(UnzipTest(scene.archive), 0);
        EXPECT_EQ(QDir(scene.folder).entryList(QDir::AllEntries | QDir::Hidden |
                                               QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"kept.zip"});
        QDir(scene.folder).removeRecursively();
    }
}

// A writer destroyed before FinishWriting leaves the archive it was to
// replace as it was, and nothing beside it.
TEST(ZipArchiveReplace, AnUnfinishedWriterLeavesTheOldArchive)
{
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append);
        const ReplaceScene scene = MakeReplaceScene();
        {
            Quorvel::ZipArchiver archiver(scene.archive);
            ASSERT_TRUE(archiver.StartWriting(append, QString(), 6));
            ASSERT_TRUE(archiver.AddFile(scene.big, "big.bin"));
        }
        EXPECT_EQ(ReadFile(scene.archive), scene.archiveBytes);
        EXPECT_EQ(QDir(scene.folder).entryList(QDir::AllEntries | QDir::Hidden |
                                               QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"kept.zip"});
        QDir(scene.folder).removeRecursively();
    }
}

}  // namespace

// An archive that gains entries, or is made anew over an existing one, stays
// whole until the new one is: a write that runs out of room leaves the old
// archive as it was (Info-ZIP's unzip lists and tests it) and no copy beside
// it; a success leaves nothing beside it either.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <csignal>
#include <functional>
#include <string>

#include <unistd.h>

#include "TestChild.h"
#include "TestLimits.h"
#include "TestLinks.h"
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

// The scene's archive reached through a link in a folder of its own, or
// through a chain of two with relative texts; the scene's archive path is
// then the first link's.
struct LinkedScene {
    ReplaceScene scene;
    QString real;       // the archive the links lead to
    QString links;      // the links' folder
    QStringList texts;  // what each link holds, first link first
};

LinkedScene MakeLinkedScene(bool chain)
{
    LinkedScene linked{MakeReplaceScene(), QString(), Folder("links"), {}};
    linked.real = linked.scene.archive;
    if (chain) {
        EXPECT_TRUE(Link("../archives/kept.zip", linked.links + "/second.zip"));
        EXPECT_TRUE(Link("second.zip", linked.links + "/first.zip"));
        linked.texts = QStringList{"second.zip", "../archives/kept.zip"};
    } else {
        EXPECT_TRUE(Link(linked.real, linked.links + "/first.zip"));
        linked.texts = QStringList{linked.real};
    }
    linked.scene.archive = linked.links + "/first.zip";
    return linked;
}

// The links are as they were: links, holding what they held, alone in
// their folder.
void ExpectLinksKept(const LinkedScene& linked)
{
    QString link = linked.scene.archive;
    for (const QString& text : linked.texts) {
        EXPECT_EQ(LinkText(link), text) << link.toStdString();
        link = text.startsWith(u'/') ? text : QFileInfo(link).path() + "/" + text;
    }
    EXPECT_EQ(Entries(linked.links).size(), linked.texts.size()) << Entries(linked.links).join(", ").toStdString();
}

// An archive added to or made anew through a link, or a chain of links, is
// replaced where the links end: the links stay links, the archive they lead
// to holds the new entries, and nothing is left beside either. Without room,
// that archive stays as it was.
TEST(ZipArchiveReplace, AnArchiveReachedThroughLinksIsReplacedWhereTheyEnd)
{
    for (const ReplaceWay& way : kReplaceWays) {
        for (const bool chain : {false, true}) {
            for (const bool room : {true, false}) {
                SCOPED_TRACE(std::string(way.name) + (chain ? ", a chain of links" : ", one link") +
                             (room ? "" : ", without room"));
                const LinkedScene linked = MakeLinkedScene(chain);
                const std::string outcome = room ? way.run(linked.scene) : RunInChild([&] {
                    FileSizeLimit limit(kWriteLimit);
                    return way.run(linked.scene);
                });
                if (room) {
                    EXPECT_EQ(outcome, way.name == std::string("addFilesToZip") ? "true" : "true true true");
                    EXPECT_EQ(UnzipNames(linked.real), way.namesAfter);
                } else {
                    EXPECT_EQ(outcome, way.failed(linked.scene));
                    EXPECT_EQ(ReadFile(linked.real), linked.scene.archiveBytes);
                }
                EXPECT_EQ(UnzipTest(linked.real), 0);
                ExpectLinksKept(linked);
                EXPECT_EQ(Entries(linked.scene.folder), QStringList{"kept.zip"});
                QDir(linked.scene.folder).removeRecursively();
                QDir(linked.links).removeRecursively();
            }
        }
    }
}

// A process that dies while it writes through a link leaves the new archive's
// part beside the archive the link leads to, where the replace makes it, and
// the old archive whole; the link as it was.
TEST(ZipArchiveReplace, ACrashThroughALinkLeavesThePartBesideTheArchive)
{
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append);
        const LinkedScene linked = MakeLinkedScene(true);
        const std::string outcome = RunInChild([&] {
            Quorvel::ZipArchiver archiver(linked.scene.archive);
            if (archiver.StartWriting(append, QString(), 6))
                archiver.AddFile(linked.scene.big, "big.bin");
            raise(SIGKILL);
            return std::string("not killed");
        });
        EXPECT_EQ(outcome.rfind("child failed", 0), 0u) << outcome;
        EXPECT_EQ(ReadFile(linked.real), linked.scene.archiveBytes);
        ExpectLinksKept(linked);
        const QStringList beside = Entries(linked.scene.folder);
        ASSERT_EQ(beside.size(), 2) << beside.join(", ").toStdString();
        EXPECT_TRUE(beside[0].startsWith(".kept.zip.")) << beside[0].toStdString();
        EXPECT_TRUE(beside[0].endsWith(".part")) << beside[0].toStdString();
        EXPECT_EQ(beside[1], "kept.zip");
        QDir(linked.scene.folder).removeRecursively();
        QDir(linked.links).removeRecursively();
    }
}

// A link that cannot be followed (to nothing, to a missing folder, round in
// a loop) fails the write at its start, as an archive that cannot be opened
// does: nothing is made at either end, and the link stays.
TEST(ZipArchiveReplace, ALinkThatLeadsNowhereFailsAndMakesNothing)
{
    const struct {
        const char* shape;
        QString text;
    } links[] = {
        {"to nothing", "../archives/gone.zip"},
        {"to a missing folder", "../missing/gone.zip"},
        {"to itself", "first.zip"},
        {"round a loop", "second.zip"},
    };
    for (const ReplaceWay& way : kReplaceWays) {
        for (const auto& shape : links) {
            SCOPED_TRACE(std::string(way.name) + ", a link " + shape.shape);
            const ReplaceScene scene = MakeReplaceScene();
            const QString folder = Folder("links");
            ASSERT_TRUE(Link(shape.text, folder + "/first.zip"));
            ASSERT_TRUE(Link("first.zip", folder + "/second.zip"));
            ReplaceScene through = scene;
            through.archive = folder + "/first.zip";
            const std::string outcome = way.run(through);
            const std::string opening =
                ReplaceLogLine(way.name == std::string("addFilesToZip") ? "ZipHelper::addFilesToZip"
                                                                        : "Quorvel::ZipArchiver::StartWriting",
                               "Error opening file: ", through.archive);
            EXPECT_EQ(outcome.rfind("false", 0), 0u) << outcome;
            EXPECT_NE(outcome.find(opening), std::string::npos) << outcome;
            EXPECT_EQ(Entries(scene.folder), QStringList{"kept.zip"});
            EXPECT_EQ(ReadFile(scene.archive), scene.archiveBytes);
            EXPECT_FALSE(QFileInfo::exists(SandboxPath("missing")));
            EXPECT_EQ(LinkText(through.archive), shape.text);
            EXPECT_EQ(Entries(folder), QStringList({"first.zip", "second.zip"}));
            QDir(scene.folder).removeRecursively();
            QDir(folder).removeRecursively();
        }
    }
}

}  // namespace

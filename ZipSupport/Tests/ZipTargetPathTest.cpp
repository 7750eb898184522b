// Entry names that lead out of the destination, and paths that links already
// in the destination lead elsewhere.
#include <gtest/gtest.h>

#include <QFile>

#include "ZipTargetPath.h"
#include "ZipTestSupport.h"

using Quorvel::ZipTargetPath;
using namespace ZipTest;

namespace {

// Every name in the first list must be refused and every name in the second accepted; the name is
// streamed into the failure message so that a failing case names itself.
TEST(ZipTargetPath, NamesThatLeadOutside)
{
    // These cover parent steps with either separator, names rooted by one slash, two slashes or a
    // backslash, and a drive letter followed by a separator or by nothing ("c:x").
    const char* outside[] = {"../x",  "/x",       "//x",     "\\x",     "C:/x", "c:x",
                             "Z:\\x", "..\\x",    "a/../../x", "a/..",  "..",   "a\\..\\b"};
    for (const char* name : outside)
        EXPECT_TRUE(ZipTargetPath::LeadsOutside(QString::fromUtf8(name))) << name;
    // These are near misses: dots that are only part of a name ("..x", "..."), single-dot steps, a
    // digit or two letters before the colon, and the empty name.
    const char* inside[] = {"x",     "a/b/c.txt", "a\\b\\",  "..x", "x..", "a/..b/c",
                            "./x",   "a/./b",     "1:x",     "",    "xy:z", "...", "a/.../b"};
    for (const char* name : inside)
        EXPECT_FALSE(ZipTargetPath::LeadsOutside(QString::fromUtf8(name))) << name;
}

TEST(ZipTargetPath, PathsInsideAndThroughLinks)
{
    const QString destination = Folder("dest");
    const QString outside = Folder("outside");
    Folder("dest/real/sub");
    // Links below the destination: "out" leads outside, "in" leads to a folder inside, "dangling"
    // leads to an outside path that does not exist, and "file-link" leads to an outside file.
    ASSERT_TRUE(QFile::link(outside, destination + "/out"));
    ASSERT_TRUE(QFile::link(destination + "/real", destination + "/in"));
    ASSERT_TRUE(QFile::link(outside + "/missing", destination + "/dangling"));
    ASSERT_TRUE(WriteFile(outside + "/file.txt", "x"));
    ASSERT_TRUE(QFile::link(outside + "/file.txt", destination + "/file-link"));

    EXPECT_TRUE(ZipTargetPath::LiesInside(destination, destination));
    // Levels that do not exist yet count as inside, as the destination itself does.
    EXPECT_TRUE(ZipTargetPath::LiesInside(destination, destination + "/new/levels/x.txt"));
    EXPECT_TRUE(ZipTargetPath::LiesInside(destination, destination + "/real/sub/x.txt"));
    // A path through a link counts as inside when the link's target lies in the destination.
    EXPECT_TRUE(ZipTargetPath::LiesInside(destination, destination + "/in/sub/x.txt"));
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "/out"));
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "/out/x.txt"));
    // A path below a link that leads out stays outside even where its last levels are not made
    // yet.
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "/out/new/x.txt"));
    // A dangling link is refused because its target is outside, though nothing is there yet.
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "/dangling"));
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "/dangling/x"));
    // Links to files are judged like links to folders.
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "/file-link"));
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, outside + "/x"));
    // A sibling whose name starts with the destination's is not inside it.
    EXPECT_FALSE(ZipTargetPath::LiesInside(destination, destination + "-sibling/x"));

    // A destination reached through a link, or not made yet, resolves too.
    ASSERT_TRUE(QFile::link(destination, SandboxPath("dest-link")));
    // A destination given through a link still matches targets spelled with its real path.
    EXPECT_TRUE(ZipTargetPath::LiesInside(SandboxPath("dest-link"), destination + "/a/b"));
    EXPECT_TRUE(ZipTargetPath::LiesInside(SandboxPath("not-yet"), SandboxPath("not-yet/a")));
    // "not-yet-2" shares the prefix of a destination that does not exist but is another folder.
    EXPECT_FALSE(ZipTargetPath::LiesInside(SandboxPath("not-yet"), SandboxPath("not-yet-2/a")));
}

}  // namespace

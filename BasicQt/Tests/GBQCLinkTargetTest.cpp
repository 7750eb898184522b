// The file a store saved in place replaces: the path itself, or the end of
// the chain of symbolic links that starts there; nothing for a chain that
// ends at nothing or never ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "GBQCLinkTarget.h"
#include "TestLinks.h"
#include "TestSandbox.h"

namespace {

QString Sandbox(const QString& relative)
{
    return QString::fromStdString(TestSandboxRoot()) + "/" + relative;
}

TEST(GBQCLinkTarget, AChainOfLinksIsFollowedToItsEnd)
{
    const QString real = Sandbox("real");
    const QString links = Sandbox("links");
    ASSERT_TRUE(QDir().mkpath(real + "/deeper"));
    ASSERT_TRUE(QDir().mkpath(links));
    QFile file(real + "/store.zip");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(Link(real + "/store.zip", links + "/absolute.zip"));
    ASSERT_TRUE(Link("../real/store.zip", links + "/relative.zip"));
    ASSERT_TRUE(Link("relative.zip", links + "/second.zip"));
    ASSERT_TRUE(Link(real, links + "/folder"));
    ASSERT_TRUE(Link("folder/../real/store.zip", links + "/through-folder.zip"));
    ASSERT_TRUE(Link(real + "/missing.zip", links + "/dangling.zip"));
    ASSERT_TRUE(Link("dangling.zip", links + "/to-dangling.zip"));
    ASSERT_TRUE(Link(real + "/none/missing.zip", links + "/dangling-folder.zip"));
    ASSERT_TRUE(Link("self.zip", links + "/self.zip"));
    ASSERT_TRUE(Link("ping.zip", links + "/pong.zip"));
    ASSERT_TRUE(Link("pong.zip", links + "/ping.zip"));
    ASSERT_TRUE(Link("ping.zip", links + "/into-loop.zip"));
    // Ten links in a row, and more than the system follows.
    ASSERT_TRUE(Link(real + "/store.zip", links + "/chain0"));
    for (int i = 1; i <= 45; ++i)
        ASSERT_TRUE(Link("chain" + QString::number(i - 1), links + "/chain" + QString::number(i)));

    // The end as the system names it: no link on the way, however the sandbox
    // is reached.
    const QString store = QFileInfo(real + "/store.zip").canonicalFilePath();
    ASSERT_FALSE(store.isEmpty());
    const struct {
        QString path;
        QString expected;
        bool loops;
    } cases[] = {
        {real + "/store.zip", real + "/store.zip", false},   // no link: the path as given
        {real + "/new.zip", real + "/new.zip", false},       // nothing there yet
        {real + "/no/folder.zip", real + "/no/folder.zip", false},
        {links + "/absolute.zip", store, false},
        {links + "/relative.zip", store, false},
        {links + "/second.zip", store, false},
        {links + "/through-folder.zip", store, false},
        {links + "/folder/store.zip", links + "/folder/store.zip", false},  // a folder link on the way stays
        {links + "/chain9", store, false},
        {links + "/dangling.zip", QString(), false},
        {links + "/to-dangling.zip", QString(), false},
        {links + "/dangling-folder.zip", QString(), false},
        {links + "/self.zip", QString(), true},
        {links + "/ping.zip", QString(), true},
        {links + "/into-loop.zip", QString(), true},
        {links + "/chain45", QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        bool loops = !c.loops;
        EXPECT_EQ(GBQCLinkTarget::finalTarget(c.path, &loops).toStdString(), c.expected.toStdString());
        EXPECT_EQ(loops, c.loops);
        EXPECT_EQ(GBQCLinkTarget::finalTarget(c.path).toStdString(), c.expected.toStdString());
    }
    // Nothing was made or changed on the way.
    EXPECT_EQ(QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"deeper", "store.zip"}));
}

}  // namespace

// The kit's settings file saved through symbolic links: the file at the end
// of the links is replaced and the links stay links; a link that cannot be
// followed fails the save with nothing written. And what a save killed inside
// QSettings' own write leaves beside the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include "Sources/GQUISettingsFile.h"
#include "SettingsSaveTestSupport.h"
#include "TestChild.h"
#include "TestLinks.h"
#include "TestSandbox.h"

namespace {

const QByteArray kEarlier = "[Geometry]\nOtherWindow=@ByteArray(user-layout)\n";

QString Sandbox(const QString& relative)
{
    return QString::fromStdString(TestSandboxRoot()) + "/" + relative;
}

// The settings file in a folder of its own, and the links to it (or to
// nowhere) in another: "first.ini" holds `text`, "second.ini" leads to the
// file, "ping.ini" and "pong.ini" to each other.
class GQUISettingsFileLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mReal = Sandbox("real/UIGeometrySettings.ini");
        mLinks = Sandbox("links");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mReal).path()));
        ASSERT_TRUE(QDir().mkpath(mLinks));
        PutSettingsFileBytes(mReal, kEarlier);
        ASSERT_TRUE(Link("../real/UIGeometrySettings.ini", mLinks + "/second.ini"));
        ASSERT_TRUE(Link("pong.ini", mLinks + "/ping.ini"));
        ASSERT_TRUE(Link("ping.ini", mLinks + "/pong.ini"));
    }

    QString mReal;
    QString mLinks;
};

TEST_F(GQUISettingsFileLinkTest, TheFileAtTheEndOfTheLinksIsReplaced)
{
    const struct {
        const char* shape;
        QString text;  // what "first.ini" holds
    } cases[] = {
        {"an absolute link", mReal},
        {"a chain of relative links", "second.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        PutSettingsFileBytes(mReal, kEarlier);
        QFile::remove(mLinks + "/first.ini");
        ASSERT_TRUE(Link(c.text, mLinks + "/first.ini"));
        EXPECT_TRUE(GQUISettingsFile::SetValues(mLinks + "/first.ini",
                                                {{"Geometry/QWidget_panel", QByteArray("new-layout")}}));
        EXPECT_EQ(LinkText(mLinks + "/first.ini"), c.text);
        EXPECT_EQ(LinkText(mLinks + "/second.ini"), "../real/UIGeometrySettings.ini");
        EXPECT_EQ(Entries(mLinks), QStringList({"first.ini", "ping.ini", "pong.ini", "second.ini"}));
        EXPECT_EQ(Entries(QFileInfo(mReal).path()), QStringList{"UIGeometrySettings.ini"});
        QSettings back(mReal, QSettings::IniFormat);
        EXPECT_EQ(back.value("Geometry/OtherWindow").toByteArray(), QByteArray("user-layout"));
        EXPECT_EQ(back.value("Geometry/QWidget_panel").toByteArray(), QByteArray("new-layout"));
    }
}

// A link that leads to nothing (in a folder that is there or not) or round a
// loop: the save fails, nothing is made at either end, the links stay.
TEST_F(GQUISettingsFileLinkTest, ALinkThatCannotBeFollowedFailsTheSave)
{
    const struct {
        const char* shape;
        QString text;
    } cases[] = {
        {"to nothing", "../real/Gone.ini"},
        {"to a missing folder", "../missing/Gone.ini"},
        {"to itself", "first.ini"},
        {"into a loop", "ping.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        QFile::remove(mLinks + "/first.ini");
        ASSERT_TRUE(Link(c.text, mLinks + "/first.ini"));
        EXPECT_FALSE(GQUISettingsFile::SetValues(mLinks + "/first.ini",
                                                 {{"Geometry/QWidget_panel", QByteArray("new-layout")}}));
        EXPECT_EQ(LinkText(mLinks + "/first.ini"), c.text);
        EXPECT_EQ(LinkText(mLinks + "/ping.ini"), "pong.ini");
        EXPECT_EQ(LinkText(mLinks + "/pong.ini"), "ping.ini");
        EXPECT_EQ(Entries(mLinks), QStringList({"first.ini", "ping.ini", "pong.ini", "second.ini"}));
        EXPECT_EQ(Entries(QFileInfo(mReal).path()), QStringList{"UIGeometrySettings.ini"});
        EXPECT_FALSE(QFileInfo::exists(Sandbox("missing")));
        EXPECT_EQ(SettingsFileBytes(mReal), kEarlier);
    }
}

// Killed inside QSettings' own write of the copy (its write past the file-size
// limit raises SIGXFSZ, whose default ends the process): the settings file is
// whole, and beside it are at most three hidden files: the copy, QSettings'
// lock file (the copy's name + ".lock") and its temporary (the copy's name +
// "." + six letters and digits; on Linux it has no name until just before it
// is renamed, so here it leaves nothing).
TEST(GQUISettingsFile, AKillInsideQSettingsWriteLeavesTheFileWholeAndAtMostThreeHiddenFiles)
{
    const QString file = Sandbox("prefs/UIGeometrySettings.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    PutSettingsFileBytes(file, kEarlier);
    const std::string outcome = RunInChild([&] {
        const rlimit limit = {1024, 1024};
        signal(SIGXFSZ, SIG_DFL);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("no limit");
        GQUISettingsFile::SetValues(file, {{"Geometry/QWidget_panel", QByteArray(8192, 'x')}});
        return std::string("not killed");
    });
    const std::string died = "child failed: status ";
    ASSERT_EQ(outcome.rfind(died, 0), 0u) << outcome;
    EXPECT_EQ(std::stoi(outcome.substr(died.size())) & 0x7f, SIGXFSZ) << outcome;
    EXPECT_EQ(SettingsFileBytes(file), kEarlier);
    QStringList beside = Entries(QFileInfo(file).path());
    ASSERT_TRUE(beside.removeOne("UIGeometrySettings.ini"));
    const QRegularExpression copy("^\\.UIGeometrySettings\\.ini\\.[0-9a-z]+\\.tmp$");
    const QRegularExpression lock("^\\.UIGeometrySettings\\.ini\\.[0-9a-z]+\\.tmp\\.lock$");
    const QRegularExpression temporary("^\\.UIGeometrySettings\\.ini\\.[0-9a-z]+\\.tmp\\.[0-9A-Za-z]{6}$");
    EXPECT_LE(beside.size(), 3) << beside.join(", ").toStdString();
    for (const QString& name : beside)
        EXPECT_TRUE(copy.match(name).hasMatch() || lock.match(name).hasMatch() ||
                    temporary.match(name).hasMatch())
            << name.toStdString();
    // Where the write stopped: the copy as it was made, and the lock.
    ASSERT_EQ(beside.size(), 2) << beside.join(", ").toStdString();
    EXPECT_TRUE(copy.match(beside[0]).hasMatch()) << beside[0].toStdString();
    EXPECT_EQ(beside[1], beside[0] + ".lock");
    EXPECT_EQ(SettingsFileBytes(QFileInfo(file).path() + "/" + beside[0]), kEarlier);
}

}  // namespace

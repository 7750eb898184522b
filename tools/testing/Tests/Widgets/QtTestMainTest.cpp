// The Qt test main as the Qt folders' tests rely on it: an application object
// with widgets, drawn offscreen, the sandbox for Qt's user folders too, and a
// connection Qt cannot make failing the test that made it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QStandardPaths>

#include <cstdlib>
#include <thread>

#include "TestSandbox.h"

namespace {

bool IsInSandbox(const QString& path)
{
    return path.startsWith(QString::fromStdString(TestSandboxRoot()) + "/");
}

}  // namespace

TEST(QtTestMain, ApplicationWithWidgetsDrawnOffscreen)
{
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QLabel label(QStringLiteral("shown"));
    label.show();
    EXPECT_TRUE(label.isVisible());
    EXPECT_FALSE(label.grab().isNull());
}

TEST(QtTestMain, SandboxHoldsStandInRootAndQtUserFolders)
{
    ASSERT_FALSE(TestSandboxRoot().empty());
    EXPECT_EQ(std::string(std::getenv("STANDIN_ROOT")), TestSandboxRoot());
    const QStandardPaths::StandardLocation locations[] = {
        QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
        QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation};
    for (const auto location : locations)
        EXPECT_TRUE(IsInSandbox(QStandardPaths::writableLocation(location)))
            << QStandardPaths::writableLocation(location).toStdString();
}

TEST(QtTestMain, UnknownSlotFailsTheTest)
{
    QObject sender;
    QObject receiver;
    EXPECT_NONFATAL_FAILURE(
        QObject::connect(&sender, SIGNAL(destroyed()), &receiver, SLOT(noSuchSlot())),
        "No such slot QObject::noSuchSlot()");
}

TEST(QtTestMain, UnknownSignalFailsTheTest)
{
    QObject sender;
    QObject receiver;
    EXPECT_NONFATAL_FAILURE(
        QObject::connect(&sender, SIGNAL(noSuchSignal()), &receiver, SLOT(deleteLater())),
        "No such signal QObject::noSuchSignal()");
}

TEST(QtTestMain, UnknownSlotOnAnotherThreadFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        std::thread([] {
            QObject sender;
            QObject receiver;
            QObject::connect(&sender, SIGNAL(destroyed()), &receiver, SLOT(noSuchSlot()));
        }).join(),
        "No such slot");
}

// Anything else Qt warns about passes through without failing the test (a
// failure here would fail this test).
TEST(QtTestMain, ValidConnectionsAndOtherWarningsPass)
{
    QObject sender;
    QObject receiver;
    EXPECT_TRUE(QObject::connect(&sender, SIGNAL(objectNameChanged(QString)), &receiver,
                                 SLOT(deleteLater())));
    qWarning("an unrelated warning");
}

// The plain Qt test main: a QCoreApplication only, with the same failure on
// connections Qt cannot make.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(QtCoreTestMain, ApplicationWithoutGui)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
}

TEST(QtCoreTestMain, UnknownSlotFailsTheTest)
{
    QObject sender;
    QObject receiver;
    EXPECT_NONFATAL_FAILURE(
        QObject::connect(&sender, SIGNAL(destroyed()), &receiver, SLOT(noSuchSlot())),
        "No such slot");
}

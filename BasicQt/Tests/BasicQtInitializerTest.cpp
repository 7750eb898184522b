// The start and stop of the Qt utilities: the logger and table it installs,
// what a second start reports through its own logger, and the stop.
#include <gtest/gtest.h>

#include "BasicQtInitializer.h"
#include "FileHandler.h"
#include "MacTypeTestSupport.h"

using Quorvel::BasicQtInitializer;
using Quorvel::ILogInterface;
using Quorvel::PcExchange;
using namespace MacTypeTests;

namespace {

const QString kLoggerTwice = "BasicQt global logger is already initialized";
const QString kTableTwice = "Mac file type correspondence table is already initialized";

using BasicQtInitializerTest = MacTypeTest;

TEST_F(BasicQtInitializerTest, StartsTheLibrary)
{
    std::vector<LogLine> heard;
    bool destroyed = false;
    auto* logger = new OwnLogger(heard, &destroyed);
    BasicQtInitializer::Initialize(WriteTable("t.xml", kExampleTable), logger);
    EXPECT_NE(Quorvel::FileHandler::GetInstance(), nullptr);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), logger);
    ASSERT_NE(PcExchange::instance(), nullptr);
    EXPECT_EQ(PcExchange::instance()->getAllEntries(), QStringList({"Acrobat", "TextEdit", "Old"}));
    EXPECT_TRUE(heard.empty());
    // The global logger hears the library.
    log_debug("ping", "here");
    EXPECT_EQ(heard, std::vector<LogLine>({{-1, "ping", "here"}}));

    BasicQtInitializer::Finalize();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    EXPECT_EQ(PcExchange::instance(), nullptr);
}

TEST_F(BasicQtInitializerTest, SecondStartReportsAndChangesNothing)
{
    std::vector<LogLine> firstHeard;
    auto* first = new OwnLogger(firstHeard);
    BasicQtInitializer::Initialize(WriteTable("t.xml", kExampleTable), first);
    const PcExchange* table = PcExchange::instance();

    std::vector<LogLine> secondHeard;
    bool secondDestroyed = false;
    {
        OwnLogger second(secondHeard, &secondDestroyed);
        BasicQtInitializer::Initialize(WriteTable("u.xml", "<t><Record Program='Other'/></t>"),
                                       &second);
        EXPECT_EQ(secondHeard,
                  std::vector<LogLine>({{2, kLoggerTwice, ""}, {2, kTableTwice, ""}}));
        EXPECT_EQ(ILogInterface::GetGlobalLogger(), first);
        EXPECT_EQ(PcExchange::instance(), table);
        EXPECT_EQ(table->getAllEntries(), QStringList({"Acrobat", "TextEdit", "Old"}));
        EXPECT_FALSE(secondDestroyed);
    }
    EXPECT_TRUE(firstHeard.empty());
}

TEST_F(BasicQtInitializerTest, UnusableTablePath)
{
    const QString folder = FileHandlerTests::Work("a folder");
    QDir().mkpath(folder);
    const QString paths[] = {"", FileHandlerTests::Work("missing.xml"), folder};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        std::vector<LogLine> heard;
        BasicQtInitializer::Initialize(path, new OwnLogger(heard));
        EXPECT_EQ(heard, std::vector<LogLine>(
                             {{3, "Cannot initialize Mac file type correspondence table: invalid file path '" + path + "'", path}}));
        EXPECT_EQ(PcExchange::instance(), nullptr);
        BasicQtInitializer::Finalize();
    }
}

TEST_F(BasicQtInitializerTest, NullLoggerIsNoCrash)
{
    BasicQtInitializer::Initialize("", nullptr);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    std::vector<LogLine> heard;
    BasicQtInitializer::Initialize(WriteTable("t.xml", kExampleTable), new OwnLogger(heard));
    BasicQtInitializer::Initialize(WriteTable("t.xml", kExampleTable), nullptr);
    EXPECT_NE(PcExchange::instance(), nullptr);
    EXPECT_TRUE(heard.empty());
}

}  // namespace

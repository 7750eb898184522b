#pragma once
// Helpers of the Mac file-type tests: AppleDouble companions written by an
// independent Python script, exchange tables in the sandbox, and a logger
// of one's own that is not registered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <vector>

#include "FileHandlerTestSupport.h"
#include "ILogInterface.h"
#include "PcExchange.h"

namespace MacTypeTests {

using FileHandlerTests::LogLine;

// The folder holding one companion per case of appledouble_fixtures.py
// (made on first use in this test process's sandbox).
inline QString Fixtures()
{
    const QString folder = FileHandlerTests::Work("appledouble-fixtures");
    if (!QFileInfo::exists(folder + "/pdf-caro")) {
        QProcess python;
        python.start("python3", {"-I", APPLEDOUBLE_FIXTURES, folder});
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            ADD_FAILURE() << python.readAllStandardError().toStdString();
    }
    return folder;
}

inline QByteArray Fixture(const QString& name)
{
    return FileHandlerTests::ReadFile(Fixtures() + "/" + name);
}

// A data file and, when `companionCase` is not empty, its companion holding
// that fixture. Returns the data file's path.
inline QString MacFile(const QString& path, const QString& companionCase)
{
    FileHandlerTests::WriteFile(path, "data");
    if (!companionCase.isEmpty()) {
        const QFileInfo info(path);
        FileHandlerTests::WriteFile(info.absolutePath() + "/._" + info.fileName(),
                                    Fixture(companionCase));
    }
    return path;
}

// Writes an exchange table file and returns its path.
inline QString WriteTable(const QString& name, const QByteArray& xml)
{
    const QString path = FileHandlerTests::Work(name);
    FileHandlerTests::WriteFile(path, xml);
    return path;
}

// The table of the examples: .pdf for "PDF " by CARO, .txt for TEXT by any.
inline constexpr char kExampleTable[] = R"(<?xml version="1.0"?>
<PcExchange>
  <Record PCExtension=".pdf" Type="PDF " Creator="CARO" Program="Acrobat"/>
  <Record PCExtension=".txt" Type="TEXT" Creator="????" Program="TextEdit"/>
  <Record PCExtension=".TXT" Type="TXT" Creator="????" Program="Old"/>
</PcExchange>
)";

// A logger that is not registered: it hears only what is sent to it.
class OwnLogger : public Quorvel::ILogInterface {
public:
    explicit OwnLogger(std::vector<LogLine>& lines, bool* destroyed = nullptr)
        : ILogInterface(false), mLines(&lines), mDestroyed(destroyed)
    {
    }
    ~OwnLogger() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }
    void log(Severity severity, const QString& message, const QString& location) override
    {
        mLines->push_back({int(severity), message, location});
    }

private:
    std::vector<LogLine>* mLines;
    bool* mDestroyed;
};

// Releases the table and the global logger whatever a test left.
class MacTypeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Quorvel::PcExchange::release();
        Quorvel::ILogInterface::FinalizeGlobalLogger();
    }
    FileHandlerTests::LogJournal journal;
};

}  // namespace MacTypeTests

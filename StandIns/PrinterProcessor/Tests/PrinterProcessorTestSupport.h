#pragma once
// Helpers of the printer processor's tests: the test process starts the
// messaging layer as the export does, runs the stand-in printer processor and
// the sender program through GExternalProcess with their output read here,
// and reads the registration tables and queues through the stand-in's own
// mapping calls.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../../PlatformServices/Tests/MappedBlock.h"
#include "GExternalProcess.h"
#include "GIPCMessageQueue.h"
#include "GPPIPCLayer.h"
#include "GPPIPCManager.h"
#include "GPathName.h"
#include "GProcessInfo.h"
#include "GSessionInfo.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "TestIO.h"
#include "TestSandbox.h"

namespace PrinterProcessorTests {

using IPCTests::MappedBlock;

inline GString Utf8(const std::string& text)
{
    return GString(GBuffer(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size())),
                   GUTF8Encoding::GetInstance(), false);
}

inline GBuffer Bytes(const std::string& text)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
}

using TestIO::ReadWholeFile;
using TestIO::WriteWholeFile;

// The session table of the tests' session, and the prefix of its queues.
constexpr char cSessionTable[] = "Session\\1\\QvlShDGIPC_PP";
constexpr char cSessionPrefix[] = "Session\\1\\";

// The busy word of the process's entry in a table; -1 without an entry.
inline int32_t BusyWord(const std::string& table, int32_t pid, int32_t regid)
{
    MappedBlock block(table);
    if (!block.IsOpen())
        return -1;
    for (int32_t at = 12; at < block.Word(8); at += 12)
        if (block.Word(at) == pid && block.Word(at + 4) == regid)
            return block.Word(at + 8);
    return -1;
}

// A queue record of kind 1 as a sender writes it.
inline std::string QueueRecord(int32_t sender, int32_t messageID, const std::string& payload)
{
    const int32_t n = int32_t(payload.size());
    return IPCTests::Words({1, n + 12, sender, messageID, n}) + payload;
}

// The names in a folder that end in ".job", sorted; other names (the
// temporary ones) are left out.
inline std::vector<std::string> JobFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".job") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A program run through GExternalProcess, its standard output and error
// gathered through a pipe. Waits for output give up after half a minute, so
// that a broken program fails a test instead of hanging it.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment = {})
    {
        int pipe[2];
        if (pipe2(pipe, O_CLOEXEC) != 0)
            return;
        mOutput = pipe[0];
        GTable<GString> table;
        for (const std::string& argument : arguments)
            table.Append(Utf8(argument));
        // The program inherits the standard descriptors and the environment.
        std::cout.flush();
        std::fflush(nullptr);
        const int savedOut = fcntl(1, F_DUPFD_CLOEXEC, 3);
        const int savedError = fcntl(2, F_DUPFD_CLOEXEC, 3);
        dup2(pipe[1], 1);
        dup2(pipe[1], 2);
        close(pipe[1]);
        std::map<std::string, std::string> previous;
        for (const auto& setting : environment) {
            const char* value = std::getenv(setting.first.c_str());
            previous[setting.first] = value ? value : std::string("\x01");
            setenv(setting.first.c_str(), setting.second.c_str(), 1);
        }
        mStarted = mProcess.Run(GPathName(Utf8("Z:" + path)), table, false, false, GPathName());
        for (const auto& setting : previous) {
            if (setting.second == "\x01")
                unsetenv(setting.first.c_str());
            else
                setenv(setting.first.c_str(), setting.second.c_str(), 1);
        }
        dup2(savedOut, 1);
        dup2(savedError, 2);
        close(savedOut);
        close(savedError);
    }
    ~Program()
    {
        Kill();
        if (mOutput >= 0)
            close(mOutput);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return mStarted; }
    int32_t Pid() { return mProcess.GetProcessID(); }

    // The next line that starts with the prefix; "" when none comes.
    std::string WaitFor(const std::string& prefix)
    {
        for (;;) {
            const size_t end = mPending.find('\n');
            if (end != std::string::npos) {
                std::string line = mPending.substr(0, end);
                mPending.erase(0, end + 1);
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line;
                continue;
            }
            if (!ReadMore(30000))
                return "";
        }
    }
    // Everything the program wrote so far (waits for its end when it ended).
    std::string Output()
    {
        while (ReadMore(0)) {
        }
        return mSeen;
    }

    // Ends it with SIGTERM; its exit code, -1 when it did not end.
    int Terminate()
    {
        const int32_t pid = Pid();
        if (pid <= 0 || !mProcess.IsRunning())
            return -1;
        kill(pid, SIGTERM);
        if (!WaitForEnd())
            return -1;
        return mProcess.GetReturnValue();
    }
    // Ends it at once, as a crash would.
    void Kill()
    {
        const int32_t pid = Pid();
        if (pid > 0 && mProcess.IsRunning()) {
            kill(pid, SIGKILL);
            WaitForEnd();
        }
    }
    bool WaitForEnd()
    {
        for (int i = 0; i < 6000; ++i) {
            if (!mProcess.IsRunning())
                return true;
            usleep(5000);
        }
        return false;
    }
    int32_t ExitCode() { return mProcess.GetReturnValue(); }

private:
    bool ReadMore(int milliseconds)
    {
        if (mOutput < 0)
            return false;
        pollfd input = {mOutput, POLLIN, 0};
        if (poll(&input, 1, milliseconds) <= 0)
            return false;
        char bytes[4096];
        const ssize_t n = read(mOutput, bytes, sizeof bytes);
        if (n <= 0)
            return false;
        mPending.append(bytes, size_t(n));
        mSeen.append(bytes, size_t(n));
        return true;
    }

    GExternalProcess mProcess;
    bool mStarted = false;
    int mOutput = -1;
    std::string mPending;
    std::string mSeen;
};

// The stand-in printer processor, started and waited for until it is ready.
class PrinterProcessor : public Program {
public:
    PrinterProcessor(const std::string& jobs, const std::vector<std::string>& options = {},
                     const std::map<std::string, std::string>& environment = {})
        : Program(PRINTER_PROCESSOR, Arguments(jobs, options), environment)
    {
        std::istringstream ready(WaitFor("ready "));
        std::string word;
        ready >> word >> mID >> mSessionRegistrationID >> mGlobalRegistrationID;
    }

    // From its "ready" line; 0 when it never came.
    int32_t ID() const { return mID; }
    int32_t SessionRegistrationID() const { return mSessionRegistrationID; }
    int32_t GlobalRegistrationID() const { return mGlobalRegistrationID; }

private:
    static std::vector<std::string> Arguments(const std::string& jobs, const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = {"--jobs", jobs};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    int32_t mID = 0;
    int32_t mSessionRegistrationID = 0;
    int32_t mGlobalRegistrationID = 0;
};

// A printer processor's queue in its own session, held open by the test and
// mapped for reading and writing by hand.
class HeldQueue {
public:
    HeldQueue(int32_t pid, int32_t regid)
        : mQueue(GSessionInfo::GetInstance()->GetSessionID(), pid, regid, mCreated), block(Name(pid, regid))
    {
    }

private:
    static std::string Name(int32_t pid, int32_t regid)
    {
        GSessionInfo* sessions = GSessionInfo::GetInstance();
        const GBuffer prefix = sessions->GetMemoryPath(sessions->GetSessionID());
        return std::string(reinterpret_cast<const char*>(prefix.GetPtr()), size_t(prefix.GetLength())) + "QvlShDP" +
               std::to_string(pid) + "MQ" + std::to_string(regid);
    }

    bool mCreated = false;
    GIPCMessageQueue mQueue;  // made before the block maps it

public:
    MappedBlock block;
};

// The sender program sending the files to one process.
class Sender : public Program {
public:
    Sender(int32_t target, const std::vector<std::string>& files)
        : Program(PRINTER_PROCESSOR_SENDER, Arguments(target, files))
    {
    }

private:
    static std::vector<std::string> Arguments(int32_t target, const std::vector<std::string>& files)
    {
        std::vector<std::string> arguments = {std::to_string(target), "145"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        return arguments;
    }
};

// Counts the pauses of delivery waits in this process and lets a test look
// at the shared memory while a send waits or has just raised a busy word.
class WatchingHook : public GPPIPCManager::WaitHook {
public:
    void BusyRaised(int32_t sessionID, int32_t processID, int32_t registrationID) override
    {
        ++busyRaised;
        if (onBusy)
            onBusy(sessionID, processID, registrationID);
    }
    void Sleep(int32_t milliseconds) override
    {
        ++sleeps;
        if (onSleep)
            onSleep(sleeps);
        GPPIPCManager::WaitHook::Sleep(milliseconds);
    }

    int busyRaised = 0;
    int sleeps = 0;
    std::function<void(int32_t, int32_t, int32_t)> onBusy;
    std::function<void(int)> onSleep;
};

// The test process plays the export: the messaging layer started, a folder
// for each printer processor's jobs in the sandbox.
class PrinterProcessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GPPIPCLayer::Initialize());
        GPPIPCManager::SetWaitHookForTesting(&hook);
    }
    void TearDown() override
    {
        GPPIPCManager::SetWaitHookForTesting(nullptr);
        while (GPPIPCLayer::GetInitializeCount() > 0)
            GPPIPCLayer::Finalize();
    }

    // A new empty folder in the sandbox.
    static std::string NewFolder(const std::string& name)
    {
        const std::string folder = TestSandboxRoot() + "/" + name;
        mkdir(folder.c_str(), 0700);
        return folder;
    }

    static GPPIPCManager& Manager() { return *GPPIPCManager::GetInstance(); }

    // The id of the exception SendRaw raises; 0 when it returns.
    static int32_t SendRaisedID(int32_t pid, const std::string& payload)
    {
        try {
            Manager().SendRaw(pid, 145, Bytes(payload));
        } catch (const GException& e) {
            return e.GetExceptionID();
        }
        return 0;
    }

    // The export's way to its printer processors: the processes running the
    // image "VedoridUrizireriZuz.exe".
    static std::vector<int32_t> PrinterProcessorIDs()
    {
        GTable<int32_t> ids;
        GProcessInfo::GetInstance()->GetProcessIDs(Utf8("VedoridUrizireriZuz.exe"), ids, false);
        std::vector<int32_t> found;
        for (int32_t i = 0; i < ids.GetCount(); ++i)
            found.push_back(ids[i]);
        return found;
    }

    static std::string QueueName(const std::string& prefix, int32_t pid, int32_t regid)
    {
        return prefix + "QvlShDP" + std::to_string(pid) + "MQ" + std::to_string(regid);
    }

    // Two sender processes send `perSender` distinct jobs each to one
    // printer processor at the same time: every job must arrive once, byte
    // for byte, and both senders end without a failed send.
    void ExpectTwoSendersDeliverEveryJobOnce(int perSender)
    {
        const std::string jobs = NewFolder("jobs");
        const std::string payloads = NewFolder("payloads");
        PrinterProcessor program(jobs);
        ASSERT_GT(program.ID(), 0);
        std::map<std::string, int> expected;  // payload -> times stored
        std::vector<std::string> files[2];
        for (int sender = 0; sender < 2; ++sender) {
            for (int i = 0; i < perSender; ++i) {
                std::string payload = "#BEGINDICT\r\n\"Job\" \"" + std::to_string(sender) + "/" + std::to_string(i) + "\"\r\n";
                payload += std::string(size_t(i * 37 % 900), char('a' + i % 26)) + "#ENDDICT\r\n";
                const std::string file = payloads + "/" + std::to_string(sender) + "-" + std::to_string(i);
                WriteWholeFile(file, payload);
                files[sender].push_back(file);
                expected[payload] = 0;
            }
        }
        {
            Sender first(program.ID(), files[0]);
            Sender second(program.ID(), files[1]);
            ASSERT_TRUE(first.Started() && second.Started());
            ASSERT_TRUE(first.WaitForEnd() && second.WaitForEnd());
            EXPECT_EQ(first.ExitCode(), 0) << first.Output();
            EXPECT_EQ(second.ExitCode(), 0) << second.Output();
        }
        EXPECT_EQ(program.Terminate(), 0);
        const std::vector<std::string> stored = JobFiles(jobs);
        EXPECT_EQ(stored.size(), size_t(2 * perSender));
        for (const std::string& name : stored) {
            const auto found = expected.find(ReadWholeFile(jobs + "/" + name));
            ASSERT_NE(found, expected.end()) << name << " holds no job that was sent";
            ++found->second;
        }
        for (const auto& job : expected)
            EXPECT_EQ(job.second, 1) << job.first;
    }

    WatchingHook hook;
};

}  // namespace PrinterProcessorTests

#pragma once
// Helpers of the messaging tests: the framework pieces the core layer would
// start, the bytes of a shared memory block read and written through the
// stand-in's own mapping calls (never through the classes under test), and a
// second process running the messaging manager (the IPCPeer helper).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "MappedBlock.h"
#include "GIPCManager.h"
#include "GProcessInfo.h"
#include "GSessionInfo.h"
#include "GShMemID.h"
#include "GSignalBase.h"
#include "PWinProcessInfo.h"

namespace IPCTests {

// What the core layer starts before the messaging: encodings, process
// information, the special ids and the signals.
class IPCTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        GProcessInfo::SetInstance(new PWinProcessInfo);
        GShMemID::Initialize();
        GSignalBase::Initialize();
    }
    void TearDown() override
    {
        while (GIPCManager::GetInstance())
            GIPCManager::Finalize();
        GSignalBase::Finalize();
        GShMemID::Finalize();
        GProcessInfo::SetInstance(nullptr);
        StringsTest::TearDown();
    }

    static int32_t OwnSession() { return GSessionInfo::GetInstance()->GetSessionID(); }
    static std::string SessionPrefix(int32_t session)
    {
        const GBuffer prefix = GSessionInfo::GetInstance()->GetMemoryPath(session);
        return std::string(reinterpret_cast<const char*>(prefix.GetPtr()), size_t(prefix.GetLength()));
    }
    static std::string TableName(const char* id = "GIPC", int32_t session = OwnSession())
    {
        return SessionPrefix(session) + "QvlShD" + id;
    }
    static std::string QueueName(int32_t pid, int32_t regid, int32_t session = OwnSession())
    {
        return SessionPrefix(session) + "QvlShDP" + std::to_string(pid) + "MQ" + std::to_string(regid);
    }
};

// The IPCPeer helper as a second process (see Helpers/IPCPeer.cpp), talked
// to line by line. No answer within half a minute counts as "timeout", so a
// broken peer fails a test instead of hanging it.
class Peer {
public:
    explicit Peer(const std::vector<std::string>& settings = {})
    {
        int toPeer[2], fromPeer[2];
        if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0)
            return;
        mPid = fork();
        if (mPid == 0) {
            dup2(toPeer[0], 0);
            dup2(fromPeer[1], 1);
            for (const std::string& setting : settings)
                putenv(const_cast<char*>(setting.c_str()));
            execl(IPC_PEER, IPC_PEER, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toPeer[0]);
        close(fromPeer[1]);
        mIn = fromPeer[0];
        mOut = toPeer[1];
        mReady = ReadLine() == "ready";
    }
    ~Peer()
    {
        Kill();
        if (mIn >= 0)
            close(mIn);
        if (mOut >= 0)
            close(mOut);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Ready() const { return mReady; }
    int32_t Pid() const { return int32_t(mPid); }

    // Sends a command and gives its answer; reports of received messages
    // that come first are kept for Got.
    std::string Command(const std::string& line)
    {
        const std::string text = line + "\n";
        if (write(mOut, text.data(), text.size()) != ssize_t(text.size()))
            return "write failed";
        for (;;) {
            std::string answer = ReadLine();
            if (answer.compare(0, 4, "got ") != 0)
                return answer;
            mGot.push_back(answer.substr(4));
        }
    }
    // The next report of a received message ("<name> <sender> <id> <n> <data>").
    std::string Got()
    {
        while (mGot.empty()) {
            const std::string line = ReadLine();
            if (line.compare(0, 4, "got ") != 0)
                return "unexpected: " + line;
            mGot.push_back(line.substr(4));
        }
        std::string next = mGot.front();
        mGot.erase(mGot.begin());
        return next;
    }
    // Reports received so far, after the peer did what it was told.
    std::vector<std::string> TakeGot()
    {
        Command("sync");
        std::vector<std::string> got;
        got.swap(mGot);
        return got;
    }

    // Ends it at once, as a crash would, and reaps it.
    void Kill()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    // Ends it normally; its exit code.
    int Exit()
    {
        Command("exit");
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string ReadLine()
    {
        for (;;) {
            const size_t end = mPending.find('\n');
            if (end != std::string::npos) {
                std::string line = mPending.substr(0, end);
                mPending.erase(0, end + 1);
                return line;
            }
            pollfd input = {mIn, POLLIN, 0};
            if (poll(&input, 1, 30000) <= 0)
                return "timeout";
            char bytes[4096];
            const ssize_t n = read(mIn, bytes, sizeof bytes);
            if (n <= 0)
                return "ended";
            mPending.append(bytes, size_t(n));
        }
    }

    pid_t mPid = -1;
    int mIn = -1;
    int mOut = -1;
    bool mReady = false;
    std::string mPending;
    std::vector<std::string> mGot;
};

}  // namespace IPCTests

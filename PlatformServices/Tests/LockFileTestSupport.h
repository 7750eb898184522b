#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GException.h"
#include "GLockByFile.h"
#include "GLockFile.h"
#include "GPathName.h"
#include "PathTestSupport.h"
#include "TestSandbox.h"

// Stands in for the sleep between lock retries: records the waits asked for
// (milliseconds) and runs `onWait`, given the number of waits so far (1 for
// the first), in their place.
struct LockWaitRecorder {
    static inline std::vector<int32_t> waits;
    static inline std::function<void(size_t)> onWait;

    static void Install()
    {
        waits.clear();
        onWait = nullptr;
        GLockByFile::SetSleeper(&Record);
        GLockByFile::SetWaitLimit(GLockByFile::cDefaultWaitLimit);
    }
    static void Remove()
    {
        onWait = nullptr;
        GLockByFile::SetSleeper(nullptr);
        GLockByFile::SetWaitLimit(GLockByFile::cDefaultWaitLimit);
    }
    static void Record(int32_t milliseconds)
    {
        waits.push_back(milliseconds);
        if (onWait)
            onWait(waits.size());
    }
};

// Lock tests: the shared encodings, a folder C:/locks (drive C: is
// <sandbox>/drive_c) and the wait recorder in place of sleeping.
class LockFileTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        std::filesystem::remove_all(Posix("C:/locks"));
        std::filesystem::create_directories(Posix("C:/locks"));
        LockWaitRecorder::Install();
    }
    void TearDown() override
    {
        LockWaitRecorder::Remove();
        PathTest::TearDown();
    }

    // The POSIX file behind a portable path on drive C:.
    static std::string Posix(const std::string& portable)
    {
        return TestSandboxRoot() + "/drive_c/" + portable.substr(3);
    }
    // -1 when the file does not exist.
    static long long SizeOf(const std::string& portable)
    {
        struct stat info;
        return stat(Posix(portable).c_str(), &info) == 0 ? (long long)info.st_size : -1;
    }

    static std::vector<int32_t>& Waits() { return LockWaitRecorder::waits; }
    static std::function<void(size_t)>& OnWait() { return LockWaitRecorder::onWait; }
};

// A child process holding a lock file object on `portable`, driven by
// requests: 's' shared lock, 'x' exclusive lock (replies 'y' when obtained,
// 'n' when refused, 'e' on an exception), 'u' unlock (replies 'u'), anything
// else ends it.
inline void LockHolderBody(ChildProcess& self, const std::string& portable)
{
    GLockFile lock{GPathName(portable.c_str())};
    for (;;) {
        const char request = self.Receive();
        try {
            if (request == 's' || request == 'x') {
                const GLockFile::LockType type =
                    request == 's' ? GLockFile::cSharedLock : GLockFile::cExclusiveLock;
                self.Send(lock.Lock(type) ? 'y' : 'n');
            } else if (request == 'u') {
                lock.UnLock();
                self.Send('u');
            } else {
                return;
            }
        } catch (const GException&) {
            self.Send('e');
        }
    }
}

// Starts a lock holder child for `portable`.
inline std::unique_ptr<ChildProcess> StartLockHolder(const std::string& portable)
{
    return std::make_unique<ChildProcess>(
        [portable](ChildProcess& self) { LockHolderBody(self, portable); });
}

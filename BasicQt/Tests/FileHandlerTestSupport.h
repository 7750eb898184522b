/*
 * Test helpers for the file handler. TestHandler exposes its protected copy, rename and sync
 * operations. LogJournal records every logged line so tests can look for them by location, by
 * exact content or by substring. Work, WriteFile, ReadFile, Names and Tree build small trees under
 * the sandbox and read them back as comparable lists. FaultyPrimitives installs itself on
 * construction and hands back whatever it replaced on destruction, so its lifetime brackets the
 * calls it intercepts and nested instances must be destroyed in reverse order.
 */
#pragma once
// Helpers of the file-handler tests: a handler whose protected operations
// the tests may call, a log journal, small trees in the sandbox, and
// primitives that fail on demand and count waits.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EncodingTestSupport.h"
#include "FileHandler.h"
#include "FileHandlerPrimitives.h"
#include "ILogInterface.h"
#include "TestSandbox.h"

namespace FileHandlerTests {

// A handler of its own per test, with the protected operations public.
class TestHandler : public Quorvel::FileHandler {
public:
    TestHandler() = default;
    ~TestHandler() override = default;
    using FileHandler::CopyDateTimeInfo;
    using FileHandler::copyFile;
    using FileHandler::copyFolder;
    using FileHandler::getVersionName;
    using FileHandler::isUncPath;
    using FileHandler::renameFile;
    using FileHandler::renameFolder;
    using FileHandler::syncLog;
};

// Equality needs all three fields to match; Has builds one of these to compare against.
struct LogLine {
    int severity;
    QString message;
    QString location;
    bool operator==(const LogLine& o) const
    {
        return severity == o.severity && message == o.message && location == o.location;
    }
};

// Lets gtest print a LogLine, or a vector of them, when an assertion fails, instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const LogLine& line)
{
    return out << line.severity << " " << line.location.toStdString() << " | "
               << line.message.toStdString();
}

// Every message logged while it lives.
class LogJournal : public Quorvel::ILogInterface {
public:
    void log(Severity severity, const QString& message, const QString& location) override
    {
        // Severity is stored as an int so tests can compare it with plain values such as kAssert
        // and kDebug.
        lines.push_back({int(severity), message, location});
    }
    std::vector<LogLine> lines;

    // Exact location match; the result keeps the order in which the lines were logged.
    std::vector<LogLine> At(const QString& location) const
    {
        std::vector<LogLine> found;
        for (const LogLine& line : lines)
            if (line.location == location)
                found.push_back(line);
        return found;
    }
    bool Has(int severity, const QString& message, const QString& location) const
    {
        for (const LogLine& line : lines)
            if (line == LogLine{severity, message, location})
                return true;
        return false;
    }
    // Substring match on the message only; severity and location are ignored.
    bool AnyContaining(const QString& text) const
    {
        for (const LogLine& line : lines)
            if (line.message.contains(text))
                return true;
        return false;
    }
};

constexpr int kAssert = -2;
constexpr int kDebug = -1;

// A folder of the sandbox for one test's trees.
inline QString Work(const QString& below = QString())
{
    // Only the work root is created. Work("a/b") returns "<root>/work/a/b", but that folder exists
    // only once something is written below it.
    const QString root = QString::fromStdString(TestSandboxRoot()) + "/work";
    QDir().mkpath(root);
    return below.isEmpty() ? root : root + "/" + below;
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first so a test can write a deep path directly. A failed ASSERT
    // returns from this helper only, and the caller goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool Exists(const QString& path)
{
    // QFileInfo::exists follows links, so a dangling symbolic link reports false; isSymLink still
    // counts it as present.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The names of a folder, hidden ones included, sorted.
inline QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Every file of a tree relative to it, with its content: "a/b.txt=..." sorted.
inline QStringList Tree(const QString& folder)
{
    QStringList items;
    const QDir root(folder);
    // A std::function makes the lambda able to call itself. Linked folders are not descended; they
    // are listed with "=" and whatever ReadFile returns for them.
    std::function<void(const QString&)> walk = [&](const QString& path) {
        for (const QFileInfo& e : QDir(path).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString rel = root.relativeFilePath(e.absoluteFilePath());
            if (e.isDir() && !e.isSymLink()) {
                items << rel + "/";
                walk(e.absoluteFilePath());
            } else {
                items << rel + "=" + QString::fromUtf8(ReadFile(e.absoluteFilePath()));
            }
        }
    };
    walk(folder);
    // Sorting makes the result independent of the order the file system lists entries in. For
    // example, a tree holding only a/b.txt with "x" gives "a/" and "a/b.txt=x".
    items.sort();
    return items;
}

// Primitives that fail a chosen call a number of times and count the waits
// instead of sleeping; everything else is the real call.
class FaultyPrimitives : public Quorvel::FileHandlerPrimitives {
public:
    FaultyPrimitives() : mPrevious(Install(this)) {}
    // Install's earlier result is handed back. If that result was this object itself, nullptr is
    // passed instead so a destroyed object is not left installed.
    ~FaultyPrimitives() override { Install(mPrevious == this ? nullptr : mPrevious); }

    // Failures still to give per call name ("removeFile", "copyFile",
    // "rename", "makeFolder", "removeFolder", "setPermissions", "moveFileW",
    // "renameWin32"); -1 fails for ever. `when` limits them to paths that
    // contain the text; `error` is the thread's last error after each of them
    // (0: no reason given).
    void Fail(const std::string& call, int times, const QString& when = QString(),
              DWORD error = 0)
    {
        // Replaces any earlier setting for the same call, including its remaining count.
        mFailures[call] = {times, when, error};
    }
    // Each requested wait in milliseconds, in call order. calls counts every call by name, whether
    // it failed or not.
    std::vector<int> waits;
    std::map<std::string, int> calls;

    bool removeFile(const QString& path, QString& error) override
    {
        if (Failing("removeFile", path)) {
            error = "Injected failure";
            return false;
        }
        return FileHandlerPrimitives::removeFile(path, error);
    }
    bool copyFile(const QString& source, const QString& destination, QString& error) override
    {
        if (Failing("copyFile", source)) {
            error = "Injected failure";
            return false;
        }
        return FileHandlerPrimitives::copyFile(source, destination, error);
    }
    bool rename(const QDir& folder, const QString& oldName, const QString& newName) override
    {
        // The path tested against `when` is the old name resolved against the folder.
        if (Failing("rename", folder.absoluteFilePath(oldName)))
            return false;
        return FileHandlerPrimitives::rename(folder, oldName, newName);
    }
    bool makeFolder(const QDir& folder, const QString& name) override
    {
        if (Failing("makeFolder", folder.absoluteFilePath(name)))
            return false;
        return FileHandlerPrimitives::makeFolder(folder, name);
    }
    bool removeFolder(const QDir& folder, const QString& name) override
    {
        if (Failing("removeFolder", folder.absoluteFilePath(name)))
            return false;
        return FileHandlerPrimitives::removeFolder(folder, name);
    }
    bool setPermissions(const QString& path, QFile::Permissions permissions,
                        QString& error) override
    {
        if (Failing("setPermissions", path)) {
            error = "Injected failure";
            return false;
        }
        return FileHandlerPrimitives::setPermissions(path, permissions, error);
    }
    bool moveFileW(const QString& existing, const QString& replacement) override
    {
        if (Failing("moveFileW", existing))
            return false;
        return FileHandlerPrimitives::moveFileW(existing, replacement);
    }
    bool renameWin32(const QString& existing, const QString& replacement) override
    {
        if (Failing("renameWin32", existing))
            return false;
        return FileHandlerPrimitives::renameWin32(existing, replacement);
    }
    // Records the wait without sleeping, so retry loops run instantly and their delays can be
    // checked.
    void wait(int milliseconds) override { waits.push_back(milliseconds); }

private:
    struct Failure {
        int times = 0;
        QString when;
        DWORD error = 0;
    };
    bool Failing(const std::string& call, const QString& path)
    {
        // Counted before any check, so calls also includes successes and calls filtered out by
        // `when`.
        ++calls[call];
        auto found = mFailures.find(call);
        // A count of 0 means the failures are used up. A negative count is never decremented, so
        // it fails for ever. After Fail("copyFile", 2), the first two calls fail, the third
        // succeeds, and calls["copyFile"] is 3.
        if (found == mFailures.end() || found->second.times == 0)
            return false;
        // A path that does not contain `when` passes through without using up a failure.
        if (!found->second.when.isEmpty() && !path.contains(found->second.when))
            return false;
        if (found->second.times > 0)
            --found->second.times;
        // Set just before returning false, so code under test that reads GetLastError sees the
        // chosen code. 0 clears any earlier error.
        SetLastError(found->second.error);
        return true;
    }

    std::map<std::string, Failure> mFailures;
    FileHandlerPrimitives* mPrevious;
};

}  // namespace FileHandlerTests

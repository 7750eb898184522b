#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GDictIterator.h"
#include "GException.h"
#include "GLanguageInfoCache.h"
#include "GPathName.h"
#include "GStringPoolSupport.h"
#include "StandIn.h"
#include "StringPoolTestSupport.h"

// String files are files: tests write them below drive C: (the sandbox's
// drive_c folder) and start the pool, the encodings and the exception texts
// as the core layer does; the language cache and the recorded defaults go
// with the test.
class StringFilesTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GException::Initialize();
    }

    void TearDown() override
    {
        GLanguageInfoCache::SetInstance(nullptr);
        GStringPoolSupport::Finalize();
        StringPoolTest::TearDown();
    }

public:
    // "dir/name" below C: as a framework path and as its POSIX path.
    static GPathName CPath(const std::string& below) { return GPathName(("C:/" + below).c_str()); }
    static std::string CPosix(const std::string& below) { return StandIn::DriveCFolder() + "/" + below; }

    static void WriteBytes(const std::string& below, const std::string& bytes)
    {
        const std::string posix = CPosix(below);
        std::filesystem::create_directories(posix.substr(0, posix.rfind('/')));
        std::ofstream out(posix, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string ReadBytes(const std::string& below)
    {
        std::ifstream in(CPosix(below), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // A checked-in fixture copied below C:.
    static void CopyFixture(const std::string& fixture, const std::string& below)
    {
        std::ifstream in(std::string(FRAMEWORK_CORE_FIXTURES) + "/" + fixture, std::ios::binary);
        EXPECT_TRUE(in.good()) << fixture;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        WriteBytes(below, bytes.str());
    }

    // The text in UTF-16LE, with the byte-order mark when asked.
    static std::string Utf16LE(const std::u16string& text, bool mark = true)
    {
        std::string bytes = mark ? "\xFF\xFE" : "";
        for (char16_t unit : text)
            bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
        return bytes;
    }

    // The text of the id in the language's table alone; "<none>" when absent.
    static std::u16string TextIn(const char* language, int32_t id)
    {
        GString text;
        if (!GStringPool::GetString(GString(language), id, text))
            return u"<none>";
        return UnitsOf(text);
    }

    // Every id and text of a language's table, as UTF-16.
    static std::map<int32_t, std::u16string> TableOf(const GString& language)
    {
        std::map<int32_t, std::u16string> texts;
        GDict<int32_t, GString> all;
        GStringPool::GetTable(language).GetAllStrings(all);
        GDictIterator<int32_t, GString> it(all);
        int32_t id;
        GString text;
        while (it.GetNext(id, text))
            texts[id] = UnitsOf(text);
        return texts;
    }

    static std::vector<std::string> CodesOf(const GTable<GString>& codes)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < codes.GetCount(); ++i)
            out.push_back(Utf8(codes[i]));
        return out;
    }
};

// Counts the files opened in one folder from its start on, through the
// kernel's own notifications: how often a file was really read.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(mFd, 0);
        EXPECT_GE(inotify_add_watch(mFd, folder.c_str(), IN_OPEN), 0) << folder;
    }
    ~OpenCounter() { close(mFd); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens by file name since the last call.
    std::map<std::string, int> Take()
    {
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = read(mFd, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    ++mOpens[event->name];
                p += sizeof(inotify_event) + event->len;
            }
        std::map<std::string, int> opens;
        opens.swap(mOpens);
        return opens;
    }

private:
    int mFd;
    std::map<std::string, int> mOpens;
};

// Runs a program by argument vector (searched on PATH) and gives its standard
// output; "failed" when it does not start or does not exit with 0.
std::string RunTool(const std::vector<std::string>& argv);

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "FileSystemTestSupport.h"
#include "GPrefModule.h"
#include "GPreferences.h"
#include "GSimpleException.h"
#include "GUnicodeEncoding.h"

// A module that keeps its storage in memory and records what the store does
// with it ("flush -3", "read -3", "encoding -3", "delete -3") in a shared log.
class RecordingModule : public GPrefModule {
public:
    RecordingModule(std::string name, std::vector<std::string>& log)
        : GPrefModule(GUnicodeEncoding::GetInstance()), mName(std::move(name)), mLog(log)
    {
    }
    ~RecordingModule() override { mLog.push_back("delete " + mName); }

    void SetEncoding(const GEncoding* encoding) override
    {
        mLog.push_back("encoding " + mName);
        GPrefModule::SetEncoding(encoding);
    }
    const GEncoding* GetEncoding() const { return mEncoding.Get(); }

    bool mFailFlush = false;  // the next writes throw 2464
    int mWrites = 0;          // writes that stored something
    Groups mStored;

protected:
    void ReadDict() override
    {
        mLog.push_back("read " + mName);
        mGroups = mStored;
        mDirty = false;
    }
    void WriteDict() override
    {
        mLog.push_back("flush " + mName);
        if (mFailFlush)
            throw GSimpleException(2464);
        if (!mDirty)
            return;
        mStored = mGroups;
        ++mWrites;
        mDirty = false;
    }

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

// The store between Initialize and Finalize, in a sandbox with COM started.
class PreferencesTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GPreferences::Initialize();
    }
    void TearDown() override
    {
        try {
            GPreferences::Finalize();
        } catch (const GException&) {
        }
        FileSystemTest::TearDown();
    }

    // A module installed under `id`; kept alive by the fixture when not owned.
    RecordingModule* Install(int32_t id, bool owned = true)
    {
        RecordingModule* module = new RecordingModule(std::to_string(id), mLog);
        if (!owned)
            mKept.emplace_back(module);
        GPreferences::SetPrefModule(id, module, owned);
        return module;
    }

    // The log entries that begin with `prefix`, with it removed.
    std::vector<std::string> Logged(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& entry : mLog) {
            if (entry.compare(0, prefix.size(), prefix) == 0)
                found.push_back(entry.substr(prefix.size()));
        }
        return found;
    }

    static std::string Text(const GString& text) { return Utf8(text); }

    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<RecordingModule>> mKept;
};

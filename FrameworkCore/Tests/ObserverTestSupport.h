#pragma once
// Helpers of the observer tests: a subject whose notifications a test can
// trigger, and an observer that records what it is told and may run a hook.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GObserver.h"
#include "GSubject.h"

// Entries "name" for a plain update and "name:aspect" for an aspect update.
using UpdateLog = std::vector<std::string>;

class OpenSubject : public GSubject {
public:
    using GSubject::Notify;
};

class LoggingObserver : public GObserver {
public:
    // Runs after the entry is logged; it may destroy the observer.
    using Hook = std::function<void(LoggingObserver&, GSubject*)>;

    LoggingObserver(std::string name, UpdateLog& log) : mName(std::move(name)), mLog(&log) {}

    void Update(GSubject* subject, int32_t aspect) override
    {
        mLog->push_back(mName + ":" + std::to_string(aspect));
        RunHook(subject);
    }
    void Update(GSubject* subject) override
    {
        mLog->push_back(mName);
        lastSubject = subject;
        RunHook(subject);
    }

    using GObserver::IsObserving;

    Hook hook;
    GSubject* lastSubject = nullptr;

private:
    void RunHook(GSubject* subject)
    {
        if (hook) {
            Hook run = hook;  // the hook may destroy this observer
            run(*this, subject);
        }
    }

    std::string mName;
    UpdateLog* mLog;
};

// An observer that overrides only the plain Update, as most do.
class PlainObserver : public GObserver {
public:
    explicit PlainObserver(UpdateLog& log, std::string name = "plain")
        : mName(std::move(name)), mLog(&log)
    {
    }
    void Update(GSubject*) override { mLog->push_back(mName); }
    using GObserver::IsObserving;

private:
    std::string mName;
    UpdateLog* mLog;
};

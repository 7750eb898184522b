#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "HostAppRun.h"
#include "HostState.h"
#include "PlugInModule.h"
#include "SessionScript.h"

namespace HostSdk {
class Boss;
}

// One run of the host: its main window in the window table, the plug-in
// module loaded and started up as the host starts it, the script played,
// then everything released, the module shut down and unloaded, and the
// transcript and the ledger written.
class HostSession {
public:
    struct Options {
        std::string module;
        std::string script;
        std::string transcript;
        std::string ledger;
        std::string screenshots;
        int watchdogSeconds = 10;
        bool interactive = false;
    };

    explicit HostSession(const Options& options);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // The exit code (HostAppRun::ExitCode).
    int Run();

private:
    bool ReadScript(std::vector<ScriptStep>& steps);
    bool StartUp();
    void StartUpAgain();
    void Play(const std::vector<ScriptStep>& steps);
    void Open(const ScriptStep& step);
    void Close();
    void Refresh();
    void ExpectAction(const ScriptStep& step);
    void Perform(const ScriptStep& step);
    void ShutDown();
    void Conclude();
    int16_t AnswerAlert(const HostSdk::AlertCall& alert);
    // Runs a call into the plug-in; an exception that leaves it fails the run.
    template <class Call>
    bool CallPlugIn(const char* what, Call call);

    Options fOptions;
    HostAppRun fRun;
    HWND fMainWindow = nullptr;
    PlugInModule fModule;
    HostSdk::Boss* fStartupService = nullptr;
    HostSdk::Boss* fComponent = nullptr;
    std::deque<HostSdk::AlertCall> fAlerts;
};

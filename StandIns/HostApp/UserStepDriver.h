#pragma once
#include <deque>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <windows.h>

#include "HostAppRun.h"
#include "HostState.h"
#include "SessionScript.h"

class QTimer;
class QWidget;

// Plays the user's steps of one perform while the plug-in's modal windows
// run. A polling timer looks at the active modal widget; each input is
// posted as a queued call and never made inside the timer's slot, so that a
// window the input opens runs its own loop while the timer goes on polling.
// A window no step waits for fails the run; a step that waits longer than
// the watchdog allows fails it too. After either, every open window is
// rejected so that the perform returns.
class UserStepDriver : public QObject {
public:
    struct Settings {
        int watchdogMilliseconds = 10000;
        HWND hostWindow = nullptr;
        QString screenshotFolder;
    };

    UserStepDriver(HostAppRun& run, const Settings& settings,
                std::deque<HostSdk::AlertCall>& alerts);
    ~UserStepDriver() override;

    // Starts polling for these steps; the application must exist.
    void Start(const std::vector<ScriptStep>& steps);
    // After the perform returned: stops, and plays the steps that need no
    // window (alerts); a window step left over fails.
    void Finish();

private:
    void Poll();
    // The step at fIndex, when its window or alert is there.
    void TryStep(QWidget* modal);
    void AcceptWindow(const ScriptStep& step, QWidget* modal);
    void PostInput(const ScriptStep& step, QWidget* window);
    void Input(const ScriptStep& step, QWidget* window);
    bool TryAlert(const ScriptStep& step);
    void Advance();
    bool IsKnown(QWidget* window) const;
    // Ends the steps with a failure and rejects every open window.
    void Abort(HostAppRun::ExitCode code, const QString& reason);
    QString Label(const ScriptStep& step) const;

    HostAppRun& fRun;
    Settings fSettings;
    std::deque<HostSdk::AlertCall>& fAlerts;
    QTimer* fTimer = nullptr;
    std::vector<ScriptStep> fSteps;
    size_t fIndex = 0;
    bool fPosted = false;
    bool fAborted = false;
    int fRejections = 0;
    QElapsedTimer fWaiting;
    std::vector<QPointer<QWidget>> fKnown;
};

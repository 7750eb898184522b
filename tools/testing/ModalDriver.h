#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

// Plays the user in front of modal dialogs. Armed before the blocking call
// (exec, a static dialog function), it waits for each new modal widget
// (QApplication::activeModalWidget) and hands it to the next step: the step
// checks what the user sees and acts through QTest, which usually closes the
// dialog. Steps run in order, one per dialog, so a sequence such as an error
// box followed by a fresh dialog is followed as shown; a widget counts as new
// when it differs from the one the last step had, or when that one has been
// hidden since (even when shown again before the driver looked: a dialog run
// twice is two dialogs).
//
// The watchdog: when steps are still waiting, or a modal widget is still
// open, once `watchdogMs` have passed since arming or since the last step
// ran (a long sequence of dialogs is not cut short), the running test fails,
// every modal widget is saved as a screenshot ("-watchdog-<n>") and closed,
// and any modal widget shown after that is closed at once, so that the test
// ends instead of hanging. A step whose checks fail has the modal widgets
// saved ("-failure-<n>") and closed at once. A driver destroyed with steps
// never run fails the test too.
class ModalDriver {
public:
    using Step = std::function<void(QWidget* modal)>;

    explicit ModalDriver(int watchdogMs = 10000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Adds the step for the next modal widget.
    ModalDriver& Then(Step step);

    int StepsRun() const { return mStepsRun; }
    bool Finished() const { return mSteps.isEmpty(); }
    bool WatchdogFired() const { return mWatchdogFired; }

private:
    class HideWatcher;

    void Poll();
    void SetLast(QWidget* widget);
    void RunStep(QWidget* modal, const Step& step);
    void Watchdog();
    // Closes every modal widget; with a suffix, each is saved as a
    // screenshot first ("-<suffix>-<n>").
    void CloseModalWidgets(const QString& screenshotSuffix);

    QList<Step> mSteps;
    QPointer<QWidget> mLast;
    int mStepsRun = 0;
    int mWatchdogMs;
    std::unique_ptr<HideWatcher> mHideWatcher;
    bool mWatchdogFired = false;
    QTimer mPoll;
    QTimer mWatchdog;
};

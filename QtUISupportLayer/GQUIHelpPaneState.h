#pragma once
#include <QPointer>
#include <QTextEdit>

#include <cstdint>

#include "GString.h"
#include "GTable.h"
#include "GTimer.h"

class QWidget;

// One registered help pane: the stack of pushed texts with the widgets that
// pushed them (kept in step) and the time since the last change.
class GQUIHelpPaneState {
public:
    GQUIHelpPaneState(QTextEdit* pane, int32_t delayMs, GTimer::Clock clock)
        : mPane(pane), mTimer(clock), mDelayMs(delayMs)
    {
    }

    // Null once the pane is destroyed.
    QTextEdit* GetPane() const { return mPane.data(); }
    // Nothing once the pane is destroyed.
    void ShowText(const GString& text) const;

    // Restarts the delay.
    void Push(const GString& text, QWidget* widget);
    // Removes the top entry, if any; restarts the delay while texts remain
    // and stops the timer otherwise. Whether texts remain.
    bool Pop();
    bool IsEmpty() const { return mTexts.GetCount() == 0; }
    const GString& GetTopText() const { return mTexts[mTexts.GetCount() - 1]; }

    bool IsDue() const { return mTimer.GetElapsedSeconds() * 1000 >= mDelayMs; }
    void StopTimer() { mTimer.Stop(); }

private:
    QPointer<QTextEdit> mPane;
    GTable<GString> mTexts;
    GTable<QWidget*> mWidgets;
    GTimer mTimer;
    int32_t mDelayMs;
};

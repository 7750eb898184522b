#pragma once
#include <cstdint>

#include "GString.h"
#include "GTimer.h"

class QTextEdit;
class QWidget;

// The kit's hover help. Widgets are registered with a help text, help panes
// (read-only text fields) for an owner widget, usually a window. While the
// pointer rests over a registered widget, its text is pushed onto the pane of
// the nearest owner among the widget and its ancestors and shown there once
// 500 ms have passed; when the pointer leaves, the text is popped and the one
// below comes back after the same delay. A modal window's pane shows a text
// at once. All of it is driven by the idle signal (100): without idle time no
// help is shown. User-interface thread only.
//
// Widgets that go away are forgotten: a destroyed help widget loses its text,
// a destroyed pane gets no more texts, and a destroyed owner's pane is
// unregistered.
namespace GQUIHelpHandler {

// Makes the listener unless one exists (the kit's start).
void Start();
// Deletes the listener (the kit's stop).
void Stop();

// A widget registered already keeps its first text. Nothing before Start.
void SetWidgetHelp(QWidget* widget, const GString& text);
// The string pool's text of the id.
void SetWidgetHelp(QWidget* widget, int32_t stringID);
// Forgets the widget's text and whether the pointer is over it; texts it
// pushed stay on its owner's stack.
void RemoveWidgetHelp(QWidget* widget);

// The owner's one help pane: a second registration replaces the first,
// whose pending text is dropped.
void RegisterHelpPane(QWidget* owner, QTextEdit* pane);
// Nothing for an owner without a pane.
void UnregisterHelpPane(QWidget* owner);

// Onto the stack of the widget's owner, shown after the delay (at once in a
// modal window, without touching the stack). Nothing without an owner.
void PushHelp(QWidget* widget, const GString& text);
void PushHelp(QWidget* widget, int32_t stringID);
// Removes the top text of the widget's owner, whoever pushed it; the text
// below shows after the delay. The pane keeps the text it shows.
void PopHelp(QWidget* widget);
// Shows the text in the owner's pane at once; the stack stays as it is.
void ShowHelpNow(QWidget* widget, const GString& text);
void ShowHelpNow(QWidget* widget, int32_t stringID);

// The clock of the help panes registered from now on (null: the performance
// counter), so that tests move time by hand.
void SetClock(GTimer::Clock clock);
// For inspection: whether a pane waits for its delay (the idle receiver that
// shows pending texts exists exactly then).
bool HasPendingHelp();

}  // namespace GQUIHelpHandler

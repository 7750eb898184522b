#pragma once
#include <windows.h>

class QWidget;

// The native window handle of a widget: the one place where the kit meets
// the platform's windows. Every native handle the kit passes on (to the host's
// hooks, to the window functions) comes from here.
//
// On Windows it is the widget's own window, `(HWND)winId()`. Elsewhere the
// widget's native window is recorded once as a window of the WinApi
// stand-in, made by this process and thread, and removed when the widget is
// destroyed. Qt's window ids there are small numbers of Qt's own, so they are
// never used as handles. Messages sent to the record reach the widget's
// `nativeEvent` as the event type "windows_generic_MSG" with a `MSG`, as Qt
// delivers them on Windows. The record keeps the name, rectangle and parent
// the widget had when it was recorded; Qt does not keep them up to date.
class GQUINativeWindow {
public:
    // The widget's handle, making the widget native first as winId() does;
    // null for a null widget.
    static HWND GetHandle(QWidget* widget);
};

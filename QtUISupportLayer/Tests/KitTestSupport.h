#pragma once
// What the kit's tests share: a recorded host main window, the stand-in's
// view of windows, and a catcher of Qt's warnings.
#include <windows.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

#include "StandInWindows.h"

namespace KitTest {

// The host's main window, as the host program makes it.
inline HWND MakeHostWindow(int x = 100, int y = 50, int width = 800, int height = 600)
{
    return CreateWindowExW(0, u"HostMainWindow", u"Host", WS_OVERLAPPEDWINDOW, x, y, width,
                           height, nullptr, nullptr, nullptr, nullptr);
}

inline std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline StandIn::WindowRecord RecordOf(HWND window)
{
    StandIn::WindowRecord record;
    StandIn::GetWindowRecord(window, record);
    return record;
}

// Collects Qt's warnings while it lives, passing every message on.
class WarningCatcher {
public:
    WarningCatcher() { sPrevious = qInstallMessageHandler(&Catch); sWarnings.clear(); }
    ~WarningCatcher() { qInstallMessageHandler(sPrevious); }
    const QStringList& Warnings() const { return sWarnings; }

private:
    static void Catch(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg)
            sWarnings.append(message);
        if (sPrevious)
            sPrevious(type, context, message);
    }
    static inline QtMessageHandler sPrevious = nullptr;
    static inline QStringList sWarnings;
};

}  // namespace KitTest

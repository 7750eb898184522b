#pragma once
#include <windows.h>

#include <QPointer>

class GPathName;
class GQUIWidgetWrapper;
class QWidget;

// The kit's static layer: how the kit meets its host. The host's callbacks
// are told around every modal run of a kit window, message box or file
// chooser and of the showing and hiding of non-modal ones; the host's main
// window is given by a provider, around whose handle the layer keeps the
// wrapper that is the default parent of the kit's windows. Two settings of
// the window base live here too.
//
// User-interface thread only; nothing is guarded.
class GQUILayer {
public:
    // Hooks take the native handle of the window concerned (null for the file
    // choosers, whose native dialog Qt makes itself).
    typedef void (*WindowHook)(HWND window);
    typedef void (*WindowEventHook)(HWND window, int code);
    typedef HWND (*HostWindowProvider)();

    // The codes the window-event hook receives.
    enum WindowEventCode {
        cWindowActivated = 0,
        cWindowFocusLost = 1,
        cWindowShown = 2,
        cWindowHidden = 3  // only once the window is no longer visible
    };

    // Each setter stores the hook (null clears it); each caller does nothing
    // without a hook.
    static void SetModalBeginHook(WindowHook hook);
    static void CallModalBeginHook(HWND window);
    static void SetModalEndHook(WindowHook hook);
    static void CallModalEndHook(HWND window);
    static void SetNonModalShowHook(WindowHook hook);
    static void CallNonModalShowHook(HWND window);
    static void SetNonModalHideHook(WindowHook hook);
    static void CallNonModalHideHook(HWND window);
    static void SetWindowEventHook(WindowEventHook hook);
    static void CallWindowEventHook(HWND window, int code);

    // Stores the provider. A provider is called at once and a new wrapper is
    // built around its window, replacing (and deleting) the previous one,
    // also for the same provider; null deletes the wrapper.
    static void SetHostWindowProvider(HostWindowProvider provider);
    // The wrapper; null without a provider, and once a wrapper deleted itself
    // (a delete-on-close child window closed).
    static QWidget* GetHostParentWidget();
    // The provider's answer, asked anew; null without a provider.
    static HWND GetHostWindow();

    // "UIGeometrySettings.ini": the stored path, else special folder 36
    // joined with the file name (40010 when folder 36 is unset).
    static void SetGeometrySettingsFile(const GPathName& path);
    static void GetGeometrySettingsFile(GPathName& path);

    // Whether non-modal kit windows become tool windows (true at start).
    static void SetToolWindowsEnabled(bool enabled);
    static bool AreToolWindowsEnabled();

private:
    static GPathName& StoredGeometrySettingsFile();

    static WindowHook sModalBeginHook;
    static WindowHook sModalEndHook;
    static WindowHook sNonModalShowHook;
    static WindowHook sNonModalHideHook;
    static WindowEventHook sWindowEventHook;
    static HostWindowProvider sHostWindowProvider;
    // Guarded: the wrapper may delete itself.
    static QPointer<GQUIWidgetWrapper> sHostWrapper;
    static bool sToolWindowsEnabled;
};

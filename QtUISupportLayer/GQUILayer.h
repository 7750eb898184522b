#pragma once
#include <windows.h>

#include <QPointer>

#include <cstdint>

class GPathName;
class GQEventsSenderHelper;
class GQUIWidgetWrapper;
class QObject;
class QWidget;

// The kit's static layer: its reference-counted start and stop, and how the
// kit meets its host.
//
// The start brings up the framework core, finds or makes the application
// object (sharing one that other modules count on, see GBQCSharedObject),
// applies the kit's application-wide look, registers the kit's texts and
// installs its user-message service; the last stop undoes what the kit made
// and nothing else.
//
// The host's callbacks are told around every modal run of a kit window,
// message box or file chooser and of the showing and hiding of non-modal
// ones; the host's main window is given by a provider, around whose handle
// the layer keeps the wrapper that is the default parent of the kit's
// windows. Two settings of the window base live here too.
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

    // Only the call that raises the count from 0 does the work. True once the
    // kit runs. When the framework core does not start (false or an
    // exception) nothing else is done, the count stays at 0 and the answer is
    // false or the exception passes; a later step that throws undoes the
    // start the same way.
    static bool Initialize();
    // Only the call that lowers the count to 0 does the work: it also clears
    // every hook but the window-event hook, the host-window provider and the
    // wrapper. Extra calls leave the count at 0.
    static void Finalize();
    // Whether a first start applies the kit's palette, locale, window icon
    // and style sheet (true at load).
    static void SetApplicationStyleEnabled(bool enabled);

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
    friend class GQUILayerTestAccess;

    static GPathName& StoredGeometrySettingsFile();

    // The first start's steps after the framework core's start.
    static void SetUpApplication();
    static void InstallLayoutGuides();
    static void ApplyApplicationStyle();
    static void StartServices();
    static void MakeApplication(unsigned int count);
    // Undoes what the kit made: its help, then (with clearHost) the host's
    // hooks, provider and wrapper, then the events sender (leaving the
    // repeater signal before the core stops), the core, the application it
    // holds a count on and the layout guides. The first exception passes on
    // once all have run.
    static void StopKit(bool clearHost);

    static int32_t sInitCount;
    // The application the kit counts on; null when it holds no count.
    static QObject* sAcquiredApplication;
    static GQEventsSenderHelper* sEventsSender;
    static QObject* sLayoutDebugger;
    static bool sApplicationStyleEnabled;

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

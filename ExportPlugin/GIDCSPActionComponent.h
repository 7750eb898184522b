#pragma once
#include <cstdint>

#include "CActionComponent.h"
#include "GUnitSupport.h"

class ActionStateList;
class GVPTSaveAsAction;

// The plug-in's action component: what the host creates once per session
// through the factory of kGIDCSPActionComponentID. Its construction starts
// the framework core, the plug-in's folders and preference file, the plug-in's
// UI layer and the widget kit's host hooks, and makes the export action; its
// destruction undoes that in reverse. It enables "Export to Ostrane..." only
// while a document is open and runs the export dialog when the action is
// chosen.
//
// No exception leaves a host operation: failures go to the framework's
// exception handler (and, when the user chose an action, to an error box).
// Host user-interface thread only.
class GIDCSPActionComponent : public CActionComponent {
public:
    // The factory's function: the component, or null when a construction step
    // failed; then the steps done were undone in reverse and the failure was
    // reported once.
    static IPMUnknown* Create(IPMUnknown* boss);

    explicit GIDCSPActionComponent(IPMUnknown* boss);
    ~GIDCSPActionComponent() override;
    GIDCSPActionComponent(const GIDCSPActionComponent&) = delete;
    GIDCSPActionComponent& operator=(const GIDCSPActionComponent&) = delete;

    // Whether every construction step succeeded.
    bool IsStarted() const { return fStarted == cAllSteps; }

    // The export action's entries: enabled exactly while a front document
    // exists, named with the action's menu text, and given "Alt+Shift+E" in
    // "DefaultContext" on every refresh (when the host has a shortcut manager).
    void RefreshActionStates(ActionStateList& list) override;
    // The about action shows the about alert, the export action runs the
    // export dialog; other ids do nothing.
    void PerformAction(ActionID action) override;

    // One run of the export dialog over a new tool and options, with the
    // host's measurement unit as the framework's default unit.
    void RunExportDialog();
    // The host's measurement unit as a framework unit; points for a code the
    // table does not know and when the host gives none.
    static GUnitSupport::Unit GetHostDefaultUnit();

    // Test seam: replaces the framework core's and the UI layer's start and
    // stop (null restores each); a start that answers false or throws fails
    // the construction.
    typedef bool (*LayerStart)();
    typedef void (*LayerStop)();
    static void SetLayerCallsForTesting(LayerStart coreStart, LayerStop coreStop,
                                        LayerStart uiStart, LayerStop uiStop);
    // Test seam: called with the operation's name ("RefreshActionStates",
    // "PerformAction") as each host operation begins; it may throw.
    typedef void (*EntryHook)(const char* operation);
    static void SetEntryHookForTesting(EntryHook hook);

private:
    // Construction steps after the base, in order; fStarted counts those done.
    enum Step {
        cCoreStarted = 1,
        cStringsFolderSet,
        cPreferenceFolderSet,
        cPreferencesInstalled,
        cUILayerStarted,
        cKitHooksSet,
        cActionMade,
        cAllSteps = cActionMade
    };

    void Start();
    void RunStep(Step step);
    // Undoes the steps done, in reverse; each failure is reported and the
    // others still run.
    void Stop();
    void RefreshEntry(ActionStateList& list, int32_t index);
    void AssignShortcut();
    void ShowAbout();
    void ShowError();

    int fStarted = 0;
    // Made at the last construction step, owned.
    GVPTSaveAsAction* fAction = nullptr;
};

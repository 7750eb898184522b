#pragma once
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"

// The plug-in's start-up service: at the host's start-up it adds the export
// action under the plug-in's component, in the keyboard-shortcut area "KBSCE
// File menu", and its item in the File menu, unless the host knows the action
// already. A host without an action or a menu manager gets nothing. No
// exception leaves it.
class GIDCSPStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    // The factory's function; null when the service cannot be made.
    static IPMUnknown* Create(IPMUnknown* boss);

    explicit GIDCSPStartupShutdown(IPMUnknown* boss);

    void OnStartup() override;
    // Nothing to do: the component undoes what the plug-in started.
    void OnShutdown() override;

private:
    void AddExportAction();
};

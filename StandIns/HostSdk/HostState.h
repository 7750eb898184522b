#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocumentDescription.h"
#include "PMString.h"
#include "VirtualKey.h"

namespace HostSdk {

struct ActionRecord {
    ClassID component = 0;
    ActionID action = kInvalidActionID;
    PMString name;   // as added
    PMString area;
    int32_t kind = 0;
    int32_t userEditable = 0;
    PMIID enablingInterface = kInvalidInterfaceID;
    int32_t visible = 0;
    // As the last refresh left them.
    bool refreshed = false;
    bool16 enabled = kFalse;
    PMString stateName;
};

struct MenuItemRecord {
    ActionID action = kInvalidActionID;
    PMString menuPath;
    double position = 0;
    int32_t flags = 0;
    int32_t group = 0;
};

struct ShortcutRecord {
    ActionID action = kInvalidActionID;
    PMString context;
    VirtualKey key;
    int16_t modifiers = 0;
};

struct AlertCall {
    PMString message;
    PMString buttons[3];
    int16_t defaultButton = 0;
    int16_t cancelButton = 0;
};

// The host's side of the SDK: its objects, what plug-ins added to it, its
// open documents and its alerts. One for the process, for the user-interface
// thread.
class HOSTSDK_API HostState {
public:
    // Answers an alert with the number of the button pressed.
    typedef std::function<int16_t(const AlertCall&)> AlertHandler;

    static HostState& Get();

    // Forgets what plug-ins added, the documents, the kept modal states and
    // the alert handler, and makes the host's objects anew.
    void Reset();

    // Documents: the last opened one that is still open is the front one.
    void OpenDocument(const DocumentDescription& document);
    bool CloseFrontDocument();
    const DocumentDescription* GetFrontDocument() const;
    size_t GetOpenDocumentCount() const;
    // The front document's unit, 4609 (points) without one.
    ClassID GetMeasurementUnit() const;

    // What plug-ins added, in order.
    std::vector<ActionRecord> GetActions() const;
    std::vector<MenuItemRecord> GetMenuItems() const;
    std::vector<ShortcutRecord> GetShortcuts() const;
    // Keeps the state and name a refresh gave an action.
    void SetRefreshedState(ActionID action, bool16 enabled, const PMString& name);

    // The modal states IModalStateUtils op 7 kept and op 8 has not given back.
    size_t GetKeptModalStateCount() const;

    // Null restores the scripted answer: button 1, showing nothing.
    void SetAlertHandler(AlertHandler handler);

    struct Data;
    Data& GetData() { return *fData; }

private:
    HostState();
    ~HostState();

    std::unique_ptr<Data> fData;
};

}  // namespace HostSdk

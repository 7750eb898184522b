/*
 * Declares the host's objects behind the SDK interfaces and the Data they share. Most objects hold
 * a reference to one HostState::Data, which owns them through unique_ptrs alongside the lists they
 * fill: actions, menu items, shortcuts, documents, modal tokens and commands. Each object passes a
 * kind to HostObject, which gives it its ledger name. Standing objects live until their Data is
 * replaced; only the pointer stream deletes itself, at its last Release.
 */
#pragma once
// The host's objects behind the SDK's interfaces. Each keeps what it is asked
// to do in the host's data and answers from it.
#include <memory>

#include "CommandObjects.h"
#include "DocumentDescription.h"
#include "DocumentObject.h"
#include "HostObject.h"
#include "HostState.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IMeasurementPrefs.h"
#include "IMenuManager.h"
#include "IModalStateUtils.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IShortcutUtils.h"

namespace HostSdk {

class ActionManagerObject;
class MenuManagerObject;
class ShortcutManagerObject;

// Takes no Data and has no state of its own; it answers only the IPMUnknown calls it inherits from
// HostObject.
class ActiveContextObject : public HostObject<IActiveContext> {
public:
    ActiveContextObject() : HostObject("activeContext") {}
};

class ApplicationObject : public HostObject<IApplication> {
public:
    explicit ApplicationObject(HostState::Data& data) : HostObject("application"), fData(data) {}
    IActionManager* QueryActionManager() const override;

private:
    // Points back at the Data that owns this object through a unique_ptr, so the reference stays
    // valid for as long as the object exists.
    HostState::Data& fData;
};

class SessionObject : public HostObject<ISession> {
public:
    explicit SessionObject(HostState::Data& data) : HostObject("session"), fData(data) {}
    IActiveContext* QueryActiveContext() const override;
    IApplication* QueryApplication() const override;

private:
    HostState::Data& fData;
};

// The action manager's object also holds the menu and shortcut managers:
// each of the three answers QueryInterface for all of them.
class ActionManagerObject : public HostObject<IActionManager> {
public:
    explicit ActionManagerObject(HostState::Data& data) : HostObject("actionManager"), fData(data) {}
    ErrorCode AddAction(ClassID component, ActionID action, const PMString& name,
                        const PMString& area, int32_t kind, int32_t userEditable,
                        PMIID enablingInterface, int32_t visible) override;
    bool16 IsValidAction(ActionID action) const override;

protected:
    // Replaces HostObject's own-id-only lookup with Data::FindManager.
    IPMUnknown* FindInterface(PMIID id) const override;

private:
    HostState::Data& fData;
};

class MenuManagerObject : public HostObject<IMenuManager> {
public:
    explicit MenuManagerObject(HostState::Data& data) : HostObject("menuManager"), fData(data) {}
    ErrorCode AddMenuItem(ActionID action, const PMString& menuPath, double position,
                          int32_t flags, int32_t group) override;

protected:
    IPMUnknown* FindInterface(PMIID id) const override;

private:
    HostState::Data& fData;
};

class ShortcutManagerObject : public HostObject<IShortcutManager> {
public:
    explicit ShortcutManagerObject(HostState::Data& data)
        : HostObject("shortcutManager"), fData(data)
    {
    }
    ErrorCode AddShortcut(ActionID action, const PMString& context, const VirtualKey& key,
                          int16_t modifiers) override;

protected:
    IPMUnknown* FindInterface(PMIID id) const override;

private:
    HostState::Data& fData;
};

class DocumentUtilsObject : public HostObject<IDocumentUtils> {
public:
    explicit DocumentUtilsObject(HostState::Data& data) : HostObject("documentUtils"), fData(data) {}
    IDocument* QueryFrontDocument() const override;

private:
    HostState::Data& fData;
};

class ShortcutUtilsObject : public HostObject<IShortcutUtils> {
public:
    // Takes no Data, since parsing works only on its arguments.
    ShortcutUtilsObject() : HostObject("shortcutUtils") {}
    ErrorCode ParseShortcutString(const PMString& text, VirtualKey* key, int16_t* modifiers,
                                  bool16* namedKey) const override;
};

class ModalStateUtilsObject : public HostObject<IModalStateUtils> {
public:
    explicit ModalStateUtilsObject(HostState::Data& data)
        : HostObject("modalStateUtils"), fData(data)
    {
    }
    int32_t SaveModalState() override;
    ErrorCode RestoreModalState(int32_t token) override;

private:
    HostState::Data& fData;
};

class MeasurementPrefsObject : public HostObject<IMeasurementPrefs> {
public:
    explicit MeasurementPrefsObject(HostState::Data& data)
        : HostObject("measurementPrefs"), fData(data)
    {
    }
    ErrorCode GetMeasurementUnit(ClassID* unit) const override;

private:
    HostState::Data& fData;
};

// A stream over the caller's memory, gone with its last reference.
class PointerStreamObject : public HostObject<IPMStream> {
public:
    // Neither owns nor copies the buffer: the caller's memory must hold size bytes and stay valid
    // while the stream is used. The position starts at 0.
    PointerStreamObject(char* buffer, int32_t size)
        : HostObject("pointerStream"), fBuffer(buffer), fSize(size)
    {
    }
    int32_t Read(uint8_t* buffer, int32_t count) override;
    int32_t Write(const uint8_t* buffer, int32_t count) override;

protected:
    // With this set, HostObject::Release deletes the stream when its count reaches zero.
    bool DeletesAtZero() const override { return true; }

private:
    char* fBuffer;
    int32_t fSize;
    // A single cursor shared by Read and Write; their bounds keep it within 0 to fSize.
    int32_t fPosition = 0;
};

// What the host holds.
struct HostState::Data {
    // Action ids here are unique, kept in the order they were added.
    std::vector<ActionRecord> actions;
    std::vector<MenuItemRecord> menuItems;
    // Holds at most one entry per action and context, because AddShortcut replaces any earlier
    // one.
    std::vector<ShortcutRecord> shortcuts;
    // Open documents, the front one last; closed ones stay until a reset so
    // that a reference the plug-in kept never dangles.
    std::vector<std::unique_ptr<DocumentObject>> documents;
    std::vector<std::unique_ptr<DocumentObject>> closedDocuments;
    // Tokens that have been saved and not yet restored.
    std::vector<int32_t> keptModalStates;
    // PDF export commands a plug-in still holds.
    std::vector<std::unique_ptr<PdfExportCommand>> commands;
    // Starts at 1 because 0 is SaveModalState's failure value.
    int32_t nextModalToken = 1;
    AlertHandler alertHandler;

    // The standing objects, made anew by HostState::Reset and destroyed together with this Data.
    std::unique_ptr<SessionObject> session;
    std::unique_ptr<ActiveContextObject> activeContext;
    std::unique_ptr<ApplicationObject> application;
    std::unique_ptr<ActionManagerObject> actionManager;
    std::unique_ptr<MenuManagerObject> menuManager;
    std::unique_ptr<ShortcutManagerObject> shortcutManager;
    std::unique_ptr<DocumentUtilsObject> documentUtils;
    std::unique_ptr<ShortcutUtilsObject> shortcutUtils;
    std::unique_ptr<ModalStateUtilsObject> modalStateUtils;
    std::unique_ptr<MeasurementPrefsObject> measurementPrefs;

    // The three faces of the action manager's object.
    IPMUnknown* FindManager(PMIID id) const;
    // Returns a mutable record so that callers can update it in place, or null when the action is
    // unknown.
    ActionRecord* FindAction(ActionID action);
};

}  // namespace HostSdk

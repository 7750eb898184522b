/*
 * Carries out the host's calls behind the SDK interfaces. Each call opens a ledger record with its
 * op number and arguments, then asks the failure switches whether to fail that op. If switched, it
 * records the switched failure value; otherwise it works on the shared HostState::Data and records
 * the result through Done. Objects are handed out through HandOut, which counts a reference on
 * them and notes it in the record. Calls that fail by their own rules are recorded without the
 * "(switched)" mark, so the ledger tells the two kinds of failure apart. Modal-state tokens and
 * stream positions persist from one call to the next.
 */
#include "HostObjects.h"

#include <algorithm>
#include <cstring>

#include "ShortcutText.h"

namespace HostSdk {

// Maps each of the three manager ids to its object and any other id to null. This is why all three
// managers answer QueryInterface for one another and for nothing else.
IPMUnknown* HostState::Data::FindManager(PMIID id) const
{
    switch (id) {
    case IActionManager::kDefaultIID:
        return actionManager.get();
    case IMenuManager::kDefaultIID:
        return menuManager.get();
    case IShortcutManager::kDefaultIID:
        return shortcutManager.get();
    default:
        return nullptr;
    }
}

// A linear search that returns the first match, which is the only one, since AddAction refuses an
// id that is already listed.
ActionRecord* HostState::Data::FindAction(ActionID action)
{
    for (ActionRecord& record : actions)
        if (record.action == action)
            return &record;
    return nullptr;
}

// Op 14 is this call's number both in the ledger and in the switches; a manager handed out is
// counted, so the plug-in owes a Release for it.
IActionManager* ApplicationObject::QueryActionManager() const
{
    LedgerRecord record = Begin(14, "QueryActionManager", "");
    if (Fails(14))
        return Switched<IActionManager*>(record, nullptr);
    return static_cast<IActionManager*>(
        HandOut(record, fData.actionManager.get(), IActionManager::kDefaultIID));
}

// The active context goes out through HandOut, so a switch on the hand-out itself can still make
// it null after op 3 passed.
IActiveContext* SessionObject::QueryActiveContext() const
{
    LedgerRecord record = Begin(3, "QueryActiveContext", "");
    if (Fails(3))
        return Switched<IActiveContext*>(record, nullptr);
    return static_cast<IActiveContext*>(
        HandOut(record, fData.activeContext.get(), IActiveContext::kDefaultIID));
}

IApplication* SessionObject::QueryApplication() const
{
    LedgerRecord record = Begin(6, "QueryApplication", "");
    if (Fails(6))
        return Switched<IApplication*>(record, nullptr);
    return static_cast<IApplication*>(
        HandOut(record, fData.application.get(), IApplication::kDefaultIID));
}

// Adds one action record, keeping every argument as given.
ErrorCode ActionManagerObject::AddAction(ClassID component, ActionID action, const PMString& name,
                                         const PMString& area, int32_t kind, int32_t userEditable,
                                         PMIID enablingInterface, int32_t visible)
{
    LedgerRecord record =
        Begin(3, "AddAction",
              JoinArguments({HexText(component), HexText(action), QuoteText(name), QuoteText(area),
                             std::to_string(kind), std::to_string(userEditable),
                             IdText(enablingInterface), std::to_string(visible)}));
    if (Fails(3))
        return Switched(record, kFailure, "kFailure");
    // The invalid id, or an id already added, fails without touching the list, so each action id
    // appears at most once.
    if (action == kInvalidActionID || fData.FindAction(action) != nullptr)
        return Done(record, kFailure, "kFailure");
    ActionRecord added;
    added.component = component;
    added.action = action;
    added.name = name;
    added.area = area;
    added.kind = kind;
    added.userEditable = userEditable;
    added.enablingInterface = enablingInterface;
    added.visible = visible;
    fData.actions.push_back(added);
    return Done(record, kSuccess, "kSuccess");
}

bool16 ActionManagerObject::IsValidAction(ActionID action) const
{
    LedgerRecord record = Begin(8, "IsValidAction", HexText(action));
    if (Fails(8))
        return Switched(record, kFalse, "kFalse");
    const bool known = fData.FindAction(action) != nullptr;
    return Done(record, known ? kTrue : kFalse, known ? "kTrue" : "kFalse");
}

IPMUnknown* ActionManagerObject::FindInterface(PMIID id) const
{
    return fData.FindManager(id);
}

ErrorCode MenuManagerObject::AddMenuItem(ActionID action, const PMString& menuPath,
                                         double position, int32_t flags, int32_t group)
{
    LedgerRecord record =
        Begin(3, "AddMenuItem",
              JoinArguments({HexText(action), QuoteText(menuPath), NumberText(position),
                             std::to_string(flags), std::to_string(group)}));
    if (Fails(3))
        return Switched(record, kFailure, "kFailure");
    // Only an empty menu path is refused; an action never added is still accepted and kept as
    // given.
    if (menuPath.IsEmpty())
        return Done(record, kFailure, "kFailure");
    fData.menuItems.push_back({action, menuPath, position, flags, group});
    return Done(record, kSuccess, "kSuccess");
}

IPMUnknown* MenuManagerObject::FindInterface(PMIID id) const
{
    return fData.FindManager(id);
}

ErrorCode ShortcutManagerObject::AddShortcut(ActionID action, const PMString& context,
                                             const VirtualKey& key, int16_t modifiers)
{
    LedgerRecord record =
        Begin(3, "AddShortcut",
              JoinArguments({HexText(action), QuoteText(context),
                             QuoteText(ShortcutText::Format(key, modifiers))}));
    if (Fails(3))
        return Switched(record, kFailure, "kFailure");
    // The action must have been added first, and the key must be something other than
    // VirtualKey::kNone.
    if (fData.FindAction(action) == nullptr || key.GetKind() == VirtualKey::kNone)
        return Done(record, kFailure, "kFailure");
    auto& shortcuts = fData.shortcuts;
    // Replaces rather than appends: an earlier shortcut for the same action and context is removed
    // first. Adding key A and then key B for one pair leaves only B, while the action's shortcuts
    // in other contexts stay.
    shortcuts.erase(std::remove_if(shortcuts.begin(), shortcuts.end(),
                                   [&](const ShortcutRecord& entry) {
                                       return entry.action == action && entry.context == context;
                                   }),
                    shortcuts.end());
    shortcuts.push_back({action, context, key, modifiers});
    return Done(record, kSuccess, "kSuccess");
}

IPMUnknown* ShortcutManagerObject::FindInterface(PMIID id) const
{
    return fData.FindManager(id);
}

IDocument* DocumentUtilsObject::QueryFrontDocument() const
{
    LedgerRecord record = Begin(4, "QueryFrontDocument", "");
    if (Fails(4))
        return Switched<IDocument*>(record, nullptr);
    // The front document is the last open one; with none open, HandOut gets null, records it as
    // null and counts no reference.
    DocumentObject* front = fData.documents.empty() ? nullptr : fData.documents.back().get();
    return static_cast<IDocument*>(HandOut(record, front, IDocument::kDefaultIID));
}

ErrorCode ShortcutUtilsObject::ParseShortcutString(const PMString& text, VirtualKey* key,
                                                   int16_t* modifiers, bool16* namedKey) const
{
    // The outputs are written on every path, including a switched call and a failed parse. After a
    // failure the caller therefore reads an empty VirtualKey, 0 and kFalse, never values from
    // before the call.
    LedgerRecord record = Begin(5, "ParseShortcutString", QuoteText(text));
    VirtualKey parsed;
    int16_t bits = 0;
    bool named = false;
    int32_t count = 0;
    const char16_t* units = text.GrabUTF16Buffer(&count);
    // The switch is asked once per call, before parsing, so it counts this call whatever the text
    // holds.
    const bool switched = Fails(5);
    const bool good = !switched && ShortcutText::Parse(std::u16string(units, count), parsed, bits, named);
    if (!good) {
        parsed = VirtualKey();
        bits = 0;
        named = false;
    }
    if (key != nullptr)
        *key = parsed;
    if (modifiers != nullptr)
        *modifiers = bits;
    if (namedKey != nullptr)
        *namedKey = named ? kTrue : kFalse;
    if (switched)
        return Switched(record, kFailure, "kFailure");
    if (!good)
        return Done(record, kFailure, "kFailure");
    return Done(record, kSuccess,
                "kSuccess " + QuoteText(ShortcutText::Format(parsed, bits)) +
                    (named ? " named" : ""));
}

int32_t ModalStateUtilsObject::SaveModalState()
{
    LedgerRecord record = Begin(7, "SaveModalState", "");
    if (Fails(7))
        return Switched(record, 0, "0");
    // Each token handed out is kept until it is restored; the record counts it as one reference
    // under "modal state", so states never restored show up unbalanced in the ledger.
    const int32_t token = fData.nextModalToken++;
    if (fData.nextModalToken <= 0)
        fData.nextModalToken = 1;  // never 0, the failure value
    fData.keptModalStates.push_back(token);
    record.reference = 1;
    record.referenceKey = "modal state";
    return Done(record, token, std::to_string(token));
}

ErrorCode ModalStateUtilsObject::RestoreModalState(int32_t token)
{
    LedgerRecord record = Begin(8, "RestoreModalState", std::to_string(token));
    if (Fails(8))
        return Switched(record, kFailure, "kFailure");
    auto& kept = fData.keptModalStates;
    // A token restores once: it is erased on success, so restoring it again, or restoring an
    // unknown token, fails with no reference change.
    const auto found = std::find(kept.begin(), kept.end(), token);
    if (found == kept.end())
        return Done(record, kFailure, "kFailure");
    kept.erase(found);
    record.reference = -1;
    record.referenceKey = "modal state";
    return Done(record, kSuccess, "kSuccess");
}

ErrorCode MeasurementPrefsObject::GetMeasurementUnit(ClassID* unit) const
{
    LedgerRecord record = Begin(5, "GetMeasurementUnit", "");
    const bool switched = Fails(5);
    // A switched call reports unit 0; otherwise the unit is the front document's, or the points
    // constant when no document is open.
    const ClassID value = switched ? 0 : HostState::Get().GetMeasurementUnit();
    if (unit != nullptr)
        *unit = value;
    if (switched)
        return Switched(record, kFailure, "kFailure, 0");
    return Done(record, kSuccess, "kSuccess, " + IdText(value));
}

int32_t PointerStreamObject::Read(uint8_t* buffer, int32_t count)
{
    LedgerRecord record = Begin(3, "Read", std::to_string(count));
    if (Fails(3))
        return Switched(record, 0, "0");
    // Copies at most what lies between the position and the size. A null buffer or a count of zero
    // or less moves nothing. Example: with size 10, position 8 and count 5, 2 bytes move, the
    // position becomes 10, and the next Read returns 0.
    const int32_t available = fSize - fPosition;
    const int32_t moved = buffer == nullptr || count <= 0 ? 0 : std::min(count, available);
    if (moved > 0)
        std::memcpy(buffer, fBuffer + fPosition, static_cast<size_t>(moved));
    fPosition += moved;
    return Done(record, moved, std::to_string(moved));
}

int32_t PointerStreamObject::Write(const uint8_t* buffer, int32_t count)
{
    // Uses the same bounds as Read and advances the same position; a write never grows the stream
    // beyond the size it was given.
    LedgerRecord record = Begin(4, "Write", std::to_string(count));
    if (Fails(4))
        return Switched(record, 0, "0");
    const int32_t available = fSize - fPosition;
    const int32_t moved = buffer == nullptr || count <= 0 ? 0 : std::min(count, available);
    if (moved > 0)
        std::memcpy(fBuffer + fPosition, buffer, static_cast<size_t>(moved));
    fPosition += moved;
    return Done(record, moved, std::to_string(moved));
}

}  // namespace HostSdk

/*
 * Holds the process-wide host state as a singleton whose Data owns the standing objects and the
 * lists that plug-ins fill. The harness uses it to reset everything, open and close documents,
 * read back what was registered and mark refreshed actions. Reset swaps in a fresh Data, which
 * destroys every object made before, closed documents included.
 */
#include "HostState.h"

#include "HostObjects.h"

namespace HostSdk {

namespace {

// The unit reported when no document is open.
const ClassID kPoints = 4609;

}  // namespace

HostState& HostState::Get()
{
    // Never destroyed: a plug-in's statics may still call the host while the
    // process ends.
    static HostState* state = new HostState();
    return *state;
}

HostState::HostState() : fData(new Data())
{
    Reset();
}

HostState::~HostState() = default;

void HostState::Reset()
{
    // A fresh Data is made first and each object is given it; the old Data and every object it
    // owned are destroyed by this reset.
    fData.reset(new Data());
    Data& data = *fData;
    data.session.reset(new SessionObject(data));
    data.activeContext.reset(new ActiveContextObject());
    data.application.reset(new ApplicationObject(data));
    data.actionManager.reset(new ActionManagerObject(data));
    data.menuManager.reset(new MenuManagerObject(data));
    data.shortcutManager.reset(new ShortcutManagerObject(data));
    data.documentUtils.reset(new DocumentUtilsObject(data));
    data.shortcutUtils.reset(new ShortcutUtilsObject());
    data.modalStateUtils.reset(new ModalStateUtilsObject(data));
    data.measurementPrefs.reset(new MeasurementPrefsObject(data));
}

void HostState::OpenDocument(const DocumentDescription& document)
{
    fData->documents.emplace_back(new DocumentObject(document));
    Ledger::Get().Note("HostState", "document " + QuoteText(document.name) + " opened as " +
                                        fData->documents.back()->GetLedgerName());
}

bool HostState::CloseFrontDocument()
{
    if (fData->documents.empty())
        return false;
    Ledger::Get().Note("HostState",
                       "document " + fData->documents.back()->GetLedgerName() + " closed");
    // Moved before pop_back, so the document object outlives its place in the open list.
    fData->closedDocuments.push_back(std::move(fData->documents.back()));
    fData->documents.pop_back();
    return true;
}

const DocumentDescription* HostState::GetFrontDocument() const
{
    // The front is the most recently opened document still open; after a close, the one opened
    // before it becomes the front.
    return fData->documents.empty() ? nullptr : &fData->documents.back()->GetDescription();
}

size_t HostState::GetOpenDocumentCount() const
{
    return fData->documents.size();
}

ClassID HostState::GetMeasurementUnit() const
{
    const DocumentDescription* front = GetFrontDocument();
    return front != nullptr ? front->unit : kPoints;
}

// Returns a copy, so later calls do not change the caller's list.
std::vector<ActionRecord> HostState::GetActions() const
{
    return fData->actions;
}

std::vector<MenuItemRecord> HostState::GetMenuItems() const
{
    return fData->menuItems;
}

std::vector<ShortcutRecord> HostState::GetShortcuts() const
{
    return fData->shortcuts;
}

void HostState::SetRefreshedState(ActionID action, bool16 enabled, const PMString& name)
{
    ActionRecord* record = fData->FindAction(action);
    // An action that was never added is ignored without a ledger note.
    if (record == nullptr)
        return;
    record->refreshed = true;
    record->enabled = enabled;
    record->stateName = name;
}

size_t HostState::GetKeptModalStateCount() const
{
    return fData->keptModalStates.size();
}

void HostState::SetAlertHandler(AlertHandler handler)
{
    fData->alertHandler = std::move(handler);
}

}  // namespace HostSdk

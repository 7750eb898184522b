/*
 * The host's action component for the export plug-in. Constructing it starts the framework in
 * ordered steps: the core layer, the strings folder, the preference folder and file, the UI layer,
 * the kit hooks and then the export action. Destroying it stops what was started, action first and
 * core last. fStarted records the last step that succeeded, so Stop undoes exactly the started
 * layers after a partial start. The host then asks it to refresh the export action's state, which
 * also sets its menu text and shortcut, and to perform the about or export action. Each host entry
 * catches every exception and reports it through GIDCSPHostEntry, and a failed action also shows
 * an error box.
 */
#include "GIDCSPActionComponent.h"

#include "ActionStateList.h"
#include "CAlert.h"
#include "GCSPUSaveAsVeridocPDFDialog.h"
#include "GCSPUUILayer.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GFileSystemBase.h"
#include "GIDCSPHostEntry.h"
#include "GIDCSPHostHooks.h"
#include "GIDCSPHostRef.h"
#include "GIDCSPPlugInIDs.h"
#include "GIDCSPSaveAsAction.h"
#include "GIDStringSupport.h"
#include "GPathName.h"
#include "GPrefFileModule.h"
#include "GPreferences.h"
#include "GQUILayer.h"
#include "GString.h"
#include "GStringPool.h"
#include "GUnicodeEncoding.h"
#include "GUserMessage.h"
#include "GVPTSaveAsAction.h"
#include "GVPTSaveAsOptions.h"
#include "GVPTSaveAsTool.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IMeasurementPrefs.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IShortcutUtils.h"
#include "PMString.h"
#include "PWin32FileSystemImp.h"
#include "PreferenceUtils.h"
#include "UtilsBoss.h"

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

// Special-path identifiers: 22 is registered for the strings folder, 35 is read as the base of the
// preference folder, and 36 is registered for that folder and then read back to place the
// preference file.
const int32_t cStringsFolderID = 22;
const int32_t cPreferenceFolderID = 36;
const int32_t cMakerPreferenceFolderID = 35;
// The error box's title, the same number as cVPTExportToOstraneError in the string pool.
const int32_t cErrorTitleID = 30060014;

const char cPreferenceFolderName[] = "Zendrix_CS5_InDesign";
const char cPreferenceFileName[] = "ZendrixPlugins.pref";
const char cAboutText[] = "Export to Ostrane: a Zendrix plug-in by Quorvel";
const char cShortcut[] = "Alt+Shift+E";
const char cShortcutContext[] = "DefaultContext";

// The layer calls that Start and Stop go through; SetLayerCallsForTesting replaces them, and a
// null argument restores the framework's own function.
GIDCSPActionComponent::LayerStart sCoreStart = &GBasicFrameworkCoreLayer::Initialize;
GIDCSPActionComponent::LayerStop sCoreStop = &GBasicFrameworkCoreLayer::Finalize;
GIDCSPActionComponent::LayerStart sUIStart = &GCSPUUILayer::Initialize;
GIDCSPActionComponent::LayerStop sUIStop = &GCSPUUILayer::Finalize;
// Null unless a test sets it, so EnterHostOperation normally does nothing.
GIDCSPActionComponent::EntryHook sEntryHook = nullptr;

void EnterHostOperation(const char* operation)
{
    if (sEntryHook != nullptr)
        sEntryHook(operation);
}

// A layer start that answers false is a failure like one that throws.
class GLayerStartFailure {};

// Turns a false answer into a throw, so Start handles it on the same path as a throwing start and
// can still tell which layer failed.
void StartLayer(GIDCSPActionComponent::LayerStart start)
{
    if (!start())
        throw GLayerStartFailure();
}

// The action manager of the session's application, or null.
IActionManager* QueryActionManager()
{
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return nullptr;
    GIDCSPHostRef<IApplication> application(session->QueryApplication());
    if (!application)
        return nullptr;
    return application->QueryActionManager();
}

// Also false when the document utilities cannot be had, which leaves the export action disabled.
bool HasFrontDocument()
{
    GIDCSPHostRef<IDocumentUtils> documents(UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID));
    if (!documents)
        return false;
    GIDCSPHostRef<IDocument> front(documents->QueryFrontDocument());
    return static_cast<bool>(front);
}

// Traced through the switch: 4611 and 4612 both give inches, while any value not listed, such as
// the 0 the caller starts from, gives points.
GUnitSupport::Unit ToFrameworkUnit(ClassID hostUnit)
{
    switch (hostUnit) {
    case 4610:
        return GUnitSupport::cPicas;
    case 4611:
    case 4612:
        return GUnitSupport::cInches;
    case 4613:
        return GUnitSupport::cMillimeters;
    case 4614:
        return GUnitSupport::cCentimeters;
    default:
        return GUnitSupport::cPoints;
    }
}

}  // namespace

// A construction that throws is reported and yields null; a component whose IsStarted answers
// false is deleted instead of handed to the host.
IPMUnknown* GIDCSPActionComponent::Create(IPMUnknown* boss)
{
    GIDCSPActionComponent* component = nullptr;
    try {
        component = new GIDCSPActionComponent(boss);
    } catch (...) {
        GIDCSPHostEntry::ReportCurrentException();
        return nullptr;
    }
    if (component->IsStarted())
        return component;
    delete component;
    return nullptr;
}

GIDCSPActionComponent::GIDCSPActionComponent(IPMUnknown* boss) : CActionComponent(boss)
{
    Start();
}

GIDCSPActionComponent::~GIDCSPActionComponent()
{
    Stop();
}

void GIDCSPActionComponent::SetLayerCallsForTesting(LayerStart coreStart, LayerStop coreStop,
                                                    LayerStart uiStart, LayerStop uiStop)
{
    sCoreStart = coreStart != nullptr ? coreStart : &GBasicFrameworkCoreLayer::Initialize;
    sCoreStop = coreStop != nullptr ? coreStop : &GBasicFrameworkCoreLayer::Finalize;
    sUIStart = uiStart != nullptr ? uiStart : &GCSPUUILayer::Initialize;
    sUIStop = uiStop != nullptr ? uiStop : &GCSPUUILayer::Finalize;
}

void GIDCSPActionComponent::SetEntryHookForTesting(EntryHook hook)
{
    sEntryHook = hook;
}

void GIDCSPActionComponent::Start()
{
    // Reported while the layers started so far still run, so that the
    // description is rendered in the user's language; then undone.
    for (int step = cCoreStarted; step <= cAllSteps; ++step) {
        try {
            RunStep(static_cast<Step>(step));
        } catch (const GLayerStartFailure&) {
            GIDCSPHostEntry::ReportFailure(
                step == cCoreStarted ? "The plug-in could not start the framework core."
                                     : "The plug-in could not start its user-interface layer.");
            Stop();
            return;
        } catch (...) {
            GIDCSPHostEntry::ReportCurrentException();
            Stop();
            return;
        }
        // fStarted advances only after a step returned, so Stop never undoes a step that threw; a
        // step must leave nothing needing undo when it throws, since, for example, a folder made
        // before a throw stays.
        fStarted = step;
    }
}

void GIDCSPActionComponent::RunStep(Step step)
{
    switch (step) {
    case cCoreStarted:
        StartLayer(sCoreStart);
        break;
    case cStringsFolderSet:
        // The strings folder is fixed below the common application-data folder and registered as
        // special path 22 for later lookups.
        GFileSystem::AddSpecialPath(cStringsFolderID, GFileSystem::GetCommonAppDataFolder() /
                                                          GPathName("Quorvel/ZendrixPlugins/13/Strings"));
        break;
    case cPreferenceFolderSet: {
        const GPathName folder =
            GFileSystem::GetSpecialPath(cMakerPreferenceFolderID) / GPathName(cPreferenceFolderName);
        // Made when missing and before it is registered, so the preference file placed in it at
        // the next step has its parent.
        if (!GFileSystem::TryFolderExists(folder))
            GFileSystem::CreateFolder(folder);
        GFileSystem::AddSpecialPath(cPreferenceFolderID, folder);
        break;
    }
    case cPreferencesInstalled: {
        // Reads back special path 36, so this step relies on the previous one having run; the file
        // module becomes the user preference module, in the Unicode encoding.
        const GPathName file =
            GFileSystem::GetSpecialPath(cPreferenceFolderID) / GPathName(cPreferenceFileName);
        GPreferences::SetPrefModule(GPreferences::cUserModuleID,
                                    new GPrefFileModule(file, GUnicodeEncoding::GetInstance()), true);
        break;
    }
    case cUILayerStarted:
        StartLayer(sUIStart);
        break;
    case cKitHooksSet:
        // Set only once the UI layer has started, which the step order ensures.
        GQUILayer::SetModalBeginHook(&SaveHostModalState);
        GQUILayer::SetModalEndHook(&RestoreHostModalState);
        GQUILayer::SetHostWindowProvider(&FindHostMainWindow);
        break;
    case cActionMade:
        // Made last and deleted first by Stop, before the UI and core layers stop.
        fAction = new GIDCSPSaveAsAction;
        break;
    }
}

void GIDCSPActionComponent::Stop()
{
    // The action goes first, then the UI layer, then the core; the folders,
    // the preference module and the kit's hooks go with the last stop of the
    // layers that hold them.
    if (fStarted >= cActionMade) {
        delete fAction;
        fAction = nullptr;
    }
    if (fStarted >= cUILayerStarted) {
        try {
            sUIStop();
        } catch (...) {
            GIDCSPHostEntry::ReportCurrentException();
        }
    }
    if (fStarted >= cCoreStarted) {
        try {
            sCoreStop();
        } catch (...) {
            GIDCSPHostEntry::ReportCurrentException();
        }
    }
    // Resetting to 0 makes a later Stop do nothing; this is the case for the destructor's Stop
    // after a failed Start.
    fStarted = 0;
}

void GIDCSPActionComponent::RefreshActionStates(ActionStateList& list)
{
    try {
        EnterHostOperation("RefreshActionStates");
        const int32_t count = list.Length();
        // Only the export action's entries are filled in; other actions in the list keep what the
        // host gave them.
        for (int32_t i = 0; i < count; ++i)
            if (list.GetNthAction(i) == kGIDCSPExportActionID)
                RefreshEntry(list, i);
    } catch (...) {
        GIDCSPHostEntry::ReportCurrentException();
    }
}

void GIDCSPActionComponent::RefreshEntry(ActionStateList& list, int32_t index)
{
    // Enabled only while a document is in front; the menu name comes from the action's menu text,
    // and the shortcut is added again on every refresh.
    list.SetNthActionState(index, HasFrontDocument() ? kTrue : kFalse);
    PMString name;
    GIDStringSupport::ToPMString(fAction->GetMenuText(), name);
    list.SetNthActionName(index, name);
    AssignShortcut();
}

void GIDCSPActionComponent::AssignShortcut()
{
    // A missing action manager, shortcut manager or shortcut parser ends the assignment silently,
    // as does a shortcut text that does not parse.
    GIDCSPHostRef<IActionManager> actions(QueryActionManager());
    if (!actions)
        return;
    GIDCSPHostRef<IShortcutManager> shortcuts(actions->QueryInterface(IShortcutManager::kDefaultIID));
    if (!shortcuts)
        return;
    GIDCSPHostRef<IShortcutUtils> parser(UtilsBoss::QueryUtils(IShortcutUtils::kDefaultIID));
    if (!parser)
        return;
    VirtualKey key;
    int16_t modifiers = 0;
    bool16 namedKey = kFalse;
    if (parser->ParseShortcutString(PMString(cShortcut), &key, &modifiers, &namedKey) != kSuccess)
        return;
    shortcuts->AddShortcut(kGIDCSPExportActionID, PMString(cShortcutContext), key, modifiers);
}

void GIDCSPActionComponent::PerformAction(ActionID action)
{
    try {
        EnterHostOperation("PerformAction");
        if (action == kGIDCSPAboutActionID)
            ShowAbout();
        else if (action == kGIDCSPExportActionID)
            RunExportDialog();
    } catch (...) {
        GIDCSPHostEntry::ReportCurrentException();
        // ShowError runs inside the handler, so the exception it describes is still the current
        // one.
        ShowError();
    }
}

void GIDCSPActionComponent::ShowAbout()
{
    CAlert::ModalAlert(PMString(cAboutText), PMString("OK"), kNullString, kNullString, 1, 1);
}

void GIDCSPActionComponent::ShowError()
{
    try {
        GString description;
        GIDCSPHostEntry::DescribeCurrentException(description);
        // Nothing is shown when the exception gives no description; a failure while showing the
        // box is only reported.
        if (!description.IsEmpty())
            GUserMessage::GetInstance().ShowErrorMessage(GStringPool::GetString(cErrorTitleID),
                                                         description);
    } catch (...) {
        GIDCSPHostEntry::ReportCurrentException();
    }
}

void GIDCSPActionComponent::RunExportDialog()
{
    // Every optional part of the bleed and marks pane is shown.
    GVPTSaveAsOptions options;
    for (int32_t option : {GVPTSaveAsOptions::cSlugArea, GVPTSaveAsOptions::cPrintSpreads,
                           GVPTSaveAsOptions::cBleedMark, GVPTSaveAsOptions::cMarkWeight})
        options.Set(option, true);
    // The host's measurement unit becomes the framework's default before the tool and dialog are
    // made, so the dialog's values use it.
    GUnitSupport::SetDefaultUnitCode(GetHostDefaultUnit());
    GVPTSaveAsTool tool(fAction, &options);
    // The export itself runs inside the dialog's OK handling; the dialog goes
    // before the tool and the options it points to.
    GCSPUSaveAsVeridocPDFDialog dialog(fAction->GetName(), &tool);
    dialog.RunModal();
}

GUnitSupport::Unit GIDCSPActionComponent::GetHostDefaultUnit()
{
    // Points when there is no session or no measurement preferences for the active context.
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return GUnitSupport::cPoints;
    GIDCSPHostRef<IActiveContext> context(session->QueryActiveContext());
    GIDCSPHostRef<IMeasurementPrefs> preferences(
        QueryPreferences(IMeasurementPrefs::kDefaultIID, context.Get()));
    if (!preferences)
        return GUnitSupport::cPoints;
    ClassID unit = 0;
    preferences->GetMeasurementUnit(&unit);
    return ToFrameworkUnit(unit);
}

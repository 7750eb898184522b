/*
 * Adds the export action to the host's File menu when the host starts. Create builds the service
 * for the interface factory. OnStartup registers the action through the session's application,
 * action manager and menu manager, and reports any exception instead of letting it reach the host.
 * OnShutdown does nothing.
 */
#include "GIDCSPStartupShutdown.h"

#include "GIDCSPHostEntry.h"
#include "GIDCSPHostRef.h"
#include "GIDCSPPlugInIDs.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "PMString.h"

namespace {

const char cShortcutArea[] = "KBSCE File menu";
const char cMenuPath[] = "Main:&File";
const double cMenuPosition = 1426.0;

}  // namespace

IPMUnknown* GIDCSPStartupShutdown::Create(IPMUnknown* boss)
{
    try {
        return new GIDCSPStartupShutdown(boss);
    } catch (...) {
        GIDCSPHostEntry::ReportCurrentException();
        // A failed construction is reported and yields no service, rather than throwing into the
        // host.
        return nullptr;
    }
}

GIDCSPStartupShutdown::GIDCSPStartupShutdown(IPMUnknown* boss)
    : CPMUnknown<IStartupShutdownService>(boss)
{
}

void GIDCSPStartupShutdown::OnStartup()
{
    try {
        AddExportAction();
    } catch (...) {
        GIDCSPHostEntry::ReportCurrentException();
    }
}

void GIDCSPStartupShutdown::OnShutdown()
{
}

void GIDCSPStartupShutdown::AddExportAction()
{
    // Each missing piece below ends the registration quietly, without a report.
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return;
    GIDCSPHostRef<IApplication> application(session->QueryApplication());
    if (!application)
        return;
    GIDCSPHostRef<IActionManager> actions(application->QueryActionManager());
    if (!actions)
        return;
    GIDCSPHostRef<IMenuManager> menus(actions->QueryInterface(IMenuManager::kDefaultIID));
    if (!menus)
        return;
    // An action that is already known is left alone, so repeated start-ups add neither the action
    // nor its menu item twice.
    if (actions->IsValidAction(kGIDCSPExportActionID))
        return;
    actions->AddAction(kGIDCSPActionComponentID, kGIDCSPExportActionID, PMString(""),
                       PMString(cShortcutArea), 0, 1, kInvalidInterfaceID, 1);
    // The menu item is added only after the action it names has been registered.
    menus->AddMenuItem(kGIDCSPExportActionID, PMString(cMenuPath), cMenuPosition, 0, 0);
}

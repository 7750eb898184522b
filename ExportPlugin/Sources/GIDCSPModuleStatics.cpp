// The module's namespace-scope objects in load order. Loading the module
// builds them in this order before the host's first call, unloading destroys
// them in reverse; objects of one source file keep their order, so the ones
// whose order matters are defined here. Where each object of the list lives:
//  0. the module's end: here, built before every other object of the module
//     (its priority puts it ahead of the link's order) and so destroyed
//     after every other; it gives back what the framework keeps for the life
//     of the process, the allocator last, then the tables of the stand-in for
//     the system's calls, since the module's end is that life's end for the
//     framework and the stand-in linked into it
//  1. the framework's objects: FrameworkCore/Sources/GFrameworkStatics.cpp
//     lists them; they are valid before their place where it matters
//  2. the preference keys and texts of the export workflow, the export
//     properties, the settings, the dialog, the pane and the UI layer:
//     constant arrays in their classes' sources (constant initialisation,
//     nothing to build or destroy); each of those sources lists its own here
//  3. the interface factories of the action component and the start-up
//     service: here
//  4. the plug-in object: here
//  5. the resource tree of the product widget layer's images under
//     ":/ZUSIcons/Images/": here, compiled in by rcc from
//     ZendrixUISupportLayer/Resources/ZUSIcons.qrc; its initialiser registers
//     it and its destructor unregisters it
#include "GIDCSPActionComponent.h"
#include "GIDCSPPlugInIDs.h"
#include "GIDCSPStartupShutdown.h"
#include "GProcessLifetime.h"
#include "IActionComponent.h"
#include "IStartupShutdownService.h"
#include "InterfaceFactory.h"
#include "PlugIn.h"
#include "StandInLifetime.h"

namespace {

struct ModuleEnd {
    ~ModuleEnd()
    {
        GProcessLifetime::ReleaseAll();
        StandIn::ReleaseProcessTables();
    }
};
ModuleEnd sModuleEnd __attribute__((init_priority(101)));

InterfaceFactory sActionComponentFactory(kGIDCSPActionComponentID, IActionComponent::kDefaultIID,
                                         &GIDCSPActionComponent::Create);
InterfaceFactory sStartupShutdownFactory(kGIDCSPStartupShutdownID,
                                         IStartupShutdownService::kDefaultIID,
                                         &GIDCSPStartupShutdown::Create);
PlugIn sPlugIn(kGIDCSPActionComponentID, "ZendrixExportToOstrane");

}  // namespace

// The resource compiler's output: the image data, the functions that register
// and unregister it, and the object that calls them at load and unload.
#include "ZUSIcons.rcc.inc"

extern "C" PlugIn* GetPlugIn()
{
    return &sPlugIn;
}

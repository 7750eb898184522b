// The module's namespace-scope objects in load order. Loading the module
// builds them in this order before the host's first call, unloading destroys
// them in reverse; objects of one source file keep their order, so the ones
// whose order matters are defined here. Where each object of the list lives:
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
#include "IActionComponent.h"
#include "IStartupShutdownService.h"
#include "InterfaceFactory.h"
#include "PlugIn.h"

namespace {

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

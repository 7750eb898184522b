#pragma once
#include "HostSdkTypes.h"

// The plug-in's fixed ids in the host. The action component's implementation,
// the component under which the export action is added and the about action
// share one id.
const ImplementationID kGIDCSPActionComponentID = 0x198C00;
const ActionID kGIDCSPAboutActionID = 0x198C00;
const ImplementationID kGIDCSPStartupShutdownID = 0x198C03;
const ActionID kGIDCSPExportActionID = 0x198C04;

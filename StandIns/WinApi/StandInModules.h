#pragma once
// The stand-in's table of modules LoadLibraryW loaded, shared with the module
// calls that take any module handle. Not part of the Windows API.
#include <string>

#include "StandIn.h"

namespace StandIn {

// The POSIX path of a module LoadLibraryW loaded and that is not yet freed;
// false for any other handle.
bool LoadedModulePath(HMODULE module, std::string& posixPath);
// Whether the handle is such a module; when it is, `function` is the named
// export or null (with ERROR_PROC_NOT_FOUND set; ordinals are never found).
bool LoadedModuleFunction(HMODULE module, LPCSTR name, FARPROC& function);

}  // namespace StandIn

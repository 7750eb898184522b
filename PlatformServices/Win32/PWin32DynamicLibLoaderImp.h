#pragma once
// Windows names LoadLibrary as a macro; every user sees the same member name.
#include <windows.h>

class GPathName;

// Loading a DLL by path, looking up its functions, freeing it. The handle
// belongs to the caller, who frees it once per load.
class PWin32DynamicLibLoaderImp {
public:
    virtual ~PWin32DynamicLibLoaderImp();

    // The library's handle; null when it cannot be loaded.
    static HMODULE LoadLibrary(const GPathName& path);
    // The function's address; null when the library has none of that name.
    static FARPROC GetLibraryFunction(HMODULE library, const char* functionName);
    static void FreeLibrary(HMODULE library);
};

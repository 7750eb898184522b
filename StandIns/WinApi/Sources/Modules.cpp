// Module handles and names: the executable, kernel32 for the functions the
// Win32 code looks up at run time, and the modules LoadLibraryW loaded.
#include <windows.h>

#include <cstring>
#include <string>

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include "FailureSwitch.h"
#include "LoadedImages.h"
#include "StandIn.h"
#include "StandInModules.h"

namespace {

// Kernel32 has no file here; its handle only has to be unique.
char gKernel32Tag;
const HMODULE kKernel32 = &gKernel32Tag;

HMODULE ExecutableHandle()
{
    static const HMODULE handle = dlopen(nullptr, RTLD_LAZY);
    return handle;
}

struct Export {
    const char* name;
    FARPROC function;
};

// Only what callers look up; everything else is not found, as on a system
// older than the function.
const Export kKernel32Exports[] = {
    {"IsWow64Process", reinterpret_cast<FARPROC>(&IsWow64Process)},
    {"GetNativeSystemInfo", reinterpret_cast<FARPROC>(&GetNativeSystemInfo)},
    {"RtlCaptureContext", reinterpret_cast<FARPROC>(&RtlCaptureContext)},
};

bool ExecutablePath(std::string& path)
{
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || size_t(length) >= buffer.size())
        return false;
    path.assign(buffer.data(), size_t(length));
    return true;
}

// Any other loaded program or library is known by its load address.
bool LoadedImagePath(HMODULE module, std::u16string& path)
{
    StandIn::LoadedImage image;
    if (!StandIn::FindImageByBase(reinterpret_cast<uintptr_t>(module), image))
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), false;
    path = StandIn::ToWindowsPath(image.path);
    return true;
}

// The module's Windows path; false (last error set) for an unknown module.
bool ModulePath(HMODULE module, std::u16string& path)
{
    if (module == kKernel32) {
        path = u"C:\\Windows\\system32\\kernel32.dll";
        return true;
    }
    std::string posixPath;
    if (module && StandIn::LoadedModulePath(module, posixPath)) {
        path = StandIn::ToWindowsPath(posixPath);
        return true;
    }
    if (module && module != ExecutableHandle())
        return LoadedImagePath(module, path);
    if (!ExecutablePath(posixPath))
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), false;
    path = StandIn::ToWindowsPath(posixPath);
    return true;
}

// Copies as much as fits, always terminated: a truncated copy returns the
// buffer size with ERROR_INSUFFICIENT_BUFFER, as Windows Vista and later do.
template <class Char>
DWORD DeliverPath(const Char* path, size_t length, Char* buffer, DWORD size)
{
    if (size == 0)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), 0;
    if (!buffer)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    if (length < size) {
        std::memcpy(buffer, path, length * sizeof(Char));
        buffer[length] = 0;
        return DWORD(length);
    }
    std::memcpy(buffer, path, (size - 1) * sizeof(Char));
    buffer[size - 1] = 0;
    StandIn::Fail(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    std::u16string path;
    if (!ModulePath(module, path))
        return 0;
    return DeliverPath(path.data(), path.size(), fileName, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    std::u16string path;
    if (!ModulePath(module, path))
        return 0;
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, path.data(), int(path.size()), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return 0;
    std::string text(size_t(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), int(path.size()), text.data(), needed, nullptr,
                        nullptr);
    return DeliverPath(text.data(), text.size(), fileName, size);
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return ExecutableHandle();
    if (strcasecmp(moduleName, "kernel32") == 0 || strcasecmp(moduleName, "kernel32.dll") == 0)
        return kKernel32;
    StandIn::Fail(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    FARPROC function = nullptr;
    if (module && StandIn::LoadedModuleFunction(module, procName, function))
        return function;
    // A null handle stands for the executable, as in GetModuleFileName.
    if (module && module != kKernel32 && module != ExecutableHandle()) {
        StandIn::Fail(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Names only: a value below 0x10000 is an ordinal.
    if (module == kKernel32 && reinterpret_cast<uintptr_t>(procName) > 0xFFFF && !StandIn::CallFails(procName))
        for (const Export& entry : kKernel32Exports)
            if (std::strcmp(entry.name, procName) == 0)
                return entry.function;
    StandIn::Fail(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

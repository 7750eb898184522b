// The symbol handler: options, the modules loaded into it, symbols from the
// loaded images' dynamic symbol tables, and name undecoration with the C++
// runtime's demangler.
#include <dbghelp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <vector>

#include "FailureSwitch.h"
#include "LoadedImages.h"
#include "StandIn.h"
#include "StandInLifetime.h"
#include "Unwinder.h"

namespace {

struct SymbolModule {
    StandIn::LoadedImage image;
    std::string imageName;  // the name it was loaded under (ANSI)
};

struct SymbolHandler {
    std::mutex mutex;
    DWORD options = SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS;
    std::vector<SymbolModule> modules;
};

SymbolHandler& Handler()
{
    // Never destroyed: a dump may be asked for while statics go away.
    static SymbolHandler* const handler = StandIn::KeepForProcess(new SymbolHandler);
    return *handler;
}

bool IsThisProcess(HANDLE process)
{
    if (process == GetCurrentProcess())
        return true;
    StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
}

const SymbolModule* ModuleAt(const SymbolHandler& handler, uintptr_t address)
{
    for (const SymbolModule& module : handler.modules)
        if (module.image.base <= address && address < module.image.base + module.image.size)
            return &module;
    return nullptr;
}

// Copies as much as fits, always terminated.
void CopyCut(const std::string& text, char* target, size_t capacity)
{
    if (capacity == 0)
        return;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

std::string AnsiPath(const std::string& posixPath)
{
    const std::u16string path = StandIn::ToWindowsPath(posixPath);
    const int needed = WideCharToMultiByte(CP_ACP, 0, path.data(), int(path.size()), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::string text(size_t(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), int(path.size()), text.data(), needed, nullptr, nullptr);
    return text;
}

// The leaf of a Windows path without its extension.
std::string ModuleNameOf(const std::string& imageName)
{
    const size_t slash = imageName.find_last_of("\\/");
    std::string leaf = slash == std::string::npos ? imageName : imageName.substr(slash + 1);
    const size_t dot = leaf.find('.');
    return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

// The readable form of a mangled name; false for a name that is not one.
bool Demangle(const char* name, std::string& readable)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !text)
        return false;
    readable = text;
    std::free(text);
    return true;
}

std::string Undecorated(const char* name)
{
    std::string readable;
    return Demangle(name, readable) ? readable : std::string(name);
}

}  // namespace

BOOL SymInitialize(HANDLE process, PCSTR, BOOL)
{
    if (!IsThisProcess(process))
        return FALSE;
    if (StandIn::CallFails("SymInitialize"))
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), FALSE;
    return StandIn::LoadUnwinder() ? TRUE : FALSE;
}

DWORD SymGetOptions()
{
    SymbolHandler& handler = Handler();
    std::lock_guard<std::mutex> lock(handler.mutex);
    return handler.options;
}

DWORD SymSetOptions(DWORD options)
{
    SymbolHandler& handler = Handler();
    std::lock_guard<std::mutex> lock(handler.mutex);
    handler.options = options;
    return options;
}

DWORD64 SymLoadModule64(HANDLE process, HANDLE, PCSTR imageName, PCSTR, DWORD64 baseOfDll, DWORD)
{
    if (!IsThisProcess(process))
        return 0;
    StandIn::LoadedImage image;
    if (!StandIn::FindImageByBase(uintptr_t(baseOfDll), image))
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), 0;
    SymbolHandler& handler = Handler();
    std::lock_guard<std::mutex> lock(handler.mutex);
    if (ModuleAt(handler, image.base))
        return SetLastError(ERROR_SUCCESS), 0;
    handler.modules.push_back(SymbolModule{image, imageName ? std::string(imageName) : AnsiPath(image.path)});
    return baseOfDll;
}

BOOL SymGetModuleInfo64(HANDLE process, DWORD64 address, PIMAGEHLP_MODULE64 moduleInfo)
{
    if (!IsThisProcess(process))
        return FALSE;
    if (!moduleInfo || moduleInfo->SizeOfStruct < sizeof(IMAGEHLP_MODULE64))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    SymbolHandler& handler = Handler();
    std::lock_guard<std::mutex> lock(handler.mutex);
    const SymbolModule* module = ModuleAt(handler, uintptr_t(address));
    if (!module)
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), FALSE;
    const DWORD size = moduleInfo->SizeOfStruct;
    std::memset(moduleInfo, 0, sizeof(IMAGEHLP_MODULE64));
    moduleInfo->SizeOfStruct = size;
    moduleInfo->BaseOfImage = module->image.base;
    moduleInfo->ImageSize = DWORD(module->image.size);
    moduleInfo->SymType = SymExport;
    CopyCut(ModuleNameOf(module->imageName), moduleInfo->ModuleName, sizeof moduleInfo->ModuleName);
    CopyCut(module->imageName, moduleInfo->ImageName, sizeof moduleInfo->ImageName);
    CopyCut(module->imageName, moduleInfo->LoadedImageName, sizeof moduleInfo->LoadedImageName);
    return TRUE;
}

BOOL SymGetSymFromAddr64(HANDLE process, DWORD64 address, PDWORD64 displacement, PIMAGEHLP_SYMBOL64 symbol)
{
    if (!IsThisProcess(process))
        return FALSE;
    if (!symbol || symbol->SizeOfStruct < sizeof(IMAGEHLP_SYMBOL64))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    DWORD options;
    {
        SymbolHandler& handler = Handler();
        std::lock_guard<std::mutex> lock(handler.mutex);
        if (!ModuleAt(handler, uintptr_t(address)))
            return StandIn::Fail(ERROR_MOD_NOT_FOUND), FALSE;
        options = handler.options;
    }
    Dl_info info;
    void* symbolEntry = nullptr;
    const void* where = reinterpret_cast<const void*>(uintptr_t(address));
    if (!dladdr1(where, &info, &symbolEntry, RTLD_DL_SYMENT) || !info.dli_sname || !info.dli_saddr || !symbolEntry)
        return StandIn::Fail(ERROR_INVALID_ADDRESS), FALSE;
    const ElfW(Sym)* entry = static_cast<const ElfW(Sym)*>(symbolEntry);
    // The nearest symbol below may end before the address (a function without
    // an exported name lies between): then no symbol covers it.
    const uintptr_t start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    if (entry->st_size != 0 && uintptr_t(address) >= start + entry->st_size)
        return StandIn::Fail(ERROR_INVALID_ADDRESS), FALSE;
    symbol->Address = start;
    symbol->Size = DWORD(entry->st_size);
    symbol->Flags = 0;
    const std::string name = options & SYMOPT_UNDNAME ? Undecorated(info.dli_sname) : std::string(info.dli_sname);
    CopyCut(name, symbol->Name, symbol->MaxNameLength);
    if (displacement)
        *displacement = address - start;
    return TRUE;
}

PVOID SymFunctionTableAccess64(HANDLE process, DWORD64 addressBase)
{
    thread_local IMAGE_RUNTIME_FUNCTION_ENTRY entry;
    if (!IsThisProcess(process))
        return nullptr;
    const StandIn::Unwinder* unwinder = StandIn::LoadUnwinder();
    StandIn::LoadedImage image;
    unw_proc_info_t info = {};
    if (!unwinder || !StandIn::FindImageAt(uintptr_t(addressBase), image) ||
        unwinder->procInfoByIp(unwinder->localSpace, unw_word_t(addressBase), &info, nullptr) != 0)
        return StandIn::Fail(ERROR_INVALID_ADDRESS), nullptr;
    entry.BeginAddress = DWORD(info.start_ip - image.base);
    entry.EndAddress = DWORD(info.end_ip - image.base);
    entry.UnwindData = 0;
    return &entry;
}

DWORD UnDecorateSymbolName(PCSTR name, PSTR outputString, DWORD maxStringLength, DWORD)
{
    if (!name || !outputString || maxStringLength == 0)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    CopyCut(Undecorated(name), outputString, maxStringLength);
    return DWORD(std::strlen(outputString));
}

BOOL SymUnDName64(PIMAGEHLP_SYMBOL64 symbol, PSTR undecoratedName, DWORD undecoratedNameLength)
{
    if (!symbol || !undecoratedName || undecoratedNameLength == 0)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    CopyCut(Undecorated(symbol->Name), undecoratedName, undecoratedNameLength);
    return TRUE;
}

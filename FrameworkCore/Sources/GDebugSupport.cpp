#include "GDebugSupport.h"

#include <windows.h>

#include <dbghelp.h>

#include <cstdio>
#include <cstring>

#include "GBuffer.h"
#include "GMutexBase.h"
#include "GMutexLocker.h"
#include "GPlatformEncoding.h"
#include "GProcessLifetime.h"
#include "GString.h"
#include "PWin32MutexImp.h"

namespace {

typedef VOID(WINAPI* CaptureContextProc)(PCONTEXT context);

const int cMaxFrames = 1024;
const size_t cModuleTextLength = 94;
const size_t cSymbolTextLength = 126;
const DWORD cMaxSymbolName = 1024;

// The stack walker's lock; never destroyed by a program, as a dump may be
// asked for while statics go away (an unloaded module gives it back after
// them).
GMutexBase<PWin32MutexImp>& WalkerLock()
{
    static GMutexBase<PWin32MutexImp>* const lock = GProcessLifetime::Keep(new GMutexBase<PWin32MutexImp>);
    return *lock;
}

// Set once the symbol handler started; a failed start is tried again by the
// next dump.
bool sSymbolsReady = false;

bool InitializeSymbols(GBuffer& dump)
{
    if (sSymbolsReady)
        return true;
    if (!SymInitialize(GetCurrentProcess(), nullptr, FALSE)) {
        char text[96];
        std::snprintf(text, sizeof text, "Error: IMAGEHLP.DLL was not found; GetLastError() returned %lu\n",
                      static_cast<unsigned long>(GetLastError()));
        dump += text;
        return false;
    }
    SymSetOptions(SymGetOptions() & ~DWORD(SYMOPT_UNDNAME));
    sSymbolsReady = true;
    return true;
}

// The module-base routine of the walk: loads the symbols of a module the
// handler does not know yet.
DWORD64 CALLBACK GetModuleBase(HANDLE process, DWORD64 address)
{
    IMAGEHLP_MODULE64 module;
    std::memset(&module, 0, sizeof module);
    module.SizeOfStruct = sizeof module;
    if (SymGetModuleInfo64(process, address, &module))
        return module.BaseOfImage;
    MEMORY_BASIC_INFORMATION memory;
    if (VirtualQueryEx(process, reinterpret_cast<LPCVOID>(address), &memory, sizeof memory) == 0 ||
        !memory.AllocationBase)
        return 0;
    char file[MAX_PATH];
    if (GetModuleFileNameA(static_cast<HMODULE>(memory.AllocationBase), file, sizeof file) == 0)
        return 0;
    const DWORD64 base = reinterpret_cast<DWORD_PTR>(memory.AllocationBase);
    SymLoadModule64(process, nullptr, file, nullptr, base, 0);
    return base;
}

// Captures the calling thread's context here and walks out from it. The walk
// must stay inside the frame that captured the context: the frames it reads
// live on.
int CollectFrames(DWORD64* frames)
{
    CONTEXT context;
    std::memset(&context, 0, sizeof context);
    context.ContextFlags = CONTEXT_FULL;
    const HMODULE kernel = GetModuleHandleA("Kernel32.dll");
    const CaptureContextProc capture =
        kernel ? reinterpret_cast<CaptureContextProc>(GetProcAddress(kernel, "RtlCaptureContext")) : nullptr;
    if (capture)
        capture(&context);
    else if (!GetThreadContext(GetCurrentThread(), &context))
        return 0;
    STACKFRAME64 frame;
    std::memset(&frame, 0, sizeof frame);
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    const HANDLE process = GetCurrentProcess(), thread = GetCurrentThread();
    int count = 0;
    while (count < cMaxFrames && StackWalk64(IMAGE_FILE_MACHINE_AMD64, process, thread, &frame, &context, nullptr,
                                             SymFunctionTableAccess64, GetModuleBase, nullptr))
        frames[count++] = frame.AddrPC.Offset;
    return count;
}

// At most `limit` bytes of the text.
void AppendCut(const char* text, size_t limit, GBuffer& dump)
{
    dump.AppendByteArray(reinterpret_cast<const unsigned char*>(text), int32_t(strnlen(text, limit)));
}

void AppendModulePart(HANDLE process, DWORD64 address, GBuffer& dump)
{
    IMAGEHLP_MODULE64 module;
    std::memset(&module, 0, sizeof module);
    module.SizeOfStruct = sizeof module;
    if (!SymGetModuleInfo64(process, address, &module)) {
        dump += "<unknown module>";
        return;
    }
    const char* path = std::strchr(module.ImageName, '\\');
    AppendCut(path ? path + 1 : module.ImageName, cModuleTextLength, dump);
    dump += "! ";
}

void AppendSymbolPart(HANDLE process, DWORD64 address, GBuffer& dump)
{
    union {
        IMAGEHLP_SYMBOL64 symbol;
        char space[sizeof(IMAGEHLP_SYMBOL64) + cMaxSymbolName];
    } storage;
    std::memset(&storage, 0, sizeof storage);
    storage.symbol.SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
    storage.symbol.MaxNameLength = cMaxSymbolName;
    DWORD64 displacement = 0;
    if (!SymGetSymFromAddr64(process, address, &displacement, &storage.symbol)) {
        dump += "<unknown symbol>";
        return;
    }
    char name[cMaxSymbolName];
    if (!UnDecorateSymbolName(storage.symbol.Name, name, sizeof name,
                              UNDNAME_NO_MS_KEYWORDS | UNDNAME_NO_ACCESS_SPECIFIERS) &&
        !SymUnDName64(&storage.symbol, name, sizeof name))
        std::snprintf(name, sizeof name, "%s", storage.symbol.Name);
    char text[cMaxSymbolName + 40];
    if (displacement != 0)
        std::snprintf(text, sizeof text, "%s + %lld bytes", name, static_cast<long long>(displacement));
    else
        std::snprintf(text, sizeof text, "%s", name);
    AppendCut(text, cSymbolTextLength, dump);
}

void AppendFrame(HANDLE process, DWORD64 address, GBuffer& dump)
{
    // All of a 64-bit address's digits, at least eight.
    char text[32];
    std::snprintf(text, sizeof text, "%08llX: ", static_cast<unsigned long long>(address));
    dump += text;
    AppendModulePart(process, address, dump);
    AppendSymbolPart(process, address, dump);
    dump += "\n";
}

GString PlatformText(const GBuffer& text)
{
    const GPlatformEncoding* encoding = GPlatformEncoding::GetInstance();
    return encoding ? GString(text, encoding, true) : GString(static_cast<const char*>(text));
}

}  // namespace

GString GDebugSupport::GetStackDump()
{
    GMutexLocker lock(WalkerLock());
    GBuffer dump("=== begin stack dump ===\n");
    if (InitializeSymbols(dump)) {
        static DWORD64 frames[cMaxFrames];
        const int count = CollectFrames(frames);
        for (int i = 0; i < count; ++i)
            AppendFrame(GetCurrentProcess(), frames[i], dump);
    }
    dump += "=== end stack dump ===\n";
    return PlatformText(dump);
}

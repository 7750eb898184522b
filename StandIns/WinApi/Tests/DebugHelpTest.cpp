// The debug-help calls, context capture and memory queries, checked against
// what the process itself knows: return addresses and stack pointers taken in
// the functions walked, the memory map and the loader's list of objects.
#include <windows.h>

#include <dbghelp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "StandIn.h"

// Exported (the test program exports its symbols) and never inlined, so that
// their frames are real and resolve by name.
struct WalkRecord {
    DWORD64 innerStack = 0;   // the stack pointer in the innermost function
    DWORD64 intoMiddle = 0;   // the innermost function's return address
    DWORD64 intoOuter = 0;    // the middle function's return address
    std::vector<STACKFRAME64> frames;
    std::vector<DWORD64> moduleBaseCalls;
    std::vector<DWORD64> functionTableCalls;
    CONTEXT captured = {};  // as the capture gave it
    CONTEXT walked = {};    // after the walk
    bool useThreadContext = false;
};

WalkRecord* gRecord = nullptr;

DWORD64 CALLBACK RecordModuleBase(HANDLE, DWORD64 address)
{
    gRecord->moduleBaseCalls.push_back(address);
    return 0;
}

PVOID CALLBACK RecordFunctionTable(HANDLE process, DWORD64 address)
{
    gRecord->functionTableCalls.push_back(address);
    return SymFunctionTableAccess64(process, address);
}

__attribute__((noinline)) void DebugHelpWalkInner(WalkRecord& record)
{
    record.intoMiddle = DWORD64(__builtin_return_address(0));
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_FULL;
    if (record.useThreadContext)
        GetThreadContext(GetCurrentThread(), &context);
    else
        RtlCaptureContext(&context);
    DWORD64 stack;
    asm volatile("mov %%rsp, %0" : "=r"(stack));
    record.innerStack = stack;
    record.captured = context;
    STACKFRAME64 frame = {};
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    gRecord = &record;
    for (int i = 0; i < 3 && StackWalk64(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame,
                                         &context, nullptr, RecordFunctionTable, RecordModuleBase, nullptr);
         ++i)
        record.frames.push_back(frame);
    record.walked = context;
    gRecord = nullptr;
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void DebugHelpWalkMiddle(WalkRecord& record)
{
    record.intoOuter = DWORD64(__builtin_return_address(0));
    DebugHelpWalkInner(record);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void DebugHelpWalkOuter(WalkRecord& record)
{
    DebugHelpWalkMiddle(record);
    asm volatile("" ::: "memory");
}

namespace {

// Restores STANDIN_FAIL at the end of a test.
class FailSwitch {
public:
    explicit FailSwitch(const char* calls) { setenv("STANDIN_FAIL", calls, 1); }
    ~FailSwitch() { unsetenv("STANDIN_FAIL"); }
    FailSwitch(const FailSwitch&) = delete;
    FailSwitch& operator=(const FailSwitch&) = delete;
};

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

// The start of the executable's first mapping in the memory map.
uintptr_t ExecutableLoadAddress()
{
    std::ifstream maps("/proc/self/maps");
    const std::string exe = ExecutablePath();
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= exe.size() && line.compare(line.size() - exe.size(), exe.size(), exe) == 0)
            return uintptr_t(std::strtoull(line.c_str(), nullptr, 16));
    return 0;
}

std::string Ansi(const std::u16string& text)
{
    return StandIn::ToUtf8(text);
}

DWORD64 AddressOf(void (*function)(WalkRecord&))
{
    return DWORD64(reinterpret_cast<uintptr_t>(function));
}

// A function of a library, as the loader resolved it.
void* LibraryFunction(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

}  // namespace

TEST(DebugHelpTest, Kernel32GivesTheContextCaptureUnlessSwitchedOff)
{
    const HMODULE kernel = GetModuleHandleA("Kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(GetProcAddress(kernel, "RtlCaptureContext"), reinterpret_cast<FARPROC>(&RtlCaptureContext));
    FailSwitch off("IsWow64Process,RtlCaptureContext");
    EXPECT_EQ(GetProcAddress(kernel, "RtlCaptureContext"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

TEST(DebugHelpTest, WalkGivesTheCapturingFrameThenItsCallers)
{
    for (const bool useThreadContext : {false, true}) {
        SCOPED_TRACE(useThreadContext ? "GetThreadContext" : "RtlCaptureContext");
        WalkRecord record;
        record.useThreadContext = useThreadContext;
        DebugHelpWalkOuter(record);
        // The capture describes the capturing function as it goes on.
        EXPECT_EQ(record.captured.Rsp, record.innerStack);
        ASSERT_EQ(record.frames.size(), 3u);
        EXPECT_EQ(record.frames[0].AddrStack.Offset, record.innerStack);
        EXPECT_GT(record.frames[0].AddrPC.Offset, AddressOf(&DebugHelpWalkInner));
        EXPECT_EQ(record.frames[1].AddrPC.Offset, record.intoMiddle);
        EXPECT_EQ(record.frames[2].AddrPC.Offset, record.intoOuter);
        for (const STACKFRAME64& frame : record.frames) {
            EXPECT_EQ(frame.AddrPC.Mode, AddrModeFlat);
            EXPECT_EQ(frame.AddrStack.Mode, AddrModeFlat);
        }
        // The frames' own stack pointers grow outwards.
        EXPECT_LT(record.frames[0].AddrStack.Offset, record.frames[1].AddrStack.Offset);
        EXPECT_LT(record.frames[1].AddrStack.Offset, record.frames[2].AddrStack.Offset);
        // The context follows the walk: it ends on the outer function's frame.
        EXPECT_EQ(record.walked.Rip, record.intoOuter);
        const std::vector<DWORD64> pcs = {record.frames[0].AddrPC.Offset, record.intoMiddle, record.intoOuter};
        EXPECT_EQ(record.moduleBaseCalls, pcs);
        EXPECT_EQ(record.functionTableCalls, pcs);
    }
}

TEST(DebugHelpTest, WalkEndsAtTheOutermostFrame)
{
    CONTEXT context = {};
    RtlCaptureContext(&context);
    STACKFRAME64 frame = {};
    frame.AddrPC.Offset = context.Rip;
    frame.AddrStack.Offset = context.Rsp;
    int frames = 0;
    while (frames < 10000 && StackWalk64(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame,
                                         &context, nullptr, nullptr, nullptr, nullptr))
        ++frames;
    EXPECT_GT(frames, 3);
    EXPECT_LT(frames, 10000);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
}

TEST(DebugHelpTest, WalkRefusesOtherMachinesThreadsAndProcesses)
{
    CONTEXT context = {};
    RtlCaptureContext(&context);
    STACKFRAME64 frame = {};
    frame.AddrPC.Offset = context.Rip;
    frame.AddrStack.Offset = context.Rsp;
    const struct {
        DWORD machine;
        HANDLE process;
        HANDLE thread;
        DWORD error;
    } cases[] = {
        {IMAGE_FILE_MACHINE_I386, GetCurrentProcess(), GetCurrentThread(), ERROR_INVALID_PARAMETER},
        {IMAGE_FILE_MACHINE_AMD64, reinterpret_cast<HANDLE>(intptr_t(0x1234)), GetCurrentThread(),
         ERROR_CALL_NOT_IMPLEMENTED},
        {IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), reinterpret_cast<HANDLE>(intptr_t(0x1234)),
         ERROR_CALL_NOT_IMPLEMENTED},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(StackWalk64(c.machine, c.process, c.thread, &frame, &context, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(DebugHelpTest, ThreadContextOfAnotherThreadOrSwitchedOffFails)
{
    CONTEXT context = {};
    EXPECT_FALSE(GetThreadContext(reinterpret_cast<HANDLE>(intptr_t(0x1234)), &context));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    FailSwitch off("GetThreadContext");
    EXPECT_FALSE(GetThreadContext(GetCurrentThread(), &context));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST(DebugHelpTest, MemoryQueryTellsImagesMappingsAndFreeSpace)
{
    MEMORY_BASIC_INFORMATION info;
    // A function of this program: the image, based where the program is mapped.
    ASSERT_EQ(VirtualQueryEx(GetCurrentProcess(), reinterpret_cast<LPCVOID>(&DebugHelpWalkOuter), &info, sizeof info),
              sizeof info);
    EXPECT_EQ(info.Type, DWORD(MEM_IMAGE));
    EXPECT_EQ(info.State, DWORD(MEM_COMMIT));
    EXPECT_EQ(info.Protect, DWORD(PAGE_EXECUTE_READ));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.AllocationBase), ExecutableLoadAddress());
    EXPECT_LE(reinterpret_cast<uintptr_t>(info.BaseAddress), reinterpret_cast<uintptr_t>(&DebugHelpWalkOuter));
    // A library: based where the loader put it.
    void* function = LibraryFunction("strlen");
    Dl_info library;
    ASSERT_NE(dladdr(function, &library), 0);
    ASSERT_EQ(VirtualQueryEx(GetCurrentProcess(), function, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.Type, DWORD(MEM_IMAGE));
    EXPECT_EQ(info.AllocationBase, library.dli_fbase);
    // Anonymous memory is an allocation of its own.
    const size_t size = 4 * size_t(sysconf(_SC_PAGESIZE));
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    ASSERT_EQ(VirtualQueryEx(GetCurrentProcess(), static_cast<char*>(block) + 100, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.Type, DWORD(MEM_PRIVATE));
    EXPECT_EQ(info.Protect, DWORD(PAGE_READWRITE));
    EXPECT_EQ(info.BaseAddress, block);
    EXPECT_GE(info.RegionSize, size);
    // Once unmapped, the same place is free.
    munmap(block, size);
    ASSERT_EQ(VirtualQueryEx(GetCurrentProcess(), block, &info, sizeof info), sizeof info);
    if (info.State != MEM_COMMIT) {
        EXPECT_EQ(info.State, DWORD(MEM_FREE));
        EXPECT_EQ(info.AllocationBase, nullptr);
        EXPECT_EQ(info.BaseAddress, block);
    }
    EXPECT_EQ(VirtualQueryEx(reinterpret_cast<HANDLE>(intptr_t(0x1234)), block, &info, sizeof info), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(VirtualQueryEx(GetCurrentProcess(), block, &info, sizeof info - 1), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(DebugHelpTest, ModuleFileNameOfALoadAddress)
{
    MEMORY_BASIC_INFORMATION info;
    char name[MAX_PATH];
    ASSERT_NE(VirtualQueryEx(GetCurrentProcess(), reinterpret_cast<LPCVOID>(&DebugHelpWalkOuter), &info, sizeof info),
              0u);
    ASSERT_GT(GetModuleFileNameA(static_cast<HMODULE>(info.AllocationBase), name, sizeof name), 0u);
    EXPECT_EQ(std::string(name), Ansi(StandIn::ToWindowsPath(ExecutablePath())));
    Dl_info library;
    ASSERT_NE(dladdr(LibraryFunction("strlen"), &library), 0);
    ASSERT_GT(GetModuleFileNameA(static_cast<HMODULE>(library.dli_fbase), name, sizeof name), 0u);
    EXPECT_EQ(std::string(name), Ansi(StandIn::ToWindowsPath(library.dli_fname)));
    // Inside an image, not its base: no module.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&DebugHelpWalkOuter), name, sizeof name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST(DebugHelpTest, HandlerStartsUnlessSwitchedOffAndKeepsOptions)
{
    {
        FailSwitch off("SymInitialize");
        EXPECT_FALSE(SymInitialize(GetCurrentProcess(), nullptr, FALSE));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    }
    EXPECT_TRUE(SymInitialize(GetCurrentProcess(), nullptr, FALSE));
    EXPECT_TRUE(SymInitialize(GetCurrentProcess(), nullptr, FALSE));
    EXPECT_EQ(SymGetOptions(), DWORD(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS));
    EXPECT_EQ(SymSetOptions(SYMOPT_DEFERRED_LOADS), DWORD(SYMOPT_DEFERRED_LOADS));
    EXPECT_EQ(SymGetOptions(), DWORD(SYMOPT_DEFERRED_LOADS));
    EXPECT_FALSE(SymInitialize(reinterpret_cast<HANDLE>(intptr_t(0x1234)), nullptr, FALSE));
}

TEST(DebugHelpTest, ModulesAreKnownOnceLoaded)
{
    ASSERT_TRUE(SymInitialize(GetCurrentProcess(), nullptr, FALSE));
    void* function = LibraryFunction("strlen");
    Dl_info library;
    ASSERT_NE(dladdr(function, &library), 0);
    const DWORD64 address = DWORD64(reinterpret_cast<uintptr_t>(function));
    IMAGEHLP_MODULE64 module = {};
    module.SizeOfStruct = sizeof module;
    EXPECT_FALSE(SymGetModuleInfo64(GetCurrentProcess(), address, &module));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    const DWORD64 base = DWORD64(reinterpret_cast<uintptr_t>(library.dli_fbase));
    EXPECT_EQ(SymLoadModule64(GetCurrentProcess(), nullptr, "C:\\App\\Loaded Name.dll", nullptr, base, 0), base);
    EXPECT_EQ(SymLoadModule64(GetCurrentProcess(), nullptr, "again", nullptr, base, 0), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(SymLoadModule64(GetCurrentProcess(), nullptr, "none", nullptr, base + 1, 0), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    ASSERT_TRUE(SymGetModuleInfo64(GetCurrentProcess(), address, &module));
    EXPECT_EQ(module.BaseOfImage, base);
    EXPECT_GT(module.BaseOfImage + module.ImageSize, address);
    EXPECT_STREQ(module.ImageName, "C:\\App\\Loaded Name.dll");
    EXPECT_STREQ(module.LoadedImageName, "C:\\App\\Loaded Name.dll");
    EXPECT_STREQ(module.ModuleName, "Loaded Name");
    EXPECT_EQ(module.SymType, SymExport);
    module.SizeOfStruct = 8;
    EXPECT_FALSE(SymGetModuleInfo64(GetCurrentProcess(), address, &module));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(DebugHelpTest, SymbolsMangledOrReadableByOption)
{
    ASSERT_TRUE(SymInitialize(GetCurrentProcess(), nullptr, FALSE));
    const DWORD64 base = ExecutableLoadAddress();
    SymLoadModule64(GetCurrentProcess(), nullptr, nullptr, nullptr, base, 0);
    union {
        IMAGEHLP_SYMBOL64 symbol;
        char space[sizeof(IMAGEHLP_SYMBOL64) + 256];
    } storage = {};
    storage.symbol.SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
    storage.symbol.MaxNameLength = 256;
    const DWORD64 start = AddressOf(&DebugHelpWalkMiddle);
    DWORD64 displacement = 99;

    SymSetOptions(SYMOPT_DEFERRED_LOADS);
    ASSERT_TRUE(SymGetSymFromAddr64(GetCurrentProcess(), start + 5, &displacement, &storage.symbol));
    EXPECT_STREQ(storage.symbol.Name, "_Z19DebugHelpWalkMiddleR10WalkRecord");
    EXPECT_EQ(storage.symbol.Address, start);
    EXPECT_EQ(displacement, 5u);
    EXPECT_GT(storage.symbol.Size, 5u);

    SymSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
    ASSERT_TRUE(SymGetSymFromAddr64(GetCurrentProcess(), start, &displacement, &storage.symbol));
    EXPECT_STREQ(storage.symbol.Name, "DebugHelpWalkMiddle(WalkRecord&)");
    EXPECT_EQ(displacement, 0u);

    // Names are cut to the room given.
    storage.symbol.MaxNameLength = 10;
    ASSERT_TRUE(SymGetSymFromAddr64(GetCurrentProcess(), start, &displacement, &storage.symbol));
    EXPECT_STREQ(storage.symbol.Name, "DebugHelp");
}

TEST(DebugHelpTest, SymbolsOnlyWhereAnExportedSymbolCoversTheAddress)
{
    ASSERT_TRUE(SymInitialize(GetCurrentProcess(), nullptr, FALSE));
    union {
        IMAGEHLP_SYMBOL64 symbol;
        char space[sizeof(IMAGEHLP_SYMBOL64) + 64];
    } storage = {};
    storage.symbol.SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
    storage.symbol.MaxNameLength = 64;
    DWORD64 displacement = 0;
    // Outside every loaded module (no test loads the C++ runtime's).
    EXPECT_FALSE(SymGetSymFromAddr64(GetCurrentProcess(), DWORD64(reinterpret_cast<uintptr_t>(LibraryFunction("_ZSt9terminatev"))),
                                     &displacement, &storage.symbol));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // A function without an exported name (internal linkage).
    SymLoadModule64(GetCurrentProcess(), nullptr, nullptr, nullptr, ExecutableLoadAddress(), 0);
    const DWORD64 hidden = DWORD64(reinterpret_cast<uintptr_t>(&ExecutablePath));
    EXPECT_FALSE(SymGetSymFromAddr64(GetCurrentProcess(), hidden, &displacement, &storage.symbol));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
}

TEST(DebugHelpTest, FunctionTableEntryCoversTheFunction)
{
    const DWORD64 address = AddressOf(&DebugHelpWalkInner) + 3;
    const auto* entry =
        static_cast<const IMAGE_RUNTIME_FUNCTION_ENTRY*>(SymFunctionTableAccess64(GetCurrentProcess(), address));
    ASSERT_NE(entry, nullptr);
    const DWORD64 offset = address - ExecutableLoadAddress();
    EXPECT_EQ(entry->BeginAddress, DWORD(AddressOf(&DebugHelpWalkInner) - ExecutableLoadAddress()));
    EXPECT_LT(DWORD64(entry->BeginAddress), offset + 1);
    EXPECT_GT(DWORD64(entry->EndAddress), offset);
    EXPECT_EQ(SymFunctionTableAccess64(GetCurrentProcess(), 0x10), nullptr);
}

TEST(DebugHelpTest, Undecoration)
{
    const struct {
        const char* name;
        DWORD room;
        const char* expected;
    } cases[] = {
        {"_Z3fooi", 64, "foo(int)"},
        {"_ZN2ns5Outer5InnerEPKcRKSs", 128, "ns::Outer::Inner(char const*, std::string const&)"},
        {"main", 64, "main"},
        {"_Z3fooi", 5, "foo("},
        {"_Znotmangled", 64, "_Znotmangled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char out[128];
        EXPECT_EQ(UnDecorateSymbolName(c.name, out, c.room, UNDNAME_NO_MS_KEYWORDS | UNDNAME_NO_ACCESS_SPECIFIERS),
                  DWORD(std::strlen(c.expected)));
        EXPECT_STREQ(out, c.expected);
        union {
            IMAGEHLP_SYMBOL64 symbol;
            char space[sizeof(IMAGEHLP_SYMBOL64) + 64];
        } storage = {};
        storage.symbol.SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
        storage.symbol.MaxNameLength = 64;
        std::strcpy(storage.symbol.Name, c.name);
        ASSERT_TRUE(SymUnDName64(&storage.symbol, out, c.room));
        EXPECT_STREQ(out, c.expected);
    }
    char out[8];
    EXPECT_EQ(UnDecorateSymbolName(nullptr, out, sizeof out, 0), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

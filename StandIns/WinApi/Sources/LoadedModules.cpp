// Modules loaded by path: shared objects of this machine opened with dlopen,
// counted per handle as Windows counts its loads. As on Windows, a module's
// handle is its load address, the same that every other module call takes.
#include <windows.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <fcntl.h>
#include <limits.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LoadedImages.h"
#include "StandInFiles.h"
#include "StandInModules.h"
#include "StandInLifetime.h"

namespace {

struct LoadedModule {
    void* library = nullptr;  // dlopen's handle
    std::string posixPath;
    unsigned loads = 0;
};

std::mutex& TableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<HMODULE, LoadedModule>& Table()
{
    static auto* const table = StandIn::KeepForProcess(new std::map<HMODULE, LoadedModule>());
    return *table;
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool HasFolder(const std::u16string& name)
{
    for (char16_t c : name)
        if (IsSeparator(c) || c == u':')
            return true;
    return false;
}

bool IsFile(const std::string& posix)
{
    struct stat info;
    return stat(posix.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixOf(const std::u16string& windowsPath, std::string& posix)
{
    StandIn::ResolvedPath resolved;
    if (!StandIn::ResolvePath(windowsPath.c_str(), resolved))
        return false;
    posix = resolved.posix;
    return true;
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A path that fills the buffer may have been cut: no folder rather than another.
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return std::string();
    const std::string path(buffer, size_t(length));
    return path.substr(0, path.rfind('/'));
}

// The folders a bare module name is looked for in, as Windows paths.
std::vector<std::u16string> SearchFolders()
{
    std::vector<std::u16string> folders;
    const std::string executable = ExecutableFolder();
    if (!executable.empty())
        folders.push_back(StandIn::ToWindowsPath(executable));
    for (int csidl : {CSIDL_SYSTEM, CSIDL_WINDOWS}) {
        std::u16string folder;
        if (StandIn::SpecialFolder(csidl, folder))
            folders.push_back(folder);
    }
    // A current folder without a name is left out, not replaced by another.
    std::u16string current;
    if (StandIn::CurrentFolder(current))
        folders.push_back(current);
    return folders;
}

// The module file a name stands for; false (126) when there is none.
bool FindModule(std::u16string name, std::string& posix)
{
    const size_t leaf = name.find_last_of(u"\\/:");
    if (name.find(u'.', leaf == std::u16string::npos ? 0 : leaf + 1) == std::u16string::npos)
        name += u".dll";
    if (HasFolder(name)) {
        if (PosixOf(name, posix) && IsFile(posix))
            return true;
    } else {
        for (const std::u16string& folder : SearchFolders())
            if (PosixOf(folder + u"\\" + name, posix) && IsFile(posix))
                return true;
    }
    return StandIn::Fail(ERROR_MOD_NOT_FOUND), false;
}

// A shared object for this machine's processor and word size; anything else
// is no module here.
bool IsModuleFile(const std::string& posix)
{
    const int fd = open(posix.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char header[EI_NIDENT + 2 * sizeof(uint16_t)];
    const ssize_t got = read(fd, header, sizeof header);
    close(fd);
    if (got != ssize_t(sizeof header) || std::memcmp(header, ELFMAG, SELFMAG) != 0)
        return false;
    const unsigned char wordSize = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    uint16_t type = 0, machine = 0;
    std::memcpy(&type, header + EI_NIDENT, sizeof type);
    std::memcpy(&machine, header + EI_NIDENT + sizeof type, sizeof machine);
#if defined(__x86_64__)
    const uint16_t ownMachine = EM_X86_64;
#elif defined(__aarch64__)
    const uint16_t ownMachine = EM_AARCH64;
#else
    const uint16_t ownMachine = machine;
#endif
    return header[EI_CLASS] == wordSize && type == ET_DYN && machine == ownMachine;
}

// Where the loader mapped the library: its dynamic section lies inside it.
HMODULE LoadAddress(void* library)
{
    link_map* map = nullptr;
    StandIn::LoadedImage image;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map ||
        !StandIn::FindImageAt(reinterpret_cast<uintptr_t>(map->l_ld), image))
        return nullptr;
    return reinterpret_cast<HMODULE>(image.base);
}

}  // namespace

namespace StandIn {

bool LoadedModulePath(HMODULE module, std::string& posixPath)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    auto entry = Table().find(module);
    if (entry == Table().end())
        return false;
    posixPath = entry->second.posixPath;
    return true;
}

bool LoadedModuleFunction(HMODULE module, LPCSTR name, FARPROC& function)
{
    void* library = nullptr;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        auto entry = Table().find(module);
        if (entry == Table().end())
            return false;
        library = entry->second.library;
    }
    function = nullptr;
    // A value below 0x10000 is an ordinal; shared objects have none.
    if (reinterpret_cast<uintptr_t>(name) > 0xFFFF)
        function = reinterpret_cast<FARPROC>(dlsym(library, name));
    if (!function)
        Fail(ERROR_PROC_NOT_FOUND);
    return true;
}

}  // namespace StandIn

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    if (!fileName || !*fileName)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), nullptr;
    std::string posix;
    if (!FindModule(fileName, posix))
        return nullptr;
    char canonical[PATH_MAX];
    if (realpath(posix.c_str(), canonical))
        posix = canonical;
    if (!IsModuleFile(posix))
        return StandIn::Fail(ERROR_BAD_EXE_FORMAT), nullptr;
    std::lock_guard<std::mutex> lock(TableMutex());
    void* library = dlopen(posix.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A dependency or a symbol it needs is missing.
    if (!library)
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), nullptr;
    const HMODULE base = LoadAddress(library);
    if (!base) {
        dlclose(library);
        return StandIn::Fail(ERROR_MOD_NOT_FOUND), nullptr;
    }
    LoadedModule& module = Table()[base];
    if (module.loads++ == 0) {
        module.library = library;
        module.posixPath = posix;
    }
    return base;
}

BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    auto entry = Table().find(module);
    if (entry == Table().end())
        return StandIn::Fail(ERROR_INVALID_HANDLE), FALSE;
    void* library = entry->second.library;
    if (--entry->second.loads == 0)
        Table().erase(entry);
    dlclose(library);
    return TRUE;
}

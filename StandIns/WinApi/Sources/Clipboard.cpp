// The session's clipboard: a folder of one file per format, and a lock file
// whose open-file-description lock marks the process that has it open. The
// lock is taken on a descriptor opened by each OpenClipboard and closed by
// CloseClipboard, so a forked child never inherits an open clipboard.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FileReplacement.h"
#include "StandIn.h"
#include "StandInLifetime.h"

namespace {

struct ClipboardState {
    std::mutex lock;
    int lockFile = -1;
    // A forked child inherits the state and the descriptor, not the opening.
    pid_t openerProcess = 0;
    std::thread::id opener;
    // Blocks that belong to the clipboard (see winuser_clipboard.h).
    std::vector<HGLOBAL> blocks;
};

ClipboardState& State()
{
    static auto* const state = StandIn::KeepForProcess(new ClipboardState);
    return *state;
}

std::string Folder()
{
    return StandIn::Root() + "/clipboard/" + StandIn::Setting("STANDIN_SESSION", "1");
}

std::string FormatFile(UINT format)
{
    return Folder() + "/format-" + std::to_string(format);
}

bool MakeFolder()
{
    const std::string root = StandIn::Root() + "/clipboard";
    for (const std::string& folder : {root, Folder()})
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

void FreeBlocks(ClipboardState& state)
{
    for (HGLOBAL block : state.blocks)
        GlobalFree(block);
    state.blocks.clear();
}

// The caller holds the state's lock.
bool OpenedByThisThread(const ClipboardState& state)
{
    return state.lockFile >= 0 && state.openerProcess == getpid() &&
           state.opener == std::this_thread::get_id();
}

// A child forked while its parent had the clipboard open lets go of the
// inherited descriptor; the parent's lock stays.
void ForgetInheritedOpening(ClipboardState& state)
{
    if (state.lockFile >= 0 && state.openerProcess != getpid()) {
        close(state.lockFile);
        state.lockFile = -1;
        state.opener = std::thread::id();
    }
}

bool RemoveFormats()
{
    DIR* folder = opendir(Folder().c_str());
    if (!folder)
        return errno == ENOENT;
    bool all = true;
    while (const dirent* entry = readdir(folder)) {
        // Formats, and the new files of writers that died before renaming them.
        if (std::strncmp(entry->d_name, "format-", 7) == 0 || std::strncmp(entry->d_name, ".standin-new-", 13) == 0)
            all = unlink((Folder() + "/" + entry->d_name).c_str()) == 0 && all;
    }
    closedir(folder);
    return all;
}

// Written whole beside its file and renamed into place (FileReplacement), so
// that a reader in another process never sees half a format.
bool WriteFormat(UINT format, const void* bytes, size_t size)
{
    return StandIn::FileReplacement::WriteWhole(FormatFile(format), bytes, size, S_IRUSR | S_IWUSR);
}

bool ReadFormat(UINT format, std::string& bytes)
{
    const int fd = open(FormatFile(format).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, size_t(n));
    }
    close(fd);
    return n == 0;
}

}  // namespace

BOOL OpenClipboard(HWND)
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    ForgetInheritedOpening(state);
    if (state.lockFile >= 0) {
        if (OpenedByThisThread(state))
            return TRUE;
        return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
    }
    if (!MakeFolder())
        return StandIn::FailWithErrno(errno), FALSE;
    const std::string path = Folder() + "/.open";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return StandIn::FailWithErrno(errno, path), FALSE;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        close(fd);
        return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
    }
    state.lockFile = fd;
    state.openerProcess = getpid();
    state.opener = std::this_thread::get_id();
    FreeBlocks(state);
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!OpenedByThisThread(state))
        return StandIn::Fail(ERROR_CLIPBOARD_NOT_OPEN), FALSE;
    close(state.lockFile);
    state.lockFile = -1;
    state.opener = std::thread::id();
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!OpenedByThisThread(state))
        return StandIn::Fail(ERROR_CLIPBOARD_NOT_OPEN), FALSE;
    FreeBlocks(state);
    if (!RemoveFormats())
        return StandIn::FailWithErrno(errno), FALSE;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block)
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!OpenedByThisThread(state))
        return StandIn::Fail(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
    if (!block)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), nullptr;
    const SIZE_T size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    if (!bytes)
        return nullptr;
    const bool written = WriteFormat(format, bytes, size);
    const int error = errno;
    GlobalUnlock(block);
    if (!written)
        return StandIn::FailWithErrno(error), nullptr;
    state.blocks.push_back(block);
    return block;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!OpenedByThisThread(state))
        return StandIn::Fail(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
    std::string bytes;
    if (!ReadFormat(format, bytes)) {
        SetLastError(NO_ERROR);
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    state.blocks.push_back(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    struct stat info;
    if (stat(FormatFile(format).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

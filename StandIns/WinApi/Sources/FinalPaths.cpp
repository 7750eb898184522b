// The final path of an open file: where the kernel opened it, every link on
// the way followed, in the Windows long form.
#include <windows.h>

#include <unistd.h>

#include <string>

#include "StandIn.h"
#include "StandInFiles.h"

namespace {

constexpr DWORD kVolumeNameKinds = VOLUME_NAME_GUID | VOLUME_NAME_NT | VOLUME_NAME_NONE;

// The POSIX path the descriptor's file has now; false with errno. A file
// whose last name went has no path any more (2, as Windows answers once the
// file is deleted): its link names the old path with " (deleted)" after it,
// so the name read is trusted only when the file still has a name after it.
bool PathOfDescriptor(int fd, std::string& posix)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::string text(4096, '\0');
    for (;;) {
        const ssize_t length = readlink(self.c_str(), text.data(), text.size());
        if (length < 0)
            return false;
        if (size_t(length) < text.size()) {
            text.resize(size_t(length));
            break;
        }
        text.resize(2 * text.size());
    }
    StandIn::FileStatus status;
    if (!StandIn::StatDescriptor(fd, status))
        return false;
    if ((status.links == 0 && !status.IsDirectory()) || text.empty() || text[0] != '/')
        return errno = ENOENT, false;
    posix = text;
    return true;
}

}  // namespace

DWORD GetFinalPathNameByHandleW(HANDLE file, LPWSTR filePath, DWORD filePathLength, DWORD flags)
{
    const StandIn::FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return 0;
    if (flags & ~(kVolumeNameKinds | FILE_NAME_OPENED))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    if (flags & kVolumeNameKinds)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    std::string posix;
    if (!PathOfDescriptor(object->Descriptor(), posix))
        return StandIn::FailWithErrno(errno, object->PosixPath()), 0;
    const std::u16string path = StandIn::LongPathForm(StandIn::ToWindowsPath(posix));
    if (!filePath || filePathLength <= path.size())
        return DWORD(path.size() + 1);
    path.copy(filePath, path.size());
    filePath[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}

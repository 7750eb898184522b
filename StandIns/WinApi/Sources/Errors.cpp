// The thread-local last error, errno mapping and the system message texts.
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "StandIn.h"
#include "StandInFiles.h"
#include "StandInSecurity.h"

namespace {

thread_local DWORD tLastError = 0;

struct SystemText {
    DWORD code;
    const char* text;
};

// English system texts of the codes the stand-in gives out.
const SystemText kSystemTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_BAD_NETPATH, "The network path was not found."},
    {ERROR_BAD_NET_NAME, "The network name cannot be found."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_INVALID_LEVEL, "The system call level is not correct."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_NEGATIVE_SEEK,
     "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_NOT_LOCKED, "The segment is already unlocked."},
    {ERROR_BAD_ARGUMENTS, "One or more arguments are not correct."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_NO_DATA, "The pipe is being closed."},
    {ERROR_MORE_DATA, "More data is available."},
    {WAIT_TIMEOUT, "The wait operation timed out."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_PARTIAL_COPY, "Only part of a ReadProcessMemory or WriteProcessMemory request was completed."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_NOACCESS, "Invalid access to memory location."},
    {ERROR_INVALID_FLAGS, "Invalid flags."},
    {ERROR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_OLD_WIN_VERSION, "The specified program requires a newer version of Windows."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_BAD_DEVICE, "The specified device name is invalid."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_TLW_WITH_WSCHILD, "Cannot create a top-level child window."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_INVALID_INDEX, "Invalid index."},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {ERROR_RESOURCE_LANG_NOT_FOUND,
     "The specified resource language ID cannot be found in the image file."},
    {ERROR_BAD_LENGTH, "The program issued a command but the command length is incorrect."},
    {ERROR_NONE_MAPPED, "No mapping between account names and security IDs was done."},
    {RPC_S_SERVER_UNAVAILABLE, "The RPC server is unavailable."},
    {ERROR_NOT_CONNECTED, "This network connection does not exist."},
    {ERROR_MUI_FILE_NOT_FOUND,
     "The resource loader failed to find MUI file."},
};

const char* FindSystemText(DWORD code)
{
    for (const SystemText& entry : kSystemTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

// The stand-in's texts are English only. A neutral request searches every
// language and so ends at English; the user's and the system's default
// language stand for the language of STANDIN_LANGUAGE, as on Windows.
bool IsEnglishOrDefault(DWORD languageId)
{
    if (PRIMARYLANGID(languageId) == LANG_NEUTRAL) {
        if (SUBLANGID(languageId) == SUBLANG_DEFAULT)
            languageId = GetUserDefaultLangID();
        else if (SUBLANGID(languageId) == SUBLANG_SYS_DEFAULT)
            languageId = LANGIDFROMLCID(GetSystemDefaultLCID());
        else
            return true;
    }
    return PRIMARYLANGID(languageId) == LANG_ENGLISH;
}

bool ParentFolderExists(const std::string& path)
{
    struct stat info;
    return stat(StandIn::FolderOf(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Looks up and copies the text for FormatMessage; returns its length in units
// or 0 with the last error set.
template <class Char, class Convert>
DWORD FormatSystemMessage(DWORD flags, DWORD messageId, DWORD languageId, Char* buffer,
                          DWORD size, Convert convert)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    const char* text = FindSystemText(messageId);
    // A Windows error wrapped in a COM result (0x8007xxxx) has the error's text.
    if (!text && (messageId & 0xFFFF0000u) == 0x80070000u)
        text = FindSystemText(messageId & 0xFFFFu);
    if (!text)
        return StandIn::Fail(ERROR_MR_MID_NOT_FOUND), 0;
    if (!IsEnglishOrDefault(languageId))
        return StandIn::Fail(ERROR_RESOURCE_LANG_NOT_FOUND), 0;
    const auto message = convert(std::string(text) + "\r\n");
    const DWORD length = DWORD(message.size());
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        auto* block = static_cast<Char*>(LocalAlloc(LPTR, (length + 1) * sizeof(Char)));
        if (!block)
            return StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY), 0;
        std::memcpy(block, message.data(), length * sizeof(Char));
        *reinterpret_cast<Char**>(buffer) = block;
        return length;
    }
    if (!buffer || size < length + 1)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), 0;
    std::memcpy(buffer, message.data(), length * sizeof(Char));
    buffer[length] = 0;
    return length;
}

}  // namespace

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD code)
{
    tLastError = code;
}

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void*)
{
    return FormatSystemMessage(flags, messageId, languageId, buffer, size,
                               [](const std::string& text) { return text; });
}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void*)
{
    return FormatSystemMessage(flags, messageId, languageId, buffer, size,
                               [](const std::string& text) { return StandIn::ToUtf16(text); });
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                          : std::malloc(bytes ? bytes : 1);
    if (!block)
        StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HLOCAL LocalFree(HLOCAL memory)
{
    // Descriptors and ACLs of the security calls are counted blocks.
    if (StandIn::ReleaseSecurityBlock(memory))
        return nullptr;
    std::free(memory);
    return nullptr;
}

namespace StandIn {

DWORD ErrorFromErrno(int error, const std::string& path)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ParentFolderExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:  // symbolic links that lead back to themselves
        return ERROR_CANT_RESOLVE_FILENAME;
    case ENOSPC:
    case EDQUOT:  // the user's share of the disk is used up
    case EFBIG:   // the file may not grow further
        return ERROR_DISK_FULL;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSYS:
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

DWORD FailWithErrno(int error, const std::string& path)
{
    return Fail(ErrorFromErrno(error, path));
}

DWORD Fail(DWORD code)
{
    SetLastError(code);
    return code;
}

}  // namespace StandIn

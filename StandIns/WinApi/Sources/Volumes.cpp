// Drive types, volume paths and program files.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "StandInFiles.h"

namespace {

using StandIn::Fail;

// Accepts what may follow a root and still name the root itself: nothing, or one separator of
// either kind.
bool IsRootRest(const std::u16string& rest)
{
    return rest.empty() || rest == u"\\" || rest == u"/";
}

// Assembles count bytes least significant first: for {0x4C, 0x01} with count 2 the loop gives
// 0x01, then 0x0100 | 0x4C = 0x014C.
uint32_t ReadLittleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Only the ASCII capitals of text are folded, so suffix must be given in lower case; a suffix
// longer than text never matches.
bool EndsWithIgnoringCase(const std::u16string& text, const char16_t* suffix)
{
    const size_t length = StandIn::Length(suffix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char16_t a = text[text.size() - length + i], b = suffix[i];
        a = a >= u'A' && a <= u'Z' ? char16_t(a + 0x20) : a;
        if (a != b)
            return false;
    }
    return true;
}

// The kind of a Windows image from its headers: the machine of a PE image,
// a 16-bit NE image, or an old DOS program.
bool WindowsImageType(int fd, const unsigned char* header, ssize_t size, DWORD& type)
{
    // Needs the whole 64-byte header that was read; a size of -1 from a skipped or failed read
    // fails here too.
    if (size < 0x40 || header[0] != 'M' || header[1] != 'Z')
        return false;
    // The 4-byte offset stored at 0x3C locates the newer header, where six bytes hold a 4-byte
    // signature and a 2-byte machine field.
    const uint32_t newHeader = ReadLittleEndian(header + 0x3C, 4);
    unsigned char signature[6] = {};
    // An offset past the end of the file, or a failed read, leaves only the MZ header to go by.
    if (pread(fd, signature, sizeof signature, off_t(newHeader)) < 2) {
        type = SCS_DOS_BINARY;
        return true;
    }
    if (std::memcmp(signature, "PE\0\0", 4) == 0) {
        switch (ReadLittleEndian(signature + 4, 2)) {
        case 0x014C:  // x86
        case 0x01C0:  // ARM
        case 0x01C4:  // ARMv7
            type = SCS_32BIT_BINARY;
            return true;
        case 0x8664:  // x64
        case 0xAA64:  // ARM64
        case 0x0200:  // Itanium
            type = SCS_64BIT_BINARY;
            return true;
        default:
            // A PE image of an unlisted machine is left to the ELF check and the extension
            // fallbacks.
            return false;
        }
    }
    type = signature[0] == 'N' && signature[1] == 'E' ? SCS_WOW_BINARY : SCS_DOS_BINARY;
    return true;
}

// This platform's own programs count as programs of the matching width.
bool ElfImageType(const unsigned char* header, ssize_t size, DWORD& type)
{
    // Byte 4 of the ELF identification is its class: 1 for 32-bit, 2 for 64-bit objects.
    if (size < 5 || std::memcmp(header, "\x7F" "ELF", 4) != 0)
        return false;
    if (header[4] == 1)
        type = SCS_32BIT_BINARY;
    else if (header[4] == 2)
        type = SCS_64BIT_BINARY;
    else
        return false;
    return true;
}

}  // namespace

UINT GetDriveTypeW(LPCWSTR rootPathName)
{
    std::u16string root;
    if (rootPathName)
        root = rootPathName;
    else if (!StandIn::CurrentFolder(root))
        return DRIVE_NO_ROOT_DIR;
    StandIn::VolumeRoot volume;
    std::u16string rest;
    if (StandIn::SplitVolumeRoot(root, volume, rest) != ERROR_SUCCESS)
        return DRIVE_NO_ROOT_DIR;
    // Only an explicit argument must name a root: "C:\" passes, while "C:\Windows" gives
    // DRIVE_NO_ROOT_DIR. A null argument takes the volume of the current folder, at any depth.
    if (rootPathName && !IsRootRest(rest))
        return DRIVE_NO_ROOT_DIR;
    return volume.remote ? DRIVE_REMOTE : DRIVE_FIXED;
}

BOOL GetVolumePathNameW(LPCWSTR fileName, LPWSTR volumePathName, DWORD bufferLength)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(fileName, path))
        return FALSE;
    // The answer keeps the form of the question: the long form gives the
    // long form of the root (\\?\C:\, \\?\UNC\server\share\), as Windows does.
    std::u16string root = path.volume.windowsRoot + u"\\";
    if (StandIn::HasLongPathPrefix(fileName))
        root = StandIn::LongPathForm(root);
    // The length counts the terminator, so "C:\" needs 4 units; a null or short buffer fails
    // before anything is written.
    if (!volumePathName || bufferLength < root.size() + 1)
        return Fail(ERROR_FILENAME_EXCED_RANGE), FALSE;
    std::memcpy(volumePathName, root.c_str(), (root.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL GetBinaryTypeW(LPCWSTR applicationName, LPDWORD binaryType)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(applicationName, path))
        return FALSE;
    // O_NONBLOCK keeps the open from waiting on a FIFO or device, which the regular-file check
    // then turns away.
    const int fd = open(path.posix.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    struct stat info;
    unsigned char header[64] = {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Only regular files are read; the -1 otherwise passed on makes both header checks fail.
    const ssize_t size = regular ? pread(fd, header, sizeof header, 0) : -1;
    DWORD type = 0;
    bool known = WindowsImageType(fd, header, size, type) || ElfImageType(header, size, type);
    close(fd);
    if (!regular)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    // Extensions decide only when no header was recognised, so a file named .com that has a PE
    // header is still judged by that header.
    if (!known && EndsWithIgnoringCase(path.leaf, u".pif")) {
        type = SCS_PIF_BINARY;
        known = true;
    } else if (!known && EndsWithIgnoringCase(path.leaf, u".com")) {
        type = SCS_DOS_BINARY;
        known = true;
    }
    if (!known)
        return Fail(ERROR_BAD_EXE_FORMAT), FALSE;
    // A null binaryType is allowed; the call then only tells whether the file is a program.
    if (binaryType)
        *binaryType = type;
    return TRUE;
}

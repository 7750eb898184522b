// Version resources: GetFileVersionInfoSizeW and GetFileVersionInfoW over
// the PE reader, and VerQueryValueW over the version tree. A node of the tree
// is its length, its value's length, its type (1 text, 0 binary), its
// zero-terminated UTF-16 key, then on 4-byte boundaries its value and its
// children; every node must lie inside its parent.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "StandInFiles.h"
#include "StandInVersionInfo.h"

namespace StandIn {

namespace {

uint16_t Word16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

size_t Align4(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}

char16_t Upper(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
}

struct Node {
    size_t end = 0;         // behind the node, offset in the block
    size_t valueStart = 0;  // offsets in the block
    size_t valueBytes = 0;
    uint32_t valueUnits = 0;
    size_t childrenStart = 0;
    std::u16string key;
};

// Reads the node at `start`, which must lie inside [start, limit).
bool ReadNode(const uint8_t* block, size_t start, size_t limit, Node& node)
{
    if (start > limit || limit - start < 6)
        return false;
    const size_t length = Word16(block + start);
    const size_t valueLength = Word16(block + start + 2);
    const bool text = Word16(block + start + 4) == 1;
    if (length < 6 || length > limit - start)
        return false;
    node.end = start + length;
    node.key.clear();
    size_t pos = start + 6;
    for (;; pos += 2) {
        if (node.end - pos < 2)
            return false;  // the key has no terminator inside the node
        const char16_t unit = Word16(block + pos);
        if (unit == 0)
            break;
        node.key += unit;
    }
    node.valueStart = std::min(Align4(pos + 2), node.end);
    // A value that claims more than its node holds is cut at the node's end.
    node.valueBytes = std::min(text ? 2 * valueLength : valueLength, node.end - node.valueStart);
    node.valueUnits = uint32_t(text ? node.valueBytes / 2 : node.valueBytes);
    node.childrenStart = std::min(Align4(node.valueStart + node.valueBytes), node.end);
    return true;
}

bool SameKey(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

bool FindChild(const uint8_t* block, const Node& parent, const std::u16string& key, Node& child)
{
    size_t pos = parent.childrenStart;
    while (pos < parent.end && ReadNode(block, pos, parent.end, child)) {
        if (SameKey(child.key, key))
            return true;
        pos = Align4(child.end);
    }
    return false;
}

// An opened image file, read with pread.
class FileImage : public ImageSource {
public:
    explicit FileImage(int fd) : mFd(fd) {}
    bool ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        size_t done = 0;
        while (done < count) {
            const ssize_t got = pread(mFd, static_cast<uint8_t*>(out) + done, count - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }

private:
    int mFd;
};

// The version block of a file; 0 or a Windows error.
DWORD ReadFileVersionBlock(LPCWSTR fileName, std::vector<uint8_t>& block)
{
    ResolvedPath path;
    if (!fileName || !ResolvePath(fileName, path))
        return fileName ? GetLastError() : DWORD(ERROR_INVALID_PARAMETER);
    const int fd = open(path.posix.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return ErrorFromErrno(errno, path.posix);
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const DWORD result = regular ? FindVersionResource(FileImage(fd), block) : DWORD(ERROR_ACCESS_DENIED);
    close(fd);
    return result;
}

}  // namespace

bool QueryVersionBlock(const uint8_t* block, size_t size, const std::u16string& path,
                       const uint8_t*& value, uint32_t& units)
{
    Node node;
    if (!block || !ReadNode(block, 0, size, node))
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos)
            end = path.size();
        if (end > start && !FindChild(block, Node(node), path.substr(start, end - start), node))
            return false;
        start = end + 1;
    }
    value = block + node.valueStart;
    units = node.valueUnits;
    return true;
}

}  // namespace StandIn

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    std::vector<uint8_t> block;
    const DWORD result = StandIn::ReadFileVersionBlock(fileName, block);
    if (result != ERROR_SUCCESS)
        return SetLastError(result), 0;
    return DWORD(block.size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD bytes, LPVOID data)
{
    if (!data)
        return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    std::vector<uint8_t> block;
    const DWORD result = StandIn::ReadFileVersionBlock(fileName, block);
    if (result != ERROR_SUCCESS)
        return SetLastError(result), FALSE;
    if (bytes < block.size())
        return SetLastError(ERROR_INSUFFICIENT_BUFFER), FALSE;
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT units)
{
    if (!block || !subBlock || !buffer || !units)
        return FALSE;
    // The block is as long as its root node says; GetFileVersionInfoW copied
    // that much.
    const auto* bytes = static_cast<const uint8_t*>(block);
    const uint8_t* value = nullptr;
    uint32_t count = 0;
    if (!StandIn::QueryVersionBlock(bytes, StandIn::Word16(bytes), subBlock, value, count))
        return FALSE;
    *buffer = const_cast<uint8_t*>(value);
    *units = count;
    return TRUE;
}

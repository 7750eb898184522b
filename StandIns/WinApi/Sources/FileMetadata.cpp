// File status from statx, and what Windows keeps of a file that POSIX does
// not: the read-only, hidden, system and archive attributes and a settable
// creation time. They live in a side store under the root, one entry per
// (device, inode).
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "FileReplacement.h"
#include "StandInFiles.h"

namespace StandIn {

namespace {

// The attributes SetFileAttributesW may change.
constexpr DWORD kSettableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

void FromStatx(const struct statx& info, FileStatus& status)
{
    // The major device number fills the high 32 bits and the minor the low, so a device and inode
    // pair names one file. Example: major 8 and minor 1 give 0x800000001.
    status.device = (uint64_t(info.stx_dev_major) << 32) | info.stx_dev_minor;
    status.inode = info.stx_ino;
    status.mode = info.stx_mode;
    status.links = info.stx_nlink;
    status.size = info.stx_size;
    status.accessSeconds = info.stx_atime.tv_sec;
    status.accessNanoseconds = info.stx_atime.tv_nsec;
    status.writeSeconds = info.stx_mtime.tv_sec;
    status.writeNanoseconds = info.stx_mtime.tv_nsec;
    status.changeSeconds = info.stx_ctime.tv_sec;
    status.changeNanoseconds = info.stx_ctime.tv_nsec;
    // When the file system reports no birth time, the birth fields are zero and hasBirth is false.
    status.hasBirth = (info.stx_mask & STATX_BTIME) != 0;
    status.birthSeconds = status.hasBirth ? info.stx_btime.tv_sec : 0;
    status.birthNanoseconds = status.hasBirth ? info.stx_btime.tv_nsec : 0;
}

std::string StoreFolder()
{
    return Root() + "/attributes";
}

std::string EntryName(const FileStatus& status)
{
    char name[64];
    // The name is device and inode in hex, e.g. "800000001-1a2b". Two 16-digit numbers and a dash
    // fit in 64 bytes.
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(status.device),
                  static_cast<unsigned long long>(status.inode));
    return name;
}

std::string EntryPath(const FileStatus& status)
{
    return StoreFolder() + "/" + EntryName(status);
}

std::string BirthStamp(const FileStatus& status)
{
    // The stamp is "seconds.nanoseconds", or empty without a birth time. It tells an entry apart
    // from one left by an earlier file with the same inode.
    if (!status.hasBirth)
        return std::string();
    return std::to_string(status.birthSeconds) + "." + std::to_string(status.birthNanoseconds);
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    ssize_t got;
    text.clear();
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    close(fd);
    // True only when the loop ended at end of file. A read error, EINTR included, gives false.
    return got == 0;
}

template <class T>
bool ParseNumber(const std::string& text, T& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number. "12x" or an empty value is rejected, and the matching
    // has-flag stays false.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Lines "attributes <n>", "creation <filetime>", "birth <seconds.nanoseconds>".
bool ParseEntry(const std::string& text, KeptMetadata& metadata, std::string& birth)
{
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline still ends at the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t blank = line.find(' ');
        // Lines without a space and unknown keys are skipped. A later line with the same key
        // overrides an earlier one.
        if (blank == std::string::npos)
            continue;
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        if (key == "attributes")
            metadata.hasAttributes = ParseNumber(value, metadata.attributes);
        else if (key == "creation")
            metadata.hasCreation = ParseNumber(value, metadata.creation);
        else if (key == "birth")
            birth = value;
    }
    return true;
}

// Counts this process's changes of the store, so that an index made before
// one lists the store again.
std::atomic<unsigned> sStoreChanges{0};

bool WriteEntry(const std::string& path, const std::string& text)
{
    // The count is raised before the write, so even a failed write makes indexes list the store
    // again.
    ++sStoreChanges;
    // mkdir errors, EEXIST among them, are ignored here; a folder that truly cannot be made shows
    // as a failure of WriteWhole.
    mkdir(Root().c_str(), 0700);
    mkdir(StoreFolder().c_str(), 0700);
    // The entry is replaced whole through FileReplacement, so a reader sees the old entry or the
    // new one, never part of one.
    return FileReplacement::WriteWhole(path, text.data(), text.size(), S_IRUSR | S_IWUSR);
}

}  // namespace

bool FileStatus::IsDirectory() const
{
    return S_ISDIR(mode);
}

bool StatPath(const std::string& posix, FileStatus& status)
{
    struct statx info;
    // Without AT_SYMLINK_NOFOLLOW statx follows links, so this is the status of what the path
    // leads to.
    if (statx(AT_FDCWD, posix.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME,
              &info) != 0)
        return false;
    FromStatx(info, status);
    return true;
}

bool IsSymbolicLink(const std::string& posix)
{
    struct stat link;
    return lstat(posix.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

bool StatDescriptor(int fd, FileStatus& status)
{
    struct statx info;
    // AT_EMPTY_PATH with an empty name makes statx describe the descriptor itself.
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME,
              &info) != 0)
        return false;
    FromStatx(info, status);
    return true;
}

bool StatAt(int folderFd, const std::string& name, bool follow, FileStatus& status)
{
    struct statx info;
    const int flags = AT_STATX_SYNC_AS_STAT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
    if (statx(folderFd, name.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    FromStatx(info, status);
    return true;
}

DWORD ErrorForPath(int error, const std::string& posix)
{
    return ErrorFromErrno(error, posix);
}

KeptMetadata ReadKeptMetadata(const FileStatus& status)
{
    KeptMetadata metadata;
    std::string text;
    const std::string path = EntryPath(status);
    if (!ReadWholeFile(path, text))
        return metadata;
    std::string birth;
    ParseEntry(text, metadata, birth);
    // An entry of an earlier file with the same inode number.
    if (!birth.empty() && status.hasBirth && birth != BirthStamp(status)) {
        unlink(path.c_str());
        return KeptMetadata();
    }
    return metadata;
}

void KeptMetadataIndex::List() const
{
    listed_ = true;
    // The change count is taken before the folder is read, so a change made during listing forces
    // another listing on the next Read.
    changes_ = sStoreChanges.load();
    names_.clear();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(StoreFolder().c_str()), closedir);
    // A store folder that does not exist means no entries: names_ stays empty.
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get()))
        names_.insert(entry->d_name);
}

KeptMetadata KeptMetadataIndex::Read(const FileStatus& status) const
{
    // The listing is repeated only after a store change made by this process. Changes by other
    // processes show once this process changes the store.
    if (!listed_ || changes_ != sStoreChanges.load())
        List();
    // A file without a listed entry skips opening one and gets defaults.
    if (names_.count(EntryName(status)) == 0)
        return KeptMetadata();
    return ReadKeptMetadata(status);
}

bool WriteKeptMetadata(const FileStatus& status, const KeptMetadata& metadata)
{
    // When nothing is left to keep, the entry is removed instead of being written empty.
    if (!metadata.hasAttributes && !metadata.hasCreation) {
        ForgetKeptMetadata(status);
        return true;
    }
    std::string text;
    if (metadata.hasAttributes)
        text += "attributes " + std::to_string(metadata.attributes) + "\n";
    if (metadata.hasCreation)
        text += "creation " + std::to_string(metadata.creation) + "\n";
    // The birth stamp is stored so that a later read can tell whether the inode was reused.
    if (status.hasBirth)
        text += "birth " + BirthStamp(status) + "\n";
    return WriteEntry(EntryPath(status), text);
}

void ForgetKeptMetadata(const FileStatus& status)
{
    ++sStoreChanges;
    unlink(EntryPath(status).c_str());
}

DWORD AttributesOf(const FileStatus& status)
{
    return AttributesOf(status, ReadKeptMetadata(status));
}

DWORD AttributesOf(const FileStatus& status, const KeptMetadata& metadata)
{
    if (status.IsDirectory())
        return FILE_ATTRIBUTE_DIRECTORY | (metadata.hasAttributes ? metadata.attributes : 0);
    // A file without kept attributes reports ARCHIVE, the default. Kept attributes of zero report
    // NORMAL.
    if (!metadata.hasAttributes)
        return FILE_ATTRIBUTE_ARCHIVE;
    return metadata.attributes ? metadata.attributes : FILE_ATTRIBUTE_NORMAL;
}

bool SetKeptAttributes(const FileStatus& status, DWORD attributes)
{
    KeptMetadata metadata = ReadKeptMetadata(status);
    // Only attributes that differ from the default are kept. Example: a file set to
    // READONLY|ARCHIVE keeps 0x21. ARCHIVE alone equals the default, so nothing is kept. NORMAL
    // (0x80) is not settable, so 0 is kept and later reads give NORMAL.
    const DWORD kept = attributes & kSettableAttributes;
    const DWORD defaults = status.IsDirectory() ? 0 : FILE_ATTRIBUTE_ARCHIVE;
    metadata.hasAttributes = kept != defaults;
    metadata.attributes = metadata.hasAttributes ? kept : 0;
    return WriteKeptMetadata(status, metadata);
}

uint64_t CreationTimeOf(const FileStatus& status)
{
    return CreationTimeOf(status, ReadKeptMetadata(status));
}

uint64_t CreationTimeOf(const FileStatus& status, const KeptMetadata& metadata)
{
    // The creation time comes from the kept creation time first, then the birth time, then the
    // earlier of the write and change times.
    if (metadata.hasCreation)
        return metadata.creation;
    if (status.hasBirth)
        return FileTimeFromUnix(status.birthSeconds, status.birthNanoseconds);
    const uint64_t written = FileTimeFromUnix(status.writeSeconds, status.writeNanoseconds);
    const uint64_t changed = FileTimeFromUnix(status.changeSeconds, status.changeNanoseconds);
    return std::min(written, changed);
}

bool SetKeptCreationTime(const FileStatus& status, uint64_t creation)
{
    KeptMetadata metadata = ReadKeptMetadata(status);
    metadata.hasCreation = true;
    metadata.creation = creation;
    return WriteKeptMetadata(status, metadata);
}

void NoteCreated(const FileStatus& status, DWORD attributes)
{
    KeptMetadata metadata;
    const DWORD kept = attributes & kSettableAttributes;
    const DWORD defaults = status.IsDirectory() ? 0 : FILE_ATTRIBUTE_ARCHIVE;
    metadata.hasAttributes = kept != defaults;
    metadata.attributes = metadata.hasAttributes ? kept : 0;
    // Without a birth time, the creation moment is recorded now so that it stays fixed across
    // later writes.
    if (!status.hasBirth) {
        metadata.hasCreation = true;
        metadata.creation = FileTimeNow();
    }
    // The result is ignored, so a store that cannot be written leaves the file without an entry.
    WriteKeptMetadata(status, metadata);
}

}  // namespace StandIn

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(fileName, path))
        return INVALID_FILE_ATTRIBUTES;
    StandIn::FileStatus status;
    if (!StandIn::StatPath(path.posix, status))
        return StandIn::Fail(StandIn::ErrorForPath(errno, path.posix)), INVALID_FILE_ATTRIBUTES;
    // A path with a trailing separator, such as "C:\dir\file\", is valid only for a directory.
    if (path.trailingSeparator && !status.IsDirectory())
        return StandIn::Fail(ERROR_INVALID_NAME), INVALID_FILE_ATTRIBUTES;
    // StatPath follows links, so the attributes are those of the target, with REPARSE_POINT added
    // when the name itself is a link.
    const DWORD link = StandIn::IsSymbolicLink(path.posix) ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
    return StandIn::AttributesOf(status) | link;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(fileName, path))
        return FALSE;
    StandIn::FileStatus status;
    if (!StandIn::StatPath(path.posix, status))
        return StandIn::Fail(StandIn::ErrorForPath(errno, path.posix)), FALSE;
    // Any failure to write the store is reported as ERROR_ACCESS_DENIED.
    if (!StandIn::SetKeptAttributes(status, fileAttributes))
        return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
    return TRUE;
}

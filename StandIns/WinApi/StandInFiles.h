#pragma once
// The stand-in's own helpers for its file and file-system calls: Windows path
// rules over POSIX paths, the attributes and creation times it keeps itself,
// share modes and byte-range locks. Not part of the Windows API.
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "StandIn.h"
#include "guiddef.h"

namespace StandIn {

// ---------------------------------------------------------------------------
// Paths

// What a path handed to a Windows call is for; decides the length limit and
// whether wildcards may stand in its last component.
enum class PathUse {
    kFile,          // any file or folder call: up to MAX_PATH - 1 units unprefixed
    kFolderToMake,  // CreateDirectoryW: up to 247 units unprefixed
    kPattern,       // FindFirstFileW: '*' and '?' allowed in the last component
};

// A Windows path made absolute and normalised the Windows way ("." and ".."
// removed, trailing dots and blanks of names dropped, unless "\\?\" asked for
// the path as it is), mapped to POSIX with the case of the names found on disk
// (Windows names ignore case).
struct ResolvedPath {
    std::string posix;            // the POSIX path, existing names in their stored case
    VolumeRoot volume;            // the volume it lies on
    std::u16string windows;       // the full Windows path, without "\\?\"
    std::u16string leaf;          // the last name exactly as given (empty for a root)
    bool isVolumeRoot = false;    // the path is the root folder of its volume
    bool trailingSeparator = false;
};

// Resolves `path`; false with the Windows last error set (3 unknown drive or
// too long, 53 unknown share, 123 bad characters, or a "." or ".." name, an
// empty name or a '/' in a "\\?\" path, which Windows passes on as it stands).
// A "\\.\" path is normalised as a plain one but has no MAX_PATH limit.
bool ResolvePath(const WCHAR* path, ResolvedPath& resolved, PathUse use = PathUse::kFile);

// Whether the path begins with the long-path prefix "\\?\" (which the shell's
// calls do not take).
bool HasLongPathPrefix(const WCHAR* path);

// The long form of an absolute Windows path: "\\?\C:\..." for a drive,
// "\\?\UNC\server\share\..." for a share.
std::u16string LongPathForm(const std::u16string& windowsPath);

// The process's current folder in Windows form, e.g. "C:\Users", at any
// depth; false (3) when it has no Windows name (removed while current, or
// longer than the longest Windows path, 32,767 units with the terminator).
bool CurrentFolder(std::u16string& folder);

// The folder a POSIX path names its last entry in: "/" for an entry of the
// root, "." for a name without a folder.
std::string FolderOf(const std::string& posix);

// ASCII-only case folding, as the stand-in compares names.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------
// File status

// What statx tells of a file, with the birth time when the file system keeps one.
struct FileStatus {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t mode = 0;
    uint32_t links = 0;
    uint64_t size = 0;
    int64_t accessSeconds = 0, accessNanoseconds = 0;
    int64_t writeSeconds = 0, writeNanoseconds = 0;
    int64_t changeSeconds = 0, changeNanoseconds = 0;
    bool hasBirth = false;
    int64_t birthSeconds = 0, birthNanoseconds = 0;
    bool IsDirectory() const;
};

// Follows symbolic links; false with errno set.
bool StatPath(const std::string& posix, FileStatus& status);
bool StatDescriptor(int fd, FileStatus& status);
// `name` within the folder open as `folderFd`, following a link or not.
bool StatAt(int folderFd, const std::string& name, bool follow, FileStatus& status);
// A symbolic link itself: what Windows shows as a reparse point (a junction
// or link), so that walkers can leave what it leads to alone.
bool IsSymbolicLink(const std::string& posix);

// The Windows error for a failed call on `posix`, from errno (2 vs 3 told apart).
DWORD ErrorForPath(int error, const std::string& posix);

// ---------------------------------------------------------------------------
// Times: FILETIME counts 100 ns since 1601-01-01 UTC.

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
void UnixFromFileTime(uint64_t fileTime, int64_t& seconds, int64_t& nanoseconds);
FILETIME ToFileTimeStruct(uint64_t fileTime);
uint64_t FromFileTimeStruct(const FILETIME& fileTime);
uint64_t FileTimeNow();

// ---------------------------------------------------------------------------
// Attributes and creation times the stand-in keeps itself

// Kept in a side store under the root, one small file per (device, inode),
// so they survive renames, hold across processes and work on any file
// system. An entry carries the file's birth time where the file system has
// one, so an entry left behind by a file deleted outside the stand-in is not
// taken for a new file that reuses the inode.
struct KeptMetadata {
    bool hasAttributes = false;
    DWORD attributes = 0;  // FILE_ATTRIBUTE_* bits other than DIRECTORY
    bool hasCreation = false;
    uint64_t creation = 0;  // FILETIME
};

KeptMetadata ReadKeptMetadata(const FileStatus& status);

// The entries of the side store, listed again after this process changed
// it. A folder listing asks it first, so that the many files that have no
// entry cost no failed open.
class KeptMetadataIndex {
public:
    // ReadKeptMetadata where the store holds an entry for the file. The
    // store is listed at the first call.
    KeptMetadata Read(const FileStatus& status) const;

private:
    void List() const;

    mutable bool listed_ = false;
    mutable unsigned changes_ = 0;
    mutable std::unordered_set<std::string> names_;
};

bool WriteKeptMetadata(const FileStatus& status, const KeptMetadata& metadata);
void ForgetKeptMetadata(const FileStatus& status);

// The Windows attributes of a file: the kept ones, or FILE_ATTRIBUTE_ARCHIVE
// for a file and nothing for a folder, plus FILE_ATTRIBUTE_DIRECTORY.
DWORD AttributesOf(const FileStatus& status);
DWORD AttributesOf(const FileStatus& status, const KeptMetadata& metadata);
// Sets the kept attributes (FILE_ATTRIBUTE_NORMAL alone clears them all).
bool SetKeptAttributes(const FileStatus& status, DWORD attributes);
// The creation time: the kept one, the birth time, or the older of the last
// write and change times.
uint64_t CreationTimeOf(const FileStatus& status);
uint64_t CreationTimeOf(const FileStatus& status, const KeptMetadata& metadata);
bool SetKeptCreationTime(const FileStatus& status, uint64_t creation);

// A file or folder the stand-in has just made: drops whatever was kept for a
// reused inode and, where the file system has no birth time, keeps now as the
// creation time.
void NoteCreated(const FileStatus& status, DWORD attributes);

// ---------------------------------------------------------------------------
// Share modes and byte-range locks

// Share-mode kinds, the same bits as FILE_SHARE_READ/WRITE/DELETE.
constexpr DWORD kShareRead = 1, kShareWrite = 2, kShareDelete = 4, kShareAll = 7;

// Takes the share-mode locks of an open that uses the access kinds `access`
// and lets others use the kinds `share`, on an open file description of its
// own. False (and nothing held) when an open elsewhere, in this process or
// another, conflicts. The locks go when the descriptor is closed.
bool TakeShareLocks(int fd, DWORD access, DWORD share);

// Whether `posix` names the file open as `fd` (following a link at it with
// `follow`); `opened` gets the descriptor's status. Share locks are taken on
// the file a descriptor is open on, while a rename or delete in another
// process acts on the name: a lock taken after the name moved to another file
// checks nothing, so whoever locks looks again when this is false.
bool PathNamesDescriptor(const std::string& posix, int fd, bool follow, FileStatus& opened);

// Delete access to a file or folder, held while it is deleted or renamed so
// that no open refusing delete can slip in between. Refused() when an open of
// it elsewhere does not share delete; Gone() when nothing is at the path any
// more (it was renamed or deleted since the caller looked); a file that
// cannot be opened otherwise (a symbolic link, no permission) is not checked.
// The locks are taken on the file the path names once they are held, as
// opens take theirs.
//
// Windows renames and deletes a file through a handle, so that the call acts
// on the file it checked; here they go by name. With `changesName`, the
// access is also the only one of its file that may change the file's name
// until it ends (others wait for it), so that the name still stands for the
// checked file when the call renames or deletes by it: no other rename can
// move that file away and let a new one take the name meanwhile.
class DeleteAccess {
public:
    explicit DeleteAccess(const std::string& posix, bool changesName = true);
    ~DeleteAccess();
    DeleteAccess(const DeleteAccess&) = delete;
    DeleteAccess& operator=(const DeleteAccess&) = delete;
    bool Refused() const { return refused_; }
    bool Gone() const { return gone_; }

private:
    int fd_ = -1;
    bool refused_ = false;
    bool gone_ = false;
};

// Byte ranges for LockFile. Ranges reaching the share-mode lock area are cut
// short of it. False with errno when another handle holds an overlapping range.
bool LockByteRange(int fd, uint64_t offset, uint64_t length);
bool UnlockByteRange(int fd, uint64_t offset, uint64_t length);
// Whether another handle holds a lock that forbids reading (or writing) the range.
bool ByteRangeBlocked(int fd, uint64_t offset, uint64_t length, bool forWrite);

// Hints shared by the user's processes that spare reads and writes the lock
// query: false only when no process holds a LockFile range on the file
// (device and inode). A range is noted before it is taken and after it is
// given up.
bool ByteRangesMayBeHeld(uint64_t device, uint64_t inode);
void NoteByteRangeTaking(uint64_t device, uint64_t inode);
void NoteByteRangeGivenUp(uint64_t device, uint64_t inode);

// ---------------------------------------------------------------------------
// Handles

// A file or folder opened by CreateFileW.
class FileObject : public HandleObject {
public:
    FileObject(int fd, std::string posix) : fd_(fd), posix_(std::move(posix)) {}
    ~FileObject() override;

    int Descriptor() const { return fd_; }
    // Whether a LockFile range of another handle forbids reading (or
    // writing) length bytes at the position.
    bool RangeBlocked(uint64_t length, bool forWrite) const;
    const std::string& PosixPath() const { return posix_; }

    bool canRead = false;
    bool canWrite = false;
    bool canWriteAttributes = false;
    bool appendOnly = false;
    bool isDirectory = false;
    bool deleteOnClose = false;
    // The file's identity, for the byte-range hints.
    uint64_t device = 0;
    uint64_t inode = 0;

    // LockFile ranges this handle holds; Windows refuses overlapping ones
    // even from the same handle, which POSIX locks would merge.
    struct Range {
        uint64_t offset;
        uint64_t length;
    };
    std::mutex rangesMutex;
    std::vector<Range> ranges;

private:
    int fd_;
    std::string posix_;
};

// The file object of a handle, or null with ERROR_INVALID_HANDLE set.
FileObject* LookupFile(HANDLE handle);

// A file a Windows call is about to replace whole (CopyFileW, a shortcut's
// Save) through a FileReplacement. While `held` is open, until the object
// goes, no other open meets the old file, so nothing writes it between the
// checks and the swap.
struct ReplacedFile {
    ReplacedFile() = default;
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    ResolvedPath path;
    std::string posix;  // what is replaced: the path, or the file a link at it leads to
    bool exists = false;
    FileStatus status;  // of the existing file
    int held = -1;      // the existing file, with share locks that share nothing
};

// CreateFileW's checks for an open of `fileName` for writing with
// `disposition` (CREATE_ALWAYS or CREATE_NEW) and `flagsAndAttributes`, with
// the errors Windows gives, without making or cutting anything; an existing
// file is held as above. False with the last error set.
bool OpenForReplacing(const WCHAR* fileName, DWORD disposition, DWORD flagsAndAttributes,
                      ReplacedFile& file);

// ---------------------------------------------------------------------------
// Special folders

// The Windows path of a shell folder (CSIDL value without flags), made with
// its parents when missing; false for an id the stand-in does not know.
bool SpecialFolder(int csidl, std::u16string& windowsPath);
// The user's temporary folder, private to the user (mode 0700).
std::u16string TemporaryFolder();

// ---------------------------------------------------------------------------
// Copies and removals shared by the move, delete and recycle-bin calls

// Copies a regular file's data, mode, last-access and last-write times and
// kept attributes (not its creation time, as CopyFile does) into the new,
// empty file open as `out`; false with errno.
bool CopyRegularFileInto(const std::string& from, int out);
// The same into a file made new at `to`; false with errno (EEXIST where
// something is there already).
bool CopyRegularFile(const std::string& from, const std::string& to);
// Copies a tree to a new name (for moves into the recycle bin across file
// systems); false with errno, with what was made of the copy left to the caller.
bool CopyTree(const std::string& from, const std::string& to);
// Removes a tree, forgetting what was kept for it; false with errno.
bool RemoveTree(const std::string& posix);

// ---------------------------------------------------------------------------
// COM classes

// A new shell link object, asked for the interface `iid`.
HRESULT CreateShellLink(REFIID iid, void** object);

}  // namespace StandIn

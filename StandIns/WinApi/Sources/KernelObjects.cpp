// Named kernel objects as files: names, publication, holding and removal.
#include "KernelObjects.h"

#include <windows.h>

#include <openssl/evp.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "StandIn.h"
#include "StandInProcesses.h"
#include "StandInLifetime.h"

namespace StandIn {
namespace Kernel {

namespace {

const char cMagic[8] = {'S', 'I', 'K', 'O', 'B', 'J', '0', '1'};

struct Header {
    char magic[8];
    uint32_t kind;
    uint32_t reserved;
    uint64_t size;
    pthread_mutex_t mutex;
    // The kernel's id of the thread that holds the mutex, 0 when none: read
    // by any thread of any process, so read and written atomically.
    int32_t holder;
    // The holder's count of holds; only the holder touches it.
    uint32_t holds;
};

// Bytes 0 and 1 of every object file: holders share byte 0; byte 1 is the
// gate under which one process at a time decides whether a file is alive.
const off_t cHoldByte = 0;
const off_t cGateByte = 1;

// Tries of an open or create that keeps losing races against other processes.
const int cAttempts = 64;

// Far beyond any page file; keeps the file-size arithmetic in range.
const uint64_t cMaxMappingSize = uint64_t(1) << 40;

size_t PageSize()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

uint64_t RoundUpToPage(uint64_t bytes)
{
    const uint64_t page = PageSize();
    return (bytes + page - 1) / page * page;
}

// --- names -------------------------------------------------------------------

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

DWORD OwnSession()
{
    return ParseSession(Setting("STANDIN_SESSION", "1"));
}

std::string SessionFolder(unsigned long session)
{
    return "Session" + std::to_string(session);
}

bool IsPlainByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Hex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Every byte but letters, digits and '_' becomes "%XX", so no name reaches
// outside its folder. A form too long for a file name keeps its start and
// ends in '#' and the SHA-256 of the whole name; temporary files start with
// '.', which neither form does.
std::string FileNameFor(const std::string& rest)
{
    std::string name;
    for (unsigned char c : rest) {
        if (IsPlainByte(c))
            name += char(c);
        else
            name += "%" + Hex(&c, 1);
    }
    if (name.size() <= 200)
        return name;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(rest.data(), rest.size(), digest, &length, EVP_sha256(), nullptr);
    return name.substr(0, 120) + "#" + Hex(digest, length);
}

struct Location {
    std::string folder;
    std::string file;
    std::string Path() const { return folder + "/" + file; }
};

// The namespace folder and file of an object name; 0 or a Windows error.
DWORD Resolve(const std::string& name, Location& location)
{
    if (name.size() > MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    std::string space = SessionFolder(OwnSession());
    size_t rest = 0;
    if (StartsWithIgnoringCase(name, "Global\\")) {
        space = "Global";
        rest = 7;
    } else if (StartsWithIgnoringCase(name, "Local\\")) {
        rest = 6;
    } else if (StartsWithIgnoringCase(name, "Session\\")) {
        size_t end = 8;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9')
            ++end;
        if (end == 8 || end - 8 > 9 || end >= name.size() || name[end] != '\\')
            return ERROR_PATH_NOT_FOUND;
        space = SessionFolder(std::strtoul(name.c_str() + 8, nullptr, 10));
        rest = end + 1;
    }
    if (rest == name.size())
        return ERROR_INVALID_NAME;
    // Only the namespace prefix may hold a backslash.
    if (name.find('\\', rest) != std::string::npos)
        return ERROR_PATH_NOT_FOUND;
    location.folder = Root() + "/kernel/" + space;
    location.file = FileNameFor(name.substr(rest));
    return 0;
}

bool MakeOwnerOnlyFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) == 0)
        return chmod(folder.c_str(), 0700) == 0;
    return errno == EEXIST;
}

DWORD EnsureFolders(const std::string& folder)
{
    const std::string kernel = Root() + "/kernel";
    if (!MakeOwnerOnlyFolder(Root()) || !MakeOwnerOnlyFolder(kernel) || !MakeOwnerOnlyFolder(folder))
        return ErrorFromErrno(errno, folder);
    return 0;
}

// --- locks -------------------------------------------------------------------

bool SetLock(int fd, short type, off_t byte, bool wait)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Whether another open of the file holds it. When the question fails, the
// answer is yes, so that nothing alive is ever removed.
bool OthersHold(int fd)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = cHoldByte;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return true;
    return lock.l_type != F_UNLCK;
}

bool NameLeadsTo(const std::string& path, dev_t device, ino_t inode)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

// --- this process's objects ----------------------------------------------------

std::mutex& TableMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Every object this process holds, by file, so that a second open of one
// object shares its file description (and a mutex its one mapping).
std::map<std::pair<dev_t, ino_t>, Object*>& Table()
{
    static auto* const table = StandIn::KeepForProcess(new std::map<std::pair<dev_t, ino_t>, Object*>());
    return *table;
}

// Gives up the file: the last holder anywhere removes the name. The header
// of a mutex that a thread of this process still holds stays mapped: the
// kernel's list of robust mutexes points into it until that thread ends.
void Dispose(Object* object)
{
    if (!object->path.empty()) {
        SetLock(object->fd, F_WRLCK, cGateByte, true);
        SetLock(object->fd, F_UNLCK, cHoldByte, false);
        if (!OthersHold(object->fd) && NameLeadsTo(object->path, object->device, object->inode))
            unlink(object->path.c_str());
    }
    close(object->fd);
    if (object->header && object->held.load() == 0)
        munmap(object->header, PageSize());
    delete object;
}

// Takes the header of an opened file; false with the last error set.
bool ReadHeader(Object* object, const struct stat& info)
{
    Header header;
    if (pread(object->fd, &header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header.magic, cMagic, sizeof cMagic) != 0 ||
        (header.kind != uint32_t(Kind::Mutex) && header.kind != uint32_t(Kind::Mapping)))
        return Fail(ERROR_INVALID_HANDLE), false;
    object->kind = Kind(header.kind);
    object->size = header.size;
    if (object->kind == Kind::Mapping) {
        if (header.size == 0 || header.size > cMaxMappingSize ||
            uint64_t(info.st_size) < uint64_t(Object::DataOffset()) + RoundUpToPage(header.size))
            return Fail(ERROR_INVALID_HANDLE), false;
        return true;
    }
    object->header = mmap(nullptr, PageSize(), PROT_READ | PROT_WRITE, MAP_SHARED, object->fd, 0);
    if (object->header == MAP_FAILED) {
        object->header = nullptr;
        return Fail(ERROR_NOT_ENOUGH_MEMORY), false;
    }
    return true;
}

enum class Outcome { Opened, Absent, Failed };

Outcome Adopt(Object* object, Kind kind, Object*& result)
{
    if (object->kind != kind)
        return Fail(ERROR_INVALID_HANDLE), Outcome::Failed;
    ++object->references;
    result = object;
    return Outcome::Opened;
}

// Joins the holders of a live file; a file nobody holds is removed and
// counts as absent. Called with the table locked.
Outcome OpenFile(const std::string& path, Kind kind, Object*& result)
{
    for (int attempt = 0; attempt < cAttempts; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return Outcome::Absent;
            return Fail(errno == ELOOP ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, path)), Outcome::Failed;
        }
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
            close(fd);
            return Fail(ERROR_ACCESS_DENIED), Outcome::Failed;
        }
        const auto known = Table().find({info.st_dev, info.st_ino});
        if (known != Table().end()) {
            close(fd);
            return Adopt(known->second, kind, result);
        }
        if (!SetLock(fd, F_WRLCK, cGateByte, true)) {
            const int error = errno;
            close(fd);
            return Fail(ErrorFromErrno(error, path)), Outcome::Failed;
        }
        if (!NameLeadsTo(path, info.st_dev, info.st_ino)) {
            close(fd);  // its last holder removed it meanwhile
            continue;
        }
        if (!OthersHold(fd)) {
            unlink(path.c_str());
            close(fd);
            return Outcome::Absent;
        }
        SetLock(fd, F_RDLCK, cHoldByte, false);
        SetLock(fd, F_UNLCK, cGateByte, false);
        auto* object = new Object;
        object->fd = fd;
        object->device = info.st_dev;
        object->inode = info.st_ino;
        object->path = path;
        object->references = 1;
        if (!ReadHeader(object, info)) {
            const DWORD error = GetLastError();
            Dispose(object);
            return Fail(error), Outcome::Failed;
        }
        if (object->kind != kind) {
            Dispose(object);
            return Fail(ERROR_INVALID_HANDLE), Outcome::Failed;
        }
        Table()[{info.st_dev, info.st_ino}] = object;
        result = object;
        return Outcome::Opened;
    }
    return Fail(ERROR_BUSY), Outcome::Failed;
}

bool InitializeMutex(pthread_mutex_t* mutex, bool initialOwner)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const bool made = pthread_mutex_init(mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return made && (!initialOwner || pthread_mutex_lock(mutex) == 0);
}

// Fills a new file with a whole object: header, size and mutex.
bool Furnish(Object* object, Kind kind, uint64_t size, bool initialOwner)
{
    const uint64_t length = kind == Kind::Mapping ? uint64_t(Object::DataOffset()) + RoundUpToPage(size)
                                                  : uint64_t(PageSize());
    if (fchmod(object->fd, 0600) != 0 || ftruncate(object->fd, off_t(length)) != 0)
        return Fail(ERROR_NOT_ENOUGH_MEMORY), false;
    Header header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, cMagic, sizeof cMagic);
    header.kind = uint32_t(kind);
    header.size = size;
    object->kind = kind;
    object->size = size;
    if (kind == Kind::Mapping) {
        if (pwrite(object->fd, &header, sizeof header, 0) != ssize_t(sizeof header))
            return Fail(ERROR_WRITE_FAULT), false;
        return true;
    }
    object->header = mmap(nullptr, PageSize(), PROT_READ | PROT_WRITE, MAP_SHARED, object->fd, 0);
    if (object->header == MAP_FAILED) {
        object->header = nullptr;
        return Fail(ERROR_NOT_ENOUGH_MEMORY), false;
    }
    std::memcpy(object->header, &header, sizeof header);
    if (!InitializeMutex(object->Mutex(), initialOwner))
        return Fail(ERROR_NOT_ENOUGH_MEMORY), false;
    if (initialOwner) {
        object->NoteAcquired();
        object->held = 1;
    }
    return true;
}

// Drops a new object that was never published; a mutex it owns is let go
// first, so that no robust list points into the unmapped page.
void Discard(Object* object)
{
    if (object->held.load() > 0) {
        object->NoteReleased();
        pthread_mutex_unlock(object->Mutex());
        object->held = 0;
    }
    object->path.clear();
    Dispose(object);
}

// A whole new object in a temporary file of the folder, held by this
// process; null with the last error set.
Object* MakeObject(const std::string& folder, Kind kind, uint64_t size, bool initialOwner, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < cAttempts; ++attempt) {
        temporary = folder + "/.new." + std::to_string(getpid()) + "." + std::to_string(counter++);
        fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return Fail(ErrorFromErrno(errno, temporary)), nullptr;
    }
    if (fd < 0)
        return Fail(ERROR_BUSY), nullptr;
    struct stat info;
    fstat(fd, &info);
    auto* object = new Object;
    object->fd = fd;
    object->device = info.st_dev;
    object->inode = info.st_ino;
    object->references = 1;
    if (!SetLock(fd, F_RDLCK, cHoldByte, false) || !Furnish(object, kind, size, initialOwner)) {
        const DWORD error = GetLastError() ? GetLastError() : DWORD(ERROR_NOT_ENOUGH_MEMORY);
        unlink(temporary.c_str());
        Discard(object);
        return Fail(error), nullptr;
    }
    return object;
}

Object* CreateUnnamed(Kind kind, uint64_t size, bool initialOwner)
{
    const std::string folder = Root() + "/kernel/" + SessionFolder(OwnSession());
    if (const DWORD error = EnsureFolders(folder))
        return Fail(error), nullptr;
    std::string temporary;
    Object* object = MakeObject(folder, kind, size, initialOwner, temporary);
    if (!object)
        return nullptr;
    unlink(temporary.c_str());
    Table()[{object->device, object->inode}] = object;
    return object;
}

}  // namespace

pthread_mutex_t* Object::Mutex() const
{
    return &static_cast<Header*>(header)->mutex;
}

void Object::NoteAcquired()
{
    Header* h = static_cast<Header*>(header);
    const int32_t self = int32_t(gettid());
    if (__atomic_load_n(&h->holder, __ATOMIC_RELAXED) == self) {
        ++h->holds;
        return;
    }
    // A new hold, or one taken over from a thread that died holding it.
    h->holds = 1;
    __atomic_store_n(&h->holder, self, __ATOMIC_RELAXED);
}

bool Object::HeldByCallingThread() const
{
    const Header* h = static_cast<const Header*>(header);
    return __atomic_load_n(&h->holder, __ATOMIC_RELAXED) == int32_t(gettid());
}

void Object::NoteReleased()
{
    Header* h = static_cast<Header*>(header);
    if (--h->holds == 0)
        __atomic_store_n(&h->holder, 0, __ATOMIC_RELAXED);
}

off_t Object::DataOffset()
{
    return off_t(PageSize());
}

Object* Open(LPCSTR name, Kind kind)
{
    if (!name || !*name)
        return Fail(ERROR_INVALID_PARAMETER), nullptr;
    Location location;
    if (const DWORD error = Resolve(name, location))
        return Fail(error), nullptr;
    std::lock_guard<std::mutex> lock(TableMutex());
    Object* object = nullptr;
    switch (OpenFile(location.Path(), kind, object)) {
    case Outcome::Opened:
        return object;
    case Outcome::Absent:
        return Fail(ERROR_FILE_NOT_FOUND), nullptr;
    case Outcome::Failed:
        break;
    }
    return nullptr;
}

Object* Create(LPCSTR name, Kind kind, uint64_t size, bool initialOwner, bool& created)
{
    created = false;
    if (kind == Kind::Mapping && (size == 0 || size > cMaxMappingSize))
        return Fail(size == 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY), nullptr;
    std::lock_guard<std::mutex> lock(TableMutex());
    if (!name || !*name) {
        Object* object = CreateUnnamed(kind, size, initialOwner);
        created = object != nullptr;
        if (object)
            SetLastError(ERROR_SUCCESS);
        return object;
    }
    Location location;
    if (const DWORD error = Resolve(name, location))
        return Fail(error), nullptr;
    if (const DWORD error = EnsureFolders(location.folder))
        return Fail(error), nullptr;
    const std::string path = location.Path();
    for (int attempt = 0; attempt < cAttempts; ++attempt) {
        Object* object = nullptr;
        const Outcome outcome = OpenFile(path, kind, object);
        if (outcome == Outcome::Opened)
            return SetLastError(ERROR_ALREADY_EXISTS), object;
        if (outcome == Outcome::Failed)
            return nullptr;
        std::string temporary;
        object = MakeObject(location.folder, kind, size, initialOwner, temporary);
        if (!object)
            return nullptr;
        // Publishing by link: of racing creators exactly one wins the name.
        const int published = link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
        unlink(temporary.c_str());
        if (published == 0) {
            object->path = path;
            Table()[{object->device, object->inode}] = object;
            created = true;
            SetLastError(ERROR_SUCCESS);
            return object;
        }
        Discard(object);
        if (published != EEXIST)
            return Fail(ErrorFromErrno(published, path)), nullptr;
    }
    return Fail(ERROR_BUSY), nullptr;
}

void AddReference(Object* object)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    ++object->references;
}

void Release(Object* object)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    if (--object->references > 0)
        return;
    Table().erase({object->device, object->inode});
    Dispose(object);
}

}  // namespace Kernel
}  // namespace StandIn

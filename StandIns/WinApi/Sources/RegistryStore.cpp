// The registry's file store. Readers take no lock: a store is only ever
// replaced whole by a rename, so a reader sees the old or the new one. Writers
// of one key take its lock file and re-read the store under it, so changes of
// several processes to one key merge instead of overwriting each other.
#include "RegistryStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <unicode/uchar.h>

#include "FileReplacement.h"
#include "StandIn.h"
#include "StandInRegistry.h"
#include "winerror.h"
#include "winreg.h"

namespace StandIn {
namespace Registry {

namespace {

const char kMagic[8] = {'Q', 'V', 'R', 'E', 'G', '1', 0, 0};
// Far beyond any store the system writes; a larger file is taken as damaged.
const uint64_t kMaxStoreBytes = uint64_t(1) << 30;

std::string StorePath(const std::string& folder)
{
    return folder + "/.values";
}

// Upper-cases one UTF-16 unit for name comparison. ASCII is handled without ICU, so 'q' becomes
// 'Q'. A surrogate half is returned unchanged because it has no case on its own. Any other unit
// goes through u_toupper, and a result outside the basic plane also leaves the unit as it was, so
// the mapping is always one unit to one unit.
char16_t Upper(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit;
    const UChar32 upper = u_toupper(UChar32(unit));
    return upper <= 0xFFFF ? char16_t(upper) : unit;
}

// ---------------------------------------------------------------------------
// Serialising

class Writer {
public:
    // Appends the value little-endian: 0x01020304 becomes the bytes 04 03 02 01.
    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    }
    // Writes a 32-bit count of char16_t units, not bytes, then each unit low byte first, so "ab"
    // takes 4 + 4 bytes.
    void Units(const std::u16string& text)
    {
        Word(uint32_t(text.size()));
        for (char16_t unit : text) {
            bytes.push_back(uint8_t(unit));
            bytes.push_back(uint8_t(unit >> 8));
        }
    }
    // Writes a 32-bit length, then the raw bytes; Reader::Data reads them back.
    void Bytes(const uint8_t* data, size_t count)
    {
        Word(uint32_t(count));
        bytes.insert(bytes.end(), data, data + count);
    }
    std::vector<uint8_t> bytes;
};

// A bounds-checked cursor over a byte buffer. A read that would pass the end fails without moving,
// so mPos never exceeds mSize and the unsigned differences mSize - mPos never wrap.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Word(uint32_t& value)
    {
        // Comparing the remaining bytes, rather than mPos + 4 against mSize, leaves no sum that
        // could overflow.
        if (mSize - mPos < 4)
            return false;
        value = 0;
        // Builds the value from the highest byte down, the inverse of Writer::Word: bytes 04 03 02
        // 01 give 0x01020304.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | mData[mPos + size_t(i)];
        mPos += 4;
        return true;
    }
    bool Units(std::u16string& text)
    {
        uint32_t count = 0;
        // The remaining bytes are halved and compared with the count before resize. A damaged
        // count therefore fails here instead of allocating a huge string, and an odd trailing byte
        // is not counted as a unit.
        if (!Word(count) || (mSize - mPos) / 2 < count)
            return false;
        text.resize(count);
        for (uint32_t i = 0; i < count; ++i, mPos += 2)
            text[i] = char16_t(mData[mPos] | (mData[mPos + 1] << 8));
        return true;
    }
    template <class Bytes>
    bool Data(Bytes& out)
    {
        uint32_t count = 0;
        // The length is checked against the remaining bytes before assign, so a damaged length
        // fails instead of reading past the buffer.
        if (!Word(count) || mSize - mPos < count)
            return false;
        out.assign(mData + mPos, mData + mPos + count);
        mPos += count;
        return true;
    }
    bool Skip(size_t count)
    {
        if (mSize - mPos < count)
            return false;
        mPos += count;
        return true;
    }
    // Parse requires this, so stray bytes after the last value mark the whole store as damaged.
    bool AtEnd() const { return mPos == mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Writes the magic, the class name, the subkey count and each (name, folder) pair, then the value
// count and each (name, type, data) triple, in vector order. Parse reads this same layout back.
// Counts and lengths are cut to 32 bits.
std::vector<uint8_t> Serialise(const Store& store)
{
    Writer out;
    out.bytes.assign(kMagic, kMagic + sizeof kMagic);
    out.Units(store.className);
    out.Word(uint32_t(store.subkeys.size()));
    for (const Subkey& subkey : store.subkeys) {
        out.Units(subkey.name);
        out.Bytes(reinterpret_cast<const uint8_t*>(subkey.folder.data()), subkey.folder.size());
    }
    out.Word(uint32_t(store.values.size()));
    for (const Value& value : store.values) {
        out.Units(value.name);
        out.Word(value.type);
        out.Bytes(value.data.data(), value.data.size());
    }
    return out.bytes;
}

// A subkey folder is a plain name made here; anything else in a store is damage.
bool IsFolderName(const std::string& name)
{
    // A leading dot, a separator or any other punctuation is refused, so a parsed folder such as
    // ".." or "a/b" never reaches a path join. Names from RandomFolderName ("k" plus hex digits)
    // pass.
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Fills `store` while it reads. On failure `store` may hold a partial result, which ReadStore
// clears.
bool Parse(const uint8_t* data, size_t size, Store& store)
{
    Reader in(data, size);
    // The magic is checked before Skip, so Skip cannot fail and its result is not tested.
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return false;
    in.Skip(sizeof kMagic);
    uint32_t count = 0;
    if (!in.Units(store.className) || !in.Word(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        Subkey subkey;
        if (!in.Units(subkey.name) || !in.Data(subkey.folder) || !IsFolderName(subkey.folder))
            return false;
        store.subkeys.push_back(std::move(subkey));
    }
    if (!in.Word(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        Value value;
        if (!in.Units(value.name) || !in.Word(value.type) || !in.Data(value.data))
            return false;
        store.values.push_back(std::move(value));
    }
    return in.AtEnd();
}

// ---------------------------------------------------------------------------
// Files

bool ReadWhole(int fd, std::vector<uint8_t>& bytes)
{
    // A size over kMaxStoreBytes fails before resize, so no buffer is ever allocated for such a
    // file.
    struct stat info;
    if (fstat(fd, &info) != 0 || uint64_t(info.st_size) > kMaxStoreBytes)
        return false;
    bytes.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // pread at explicit offsets leaves the descriptor's offset alone. A short read continues
        // where it stopped and EINTR retries. Zero bytes (the file shrank) or an error fails the
        // whole read.
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool KillMidway()
{
    // Fault injection: with "kill-midway" set, WriteStore dies after writing half of the new
    // store.
    return Setting("STANDIN_REGISTRY_FAULT", std::string()) == "kill-midway";
}

// The new store is written beside the old one and replaces it by a rename
// (FileReplacement); a writer that dies first leaves the old store untouched.
// A store that is a symbolic link is saved as the file the link leads to, and
// the link stays.
DWORD WriteStore(const std::string& folder, const Store& store)
{
    const std::vector<uint8_t> bytes = Serialise(store);
    std::string path;
    // FinalTarget resolves the store path, following a link when there is one, before the
    // replacement is made beside it. The rename then lands on the target, not on the link.
    if (!FileReplacement::FinalTarget(StorePath(folder), path))
        return ErrorFromErrno(errno, StorePath(folder));
    FileReplacement replacement(path);
    // The new file is made readable and writable by the owner only.
    if (!replacement.Begin(S_IRUSR | S_IWUSR))
        return ErrorFromErrno(errno, path);
    // SIGKILL is raised only when the half write succeeded. The replacement is left uncommitted,
    // so readers must still see the old store afterward.
    if (KillMidway() && replacement.Write(bytes.data(), bytes.size() / 2))
        raise(SIGKILL);
    // Until Commit's rename, readers see only the old store.
    if (!replacement.Write(bytes.data(), bytes.size()) || !replacement.Commit())
        return ErrorFromErrno(errno, path);
    return ERROR_SUCCESS;
}

// Holds the key's lock file for the scope; the lock goes with the process.
class KeyLock {
public:
    // Opens the key's lock file, creating it if needed, and blocks on an exclusive flock, retrying
    // when a signal interrupts the wait. A failure to open or lock is kept in mError rather than
    // thrown, so a caller must check Error before relying on the lock.
    explicit KeyLock(const std::string& folder)
    {
        const std::string path = folder + "/.lock";
        mFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (mFd < 0) {
            mError = ErrorFromErrno(errno, path);
            return;
        }
        while (flock(mFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                mError = ErrorFromErrno(errno, path);
                return;
            }
        }
    }
    // Closing the descriptor drops the flock. With mFd still -1 after a failed open, there is
    // nothing to close.
    ~KeyLock()
    {
        if (mFd >= 0)
            close(mFd);
    }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;
    DWORD Error() const { return mError; }

private:
    int mFd = -1;
    DWORD mError = ERROR_SUCCESS;
};

// Builds "k" plus 16 hex digits taken from 64 random bits, lowest nibble first. Each thread seeds
// its own generator from random_device mixed with the process id. The leading letter keeps the
// name from starting with '.'.
std::string RandomFolderName()
{
    static thread_local std::mt19937_64 generator{std::random_device{}() ^ uint64_t(getpid())};
    static const char kDigits[] = "0123456789abcdef";
    uint64_t bits = generator();
    std::string name = "k";
    for (int i = 0; i < 16; ++i, bits >>= 4)
        name += kDigits[bits & 15];
    return name;
}

// A new, empty key folder inside `folder`, with its store when it has a class.
DWORD MakeKeyFolder(const std::string& folder, const std::u16string& className, std::string& name)
{
    // EEXIST means a name collision, and the loop retries with a new name up to 16 times before
    // ERROR_ALREADY_EXISTS. Any other mkdir error ends the call.
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = RandomFolderName();
        const std::string path = folder + "/" + name;
        if (mkdir(path.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return ErrorFromErrno(errno, path);
        }
        // A key with no class needs no store file, because ReadStore reads a folder without one as
        // an empty key.
        if (className.empty())
            return ERROR_SUCCESS;
        Store store;
        store.className = className;
        return WriteStore(path, store);
    }
    return ERROR_ALREADY_EXISTS;
}

// A linear search in creation order. The first case-insensitive match wins, so among duplicates
// the older subkey is found.
const Subkey* FindIn(const Store& store, const std::u16string& name)
{
    for (const Subkey& subkey : store.subkeys)
        if (SameName(subkey.name, name))
            return &subkey;
    return nullptr;
}

}  // namespace

bool SameName(const std::u16string& a, const std::u16string& b)
{
    // Because Upper maps one unit to one unit, names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

// Orders by upper-cased units, then by length: "abc" sorts before "ABD", and "AB" before "abc".
bool NameLess(const std::u16string& a, const std::u16string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char16_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

const Value* FindValue(const Store& store, const std::u16string& name)
{
    // Searches in creation order, so the oldest case-insensitive match wins.
    for (const Value& value : store.values)
        if (SameName(value.name, name))
            return &value;
    return nullptr;
}

// A case-insensitive match keeps its place and its old spelling; only the type and data are
// replaced. Writing "foo" over "Foo" leaves the name "Foo".
void PutValue(Store& store, const std::u16string& name, DWORD type, std::vector<uint8_t> data)
{
    for (Value& value : store.values) {
        if (SameName(value.name, name)) {
            value.type = type;
            value.data = std::move(data);
            return;
        }
    }
    store.values.push_back(Value{name, type, std::move(data)});
}

DWORD ReadStore(const std::string& folder, Store& store)
{
    // Resetting first means every failure path returns an empty store.
    store = Store();
    const std::string path = StorePath(folder);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return ErrorFromErrno(errno, path);
        struct stat info;
        // A missing store file is an empty key only when the folder itself is a directory. A
        // missing folder gives ERROR_BADDB, and any other open error is mapped through
        // ErrorFromErrno.
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_SUCCESS : ERROR_BADDB;
    }
    std::vector<uint8_t> bytes;
    const bool read = ReadWhole(fd, bytes);
    // The descriptor is closed before parsing, so the failure path below needs no cleanup.
    close(fd);
    if (!read || !Parse(bytes.data(), bytes.size(), store)) {
        // Clears whatever Parse filled in before it failed.
        store = Store();
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

DWORD ChangeStore(const std::string& folder, const std::function<DWORD(Store&)>& change)
{
    // A lock failure is returned before anything is read. A non-success from ReadStore or `change`
    // skips WriteStore and is returned as is, so the old store stays.
    KeyLock lock(folder);
    if (lock.Error() != ERROR_SUCCESS)
        return lock.Error();
    Store store;
    DWORD result = ReadStore(folder, store);
    if (result == ERROR_SUCCESS)
        result = change(store);
    if (result == ERROR_SUCCESS)
        result = WriteStore(folder, store);
    return result;
}

// Reads without the lock, so the answer reflects the store at the moment it was read. The result
// is the parent folder, "/", and the recorded folder name.
DWORD FindSubkey(const std::string& folder, const std::u16string& name, std::string& subkeyFolder)
{
    Store store;
    const DWORD result = ReadStore(folder, store);
    if (result != ERROR_SUCCESS)
        return result;
    const Subkey* subkey = FindIn(store, name);
    if (!subkey)
        return ERROR_FILE_NOT_FOUND;
    subkeyFolder = folder + "/" + subkey->folder;
    return ERROR_SUCCESS;
}

DWORD MakeSubkey(const std::string& folder, const std::u16string& name,
                 const std::u16string& className, std::string& subkeyFolder, bool& created)
{
    created = false;
    // The unlocked look is enough when the subkey exists. Only a missing name takes the lock,
    // where the store is looked at again.
    if (FindSubkey(folder, name, subkeyFolder) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    std::string made;
    const DWORD result = ChangeStore(folder, [&](Store& store) -> DWORD {
        // Another process may have made it since the look above.
        if (const Subkey* existing = FindIn(store, name)) {
            made = existing->folder;
            return ERROR_SUCCESS;
        }
        // The folder is made while the parent's lock is held and before the parent's store records
        // it.
        const DWORD madeFolder = MakeKeyFolder(folder, className, made);
        if (madeFolder != ERROR_SUCCESS)
            return madeFolder;
        store.subkeys.push_back(Subkey{name, made});
        created = true;
        return ERROR_SUCCESS;
    });
    // `created` is reset on any error, including a WriteStore failure after the folder was made,
    // so it is true only when the subkey was recorded.
    if (result != ERROR_SUCCESS)
        return created = false, result;
    subkeyFolder = folder + "/" + made;
    return ERROR_SUCCESS;
}

// Cuts the path at each backslash. `start <= size` lets the last piece, or an empty path, be
// handled once. `start = end + 1` then passes the size and ends the loop. Example: A, two
// backslashes, B, then a trailing backslash gives the pieces A and B.
bool SplitKeyPath(const std::u16string& path, std::vector<std::u16string>& pieces)
{
    pieces.clear();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos)
            end = path.size();
        // The length limit is checked before the empty test, on every piece.
        if (end - start > 255)
            return false;
        if (end > start)
            pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

DWORD RootFolder(const std::string& registry, HKEY root, std::string& folder)
{
    // HKEY_CLASSES_ROOT starts from the machine root, then walks Software and Classes.
    if (root == HKEY_LOCAL_MACHINE || root == HKEY_CLASSES_ROOT)
        folder = registry + "/HKEY_LOCAL_MACHINE";
    else if (root == HKEY_CURRENT_USER)
        folder = registry + "/HKEY_CURRENT_USER";
    else
        return ERROR_INVALID_HANDLE;
    if (root != HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    bool created = false;
    // Each step makes the subkey, with no class, when it is missing, so even a read through
    // HKEY_CLASSES_ROOT can write to the machine root's store.
    for (const char16_t* name : {u"Software", u"Classes"}) {
        std::string subkey;
        const DWORD result = MakeSubkey(folder, name, std::u16string(), subkey, created);
        if (result != ERROR_SUCCESS)
            return result;
        folder = subkey;
    }
    return ERROR_SUCCESS;
}

DWORD RegistryFolder(std::string& folder)
{
    const std::string root = Root();
    folder = root + "/registry";
    struct stat info;
    // An existing directory is returned at once, without any check of its content.
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return ERROR_SUCCESS;
    // Made aside and renamed into place: of several processes making it at
    // once, the first rename wins and the others drop theirs.
    std::error_code ignored;
    // Errors are ignored here; a failure shows up at the mkdir below.
    std::filesystem::create_directories(root, ignored);
    // The name mixes the process id and a random part, so builders running at once, even in one
    // process, get separate folders.
    const std::string fresh = root + "/.registry-" + std::to_string(getpid()) + "-" + RandomFolderName();
    DWORD result = ERROR_SUCCESS;
    if (mkdir(fresh.c_str(), 0700) != 0)
        return ErrorFromErrno(errno, fresh);
    for (const char* rootName : {"/HKEY_LOCAL_MACHINE", "/HKEY_CURRENT_USER"})
        if (mkdir((fresh + rootName).c_str(), 0700) != 0)
            result = ErrorFromErrno(errno, fresh);
    // The seed text is imported into the aside folder before it becomes visible, so no process
    // sees a half-seeded registry.
    if (result == ERROR_SUCCESS && !ImportInto(fresh, SeedRegistryText(), nullptr))
        result = ERROR_BADDB;
    // Renaming onto an existing non-empty directory fails with EEXIST or ENOTEMPTY. That means
    // another process won the race, which counts as success.
    if (result == ERROR_SUCCESS && rename(fresh.c_str(), folder.c_str()) != 0 && errno != EEXIST &&
        errno != ENOTEMPTY)
        result = ErrorFromErrno(errno, folder);
    // Runs in every case. After a successful rename the aside folder is gone and this does
    // nothing.
    std::filesystem::remove_all(fresh, ignored);
    return result;
}

}  // namespace Registry
}  // namespace StandIn

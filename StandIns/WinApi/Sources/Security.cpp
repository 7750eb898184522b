// Security descriptors, access-control lists, tokens and access checks over
// POSIX owners and mode bits: the approximation aclapi.h describes.
#include <windows.h>
#include <aclapi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "StandIn.h"
#include "StandInProcesses.h"
#include "StandInSecurity.h"
#include "StandInLifetime.h"

namespace {

// One mask per right. MaskOfBits and BitsOfMask translate between these masks and rwx mode bits.
constexpr DWORD kReadMask = 0x120089;
constexpr DWORD kWriteMask = 0x1F0156;
constexpr DWORD kExecuteMask = 0x1200A0;
constexpr DWORD kRightMasks[3] = {kReadMask, kWriteMask, kExecuteMask};  // r, w, x
constexpr DWORD kDescriptorMagic = 0x53444553;  // "SEDS"

// Indexes into the three entries AcesOfMode writes, in its order.
enum Class { kOwnerClass = 0, kGroupClass = 1, kOtherClass = 2 };

// One mutex guards the descriptor set, the ACL set and the record of last entries.
std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Descriptors and ACLs handed out, freed through LocalFree.
std::unordered_set<void*>& Descriptors()
{
    // Blocks are recorded here, so LiveDescriptor rejects pointers NewDescriptor did not make, and
    // ReleaseSecurityBlock frees only blocks it knows.
    static auto* const set = StandIn::KeepForProcess(new std::unordered_set<void*>());
    return *set;
}
std::unordered_set<void*>& Acls()
{
    static auto* const set = StandIn::KeepForProcess(new std::unordered_set<void*>());
    return *set;
}
std::vector<StandIn::AclEntryRecord>& LastEntries()
{
    // Holds the trustee records of the latest SetEntriesInAclW call, kept even when that call then
    // fails; LastAclEntries returns a copy.
    static auto* const entries = StandIn::KeepForProcess(new std::vector<StandIn::AclEntryRecord>());
    return *entries;
}
// Count token objects alive and SIDs from AllocateAndInitializeSid not yet freed, for
// LiveSecurityObjects.
std::atomic<long> gTokens{0};
std::atomic<long> gSids{0};
// Per thread: ImpersonateSelf sets it and RevertToSelf clears it. OpenThreadToken fails with
// ERROR_NO_TOKEN while it is false.
thread_local bool tImpersonating = false;

// STANDIN_FAIL: "Call" answers 5, "Call=code" that code; 0 when not listed.
DWORD FailureCode(const std::string& call)
{
    // The setting is a comma-separated list. "OpenProcessToken,AccessCheck=87" makes
    // OpenProcessToken fail with ERROR_ACCESS_DENIED and AccessCheck with 87. A code that parses
    // to 0 means no failure.
    std::istringstream list(StandIn::Setting("STANDIN_FAIL", std::string()));
    std::string entry;
    while (std::getline(list, entry, ',')) {
        if (entry == call)
            return ERROR_ACCESS_DENIED;
        if (entry.compare(0, call.size() + 1, call + "=") == 0)
            return DWORD(std::strtoul(entry.c_str() + call.size() + 1, nullptr, 10));
    }
    return 0;
}

DWORD Answer(DWORD code)
{
    SetLastError(code);
    return code;
}

// SIDs as bytes: revision, count, authority (6 bytes, big-endian), then the
// sub-authorities little-endian.
std::vector<BYTE> MakeSid(BYTE authority, std::initializer_list<DWORD> subs)
{
    // The size is 8 plus 4 per sub-authority. A user or group SID has two and takes 16 bytes, the
    // size of Descriptor's SID fields. Sub-authorities are copied in host byte order.
    std::vector<BYTE> sid(8 + 4 * subs.size(), 0);
    sid[0] = SID_REVISION;
    sid[1] = BYTE(subs.size());
    sid[7] = authority;
    size_t at = 8;
    for (DWORD sub : subs) {
        std::memcpy(&sid[at], &sub, 4);
        at += 4;
    }
    return sid;
}
// User and group SIDs differ only in their first sub-authority, 1 or 2, which UnixId checks as
// `kind`.
std::vector<BYTE> UserSid(uid_t uid) { return MakeSid(22, {1, DWORD(uid)}); }
std::vector<BYTE> GroupSid(gid_t gid) { return MakeSid(22, {2, DWORD(gid)}); }
std::vector<BYTE> WorldSid() { return MakeSid(1, {0}); }

bool SameSid(PSID sid, const std::vector<BYTE>& other)
{
    return IsValidSid(sid) && GetLengthSid(sid) == other.size() &&
           std::memcmp(sid, other.data(), other.size()) == 0;
}

// Reads the DWORD at sub-authority `index` of a SID of the Unix authority.
bool UnixId(PSID sid, DWORD kind, DWORD& id)
{
    // Accepts only a SID with exactly two sub-authorities and the authority UserSid and GroupSid
    // write. It stores the second sub-authority in `id`, even when the first differs from `kind`,
    // and returns whether it matches.
    if (!IsValidSid(sid))
        return false;
    const auto* bytes = static_cast<const BYTE*>(sid);
    const BYTE authority[6] = {0, 0, 0, 0, 0, 22};
    DWORD first = 0;
    if (bytes[1] != 2 || std::memcmp(bytes + 2, authority, 6) != 0)
        return false;
    std::memcpy(&first, bytes + 8, 4);
    std::memcpy(&id, bytes + 12, 4);
    return first == kind;
}

// Each set bit adds its whole right mask, so 6 (read and write) gives kReadMask | kWriteMask.
DWORD MaskOfBits(unsigned bits)  // bits: 4 read, 2 write, 1 execute
{
    DWORD mask = 0;
    for (int right = 0; right < 3; ++right)
        if (bits & (4u >> right))
            mask |= kRightMasks[right];
    return mask;
}

// A right counts only when every bit of its mask is present, so a mask with part of a right loses
// that right.
unsigned BitsOfMask(DWORD mask)
{
    unsigned bits = 0;
    for (int right = 0; right < 3; ++right)
        if ((mask & kRightMasks[right]) == kRightMasks[right])
            bits |= 4u >> right;
    return bits;
}

// One access-allowed entry: the SID bytes, the access mask and the inheritance flags.
struct Ace {
    std::vector<BYTE> sid;
    DWORD mask = 0;
    BYTE flags = 0;
};

// The three entries of a mode: owner, group, everyone.
std::vector<Ace> AcesOfMode(mode_t mode, uid_t uid, gid_t gid)
{
    // Only directories get inheritance flags on their entries.
    const BYTE flags = S_ISDIR(mode) ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : 0;
    return {{UserSid(uid), MaskOfBits((mode >> 6) & 7), flags},
            {GroupSid(gid), MaskOfBits((mode >> 3) & 7), flags},
            {WorldSid(), MaskOfBits(mode & 7), flags}};
}

// Each entry takes an 8-byte header and mask plus its SID. A mode's three entries (16, 16 and
// 12-byte SIDs) add 68 bytes to the ACL header.
size_t AclSize(const std::vector<Ace>& aces)
{
    size_t size = sizeof(ACL);
    for (const Ace& ace : aces)
        size += 8 + ace.sid.size();
    return size;
}

// `out` must hold AclSize(aces) bytes. Each entry is a 4-byte ACE_HEADER, a 4-byte mask, then the
// SID; sizes are cut to WORD.
void WriteAcl(BYTE* out, const std::vector<Ace>& aces)
{
    ACL header = {};
    header.AclRevision = ACL_REVISION;
    header.AclSize = WORD(AclSize(aces));
    header.AceCount = WORD(aces.size());
    std::memcpy(out, &header, sizeof header);
    size_t at = sizeof header;
    for (const Ace& ace : aces) {
        ACE_HEADER aceHeader = {ACCESS_ALLOWED_ACE_TYPE, ace.flags, WORD(8 + ace.sid.size())};
        std::memcpy(out + at, &aceHeader, 4);
        std::memcpy(out + at + 4, &ace.mask, 4);
        std::memcpy(out + at + 8, ace.sid.data(), ace.sid.size());
        at += 8 + ace.sid.size();
    }
}

bool ReadAcl(const ACL* acl, std::vector<Ace>& aces)
{
    // A null ACL, a wrong revision or a size smaller than the header is rejected.
    if (!acl || acl->AclRevision != ACL_REVISION || acl->AclSize < sizeof(ACL))
        return false;
    const auto* bytes = reinterpret_cast<const BYTE*>(acl);
    size_t at = sizeof(ACL);
    for (WORD i = 0; i < acl->AceCount; ++i) {
        if (at + 8 > acl->AclSize)
            return false;
        ACE_HEADER header;
        std::memcpy(&header, bytes + at, 4);
        // An entry needs at least 16 bytes, 8 for its header and mask and 8 for a SID's fixed
        // part, and must end within AclSize.
        if (header.AceSize < 16 || at + header.AceSize > acl->AclSize)
            return false;
        Ace ace;
        ace.flags = header.AceFlags;
        std::memcpy(&ace.mask, bytes + at + 4, 4);
        ace.sid.assign(bytes + at + 8, bytes + at + header.AceSize);
        // The SID must fill its entry exactly; trailing bytes make the ACL invalid.
        if (!IsValidSid(ace.sid.data()) || GetLengthSid(ace.sid.data()) != ace.sid.size())
            return false;
        aces.push_back(ace);
        at += header.AceSize;
    }
    return true;
}

// The entry a SID takes its rights from: the owner's, the group's, or
// everyone's (the first entries of each kind).
int EntryFor(const std::vector<Ace>& aces, PSID sid)
{
    // Only the first user-kind, group-kind and world entries count. A SID equal to that user entry
    // gets it, then the group entry. Otherwise it gets the world entry, or -1 when there is none.
    int owner = -1, group = -1, world = -1;
    for (int i = 0; i < int(aces.size()); ++i) {
        DWORD id = 0;
        if (owner < 0 && UnixId(const_cast<BYTE*>(aces[i].sid.data()), 1, id))
            owner = i;
        else if (group < 0 && UnixId(const_cast<BYTE*>(aces[i].sid.data()), 2, id))
            group = i;
        else if (world < 0 && aces[i].sid == WorldSid())
            world = i;
    }
    if (owner >= 0 && SameSid(sid, aces[owner].sid))
        return owner;
    if (group >= 0 && SameSid(sid, aces[group].sid))
        return group;
    return world;
}

PACL NewAcl(const std::vector<Ace>& aces)
{
    // malloc'd and recorded in Acls, so ReleaseSecurityBlock can find and free it.
    auto* block = static_cast<BYTE*>(std::malloc(AclSize(aces)));
    if (!block)
        return nullptr;
    WriteAcl(block, aces);
    std::lock_guard<std::mutex> lock(Mutex());
    Acls().insert(block);
    return reinterpret_cast<PACL>(block);
}

// A descriptor: owner and group SIDs and the DACL in one block.
struct Descriptor {
    // Marks blocks made by NewDescriptor. owner and group point at the SID arrays in the same
    // block and dacl just past the struct, so one free releases everything.
    DWORD magic;
    PSID owner;
    PSID group;
    PACL dacl;
    BYTE ownerSid[16];
    BYTE groupSid[16];
};

Descriptor* NewDescriptor(const struct stat& status)
{
    // Builds the owner, the group and the three entries from the file's stat result.
    const std::vector<Ace> aces = AcesOfMode(status.st_mode, status.st_uid, status.st_gid);
    auto* block = static_cast<BYTE*>(std::malloc(sizeof(Descriptor) + AclSize(aces)));
    if (!block)
        return nullptr;
    auto* descriptor = reinterpret_cast<Descriptor*>(block);
    descriptor->magic = kDescriptorMagic;
    // Copies 16 bytes, the length of a two-sub-authority SID.
    std::memcpy(descriptor->ownerSid, UserSid(status.st_uid).data(), 16);
    std::memcpy(descriptor->groupSid, GroupSid(status.st_gid).data(), 16);
    descriptor->owner = descriptor->ownerSid;
    descriptor->group = descriptor->groupSid;
    descriptor->dacl = reinterpret_cast<PACL>(block + sizeof(Descriptor));
    WriteAcl(block + sizeof(Descriptor), aces);
    std::lock_guard<std::mutex> lock(Mutex());
    Descriptors().insert(block);
    return descriptor;
}

// Returns the block only while NewDescriptor's record of it stands; any other pointer gives null.
const Descriptor* LiveDescriptor(PSECURITY_DESCRIPTOR descriptor)
{
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Descriptors().count(descriptor))
        return nullptr;
    return static_cast<const Descriptor*>(descriptor);
}

bool PosixPath(LPCWSTR name, std::string& path)
{
    // A null name fails instead of building a string from it.
    return name && StandIn::ToPosixPath(std::u16string(name), path);
}

// The effective user and groups of this process, as a token holds them.
class TokenObject : public StandIn::HandleObject {
public:
    // Holds the effective uid and the effective gid, then the supplementary groups. getgroups(0)
    // asks for the count. When the second call returns a different count, the supplementary groups
    // are left out.
    TokenObject() : uid(geteuid())
    {
        groups.push_back(getegid());
        const int count = getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> more(size_t(count), 0);
            if (getgroups(count, more.data()) == count)
                groups.insert(groups.end(), more.begin(), more.end());
        }
        ++gTokens;
    }
    ~TokenObject() override { --gTokens; }
    bool InGroup(gid_t gid) const
    {
        for (gid_t g : groups)
            if (g == gid)
                return true;
        return false;
    }

    uid_t uid;
    std::vector<gid_t> groups;
};

// Each handle owns a fresh TokenObject, a snapshot of the identity at this call.
BOOL GiveToken(PHANDLE token)
{
    if (!token)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    *token = StandIn::RegisterHandle(new TokenObject());
    return TRUE;
}

}  // namespace

namespace StandIn {

std::vector<AclEntryRecord> LastAclEntries()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return LastEntries();
}

SecurityObjectCounts LiveSecurityObjects()
{
    SecurityObjectCounts counts;
    counts.tokens = gTokens.load();
    counts.sids = gSids.load();
    std::lock_guard<std::mutex> lock(Mutex());
    counts.descriptors = long(Descriptors().size());
    counts.acls = long(Acls().size());
    return counts;
}

bool IsImpersonating()
{
    return tImpersonating;
}

// Reads the authority big-endian from six bytes, then each sub-authority: WorldSid's bytes give
// "S-1-1-0".
std::string SidText(PSID sid)
{
    if (!IsValidSid(sid))
        return std::string();
    const auto* bytes = static_cast<const BYTE*>(sid);
    uint64_t authority = 0;
    for (int i = 2; i < 8; ++i)
        authority = authority << 8 | bytes[i];
    std::string text = "S-1-" + std::to_string(authority);
    for (BYTE i = 0; i < bytes[1]; ++i) {
        DWORD sub = 0;
        std::memcpy(&sub, bytes + 8 + 4 * i, 4);
        text += "-" + std::to_string(sub);
    }
    return text;
}

// Frees only blocks found in either set, removed under the lock. Any other pointer, a SID from
// AllocateAndInitializeSid included, returns false and is left alone.
bool ReleaseSecurityBlock(void* block)
{
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (Descriptors().erase(block) == 0 && Acls().erase(block) == 0)
            return false;
    }
    std::free(block);
    return true;
}

}  // namespace StandIn

BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0,
                              DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                              DWORD sub6, DWORD sub7, PSID* sid)
{
    // At most 8 sub-authorities, one per sub argument.
    if (!authority || !sid || count == 0 || count > 8)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (const DWORD code = FailureCode("AllocateAndInitializeSid"))
        return StandIn::Fail(code), FALSE;
    auto* bytes = static_cast<BYTE*>(std::malloc(8 + 4 * count));
    if (!bytes)
        return StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY), FALSE;
    bytes[0] = SID_REVISION;
    bytes[1] = count;
    // The authority's six bytes are copied as given; only the first `count` sub-authorities
    // follow.
    std::memcpy(bytes + 2, authority->Value, 6);
    const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
    std::memcpy(bytes + 8, subs, 4 * count);
    ++gSids;
    *sid = bytes;
    return TRUE;
}

PVOID FreeSid(PSID sid)
{
    // A null SID has no effect; each non-null free lowers the live count.
    if (sid) {
        --gSids;
        std::free(sid);
    }
    return nullptr;
}

BOOL CopySid(DWORD destinationLength, PSID destination, PSID source)
{
    if (!IsValidSid(source) || !destination)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const DWORD length = GetLengthSid(source);
    if (destinationLength < length)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), FALSE;
    std::memcpy(destination, source, length);
    return TRUE;
}

// The level is ignored; only the thread's flag is set.
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL)
{
    if (const DWORD code = FailureCode("ImpersonateSelf"))
        return StandIn::Fail(code), FALSE;
    tImpersonating = true;
    return TRUE;
}

BOOL RevertToSelf()
{
    tImpersonating = false;
    return TRUE;
}

BOOL OpenThreadToken(HANDLE, DWORD, BOOL, PHANDLE token)
{
    if (const DWORD code = FailureCode("OpenThreadToken"))
        return StandIn::Fail(code), FALSE;
    if (!tImpersonating)
        return StandIn::Fail(ERROR_NO_TOKEN), FALSE;
    return GiveToken(token);
}

BOOL OpenProcessToken(HANDLE process, DWORD, PHANDLE token)
{
    if (const DWORD code = FailureCode("OpenProcessToken"))
        return StandIn::Fail(code), FALSE;
    // Only the pseudo-handle from GetCurrentProcess is accepted.
    if (process != GetCurrentProcess())
        return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
    return GiveToken(token);
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info,
                         DWORD infoLength, PDWORD returnLength)
{
    auto* object = StandIn::LookupHandleAs<TokenObject>(token);
    if (!object)
        return StandIn::Fail(ERROR_INVALID_HANDLE), FALSE;
    // Only TokenUser is answered.
    if (infoClass != TokenUser || !returnLength)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (const DWORD code = FailureCode("GetTokenInformation"))
        return StandIn::Fail(code), FALSE;
    // *returnLength is set before the size check, so a call with a short buffer reports the size
    // it needs.
    const DWORD needed = DWORD(sizeof(TOKEN_USER) + StandIn::kUserSidLength);
    *returnLength = needed;
    if (!info || infoLength < needed)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), FALSE;
    auto* user = static_cast<TOKEN_USER*>(info);
    // The SID is placed right after TOKEN_USER in the caller's buffer and the structure points at
    // it, so the buffer holds both.
    auto* sid = static_cast<BYTE*>(info) + sizeof(TOKEN_USER);
    StandIn::WriteUserSid(object->uid, sid);
    user->User.Sid = sid;
    user->User.Attributes = 0;
    return TRUE;
}

BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember)
{
    if (!isMember || !IsValidSid(sid))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (const DWORD code = FailureCode("CheckTokenMembership"))
        return StandIn::Fail(code), FALSE;
    // A null token means the caller's own identity, read into a token object that lives only for
    // this call.
    TokenObject callers;
    const TokenObject* object = token ? StandIn::LookupHandleAs<TokenObject>(token) : &callers;
    if (!object)
        return StandIn::Fail(ERROR_INVALID_HANDLE), FALSE;
    // The SID is a member when it is the world SID, the token's user, or one of the token's
    // groups.
    DWORD id = 0;
    *isMember = SameSid(sid, WorldSid()) || (UnixId(sid, 1, id) && id == object->uid) ||
                        (UnixId(sid, 2, id) && object->InGroup(gid_t(id)))
                    ? TRUE
                    : FALSE;
    return TRUE;
}

void MapGenericMask(PDWORD accessMask, PGENERIC_MAPPING mapping)
{
    if (!accessMask || !mapping)
        return;
    const struct {
        DWORD generic;
        DWORD specific;
    } maps[] = {{GENERIC_READ, mapping->GenericRead},
                {GENERIC_WRITE, mapping->GenericWrite},
                {GENERIC_EXECUTE, mapping->GenericExecute},
                {GENERIC_ALL, mapping->GenericAll}};
    // Each generic bit present is replaced by the mapping's specific rights: GENERIC_READ | 1
    // becomes mapping->GenericRead | 1.
    for (const auto& map : maps)
        if (*accessMask & map.generic)
            *accessMask = (*accessMask & ~map.generic) | map.specific;
}

BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE clientToken, DWORD desiredAccess,
                 PGENERIC_MAPPING, PPRIVILEGE_SET, LPDWORD privilegesLength,
                 LPDWORD grantedAccess, LPBOOL accessStatus)
{
    const Descriptor* live = LiveDescriptor(descriptor);
    // The token is checked first, so a bad token reports ERROR_NO_IMPERSONATION_TOKEN even when
    // other arguments are also bad.
    const auto* token = StandIn::LookupHandleAs<TokenObject>(clientToken);
    if (!token)
        return StandIn::Fail(ERROR_NO_IMPERSONATION_TOKEN), FALSE;
    if (!live || !privilegesLength || !grantedAccess || !accessStatus)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (const DWORD code = FailureCode("AccessCheck"))
        return StandIn::Fail(code), FALSE;
    std::vector<Ace> aces;
    if (!ReadAcl(live->dacl, aces) || aces.size() < 3)
        return StandIn::Fail(ERROR_INVALID_ACL), FALSE;
    // A non-Unix owner or group SID leaves its id at 0.
    DWORD owner = 0, group = 0;
    UnixId(live->owner, 1, owner);
    UnixId(live->group, 2, group);
    // The class comes from the token's uid and groups compared with the descriptor's owner and
    // group, not from SIDs in the ACL. It indexes the first three entries in AcesOfMode's order.
    const int entry = token->uid == owner ? kOwnerClass
                      : token->InGroup(gid_t(group)) ? kGroupClass
                                                      : kOtherClass;
    // Normalising through rwx bits grants only whole rights. Generic bits in desiredAccess are in
    // no right mask, so they are never granted unless mapped first.
    const DWORD granted = MaskOfBits(BitsOfMask(aces[size_t(entry)].mask));
    *grantedAccess = desiredAccess & granted;
    *accessStatus = (desiredAccess & ~granted) == 0 ? TRUE : FALSE;
    return TRUE;
}

DWORD GetNamedSecurityInfoW(LPCWSTR objectName, SE_OBJECT_TYPE objectType,
                            SECURITY_INFORMATION, PSID* owner, PSID* group, PACL* dacl,
                            PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    std::string path;
    if (objectType != SE_FILE_OBJECT || !descriptor)
        return Answer(ERROR_INVALID_PARAMETER);
    if (!PosixPath(objectName, path))
        return Answer(ERROR_PATH_NOT_FOUND);
    if (const DWORD code = FailureCode("GetNamedSecurityInfoW"))
        return Answer(code);
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return Answer(StandIn::ErrorFromErrno(errno, path));
    // Each call builds a fresh descriptor. The owner, group and DACL pointers point inside it and
    // stay valid until LocalFree releases the descriptor.
    Descriptor* made = NewDescriptor(status);
    if (!made)
        return Answer(ERROR_NOT_ENOUGH_MEMORY);
    if (owner)
        *owner = made->owner;
    if (group)
        *group = made->group;
    if (dacl)
        *dacl = made->dacl;
    if (sacl)
        *sacl = nullptr;
    *descriptor = made;
    return ERROR_SUCCESS;
}

DWORD SetNamedSecurityInfoW(LPWSTR objectName, SE_OBJECT_TYPE objectType,
                            SECURITY_INFORMATION securityInfo, PSID, PSID, PACL dacl, PACL)
{
    std::string path;
    if (objectType != SE_FILE_OBJECT || securityInfo != DACL_SECURITY_INFORMATION)
        return Answer(ERROR_INVALID_PARAMETER);
    if (!PosixPath(objectName, path))
        return Answer(ERROR_PATH_NOT_FOUND);
    if (const DWORD code = FailureCode("SetNamedSecurityInfoW"))
        return Answer(code);
    std::vector<Ace> aces;
    if (!ReadAcl(dacl, aces))
        return Answer(ERROR_INVALID_ACL);
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return Answer(StandIn::ErrorFromErrno(errno, path));
    // Only root or the file's owner may change its mode.
    if (geteuid() != 0 && geteuid() != status.st_uid)
        return Answer(ERROR_ACCESS_DENIED);
    // Each class takes the entry its SID names; a class without one keeps its bits.
    mode_t mode = status.st_mode & 07777;
    const struct {
        std::vector<BYTE> sid;
        int shift;
    } classes[] = {{UserSid(status.st_uid), 6}, {GroupSid(status.st_gid), 3}, {WorldSid(), 0}};
    for (const auto& c : classes)
        for (const Ace& ace : aces)
            if (ace.sid == c.sid) {
                // For example, mode 0644 and an ACL whose group entry holds whole read and write
                // rights gives 0664. Bits above 0777 are kept from the file's mode.
                mode = (mode & ~(mode_t(7) << c.shift)) | mode_t(BitsOfMask(ace.mask)) << c.shift;
                break;
            }
    if (chmod(path.c_str(), mode) != 0)
        return Answer(StandIn::ErrorFromErrno(errno, path));
    return ERROR_SUCCESS;
}

void BuildTrusteeWithSidW(PTRUSTEE_W trustee, PSID sid)
{
    if (!trustee)
        return;
    trustee->pMultipleTrustee = nullptr;
    trustee->MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    trustee->TrusteeForm = TRUSTEE_IS_SID;
    trustee->TrusteeType = TRUSTEE_IS_UNKNOWN;
    // The SID pointer is kept in the name field, where GetEffectiveRightsFromAclW reads it back.
    trustee->ptstrName = static_cast<LPWSTR>(sid);
}

DWORD GetEffectiveRightsFromAclW(PACL acl, PTRUSTEE_W trustee, PACCESS_MASK rights)
{
    if (!trustee || trustee->TrusteeForm != TRUSTEE_IS_SID || !rights)
        return Answer(ERROR_INVALID_PARAMETER);
    if (const DWORD code = FailureCode("GetEffectiveRightsFromAclW"))
        return Answer(code);
    std::vector<Ace> aces;
    if (!ReadAcl(acl, aces))
        return Answer(ERROR_INVALID_ACL);
    const int entry = EntryFor(aces, trustee->ptstrName);
    *rights = entry < 0 ? 0 : aces[size_t(entry)].mask;
    return ERROR_SUCCESS;
}

DWORD SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl, PACL* newAcl)
{
    if (!newAcl || (count && !entries))
        return Answer(ERROR_INVALID_PARAMETER);
    std::vector<Ace> aces;
    // Works on a copy of oldAcl, which stays unchanged. A null oldAcl fails with
    // ERROR_INVALID_ACL.
    if (!ReadAcl(oldAcl, aces))
        return Answer(ERROR_INVALID_ACL);
    std::vector<StandIn::AclEntryRecord> records;
    for (ULONG i = 0; i < count; ++i) {
        const EXPLICIT_ACCESS_W& entry = entries[i];
        if (entry.Trustee.TrusteeForm != TRUSTEE_IS_SID || !IsValidSid(entry.Trustee.ptstrName))
            return Answer(ERROR_INVALID_PARAMETER);
        records.push_back({entry.grfAccessPermissions, entry.grfAccessMode, entry.grfInheritance,
                           StandIn::SidText(entry.Trustee.ptstrName)});
    }
    {
        std::lock_guard<std::mutex> lock(Mutex());
        // Recorded before any injected failure, so LastAclEntries shows what the latest call asked
        // for even when it fails.
        LastEntries() = records;
    }
    if (const DWORD code = FailureCode("SetEntriesInAclW"))
        return Answer(code);
    for (const auto& record : records)
        if (const DWORD code = FailureCode("SetEntriesInAclW@" + record.trustee))
            return Answer(code);
    for (ULONG i = 0; i < count; ++i) {
        const EXPLICIT_ACCESS_W& entry = entries[i];
        // Entries are only changed, never added, so a trustee matching no entry fails the call.
        const int at = EntryFor(aces, entry.Trustee.ptstrName);
        if (at < 0)
            return Answer(ERROR_INVALID_ACL);
        Ace& ace = aces[size_t(at)];
        unsigned bits = BitsOfMask(ace.mask);
        // SET keeps exactly the whole rights named, GRANT adds them, DENY removes a right when any
        // bit of its mask is named. Starting from rwx, SET with kReadMask gives r, GRANT with it
        // keeps rwx.
        for (int right = 0; right < 3; ++right) {
            const unsigned bit = 4u >> right;
            const DWORD mask = kRightMasks[right];
            switch (entry.grfAccessMode) {
            case SET_ACCESS:
            case GRANT_ACCESS:
                if ((entry.grfAccessPermissions & mask) == mask)
                    bits |= bit;
                else if (entry.grfAccessMode == SET_ACCESS)
                    bits &= ~bit;
                break;
            case DENY_ACCESS:
                if (entry.grfAccessPermissions & mask)
                    bits &= ~bit;
                break;
            default:
                return Answer(ERROR_INVALID_PARAMETER);
            }
        }
        ace.mask = MaskOfBits(bits);
        // The entry's inheritance replaces the old flags, cut to a byte.
        ace.flags = BYTE(entry.grfInheritance);
    }
    *newAcl = NewAcl(aces);
    return *newAcl ? DWORD(ERROR_SUCCESS) : Answer(ERROR_NOT_ENOUGH_MEMORY);
}

DWORD WNetGetUserW(LPCWSTR name, LPWSTR userName, LPDWORD length)
{
    if (!name || !length)
        return Answer(ERROR_INVALID_PARAMETER);
    const std::u16string text = name;
    // Folds ASCII letters to upper case and '/' to '\', so the comparison ignores case and slash
    // style.
    auto fold = [](std::u16string s) {
        for (char16_t& c : s)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 0x20);
            else if (c == u'/')
                c = u'\\';
        return s;
    };
    const std::u16string folded = fold(text);
    bool connected = false;
    for (const StandIn::NetworkShare& share : StandIn::NetworkShares()) {
        const std::u16string unc = fold(share.UncRoot());
        const bool onDrive = share.drive && folded.size() >= 2 && folded[1] == u':' &&
                             folded[0] == fold(std::u16string(1, share.drive))[0];
        // The share's UNC root must be a whole prefix ending at a separator or at the end:
        // \\srv\share\x matches \\SRV\SHARE, but \\srv\shares does not.
        const bool onShare = folded.compare(0, unc.size(), unc) == 0 &&
                             (folded.size() == unc.size() || folded[unc.size()] == u'\\');
        connected = connected || onDrive || onShare;
    }
    if (!connected)
        return Answer(ERROR_NOT_CONNECTED);
    // The logon name is answered for any connected share.
    const std::u16string user = StandIn::ToUtf16(StandIn::LogonName());
    // The length counts the terminator: a 5-unit name needs 6, which is stored in *length with
    // ERROR_MORE_DATA.
    if (!userName || *length < user.size() + 1) {
        *length = DWORD(user.size() + 1);
        return Answer(ERROR_MORE_DATA);
    }
    std::memcpy(userName, user.c_str(), (user.size() + 1) * sizeof(WCHAR));
    return ERROR_SUCCESS;
}

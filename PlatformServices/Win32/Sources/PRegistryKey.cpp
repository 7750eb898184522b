/*
 * Wraps one registry key, opened by path under a parent handle with an access mask, and reads and
 * writes its values as raw bytes, little-endian 32-bit numbers or UTF-16 text. Every constructor
 * but the default one opens at once. Open stores the API status in mStatus and keeps the handle
 * only on success, while Close drops both walks before closing. Query and NextValue turn a value's
 * bytes into a newly allocated PRegistryData through MakeValue, and the caller owns it. Subkey and
 * value walks keep their state in mKeyWalk and mValueWalk: a Begin call creates it, each Next call
 * reads one index and moves on, and End or Close releases it.
 */
#include "PRegistryKey.h"

#include <cstring>

#include "GBufferSupport.h"
#include "GStringSupport.h"
#include "GUnicodeEncoding.h"
#include "PEnumerateRegistryKey.h"
#include "PEnumerateValue.h"
#include "PRegistryDataBinary.h"
#include "PRegistryDataInt32.h"
#include "PRegistryDataNone.h"
#include "PRegistryDataString.h"
#include "PRegistryDataStringTable.h"

namespace {

// The walk buffers' first size: 1,024 UTF-16 units for names and class
// names, 1,024 bytes for data.
const DWORD cWalkUnits = 1024;
// The longest value name the registry takes, with its terminator.
const DWORD cMaxValueNameUnits = 16384;
// Reads of a whole value, each sized for what the one before was told; more
// only when another writer keeps growing the value.
const int cWholeValueReads = 8;

// Zero-terminated UTF-16 units of a name or path.
GBuffer Wide(const GString& text)
{
    // The name's UTF-16 units with one zero unit appended, so the buffer can be passed where the
    // API wants a zero-terminated wide string.
    GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    units += char16_t(0);
    return units;
}

// The pointer is valid only while the GBuffer it came from lives and stays unchanged.
const WCHAR* Units(const GBuffer& wide)
{
    return reinterpret_cast<const WCHAR*>(wide.GetPtr());
}

}  // namespace

// Leaves the key closed; a later Set or assignment opens it.
PRegistryKey::PRegistryKey() : mKey(nullptr), mParent(nullptr), mAccess(KEY_READ), mStatus(cNotOpen) {}

PRegistryKey::PRegistryKey(HKEY parent, const GString& path, REGSAM access)
    : mKey(nullptr), mParent(parent), mPath(path), mAccess(access), mStatus(cNotOpen)
{
    Open();
}

// Copies only the parent, path and access, then opens a handle of its own, so the two keys close
// independently.
PRegistryKey::PRegistryKey(const PRegistryKey& other)
    : mKey(nullptr), mParent(other.mParent), mPath(other.mPath), mAccess(other.mAccess), mStatus(cNotOpen)
{
    Open();
}

// Opens `path` under the other key's parent, not under the other key itself.
PRegistryKey::PRegistryKey(const PRegistryKey& other, const GString& path, REGSAM access)
    : mKey(nullptr), mParent(other.mParent), mPath(path), mAccess(access), mStatus(cNotOpen)
{
    Open();
}

PRegistryKey& PRegistryKey::operator=(const PRegistryKey& other)
{
    Set(other);
    return *this;
}

PRegistryKey::~PRegistryKey()
{
    Close();
}

// Returns what Exists reports after the reopen; when the open fails, the failing status stays in
// mStatus.
bool PRegistryKey::Set(const PRegistryKey& other)
{
    // Taken before closing: `other` may be this key.
    const HKEY parent = other.mParent;
    const GString path = other.mPath;
    const REGSAM access = other.mAccess;
    Close();
    mParent = parent;
    mPath = path;
    mAccess = access;
    Open();
    return Exists();
}

bool PRegistryKey::Create(const GString& className, DWORD options, LPSECURITY_ATTRIBUTES security)
{
    // An open key is kept as it is, so the class, options and security then have no effect.
    if (Exists())
        return true;
    const GBuffer path = Wide(mPath);
    GBuffer keyClass = Wide(className);
    HKEY key = nullptr;
    // An empty class name is passed as null; no disposition is asked for, so a created key cannot
    // be told from an opened one.
    mStatus = int32_t(RegCreateKeyExW(mParent, Units(path), 0,
                                      className.IsEmpty() ? nullptr : reinterpret_cast<LPWSTR>(keyClass.GetWritePtr()),
                                      options, mAccess, security, &key, nullptr));
    mKey = mStatus == 0 ? key : nullptr;
    return Exists();
}

void PRegistryKey::Open()
{
    const GBuffer path = Wide(mPath);
    HKEY key = nullptr;
    mStatus = int32_t(RegOpenKeyExW(mParent, Units(path), 0, mAccess, &key));
    mKey = mStatus == 0 ? key : nullptr;
}

void PRegistryKey::Close()
{
    // The walks go first, so that no walk outlives the handle it reads from.
    mKeyWalk = GAutoPtr<PEnumerateRegistryKey>();
    mValueWalk = GAutoPtr<PEnumerateValue>();
    // Only a successful open holds a handle to close.
    if (mStatus == 0)
        RegCloseKey(mKey);
    mKey = nullptr;
    mStatus = cNotOpen;
}

// ---------------------------------------------------------------------------
// Values

bool PRegistryKey::QueryValue(const GString& name, DWORD& type, unsigned char* data, DWORD& length) const
{
    if (!Exists())
        return false;
    const GBuffer valueName = Wide(name);
    // `length` carries the buffer size in and the byte count out; a value larger than the buffer
    // makes this return false.
    return RegQueryValueExW(mKey, Units(valueName), nullptr, &type, data, &length) == ERROR_SUCCESS;
}

bool PRegistryKey::QueryWholeValue(const GString& name, DWORD& type, GBuffer& bytes) const
{
    bytes.Clear();
    if (!Exists())
        return false;
    const GBuffer valueName = Wide(name);
    DWORD length = 0;
    // A first call with no buffer only asks for the size.
    if (RegQueryValueExW(mKey, Units(valueName), nullptr, &type, nullptr, &length) != ERROR_SUCCESS)
        return false;
    for (int read = 0; read < cWholeValueReads; ++read) {
        bytes.SetLength(int32_t(length));
        // Never a null pointer: that would ask for the size only.
        unsigned char none = 0;
        // When the value grew since the last call, the API answers ERROR_MORE_DATA and puts the
        // new size in `length`, and the loop reads again; a value reported as 100 bytes that has
        // since become 120 is read on the second pass.
        const LSTATUS result = RegQueryValueExW(mKey, Units(valueName), nullptr, &type,
                                                length > 0 ? bytes.GetWritePtr() : &none, &length);
        if (result == ERROR_SUCCESS) {
            bytes.SetLength(int32_t(length));
            return true;
        }
        if (result != ERROR_MORE_DATA)
            break;
    }
    // After eight growing reads, or after any other error, the buffer is left empty.
    bytes.Clear();
    return false;
}

bool PRegistryKey::SetValue(const GString& name, DWORD type, const unsigned char* data, DWORD length)
{
    if (!Exists())
        return false;
    const GBuffer valueName = Wide(name);
    return RegSetValueExW(mKey, Units(valueName), 0, type, data, length) == ERROR_SUCCESS;
}

bool PRegistryKey::QueryInt32(const GString& name, int32_t& value) const
{
    unsigned char bytes[4] = {};
    // Four bytes hold a REG_DWORD exactly: a longer value fails the read, and any other type is
    // refused.
    DWORD type = 0, length = sizeof bytes;
    if (!QueryValue(name, type, bytes, length) || type != REG_DWORD)
        return false;
    // The bytes are assembled little-endian, so 01 00 00 00 gives 1 on any host; SetInt32 writes
    // them in the same order.
    value = int32_t(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                    (uint32_t(bytes[3]) << 24));
    return true;
}

bool PRegistryKey::QueryBuffer(const GString& name, GBuffer& buffer, int32_t& length, int32_t& type) const
{
    // `length` is the most bytes to read and becomes the count read; a negative length counts as
    // zero, and a non-empty value then fails.
    DWORD bytes = DWORD(length < 0 ? 0 : length);
    DWORD valueType = 0;
    buffer.SetLength(int32_t(bytes));
    // Never a null pointer: that would ask for the size only.
    unsigned char none = 0;
    if (!QueryValue(name, valueType, bytes > 0 ? buffer.GetWritePtr() : &none, bytes)) {
        buffer.Clear();
        return false;
    }
    buffer.SetLength(int32_t(bytes));
    length = int32_t(bytes);
    type = int32_t(valueType);
    return true;
}

bool PRegistryKey::QueryString(const GString& name, GString& text, int32_t maxLength, int32_t& type) const
{
    GBuffer bytes;
    // At most maxLength bytes are read; a longer value fails the read and clears the text.
    int32_t length = maxLength;
    if (!QueryBuffer(name, bytes, length, type)) {
        text.Clear();
        return false;
    }
    SetString(bytes, text);
    return true;
}

bool PRegistryKey::QueryString(const GString& name, GString& text, int32_t& type) const
{
    DWORD valueType = 0;
    GBuffer bytes;
    // No size limit applies here: the whole value is read, however large.
    if (!QueryWholeValue(name, valueType, bytes)) {
        text.Clear();
        return false;
    }
    type = int32_t(valueType);
    SetString(bytes, text);
    return true;
}

PRegistryData* PRegistryKey::Query(const GString& name) const
{
    DWORD type = 0;
    GBuffer bytes;
    if (!QueryWholeValue(name, type, bytes))
        return nullptr;
    int32_t number = 0;
    switch (type) {
    case REG_NONE:
    case REG_BINARY:
    case REG_SZ:
    case REG_MULTI_SZ:
        return MakeValue(type, bytes);
    case REG_DWORD:
        // A DWORD is read again through QueryInt32, which checks the type and size itself.
        return QueryInt32(name, number) ? new PRegistryDataInt32(number) : nullptr;
    default:
        return nullptr;
    }
}

bool PRegistryKey::SetInt32(const GString& name, int32_t value)
{
    const uint32_t bits = uint32_t(value);
    const unsigned char bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    return SetValue(name, REG_DWORD, bytes, sizeof bytes);
}

bool PRegistryKey::SetBuffer(const GString& name, const GBuffer& bytes, int32_t type)
{
    // The bytes are stored as given, with the caller's type and no terminator added.
    return SetValue(name, DWORD(type), bytes.GetPtr(), DWORD(bytes.GetLength()));
}

bool PRegistryKey::SetString(const GString& name, const GString& text, int32_t type)
{
    // The stored data includes the zero unit that Wide appends.
    const GBuffer bytes = GetBuffer(text);
    return SetValue(name, DWORD(type), bytes.GetPtr(), DWORD(bytes.GetLength()));
}

// ---------------------------------------------------------------------------
// Text

GBuffer PRegistryKey::GetBuffer(const GString& text)
{
    return Wide(text);
}

void PRegistryKey::SetString(const GBuffer& bytes, GString& text)
{
    GBuffer units(bytes);
    // An even byte count is read as UTF-16 after trailing zeroes are stripped from a copy, so the
    // caller's bytes stay unchanged.
    if (units.GetLength() % 2 == 0) {
        GBufferSupport::StripTrailingZeroes(units, true);
        text.Set(units, GUnicodeEncoding::GetInstance(), false);
        return;
    }
    // An odd count cannot be UTF-16: bytes written by hand.
    GStringSupport::AssignEncoding(units, text, sAllowedEncodings);
}

void PRegistryKey::SetStringTable(const GBuffer& bytes, GTable<GString>& texts)
{
    const int32_t length = bytes.GetLength();
    const unsigned char* data = bytes.GetPtr();
    // The data is read as UTF-16 only when its length is even and it ends in four zero bytes: the
    // zero unit closing the last string plus the list's closing unit. Anything else is split as
    // 8-bit text.
    const bool wide = length >= 4 && length % 2 == 0 && std::memcmp(data + length - 4, "\0\0\0\0", 4) == 0;
    const int32_t width = wide ? 2 : 1;
    int32_t start = 0;
    while (start < length) {
        int32_t end = start;
        // Scans to the next zero character: a single zero byte for 8-bit text, an aligned zero
        // pair for UTF-16.
        while (end + width <= length && (data[end] != 0 || (wide && data[end + 1] != 0)))
            end += width;
        GString text;
        if (wide) {
            text.Set(data + start, end - start, GUnicodeEncoding::GetInstance(), false);
        } else {
            const GBuffer piece(data + start, end - start);
            if (!piece.IsEmpty())
                GStringSupport::AssignEncoding(piece, text, sAllowedEncodings);
        }
        // Empty pieces are appended too: the wide bytes 'a',0,'b',0,0,0,0,0 give "ab" and then an
        // empty string for the list's closing unit.
        texts.Append(text);
        start = end + width;
    }
}

PRegistryData* PRegistryKey::MakeValue(uint32_t type, const GBuffer& data) const
{
    GString text;
    GTable<GString> texts;
    // Returns a new object owned by the caller, or null for a DWORD shorter than four bytes or a
    // type not listed.
    switch (type) {
    case REG_NONE:
        return new PRegistryDataNone(data);
    case REG_SZ:
        SetString(data, text);
        return new PRegistryDataString(text);
    case REG_BINARY:
        return new PRegistryDataBinary(data);
    case REG_DWORD:
        if (data.GetLength() < 4)
            return nullptr;
        return new PRegistryDataInt32(int32_t(uint32_t(data[0]) | (uint32_t(data[1]) << 8) |
                                              (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24)));
    case REG_MULTI_SZ:
        SetStringTable(data, texts);
        return new PRegistryDataStringTable(texts);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Walks

bool PRegistryKey::BeginEnumerateRegistryKey(REGSAM access)
{
    mKeyWalk = GAutoPtr<PEnumerateRegistryKey>();
    if (!Exists())
        return false;
    mKeyWalk = GAutoPtr<PEnumerateRegistryKey>(new PEnumerateRegistryKey(access));
    return true;
}

bool PRegistryKey::NextRegistryKey(PRegistryKey& key)
{
    PEnumerateRegistryKey* walk = mKeyWalk.Get();
    if (!Exists() || !walk || walk->GetStatus() != 0)
        return false;
    // Name and class buffers are sized in bytes, two per UTF-16 unit, while the API counts in
    // units.
    walk->SetNameLength(int32_t(2 * cWalkUnits));
    walk->SetDataLength(int32_t(2 * cWalkUnits));
    DWORD nameUnits = cWalkUnits, classUnits = cWalkUnits;
    // The status is kept in the walk. ERROR_NO_MORE_ITEMS or any error ends it, and later calls
    // return false until a new Begin call.
    walk->SetStatus(int32_t(RegEnumKeyExW(mKey, DWORD(walk->GetIndex()), reinterpret_cast<LPWSTR>(walk->GetNameBytes()),
                                          &nameUnits, nullptr, reinterpret_cast<LPWSTR>(walk->GetDataBytes()),
                                          &classUnits, &walk->GetLastWriteTime())));
    if (walk->GetStatus() != 0)
        return false;
    walk->SetNameLength(int32_t(2 * nameUnits));
    GString name;
    name.Set(walk->GetName(), GUnicodeEncoding::GetInstance(), false);
    PRegistryKey subkey;
    // The subkey is opened under this key's own handle, so `key` relies on this key staying open
    // whenever it is reopened.
    subkey.mParent = mKey;
    subkey.mPath = name;
    subkey.mAccess = walk->GetAccess();
    // Moved on first: when `key` is this key, Set ends the walk.
    walk->NextIndex();
    key.Set(subkey);
    return true;
}

void PRegistryKey::EndEnumerateRegistryKey()
{
    mKeyWalk = GAutoPtr<PEnumerateRegistryKey>();
}

bool PRegistryKey::BeginEnumerateValue()
{
    mValueWalk = GAutoPtr<PEnumerateValue>();
    if (!Exists())
        return false;
    mValueWalk = GAutoPtr<PEnumerateValue>(new PEnumerateValue());
    return true;
}

// Rereads the value at the walk's current index. The name buffer fits the registry's longest name
// and the data buffer is the size a sizing call reports, for up to eight tries.
LSTATUS PRegistryKey::ReadWholeValue(DWORD& nameUnits)
{
    PEnumerateValue* walk = mValueWalk.Get();
    LSTATUS result = ERROR_MORE_DATA;
    // The value may grow between two reads; each try sizes for what was told.
    for (int attempt = 0; attempt < 8 && result == ERROR_MORE_DATA; ++attempt) {
        DWORD dataBytes = 0;
        // Null buffers: only the data size is asked for.
        RegEnumValueW(mKey, DWORD(walk->GetIndex()), nullptr, nullptr, nullptr, nullptr, nullptr, &dataBytes);
        walk->SetNameLength(int32_t(2 * cMaxValueNameUnits));
        walk->SetDataLength(int32_t(dataBytes));
        nameUnits = cMaxValueNameUnits;
        result = RegEnumValueW(mKey, DWORD(walk->GetIndex()), reinterpret_cast<LPWSTR>(walk->GetNameBytes()),
                               &nameUnits, nullptr, &walk->GetTypeField(), walk->GetDataBytes(), &dataBytes);
        if (result == ERROR_SUCCESS)
            walk->SetDataLength(int32_t(dataBytes));
    }
    if (result == ERROR_MORE_DATA)
        walk->SetDataLength(0);  // nothing was delivered
    return result;
}

PRegistryData* PRegistryKey::NextValue(GString& name)
{
    // Cleared first, so a failed call never leaves the previous name behind.
    name.Clear();
    PEnumerateValue* walk = mValueWalk.Get();
    if (!Exists() || !walk || walk->GetStatus() != 0)
        return nullptr;
    walk->SetNameLength(int32_t(2 * cWalkUnits));
    walk->SetDataLength(int32_t(cWalkUnits));
    // The first try uses 1,024-unit buffers; only a longer name or larger value goes through
    // ReadWholeValue.
    DWORD nameUnits = cWalkUnits, dataBytes = cWalkUnits;
    LSTATUS result = RegEnumValueW(mKey, DWORD(walk->GetIndex()), reinterpret_cast<LPWSTR>(walk->GetNameBytes()),
                                   &nameUnits, nullptr, &walk->GetTypeField(), walk->GetDataBytes(), &dataBytes);
    if (result == ERROR_SUCCESS)
        walk->SetDataLength(int32_t(dataBytes));
    else if (result == ERROR_MORE_DATA)
        result = ReadWholeValue(nameUnits);
    // Any nonzero status, including ERROR_NO_MORE_ITEMS at the end, stops the walk for later
    // calls.
    walk->SetStatus(int32_t(result));
    if (walk->GetStatus() != 0)
        return nullptr;
    walk->SetNameLength(int32_t(2 * nameUnits));
    name.Set(walk->GetName(), GUnicodeEncoding::GetInstance(), false);
    walk->NextIndex();
    // The index has already moved on, so a type MakeValue does not build gives null without
    // stopping the walk.
    return MakeValue(walk->GetType(), walk->GetData());
}

void PRegistryKey::EndEnumerateValue()
{
    mValueWalk = GAutoPtr<PEnumerateValue>();
}

// The registry calls over the file store of RegistryStore.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RegistryStore.h"
#include "StandIn.h"
#include "StandInFiles.h"

namespace {

using StandIn::Registry::Store;

// The longest value name Windows takes, in UTF-16 units.
const size_t kMaxValueName = 16383;

// An open key: the folder that holds it and the rights it was opened with.
class KeyObject : public StandIn::HandleObject {
public:
    // The folder is the store path that every later call on this handle reads and writes. The
    // access is kept as the caller asked for it, and each call checks the bit it needs through
    // RequireRight.
    KeyObject(std::string folder, REGSAM access) : folder(std::move(folder)), access(access) {}
    std::string folder;
    REGSAM access;
};

// Only these three roots count as predefined. Any other predefined key goes on to the handle
// lookup in KeyFolder and fails there with ERROR_INVALID_HANDLE.
bool IsPredefined(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// The folder of an open or predefined key and the rights it grants.
DWORD KeyFolder(HKEY key, std::string& folder, REGSAM& access)
{
    // Predefined keys carry full access. If RegistryFolder fails, its code is returned before
    // RootFolder runs.
    if (IsPredefined(key)) {
        std::string registry;
        const DWORD result = StandIn::Registry::RegistryFolder(registry);
        access = KEY_ALL_ACCESS;
        return result != ERROR_SUCCESS ? result : StandIn::Registry::RootFolder(registry, key, folder);
    }
    // The registry calls answer their code and leave the last error alone.
    const DWORD lastError = GetLastError();
    // A null key is not looked up at all. Whatever the lookup leaves in the last error is undone
    // on the next line.
    auto* object = key ? StandIn::LookupHandleAs<KeyObject>(key) : nullptr;
    SetLastError(lastError);
    if (!object)
        return ERROR_INVALID_HANDLE;
    folder = object->folder;
    access = object->access;
    return ERROR_SUCCESS;
}

// Every bit of `right` must be held. For example, a key opened with KEY_READ asked for
// KEY_SET_VALUE gives ERROR_ACCESS_DENIED.
DWORD RequireRight(REGSAM access, REGSAM right)
{
    return (access & right) == right ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// A null name becomes the empty name, the same name the importer gives a value written as '@'.
std::u16string Text(LPCWSTR text)
{
    return text ? std::u16string(text) : std::u16string();
}

// Copies a name with its terminator into a buffer of `*units` units; 234 when
// it does not fit. On success `*units` is the name's length without it.
DWORD CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD units)
{
    if (!buffer || !units)
        return ERROR_INVALID_PARAMETER;
    // For example, the name "Run" (3 units) needs *units of at least 4. With 3 the call fails and
    // *units is left as it was.
    if (*units < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *units = DWORD(name.size());
    return ERROR_SUCCESS;
}

// Hands out a value's type and data the way both query calls do: with no
// buffer only the size, with one too small 234 and the size needed.
DWORD CopyData(const StandIn::Registry::Value& value, LPDWORD type, LPBYTE data, LPDWORD bytes)
{
    // The type is written before any check, so a caller gets it even when the data does not fit.
    if (type)
        *type = value.type;
    if (data && !bytes)
        return ERROR_INVALID_PARAMETER;
    if (!bytes)
        return ERROR_SUCCESS;
    // *bytes is set to the size needed before `data` is looked at. For example, a 10-byte value
    // asked into a 4-byte buffer leaves *bytes at 10, returns ERROR_MORE_DATA and copies nothing.
    const DWORD needed = DWORD(value.data.size());
    const bool fits = *bytes >= needed;
    *bytes = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (!fits)
        return ERROR_MORE_DATA;
    if (needed > 0)
        std::memcpy(data, value.data.data(), needed);
    return ERROR_SUCCESS;
}

// Opens (or, with `create`, makes) the path below a key.
DWORD OpenPath(HKEY key, LPCWSTR subKey, bool create, const std::u16string& className,
               std::string& folder, bool& created)
{
    // `folder` starts at the key's own folder and moves one piece down per turn of the loop. The
    // loop stops at the first error, so on failure `folder` names only part of the path.
    created = false;
    REGSAM parentAccess = 0;
    DWORD result = KeyFolder(key, folder, parentAccess);
    std::vector<std::u16string> pieces;
    if (result == ERROR_SUCCESS && !StandIn::Registry::SplitKeyPath(Text(subKey), pieces))
        result = ERROR_INVALID_PARAMETER;
    for (size_t i = 0; result == ERROR_SUCCESS && i < pieces.size(); ++i) {
        std::string next;
        // Without `create`, a missing piece ends the loop with ERROR_FILE_NOT_FOUND.
        result = StandIn::Registry::FindSubkey(folder, pieces[i], next);
        if (result == ERROR_FILE_NOT_FOUND && create) {
            // Making a key below this one needs the right on the first key only.
            result = i == 0 ? RequireRight(parentAccess, KEY_CREATE_SUB_KEY) : ERROR_SUCCESS;
            // Only the last piece gets the class. Keys made on the way to it get an empty one.
            const std::u16string keyClass = i + 1 == pieces.size() ? className : std::u16string();
            bool made = false;
            if (result == ERROR_SUCCESS)
                result = StandIn::Registry::MakeSubkey(folder, pieces[i], keyClass, next, made);
            // `created` turns true if any piece was made, not just the last one.
            created = created || made;
        }
        folder = next;
    }
    return result;
}

// The new handle holds the rights asked for here, not those of the key it was opened below.
LSTATUS Hand(const std::string& folder, REGSAM access, PHKEY result)
{
    *result = static_cast<HKEY>(StandIn::RegisterHandle(new KeyObject(folder, access)));
    return ERROR_SUCCESS;
}

}  // namespace

// *result is cleared first, so a caller whose open fails sees a null key. The options argument is
// not used.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string folder;
    bool created = false;
    const DWORD opened = OpenPath(key, subKey, false, std::u16string(), folder, created);
    return opened != ERROR_SUCCESS ? LSTATUS(opened) : Hand(folder, access, result);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR className, DWORD, REGSAM access,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    // Unlike RegOpenKeyExW, a null subKey is refused here. A null className becomes an empty
    // class.
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string folder;
    bool created = false;
    const DWORD opened = OpenPath(key, subKey, true, Text(className), folder, created);
    if (opened != ERROR_SUCCESS)
        return LSTATUS(opened);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return Hand(folder, access, result);
}

LSTATUS RegCloseKey(HKEY key)
{
    // Predefined keys are never really closed, so closing one always succeeds.
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    const DWORD lastError = GetLastError();
    // Only key handles are closed here. A handle of any other kind stays open and gives
    // ERROR_INVALID_HANDLE. The last error is restored afterwards, so CloseHandle's error does not
    // leak out.
    const bool isKey = key && StandIn::LookupHandleAs<KeyObject>(key);
    const bool closed = isKey && CloseHandle(key);
    SetLastError(lastError);
    return closed ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD dataBytes)
{
    std::string folder;
    REGSAM access = 0;
    DWORD result = KeyFolder(key, folder, access);
    if (result == ERROR_SUCCESS)
        result = RequireRight(access, KEY_QUERY_VALUE);
    Store store;
    // The store is read from its files on every call, so a value written through another handle is
    // seen at once.
    if (result == ERROR_SUCCESS)
        result = StandIn::Registry::ReadStore(folder, store);
    if (result != ERROR_SUCCESS)
        return LSTATUS(result);
    const StandIn::Registry::Value* value = StandIn::Registry::FindValue(store, Text(valueName));
    return value ? LSTATUS(CopyData(*value, type, data, dataBytes)) : LSTATUS(ERROR_FILE_NOT_FOUND);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD dataBytes)
{
    std::string folder;
    REGSAM access = 0;
    DWORD result = KeyFolder(key, folder, access);
    if (result == ERROR_SUCCESS)
        result = RequireRight(access, KEY_SET_VALUE);
    const std::u16string name = Text(valueName);
    // A name over 16383 units is refused. So is a null `data` with a nonzero size, while null data
    // with size 0 stores an empty value.
    if (result == ERROR_SUCCESS && (name.size() > kMaxValueName || (!data && dataBytes > 0)))
        result = ERROR_INVALID_PARAMETER;
    if (result != ERROR_SUCCESS)
        return LSTATUS(result);
    // The bytes are copied out of the caller's buffer before the store is changed. When `data` is
    // null the range is empty.
    std::vector<uint8_t> bytes(data, data + (data ? dataBytes : 0));
    return LSTATUS(StandIn::Registry::ChangeStore(folder, [&](Store& store) -> DWORD {
        StandIn::Registry::PutValue(store, name, type, bytes);
        return ERROR_SUCCESS;
    }));
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameUnits, LPDWORD,
                      LPWSTR className, LPDWORD classUnits, PFILETIME lastWriteTime)
{
    std::string folder;
    REGSAM access = 0;
    DWORD result = KeyFolder(key, folder, access);
    if (result == ERROR_SUCCESS)
        result = RequireRight(access, KEY_ENUMERATE_SUB_KEYS);
    Store store;
    if (result == ERROR_SUCCESS)
        result = StandIn::Registry::ReadStore(folder, store);
    if (result != ERROR_SUCCESS)
        return LSTATUS(result);
    // The subkeys are sorted with NameLess on every call. An index therefore names the same key
    // across calls as long as the store does not change.
    std::vector<StandIn::Registry::Subkey> subkeys = store.subkeys;
    std::sort(subkeys.begin(), subkeys.end(), [](const auto& a, const auto& b) {
        return StandIn::Registry::NameLess(a.name, b.name);
    });
    if (index >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    // A subkey's folder is kept relative to its parent's.
    const std::string subkeyFolder = folder + "/" + subkeys[index].folder;
    Store subkey;
    result = CopyName(subkeys[index].name, name, nameUnits);
    // The subkey's store is read only when a class is asked for. A class buffer without a size is
    // ERROR_INVALID_PARAMETER.
    if (result == ERROR_SUCCESS && className)
        result = StandIn::Registry::ReadStore(subkeyFolder, subkey);
    if (result == ERROR_SUCCESS && className)
        result = classUnits ? CopyName(subkey.className, className, classUnits) : ERROR_INVALID_PARAMETER;
    StandIn::FileStatus status;
    // The time is taken from the subkey's ".values" file, else from its folder. When neither can
    // be read, *lastWriteTime is left as it was and the call still succeeds.
    if (lastWriteTime && (StandIn::StatPath(subkeyFolder + "/.values", status) ||
                          StandIn::StatPath(subkeyFolder, status)))
        *lastWriteTime =
            StandIn::ToFileTimeStruct(StandIn::FileTimeFromUnix(status.writeSeconds, status.writeNanoseconds));
    return LSTATUS(result);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameUnits, LPDWORD,
                      LPDWORD type, LPBYTE data, LPDWORD dataBytes)
{
    std::string folder;
    REGSAM access = 0;
    DWORD result = KeyFolder(key, folder, access);
    if (result == ERROR_SUCCESS)
        result = RequireRight(access, KEY_QUERY_VALUE);
    Store store;
    if (result == ERROR_SUCCESS)
        result = StandIn::Registry::ReadStore(folder, store);
    if (result != ERROR_SUCCESS)
        return LSTATUS(result);
    // Values are counted in the order the store keeps them, unsorted, unlike the subkeys.
    if (index >= store.values.size())
        return ERROR_NO_MORE_ITEMS;
    const StandIn::Registry::Value& value = store.values[index];
    // The size is told even when the name does not fit, so that a caller can
    // size both buffers for its next try.
    const DWORD named = CopyName(value.name, valueName, valueNameUnits);
    // When the name fails, no data is copied, but *dataBytes is still set to the size needed.
    const DWORD copied = CopyData(value, type, named == ERROR_SUCCESS ? data : nullptr, dataBytes);
    return LSTATUS(named != ERROR_SUCCESS ? named : copied);
}

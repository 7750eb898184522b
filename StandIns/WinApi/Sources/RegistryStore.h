#pragma once
// The registry's file store: one folder per key with the key's store in
// ".values" and its lock in ".lock" (see StandInRegistry.h). Internal to the
// stand-in's registry calls and its import.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wintypes.h"

namespace StandIn {
namespace Registry {

struct Value {
    std::u16string name;
    DWORD type = 0;
    std::vector<uint8_t> data;
};

struct Subkey {
    std::u16string name;  // in the case it was made with
    std::string folder;   // the folder's own name inside its parent's folder
};

struct Store {
    std::u16string className;
    std::vector<Subkey> subkeys;  // in creation order
    std::vector<Value> values;    // in creation order
};

// Registry names compare as Windows compares them: each UTF-16 unit upper-cased.
bool SameName(const std::u16string& a, const std::u16string& b);
bool NameLess(const std::u16string& a, const std::u16string& b);

// The value `name` (case ignored), or null.
const Value* FindValue(const Store& store, const std::u16string& name);
// Replaces the value `name` where it stands, or appends it as the newest.
void PutValue(Store& store, const std::u16string& name, DWORD type, std::vector<uint8_t> data);

// The key's store as it is now; a folder without a store holds an empty key.
// ERROR_BADDB for a store that cannot be read whole.
DWORD ReadStore(const std::string& folder, Store& store);

// Under the key's lock: reads the store as it is now, lets `change` edit it
// and, when `change` answers ERROR_SUCCESS, replaces the store whole.
DWORD ChangeStore(const std::string& folder, const std::function<DWORD(Store&)>& change);

// The folder of the subkey `name` (case ignored); ERROR_FILE_NOT_FOUND when the
// key has none.
DWORD FindSubkey(const std::string& folder, const std::u16string& name, std::string& subkeyFolder);

// The folder of the subkey `name`, made (with `className`) when missing.
DWORD MakeSubkey(const std::string& folder, const std::u16string& name,
                 const std::u16string& className, std::string& subkeyFolder, bool& created);

// The path below a key split at '\'; empty pieces are skipped. False for a
// piece longer than the 255 units Windows allows.
bool SplitKeyPath(const std::u16string& path, std::vector<std::u16string>& pieces);

// The folders of the predefined keys of the registry rooted at `registry`;
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes and made on demand.
DWORD RootFolder(const std::string& registry, HKEY root, std::string& folder);

// <root>/registry, made from the seed text first when missing.
DWORD RegistryFolder(std::string& folder);

// Imports registry text into the registry rooted at `registry`.
bool ImportInto(const std::string& registry, const std::string& text, std::string* error);

}  // namespace Registry
}  // namespace StandIn

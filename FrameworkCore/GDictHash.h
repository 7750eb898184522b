#pragma once
#include <cstdint>
#include <type_traits>

// The hash a dictionary places a key by: for integer, enumeration and pointer
// keys the key's bits read as an unsigned number; for class keys (GBuffer,
// GString, GPathName) their GetHash().
template <class K>
inline uint64_t GDictHashOf(const K& key)
{
    if constexpr (std::is_pointer<K>::value) {
        return reinterpret_cast<uintptr_t>(key);
    } else if constexpr (std::is_enum<K>::value) {
        return static_cast<std::make_unsigned_t<std::underlying_type_t<K>>>(key);
    } else if constexpr (std::is_integral<K>::value) {
        return static_cast<std::make_unsigned_t<K>>(key);
    } else {
        return key.GetHash();
    }
}

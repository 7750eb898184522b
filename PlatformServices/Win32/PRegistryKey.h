#pragma once
#include <cstdint>

#include <windows.h>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GString.h"
#include "GTable.h"

class GEncoding;
class PEnumerateRegistryKey;
class PEnumerateValue;
class PRegistryData;

// One key of the Windows registry: opening or creating it below a parent (a
// predefined root such as HKEY_CLASSES_ROOT, or an open key), typed reads and
// writes of its values, and walks over its subkeys and values. Names, paths
// and texts cross to the system as UTF-16. Nothing here raises: failures are
// false, null, an empty text or an empty buffer, and the status keeps the
// system's result of the last open or create (21 while the key is not open).
// A key and its walks belong to one thread at a time.
class PRegistryKey {
public:
    enum { cNotOpen = 21 };

    // Not open, empty path, KEY_READ.
    PRegistryKey();
    // Stores the three and opens the key.
    PRegistryKey(HKEY parent, const GString& path, REGSAM access = KEY_READ);
    // The same parent, path and rights, opened again with a handle of its own.
    PRegistryKey(const PRegistryKey& other);
    // The path below the other key's parent (not below the other key itself).
    PRegistryKey(const PRegistryKey& other, const GString& path, REGSAM access = KEY_READ);
    // As Set: a handle of its own; the walks are not copied.
    PRegistryKey& operator=(const PRegistryKey& other);
    ~PRegistryKey();

    // Drops the walks, closes this key and opens the other's parent, path and
    // rights; true when open.
    bool Set(const PRegistryKey& other);
    // Creates the key (with its missing parents) unless it is open already;
    // true when open afterwards. An empty class text gives no class.
    bool Create(const GString& className = GString(), DWORD options = REG_OPTION_NON_VOLATILE,
                LPSECURITY_ATTRIBUTES security = nullptr);
    bool Exists() const { return mStatus == 0; }
    int32_t GetStatus() const { return mStatus; }

    // The empty name stands for the key's default value.
    // True only when the read succeeds and the value is a 32-bit number.
    bool QueryInt32(const GString& name, int32_t& value) const;
    // Reads at most `length` bytes; on success the buffer holds the value and
    // length and type are set; on failure the buffer is emptied.
    bool QueryBuffer(const GString& name, GBuffer& buffer, int32_t& length, int32_t& type) const;
    // Reads at most `maxLength` bytes as text, trailing zeros stripped; on
    // failure the text is emptied.
    bool QueryString(const GString& name, GString& text, int32_t maxLength, int32_t& type) const;
    // The same for the whole value, however long it is.
    bool QueryString(const GString& name, GString& text, int32_t& type) const;
    // The value as a new PRegistryData of its type, owned by the caller; null
    // for a missing value, a failed read or a type without a class (expandable
    // texts, 64-bit numbers, ...).
    PRegistryData* Query(const GString& name) const;
    bool SetInt32(const GString& name, int32_t value);
    bool SetBuffer(const GString& name, const GBuffer& bytes, int32_t type);
    // Writes the text as UTF-16 with its terminator.
    bool SetString(const GString& name, const GString& text, int32_t type);

    // Walks: Begin starts a new walk (false when the key is not open); Next
    // gives the next entry; a finished walk stays finished until begun again.
    bool BeginEnumerateRegistryKey(REGSAM access = KEY_READ);
    // Points `key` at the next subkey, opened with the walk's rights.
    bool NextRegistryKey(PRegistryKey& key);
    void EndEnumerateRegistryKey();
    bool BeginEnumerateValue();
    // The next value as a new PRegistryData owned by the caller, its name in
    // `name`; null at the end, and also for a value of a type without a class,
    // after which the walk goes on.
    PRegistryData* NextValue(GString& name);
    void EndEnumerateValue();

    // The encodings that 8-bit pieces of multi-string data are guessed among;
    // empty means the framework's default list.
    static GTable<GEncoding*> sAllowedEncodings;

private:
    void Open();
    void Close();
    bool QueryValue(const GString& name, DWORD& type, unsigned char* data, DWORD& length) const;
    // The whole value: its size asked for, then read, and asked again when it
    // grew in between. On failure the buffer is emptied.
    bool QueryWholeValue(const GString& name, DWORD& type, GBuffer& bytes) const;
    bool SetValue(const GString& name, DWORD type, const unsigned char* data, DWORD length);
    // Text to the UTF-16 bytes the system takes, with the terminator.
    static GBuffer GetBuffer(const GString& text);
    // Bytes read from the system to text: UTF-16 when they can be, else guessed.
    static void SetString(const GBuffer& bytes, GString& text);
    // Multi-string bytes to texts.
    static void SetStringTable(const GBuffer& bytes, GTable<GString>& texts);
    PRegistryData* MakeValue(uint32_t type, const GBuffer& data) const;
    // Reads the walk's current value again with buffers of the sizes it needs.
    LSTATUS ReadWholeValue(DWORD& nameUnits);

    HKEY mKey;
    HKEY mParent;
    GString mPath;
    REGSAM mAccess;
    int32_t mStatus;
    GAutoPtr<PEnumerateRegistryKey> mKeyWalk;
    GAutoPtr<PEnumerateValue> mValueWalk;
};

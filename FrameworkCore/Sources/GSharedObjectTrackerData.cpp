#include "GSharedObjectTrackerData.h"

#include "GBuffer.h"
#include "GDebugSupport.h"
#include "GDict.h"
#include "GDictIterator.h"
#include "GFileOutStream.h"
#include "GMemoryOutStream.h"
#include "GPathName.h"
#include "GPlatformEncoding.h"
#include "GRefCount.h"
#include "GString.h"
#include "GText2BinStream.h"
#include "GTraceLock.h"
#include "GUTF8Encoding.h"

namespace {

// Holds the trace lock for a scope.
class TrackerLock {
public:
    TrackerLock() { GTraceLock::Lock(); }
    ~TrackerLock() { GTraceLock::Unlock(); }
    TrackerLock(const TrackerLock&) = delete;
    TrackerLock& operator=(const TrackerLock&) = delete;
};

GString Asterisks()
{
    return GString("**************************************************************");
}

// A key whose home slot comes from its low 32 bits, as the dictionary of
// 32-bit hashes places it.
struct Key {
    uint64_t value;
    uint32_t GetHash() const { return uint32_t(value); }
    bool operator==(const Key& other) const { return value == other.value; }
};

typedef GDict<Key, GString> Registry;

Registry& Entries()
{
    // Built on first use, emptied at unload.
    static Registry entries;
    return entries;
}

}  // namespace

uint64_t GSharedObjectTrackerData::MarkAcquire(const GRefCount& object, const GString& text)
{
    const GString lineFeed("\n");
    // The stack is taken before the lock: the dump has a lock of its own.
    const GString description = lineFeed + Asterisks() + lineFeed + text + lineFeed + Asterisks() + lineFeed +
                                GDebugSupport::GetStackDump() + lineFeed + lineFeed;
    // The low 32 bits of the address: 64 of them times 2^32 would not fit.
    const uint64_t base = uint64_t(uint32_t(reinterpret_cast<uintptr_t>(&object))) << 32;
    TrackerLock lock;
    Registry& entries = Entries();
    Key key{base};
    while (entries.Lookup(key))
        key.value += 100;
    entries.Set(key, description);
    return key.value;
}

void GSharedObjectTrackerData::MarkRelease(uint64_t& key)
{
    TrackerLock lock;
    Entries().Remove(Key{key});
    key = 0;
}

void GSharedObjectTrackerData::DumpOpenParsedStreams(GText2BinStream& out)
{
    TrackerLock lock;
    GDictIterator<Key, GString> entries(Entries());
    GString description;
    while (entries.GetNextValue(description))
        out.Write(description);
}

void GSharedObjectTrackerData::DumpOpenParsedStreams(GBuffer& out)
{
    out.Clear();
    GMemoryOutStream memory(out);
    GText2BinStream text(memory, GUTF8Encoding::GetInstance());
    DumpOpenParsedStreams(text);
}

void GSharedObjectTrackerData::DumpOpenParsedStreams(const char* path)
{
    GPathName file;
    file.SetNativePathString(GString(path, GPlatformEncoding::GetInstance(), true));
    GFileOutStream stream(file, true);
    GText2BinStream text(stream, GUTF8Encoding::GetInstance());
    DumpOpenParsedStreams(text);
}

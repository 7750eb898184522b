#include "GIPCMessageQueue.h"

#include <cstring>

#include "GException.h"
#include "GIPCWords.h"
#include "GSessionInfo.h"
#include "GSimpleException.h"

namespace {

const int32_t cUnknownVersion = 40154;
const int32_t cReadFailed = 40163;
const int32_t cWriteFailed = 40164;
const int32_t cEndOffsetAt = 4;
const int32_t cRecordRest = 12;  // sender, message id and data length

// Calls visit(kind, sender, message id, data, n) for every whole record of
// the bytes between offset 8 and the end offset, in order, until visit gives
// false. A record that does not lie whole inside, or whose data length
// disagrees with its size, ends the walk.
template <class Visit>
void WalkRecords(const GBuffer& records, Visit visit)
{
    const unsigned char* bytes = records.GetPtr();
    const int32_t length = records.GetLength();
    int32_t at = 0;
    while (at < length) {
        if (length - at < 8)
            return;
        const int32_t kind = GIPCWords::Get(bytes + at);
        const int32_t size = GIPCWords::Get(bytes + at + 4);
        if (size < cRecordRest || size > length - at - 8)
            return;
        if (kind == GIPCMessageQueue::cMessageKind) {
            const int32_t n = GIPCWords::Get(bytes + at + 16);
            if (n != size - cRecordRest)
                return;
            if (!visit(kind, GIPCWords::Get(bytes + at + 8), GIPCWords::Get(bytes + at + 12), bytes + at + 20, n))
                return;
        }
        at += 8 + size;
    }
}

}  // namespace

GIPCMessageQueue::GIPCMessageQueue(int32_t sessionID, int32_t processID, int32_t registrationID)
    : SharedMemory(GetMemoryPath(sessionID), ConvertToMemoryID(processID, registrationID))
{
    GSharedMemoryLocker lock(*this);
    CheckVersion();
}

GIPCMessageQueue::GIPCMessageQueue(int32_t sessionID, int32_t processID, int32_t registrationID, bool& created)
    : SharedMemory(GetMemoryPath(sessionID), ConvertToMemoryID(processID, registrationID), cQueueSize, created,
                   true)
{
    GSharedMemoryLocker lock(*this, GSharedMemoryLocker::cAdoptLock);
    if (!created) {
        CheckVersion();
        return;
    }
    SetCursor(0);
    WriteLong(cVersion);
    WriteLong(cHeaderSize);
}

GIPCMessageQueue::~GIPCMessageQueue() = default;

void GIPCMessageQueue::CheckVersion()
{
    SetCursor(0);
    if (ReadLong() != cVersion)
        throw GSimpleException(cUnknownVersion);
}

GShMemID GIPCMessageQueue::ConvertToMemoryID(int32_t processID, int32_t registrationID)
{
    return GShMemID::GetSpecialID(1) + GShMemID(GBuffer(processID)) + GShMemID::GetSpecialID(101) +
           GShMemID(GBuffer(registrationID));
}

GBuffer GIPCMessageQueue::GetMemoryPath(int32_t sessionID)
{
    return GSessionInfo::GetInstance()->GetNamespacePrefix(sessionID);
}

bool GIPCMessageQueue::RawDataFitsEmptyQueue(const GBuffer& data)
{
    return int64_t(data.GetLength()) + cRecordHeaderSize <= cQueueSize - cHeaderSize;
}

int32_t GIPCMessageQueue::ReadEndOffset()
{
    SetCursor(cEndOffsetAt);
    const int32_t end = ReadLong();
    const int32_t length = GetDataLength();
    const int32_t limit = length < cQueueSize ? length : cQueueSize;
    return end < cHeaderSize || end > limit ? -1 : end;
}

GBuffer GIPCMessageQueue::ReadRecords()
{
    GBuffer records;
    const int32_t end = ReadEndOffset();
    if (end < 0)
        return records;
    SetCursor(cHeaderSize);
    if (Read(records, end - cHeaderSize) != end - cHeaderSize)
        throw GSimpleException(cReadFailed);
    return records;
}

bool GIPCMessageQueue::Append(int32_t senderProcessID, int32_t messageID, const GBuffer& data)
{
    const int32_t end = ReadEndOffset();
    const int32_t n = data.GetLength();
    if (end < 0 || int64_t(cQueueSize) - end < int64_t(n) + cRecordHeaderSize)
        return false;
    unsigned char header[cRecordHeaderSize];
    GIPCWords::Put(header, cMessageKind);
    GIPCWords::Put(header + 4, n + cRecordRest);
    GIPCWords::Put(header + 8, senderProcessID);
    GIPCWords::Put(header + 12, messageID);
    GIPCWords::Put(header + 16, n);
    SetCursor(end);
    if (Write(header, cRecordHeaderSize) != cRecordHeaderSize || (n > 0 && Write(data.GetPtr(), n) != n))
        throw GSimpleException(cWriteFailed);
    SetCursor(cEndOffsetAt);
    WriteLong(end + cRecordHeaderSize + n);
    return true;
}

bool GIPCMessageQueue::TryToAddRawMessage(int32_t senderProcessID, int32_t messageID, const GBuffer& data)
{
    try {
        GSharedMemoryLocker lock(*this);
        return Append(senderProcessID, messageID, data);
    } catch (const GException&) {
        return false;
    }
}

bool GIPCMessageQueue::TryToAddRawMessage(int32_t messageID, const GBuffer& data)
{
    return TryToAddRawMessage(GIPCWords::OwnProcessID(), messageID, data);
}

bool GIPCMessageQueue::TryToAddRawMessageOnce(int32_t senderProcessID, int32_t messageID, const GBuffer& data)
{
    try {
        GSharedMemoryLocker lock(*this);
        return ContainsRawMessage(messageID, data) || Append(senderProcessID, messageID, data);
    } catch (const GException&) {
        return false;
    }
}

bool GIPCMessageQueue::TryToAddRawMessageOnce(int32_t messageID, const GBuffer& data)
{
    return TryToAddRawMessageOnce(GIPCWords::OwnProcessID(), messageID, data);
}

int32_t GIPCMessageQueue::FindRawMessage(const GBuffer& records, int32_t messageID, const GBuffer& data)
{
    const int32_t n = data.GetLength();
    const unsigned char* wanted = data.GetPtr();
    int32_t found = -1;
    WalkRecords(records, [&](int32_t, int32_t, int32_t id, const unsigned char* bytes, int32_t length) {
        if (id == messageID && length == n && (n == 0 || std::memcmp(bytes, wanted, size_t(n)) == 0))
            found = int32_t(bytes - records.GetPtr()) - cRecordHeaderSize;
        return found < 0;
    });
    return found;
}

bool GIPCMessageQueue::ContainsRawMessage(int32_t messageID, const GBuffer& data)
{
    try {
        GSharedMemoryLocker lock(*this);
        return FindRawMessage(ReadRecords(), messageID, data) >= 0;
    } catch (const GException&) {
        return false;
    }
}

bool GIPCMessageQueue::RemoveRawMessage(int32_t messageID, const GBuffer& data)
{
    try {
        GSharedMemoryLocker lock(*this);
        const GBuffer records = ReadRecords();
        const int32_t at = FindRawMessage(records, messageID, data);
        if (at < 0)
            return false;
        // The records behind it move up into its place.
        const int32_t size = cRecordHeaderSize + data.GetLength();
        const int32_t rest = records.GetLength() - at - size;
        SetCursor(cHeaderSize + at);
        if (rest > 0 && Write(records.GetPtr() + at + size, rest) != rest)
            throw GSimpleException(cWriteFailed);
        SetCursor(cEndOffsetAt);
        WriteLong(cHeaderSize + records.GetLength() - size);
        return true;
    } catch (const GException&) {
        return false;
    }
}

void GIPCMessageQueue::ReadPendingMessages(GTable<GSmartPtr<GIPCMessage>>& messages)
{
    messages.RemoveAll();
    GSharedMemoryLocker lock(*this);
    try {
        const GBuffer records = ReadRecords();
        WalkRecords(records, [&](int32_t, int32_t sender, int32_t id, const unsigned char* bytes, int32_t n) {
            messages.Append(GSmartPtr<GIPCMessage>(new GIPCMessage(sender, id, GBuffer(bytes, n))));
            return true;
        });
        // Emptied also after damage: whatever lay behind it could never be
        // read, and every later record would sit behind it.
        SetCursor(cEndOffsetAt);
        WriteLong(cHeaderSize);
    } catch (const GException&) {
        // What was read so far is the result; the queue stays as it was.
    }
}

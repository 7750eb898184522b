// The framework's shared memory: its full names on each system, the cursor
// and its bounds, typed transfers and their errors, nested lockers taking
// the mutex once, and the creator's first hold.
#include "GSharedMemoryBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "ChildProcess.h"
#include "GSessionInfo.h"
#include "GShMemCursorGuard.h"
#include "GSharedMemoryLocker.h"
#include "PSystem.h"
#include "PWin32SharedMemory.h"
#include "SharedMemoryTestSupport.h"
#include "TestChild.h"

namespace {

using namespace SharedMemoryTests;
using SharedMemory = GSharedMemoryBase<PWin32SharedMemory>;

// Exception texts need the encodings as the core layer starts them.
using SharedMemoryObjects = StringsTest;

// The name prefix used for the blocks in most tests here.
const GBuffer cGlobal("Global\\");

// A second process probing the guarding mutex of a block: 't' answers '1'
// when it could take it at once (and gives it back), else '0'.
std::unique_ptr<ChildProcess> LockProber(const char* id)
{
    // The child opens the mutex with the block's lock prefix and id, and answers commands until it
    // receives a zero byte. TryToLock(0) does not wait, so each answer reflects the mutex at that
    // moment.
    return std::make_unique<ChildProcess>([id](ChildProcess& self) {
        GIPMutexBase<PWin32IPMutexImp> mutex(GIPPrefix::cSharedMemoryLock, GBuffer(id));
        for (char command = self.Receive(); command != 0; command = self.Receive()) {
            const bool taken = mutex.TryToLock(0);
            if (taken)
                mutex.Unlock();
            self.Send(taken ? '1' : '0');
        }
    });
}

// Reads n bytes at a given offset for checking, then puts the cursor back, so the caller's
// position is unchanged.
std::string BytesAt(SharedMemory& memory, int32_t at, int32_t n)
{
    const int32_t cursor = memory.GetCursor();
    memory.SetCursor(at);
    GBuffer bytes;
    memory.Read(bytes, n);
    memory.SetCursor(cursor);
    return TextOf(bytes);
}

// For one system, this holds the expected OS code and session path, the mutex and mapping names
// that must exist, and the other names that must not.
struct NameCase {
    const char* version;
    const char* product;
    int32_t code;
    int32_t session;
    const char* sessionPrefix;  // what the session information gives for it
    const char* mutex;
    const char* otherMutex;
    const char* mapping;
    const char* otherMappings[2];
};

TEST_F(SharedMemoryObjects, FullNamesOnEachSystem)
{
    const NameCase cases[] = {
        {"5.1.2600", "workstation", 3005, 1, "", "QvlShLGIPC", "Global\\QvlShLGIPC", "QvlShDGIPC",
         {"Global\\QvlShDGIPC", "Session\\1\\QvlShDGIPC"}},
        {"5.2.3790", "server", 3008, 1, "Session\\1\\", "QvlShLGIPC", "Global\\QvlShLGIPC", "Session\\1\\QvlShDGIPC",
         {"Global\\QvlShDGIPC", "QvlShDGIPC"}},
        {"6.1.7601", "workstation", 3011, -1, "Global\\", "Global\\QvlShLGIPC", "QvlShLGIPC", "Global\\QvlShDGIPC",
         {"QvlShDGIPC", "Session\\1\\QvlShDGIPC"}},
    };
    for (const NameCase& c : cases) {
        // The child sets version, product and session through its environment, then creates the
        // special block 201 with 8204 bytes under the memory path of the case's session. It then
        // probes which names the system knows.
        const std::string seen = RunInChild([&] {
            setenv("STANDIN_WINVER", c.version, 1);
            setenv("STANDIN_PRODUCT", c.product, 1);
            setenv("STANDIN_SESSION", "4", 1);  // so that a bare name is not session 1's
            GShMemID::Initialize();
            const GBuffer prefix = GSessionInfo::GetInstance()->GetMemoryPath(c.session);
            bool created = false;
            SharedMemory memory(prefix, GShMemID::GetSpecialID(201), 8204, created);
            std::string found = std::to_string(PSystem::GetOSCode()) + " [" + TextOf(prefix) + "]";
            for (const char* name : {c.mutex, c.otherMutex})
                found += OpenMutexA(SYNCHRONIZE, FALSE, name) ? " +" : " -";
            for (const char* name : {c.mapping, c.otherMappings[0], c.otherMappings[1]})
                found += OpenFileMappingA(FILE_MAP_READ, FALSE, name) ? " +" : " -";
            return found + (created ? " created" : "");
        });
        // OpenMutexA and OpenFileMappingA return a handle only for names that exist, so " + - + -
        // -" means only the first mutex name and the first mapping name were made.
        EXPECT_EQ(seen, std::to_string(c.code) + " [" + c.sessionPrefix + "] + - + - - created") << c.version;
    }
}

TEST_F(SharedMemoryObjects, OpenOnlyOnAMissingBlockLeavesNothing)
{
    // Opening a block that does not exist raises 2450 with the system text for file not found, and
    // leaves no guarding mutex behind.
    EXPECT_EQ(Raised([] { SharedMemory memory(cGlobal, GShMemID("Missing")); }),
              "2450 " + SystemText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Global\\QvlShLMissing"), nullptr);
    bool created = false;
    // The creating constructor takes a size and reports through created. The open-only constructor
    // then gets the length, 24, from the block itself.
    SharedMemory made(cGlobal, GShMemID("Missing"), 24, created);
    EXPECT_TRUE(created);
    SharedMemory opened(cGlobal, GShMemID("Missing"));
    EXPECT_EQ(opened.GetDataLength(), 24);
    // Creating the same block again with a different size, 25 instead of 24, raises 40168.
    EXPECT_EQ(RaisedID([&] { SharedMemory other(cGlobal, GShMemID("Missing"), 25, created); }), 40168);
}

// A cursor and a count for one transfer, and the number of bytes that transfer should move.
struct BoundsCase {
    int32_t cursor;
    int32_t n;
    int32_t moved;
};

TEST_F(SharedMemoryObjects, TransfersStayInsideTheData)
{
    bool created = false;
    SharedMemory memory(cGlobal, GShMemID("Bounds"), 16, created);
    // In a 16-byte block a transfer moves at most the bytes from the cursor to the end: from 14,
    // asking for 4 moves 2, and from 15, asking for 100 moves 1. A cursor at or past 16, a
    // negative cursor, or a count of zero or less moves nothing.
    const BoundsCase cases[] = {
        {0, 4, 4}, {12, 4, 4}, {14, 4, 2}, {15, 100, 1}, {16, 4, 0}, {17, 4, 0}, {-1, 4, 0}, {-100, 200, 0},
        {0, 0, 0}, {0, -3, 0},
    };
    const std::string source(200, 's');
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " " + std::to_string(c.n));
        memory.SetCursor(c.cursor);
        EXPECT_EQ(memory.Write(source.data(), c.n), c.moved);
        // The cursor advances by exactly the number of bytes moved.
        EXPECT_EQ(memory.GetCursor(), c.cursor + c.moved);
        memory.SetCursor(c.cursor);
        std::string target(200, 't');
        EXPECT_EQ(memory.Read(&target[0], c.n), c.moved);
        EXPECT_EQ(memory.GetCursor(), c.cursor + c.moved);
        // The target was filled with 't', so the first 't' sits just past the bytes read.
        EXPECT_EQ(target.find('t'), size_t(c.moved));
        memory.SetCursor(c.cursor);
        GBuffer bytes("old");
        EXPECT_EQ(memory.Read(bytes, c.n), c.moved);
        // The buffer read replaces "old" with exactly the bytes moved, so a transfer that moves
        // nothing leaves the buffer empty.
        EXPECT_EQ(bytes.GetLength(), c.moved);
        memory.SetCursor(c.cursor);
        // A count of zero or less writes an empty buffer.
        EXPECT_EQ(memory.Write(GBuffer(source.substr(0, size_t(c.n > 0 ? c.n : 0)).c_str())), c.moved);
    }
}

TEST_F(SharedMemoryObjects, TypedTransfersAreLittleEndianWithLengths)
{
    bool created = false;
    SharedMemory memory(cGlobal, GShMemID("Typed"), 32, created);
    // WriteLong stores four little-endian bytes. WriteBuffer stores a four-byte length and then
    // the bytes, so "abc" takes 7 and the empty buffer 4, and the cursor ends at 4 + 7 + 4 + 4 =
    // 19.
    memory.WriteLong(-2);
    memory.WriteBuffer(GBuffer("abc"));
    memory.WriteBuffer(GBuffer());
    memory.WriteLong(0x01020304);
    EXPECT_EQ(memory.GetCursor(), 4 + 7 + 4 + 4);
    EXPECT_EQ(BytesAt(memory, 0, 19), std::string("\xFE\xFF\xFF\xFF\x03\0\0\0abc\0\0\0\0\x04\x03\x02\x01", 19));
    memory.SetCursor(0);
    EXPECT_EQ(memory.ReadLong(), -2);
    GBuffer text("old");
    memory.ReadBuffer(text);
    EXPECT_EQ(TextOf(text), "abc");
    // A stored length of zero reads as an empty buffer, which replaces "abc".
    memory.ReadBuffer(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(memory.ReadLong(), 0x01020304);
    EXPECT_EQ(memory.GetCursor(), 19);
}

// A transfer expected to fail, with the block's contents, where the cursor starts, the error, and
// the contents expected afterwards.
struct FailureCase {
    const char* what;
    std::string stored;  // the block's first bytes
    int32_t cursor;
    std::function<void(SharedMemory&)> transfer;
    int32_t error;
    std::string storedAfter;
};

// Reads into a buffer that already holds text, for the cases where the read must fail.
void ReadBufferInto(SharedMemory& memory)
{
    GBuffer kept("kept");
    memory.ReadBuffer(kept);
}

TEST_F(SharedMemoryObjects, FailedTransfersRaiseAndLeaveTheCursor)
{
    const std::string zero(16, '\0');
    // A long needs four bytes from the cursor, so cursor 13 leaves 3 and fails. A buffer read
    // checks its stored length against what follows it: 0x0D is 13 bytes, but only 12 remain after
    // the length word at 0.
    const FailureCase cases[] = {
        {"read long, 3 left", zero, 13, [](SharedMemory& m) { m.ReadLong(); }, 40161, zero},
        {"read long, cursor negative", zero, -1, [](SharedMemory& m) { m.ReadLong(); }, 40161, zero},
        {"read long, cursor beyond", zero, 17, [](SharedMemory& m) { m.ReadLong(); }, 40161, zero},
        {"write long, 3 left", zero, 13, [](SharedMemory& m) { m.WriteLong(7); }, 40160, zero},
        {"buffer length negative", std::string("\xFF\xFF\xFF\xFF", 4) + zero.substr(4), 0, ReadBufferInto, 40161,
         std::string("\xFF\xFF\xFF\xFF", 4) + zero.substr(4)},
        {"buffer length beyond what is left", std::string("\x0D\0\0\0", 4) + zero.substr(4), 0, ReadBufferInto,
         40161, std::string("\x0D\0\0\0", 4) + zero.substr(4)},
        {"buffer length huge", std::string("\xFF\xFF\xFF\x7F", 4) + zero.substr(4), 0, ReadBufferInto, 40161,
         std::string("\xFF\xFF\xFF\x7F", 4) + zero.substr(4)},
        {"buffer length in the last 3 bytes", zero, 13, ReadBufferInto, 40161, zero},
        {"write buffer longer than what is left", zero, 0,
         [](SharedMemory& m) { m.WriteBuffer(GBuffer("seventeen bytes!!")); }, 40160, zero},
        // Room for the bytes but not for their length word: the length
        // stays written, as the bytes of a failed write do.
        {"write buffer without room for its length", zero, 2,
         [](SharedMemory& m) { m.WriteBuffer(GBuffer("twelve bytes")); }, 40164,
         std::string("\0\0\x0C\0\0\0twelve bytes", 18).substr(0, 16)},
        {"write empty buffer, 2 left", zero, 14, [](SharedMemory& m) { m.WriteBuffer(GBuffer()); }, 40160, zero},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool created = false;
        SharedMemory memory(cGlobal, GShMemID("Failing"), 16, created);
        // Each case must make a new block, which holds only if the block of the previous case
        // ended along with its object.
        ASSERT_TRUE(created);
        // Fills all 16 bytes with the case's contents before the cursor is set.
        memory.Write(c.stored.data(), 16);
        memory.SetCursor(c.cursor);
        EXPECT_EQ(RaisedID([&] { c.transfer(memory); }), c.error);
        // A failed transfer leaves the cursor where it started.
        EXPECT_EQ(memory.GetCursor(), c.cursor);
        EXPECT_EQ(BytesAt(memory, 0, 16), c.storedAfter);
    }
}

// A block that moves one byte less than asked: the short transfers that the
// real block never makes.
class ShortBlock {
public:
    ShortBlock(const GBuffer&, const GBuffer&) {}
    ShortBlock(const GBuffer&, const GBuffer&, int32_t, bool& created) { created = true; }
    // A fixed length of 16, so a cursor of 4 leaves room for every transfer below, and only the
    // short count causes the errors.
    int32_t GetLength() const { return 16; }
    // Fills every byte asked for, but reports one byte fewer.
    int32_t Read(int32_t, void* destination, int32_t count) const
    {
        std::memset(destination, 1, size_t(count));
        return count - 1;
    }
    int32_t Write(int32_t, const void*, int32_t count) { return count - 1; }
};

TEST_F(SharedMemoryObjects, ShortTransfersRaiseAndLeaveTheCursor)
{
    GSharedMemoryBase<ShortBlock> memory(cGlobal, GShMemID("Short"));
    memory.SetCursor(4);
    // A short read raises 40163 and a short write raises 40164, and neither one moves the cursor.
    EXPECT_EQ(RaisedID([&] { memory.ReadLong(); }), 40163);
    EXPECT_EQ(memory.GetCursor(), 4);
    EXPECT_EQ(RaisedID([&] { memory.WriteLong(1); }), 40164);
    EXPECT_EQ(memory.GetCursor(), 4);
    GBuffer kept("kept");
    EXPECT_EQ(RaisedID([&] { memory.ReadBuffer(kept); }), 40163);
    // A short buffer read leaves the target's old contents in place.
    EXPECT_EQ(TextOf(kept), "kept");
    EXPECT_EQ(RaisedID([&] { memory.WriteBuffer(GBuffer("ab")); }), 40164);
    EXPECT_EQ(memory.GetCursor(), 4);
}

TEST_F(SharedMemoryObjects, NestedLockersTakeTheMutexOnce)
{
    auto other = LockProber("Nested");
    bool created = false;
    SharedMemory memory(cGlobal, GShMemID("Nested"), 8, created);
    // Before any locker exists, the other process can take the mutex.
    EXPECT_EQ(other->Ask('t'), '1');
    {
        GSharedMemoryLocker outer(memory);
        EXPECT_EQ(other->Ask('t'), '0');
        {
            GSharedMemoryLocker inner(memory);
            memory.WriteLong(5);  // a transfer takes and gives back the lock inside
            EXPECT_EQ(other->Ask('t'), '0');
        }
        // The inner locker ending does not free the mutex while the outer locker still holds it.
        EXPECT_EQ(other->Ask('t'), '0');
    }
    // Once the outer locker ends, the mutex is free again.
    EXPECT_EQ(other->Ask('t'), '1');
    memory.Unlock();  // holding nothing: nothing happens
    EXPECT_EQ(other->Ask('t'), '1');
}

TEST_F(SharedMemoryObjects, TheCreatorMayKeepItsFirstHold)
{
    auto other = LockProber("Kept");
    bool created = false;
    // The last argument, true, keeps the creator's first hold on the mutex, so the prober finds it
    // taken before any locker exists.
    SharedMemory memory(cGlobal, GShMemID("Kept"), 8, created, true);
    ASSERT_TRUE(created);
    EXPECT_EQ(other->Ask('t'), '0');
    {
        // With cAdoptLock the locker takes over that first hold instead of locking again, so the
        // end of the locker frees the mutex.
        GSharedMemoryLocker hold(memory, GSharedMemoryLocker::cAdoptLock);
        memory.WriteLong(1);
        EXPECT_EQ(other->Ask('t'), '0');
    }
    EXPECT_EQ(other->Ask('t'), '1');
    // An opener may keep its hold too, and ends it with Unlock.
    SharedMemory opened(cGlobal, GShMemID("Kept"), 8, created, true);
    EXPECT_FALSE(created);
    EXPECT_EQ(other->Ask('t'), '0');
    // The opener reads the long that the creator wrote at offset 0.
    EXPECT_EQ(opened.ReadLong(), 1);
    opened.Unlock();
    EXPECT_EQ(other->Ask('t'), '1');
}

TEST_F(SharedMemoryObjects, DestructionGivesBackTheLockAndTheBlock)
{
    auto other = LockProber("Ended");
    {
        bool created = false;
        SharedMemory memory(cGlobal, GShMemID("Ended"), 8, created);
        // Two Lock calls are made without any Unlock, yet leaving the scope still frees the mutex
        // and removes the block.
        memory.Lock();
        memory.Lock();
        EXPECT_EQ(other->Ask('t'), '0');
    }
    EXPECT_EQ(other->Ask('t'), '1');
    // QvlShD is the prefix carried by a block's mapping name, as in the full names checked above.
    EXPECT_FALSE(PWin32SharedMemory::Exists(cGlobal, GBuffer("QvlShDEnded")));
}

TEST_F(SharedMemoryObjects, TheCursorGuardPutsTheCursorBackUnlessReleased)
{
    bool created = false;
    SharedMemory memory(cGlobal, GShMemID("Guarded"), 8, created);
    memory.SetCursor(3);
    {
        // The guard records the cursor when it is made and sets it back when it ends, unless
        // Release was called first.
        GShMemCursorGuard guard(memory);
        memory.SetCursor(6);
    }
    EXPECT_EQ(memory.GetCursor(), 3);
    {
        GShMemCursorGuard guard(memory);
        memory.SetCursor(6);
        guard.Release();
    }
    EXPECT_EQ(memory.GetCursor(), 6);
}

}  // namespace

// Named shared memory blocks of the Win32 layer: creation and opening by
// real processes, the size word (read through the stand-in, and hostile
// words written through it), bounded reads and writes, and the failures.
#include "PWin32SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "ChildProcess.h"
#include "SharedMemoryTestSupport.h"

// Reads the object's mMapping handle directly, so a test can close that handle behind the object's
// back.
class PWin32SharedMemoryProbe {
public:
    static HANDLE Mapping(const PWin32SharedMemory& memory) { return memory.mMapping; }
};

namespace {

using namespace SharedMemoryTests;

// Exception texts need the encodings as the core layer starts them.
using SharedMemories = StringsTest;

// Every block here is named under this prefix, so the id "Sized" is the Win32 name "Global\\Sized"
// when the test opens it with OpenFileMappingA.
const GBuffer cGlobal("Global\\");

// Assembles four bytes low byte first. For example, bytes 04 80 00 00 give 0x8004 = 32772, which
// is the size word for a usable length of 32768 plus the 4-byte word itself.
uint32_t LittleEndian(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A second process that, on 'c', opens or creates the block Global\Pair of
// usable length 100 and answers 'c' (created) or 'o' (opened); then 'w'
// writes "hello" at usable offset 10, and 'r' answers 'y' when it reads
// "hello" there.
std::unique_ptr<ChildProcess> PairMember()
{
    // The block opened by 'c' stays in memory across later commands, so 'w' and 'r' act on it. A
    // zero from Receive ends the loop, and the block is destroyed when the lambda returns.
    return std::make_unique<ChildProcess>([](ChildProcess& self) {
        std::unique_ptr<PWin32SharedMemory> memory;
        for (char command = self.Receive(); command != 0; command = self.Receive()) {
            if (command == 'c') {
                bool created = false;
                memory = std::make_unique<PWin32SharedMemory>(cGlobal, GBuffer("Pair"), 100, created);
                self.Send(created ? 'c' : 'o');
            } else if (command == 'w') {
                // Write returns the number of bytes it moved; any count other than 5 is answered
                // with 'x'.
                self.Send(memory->Write(10, "hello", 5) == 5 ? 'w' : 'x');
            } else if (command == 'r') {
                // Six zeroed bytes leave a terminator after the five read, so strcmp can compare
                // the text.
                char text[6] = {};
                memory->Read(10, text, 5);
                self.Send(std::strcmp(text, "hello") == 0 ? 'y' : 'n');
            }
        }
    });
}

TEST_F(SharedMemories, TwoProcessesCreateOneBlock)
{
    auto first = PairMember();
    auto second = PairMember();
    // Both children are told to create before either answer is read, so their constructors race
    // for the one name.
    first->Send('c');
    second->Send('c');
    const char answers[] = {first->Receive(), second->Receive()};
    // Summing the two comparisons requires exactly one 'c' and exactly one 'o', in either order.
    EXPECT_EQ((answers[0] == 'c') + (answers[1] == 'c'), 1);
    EXPECT_EQ((answers[0] == 'o') + (answers[1] == 'o'), 1);
    // An ASSERT is used because a failed write would make the read check that follows meaningless.
    ASSERT_EQ(first->Ask('w'), 'w');
    EXPECT_EQ(second->Ask('r'), 'y');

    bool created = true;
    // Asking for 101 when the block holds 100 raises id 40168 instead of opening at the wrong
    // size. created starts true so the matching open below has to set it false.
    EXPECT_EQ(RaisedID([&] { PWin32SharedMemory other(cGlobal, GBuffer("Pair"), 101, created); }), 40168);
    PWin32SharedMemory same(cGlobal, GBuffer("Pair"), 100, created);
    EXPECT_FALSE(created);
    EXPECT_EQ(same.GetLength(), 100);
    char text[6] = {};
    // The bytes the first child wrote are visible here because all three objects map the same
    // named block.
    EXPECT_EQ(same.Read(10, text, 5), 5);
    EXPECT_STREQ(text, "hello");
}

TEST_F(SharedMemories, AKilledLastHoldersBlockIsMadeAfresh)
{
    auto holder = PairMember();
    ASSERT_EQ(holder->Ask('c'), 'c');
    ASSERT_EQ(holder->Ask('w'), 'w');
    // Killing the only holder closes its handles with the process, so the name disappears and
    // opening by name raises 2450 with the file-not-found text.
    holder->Kill();
    EXPECT_EQ(Raised([] { PWin32SharedMemory memory(cGlobal, GBuffer("Pair")); }),
              "2450 " + SystemText(ERROR_FILE_NOT_FOUND));
    auto again = PairMember();
    ASSERT_EQ(again->Ask('c'), 'c');
    ASSERT_EQ(again->Ask('w'), 'w');
    again->Kill();
    // Once the second holder is killed too, the test's own create must report created, and offset
    // 10 reads as zero bytes because the old "hello" is gone with the block.
    bool created = false;
    PWin32SharedMemory memory(cGlobal, GBuffer("Pair"), 100, created);
    EXPECT_TRUE(created);
    char text[6] = {};
    memory.Read(10, text, 5);
    EXPECT_STREQ(text, "");
}

TEST_F(SharedMemories, TheSizeWordAsAnotherProcessSeesIt)
{
    bool created = false;
    PWin32SharedMemory memory(cGlobal, GBuffer("Sized"), 32768, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(memory.GetLength(), 32768);
    // The mapping holds this 4-byte word ahead of the usable bytes.
    EXPECT_EQ(PWin32SharedMemory::cOverhead, 4);
    // The block is opened independently through the Win32 call with read access only, as another
    // process would open it.
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\Sized");
    ASSERT_NE(mapping, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(bytes, nullptr);
    // The word stores the whole mapping size, itself included: 32768 + 4 = 32772, little-endian.
    EXPECT_EQ(LittleEndian(bytes), 32772u);
    memory.Write(0, "abc", 3);
    EXPECT_EQ(std::memcmp(bytes + 4, "abc", 3), 0);  // usable bytes follow the word
    UnmapViewOfFile(bytes);
    CloseHandle(mapping);
}

TEST_F(SharedMemories, OpeningWhatDoesNotExist)
{
    // The one-argument constructor only opens an existing block; for a missing name it raises
    // instead of creating one.
    EXPECT_EQ(Raised([] { PWin32SharedMemory memory(cGlobal, GBuffer("Missing")); }),
              "2450 " + SystemText(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(PWin32SharedMemory::Exists(cGlobal, GBuffer("Missing")));
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\Missing"), nullptr);  // Exists made nothing
    bool created = false;
    {
        // The inner scope bounds the block's life, so the Exists check after the scope sees the
        // block gone.
        PWin32SharedMemory memory(cGlobal, GBuffer("Missing"), 8, created);
        EXPECT_TRUE(PWin32SharedMemory::Exists(cGlobal, GBuffer("Missing")));
        // Exists looks up prefix plus id, so the same id under another prefix is not found.
        EXPECT_FALSE(PWin32SharedMemory::Exists(GBuffer("Session\\1\\"), GBuffer("Missing")));
        // Opening takes the length from the size word: 8 + 4 stored, 8 usable.
        PWin32SharedMemory opened(cGlobal, GBuffer("Missing"));
        EXPECT_EQ(opened.GetLength(), 8);
    }
    EXPECT_FALSE(PWin32SharedMemory::Exists(cGlobal, GBuffer("Missing")));
    EXPECT_EQ(PWin32SharedMemory::GetMaxIDSize(), 260);
}

TEST_F(SharedMemories, RefusedNamesAndLengths)
{
    bool created = false;
    // A 300-character id is longer than the 260 that GetMaxIDSize reports and is refused with
    // ERROR_FILENAME_EXCED_RANGE.
    const std::string tooLong(300, 'n');
    EXPECT_EQ(Raised([&] { PWin32SharedMemory memory(cGlobal, GBuffer(tooLong.c_str()), 8, created); }),
              "2450 " + SystemText(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(Raised([&] { PWin32SharedMemory memory(cGlobal, GBuffer("Negative"), -1, created); }),
              "2450 " + SystemText(ERROR_INVALID_PARAMETER));
    // Win32 named objects share one namespace, so a mutex holding the name makes the mapping
    // creation fail with ERROR_INVALID_HANDLE.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\AMutex");
    EXPECT_EQ(Raised([&] { PWin32SharedMemory memory(cGlobal, GBuffer("AMutex"), 8, created); }),
              "2450 " + SystemText(ERROR_INVALID_HANDLE));
    CloseHandle(mutex);
}

// A block of usable length 60 (a 64-byte mapping on one page) whose size
// word the test writes through the stand-in.
class HostileWord {
public:
    // Creates the 64-byte mapping with the Win32 calls directly, not through PWin32SharedMemory,
    // so the size word can hold any value.
    explicit HostileWord(uint32_t word)
    {
        mMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "Global\\Hostile");
        mBytes = static_cast<unsigned char*>(MapViewOfFile(mMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        Set(word);
    }
    ~HostileWord()
    {
        UnmapViewOfFile(mBytes);
        CloseHandle(mMapping);
    }
    // Writes the word low byte first, the same order in which LittleEndian reads it.
    void Set(uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            mBytes[i] = uint8_t(word >> (8 * i));
    }

private:
    HANDLE mMapping;
    // A writable view of the whole mapping; the size word is its first four bytes.
    unsigned char* mBytes;
};

TEST_F(SharedMemories, ASizeWordOutsideTheViewIsRefusedByBothConstructors)
{
    const uint32_t page = uint32_t(sysconf(_SC_PAGESIZE));
    // 0 and 3 are below the 4-byte word itself, page + 1 lies past the one-page view, and the last
    // two are far beyond it.
    const uint32_t words[] = {0, 3, page + 1, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const uint32_t word : words) {
        SCOPED_TRACE(word);
        HostileWord block(word);
        EXPECT_EQ(RaisedID([] { PWin32SharedMemory memory(cGlobal, GBuffer("Hostile")); }), 40168);
        bool created = true;
        // Even 60, the length that fits the 64-byte mapping, is refused, because the stored word
        // is checked rather than trusted.
        EXPECT_EQ(RaisedID([&] { PWin32SharedMemory memory(cGlobal, GBuffer("Hostile"), 60, created); }), 40168);
        // Requesting word − 4 makes the requested and stored sizes agree. For example, word 3
        // gives int32_t(0xFFFFFFFF) = −1 and word 0 gives −4, and each is still refused.
        EXPECT_EQ(RaisedID([&] { PWin32SharedMemory memory(cGlobal, GBuffer("Hostile"), int32_t(word - 4), created); }),
                  40168);
    }
}

TEST_F(SharedMemories, TheLengthIsTakenOnceAndBoundsEveryTransfer)
{
    const uint32_t page = uint32_t(sysconf(_SC_PAGESIZE));
    HostileWord block(page);  // the whole view: usable length page - 4
    PWin32SharedMemory memory(cGlobal, GBuffer("Hostile"));
    // With a 4096-byte page, length is 4092.
    const int32_t length = int32_t(page) - 4;
    EXPECT_EQ(memory.GetLength(), length);
    block.Set(0xFFFFFFFF);  // changed behind its back
    // The length was read once at opening, so the later change to the word does not move it.
    EXPECT_EQ(memory.GetLength(), length);
    std::string buffer(100, 'x');
    struct Case {
        int32_t offset;
        int32_t count;
        int32_t moved;
    };
    // With length L, writing 10 bytes at L − 3 is clipped to 3. Any offset at or past L, any
    // negative offset, and any count of zero or less move nothing.
    const Case cases[] = {
        {0, 10, 10},  {length - 3, 10, 3}, {length, 1, 0}, {length + 1000, 10, 0}, {-1, 10, 0},
        {-100, 100, 0}, {5, 0, 0},         {5, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.count));
        // Write and Read take the same arguments and must return the same moved count, so both are
        // bounded alike.
        EXPECT_EQ(memory.Write(c.offset, buffer.data(), c.count), c.moved);
        EXPECT_EQ(memory.Read(c.offset, &buffer[0], c.count), c.moved);
    }
}

TEST_F(SharedMemories, AFailedCloseIsReportedNotRaised)
{
    KeptReports reports;
    bool created = false;
    // The object is made with new so its destruction happens at a known point, after its handle is
    // already closed.
    auto* memory = new PWin32SharedMemory(cGlobal, GBuffer("Closed"), 8, created);
    // Its handle closed behind its back, as a stray CloseHandle elsewhere would.
    ASSERT_TRUE(CloseHandle(PWin32SharedMemoryProbe::Mapping(*memory)));
    // The destructor's own CloseHandle now fails. The test expects a report here, not an exception
    // escaping the delete.
    delete memory;
    ASSERT_EQ(reports.Texts().size(), 1u);
    // The report is the bare system text, without the 2450 prefix that raised errors carry.
    EXPECT_EQ(reports.Texts()[0], SystemText(ERROR_INVALID_HANDLE));
}

}  // namespace

// The message queue: its header and record bytes as another process sees
// them, the room rules, add-once, reading, damaged content and a peer killed
// while holding the queue's lock.
#include "GIPCMessageQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GIPMutexBase.h"
#include "IPCTestSupport.h"
#include "PWin32IPMutexImp.h"
#include "SharedMemoryTestSupport.h"

namespace {

using namespace IPCTests;
using SharedMemoryTests::RaisedID;

using MessageQueue = IPCTest;

const int32_t cPid = 4711;
const int32_t cRegid = 123;

// Wraps the string's bytes, with no terminator, as a GBuffer.
GBuffer Data(const std::string& bytes)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()));
}

// "<sender>/<id>/<data>" for every message read.
std::vector<std::string> ReadAll(GIPCMessageQueue& queue)
{
    // A stale entry is seeded into the output table. No expected result includes it, so a read
    // that appended instead of replacing the table's content would fail the checks.
    GTable<GSmartPtr<GIPCMessage>> messages;
    messages.Append(GSmartPtr<GIPCMessage>(new GIPCMessage(1, 2, Data("stale"))));
    queue.ReadPendingMessages(messages);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < messages.GetCount(); ++i) {
        const GBuffer& data = messages[i]->GetRawMessageData();
        texts.push_back(std::to_string(messages[i]->GetSenderProcessID()) + "/" +
                        std::to_string(messages[i]->GetMessageID()) + "/" +
                        std::string(reinterpret_cast<const char*>(data.GetPtr()), size_t(data.GetLength())));
    }
    return texts;
}

TEST_F(MessageQueue, ANewQueueReadsVersionAndEndOffset)
{
    bool created = false;
    // A queue is 32768 bytes plus a size word: version 1 at offset 0, the end offset at 4, and
    // records from offset 8 on.
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    EXPECT_TRUE(created);
    MappedBlock block(QueueName(cPid, cRegid));
    ASSERT_TRUE(block.IsOpen());
    EXPECT_EQ(block.SizeWord(), 32768 + 4);
    EXPECT_EQ(block.Word(0), 1);
    EXPECT_EQ(block.Word(4), 8);
    // Creating again finds the existing block and reports created as false.
    GIPCMessageQueue again(OwnSession(), cPid, cRegid, created);
    EXPECT_FALSE(created);
    // The form without the flag only opens the queue and writes nothing.
    GIPCMessageQueue opened(OwnSession(), cPid, cRegid);
    EXPECT_EQ(block.Word(4), 8);
}

TEST_F(MessageQueue, AMissingQueueOrAnotherVersionIsRefused)
{
    // Without the flag a missing queue is not made, and opening raises 2450.
    EXPECT_EQ(RaisedID([] { GIPCMessageQueue queue(OwnSession(), cPid, cRegid); }), 2450);
    bool created = false;
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    MappedBlock block(QueueName(cPid, cRegid));
    block.SetWord(0, 2);
    // Once the version word is 2, both the opening form and the creating form raise 40154.
    EXPECT_EQ(RaisedID([] { GIPCMessageQueue other(OwnSession(), cPid, cRegid); }), 40154);
    EXPECT_EQ(RaisedID([] {
                  bool made = false;
                  GIPCMessageQueue other(OwnSession(), cPid, cRegid, made);
              }),
              40154);
}

TEST_F(MessageQueue, AFiveByteRecordIsLaidOutAsTheFormatSays)
{
    bool created = false;
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    // A record holds kind 1, then a size covering the 12 header bytes after it plus the data, then
    // sender, id, data length and the data. That makes 20 + 5 = 25 bytes, so the end moves from 8
    // to 33.
    EXPECT_TRUE(queue.TryToAddRawMessage(99, 7, Data("hello")));
    MappedBlock block(QueueName(cPid, cRegid));
    EXPECT_EQ(block.Word(4), 33);
    EXPECT_EQ(block.Bytes(8, 25), Words({1, 17, 99, 7, 5}) + "hello");
    // The form without a sender sends as this process.
    EXPECT_TRUE(queue.TryToAddRawMessage(8, Data("")));
    // An empty message still takes 20 bytes with size 12, moving the end from 33 to 53.
    EXPECT_EQ(block.Bytes(33, 20), Words({1, 12, int32_t(getpid()), 8, 0}));
    EXPECT_EQ(block.Word(4), 53);
    EXPECT_EQ(ReadAll(queue), (std::vector<std::string>{"99/7/hello", std::to_string(getpid()) + "/8/"}));
    // Reading hands over every record in order and resets the end to 8.
    EXPECT_EQ(block.Word(4), 8);
}

struct RoomCase {
    int32_t first;   // data bytes of a record added first, -1 for none
    int32_t second;  // data bytes of the record tried then
    bool fits;
    int32_t end;  // end offset afterwards
};

TEST_F(MessageQueue, ARecordFitsExactlyWhenItsBytesAreLeft)
{
    // An empty queue has 32768 − 8 = 32760 bytes, so the data may take 32760 − 20 = 32740. After a
    // 100-byte record (end 128) 32620 remain, and after an empty one (end 28) 32720 remain. One
    // byte more fails and leaves the end where it was.
    const RoomCase cases[] = {
        {-1, 32740, true, 32768}, {-1, 32741, false, 8},  {100, 32620, true, 32768},
        {100, 32621, false, 128}, {0, 32720, true, 32768}, {0, 32721, false, 28},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        bool created = false;
        GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
        MappedBlock block(QueueName(cPid, cRegid));
        if (c.first >= 0) {
            ASSERT_TRUE(queue.TryToAddRawMessage(1, Data(std::string(size_t(c.first), 'a'))));
        }
        const GBuffer second = Data(std::string(size_t(c.second), 'b'));
        EXPECT_EQ(queue.TryToAddRawMessage(2, second), c.fits);
        EXPECT_EQ(block.Word(4), c.end);
        // The empty-queue check looks only at the data length and agrees at the same 32740 bound.
        EXPECT_EQ(GIPCMessageQueue::RawDataFitsEmptyQueue(second), c.second <= 32740);
        // Once read, whatever fits an empty queue fits.
        ReadAll(queue);
        EXPECT_EQ(queue.TryToAddRawMessage(2, second), c.second <= 32740);
        ReadAll(queue);
    }
}

TEST_F(MessageQueue, AddOnceQueuesAnEqualMessageOnce)
{
    bool created = false;
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    // Add-once looks for a queued record with the same id and data; if it finds one, it returns
    // true and adds nothing.
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(5, 3, Data("job")));
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(6, 3, Data("job")));  // the sender is not compared
    EXPECT_EQ(ReadAll(queue), (std::vector<std::string>{"5/3/job"}));
    // After the read the queue is empty, so the same message is added again.
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(5, 3, Data("job")));
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(5, 3, Data("jot")));
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(5, 4, Data("job")));
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(5, 3, Data("jo")));
    // This has the same id and data as the queued 5/3/jot, so it counts as present even with this
    // process as sender.
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(3, Data("jot")));
    EXPECT_EQ(ReadAll(queue), (std::vector<std::string>{"5/3/job", "5/3/jot", "5/4/job", "5/3/jo"}));
}

TEST_F(MessageQueue, AddOnceOfAFullQueueAddsNothingButFindsAnEqualMessage)
{
    bool created = false;
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    const GBuffer big = Data(std::string(32740, 'z'));
    // 32740 bytes fill the empty queue exactly.
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(9, big));
    // The equal message is found, so the call returns true with no room needed.
    EXPECT_TRUE(queue.TryToAddRawMessageOnce(9, big));
    // There is no equal message and no room, so the call returns false.
    EXPECT_FALSE(queue.TryToAddRawMessageOnce(9, Data("other")));
}

TEST_F(MessageQueue, RecordsOfAnotherKindAreSkippedAndGoWithTheRead)
{
    bool created = false;
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    MappedBlock block(QueueName(cPid, cRegid));
    ASSERT_TRUE(queue.TryToAddRawMessage(1, 1, Data("one")));
    // A kind-2 record of 20 bytes after the first message, then a second message.
    block.SetBytes(31, Words({2, 12, 77, 77, 77}));
    block.SetWord(4, 31 + 20);
    ASSERT_TRUE(queue.TryToAddRawMessage(1, 2, Data("two")));
    // The kind-2 record yields no message but is removed along with the rest.
    EXPECT_EQ(ReadAll(queue), (std::vector<std::string>{"1/1/one", "1/2/two"}));
    EXPECT_EQ(block.Word(4), 8);
    EXPECT_EQ(ReadAll(queue), std::vector<std::string>{});
}

struct DamageCase {
    const char* what;
    std::string records;  // written at offset 8
    int32_t end;          // end offset written
    std::vector<std::string> delivered;
};

TEST_F(MessageQueue, DamagedContentDeliversTheWholeRecordsBeforeItAndIsEmptied)
{
    // Kind 1, size 14 = 12 + 2, sender 3, id 4, length 2: 22 bytes, from offset 8 to 30.
    const std::string good = Words({1, 14, 3, 4, 2}) + "ok";  // 22 bytes
    const std::vector<std::string> goodOnly{"3/4/ok"};
    const std::vector<std::string> none;
    // An end outside 8..32768 delivers nothing at all. Every other case puts one bad record after
    // good: its size is under 12, negative or huge, it runs past the end, its header is cut, or
    // its length disagrees with its size. In those cases only good is delivered.
    const DamageCase cases[] = {
        {"end below 8", good, 4, none},
        {"end 0", good, 0, none},
        {"negative end", good, -30, none},
        {"end past the area", good, 40000, none},
        {"end one past the area", good, 32769, none},
        {"size below 12", good + Words({1, 11, 3, 4, 0}), 8 + 22 + 20, goodOnly},
        {"negative size", good + Words({2, -8, 0, 0}), 8 + 22 + 16, goodOnly},
        {"record past the end", good + Words({1, 20, 3, 4, 8}) + "12345678", 8 + 22 + 16, goodOnly},
        {"header cut by the end", good + Words({1, 14}), 8 + 22 + 6, goodOnly},
        {"length above its size", good + Words({1, 14, 3, 4, 3}) + "abc", 8 + 22 + 22, goodOnly},
        {"length below its size", good + Words({1, 14, 3, 4, 1}) + "ab", 8 + 22 + 22, goodOnly},
        {"negative length", good + Words({1, 14, 3, 4, -2}) + "ab", 8 + 22 + 22, goodOnly},
        {"huge size", good + Words({1, 0x7FFFFFF0, 3, 4, 0}), 8 + 22 + 20, goodOnly},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool created = false;
        GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
        MappedBlock block(QueueName(cPid, cRegid));
        block.SetBytes(8, c.records);
        block.SetWord(4, c.end);
        EXPECT_EQ(ReadAll(queue), c.delivered);
        // A damaged read still empties the queue, with the end back at 8.
        EXPECT_EQ(block.Word(4), 8);
        // The damage does not stay: the next message arrives.
        EXPECT_TRUE(queue.TryToAddRawMessage(5, 6, Data("next")));
        EXPECT_EQ(ReadAll(queue), (std::vector<std::string>{"5/6/next"}));
    }
}

TEST_F(MessageQueue, AnAddNeverWritesAtADamagedEndOffset)
{
    bool created = false;
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    MappedBlock block(QueueName(cPid, cRegid));
    for (int32_t end : {0, 4, 7, -1, 32769}) {
        block.SetWord(4, end);
        // An add refuses an end outside 8..32768 and leaves both header words as it found them,
        // while a read resets them.
        EXPECT_FALSE(queue.TryToAddRawMessage(1, 1, Data("x")));
        EXPECT_EQ(block.Word(0), 1);
        EXPECT_EQ(block.Word(4), end);
    }
}

TEST_F(MessageQueue, APeerKilledHoldingTheLockLeavesItToTheNextOperation)
{
    // Forked before this process opens anything of the queue.
    ChildProcess holder([](ChildProcess& self) {
        // The same lock name the queue uses, built from the process id and the registration id.
        GIPMutexBase<PWin32IPMutexImp> mutex(GIPPrefix::cSharedMemoryLock,
                                             GBuffer(("P" + std::to_string(cPid) + "MQ" + std::to_string(cRegid)).c_str()));
        mutex.Lock();
        self.Send('h');
        self.Receive();
    });
    ASSERT_EQ(holder.Receive(), 'h');
    holder.Kill();
    bool created = false;
    // The killed holder's mutex is taken over, so creating, adding and reading all go through.
    GIPCMessageQueue queue(OwnSession(), cPid, cRegid, created);
    EXPECT_TRUE(queue.TryToAddRawMessage(1, 2, Data("after")));
    EXPECT_EQ(ReadAll(queue), (std::vector<std::string>{"1/2/after"}));
}

}  // namespace

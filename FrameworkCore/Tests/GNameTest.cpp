/*
 * Checks that names are interned: every GName built from equal bytes refers to one shared GBuffer
 * record, so the tests compare record addresses rather than contents, and a name's hash equals its
 * buffer's. The cases cover text versus buffer input, embedded zero bytes, the null name, copies
 * with SetBuffer, and concurrent interning.
 */
#include "GName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GName, EqualBytesShareOneRecord)
{
    const GName fromText("abc");
    const GName fromBuffer(GBuffer("abc"));
    EXPECT_EQ(&fromText.GetBuffer(), &fromBuffer.GetBuffer());
    EXPECT_EQ(fromText.GetHash(), fromBuffer.GetHash());
    EXPECT_EQ(fromText.GetHash(), GBuffer("abc").GetHash());
    EXPECT_STREQ(static_cast<const char*>(fromText), "abc");
    const GName other("abd");
    EXPECT_NE(&other.GetBuffer(), &fromText.GetBuffer());
    EXPECT_EQ(other.GetBuffer(), GBuffer("abd"));
}

TEST(GName, BytesWithZerosAreNamesOfTheirOwn)
{
    const unsigned char withZero[] = {'a', 0, 'b'};
    const GName a(GBuffer(withZero, 3));
    // Interning keys on the full byte length, not on the text up to the first zero, so three bytes
    // and one byte give two records.
    const GName b(GBuffer(withZero, 1));
    EXPECT_NE(&a.GetBuffer(), &b.GetBuffer());
    EXPECT_EQ(a.GetBuffer().GetLength(), 3);
    EXPECT_EQ(&GName(GBuffer(withZero, 3)).GetBuffer(), &a.GetBuffer());
}

TEST(GName, NullNameDiffersFromTheEmptyText)
{
    const GName null;
    EXPECT_TRUE(null.IsNull());
    // The null name and the empty text both hash to 0, so only IsNull tells them apart.
    EXPECT_EQ(null.GetHash(), 0u);
    EXPECT_STREQ(static_cast<const char*>(null), "");
    EXPECT_EQ(null.GetBuffer().GetLength(), 0);
    const GName empty("");
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.GetHash(), 0u);
    EXPECT_EQ(&empty.GetBuffer(), &GName(GBuffer()).GetBuffer());
}

TEST(GName, CopiesAndSetBufferFollowTheRecord)
{
    GName name("first");
    const GName copy = name;
    EXPECT_EQ(&copy.GetBuffer(), &name.GetBuffer());
    const GBuffer* firstRecord = &name.GetBuffer();
    name.SetBuffer(GBuffer("second"));
    EXPECT_EQ(name.GetBuffer(), GBuffer("second"));
    // SetBuffer moves only this name to another record; the copy keeps the old one, and interning
    // "first" again finds that same record.
    EXPECT_EQ(&copy.GetBuffer(), firstRecord);
    name.SetBuffer(GBuffer("first"));
    EXPECT_EQ(&name.GetBuffer(), firstRecord);
}

// Eight threads intern the same new names at once; each name must end up with
// one record, whichever thread made it.
TEST(GName, ThreadsInterningOneNameGetOneRecord)
{
    constexpr int cThreads = 8;
    constexpr int cNames = 200;
    std::vector<std::vector<const GBuffer*>> records(cThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t) {
        threads.emplace_back([t, &records] {
            for (int i = 0; i < cNames; ++i) {
                const std::string text = "shared-name-" + std::to_string(i);
                // Each thread writes only its own vector, so no lock is needed; the later
                // comparison of addresses taken from temporaries relies on the record lasting past
                // each GName.
                records[t].push_back(&GName(text.c_str()).GetBuffer());
            }
        });
    }
    // All threads are joined before the vectors are read, so none is read while still being
    // written.
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < cNames; ++i) {
        const std::string text = "shared-name-" + std::to_string(i);
        const GBuffer* expected = &GName(text.c_str()).GetBuffer();
        for (int t = 0; t < cThreads; ++t)
            EXPECT_EQ(records[t][i], expected) << text << " in thread " << t;
        EXPECT_EQ(*expected, GBuffer(text.c_str()));
    }
}

}  // namespace

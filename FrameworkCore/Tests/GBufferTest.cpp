/*
 * Unit tests pin down how GBuffer behaves: a byte buffer that keeps two zero bytes after its data,
 * grows its block by about a third, and can borrow memory it does not own until the first change.
 * The helpers convert buffers to and from std::string and UTF-16 text and report block sizes, so
 * tests can check exact allocation sizes as well as content. Each test builds its own buffers.
 * Several tests rely on a memory sanitizer to catch reads or writes outside borrowed memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GBuffer.h"

namespace {

// Copies exactly GetLength() bytes, so embedded zero bytes survive and the two trailing zero bytes
// are left out.
std::string Text(const GBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetRawData()), size_t(b.GetLength()));
}

// The length comes from size(), not strlen, so strings such as "a\0" keep every byte.
GBuffer Bytes(const std::string& s)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()));
}

// The byte length is twice the unit count, and the units keep the machine's byte order.
GBuffer Utf16(const std::u16string& s)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(2 * s.size()));
}

// Block size in bytes as allocated (array size).
int32_t Block(const GBuffer& b)
{
    // GetAllocatedLength leaves out the two terminator bytes, so an exact copy of "hello" reports
    // 5 and this returns 7.
    return b.GetAllocatedLength() + 2;
}

// Lies in read-only memory: a write into it crashes the test.
const char kStatic[] = "borrowed text";

TEST(Buffer, DefaultBufferReadsAsEmptyTerminatedText)
{
    GBuffer b;
    // A default buffer has no block of its own: reads see two zero bytes while the write pointer
    // stays null, and the hash of nothing is 0.
    const unsigned char* p = b.GetPtr();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(b.GetWritePtr(), nullptr);
    EXPECT_EQ(b.GetAllocatedLength(), 0);
    EXPECT_EQ(b.GetHash(), 0u);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(GBuffer::cEmptyBuffer.GetLength(), 0);
    EXPECT_EQ(GBuffer::cEmptyBuffer.GetPtr()[0], 0);
}

TEST(Buffer, AppendsGrowTheBlockByAThirdAndAtLeastToEight)
{
    GBuffer abc;
    abc.AppendByteArray(reinterpret_cast<const unsigned char*>("abc"), 3);
    // Sizes asked for here include the two terminator bytes, and the expected numbers fit grow(n)
    // = n + n/3 with a floor of 8: 3 + 2 = 5, 5 + 1 = 6, raised to 8.
    EXPECT_EQ(Block(abc), 8);  // grow(5) = 6, raised to 8
    EXPECT_EQ(Text(abc), "abc");

    GBuffer twenty = Bytes("0123456789abcdefghij");
    ASSERT_EQ(Block(twenty), 22);
    twenty.AppendByteArray(reinterpret_cast<const unsigned char*>("KLMNOPQRST"), 10);
    // 20 + 10 + 2 = 32 bytes are needed, and 32 + 32/3 = 42.
    EXPECT_EQ(Block(twenty), 42);  // grow(32)
    EXPECT_EQ(Text(twenty), "0123456789abcdefghijKLMNOPQRST");

    GBuffer one;
    one += static_cast<unsigned char>('x');
    // For a single appended byte the 8 is room without the terminators, so the block is 10.
    EXPECT_EQ(Block(one), 10);  // Allocate(grow(1) = 8)
    one += static_cast<unsigned char>('y');
    EXPECT_EQ(Block(one), 10);  // fits: no new block

    GBuffer unit;
    unit += u'\x263A';
    EXPECT_EQ(Block(unit), 10);  // Allocate(grow(2) = 8)
    EXPECT_EQ(unit.GetLength(), 2);
    EXPECT_EQ(unit.GetWordAt(0), u'\x263A');

    // Growing from 9 bytes in a block of 10 by one byte: grow(10) + 2.
    GBuffer nine = Bytes("123456789");
    ASSERT_EQ(Block(nine), 11);
    // 9 + 1 + 2 = 12 exceeds the block of 11; room becomes 10 + 10/3 = 13, and 13 + 2 = 15.
    nine += static_cast<unsigned char>('0');  // 9 + 3 > 11
    EXPECT_EQ(Block(nine), 15);
}

TEST(Buffer, RepeatedAppendsKeepEveryByte)
{
    GBuffer b;
    std::string model;
    // Mixes single bytes with pieces of zero to six bytes over many regrowths and checks against a
    // std::string model; when i % 7 is 0 the piece is empty.
    for (int i = 0; i < 3000; ++i) {
        const unsigned char c = static_cast<unsigned char>('a' + i % 26);
        if (i % 3 == 0) {
            b += c;
            model += char(c);
        } else {
            const std::string piece(size_t(i % 7), char(c));
            b += piece.c_str();
            model += piece;
        }
    }
    EXPECT_EQ(Text(b), model);
    // strlen through the char conversion shows the terminator still follows the last byte after
    // every regrowth.
    EXPECT_EQ(std::strlen(b), model.size());
}

TEST(Buffer, SetAndAssignmentReuseAnOwnedBlockLargeEnough)
{
    // An exact block for 18 bytes, 18 + 2 = 20; later shorter contents must reuse it.
    GBuffer b = Bytes("a fairly long text");
    const unsigned char* block = b.GetRawData();
    b.Set(reinterpret_cast<const unsigned char*>("short"), 5);
    EXPECT_EQ(b.GetRawData(), block);
    EXPECT_EQ(Text(b), "short");
    b = "tiny";
    EXPECT_EQ(b.GetRawData(), block);
    b.Clear();
    EXPECT_EQ(b.GetRawData(), block);
    EXPECT_EQ(Block(b), 20);  // nothing shrinks
    // A null source with a nonzero length empties the buffer instead of reading, and the block is
    // kept.
    b.Set(nullptr, 4);
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(b.GetRawData(), block);

    // Copy construction makes a fresh block sized to the content, while b still holds its block of
    // 20.
    GBuffer copy(b = Bytes("copied"));
    EXPECT_NE(copy.GetRawData(), b.GetRawData());
    EXPECT_EQ(Block(copy), 8);  // exactly length + 2
    EXPECT_EQ(copy, b);
}

TEST(Buffer, AllocateAndSetLengthMakeExactBlocks)
{
    GBuffer b = Bytes("abc");
    // Allocate gives exactly the room asked for, 100 + 2, without the growth rule, and keeps the
    // content.
    b.Allocate(100);
    EXPECT_EQ(Block(b), 102);
    EXPECT_EQ(Text(b), "abc");
    b.Allocate(50);  // large enough already
    EXPECT_EQ(Block(b), 102);
    // Smaller and negative requests leave the block as it is.
    b.Allocate(-1);
    EXPECT_EQ(Block(b), 102);
    b.SetLength(2);
    EXPECT_EQ(Text(b), "ab");
    // Growing the length past the room reallocates exactly, 200 + 2; only the first two bytes hold
    // known content, so only they are compared.
    b.SetLength(200);
    EXPECT_EQ(Block(b), 202);
    EXPECT_EQ(b.GetLength(), 200);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetRawData()), 2), "ab");
}

TEST(Buffer, BorrowedStaticTextIsUsedWhereItLiesUntilAChange)
{
    GBuffer b;
    b.SetFromStatic(kStatic);
    EXPECT_EQ(b.GetPtr(), reinterpret_cast<const unsigned char*>(kStatic));
    EXPECT_EQ(b.GetLength(), int32_t(std::strlen(kStatic)));

    // Copying a borrower, by construction or by assignment, borrows the same memory instead of
    // copying bytes.
    GBuffer second(b);  // a second borrower of the same memory
    EXPECT_EQ(second.GetRawData(), b.GetRawData());
    GBuffer third;
    third = b;
    EXPECT_EQ(third.GetRawData(), b.GetRawData());

    // The first write pointer on a borrower copies the text into an owned block; the 15-byte
    // compare covers both zero bytes after it.
    unsigned char* w = b.GetWritePtr();
    ASSERT_NE(w, reinterpret_cast<const unsigned char*>(kStatic));
    EXPECT_EQ(std::memcmp(w, "borrowed text\0\0", 15), 0);
    EXPECT_EQ(second.GetRawData(), reinterpret_cast<const unsigned char*>(kStatic)) << "only b copied";
    EXPECT_STREQ(kStatic, "borrowed text");
}

TEST(Buffer, EveryWriteToABorrowedLiteralCopiesFirst)
{
    using Change = void (*)(GBuffer&);
    // Each case starts from a fresh borrower, so one mutation's copy cannot hide a missing copy in
    // another path.
    const struct {
        const char* name;
        Change change;
        const char* expected;
    } cases[] = {
        {"write pointer", [](GBuffer& b) { b.GetWritePtr()[0] = 'B'; }, "Borrowed text"},
        {"index", [](GBuffer& b) { b[1] = 'O'; }, "bOrrowed text"},
        {"append byte", [](GBuffer& b) { b += static_cast<unsigned char>('!'); }, "borrowed text!"},
        {"append unit", [](GBuffer& b) { b += u'!'; }, "borrowed text!"},
        {"append bytes", [](GBuffer& b) { b += "!!"; }, "borrowed text!!"},
        {"replace byte", [](GBuffer& b) { b.FindAndReplace(0, 'r', 'R'); }, "boRRowed text"},
        {"replace text", [](GBuffer& b) { b.FindAndReplace(0, GBuffer("text"), GBuffer("words")); },
         "borrowed words"},
        {"remove", [](GBuffer& b) { b.Remove(0, 9); }, "text"},
        {"replace range", [](GBuffer& b) { b.Replace(0, 8, GBuffer("lent")); }, "lent text"},
        {"word", [](GBuffer& b) { b.SetWordAt(0, u'\x4242'); }, "BBrrowed text"},
        {"set length", [](GBuffer& b) { b.SetLength(4); b.GetWritePtr(); }, "borr"},
    };
    // The "set length" case also calls GetWritePtr, so the final text is read from an owned block.
    for (const auto& c : cases) {
        GBuffer b;
        b.SetFromStatic(kStatic);
        c.change(b);
        EXPECT_NE(b.GetRawData(), reinterpret_cast<const unsigned char*>(kStatic)) << c.name;
        EXPECT_STREQ(reinterpret_cast<const char*>(b.GetPtr()), c.expected) << c.name;
    }
    // After every case the literal itself must still hold its original text.
    EXPECT_STREQ(kStatic, "borrowed text");
}

TEST(Buffer, BorrowedMemoryIsNeverReadBeyondWhatTheLenderGave)
{
    // Exactly three bytes: a read of a fourth is caught by the sanitizer.
    char* lent = new char[3]{'a', 'b', 'c'};
    GBuffer b;
    // SetFromStatic(data, length, readable): here exactly three bytes may be read, so no
    // terminator is readable and the buffer must copy to supply one.
    b.SetFromStatic(lent, 3, 3);
    const unsigned char* p = b.GetPtr();
    EXPECT_NE(p, reinterpret_cast<unsigned char*>(lent));
    EXPECT_STREQ(reinterpret_cast<const char*>(p), "abc");
    delete[] lent;

    // The lender's size covers a terminator: used as it lies.
    static const char terminated[] = "abc";
    // Four readable bytes cover a zero after "abc", so the memory is used in place.
    b.SetFromStatic(terminated, 3, 4);
    EXPECT_EQ(b.GetPtr(), reinterpret_cast<const unsigned char*>(terminated));
    // Covered but not zero: copied.
    static const char longer[] = "abcdef";
    // The two-argument form may read length + 1 bytes, but byte 3 of this array is 'd', not zero,
    // so a copy is made.
    b.SetFromStatic(longer, 3);  // array size 4
    EXPECT_NE(b.GetPtr(), reinterpret_cast<const unsigned char*>(longer));
    EXPECT_STREQ(static_cast<const char*>(b), "abc");
}

TEST(Buffer, AllocatingOnBorrowedMemoryGivesOwnedRoom)
{
    // The lender allows reading 64 bytes, but none of them may be written:
    // the room asked for must be the buffer's own.
    static const char lent[64] = "abc";
    GBuffer b;
    b.SetFromStatic(lent, 3, 64);
    // Allocate on a borrower moves to an owned block, even though 64 readable bytes would already
    // exceed the 40 asked for.
    b.Allocate(40);
    EXPECT_GE(b.GetAllocatedLength(), 40);
    unsigned char* w = b.GetWritePtr();
    ASSERT_NE(w, reinterpret_cast<const unsigned char*>(lent));
    std::memset(w, 'x', 40);  // all 40 bytes are writable (the sanitizer checks)
    EXPECT_EQ(std::memcmp(lent, "abc\0", 4), 0);
    // Allocate adds room, not content, so the length stays 3.
    EXPECT_EQ(b.GetLength(), 3);
    EXPECT_EQ(std::memcmp(b.GetPtr(), "xxx", 3), 0);

    // Asking for less room than the borrowed bytes still copies them all.
    GBuffer small;
    small.SetFromStatic(kStatic);
    // The copy takes all 13 borrowed bytes even though only 2 bytes of room were asked for.
    small.Allocate(2);
    EXPECT_GE(small.GetAllocatedLength(), int32_t(std::strlen(kStatic)));
    EXPECT_NE(small.GetWritePtr(), reinterpret_cast<const unsigned char*>(kStatic));
    EXPECT_STREQ(static_cast<const char*>(small), kStatic);
}

TEST(Buffer, AClearedBorrowerNeitherWritesNorReadsTheLentMemory)
{
    GBuffer b;
    b.SetFromStatic(kStatic);
    // Clear on a borrower drops the borrowed pointer, so the next write pointer comes from owned
    // room that starts with a zero byte.
    b.Clear();
    EXPECT_EQ(b.GetPtr()[0], 0);
    unsigned char* w = b.GetWritePtr();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, reinterpret_cast<const unsigned char*>(kStatic));
    EXPECT_EQ(w[0], 0);
    b += static_cast<unsigned char>('z');
    EXPECT_EQ(Text(b), "z");
}

TEST(Buffer, BorrowingNothingKeepsTheBlockAndEmpties)
{
    GBuffer b = Bytes("owned");
    const unsigned char* block = b.GetRawData();
    // A null pointer or a zero length empties the buffer but keeps its owned block for reuse, as
    // Set does with null.
    b.SetFromStatic(nullptr);
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(b.GetRawData(), block);
    b.SetFromStatic("x", 0);
    EXPECT_EQ(b.GetRawData(), block);
}

TEST(Buffer, TextConstructorCopiesTheTerminatorToo)
{
    GBuffer b("hello");
    EXPECT_EQ(b.GetLength(), 5);
    EXPECT_EQ(b.GetRawData()[5], 0);
    // 5 text bytes plus 2 zero bytes.
    EXPECT_EQ(Block(b), 7);
    // A null char pointer gives an empty buffer.
    GBuffer none(static_cast<const char*>(nullptr));
    EXPECT_TRUE(none.IsEmpty());
}

TEST(Buffer, SubBuffers)
{
    const GBuffer hello("hello");
    const struct {
        int32_t from, n;
        const char* expected;
    } cases[] = {{2, -1, "llo"}, {5, 3, ""}, {6, 1, ""}, {0, 2, "he"}, {3, 100, "lo"},
                 {-1, 2, ""},    {1, 0, ""},  {0, -1, "hello"}};
    // The cases show clamping: a count of -1 or past the end takes the rest, and a start at or
    // past the end, a negative start or a zero count gives empty; (3, 100) on "hello" gives "lo".
    for (const auto& c : cases)
        EXPECT_EQ(Text(hello.GetSubBuffer(c.from, c.n)), c.expected) << c.from << "," << c.n;
    GBuffer self("abcdef");
    // The overload that writes into a target also works when the target is the source itself.
    self.GetSubBuffer(self, 2, 3);
    EXPECT_EQ(Text(self), "cde");
}

TEST(Buffer, ByteSearches)
{
    const GBuffer axaxa("axaxa");
    // Backward search starts at the given index, inclusive, and clamps it to the last byte: from 3
    // it finds 'a' at 2, from 99 at 4, and a negative start finds nothing.
    EXPECT_EQ(axaxa.FindLastOccurrence(static_cast<unsigned char>('a'), 3), 2);
    EXPECT_EQ(axaxa.FindLastOccurrence(static_cast<unsigned char>('a'), 4), 4);
    EXPECT_EQ(axaxa.FindLastOccurrence(static_cast<unsigned char>('a'), 99), 4);
    EXPECT_EQ(axaxa.FindLastOccurrence(static_cast<unsigned char>('a'), -1), -1);
    EXPECT_EQ(axaxa.FindFirstOccurrence(static_cast<unsigned char>('x'), 2), 3);
    EXPECT_EQ(axaxa.FindFirstOccurrence(static_cast<unsigned char>('x'), 4), -1);
    EXPECT_EQ(axaxa.FindFirstOccurrence(static_cast<unsigned char>('x'), 50), -1);
    // Forward search clamps a negative start to 0 and returns -1 from any start past the last
    // match.
    EXPECT_EQ(axaxa.FindFirstOccurrence(static_cast<unsigned char>('a'), -3), 0);

    const unsigned char vowels[] = {'e', 'o'};
    const GBuffer text("hello world");
    // Set searches return the first byte at or after the start that is, or is not, in the set.
    EXPECT_EQ(text.FindFirstOccurrence(vowels, 2, 0), 1);
    EXPECT_EQ(text.FindFirstOccurrence(vowels, 2, 5), 7);
    const unsigned char letters[] = {'h', 'e', 'l'};
    EXPECT_EQ(text.FindFirstNonOccurrence(letters, 3, 0), 4);
    // With an empty set every byte is a non-occurrence, so the start itself comes back unless it
    // equals the length, 11.
    EXPECT_EQ(text.FindFirstNonOccurrence(letters, 0, 6), 6);  // empty set
    EXPECT_EQ(text.FindFirstNonOccurrence(letters, 0, 11), -1);

    EXPECT_EQ(text.FindSubBuffer(GBuffer("o"), 0), 4);
    EXPECT_EQ(text.FindSubBuffer(GBuffer("o"), 5), 7);
    EXPECT_EQ(text.FindSubBuffer(GBuffer("world"), 0), 6);
    EXPECT_EQ(text.FindSubBuffer(GBuffer("worlds"), 0), -1);
    EXPECT_EQ(text.FindSubBuffer(GBuffer(), 50), 0);  // empty what: 0 wherever
    // An empty haystack, or a needle longer than the haystack, gives -1.
    EXPECT_EQ(GBuffer().FindSubBuffer(GBuffer("a"), 0), -1);
    EXPECT_EQ(GBuffer("ab").FindSubBuffer(GBuffer("abc"), 0), -1);
}

TEST(Buffer, UnitSearches)
{
    const GBuffer abcd = Utf16(u"abcd");
    // With true, the start and the result are unit indices: "cd" is at unit 2, and from unit 3 too
    // few units remain.
    EXPECT_EQ(abcd.FindSubBuffer(Utf16(u"cd"), 0, true), 2);
    EXPECT_EQ(abcd.FindSubBuffer(Utf16(u"cd"), 3, true), -1);
    EXPECT_EQ(abcd.FindSubBuffer(Utf16(u"abcde"), 0, true), -1);
    // Bytewise, "c\0d" would be found at byte 4; by units only whole units count.
    const GBuffer odd = Bytes(std::string("\0a\0b", 4));
    // Bytewise, "a\0" matches at byte 1, which straddles two units, so unit mode must reject it.
    EXPECT_EQ(odd.FindSubBuffer(Bytes(std::string("a\0", 2)), 0, false), 1);
    EXPECT_EQ(odd.FindSubBuffer(Bytes(std::string("a\0", 2)), 0, true), -1);

    const GBuffer units = Utf16(u"x\x263Ay\x263A");
    // Unit searches take and return unit indices: from unit 2 the next 0x263A unit is at 3, and
    // searching backward from 2 finds 1.
    EXPECT_EQ(units.FindFirstOccurrence(u'\x263A', 0), 1);
    EXPECT_EQ(units.FindFirstOccurrence(u'\x263A', 2), 3);
    EXPECT_EQ(units.FindLastOccurrence(u'\x263A', 2), 1);
    EXPECT_EQ(units.FindLastOccurrence(u'\x263A', 10), 3);
    const char16_t set[] = {u'y', u'z'};
    EXPECT_EQ(units.FindFirstOccurrence(set, 2, 0), 2);
    const char16_t notThese[] = {u'x', u'\x263A'};
    EXPECT_EQ(units.FindFirstNonOccurrence(notThese, 2, 0), 2);
    EXPECT_EQ(GBuffer("abc").FindFirstOccurrence(u'c', 0), -1) << "an odd last byte is no unit";
}

TEST(Buffer, OrderingComparesBytesUnsignedThenLength)
{
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {{"abc", "abd", -1}, {"ab", "abc", -1}, {"\xff", "a", 1},
                 {"abc", "abc", 0},  {"", "a", -1},     {"b", "abc", 1}};
    // All six operators are checked against one three-way order: "\xff" above "a" shows unsigned
    // bytes, and "b" above "abc" shows content decides before length.
    for (const auto& c : cases) {
        const GBuffer a(c.a), b(c.b);
        EXPECT_EQ(a < b, c.order < 0) << c.a << " " << c.b;
        EXPECT_EQ(a > b, c.order > 0) << c.a << " " << c.b;
        EXPECT_EQ(a <= b, c.order <= 0) << c.a << " " << c.b;
        EXPECT_EQ(a >= b, c.order >= 0) << c.a << " " << c.b;
        EXPECT_EQ(a == b, c.order == 0) << c.a << " " << c.b;
        EXPECT_EQ(a != b, c.order != 0) << c.a << " " << c.b;
    }
    // Equality uses the stored length, so a trailing zero byte makes a different buffer even
    // though both read the same as C strings.
    EXPECT_NE(Bytes(std::string("a\0", 2)), GBuffer("a"));
}

TEST(Buffer, HashFollowsTheShiftAndXorRule)
{
    // Values worked out by hand (and checked with a script) from: h = length,
    // then per byte h = (h >> 28) ^ (h << 4) ^ byte.
    const struct {
        std::string bytes;
        uint32_t hash;
    } cases[] = {
        {"", 0x0u},
        {"a", 0x71u},  // 1 << 4 = 0x10, ^ 0x61
        {"abc", 0x5743u},
        {"key", 0x5D29u},
        {"Hello, World", 0xDE59670Eu},
        {std::string("\xff\x00\x80", 3), 0xCF80u},
        {"0123456789abcdef", 0x8D642471u},
    };
    // For "abc": h = 3, then 0x30 ^ 0x61 = 0x51, 0x510 ^ 0x62 = 0x572, and 0x5720 ^ 0x63 = 0x5743.
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(c.bytes).GetHash(), c.hash) << c.bytes;
    // The hash depends only on length and bytes, so a borrowed buffer hashes like an owned one.
    GBuffer borrowed;
    borrowed.SetFromStatic("key");
    EXPECT_EQ(borrowed.GetHash(), 0x5D29u);
}

TEST(Buffer, SumIsACopyOfTheFirstWithTheSecondAppended)
{
    GBuffer lent;
    lent.SetFromStatic(kStatic);
    // The sum starts as a copy of the left operand, so appending to it never writes into the
    // borrowed literal.
    const GBuffer sum = lent + GBuffer("!");
    EXPECT_EQ(Text(sum), "borrowed text!");
    EXPECT_EQ(lent.GetRawData(), reinterpret_cast<const unsigned char*>(kStatic));
    EXPECT_EQ(Text(GBuffer() + GBuffer()), "");
}

TEST(Buffer, ReplaceGrowsOnlyWhenTheBlockIsTooSmall)
{
    GBuffer b = Bytes("0123456789");  // block 12
    // Replacing 3 bytes by 2 fits, so the block of 12 stays.
    b.ReplaceByteArray(2, 3, reinterpret_cast<const unsigned char*>("ab"), 2);
    EXPECT_EQ(Text(b), "01ab56789");
    EXPECT_EQ(Block(b), 12);
    b.ReplaceByteArray(0, 1, reinterpret_cast<const unsigned char*>("XYZW"), 4);  // 12 bytes + 2 > 12
    EXPECT_EQ(Text(b), "XYZW1ab56789");
    EXPECT_EQ(Block(b), 18);  // grow(14)
    // Remove(4, 8) drops exactly the tail, and Replace at the length with a count of 0 appends.
    b.Remove(4, 8);
    EXPECT_EQ(Text(b), "XYZW");
    b.Replace(4, 0, GBuffer("!"));
    EXPECT_EQ(Text(b), "XYZW!");
}

TEST(Buffer, ReplacingWithItsOwnBytesWorks)
{
    GBuffer b("abcdef");
    // The source lies inside the buffer being changed; the result shows the bytes are taken as
    // they were before the change.
    b.ReplaceByteArray(0, 2, b.GetRawData() + 3, 3);  // "def" in place of "ab"
    EXPECT_EQ(Text(b), "defcdef");
    GBuffer c("xy");
    // Inserting c into itself at 1 gives "x" + "xy" + "y".
    c.Replace(1, 0, c);
    EXPECT_EQ(Text(c), "xxyy");
    GBuffer d("abc");
    d += d;
    EXPECT_EQ(Text(d), "abcabc");
    d.AppendByteArray(d.GetRawData(), 2);
    EXPECT_EQ(Text(d), "abcabcab");
}

TEST(Buffer, FindAndReplaceDoesNotSearchReplacedText)
{
    GBuffer b("aaa");
    // The search resumes after the inserted text, so each of the three 'a's becomes "aa" once and
    // the call ends.
    EXPECT_TRUE(b.FindAndReplace(0, GBuffer("a"), GBuffer("aa")));
    EXPECT_EQ(Text(b), "aaaaaa");
    GBuffer c("one two one two");
    // Only matches at or after the start offset are replaced; the first "one" stays.
    EXPECT_TRUE(c.FindAndReplace(4, GBuffer("one"), GBuffer("1")));
    EXPECT_EQ(Text(c), "one two 1 two");
    EXPECT_FALSE(c.FindAndReplace(0, GBuffer("three"), GBuffer("3")));
    EXPECT_FALSE(c.FindAndReplace(0, GBuffer(), GBuffer("x"))) << "an empty search text replaces nothing";
    EXPECT_EQ(Text(c), "one two 1 two");
    GBuffer d("a-b-c");
    EXPECT_TRUE(d.FindAndReplace(2, static_cast<unsigned char>('-'), static_cast<unsigned char>('+')));
    EXPECT_EQ(Text(d), "a-b+c");
    EXPECT_FALSE(d.FindAndReplace(0, static_cast<unsigned char>('?'), static_cast<unsigned char>('!')));
    GBuffer e("abab");
    // Using the buffer itself as the search text matches the whole content once.
    EXPECT_TRUE(e.FindAndReplace(0, e, GBuffer("x")));
    EXPECT_EQ(Text(e), "x");
}

TEST(Buffer, WordsAreMachineOrderUnits)
{
    // The expected unit 0x1234 from bytes 34 12 means the test assumes a little-endian machine.
    GBuffer b = Bytes(std::string("\x34\x12\x78\x56", 4));
    EXPECT_EQ(b.GetWordAt(0), u'\x1234');
    EXPECT_EQ(b.GetWordAt(1), u'\x5678');
    b.SetWordAt(1, u'\xABCD');
    EXPECT_EQ(b[2], 0xCD);
    EXPECT_EQ(b[3], 0xAB);
    const char16_t* units = b;
    EXPECT_EQ(units[0], u'\x1234');
    // After the 4 data bytes come two zero bytes, which read as one zero unit at index 2.
    EXPECT_EQ(units[2], u'\0') << "two zero bytes after the data";
}

TEST(Buffer, SwapExchangesEverything)
{
    GBuffer a("first"), b;
    b.SetFromStatic(kStatic);
    // Swap moves the borrowed state too: a now borrows kStatic, and b holds the owned "first".
    a.Swap(b);
    EXPECT_EQ(a.GetRawData(), reinterpret_cast<const unsigned char*>(kStatic));
    EXPECT_EQ(Text(b), "first");
}

}  // namespace

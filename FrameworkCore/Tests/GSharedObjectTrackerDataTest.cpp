// The registry of acquired shared objects: keys, release, and the dump of
// what is still open in its three forms.
#include <cstdlib>

#include "GMemoryOutStream.h"
#include "GRefCount.h"
#include "GSharedObjectTrackerData.h"
#include "GText2BinStream.h"
#include "TestChild.h"
#include "TraceTestSupport.h"

namespace {

// Probe is a bare GRefCount. Its address supplies the upper 32 bits of every key that is taken for
// it.
class Probe : public GRefCount {};

// The 62-star rule is placed above and below the text of each description in a dump.
const std::string cStars(62, '*');

// Without a way to capture the context, a dump is the same text everywhere.
const std::string cEmptyDump = "=== begin stack dump ===\n=== end stack dump ===\n";

// Builds the expected dump entry for one open acquisition: a newline, the star rule, the text, the
// star rule, the empty stack dump and two more newlines. For example, Description("one") gives
// "\n", 62 stars, "\none\n", 62 stars, "\n", cEmptyDump, then "\n\n".
std::string Description(const std::string& text)
{
    return "\n" + cStars + "\n" + text + "\n" + cStars + "\n" + cEmptyDump + "\n\n";
}

}  // namespace

class TrackerTest : public TraceTest {};

TEST_F(TrackerTest, KeysOfOneObjectStepBy100AndAReleasedKeyComesBack)
{
    Probe object;
    // Takes the object's address, truncates it to 32 bits and shifts it into the upper half. Keys
    // for one object differ only in the lower half. For example, an address of 0x1234 gives
    // 0x0000123400000000.
    const uint64_t high = uint64_t(uint32_t(reinterpret_cast<uintptr_t>(&object))) << 32;
    uint64_t first = GSharedObjectTrackerData::MarkAcquire(object, GString("first"));
    uint64_t second = GSharedObjectTrackerData::MarkAcquire(object, GString("second"));
    EXPECT_EQ(first, high);
    EXPECT_EQ(second, high + 100);
    const uint64_t firstKey = first;
    // MarkRelease takes the key by reference and zeroes it, which the next check confirms.
    GSharedObjectTrackerData::MarkRelease(first);
    EXPECT_EQ(first, 0u);
    // The freed low value 0 is handed out again before any new one. So third equals firstKey,
    // while fourth moves on to high + 200.
    uint64_t third = GSharedObjectTrackerData::MarkAcquire(object, GString("third"));
    EXPECT_EQ(third, firstKey);
    uint64_t fourth = GSharedObjectTrackerData::MarkAcquire(object, GString("fourth"));
    EXPECT_EQ(fourth, high + 200);
    // Releasing a key twice, or a cleared one, changes nothing.
    uint64_t again = second;
    // The first release zeroes second. Releasing again then hits the same key a second time, and
    // the third call passes 0. None of these calls disturbs the keys that are still open.
    GSharedObjectTrackerData::MarkRelease(second);
    GSharedObjectTrackerData::MarkRelease(again);
    GSharedObjectTrackerData::MarkRelease(second);
    GSharedObjectTrackerData::MarkRelease(third);
    GSharedObjectTrackerData::MarkRelease(fourth);
    GBuffer dump;
    // All four keys are released, so the dump contains nothing.
    GSharedObjectTrackerData::DumpOpenParsedStreams(dump);
    EXPECT_EQ(Text(dump), "");
}

TEST_F(TrackerTest, DescriptionsHoldTheTextAndTheStackOfTheAcquisition)
{
    Probe object;
    uint64_t key = GSharedObjectTrackerData::MarkAcquire(object, GString("opened here"));
    // The buffer starts non-empty. The head check below passes only if the dump replaces that
    // content rather than appending to it.
    GBuffer dump("left over");
    GSharedObjectTrackerData::DumpOpenParsedStreams(dump);
    const std::string text = Text(dump);
    const std::string head = "\n" + cStars + "\nopened here\n" + cStars + "\n=== begin stack dump ===\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Stack capture works in this process, so the trace names MarkAcquire's frame between the two
    // markers.
    EXPECT_NE(text.find("GSharedObjectTrackerData::MarkAcquire(GRefCount const&, GString const&)"), std::string::npos);
    const std::string tail = "=== end stack dump ===\n\n\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Releasing here leaves the tracker with no open entry for later tests.
    GSharedObjectTrackerData::MarkRelease(key);
}

TEST_F(TrackerTest, DumpTextsInEveryForm)
{
    // Runs in a child process, so the changed environment and the two keys that are never released
    // stay out of the other tests.
    const std::string written = RunInChild([this] {
        // Makes the listed context-capture calls fail, so each dump carries the empty stack dump.
        setenv("STANDIN_FAIL", "RtlCaptureContext,GetThreadContext", 1);
        Probe first, second;
        GSharedObjectTrackerData::MarkAcquire(first, GString("one"));
        // The description is given in WinAnsi encoding. Every form of the dump is expected to
        // carry the UTF-8 bytes built below.
        GSharedObjectTrackerData::MarkAcquire(second, GString("caf\xE9", GWinAnsiEncoding::GetInstance(), true));
        GBuffer buffer;
        GSharedObjectTrackerData::DumpOpenParsedStreams(buffer);
        GBuffer stream;
        {
            // The scope ends both stream objects before Text(stream) reads the buffer.
            GMemoryOutStream memory(stream);
            GText2BinStream text(memory, GUTF8Encoding::GetInstance());
            GSharedObjectTrackerData::DumpOpenParsedStreams(text);
        }
        const std::string file = mDebugFolder + "/open objects.txt";
        // The file is pre-filled with 5000 characters. The final comparison then shows that the
        // dump replaces the old content, leaving no tail of it.
        WriteFile(file, std::string(5000, 'x'));
        // The path is converted to Windows form and then to UTF-8 before being passed as a C
        // string.
        GSharedObjectTrackerData::DumpOpenParsedStreams(StandIn::ToUtf8(StandIn::ToWindowsPath(file)).c_str());
        // The three outputs are joined with '|', so one comparison checks all forms.
        return Text(buffer) + "|" + Text(stream) + "|" + ReadFile(file);
    });
    // Both keys have their home in slot 0: the first entry holds it, the
    // second the next slot.
    const std::string expected = Description("one") + Description("caf\xC3\xA9");
    EXPECT_EQ(written, expected + "|" + expected + "|" + expected);
}

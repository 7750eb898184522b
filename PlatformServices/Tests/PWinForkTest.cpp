#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GDict.h"
#include "GFileSupportBase.h"
#include "GForkBase.h"
#include "GTable.h"
#include "MacResourceTestSupport.h"
#include "PWinFileSupportImp.h"
#include "PWinForkImp.h"
#include "PWinForkInStream.h"
#include "PWinForkOutStream.h"

namespace {

using namespace MacResourceTest;
using StreamTest::ReadAll;

// The tests build, compare and open Forks of this type, each a path plus a PWinForkImp.
typedef GForkBase<PWinForkImp> Fork;

// Stream suffix used as a named fork; every operation on it is expected to fail rather than touch
// the file.
const char cZoneIdentifier[] = ":Zone.Identifier:$DATA";

class PWinForkTest : public MacResourceTestBase {
protected:
    // Builds a fork implementation whose only set state is its name, so tests can make named forks
    // and compare names.
    static PWinForkImp Named(const char* name)
    {
        PWinForkImp fork;
        fork.SetForkName(GString(name));
        return fork;
    }
};

TEST_F(PWinForkTest, APlainFileHasTheDataForkAlone)
{
    const GPathName file = WriteFile("plain.txt", "plain bytes");
    GTable<Fork*> forks;
    // CreateForks appends to the table. For a plain file it adds one fork with an empty name, the
    // data fork.
    GFileSupportBase<PWinFileSupportImp>::CreateForks(file, forks);
    ASSERT_EQ(forks.GetCount(), 1);
    EXPECT_TRUE(forks[0]->GetForkName().IsEmpty());
    EXPECT_EQ(forks[0]->GetPathName(), file);
    std::unique_ptr<GInStream> data(forks[0]->CreateInStream());
    EXPECT_EQ(ReadAll(*data, 100), "plain bytes");
    // Appended to what the table held; a missing file still has its data fork.
    PWinFileSupportImp::CreateForks(GPathName("C:/missing.txt"), forks);
    ASSERT_EQ(forks.GetCount(), 2);
    // The fork for the missing path equals a Fork made from the path alone, so its name is empty.
    EXPECT_EQ(*forks[1], Fork(GPathName("C:/missing.txt")));
    // The table holds pointers to Forks made by CreateForks, and they are deleted here.
    forks.DeleteAll();
}

TEST_F(PWinForkTest, NamedForksCannotBeOpenedHere)
{
    const GPathName file = WriteFile("plain.txt", "plain bytes");
    const Fork fork(file, Named(cZoneIdentifier));
    std::unique_ptr<GInStream> in(fork.CreateInStream());
    // The buffer starts non-empty so the test can see that a failed Read clears it.
    GBuffer out("garbage");
    EXPECT_EQ(in->Read(out, 10), -1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(in->Skip(5), -1);
    EXPECT_EQ(static_cast<PWinForkInStream&>(*in).GetLength(), 0);
    // Reset is called on a stream that never opened, to show it does not fail.
    in->Reset();
    std::unique_ptr<GOutStream> outStream(fork.CreateOutStream());
    EXPECT_EQ(outStream->Write(GBuffer("zone")), -1);
    // The refused write left the data fork as it was.
    EXPECT_EQ(ReadWhole(StandIn::DriveCFolder() + "/plain.txt"), "plain bytes");
    // No entry with a colon in its name appears beside the file, so the named fork did not turn
    // into a separate file.
    for (const auto& entry : std::filesystem::directory_iterator(StandIn::DriveCFolder()))
        EXPECT_EQ(entry.path().filename().string().find(':'), std::string::npos) << entry.path();
}

TEST_F(PWinForkTest, AFailedOpenIsTriedAgain)
{
    const GPathName file("C:/later.txt");
    // The file does not exist yet, so the first read and the length both fail.
    PWinForkInStream in(file, GString());
    GBuffer out;
    EXPECT_EQ(in.Read(out, 10), -1);
    EXPECT_EQ(in.GetLength(), 0);
    std::filesystem::create_directories(StandIn::DriveCFolder());
    {
        PWinForkOutStream target(file, GString());
        EXPECT_EQ(target.Write(GBuffer("now there")), 9);
        // While the writer is open the reader still cannot open the file, so its length stays 0.
        EXPECT_EQ(in.GetLength(), 0) << "the writer shares nothing while it is open";
    }
    // Once the writer has closed, the reader's next call opens the file and sees the 9 bytes.
    EXPECT_EQ(in.GetLength(), 9);
    EXPECT_EQ(ReadAll(in, 4), "now there");
}

TEST_F(PWinForkTest, DataForkReadsSkipsAndClones)
{
    const std::string bytes = "0123456789abcdefghij";
    const Fork fork(WriteFile("data.bin", bytes));
    std::unique_ptr<GInStream> in(fork.CreateInStream());
    auto& stream = static_cast<PWinForkInStream&>(*in);
    EXPECT_EQ(stream.GetLength(), 20);
    EXPECT_EQ(StreamTest::ReadSome(stream, 10), "0123456789");
    // The clone starts where the original stands, at byte 10, and reads on its own from there.
    std::unique_ptr<GInStream> clone(stream.CreateClone());
    EXPECT_EQ(ReadAll(*clone, 3), "abcdefghij") << "a clone continues at byte 10";
    EXPECT_EQ(stream.Skip(4), 4);
    // 10 bytes were read and 4 skipped, so only 6 of the 20 remain and a skip of 100 moves 6.
    EXPECT_EQ(stream.Skip(100), 6) << "only to the end";
    EXPECT_EQ(stream.Skip(1), 0);
    GBuffer out("garbage");
    // At the end Read returns -1 and empties the buffer instead of returning 0.
    EXPECT_EQ(stream.Read(out, 5), -1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(stream.Skip(0), 0);
    // Zero and negative skips move nothing and return 0.
    EXPECT_EQ(stream.Skip(-3), 0);
    // Reset goes back to byte 0, so all 20 bytes read again.
    stream.Reset();
    EXPECT_EQ(ReadAll(stream, 7), bytes);
}

TEST_F(PWinForkTest, WritingReplacesTheFork)
{
    // The old content is longer than what is written, so the final check shows the fork is
    // replaced, not overwritten in place.
    const Fork fork(WriteFile("out.bin", "old content that is long"));
    {
        std::unique_ptr<GOutStream> out(fork.CreateOutStream());
        EXPECT_EQ(out->Write(GBuffer()), -1) << "an empty buffer writes nothing";
        EXPECT_EQ(out->Write(GBuffer("new")), 3);
        EXPECT_EQ(out->Write(GBuffer(" bytes")), 6);
        // An output stream does not skip; Reset and Flush that follow leave the written bytes in
        // place.
        EXPECT_EQ(out->Skip(10), 0);
        out->Reset();
        out->Flush();
    }
    EXPECT_EQ(ReadWhole(StandIn::DriveCFolder() + "/out.bin"), "new bytes");
}

// A sparse data fork of 5 GB: positions and skips past 4 GB stay whole.
TEST_F(PWinForkTest, DataForksPastFourGigabytes)
{
    // 5,000,000,000 is past 2^32 = 4,294,967,296, so a 32-bit offset would wrap.
    const int64_t size = 5LL * 1000 * 1000 * 1000;
    const GPathName file = WriteFile("big.bin", "");
    const std::string posix = StandIn::DriveCFolder() + "/big.bin";
    const int fd = open(posix.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // ftruncate extends the file to 5 GB without writing the bytes in between, which read back as
    // zeros.
    ASSERT_EQ(ftruncate(fd, size), 0);
    ASSERT_EQ(pwrite(fd, "near the end", 12, size - 12), 12);
    close(fd);
    PWinForkInStream in(file, GString());
    EXPECT_EQ(in.GetLength(), size);
    // Skipping size - 20 leaves 20 bytes: 8 zero bytes, then the 12 written near the end.
    EXPECT_EQ(in.Skip(size - 20), size - 20);
    std::unique_ptr<GInStream> clone(in.CreateClone());
    EXPECT_EQ(ReadAll(in, 100), std::string(8, '\0') + "near the end");
    // The clone taken at size - 20 reads the same 20 bytes as the original.
    EXPECT_EQ(ReadAll(*clone, 5), std::string(8, '\0') + "near the end");
}

TEST_F(PWinForkTest, NamesParametersAndEquality)
{
    PWinForkImp fork = Named(cZoneIdentifier);
    GDict<GString, GString> params;
    // GetParams stores the fork name under the key ForkName.
    fork.GetParams(params);
    ASSERT_NE(params.Lookup(GString("ForkName")), nullptr);
    EXPECT_EQ(*params.Lookup(GString("ForkName")), GString(cZoneIdentifier));
    PWinForkImp other;
    EXPECT_TRUE(other != fork);
    other.SetParams(params);
    EXPECT_TRUE(other == fork);
    // An empty dictionary has no ForkName key, so SetParams leaves the name as it was.
    other.SetParams(GDict<GString, GString>());
    EXPECT_EQ(other.GetForkName(), GString(cZoneIdentifier)) << "no key: the name stays";
    EXPECT_TRUE(Named(":a:$DATA") != Named(":A:$DATA")) << "names compare exactly";
    const Fork a(GPathName("C:/x.txt"), fork);
    EXPECT_TRUE(a == Fork(GPathName("c:/X.TXT"), fork)) << "paths compare as paths do";
    EXPECT_TRUE(a != Fork(GPathName("C:/y.txt"), fork));
    // At the same path, a Fork with no name differs from one named with the zone suffix.
    EXPECT_TRUE(a != Fork(GPathName("C:/x.txt")));
}

}  // namespace

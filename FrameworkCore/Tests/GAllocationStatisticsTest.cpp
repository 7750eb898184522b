/*
 * Checks GAllocationStatistics through a probe subclass that returns its text report. The report
 * has one row per size up to the largest listed size, the running peak of live bytes and a count
 * of whole mebibytes requested; the tests also cover copying by assignment and the process-wide
 * instance it owns.
 */
#include <gtest/gtest.h>

#include <string>

#include "GAllocationStatistics.h"
#include "GBuffer.h"

namespace {

struct StatisticsProbe : GAllocationStatistics {
    std::string Report()
    {
        GBuffer text;
        WriteReport(text);
        // GBuffer's conversion to const char*, taken with the explicit length, turns the report
        // into a comparable string.
        return std::string(static_cast<const char*>(text), size_t(text.GetLength()));
    }
};

TEST(AllocationStatistics, ReportListsEverySizeUpToTheLargestRecorded)
{
    StatisticsProbe stats;
    char blocks[8];
    stats.RegisterBlock(&blocks[0], 2);
    stats.RegisterBlock(&blocks[1], 5);
    stats.RegisterBlock(&blocks[2], 2);
    stats.UnRegisterBlock(&blocks[0]);
    stats.RegisterBlock(&blocks[3], 2);  // two of size 2 alive again: max stays 2
    stats.RegisterBlock(&blocks[4], 5000);  // above 4,096: not listed
    // Peak live bytes go 2 + 5 + 2 = 9, back to 7, then 9 and 5,009 with the large block; size 2
    // was registered three times with at most two alive, so its peak is 2 x 2 = 4 bytes; sizes
    // never seen print only three columns.
    EXPECT_EQ(stats.Report(),
              "Num megabytes requested: 0\r\n"
              "Max bytes allocated: 5009\r\n"
              "Size\tMax\tNum\tMaxNumBytes\r\n"
              "0\t0\t0\r\n"
              "1\t0\t0\r\n"
              "2\t2\t3\t4\r\n"
              "3\t0\t0\r\n"
              "4\t0\t0\r\n"
              "5\t1\t1\t5\r\n");
}

TEST(AllocationStatistics, CountsMebibytesAndPeakBytes)
{
    StatisticsProbe stats;
    char blocks[4];
    stats.RegisterBlock(&blocks[0], 1048576);  // not more than one MiB yet
    stats.RegisterBlock(&blocks[1], 1048576);  // 2 MiB: one counted, one left over
    stats.UnRegisterBlock(&blocks[0]);
    stats.UnRegisterBlock(&blocks[0]);  // unknown by now: ignored
    stats.UnRegisterBlock(&blocks[3]);  // never registered: ignored
    stats.RegisterBlock(&blocks[2], 10);  // the remainder passes one MiB again
    const std::string report = stats.Report();
    // Both MiB blocks alive gave the 2,097,152 peak; afterwards only 1,048,576 + 10 bytes are
    // live.
    EXPECT_EQ(report.substr(0, report.find("Size")),
              "Num megabytes requested: 2\r\nMax bytes allocated: 2097152\r\n");
}

TEST(AllocationStatistics, CopiesCarryTheRecordsAndInstancesAreOwned)
{
    StatisticsProbe stats;
    char block;
    stats.RegisterBlock(&block, 3);
    StatisticsProbe copy;
    static_cast<GAllocationStatistics&>(copy) = stats;
    EXPECT_EQ(copy.Report(), stats.Report());
    copy.UnRegisterBlock(&block);
    copy.RegisterBlock(&block, 3);
    EXPECT_NE(copy.Report(), stats.Report()) << "the total of size 3 grew in the copy only";

    // The static instance must be unset when the test starts.
    EXPECT_EQ(GAllocationStatistics::GetInstance(), nullptr);
    GAllocationStatistics::SetInstance(new GAllocationStatistics);
    GAllocationStatistics::GetInstance()->RegisterBlock(&block, 8);
    GAllocationStatistics::SetInstance(new GAllocationStatistics);  // the first is deleted
    GAllocationStatistics::SetInstance(nullptr);
    EXPECT_EQ(GAllocationStatistics::GetInstance(), nullptr);
}

}  // namespace

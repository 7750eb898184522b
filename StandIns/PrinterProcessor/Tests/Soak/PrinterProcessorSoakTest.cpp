// Many jobs from two sending processes at once into one printer processor.
// PRINTER_PROCESSOR_SOAK_JOBS sets the jobs per sender (20 unless set; 100
// for the full run).
#include <cstdlib>

#include "../PrinterProcessorTestSupport.h"

using namespace PrinterProcessorTests;

TEST_F(PrinterProcessorTest, TwoSendersWithManyJobsEachLoseNoneAndDoubleNone)
{
    const char* setting = std::getenv("PRINTER_PROCESSOR_SOAK_JOBS");
    const int perSender = setting && std::atoi(setting) > 0 ? std::atoi(setting) : 20;
    ExpectTwoSendersDeliverEveryJobOnce(perSender);
}

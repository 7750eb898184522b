/*
 * Checks the end of an export: after a save-as tool sends for a registered Ostrane, a printer
 * processor watching a jobs folder must receive one job naming the action's PDF, the Ostrane as
 * printer and one copy, and nothing is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../StandIns/PrinterProcessor/Tests/PrinterProcessorTestSupport.h"
#include "GPPJob.h"
#include "GVPTSaveAsTool.h"
#include "WorkflowTestSupport.h"

using namespace ExportTests;

namespace {

class HandOff : public WorkflowTest {};

}  // namespace

TEST_F(HandOff, AfterASuccessfulExportTheListeningPrinterProcessorGetsThePDFAndNothingIsShown)
{
    RegisterOstranes({"Proof"});
    const std::string jobs = TestSandboxRoot() + "/jobs";
    std::filesystem::create_directories(jobs);
    PrinterProcessorTests::PrinterProcessor processor(jobs);
    ASSERT_NE(processor.ID(), 0);
    ScriptedAction action;
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(GString("Proof"));
    tool.Send();
    EXPECT_TRUE(Shown().empty());
    // The job file can appear after Send returns, so the folder is polled up to 400 times at 10
    // ms, about 4 s in all.
    for (int i = 0; i < 400 && PrinterProcessorTests::JobFiles(jobs).empty(); ++i)
        usleep(10000);
    const std::vector<std::string> files = PrinterProcessorTests::JobFiles(jobs);
    ASSERT_EQ(files.size(), 1u);
    const GPPJob job(Utf8(PrinterProcessorTests::ReadWholeFile(jobs + "/" + files[0])));
    EXPECT_TRUE(job.IsValid());
    EXPECT_EQ(job.GetJobPath(), action.GetOutputPath());
    EXPECT_EQ(Utf8Of(job.GetPrinterName()), "Proof");
    EXPECT_EQ(job.GetCopyCount(), 1);
}

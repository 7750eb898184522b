// The host's export action: each failing step with its text, the overrides it
// gives the host's export preferences, the fonts check, the output's name and
// folder, and the PDF the host writes, read with qpdf and poppler's tools.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>

#include "ExportHold.h"
#include "SaveAsTestSupport.h"

using namespace SaveAsTests;

namespace {

const char cSettingsAllOff[] = "";

// Listing's names include entries in subfolders, as the Meet test's listing shows, so a PDF in a
// five-digit subfolder counts too. Only names longer than ".pdf" itself qualify, and the match is
// case sensitive.
std::vector<std::string> PdfsBelow(const std::string& folder)
{
    std::vector<std::string> pdfs;
    for (const std::string& name : Listing(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            pdfs.push_back(name);
    return pdfs;
}

// Every record after the one at `index` gives a reference back.
bool OnlyReleasesAfter(const std::vector<HostSdk::LedgerRecord>& records, size_t index)
{
    // An index at or past the last record leaves nothing to check, so the result is true.
    for (size_t i = index + 1; i < records.size(); ++i)
        if (records[i].call != "Release")
            return false;
    return true;
}

class HostSaveAs : public SaveAsTest {};

}  // namespace

TEST_F(HostSaveAs, EachFailingStepGivesItsTextAsksNothingMoreAndLeavesNoPdf)
{
    // The package's PrinterFiles entry is a folder. It is used after the table for the
    // folder-as-job-options case.
    const std::string folderEntry = MakePackage(
        "folder-entry", {{"PrinterFiles/", ""}, {"Project/Project.prefs", ProjectSettings({})}}, Password());
    const struct {
        const char* name;
        const char* switches;
        const char* text;
        const char* failingCall;  // the last call before the releases
        // Null leaves the properties' own range, while an empty string sets an empty range, as in
        // the "empty range" case.
        const char* range;
        bool openDocument;
        // Null means the default job options.
        const char* jobOptions;
    } cases[] = {
        {"command", "CmdUtils::CreateCommand", "Plug-in Error: PDF Export command not found",
         "CmdUtils::CreateCommand", nullptr, true, nullptr},
        {"preferences", "9479", "Plug-in Error: Unable to retrieve PDF Export preferences",
         "QueryInterface", nullptr, true, nullptr},
        {"malformed", "",
         "Plug-in Error: Unable to read job options. Reselect the job options setting under the "
         "Printer tab and recreate the Ostrane again.",
         "ReadJobOptions", nullptr, true, "HostSdk job options 1\nname A\nspreads perhaps\n"},
        {"file data", "3587", "Plug-in Error: Unable to retrieve system file data", "QueryInterface",
         nullptr, true, nullptr},
        {"document", "", "Plug-in Error: No current document", "QueryFrontDocument", nullptr, false,
         nullptr},
        {"empty range", "", "Plug-in Error: Pages", "GetPageUIDListFromRange", "", true, nullptr},
        {"absent pages", "", "Plug-in Error: Pages", "Length", "7-9", true, nullptr},
        {"page list", "90904", "Plug-in Error: Unable to execute PDF Export command", "QueryInterface",
         nullptr, true, nullptr},
        {"fonts", "44804", "Plug-in Error: Can't retrieve all fonts used in the document.",
         "QueryInterface", nullptr, true, nullptr},
        {"process", "CmdUtils::ProcessCommand", "Plug-in Error: Unable to execute PDF Export command",
         "CmdUtils::ProcessCommand", nullptr, true, nullptr},
        {"writer", "PDFExport::Write@3", "Plug-in Error: Unable to execute PDF Export command",
         "CmdUtils::ProcessCommand", nullptr, true, nullptr},
    };
    // Each case registers a new name (Ostrane1, Ostrane2, and so on), so no case reads another's
    // settings or output folder.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ostrane = "Ostrane" + std::to_string(++n);
        Register(ostrane, ProjectSettings({}), c.jobOptions ? c.jobOptions : DefaultJobOptions());
        // Every document is closed first, so the "document" case, which opens none, finds no front
        // document.
        while (HostSdk::HostState::Get().CloseFrontDocument()) {
        }
        if (c.openDocument)
            Open(Document("Doc.indd", 3));
        // A fresh action for each case, so no error text or output path carries over.
        GIDCSPSaveAsAction action;
        GVPTSaveAsProperties properties{Utf8(ostrane)};
        if (c.range != nullptr)
            properties.SetPageRange(Utf8(c.range));
        // Cases with an empty switch string fail through their data alone: malformed job options,
        // no open document, or a bad page range.
        ASSERT_TRUE(HostSdk::FailureSwitches::Get().Set(c.switches));
        HostSdk::Ledger::Get().Clear();
        EXPECT_FALSE(action.SaveAs(properties, Folder(ostrane)));
        HostSdk::FailureSwitches::Get().Clear();
        EXPECT_EQ(Utf8Of(action.GetErrorText()), c.text);
        const auto records = Records();
        // failing ends at the last matching record. It stays at records.size() when the call is
        // absent, and the assertion below catches that.
        size_t failing = records.size();
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].call == c.failingCall)
                failing = i;
        ASSERT_LT(failing, records.size()) << HostSdk::Ledger::Get().GetText();
        // After the failing call only Release records may follow, so the action asks the host
        // nothing more once a step fails.
        EXPECT_TRUE(OnlyReleasesAfter(records, failing)) << HostSdk::Ledger::Get().GetText();
        // Every failure must also leave the ledger balanced, no PDF in the output folder and an
        // empty output path.
        EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced()) << HostSdk::Ledger::Get().GetSummary();
        EXPECT_TRUE(PdfsBelow(PosixOf(Folder(ostrane))).empty());
        EXPECT_TRUE(action.GetOutputPath().IsEmpty());
    }

    // Job options that are a folder (the package's folder entry) are refused
    // by the host like malformed ones.
    WriteRegistry("[[\"key\", {\"ActorName\": \"Folder\", \"ContextFilePath\": \"" +
                  Utf8Of(PathOf(folderEntry).GetCrossPlatformString()) + "\", \"IsPlugin\": \"true\"}]]");
    GIDCSPSaveAsAction action;
    // The registry's ContextFilePath points at the package's folder entry. The export must fail
    // with the same text as malformed job options and end on a Release.
    EXPECT_FALSE(Export(action, "Folder"));
    EXPECT_EQ(Utf8Of(action.GetErrorText()),
              "Plug-in Error: Unable to read job options. Reselect the job options setting under the "
              "Printer tab and recreate the Ostrane again.");
    EXPECT_EQ(Records().back().call, "Release");
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
}

TEST_F(HostSaveAs, TheBleedModesMarksOffsetsAndWeightsReachTheExportPreferences)
{
    // Registers a fresh name, exports it and returns the calls recorded under 9479 without the
    // first one. Spreads in the job options is on only when the second argument is given.
    const auto prefsCalls = [&](const std::string& settings, const char* jobOptionsSpreads = nullptr) {
        // Static, so names stay distinct across every call of the lambda in this test.
        static int n = 0;
        const std::string ostrane = "Modes" + std::to_string(++n);
        HostSdk::JobOptions options;
        options.name = "Press Quality";
        options.spreads = jobOptionsSpreads != nullptr;
        Register(ostrane, settings, options.Format());
        GIDCSPSaveAsAction action;
        EXPECT_TRUE(Export(action, ostrane)) << Utf8Of(action.GetErrorText());
        EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
        std::vector<Call> calls = CallsOf(9479);
        EXPECT_FALSE(calls.empty());
        if (!calls.empty())
            calls.erase(calls.begin());  // ReadJobOptions, checked elsewhere
        return calls;
    };
    // Every export in this test uses this one two-page document.
    Open(Document("Modes.indd", 2));
    // Mode 1: the four values, top, inside, outside, bottom.
    EXPECT_EQ(prefsCalls(ProjectSettings({{"BleedChoice", "BleedValueSet"},
                                          {"BleedTopValue", "9"},
                                          {"BleedBottomValue", "8.5"},
                                          {"BleedInsideValue", "3"},
                                          {"BleedOutsideValue", "0"}})),
              (std::vector<Call>{{"SetPDFExUseDocumentBleed", "0"},
                                 {"SetPDFExBleedTop", "&9"},
                                 {"SetPDFExBleedInside", "&3"},
                                 {"SetPDFExBleedOutside", "&0"},
                                 {"SetPDFExBleedBottom", "&8.5"},
                                 {"SetPDFExMarkLineWeight", "&0.25"},
                                 {"GetPDFExReaderSpreads", ""}}));
    // Mode 2: the document's bleed.
    EXPECT_EQ(prefsCalls(ProjectSettings({{"BleedChoice", "BleedUseDocSettingsSet"}})),
              (std::vector<Call>{{"SetPDFExUseDocumentBleed", "1"},
                                 {"SetPDFExMarkLineWeight", "&0.25"},
                                 {"GetPDFExReaderSpreads", ""}}));
    // Mode 0 with every mark off: only the weight, 0.25. "PrinterMarks" is not read.
    EXPECT_EQ(prefsCalls(ProjectSettings({{"BleedChoice", "BleedNotSet"}, {"PrinterMarks", "true"}})),
              (std::vector<Call>{{"SetPDFExMarkLineWeight", "&0.25"}, {"GetPDFExReaderSpreads", ""}}));
    // Every mark on, set in the order the action sets them (slug, spreads,
    // crop, bleed, registration, colour bars, page information), and a
    // positive offset by value.
    EXPECT_EQ(prefsCalls(ProjectSettings({{"BleedSlugArea", "true"},
                                          {"PrintSpreads", "true"},
                                          {"Trim", "true"},
                                          {"Bleed", "true"},
                                          {"PrinterRegistration", "true"},
                                          {"ColorBars", "true"},
                                          {"PageInfo", "true"},
                                          {"MarkOffset", "6.5"},
                                          {"MarkWeight", "MarkWeight050"}})),
              (std::vector<Call>{{"SetPDFExIncludeSlug", "1"},
                                 {"SetPDFExReaderSpreads", "1"},
                                 {"SetPDFExCropMarks", "1"},
                                 {"SetPDFExBleedMarks", "1"},
                                 {"SetPDFExRegistrationMarks", "1"},
                                 {"SetPDFExColorBars", "1"},
                                 {"SetPDFExPageInformationMarks", "1"},
                                 {"SetPDFExMarksOffset", "&6.5"},
                                 {"SetPDFExMarkLineWeight", "&0.5"},
                                 {"GetPDFExReaderSpreads", ""}}));
    // Offsets 0 and negative leave the job options' offset; the weights.
    const struct {
        // Settings for one case. Offsets of 0 and -3 add no SetPDFExMarksOffset call, leaving only
        // the weight call.
        std::vector<std::pair<std::string, std::string>> settings;
        // The expected SetPDFExMarkLineWeight argument, written as the ledger records it.
        const char* weight;
    } weights[] = {
        {{{"MarkOffset", "0"}, {"MarkWeight", "MarkWeight0125"}}, "&0.125"},
        {{{"MarkOffset", "-3"}, {"MarkWeight", "MarkWeight025"}}, "&0.25"},
        {{{"MarkWeight", "MarkWeight050"}}, "&0.5"},
        {{{"MarkWeight", "MarkWeight075"}}, "&0.25"},
    };
    // MarkWeight075 gives the same 0.25 as MarkWeight025, and as no weight setting at all in the
    // modes above. MarkWeight050 gives 0.5, and MarkWeight0125 gives 0.125.
    for (const auto& w : weights)
        EXPECT_EQ(prefsCalls(ProjectSettings(w.settings)),
                  (std::vector<Call>{{"SetPDFExMarkLineWeight", w.weight}, {"GetPDFExReaderSpreads", ""}}));
}

TEST_F(HostSaveAs, ThePageListsFlagFollowsTheSpreadsTheHostAnswers)
{
    Open(Document("Spreads.indd", 2));
    const struct {
        const char* settingsSpreads;
        bool jobOptionsSpreads;
        const char* flag;
    } cases[] = {{"false", false, "0"}, {"true", false, "1"}, {"false", true, "1"}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string ostrane = "Spreads" + std::to_string(++n);
        HostSdk::JobOptions options;
        options.name = "Spreads";
        options.spreads = c.jobOptionsSpreads;
        Register(ostrane, ProjectSettings({{"PrintSpreads", c.settingsSpreads}}), options.Format());
        GIDCSPSaveAsAction action;
        ASSERT_TRUE(Export(action, ostrane)) << Utf8Of(action.GetErrorText());
        const std::vector<Call> pageList = CallsOf(90904);
        // Calls on 90904 must be exactly InitializeFrom and then SetName with the document's name.
        ASSERT_EQ(pageList.size(), 2u);
        EXPECT_EQ(pageList[0].call, "InitializeFrom");
        // The flag is the last argument of InitializeFrom, the text after its final ", ".
        EXPECT_EQ(pageList[0].arguments.substr(pageList[0].arguments.rfind(", ") + 2), c.flag)
            << pageList[0].arguments;
        EXPECT_EQ(pageList[1], (Call{"SetName", "\"Spreads.indd\""}));
    }
}

TEST_F(HostSaveAs, MissingFontsAreListedOneALine)
{
    Register("Fonts", ProjectSettings({}));
    HostSdk::DocumentDescription document = Document("Fonts.indd");
    // The expected text lists exactly the fonts flagged true, so only Minion Pro appears.
    document.fonts = {{"Minion Pro", true}, {"Myriad", false}};
    Open(document);
    GIDCSPSaveAsAction action;
    EXPECT_FALSE(Export(action, "Fonts"));
    EXPECT_EQ(Utf8Of(action.GetErrorText()),
              "Plug-in Error: Font is Missing! Correct the following font and try again:\n    1. Minion Pro\n");
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
    EXPECT_EQ(Records().back().call, "Release");
    EXPECT_TRUE(PdfsBelow(PosixOf(Folder("Fonts"))).empty());

    // The third name is given as UTF-8 bytes and must come through byte for byte, as entry 2 with
    // plural wording.
    document.fonts = {{"Minion Pro", true}, {"Myriad", false}, {"\xE6\x98\x8E\xE6\x9C\x9D", true}};
    // The changed description is opened again, and the same action object is reused for the second
    // export.
    Open(document);
    EXPECT_FALSE(Export(action, "Fonts"));
    EXPECT_EQ(Utf8Of(action.GetErrorText()),
              "Plug-in Error: Fonts are Missing! Correct the following fonts and try again:\n"
              "    1. Minion Pro\n    2. \xE6\x98\x8E\xE6\x9C\x9D\n");
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
    // No command ran.
    for (const auto& record : Records())
        EXPECT_NE(record.call, "CmdUtils::ProcessCommand");
}

TEST_F(HostSaveAs, ThePdfIsNamedAfterTheDocumentAndASecondExportGoesToANewSubfolder)
{
    Register("Names", ProjectSettings({}));
    Open(Document("Brochure.final.indd"));
    GIDCSPSaveAsAction action;
    ASSERT_TRUE(Export(action, "Names")) << Utf8Of(action.GetErrorText());
    // Only the last extension is replaced, so "Brochure.final.indd" becomes "Brochure.final.pdf"
    // directly in the folder.
    const GPathName first = action.GetOutputPath();
    EXPECT_EQ(first, Folder("Names") / GPathName("Brochure.final.pdf"));
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
    const std::string bytes = ReadWholeFile(PosixOf(first));
    ASSERT_FALSE(bytes.empty());

    // The name is now taken, so the second export lands in a five-digit subfolder of the same
    // folder. The first file's bytes stay untouched.
    ASSERT_TRUE(Export(action, "Names")) << Utf8Of(action.GetErrorText());
    const GPathName second = action.GetOutputPath();
    EXPECT_EQ(Utf8Of(second.GetLeaf()), "Brochure.final.pdf");
    EXPECT_EQ(second.GetBranch().GetBranch(), Folder("Names"));
    EXPECT_TRUE(IsFiveDigitFolder(Utf8Of(second.GetBranch().GetLeaf()) + "/"));
    EXPECT_EQ(ReadWholeFile(PosixOf(first)), bytes);
    EXPECT_FALSE(ReadWholeFile(PosixOf(second)).empty());
}

TEST_F(HostSaveAs, AnExportWhoseNameWasTakenBeforeTheHostWroteGoesOnInANewSubfolder)
{
    Register("Meet", ProjectSettings({}));
    Open(Document("Brochure.indd", 2));
    const std::string lone = PosixOf(Folder("Meet") / GPathName("Brochure.pdf"));
    const std::string theirs = "%PDF-1.4 another export's PDF\n";
    // While the host holds this export's whole file before its rename,
    // another export of the document takes the name; then the host goes on.
    const std::string gate = TestSandboxRoot() + "/gate";
    HostSdk::ExportHold::Get().Set(gate);
    // Set once the export returns, so the other thread stops waiting and join cannot hang if the
    // host never held.
    std::atomic<bool> exported{false};
    std::thread other([&] {
        while (!std::filesystem::exists(gate + ".held") && !exported)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The rival file is written before the gate, so the name is already taken when the host
        // resumes.
        TestIO::WriteWholeFile(lone, theirs);
        TestIO::WriteWholeFile(gate, "");
    });
    GIDCSPSaveAsAction action;
    const bool exportedWell = Export(action, "Meet");
    exported = true;
    other.join();
    // The hold is cleared before any assertion that could end the test early.
    HostSdk::ExportHold::Get().Clear();
    ASSERT_TRUE(exportedWell) << Utf8Of(action.GetErrorText()) << HostSdk::Ledger::Get().GetText();

    // The other's PDF stays; this one went into a new five-digit folder.
    EXPECT_EQ(ReadWholeFile(lone), theirs);
    const GPathName output = action.GetOutputPath();
    EXPECT_EQ(Utf8Of(output.GetLeaf()), "Brochure.pdf");
    EXPECT_EQ(output.GetBranch().GetBranch(), Folder("Meet"));
    const std::string subfolder = Utf8Of(output.GetBranch().GetLeaf()) + "/";
    EXPECT_TRUE(IsFiveDigitFolder(subfolder)) << subfolder;
    // Exactly three entries: the rival PDF, the new subfolder, and this export's PDF inside it.
    EXPECT_EQ(Listing(PosixOf(Folder("Meet"))),
              (std::set<std::string>{"Brochure.pdf", subfolder, subfolder + "Brochure.pdf"}));
    const RunResult check = RunProgram({"qpdf", "--check", PosixOf(output)});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.error;
    // The same command, told the new file, ran once more.
    std::vector<std::string> steps;
    // In order, the Set and ProcessCommand results show the command refused because the file
    // existed, then run again after a second Set and succeeding.
    for (const auto& record : Records())
        if (record.call == "Set" || record.call == "CmdUtils::ProcessCommand")
            steps.push_back(record.call + " " + record.result);
    EXPECT_EQ(steps, (std::vector<std::string>{"Set set", "CmdUtils::ProcessCommand kFailure: the file exists",
                                               "Set set", "CmdUtils::ProcessCommand kSuccess"}));
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced()) << HostSdk::Ledger::Get().GetSummary();

    // A host that fails for another reason, with the name still free, is
    // not asked again, and no subfolder is made.
    std::filesystem::remove_all(PosixOf(Folder("Meet")));
    ASSERT_TRUE(HostSdk::FailureSwitches::Get().Set("PDFExport::Write@2"));
    GIDCSPSaveAsAction failing;
    // The export fails through the PDFExport::Write switch. A single ProcessCommand and an empty
    // folder show no retry and no subfolder.
    EXPECT_FALSE(Export(failing, "Meet"));
    EXPECT_EQ(Utf8Of(failing.GetErrorText()), "Plug-in Error: Unable to execute PDF Export command");
    EXPECT_EQ(Listing(PosixOf(Folder("Meet"))), std::set<std::string>());
    size_t runs = 0;
    for (const auto& record : Records())
        runs += record.call == "CmdUtils::ProcessCommand";
    EXPECT_EQ(runs, 1u);
}

TEST_F(HostSaveAs, HostileDocumentNamesStayInsideTheFolder)
{
    Register("Hostile", ProjectSettings({}));
    const std::string folder = PosixOf(Folder("Hostile"));
    // The names hold parent references with either slash, a drive prefix, a colon, a reserved
    // device name, and bare ".." or "/".
    const char* names[] = {"..\\..\\evil.indd", "a/../../b.indd", "C:\\Windows\\x.indd", "name:stream.indd",
                           "CON.indd",         "..",             "/",                  "x\\..\\..\\y.indd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Open(Document(name));
        GIDCSPSaveAsAction action;
        ASSERT_TRUE(Export(action, "Hostile")) << Utf8Of(action.GetErrorText());
        const std::string pdf = PosixOf(action.GetOutputPath());
        // The path relative to the folder must be a single component other than "..", which places
        // the PDF directly in the folder.
        const std::filesystem::path relative = std::filesystem::relative(pdf, folder);
        EXPECT_EQ(std::distance(relative.begin(), relative.end()), 1) << pdf;
        EXPECT_NE(relative.begin()->string(), "..") << pdf;
        EXPECT_TRUE(std::filesystem::is_regular_file(pdf)) << pdf;
        // Closing the document and removing the PDF lets each name export to a free name in the
        // same folder.
        HostSdk::HostState::Get().CloseFrontDocument();
        std::filesystem::remove(pdf);
    }
}

TEST_F(HostSaveAs, ThePdfHasTheChosenPagesTheBoxesAndTheJobOptions)
{
    HostSdk::JobOptions options;
    options.name = "Proof (Digital)";
    // Crop marks come from the job options. The settings' MarkOffset of 10 is the offset the
    // expected boxes below are built on, not the job options' 4.
    options.cropMarks = true;
    options.markOffset = 4;
    Register("Pdf",
             ProjectSettings({{"BleedChoice", "BleedValueSet"},
                              {"BleedTopValue", "9"},
                              {"BleedBottomValue", "6"},
                              {"BleedInsideValue", "3"},
                              {"BleedOutsideValue", "12"},
                              {"MarkOffset", "10"}}),
             options.Format());
    HostSdk::DocumentDescription document = Document("Pages.indd", 4);
    document.pageWidth = 500;
    document.pageHeight = 700;
    Open(document);
    GIDCSPSaveAsAction action;
    // Pages 3 and 1, in that order. The PDF must hold two pages, with page 3's text first.
    ASSERT_TRUE(Export(action, "Pdf", "3,1")) << Utf8Of(action.GetErrorText());
    const std::string pdf = PosixOf(action.GetOutputPath());

    const RunResult check = RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.error;
    // Bleed (top 9, bottom 6, inside 3, outside 12), no slug, crop marks on
    // from the job options at offset 10: 30 pt of marks' room on every side.
    const RunResult boxes = RunProgram({"pdfinfo", "-box", "-f", "1", "-l", "1", pdf});
    std::map<std::string, std::string> box;
    // Maps each box name pdfinfo prints for page 1 to its four numbers as printed.
    const std::regex line("Page +1 (\\w+)Box: +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+)");
    for (std::sregex_iterator it(boxes.output.begin(), boxes.output.end(), line), end; it != end; ++it)
        box[(*it)[1]] = (*it)[2].str() + " " + (*it)[3].str() + " " + (*it)[4].str() + " " + (*it)[5].str();
    // Media is the 500 by 700 trim plus 30 on every side: 500+60 gives 560 and 700+60 gives 760.
    // The trim box therefore starts at 30,30.
    EXPECT_EQ(box["Media"], "0.00 0.00 560.00 760.00") << boxes.output;
    EXPECT_EQ(box["Trim"], "30.00 30.00 530.00 730.00") << boxes.output;
    // The bleed box grows the trim box by the settings. The left edge is 30-3=27 with the inside
    // value, and the right edge 530+12=542 with the outside value. The bottom is 30-6=24 and the
    // top 730+9=739.
    EXPECT_EQ(box["Bleed"], "27.00 24.00 542.00 739.00") << boxes.output;
    EXPECT_NE(boxes.output.find("Pages:           2\n"), std::string::npos) << boxes.output;
    const RunResult text = RunProgram({"pdftotext", pdf, "-"});
    const size_t three = text.output.find("Page 3");
    const size_t one = text.output.find("Page 1");
    ASSERT_NE(three, std::string::npos) << text.output;
    ASSERT_NE(one, std::string::npos) << text.output;
    EXPECT_LT(three, one);

    const RunResult trailer = RunProgram({"qpdf", "--show-object=trailer", pdf});
    std::smatch info;
    // The trailer's /Info reference gives the object number of the information dictionary, which
    // is then shown on its own.
    ASSERT_TRUE(std::regex_search(trailer.output, info, std::regex("/Info ([0-9]+) 0 R"))) << trailer.output;
    const RunResult dictionary = RunProgram({"qpdf", "--show-object=" + info[1].str(), pdf});
    // The parentheses in the job options name appear backslash-escaped inside the PDF string.
    EXPECT_NE(dictionary.output.find("/JobOptions (Proof \\(Digital\\))"), std::string::npos)
        << dictionary.output;
    EXPECT_NE(dictionary.output.find("/Title (Pages.indd)"), std::string::npos) << dictionary.output;
}

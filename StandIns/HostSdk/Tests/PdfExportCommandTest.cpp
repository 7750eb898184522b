// The host's PDF export command: its faces, the job options it reads, the
// overrides, and the PDF it writes, checked with qpdf and poppler's tools.
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "CmdUtils.h"
#include "ExportHold.h"
#include "HostSdkFixture.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IOutputPages.h"
#include "IPDFExportPrefs.h"
#include "IPageList.h"
#include "ISysFileData.h"
#include "JobOptions.h"
#include "StandIn.h"
#include "TestChild.h"
#include "TestSandbox.h"
#include "ToolRunner.h"
#include "UIDList.h"
#include "Utf8Text.h"
#include "UtilsBoss.h"

using HostSdk::FailureSwitches;
using HostSdk::HostState;
using HostSdk::JobOptions;
using HostSdk::Ledger;

namespace {

// The helper asserts the stream is still good after writing; ASSERT_TRUE in a void helper only
// returns from the helper, so a caller such as SetUp carries on after a failed write, with the
// failure recorded.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string, which a
// test comparing contents then sees as a mismatch.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// lstat does not follow symbolic links, so a link counts as present even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// Names come in readdir's order, unsorted, without "." and ".."; a folder that cannot be opened
// gives an empty list, so the emptiness checks below would also pass for a missing folder.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// A file of the sandbox by its Windows path, as the plug-in names it.
IDFile WindowsFile(const std::string& posix)
{
    const std::u16string path = StandIn::ToWindowsPath(posix);
    return IDFile(PMString(path.c_str(), static_cast<int32_t>(path.size())));
}

// The boxes of page 1 as pdfinfo -box prints them ("0.00 0.00 630.00 810.00").
std::map<std::string, std::string> PageBoxes(const std::string& pdf, int page = 1)
{
    // pdfinfo is limited to one page (first and last both set to it), so the regex below sees only
    // that page's boxes.
    const ToolResult info = RunTool({"pdfinfo", "-box", "-f", std::to_string(page), "-l",
                                     std::to_string(page), pdf});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    std::map<std::string, std::string> boxes;
    // Each match keys the box by its name without "Box" and joins the four numbers with single
    // spaces, whatever padding pdfinfo uses: a line for TrimBox with 15.00 36.00 615.00 836.00
    // gives boxes["Trim"] = "15.00 36.00 615.00 836.00".
    const std::regex line("Page +[0-9]+ (\\w+)Box: +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+)");
    for (std::sregex_iterator it(info.out.begin(), info.out.end(), line), end; it != end; ++it)
        boxes[(*it)[1]] = (*it)[2].str() + " " + (*it)[3].str() + " " + (*it)[4].str() + " " +
                          (*it)[5].str();
    return boxes;
}

// Two decimals, as pdfinfo prints them, so boxes compare as plain strings: BoxText(2.5, 1, 602.5,
// 801) gives "2.50 1.00 602.50 801.00".
std::string BoxText(double x0, double y0, double x1, double y1)
{
    char text[128];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", x0, y0, x1, y1);
    return text;
}

// The Info dictionary as qpdf shows it.
std::string InfoDictionary(const std::string& pdf)
{
    // Two qpdf runs: the trailer is shown to find the Info object's number, then that object
    // itself is shown.
    const ToolResult trailer = RunTool({"qpdf", "--show-object=trailer", pdf});
    EXPECT_EQ(trailer.exitCode, 0) << trailer.err;
    std::smatch match;
    // Without an Info reference the failure is non-fatal, and the empty result makes every
    // caller's find fail as well.
    if (!std::regex_search(trailer.out, match, std::regex("/Info ([0-9]+) 0 R"))) {
        ADD_FAILURE() << "no Info in " << trailer.out;
        return std::string();
    }
    const ToolResult info = RunTool({"qpdf", "--show-object=" + match[1].str(), pdf});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    return info.out;
}

// Both the exit status and qpdf's clean-check message are required.
void ExpectQpdfCheckPasses(const std::string& pdf)
{
    const ToolResult check = RunTool({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
        << check.out;
}

class PdfExportCommandTest : public HostSdkTest {
protected:
    void SetUp() override
    {
        HostSdkTest::SetUp();
        // The drive C folder's mkdir result is not checked, while the Export folder must be
        // created fresh, so each test starts with an empty output folder.
        fFolder = StandIn::DriveCFolder() + "/Export";
        ::mkdir(StandIn::DriveCFolder().c_str(), 0700);
        ASSERT_EQ(::mkdir(fFolder.c_str(), 0700), 0);
        // Each test starts from job options with only the name set; WriteJobOptions replaces this
        // file before a test's exports read it.
        fJobOptions = TestSandboxRoot() + "/press.joboptions";
        JobOptions options;
        options.name = "Press Quality";
        WriteFile(fJobOptions, options.Format());
    }
    void TearDown() override
    {
        // Gives back every reference collected by Open, Command and Face before the base fixture
        // tears down.
        for (IPMUnknown* held : fHeld)
            held->Release();
        fHeld.clear();
        HostSdkTest::TearDown();
    }

    void WriteJobOptions(const JobOptions& options) { WriteFile(fJobOptions, options.Format()); }

    IDocument* Open(const HostSdk::DocumentDescription& description)
    {
        // The document just opened is taken as the front one; its reference goes into fHeld, while
        // the utilities are released at once.
        HostState::Get().OpenDocument(description);
        auto* utils = static_cast<IDocumentUtils*>(UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID));
        IDocument* document = utils->QueryFrontDocument();
        utils->Release();
        fHeld.push_back(document);
        return document;
    }
    ICommand* Command()
    {
        // A null command is returned without being recorded for TearDown.
        ICommand* command = CmdUtils::CreateCommand(CmdUtils::kPDFExportCmdBoss);
        if (command != nullptr)
            fHeld.push_back(command);
        return command;
    }
    template <class Interface>
    Interface* Face(IPMUnknown* object)
    {
        // Like Command, Face records only a non-null result for release in TearDown.
        auto* face = static_cast<Interface*>(object->QueryInterface(Interface::kDefaultIID));
        if (face != nullptr)
            fHeld.push_back(face);
        return face;
    }

    // The plug-in's way through the command: job options, then the settings
    // `adjust` makes, the output file, the pages of the range text (or all),
    // the name; the result of ProcessCommand.
    ErrorCode Export(IDocument* document, const std::string& leaf, const char* range = nullptr,
                     void (*adjust)(IPDFExportPrefs*) = nullptr)
    {
        // The faces are filled in the order the plug-in uses; -1 and -2 mark a failed job-options
        // read or range parse, so a failure before ProcessCommand can be told apart by its value.
        ICommand* command = Command();
        auto* prefs = Face<IPDFExportPrefs>(command);
        if (prefs->ReadJobOptions(WindowsFile(fJobOptions)) != kSuccess)
            return -1;
        // adjust runs after the read, so its settings override what the job options gave.
        if (adjust != nullptr)
            adjust(prefs);
        Face<ISysFileData>(command)->Set(WindowsFile(fFolder + "/" + leaf));
        auto* pages = Face<IPageList>(document);
        UIDList list(GetDataBase(document));
        if (range != nullptr) {
            // Any nonzero result from the range parse stops the export with -2 before the output
            // pages are set.
            if (pages->GetPageUIDListFromRange(range, &list, 0) != 0)
                return -2;
        } else {
            // Without a range every page goes in, in page-list order.
            for (int32_t i = 0, count = pages->GetPageCount(); i < count; ++i)
                list.Append(pages->GetNthPageUID(i));
        }
        auto* output = Face<IOutputPages>(command);
        // The spreads flag is read after adjust, so an adjust that sets reader spreads to 1 also
        // makes the page list spreads, which the all.pdf export checks as "/PageListSpreads true".
        output->InitializeFrom(list, prefs->GetPDFExReaderSpreads() == 1 ? kTrue : kFalse);
        PMString name;
        document->GetName(name);
        // The document's name becomes the output's name, which pdfinfo later shows as the Title.
        output->SetName(name);
        return CmdUtils::ProcessCommand(command);
    }

    std::string fFolder;
    std::string fJobOptions;
    // One reference per entry, each released once in TearDown.
    std::vector<IPMUnknown*> fHeld;
};

}  // namespace

TEST_F(PdfExportCommandTest, TheExportCommandHasItsThreeFacesAndGoesWithTheLastReference)
{
    // Created directly, not through Command, so this reference is not in fHeld and the test
    // releases it by hand.
    ICommand* command = CmdUtils::CreateCommand(CmdUtils::kPDFExportCmdBoss);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(LastRecord().call, "CmdUtils::CreateCommand");
    // The ledger's last record is the creation, with a reference count of 1.
    EXPECT_EQ(LastRecord().reference, 1);
    auto* prefs = static_cast<IPDFExportPrefs*>(command->QueryInterface(IPDFExportPrefs::kDefaultIID));
    auto* file = static_cast<ISysFileData*>(command->QueryInterface(ISysFileData::kDefaultIID));
    // IOutputPages is asked of the prefs face rather than the command: one face reaches another
    // face of the same command.
    auto* pages = static_cast<IOutputPages*>(prefs->QueryInterface(IOutputPages::kDefaultIID));
    ASSERT_NE(prefs, nullptr);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->QueryInterface(1324), nullptr);
    // The command given back first: its faces keep the group alive.
    command->Release();
    // After the command's own Release the prefs face still reads job options, since the three face
    // references remain.
    EXPECT_EQ(prefs->ReadJobOptions(WindowsFile(fJobOptions)), kSuccess);
    file->Release();
    pages->Release();
    prefs->Release();
    // With the command and its three faces all released, the ledger must balance.
    EXPECT_TRUE(Ledger::Get().IsBalanced()) << Ledger::Get().GetSummary();

    EXPECT_EQ(CmdUtils::CreateCommand(9478), nullptr);
    // Each of these switches, set in turn, makes creating the export command give null.
    for (const char* switches : {"CmdUtils::CreateCommand", "20020"}) {
        ASSERT_TRUE(FailureSwitches::Get().Set(switches));
        EXPECT_EQ(CmdUtils::CreateCommand(CmdUtils::kPDFExportCmdBoss), nullptr) << switches;
    }
    FailureSwitches::Get().Clear();
    // A face switched off is null; the others stay.
    ASSERT_TRUE(FailureSwitches::Get().Set("90904"));
    // With this switch set the command is still created; its IOutputPages face answers null.
    command = Command();
    EXPECT_EQ(command->QueryInterface(IOutputPages::kDefaultIID), nullptr);
    EXPECT_NE(Face<ISysFileData>(command), nullptr);
    EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kFailure);
}

TEST_F(PdfExportCommandTest, JobOptionsThatCannotBeReadGiveTheirCodeAndKeepTheValues)
{
    // A folder, a file over the size limit and a malformed one give codes 3, 4 and 5; each
    // unreachable path, the empty one included, gives 2.
    const std::string folder = TestSandboxRoot() + "/options-folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string malformed = TestSandboxRoot() + "/malformed.joboptions";
    WriteFile(malformed, "HostSdk job options 1\nname A\nspreads maybe\n");
    const std::string large = TestSandboxRoot() + "/large.joboptions";
    // The comment line alone holds kMaxFileBytes characters, so with the header the file is over
    // the limit whatever the header's length.
    WriteFile(large, "HostSdk job options 1\nname A\n#" + std::string(JobOptions::kMaxFileBytes, 'x'));
    const struct {
        IDFile file;
        ErrorCode code;
    } cases[] = {
        {WindowsFile(TestSandboxRoot() + "/none.joboptions"), 2},
        {WindowsFile(TestSandboxRoot() + "/no-folder/a.joboptions"), 2},
        {IDFile(PMString("Q:\\unmapped\\a.joboptions")), 2},
        {IDFile(PMString("")), 2},
        {WindowsFile(folder), 3},
        {WindowsFile(large), 4},
        {WindowsFile(malformed), 5},
    };
    JobOptions spreads;
    spreads.name = "Spreads";
    spreads.spreads = true;
    // A successful read with spreads on comes first, so each failed read below can be shown to
    // keep the value 1.
    WriteJobOptions(spreads);
    auto* prefs = Face<IPDFExportPrefs>(Command());
    ASSERT_EQ(prefs->ReadJobOptions(WindowsFile(fJobOptions)), kSuccess);
    // The ledger records the result code with the options' name in quotes.
    EXPECT_EQ(LastRecord().result, "kSuccess \"Spreads\"");
    for (const auto& c : cases) {
        EXPECT_EQ(prefs->ReadJobOptions(c.file), c.code) << HostSdk::Utf8Text::Encode(c.file.GetString());
        EXPECT_EQ(prefs->GetPDFExReaderSpreads(), 1);
    }
    // Windows paths ignore case.
    const std::u16string upper = StandIn::ToWindowsPath(TestSandboxRoot() + "/PRESS.JOBOPTIONS");
    // PRESS.JOBOPTIONS finds the file written as press.joboptions.
    EXPECT_EQ(prefs->ReadJobOptions(IDFile(PMString(upper.c_str()))), kSuccess);
    // With this switch set, the same file that just read fine is refused.
    ASSERT_TRUE(FailureSwitches::Get().Set("9479.op157"));
    EXPECT_NE(prefs->ReadJobOptions(WindowsFile(fJobOptions)), kSuccess);
}

TEST_F(PdfExportCommandTest, OverridesReplaceTheReadValuesAndBadOnesAreRefused)
{
    auto* prefs = Face<IPDFExportPrefs>(Command());
    ASSERT_EQ(prefs->ReadJobOptions(WindowsFile(fJobOptions)), kSuccess);
    // The fixture's options leave reader spreads at 0; the setter then overrides the read value.
    EXPECT_EQ(prefs->GetPDFExReaderSpreads(), 0);
    EXPECT_EQ(prefs->SetPDFExReaderSpreads(1), kSuccess);
    EXPECT_EQ(prefs->GetPDFExReaderSpreads(), 1);
    EXPECT_EQ(LastRecord().op, 42);
    const double negative = -1;
    const double huge = 20000;
    const double zero = 0;
    // Null pointers, a negative bleed, a 20000 outside bleed, a zero mark weight and a negative
    // offset are each refused.
    EXPECT_EQ(prefs->SetPDFExBleedTop(nullptr), kFailure);
    EXPECT_EQ(prefs->SetPDFExBleedTop(&negative), kFailure);
    EXPECT_EQ(prefs->SetPDFExBleedOutside(&huge), kFailure);
    EXPECT_EQ(prefs->SetPDFExMarkLineWeight(&zero), kFailure);
    EXPECT_EQ(prefs->SetPDFExMarkLineWeight(nullptr), kFailure);
    EXPECT_EQ(prefs->SetPDFExMarksOffset(-3), kFailure);
    EXPECT_EQ(LastRecord().arguments, "&-3");
    const double weight = 0.5;
    // A positive weight is taken and logged with its value as the argument.
    EXPECT_EQ(prefs->SetPDFExMarkLineWeight(&weight), kSuccess);
    EXPECT_EQ(LastRecord().op, 88);
    EXPECT_EQ(LastRecord().arguments, "&0.5");
    // With the setter switched to fail, the earlier value 1 stays.
    ASSERT_TRUE(FailureSwitches::Get().Set("9479.op5"));
    EXPECT_EQ(prefs->SetPDFExReaderSpreads(0), kFailure);
    EXPECT_EQ(prefs->GetPDFExReaderSpreads(), 1);
}

// The boxes follow the rule: per side the bleed b (inside left, outside
// right), the slug s when included, the marks' room m = offset + 20 when any
// mark is on; margin = max(b + s, m).
TEST_F(PdfExportCommandTest, TheBoxesFollowTheBleedSlugAndMarksRule)
{
    // Pages of 600 by 800 with document bleeds top 3, bottom 6, inside 0, outside 12 and slugs
    // bottom 30, inside 4; each case exports through a new command, so settings do not carry from
    // one case to the next.
    HostSdk::DocumentDescription description = Document("Boxes.indd");
    description.pageWidth = 600;
    description.pageHeight = 800;
    // top, bottom, inside, outside
    description.bleed[0] = 3, description.bleed[1] = 6, description.bleed[2] = 0,
    description.bleed[3] = 12;
    description.slug[0] = 0, description.slug[1] = 30, description.slug[2] = 4,
    description.slug[3] = 0;
    IDocument* document = Open(description);
    // Each row gives the bleed and slug the export must use after its adjust and the marks' room
    // m; plain.pdf shows the document's bleed is not used unless asked for.
    const struct {
        const char* leaf;
        void (*adjust)(IPDFExportPrefs*);
        double bleed[4];  // effective: top, bottom, inside, outside
        double slug[4];
        double marks;
    } cases[] = {
        {"plain.pdf", nullptr, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"values.pdf",
         [](IPDFExportPrefs* p) {
             // With document bleed off these values are the margins, 9, 1, 2.5 and 7, giving a
             // 609.5 by 810 media box and a trim box of 2.50 1.00 602.50 801.00.
             const double top = 9, inside = 2.5, outside = 7, bottom = 1;
             p->SetPDFExUseDocumentBleed(0);
             p->SetPDFExBleedTop(&top);
             p->SetPDFExBleedInside(&inside);
             p->SetPDFExBleedOutside(&outside);
             p->SetPDFExBleedBottom(&bottom);
         },
         {9, 1, 2.5, 7},
         {0, 0, 0, 0},
         0},
        {"document.pdf", [](IPDFExportPrefs* p) { p->SetPDFExUseDocumentBleed(1); }, {3, 6, 0, 12},
         {0, 0, 0, 0}, 0},
        {"slug.pdf",
         [](IPDFExportPrefs* p) {
             p->SetPDFExUseDocumentBleed(1);
             // The slug adds to the bleed: margins top 3, bottom 36, left 4, right 12 give a 616
             // by 839 media box.
             p->SetPDFExIncludeSlug(1);
         },
         {3, 6, 0, 12},
         {0, 30, 4, 0},
         0},
        {"marks.pdf",
         [](IPDFExportPrefs* p) {
             p->SetPDFExUseDocumentBleed(1);
             p->SetPDFExIncludeSlug(1);
             // Crop marks with offset 6 give m = 26: top max(3,26)=26, bottom max(6+30,26)=36,
             // left max(0+4,26)=26, right max(12,26)=26, so Media is 0 0 652 862, Trim 26 36 626
             // 836 and Bleed 26 30 638 839.
             p->SetPDFExCropMarks(1);
             p->SetPDFExMarksOffset(6);
         },
         {3, 6, 0, 12},
         {0, 30, 4, 0},
         26},
        {"info.pdf", [](IPDFExportPrefs* p) { p->SetPDFExPageInformationMarks(1); }, {0, 0, 0, 0},
         {0, 0, 0, 0}, 20},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Export(document, c.leaf, nullptr, c.adjust), kSuccess)
            << c.leaf << "\n" << Ledger::Get().GetText();
        const std::string pdf = fFolder + "/" + c.leaf;
        ExpectQpdfCheckPasses(pdf);
        double margin[4];
        for (int side = 0; side < 4; ++side)
            margin[side] = std::max(c.bleed[side] + c.slug[side], c.marks);
        // Side 2 (inside) is the page's left and side 3 (outside) its right; Media starts at the
        // origin, Trim sits inside it by the margins, and Bleed reaches out from Trim by the
        // effective bleed alone, not the slug or the marks.
        const double top = margin[0], bottom = margin[1], left = margin[2], right = margin[3];
        const auto boxes = PageBoxes(pdf);
        // A missing MediaBox stops this case before at() could throw.
        ASSERT_EQ(boxes.count("Media"), 1u) << c.leaf;
        EXPECT_EQ(boxes.at("Media"), BoxText(0, 0, 600 + left + right, 800 + bottom + top)) << c.leaf;
        EXPECT_EQ(boxes.at("Trim"), BoxText(left, bottom, left + 600, bottom + 800)) << c.leaf;
        EXPECT_EQ(boxes.at("Bleed"), BoxText(left - c.bleed[2], bottom - c.bleed[1],
                                             left + 600 + c.bleed[3], bottom + 800 + c.bleed[0]))
            << c.leaf;
    }
}

TEST_F(PdfExportCommandTest, TheChosenPagesComeInTheRangesOrderWithNumberAndName)
{
    // The name has spaces and parentheses, which must reach the Title unchanged.
    HostSdk::DocumentDescription description = Document("Brochure (final).indd");
    description.pageCount = 4;
    IDocument* document = Open(description);
    // The range "3,1" exports page 3 then page 1: the order follows the range text, not the
    // document.
    ASSERT_EQ(Export(document, "range.pdf", "3,1"), kSuccess) << Ledger::Get().GetText();
    const std::string pdf = fFolder + "/range.pdf";
    ExpectQpdfCheckPasses(pdf);
    const ToolResult info = RunTool({"pdfinfo", pdf});
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Title:           Brochure (final).indd\n"), std::string::npos)
        << info.out;
    const ToolResult text = RunTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // pdftotext ends each page with a form feed, so "Page 3" before the first form feed and "Page
    // 1" after it show the order.
    const size_t three = text.out.find("Page 3");
    const size_t one = text.out.find("Page 1");
    const size_t feed = text.out.find('\f');
    ASSERT_NE(three, std::string::npos) << text.out;
    ASSERT_NE(one, std::string::npos) << text.out;
    EXPECT_LT(three, feed);
    EXPECT_GT(one, feed);
    EXPECT_EQ(text.out.find("Page 2"), std::string::npos);
    // The document name also shows up in the page text.
    EXPECT_NE(text.out.find("Brochure (final).indd"), std::string::npos) << text.out;

    // All pages, and the spreads flag of the page list.
    ASSERT_EQ(Export(document, "all.pdf", nullptr,
                     [](IPDFExportPrefs* p) { p->SetPDFExReaderSpreads(1); }),
              kSuccess);
    // Without a range all four pages come out in document order.
    const ToolResult all = RunTool({"pdftotext", fFolder + "/all.pdf", "-"});
    EXPECT_LT(all.out.find("Page 1"), all.out.find("Page 2"));
    EXPECT_LT(all.out.find("Page 2"), all.out.find("Page 3"));
    EXPECT_LT(all.out.find("Page 3"), all.out.find("Page 4"));
    EXPECT_NE(InfoDictionary(fFolder + "/all.pdf").find("/PageListSpreads true"), std::string::npos);
}

TEST_F(PdfExportCommandTest, TheInfoDictionaryNamesTheJobOptionsAndTheEffectiveSettings)
{
    JobOptions options;
    options.name = "Press (Quality)";
    // The bleedTop of 5 from the job options gives way to the document's bleed once
    // UseDocumentBleed is set, so the Info shows /BleedTop 0 and /BleedOutside 11 from the
    // description.
    options.bleedTop = 5;
    options.registrationMarks = true;
    options.markOffset = 3;
    WriteJobOptions(options);
    // The name is UTF-8 with a character outside Latin-1 and an accented letter, checked in both
    // the Title and the page text.
    HostSdk::DocumentDescription description = Document("\xE6\x98\x8E Caf\xC3\xA9.indd");
    description.bleed[3] = 11;  // outside
    IDocument* document = Open(description);
    ASSERT_EQ(Export(document, "info.pdf", nullptr,
                     [](IPDFExportPrefs* p) {
                         p->SetPDFExUseDocumentBleed(1);
                         p->SetPDFExColorBars(1);
                         const double weight = 0.125;
                         p->SetPDFExMarkLineWeight(&weight);
                     }),
              kSuccess);
    const std::string pdf = fFolder + "/info.pdf";
    ExpectQpdfCheckPasses(pdf);
    const std::string info = InfoDictionary(pdf);
    // Entries mix values from the job options (name, registration marks, offset 3) with overrides
    // (color bars, weight 0.125, document bleed); the parentheses of the name are escaped as a PDF
    // string needs.
    for (const char* entry :
         {"/JobOptions (Press \\(Quality\\))", "/BleedTop 0", "/BleedOutside 11",
          "/UseDocumentBleed true", "/RegistrationMarks true", "/ColorBars true",
          "/CropMarks false", "/MarkOffset 3", "/MarkWeight 0.125", "/IncludeSlug false",
          "/Spreads false", "/PageListSpreads false"})
        EXPECT_NE(info.find(entry), std::string::npos) << entry << " in " << info;
    const ToolResult title = RunTool({"pdfinfo", pdf});
    // The Title keeps the UTF-8 name whole, unlike the page text below.
    EXPECT_NE(title.out.find("Title:           \xE6\x98\x8E Caf\xC3\xA9.indd\n"), std::string::npos)
        << title.out;
    // The page shows what Helvetica can: a character outside Latin-1 as '?'.
    EXPECT_NE(RunTool({"pdftotext", pdf, "-"}).out.find("? Caf\xC3\xA9.indd"), std::string::npos);
}

TEST_F(PdfExportCommandTest, AFailedExportLeavesNoFileAndAnExistingOneStays)
{
    IDocument* document = Open(Document("Fail.indd"));
    // A writer failing at its first, second and last piece (a one-page PDF
    // has the header, six objects and the cross-reference table).
    for (const char* nth : {"@1", "@2", "@4", "@8"}) {
        // A switch with @n fails the nth write; after each failure the folder is empty, so no
        // partial or temporary file stays behind.
        ASSERT_TRUE(FailureSwitches::Get().Set(std::string("PDFExport::Write") + nth));
        EXPECT_EQ(Export(document, "half.pdf"), kFailure) << nth;
        EXPECT_EQ(FolderEntries(fFolder), std::vector<std::string>()) << nth;
    }
    // A one-page PDF has eight pieces, so a failure set for the ninth write does not fire and the
    // export succeeds.
    ASSERT_TRUE(FailureSwitches::Get().Set("PDFExport::Write@9"));
    EXPECT_EQ(Export(document, "whole.pdf"), kSuccess);
    FailureSwitches::Get().Clear();
    ExpectQpdfCheckPasses(fFolder + "/whole.pdf");

    // A file of that name is never replaced (names ignore case).
    const std::string before = ReadFile(fFolder + "/whole.pdf");
    // WHOLE.pdf matches whole.pdf because names ignore case; the export fails with its reason and
    // leaves the old bytes and no other file.
    EXPECT_EQ(Export(document, "WHOLE.pdf"), kFailure);
    EXPECT_NE(LastRecord().result.find("the file exists"), std::string::npos) << LastRecord().result;
    EXPECT_EQ(ReadFile(fFolder + "/whole.pdf"), before);
    EXPECT_EQ(FolderEntries(fFolder), std::vector<std::string>{"whole.pdf"});

    // A subfolder that does not exist makes the export fail.
    EXPECT_EQ(Export(document, "missing/folder.pdf"), kFailure);
    ASSERT_TRUE(FailureSwitches::Get().Set("CmdUtils::ProcessCommand"));
    EXPECT_EQ(Export(document, "switched.pdf"), kFailure);
    // With ProcessCommand switched to fail, no file is written.
    EXPECT_FALSE(Exists(fFolder + "/switched.pdf"));
}

TEST_F(PdfExportCommandTest, ACommandWithoutItsPartsOrWithAClosedDocumentFails)
{
    IDocument* document = Open(Document("Parts.indd"));
    auto* pageList = Face<IPageList>(document);
    // Builds a command with only the chosen parts filled and processes it; each missing part gives
    // its own message in the ledger.
    const auto process = [&](bool options, bool file, bool pages) {
        ICommand* command = Command();
        if (options)
            Face<IPDFExportPrefs>(command)->ReadJobOptions(WindowsFile(fJobOptions));
        if (file)
            Face<ISysFileData>(command)->Set(WindowsFile(fFolder + "/parts.pdf"));
        if (pages) {
            UIDList list(GetDataBase(document));
            list.Append(pageList->GetNthPageUID(0));
            Face<IOutputPages>(command)->InitializeFrom(list, kFalse);
        }
        return CmdUtils::ProcessCommand(command);
    };
    EXPECT_EQ(process(false, true, true), kFailure);
    EXPECT_EQ(LastRecord().result, "kFailure: no job options read");
    EXPECT_EQ(process(true, false, true), kFailure);
    EXPECT_EQ(LastRecord().result, "kFailure: no output file");
    EXPECT_EQ(process(true, true, false), kFailure);
    EXPECT_EQ(LastRecord().result, "kFailure: no pages");

    // A list without a database is refused; ids of no page fail the export.
    ICommand* command = Command();
    auto* output = Face<IOutputPages>(command);
    UIDList none(nullptr);
    // A list without a database is refused already at InitializeFrom.
    EXPECT_EQ(output->InitializeFrom(none, kFalse), kFailure);
    Face<IPDFExportPrefs>(command)->ReadJobOptions(WindowsFile(fJobOptions));
    Face<ISysFileData>(command)->Set(WindowsFile(fFolder + "/foreign.pdf"));
    UIDList foreign(GetDataBase(document));
    // An id one past the first page's id is accepted by InitializeFrom; only ProcessCommand finds
    // it names no page.
    foreign.Append(pageList->GetNthPageUID(0) + 1);
    EXPECT_EQ(output->InitializeFrom(foreign, kFalse), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    // An empty list is likewise accepted and fails only on processing, with "no pages".
    UIDList empty(GetDataBase(document));
    EXPECT_EQ(output->InitializeFrom(empty, kFalse), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    EXPECT_EQ(LastRecord().result, "kFailure: no pages");

    EXPECT_EQ(process(true, true, true), kSuccess);
    ::unlink((fFolder + "/parts.pdf").c_str());
    ASSERT_TRUE(HostState::Get().CloseFrontDocument());
    // The document reference in fHeld outlives the close, yet processing fails because the pages'
    // document is no longer open.
    EXPECT_EQ(process(true, true, true), kFailure);
    EXPECT_EQ(LastRecord().result, "kFailure: the pages' document is not open");
    // Neither the refused exports nor the one after the close left a file.
    EXPECT_EQ(FolderEntries(fFolder), std::vector<std::string>());
}

TEST_F(PdfExportCommandTest, AHeldExportWaitsWholeUnderItsTemporaryNameUntilItsGateIsMade)
{
    IDocument* document = Open(Document("Held.indd"));
    const std::string gate = TestSandboxRoot() + "/gate";
    // With the gate set, an export waits until a file at that path exists and announces the wait
    // with a "gate.held" file beside it.
    HostSdk::ExportHold::Get().Set(gate);
    // Another thread, told by "gate.held" that the export waits, looks into
    // the folder and then makes the gate.
    std::atomic<bool> exported{false};
    std::vector<std::string> whileHeld;
    std::string heldBytes;
    std::thread opener([&] {
        // The exported flag ends the wait if the export returns without ever holding, so the
        // thread does not poll forever.
        while (!Exists(gate + ".held") && !exported)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        whileHeld = FolderEntries(fFolder);
        // Bytes are read only when exactly one entry is there; the checks below require that.
        if (whileHeld.size() == 1)
            heldBytes = ReadFile(fFolder + "/" + whileHeld[0]);
        // Creating the empty gate file lets the held export go on.
        std::ofstream(gate).close();
    });
    const ErrorCode result = Export(document, "held.pdf");
    exported = true;
    // Joining before the checks makes the thread's writes to whileHeld and heldBytes visible here.
    opener.join();
    EXPECT_EQ(result, kSuccess);
    ASSERT_EQ(whileHeld.size(), 1u);
    // The one entry while held is a temporary file whose name starts with ".hostsdk-export-", and
    // its bytes already equal the finished PDF, so the file was complete before the wait.
    EXPECT_EQ(whileHeld[0].rfind(".hostsdk-export-", 0), 0u) << whileHeld[0];
    EXPECT_EQ(heldBytes, ReadFile(fFolder + "/held.pdf"));
    // Afterwards only held.pdf remains in the folder.
    EXPECT_EQ(FolderEntries(fFolder), std::vector<std::string>{"held.pdf"});
    ExpectQpdfCheckPasses(fFolder + "/held.pdf");

    // With the gate made, an export goes straight on; without a gate none
    // stops or says it waits.
    EXPECT_EQ(Export(document, "open.pdf"), kSuccess);
    // The ".held" marker is still there after the gated exports and is removed by hand; with the
    // hold cleared and the gate gone, free.pdf must not make a new one.
    ASSERT_EQ(::unlink((gate + ".held").c_str()), 0);
    HostSdk::ExportHold::Get().Clear();
    ASSERT_EQ(::unlink(gate.c_str()), 0);
    EXPECT_EQ(Export(document, "free.pdf"), kSuccess);
    EXPECT_FALSE(Exists(gate + ".held"));
    EXPECT_TRUE(Exists(fFolder + "/open.pdf") && Exists(fFolder + "/free.pdf"));
}

// Like the failure switches, the gate is read once, at first use: in a child.
TEST(ExportHoldSettingTest, TheGateIsReadFromTheSettingAtFirstUse)
{
    // RunInChild gives a fresh process in which ExportHold has not been used yet, so the variable
    // set first is the one read; the path with spaces must come back whole.
    const std::string gate = TestSandboxRoot() + "/gate from the setting";
    EXPECT_EQ(RunInChild([&] {
                  ::setenv("HOSTSDK_EXPORT_HOLD", gate.c_str(), 1);
                  return HostSdk::ExportHold::Get().GetGate();
              }),
              gate);
}

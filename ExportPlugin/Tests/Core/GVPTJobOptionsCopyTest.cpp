// Job-options copies in the host's PDF settings folder, kept in line with the
// Ostranes the registry lists for the plug-in.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "GDictIterator.h"
#include "GVPTJobOptionsCopy.h"
#include "GVPTSaveAsSupport.h"
#include "WorkflowTestSupport.h"

using namespace ExportTests;

namespace {

class JobOptionsCopies : public WorkflowTest {
protected:
    void TearDown() override
    {
        mCopies.DeleteAll();
        WorkflowTest::TearDown();
    }

    static std::string HostFolder() { return PosixOf(GVPTJobOptionsCopy::GetHostSettingsFolder()); }
    static void MakeHostFolder() { std::filesystem::create_directories(HostFolder()); }

    std::set<std::string> HostFiles() const { return Listing(HostFolder()); }

    const GVPTJobOptionsCopy* CopyOf(const char* name) const
    {
        GVPTJobOptionsCopy* const* copy = mCopies.Lookup(GString(name));
        return copy != nullptr ? *copy : nullptr;
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        GDictIterator<GString, GVPTJobOptionsCopy*> entries(mCopies);
        GString name;
        GVPTJobOptionsCopy* copy = nullptr;
        while (entries.GetNext(name, copy))
            names.insert(Utf8Of(name));
        return names;
    }
    static bool ReadOnly(const GPathName& path)
    {
        const std::u16string native = StandIn::ToUtf16(Utf8Of(path.GetNativePathString()));
        const DWORD attributes = GetFileAttributesW(native.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

    GVPTJobOptionsCopies mCopies;
};

// "Quorvel_Ostrane_PDF" with a five-digit number, ".joboptions".
const std::regex cCopyName("Quorvel_Ostrane_PDF_?[0-9]{5}\\.joboptions");

}  // namespace

TEST_F(JobOptionsCopies, TheHostFolderIsThePdfSettingsFolderOfTheUsersApplicationData)
{
    EXPECT_EQ(GVPTJobOptionsCopy::GetHostSettingsFolder(),
              GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(-8) / GPathName("Adobe/Adobe PDF/Settings"));
    EXPECT_EQ(&GVPTJobOptionsCopy::GetHostSettingsFolder(), &GVPTJobOptionsCopy::GetHostSettingsFolder());
}

TEST_F(JobOptionsCopies, TwoOstranesGetTwoReadOnlyFilesShownInBrackets)
{
    RegisterOstranes({"Proof", "Press"});
    MakeHostFolder();
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    ASSERT_EQ(Names(), (std::set<std::string>{"Proof", "Press"}));
    std::set<std::string> leaves;
    for (const char* name : {"Proof", "Press"}) {
        const GVPTJobOptionsCopy* copy = CopyOf(name);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsCopied()) << name;
        EXPECT_TRUE(copy->GetErrorText().IsEmpty()) << Utf8Of(copy->GetErrorText());
        EXPECT_EQ(copy->GetPath().GetBranch(), GVPTJobOptionsCopy::GetHostSettingsFolder());
        const std::string leaf = Utf8Of(copy->GetPath().GetLeaf());
        EXPECT_TRUE(std::regex_match(leaf, cCopyName)) << leaf;
        leaves.insert(leaf);
        EXPECT_EQ(ReadWholeFile(PosixOf(copy->GetPath())), std::string("options of ") + name);
        EXPECT_TRUE(ReadOnly(copy->GetPath())) << leaf;
        EXPECT_EQ(Utf8Of(copy->GetDisplayName()), "[" + Utf8Of(copy->GetPath().GetLeafWithoutExtension()) + "]");
    }
    EXPECT_EQ(leaves.size(), 2u);
    EXPECT_EQ(HostFiles(), leaves);

    // A second synchronisation with the same list changes nothing.
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    EXPECT_EQ(HostFiles(), leaves);
    EXPECT_EQ(Names(), (std::set<std::string>{"Proof", "Press"}));

    // Writable again, the name goes without brackets.
    const std::u16string native = StandIn::ToUtf16(Utf8Of(CopyOf("Proof")->GetPath().GetNativePathString()));
    ASSERT_EQ(_wchmod(native.c_str(), _S_IREAD | _S_IWRITE), 0);
    EXPECT_EQ(CopyOf("Proof")->GetDisplayName(), CopyOf("Proof")->GetPath().GetLeafWithoutExtension());
}

TEST_F(JobOptionsCopies, AnOstraneTakenOffTheListLosesItsFileAtTheNextSynchronisation)
{
    RegisterOstranes({"Proof", "Press"});
    MakeHostFolder();
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    const std::string press = Utf8Of(CopyOf("Press")->GetPath().GetLeaf());
    RegisterOstranes({"Press"});
    EXPECT_EQ(HostFiles().size(), 2u);  // nothing happens before the next synchronisation
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    EXPECT_EQ(Names(), std::set<std::string>{"Press"});
    EXPECT_EQ(HostFiles(), std::set<std::string>{press});

    // None listed: every copy goes; the copies' objects with it.
    RegisterOstranes({});
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    EXPECT_EQ(mCopies.GetCount(), 0);
    EXPECT_TRUE(HostFiles().empty());
}

TEST_F(JobOptionsCopies, AnUnwritableHostFolderGivesAFailedCopyThatANewOstraneDoesNotInherit)
{
    RegisterOstranes({"Proof"});
    // A file where the folder should be: no copy can be made in it.
    std::filesystem::create_directories(std::filesystem::path(HostFolder()).parent_path());
    WriteWholeFile(HostFolder(), "not a folder");
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    const GVPTJobOptionsCopy* failed = CopyOf("Proof");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->IsCopied());
    EXPECT_FALSE(failed->GetErrorText().IsEmpty());
    EXPECT_TRUE(failed->GetPath().IsEmpty());

    // The folder back, the name still listed: the failed copy stays as it is.
    std::filesystem::remove(HostFolder());
    MakeHostFolder();
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    EXPECT_EQ(CopyOf("Proof"), failed);
    EXPECT_TRUE(HostFiles().empty());

    // The name leaves the list and another comes: the newcomer gets a new
    // copy and a file of its own.
    RegisterOstranes({"Press"});
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    EXPECT_EQ(Names(), std::set<std::string>{"Press"});
    const GVPTJobOptionsCopy* press = CopyOf("Press");
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->IsCopied());
    EXPECT_TRUE(press->GetErrorText().IsEmpty());
    EXPECT_EQ(ReadWholeFile(PosixOf(press->GetPath())), "options of Press");
    EXPECT_EQ(HostFiles(), std::set<std::string>{Utf8Of(press->GetPath().GetLeaf())});
}

TEST_F(JobOptionsCopies, ACopyThatFailsAfterItsFileWasMadeKeepsTheErrorAndGoesWithItsName)
{
    // The first "PrinterFiles/" entry is a folder: the job options are a
    // folder, which cannot be copied onto the file.
    const std::string package = MakePackage(
        "folder", {{"PrinterFiles/", ""}, {"PrinterFiles/job.joboptions", "x"}}, Password());
    WriteRegistry("[[\"key0\", {\"ActorName\": \"Proof\", \"ContextFilePath\": " +
                  Quoted(Utf8Of(PathOf(package).GetCrossPlatformString())) + ", \"IsPlugin\": \"true\"}]]");
    MakeHostFolder();
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    const GVPTJobOptionsCopy* copy = CopyOf("Proof");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsCopied());
    EXPECT_EQ(Utf8Of(copy->GetErrorText()), "Access is denied.");
    EXPECT_EQ(HostFiles().size(), 1u);
    // The file it made stayed writable: no brackets.
    EXPECT_EQ(copy->GetDisplayName(), copy->GetPath().GetLeafWithoutExtension());
    RegisterOstranes({});
    GVPTSaveAsSupport::SyncJobOptionsCopies(mCopies);
    EXPECT_EQ(mCopies.GetCount(), 0);
    EXPECT_TRUE(HostFiles().empty());
}

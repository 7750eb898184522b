// File kinds as far as the file system uses them: giving files a kind's
// extension when they are created, renamed or typed.
#include "FileSystemTestSupport.h"
#include "GFileType.h"
#include "GStringPool.h"

namespace {

// The registry's kinds need the string pool for their descriptors.
class FileTypes : public FileSystemTest {
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GStringPool::Initialize();
        GFileType::Initialize();
    }
    void TearDown() override
    {
        GFileType::Finalize();
        GStringPool::Finalize();
        FileSystemTest::TearDown();
    }
    static const GFileType& Pdf() { return *GFileType::GetFromUserID(1); }
};

TEST_F(FileTypes, KindsCompareIgnoringTheCaseOfTheirExtensions)
{
    const GFileType lower = Pdf();
    const GFileType upper = *GFileType::AddFileType(7000, GString("PDF"), GBuffer("CARO"), GBuffer("PDF "), 1);
    const GFileType other = *GFileType::AddFileType(7000, GString("pdf"), GBuffer("CARO"), GBuffer("PDF "), 2);
    EXPECT_TRUE(lower == upper);
    EXPECT_TRUE(lower != other);
    EXPECT_EQ(Utf8(lower.GetDescriptor()), "PDF Files");
    // "CARO" and "PDF " as big-endian numbers.
    EXPECT_EQ(lower.GetMacCreator(), 0x4341524Fu);
    EXPECT_EQ(lower.GetMacType(), 0x50444620u);
    EXPECT_EQ(lower.GetUserID(), 1);
}

TEST_F(FileTypes, CreatingRenamingAndUniqueFilesTakeTheExtension)
{
    const GFileType pdf = Pdf();
    GPathName made("C:/work/report.txt");
    EXPECT_TRUE(GFileSystem::CreateFile(made, &pdf, true));
    EXPECT_EQ(Portable8(made), "C:/work/report.pdf");
    EXPECT_TRUE(Exists("C:/work/report.pdf"));
    EXPECT_FALSE(Exists("C:/work/report.txt"));
    GPathName kept("C:/work/notes.txt");
    EXPECT_TRUE(GFileSystem::CreateFile(kept, &pdf, false));
    EXPECT_EQ(Portable8(kept), "C:/work/notes.txt");

    GFileSystem::RenameFile(kept, GString("summary.doc"), &pdf, true);
    EXPECT_EQ(Portable8(kept), "C:/work/summary.pdf");
    EXPECT_TRUE(Exists("C:/work/summary.pdf"));
    EXPECT_FALSE(Exists("C:/work/notes.txt"));

    GPathName unique;
    GFileSystem::CreateUniqueFile(GPathName("C:/work/u/job_XX.txt"), unique, &pdf, true);
    const std::string name = Portable8(unique);
    ASSERT_EQ(name.size(), std::string("C:/work/u/job_00.pdf").size()) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    EXPECT_TRUE(GFileSystem::FileExists(unique));
}

TEST_F(FileTypes, SetFileTypeRenamesAShortcutsTargetAndLeavesTheShortcut)
{
    Write("C:/work/x.txt", "x");
    const GPathName link =
        GFileSystem::CreateAlias(GPathName("C:/work/x.lnk"), GPathName("C:/work/x.txt"), GString(""));
    GPathName path = link;
    GFileSystem::SetFileType(path, Pdf(), true);
    EXPECT_EQ(Portable8(path), "C:/work/x.pdf");
    EXPECT_TRUE(Exists("C:/work/x.pdf"));
    EXPECT_FALSE(Exists("C:/work/x.txt"));
    EXPECT_TRUE(Exists("C:/work/x.lnk"));
    // Without changeExtension only the resolved path comes back.
    Write("C:/work/y.txt", "y");
    GPathName plain("C:/work/y.txt");
    GFileSystem::SetFileType(plain, Pdf(), false);
    EXPECT_EQ(Portable8(plain), "C:/work/y.txt");
    EXPECT_TRUE(Exists("C:/work/y.txt"));
}

TEST_F(FileTypes, AFilesKindIsTheKindOfItsExtension)
{
    Write("C:/work/y.txt", "y");
    Write("C:/work/Z.PDF", "z");
    EXPECT_EQ(GFileSystem::GetFileTypePtr(GPathName("C:/work/y.txt")), GFileType::GetFromUserID(14));
    EXPECT_EQ(GFileSystem::GetFileTypePtr(GPathName("C:/work/Z.PDF")), &Pdf());
    // A shortcut's kind is its target's.
    GFileSystem::CreateAlias(GPathName("C:/work/z.lnk"), GPathName("C:/work/Z.PDF"), GString(""));
    EXPECT_EQ(GFileSystem::GetFileTypePtr(GPathName("C:/work/z.lnk")), &Pdf());
    // An extension nobody registered gets a kind of its own, kept for the next time.
    const GFileType* odd = GFileSystem::GetFileTypePtr(GPathName("C:/work/a.odd"));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(Utf8(odd->GetExtension()), "odd");
    EXPECT_EQ(odd->GetUserID(), 0);
    EXPECT_EQ(GFileSystem::GetFileTypePtr(GPathName("C:/work/b.ODD")), odd);
    // Creating a file with the kind looked up gives it the kind's extension.
    GPathName made("C:/work/new.tmp");
    EXPECT_TRUE(GFileSystem::CreateFile(made, GFileSystem::GetFileTypePtr(GPathName("C:/work/y.txt")), true));
    EXPECT_EQ(Portable8(made), "C:/work/new.txt");
    EXPECT_TRUE(Exists("C:/work/new.txt"));
}

}  // namespace

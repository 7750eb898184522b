// Paths of 260 units and more work as short ones do: the identity of files and
// folders, moves and copies that depend on it, shortcuts and the recycle bin.
#include <unistd.h>

#include "FileSystemTestSupport.h"

namespace {

class LongPaths : public FileSystemTest {
protected:
    // One name long enough to take any path that holds it past 260 units.
    static std::string LongName() { return std::string(250, 'l'); }
    // A short and a long folder name, for tables of both.
    static std::vector<std::string> Names() { return {"s", LongName()}; }
    static GPathName P(const std::string& portable) { return GPathName(portable.c_str()); }
    static std::string Content(const std::string& portable)
    {
        std::ifstream in(Posix(portable), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(LongPaths, OneFileUnderTwoNamesIsTheSame)
{
    for (const std::string& name : Names()) {
        const std::string folder = "C:/t/" + name;
        Write(folder + "/a.txt", "a");
        Write(folder + "/b.txt", "a");
        ASSERT_EQ(link(Posix(folder + "/a.txt").c_str(), Posix(folder + "/hard.txt").c_str()), 0);
        EXPECT_TRUE(GFileSystem::IsSameFileOrFolder(P(folder + "/a.txt"), P(folder + "/hard.txt"), false))
            << name.size();
        EXPECT_FALSE(GFileSystem::IsSameFileOrFolder(P(folder + "/a.txt"), P(folder + "/b.txt"), false))
            << name.size();
    }
}

// A folder moved to where it already is, reached through a link: nothing
// happens, whatever the length of the path.
TEST_F(LongPaths, AFolderMovedOntoItselfThroughALinkStays)
{
    std::filesystem::create_directories(Posix("C:/t/real"));
    std::filesystem::create_directory_symlink(Posix("C:/t/real"), Posix("C:/t/via"));
    for (const std::string& name : Names()) {
        Write("C:/t/real/" + name + "/f/keep.txt", "k");
        const GPathName source = P("C:/t/real/" + name + "/f");
        EXPECT_TRUE(GFileSystem::IsSameFileOrFolder(source, P("C:/t/via/" + name + "/f"), false)) << name.size();
        for (const bool overwrite : {true, false}) {
            GPathName result;
            EXPECT_EQ(ThrownId([&] { GFileSystem::MoveFolderTo(source, P("C:/t/via/" + name), result, overwrite); }), 0)
                << name.size();
            EXPECT_EQ(Content("C:/t/real/" + name + "/f/keep.txt"), "k") << name.size();
        }
    }
}

// A link inside a folder back to the folder is left out of its copy.
TEST_F(LongPaths, AFolderHoldingALinkToItselfIsCopiedOnce)
{
    for (const std::string& name : Names()) {
        const std::string folder = "C:/t/" + name + "/j";
        Write(folder + "/f.txt", "f");
        std::filesystem::create_directory_symlink(Posix(folder), Posix(folder + "/loop"));
        const std::string parent = "C:/t/copy-" + std::to_string(name.size());
        GPathName result;
        GFileSystem::CopyFolderTo(P(folder), P(parent), result, false);
        EXPECT_EQ(Content(parent + "/j/f.txt"), "f") << name.size();
        EXPECT_FALSE(Exists(parent + "/j/loop")) << name.size();
    }
}

TEST_F(LongPaths, ShortcutsAreWrittenReadAndCopied)
{
    for (const std::string& name : Names()) {
        const std::string folder = "C:/t/" + name;
        Write(folder + "/target.txt", "t");
        const GPathName alias = GFileSystem::CreateAlias(P(folder + "/x"), P(folder + "/target.txt"), GString(""));
        EXPECT_EQ(Portable8(alias), folder + "/x.lnk");
        EXPECT_TRUE(GFileSystem::IsAlias(alias)) << name.size();
        EXPECT_TRUE(GFileSystem::GetAliasTarget(alias) == P(folder + "/target.txt")) << name.size();
        GFileSystem::CopyAndRenameFile(alias, P(folder + "/y"), false, false);
        EXPECT_TRUE(GFileSystem::GetAliasTarget(P(folder + "/y.lnk")) == P(folder + "/target.txt")) << name.size();
        // Followed: the target's content under the shortcut's name.
        GPathName copied;
        GFileSystem::CopyFileTo(alias, P(folder + "/out"), copied, false);
        EXPECT_EQ(Content(folder + "/out/x"), "t") << name.size();
    }
}

TEST_F(LongPaths, FilesAndFoldersGoToTheRecycleBin)
{
    for (const std::string& name : Names()) {
        const std::string folder = "C:/t/" + name;
        Write(folder + "/a.txt", "a");
        Write(folder + "/f/b.txt", "b");
        EXPECT_EQ(ThrownId([&] { GFileSystem::MoveFileToTrash(P(folder + "/a.txt")); }), 0) << name.size();
        EXPECT_EQ(ThrownId([&] { GFileSystem::MoveFolderToTrash(P(folder + "/f")); }), 0) << name.size();
        EXPECT_FALSE(Exists(folder + "/a.txt")) << name.size();
        EXPECT_FALSE(Exists(folder + "/f")) << name.size();
    }
}

}  // namespace

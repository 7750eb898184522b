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
    // `parent` and names below it up to exactly `units` units (no name longer
    // than a POSIX file system takes); `parent` must leave two units of room.
    static std::string OfLength(const std::string& parent, size_t units)
    {
        std::string path = parent;
        while (units - path.size() > 150)
            path += "/" + std::string(100, 'n');
        return path + "/" + std::string(units - path.size() - 1, 'x');
    }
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

// The shell's calls take the plain form only, up to 259 units: a file or
// folder of 247 to 259 units, which the file-system calls already give the
// long form, goes to the recycle bin as a short one does; from 260 units on
// the shell's error comes back and the item stays where it was.
TEST_F(LongPaths, FilesAndFoldersGoToTheRecycleBinUpToTheShellsLimit)
{
    const struct {
        size_t units;
        int thrown;
    } cases[] = {{12, 0}, {250, 0}, {259, 0}, {260, 40072}, {300, 40072}};
    for (const auto& c : cases) {
        for (const bool folder : {false, true}) {
            const std::string path = OfLength("C:/t/" + std::to_string(c.units) + (folder ? "d" : "f"), c.units);
            ASSERT_EQ(path.size(), c.units);
            Write(folder ? path + "/b.txt" : path, "x");
            EXPECT_EQ(ThrownId([&] {
                          if (folder)
                              GFileSystem::MoveFolderToTrash(P(path));
                          else
                              GFileSystem::MoveFileToTrash(P(path));
                      }),
                      c.thrown)
                << c.units << (folder ? " folder" : " file");
            EXPECT_EQ(Exists(folder ? path + "/b.txt" : path), c.thrown != 0) << c.units;
        }
    }
}

// The shell's link check takes the plain form up to 259 units; from 260 on
// the file system answers it: a file named ".lnk" is a shortcut, a folder so
// named is not.
TEST_F(LongPaths, ShortcutsAreKnownAtEveryLength)
{
    for (const size_t units : {20u, 250u, 259u, 260u, 300u}) {
        const std::string parent = "C:/t/" + std::to_string(units);
        Write(parent + "/target.txt", "t");
        const std::string alias = OfLength(parent + "/a", units - 4) + ".lnk";
        ASSERT_EQ(alias.size(), units);
        std::filesystem::create_directories(std::filesystem::path(Posix(alias)).parent_path());
        GFileSystem::CreateAlias(P(alias), P(parent + "/target.txt"), GString(""));
        EXPECT_TRUE(GFileSystem::IsAlias(P(alias))) << units;
        EXPECT_TRUE(GFileSystem::FileExists(P(alias))) << units;
        EXPECT_TRUE(GFileSystem::GetAliasTarget(P(alias)) == P(parent + "/target.txt")) << units;

        const std::string folder = OfLength(parent + "/f", units - 4) + ".lnk";
        std::filesystem::create_directories(Posix(folder));
        // Hidden, so that its attributes are more than a plain folder's and
        // the shell (or the file system in its place) is asked.
        GFileSystem::SetHidden(P(folder), true);
        EXPECT_FALSE(GFileSystem::IsAlias(P(folder))) << units;
        EXPECT_TRUE(GFileSystem::FolderExists(P(folder))) << units;
        EXPECT_FALSE(GFileSystem::IsAlias(P(OfLength(parent + "/m", units - 4) + ".lnk"))) << units;
    }
}

// Windows answers the volume of a path asked in the long form in that form;
// a folder of 251 units and one of 8 on the same drive are still on one
// volume, so a replacing move between them happens.
TEST_F(LongPaths, PathsOfEveryLengthOnOneDriveAreOnOneVolume)
{
    const std::string deep = OfLength("C:/t/deep", 251);
    Write(deep + "/f/new.txt", "new");
    Write("C:/short/f/old.txt", "old");
    EXPECT_TRUE(GFileSystem::IsOnSameVolume(P(deep), P("C:/short")));
    EXPECT_TRUE(GFileSystem::IsOnSameVolume(P("C:/short"), P(deep)));
    EXPECT_FALSE(GFileSystem::IsOnSameVolume(P(deep), P("Z:/tmp")));
    GPathName result;
    EXPECT_EQ(ThrownId([&] { GFileSystem::MoveFolderTo(P(deep + "/f"), P("C:/short"), result, true); }), 0);
    EXPECT_EQ(Content("C:/short/f/new.txt"), "new");
    EXPECT_FALSE(Exists("C:/short/f/old.txt"));
    EXPECT_FALSE(Exists(deep + "/f"));
}

// A ".." the path keeps (above the root of its drive), a run of separators
// and a name's trailing dots and blanks are taken off before the long form,
// as Windows takes them off the plain form: the same file is found at every
// length.
TEST_F(LongPaths, TheLongFormNamesWhatThePlainFormNames)
{
    for (const size_t units : {12u, 250u, 300u}) {
        const std::string file = OfLength("C:/t/" + std::to_string(units) + "/d", units);
        Write(file, "x");
        const std::string rest = file.substr(3);
        for (const std::string& other : {"C:/../" + rest, "C:/t//" + file.substr(5), file + ". "}) {
            bool found = false;
            EXPECT_EQ(ThrownId([&] { found = GFileSystem::FileExists(P(other)); }), 0)
                << units << " " << other.substr(0, 12);
            EXPECT_TRUE(found) << units << " " << other.substr(0, 12);
        }
    }
}

}  // namespace

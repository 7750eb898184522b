// Copying files, shortcuts, folders and dates, on real files.
#include "FileSystemTestSupport.h"

namespace {

// Helpers for the copy tests: portable paths such as "C:/work/..." are mapped to host paths with
// Posix, and dates are compared as formatted text.
class Copies : public FileSystemTest {
protected:
    static std::string Read(const std::string& portable)
    {
        // A file that cannot be opened yields an empty text.
        std::ifstream in(Posix(portable), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text;
    }
    static GPathName Alias(const char* alias, const char* target)
    {
        // Creates a shortcut at alias leading to target and returns the path CreateAlias gives
        // back.
        return GFileSystem::CreateAlias(GPathName(alias), GPathName(target), GString(""));
    }
    static GDateTime Date(int day, int month, int year, int hour, int minute, int second)
    {
        // Set takes day, month and year in that order, then hour, minute and second.
        GDateTime date;
        date.Set(day, month, year, hour, minute, second, true);
        return date;
    }
    static std::string Text(const GDateTime& d)
    {
        // "YYYY-MM-DD hh:mm:ss" is 19 characters, so 32 bytes hold it with the terminator; 15 July
        // 2012 at 8:00 gives "2012-07-15 08:00:00".
        char text[32];
        snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(d.GetYear()), int(d.GetMonth()),
                 int(d.GetDay()), int(d.GetHour()), int(d.GetMinute()), int(d.GetSecond()));
        return text;
    }
    static std::string Modified(const char* path)
    {
        GDateTime date;
        GFileSystem::GetModificationDateTime(GPathName(path), date);
        return Text(date);
    }
    static std::string Created(const char* path)
    {
        GDateTime date;
        GFileSystem::GetCreationDateTime(GPathName(path), date);
        return Text(date);
    }
    // Returns the code of a PWin32SystemException the action raises, or 0 when it completes; any
    // other exception passes through to the test.
    static int32_t SystemCode(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const PWin32SystemException& e) {
            return e.GetSystemErrorCode();
        }
        return 0;
    }
};

TEST_F(Copies, CopyFileToKeepsDataAttributesAndModificationDate)
{
    Write("C:/work/src/report.txt", "report data");
    const GPathName source("C:/work/src/report.txt");
    // The date and the lock set on the source are expected again on the copy.
    GFileSystem::SetModificationDateTime(source, Date(15, 7, 2012, 8, 0, 0));
    GFileSystem::SetObjectLocked(source, true);
    GPathName result;
    // The destination folder dst/new does not exist yet; the copy goes under it with the source's
    // name, and result receives that path.
    GFileSystem::CopyFileTo(source, GPathName("C:/work/dst/new"), result, false);
    EXPECT_EQ(Portable8(result), "C:/work/dst/new/report.txt");
    EXPECT_EQ(Read("C:/work/dst/new/report.txt"), "report data");
    EXPECT_EQ(Modified("C:/work/dst/new/report.txt"), "2012-07-15 08:00:00");
    EXPECT_EQ(GFileSystem::GetObjectLocked(result), PWin32FileSystemImp::kLocked);
    // An existing file is an error without replace, and stays.
    Write("C:/work/src/b.txt", "new");
    Write("C:/work/dst/b.txt", "old");
    EXPECT_EQ(SystemCode([] {
                  GPathName r;
                  GFileSystem::CopyFileTo(GPathName("C:/work/src/b.txt"), GPathName("C:/work/dst"), r,
                                          false);
              }),
              ERROR_FILE_EXISTS);
    EXPECT_EQ(Read("C:/work/dst/b.txt"), "old");
    GFileSystem::CopyFileTo(GPathName("C:/work/src/b.txt"), GPathName("C:/work/dst"), result, true);
    EXPECT_EQ(Read("C:/work/dst/b.txt"), "new");
    // A relative source path is refused with the id 40068 rather than a system error.
    EXPECT_EQ(ThrownId([&] { GFileSystem::CopyFileTo(GPathName("src/b.txt"), GPathName("C:/d"), result, true); }),
              40068);
}

TEST_F(Copies, ShortcutsAreFollowedOrCopiedAsShortcuts)
{
    Write("C:/work/data/report.pdf", "%PDF");
    ASSERT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/links")));
    const GPathName link = Alias("C:/work/links/report.pdf.lnk", "C:/work/data/report.pdf");
    // Followed: the target's content under the shortcut's name without ".lnk".
    GPathName result;
    GFileSystem::CopyFileTo(link, GPathName("C:/work/out"), result, false);
    EXPECT_EQ(Portable8(result), "C:/work/out/report.pdf");
    EXPECT_EQ(Read("C:/work/out/report.pdf"), "%PDF");
    EXPECT_FALSE(GFileSystem::IsAlias(result));
    // Not followed: the shortcut itself, named b.lnk, leading to the same target.
    GFileSystem::CopyAndRenameFile(link, GPathName("C:/work/out/b"), false, false);
    EXPECT_TRUE(Exists("C:/work/out/b.lnk"));
    EXPECT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/out/b.lnk")));
    EXPECT_TRUE(GFileSystem::GetAliasTarget(GPathName("C:/work/out/b.lnk")) ==
                GPathName("C:/work/data/report.pdf"));
    // A second copy to the same name without replace is refused with 40015 because b.lnk now
    // exists; with replace the shortcut is written again.
    EXPECT_EQ(ThrownId([&] { GFileSystem::CopyAndRenameFile(link, GPathName("C:/work/out/b"), false, false); }),
              40015);
    GFileSystem::CopyAndRenameFile(link, GPathName("C:/work/out/b"), true, false);
    EXPECT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/out/b.lnk")));
    // Resolving: an existing shortcut at the destination is followed to its target.
    Write("C:/work/new.pdf", "new");
    // The bytes of new.pdf land in data/report.pdf, b.lnk's target, and b.lnk itself stays a
    // shortcut.
    GFileSystem::CopyAndRenameFile(GPathName("C:/work/new.pdf"), GPathName("C:/work/out/b.lnk"), true, true);
    EXPECT_EQ(Read("C:/work/data/report.pdf"), "new");
    EXPECT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/out/b.lnk")));
    // Onto an existing file without replace: 80.
    EXPECT_EQ(SystemCode([] {
                  GFileSystem::CopyAndRenameFile(GPathName("C:/work/new.pdf"),
                                                 GPathName("C:/work/out/report.pdf"), false, true);
              }),
              ERROR_FILE_EXISTS);
}

// A shortcut copied onto itself, under another case of its name or without
// its ".lnk", stays as it was: the copy fails as that of a plain file onto
// itself fails, and without replace as onto any existing shortcut (40015).
TEST_F(Copies, AShortcutCopiedOntoItselfStays)
{
    Write("C:/work/a.txt", "a");
    Write("C:/work/plain.txt", "plain");
    Alias("C:/work/al.lnk", "C:/work/a.txt");
    // The code for a plain file copied with replace onto itself, named in another case, must be
    // nonzero; each shortcut destination below must give this same code.
    const int32_t plainOntoItself = SystemCode([] {
        GFileSystem::CopyAndRenameFile(GPathName("C:/work/plain.txt"), GPathName("C:/work/PLAIN.txt"), true, false);
    });
    EXPECT_NE(plainOntoItself, 0);
    EXPECT_EQ(Read("C:/work/plain.txt"), "plain");
    // The destinations name al.lnk in another case, without ".lnk", exactly, and in another case
    // in both folder and name.
    for (const char* destination : {"C:/work/AL.lnk", "C:/work/al", "C:/work/al.lnk", "C:/WORK/Al"}) {
        const GPathName to(destination);
        EXPECT_EQ(SystemCode([&] { GFileSystem::CopyAndRenameFile(GPathName("C:/work/al.lnk"), to, true, false); }),
                  plainOntoItself)
            << destination;
        EXPECT_EQ(ThrownId([&] { GFileSystem::CopyAndRenameFile(GPathName("C:/work/al.lnk"), to, false, false); }),
                  40015)
            << destination;
        // ASSERT stops at the first destination that removed the shortcut, since the later checks
        // need it.
        ASSERT_TRUE(Exists("C:/work/al.lnk")) << destination;
        EXPECT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/al.lnk")));
        EXPECT_TRUE(GFileSystem::GetAliasTarget(GPathName("C:/work/al.lnk")) == GPathName("C:/work/a.txt"));
    }
    EXPECT_EQ(Read("C:/work/a.txt"), "a");
}

// A shortcut that cannot be read fails to copy before the shortcut it would
// replace is removed.
TEST_F(Copies, AShortcutThatCannotBeReadReplacesNothing)
{
    Write("C:/work/a.txt", "a");
    // A file with a .lnk name but arbitrary text; IsAlias still reports a shortcut, so the copy
    // must try to read it as one.
    Write("C:/work/broken.lnk", "not a shortcut");
    Alias("C:/work/b.lnk", "C:/work/a.txt");
    ASSERT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/broken.lnk")));
    // The replacing copy raises, and b.lnk must still lead to a.txt.
    EXPECT_NE(ThrownId([] {
                  GFileSystem::CopyAndRenameFile(GPathName("C:/work/broken.lnk"), GPathName("C:/work/b"), true, false);
              }),
              0);
    ASSERT_TRUE(Exists("C:/work/b.lnk"));
    EXPECT_TRUE(GFileSystem::GetAliasTarget(GPathName("C:/work/b.lnk")) == GPathName("C:/work/a.txt"));
}

TEST_F(Copies, CopyFolderToTwiceNeedsReplace)
{
    Write("C:/work/s/a.txt", "a1");
    Write("C:/work/s/sub/b.txt", "b1");
    Write("C:/work/s/h.txt", "h");
    // The hidden flag of h.txt, the date on the folder itself and its lock are all expected on the
    // copy under p/s.
    GFileSystem::SetHidden(GPathName("C:/work/s/h.txt"), true);
    GFileSystem::SetModificationDateTime(GPathName("C:/work/s"), Date(1, 2, 2003, 4, 5, 6));
    GFileSystem::SetObjectLocked(GPathName("C:/work/s"), true);
    GPathName result;
    GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/p"), result, false);
    // result names the copy of s inside p, not p itself.
    EXPECT_EQ(Portable8(result), "C:/work/p/s");
    EXPECT_EQ(Read("C:/work/p/s/a.txt"), "a1");
    EXPECT_EQ(Read("C:/work/p/s/sub/b.txt"), "b1");
    EXPECT_TRUE(GFileSystem::IsHidden(GPathName("C:/work/p/s/h.txt")));
    EXPECT_EQ(Modified("C:/work/p/s"), "2003-02-01 04:05:06");
    EXPECT_EQ(GFileSystem::GetObjectLocked(result), PWin32FileSystemImp::kLocked);

    // The source is unlocked and a.txt changed, so the later replacing copy shows both: the new
    // bytes and kUnlocked.
    GFileSystem::SetObjectLocked(GPathName("C:/work/s"), false);
    Write("C:/work/s/a.txt", "a2");
    // A second copy onto the existing p/s without replace raises 40065 and leaves "a1".
    EXPECT_EQ(ThrownId([&] { GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/p"), result, false); }),
              40065);
    EXPECT_EQ(Read("C:/work/p/s/a.txt"), "a1");
    GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/p"), result, true);
    EXPECT_EQ(Read("C:/work/p/s/a.txt"), "a2");
    EXPECT_EQ(GFileSystem::GetObjectLocked(result), PWin32FileSystemImp::kUnlocked);
}

TEST_F(Copies, AFolderIsNeverCopiedIntoItself)
{
    Write("C:/work/s/a.txt", "a");
    GPathName result;
    // A destination equal to the source or inside it raises 40068 for both CopyFolderTo and
    // CopyFolderContentsTo, and no folder is made.
    EXPECT_EQ(ThrownId([&] { GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/s"), result, true); }),
              40068);
    EXPECT_EQ(ThrownId([&] { GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/s/in"), result, true); }),
              40068);
    EXPECT_EQ(ThrownId([] { GFileSystem::CopyFolderContentsTo(GPathName("C:/work/s"), GPathName("C:/work/s/in"), true); }),
              40068);
    EXPECT_FALSE(Exists("C:/work/s/s"));
    EXPECT_FALSE(Exists("C:/work/s/in"));
}

// Nor through a junction (a symbolic link on disk) that leads into it.
TEST_F(Copies, AFolderIsNeverCopiedIntoItselfThroughAJunction)
{
    Write("C:/work/s/a.txt", "a");
    // js is a directory symbolic link to s, so C:/work/js and C:/work/js/in lie inside the source;
    // the check must see through the link.
    std::filesystem::create_directory_symlink(Posix("C:/work/s"), Posix("C:/work/js"));
    GPathName result;
    EXPECT_EQ(ThrownId([&] { GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/js"), result, true); }),
              40068);
    EXPECT_EQ(ThrownId([] { GFileSystem::CopyFolderContentsTo(GPathName("C:/work/s"), GPathName("C:/work/js/in"), true); }),
              40068);
    EXPECT_FALSE(Exists("C:/work/s/s"));
    EXPECT_FALSE(Exists("C:/work/s/in"));
    EXPECT_EQ(Read("C:/work/s/a.txt"), "a");
}

TEST_F(Copies, ShortcutsBackUpAreCopiedAsShortcuts)
{
    Write("C:/work/s/a.txt", "a");
    ASSERT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/s/sub")));
    // up.lnk leads to an ancestor of the folder being copied; both copies keep it as a shortcut,
    // since following it would copy s into its own copy again.
    Alias("C:/work/s/sub/up.lnk", "C:/work/s");
    GPathName result;
    GFileSystem::CopyFolderTo(GPathName("C:/work/s"), GPathName("C:/work/p"), result, false);
    EXPECT_EQ(Read("C:/work/p/s/a.txt"), "a");
    EXPECT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/p/s/sub/up.lnk")));
    GFileSystem::CopyFolderContentsTo(GPathName("C:/work/s"), GPathName("C:/work/q"), false);
    EXPECT_TRUE(GFileSystem::IsAlias(GPathName("C:/work/q/sub/up.lnk")));
}

// Junctions (symbolic links on disk) back up the tree have no end to copy:
// they are left out, and so are their dates and permissions. Two of them
// would otherwise double the copy at every level.
TEST_F(Copies, JunctionsBackUpAreLeftOut)
{
    Write("C:/work/j/f.txt", "f");
    Write("C:/work/j/sub/g.txt", "g");
    std::filesystem::create_directory_symlink(Posix("C:/work/j"), Posix("C:/work/j/loop1"));
    std::filesystem::create_directory_symlink(Posix("C:/work/j"), Posix("C:/work/j/sub/loop2"));
    GPathName result;
    GFileSystem::CopyFolderTo(GPathName("C:/work/j"), GPathName("C:/work/p"), result, false);
    GFileSystem::CopyFolderContentsTo(GPathName("C:/work/j"), GPathName("C:/work/q"), false);
    for (const std::string copy : {"C:/work/p/j", "C:/work/q"}) {
        EXPECT_EQ(Read(copy + "/f.txt"), "f") << copy;
        EXPECT_EQ(Read(copy + "/sub/g.txt"), "g") << copy;
        EXPECT_FALSE(Exists(copy + "/loop1")) << copy;
        EXPECT_FALSE(Exists(copy + "/sub/loop2")) << copy;
    }
    // The recursive date and permission copies also walk j with its loops and must finish without
    // raising.
    EXPECT_EQ(ThrownId([] { GFileSystem::CopyDateTimeInfoRecursive(GPathName("C:/work/j"), GPathName("C:/work/q")); }), 0);
    EXPECT_EQ(ThrownId([] { GFileSystem::CopyPermissionsRecursive(GPathName("C:/work/j"), GPathName("C:/work/q")); }), 0);
}

TEST_F(Copies, CopyFolderContentsToKeepsExistingFilesWithoutReplace)
{
    Write("C:/work/s/a.txt", "new a");
    Write("C:/work/s/b.txt", "new b");
    Write("C:/work/s/sub/c.txt", "new c");
    Write("C:/work/s/sub/d.txt", "new d");
    Write("C:/work/d/a.txt", "old a");
    Write("C:/work/d/sub/c.txt", "old c");
    // Without replace, files already in d (a.txt, sub/c.txt) keep their old bytes while missing
    // ones (b.txt, sub/d.txt) are added, at each depth; the call with replace overwrites them.
    GFileSystem::CopyFolderContentsTo(GPathName("C:/work/s"), GPathName("C:/work/d"), false);
    EXPECT_EQ(Read("C:/work/d/a.txt"), "old a");
    EXPECT_EQ(Read("C:/work/d/b.txt"), "new b");
    EXPECT_EQ(Read("C:/work/d/sub/c.txt"), "old c");
    EXPECT_EQ(Read("C:/work/d/sub/d.txt"), "new d");
    GFileSystem::CopyFolderContentsTo(GPathName("C:/work/s"), GPathName("C:/work/d"), true);
    EXPECT_EQ(Read("C:/work/d/a.txt"), "new a");
    EXPECT_EQ(Read("C:/work/d/sub/c.txt"), "new c");
    // Other failures pass on: a destination file held open without sharing.
    const std::u16string held = u"C:\\work\\d\\b.txt";
    // Opened with share mode 0, so the replacing copy cannot open d/b.txt and
    // ERROR_SHARING_VIOLATION reaches the caller.
    const HANDLE open = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SystemCode([] { GFileSystem::CopyFolderContentsTo(GPathName("C:/work/s"), GPathName("C:/work/d"), true); }),
              ERROR_SHARING_VIOLATION);
    CloseHandle(open);
}

TEST_F(Copies, DatesAreCopiedOneByOneAndBelowAFolder)
{
    Write("C:/work/s/a.txt", "a");
    Write("C:/work/s/sub/b.txt", "b");
    Write("C:/work/d/a.txt", "a");
    Write("C:/work/d/sub/b.txt", "b");
    // Creation and modification dates differ on each file, so a swap of the two would show.
    GFileSystem::SetCreationDateTime(GPathName("C:/work/s/a.txt"), Date(2, 3, 2010, 10, 20, 30));
    GFileSystem::SetModificationDateTime(GPathName("C:/work/s/a.txt"), Date(3, 3, 2010, 11, 0, 0));
    GFileSystem::SetCreationDateTime(GPathName("C:/work/s/sub/b.txt"), Date(4, 5, 2006, 7, 8, 9));
    GFileSystem::SetModificationDateTime(GPathName("C:/work/s/sub/b.txt"), Date(5, 5, 2006, 7, 8, 9));
    GFileSystem::SetModificationDateTime(GPathName("C:/work/s/sub"), Date(6, 6, 2006, 6, 6, 6));
    GFileSystem::SetModificationDateTime(GPathName("C:/work/s"), Date(1, 1, 2001, 1, 1, 1));
    // The recursive copy sets dates below the destination but not on the destination folder
    // itself, whose date must stay as read here.
    const std::string before = Modified("C:/work/d");
    GFileSystem::CopyDateTimeInfoRecursive(GPathName("C:/work/s"), GPathName("C:/work/d"));
    EXPECT_EQ(Created("C:/work/d/a.txt"), "2010-03-02 10:20:30");
    EXPECT_EQ(Modified("C:/work/d/a.txt"), "2010-03-03 11:00:00");
    EXPECT_EQ(Created("C:/work/d/sub/b.txt"), "2006-05-04 07:08:09");
    EXPECT_EQ(Modified("C:/work/d/sub/b.txt"), "2006-05-05 07:08:09");
    EXPECT_EQ(Modified("C:/work/d/sub"), "2006-06-06 06:06:06");
    EXPECT_EQ(Modified("C:/work/d"), before);
    Write("C:/work/e.txt", "e");
    // For one file, both creation and modification dates are copied.
    GFileSystem::CopyDateTimeInfo(GPathName("C:/work/s/a.txt"), GPathName("C:/work/e.txt"));
    EXPECT_EQ(Created("C:/work/e.txt"), "2010-03-02 10:20:30");
    EXPECT_EQ(Modified("C:/work/e.txt"), "2010-03-03 11:00:00");
}

TEST_F(Copies, PermissionsFollowTheSourceAndOwnershipIsTheCallers)
{
    Write("C:/work/s/a.txt", "a");
    Write("C:/work/d/a.txt", "a");
    // The source gets 0640 and the destination 0600; the recursive copy must leave the destination
    // at 0640.
    chmod(Posix("C:/work/s/a.txt").c_str(), 0640);
    chmod(Posix("C:/work/d/a.txt").c_str(), 0600);
    GFileSystem::CopyPermissionsRecursive(GPathName("C:/work/s"), GPathName("C:/work/d"));
    struct stat status = {};
    ASSERT_EQ(stat(Posix("C:/work/d/a.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, mode_t(0640));
    // The caller created the file, so it is its owner, and SetWritable raises no system error.
    EXPECT_TRUE(GFileSystem::CheckIfOwner(GPathName("C:/work/s/a.txt")));
    EXPECT_EQ(SystemCode([] { GFileSystem::SetWritable(GPathName("C:/work/s/a.txt"), true); }), 0);
    // A read-only file is not writable whatever its rights.
    GFileSystem::SetObjectLocked(GPathName("C:/work/s/a.txt"), true);
    EXPECT_FALSE(GFileSystem::IsWritable(GPathName("C:/work/s/a.txt")));
}

}  // namespace

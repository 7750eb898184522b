// Moving folders: existing destinations, moves onto themselves and into
// themselves, missing parents, other volumes, and the context of failures.
#include "FileSystemTestSupport.h"

namespace {

class FolderMoves : public FileSystemMessagesTest {
protected:
    // Reads the whole file at the portable path, mapped through Posix, in binary mode. A file that
    // cannot be opened gives an empty string, so a content check fails instead of throwing.
    static std::string Read(const std::string& portable)
    {
        std::ifstream in(Posix(portable), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The id and the full description of what action throws.
    static std::pair<int32_t, std::string> Thrown(const std::function<void()>& action)
    {
        // Only exceptions derived from GException are caught; any other type passes through to the
        // test framework. A call that returns normally yields {0, ""}, so a test that expects an
        // id sees 0 and fails its comparison.
        try {
            action();
        } catch (const GException& e) {
            return {e.GetExceptionID(), Utf8(e.GetFullDescription())};
        }
        return {0, ""};
    }
};

TEST_F(FolderMoves, IntoAnotherFolderCreatingItsParent)
{
    // The nested subfolder checks that the move carries the whole tree, not only the top-level
    // files.
    Write("C:/work/src/f/a.txt", "a");
    Write("C:/work/src/f/sub/b.txt", "b");
    // MoveFolderTo puts the folder inside the destination under its own name and reports the new
    // path in result. Here "C:/work/src/f" into "C:/work/new/parent" gives "C:/work/new/parent/f",
    // although neither "new" nor "parent" existed before.
    GPathName result;
    GFileSystem::MoveFolderTo(GPathName("C:/work/src/f"), GPathName("C:/work/new/parent"), result, false);
    EXPECT_EQ(Portable8(result), "C:/work/new/parent/f");
    EXPECT_FALSE(Exists("C:/work/src/f"));
    EXPECT_EQ(Read("C:/work/new/parent/f/a.txt"), "a");
    EXPECT_EQ(Read("C:/work/new/parent/f/sub/b.txt"), "b");
}

TEST_F(FolderMoves, AnExistingDestinationNeedsOverwrite)
{
    Write("C:/work/src/f/new.txt", "new");
    Write("C:/work/dst/f/old.txt", "old");
    GPathName result;
    // With overwrite false, a folder of the same name already at the destination makes the move
    // throw 40015. The description starts with the clashing path in backslash form, and the next
    // two checks show that neither tree changed.
    const auto thrown = Thrown([&] {
        GFileSystem::MoveFolderTo(GPathName("C:/work/src/f"), GPathName("C:/work/dst"), result, false);
    });
    EXPECT_EQ(thrown.first, 40015);
    EXPECT_EQ(thrown.second, "C:\\work\\dst\\f: Duplicate file name and version / Destination file "
                             "already exists / File found instead of folder");
    EXPECT_TRUE(Exists("C:/work/src/f/new.txt"));
    EXPECT_TRUE(Exists("C:/work/dst/f/old.txt"));
    // With overwrite true the destination folder is replaced as a whole. old.txt exists only at
    // the destination and is gone afterwards, so the two contents are not merged.
    GFileSystem::MoveFolderTo(GPathName("C:/work/src/f"), GPathName("C:/work/dst"), result, true);
    EXPECT_FALSE(Exists("C:/work/dst/f/old.txt"));
    EXPECT_EQ(Read("C:/work/dst/f/new.txt"), "new");
    EXPECT_FALSE(Exists("C:/work/src/f"));
}

TEST_F(FolderMoves, OntoItselfNothingHappens)
{
    Write("C:/work/p/f/keep.txt", "k");
    // Both settings are tried because, with overwrite true, an existing destination is replaced,
    // as shown in AnExistingDestinationNeedsOverwrite. The folder must still not be removed as its
    // own destination.
    for (const bool overwrite : {true, false}) {
        GPathName result;
        // Moving C:/work/p/f into C:/work/p names the folder itself as the destination. result
        // still reports the folder's path, and its content stays.
        GFileSystem::MoveFolderTo(GPathName("C:/work/p/f"), GPathName("C:/work/p"), result, overwrite);
        EXPECT_EQ(Portable8(result), "C:/work/p/f");
        EXPECT_EQ(Read("C:/work/p/f/keep.txt"), "k");
        // The same folder under another case of its name.
        GFileSystem::MoveFolderTo(GPathName("C:/work/p/F"), GPathName("C:/WORK/p"), result, overwrite);
        // Source and destination differ from the real folder only in letter case. keep.txt must
        // survive, so the move has to treat them as the same folder.
        EXPECT_EQ(Read("C:/work/p/f/keep.txt"), "k");
    }
}

TEST_F(FolderMoves, IntoItselfOrOverItsOwnParentIsRefused)
{
    Write("C:/work/a/x.txt", "x");
    Write("C:/work/a/in/y.txt", "y");
    GPathName result;
    // Moving a folder into its own subfolder is refused with 40068 and nothing moves: x.txt stays,
    // and no copy appears at C:/work/a/in/a.
    EXPECT_EQ(Thrown([&] {
                  GFileSystem::MoveFolderTo(GPathName("C:/work/a"), GPathName("C:/work/a/in"), result, true);
              }).first,
              40068);
    EXPECT_EQ(Read("C:/work/a/x.txt"), "x");
    EXPECT_FALSE(Exists("C:/work/a/in/a"));
    // C:/work/a/a moved into C:/work with overwrite would remove C:/work/a,
    // the folder that holds it.
    Write("C:/work/a/a/z.txt", "z");
    EXPECT_EQ(Thrown([&] {
                  GFileSystem::MoveFolderTo(GPathName("C:/work/a/a"), GPathName("C:/work"), result, true);
              }).first,
              40068);
    EXPECT_EQ(Read("C:/work/a/a/z.txt"), "z");
    EXPECT_EQ(Read("C:/work/a/x.txt"), "x");
}

// The same when a junction (a symbolic link on disk) gives the destination
// or the source another path.
TEST_F(FolderMoves, IntoItselfOrOverItsOwnParentThroughAJunctionIsRefused)
{
    Write("C:/work/a/x.txt", "x");
    Write("C:/work/a/in/a/y.txt", "y");
    Write("C:/work/a/a/z.txt", "z");
    // C:/work/ja resolves to C:/work/a, so the refusals below depend on where each path really
    // leads, not on how it is spelled. C:/work/ja/in lies inside the source, and C:/work/ja/a is
    // C:/work/a/a, whose destination C:/work/a is its own parent.
    std::filesystem::create_directory_symlink(Posix("C:/work/a"), Posix("C:/work/ja"));
    GPathName result;
    EXPECT_EQ(Thrown([&] {
                  GFileSystem::MoveFolderTo(GPathName("C:/work/a"), GPathName("C:/work/ja/in"), result, true);
              }).first,
              40068);
    EXPECT_EQ(Thrown([&] {
                  GFileSystem::MoveFolderTo(GPathName("C:/work/ja/a"), GPathName("C:/work"), result, true);
              }).first,
              40068);
    // All three files stay, so neither refused call removed or moved anything.
    EXPECT_EQ(Read("C:/work/a/x.txt"), "x");
    EXPECT_EQ(Read("C:/work/a/in/a/y.txt"), "y");
    EXPECT_EQ(Read("C:/work/a/a/z.txt"), "z");
}

TEST_F(FolderMoves, FailuresNameBothPaths)
{
    GPathName result;
    // A missing source throws 40073. Only the first 39 characters are compared; they are exactly
    // "Moving " plus the source, " to ", and the destination folder joined with the source's name.
    // The system message that follows is not checked.
    const auto missing = Thrown([&] {
        GFileSystem::MoveFolderTo(GPathName("C:/work/none"), GPathName("C:/work/dst"), result, false);
    });
    EXPECT_EQ(missing.first, 40073);
    EXPECT_EQ(missing.second.compare(0, 39, "Moving C:\\work\\none to C:\\work\\dst\\none"), 0)
        << missing.second;
    // Folders do not move to another volume; the result names the source again.
    Write("C:/work/f/a.txt", "a");
    // The "Z:" prefix names the real folder TestSandboxRoot()/elsewhere through another drive,
    // which the move must treat as a different volume from C:.
    const std::string other = TestSandboxRoot() + "/elsewhere";
    std::filesystem::create_directories(other);
    int32_t code = 0;
    // PWin32SystemException is caught here directly because its system error code is not reported
    // by Thrown. code stays 0 if nothing throws, which fails the next check.
    try {
        GFileSystem::MoveFolderTo(GPathName("C:/work/f"), GPathName(("Z:" + other).c_str()), result, false);
    } catch (const PWin32SystemException& e) {
        code = e.GetSystemErrorCode();
    }
    EXPECT_EQ(code, ERROR_NOT_SAME_DEVICE);
    // After the failure, result still holds the source path and the folder is untouched.
    EXPECT_EQ(Portable8(result), "C:/work/f");
    EXPECT_TRUE(Exists("C:/work/f/a.txt"));
    // A relative source such as "a" is refused with 40068, the same id as a move into the folder
    // itself.
    EXPECT_EQ(ThrownId([&] { GFileSystem::MoveFolderTo(GPathName("a"), GPathName("C:/b"), result, false); }),
              40068);
}

// A move that cannot happen fails before the folder it would replace is
// touched, with the error of the move itself: a folder does not move to
// another volume, nor while it is open without delete sharing.
TEST_F(FolderMoves, AMoveThatCannotHappenKeepsTheFolderItWouldReplace)
{
    // Only the first case moves into other, but other/f/old.txt is rewritten on every pass so each
    // case can check that it is kept.
    const std::string other = TestSandboxRoot() + "/other";
    // Each case gives a destination, whether the source folder is held open, and the system error
    // code the move must fail with.
    const struct {
        std::string into;
        bool held;
        int32_t code;
    } cases[] = {
        {"Z:" + other, false, ERROR_NOT_SAME_DEVICE},
        {"C:/work/dst", true, ERROR_SHARING_VIOLATION},
    };
    for (const auto& c : cases) {
        Write("C:/work/src/f/new.txt", "new");
        Write("C:/work/dst/f/old.txt", "old");
        std::filesystem::create_directories(other + "/f");
        std::ofstream(other + "/f/old.txt") << "old";
        // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder. The handle shares read and
        // write but not delete, so moving the folder while the handle is open fails with a sharing
        // violation.
        const HANDLE held = c.held ? CreateFileW(u"C:\\work\\src\\f", GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                   : INVALID_HANDLE_VALUE;
        // Confirms that a handle exists exactly when the case asks for one, so a failed open
        // cannot pass as a sharing test.
        ASSERT_EQ(held != INVALID_HANDLE_VALUE, c.held);
        GPathName result;
        // The inner handler checks the system error code and then rethrows, so Thrown still
        // receives the same exception and reports its id and description.
        const auto thrown = Thrown([&] {
            try {
                GFileSystem::MoveFolderTo(GPathName("C:/work/src/f"), GPathName(c.into.c_str()), result, true);
            } catch (const PWin32SystemException& e) {
                EXPECT_EQ(e.GetSystemErrorCode(), c.code) << c.into;
                throw;
            }
        });
        // The handle is closed right after the move, so the reads below and the next pass find the
        // folder free.
        if (c.held)
            CloseHandle(held);
        EXPECT_EQ(thrown.first, 40073) << c.into;
        // 24 is the length of "Moving C:\\work\\src\\f to ". The destination that follows differs
        // by case and is not compared.
        EXPECT_EQ(thrown.second.compare(0, 24, "Moving C:\\work\\src\\f to "), 0) << thrown.second;
        EXPECT_EQ(Portable8(result), "C:/work/src/f") << c.into;
        EXPECT_EQ(Read("C:/work/src/f/new.txt"), "new") << c.into;
        // Both possible destination folders keep old.txt, so even with overwrite true the failed
        // move never touched the folder it would replace.
        EXPECT_EQ(Read("C:/work/dst/f/old.txt"), "old") << c.into;
        std::ifstream kept(other + "/f/old.txt");
        EXPECT_TRUE(kept.good()) << c.into;
    }
}

TEST_F(FolderMoves, OperationsNameWhatTheyWorkOn)
{
    // A file named b sits where CreateFolder needs a folder, so creating C:/work/x/b/c fails. The
    // description names the blocking path, not the one requested.
    Write("C:/work/x/b", "file in the way");
    const auto creating = Thrown([] { GFileSystem::CreateFolder(GPathName("C:/work/x/b/c")); });
    EXPECT_EQ(creating.first, 40073);
    EXPECT_EQ(creating.second, "C:\\work\\x\\b: Cannot create a file when that file already exists.");
    GPathName missing("C:/work/none.txt");
    // RenameFile keeps the folder and changes only the name, so the description reports a move
    // from the full source path to C:\\work\\y.txt.
    const auto renaming = Thrown([&] { GFileSystem::RenameFile(missing, GString("y.txt")); });
    EXPECT_EQ(renaming.second,
              "Moving C:\\work\\none.txt to C:\\work\\y.txt: The system cannot find the file specified.");
    Write("C:/work/s.txt", "s");
    Write("C:/work/d/s.txt", "d");
    const auto copying = Thrown([] {
        GPathName result;
        // CopyFileTo into C:/work/d targets d\\s.txt, which already exists. With overwrite false
        // the copy fails, and the description names that computed target.
        GFileSystem::CopyFileTo(GPathName("C:/work/s.txt"), GPathName("C:/work/d"), result, false);
    });
    EXPECT_EQ(copying.second, "Copying C:\\work\\s.txt to C:\\work\\d\\s.txt: The file exists.");
    const auto alias = Thrown([] {
        GFileSystem::CreateAlias(GPathName("C:/work/none/l"), GPathName("C:/work/s.txt"), GString(""));
    });
    // CreateAlias adds .lnk to the alias name, as the description shows. Only this prefix is
    // compared, because the system message after it is not fixed here.
    const std::string creatingAlias = "Creating Alias C:\\work\\none\\l.lnk to C:\\work\\s.txt: ";
    EXPECT_EQ(alias.second.substr(0, creatingAlias.size()), creatingAlias);
}

}  // namespace

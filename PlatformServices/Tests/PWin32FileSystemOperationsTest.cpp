// Existence, creation, removal, renaming, moving, attributes, shortcuts and
// the recycle bin, on real files.
#include "FileSystemTestSupport.h"

namespace {

using FileOperations = FileSystemTest;

// Runs the action and returns the system error code of a PWin32SystemException, or 0 when nothing
// is thrown; exceptions of any other type are not caught and fail the test.
int32_t SystemCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PWin32SystemException& e) {
        return e.GetSystemErrorCode();
    }
    return 0;
}

TEST_F(FileOperations, ExistenceOfFilesFoldersAndTheEmptyPath)
{
    Write("C:/work/f.txt", "f");
    // A shortcut path that was never written is not taken for an alias, whatever attribute value
    // is passed.
    EXPECT_FALSE(PWin32FileSystemImp::IsAliasWithAttributes(GPathName("C:/work/d.lnk"), 0x10));
    EXPECT_TRUE(GFileSystem::FileExists(GPathName("C:/work/f.txt")));
    EXPECT_FALSE(GFileSystem::FolderExists(GPathName("C:/work/f.txt")));
    EXPECT_FALSE(GFileSystem::FileExists(GPathName("C:/work")));
    EXPECT_TRUE(GFileSystem::FolderExists(GPathName("C:/work")));
    // A path under a missing folder gives false rather than an error.
    EXPECT_FALSE(GFileSystem::FileExists(GPathName("C:/work/none/x")));
}

TEST_F(FileOperations, CreatingFoldersAndFiles)
{
    // CreateFolder makes the missing folders a and b on the way, and returns false for a folder
    // that already exists.
    EXPECT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/a/b/c")));
    EXPECT_TRUE(Exists("C:/work/a/b/c"));
    EXPECT_FALSE(GFileSystem::CreateFolder(GPathName("C:/work/a/b/c")));
    Write("C:/work/x/b", "file in the way");
    // A file standing where a folder of the path should be makes CreateFolder throw, with code
    // 183.
    EXPECT_EQ(SystemCode([] { GFileSystem::CreateFolder(GPathName("C:/work/x/b/c")); }), 183);
    // CreateFile also makes its missing parent folder n.
    EXPECT_TRUE(GFileSystem::CreateFile(GPathName("C:/work/n/new.txt")));
    Write("C:/work/keep.txt", "content");
    EXPECT_FALSE(GFileSystem::CreateFile(GPathName("C:/work/keep.txt")));
    // Reads the file back to show that CreateFile on an existing file neither truncated nor
    // rewrote it; one word is enough because the content is one word.
    std::ifstream in(Posix("C:/work/keep.txt"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "content");
}

TEST_F(FileOperations, RemovingFilesAndFolders)
{
    Write("C:/work/ro.txt", "r");
    GFileSystem::SetObjectLocked(GPathName("C:/work/ro.txt"), true);
    EXPECT_EQ(GFileSystem::GetObjectLocked(GPathName("C:/work/ro.txt")), PWin32FileSystemImp::kLocked);
    // A file locked with SetObjectLocked is still removed, and removing it a second time returns
    // false instead of throwing.
    EXPECT_TRUE(GFileSystem::RemoveFile(GPathName("C:/work/ro.txt")));
    EXPECT_FALSE(Exists("C:/work/ro.txt"));
    EXPECT_FALSE(GFileSystem::RemoveFile(GPathName("C:/work/ro.txt")));
    Write("C:/work/full/f.txt", "f");
    // A folder that still holds a file throws ERROR_DIR_NOT_EMPTY.
    EXPECT_EQ(SystemCode([] { GFileSystem::RemoveFolderOnly(GPathName("C:/work/full")); }),
              ERROR_DIR_NOT_EMPTY);
    GFileSystem::SetAliasObjectLocked(GPathName("C:/work/full"), true);
    // Once the same folder is locked through SetAliasObjectLocked, the refusal comes back as false
    // instead of an exception.
    EXPECT_FALSE(GFileSystem::RemoveFolderOnly(GPathName("C:/work/full")));
    EXPECT_EQ(GFileSystem::GetAliasObjectLocked(GPathName("C:/work/full")),
              PWin32FileSystemImp::kLocked);
    ASSERT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/empty")));
    EXPECT_TRUE(GFileSystem::RemoveFolderOnly(GPathName("C:/work/empty")));
    EXPECT_FALSE(Exists("C:/work/empty"));
}

TEST_F(FileOperations, ARefusedRemovalLeavesTheFileReadOnly)
{
    Write("C:/work/held.txt", "h");
    const GPathName file("C:/work/held.txt");
    GFileSystem::SetObjectLocked(file, true);
    const std::u16string native = u"C:\\work\\held.txt";
    // The handle shares only reading, so opening the file for deletion fails while it stays open.
    const HANDLE open = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SystemCode([&] { GFileSystem::RemoveFile(file); }), ERROR_SHARING_VIOLATION);
    // TryToRemoveFile meets the same refusal as RemoveFile but reports it as false.
    EXPECT_FALSE(GFileSystem::TryToRemoveFile(file));
    CloseHandle(open);
    EXPECT_TRUE(Exists("C:/work/held.txt"));
    // RemoveFile can remove a locked file, yet after the refused attempts the file is still
    // locked, so a failed removal leaves the lock in place.
    EXPECT_EQ(GFileSystem::GetObjectLocked(file), PWin32FileSystemImp::kLocked);
    EXPECT_TRUE(GFileSystem::TryToRemoveFile(file));
    EXPECT_FALSE(Exists("C:/work/held.txt"));
}

TEST_F(FileOperations, AShortcutToAFolderResolves)
{
    ASSERT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/target")));
    // CreateAlias adds .lnk to a name that lacks it and returns the path it actually wrote.
    const GPathName alias = GFileSystem::CreateAlias(GPathName("C:/work/x"),
                                                     GPathName("C:/work/target"), GString("d"));
    EXPECT_EQ(Portable8(alias), "C:/work/x.lnk");
    EXPECT_TRUE(Exists("C:/work/x.lnk"));
    EXPECT_TRUE(GFileSystem::IsAlias(alias));
    EXPECT_TRUE(GFileSystem::GetAliasTarget(alias) == GPathName("C:/work/target"));
    // Through the shortcut the target's kind decides: FolderExists is true and FileExists false.
    EXPECT_TRUE(GFileSystem::FolderExists(alias));
    EXPECT_FALSE(GFileSystem::FileExists(alias));
    // RemoveFile refuses a shortcut to a folder, while RemoveFolderOnly deletes the .lnk file and
    // leaves the target folder in place.
    EXPECT_FALSE(GFileSystem::RemoveFile(alias));
    EXPECT_TRUE(GFileSystem::RemoveFolderOnly(alias));
    EXPECT_FALSE(Exists("C:/work/x.lnk"));
    EXPECT_TRUE(Exists("C:/work/target"));
}

TEST_F(FileOperations, AShortcutWhoseTargetIsGoneRaises)
{
    Write("C:/work/t.txt", "t");
    const GPathName alias = GFileSystem::CreateAlias(GPathName("C:/work/t.lnk"),
                                                     GPathName("C:/work/t.txt"), GString(""));
    std::filesystem::remove(Posix("C:/work/t.txt"));
    // FileExists still sees the .lnk file, while FolderExists and GetAliasTarget must resolve the
    // missing target and throw.
    EXPECT_TRUE(GFileSystem::FileExists(alias));
    EXPECT_NE(ThrownId([&] { GFileSystem::FolderExists(alias); }), 0);
    EXPECT_NE(ThrownId([&] { GFileSystem::GetAliasTarget(alias); }), 0);
    GPathName target;
    // AliasHasTarget reports the broken target as false instead of throwing.
    EXPECT_FALSE(GFileSystem::AliasHasTarget(alias, target));
}

TEST_F(FileOperations, ExtensionTestIsCaseSensitive)
{
    Write("C:/work/t.txt", "t");
    GFileSystem::CreateAlias(GPathName("C:/work/t.lnk"), GPathName("C:/work/t.txt"), GString(""));
    // Renamed outside GFileSystem so that only the letter case of the extension changes.
    std::filesystem::rename(Posix("C:/work/t.lnk"), Posix("C:/work/t.LNK"));
    EXPECT_FALSE(GFileSystem::IsAlias(GPathName("C:/work/t.LNK")));
}

TEST_F(FileOperations, RenamingKeepsShortcutsShortcuts)
{
    Write("C:/work/t.txt", "t");
    GPathName alias = GFileSystem::CreateAlias(GPathName("C:/work/a.lnk"),
                                               GPathName("C:/work/t.txt"), GString(""));
    // RenameFile updates alias in place and adds .lnk to a new name that lacks it.
    GFileSystem::RenameFile(alias, GString("b"));
    EXPECT_EQ(Portable8(alias), "C:/work/b.lnk");
    // A new name that already ends in .lnk is not extended again.
    GFileSystem::RenameFile(alias, GString("c.lnk"));
    EXPECT_EQ(Portable8(alias), "C:/work/c.lnk");
    EXPECT_TRUE(Exists("C:/work/c.lnk"));
    GPathName missing("C:/work/none.txt");
    // A missing file and a missing folder throw different system codes, 2 and 3.
    EXPECT_EQ(SystemCode([&] { GFileSystem::RenameFile(missing, GString("y")); }), 2);
    GPathName folder("C:/work/none");
    EXPECT_EQ(SystemCode([&] { GFileSystem::RenameFolder(folder, GString("y")); }), 3);
}

TEST_F(FileOperations, MovingAReadOnlyFileKeepsItsDateAndAttribute)
{
    Write("C:/work/m.txt", "m");
    const GPathName file("C:/work/m.txt");
    GDateTime created;
    created.Set(2, 3, 2010, 10, 20, 30, true);
    GFileSystem::SetCreationDateTime(file, created);
    GFileSystem::SetObjectLocked(file, true);
    // Z: is another volume: the move copies and deletes.
    const std::string other = TestSandboxRoot() + "/elsewhere";
    // Z: followed by a POSIX path names that sandbox folder through the Z: drive.
    const GPathName folder(("Z:" + other).c_str());
    GPathName result;
    // result receives the path of the moved file in the destination folder.
    GFileSystem::MoveFileTo(file, folder, result, false);
    EXPECT_FALSE(Exists("C:/work/m.txt"));
    // The copy-and-delete move must carry over the lock and the creation date; year and second are
    // enough to show the date moved.
    EXPECT_EQ(GFileSystem::GetObjectLocked(result), PWin32FileSystemImp::kLocked);
    GDateTime read;
    GFileSystem::GetCreationDateTime(result, read);
    EXPECT_EQ(read.GetYear(), 2010);
    EXPECT_EQ(read.GetSecond(), 30);
    Write("C:/work/m.txt", "again");
    // A file of the same name already in the destination makes the move throw, with code 183; the
    // earlier moved file stays locked and the source stays in place.
    EXPECT_EQ(SystemCode([&] { GFileSystem::MoveFileTo(file, folder, false); }), 183);
    EXPECT_EQ(GFileSystem::GetObjectLocked(result), PWin32FileSystemImp::kLocked);
    EXPECT_TRUE(Exists("C:/work/m.txt"));
}

TEST_F(FileOperations, HiddenAndInUse)
{
    Write("C:/work/h.txt", "h");
    const GPathName file("C:/work/h.txt");
    EXPECT_FALSE(GFileSystem::IsHidden(file));
    GFileSystem::SetHidden(file, true);
    EXPECT_TRUE(GFileSystem::IsHidden(file));
    EXPECT_FALSE(GFileSystem::FileInUse(file));
    // A path that does not exist counts as in use.
    EXPECT_TRUE(GFileSystem::FileInUse(GPathName("C:/work/none.txt")));
    const std::u16string native = u"C:\\work\\h.txt";
    const HANDLE open = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // Another open handle, even one that shares reading, makes the file count as in use.
    EXPECT_TRUE(GFileSystem::FileInUse(file));
    CloseHandle(open);
}

TEST_F(FileOperations, RecyclingAMissingPathRaises40072)
{
    // MoveFileToTrash throws id 40072 for a missing path, while TryMoveFileToTrash returns false
    // for it.
    EXPECT_EQ(ThrownId([] { GFileSystem::MoveFileToTrash(GPathName("C:/work/none.txt")); }),
              40072);
    EXPECT_FALSE(GFileSystem::TryMoveFileToTrash(GPathName("C:/work/none.txt")));
    Write("C:/work/bin.txt", "b");
    GFileSystem::MoveFileToTrash(GPathName("C:/work/bin.txt"));
    EXPECT_FALSE(Exists("C:/work/bin.txt"));
}

}  // namespace

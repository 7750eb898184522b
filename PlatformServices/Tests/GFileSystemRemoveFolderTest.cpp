// Removing folders under kind and descent masks, on real trees.
#include "FileSystemTestSupport.h"

namespace {

class FolderRemoval : public FileSystemTest {
protected:
    // A tree with a read-only file, a hidden file, a hidden folder and a
    // nested folder.
    static void MakeTree()
    {
        Write("C:/work/t/plain.txt", "p");
        Write("C:/work/t/ro.txt", "r");
        Write("C:/work/t/hidden.txt", "h");
        Write("C:/work/t/sub/deep/d.txt", "d");
        Write("C:/work/t/hid/x.txt", "x");
        GFileSystem::SetObjectLocked(GPathName("C:/work/t/ro.txt"), true);
        GFileSystem::SetHidden(GPathName("C:/work/t/hidden.txt"), true);
        GFileSystem::SetHidden(GPathName("C:/work/t/hid"), true);
    }
    static GPathName Alias(const char* alias, const char* target)
    {
        return GFileSystem::CreateAlias(GPathName(alias), GPathName(target), GString(""));
    }
};

TEST_F(FolderRemoval, EverythingGoesWithAllKindsAndDescent10)
{
    MakeTree();
    EXPECT_TRUE(GFileSystem::RemoveFolder(GPathName("C:/work/t"), -1, 10));
    EXPECT_FALSE(Exists("C:/work/t"));
    EXPECT_FALSE(GFileSystem::RemoveFolder(GPathName("C:/work/t"), -1, 10));
}

TEST_F(FolderRemoval, WhatTheMasksKeepStaysAndSoDoesTheFolder)
{
    const struct {
        int32_t kinds, descent;
        std::vector<std::string> kept;  // below C:/work/t; empty: t is gone
    } cases[] = {
        // Folders only, no descent: the files stay, and the non-empty folders.
        {2, 0, {"plain.txt", "ro.txt", "hidden.txt", "sub/deep/d.txt", "hid/x.txt"}},
        // Files without hidden ones, one level.
        {1, 0, {"hidden.txt", "sub/deep/d.txt", "hid/x.txt"}},
        // All visible kinds, down: the hidden file and folder stay.
        {7, 2, {"hidden.txt", "hid/x.txt"}},
        // Hidden ones too, but not entering the hidden folder.
        {15, 2, {"hid/x.txt"}},
        // Files only, everywhere: the folders stay, empty.
        {9, 10, {"sub/deep", "hid"}},
        {-1, 10, {}},
    };
    for (const auto& c : cases) {
        MakeTree();
        EXPECT_TRUE(GFileSystem::RemoveFolder(GPathName("C:/work/t"), c.kinds, c.descent))
            << c.kinds << "/" << c.descent;
        for (const auto& kept : c.kept)
            EXPECT_TRUE(Exists("C:/work/t/" + kept)) << c.kinds << "/" << c.descent << ": " << kept;
        EXPECT_EQ(Exists("C:/work/t"), !c.kept.empty()) << c.kinds << "/" << c.descent;
        const std::vector<std::string> all = {"plain.txt", "ro.txt", "hidden.txt", "sub/deep/d.txt",
                                              "hid/x.txt"};
        for (const auto& file : all) {
            bool keptHere = false;
            for (const auto& kept : c.kept)
                keptHere = keptHere || kept == file;
            if (!keptHere) {
                EXPECT_FALSE(Exists("C:/work/t/" + file)) << c.kinds << "/" << c.descent << ": " << file;
            }
        }
        std::filesystem::remove_all(Posix("C:/work/t"));
    }
}

TEST_F(FolderRemoval, DSStoreFilesAlwaysGo)
{
    Write("C:/work/m/.DS_Store", "mac");
    Write("C:/work/m/keep.txt", "k");
    GFileSystem::RemoveFolderContent(GPathName("C:/work/m"), 0, 0);
    EXPECT_FALSE(Exists("C:/work/m/.DS_Store"));
    EXPECT_TRUE(Exists("C:/work/m/keep.txt"));
    GFileSystem::RemoveFolderContent(GPathName("C:/work/m"), 1, 0);
    EXPECT_FALSE(Exists("C:/work/m/keep.txt"));
    EXPECT_TRUE(Exists("C:/work/m"));
}

TEST_F(FolderRemoval, ShortcutsToFolders)
{
    Write("C:/work/target/t.txt", "t");
    Write("C:/work/f/own.txt", "o");
    Alias("C:/work/f/link.lnk", "C:/work/target");
    // Without descent 4 the shortcut goes, not its target.
    EXPECT_TRUE(GFileSystem::RemoveFolder(GPathName("C:/work/f"), -1, 2));
    EXPECT_FALSE(Exists("C:/work/f"));
    EXPECT_TRUE(Exists("C:/work/target/t.txt"));
    // With descent 4 the target goes as well.
    Write("C:/work/f/own.txt", "o");
    Alias("C:/work/f/link.lnk", "C:/work/target");
    EXPECT_TRUE(GFileSystem::RemoveFolder(GPathName("C:/work/f"), -1, 6));
    EXPECT_FALSE(Exists("C:/work/f"));
    EXPECT_FALSE(Exists("C:/work/target"));
    // A shortcut given as the folder: alone, or with its target.
    Write("C:/work/target/t.txt", "t");
    const GPathName link = Alias("C:/work/top.lnk", "C:/work/target");
    EXPECT_TRUE(GFileSystem::RemoveFolder(link, -1, 2));
    EXPECT_FALSE(Exists("C:/work/top.lnk"));
    EXPECT_TRUE(Exists("C:/work/target/t.txt"));
    Alias("C:/work/top.lnk", "C:/work/target");
    EXPECT_TRUE(GFileSystem::RemoveFolder(link, -1, 6));
    EXPECT_FALSE(Exists("C:/work/top.lnk"));
    EXPECT_FALSE(Exists("C:/work/target"));
}

TEST_F(FolderRemoval, ShortcutsBackUpTheTreeEndTheRemoval)
{
    Write("C:/work/c/a.txt", "a");
    Write("C:/work/c/sub/b.txt", "b");
    Alias("C:/work/c/self.lnk", "C:/work/c");
    Alias("C:/work/c/sub/up.lnk", "C:/work/c");
    EXPECT_TRUE(GFileSystem::RemoveFolder(GPathName("C:/work/c"), -1, 14));
    EXPECT_FALSE(Exists("C:/work/c"));
    EXPECT_TRUE(Exists("C:/work"));
}

// A followed shortcut may take away an entry listed after it: the removal
// goes on past it. The shortcut sorts first, so its target goes first.
TEST_F(FolderRemoval, AShortcutsTargetInTheSameFolderGoesOnce)
{
    for (const char* target : {"C:/work/r/b", "C:/work/r/b/s"}) {
        Write("C:/work/r/b/s/t.txt", "t");
        Write("C:/work/r/c.txt", "c");
        Alias("C:/work/r/a.lnk", target);
        EXPECT_EQ(ThrownId([] { EXPECT_TRUE(GFileSystem::RemoveFolder(GPathName("C:/work/r"), -1, 14)); }), 0)
            << target;
        EXPECT_FALSE(Exists("C:/work/r")) << target;
        std::filesystem::remove_all(Posix("C:/work/r"));
    }
}

// A shortcut given as the folder whose target holds the shortcut itself:
// the shortcut goes with the content, and the target still goes after it.
TEST_F(FolderRemoval, AShortcutInsideItsOwnTarget)
{
    Write("C:/work/x/f.txt", "f");
    const GPathName link = Alias("C:/work/x/top.lnk", "C:/work/x");
    EXPECT_EQ(ThrownId([&] { EXPECT_TRUE(GFileSystem::RemoveFolder(link, -1, 14)); }), 0);
    EXPECT_FALSE(Exists("C:/work/x"));
    EXPECT_TRUE(Exists("C:/work"));
}

TEST_F(FolderRemoval, RelativePathsAndFailures)
{
    EXPECT_EQ(ThrownId([] { GFileSystem::RemoveFolder(GPathName("a/b"), -1, 10); }), 40068);
    EXPECT_EQ(ThrownId([] { GFileSystem::RemoveFolderContent(GPathName("/a"), -1, 10); }), 40068);
    EXPECT_FALSE(GFileSystem::TryToRemoveFolder(GPathName("a/b"), -1, 10));
    EXPECT_FALSE(GFileSystem::TryToRemoveFolderContent(GPathName("a/b"), -1, 10));
    // A file held open without delete sharing cannot go: the failure passes
    // on, and the Try forms answer false.
    Write("C:/work/busy/held.txt", "h");
    const std::u16string held = u"C:\\work\\busy\\held.txt";
    const HANDLE open = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ThrownId([] { GFileSystem::RemoveFolder(GPathName("C:/work/busy"), -1, 10); }), 40073);
    EXPECT_FALSE(GFileSystem::TryToRemoveFolder(GPathName("C:/work/busy"), -1, 10));
    EXPECT_FALSE(GFileSystem::TryToRemoveFolderContent(GPathName("C:/work/busy"), -1, 10));
    EXPECT_TRUE(Exists("C:/work/busy/held.txt"));
    CloseHandle(open);
    // Whatever the masks keep, the Try forms succeed.
    EXPECT_TRUE(GFileSystem::TryToRemoveFolder(GPathName("C:/work/busy"), 2, 0));
    EXPECT_TRUE(Exists("C:/work/busy/held.txt"));
    EXPECT_TRUE(GFileSystem::TryToRemoveFolderContent(GPathName("C:/work/busy"), -1, 0));
    EXPECT_FALSE(Exists("C:/work/busy/held.txt"));
    EXPECT_TRUE(Exists("C:/work/busy"));
    EXPECT_TRUE(GFileSystem::TryToRemoveFolder(GPathName("C:/work/none"), -1, 10));
}

}  // namespace

// Folder listings: kinds, hidden entries, descent into folders and shortcut
// targets, order, long paths, iterator equality and shortcut cycles.
#include <vector>

#include "FileSystemTestSupport.h"
#include "GFileSystemIterator.h"

namespace {

// Fixture for listing tests; `List` flattens a walk into relative names and `Alias` makes a
// shortcut through the file system, so each case can be checked against one table.
class FolderListing : public FileSystemTest {
protected:
    // The entries below C:/work as relative texts, in listing order.
    static std::vector<std::string> List(const char* folder, int32_t kinds, int32_t descent)
    {
        std::vector<std::string> names;
        // `kinds` and `descent` are bit sets passed straight to the iterator; the walk runs until
        // the iterator equals `cEnd`.
        for (GFileSystemIterator it(GPathName(folder), kinds, descent); it != GFileSystemIterator::cEnd;
             ++it) {
            const std::string path = Portable8(*it);
            // Every reported path must start with the 8 units "C:/work/", so `substr(8)` yields
            // the relative name; a path elsewhere fails here but is still cut.
            EXPECT_EQ(path.compare(0, 8, "C:/work/"), 0) << path;
            names.push_back(path.substr(8));
            // Stops after 101 names, so an iterator that cycles fails the comparison instead of
            // hanging the test.
            if (names.size() > 100)
                break;  // a listing that does not end
        }
        return names;
    }
    static GPathName Alias(const char* alias, const char* target)
    {
        // The returned path is the one callers must use: "C:/work/to_data" comes back as the
        // ".lnk" path listed below.
        return GFileSystem::CreateAlias(GPathName(alias), GPathName(target), GString(""));
    }
    using Names = std::vector<std::string>;
};

TEST_F(FolderListing, EmptyAndMissingFoldersHaveNoEntries)
{
    ASSERT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/empty")));
    // `kinds` -1 selects every kind; an empty folder is already at its end once constructed.
    GFileSystemIterator empty(GPathName("C:/work/empty"), -1, 14);
    EXPECT_FALSE(empty.CurrentFileOrFolderIsValid());
    EXPECT_TRUE(empty == GFileSystemIterator::cEnd);
    EXPECT_EQ(empty.GetSearchState(), PWin32FileSystemIteratorImp::kEnded);
    // A folder that does not exist gives an ended iterator rather than an error.
    GFileSystemIterator missing(GPathName("C:/work/none"), -1, 14);
    EXPECT_TRUE(missing == GFileSystemIterator::cEnd);
}

TEST_F(FolderListing, KindsSelectFilesFoldersAndShortcuts)
{
    Write("C:/work/a.txt", "a");
    ASSERT_TRUE(GFileSystem::CreateFolder(GPathName("C:/work/sub")));
    Alias("C:/work/b.lnk", "C:/work/a.txt");
    Write("C:/work/sub/inner.txt", "i");
    // Bit 1 selects files, 2 folders, 4 shortcuts; -1 selects all and 0 none. Each list is in name
    // order, and `inner.txt` never shows because descent 0 does not enter `sub`.
    const struct {
        int32_t kinds;
        Names expected;
    } cases[] = {
        {1, {"a.txt"}},
        {4, {"b.lnk"}},
        {2, {"sub"}},
        {3, {"a.txt", "sub"}},
        {-1, {"a.txt", "b.lnk", "sub"}},
        {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List("C:/work", c.kinds, 0), c.expected) << "kinds " << c.kinds;
}

TEST_F(FolderListing, HiddenEntriesNeedTheirBits)
{
    Write("C:/work/h.txt", "h");
    Write("C:/work/v.txt", "v");
    Write("C:/work/hid/in.txt", "i");
    GFileSystem::SetHidden(GPathName("C:/work/h.txt"), true);
    GFileSystem::SetHidden(GPathName("C:/work/hid"), true);
    // Bit 8 in `kinds` reports hidden entries, and bit 8 in `descent` enters hidden folders next
    // to bit 2 for visible ones; so {3, 2} neither lists nor enters `hid`, while {1, 10} enters it
    // without reporting it.
    const struct {
        int32_t kinds, descent;
        Names expected;
    } cases[] = {
        {1, 0, {"v.txt"}},
        {9, 0, {"h.txt", "v.txt"}},
        {3, 2, {"v.txt"}},
        // Entered with descent 8 although the folder itself is not reported.
        {1, 10, {"hid/in.txt", "v.txt"}},
        {11, 10, {"h.txt", "hid", "hid/in.txt", "v.txt"}},
        {11, 2, {"h.txt", "hid", "v.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List("C:/work", c.kinds, c.descent), c.expected)
            << "kinds " << c.kinds << " descent " << c.descent;
}

TEST_F(FolderListing, AFolderComesBeforeItsContent)
{
    Write("C:/work/a/b/c/deep.txt", "d");
    Write("C:/work/a/b/x.txt", "x");
    Write("C:/work/a/z.txt", "z");
    // Depth first: each folder is reported, then its whole content, before its next sibling.
    EXPECT_EQ(List("C:/work/a", 3, 2), (Names{"a/b", "a/b/c", "a/b/c/deep.txt", "a/b/x.txt", "a/z.txt"}));
    // Content follows even when the folders are not reported.
    EXPECT_EQ(List("C:/work/a", 1, 2), (Names{"a/b/c/deep.txt", "a/b/x.txt", "a/z.txt"}));
    // With descent 0 folders are reported but not entered, so `a/b` has no content shown.
    EXPECT_EQ(List("C:/work/a", 3, 0), (Names{"a/b", "a/z.txt"}));
}

TEST_F(FolderListing, ShortcutTargetsFollowTheShortcut)
{
    Write("C:/work/data/t.txt", "t");
    Write("C:/work/data/folder/f.txt", "f");
    Write("C:/work/list/plain.txt", "p");
    Alias("C:/work/list/file.lnk", "C:/work/data/t.txt");
    Alias("C:/work/list/dir.lnk", "C:/work/data/folder");
    const struct {
        int32_t kinds, descent;
        // Descent bit 4 follows a shortcut to its target, reported right after the shortcut; bit 2
        // then enters a target folder, giving `data/folder/f.txt` only in the {7, 6} case. With
        // `kinds` 5, `data/folder` is followed but not reported, since bit 2 is missing.
        Names expected;
    } cases[] = {
        {5, 4, {"list/dir.lnk", "list/file.lnk", "data/t.txt", "list/plain.txt"}},
        {4, 0, {"list/dir.lnk", "list/file.lnk"}},
        {1, 4, {"data/t.txt", "list/plain.txt"}},
        {7, 4, {"list/dir.lnk", "data/folder", "list/file.lnk", "data/t.txt", "list/plain.txt"}},
        {7, 6,
         {"list/dir.lnk", "data/folder", "data/folder/f.txt", "list/file.lnk", "data/t.txt",
          "list/plain.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List("C:/work/list", c.kinds, c.descent), c.expected)
            << "kinds " << c.kinds << " descent " << c.descent;
}

TEST_F(FolderListing, AShortcutToAFolderIsListedThroughItsTarget)
{
    Write("C:/work/data/one.txt", "1");
    Write("C:/work/data/two.txt", "2");
    const GPathName alias = Alias("C:/work/to_data", "C:/work/data");
    // Starting from a shortcut to a folder lists that folder's content under the target's path.
    EXPECT_EQ(List("C:/work/to_data.lnk", -1, 0), (Names{"data/one.txt", "data/two.txt"}));
}

TEST_F(FolderListing, ShortcutsLeadingBackUpAreNotEnteredAgain)
{
    Write("C:/work/loop/a.txt", "a");
    Write("C:/work/loop/sub/s.txt", "s");
    Alias("C:/work/loop/self.lnk", "C:/work/loop");
    Alias("C:/work/loop/sub/up.lnk", "C:/work/loop");
    // Each shortcut and its target are reported; the target is not listed again.
    EXPECT_EQ(List("C:/work/loop", -1, 6),
              (Names{"loop/a.txt", "loop/self.lnk", "loop", "loop/sub", "loop/sub/s.txt",
                     "loop/sub/up.lnk", "loop"}));
}

// Junctions (symbolic links on disk) back up the tree are listed but not
// entered: two of them would otherwise double the listing at every level.
TEST_F(FolderListing, JunctionsLeadingBackUpAreNotEnteredAgain)
{
    Write("C:/work/j/f.txt", "f");
    Write("C:/work/j/sub/g.txt", "g");
    std::filesystem::create_directory_symlink(Posix("C:/work/j"), Posix("C:/work/j/loop1"));
    std::filesystem::create_directory_symlink(Posix("C:/work/j"), Posix("C:/work/j/sub/loop2"));
    std::filesystem::create_directory_symlink(Posix("C:/work/j/sub"), Posix("C:/work/j/z"));
    // `loop1` and `loop2` lead to `j` itself and are not entered; `z` leads to `sub`, which is not
    // above it, so it is entered and shows `g.txt` and `loop2` again.
    EXPECT_EQ(List("C:/work/j", -1, 2), (Names{"j/f.txt", "j/loop1", "j/sub", "j/sub/g.txt",
                                               "j/sub/loop2", "j/z", "j/z/g.txt", "j/z/loop2"}));
}

TEST_F(FolderListing, LongPathsAreSearchedInTheirLongForm)
{
    std::string folder = "C:/work";
    // Adds 41-unit segments until the folder is at least 280 units, past the 260-unit limit of the
    // plain form.
    while (folder.size() < 280)
        folder += "/" + std::string(40, 'n');
    Write(folder + "/deep.txt", "d");
    Write(folder + "/other.txt", "o");
    std::vector<std::string> leaves;
    // Stops on `CurrentFileOrFolderIsValid` rather than comparing against `cEnd`; both end the
    // same walk.
    for (GFileSystemIterator it(GPathName(folder.c_str()), -1, 0); it.CurrentFileOrFolderIsValid(); ++it)
        leaves.push_back(Utf8(it->GetLeaf()));
    EXPECT_EQ(leaves, (std::vector<std::string>{"deep.txt", "other.txt"}));
}

TEST_F(FolderListing, IteratorsCompareByPathAndSearchState)
{
    Write("C:/work/e/a.txt", "a");
    Write("C:/work/e/b/c.txt", "c");
    GFileSystemIterator first(GPathName("C:/work/e"), -1, 2);
    GFileSystemIterator second(GPathName("C:/work/e"), -1, 2);
    ASSERT_TRUE(first.CurrentFileOrFolderIsValid());
    // Two iterators on the same folder at the same first entry compare equal.
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.GetSearchState(), PWin32FileSystemIteratorImp::kListing);
    ++first;  // e/b, which starts a nested listing
    EXPECT_TRUE(first != second);
    EXPECT_EQ(Portable8(*first), "C:/work/e/b");
    // The state changes to `kInSubfolder` once a folder is entered and stays so for its content.
    EXPECT_EQ(first.GetSearchState(), PWin32FileSystemIteratorImp::kInSubfolder);
    ++first;
    EXPECT_EQ(Portable8(*first), "C:/work/e/b/c.txt");
    EXPECT_EQ(first.GetSearchState(), PWin32FileSystemIteratorImp::kInSubfolder);
    ++first;
    EXPECT_FALSE(first.CurrentFileOrFolderIsValid());
    EXPECT_TRUE(first == GFileSystemIterator::cEnd);
    EXPECT_EQ(first.GetSearchState(), PWin32FileSystemIteratorImp::kEnded);
    // Advancing an ended iterator leaves it ended, equal to a default-constructed one.
    ++first;  // stays at the end
    EXPECT_TRUE(first == GFileSystemIterator());
}

TEST_F(FolderListing, PlatformIteratorStartsOverAndEnds)
{
    Write("C:/work/p/x.txt", "x");
    PWin32FileSystemIteratorImp iterator;
    // A fresh platform iterator starts ended and yields nothing until `BeginIterate`.
    EXPECT_EQ(iterator.GetSearchState(), PWin32FileSystemIteratorImp::kEnded);
    GPathName entry;
    EXPECT_FALSE(iterator.GetNextFileOrFolder(entry));
    EXPECT_TRUE(iterator.BeginIterate(GPathName("C:/work/p"), -1, 0));
    EXPECT_EQ(iterator.GetSearchState(), PWin32FileSystemIteratorImp::kStarting);
    ASSERT_TRUE(iterator.GetNextFileOrFolder(entry));
    EXPECT_EQ(Portable8(entry), "C:/work/p/x.txt");
    // Past the last entry the call returns false and empties `entry`.
    EXPECT_FALSE(iterator.GetNextFileOrFolder(entry));
    EXPECT_TRUE(entry.IsEmpty());
    // `BeginIterate` starts over on an iterator that already ran to its end.
    EXPECT_TRUE(iterator.BeginIterate(GPathName("C:/work/p"), -1, 0));
    ASSERT_TRUE(iterator.GetNextFileOrFolder(entry));
    // `EndIterate` ends a walk early; later calls return false.
    iterator.EndIterate();
    EXPECT_FALSE(iterator.GetNextFileOrFolder(entry));
}

}  // namespace

// Replacing what exists: a folder moved over a folder, a file or shortcut
// copied over a file or shortcut, a shortcut written over one. A replace that
// fails part way (a write that runs out of room, a held file, a folder that
// refuses changes, another file system) leaves the old one whole, and
// nothing of its own beside it.
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>

#include "FileSystemTestSupport.h"
#include "TestChild.h"
#include "TestLimits.h"

namespace {

class Replacing : public FileSystemMessagesTest {
protected:
    // Every entry below a POSIX folder: folders as "name/", files with their
    // bytes. Read around the code under test, never through it.
    using Tree = std::map<std::string, std::string>;

    static std::string Content(const std::string& posix)
    {
        std::ifstream in(posix, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void ReadTree(const std::string& folder, const std::string& prefix, Tree& tree)
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = prefix + entry.path().filename().string();
            if (entry.is_directory() && !entry.is_symlink()) {
                tree[name + "/"] = "";
                ReadTree(entry.path().string(), name + "/", tree);
            } else {
                tree[name] = Content(entry.path().string());
            }
        }
    }
    static Tree TreeOf(const std::string& folder)
    {
        Tree tree;
        ReadTree(folder, "", tree);
        return tree;
    }
    // The tree as the content of a folder named folder.
    static Tree Under(const std::string& folder, const Tree& tree)
    {
        Tree under{{folder + "/", ""}};
        for (const auto& entry : tree)
            under[folder + "/" + entry.first] = entry.second;
        return under;
    }
    static std::string Names(const Tree& tree)
    {
        std::string names;
        for (const auto& entry : tree)
            names += entry.first + " ";
        return names;
    }
    static std::string Native(const std::string& portable)
    {
        return Utf8(GPathName(portable.c_str()).GetNativePathString());
    }
    static std::u16string Wide(const std::string& portable)
    {
        return UnitsOf(GPathName(portable.c_str()).GetNativePathString());
    }
    // The system code (or the id of another GException) and the full text.
    static std::pair<int32_t, std::string> Thrown(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const PWin32SystemException& e) {
            return {e.GetSystemErrorCode(), Utf8(e.GetFullDescription())};
        } catch (const GException& e) {
            return {e.GetExceptionID(), Utf8(e.GetFullDescription())};
        }
        return {0, ""};
    }
    // The same in a forked child whose writes stop at `bytes` (0: none).
    static std::string ThrownUnderLimit(rlim_t bytes, const std::function<void()>& action)
    {
        return RunInChild([&] {
            const FileSizeLimit limit(bytes);
            return std::to_string(Thrown(action).first);
        });
    }
    static std::string Bytes(size_t count, char seed)
    {
        std::string bytes(count, '\0');
        for (size_t i = 0; i < count; ++i)
            bytes[i] = char(seed + i * 7 % 251);
        return bytes;
    }
    // The old destination: three files in the order the removal meets them.
    static void FillOld(const std::string& posixFolder)
    {
        std::filesystem::create_directories(posixFolder);
        for (const char* name : {"a.txt", "m.txt", "z.txt"})
            std::ofstream(posixFolder + "/" + name, std::ios::binary) << "OLD-DATA " << name;
    }
};

// A move with overwrite that fails puts the old destination back whole and
// names the source and the destination it was given: the source's folder
// refuses the move; a file of the old folder is held without sharing; a
// folder inside the old one refuses changes; the folder that holds the old
// one refuses changes.
TEST_F(Replacing, AFolderMoveThatFailsKeepsTheFolderItWouldReplace)
{
    enum Condition { kSourceParentLocked, kOldFileHeld, kOldSubfolderLocked, kOldParentLocked };
    const struct {
        const char* base;
        Condition condition;
        int32_t code;
    } cases[] = {
        {"C:/t/a", kSourceParentLocked, ERROR_ACCESS_DENIED},
        {"C:/t/b", kOldFileHeld, ERROR_SHARING_VIOLATION},
        {"C:/t/c", kOldSubfolderLocked, ERROR_ACCESS_DENIED},
        {"C:/t/d", kOldParentLocked, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        const std::string base = c.base;
        Write(base + "/src/f/new.txt", "NEW-DATA");
        FillOld(Posix(base + "/dst/f"));
        if (c.condition == kOldSubfolderLocked)
            Write(base + "/dst/f/s/inner.txt", "OLD-DATA inner");
        const Tree oldBefore = TreeOf(Posix(base + "/dst/f"));
        const Tree sourceBefore = TreeOf(Posix(base + "/src/f"));
        const std::string locked = c.condition == kSourceParentLocked ? Posix(base + "/src")
                                   : c.condition == kOldSubfolderLocked ? Posix(base + "/dst/f/s")
                                   : c.condition == kOldParentLocked    ? Posix(base + "/dst")
                                                                        : std::string();
        if (!locked.empty()) {
            ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
        }
        const HANDLE held = c.condition == kOldFileHeld
                                ? CreateFileW(Wide(base + "/dst/f/m.txt").c_str(), GENERIC_READ, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                : INVALID_HANDLE_VALUE;
        ASSERT_EQ(held != INVALID_HANDLE_VALUE, c.condition == kOldFileHeld);
        GPathName result;
        std::pair<int32_t, std::string> thrown;
        {
            const WithoutPermissionOverride bitsApply;
            ASSERT_TRUE(bitsApply.Active());
            thrown = Thrown([&] {
                GFileSystem::MoveFolderTo(GPathName((base + "/src/f").c_str()), GPathName((base + "/dst").c_str()),
                                          result, true);
            });
        }
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        if (!locked.empty())
            chmod(locked.c_str(), 0755);
        EXPECT_EQ(thrown.first, c.code) << base << ": " << thrown.second;
        const std::string moving = "Moving " + Native(base + "/src/f") + " to " + Native(base + "/dst/f") + ": ";
        EXPECT_EQ(thrown.second.substr(0, moving.size()), moving) << base;
        EXPECT_EQ(Portable8(result), base + "/src/f");
        // The old folder whole, and nothing of the move beside it.
        EXPECT_EQ(TreeOf(Posix(base + "/dst")), Under("f", oldBefore)) << base;
        EXPECT_EQ(TreeOf(Posix(base + "/src/f")), sourceBefore) << base;
    }
}

// Drive Z: spans every file system of the machine: a folder moved between
// two of them meets "not the same device" only at the rename itself.
TEST_F(Replacing, AFolderMoveBetweenFileSystemsOfOneDriveKeepsTheFolderItWouldReplace)
{
    char pattern[] = "/dev/shm/replace-test-XXXXXX";
    if (!mkdtemp(pattern))
        GTEST_SKIP() << "no folder can be made in /dev/shm";
    const std::string other = pattern;
    const std::string disk = TestSandboxRoot() + "/z";
    std::filesystem::create_directories(other + "/src/f");
    std::ofstream(other + "/src/f/new.txt") << "NEW-DATA";
    FillOld(disk + "/dst/f");
    struct stat a, b;
    ASSERT_EQ(stat(other.c_str(), &a), 0);
    ASSERT_EQ(stat(disk.c_str(), &b), 0);
    if (a.st_dev == b.st_dev) {
        std::filesystem::remove_all(other);
        GTEST_SKIP() << "/dev/shm and the sandbox are one file system here";
    }
    const Tree oldBefore = TreeOf(disk + "/dst/f");
    const std::string source = "Z:" + other + "/src/f";
    GPathName result;
    const auto thrown = Thrown([&] {
        GFileSystem::MoveFolderTo(GPathName(source.c_str()), GPathName(("Z:" + disk + "/dst").c_str()), result, true);
    });
    EXPECT_EQ(thrown.first, ERROR_NOT_SAME_DEVICE) << thrown.second;
    const std::string moving = "Moving " + Native(source) + " to " + Native("Z:" + disk + "/dst/f") + ": ";
    EXPECT_EQ(thrown.second.substr(0, moving.size()), moving);
    EXPECT_EQ(Portable8(result), source);
    EXPECT_EQ(TreeOf(disk + "/dst"), Under("f", oldBefore));
    EXPECT_EQ(TreeOf(other + "/src/f"), (Tree{{"new.txt", "NEW-DATA"}}));
    std::filesystem::remove_all(other);
}

// A move that works replaces the old folder and leaves nothing beside it, at
// any length of path. What an earlier replace left beside it (one that was
// cut off) is not this call's to remove.
TEST_F(Replacing, AFolderMoveOverAFolderLeavesOnlyTheNewOne)
{
    for (const std::string& base : {std::string("C:/t/s"), "C:/t/" + std::string(250, 'l')}) {
        Write(base + "/src/f/new.txt", "NEW-DATA");
        Write(base + "/src/f/sub/n.txt", "NEW-DATA n");
        FillOld(Posix(base + "/dst/f"));
        Write(base + "/dst/f.~old-00000000/f/earlier.txt", "EARLIER");
        Write(base + "/dst/f.~new-00000000", "EARLIER");
        GPathName result;
        GFileSystem::MoveFolderTo(GPathName((base + "/src/f").c_str()), GPathName((base + "/dst").c_str()), result,
                                  true);
        EXPECT_EQ(Portable8(result), base + "/dst/f");
        EXPECT_EQ(TreeOf(Posix(base + "/dst")), (Tree{{"f/", ""},
                                                      {"f/new.txt", "NEW-DATA"},
                                                      {"f/sub/", ""},
                                                      {"f/sub/n.txt", "NEW-DATA n"},
                                                      {"f.~new-00000000", "EARLIER"},
                                                      {"f.~old-00000000/", ""},
                                                      {"f.~old-00000000/f/", ""},
                                                      {"f.~old-00000000/f/earlier.txt", "EARLIER"}}))
            << base.size();
        EXPECT_FALSE(Exists(base + "/src/f"));
    }
}

// A copy over an existing file writes the new one beside it first: one that
// runs out of room leaves the old file as it was, also inside a folder copied
// over another.
TEST_F(Replacing, AFileCopiedOverAFileKeepsItUntilTheCopyIsWhole)
{
    const std::string big = Bytes(200 * 1024, 'n');
    Write("C:/t/src/big.bin", big);
    Write("C:/t/dst/big.bin", "OLD-DATA");
    Write("C:/t/p/src/big.bin", "OLD-DATA");
    const std::function<void()> copies[] = {
        [] { GFileSystem::CopyAndRenameFile(GPathName("C:/t/src/big.bin"), GPathName("C:/t/dst/big.bin"), true, true); },
        [] {
            GPathName result;
            GFileSystem::CopyFolderTo(GPathName("C:/t/src"), GPathName("C:/t/p"), result, true);
        },
    };
    for (const auto& copy : copies) {
        const Tree before = TreeOf(Posix("C:/t/dst"));
        const Tree folderBefore = TreeOf(Posix("C:/t/p"));
        EXPECT_NE(ThrownUnderLimit(64 * 1024, copy), "0");
        EXPECT_EQ(TreeOf(Posix("C:/t/dst")), before);
        EXPECT_EQ(TreeOf(Posix("C:/t/p")), folderBefore);
    }
    // Without a limit both copies replace the old file.
    for (const auto& copy : copies)
        copy();
    EXPECT_EQ(TreeOf(Posix("C:/t/dst")), (Tree{{"big.bin", big}}));
    EXPECT_EQ(TreeOf(Posix("C:/t/p")), (Tree{{"src/", ""}, {"src/big.bin", big}}));
}

// A shortcut copied over a shortcut is written beside it first: one that
// cannot be written leaves the old shortcut whole; at any length of path the
// copy works.
TEST_F(Replacing, AShortcutCopiedOverAShortcutKeepsItUntilTheCopyIsWhole)
{
    Write("C:/t/a.txt", "a");
    Write("C:/t/b.txt", "b");
    GFileSystem::CreateAlias(GPathName("C:/t/new.lnk"), GPathName("C:/t/a.txt"), GString(""));
    GFileSystem::CreateAlias(GPathName("C:/t/old.lnk"), GPathName("C:/t/b.txt"), GString(""));
    for (const std::string& folder : {std::string("C:/t/short"), "C:/t/" + std::string(250, 'l')}) {
        // The old shortcut put in place without the code under test.
        std::filesystem::create_directories(Posix(folder));
        std::filesystem::copy_file(Posix("C:/t/old.lnk"), Posix(folder + "/old.lnk"));
        const Tree before = TreeOf(Posix(folder));
        const GPathName destination((folder + "/old.lnk").c_str());
        const auto copy = [&] { GFileSystem::CopyAndRenameFile(GPathName("C:/t/new.lnk"), destination, true, false); };
        EXPECT_NE(ThrownUnderLimit(0, copy), "0") << folder.size();
        EXPECT_EQ(TreeOf(Posix(folder)), before) << folder.size();
        EXPECT_EQ(Thrown(copy).second, "") << folder.size();
        EXPECT_EQ(TreeOf(Posix(folder)), (Tree{{"old.lnk", Content(Posix("C:/t/new.lnk"))}})) << folder.size();
        EXPECT_TRUE(GFileSystem::GetAliasTarget(destination) == GPathName("C:/t/a.txt")) << folder.size();
    }
}

// A shortcut written over a file leaves the file whole when it cannot be
// written.
TEST_F(Replacing, AShortcutWrittenOverAFileKeepsItUntilTheShortcutIsWhole)
{
    Write("C:/t/a.txt", "a");
    Write("C:/t/b.txt", "b");
    std::filesystem::create_directories(Posix("C:/t/l"));
    GFileSystem::CreateAlias(GPathName("C:/t/l/x.lnk"), GPathName("C:/t/b.txt"), GString(""));
    const Tree before = TreeOf(Posix("C:/t/l"));
    EXPECT_NE(ThrownUnderLimit(0, [] {
                  GFileSystem::CreateAlias(GPathName("C:/t/l/x.lnk"), GPathName("C:/t/a.txt"), GString(""));
              }),
              "0");
    EXPECT_EQ(TreeOf(Posix("C:/t/l")), before);
    // Written over a hidden one, the shortcut stays hidden, as when saved in place.
    GFileSystem::SetHidden(GPathName("C:/t/l/x.lnk"), true);
    const GPathName alias = GFileSystem::CreateAlias(GPathName("C:/t/l/x"), GPathName("C:/t/a.txt"), GString(""));
    EXPECT_EQ(Names(TreeOf(Posix("C:/t/l"))), "x.lnk ");
    EXPECT_TRUE(GFileSystem::GetAliasTarget(alias) == GPathName("C:/t/a.txt"));
    EXPECT_TRUE(GFileSystem::IsHidden(alias));
}

// A shortcut that cannot be written fails as its save fails, with the Windows
// code as an HRESULT, and leaves what was there: a missing folder, a
// read-only file, a file held without sharing.
TEST_F(Replacing, AShortcutThatCannotBeWrittenFailsWithTheSavesCode)
{
    Write("C:/t/a.txt", "a");
    Write("C:/t/d/ro.lnk", "OLD-DATA");
    Write("C:/t/d/held.lnk", "OLD-DATA");
    GFileSystem::SetAliasObjectLocked(GPathName("C:/t/d/ro.lnk"), true);
    const HANDLE held = CreateFileW(Wide("C:/t/d/held.lnk").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Tree before = TreeOf(Posix("C:/t/d"));
    const struct {
        const char* alias;
        uint32_t code;
    } cases[] = {
        {"C:/t/none/x.lnk", 0x80070003u},
        {"C:/t/d/ro.lnk", 0x80070005u},
        {"C:/t/d/held.lnk", 0x80070020u},
    };
    for (const auto& c : cases) {
        const auto thrown =
            Thrown([&] { GFileSystem::CreateAlias(GPathName(c.alias), GPathName("C:/t/a.txt"), GString("")); });
        EXPECT_EQ(uint32_t(thrown.first), c.code) << c.alias << ": " << thrown.second;
    }
    CloseHandle(held);
    EXPECT_EQ(TreeOf(Posix("C:/t/d")), before);
    EXPECT_FALSE(Exists("C:/t/none"));
}

// What refused a copy or a shortcut over an existing file still refuses it,
// with the same code, before anything is written: a read-only file, a hidden
// one that the copy would not keep hidden, a file held without sharing. A
// read-only shortcut is replaced by a shortcut copied over it, as before.
TEST_F(Replacing, ARefusedReplaceLeavesTheOldOneAndNothingElse)
{
    Write("C:/t/src.txt", "NEW-DATA");
    Write("C:/t/a.txt", "a");
    GFileSystem::CreateAlias(GPathName("C:/t/new.lnk"), GPathName("C:/t/a.txt"), GString(""));
    enum Kind { kReadOnly, kHidden, kHeld };
    const struct {
        const char* destination;
        Kind kind;
        bool shortcut;
        int32_t code;
    } cases[] = {
        {"C:/t/d1/old.txt", kReadOnly, false, ERROR_ACCESS_DENIED},
        {"C:/t/d2/old.txt", kHidden, false, ERROR_ACCESS_DENIED},
        {"C:/t/d3/old.txt", kHeld, false, ERROR_SHARING_VIOLATION},
        {"C:/t/d4/old.lnk", kHeld, true, ERROR_SHARING_VIOLATION},
        {"C:/t/d5/old.lnk", kReadOnly, true, 0},
    };
    for (const auto& c : cases) {
        const GPathName destination(c.destination);
        Write(c.destination, "OLD-DATA");
        if (c.kind == kReadOnly)
            GFileSystem::SetAliasObjectLocked(destination, true);
        if (c.kind == kHidden)
            GFileSystem::SetHidden(destination, true);
        const HANDLE held = c.kind == kHeld ? CreateFileW(Wide(c.destination).c_str(), GENERIC_READ, 0, nullptr,
                                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                            : INVALID_HANDLE_VALUE;
        const std::string folder = Posix(destination.GetBranch());
        const Tree before = TreeOf(folder);
        const auto thrown = Thrown([&] {
            GFileSystem::CopyAndRenameFile(GPathName(c.shortcut ? "C:/t/new.lnk" : "C:/t/src.txt"), destination, true,
                                           false);
        });
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(thrown.first, c.code) << c.destination << ": " << thrown.second;
        if (c.code != 0) {
            EXPECT_EQ(TreeOf(folder), before) << c.destination;
            continue;
        }
        EXPECT_EQ(Names(TreeOf(folder)), "old.lnk ");
        EXPECT_TRUE(GFileSystem::GetAliasTarget(destination) == GPathName("C:/t/a.txt"));
    }
}

}  // namespace

// A shortcut made at a path that is a symbolic link (or a chain of them) is
// saved as the file at the end, and the links stay; a link that leads nowhere
// or back to itself fails with the open's code and writes nothing. A copy
// onto a link still replaces the link itself.
TEST_F(Replacing, AShortcutWrittenThroughALinkReplacesWhatItLeadsTo)
{
    Write("C:/t/a.txt", "a");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // in C:/t/l: name, leads to
        uint32_t code;
    } cases[] = {
        {"a link", {{"x.lnk", "real.lnk"}}, 0},
        {"a chain into another folder", {{"x.lnk", "middle.lnk"}, {"middle.lnk", "../m/real.lnk"}}, 0},
        {"a link to a missing file", {{"x.lnk", "missing.lnk"}}, 0x80070002u},
        {"a link to itself", {{"x.lnk", "x.lnk"}}, 0x80070781u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Posix("C:/t/l"));
        std::filesystem::remove_all(Posix("C:/t/m"));
        std::filesystem::create_directories(Posix("C:/t/l"));
        std::filesystem::create_directories(Posix("C:/t/m"));
        Write("C:/t/l/real.lnk", "OLD-DATA");
        Write("C:/t/m/real.lnk", "OLD-DATA");
        for (const auto& link : c.links)
            std::filesystem::create_symlink(link.second, Posix("C:/t/l/" + link.first));
        const std::string real = Posix(c.links.size() > 1 ? "C:/t/m/real.lnk" : "C:/t/l/real.lnk");

        const auto thrown =
            Thrown([&] { GFileSystem::CreateAlias(GPathName("C:/t/l/x.lnk"), GPathName("C:/t/a.txt"), GString("")); });
        EXPECT_EQ(uint32_t(thrown.first), c.code) << thrown.second;
        for (const auto& link : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(Posix("C:/t/l/" + link.first))) << link.first;
            EXPECT_EQ(std::filesystem::read_symlink(Posix("C:/t/l/" + link.first)).string(), link.second);
        }
        EXPECT_EQ(Content(real) != "OLD-DATA", c.code == 0);
        if (c.code == 0) {
            EXPECT_TRUE(GFileSystem::GetAliasTarget(GPathName("C:/t/l/x.lnk")) == GPathName("C:/t/a.txt"));
        }
        EXPECT_FALSE(Exists("C:/t/l/missing.lnk"));
        // Nothing of the save stays beside the link or the file.
        for (const char* folder : {"C:/t/l", "C:/t/m"})
            for (const auto& entry : std::filesystem::directory_iterator(Posix(folder))) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.find(".~"), std::string::npos) << folder << "/" << name;
            }
    }

    // A copy onto a link replaces the link.
    std::filesystem::remove_all(Posix("C:/t/l"));
    std::filesystem::create_directories(Posix("C:/t/l"));
    Write("C:/t/l/real.lnk", "OLD-DATA");
    GFileSystem::CreateAlias(GPathName("C:/t/new.lnk"), GPathName("C:/t/a.txt"), GString(""));
    std::filesystem::create_symlink("real.lnk", Posix("C:/t/l/x.lnk"));
    GFileSystem::CopyAndRenameFile(GPathName("C:/t/new.lnk"), GPathName("C:/t/l/x.lnk"), true, false);
    EXPECT_EQ(Content(Posix("C:/t/l/real.lnk")), "OLD-DATA");
    EXPECT_FALSE(std::filesystem::is_symlink(Posix("C:/t/l/x.lnk")));
}

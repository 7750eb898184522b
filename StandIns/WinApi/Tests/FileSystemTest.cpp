// Folders, deletion, moves within and across volumes, searches, drive types,
// volume paths, the temporary and current folders, program files and
// calendar times.
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TestLimits.h"

namespace {

using namespace FileTests;

// Each test first makes sure fs exists below drive C:; create_directories leaves an existing fs
// and its contents as they are. CPosix and CPath give the same spot in POSIX and Windows form: the
// POSIX folder CPosix("fs/here") reads back as C:\fs\here below.
class FileSystem : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(CPosix("fs")); }
};

// --- folders ---------------------------------------------------------------

TEST_F(FileSystem, CreateDirectoryResults)
{
    std::filesystem::create_directories(CPosix("fs/there"));
    WriteText(CPosix("fs/file"), "f");
    const struct {
        const char* path;
        bool made;
        DWORD error;
    } cases[] = {
        {"fs/new", true, 0},
        {"fs/there", false, ERROR_ALREADY_EXISTS},
        {"fs/file", false, ERROR_ALREADY_EXISTS},
        {"fs/absent/new", false, ERROR_PATH_NOT_FOUND},
        {"fs/file/new", false, ERROR_PATH_NOT_FOUND},
    };
    // The cases rest on the setup above. An existing folder or file gives ERROR_ALREADY_EXISTS. A
    // missing parent, or a parent that is a file, gives ERROR_PATH_NOT_FOUND.
    for (const auto& c : cases) {
        EXPECT_EQ(CreateDirectoryW(CPath(c.path).c_str(), nullptr), c.made ? TRUE : FALSE) << c.path;
        if (!c.made) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(CPosix("fs/new")));
    // A new folder carries FILE_ATTRIBUTE_DIRECTORY alone, with no archive bit.
    EXPECT_EQ(GetFileAttributesW(CPath("fs/new").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(FileSystem, RemoveDirectoryResults)
{
    std::filesystem::create_directories(CPosix("fs/empty"));
    std::filesystem::create_directories(CPosix("fs/full"));
    WriteText(CPosix("fs/full/x"), "x");
    WriteText(CPosix("fs/file"), "f");
    std::filesystem::create_directories(CPosix("fs/locked"));
    // The read-only attribute makes RemoveDirectoryW refuse the folder with access denied until
    // the attribute is cleared at the end.
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/locked").c_str(), FILE_ATTRIBUTE_READONLY));
    const struct {
        const char* path;
        bool removed;
        DWORD error;
    } cases[] = {
        {"fs/empty", true, 0},
        {"fs/full", false, ERROR_DIR_NOT_EMPTY},
        {"fs/file", false, ERROR_DIRECTORY},
        {"fs/missing", false, ERROR_FILE_NOT_FOUND},
        {"fs/missing/deeper", false, ERROR_PATH_NOT_FOUND},
        {"fs/locked", false, ERROR_ACCESS_DENIED},
    };
    // A file is rejected with ERROR_DIRECTORY. A missing last part gives ERROR_FILE_NOT_FOUND,
    // while a missing parent gives ERROR_PATH_NOT_FOUND.
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveDirectoryW(CPath(c.path).c_str()), c.removed ? TRUE : FALSE) << c.path;
        if (!c.removed) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
    EXPECT_FALSE(PosixExists(CPosix("fs/empty")));
    EXPECT_TRUE(PosixExists(CPosix("fs/full/x")));
    EXPECT_TRUE(PosixExists(CPosix("fs/locked")));
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/locked").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(RemoveDirectoryW(CPath("fs/locked").c_str()));
}

TEST_F(FileSystem, AFolderOpenWithoutDeleteSharingStays)
{
    std::filesystem::create_directories(CPosix("fs/held"));
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // The holder opens files without backup semantics, so hold the folder here.
    const HANDLE folder = Open(CPath("fs/held"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    // The folder is open sharing read and write but not delete, so removing it is a sharing
    // violation until the handle is closed.
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(RemoveDirectoryW(CPath("fs/held").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(folder);
    EXPECT_TRUE(RemoveDirectoryW(CPath("fs/held").c_str()));

    std::filesystem::create_directories(CPosix("fs/current"));
    // The process's current folder counts as in use: removing it is also a sharing violation.
    ASSERT_EQ(chdir(CPosix("fs/current").c_str()), 0);
    EXPECT_FALSE(RemoveDirectoryW(CPath("fs/current").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
}

TEST_F(FileSystem, DeleteFileResults)
{
    WriteText(CPosix("fs/plain"), "p");
    WriteText(CPosix("fs/locked"), "l");
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/locked").c_str(), FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directories(CPosix("fs/folder"));
    const struct {
        const char* path;
        bool deleted;
        DWORD error;
    } cases[] = {
        {"fs/plain", true, 0},
        {"fs/plain", false, ERROR_FILE_NOT_FOUND},
        {"fs/absent/x", false, ERROR_PATH_NOT_FOUND},
        {"fs/folder", false, ERROR_ACCESS_DENIED},
        {"fs/locked", false, ERROR_ACCESS_DENIED},
    };
    // Cases run in order. The second deletes the path the first already removed, so it gets
    // ERROR_FILE_NOT_FOUND. A folder and a read-only file are both refused as access denied and
    // stay on disk.
    for (const auto& c : cases) {
        EXPECT_EQ(DeleteFileW(CPath(c.path).c_str()), c.deleted ? TRUE : FALSE) << c.path;
        if (!c.deleted) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
    EXPECT_TRUE(PosixExists(CPosix("fs/locked")));
    EXPECT_TRUE(PosixExists(CPosix("fs/folder")));
}

TEST_F(FileSystem, AttributeErrorsTellFilesFromFolders)
{
    WriteText(CPosix("fs/f"), "f");
    // A missing last part is ERROR_FILE_NOT_FOUND. A missing parent, a file used as a parent or an
    // unknown drive is ERROR_PATH_NOT_FOUND. A drive root reads as a folder.
    EXPECT_EQ(GetFileAttributesW(CPath("fs/missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(CPath("fs/missing/deeper").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(CPath("fs/f/under-a-file").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"Q:\\nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"C:\\"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
}

// --- moves -------------------------------------------------------------------

TEST_F(FileSystem, MoveFileExResultsWithinOneVolume)
{
    // error 0 means the move must succeed; otherwise it must fail with that code.
    struct Case {
        const char* from;
        const char* to;
        DWORD flags;
        DWORD error;  // 0: moves
    };
    const Case cases[] = {
        {"fs/a", "fs/b", 0, ERROR_ALREADY_EXISTS},
        {"fs/a", "fs/b", MOVEFILE_REPLACE_EXISTING, 0},
        {"fs/c", "fs/ro", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"fs/c", "fs/dir", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"fs/missing", "fs/x", 0, ERROR_FILE_NOT_FOUND},
        {"fs/c", "fs/absent/x", 0, ERROR_PATH_NOT_FOUND},
        {"fs/dir", "fs/dir2", 0, 0},
        {"fs/dir2", "fs/other", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"fs/c", "fs/other/c", 0, 0},
    };
    WriteText(CPosix("fs/a"), "a");
    WriteText(CPosix("fs/b"), "b");
    WriteText(CPosix("fs/c"), "c");
    WriteText(CPosix("fs/ro"), "ro");
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/ro").c_str(), FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directories(CPosix("fs/dir/inner"));
    std::filesystem::create_directories(CPosix("fs/other"));
    // Cases build on each other in order. fs/a goes onto fs/b only with MOVEFILE_REPLACE_EXISTING.
    // fs/c is refused over a read-only file and over a folder. fs/dir moves whole to fs/dir2,
    // which may not replace the existing folder fs/other. Last, fs/c moves into that folder.
    for (const Case& c : cases) {
        const BOOL moved = MoveFileExW(CPath(c.from).c_str(), CPath(c.to).c_str(), c.flags);
        EXPECT_EQ(moved, c.error == 0 ? TRUE : FALSE) << c.from << " -> " << c.to;
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error) << c.from << " -> " << c.to;
        }
    }
    // Afterwards fs/b holds a's text, the read-only target is untouched, and the inner folder has
    // travelled with its parent.
    EXPECT_EQ(ReadText(CPosix("fs/b")), "a");
    EXPECT_FALSE(PosixExists(CPosix("fs/a")));
    EXPECT_EQ(ReadText(CPosix("fs/ro")), "ro");
    EXPECT_TRUE(PosixExists(CPosix("fs/dir2/inner")));
    EXPECT_EQ(ReadText(CPosix("fs/other/c")), "c");
}

TEST_F(FileSystem, MovingAFileInUse)
{
    WriteText(CPosix("fs/busy"), "busy");
    WriteText(CPosix("fs/target"), "target");
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // The holder opens fs/busy sharing reads only, without delete sharing, so moving it away is a
    // sharing violation.
    ASSERT_EQ(other.Open(1, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, CPath("fs/busy")).result, 1u);
    EXPECT_FALSE(MoveFileW(CPath("fs/busy").c_str(), CPath("fs/moved").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    other.Close(1);
    // A replaced file in use is refused as access denied.
    ASSERT_EQ(other.Open(1, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, CPath("fs/target")).result, 1u);
    EXPECT_FALSE(MoveFileExW(CPath("fs/busy").c_str(), CPath("fs/target").c_str(),
                             MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    other.Close(1);
    // With the holder's handle closed, the same replacing move succeeds and the target takes
    // busy's text.
    EXPECT_TRUE(MoveFileExW(CPath("fs/busy").c_str(), CPath("fs/target").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadText(CPosix("fs/target")), "busy");
}

TEST_F(FileSystem, MovesToAnotherVolumeCopyFilesOnlyWhenAllowed)
{
    // Drive C: and drive Z: (the sandbox seen from /) are two volumes.
    const std::string elsewhere = StandIn::Root() + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::u16string onZ = StandIn::ToWindowsPath(elsewhere);
    // The path must land on drive Z:, a different volume from C:.
    ASSERT_EQ(onZ.substr(0, 3), u"Z:\\");

    const std::u16string source = CPath("fs/report.txt");
    WriteText(CPosix("fs/report.txt"), "report");
    const HANDLE file = Open(source, GENERIC_WRITE, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME created = Ft(129119988307770000ull);   // 2010-03-02 10:20:30.777
    const FILETIME written = Ft(129868128000000000ull);   // 2012-07-15 08:00:00
    // Creation and last-write times are set so they can be compared after the copy; the access
    // time is left alone (nullptr).
    ASSERT_TRUE(SetFileTime(file, &created, nullptr, &written));
    CloseHandle(file);
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    const std::u16string target = onZ + u"\\report.txt";
    // Without MOVEFILE_COPY_ALLOWED, a move across volumes fails with ERROR_NOT_SAME_DEVICE and
    // keeps the source.
    EXPECT_FALSE(MoveFileExW(source.c_str(), target.c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SAME_DEVICE));
    EXPECT_TRUE(PosixExists(CPosix("fs/report.txt")));

    // MoveFileW permits the copy across volumes. The data, the read-only and hidden attributes and
    // the last-write time arrive, and the source is deleted.
    ASSERT_TRUE(MoveFileW(source.c_str(), target.c_str()));
    EXPECT_FALSE(PosixExists(CPosix("fs/report.txt")));
    EXPECT_EQ(ReadText(elsewhere + "/report.txt"), "report");
    EXPECT_EQ(GetFileAttributesW(target.c_str()), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(target.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Ticks(found.ftLastWriteTime), Ticks(written));
    // Like CopyFile, the copy is a new file with a creation time of its own.
    EXPECT_NE(Ticks(found.ftCreationTime), Ticks(created));

    // Folders do not move across volumes.
    std::filesystem::create_directories(CPosix("fs/folder"));
    // A folder is refused with ERROR_NOT_SAME_DEVICE even by MoveFileW.
    EXPECT_FALSE(MoveFileW(CPath("fs/folder").c_str(), (onZ + u"\\folder").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SAME_DEVICE));
}

// Across volumes the file is copied. A link standing at the target is then
// replaced itself, as a move within one volume replaces it, and is never
// written through: not when it leads to another file, nor when it leads back
// to the source, whose data would be emptied before it is copied. The file it
// leads to keeps its attributes.
TEST_F(FileSystem, AMoveOntoALinkReplacesTheLinkAndNeverWritesThroughIt)
{
    // The sandbox's drive C: folder seen from drive Z:, another volume.
    const std::u16string onZ = StandIn::ToWindowsPath(StandIn::Root()) + u"\\drive_c\\fs\\";
    // onZ names the same fs folder through drive Z:, so the target is the link on disk, reached
    // from another volume.
    ASSERT_EQ(onZ.substr(0, 3), u"Z:\\");
    const struct {
        const char* leadsTo;
        bool acrossVolumes;
    } cases[] = {
        {"fs/b.txt", false}, {"fs/b.txt", true}, {"fs/other.txt", false}, {"fs/other.txt", true}};
    for (const auto& c : cases) {
        // Each pass rebuilds both files, the hidden attribute and fs/blink, because the previous
        // pass moved fs/b.txt away and replaced the link.
        WriteText(CPosix("fs/b.txt"), "BBBB");
        WriteText(CPosix("fs/other.txt"), "other");
        ASSERT_TRUE(SetFileAttributesW(CPath("fs/other.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
        std::filesystem::remove(CPosix("fs/blink"));
        // The link points either at fs/b.txt, the move's own source, or at fs/other.txt.
        std::filesystem::create_symlink(CPosix(c.leadsTo), CPosix("fs/blink"));
        const std::u16string target = c.acrossVolumes ? onZ + u"blink" : CPath("fs/blink");
        const std::string which = std::string(c.leadsTo) + (c.acrossVolumes ? " across volumes" : "");
        EXPECT_TRUE(MoveFileExW(CPath("fs/b.txt").c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            << which;
        // blink must now be a plain file with the source's text, while other.txt keeps its text
        // and its hidden attribute.
        EXPECT_FALSE(std::filesystem::is_symlink(CPosix("fs/blink"))) << which;
        EXPECT_EQ(ReadText(CPosix("fs/blink")), "BBBB") << which;
        EXPECT_FALSE(PosixExists(CPosix("fs/b.txt"))) << which;
        EXPECT_EQ(ReadText(CPosix("fs/other.txt")), "other") << which;
        EXPECT_EQ(GetFileAttributesW(CPath("fs/other.txt").c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN)) << which;
    }
    // The other way round: the link moved across volumes onto the file it
    // leads to. Its data is read, never emptied first.
    WriteText(CPosix("fs/b.txt"), "BBBB");
    std::filesystem::create_symlink(CPosix("fs/b.txt"), CPosix("fs/alink"));
    // Across volumes the source alink reads through to b.txt, which is also the target; b.txt must
    // still hold BBBB afterwards.
    EXPECT_TRUE(MoveFileExW(CPath("fs/alink").c_str(), (onZ + u"b.txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(ReadText(CPosix("fs/b.txt")), "BBBB");
    EXPECT_FALSE(std::filesystem::is_symlink(CPosix("fs/alink")));
}

// A move across volumes whose copy cannot be finished fails and leaves both
// files as they were: the file it would replace is not cut short first.
TEST_F(FileSystem, AMoveAcrossVolumesThatFailsKeepsTheFileItWouldReplace)
{
    const std::string elsewhere = StandIn::Root() + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    // 1 << 20 bytes is sixteen times the 64 * 1024 limit below, so the copy cannot finish.
    const std::string data(1 << 20, 'x');
    WriteText(CPosix("fs/big.txt"), data);
    WriteText(elsewhere + "/big.txt", "old");
    const std::u16string target = StandIn::ToWindowsPath(elsewhere) + u"\\big.txt";
    {
        // The limit lives in this block, so it holds for the move and not for the reads that
        // follow.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(MoveFileExW(CPath("fs/big.txt").c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    }
    const std::string kept = ReadText(elsewhere + "/big.txt");
    EXPECT_TRUE(kept == "old") << kept.size() << " bytes";
    EXPECT_TRUE(ReadText(CPosix("fs/big.txt")) == data);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere))
        names.push_back(entry.path().filename().string());
    // Only big.txt remains in the target folder, so the failed move left no partial file beside
    // it.
    EXPECT_EQ(names, std::vector<std::string>{"big.txt"});
}

// --- searches ------------------------------------------------------------------

std::vector<std::u16string> Search(const std::u16string& pattern, DWORD& error)
{
    // Collects the names in the order the search returns them. error gets FindFirstFileW's code
    // when nothing matched, and names stays empty. Otherwise it gets the code FindNextFileW leaves
    // when it stops, ERROR_NO_MORE_FILES for a complete listing.
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return names;
    }
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    error = GetLastError();
    // FindClose is checked here, so every search case also shows its handle closes.
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST_F(FileSystem, SearchesListDotsFirstThenNamesInUpperCaseOrder)
{
    // Mixed case makes the order visible. The expected order A.txt, b.txt, c.log, noext, Sub sorts
    // by upper-cased names (A.TXT, B.TXT, C.LOG, NOEXT, SUB). Plain byte order would put Sub
    // before b.txt.
    std::filesystem::create_directories(CPosix("fs/list"));
    for (const char* name : {"b.txt", "A.txt", "noext", "c.log"})
        WriteText(CPosix("fs/list/") + name, name);
    std::filesystem::create_directories(CPosix("fs/list/Sub"));

    using Names = std::vector<std::u16string>;
    const struct {
        const char* pattern;
        Names names;
        DWORD error;
    } cases[] = {
        {"fs/list/*", {u".", u"..", u"A.txt", u"b.txt", u"c.log", u"noext", u"Sub"}, ERROR_NO_MORE_FILES},
        {"fs/list/*.*", {u".", u"..", u"A.txt", u"b.txt", u"c.log", u"noext", u"Sub"}, ERROR_NO_MORE_FILES},
        {"fs/list/*.TXT", {u"A.txt", u"b.txt"}, ERROR_NO_MORE_FILES},
        {"fs/list/?.log", {u"c.log"}, ERROR_NO_MORE_FILES},
        {"fs/list/noext.*", {u"noext"}, ERROR_NO_MORE_FILES},
        {"fs/list/a.TXT", {u"A.txt"}, ERROR_NO_MORE_FILES},
        {"fs/list/sub", {u"Sub"}, ERROR_NO_MORE_FILES},
        {"fs/list/*.zip", {}, ERROR_FILE_NOT_FOUND},
        {"fs/list/absent", {}, ERROR_FILE_NOT_FOUND},
        {"fs/absent/*", {}, ERROR_PATH_NOT_FOUND},
    };
    // "*.*" also matches names without a dot (noext, Sub), just as "*" does. Patterns ignore case
    // ("*.TXT", "a.TXT", "sub"). No match in an existing folder is ERROR_FILE_NOT_FOUND; a missing
    // folder is ERROR_PATH_NOT_FOUND.
    for (const auto& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(Search(CPath(c.pattern), error), c.names) << c.pattern;
        EXPECT_EQ(error, c.error) << c.pattern;
    }
}

TEST_F(FileSystem, SearchEntriesCarryAttributesSizesAndTimes)
{
    std::filesystem::create_directories(CPosix("fs/e/sub"));
    WriteText(CPosix("fs/e/data.bin"), std::string(1234, 'd'));
    WriteText(CPosix("fs/e/secret"), "s");
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/e/secret").c_str(), FILE_ATTRIBUTE_HIDDEN));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(CPath("fs/e/*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::map<std::u16string, WIN32_FIND_DATAW> entries;
    do
        entries[found.cFileName] = found;
    while (FindNextFileW(search, &found));
    FindClose(search);
    // Five entries: the two dots, sub, data.bin and secret.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[u"."].dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(entries[u".."].dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(entries[u"sub"].dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // A plain file reports FILE_ATTRIBUTE_ARCHIVE. Setting HIDDEN replaces the whole set, so
    // secret shows HIDDEN alone.
    EXPECT_EQ(entries[u"data.bin"].dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(entries[u"data.bin"].nFileSizeLow, 1234u);
    EXPECT_EQ(entries[u"secret"].dwFileAttributes, DWORD(FILE_ATTRIBUTE_HIDDEN));
    struct stat info;
    ASSERT_EQ(stat(CPosix("fs/e/data.bin").c_str(), &info), 0);
    // Seconds plus 11644473600 (1601 to 1970), times 10^7, plus nanoseconds over 100. A
    // modification time of 0 seconds would give 116444736000000000, the second case of the
    // calendar test below.
    const uint64_t expected = (uint64_t(info.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
                              uint64_t(info.st_mtim.tv_nsec) / 100;
    EXPECT_EQ(Ticks(entries[u"data.bin"].ftLastWriteTime), expected);
}

TEST_F(FileSystem, ASearchShowsAttributesChangedWhileItRuns)
{
    std::filesystem::create_directories(CPosix("fs/g"));
    for (const char* name : {"a", "b", "c"})
        WriteText(CPosix("fs/g/") + name, name);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(CPath("fs/g/*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The attributes change after the search began. The entries FindNextFileW returns below must
    // still show the new values, not those at the search's start.
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/g/b").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/g/c").c_str(), FILE_ATTRIBUTE_READONLY));
    // Setting FILE_ATTRIBUTE_NORMAL clears every attribute, the archive bit included. So c ends as
    // NORMAL, while the untouched a keeps ARCHIVE.
    ASSERT_TRUE(SetFileAttributesW(CPath("fs/g/c").c_str(), FILE_ATTRIBUTE_NORMAL));
    std::map<std::u16string, DWORD> attributes;
    while (FindNextFileW(search, &found))
        attributes[found.cFileName] = found.dwFileAttributes;
    FindClose(search);
    EXPECT_EQ(attributes[u"a"], DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(attributes[u"b"], DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(attributes[u"c"], DWORD(FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileSystem, TheRootOfAVolumeHasNoDotEntries)
{
    DWORD error = 0;
    const std::vector<std::u16string> names = Search(u"C:\\*", error);
    ASSERT_FALSE(names.empty());
    // A drive root lists no "." or "..", and fs appears exactly once.
    EXPECT_NE(names[0], u".");
    EXPECT_EQ(std::count(names.begin(), names.end(), u"fs"), 1);
    // A pattern that is only the drive root, with a null data pointer, gives INVALID_HANDLE_VALUE.
    EXPECT_EQ(FindFirstFileW(u"C:\\", nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(FileSystem, FindCloseTakesOnlySearchHandles)
{
    WriteText(CPosix("fs/f"), "f");
    const HANDLE file = Open(CPath("fs/f"), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A file handle is not a search handle. FindClose and FindNextFileW reject it with
    // ERROR_INVALID_HANDLE and leave it open, so CloseHandle still succeeds.
    EXPECT_FALSE(FindClose(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    WIN32_FIND_DATAW found;
    EXPECT_FALSE(FindNextFileW(file, &found));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseHandle(file));
}

// A symbolic link on disk stands for a junction or link: Windows marks it as
// a reparse point, both in its attributes and in a search, and a plain
// folder or file carries no such mark.
TEST_F(FileSystem, LinksAreReparsePoints)
{
    // The directory symlink fs/linked must read as folder plus reparse point, both from
    // GetFileAttributesW and from a search naming it. Its target folder and the file inside carry
    // no reparse bit.
    std::filesystem::create_directories(CPosix("fs/real"));
    WriteText(CPosix("fs/real/f.txt"), "f");
    std::filesystem::create_directory_symlink(CPosix("fs/real"), CPosix("fs/linked"));
    const struct {
        const char* below;
        DWORD attributes;
    } cases[] = {
        {"fs/linked", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"fs/real", FILE_ATTRIBUTE_DIRECTORY},
        {"fs/real/f.txt", FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileAttributesW(CPath(c.below).c_str()), c.attributes) << c.below;
        WIN32_FIND_DATAW data{};
        const HANDLE search = FindFirstFileW(CPath(c.below).c_str(), &data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.below;
        EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.below;
        FindClose(search);
    }
    WIN32_FIND_DATAW data{};
    // The test takes the first match of the wildcard fs/l* to be the link, with the same two
    // attributes.
    const HANDLE search = FindFirstFileW(CPath("fs/l*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    FindClose(search);
}

// --- volumes ---------------------------------------------------------------------

TEST_F(FileSystem, DriveTypesOfLocalRoots)
{
    // "C:\\" and a bare "c:" are both roots, and Z: is fixed too. An unknown drive, a folder below
    // a root and a relative name have no root directory.
    const struct {
        const char16_t* root;
        UINT type;
    } cases[] = {
        {u"C:\\", DRIVE_FIXED}, {u"c:", DRIVE_FIXED},        {u"Z:\\", DRIVE_FIXED},
        {u"Q:\\", DRIVE_NO_ROOT_DIR}, {u"C:\\fs\\", DRIVE_NO_ROOT_DIR}, {u"relative", DRIVE_NO_ROOT_DIR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDriveTypeW(c.root), c.type) << StandIn::ToUtf8(c.root);
    // A null root means the current folder's drive, so the current folder is moved onto drive C:
    // first.
    ASSERT_EQ(chdir(CPosix("fs").c_str()), 0);
    EXPECT_EQ(GetDriveTypeW(nullptr), UINT(DRIVE_FIXED));
}

TEST_F(FileSystem, VolumePathIsTheDriveRootInTheFormOfThePath)
{
    WCHAR volume[MAX_PATH];
    const struct {
        const char16_t* path;
        const char16_t* volume;
    } cases[] = {
        {u"C:\\fs\\missing\\file.txt", u"C:\\"},
        {u"c:\\fs", u"C:\\"},
        {u"Z:\\usr\\lib", u"Z:\\"},
        // The long form keeps its form in the answer, as on Windows.
        {u"\\\\?\\C:\\fs", u"\\\\?\\C:\\"},
        {u"\\\\?\\c:\\fs\\missing", u"\\\\?\\C:\\"},
        {u"\\\\?\\Z:\\usr", u"\\\\?\\Z:\\"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(GetVolumePathNameW(c.path, volume, MAX_PATH)) << StandIn::ToUtf8(c.path);
        EXPECT_EQ(std::u16string(volume), c.volume);
    }
    // "C:\\" needs 4 characters with its terminator, one more than the 3 given, so the call fails
    // with ERROR_FILENAME_EXCED_RANGE.
    EXPECT_FALSE(GetVolumePathNameW(u"C:\\fs", volume, 3));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(FileSystem, AFolderOpenedWithBackupSemanticsTakesNewTimes)
{
    std::filesystem::create_directories(CPosix("fs/dated"));
    // The folder is opened with FILE_FLAG_BACKUP_SEMANTICS and write access so SetFileTime can set
    // its times. A search then reports both.
    const HANDLE folder = Open(CPath("fs/dated"), GENERIC_WRITE, 0, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const FILETIME created = Ft(129119988307770000ull);  // 2010-03-02 10:20:30.777
    const FILETIME written = Ft(129868128000000000ull);  // 2012-07-15 08:00:00
    ASSERT_TRUE(SetFileTime(folder, &created, nullptr, &written));
    CloseHandle(folder);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(CPath("fs/dated").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(found.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(Ticks(found.ftCreationTime), Ticks(created));
    EXPECT_EQ(Ticks(found.ftLastWriteTime), Ticks(written));
}

TEST_F(FileSystem, HardLinksShareTheirFileIndex)
{
    WriteText(CPosix("fs/one"), "same");
    WriteText(CPosix("fs/other"), "same");
    // link() gives fs/one a second name, fs/two. fs/other is a separate file with the same text.
    ASSERT_EQ(link(CPosix("fs/one").c_str(), CPosix("fs/two").c_str()), 0);
    auto information = [](const char* below, BY_HANDLE_FILE_INFORMATION& info) {
        // No access at all, sharing everything: what a sameness test opens with.
        const HANDLE file = Open(CPath(below), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(GetFileInformationByHandle(file, &info));
        CloseHandle(file);
    };
    BY_HANDLE_FILE_INFORMATION one, two, other;
    information("fs/one", one);
    information("fs/two", two);
    information("fs/other", other);
    // Two names for one file share the volume serial and file index and count two links. The
    // separate file with equal content has another index, so the index, not the data, tells
    // sameness.
    EXPECT_EQ(one.nNumberOfLinks, 2u);
    EXPECT_EQ(one.dwVolumeSerialNumber, two.dwVolumeSerialNumber);
    EXPECT_EQ(one.nFileIndexLow, two.nFileIndexLow);
    EXPECT_EQ(one.nFileIndexHigh, two.nFileIndexHigh);
    EXPECT_EQ(one.nFileSizeLow, 4u);
    EXPECT_NE(one.nFileIndexLow, other.nFileIndexLow);
}

TEST(CrtWide, CompareIgnoringCaseOfAsciiLettersOnly)
{
    // Only A to Z fold, so U+00C4 and U+00E4 stay different. '[' sorting below 'a' shows letters
    // are compared in lower case.
    const struct {
        const char16_t *a, *b;
        int sign;
    } cases[] = {
        {u"C:\\", u"c:\\", 0},
        {u"\\\\Server\\Share\\", u"\\\\server\\SHARE\\", 0},
        {u"a", u"B", -1},
        {u"b", u"A", 1},
        {u"abc", u"ab", 1},
        {u"", u"", 0},
        {u"\u00C4", u"\u00E4", -1},  // only A to Z fold
        {u"[", u"a", -1},             // '[' (0x5B) against 'a' (0x61), not 'A'
    };
    for (const auto& c : cases) {
        // Only the sign of _wcsicmp matters, so it is reduced to -1, 0 or 1 before the comparison.
        const int result = _wcsicmp(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << StandIn::ToUtf8(c.a) << " " << StandIn::ToUtf8(c.b);
    }
}

// --- temporary and current folders -------------------------------------------------

TEST_F(FileSystem, TheTemporaryFolderIsTheUsersAndPrivate)
{
    setenv("STANDIN_LOGON", "alice", 1);
    // The expected path follows the STANDIN_LOGON value set just above.
    const std::u16string expected = u"C:\\Users\\alice\\AppData\\Local\\Temp\\";
    // With no buffer, or one too small (8 characters), the call returns the size needed including
    // the terminator. With room it returns the length without it.
    EXPECT_EQ(GetTempPathW(0, nullptr), expected.size() + 1);
    WCHAR small[8];
    EXPECT_EQ(GetTempPathW(8, small), expected.size() + 1);
    WCHAR buffer[MAX_PATH];
    ASSERT_EQ(GetTempPathW(MAX_PATH, buffer), expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
    struct stat info;
    ASSERT_EQ(stat(CPosix("Users/alice/AppData/Local/Temp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The temporary folder, and the user's folder above it, must exist with mode 0700, open only
    // to their owner.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(CPosix("Users/alice").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FileSystem, TheCurrentFolderInWindowsForm)
{
    std::filesystem::create_directories(CPosix("fs/here"));
    ASSERT_EQ(chdir(CPosix("fs/here").c_str()), 0);
    WCHAR buffer[MAX_PATH];
    const std::u16string expected = u"C:\\fs\\here";
    // "C:\\fs\\here" is 10 characters. A 4-character buffer gets 11 back, the size with the
    // terminator; a large enough buffer gets 10.
    EXPECT_EQ(GetCurrentDirectoryW(4, buffer), expected.size() + 1);
    ASSERT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
    // The relative name resolves against the current folder set by chdir above.
    const HANDLE file = Open(u"relative.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(PosixExists(CPosix("fs/here/relative.txt")));
}

// --- program files -------------------------------------------------------------------

std::string PeImage(uint16_t machine)
{
    // Builds a 256-byte image with just enough header to classify it. "MZ" is at the start, the
    // next header's offset 0x80 is at 0x3C, "PE\0\0" is at 0x80, and the machine word follows, low
    // byte first.
    std::string image(0x100, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[0x3C] = char(0x80);  // the new header's offset
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    image[0x84] = char(machine & 0xFF);
    image[0x85] = char(machine >> 8);
    return image;
}

TEST_F(FileSystem, BinaryTypesFromImageHeaders)
{
    // An image whose next header starts "NE" instead of "PE" counts as a 16-bit Windows program
    // (SCS_WOW_BINARY). "MZ" with zeros after it is a DOS program.
    std::string ne(0x100, '\0');
    ne[0] = 'M';
    ne[1] = 'Z';
    ne[0x3C] = char(0x80);
    ne[0x80] = 'N';
    ne[0x81] = 'E';
    const struct {
        const char* name;
        std::string content;
        bool program;
        DWORD type;
    } cases[] = {
        {"x86.exe", PeImage(0x014C), true, SCS_32BIT_BINARY},
        {"x64.exe", PeImage(0x8664), true, SCS_64BIT_BINARY},
        {"old.exe", std::string("MZ") + std::string(0x40, '\0'), true, SCS_DOS_BINARY},
        {"win16.exe", ne, true, SCS_WOW_BINARY},
        {"notes.txt", "just text, not a program", false, 0},
    };
    for (const auto& c : cases) {
        WriteText(CPosix(std::string("fs/") + c.name), c.content);
        // 99 is no SCS_ value, so a successful call that wrote nothing would fail the type check.
        DWORD type = 99;
        EXPECT_EQ(GetBinaryTypeW(CPath(std::string("fs/") + c.name).c_str(), &type),
                  c.program ? TRUE : FALSE)
            << c.name;
        if (c.program) {
            EXPECT_EQ(type, c.type) << c.name;
        } else {
            // A file without an image header fails with ERROR_BAD_EXE_FORMAT.
            EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
        }
    }
    // This platform's own 64-bit program: the test itself.
    char self[4096];
    // readlink adds no terminator, so the returned length bounds the string built from self.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    DWORD type = 99;
    ASSERT_TRUE(GetBinaryTypeW(StandIn::ToWindowsPath(std::string(self, length)).c_str(), &type));
    // The running test itself must classify by this build's pointer size.
    EXPECT_EQ(type, DWORD(sizeof(void*) == 8 ? SCS_64BIT_BINARY : SCS_32BIT_BINARY));
}

// --- calendar times -------------------------------------------------------------------

TEST(FileTimes, CalendarConversionsBothWays)
{
    // Ticks computed with Python's datetime from 1601-01-01; weekdays from
    // date.isoweekday() % 7.
    const struct {
        uint64_t ticks;
        WORD year, month, dayOfWeek, day, hour, minute, second, milliseconds;
    } cases[] = {
        {0, 1601, 1, 1, 1, 0, 0, 0, 0},
        {116444736000000000ull, 1970, 1, 4, 1, 0, 0, 0, 0},
        {125963423999990000ull, 2000, 2, 2, 29, 23, 59, 59, 999},
        {129119988307770000ull, 2010, 3, 2, 2, 10, 20, 30, 777},
        {129868128000000000ull, 2012, 7, 0, 15, 8, 0, 0, 0},
    };
    // Each tick count converts to the listed fields and back to exactly the same count; wDayOfWeek
    // counts from 0 for Sunday. The second case is 11644473600 seconds times 10^7 ticks.
    for (const auto& c : cases) {
        const FILETIME time = Ft(c.ticks);
        SYSTEMTIME calendar;
        ASSERT_TRUE(FileTimeToSystemTime(&time, &calendar));
        EXPECT_EQ(calendar.wYear, c.year);
        EXPECT_EQ(calendar.wMonth, c.month);
        EXPECT_EQ(calendar.wDayOfWeek, c.dayOfWeek) << c.ticks;
        EXPECT_EQ(calendar.wDay, c.day);
        EXPECT_EQ(calendar.wHour, c.hour);
        EXPECT_EQ(calendar.wMinute, c.minute);
        EXPECT_EQ(calendar.wSecond, c.second);
        EXPECT_EQ(calendar.wMilliseconds, c.milliseconds);
        FILETIME back;
        calendar.wDayOfWeek = 6;  // ignored on the way back
        ASSERT_TRUE(SystemTimeToFileTime(&calendar, &back));
        EXPECT_EQ(Ticks(back), c.ticks);
    }
}

TEST(FileTimes, OutOfRangeValuesAreRefused)
{
    // Fields are in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds.
    SYSTEMTIME bad = {2010, 2, 0, 29, 0, 0, 0, 0};  // 2010 is no leap year
    FILETIME time;
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &time));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Month 13, a year before 1601, hour 24 and 1000 milliseconds are each one past the allowed
    // range.
    for (SYSTEMTIME t : {SYSTEMTIME{2010, 13, 0, 1, 0, 0, 0, 0}, SYSTEMTIME{1600, 12, 0, 31, 0, 0, 0, 0},
                         SYSTEMTIME{2010, 1, 0, 1, 24, 0, 0, 0}, SYSTEMTIME{2010, 1, 0, 1, 0, 0, 0, 1000}})
        EXPECT_FALSE(SystemTimeToFileTime(&t, &time));
    // A tick count with the top bit set, 2^63, is refused instead of being converted.
    const FILETIME tooLarge = Ft(0x8000000000000000ull);
    SYSTEMTIME calendar;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &calendar));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace

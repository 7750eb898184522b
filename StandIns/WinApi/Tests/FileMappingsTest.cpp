// Page-file backed file mappings: creation and opening, sizes, views shared
// between processes, access, the view's region as VirtualQuery tells it, and
// a view keeping its mapping alive.
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "KernelTestSupport.h"

namespace {

using namespace KernelTests;

// The system page size, read once. View regions below are checked in whole pages.
const SIZE_T cPage = SIZE_T(sysconf(_SC_PAGESIZE));

// INVALID_HANDLE_VALUE asks for a mapping backed by the page file, not by a file. The size's high
// word is always 0 here, so size is a DWORD byte count.
HANDLE CreateMapping(const char* name, DWORD size, DWORD protect = PAGE_READWRITE)
{
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name);
}

TEST(FileMappings, AnExistingMappingKeepsItsOwnSize)
{
    const HANDLE first = CreateMapping("Global\\sized", 100);
    ASSERT_NE(first, nullptr);
    // A successful new creation leaves ERROR_SUCCESS; this is how a caller tells a fresh mapping
    // from one it opened.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    const HANDLE second = CreateMapping("Global\\sized", 3 * DWORD(cPage));
    ASSERT_NE(second, nullptr);
    // Creating under an existing name returns a handle to the existing mapping, sets
    // ERROR_ALREADY_EXISTS and ignores the new size.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    void* view = MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    MEMORY_BASIC_INFORMATION info;
    ASSERT_EQ(VirtualQuery(view, &info, sizeof info), sizeof info);
    // The view of the 100-byte mapping is rounded up to one page, not the three pages the second
    // call asked for.
    EXPECT_EQ(info.RegionSize, cPage);
    // An explicit view size of 101 bytes exceeds the mapping's 100 bytes and is refused as access
    // denied.
    EXPECT_EQ(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 101), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    UnmapViewOfFile(view);
    CloseHandle(second);
    CloseHandle(first);
}

TEST(FileMappings, NewBytesAreZeroAndSharedBetweenProcesses)
{
    // The peer blocks in Receive until the parent's Ask, so by then the mapping exists and byte
    // 5000 holds 't'. If the peer cannot map a view it answers 'x', which fails the check instead
    // of leaving the parent waiting.
    Peer peer([](Peer& self) {
        self.Receive();
        const HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Global\\shared");
        auto* bytes = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!bytes)
            return self.Send('x');
        self.Send(bytes[5000]);
        bytes[5001] = 'p';
        self.Send('w');
        self.Receive();
    });
    const HANDLE mapping = CreateMapping("Global\\shared", 8000);
    ASSERT_NE(mapping, nullptr);
    auto* bytes = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(bytes, nullptr);
    // Every byte of a fresh mapping reads zero.
    for (int i = 0; i < 8000; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    bytes[5000] = 't';
    EXPECT_EQ(peer.Ask('g'), 't');
    // 'w' is sent only after the peer's write, so byte 5001 must already show 'p' through the
    // parent's own view.
    EXPECT_EQ(peer.Receive(), 'w');
    EXPECT_EQ(bytes[5001], 'p');
    UnmapViewOfFile(bytes);
    CloseHandle(mapping);
}

TEST(FileMappings, AccessFollowsHandleAndView)
{
    const HANDLE mapping = CreateMapping("Global\\access", 64);
    ASSERT_NE(mapping, nullptr);
    // A handle opened with FILE_MAP_READ limits its views: a write view is refused, and a read
    // view is PAGE_READONLY.
    const HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\access");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    const void* view = MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    MEMORY_BASIC_INFORMATION info;
    ASSERT_EQ(VirtualQuery(view, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.Protect, DWORD(PAGE_READONLY));
    UnmapViewOfFile(view);
    // A PAGE_READONLY mapping refuses an all-access view even through the handle that created it.
    const HANDLE readOnly = CreateMapping("readonly", 64, PAGE_READONLY);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(readOnly);
    CloseHandle(reader);
    CloseHandle(mapping);
}

struct RefusedCall {
    const char* what;
    HANDLE file;
    DWORD protect;
    DWORD size;
    DWORD error;
};

TEST(FileMappings, RefusedCreations)
{
    // A handle other than INVALID_HANDLE_VALUE asks for a file-backed mapping, which is not
    // implemented. A zero size and PAGE_NOACCESS are invalid parameters.
    const RefusedCall cases[] = {
        {"file backed", reinterpret_cast<HANDLE>(intptr_t(5)), PAGE_READWRITE, 64, ERROR_CALL_NOT_IMPLEMENTED},
        {"size 0", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
        {"no access", INVALID_HANDLE_VALUE, PAGE_NOACCESS, 64, ERROR_INVALID_PARAMETER},
    };
    for (const RefusedCall& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CreateFileMappingA(c.file, nullptr, c.protect, 0, c.size, "refused"), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // None of the refused calls left a mapping under the name behind.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "refused"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(FileMappings, ViewsAreWholeAndTheirRegionIsKnown)
{
    // Two pages and 10 bytes, so the view spans three whole pages.
    const HANDLE mapping = CreateMapping("region", DWORD(2 * cPage + 10));
    ASSERT_NE(mapping, nullptr);
    // A nonzero offset, here 65536, is not implemented; views start at the mapping's start.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 65536, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    auto* base = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(uintptr_t(base) % cPage, 0u);
    MEMORY_BASIC_INFORMATION info;
    // For an address inside the second page, BaseAddress rounds down to base + cPage. The region
    // runs to the view's end, 3 * cPage - cPage = 2 * cPage, and AllocationBase stays the view's
    // start.
    ASSERT_EQ(VirtualQuery(base + cPage + 3, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.BaseAddress, base + cPage);
    EXPECT_EQ(info.AllocationBase, base);
    EXPECT_EQ(info.RegionSize, 2 * cPage);
    EXPECT_EQ(info.State, DWORD(MEM_COMMIT));
    EXPECT_EQ(info.Type, DWORD(MEM_MAPPED));
    EXPECT_EQ(info.Protect, DWORD(PAGE_READWRITE));
    base[3 * cPage - 1] = 1;  // the rest of the last page is there too
    // Beyond the view: whatever the process's memory holds there, not the view.
    ASSERT_EQ(VirtualQuery(base + 3 * cPage, &info, sizeof info), sizeof info);
    EXPECT_NE(info.AllocationBase, base);
    // A buffer one byte short of MEMORY_BASIC_INFORMATION gets nothing, and the call returns 0.
    EXPECT_EQ(VirtualQuery(base, &info, sizeof info - 1), 0u);
    // Only the view's start address unmaps it; an address inside the view gives
    // ERROR_INVALID_ADDRESS.
    EXPECT_FALSE(UnmapViewOfFile(base + 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    EXPECT_TRUE(UnmapViewOfFile(base));
    // A second unmap of the same address fails because the view is already gone.
    EXPECT_FALSE(UnmapViewOfFile(base));
    CloseHandle(mapping);
}

TEST(FileMappings, AViewKeepsItsMappingAlive)
{
    const HANDLE mapping = CreateMapping("Global\\kept", 16);
    ASSERT_NE(mapping, nullptr);
    auto* bytes = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(bytes, nullptr);
    std::strcpy(bytes, "still here");
    // Closing the only handle while a view is still mapped keeps the named mapping and its
    // contents.
    ASSERT_TRUE(CloseHandle(mapping));
    const HANDLE reopened = OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\kept");
    ASSERT_NE(reopened, nullptr);
    const auto* again = static_cast<const char*>(MapViewOfFile(reopened, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "still here");
    UnmapViewOfFile(again);
    CloseHandle(reopened);
    // The mapping shows as the entry Global/kept under KernelFolder() while the first view stays
    // mapped.
    EXPECT_TRUE(Exists(KernelFolder() + "/Global/kept"));
    UnmapViewOfFile(bytes);
    // Unmapping the last view ends the mapping: the entry is gone and the name no longer opens.
    EXPECT_FALSE(Exists(KernelFolder() + "/Global/kept"));
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\kept"), nullptr);
}

}  // namespace

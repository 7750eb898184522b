// Version resources of PE32 and PE32+ images made at test time with binutils,
// checked against what python3-pefile reads from the same files; truncated
// and damaged images fail cleanly.
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PeFixture.h"
#include "StandIn.h"
#include "StandInVersionInfo.h"
#include "TestSandbox.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::u16string WindowsPath(const std::string& posix)
{
    return StandIn::ToWindowsPath(posix);
}

std::string Build(const std::string& name, PeWidth width)
{
    std::string error;
    // On failure the empty path is still returned after the EXPECT records the error, so later
    // steps fail visibly rather than stopping here.
    const std::string image = BuildPeFixture(name, width, TestSandboxRoot() + "/pe", error);
    EXPECT_FALSE(image.empty()) << error;
    return image;
}

PeFacts Facts(const std::string& image)
{
    PeFacts facts;
    std::string error;
    EXPECT_TRUE(ReadPeFacts(image, facts, error)) << error;
    return facts;
}

// The version block of a file through the two calls, or empty.
std::vector<uint8_t> VersionBlock(const std::string& image)
{
    const std::u16string path = WindowsPath(image);
    // Seeded with 7 so the check below proves that the size call writes 0 to the handle.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return {};
    std::vector<uint8_t> block(size);
    EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    return block;
}

std::u16string TextAt(LPVOID value, UINT units)
{
    const auto* text = static_cast<const char16_t*>(value);
    // For string values, units counts UTF-16 units including the terminator, so trailing zeros are
    // trimmed before comparing.
    std::u16string result(text, units);
    while (!result.empty() && result.back() == 0)
        result.pop_back();
    return result;
}

uint32_t Word32At(const uint8_t* bytes)
{
    uint32_t value;
    // memcpy avoids an unaligned read; the value comes out in host byte order.
    std::memcpy(&value, bytes, 4);
    return value;
}

// Where the version block lies in an image: at its root key's header.
size_t BlockOffset(const std::vector<uint8_t>& image)
{
    const std::u16string key = u"VS_VERSION_INFO";
    const auto* first = reinterpret_cast<const uint8_t*>(key.data());
    // Searches for the key as UTF-16LE bytes. The node header before the key is three WORDs
    // (length, value length, type), hence 6 bytes back. Example: key at byte 0x5A6 gives the block
    // at 0x5A0. If the key is absent, 0 is returned.
    const auto found = std::search(image.begin(), image.end(), first, first + 2 * key.size());
    return found == image.end() ? 0 : size_t(found - image.begin()) - 6;
}

class VersionResources : public ::testing::TestWithParam<PeWidth> {};

TEST_P(VersionResources, EveryFixtureReadsAsPefileReadsIt)
{
    // Each fixture is checked at the width given by the suite parameter, against the facts read
    // independently from the same image.
    for (const char* name : {"translated", "comma", "nostrings", "notranslation", "kernel32", "long256"}) {
        SCOPED_TRACE(name);
        const std::string image = Build(name, GetParam());
        const PeFacts facts = Facts(image);
        // 0x20B is the PE32+ optional header magic and 0x10B the PE32 one.
        EXPECT_EQ(facts.magic, GetParam() == PeWidth::k64 ? 0x20Bu : 0x10Bu);
        const std::vector<uint8_t> block = VersionBlock(image);
        ASSERT_FALSE(block.empty());

        LPVOID value = nullptr;
        UINT units = 0;
        ASSERT_TRUE(facts.hasFixed);
        ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &units));
        // For the root path, units is the byte size of the fixed info structure.
        ASSERT_EQ(units, UINT(sizeof(VS_FIXEDFILEINFO)));
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
        EXPECT_EQ(fixed->dwFileVersionMS, facts.fileVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, facts.fileVersionLS);

        const bool translated = VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &units);
        ASSERT_EQ(translated, !facts.translations.empty());
        if (translated) {
            // Each translation is two WORDs, language then code page, so units is 4 bytes per
            // pair.
            ASSERT_EQ(units, UINT(4 * facts.translations.size()));
            const auto* words = static_cast<const WORD*>(value);
            for (size_t i = 0; i < facts.translations.size(); ++i) {
                EXPECT_EQ(words[2 * i], facts.translations[i].first);
                EXPECT_EQ(words[2 * i + 1], facts.translations[i].second);
            }
        }
        for (const auto& [table, text] : facts.fileVersions) {
            const std::u16string path = u"\\StringFileInfo\\" + StandIn::ToUtf16(table) + u"\\FileVersion";
            ASSERT_TRUE(VerQueryValueW(block.data(), path.c_str(), &value, &units)) << table;
            EXPECT_EQ(StandIn::ToUtf8(TextAt(value, units)), text);
        }
        // A table name that no fixture has must not match.
        EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\DEADBEEF\\FileVersion", &value, &units));
    }
}

TEST_P(VersionResources, KeysCompareIgnoringCase)
{
    const std::vector<uint8_t> block = VersionBlock(Build("translated", GetParam()));
    ASSERT_FALSE(block.empty());
    LPVOID value = nullptr;
    UINT units = 0;
    // Mixed case in every part of the path still finds the table stored as 040704e4.
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\stringfileinfo\\040704e4\\FILEVERSION", &value, &units));
    EXPECT_EQ(TextAt(value, units), u"12.34.56.78");
}

TEST_P(VersionResources, FilesWithoutAVersionResource)
{
    const std::string image = Build("noversion", GetParam());
    EXPECT_FALSE(Facts(image).hasVersion);
    struct Case {
        std::u16string path;
        DWORD error;
    };
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    ASSERT_GT(length, 0);
    // Three distinct failures: a PE with no resource, a file that is not PE at all, and a path
    // that does not exist.
    const Case cases[] = {
        {WindowsPath(image), ERROR_RESOURCE_TYPE_NOT_FOUND},
        // This platform's own programs are no PE images.
        {WindowsPath(std::string(self, size_t(length))), ERROR_BAD_EXE_FORMAT},
        {u"C:\\missing.dll", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared first so the checked error must come from this call.
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), nullptr), 0u);
        EXPECT_EQ(GetLastError(), c.error);
        BYTE block[64];
        EXPECT_FALSE(GetFileVersionInfoW(c.path.c_str(), 0, sizeof block, block));
    }
}

TEST_P(VersionResources, ABufferTooSmallIsRefused)
{
    const std::u16string path = WindowsPath(Build("kernel32", GetParam()));
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    SetLastError(0);
    // One byte short of the reported size must be refused, not cut.
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_P(VersionResources, TruncatedImagesFailCleanly)
{
    const std::string image = Build("kernel32", GetParam());
    const std::vector<uint8_t> whole = ReadBytes(image);
    const std::vector<uint8_t> block = VersionBlock(image);
    ASSERT_FALSE(block.empty());
    // blockEnd is the first byte past the version block. Example: block at 0x5A0 of 0x36C bytes
    // gives 0x90C, so every prefix of 0 to 0x90B bytes must fail.
    const size_t blockEnd = BlockOffset(whole) + block.size();
    for (size_t length = 0; length < whole.size(); ++length) {
        std::vector<uint8_t> found;
        // MemoryImage(whole.data(), length) views only the first length bytes of the image.
        const DWORD result = StandIn::FindVersionResource(StandIn::MemoryImage(whole.data(), length), found);
        if (length < blockEnd)
            EXPECT_NE(result, DWORD(ERROR_SUCCESS)) << length;
        else
            EXPECT_EQ(found, block) << length;
    }
    // Through the file calls too.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(blockEnd - 1));
    // The same prefix, one byte short of the block end, written to a file must fail with a format
    // error.
    WriteBytes(TestSandboxRoot() + "/cut.dll", cut);
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(WindowsPath(TestSandboxRoot() + "/cut.dll").c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
}

TEST_P(VersionResources, DamagedImagesFailCleanly)
{
    const std::vector<uint8_t> whole = ReadBytes(Build("kernel32", GetParam()));
    // 0x3C holds the offset of the PE signature. After the 4-byte signature come NumberOfSections
    // at pe+6, SizeOfOptionalHeader at pe+20 and the optional header magic at pe+24.
    const size_t pe = Word32At(whole.data() + 0x3C);
    const size_t block = BlockOffset(whole);
    ASSERT_GT(block, 0u);
    struct Damage {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        DWORD error;
    };
    // The two block damages overwrite the root node's 16-bit length: 0xFFFF runs past the data,
    // and 2 is shorter than the 6-byte header.
    const Damage damages[] = {
        {"no MZ", 0, {'X'}, ERROR_BAD_EXE_FORMAT},
        {"header offset past the end", 0x3C, {0xF0, 0xFF, 0xFF, 0xFF}, ERROR_BAD_EXE_FORMAT},
        {"no PE signature", pe, {'P', 'X'}, ERROR_BAD_EXE_FORMAT},
        {"unknown optional header", pe + 24, {0x07, 0x01}, ERROR_BAD_EXE_FORMAT},
        {"too many sections", pe + 6, {0xFF, 0xFF}, ERROR_BAD_EXE_FORMAT},
        {"optional header too small", pe + 20, {0x10, 0x00}, ERROR_BAD_EXE_FORMAT},
        {"block longer than its data", block, {0xFF, 0xFF}, ERROR_BAD_EXE_FORMAT},
        {"block shorter than a header", block, {0x02, 0x00}, ERROR_BAD_EXE_FORMAT},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = whole;
        std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + std::ptrdiff_t(damage.offset));
        std::vector<uint8_t> found;
        EXPECT_EQ(StandIn::FindVersionResource(StandIn::MemoryImage(bytes.data(), bytes.size()), found),
                  damage.error)
            << damage.what;
        // A failed search must leave the output empty.
        EXPECT_TRUE(found.empty()) << damage.what;
    }
    // Bytes changed at random anywhere: whatever is found stays readable.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = whole;
        for (int i = 0; i < 4; ++i)
            bytes[random() % bytes.size()] = uint8_t(random());
        std::vector<uint8_t> found;
        if (StandIn::FindVersionResource(StandIn::MemoryImage(bytes.data(), bytes.size()), found) != ERROR_SUCCESS)
            continue;
        for (const char16_t* path : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\FileVersion"}) {
            const uint8_t* value = nullptr;
            uint32_t units = 0;
            if (StandIn::QueryVersionBlock(found.data(), found.size(), path, value, units)) {
                // Whatever is returned must not start a value whose extent, as value plus units,
                // passes the end of the block.
                EXPECT_LE(value + units, found.data() + found.size());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, VersionResources, ::testing::Values(PeWidth::k32, PeWidth::k64),
                         [](const auto& info) { return info.param == PeWidth::k64 ? "PE32Plus" : "PE32"; });

// A version tree made by hand: key "A" with a binary value of 4 bytes and one
// child "B"; lengths in bytes, little-endian, nodes on 4-byte boundaries.
std::vector<uint8_t> HandMadeTree()
{
    // Layout: the header takes 0..5, the key 6..9, padding 10..11, and the root value starts at
    // 12. The child node starts at 16, its key at 22 and its value at 28.
    return {
        // root: length 32, value 4 bytes, binary, key "A\0", pad 2, value
        32, 0, 4, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 1, 2, 3, 4,
        // child: length 16, text value of 1 unit, key "B\0", pad 2, value "x"
        16, 0, 1, 0, 1, 0, 'B', 0, 0, 0, 0, 0, 'x', 0, 0, 0,
    };
}

TEST(VersionTree, NodesAndValuesStayInsideTheirParents)
{
    const uint8_t* value = nullptr;
    uint32_t units = 0;
    std::vector<uint8_t> tree = HandMadeTree();
    ASSERT_TRUE(StandIn::QueryVersionBlock(tree.data(), tree.size(), u"\\", value, units));
    EXPECT_EQ(units, 4u);
    EXPECT_EQ(value, tree.data() + 12);
    // The lowercase "b" still finds child "B", whose text value is 1 unit long.
    ASSERT_TRUE(StandIn::QueryVersionBlock(tree.data(), tree.size(), u"\\b", value, units));
    EXPECT_EQ(units, 1u);
    EXPECT_EQ(value[0], 'x');

    struct Damage {
        const char* what;
        size_t from, to;  // bytes [from, to) are set to `byte`
        uint8_t byte;
        const char16_t* path;
        bool found;
    };
    // In the last case the child declares 200 units, but its 16-byte node leaves only 4 bytes
    // after offset 28. The value is cut to 2 units, which is what the check below expects.
    const Damage damages[] = {
        {"child of length 0 ends the walk", 16, 17, 0, u"\\B", false},
        {"child longer than its parent", 16, 17, 40, u"\\B", false},
        {"root longer than the block", 0, 1, 40, u"\\", false},
        {"key without a terminator inside its node", 22, 32, 'Z', u"\\B", false},
        {"text value longer than its node is cut", 18, 19, 200, u"\\B", true},
    };
    for (const Damage& damage : damages) {
        tree = HandMadeTree();
        // Each case starts from a fresh tree, so the damages do not add up.
        std::fill(tree.begin() + std::ptrdiff_t(damage.from), tree.begin() + std::ptrdiff_t(damage.to), damage.byte);
        const bool found = StandIn::QueryVersionBlock(tree.data(), tree.size(), damage.path, value, units);
        EXPECT_EQ(found, damage.found) << damage.what;
        if (found) {
            EXPECT_EQ(units, 2u) << damage.what;
            EXPECT_EQ(value, tree.data() + 28) << damage.what;
        }
    }
}

}  // namespace

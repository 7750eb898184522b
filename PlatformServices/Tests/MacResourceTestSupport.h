#pragma once
// Hand-built resource forks for the resource-fork tests, the fork files they
// are written to, and the independent tools that make and read real forks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../FrameworkCore/Tests/StreamTestSupport.h"
#include "../../FrameworkCore/Tests/StringPoolTestSupport.h"
#include "GException.h"
#include "GPathName.h"
#include "StandIn.h"
#include "TestSandbox.h"

extern char** environ;

namespace MacResourceTest {

using StreamTest::Buf;
using StreamTest::Str;

inline std::string BE16(uint32_t v)
{
    return std::string{char(v >> 8), char(v)};
}

inline std::string BE24(uint32_t v)
{
    return std::string{char(v >> 16), char(v >> 8), char(v)};
}

inline std::string BE32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A type code as the look-ups take it: the four characters big-endian.
inline uint32_t Code(const char* text)
{
    return uint32_t((unsigned char)text[0]) << 24 | uint32_t((unsigned char)text[1]) << 16 |
           uint32_t((unsigned char)text[2]) << 8 | (unsigned char)text[3];
}

struct Res {
    Res(int16_t id_, std::string data_) : id(id_), data(std::move(data_)) {}
    Res(int16_t id_, std::string data_, bool named_, std::string name_)
        : id(id_), data(std::move(data_)), named(named_), name(std::move(name_))
    {
    }
    int16_t id;
    std::string data;
    bool named = false;
    std::string name;
};

struct Type {
    std::string code;  // four characters
    std::vector<Res> resources;
};

// Where the builder put things, from the start of the fork.
struct Layout {
    uint32_t dataArea = 16;
    uint32_t dataLength = 0;
    uint32_t map = 0;
    uint32_t mapLength = 0;
    uint32_t typeList = 0;  // the count field that leads the type list
    uint32_t nameList = 0;
    std::vector<uint32_t> referenceLists;
    std::vector<std::vector<uint32_t>> dataOffsets;  // each resource's first byte
};

// A fork as the Mac lays it out: the header, the data area right after it,
// then the map (24 reserved bytes, the list offsets, the type list led by its
// count, the reference lists, the name list).
inline std::string BuildFork(const std::vector<Type>& types, Layout* layout = nullptr)
{
    Layout l;
    std::string data;
    std::string names;
    std::vector<std::vector<uint32_t>> relativeData;
    std::vector<std::vector<int32_t>> nameOffsets;
    for (const Type& type : types) {
        relativeData.emplace_back();
        nameOffsets.emplace_back();
        l.dataOffsets.emplace_back();
        for (const Res& res : type.resources) {
            relativeData.back().push_back(uint32_t(data.size()));
            l.dataOffsets.back().push_back(l.dataArea + uint32_t(data.size()) + 4);
            data += BE32(uint32_t(res.data.size())) + res.data;
            nameOffsets.back().push_back(res.named ? int32_t(names.size()) : -1);
            if (res.named)
                names += char(res.name.size()) + res.name;
        }
    }
    std::string typeList = BE16(uint32_t(types.size() - 1));
    std::string references;
    const uint32_t referencesStart = uint32_t(2 + 8 * types.size());
    std::vector<uint32_t> referenceLists;
    for (size_t t = 0; t < types.size(); ++t) {
        const uint32_t listOffset = referencesStart + uint32_t(references.size());
        referenceLists.push_back(listOffset);
        typeList += types[t].code + BE16(uint32_t(types[t].resources.size() - 1)) + BE16(listOffset);
        for (size_t r = 0; r < types[t].resources.size(); ++r)
            references += BE16(uint16_t(types[t].resources[r].id)) + BE16(uint16_t(nameOffsets[t][r])) +
                          std::string(1, '\0') + BE24(relativeData[t][r]) + BE32(0);
    }
    const uint32_t nameListOffset = uint32_t(28 + typeList.size() + references.size());
    const std::string map = std::string(24, '\0') + BE16(28) + BE16(nameListOffset) + typeList + references + names;
    l.dataLength = uint32_t(data.size());
    l.map = l.dataArea + l.dataLength;
    l.mapLength = uint32_t(map.size());
    l.typeList = l.map + 28;
    l.nameList = l.map + nameListOffset;
    for (uint32_t offset : referenceLists)
        l.referenceLists.push_back(l.typeList + offset);
    if (layout)
        *layout = l;
    return BE32(l.dataArea) + BE32(l.map) + BE32(l.dataLength) + BE32(l.mapLength) + data + map;
}

inline void Patch(std::string& fork, uint32_t at, const std::string& bytes)
{
    fork.replace(at, bytes.size(), bytes);
}

// A segment of a font in resource form: kind byte, reserved byte, bytes.
inline std::string Segment(int kind, const std::string& bytes = std::string())
{
    return std::string{char(kind), '\0'} + bytes;
}

// Writes bytes to a file below C: and gives its framework path.
inline GPathName WriteFile(const std::string& below, const std::string& bytes)
{
    const std::string posix = StandIn::DriveCFolder() + "/" + below;
    std::filesystem::create_directories(posix.substr(0, posix.rfind('/')));
    std::ofstream out(posix, std::ios::binary | std::ios::trunc);
    out << bytes;
    EXPECT_TRUE(out.good()) << posix;
    return GPathName(("C:/" + below).c_str());
}

inline std::string ReadWhole(const std::string& posix)
{
    std::ifstream in(posix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program by argument vector; true when it exits 0. Its error output
// goes into the failure message.
inline bool RunTool(const std::vector<std::string>& arguments)
{
    static int counter = 0;
    const std::string errors = TestSandboxRoot() + "/tool-" + std::to_string(++counter) + ".err";
    std::vector<std::string> argv = arguments;
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(started);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(ok) << argv[0] << " failed: " << ReadWhole(errors);
    return ok;
}

// The resource-fork tests need paths and the failure texts.
class MacResourceTestBase : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GException::Initialize();
    }
};

}  // namespace MacResourceTest

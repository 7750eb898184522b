#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// PE images made at test time from the resource texts in tools/testing/pe
// with binutils-mingw-w64 (windres and ld), and what python3-pefile reads
// from them, so that expected values come from outside the code under test.

enum class PeWidth { k32, k64 };  // PE32 (i686 tools) or PE32+ (x86-64 tools)

// Builds <folder>/<name>.dll (or `output` when given) from pe/<name>.rc.
// Empty, with what went wrong in `error`, on failure.
std::string BuildPeFixture(const std::string& name, PeWidth width, const std::string& folder,
                           std::string& error, const std::string& output = std::string());

// What pe/pe_facts.py prints for an image.
struct PeFacts {
    uint32_t magic = 0;
    bool hasVersion = true;
    bool hasFixed = false;
    uint32_t fileVersionMS = 0, fileVersionLS = 0;
    uint32_t productVersionMS = 0, productVersionLS = 0;
    std::vector<std::pair<uint16_t, uint16_t>> translations;      // language, code page
    std::vector<std::pair<std::string, std::string>> fileVersions;  // table key, text (UTF-8)
};
bool ReadPeFacts(const std::string& image, PeFacts& facts, std::string& error);

#pragma once
// The programs and libraries loaded in this process, as Windows modules: a
// module's handle is its load address.
#include <cstdint>
#include <string>

namespace StandIn {

struct LoadedImage {
    uintptr_t base = 0;  // the lowest address of its first loaded segment
    uintptr_t size = 0;  // up to the end of its last loaded segment
    std::string path;    // POSIX path; the executable's real path
};

// The image whose loaded segments span the address.
bool FindImageAt(uintptr_t address, LoadedImage& image);
// The image loaded at exactly that base.
bool FindImageByBase(uintptr_t base, LoadedImage& image);

}  // namespace StandIn

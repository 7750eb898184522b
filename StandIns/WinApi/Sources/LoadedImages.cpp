// The loaded images from the dynamic loader's list of objects.
#include "LoadedImages.h"

#include <algorithm>
#include <climits>
#include <link.h>
#include <unistd.h>

namespace {

// State handed to Visit through dl_iterate_phdr's data pointer. It holds the address sought,
// whether that address must equal an image's base or only fall inside its span, and the image
// found.
struct Search {
    uintptr_t address;
    bool byBase;
    bool found;
    StandIn::LoadedImage image;
};

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink does not terminate its text, and a length that fills the buffer may have been cut,
    // so either case gives an empty path.
    return length > 0 && size_t(length) < sizeof buffer ? std::string(buffer, size_t(length)) : std::string();
}

// Takes one loaded object's span from the lowest start to the highest end of its PT_LOAD segments.
// Returning 1 stops dl_iterate_phdr at the first match.
int Visit(dl_phdr_info* info, size_t, void* data)
{
    Search& search = *static_cast<Search*>(data);
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const uintptr_t start = info->dlpi_addr + header.p_vaddr;
        low = std::min<uintptr_t>(low, start);
        high = std::max<uintptr_t>(high, start + header.p_memsz);
    }
    // An object with no PT_LOAD segment keeps low at UINTPTR_MAX and high at 0, so it is skipped.
    if (low >= high)
        return 0;
    // The mapping starts at the page that holds the first segment.
    low &= ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    // With 4096-byte pages and a first segment at 0x400040, low becomes 0x400000. A base search
    // then matches only 0x400000, while an address search matches anything from 0x400000 up to,
    // but not including, high.
    const bool match = search.byBase ? search.address == low : low <= search.address && search.address < high;
    if (!match)
        return 0;
    search.found = true;
    search.image.base = low;
    search.image.size = high - low;
    // The loader names the executable with an empty text.
    search.image.path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : ExecutablePath();
    return 1;
}

// The caller's image is written only on a match and is left as it was otherwise.
bool Find(uintptr_t address, bool byBase, StandIn::LoadedImage& image)
{
    Search search{address, byBase, false, StandIn::LoadedImage()};
    dl_iterate_phdr(Visit, &search);
    if (search.found)
        image = search.image;
    return search.found;
}

}  // namespace

namespace StandIn {

bool FindImageAt(uintptr_t address, LoadedImage& image)
{
    return Find(address, false, image);
}

bool FindImageByBase(uintptr_t base, LoadedImage& image)
{
    return Find(base, true, image);
}

}  // namespace StandIn

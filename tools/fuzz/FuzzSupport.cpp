#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string gSandbox;

void RemoveSandbox()
{
    std::error_code ignored;
    if (!gSandbox.empty())
        std::filesystem::remove_all(gSandbox, ignored);
}

}  // namespace

const std::string& FuzzSandbox()
{
    if (gSandbox.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/standin-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        gSandbox = pattern;
        setenv("STANDIN_ROOT", gSandbox.c_str(), 1);
        std::atexit(RemoveSandbox);
    }
    return gSandbox;
}

uint8_t FuzzInput::TakeByte()
{
    if (mSize == 0)
        return 0;
    --mSize;
    return *mData++;
}

int32_t FuzzInput::TakeInRange(int32_t low, int32_t high)
{
    const uint32_t value = (uint32_t(TakeByte()) << 8) | TakeByte();
    const int64_t span = int64_t(high) - low + 1;
    return int32_t(low + int64_t(value) % span);
}

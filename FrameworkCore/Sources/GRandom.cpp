/*
 * Seeds the C library generator once per process through a static flag, and provides a reentrant
 * generator whose state lives in the caller's seed.
 */
#include "GRandom.h"

#include <cstdlib>
#include <ctime>

#include "GSimpleException.h"

bool GRandom::sSeeded = false;

void GRandom::Init(uint32_t seed)
{
    // Later seeds are ignored, so the first caller's seed stays in effect.
    if (sSeeded)
        return;
    std::srand(seed);
    sSeeded = true;
}

// The same as Init, except that a second seeding throws instead of being ignored.
void GRandom::InitFirst(uint32_t seed)
{
    if (sSeeded)
        throw GSimpleException(cAlreadyInitialisedID);
    Init(seed);
}

void GRandom::Init()
{
    Init(static_cast<uint32_t>(std::time(nullptr)));
}

namespace GFramework {

int rand_r(unsigned int* seed)
{
    // A linear congruential step stored back into the caller's seed; bits 16 to 30 are returned,
    // so results run from 0 to 32767.
    const uint32_t next = uint32_t(*seed) * 1103515245u + 12345u;
    *seed = next;
    return int((next >> 16) & 0x7FFF);
}

}  // namespace GFramework

#pragma once
#include <cstdint>

// Seeding of the C library's generator (srand/rand), once per process: the
// first of the three calls decides the seed. The seeded flag is process-wide
// and unguarded; seed from one thread.
class GRandom {
public:
    // Seeds with seed unless the generator is seeded already.
    static void Init(uint32_t seed);
    // As Init(seed), but a generator seeded already is an error: throws
    // GSimpleException 40270 and keeps its seed.
    static void InitFirst(uint32_t seed);
    // Seeds with the current time in whole seconds unless seeded already.
    static void Init();

    enum { cAlreadyInitialisedID = 40270 };

private:
    static bool sSeeded;
};

namespace GFramework {

// The re-entrant generator step on a caller-held seed: seed = seed *
// 1103515245 + 12345 (32-bit, wrapping), written back; the result is bits 16
// to 30 of the new seed, 0 to 32767. It keeps the C library's name, hence the
// namespace.
int rand_r(unsigned int* seed);

}  // namespace GFramework

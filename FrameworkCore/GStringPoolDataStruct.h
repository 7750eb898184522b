#pragma once
#include <cstdint>

// One entry of a compiled string table. An id of -1 stands for the previous
// entry's id plus 1, so runs of consecutive ids need only their first.
struct GStringPoolDataStruct {
    int32_t id;
    // Zero-terminated 8-bit text in the table's encoding, or hexadecimal digit
    // pairs of it when the table is registered with the hex flag.
    const char* text;
};

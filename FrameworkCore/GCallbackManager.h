#pragma once
#include <cstdint>

// A process-wide table of callbacks by numeric id. The table is made by the
// first Put and deleted by Clear; it is not guarded, so fill it while the
// layers start and only read it afterwards.
namespace GCallbackManager {

// Stores callback under id, replacing an earlier one.
void Put(int32_t id, void* callback);
// The callback stored under id; null when there is none.
void* Get(int32_t id);
// Deletes the table; Get then gives null until the next Put.
void Clear();

}  // namespace GCallbackManager

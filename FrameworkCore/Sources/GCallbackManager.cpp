/*
 * Keeps one process-wide map from integer ids to untyped callback pointers, created on the first
 * Put; Get returns null before that or for an unknown id, and Clear deletes the map.
 */
#include "GCallbackManager.h"

#include "GDict.h"

namespace {

GDict<int32_t, void*>* sCallbacks = nullptr;

}  // namespace

namespace GCallbackManager {

void Put(int32_t id, void* callback)
{
    if (!sCallbacks)
        sCallbacks = new GDict<int32_t, void*>();
    sCallbacks->Set(id, callback);
}

void* Get(int32_t id)
{
    if (!sCallbacks)
        return nullptr;
    void* const* found = static_cast<const GDict<int32_t, void*>*>(sCallbacks)->Lookup(id);
    return found ? *found : nullptr;
}

void Clear()
{
    delete sCallbacks;
    sCallbacks = nullptr;
}

}  // namespace GCallbackManager

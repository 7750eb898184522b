#pragma once
#include <atomic>
#include <cstdint>

// The framework's heap objects that live until the process ends, made on
// first use and kept in static pointers: the signal tables and their lock,
// the trace's and the stack walker's locks, the logging, help and preference
// registries, the archive limits, and the allocator itself. They
// are never destroyed while the process runs, because they may still be
// used while namespace-scope objects go away.
//
// A program leaves them to the end of the process. A module that is unloaded
// ends their life early: its last step (after every other object of the
// module is gone) is ReleaseAll, which gives them back, so that loading and
// unloading the module again and again takes nothing for good.
class GProcessLifetime {
public:
    GProcessLifetime() = delete;

    // Keeps `object` to be deleted by ReleaseAll; gives the object.
    template <class T>
    static T* Keep(T* object)
    {
        Add(object, &Delete<T>);
        return object;
    }
    // Keeps `object` to be given to `release` by ReleaseAll.
    static void Add(void* object, void (*release)(void*));

    // Releases what was kept, newest first, then the allocator with its
    // reserve and pools (which hands the process's new handler back). Nothing
    // of the framework may run afterwards: for the end of a module only.
    static void ReleaseAll();

private:
    template <class T>
    static void Delete(void* object)
    {
        delete static_cast<T*>(object);
    }

    struct Entry {
        void* object;
        void (*release)(void*);
    };
    enum : int32_t { cCapacity = 32 };

    static Entry sEntries[cCapacity];
    static std::atomic<int32_t> sCount;
};

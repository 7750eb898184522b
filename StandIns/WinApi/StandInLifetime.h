#pragma once
// The stand-in's process-wide tables (handles, kernel objects, views, windows,
// code pages, ...) are made on first use and never destroyed by a program: a
// handle may be closed or a text converted while namespace-scope objects go
// away, after any of them.
//
// On Windows these tables belong to the system, not to a module. Here the
// stand-in is linked into each module that uses it, so a module that is
// unloaded takes its copy of the tables with it: its very last step is
// ReleaseProcessTables, which gives them back, so that loading and unloading
// the module again and again takes nothing for good.
//
// The stand-in's calls stay visible in a module, so that they bind to the host
// program's copy where it has one; these do not: each copy keeps and releases
// its own tables.
#define STANDIN_OWN_COPY __attribute__((visibility("hidden")))

namespace StandIn {

// Keeps `object` to be given to `release` by ReleaseProcessTables.
STANDIN_OWN_COPY void KeepForProcess(void* object, void (*release)(void*));

// Keeps `object` to be deleted by ReleaseProcessTables; gives the object.
template <class T>
STANDIN_OWN_COPY T* KeepForProcess(T* object)
{
    KeepForProcess(object, [](void* kept) { delete static_cast<T*>(kept); });
    return object;
}

// Releases what was kept, newest first. No call of this copy of the stand-in
// may follow: for the end of a module only.
STANDIN_OWN_COPY void ReleaseProcessTables();

}  // namespace StandIn

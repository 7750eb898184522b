#pragma once
#include "IPMUnknown.h"

// One counted reference to a host interface, given back with Release when the
// holder goes, on every path. A null interface is held as null and never used.
template <class Interface>
class GIDCSPHostRef {
public:
    GIDCSPHostRef() = default;
    // Takes over a reference the host handed out (or null).
    explicit GIDCSPHostRef(Interface* counted) : fInterface(counted) {}
    // Takes over what a QueryInterface answered, as this interface.
    explicit GIDCSPHostRef(IPMUnknown* counted) : fInterface(static_cast<Interface*>(counted)) {}
    ~GIDCSPHostRef() { Reset(); }
    GIDCSPHostRef(const GIDCSPHostRef&) = delete;
    GIDCSPHostRef& operator=(const GIDCSPHostRef&) = delete;

    Interface* Get() const { return fInterface; }
    Interface* operator->() const { return fInterface; }
    explicit operator bool() const { return fInterface != nullptr; }

    void Reset()
    {
        if (fInterface != nullptr) {
            Interface* held = fInterface;
            fInterface = nullptr;
            held->Release();
        }
    }

private:
    Interface* fInterface = nullptr;
};

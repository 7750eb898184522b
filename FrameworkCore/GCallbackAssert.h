#pragma once
#include <cstdint>

// The replaceable handler of failed assertions. The framework keeps one
// process-wide instance and owns it; the trace service holds one of its own.
// An instance chosen with SetInstance is never replaced by a default offered
// later with SetDefaultInstance.
class GCallbackAssert {
public:
    virtual ~GCallbackAssert() = default;
    // Told of a failed assertion: the condition's text and where it stands.
    virtual void Assert(const char* condition, const char* file, int32_t line) = 0;

    // The instance; null until one is set.
    static GCallbackAssert* GetInstance() { return sInstance; }
    // Deletes the present instance and keeps p.
    static void SetInstance(GCallbackAssert* p);
    // SetInstance(p) while no instance was ever set; otherwise deletes p.
    static void SetDefaultInstance(GCallbackAssert* p);

protected:
    GCallbackAssert() = default;

private:
    static GCallbackAssert* sInstance;
    static bool sInstanceSet;
};

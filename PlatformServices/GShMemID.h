#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GRelocatable.h"

class GString;

// The identifier of a shared kernel object: ASCII letters, digits and '_'
// only, so that every name built from it is ASCII and no identifier carries a
// namespace separator. Every constructor checks its text and raises 40162 for
// any other character; none checks the length against cMaxLength.
class GShMemID {
public:
    // The longest identifier that still fits a mutex name:
    // PWin32IPMutexImp::GetMaxIDSize less the length of "QvlMtx", so 247 where
    // mutex names carry "Global\" and 254 elsewhere. Asked of the system on
    // use, not when the module is loaded (the system may not be known then).
    struct MaxLength {
        operator int32_t() const;
    };
    static const MaxLength cMaxLength;

    GShMemID() = default;
    explicit GShMemID(const char* text);
    explicit GShMemID(const GBuffer& text);
    // The text must convert to ASCII and back unchanged.
    explicit GShMemID(const GString& text);

    GShMemID& operator+=(const GShMemID& other);
    operator const GBuffer&() const { return mID; }
    bool IsEmpty() const { return mID.IsEmpty(); }

    // The table of special ids that names of the messaging start from:
    // 1 "P", 2 "G", 3 "M", 101 "MQ", 102 "PS", 201 "GIPC", 202 "GIPCTest".
    // Filled at start-up, emptied at shut-down, only read in between.
    static void Initialize();
    static void Finalize();
    // The empty identifier for a number outside the table, and before
    // Initialize.
    static GShMemID GetSpecialID(int32_t number);

private:
    static void Validate(const GBuffer& text);

    GBuffer mID;
};

G_DECLARE_RELOCATABLE(GShMemID);

// The first identifier followed by the second, with nothing between.
GShMemID operator+(const GShMemID& first, const GShMemID& second);

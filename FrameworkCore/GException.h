#pragma once
#include <cstdint>

#include "GLngString.h"

class GString;

// The base of the framework's exceptions: a numeric id that is also the id of
// the exception's message in the string pool, and a location, the description
// of the creating thread's innermost GExceptionLocation at creation time
// (empty when none was in scope). Descriptions are localisable messages,
// rendered in the current language only when text is asked for.
//
// Out of memory (id 2451) captures no location, so that it is built without
// further allocation; and a capture that runs out of memory leaves the
// location empty instead of failing.
class GException {
public:
    // Id 2450, "General Exception".
    GException();
    explicit GException(int32_t id);
    // Copies the id and captures the location afresh where the copy is made.
    GException(const GException& other);
    // Copies the id and the location as they are.
    GException& operator=(const GException& other);
    virtual ~GException();

    // The message of the id, without arguments.
    virtual GLngString GetLngDescription() const;
    // The location, ": " and the description; the description alone when the
    // location is empty.
    virtual GLngString GetLngFullDescription() const;
    virtual int32_t GetExceptionID() const;

    // The readable texts in the current language.
    GString GetDescription() const;
    GString GetFullDescription() const;

    // Registers the framework's 141 English messages in the string pool.
    static void Initialize();

private:
    // Reads the innermost context of the calling thread's stack into the
    // location; memory running out meanwhile leaves it empty.
    void CaptureLocation();

    int32_t mID;
    GLngString mLocation;
};

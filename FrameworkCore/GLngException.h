#pragma once
#include <cstdint>

#include "GException.h"

class GString;

// An exception described by a whole message: the id's message with a text as
// its "%1", or any message (whose base string id becomes the exception's id).
class GLngException : public GException {
public:
    GLngException(int32_t id, const GString& argument);
    explicit GLngException(const GLngString& message);
    GLngException(const GLngException&) = default;
    GLngException& operator=(const GLngException&) = default;
    ~GLngException() override = default;

    GLngString GetLngDescription() const override { return mMessage; }

private:
    GLngString mMessage;
};

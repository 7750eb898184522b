#pragma once
#include <cstdint>

#include "GException.h"

class GString;

// An exception with an id and, optionally, a text of its own that describes it
// as it is, untranslated; without a text it describes itself by the id's
// message.
class GCustomException : public GException {
public:
    GCustomException(int32_t id, const GString& text);
    explicit GCustomException(int32_t id);
    GCustomException(const GCustomException& other);
    GCustomException& operator=(const GCustomException& other);
    ~GCustomException() override;

    GLngString GetLngDescription() const override;

private:
    GString* mText;  // owned; null for none
};

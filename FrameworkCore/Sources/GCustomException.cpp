/*
 * Carries an optional copy of a message that it owns. When that message is present, it replaces
 * the base class's description.
 */
#include "GCustomException.h"

#include "GString.h"

GCustomException::GCustomException(int32_t id, const GString& text) : GException(id), mText(new GString(text))
{
}

GCustomException::GCustomException(int32_t id) : GException(id), mText(nullptr)
{
}

GCustomException::GCustomException(const GCustomException& other)
    : GException(other), mText(other.mText ? new GString(*other.mText) : nullptr)
{
}

GCustomException& GCustomException::operator=(const GCustomException& other)
{
    if (this != &other) {
        // Copying the new text before deleting the old one leaves this object unchanged if the
        // copy throws.
        GString* text = other.mText ? new GString(*other.mText) : nullptr;
        GException::operator=(other);
        delete mText;
        mText = text;
    }
    return *this;
}

GCustomException::~GCustomException()
{
    delete mText;
}

GLngString GCustomException::GetLngDescription() const
{
    return mText ? GLngString(*mText) : GException::GetLngDescription();
}

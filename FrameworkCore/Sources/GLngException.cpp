/*
 * An exception carrying a localized message, using the message's base string ID as its ID.
 */
#include "GLngException.h"

#include "GString.h"

GLngException::GLngException(int32_t id, const GString& argument) : GException(id), mMessage(id)
{
    mMessage.AddString(argument);
}

GLngException::GLngException(const GLngString& message)
    : GException(message.GetBaseStringID()), mMessage(message)
{
}

/*
 * Scoped change to the system platform encoding's modifiers. The constructor saves them and sets
 * the new value, and the destructor restores the saved value; each acts only when an encoding
 * exists.
 */
#include "GPlatformEncodingModifier.h"

#include "GPlatformEncoding.h"

GPlatformEncodingModifier::GPlatformEncodingModifier(int32_t modifiers) : mPrevious(0)
{
    if (GPlatformEncoding* encoding = GPlatformEncoding::GetInstance()) {
        mPrevious = encoding->GetModifiers();
        encoding->SetModifiers(modifiers);
    }
}

GPlatformEncodingModifier::~GPlatformEncodingModifier()
{
    if (GPlatformEncoding* encoding = GPlatformEncoding::GetInstance())
        encoding->SetModifiers(mPrevious);
}

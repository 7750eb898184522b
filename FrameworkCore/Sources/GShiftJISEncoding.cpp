/*
 * Returns the factory's Shift JIS encoding, or null when no factory instance exists.
 */
#include "GShiftJISEncoding.h"

#include "GPlatformEncodingFactory.h"

GPlatformEncoding* GShiftJISEncoding::GetInstance()
{
    GPlatformEncodingFactory* factory = GPlatformEncodingFactory::GetInstance();
    return factory ? factory->GetShiftJISEncoding() : nullptr;
}

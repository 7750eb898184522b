#include "GPlatformEncoding.h"

#include "GPlatformEncodingFactory.h"

// TODO(platform encodings): GetGlyphName, GetCharCode and the modifiers come with the platform code-page encodings.
GPlatformEncoding* GPlatformEncoding::GetInstance()
{
    GPlatformEncodingFactory* factory = GPlatformEncodingFactory::GetInstance();
    return factory ? factory->GetSystemEncoding() : nullptr;
}

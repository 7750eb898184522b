#pragma once
#include <cstdint>

#include "GDict.h"
#include "GPlatformEncodingFactory.h"
#include "GSharedObject.h"
#include "PWinPlatformEncoding.h"

// The Windows platform encoding factory: one PWinPlatformEncoding per code
// page, made on first request and kept (one reference each) for the factory's
// life. The system code page is read once, at the first GetSystemEncoding, so a
// change of the system locale takes effect with the next factory.
//
// The cache is filled without a lock: the first requests for a code page must
// not race (the platform layer asks for them while it starts).
class PWinPlatformEncodingFactory : public GPlatformEncodingFactory {
public:
    PWinPlatformEncodingFactory();
    ~PWinPlatformEncodingFactory() override;

    GPlatformEncoding* GetSystemEncoding() override;
    // Code page 932.
    GPlatformEncoding* GetShiftJISEncoding() override;

private:
    PWinPlatformEncoding* GetEncodingForCodePage(int32_t codePage);
    // The system default locale's ANSI code page; the process's ANSI code page
    // when the locale does not tell.
    static int32_t GetSystemCodePage();

    GDict<int32_t, GSharedObject<PWinPlatformEncoding>> mEncodings;
    GSharedObject<PWinPlatformEncoding> mShiftJISEncoding;
    int32_t mSystemCodePage;
    GSharedObject<PWinPlatformEncoding> mSystemEncoding;
};

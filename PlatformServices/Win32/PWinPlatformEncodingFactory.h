#pragma once
#include <atomic>
#include <cstdint>

#include "GDict.h"
#include "GMutexBase.h"
#include "GPlatformEncodingFactory.h"
#include "GSharedObject.h"
#include "PWin32MutexImp.h"
#include "PWinPlatformEncoding.h"

// The Windows platform encoding factory: one PWinPlatformEncoding per code
// page, made on first request and kept (one reference each) for the factory's
// life. The system code page is read once, at the first GetSystemEncoding, so a
// change of the system locale takes effect with the next factory.
//
// Any number of threads may ask at once: the first request for an encoding
// makes it under the factory's lock and publishes it, so every thread gets the
// one instance; later requests read what was published without the lock.
class PWinPlatformEncodingFactory : public GPlatformEncodingFactory {
public:
    PWinPlatformEncodingFactory();
    ~PWinPlatformEncodingFactory() override;

    GPlatformEncoding* GetSystemEncoding() override;
    // Code page 932.
    GPlatformEncoding* GetShiftJISEncoding() override;

private:
    // What `slot` publishes; on the first request, the encoding of the code
    // page `codePage` gives, made under the lock.
    PWinPlatformEncoding* Published(std::atomic<PWinPlatformEncoding*>& slot, int32_t (*codePage)());
    // The code page's encoding, made when new; under the lock.
    PWinPlatformEncoding* GetEncodingForCodePage(int32_t codePage);
    // The system default locale's ANSI code page; the process's ANSI code page
    // when the locale does not tell.
    static int32_t GetSystemCodePage();
    static int32_t GetShiftJISCodePage();

    GMutexBase<PWin32MutexImp> mLock;
    // Under the lock.
    GDict<int32_t, GSharedObject<PWinPlatformEncoding>> mEncodings;
    // Published once made; the dictionary holds their references.
    std::atomic<PWinPlatformEncoding*> mSystemEncoding;
    std::atomic<PWinPlatformEncoding*> mShiftJISEncoding;
};

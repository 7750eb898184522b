#include "PWinPlatformEncodingFactory.h"

#include <windows.h>

#include <cstdio>

#include "GMutexLocker.h"

namespace {

const int32_t cShiftJISCodePage = 932;

}  // namespace

PWinPlatformEncodingFactory::PWinPlatformEncodingFactory() : mSystemEncoding(nullptr), mShiftJISEncoding(nullptr)
{
}

PWinPlatformEncodingFactory::~PWinPlatformEncodingFactory()
{
    mShiftJISEncoding = nullptr;
    mSystemEncoding = nullptr;
    mEncodings.RemoveAll();
}

PWinPlatformEncoding* PWinPlatformEncodingFactory::GetEncodingForCodePage(int32_t codePage)
{
    if (GSharedObject<PWinPlatformEncoding>* known = mEncodings.Lookup(codePage))
        return known->Get();
    PWinPlatformEncoding* encoding = new PWinPlatformEncoding(codePage);
    mEncodings.Set(codePage, GSharedObject<PWinPlatformEncoding>(encoding));
    return encoding;
}

PWinPlatformEncoding* PWinPlatformEncodingFactory::Published(std::atomic<PWinPlatformEncoding*>& slot,
                                                             int32_t (*codePage)())
{
    if (PWinPlatformEncoding* made = slot.load(std::memory_order_acquire))
        return made;
    GMutexLocker locker(mLock);
    PWinPlatformEncoding* made = slot.load(std::memory_order_relaxed);
    if (!made) {
        made = GetEncodingForCodePage(codePage());
        slot.store(made, std::memory_order_release);
    }
    return made;
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetSystemEncoding()
{
    return Published(mSystemEncoding, &GetSystemCodePage);
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetShiftJISEncoding()
{
    return Published(mShiftJISEncoding, &GetShiftJISCodePage);
}

int32_t PWinPlatformEncodingFactory::GetSystemCodePage()
{
    char text[20] = {};
    unsigned int codePage = 0;
    if (GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text) > 0 &&
        std::sscanf(text, "%u", &codePage) == 1 && codePage != 0 && codePage <= 0xFFFF)
        return int32_t(codePage);
    return int32_t(GetACP());
}

int32_t PWinPlatformEncodingFactory::GetShiftJISCodePage()
{
    return cShiftJISCodePage;
}

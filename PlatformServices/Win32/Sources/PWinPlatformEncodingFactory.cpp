#include "PWinPlatformEncodingFactory.h"

#include <windows.h>

#include <cstdio>

namespace {

const int32_t cShiftJISCodePage = 932;
const int32_t cNotRead = -1;

}  // namespace

PWinPlatformEncodingFactory::PWinPlatformEncodingFactory() : mSystemCodePage(cNotRead) {}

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

GPlatformEncoding* PWinPlatformEncodingFactory::GetSystemEncoding()
{
    if (mSystemCodePage != cNotRead)
        return mSystemEncoding.Get();
    mSystemCodePage = GetSystemCodePage();
    mSystemEncoding = GetEncodingForCodePage(mSystemCodePage);
    return mSystemEncoding.Get();
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetShiftJISEncoding()
{
    if (mShiftJISEncoding.IsNull())
        mShiftJISEncoding = GetEncodingForCodePage(cShiftJISCodePage);
    return mShiftJISEncoding.Get();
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
